#!/usr/bin/python3
"""The tests' local FTP server with the faults of a real link.

Usage: ftp_server_variant.py SCRIPTS_DIR DELAY_MS CUT_BYTES REFUSE_PREFIX ADDRESS ROOT USER PASSWORD [NO_RENAME_ONTO
       [FAIL_STEP [TLS CERT_FILE [DROP [NO_SIZE [UPLOAD_RATE [HOLD HOLD_FD]]]]]]]
  DELAY_MS   every command waits that long before it is handled (a slow link); 0 for none
  CUT_BYTES  every upload's data connection is dropped after that many bytes, the file keeping only
             them, and the server still answers "226 Transfer complete" as a peer that lost the link
             would; 0 for none
  REFUSE_PREFIX  every upload of a file whose name begins with it is refused ("550"); "-" for none
  ADDRESS    the loopback address to listen on (127.0.0.1 or ::1)
  NO_RENAME_ONTO  1: a rename onto an existing file is refused (550), as Windows servers do
  FAIL_STEP  one step of a replace that the server refuses (550), "-" for none:
             aside    renaming a file to a name ending in ".anterior"
             final    renaming a file whose name ends in ".parcial"
             restore  "final", and renaming a file whose name ends in ".anterior" as well
             delete   deleting a file whose name ends in ".anterior"
             With a step given, the ".txt" files present at start are watched: after every command,
             each must still be whole under its name or under one ending in ".anterior"; a command
             after which one is not is appended to ROOT + ".violations".
  TLS        "-" for plain FTP; "oferece": AUTH TLS offered (pyftpdlib's TLS handler, CERT_FILE holding
             the certificate and its key), not required; "exige": required on the control and data
             connections, a login without it refused with pyftpdlib's "550 SSL/TLS required";
             "exige-530": the same refusal in vsftpd's words, "530 Non-anonymous sessions must use
             encryption."; "exige-421": the same in pure-ftpd's words, a "421" that asks to reconnect
             using TLS, the connection then closed; "recusa-prot": AUTH TLS taken, but "PROT P" (the
             data connections' protection) refused with "534"; "sem": no TLS at all, AUTH answered "500".
  DROP       when the server closes a client's control connection, as an idle timeout does: "-" never;
             "421": right after each rename it completed, with a "421" first; "proximo": at the first
             command after each rename it completed, which gets "421" instead of an answer. A link cut
             after the server did a command and before its reply left, the connection closed with no
             reply: "rnto-sem-resposta" at every rename of a ".parcial" file, "dele-sem-resposta" at
             every delete, "stor-sem-226" once, when a file has arrived whole; "stor-cortado" once,
             after 200 bytes of a file (it keeps them). The server killed: "morre-apos-rnto" once it
             renamed a ".parcial" file, "morre-no-rnto" at the rename of a ".parcial" file, before doing it
             (the file stays whole under its temporary name), "morre-no-stor" after 200 bytes of a file. A server whose
             answer and listing lag behind what it did: "rnto-451-atrasado" renames every ".parcial" file
             and answers "451", the new name missing from SIZE and the listings for LAG_SECONDS after;
             as it starts to show, its name is appended to ROOT + ".mostrados".
  NO_SIZE    1: SIZE is not implemented ("502"), as on servers without RFC 3659
  UPLOAD_RATE  uploads are read at that many bytes a second; 0 for no limit
  HOLD       the first command of this name ("STOR", say) is held before it is handled, and the whole
             server with it; "STOR 1_xmls_" holds only one whose file name begins with "1_xmls_". It
             stays held until HOLD_FD (the read end of a pipe whose other end the test keeps) reaches
             its end: the test closes its end to let it go. ROOT + ".held" is made once the command
             is held. "-" for none.
Every command's name (never its argument) is appended to ROOT + ".commands", with "+TLS" once the
control connection is protected, so that a test can tell how often the client logged in, whether a
password was sent and how.
Prints "PORT <n>" like ftp_server.py.
"""
import os
import sys
import time


