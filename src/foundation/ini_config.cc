#include "foundation/ini_config.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace {

bool IsSectionLine(const std::string& trimmed) { return !trimmed.empty() && trimmed[0] == '['; }

std::string SectionName(const std::string& trimmed) {
  const size_t close = trimmed.find(']');
  return Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// The key of a "key=value" line, or nothing for comments and lines without "=".
bool SplitEntry(const std::string& line, std::string& key, std::string& value) {
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') return false;
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  return !key.empty();
}

// Where a key sits: the line of the first matching key in the first matching section, and the
// line after which a new key of that section goes.
struct Location {
  long section = -1;
  long key = -1;
  long last_entry = -1;
};

Location Find(const std::vector<std::string>& lines, const std::string& section, const std::string& key) {
  Location at;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string trimmed = Trim(lines[i]);
    if (IsSectionLine(trimmed)) {
      if (inside) break;  // the first matching section ends here
      inside = SameText(SectionName(trimmed), section);
      if (inside) at.section = at.last_entry = static_cast<long>(i);
      continue;
    }
    if (!inside) continue;
    std::string k, v;
    if (!trimmed.empty()) at.last_entry = static_cast<long>(i);
    if (SplitEntry(lines[i], k, v) && SameText(k, key)) {
      at.key = static_cast<long>(i);
      break;
    }
  }
  return at;
}

// Profile files keep values between matching quotes without them.
std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

TIniFile::TIniFile(const std::string& file_name) : file_name_(StringReplaceAll(file_name, "\\", "/")) {}

TIniFile::Content TIniFile::Load() const {
  Content content;
  std::ifstream in(file_name_, std::ios::binary);
  if (!in) return content;
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string bytes = buffer.str();
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  if (!utf8::IsValid(bytes)) {
    content.win1252 = true;
    bytes = Win1252ToUtf8(bytes);
  }
  if (bytes.find("\r\n") == std::string::npos && bytes.find('\n') != std::string::npos) content.newline = "\n";
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    content.lines.push_back(std::move(line));
    start = end + 1;
  }
  return content;
}

void TIniFile::Store(const Content& content) const {
  std::string text;
  for (const auto& line : content.lines) text += line + content.newline;
  if (content.win1252) text = Utf8ToWin1252(text);
  namespace fs = std::filesystem;
  const fs::path target(file_name_);
  const fs::path temp = target.parent_path() / (target.filename().string() + ".tmp" + std::to_string(::getpid()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) throw KroException(Format("Não foi possível gravar o arquivo de configuração %s", file_name_));
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw KroException(Format("Não foi possível gravar o arquivo de configuração %s", file_name_));
  }
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  const Content content = Load();
  const Location at = Find(content.lines, section, key);
  if (at.key < 0) return def;
  std::string k, v;
  SplitEntry(content.lines[at.key], k, v);
  return Unquote(v);
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return Find(Load().lines, section, key).key >= 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Content content = Load();
  const Location at = Find(content.lines, section, key);
  const std::string line = key + "=" + value;
  if (at.key >= 0) {
    content.lines[at.key] = line;
  } else if (at.section >= 0) {
    content.lines.insert(content.lines.begin() + at.last_entry + 1, line);
  } else {
    if (!content.lines.empty() && !Trim(content.lines.back()).empty()) content.lines.push_back("");
    content.lines.push_back("[" + section + "]");
    content.lines.push_back(line);
  }
  Store(content);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return StrToIntDef(ReadString(section, key, def ? "1" : "0"), def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

TConfigDefaults LoadConfigDefaults(const std::string& file_name) {
  if (!std::filesystem::exists(StringReplaceAll(file_name, "\\", "/")))
    throw KroException(Format("Arquivo de valores padrão não encontrado: %s", file_name));
  const TIniFile ini(file_name);
  auto required = [&](const char* section, const char* key) {
    if (!ini.ValueExists(section, key))
      throw KroException(Format("Valor padrão [%s] %s ausente em %s", section, key, file_name));
    return ini.ReadString(section, key, "");
  };
  auto number = [&](const char* key) {
    const long long value = StrToInt64Def(required("Scrambler", key), -1);
    if (value < 0 || value > 0xFFFF)
      throw KroException(Format("Valor padrão [Scrambler] %s inválido em %s", key, file_name));
    return static_cast<uint16_t>(value);
  };
  TConfigDefaults defaults;
  defaults.DatabaseUserName = required("Dados", "UserName");
  defaults.DatabasePassword = required("Dados", "Password");
  defaults.FtpUserName = required("FTP", "UserName");
  defaults.FtpPassword = required("FTP", "Password");
  defaults.FtpHost = ini.ReadString("FTP", "Host", "");
  defaults.Scrambler.Multiplier = number("Multiplier");
  defaults.Scrambler.Addend = number("Addend");
  defaults.Scrambler.ConfigKey = number("ConfigKey");
  defaults.Scrambler.PasswordKey = number("PasswordKey");
  return defaults;
}

TIniConfig::TIniConfig(const std::string& file_name, const TConfigDefaults& defaults)
    : ini_(file_name), defaults_(defaults) {}

void TIniConfig::Initialize() {
  const std::string user = ReadString("Dados", "UserName", defaults_.DatabaseUserName);
  const std::string password = ReadString("Dados", "Password", defaults_.DatabasePassword);
  const std::string database = ReadString("Dados", "DataBase", "");
  // Both differing from the defaults means both were stored scrambled; one default means plain text.
  if (user != defaults_.DatabaseUserName && password != defaults_.DatabasePassword) {
    database_config_ = std::make_unique<TDatabaseConfig>(database, DecodeConfigSecret(user, defaults_.Scrambler),
                                                         DecodeConfigSecret(password, defaults_.Scrambler));
  } else {
    database_config_ = std::make_unique<TDatabaseConfig>(database, user, password);
  }
  Load();
}
