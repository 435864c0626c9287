#!/usr/bin/env python3
"""A stand-in for the update endpoint on 127.0.0.1, over HTTPS, for the update checker's tests.

Usage: local_update_server.py WORK_DIR [LIFETIME_SECONDS]

Makes a self-signed certificate for the address 127.0.0.1 with openssl (WORK_DIR/cert.pem and key.pem),
listens on a free port of 127.0.0.1 only and writes that port to WORK_DIR/port. Each request is answered
from files the test writes into WORK_DIR before it starts a check:

    mode    "answer" (or no file), "silent" (never answers), "hold" (answers once WORK_DIR/release exists),
            "drip" (sends the body slowly, see rate), "endless" (a body of spaces that never ends, about
            3 MB a second) or "keepalive" (answers and keeps the connection open for the client's next
            request, until the client closes it)
    status  the HTTP status code, 200 when there is no file
    body    the answer's body, empty when there is no file
    rate    for "drip", the bytes sent per second, 10 when there is no file

Every request appends "METHOD PATH" to WORK_DIR/requests as it arrives; a connection that the client closes
while the server waits on it (unanswered, or kept alive after its answer) appends "closed", and a body that
the server stops sending because the client hung up appends "hung up".

A second port, written to WORK_DIR/stall_port, takes connections and never says anything, so that no secure
connection is ever made on it: it appends "accepted" for each connection and "closed" when the client closes
it. The server writes WORK_DIR/port last, once both ports listen. It stops by itself after
LIFETIME_SECONDS (60 by default) or as soon as the process that started it is gone.
"""

import http.server
import os
import socket
import ssl
import subprocess
import sys
import threading
import time


def read_text(path, default):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return default


def make_certificate(work_dir):
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", os.path.join(work_dir, "key.pem"), "-out", os.path.join(work_dir, "cert.pem"),
         "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_log(work_dir):
    log_lock = threading.Lock()

    def log(line):
        with log_lock, open(os.path.join(work_dir, "requests"), "a") as f:
            f.write(line + "\n")

    return log


def make_handler(work_dir, deadline, log):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            self.handle_request()

        def do_POST(self):
            self.handle_request()

        def handle_request(self):
            log(self.command + " " + self.path)
            mode = read_text(os.path.join(work_dir, "mode"), b"answer").strip()

            if mode == b"silent":
                self.wait_for_client_to_close()
                log("closed")
                return

            if mode == b"hold":
                while not os.path.exists(os.path.join(work_dir, "release")) and time.time() < deadline:
                    time.sleep(0.005)

            status = int(read_text(os.path.join(work_dir, "status"), b"200"))
            body = read_text(os.path.join(work_dir, "body"), b"")
            self.send_response(status)
            self.send_header("Content-Type", "text/html" if body.lstrip().startswith(b"<") else "application/json")

            if mode == b"endless":
                self.send_header("Connection", "close")
                self.end_headers()
                self.send_endlessly()
                return

            self.send_header("Content-Length", str(len(body)))

            if mode == b"keepalive":
                self.end_headers()
                self.wfile.write(body)
                self.wfile.flush()
                self.wait_for_client_to_close()
                log("closed")
                self.close_connection = True
                return

            self.send_header("Connection", "close")
            self.end_headers()

            if mode == b"drip":
                self.send_slowly(body, float(read_text(os.path.join(work_dir, "rate"), b"10")))
                return

            self.wfile.write(body)

        def send_slowly(self, body, bytes_per_second):
            self.wfile.flush()
            piece = max(1, int(bytes_per_second / 10))
            try:
                for start in range(0, len(body), piece):
                    if time.time() >= deadline:
                        return
                    self.wfile.write(body[start:start + piece])
                    self.wfile.flush()
                    time.sleep(piece / bytes_per_second)
            except (OSError, ssl.SSLError):
                log("hung up")

        def send_endlessly(self):
            # About 3 MB a second: far more than any answer, yet a client that keeps it all grows slowly
            # enough for a test to see it and stop.
            chunk = b" " * 65536
            try:
                while time.time() < deadline:
                    self.wfile.write(chunk)
                    self.wfile.flush()
                    time.sleep(0.02)
            except (OSError, ssl.SSLError):
                log("hung up")

        def wait_for_client_to_close(self):
            self.connection.settimeout(0.05)
            while time.time() < deadline:
                try:
                    if not self.connection.recv(1):
                        return
                except (socket.timeout, ssl.SSLWantReadError):
                    continue
                except (OSError, ssl.SSLError):
                    return

    return Handler


def stall_connections(listener, log, deadline):
    def hold(connection):
        with connection:
            connection.settimeout(0.05)
            while time.time() < deadline:
                try:
                    if not connection.recv(4096):
                        break
                except socket.timeout:
                    continue
                except OSError:
                    break
        log("closed")

    while True:
        connection, _ = listener.accept()
        log("accepted")
        threading.Thread(target=hold, args=(connection,), daemon=True).start()


def stop_when_orphaned_or_late(deadline):
    parent = os.getppid()
    while os.getppid() == parent and time.time() < deadline:
        time.sleep(0.1)
    os._exit(0)


def main():
    work_dir = sys.argv[1]
    lifetime = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    deadline = time.time() + lifetime
    sys.stderr = open(os.path.join(work_dir, "server.log"), "a", buffering=1)

    threading.Thread(target=stop_when_orphaned_or_late, args=(deadline,), daemon=True).start()
    make_certificate(work_dir)

    log = make_log(work_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(work_dir, deadline, log))
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(work_dir, "cert.pem"), os.path.join(work_dir, "key.pem"))
    server.socket = context.wrap_socket(server.socket, server_side=True)

    staller = socket.create_server(("127.0.0.1", 0))
    threading.Thread(target=stall_connections, args=(staller, log, deadline), daemon=True).start()

    for name, port in (("stall_port", staller.getsockname()[1]), ("port", server.server_address[1])):
        path = os.path.join(work_dir, name)
        with open(path + ".tmp", "w") as f:
            f.write(str(port))
        os.replace(path + ".tmp", path)

    server.serve_forever()


if __name__ == "__main__":
    main()
