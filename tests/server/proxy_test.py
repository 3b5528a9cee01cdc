"""HAProxy in front of two rolvo-servers (deploy/haproxy.cfg, tests/rolvotest/cluster.py) with low limits from the
environment, and a match through it from 127.0.0.1 that plays on whatever the other sources do:

  routing          only a WebSocket upgrade to /play/CODE reaches a server; any other upgrade is refused by the proxy,
                   while a GET of the page is served by a server.
  connections      a source holding as many connections as it may is refused the next one.
  connection_rate  a source opening connections one after another is refused once past its rate.
  request_rate     a source sending requests on one connection is answered 429 once past its rate.

Each source is an address of its own on loopback, bound before connecting, so that the limits of one never touch
the others.

Usage: proxy_test.py SERVER
"""

import base64
import http.client
import os
import socket
import sys
import tempfile

from rolvotest import cluster, server_process, wire
from rolvotest.server_process import LIMIT

# Low, yet above what a case needs of the limits it does not test: routing opens 14 connections from its source.
CONNECTIONS, CONNECTION_RATE, REQUEST_RATE = 4, 20, 30
LIMITS = dict(ROLVO_SOURCE_CONNECTIONS=str(CONNECTIONS), ROLVO_SOURCE_CONNECTION_RATE=str(CONNECTION_RATE),
              ROLVO_SOURCE_REQUEST_RATE=str(REQUEST_RATE))
PAGE = b"<!doctype html><title>Rolvo</title>"
TICKS = 10
REFUSED = None  # the proxy closed the connection without an answer

# Upgrades the proxy must refuse: paths that are not /play/CODE, and protocols that are not WebSocket.
REFUSED_UPGRADES = [("/play", "websocket"), ("/play/", "websocket"), ("/", "websocket"),
                    ("/play/K7M2Q", "websocket"), ("/play/K7M2QXA", "websocket"), ("/play/K7M2Q1", "websocket"),
                    ("/play/K7M2QO", "websocket"), ("/play/k7m2qx", "websocket"), ("/play/K7M2QX/", "websocket"),
                    ("/play/K7M2Q%58", "websocket"), ("/x/play/K7M2QX", "websocket"), ("/play/K7M2QX", "h2c")]


def upgrade(front, path, source, protocol="websocket"):
    """An upgrade request on a connection of its own from the source address: the connection (still open where
    the server took it) and the answer's HTTP status, or REFUSED."""
    connection = socket.socket()
    connection.settimeout(LIMIT)
    connection.bind((source, 0))
    request = ("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: %s\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: %s\r\n\r\n"
               % (path, protocol, base64.b64encode(os.urandom(16)).decode(), wire.SUBPROTOCOL))
    answer = b""
    try:
        # A refusal may come as soon as the connection is made.
        connection.connect(("127.0.0.1", front.port))
        connection.sendall(request.encode())
        while b"\r\n\r\n" not in answer:
            chunk = connection.recv(4096)
            if not chunk:
                break
            answer += chunk
    except ConnectionError:
        pass
    return connection, int(answer.split()[1]) if answer else REFUSED


def get_page(connection):
    """GET / on an HTTP connection: its status, or REFUSED; a page must be the servers'."""
    try:
        connection.request("GET", "/")
        response = connection.getresponse()
        body = response.read()
    except ConnectionError:
        return REFUSED
    if response.status == 200:
        assert response.getheader("Server") == "rolvo-server" and body == PAGE, (response.getheaders(), body)
    return response.status


def page_connection(front, source):
    return http.client.HTTPConnection("127.0.0.1", front.port, timeout=LIMIT, source_address=(source, 0))


def routing(front):
    source = "127.0.0.2"
    for path, protocol in REFUSED_UPGRADES:
        connection, status = upgrade(front, path, source, protocol)
        connection.close()
        assert status == 403, "an upgrade to %s (%s) was answered %s" % (path, protocol, status)
    connection, status = upgrade(front, "/play/" + cluster.new_code().decode(), source)
    connection.close()
    assert status == 101, "an upgrade to a room's path was answered %s" % status
    page = page_connection(front, source)
    assert get_page(page) == 200
    page.close()


def connections(front):
    source = "127.0.0.3"
    held = []
    try:
        for _ in range(CONNECTIONS):
            held.append(upgrade(front, "/play/" + cluster.new_code().decode(), source))
            assert held[-1][1] == 101, "connection %d of %d was answered %s" % (len(held), CONNECTIONS, held[-1][1])
        held.append(upgrade(front, "/play/" + cluster.new_code().decode(), source))
        assert held[-1][1] is REFUSED, "a connection past the limit was answered %s" % held[-1][1]
    finally:
        for connection, _ in held:
            connection.close()


def limit_reached(what, limit, attempt):
    """How many attempts, each made by attempt(), succeed before one is refused: at least the limit, and not
    twice as many. (HAProxy's rate counts exactly within a period; a test slow enough to cross into the next
    one sees a little less of the first.)"""
    for count in range(2 * limit):
        if not attempt():
            assert count >= limit, "%s refused after %d, below the limit of %d" % (what, count, limit)
            return
    raise AssertionError("%s still accepted after %d, twice the limit" % (what, 2 * limit))


def connection_rate(front):
    def attempt():
        page = page_connection(front, "127.0.0.4")
        status = get_page(page)
        page.close()
        assert status in (200, REFUSED), "a connection's request was answered %s" % status
        return status == 200
    limit_reached("connections one after another", CONNECTION_RATE, attempt)


def request_rate(front):
    page = page_connection(front, "127.0.0.5")

    def attempt():
        status = get_page(page)
        assert status in (200, 429), "a request was answered %s" % status
        return status == 200
    limit_reached("requests on one connection", REQUEST_RATE, attempt)
    page.close()


def main(program):
    missing = cluster.missing_parts()
    if missing:
        print("SKIP: %s not installed" % ", ".join(missing))
        sys.exit(77)
    failures = []
    with tempfile.TemporaryDirectory() as web:
        with open(os.path.join(web, "index.html"), "wb") as out:
            out.write(PAGE)
        failures = play_through(program, web)
    return failures


def play_through(program, web):
    """The cases one after another, the match playing a round after each; what they found wrong."""
    failures = []
    with cluster.Cluster(program, False, "--web", web, proxy_limits=LIMITS) as servers:
        room = cluster.meet([servers.proxy.ws, servers.proxy.wss])
        for case in (routing, connections, connection_rate, request_rate):
            try:
                case(servers.proxy.ws)
            except AssertionError as failure:
                failures.append("%s: %s" % (case.__name__, failure))
            cluster.play_round(room, TICKS)
    return failures


if __name__ == "__main__":
    server_process.run(main, "proxy")
