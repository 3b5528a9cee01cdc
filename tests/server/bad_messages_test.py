"""Whatever breaks the rules gets its ERROR and the end of its connection,
while a room beside it plays on undisturbed. Each case comes from a fresh
connection (to /play, or to the path of a room, /play/CODE, as behind the
proxy), from a host alone in a new room, or from the guest of a new match,
and ends with the message that breaks a rule. Below the messages, a
handshake of another WebSocket version is refused, and a flood of WebSocket
PINGs, which lws answers by itself, counts against the sender as messages do.

Usage: bad_messages_test.py SERVER
"""

import base64
import os
import socket
import struct
import time

import websocket

from rolvotest import server_process, wire
from rolvotest.server_process import Client

WELCOME_FROM_CLIENT = struct.pack("<B6sBIQIIBH", wire.WELCOME, b"ABCDEF", 0, 1, 2, 0, 0, 1, 0)


def inputs(seat, first, count=1, command=0):
    return wire.inputs(seat, first, first, [(command, 0)] * count)


# A room's path that names none of the rooms the cases name: the first message must name its room.
PATH_CODE = b"AAAAAA"


def cases(bystander):
    """(what, who sends, messages, reason); `bystander` is the playing room's WELCOME to its host."""
    code, seed = bystander["code"], bystander["seed"]
    return [
        ("unknown type", "fresh", [bytes([99, 1, 0])], wire.ERR_UNKNOWN_TYPE),
        ("empty message", "fresh", [b""], wire.ERR_UNKNOWN_TYPE),
        ("newer version", "fresh", [wire.host(version=2)], wire.ERR_BAD_VERSION),
        ("older version, shorter message", "fresh", [wire.join(b"ABCDEF", version=0)[:3]], wire.ERR_BAD_VERSION),
        ("a byte too many", "fresh", [wire.host() + b"\0"], wire.ERR_MALFORMED),
        ("look-alike letters in a code", "fresh", [wire.join(b"O0I1AB")], wire.ERR_MALFORMED),
        ("text frame", "fresh", ["hello"], wire.ERR_MALFORMED),
        ("oversized", "fresh", [bytes([wire.SNAPSHOT]) * (wire.MAX_MESSAGE_BYTES + 1)], wire.ERR_TOO_LARGE),
        ("inputs before a room", "fresh", [inputs(0, 0)], wire.ERR_UNEXPECTED),
        ("unknown code", "fresh", [wire.join(b"ZZZZZZ")], wire.ERR_UNKNOWN_ROOM),
        ("joining a full room", "fresh", [wire.join(code)], wire.ERR_ROOM_FULL),
        ("rejoining with a wrong token", "fresh", [wire.rejoin(code, 0, 12345, seed)], wire.ERR_UNKNOWN_ROOM),
        ("hosting under a taken code", "fresh", [wire.host(code)], wire.ERR_CODE_TAKEN),
        ("joining another room than the path's", "at path", [wire.join(code)], wire.ERR_WRONG_ROOM),
        ("watching another room than the path's", "at path", [wire.watch(code)], wire.ERR_WRONG_ROOM),
        ("hosting no code at a room's path", "at path", [wire.host()], wire.ERR_WRONG_ROOM),
        ("a second room", "host", [wire.host()], wire.ERR_UNEXPECTED),
        ("watching another room from a seat", "host", [wire.watch(code)], wire.ERR_UNEXPECTED),
        ("a server's message", "host", [WELCOME_FROM_CLIENT], wire.ERR_UNEXPECTED),
        ("a command beyond NONE", "host", [inputs(0, 0, command=5)], wire.ERR_MALFORMED),
        ("a tick far in the future", "host", [inputs(0, 1000)], wire.ERR_OUT_OF_WINDOW),
        ("a tick sent twice", "host", [inputs(0, 0), inputs(0, 0)], wire.ERR_OUT_OF_WINDOW),
        ("running too far ahead", "host", [inputs(0, 0, wire.MAX_TICKS_AHEAD), inputs(0, wire.MAX_TICKS_AHEAD)],
         wire.ERR_OUT_OF_WINDOW),
        ("a sender tick past the longest match", "host", [wire.inputs(0, 2 ** 32 - 1, 0, [(0, 0)])],
         wire.ERR_OUT_OF_WINDOW),
        ("inputs for the other seat", "guest", [inputs(0, 0)], wire.ERR_WRONG_SEAT),
        ("a hash of an unconfirmed tick", "guest", [wire.state_hash(1, 0, 5)], wire.ERR_OUT_OF_WINDOW),
        ("a snapshot from the guest", "guest", [wire.snapshot(0, b"x")], wire.ERR_WRONG_SEAT),
    ]