def main():
    scripts_dir, delay, cut = sys.argv[1], int(sys.argv[2]) / 1000.0, int(sys.argv[3])
    refuse = sys.argv[4] if sys.argv[4] != "-" else None
    address, root, user, password = sys.argv[5:9]
    no_rename_onto = len(sys.argv) > 9 and sys.argv[9] == "1"
    fail_step = sys.argv[10] if len(sys.argv) > 10 and sys.argv[10] != "-" else None
    tls = sys.argv[11] if len(sys.argv) > 11 and sys.argv[11] != "-" else None
    drop = sys.argv[13] if len(sys.argv) > 13 and sys.argv[13] != "-" else None
    no_size = len(sys.argv) > 14 and sys.argv[14] == "1"
    upload_rate = int(sys.argv[15]) if len(sys.argv) > 15 else 0
    hold = sys.argv[16] if len(sys.argv) > 16 and sys.argv[16] != "-" else None
    hold_fd = int(sys.argv[17]) if len(sys.argv) > 17 else -1
    sys.path.insert(0, scripts_dir)
    import ftp_server
    from pyftpdlib.handlers import DTPHandler, FTPHandler

    base = FTPHandler
    if tls and tls != "sem":
        from pyftpdlib.handlers import TLS_FTPHandler
        base = TLS_FTPHandler

    class Handler(base):
        pass

    if tls:
        install_tls(Handler, base, tls, sys.argv[12] if len(sys.argv) > 12 else None)
    install_record(Handler, root)
    if no_size:
        def size_not_implemented(self, path):
            self.respond("502 Command \"SIZE\" not implemented.")
        Handler.ftp_SIZE = size_not_implemented

    if delay > 0:
        # A slow link is the fault under test: this sleep is the server's behaviour, not a wait.
        def slow(self, line, cmd, arg, handle=FTPHandler.pre_process_command):
            time.sleep(delay)
            return handle(self, line, cmd, arg)
        Handler.pre_process_command = slow

    if hold:
        install_hold(Handler, hold, hold_fd, root)

    if upload_rate > 0:
        # A thin link: uploads are read at that many bytes a second, without holding the other
        # connections back as a sleep would.
        from pyftpdlib.handlers import ThrottledDTPHandler

        class SlowUploadDTP(ThrottledDTPHandler):
            read_limit = upload_rate

        Handler.dtp_handler = SlowUploadDTP

    if cut > 0:
        class CuttingDTP(DTPHandler):
            def handle_read(self):
                if self.tot_bytes_received >= cut:
                    self.handle_close()
                    return
                chunk = self.recv(min(self.ac_in_buffer_size, cut - self.tot_bytes_received))
                self.tot_bytes_received += len(chunk)
                if chunk:
                    self.file_obj.write(chunk)
                if not chunk or self.tot_bytes_received >= cut:
                    self.handle_close()

            handle_read_event = handle_read

        Handler.dtp_handler = CuttingDTP

    if refuse:
        def refusing_stor(self, file, mode="w", handle=FTPHandler.ftp_STOR):
            if os.path.basename(file).startswith(refuse):
                self.respond("550 Envio recusado pelo servidor de teste.")
                return
            return handle(self, file, mode)
        Handler.ftp_STOR = refusing_stor

    if no_rename_onto:
        def rnto(self, path, handle=FTPHandler.ftp_RNTO):
            if self.fs.lexists(path):
                self.respond("550 Cannot create a file when that file already exists.")
                self._rnfr = None
                return
            return handle(self, path)
        Handler.ftp_RNTO = rnto

    if fail_step:
        install_failing_step(Handler, FTPHandler, fail_step, root)

    # Over the refusals above: a cut falls after what the server really did.
    if drop:
        install_drop(Handler, drop, root)

    ftp_server.serve(root, user, password, 0, address, Handler)


def install_hold(handler, hold, hold_fd, root):
    held = []
    command, _, prefix = hold.partition(" ")

    def holding(self, line, cmd, arg, handle=handler.pre_process_command):
        if cmd == command and os.path.basename(arg or "").startswith(prefix) and not held:
            held.append(cmd)
            with open(root.rstrip("/") + ".held", "w") as out:
                out.write(cmd + "\n")
            # Blocks until the test closes its end of the pipe; nothing is read from it but its end.
            while os.read(hold_fd, 1):
                pass
            os.close(hold_fd)
        return handle(self, line, cmd, arg)
    handler.pre_process_command = holding


def install_record(handler, root):
    def record(self, cmd, *args, handle=handler.process_command, **kwargs):
        with open(root.rstrip("/") + ".commands", "a") as out:
            out.write(cmd + (" +TLS" if getattr(self, "_ssl_established", False) else "") + "\n")
        return handle(self, cmd, *args, **kwargs)
    handler.process_command = record


