/*
 * Recognizes lock conflicts and turns one into a single Portuguese line for the log.
 * IsLockConflict accepts either the EFirebirdDeadlock type or a deadlock text. ExplainLockConflict
 * takes the statement and server message such an exception carries when the caller passed none.
 */
#include "foundation/data/lock_conflict.h"

#include "foundation/data/kro_query.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace {

// A statement or a server text on one line, so that the explanation stays one line of the log.
std::string OneLine(const std::string& text) {
  std::string line;
  bool blank = false;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
      // A blank counts only once text has started, and it is written only before the next
      // character, so leading and trailing whitespace vanish and any run becomes one space: "
      // a\n\n b " gives "a b".
      blank = !line.empty();
      continue;
    }
    if (blank) line += ' ';
    blank = false;
    line += c;
  }
  return line;
}

}  // namespace

bool IsLockConflict(const std::exception& e) {
  return dynamic_cast<const EFirebirdDeadlock*>(&e) != nullptr || IsDeadlockMessage(e.what());
}

std::string ExplainLockConflict(const std::exception& e, const std::string& linhas, const std::string& statement) {
  const auto* deadlock = dynamic_cast<const EFirebirdDeadlock*>(&e);
  std::string sql = statement;
  std::string words = e.what();
  // The carried server message replaces what() only when the exception also carries a statement; a
  // statement passed by the caller still wins over the carried one.
  if (deadlock != nullptr && !deadlock->Statement().empty()) {
    if (sql.empty()) sql = deadlock->Statement();
    words = deadlock->ServerMessage();
  }
  std::string explanation = Format(
      "Não foi possível gravar %s: esses registros estavam em uso por outra transação do banco de dados (em geral uma "
      "sessão do ERP que os alterou e ainda não gravou nem cancelou), e a espera por eles terminou. Conclua ou "
      "cancele essa edição no ERP; o que não foi gravado segue na próxima execução",
      linhas);
  if (!sql.empty()) explanation += ". Comando: " + OneLine(sql);
  // Server lines are first joined with " | ", so "a\nb" reads "a | b" before blanks collapse.
  words = OneLine(StringReplaceAll(words, "\n", " | "));
  if (!words.empty()) explanation += ". Mensagem do Firebird: " + words;
  return explanation;
}
