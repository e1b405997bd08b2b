#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 (loopback only) and prints the address once it listens.

usage: web_serve.py FOLDER [PORT]   (PORT 0 or none: a free one)
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        # A rebuilt game is picked up at the next load.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    except ValueError:
        print(f"web_serve.py: not a port: {sys.argv[2]}", file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=sys.argv[1])
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as e:
        print(f"web_serve.py: cannot listen on 127.0.0.1:{port}: {e.strerror}", file=sys.stderr)
        return 1
    print(f"Siegeline is served at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
