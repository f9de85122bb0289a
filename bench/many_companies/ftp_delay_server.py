#!/usr/bin/python3
"""The tests' local FTP server (scripts/ftp_server.py) with a slow link and a count of its work.

Usage: ftp_delay_server.py ROOT USER PASSWORD DELAY_MS STATS.json
Every reply waits DELAY_MS before it is sent, as a link with that round trip would make the client
wait. The server is one thread and the agent one client at a time, so holding the loop is holding
the only session. On SIGTERM the counts (connections, logins, commands by name, seconds the control
connections stayed open) are written to STATS.json.
"""
import collections
import json
import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from ftp_server import serve  # noqa: E402
from pyftpdlib.handlers import FTPHandler  # noqa: E402

STATS = {"connections": 0, "logins": 0, "commands": 0, "by_command": collections.Counter(), "session_seconds": 0.0,
         "delayed_replies": 0, "passive_waits": 0, "passive_wait_seconds": 0.0, "passive_wait_max": 0.0,
         "passive_waits_over_100ms": 0}


class SlowCountingHandler(FTPHandler):
    delay = 0.0

    def on_connect(self):
        STATS["connections"] += 1
        self._bench_opened = time.monotonic()

    def on_disconnect(self):
        STATS["session_seconds"] += time.monotonic() - getattr(self, "_bench_opened", time.monotonic())

    def on_login(self, username):
        STATS["logins"] += 1

    def pre_process_command(self, line, cmd, arg):
        STATS["commands"] += 1
        STATS["by_command"][cmd] += 1
        return super().pre_process_command(line, cmd, arg)

    # The time from the passive reply to the client's data connection: on loopback it should be
    # nothing, so whatever it adds up to is the client sitting idle.
    def ftp_PASV(self, line):
        result = super().ftp_PASV(line)
        self._bench_passive = time.monotonic()
        return result

    def ftp_EPSV(self, line):
        result = super().ftp_EPSV(line)
        self._bench_passive = time.monotonic()
        return result

    def _on_dtp_connection(self):
        opened = getattr(self, "_bench_passive", None)
        if opened is not None:
            waited = time.monotonic() - opened
            STATS["passive_waits"] += 1
            STATS["passive_wait_seconds"] += waited
            STATS["passive_wait_max"] = max(STATS["passive_wait_max"], waited)
            STATS["passive_waits_over_100ms"] += waited > 0.1
            self._bench_passive = None
        return super()._on_dtp_connection()

    def respond(self, resp, *args, **kwargs):
        if self.delay > 0:
            STATS["delayed_replies"] += 1
            time.sleep(self.delay)
        return super().respond(resp, *args, **kwargs)


def main():
    root, user, password, delay_ms, stats_path = sys.argv[1:6]
    SlowCountingHandler.delay = float(delay_ms) / 1000.0

    def dump(_signo, _frame):
        with open(stats_path + ".part", "w") as out:
            json.dump(dict(STATS, by_command=dict(STATS["by_command"])), out)
        os.replace(stats_path + ".part", stats_path)
        os._exit(0)

    signal.signal(signal.SIGTERM, dump)
    serve(root, user, password, handler=SlowCountingHandler)


if __name__ == "__main__":
    main()
