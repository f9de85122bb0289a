#include "foundation/time_zone.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace {

bool AllowedCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '+' || c == '/';
}

// The name is outside input: it may only ever name a file below the zone folder.
bool WellFormed(const std::string& name) {
  if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/') return false;
  if (!std::all_of(name.begin(), name.end(), AllowedCharacter)) return false;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool IsZoneFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  char magic[4] = {};
  return in.read(magic, sizeof magic) && std::string(magic, sizeof magic) == "TZif";
}

// A POSIX rule in TZ ("UTC0", "<-03>3", "EST5EDT,M3.2.0,M11.1.0"): a name of three letters or more
// (or one between < and >) followed by an offset, with an optional summer name, offset and rule.
bool IsPosixRule(const std::string& text) {
  static const std::regex rule(
      R"(^([A-Za-z]{3,}|<[A-Za-z0-9+-]{3,}>)[+-]?\d{1,2}(:\d{2}){0,2})"
      R"((([A-Za-z]{3,}|<[A-Za-z0-9+-]{3,}>)([+-]?\d{1,2}(:\d{2}){0,2})?(,[A-Za-z0-9.:/+-]+){0,2})?$)");
  return std::regex_match(text, rule);
}

// The C library reads a TZ it cannot find as UTC without a word: a zone misspelled in a unit or a
// cron line would move "today" by hours, and the SPED month with it.
void ConferirTZ() {
  const char* tz = getenv("TZ");
  if (tz == nullptr || *tz == '\0') return;
  const std::string value(tz);
  const std::string name = value.front() == ':' ? value.substr(1) : value;
  if (IsZoneName(name) || (!name.empty() && name.front() == '/' && IsZoneFile(name))) return;
  if (value.front() != ':' && name.find('/') == std::string::npos && IsPosixRule(name)) return;
  throw KroException(Format("Fuso horário desconhecido na variável de ambiente TZ: \"%s\"; corrija-a onde o agente "
                            "é iniciado (Environment=TZ= da unidade do systemd, a linha do cron) com um nome da base "
                            "de fusos do sistema, como America/Sao_Paulo (veja %s), ou informe [Tessaran] "
                            "FusoHorario no arquivo de configuração",
                            value, kZoneInfoFolder));
}

}  // namespace

bool IsZoneName(const std::string& name) {
  return WellFormed(name) && IsZoneFile(std::filesystem::path(kZoneInfoFolder) / name);
}

void DefinirFusoHorario(const std::string& name) {
  if (name.empty()) {
    ConferirTZ();
    return;
  }
  if (!IsZoneName(name))
    throw KroException(Format("Fuso horário desconhecido em [Tessaran] FusoHorario: \"%s\"; informe um nome da "
                              "base de fusos do sistema, como America/Sao_Paulo ou America/Cuiaba (veja %s), ou "
                              "apague a chave para usar o fuso da máquina",
                              name, kZoneInfoFolder));
  // The file that was checked, by its full path: TZDIR or a relative lookup cannot change it.
  setenv("TZ", (":" + (std::filesystem::path(kZoneInfoFolder) / name).string()).c_str(), 1);
  tzset();
}

std::string FusoHorarioAtual(const std::string& configurado) {
  // The name as written, not the TZ it became (":/usr/share/zoneinfo/..."): the one the person knows.
  if (!configurado.empty()) return configurado;
  if (const char* tz = getenv("TZ"); tz != nullptr && *tz != '\0') return tz;
  std::error_code ec;
  const std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
  const std::string marker = "zoneinfo/";
  const size_t at = target.find(marker);
  if (!ec && at != std::string::npos) return target.substr(at + marker.size());
  return "local";
}
