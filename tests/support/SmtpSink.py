"""An SMTP server on loopback for the mail tests.

Usage: SmtpSink.py <folder> [--starttls CERT KEY] [--implicit-tls CERT KEY] [--auth USER PASSWORD]
                   [--auth-without-tls] [--pop3 USER PASSWORD]

Each message received is saved as <folder>/NNNN.eml with <folder>/NNNN.json beside it: the
envelope, whether the session was encrypted, who logged in, and the message as a mail reader
sees it (headers, body text, files attached as MIME parts or uuencoded in the body). Prints
"PORT <n>" once it accepts connections and stops on SIGTERM or when its standard input closes. With --pop3 it also runs a
POP3 server without TLS for a log-in before sending, records each log-in that succeeded in
<folder>/pop3.log and prints "POP3 <n>" after the SMTP port.
"""
import argparse
import base64
import binascii
import email
import email.policy
import json
import os
import signal
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def uudecoded(text):
    """The body without its uuencoded blocks, and the files of those blocks."""
    kept, files, current = [], [], None
    for line in text.splitlines():
        if current is None and line.startswith("begin "):
            current = {"name": line.split(" ", 2)[2], "data": b""}
        elif current is not None and line == "end":
            files.append(current)
            current = None
        elif current is not None:
            if line and line != "`":
                current["data"] += binascii.a2b_uu(line)
        else:
            kept.append(line)
    return "\n".join(kept), files


def parsed(raw):
    message = email.message_from_bytes(raw, policy=email.policy.default)
    senders = [[a.display_name, a.addr_spec] for a in message["From"].addresses] if message["From"] else []
    info = {"subject": str(message["Subject"]), "from": str(message["From"]), "senders": senders,
            "headerTo": str(message["To"]),
            "priority": message["X-Priority"], "receipt": message["Disposition-Notification-To"],
            "date": message["Date"], "messageId": message["Message-ID"], "bodyType": None, "body": None,
            "files": []}
    for part in message.walk():
        if part.is_multipart():
            continue
        name = part.get_filename()
        if name is None and info["body"] is None:
            info["bodyType"] = part.get_content_type()
            info["body"] = part.get_content()
        elif name is not None:
            info["files"].append({"name": name, "data": part.get_payload(decode=True)})
    if info["body"] is not None:
        info["body"], uufiles = uudecoded(info["body"])
        info["files"] += uufiles
    for f in info["files"]:
        f["data"] = base64.b64encode(f["data"]).decode()
    return info


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "%04d" % self.count)
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        info = {
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos,
            "tls": session.ssl is not None or self.implicit,
            "login": session.auth_data.decode() if session.authenticated else None,
            "message": parsed(envelope.original_content),
        }
        with open(base + ".json", "w") as f:
            json.dump(info, f)
        os.rename(base + ".eml.part", base + ".eml")
        return "250 OK"


def free_port():
    """A free port below 32768: the settings keep the port in 16 bits."""
    import random
    import socket
    while True:
        port = random.randint(20000, 32767)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
        return port


def start_pop3(folder, user, password):
    import socketserver

    class Session(socketserver.StreamRequestHandler):
        def handle(self):
            self.wfile.write(b"+OK ready\r\n")
            name = None
            for raw in self.rfile:
                command, _, argument = raw.decode().strip().partition(" ")
                command = command.upper()
                if command == "CAPA":
                    self.wfile.write(b"+OK\r\nUSER\r\n.\r\n")
                elif command == "USER":
                    name = argument
                    self.wfile.write(b"+OK\r\n")
                elif command == "PASS":
                    if name == user and argument == password:
                        with open(os.path.join(folder, "pop3.log"), "a") as f:
                            f.write(name + "\n")
                        self.wfile.write(b"+OK\r\n")
                    else:
                        self.wfile.write(b"-ERR denied\r\n")
                elif command == "LIST":
                    self.wfile.write(b"+OK\r\n.\r\n")
                elif command == "STAT":
                    self.wfile.write(b"+OK 0 0\r\n")
                elif command == "QUIT":
                    self.wfile.write(b"+OK\r\n")
                    return
                else:
                    self.wfile.write(b"-ERR\r\n")

    server = socketserver.ThreadingTCPServer(("127.0.0.1", free_port()), Session)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class ImplicitTlsController(Controller):
    # The stock start-up probe talks plain text to a TLS socket and times out.
    def _trigger_server(self):
        context = ssl.create_default_context()
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        import socket
        with socket.create_connection((self.hostname, self.port)) as raw:
            with context.wrap_socket(raw) as s:
                s.recv(1024)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--starttls", nargs=2)
    parser.add_argument("--implicit-tls", nargs=2)
    parser.add_argument("--auth", nargs=2)
    parser.add_argument("--auth-without-tls", action="store_true")
    parser.add_argument("--pop3", nargs=2)
    args = parser.parse_args()

    handler = Handler(args.folder)
    handler.implicit = args.implicit_tls is not None
    # The start-up probe's stock five seconds run out on a loaded machine; a sink that truly
    # fails to start still says so.
    kwargs = {"hostname": "127.0.0.1", "port": 0, "ready_timeout": 300}
    if args.auth:
        user, password = args.auth[0].encode(), args.auth[1].encode()

        def authenticator(server, session, envelope, mechanism, data):
            ok = isinstance(data, LoginPassword) and data.login == user and data.password == password
            return AuthResult(success=ok, handled=False, auth_data=data.login if ok else None)

        kwargs.update(authenticator=authenticator, auth_required=True,
                      auth_require_tls=not args.auth_without_tls)
    controller_class = Controller
    if args.starttls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(*args.starttls)
        kwargs.update(tls_context=context)
    if args.implicit_tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(*args.implicit_tls)
        kwargs.update(ssl_context=context)
        controller_class = ImplicitTlsController

    kwargs["port"] = free_port()
    controller = controller_class(handler, **kwargs)
    controller.start()
    print("PORT %d" % controller.port, flush=True)
    if args.pop3:
        pop3 = start_pop3(args.folder, *args.pop3)
        print("POP3 %d" % pop3.server_address[1], flush=True)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: stop.set())
    threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
