#include "foundation/ini_config.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/text.h"

namespace {

bool IsSectionLine(const std::string& trimmed) { return !trimmed.empty() && trimmed[0] == '['; }

std::string SectionName(const std::string& trimmed) {
  const size_t close = trimmed.find(']');
  return Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// A "key=value" line taken apart. A value may carry a comment of its own after a blank and ";"
// (Windows profile files written by hand do), and may be quoted to hold blanks or a ";" itself.
struct Entry {
  std::string key;
  std::string value;    // trimmed, without its quotes and comment
  std::string comment;  // the blanks and the ";" comment after the value, kept when it is rewritten
};

// Where a value's own comment starts: the first ";" after a blank, outside a leading quoted text.
size_t CommentStart(const std::string& text) {
  size_t from = text.find_first_not_of(" \t");
  if (from == std::string::npos) return from;
  if (text[from] == '"' || text[from] == '\'') {
    const size_t close = text.find(text[from], from + 1);
    if (close != std::string::npos) from = close + 1;
  }
  for (size_t at = text.find(';', from); at != std::string::npos; at = text.find(';', at + 1))
    if (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t')) return at;
  return std::string::npos;
}

// Profile files keep values between matching quotes without them.
std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// The entry of a line, or nothing for comments and lines without "=".
bool SplitEntry(const std::string& line, Entry& entry) {
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') return false;
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  entry.key = Trim(line.substr(0, eq));
  std::string value = line.substr(eq + 1);
  const size_t comment = CommentStart(value);
  entry.comment.clear();
  if (comment != std::string::npos) {
    const size_t last = value.find_last_not_of(" \t", comment - 1);
    const size_t value_end = last == std::string::npos ? 0 : last + 1;
    entry.comment = TrimRight(value.substr(value_end));
    value.erase(value_end);
  }
  entry.value = Unquote(Trim(value));
  return !entry.key.empty();
}

// A value written back so that it reads the same: quoted when blanks around it, a leading quote
// or a comment mark after a blank would otherwise change it.
std::string StoredValue(const std::string& value) {
  const bool quote = !value.empty() && (value != Trim(value) || value[0] == '"' || value[0] == '\'' ||
                                        CommentStart(value) != std::string::npos);
  return quote ? "\"" + value + "\"" : value;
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
    Entry entry;
    if (!trimmed.empty()) at.last_entry = static_cast<long>(i);
    if (SplitEntry(lines[i], entry) && SameText(entry.key, key)) {
      at.key = static_cast<long>(i);
      break;
    }
  }
  return at;
}

// The sections this program reads or writes; a configuration of it holds at least one of them.
constexpr std::string_view kSecoesConhecidas[] = {"Dados", "FTP", "Tessaran", "Relatorios"};

}  // namespace

std::string IniConfigurationProblem(const std::string& file_name) {
  const std::optional<std::string> read = ReadFileChecked(StringReplaceAll(file_name, "\\", "/"));
  if (!read) return "";
  std::string_view bytes = *read;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 32 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F) {
      return Format("o byte 0x%02X mostra que não é um arquivo de texto", static_cast<unsigned>(byte));
    }
  }
  // Lines that are no entry are skipped when the file is read, as profile files allow; what tells a
  // configuration from another text file is a section the program uses.
  bool blank = true, known = false;
  for (size_t start = 0; start < bytes.size() && !known;) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string trimmed = Trim(std::string(bytes.substr(start, end - start)));
    start = end + 1;
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    blank = false;
    if (!IsSectionLine(trimmed)) continue;
    for (const std::string_view secao : kSecoesConhecidas) known = known || SameText(SectionName(trimmed), secao);
  }
  if (!blank && !known) return "não há nele nenhuma seção que o agente use ([Dados], [FTP], [Tessaran])";
  return "";
}

TIniFile::TIniFile(const std::string& file_name) : file_name_(StringReplaceAll(file_name, "\\", "/")) {}

TIniFile::Content TIniFile::Load() const {
  Content content;
  // Read through one descriptor in a checked folder, a link followed as the write follows it: the
  // file read is the one that a write replaces, and nobody else can put another in its way.
  std::optional<std::string> read = ReadFileChecked(file_name_);
  if (!read) return content;
  std::string bytes = std::move(*read);
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
    bytes.erase(0, 3);
    content.bom = true;
  }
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
  if (const std::string problem = IniConfigurationProblem(file_name_); !problem.empty()) {
    throw KroException(Format("O arquivo %s não foi alterado: não é um arquivo de configuração do agente (%s)",
                              file_name_, problem));
  }
  std::string text;
  for (const auto& line : content.lines) text += line + content.newline;
  if (content.win1252) text = Utf8ToWin1252(text);
  if (content.bom) text.insert(0, "\xEF\xBB\xBF");
  WriteFileReplacing(file_name_, text);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  const Content content = Load();
  const Location at = Find(content.lines, section, key);
  if (at.key < 0) return def;
  Entry entry;
  SplitEntry(content.lines[at.key], entry);
  return entry.value;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return Find(Load().lines, section, key).key >= 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Content content = Load();
  const Location at = Find(content.lines, section, key);
  const std::string line = key + "=" + StoredValue(value);
  if (at.key >= 0) {
    Entry stored;
    SplitEntry(content.lines[at.key], stored);
    if (stored.value == value) return;  // nothing changes: the file is left as it is
    content.lines[at.key] = line + stored.comment;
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
    std::string plain_user = StoredCredential("UserName", user);
    std::string plain_password = StoredCredential("Password", password);
    database_config_ = std::make_unique<TDatabaseConfig>(database, std::move(plain_user), std::move(plain_password));
  } else {
    database_config_ = std::make_unique<TDatabaseConfig>(database, user, password);
  }
  Load();
}

// A credential typed in plain text where the scrambled form is expected would decode to nothing
// and fail the login with no word on why; the start stops naming the key instead (never its value).
std::string TIniConfig::StoredCredential(const char* key, const std::string& stored) const {
  std::string plain;
  if (!TryDecodeConfigSecret(stored, plain, defaults_.Scrambler))
    throw KroException(Format("[Dados] %s em %s não está cifrado: quando usuário e senha do banco de dados diferem "
                              "dos valores padrão, os dois devem ser gravados na forma cifrada",
                              key, FileName()));
  return plain;
}

bool TIniConfig::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  try {
    ini_.WriteString(section, key, value);
    return true;
  } catch (const std::exception& e) {
    if (log_ != nullptr) log_->Warn(Format("[%s] %s não foi gravado: %s", section, key, e.what()));
    return false;
  }
}
