#!/usr/bin/python3
"""FTP server for the tests: one user with a home folder, on 127.0.0.1 and a free port.

Usage: ftp_server.py HOME USER
The password is read from the environment variable BREX_TEST_FTP_PASSWORD; with BREX_TEST_FTP_NO_MLSD set
the server does not know MLSD, as older servers. The chosen port is printed as
"PORT <n>" on the first line of standard output; the server runs until it is killed.
"""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    home, user = sys.argv[1], sys.argv[2]
    password = os.environ.get("BREX_TEST_FTP_PASSWORD", "")
    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elradfmwMT")

    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    if os.environ.get("BREX_TEST_FTP_NO_MLSD"):
        # A server of the older kind, which lists names only (NLST).
        Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in ("MLSD", "MLST")}
    Handler.passive_ports = None
    # A failed login answers at once: the tests try wrong passwords on purpose.
    Handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT", server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
