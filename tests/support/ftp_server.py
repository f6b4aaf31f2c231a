#!/usr/bin/python3
"""FTP server for the tests: one user with a home folder, on 127.0.0.1 and a free port.

Usage: ftp_server.py HOME USER
The password is read from the environment variable BREX_TEST_FTP_PASSWORD; with BREX_TEST_FTP_NO_MLSD set
the server does not know MLSD, as older servers, with BREX_TEST_FTP_NO_EPSV not EPSV; with
BREX_TEST_FTP_CUT_DOWNLOADS set every download stops
half-way, the data connection dropped as a broken line would drop it; BREX_TEST_FTP_REFUSE_DELETE=<n> refuses the n-th
deletion (from 1) of the server's run; BREX_TEST_FTP_LOGINS=<n> accepts the first n logins and refuses every later
one. BREX_TEST_FTP_COMMAND_LOG names a file
that receives the name of every command the client sends, one a line (never its argument). The chosen port
is printed as "PORT <n>" on the first line of standard output; the server runs until it is killed.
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

    command_log = os.environ.get("BREX_TEST_FTP_COMMAND_LOG")
    cut_downloads = bool(os.environ.get("BREX_TEST_FTP_CUT_DOWNLOADS"))
    refuse_delete = int(os.environ.get("BREX_TEST_FTP_REFUSE_DELETE", "0"))
    deletions = [0]
    logins_left = [int(os.environ["BREX_TEST_FTP_LOGINS"])] if os.environ.get("BREX_TEST_FTP_LOGINS") else None

    class HalfFile:
        """Gives the first half of a file, then drops the data connection with the rest unsent."""

        def __init__(self, handler, fd):
            self.handler = handler
            data = fd.read()
            self.half = data[: len(data) // 2]

        def more(self):
            if self.half:
                chunk, self.half = self.half, b""
                return chunk
            # Still queued: the server answers 426 with the bytes it sent.
            self.handler.data_channel.handle_close()
            return b""

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            if command_log:
                with open(command_log, "a") as log:
                    log.write(cmd + "\n")
            return super().pre_process_command(line, cmd, arg)

        def ftp_PASS(self, line):
            if logins_left is not None:
                if logins_left[0] <= 0:
                    self.respond("530 Authentication failed.")
                    return None
                logins_left[0] -= 1
            return super().ftp_PASS(line)

        def ftp_DELE(self, path):
            deletions[0] += 1
            if deletions[0] == refuse_delete:
                self.respond("550 Permission denied.")
                return None
            return super().ftp_DELE(path)

        def ftp_RETR(self, file):
            if not cut_downloads:
                return super().ftp_RETR(file)
            try:
                fd = self.run_as_current_user(self.fs.open, file, "rb")
            except OSError as err:
                self.respond("550 %s." % err.strerror)
                return None
            self.push_dtp_data(HalfFile(self, fd), isproducer=True, file=fd, cmd="RETR")
            return file

    Handler.authorizer = authorizer
    if cut_downloads:
        # sendfile() would send the whole file past the producer that cuts it.
        Handler.use_sendfile = False
    unknown = set()
    if os.environ.get("BREX_TEST_FTP_NO_MLSD"):
        # A server of the older kind, which lists names only (NLST).
        unknown |= {"MLSD", "MLST"}
    if os.environ.get("BREX_TEST_FTP_NO_EPSV"):
        # Nor does it know the extended passive mode: clients fall back to PASV after a 500 reply.
        unknown |= {"EPSV"}
    Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in unknown}
    Handler.passive_ports = None
    # A failed login answers at once: the tests try wrong passwords on purpose.
    Handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT", server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
