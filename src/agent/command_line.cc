#include "agent/command_line.h"

#include <cctype>

TCommandLine TCommandLine::FromArgv(int argc, const char* const* argv) {
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);
  return TCommandLine(std::move(params));
}

bool TCommandLine::HasSwitch(char letter) const {
  const int wanted = std::tolower(static_cast<unsigned char>(letter));
  for (const std::string& p : params_) {
    if (p.size() != 2 || (p[0] != '/' && p[0] != '-')) continue;
    if (std::tolower(static_cast<unsigned char>(p[1])) == wanted) return true;
  }
  return false;
}

std::string TCommandLine::IniFileName() const {
  // The INI name is the last parameter whatever it is: "/C cfg.ini /V" names "./" + "/V".
  if (HasSwitch('c') && !params_.empty()) return "./" + params_.back();
  return "./Zerb.ini";
}

std::string UsageText(const std::string& exe_name) {
  const std::string lines[] = {
      "Uso: " + exe_name + " [opções]",
      "",
      "Opções:",
      "    /? Mostra esta ajuda.",
      "    /C <arquivo.ini> Utiliza \"arquivo.ini\" como configuração",
      "    /F Força transmite mesmo XMLs já transmitidos",
      "    /I Ignora geração do arquivo SPED ",
      "    /V Exibe mais detalhes sobre o andamento da execução",
  };
  std::string text;
  for (const std::string& line : lines) {
    if (&line != &lines[0]) text += "\n";
    text += line;
  }
  return text;
}
