#!/usr/bin/env python3
"""A TCP proxy that holds every chunk it relays for a set time with jitter,
in both directions, keeping each direction's order: the tests' stand-in for a
long network, since this kernel has no netem.

    delay_proxy.py --to PORT --delay MS [--jitter MS] [--port PORT] [--seed N]

listens on 127.0.0.1 (port 0 picks a free one), prints "delay proxy on port
N", and relays each connection to 127.0.0.1:PORT until SIGTERM or SIGINT. A
chunk read at time t goes out at t + delay + a uniform draw in [-jitter,
jitter], but never before the chunk read before it.

The network can also fail: SIGUSR1 resets every connection it relays and
every new one until SIGUSR2 (it prints "cut" and "restored" when done).
"""

import argparse
import asyncio
import random
import signal


class DelayProxy:
    def __init__(self, target_port, delay_ms, jitter_ms=0, seed=None):
        self.target_port = target_port
        self.delay = delay_ms / 1000
        self.jitter = jitter_ms / 1000
        self.random = random.Random(seed)
        self.connections = set()  # the transports of both ends of every connection relayed
        self.cut_off = False

    def cut(self):
        """Resets every connection, and every new one until restore()."""
        self.cut_off = True
        for transport in self.connections:
            transport.abort()
        self.connections.clear()

    def restore(self):
        self.cut_off = False

    async def start(self, port=0):
        self.server = await asyncio.start_server(self._connect, "127.0.0.1", port)
        return self.server.sockets[0].getsockname()[1]

    async def _connect(self, client_reader, client_writer):
        if self.cut_off:
            client_writer.transport.abort()
            return
        try:
            server_reader, server_writer = await asyncio.open_connection("127.0.0.1", self.target_port)
        except OSError:
            client_writer.close()
            return
        ends = {client_writer.transport, server_writer.transport}
        self.connections |= ends
        await asyncio.gather(self._relay(client_reader, server_writer), self._relay(server_reader, client_writer))
        self.connections -= ends
        client_writer.close()
        server_writer.close()

    async def _relay(self, reader, writer):
        """One direction: a reader that stamps each chunk with its time to go, and a writer that waits for it."""
        held = asyncio.Queue()
        loop = asyncio.get_running_loop()

        async def read():
            due = 0.0
            try:
                while chunk := await reader.read(65536):
                    hold = max(0.0, self.delay + self.random.uniform(-self.jitter, self.jitter))
                    due = max(due, loop.time() + hold)
                    held.put_nowait((due, chunk))
            except OSError:
                pass
            held.put_nowait((due, None))

        async def write():
            try:
                while True:
                    due, chunk = await held.get()
                    await asyncio.sleep(max(0.0, due - loop.time()))
                    if chunk is None:
                        # The end, passed on in its turn: the other direction goes on.
                        writer.write_eof()
                        return
                    writer.write(chunk)
                    await writer.drain()
            except OSError:
                pass

        await asyncio.gather(read(), write())


async def serve(options):
    proxy = DelayProxy(options.to, options.delay, options.jitter, options.seed)
    port = await proxy.start(options.port)
    print("delay proxy on port %d" % port, flush=True)
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for signum in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(signum, stop.set)
    for signum, act, said in ((signal.SIGUSR1, proxy.cut, "cut"), (signal.SIGUSR2, proxy.restore, "restored")):
        loop.add_signal_handler(signum, lambda act=act, said=said: act() or print(said, flush=True))
    await stop.wait()


def main():
    parser = argparse.ArgumentParser(description="Relays TCP on 127.0.0.1 with a delay and jitter.")
    parser.add_argument("--to", type=int, required=True, help="the port to relay to")
    parser.add_argument("--delay", type=float, required=True, help="milliseconds each chunk is held, on average")
    parser.add_argument("--jitter", type=float, default=0, help="milliseconds the hold varies either way")
    parser.add_argument("--port", type=int, default=0, help="the port to listen on (0: a free one)")
    parser.add_argument("--seed", type=int, help="seed of the jitter's draws")
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()
