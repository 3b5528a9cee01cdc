"""rolvo-server serves a folder's files over HTTP on the port of its
WebSocket rooms, with the types the page needs (its manifest and icons too,
which let a browser install it), and nothing outside the folder however the
path is written, nor through a link in it that points out; it listens on the
address it is given and no other.

Usage: http_test.py SERVER
"""

import os
import socket
import tempfile

from rolvotest import server_process, wire

# Ways of writing a path that climbs out of the folder.
ESCAPES = ["/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E/secret.txt", "/sub/../../secret.txt",
           "/..%2fsecret.txt", "/%2e%2e%2fsecret.txt", "/sub/%2e%2e%2f%2e%2e%2fsecret.txt", "/./../secret.txt",
           "/sub/..%2f..%2fsecret.txt", "/..\\secret.txt", "/%00/../secret.txt", "//../secret.txt"]


def get(port, path):
    """(status, headers, body) of a request written byte for byte, as no HTTP library would clean it up."""
    with socket.create_connection(("127.0.0.1", port), timeout=server_process.LIMIT) as connection:
        connection.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" % path).encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = connection.recv(65536)
            if not chunk:
                break
            reply += chunk
        head, _, body = reply.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        headers = dict((name.lower(), value.strip()) for name, _, value in (line.partition(":") for line in lines[1:]))
        length = int(headers.get("content-length", "0"))
        while len(body) < length:
            chunk = connection.recv(65536)
            if not chunk:
                break
            body += chunk
        return int(lines[0].split()[1]), headers, body


def main(program):
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        web = os.path.join(folder, "web")
        os.makedirs(os.path.join(web, "sub"))
        files = {"index.html": b"<!doctype html><title>Rolvo</title>", "rolvo.wasm": bytes(range(256)) * 40,
                 "rolvo.js": b"var Module = {};", "clunk.wav": b"RIFF\0\0\0\0WAVE",
                 "rolvo.webmanifest": b'{"name": "Rolvo"}', "icon-192.png": b"\x89PNG\r\n\x1a\n"}
        for name, content in files.items():
            with open(os.path.join(web, name), "wb") as out:
                out.write(content)
        with open(os.path.join(folder, "secret.txt"), "w") as out:
            out.write("not for the web")
        # Links: one within the folder, which serves, and two out of it, which do not.
        os.symlink("rolvo.js", os.path.join(web, "alias.js"))
        os.symlink(os.path.join(folder, "secret.txt"), os.path.join(web, "secret.txt"))
        os.symlink(folder, os.path.join(web, "up"))

        with server_process.Server(program, "--web", web) as server:
            types = {"index.html": "text/html", "rolvo.wasm": "application/wasm", "rolvo.js": "text/javascript",
                     "clunk.wav": "audio/wav", "rolvo.webmanifest": "application/manifest+json",
                     "icon-192.png": "image/png"}
            for path, name in [("/", "index.html"), ("/alias.js", "rolvo.js")] + [("/" + name, name) for name in files]:
                status, headers, body = get(server.port, path)
                if (status, headers.get("content-type"), body) != (200, types[name], files[name]):
                    failures.append("%s: %d %s, %d bytes" % (path, status, headers.get("content-type"), len(body)))
            escapes = ESCAPES + ["/secret.txt", "/up/secret.txt", "/up/web/../secret.txt"]
            for path in escapes:
                status, _, body = get(server.port, path)
                if b"not for the web" in body:
                    failures.append("%s escaped the folder: %d %r" % (path, status, body[:60]))
            print("%d escapes refused" % len(escapes))

            # Told 127.0.0.1, it listens there alone: another address of this machine finds no one.
            try:
                socket.create_connection(("127.0.0.2", server.port), timeout=server_process.LIMIT).close()
                failures.append("the server listens on 127.0.0.2 too")
            except ConnectionRefusedError:
                pass

            # The rooms share the port with the files.
            client, welcome = server_process.host(server)
            client.send(wire.leave())
            client.expect("close", status=1000)
            server.wait_line("room %s: ended" % welcome["code"].decode())
    return failures


if __name__ == "__main__":
    server_process.run(main, "http")