CUT_AT = 200


LAG_SECONDS = 3


def install_drop(handler, mode, root):
    if mode in ("stor-sem-226", "stor-cortado", "morre-no-stor", "dele-sem-resposta"):
        return install_cut(handler, mode)
    if mode == "rnto-451-atrasado":
        return install_lagging_rename(handler, root)

    install_silence(handler)

    def rnto(self, path, handle=handler.ftp_RNTO):
        source = self._rnfr or ""
        if mode == "morre-no-rnto" and source.endswith(".parcial"):
            os._exit(0)
        if mode in ("rnto-sem-resposta", "morre-apos-rnto") and source.endswith(".parcial"):
            def renamed():
                return self.fs.lexists(path) and not self.fs.lexists(source)
            if mode == "morre-apos-rnto":
                self._silent = True
                handle(self, path)
                if renamed():
                    os._exit(0)
                self._silent = False
                return self.respond(self._swallowed)
            return without_reply(self, lambda: handle(self, path), renamed)
        handle(self, path)
        if not self.fs.lexists(path):
            return
        if mode == "421":
            self.respond("421 Control connection timed out.")
            self.close_when_done()
        else:
            self._drop_next = True
    handler.ftp_RNTO = rnto

    if mode == "proximo":
        def process(self, cmd, *args, handle=handler.process_command, **kwargs):
            if getattr(self, "_drop_next", False):
                self.respond("421 Control connection timed out.")
                self.close_when_done()
                return
            return handle(self, cmd, *args, **kwargs)
        handler.process_command = process


def install_lagging_rename(handler, root):
    from pyftpdlib.filesystems import AbstractedFS
    hidden = {}  # name -> renames of it not shown yet

    def shown(name):
        return os.path.basename(name) not in hidden

    def show(name):
        # The lag is the fault under test; its end is written down, so that a test waits on the
        # file's change and not on a clock of its own.
        hidden[name] -= 1
        if hidden[name] == 0:
            del hidden[name]
            with open(root.rstrip("/") + ".mostrados", "a") as out:
                out.write(name + "\n")

    install_silence(handler)

    def rnto(self, path, handle=handler.ftp_RNTO):
        source = self._rnfr or ""
        if not source.endswith(".parcial"):
            return handle(self, path)
        self._silent = True
        handle(self, path)
        self._silent = False
        if not self.fs.lexists(path):
            return self.respond(self._swallowed)
        name = os.path.basename(path)
        hidden[name] = hidden.get(name, 0) + 1
        self.ioloop.call_later(LAG_SECONDS, show, name)
        self.respond("451 Requested action aborted: local error in processing.")
    handler.ftp_RNTO = rnto

    def size(self, path, handle=handler.ftp_SIZE):
        if not shown(path):
            return self.respond("550 %s is not retrievable." % os.path.basename(path))
        return handle(self, path)
    handler.ftp_SIZE = size

    class LaggingFS(handler.abstracted_fs if handler.abstracted_fs is not None else AbstractedFS):
        def listdir(self, path):
            return [name for name in super().listdir(path) if shown(name)]
    handler.abstracted_fs = LaggingFS


def install_silence(handler):
    def respond(self, resp, *args, handle=handler.respond, **kwargs):
        if getattr(self, "_silent", False):
            self._swallowed = resp
            return
        return handle(self, resp, *args, **kwargs)
    handler.respond = respond


def without_reply(channel, command, done=lambda: True):
    # The command is done and the control connection closed with no reply sent; one the server
    # refused is answered as usual.
    channel._silent = True
    command()
    channel._silent = False
    if done():
        channel.close()
    elif getattr(channel, "_swallowed", None):
        channel.respond(channel._swallowed)


