/*
 * Starts a Python FTP server as a child process for the agent's tests. The child runs
 * ftp_server.py for a sound server, or ftp_server_variant.py with every fault passed as a
 * positional argument, and the parent takes the port from the first line the child writes to a
 * pipe on its standard output. When a command is to be held, a second pipe is opened; closing its
 * write end in Release lets the command go on. The destructor releases first, then terminates and
 * reaps the child.
 */
#include "agent/local_ftp_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/wait_events.h"

#ifndef TESSARAN_TEST_SCRIPTS_DIR
#error "TESSARAN_TEST_SCRIPTS_DIR must name the folder of ftp_server.py"
#endif

void MakeTestCertificates(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  // One shell run with set -e, so any failing openssl step gives a nonzero status; each server
  // certificate is signed by ca.pem, and its .pem is the certificate followed by its key.
  const std::string script =
      "set -e; cd '" + folder.string() + "'; "
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem "
      "-days 36500 -subj '/CN=Tessaran Teste CA' 2>/dev/null; "
      "for n in certo:IP:127.0.0.1 outro:DNS:outro.example; do f=${n%%:*}; san=${n#*:}; "
      "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout $f.key -out $f.csr "
      "-subj /CN=servidor 2>/dev/null; "
      "printf 'subjectAltName=%s\\n' $san > $f.ext; "
      "openssl x509 -req -in $f.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out $f.crt -days 36500 "
      "-extfile $f.ext 2>/dev/null; cat $f.crt $f.key > $f.pem; done";
  if (std::system(script.c_str()) != 0) throw std::runtime_error("openssl could not make the test certificates");
}

LocalFtpServer::LocalFtpServer(const std::filesystem::path& root, std::string user, std::string password,
                               const FtpServerFaults& faults)
    : root_(root), address_(faults.address) {
  std::filesystem::create_directories(root);
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  // Close-on-exec, so that no run of the agent the test starts keeps the write end: once the test
  // lets it go (or ends), a held command reads the end of the pipe and goes on.
  int release[2] = {-1, -1};
  // Without hold_command the release pipe is never made: both ends stay -1, Release does nothing
  // and the server is given -1 as its descriptor.
  if (!faults.hold_command.empty() && pipe2(release, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    // Any field away from its default, record_commands included, selects the variant script.
    const bool sound = faults.command_delay_ms == 0 && faults.cut_upload_after == 0 && faults.refuse_prefix.empty() &&
                       faults.address == "127.0.0.1" && !faults.refuse_rename_onto_file &&
                       faults.fail_replace_step.empty() && faults.tls.empty() && faults.drop_connection.empty() &&
                       !faults.no_size && !faults.record_commands && faults.upload_bytes_per_second == 0 &&
                       faults.hold_command.empty();
    if (!sound) {
      // Beside this file; the scripts folder is the repository's, so the path is found from it.
      const std::string script = std::string(TESSARAN_TEST_SCRIPTS_DIR) + "/../tests/agent/ftp_server_variant.py";
      const std::string delay = std::to_string(faults.command_delay_ms);
      const std::string cut = std::to_string(faults.cut_upload_after);
      // The variant script's arguments are positional and none may be left out, so an empty text
      // goes as "-".
      const std::string refuse = faults.refuse_prefix.empty() ? "-" : faults.refuse_prefix;
      const std::string step = faults.fail_replace_step.empty() ? "-" : faults.fail_replace_step;
      const std::string tls = faults.tls.empty() ? "-" : faults.tls;
      const std::string cert = faults.tls_cert.empty() ? "-" : faults.tls_cert;
      const std::string drop = faults.drop_connection.empty() ? "-" : faults.drop_connection;
      const std::string rate = std::to_string(faults.upload_bytes_per_second);
      const std::string hold = faults.hold_command.empty() ? "-" : faults.hold_command;
      // dup clears close-on-exec on the copy the server reads.
      const std::string hold_fd = std::to_string(release[0] >= 0 ? dup(release[0]) : -1);
      execl("/usr/bin/python3", "python3", script.c_str(), TESSARAN_TEST_SCRIPTS_DIR, delay.c_str(), cut.c_str(),
            refuse.c_str(), faults.address.c_str(), root.c_str(), user.c_str(), password.c_str(),
            faults.refuse_rename_onto_file ? "1" : "0", step.c_str(), tls.c_str(), cert.c_str(), drop.c_str(),
            faults.no_size ? "1" : "0", rate.c_str(), hold.c_str(), hold_fd.c_str(), static_cast<char*>(nullptr));
    } else {
      const std::string script = std::string(TESSARAN_TEST_SCRIPTS_DIR) + "/ftp_server.py";
      execl("/usr/bin/python3", "python3", script.c_str(), root.c_str(), user.c_str(), password.c_str(),
            static_cast<char*>(nullptr));
    }
    // Reached only when execl fails; _exit keeps the forked copy from running the parent's exit
    // handlers.
    _exit(127);
  }
  // The parent drops its write end so that fgets sees end of file if the child dies before
  // printing its port.
  close(fds[1]);
  if (release[0] >= 0) close(release[0]);
  release_fd_ = release[1];
  FILE* out = fdopen(fds[0], "r");
  char line[128] = {0};
  // The first line must read "PORT <n>", or the start counts as failed.
  const bool got = out != nullptr && std::fgets(line, sizeof line, out) != nullptr &&
                   std::sscanf(line, "PORT %d", &port_) == 1;
  if (out != nullptr) std::fclose(out);
  // The constructor throws here, so the destructor will not run: the child is killed and reaped
  // now.
  if (!got) {
    Release();
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("the local FTP server did not start (is python3-pyftpdlib installed?)");
  }
}

bool LocalFtpServer::WaitUntilHeld(std::chrono::seconds limit) const {
  // held_file() sits beside root, not inside it, so the folder watched is root's parent.
  return tessaran::testing::WaitForChange(
      {root_.parent_path()}, [&] { return std::filesystem::exists(held_file()); }, limit);
}

void LocalFtpServer::Release() {
  // Setting the descriptor to -1 lets a later call, or the destructor, do nothing.
  if (release_fd_ < 0) return;
  close(release_fd_);
  release_fd_ = -1;
}

LocalFtpServer::~LocalFtpServer() {
  Release();
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}
