#!/usr/bin/python3
"""SMTP server for the tests, on 127.0.0.1 and a free port.

Usage: smtp_server.py [--refuse=ADDRESS,...] OUTDIR USER [CERT KEY]
The password is read from the environment variable BREX_TEST_SMTP_PASSWORD. A login (PLAIN or LOGIN) with
that user and password is required before a message is accepted; without TLS the login is allowed in clear.
With CERT and KEY the server offers STARTTLS with that certificate.
Each message received is saved as OUTDIR/<n>.eml (the bytes as received) and OUTDIR/<n>.json with the
envelope, the login used, the decoded subject and text, and the attachments, each saved as
OUTDIR/<n>-<name>. Each login received adds a line "tls" or "clear" to OUTDIR/logins.txt. The addresses given with --refuse are refused at RCPT with 550. The chosen port is printed as "PORT <n>" on the first line of standard output.
"""
import asyncio
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, outdir, refused):
        self.outdir = outdir
        self.refused = refused
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refused:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.outdir, str(self.count))
        raw = envelope.original_content or envelope.content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        attachments = []
        body = ""
        for part in message.walk():
            if part.is_multipart():
                continue
            name = part.get_filename()
            if name:
                path = base + "-" + os.path.basename(name)
                with open(path, "wb") as f:
                    f.write(part.get_payload(decode=True) or b"")
                attachments.append({"name": name, "file": path,
                                    "type": part.get_content_type()})
            elif part.get_content_type() == "text/plain" and not body:
                body = part.get_content()
        info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": session.auth_data.login.decode("utf-8", "replace")
            if isinstance(session.auth_data, LoginPassword) else "",
            "tls": session.ssl is not None,
            "subject": str(message.get("Subject", "")),
            "from": str(message.get("From", "")),
            "to": str(message.get("To", "")),
            "body": body,
            "attachments": attachments,
        }
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        # Written last and renamed, so a reader never sees half a description.
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(info, f)
        os.rename(base + ".json.tmp", base + ".json")
        return "250 Message accepted for delivery"


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--refuse=")]
    refused = set()
    for a in sys.argv[1:]:
        if a.startswith("--refuse="):
            refused.update(x.strip().lower() for x in a[len("--refuse="):].split(",") if x.strip())
    outdir, user = args[0], args[1]
    password = os.environ.get("BREX_TEST_SMTP_PASSWORD", "")
    tls_context = None
    if len(args) > 3:
        tls_context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls_context.load_cert_chain(args[2], args[3])

    def authenticator(server, session, envelope, mechanism, auth_data):
        # Every login the server receives, and whether it came over TLS (never the account or password).
        with open(os.path.join(outdir, "logins.txt"), "a", encoding="utf-8") as f:
            f.write("tls\n" if session.ssl is not None else "clear\n")
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == user and auth_data.password.decode() == password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    handler = Handler(outdir, refused)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        return SMTP(handler, hostname="localhost", authenticator=authenticator, auth_required=True,
                    auth_require_tls=False, tls_context=tls_context, require_starttls=False)

    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    main()
