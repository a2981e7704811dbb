#!/usr/bin/env python3
"""A loopback HTTPS and HTTP server for the tests of the TLS session and the retrieval.

  python3 tls_test_server.py start DIR --root DOCROOT
      Creates DIR afresh, makes a test authority (DIR/ca.pem), a second authority nobody
      trusts and four server certificates with the openssl command, then starts one
      background process serving 127.0.0.1 on one HTTPS port per certificate and one
      plain HTTP port. DIR/ports.txt (lines "NAME PORT": good, expired, wrongname,
      unknown, http) appears once every listener is up; the command exits 0 then.
  python3 tls_test_server.py stop DIR
      Stops the background process of DIR/server.pid, if it still runs.

Every listener answers GET with the files under DOCROOT, and:
  /redirect?status=N&to=URL   status N with "Location: URL" (URL verbatim)
  /echo                       200, the request line and headers as text/plain
  /auth?user=U&password=P     401 with a Basic challenge unless the request carries the
                              matching Basic credentials, then 200 with a small WSDL

Only the standard library and the openssl command are used. The background process ends
by itself after LIFETIME_SECONDS, so it never outlives a test run.
"""

import argparse
import base64
import http.server
import os
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

# The background server's whole life: long enough for any test run, short enough that a
# run that never stops it leaves nothing behind for long.
LIFETIME_SECONDS = 30 * 60
# How long `start` waits for the listeners (certificate generation included).
START_TIMEOUT_SECONDS = 20
# A client that stops talking mid-request is dropped after this long.
# How long a refused TLS client is read from before its connection is closed anyway.
DRAIN_SECONDS = 5
CONNECTION_TIMEOUT_SECONDS = 10

# Certificate name -> (issuing authority, subject alternative name, days valid).
SERVER_CERTIFICATES = {
    "good": ("ca", "DNS:localhost", 3650),
    "expired": ("ca", "DNS:localhost", -1),
    "wrongname": ("ca", "DNS:wrong.example", 3650),
    "unknown": ("untrusted-ca", "DNS:localhost", 3650),
}
LISTENER_ORDER = ["good", "expired", "wrongname", "unknown", "http"]

AUTH_WSDL = (
    '<?xml version="1.0" encoding="UTF-8"?>\n'
    '<definitions xmlns="http://schemas.xmlsoap.org/wsdl/" '
    'targetNamespace="urn:kx:auth" name="Authorized"/>\n'
)


