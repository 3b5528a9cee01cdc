"""The server's messages written out again from protocol/protocol.md, for the
tests to speak to the real server: an encoding of their own, so that a wrong
byte in the C++ shows as a failure rather than agreeing with itself."""

import struct

# The WebSocket subprotocol a client asks for and the server answers with.
SUBPROTOCOL = "rolvo"
VERSION = 1
(HOST, JOIN, REJOIN, LEAVE, INPUTS, HASH, SNAPSHOT, PING, PONG, WELCOME, PEER, SPECTATORS, ERROR, WATCH, QUICK,
 MATCHED) = range(1, 17)
PING_SERVER, PING_PEER = 0, 1
PEER_ABSENT, PEER_PRESENT, PEER_AWAY, PEER_GONE = range(4)
(ERR_BAD_VERSION, ERR_UNKNOWN_TYPE, ERR_MALFORMED, ERR_TOO_LARGE, ERR_UNEXPECTED, ERR_UNKNOWN_ROOM, ERR_ROOM_FULL,
 ERR_CODE_TAKEN, ERR_WRONG_SEAT, ERR_OUT_OF_WINDOW, ERR_REPLACED, ERR_TOO_MANY_MESSAGES, ERR_TOO_MANY_ROOMS,
 ERR_TOO_MANY_SPECTATORS, ERR_TOO_MANY_GUESSES, ERR_IDLE, ERR_QUICK_UNAVAILABLE, ERR_WRONG_ROOM,
 ERR_TOO_MANY_WATCHES) = range(1, 20)
SPECTATOR_SEAT = 2
CODE_LETTERS = b"23456789ABCDEFGHJKLMNPQRSTUVWXYZ"

PAUSE, NEW_GAME = 1, 2
MAX_MESSAGE_BYTES = 8192
MAX_TICKS_AHEAD = 128


def host(code=b"\0" * 6, version=VERSION):
    return struct.pack("<BH6s", HOST, version, code)


def join(code, version=VERSION):
    return struct.pack("<BH6s", JOIN, version, code)


def watch(code):
    return struct.pack("<BH6s", WATCH, VERSION, code)


def quick(code=b"\0" * 6):
    return struct.pack("<BH6s", QUICK, VERSION, code)


def rejoin(code, seat, token, seed):
    return struct.pack("<BH6sBQI", REJOIN, VERSION, code, seat, token, seed)


def leave():
    return bytes([LEAVE])


def inputs(seat, sender_tick, first_tick, ticks):
    """ticks: (command, flags) pairs for first_tick on."""
    packed = bytes(command | flags << 3 for command, flags in ticks)
    return struct.pack("<BBIIB", INPUTS, seat, sender_tick, first_tick, len(ticks)) + packed


def state_hash(seat, tick, value):
    return struct.pack("<BBIQ", HASH, seat, tick, value)


def snapshot(tick, state):
    return struct.pack("<BIH", SNAPSHOT, tick, len(state)) + state


def ping(target, stamp):
    return struct.pack("<BBI", PING, target, stamp)


def pong(target, stamp):
    return struct.pack("<BBI", PONG, target, stamp)


def decode(message):
    """A server message as a dict with its "type"; INPUTS' "ticks" as (command, flags) pairs."""
    kind = message[0]
    if kind == WELCOME:
        code, seat, seed, token, log0, log1, peer, spectators = struct.unpack("<6sBIQIIBH", message[1:])
        return dict(type=kind, code=code, seat=seat, seed=seed, token=token, logged=(log0, log1), peer=peer,
                    spectators=spectators)
    if kind == INPUTS:
        seat, sender_tick, first_tick, count = struct.unpack("<BIIB", message[1:11])
        ticks = [(byte & 7, byte >> 3) for byte in message[11:]]
        assert len(ticks) == count, message
        return dict(type=kind, seat=seat, sender_tick=sender_tick, first_tick=first_tick, ticks=ticks)
    if kind == PEER:
        state, seconds = struct.unpack("<BH", message[1:])
        return dict(type=kind, state=state, seconds=seconds)
    if kind == SPECTATORS:
        return dict(type=kind, count=struct.unpack("<H", message[1:])[0])
    if kind == MATCHED:
        assert len(message) == 7, message
        return dict(type=kind, code=message[1:])
    if kind == ERROR:
        reason, version = struct.unpack("<BH", message[1:])
        return dict(type=kind, reason=reason, version=version)
    if kind in (PING, PONG):
        target, stamp = struct.unpack("<BI", message[1:])
        return dict(type=kind, target=target, stamp=stamp)
    if kind == HASH:
        seat, tick, value = struct.unpack("<BIQ", message[1:])
        return dict(type=kind, seat=seat, tick=tick, hash=value)
    if kind == SNAPSHOT:
        tick, length = struct.unpack("<IH", message[1:7])
        assert length == len(message) - 7, message
        return dict(type=kind, tick=tick, state=message[7:])
    raise AssertionError("unexpected message %r" % message)
