#!/usr/bin/env python3
"""Loopback HTTP server and forwarding proxy for the update tests.

Usage: loopback_server.py ROOT PROXY_LOG
Listens on free 127.0.0.1 ports and prints "PORTS <server> <proxy> <tls>".
Server paths:
  /files/NAME               ROOT/NAME as is
  /gzip/NAME?fields=LIST    ROOT/NAME gzip-encoded; LIST picks optional header
                            fields among extra,name,comment,hcrc
  /broken-gzip              labelled gzip, but the deflate data is damaged
  /slow                     a long body dripped slowly, for aborts
  anything else             404
The tls port serves the same paths over TLS with a self-signed certificate
(loopback-tls-cert.pem), which a verifying client must refuse.
The proxy forwards GET requests for 127.0.0.1 only and appends
"<request line> <Proxy-Authorization>" to PROXY_LOG for each one.
"""
import http.client
import http.server
import os
import ssl
import struct
import sys
import threading
import time
import urllib.parse
import zlib

FLAGS = {"hcrc": 0x02, "extra": 0x04, "name": 0x08, "comment": 0x10}


def gzip_member(data, fields):
    flags = 0
    for field in fields:
        flags |= FLAGS[field]
    header = bytes([0x1F, 0x8B, 8, flags]) + struct.pack("<I", 0x5F000000) + bytes([0, 3])
    if flags & FLAGS["extra"]:
        extra = b"SC\x04\x00test"
        header += struct.pack("<H", len(extra)) + extra
    if flags & FLAGS["name"]:
        header += b"control.inf\x00"
    if flags & FLAGS["comment"]:
        header += b"made for the update tests\x00"
    if flags & FLAGS["hcrc"]:
        header += struct.pack("<H", zlib.crc32(header) & 0xFFFF)
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    body = compressor.compress(data) + compressor.flush()
    return header + body + struct.pack("<II", zlib.crc32(data), len(data) & 0xFFFFFFFF)


class Quiet(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class Server(Quiet):
    root = "."

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path.startswith("/files/") or url.path.startswith("/gzip/"):
            self.send_file(url)
        elif url.path == "/broken-gzip":
            damaged = gzip_member(b"some text " * 100, [])
            damaged = damaged[:10] + b"\xff\xff\xff" + damaged[13:]
            self.reply(200, damaged, [("Content-Encoding", "gzip")])
        elif url.path == "/slow":
            self.send_slowly()
        else:
            self.send_error(404)

    def send_file(self, url):
        name = os.path.basename(url.path)
        try:
            with open(os.path.join(self.root, name), "rb") as f:
                data = f.read()
        except OSError:
            self.send_error(404)
            return
        if url.path.startswith("/files/"):
            self.reply(200, data)
            return
        query = urllib.parse.parse_qs(url.query)
        fields = [f for f in query.get("fields", [""])[0].split(",") if f]
        self.reply(200, gzip_member(data, fields), [("Content-Encoding", "gzip")])

    def send_slowly(self):
        self.send_response(200)
        self.send_header("Content-Length", str(1 << 30))
        self.end_headers()
        try:
            while True:
                self.wfile.write(b"x" * 1024)
                self.wfile.flush()
                time.sleep(0.05)
        except OSError:
            pass


class Proxy(Quiet):
    log = os.devnull
    lock = threading.Lock()

    def do_GET(self):
        with self.lock, open(self.log, "a") as log:
            log.write("%s %s %s\n" % (self.command, self.path, self.headers.get("Proxy-Authorization", "")))
        url = urllib.parse.urlsplit(self.path)
        if url.scheme != "http" or url.hostname != "127.0.0.1":
            self.send_error(403)
            return
        target = http.client.HTTPConnection("127.0.0.1", url.port, timeout=10)
        path = url.path + ("?" + url.query if url.query else "")
        target.request("GET", path, headers={"Accept-Encoding": self.headers.get("Accept-Encoding", "")})
        response = target.getresponse()
        body = response.read()
        headers = [(n, v) for n, v in response.getheaders() if n.lower() == "content-encoding"]
        self.reply(response.status, body, headers)


def serve(handler, tls=False):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    if tls:
        here = os.path.dirname(os.path.abspath(__file__))
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(here, "loopback-tls-cert.pem"), os.path.join(here, "loopback-tls-key.pem"))
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def main():
    Server.root, Proxy.log = sys.argv[1], sys.argv[2]
    print("PORTS %d %d %d" % (serve(Server), serve(Proxy), serve(Server, tls=True)), flush=True)
    # A test program that crashed never stops us: leave when it is gone.
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.5)


if __name__ == "__main__":
    main()
