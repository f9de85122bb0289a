#include "agent/cifrar_credencial.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>

#include <exception>

#include "foundation/ini_config.h"
#include "foundation/scrambler.h"

namespace {

// The terminal as it was, for a Ctrl+C at the prompt: the shell would otherwise be left without echo.
int g_terminal_fd = -1;
termios g_terminal_saved{};

void RestoreTerminalAndDie(int sig) {
  if (g_terminal_fd >= 0) tcsetattr(g_terminal_fd, TCSAFLUSH, &g_terminal_saved);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Echo off for as long as the secret is typed, and back on whatever happens, a signal included.
class TNoEcho {
 public:
  explicit TNoEcho(int fd) : fd_(fd) {
    active_ = isatty(fd_) && tcgetattr(fd_, &saved_) == 0;
    if (!active_) return;
    g_terminal_saved = saved_;
    g_terminal_fd = fd_;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, RestoreTerminalAndDie);
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    tcsetattr(fd_, TCSAFLUSH, &quiet);
  }
  ~TNoEcho() {
    if (!active_) return;
    tcsetattr(fd_, TCSAFLUSH, &saved_);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, SIG_DFL);
    g_terminal_fd = -1;
  }
  TNoEcho(const TNoEcho&) = delete;
  TNoEcho& operator=(const TNoEcho&) = delete;
  bool Active() const { return active_; }

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
};

// One line without its line break (LF or CR LF); false at the end of the input with nothing read.
bool ReadLine(std::FILE* in, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(in)) != EOF) {
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

}  // namespace

int CifrarCredencial(const std::string& defaults_file, std::FILE* in, std::FILE* out, std::FILE* prompt) {
  TScramblerSettings settings;
  try {
    settings = LoadConfigDefaults(defaults_file).Scrambler;
  } catch (const std::exception& e) {
    std::fprintf(prompt, "tessaran: %s\n", e.what());
    return 1;
  }
  std::string value;
  {
    const TNoEcho quiet(fileno(in));
    if (quiet.Active()) {
      std::fputs("Usuário ou senha do banco de dados a cifrar (não será exibido): ", prompt);
      std::fflush(prompt);
    }
    ReadLine(in, value);
  }
  if (value.empty()) {
    std::fputs("tessaran: nenhum valor informado; nada foi cifrado\n", prompt);
    return 1;
  }
  const std::string scrambled = EncodeConfigSecret(value, settings);
  std::fprintf(out, "%s\n", scrambled.c_str());
  std::fflush(out);
  return 0;
}
