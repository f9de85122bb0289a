/*
 * Parses the agent's parameters against one table of switches. Every query scans all the stored
 * parameters, so a switch counts in any position, and nothing else is kept between calls, so the
 * queries can be asked in any order. /C, --confirmar-entrega and --liberar-entrega take the
 * parameter after them as their value: UnknownParameters leaves those values out, and IniFileName
 * and ValueOf raise KroException when the value is missing.
 */
#include "agent/command_line.h"

#include <cctype>
#include <optional>
#include <string_view>

#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace {

// The agent's switches, one row each: a whole parameter "/x" or "-x" of the letter, or one of the
// row's other spelling, both in any letter case. A switch added to the agent is one row here.
struct TSwitch {
  char letter;                   // '\0': none, the switch has its spelling only
  bool help;                     // asks for the usage message
  std::string_view spelling;     // another whole parameter meaning the same; empty when none
};
// FindSwitch takes the first row that matches, so a parameter that two rows could match gets the
// earlier one.
constexpr TSwitch kSwitches[] = {
    {'?', true, "--help"},
    {'h', true, ""},
    {'v', false, ""},
    {'c', false, ""},
    {'f', false, ""},
    {'i', false, ""},
    {'e', false, ""},
    {'t', false, "--verificar"},
    {'\0', false, "--version"},
    {'\0', false, "--estado"},
    {'\0', false, "--confirmar-entrega"},
    {'\0', false, "--liberar-entrega"},
};

// The switches followed by a value of their own (an archive's name).
constexpr std::string_view kSwitchesWithValue[] = {"--confirmar-entrega", "--liberar-entrega"};

// True for the two switches that take a value, in any letter case; UnknownParameters uses it to
// accept whatever parameter follows one.
bool TakesValue(const std::string& p) {
  for (std::string_view s : kSwitchesWithValue)
    if (SameText(p, std::string(s))) return true;
  return false;
}

// Any two-character parameter starting with '/' or '-' passes, even a letter with no row in the
// table, such as "/z".
bool IsSwitch(const std::string& p) { return p.size() == 2 && (p[0] == '/' || p[0] == '-'); }

// Reads p[1], so it is only called after IsSwitch has shown the parameter is two characters long.
char SwitchLetter(const std::string& p) { return static_cast<char>(std::tolower(static_cast<unsigned char>(p[1]))); }

// The row a parameter spells, or nullptr.
const TSwitch* FindSwitch(const std::string& p) {
  // "-H" gives 'h' and matches the help row; "--VERIFICAR" matches the 't' row by its spelling.
  for (const TSwitch& s : kSwitches) {
    if (s.letter != '\0' && IsSwitch(p) && SwitchLetter(p) == s.letter) return &s;
    if (!s.spelling.empty() && SameText(p, s.spelling)) return &s;
  }
  return nullptr;
}

}  // namespace

TCommandLine TCommandLine::FromArgv(int argc, const char* const* argv) {
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);
  return TCommandLine(std::move(params));
}

// HasSwitch('T') equals HasSwitch('t'). The first test also accepts a letter that has no row; the
// second catches spelled forms. The wanted != '\0' check keeps HasSwitch('\0') from matching the
// "--version"-style rows.
bool TCommandLine::HasSwitch(char letter) const {
  const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (const std::string& p : params_) {
    if (IsSwitch(p) && SwitchLetter(p) == wanted) return true;
    const TSwitch* s = FindSwitch(p);
    if (s != nullptr && s->letter == wanted && wanted != '\0') return true;
  }
  return false;
}

bool TCommandLine::WantsVersion() const {
  for (const std::string& p : params_) {
    const TSwitch* s = FindSwitch(p);
    if (s != nullptr && s->letter == '\0' && !s->help && s->spelling == "--version") return true;
  }
  return false;
}

bool TCommandLine::WantsState() const {
  for (const std::string& p : params_)
    if (SameText(p, "--estado")) return true;
  return false;
}

// Only the first /C counts. A later /C is still a known switch, but the parameter after it is
// reported as unknown.
size_t TCommandLine::IniSwitchPosition() const {
  for (size_t i = 0; i < params_.size(); ++i)
    if (IsSwitch(params_[i]) && SwitchLetter(params_[i]) == 'c') return i;
  return params_.size();
}

// "/C cfg.ini" gives "./cfg.ini", and "/C /etc/x.ini" keeps the absolute path as it is.
std::string TCommandLine::IniFileName() const {
  const size_t at = IniSwitchPosition();
  if (at == params_.size()) return "./Zerb.ini";
  // Taking whatever parameter came last made "/C cfg.ini /V" read a file named "/V".
  if (at + 1 == params_.size() || IsSwitch(params_[at + 1]) || params_[at + 1].empty())
    throw KroException("A opção /C deve ser seguida do nome do arquivo de configuração");
  const std::string& name = params_[at + 1];
  return name[0] == '/' ? name : "./" + name;
}

bool TCommandLine::WantsHelp() const {
  for (const std::string& p : params_) {
    const TSwitch* s = FindSwitch(p);
    if (s != nullptr && s->help) return true;
  }
  return false;
}

// Only the first occurrence of the switch is read. Unlike IniFileName, it rejects only a following
// parameter that is in the table. Its message names the XML archive for either spelling.
std::optional<std::string> TCommandLine::ValueOf(const std::string& spelling) const {
  for (size_t i = 0; i < params_.size(); ++i) {
    if (!SameText(params_[i], spelling)) continue;
    if (i + 1 == params_.size() || params_[i + 1].empty() || FindSwitch(params_[i + 1]) != nullptr)
      throw KroException("A opção " + spelling + " deve ser seguida do nome do arquivo de XMLs no FTP");
    return params_[i + 1];
  }
  return std::nullopt;
}

// For "/C cfg.ini /Z foo" it gives "/Z" and "foo": cfg.ini is the value of /C, and "/Z" has no
// row, even though HasSwitch('z') would be true.
std::vector<std::string> TCommandLine::UnknownParameters() const {
  const size_t ini_switch = IniSwitchPosition();
  std::vector<std::string> unknown;
  for (size_t i = 0; i < params_.size(); ++i) {
    const std::string& p = params_[i];
    const bool known = FindSwitch(p) != nullptr || (ini_switch < params_.size() && i == ini_switch + 1) ||
                       (i > 0 && TakesValue(params_[i - 1]));
    if (!known) unknown.push_back(p);
  }
  return unknown;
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
      "    /E Cifra um usuário ou senha do banco de dados lido da entrada padrão, para o arquivo de configuração",
      "    /T Verifica a configuração (banco de dados, permissões, empresas, FTP) sem exportar nem gerar nada "
      "(também --verificar)",
      "    --estado Mostra o resultado da última execução, por empresa (arquivos e notas enviados, notas "
      "pendentes, SPED entregue ou por que não)",
      "    --confirmar-entrega <arquivo> Dá por entregue um arquivo de XMLs de entrega incerta (o nome dele no "
      "FTP) e marca suas notas como exportadas",
      "    --liberar-entrega <arquivo> Dá por não entregue um arquivo de XMLs de entrega incerta: suas notas vão "
      "na próxima execução",
      "    --version Mostra a versão do programa",
  };
  std::string text;
  for (const std::string& line : lines) {
    // Comparing addresses puts "\n" before every line except the first, so the text has no
    // trailing break.
    if (&line != &lines[0]) text += "\n";
    text += line;
  }
  return text;
}
