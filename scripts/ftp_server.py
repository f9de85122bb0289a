#!/usr/bin/python3
"""A local FTP server for the agent's tests and demo: one user with full rights on one folder.

Usage: ftp_server.py ROOT USER PASSWORD [PORT]. Prints "PORT <n>" once it listens on 127.0.0.1.
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def serve(root, user, password, port=0, address="127.0.0.1", handler=FTPHandler):
    """Serves ROOT to USER on ADDRESS (a loopback address) until killed; prints the port first."""
    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler.authorizer = authorizer
    handler.passive_ports = None
    server = FTPServer((address, port), handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever()


def main():
    root, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
    port = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    serve(root, user, password, port)


if __name__ == "__main__":
    main()