def run_openssl(args, cwd):
    subprocess.run(["openssl"] + args, cwd=cwd, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_authority(directory, name, common_name):
    run_openssl(["req", "-x509", "-newkey", "rsa:2048", "-sha256", "-nodes",
                 "-keyout", name + ".key", "-out", name + ".pem", "-days", "3650",
                 "-subj", "/CN=" + common_name,
                 "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign,cRLSign"], directory)


def make_server_certificate(directory, name, authority, alt_name, days):
    run_openssl(["req", "-new", "-newkey", "rsa:2048", "-sha256", "-nodes",
                 "-keyout", name + ".key", "-out", name + ".csr",
                 "-subj", "/CN=kx test server " + name], directory)
    extensions = name + ".ext"
    with open(os.path.join(directory, extensions), "w", encoding="ascii") as f:
        f.write("basicConstraints=CA:FALSE\n"
                "keyUsage=critical,digitalSignature,keyEncipherment\n"
                "extendedKeyUsage=serverAuth\n"
                "subjectAltName=" + alt_name + "\n")
    run_openssl(["x509", "-req", "-in", name + ".csr", "-CA", authority + ".pem",
                 "-CAkey", authority + ".key", "-CAcreateserial", "-sha256",
                 "-days", str(days), "-extfile", extensions, "-out", name + ".pem"],
                directory)


def make_certificates(directory):
    make_authority(directory, "ca", "kx test authority")
    make_authority(directory, "untrusted-ca", "kx untrusted authority")
    for name, (authority, alt_name, days) in SERVER_CERTIFICATES.items():
        make_server_certificate(directory, name, authority, alt_name, days)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    timeout = CONNECTION_TIMEOUT_SECONDS

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        if url.path == "/redirect":
            self.answer_redirect(query)
        elif url.path == "/echo":
            self.answer(200, self.received_head(), "text/plain")
        elif url.path == "/auth":
            self.answer_auth(query)
        else:
            self.answer_file(url.path)

    def received_head(self):
        lines = [self.requestline] + ["%s: %s" % (name, value) for name, value in self.headers.items()]
        return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")

    def answer(self, status, body, content_type="text/plain", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def answer_redirect(self, query):
        try:
            status = int(query.get("status", ["302"])[0])
        except ValueError:
            status = 302
        target = query.get("to", [""])[0]
        self.answer(status, b"", headers=[("Location", target)])

    def answer_auth(self, query):
        user = query.get("user", [""])[0]
        password = query.get("password", [""])[0]
        expected = "Basic " + base64.b64encode((user + ":" + password).encode("utf-8")).decode("ascii")
        if self.headers.get("Authorization") == expected:
            self.answer(200, AUTH_WSDL.encode("utf-8"), "text/xml")
        else:
            self.answer(401, b"unauthorized\n",
                        headers=[("WWW-Authenticate", 'Basic realm="test"')])

    def answer_file(self, path):
        root = os.path.realpath(self.server.docroot)
        relative = urllib.parse.unquote(path).lstrip("/")
        full = os.path.realpath(os.path.join(root, relative))
        if (full != root and not full.startswith(root + os.sep)) or not os.path.isfile(full):
            self.answer(404, b"not found\n")
            return
        with open(full, "rb") as f:
            body = f.read()
        content_type = "text/xml" if full.endswith((".wsdl", ".xsd", ".xml")) else "application/octet-stream"
        self.answer(200, body, content_type)


class Listener(http.server.ThreadingHTTPServer):
    """One port; the TLS handshake runs on the connection's own thread, so a client that
    stalls in it holds up no one else."""

    daemon_threads = True

    def __init__(self, docroot, context):
        super().__init__(("127.0.0.1", 0), Handler)
        self.docroot = docroot
        self.context = context

    def finish_request(self, request, client_address):
        request.settimeout(CONNECTION_TIMEOUT_SECONDS)
        if self.context is None:
            if not self.refuse_tls(request):
                super().finish_request(request, client_address)
            return
        try:
            connection = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            super().finish_request(connection, client_address)
        finally:
            self.close_tls(connection)

    @staticmethod
    def refuse_tls(request):
        # A TLS client on the plain port gets a plain answer at once rather than a wait
        # for a request line that never comes.
        try:
            first = request.recv(1, socket.MSG_PEEK)
        except OSError:
            return True
        if first == b"\x16":
            try:
                request.sendall(b"HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
                request.shutdown(socket.SHUT_WR)
                # The ClientHello was only peeked at: closing with it unread would reset
                # the connection, and a reset can reach the client before the answer and
                # drop it. Read it (and whatever follows) until the client closes.
                request.settimeout(DRAIN_SECONDS)
                while request.recv(4096):
                    pass
            except OSError:
                pass
            return True
        return False

    @staticmethod
    def close_tls(connection):
        # The close notification first, so the client sees an orderly end of the session
        # (wrapping took the socket over: the server's own shutdown no longer reaches it).
        try:
            connection.unwrap()
        except (ssl.SSLError, OSError, ValueError):
            pass
        connection.close()


def server_context(directory, name):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(os.path.join(directory, name + ".pem"),
                            os.path.join(directory, name + ".key"))
    return context


def serve(directory, docroot):
    listeners = {}
    for name in LISTENER_ORDER:
        context = None if name == "http" else server_context(directory, name)
        listeners[name] = Listener(docroot, context)
    for listener in listeners.values():
        threading.Thread(target=listener.serve_forever, daemon=True).start()
    temporary = os.path.join(directory, "ports.txt.tmp")
    with open(temporary, "w", encoding="ascii") as f:
        for name in LISTENER_ORDER:
            f.write("%s %d\n" % (name, listeners[name].server_address[1]))
    os.replace(temporary, os.path.join(directory, "ports.txt"))
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    stop.wait(LIFETIME_SECONDS)


def start(directory, docroot):
    directory = os.path.abspath(directory)
    docroot = os.path.abspath(docroot)
    if not os.path.isdir(docroot):
        print("tls_test_server: no document folder " + docroot, file=sys.stderr)
        return 1
    stop(directory)
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    try:
        make_certificates(directory)
    except (OSError, subprocess.CalledProcessError) as error:
        detail = getattr(error, "stderr", b"") or b""
        print("tls_test_server: making the certificates failed: %s %s"
              % (error, detail.decode("utf-8", "replace")), file=sys.stderr)
        return 1
    log = open(os.path.join(directory, "server.log"), "wb")
    process = subprocess.Popen(
        [sys.executable, os.path.abspath(__file__), "serve", directory, "--root", docroot],
        stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True, close_fds=True)
    log.close()
    with open(os.path.join(directory, "server.pid"), "w", encoding="ascii") as f:
        f.write("%d\n" % process.pid)
    ports = os.path.join(directory, "ports.txt")
    deadline = time.monotonic() + START_TIMEOUT_SECONDS
    while time.monotonic() < deadline:
        if os.path.exists(ports):
            return 0
        if process.poll() is not None:
            break
        time.sleep(0.05)
    print("tls_test_server: the server did not come up; see " + os.path.join(directory, "server.log"),
          file=sys.stderr)
    if process.poll() is None:
        process.kill()
    return 1


def stop(directory):
    try:
        with open(os.path.join(directory, "server.pid"), encoding="ascii") as f:
            pid = int(f.read().strip())
    except (OSError, ValueError):
        return 0
    if not is_our_server(pid, directory):
        return 0
    try:
        os.kill(pid, signal.SIGTERM)
    except OSError:
        pass
    return 0


def is_our_server(pid, directory):
    """True when the process is this script serving that folder: a stale pid file must
    never stop a process that took the number over."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            arguments = f.read().split(b"\0")
    except OSError:
        return False
    script = os.path.abspath(__file__).encode()
    return script in arguments and os.fsencode(directory) in arguments


def main():
    parser = argparse.ArgumentParser(description="Loopback HTTPS/HTTP server for the tests.")
    parser.add_argument("action", choices=["start", "stop", "serve"])
    parser.add_argument("directory")
    parser.add_argument("--root", help="the folder whose files are served")
    args = parser.parse_args()
    if args.action == "stop":
        return stop(os.path.abspath(args.directory))
    if not args.root:
        parser.error("--root is required for " + args.action)
    if args.action == "start":
        return start(args.directory, args.root)
    serve(os.path.abspath(args.directory), os.path.abspath(args.root))
    return 0


if __name__ == "__main__":
    sys.exit(main())
