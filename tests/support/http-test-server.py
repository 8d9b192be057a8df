#!/usr/bin/env python3
"""A scripted HTTP(S) peer for tests, on the loopback address only.

  http-test-server.py --routes ROUTES.json [--log LOG.jsonl] [--cert PEM --key PEM] [--host 127.0.0.1|localhost]

Prints "PORT <n>" once it listens. ROUTES.json is read again for every request, so a test may
rewrite it between requests. It maps a path (without the query) to a reply:

  {"status": 200, "headers": {"ETag": "\"v1\""}, "body": "text"}
  "bodyRepeat": ["x", 5000000]        the text repeated n times (instead of "body")
  "bodyFile": "/path"                 the file's bytes (instead of "body")
  "gzip": true                        sent gzip-encoded (Content-Length is the compressed size)
  "noLength": true                    no Content-Length; the connection closes after the body
  "drip": {"bytes": 10, "every": 0.2} the body in pieces of that size with pauses (seconds)
  "ifNoneMatch": {"\"v1\"": {...}}    the reply used when If-None-Match equals the key
A path that is not listed answers 404. Each request is appended to LOG.jsonl as
{"path", "query", "headers"} (header names in lower case) before it is answered.
"""
import argparse
import gzip
import json
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

args = None
log_lock = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *_):
        pass

    def do_GET(self):
        parts = urlsplit(self.path)
        if args.log:
            entry = {"path": parts.path, "query": parts.query,
                     "headers": {k.lower(): v for k, v in self.headers.items()}}
            with log_lock, open(args.log, "a") as f:
                f.write(json.dumps(entry) + "\n")
        try:
            with open(args.routes) as f:
                routes = json.load(f)
        except (OSError, ValueError):
            routes = {}
        route = routes.get(parts.path)
        if route is None:
            route = {"status": 404, "body": "not found"}
        tag = self.headers.get("If-None-Match")
        if tag is not None and tag in route.get("ifNoneMatch", {}):
            route = route["ifNoneMatch"][tag]
        self.answer(route)

    def answer(self, route):
        if "bodyRepeat" in route:
            text, count = route["bodyRepeat"]
            body = (text * count).encode()
        elif "bodyFile" in route:
            with open(route["bodyFile"], "rb") as f:
                body = f.read()
        else:
            body = route.get("body", "").encode()
        headers = dict(route.get("headers", {}))
        if route.get("gzip"):
            body = gzip.compress(body)
            headers["Content-Encoding"] = "gzip"
        status = route.get("status", 200)
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        if route.get("noLength"):
            self.send_header("Connection", "close")
            self.close_connection = True
        elif status != 304:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if status == 304:
            return
        try:
            drip = route.get("drip")
            if drip:
                step = max(1, int(drip.get("bytes", 1)))
                for i in range(0, len(body), step):
                    self.wfile.write(body[i:i + step])
                    self.wfile.flush()
                    time.sleep(float(drip.get("every", 0.1)))
            else:
                self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            self.close_connection = True


class V6Server(ThreadingHTTPServer):
    address_family = socket.AF_INET6


def serve(server, context):
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--host", default="127.0.0.1", choices=["127.0.0.1", "localhost"])
    args = parser.parse_args()

    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    port = server.server_address[1]
    serve(server, context)
    if args.host == "localhost":
        # "localhost" may resolve to ::1 first; answer there too, on the same port.
        try:
            serve(V6Server(("::1", port), Handler), context)
        except OSError:
            pass
    print(f"PORT {port}", flush=True)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
