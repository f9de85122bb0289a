#include "foundation/time_zone.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace {

std::string g_zone;  // the name given, empty for the machine's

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

}  // namespace

bool IsZoneName(const std::string& name) {
  return WellFormed(name) && IsZoneFile(std::filesystem::path(kZoneInfoFolder) / name);
}

void DefinirFusoHorario(const std::string& name) {
  if (name.empty()) return;
  if (!IsZoneName(name))
    throw KroException(Format("Fuso horário desconhecido em [Tessaran] FusoHorario: \"%s\"; informe um nome da "
                              "base de fusos do sistema, como America/Sao_Paulo ou America/Cuiaba (veja %s), ou "
                              "apague a chave para usar o fuso da máquina",
                              name, kZoneInfoFolder));
  // The file that was checked, by its full path: TZDIR or a relative lookup cannot change it.
  setenv("TZ", (":" + (std::filesystem::path(kZoneInfoFolder) / name).string()).c_str(), 1);
  tzset();
  g_zone = name;
}

std::string FusoHorarioAtual() {
  if (!g_zone.empty()) return g_zone;
  if (const char* tz = getenv("TZ"); tz != nullptr && *tz != '\0') return tz;
  std::error_code ec;
  const std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
  const std::string marker = "zoneinfo/";
  const size_t at = target.find(marker);
  if (!ec && at != std::string::npos) return target.substr(at + marker.size());
  return "local";
}
