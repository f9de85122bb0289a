/*
 * Builds the messages of the Firebird error classes. The deadlock message pairs the statement,
 * wrapped by WrapText, with the server's text flattened to one line. The foreign key message takes
 * its names from the double-quoted parts of the server's text. WrapText measures lines in UTF-8
 * characters, not bytes.
 */
#include "foundation/data/database_errors.h"

#include "foundation/format.h"
#include "foundation/text.h"

namespace {

bool IsBreak(char c) { return c == ' ' || c == '-' || c == '\t'; }

// The text between the n-th double quote (1-based) and the next one; empty when missing.
std::string Quoted(const std::string& text, int n) {
  size_t at = std::string::npos;
  size_t from = 0;
  // For n = 1 the loop passes one quote and returns the text up to the second; for n = 2 it passes
  // three and returns the text between the third and fourth.
  for (int i = 0; i < 2 * n - 1; ++i) {
    at = text.find('"', from);
    if (at == std::string::npos) return {};
    from = at + 1;
  }
  const size_t end = text.find('"', from);
  if (end == std::string::npos) return {};
  return text.substr(from, end - from);
}

// The statement tells which write collided; the server's own words tell with what (the lock
// conflict, the concurrent transaction's number), which the Portuguese line alone used to hide.
std::string DeadlockMessage(const std::string& sql_text, const std::string& server_message) {
  std::string message = "Conflito na gravação dos dados! (Deadlock)\r\n\r\n" + WrapText(sql_text, 120);
  if (!server_message.empty()) {
    std::string words;
    for (char c : server_message) {
      // CR is dropped and LF becomes " | ", so "a\r\nb" reads "a | b" with one separator.
      if (c == '\r') continue;
      words += c == '\n' ? std::string(" | ") : std::string(1, c);
    }
    message += "\r\n\r\nMensagem do Firebird: " + words;
  }
  return message;
}

}  // namespace

std::string WrapText(const std::string& text, size_t width) {
  std::string out;
  std::string line;
  size_t line_chars = 0;
  size_t last_break = std::string::npos;  // byte index in `line` just after a break character
  // Moves the first `cut` bytes to out and keeps the rest as the start of the next line, counting
  // its characters again.
  auto flush = [&](size_t cut) {
    if (!out.empty()) out += "\r\n";
    out += line.substr(0, cut);
    line.erase(0, cut);
    line_chars = utf8::Length(line);
    last_break = std::string::npos;
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      flush(line.size());
      // CR LF counts as one line ending, and every line ending of the input ends an output line.
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    size_t len = 1;
    const auto uc = static_cast<unsigned char>(c);
    // The lead byte gives the character's byte count, so width counts characters, not bytes.
    if (uc >= 0xF0) len = 4; else if (uc >= 0xE0) len = 3; else if (uc >= 0xC0) len = 2;
    line.append(text, i, len);
    i += len;
    ++line_chars;
    if (IsBreak(c)) last_break = line.size();
    // A line is cut only once it exceeds width, just after its last break, which stays at the
    // line's end: width 10 on "abc def ghij kl" gives "abc def " and "ghij kl". A line with no
    // break keeps growing.
    if (line_chars > width && last_break != std::string::npos) flush(last_break);
  }
  // Empty input gives empty output, and a trailing line ending adds no empty line.
  if (!line.empty() || out.empty()) {
    if (!out.empty()) out += "\r\n";
    out += line;
  }
  return out;
}

EFirebirdDeadlock::EFirebirdDeadlock(const std::string& sql_text, const std::string& server_message, int sql_code,
                                     long gds_code)
    : EDatabaseError(DeadlockMessage(sql_text, server_message), sql_code, gds_code),
      sql_text_(sql_text),
      server_message_(server_message) {}

EForeignKeyViolation::EForeignKeyViolation(const std::string& server_message)
    : EDatabaseError(server_message),
      constraint_(Quoted(server_message, 1)),
      table_(Quoted(server_message, 2)) {
  size_t after = 0;
  // Skips four quotes, so the key is the first parenthesized text after the table name.
  for (int i = 0; i < 4; ++i) {
    const size_t q = server_message.find('"', after);
    if (q == std::string::npos) break;
    after = q + 1;
  }
  const size_t open = server_message.find('(', after);
  if (open != std::string::npos) {
    const size_t close = server_message.find(')', open + 1);
    if (close != std::string::npos) key_ = server_message.substr(open + 1, close - open - 1);
  }
  // The message is replaced by one naming the constraint and the table; the key is available only
  // through Key().
  SetMessage(Format("Violação da Chave Estrangeira %s da tabela %s !", constraint_, table_));
}