def handshake_status(port, version):
    """The status of a WebSocket handshake of that version, written by hand as an attacker would."""
    key = base64.b64encode(os.urandom(16)).decode()
    request = ("GET /play HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: %s\r\nSec-WebSocket-Protocol: %s\r\n\r\n"
               % (key, version, wire.SUBPROTOCOL))
    with socket.create_connection(("127.0.0.1", port), timeout=server_process.LIMIT) as connection:
        connection.sendall(request.encode())
        answer = connection.recv(4096)
    return int(answer.split()[1]) if answer else None


def ping_flood(server):
    """PINGs, which never reach the lobby, until the server says too many (the messages' allowance is 200 a
    second, ten seconds' worth at once: the PINGs' bytes are far beyond what as many messages' headers take)."""
    flood = Client(server)
    flood.send(wire.host())
    flood.expect(wire.WELCOME, seat=0)
    ping = websocket.ABNF.create_frame(b"", websocket.ABNF.OPCODE_PING).format()
    deadline = time.monotonic() + server_process.LIMIT
    try:
        flood.socket.sock.sendall(ping * 40000)
        while True:
            opcode, data = flood.socket.recv_data(control_frame=True)
            if opcode not in (websocket.ABNF.OPCODE_PONG, websocket.ABNF.OPCODE_PING):
                break
            assert time.monotonic() < deadline, "PINGs still answered after %d s" % server_process.LIMIT
    except ConnectionResetError:
        return  # cut off with PINGs still unread, which the kernel answers with a reset
    assert opcode == websocket.ABNF.OPCODE_BINARY, opcode
    answer = wire.decode(data)
    assert answer == dict(type=wire.ERROR, reason=wire.ERR_TOO_MANY_MESSAGES, version=wire.VERSION), answer
    flood.expect("close")


def exchange(host, guest, tick):
    """One tick's input each way, seen by the other side."""
    host.send(inputs(0, tick, command=tick % 5))
    guest.send(inputs(1, tick, command=(tick + 1) % 5))
    guest.expect(wire.INPUTS, seat=0, first_tick=tick, ticks=[(tick % 5, 0)])
    host.expect(wire.INPUTS, seat=1, first_tick=tick, ticks=[((tick + 1) % 5, 0)])


def main(program):
    failures = []
    with server_process.Server(program) as server:
        host, guest, welcome, _ = server_process.match(server)
        exchange(host, guest, 0)
        for tick, (what, who, messages, reason) in enumerate(cases(welcome), start=1):
            peer = None
            if who == "fresh":
                sender = Client(server)
            elif who == "at path":
                sender = Client(server, "/play/" + PATH_CODE.decode())
            elif who == "host":
                sender, _ = server_process.host(server)
            else:
                peer, sender, _, _ = server_process.match(server)
            for message in messages:
                sender.socket.send(message) if isinstance(message, str) else sender.send(message)
            try:
                sender.expect_error(reason)
                if peer:
                    peer.expect(wire.PEER, state=wire.PEER_AWAY)
            except AssertionError as error:
                failures.append("%s: %s" % (what, error))
            exchange(host, guest, tick)
        for version in ("8", "12", "14", "13, 8", ""):
            status = handshake_status(server.port, version)
            if status == 101:
                failures.append("a handshake of version %r was taken" % version)
        if handshake_status(server.port, "13") != 101:
            failures.append("a handshake of version 13 was refused")
        try:
            ping_flood(server)
        except AssertionError as error:
            failures.append("a flood of PINGs: %s" % error)
        exchange(host, guest, len(cases(welcome)) + 1)
        room = "room %s: " % welcome["code"].decode()
        disturbed = [line for line in server.seen if line.startswith(room) and "created" not in line
                     and "joined" not in line]
        if disturbed:
            failures.append("the playing room was disturbed: %r" % disturbed)
    return failures


if __name__ == "__main__":
    server_process.run(main, "bad messages")
