#include "agent/cifrar_credencial.h"

#include <termios.h>
#include <unistd.h>

#include <exception>

#include "foundation/ini_config.h"
#include "foundation/scrambler.h"

namespace {

// Echo off for as long as the secret is typed, and back on whatever happens.
class NoEcho {
 public:
  explicit NoEcho(int fd) : fd_(fd) {
    active_ = isatty(fd_) && tcgetattr(fd_, &saved_) == 0;
    if (!active_) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    tcsetattr(fd_, TCSAFLUSH, &quiet);
  }
  ~NoEcho() {
    if (active_) tcsetattr(fd_, TCSAFLUSH, &saved_);
  }
  NoEcho(const NoEcho&) = delete;
  NoEcho& operator=(const NoEcho&) = delete;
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
    const NoEcho quiet(fileno(in));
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
