#!/usr/bin/env python3
"""Loopback HTTP server for the updater tests.

Usage: http_server.py ROUTES_JSON REQUEST_LOG

Listens on 127.0.0.1 on a free port and prints the port on the first line of its standard output.
ROUTES_JSON is read again for every request, so a test may change it while the server runs:
    { "/path": { "status": 200, "reason": "OK", "headers": [["Name", "value"], ...],
                 "body_hex": "...", "stall": seconds } }
"stall" sends the status line and headers, then waits that long before the body.
"content_length", when not negative, is sent as the Content-Length in place of the body's size
(a claim the body does not keep, to cut a transfer short). "pause_at", when not negative, sends
that many bytes of the body, then waits until the path "resume_file" exists (at most a minute)
before the rest. "trickle", when not 0, sends the body a byte at a time, that many seconds
apart. "endless" sends the body as chunks, repeated without end until the client goes away (and,
so that a client without a bound fails its test rather than the machine, cut off after
ENDLESS_CAP bytes). A path that is not in the table is answered with 404. Each request is
appended to REQUEST_LOG as its path, a tab and its User-Agent.
"""
import http.server
import json
import os
import sys
import time

ENDLESS_CAP = 256 << 20


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        with open(self.server.request_log, "a") as log:
            log.write(self.path + "\t" + self.headers.get("User-Agent", "") + "\n")
        with open(self.server.routes_file) as f:
            routes = json.load(f)
        route = routes.get(self.path, {"status": 404, "reason": "Not Found",
                                       "body_hex": b"no such file".hex()})
        body = bytes.fromhex(route.get("body_hex", ""))
        self.send_response_only(route.get("status", 200), route.get("reason", "OK"))
        for name, value in route.get("headers", []):
            self.send_header(name, value)
        endless = route.get("endless", False)
        if endless:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            length = route.get("content_length", -1)
            self.send_header("Content-Length", str(length if length >= 0 else len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.flush()
        stall = route.get("stall", 0)
        if stall:
            time.sleep(stall)
        try:
            if endless:
                self.send_endless(body or b" ")
            elif route.get("pause_at", -1) >= 0:
                self.send_paused(body, route["pause_at"], route.get("resume_file", ""))
            elif route.get("trickle", 0):
                self.send_trickle(body, route["trickle"])
            else:
                self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def send_paused(self, body, pause_at, resume_file):
        self.wfile.write(body[:pause_at])
        self.wfile.flush()
        deadline = time.monotonic() + 60
        while not os.path.exists(resume_file) and time.monotonic() < deadline:
            time.sleep(0.02)
        self.wfile.write(body[pause_at:])

    def send_trickle(self, body, seconds):
        for i in range(len(body)):
            self.wfile.write(body[i:i + 1])
            self.wfile.flush()
            time.sleep(seconds)

    def send_endless(self, body):
        piece = body * max(1, 65536 // len(body))
        chunk = b"%x\r\n" % len(piece) + piece + b"\r\n"
        sent = 0
        while sent < ENDLESS_CAP:
            self.wfile.write(chunk)
            sent += len(piece)
        self.close_connection = True

    def log_message(self, format, *args):
        pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.routes_file = sys.argv[1]
    server.request_log = sys.argv[2]
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
