#!/usr/bin/python3
"""The tests' local FTP server with a link that answers slowly: every command waits before it is handled.

Usage: slow_ftp_server.py SCRIPTS_DIR DELAY_MS ROOT USER PASSWORD. Prints "PORT <n>" like ftp_server.py.
"""
import sys
import time


def main():
    scripts_dir, delay = sys.argv[1], int(sys.argv[2]) / 1000.0
    sys.path.insert(0, scripts_dir)
    import ftp_server
    from pyftpdlib.handlers import FTPHandler

    handle = FTPHandler.pre_process_command

    def slow(self, line, cmd, arg):
        time.sleep(delay)
        return handle(self, line, cmd, arg)

    FTPHandler.pre_process_command = slow
    sys.argv = [sys.argv[0]] + sys.argv[3:6]
    ftp_server.main()


if __name__ == "__main__":
    main()
