"""Replay files as protocol/protocol.md lays them out (layout 1): the header
and both seats' input bytes, tick by tick."""

from rolvotest.x_session import fail

HEADER_BYTES = 15


def read_varint(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7f) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def read_replay(data):
    """The replay file's header and its two seats' input bytes, tick by tick."""
    if data[:4] != b"RLVR":
        fail("the saved replay is not one")
    ticks = int.from_bytes(data[11:15], "little")
    seats, at = [], HEADER_BYTES
    for _ in range(2):
        inputs = bytearray()
        while len(inputs) < ticks:
            byte = data[at]
            at += 1
            length = (byte >> 5) + 1
            if length == 8:
                extra, at = read_varint(data, at)
                length += extra
            inputs += bytes([byte & 0x1f]) * length
        seats.append(bytes(inputs))
    return data[:11], seats
