"""Replay files as protocol/protocol.md lays them out (layout 1): the header
and both seats' input bytes, tick by tick; read, and written back for a
replay of the tests' own making."""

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


def write_replay(header, seats):
    out = bytearray(header) + len(seats[0]).to_bytes(4, "little")
    for inputs in seats:
        at = 0
        while at < len(inputs):
            end = at
            while end < len(inputs) and inputs[end] == inputs[at]:
                end += 1
            length = end - at
            out.append(inputs[at] | (min(length, 8) - 1) << 5)
            if length >= 8:
                extra = length - 8
                while True:
                    out.append(extra & 0x7f | (0x80 if extra > 0x7f else 0))
                    extra >>= 7
                    if not extra:
                        break
            at = end
    return bytes(out)