def install_cut(handler, mode):
    from pyftpdlib.handlers import DTPHandler
    install_silence(handler)
    fired = []

    if mode == "dele-sem-resposta":
        def dele(self, path, handle=handler.ftp_DELE):
            if not self.fs.lexists(path):
                return handle(self, path)
            without_reply(self, lambda: handle(self, path), lambda: not self.fs.lexists(path))
        handler.ftp_DELE = dele
        return

    if mode == "stor-sem-226":
        def respond(self, resp, *args, handle=handler.respond, **kwargs):
            if resp.startswith("226") and getattr(self, "_cut_226", False) and not fired:
                fired.append(1)
                self._silent = True
                self.ioloop.call_later(0, self.close)
                return
            return handle(self, resp, *args, **kwargs)
        handler.respond = respond

        def stor(self, file, mode="w", handle=handler.ftp_STOR):
            self._cut_226 = True
            return handle(self, file, mode)
        handler.ftp_STOR = stor
        return

    class CutDTP(handler.dtp_handler if handler.dtp_handler is not None else DTPHandler):
        def handle_read(self):
            if fired or self.file_obj is None:
                return super().handle_read()
            chunk = self.recv(CUT_AT - self.tot_bytes_received)
            self.tot_bytes_received += len(chunk)
            if chunk:
                self.file_obj.write(chunk)
            if self.tot_bytes_received < CUT_AT and chunk:
                return
            fired.append(1)
            self.file_obj.flush()
            if mode == "morre-no-stor":
                os._exit(0)
            self._resp = ()
            channel = self.cmd_channel
            channel._silent = True
            channel.close()

        handle_read_event = handle_read

    handler.dtp_handler = CutDTP


def install_tls(handler, base, mode, cert_file):
    if mode != "sem":
        from pyftpdlib.handlers import TLS_DTPHandler

        # curl starts the data connection's handshake as soon as it connects, before the transfer
        # command; pyftpdlib takes a data connection readable that early for one the client dropped
        # and closes it. Waiting for the handshake instead is what vsftpd and others do.
        class HandshakingDTP(TLS_DTPHandler):
            def readable(self):
                if self._ssl_accepting or self._ssl_want_read:
                    return True
                if not self.receive and not self._initialized:
                    return False
                return super().readable()

        handler.dtp_handler = HandshakingDTP
        handler.certfile = cert_file
        handler.tls_control_required = mode.startswith("exige")
        handler.tls_data_required = mode.startswith("exige")
        if mode == "recusa-prot":
            def prot(self, line):
                self.respond("534 Protection level P refused by the test server's policy.")
            handler.ftp_PROT = prot

    def refuse(self, cmd, *args, handle=base.process_command, **kwargs):
        if mode == "exige-530" and cmd in ("USER", "PASS") and not self._ssl_established:
            self.respond("530 Non-anonymous sessions must use encryption.")
            return
        if mode == "exige-421" and cmd in ("USER", "PASS") and not self._ssl_established:
            # pure-ftpd -Y 2: two reply lines, then the connection is closed.
            self.push("421-Sorry, cleartext sessions and weak ciphers are not accepted on this server.\r\n"
                      "421 Please reconnect using TLS security mechanisms.\r\n")
            self.close_when_done()
            return
        if mode == "sem" and cmd == "AUTH":
            self.respond("500 Command \"AUTH\" not understood.")
            return
        return handle(self, cmd, *args, **kwargs)
    handler.process_command = refuse


def install_failing_step(handler, base, step, root):
    def refused(self):
        self.respond("550 Recusado pelo servidor de teste.")

    def rnto(self, path, handle=handler.ftp_RNTO):
        source = self._rnfr or ""
        if ((step == "aside" and path.endswith(".anterior"))
                or (step in ("final", "restore") and source.endswith(".parcial"))
                or (step == "restore" and source.endswith(".anterior"))):
            self._rnfr = None
            return refused(self)
        return handle(self, path)
    handler.ftp_RNTO = rnto

    def dele(self, path, handle=handler.ftp_DELE):
        if step == "delete" and path.endswith(".anterior"):
            return refused(self)
        return handle(self, path)
    handler.ftp_DELE = dele

    # What each watched file held at start: after every command it must be found whole under its own
    # name or under an aside name (the tests replace a file with the same document).
    watched = {}
    for name in os.listdir(root):
        if name.endswith(".txt"):
            with open(os.path.join(root, name), "rb") as f:
                watched[name] = f.read()

    def whole(name, content):
        for present in os.listdir(root):
            if present == name or (present.startswith(name + ".") and present.endswith(".anterior")):
                with open(os.path.join(root, present), "rb") as f:
                    if f.read() == content:
                        return True
        return False

    def process(self, cmd, *args, handle=base.process_command, **kwargs):
        handle(self, cmd, *args, **kwargs)
        for name, content in watched.items():
            if not whole(name, content):
                with open(root.rstrip("/") + ".violations", "a") as out:
                    out.write("%s %s: %s\n" % (cmd, args[0] if args else "", name))
    handler.process_command = process


if __name__ == "__main__":
    main()
