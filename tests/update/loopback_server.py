#!/usr/bin/env python3
"""Loopback HTTP server and forwarding proxy for the update tests.

Usage: loopback_server.py ROOT PROXY_LOG CERT KEY
Listens on free 127.0.0.1 ports and prints
"PORTS <server> <proxy> <tls> <trusted tls> <tls proxy>".
Server paths:
  /files/NAME               ROOT/NAME as is
  /gzip/NAME?fields=LIST    ROOT/NAME gzip-encoded; LIST picks optional header
                            fields among extra,name,comment,hcrc
  /broken-gzip              labelled gzip, but the deflate data is damaged
  /slow                     a long body dripped slowly, for aborts
  /stall                    headers announcing a body that never comes
  /trickle                  an endless body at about 4 KB/s
  /zeros?size=N             N zero bytes
  /gzip-zeros?size=N        N zero bytes gzip-encoded (a tiny body that decodes large)
  /redirect?to=URL          302 to URL
  /chain/N                  302 to /chain/N-1; /chain/0 is the text "end of chain"
  anything else             404
The tls port serves the same paths over TLS with a self-signed certificate
(loopback-tls-cert.pem), which a verifying client must refuse; the trusted tls
port serves them with CERT and KEY (made by the tests under their own authority).
The proxy forwards GET requests for 127.0.0.1 only, tunnels CONNECT requests for
any host to the trusted tls port once they carry credentials (407 before), and appends "<request line> <Proxy-Authorization>"
to PROXY_LOG for each request. The tls proxy is the same proxy reached over TLS
with CERT.
"""
import http.client
import http.server
import os
import socket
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
        elif url.path == "/stall":
            self.stall()
        elif url.path == "/trickle":
            self.send_slowly(delay=0.25)
        elif url.path in ("/zeros", "/gzip-zeros"):
            self.send_zeros(url)
        elif url.path == "/redirect":
            self.reply(302, b"", [("Location", urllib.parse.parse_qs(url.query)["to"][0])])
        elif url.path.startswith("/chain/"):
            self.follow_chain(int(url.path[7:]))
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

    def send_slowly(self, delay=0.05):
        self.send_response(200)
        self.send_header("Content-Length", str(1 << 30))
        self.end_headers()
        try:
            while True:
                self.wfile.write(b"x" * 1024)
                self.wfile.flush()
                time.sleep(delay)
        except OSError:
            pass

    def stall(self):
        self.send_response(200)
        self.send_header("Content-Length", "100000")
        self.end_headers()
        self.wfile.flush()
        time.sleep(120)

    gzip_cache = {}

    def send_zeros(self, url):
        size = int(urllib.parse.parse_qs(url.query)["size"][0])
        if url.path == "/zeros":
            self.reply(200, bytes(size))
            return
        if size not in self.gzip_cache:
            self.gzip_cache[size] = gzip_member(bytes(size), [])
        self.reply(200, self.gzip_cache[size], [("Content-Encoding", "gzip")])

    def follow_chain(self, left):
        if left == 0:
            self.reply(200, b"end of chain")
        else:
            self.reply(302, b"", [("Location", "/chain/%d" % (left - 1))])


class Proxy(Quiet):
    # Keeps the connection open after a 407, as clients answer the challenge on it.
    protocol_version = "HTTP/1.1"
    log = os.devnull
    lock = threading.Lock()
    tunnel_port = 0

    def note(self):
        with self.lock, open(self.log, "a") as log:
            log.write("%s %s %s\n" % (self.command, self.path, self.headers.get("Proxy-Authorization", "")))

    def do_CONNECT(self):
        self.note()
        if not self.headers.get("Proxy-Authorization"):
            self.reply(407, b"", [("Proxy-Authenticate", 'Basic realm="loopback"')])
            return
        try:
            target = socket.create_connection(("127.0.0.1", self.tunnel_port), timeout=10)
        except OSError:
            self.send_error(502)
            return
        self.send_response(200, "Connection established")
        self.end_headers()
        self.wfile.flush()
        self.close_connection = True
        pump = threading.Thread(target=copy_stream, args=(target, self.connection), daemon=True)
        pump.start()
        copy_stream(self.connection, target)
        pump.join()

    def do_GET(self):
        self.note()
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


def copy_stream(source, target):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    try:
        target.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def serve(handler, cert=None):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    if cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*cert)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def main():
    Server.root, Proxy.log = sys.argv[1], sys.argv[2]
    here = os.path.dirname(os.path.abspath(__file__))
    self_signed = (os.path.join(here, "loopback-tls-cert.pem"), os.path.join(here, "loopback-tls-key.pem"))
    trusted = (sys.argv[3], sys.argv[4])
    Proxy.tunnel_port = serve(Server, trusted)
    ports = (serve(Server), serve(Proxy), serve(Server, self_signed), Proxy.tunnel_port, serve(Proxy, trusted))
    print("PORTS %d %d %d %d %d" % ports, flush=True)
    # A test program that crashed never stops us: leave when it is gone.
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.5)


if __name__ == "__main__":
    main()
