"""A stand-in for the program's remote server, for testing the phone page on its own.

It serves the page's files from remote/page/, with the limits the program serves beside
them, and speaks the remote's messages over a WebSocket, on loopback only. A test scripts it: what it answers to a hello, what it pushes,
and it records every message the page sends. Python's standard library only.
"""

import base64
import hashlib
import json
import os
import socket
import socketserver
import struct
import threading
import time

PAGE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'remote', 'page')
WS_GUID = '258EAFA5-E914-47DA-95CA-C5AB0DC85B11'
ASSETS = {
    '/remote.js': ('remote.js', 'text/javascript; charset=utf-8'),
    '/pacing.js': ('pacing.js', 'text/javascript; charset=utf-8'),
    '/remote.css': ('remote.css', 'text/css; charset=utf-8'),
    '/icon.svg': ('icon.svg', 'image/svg+xml'),
}

# What the program serves as /limits.js: its eight mixes and its 50 sets a second.
LIMITS = (b"'use strict';\n"
          b"const remote_limits = Object.freeze({mixes: 8, sets_per_second: 50, set_window_ms: 1000});\n")


def sample_mix(mix=3, access='allowed', names=None):
    names = names or ['Kick', 'Snare', 'Bass', 'Gtr L', 'Vox']
    colours = ['#E03030', '#30A040', '#3070E0', '#D0A020', '#A040C0']
    faders = [{'param': 1000 + i, 'name': n, 'colour': colours[i % len(colours)],
               'pos': 0.5, 'text': '-12.0'} for i, n in enumerate(names)]
    return {'kind': 'welcome', 'mix': mix, 'name': 'AUX%d' % mix, 'access': access,
            'link': True, 'faders': faders,
            'master': {'param': 2000, 'name': 'AUX%d' % mix, 'colour': '#3070E0',
                       'pos': 0.75, 'text': '0.0'}}


class Client:
    def __init__(self, sock, address):
        self.sock = sock
        self.address = address
        self.lock = threading.Lock()
        self.open = True

    def send(self, message):
        data = json.dumps(message).encode()
        header = bytes([0x81])
        if len(data) < 126:
            header += bytes([len(data)])
        elif len(data) < 65536:
            header += bytes([126]) + struct.pack('!H', len(data))
        else:
            header += bytes([127]) + struct.pack('!Q', len(data))
        self._write(header + data)

    def close(self):
        self._write(bytes([0x88, 0x02]) + struct.pack('!H', 1000))
        self.drop()

    def drop(self):
        if self.open:
            self.open = False
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def _write(self, data):
        with self.lock:
            if self.open:
                try:
                    self.sock.sendall(data)
                except OSError:
                    self.open = False


class Standin:
    """The server. `welcome` is what a hello with `code` gets; anything else is refused."""

    def __init__(self, code='4711', welcome=None, port=0):
        self.code = code
        self.welcome = welcome or sample_mix()
        self.refuse_code = 'wrong_code'
        self.refuse_reason = 'wrong code'
        self.received = []      # (time, message) from every page
        self.connections = 0
        self.clients = []
        self.cond = threading.Condition()
        self.port = port
        self.server = None

    # ---- running ----

    def start(self):
        standin = self

        class Handler(socketserver.BaseRequestHandler):
            def handle(self):
                standin._serve(self.request, self.client_address)

        class Server(socketserver.ThreadingTCPServer):
            daemon_threads = True
            allow_reuse_address = True

        self.server = Server(('127.0.0.1', self.port), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return self

    def stop(self):
        """Stops listening and drops every connection without a goodbye."""
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None
        for c in list(self.clients):
            c.drop()
        self.clients = []

    def url(self, path='/mix/3'):
        return 'http://127.0.0.1:%d%s' % (self.port, path)

    # ---- scripting ----

    def push(self, message):
        for c in list(self.clients):
            c.send(message)

    def bye(self, reason):
        for c in list(self.clients):
            c.send({'kind': 'bye', 'reason': reason})
            c.close()

    def wait_for(self, predicate, timeout=10):
        """Waits until predicate(received) is true; returns its value or None."""
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                value = predicate(self.received)
                if value:
                    return value
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)

    def of_kind(self, kind):
        with self.cond:
            return [m for _, m in self.received if m.get('kind') == kind]

    def clear(self):
        with self.cond:
            self.received = []

    # ---- one connection ----

    def _serve(self, sock, address):
        f = sock.makefile('rb')
        request = f.readline().decode('latin-1').split()
        headers = {}
        while True:
            line = f.readline().decode('latin-1').strip()
            if not line:
                break
            k, _, v = line.partition(':')
            headers[k.strip().lower()] = v.strip()
        if len(request) < 2:
            return
        path = request[1].split('?')[0]
        if path == '/ws' and headers.get('upgrade', '').lower() == 'websocket':
            self._websocket(sock, f, address, headers)
        elif path in ASSETS or path == '/limits.js' or (path.startswith('/mix/') and path[5:].isdigit()):
            name, kind = ASSETS.get(path, ('index.html', 'text/html; charset=utf-8'))
            if path == '/limits.js':
                body, kind = LIMITS, 'text/javascript; charset=utf-8'
            else:
                with open(os.path.join(PAGE_DIR, name), 'rb') as page:
                    body = page.read()
            sock.sendall(('HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %d\r\n'
                          'Cache-Control: no-store\r\nConnection: close\r\n\r\n'
                          % (kind, len(body))).encode() + body)
        else:
            sock.sendall(b'HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n'
                         b'Connection: close\r\n\r\n')

    def _websocket(self, sock, f, address, headers):
        accept = base64.b64encode(hashlib.sha1(
            (headers['sec-websocket-key'] + WS_GUID).encode()).digest()).decode()
        sock.sendall(('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n'
                      'Connection: Upgrade\r\nSec-WebSocket-Accept: %s\r\n\r\n'
                      % accept).encode())
        client = Client(sock, address)
        self.clients.append(client)
        with self.cond:
            self.connections += 1
            self.cond.notify_all()
        try:
            while client.open:
                message = self._read_frame(f, client)
                if message is None:
                    break
                self._on_message(client, message)
        except (OSError, ValueError):
            pass
        finally:
            client.drop()
            if client in self.clients:
                self.clients.remove(client)

    def _read_frame(self, f, client):
        while True:
            head = f.read(2)
            if len(head) < 2:
                return None
            opcode = head[0] & 0x0F
            length = head[1] & 0x7F
            if length == 126:
                length = struct.unpack('!H', f.read(2))[0]
            elif length == 127:
                length = struct.unpack('!Q', f.read(8))[0]
            mask = f.read(4) if head[1] & 0x80 else b'\0\0\0\0'
            payload = bytes(b ^ mask[i % 4] for i, b in enumerate(f.read(length)))
            if opcode == 0x8:
                client.close()
                return None
            if opcode == 0x9:
                client._write(bytes([0x8A, len(payload)]) + payload)
                continue
            if opcode == 0x1:
                return json.loads(payload.decode())

    def _on_message(self, client, message):
        with self.cond:
            self.received.append((time.monotonic(), message))
            self.cond.notify_all()
        if message.get('kind') == 'hello':
            if message.get('code') == self.code and message.get('mix') == self.welcome['mix']:
                client.send(self.welcome)
            else:
                client.send({'kind': 'refused', 'code': self.refuse_code, 'reason': self.refuse_reason})
