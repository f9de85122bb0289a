// Failures of the database layer. EDatabaseError carries the Firebird server's text verbatim, so
// that callers can classify it (deadlock, foreign key, primary key) by reading the message.
#pragma once

#include <string>

#include "foundation/exceptions.h"

class EDatabaseError : public Exception {
 public:
  explicit EDatabaseError(std::string message, int sql_code = 0, long gds_code = 0)
      : Exception(std::move(message)), sql_code_(sql_code), gds_code_(gds_code) {}
  const char* ClassName() const noexcept override { return "EDatabaseError"; }
  //! The server's SQLCODE (0 when the failure did not come from the server).
  int SqlCode() const noexcept { return sql_code_; }
  //! The first ISC status code of the server's error vector (0 when none).
  long GdsCode() const noexcept { return gds_code_; }

 private:
  int sql_code_;
  long gds_code_;
};

// The attachment is gone: the server ended it (an administrator, a shutdown) or stopped answering.
// Nothing more is sent over it; every later use of the connection raises this again at once.
class EConnectionLost : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
  const char* ClassName() const noexcept override { return "EConnectionLost"; }
};

// A call the agent cancelled itself while it waited (a stop asked for while the server ran a long
// query or waited for a locked row). The attachment stays usable; what the call would have done was
// not done.
class EOperationCancelled : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
  const char* ClassName() const noexcept override { return "EOperationCancelled"; }
};

//! Whether `e` is a call the agent cancelled (a lock wait cut by a stop says "deadlock" too).
inline bool IsCancelled(const EDatabaseError& e) { return dynamic_cast<const EOperationCancelled*>(&e) != nullptr; }

// A write that lost a lock conflict. The message names the statement, wrapped at 120 columns, so
// the person reading the log sees which write collided, and keeps the server's own words.
class EFirebirdDeadlock : public EDatabaseError {
 public:
  //! Message "Conflito na gravação dos dados! (Deadlock)" CR LF CR LF and the wrapped statement;
  //! then, when the server's message is given, CR LF CR LF "Mensagem do Firebird: " and that
  //! message on one line (its lines joined by " | "). The codes are the server's.
  explicit EFirebirdDeadlock(const std::string& sql_text, const std::string& server_message = "",
                             int sql_code = 0, long gds_code = 0);
  const char* ClassName() const noexcept override { return "EFirebirdDeadlock"; }
  //! The statement that collided and the server's text, as given (empty when not).
  const std::string& Statement() const noexcept { return sql_text_; }
  const std::string& ServerMessage() const noexcept { return server_message_; }

 protected:
  struct TMessage {
    std::string text;
  };
  //! A message of the subclass's own.
  EFirebirdDeadlock(TMessage message, int sql_code, long gds_code)
      : EDatabaseError(std::move(message.text), sql_code, gds_code) {}

 private:
  std::string sql_text_;
  std::string server_message_;
};

// A lock conflict explained for the person who can end it: which rows were held, by whom as a rule,
// what to do, then the statement and the server's words, on one line (lock_conflict.h).
class ERowLocked : public EFirebirdDeadlock {
 public:
  ERowLocked(std::string explanation, int sql_code, long gds_code)
      : EFirebirdDeadlock(TMessage{std::move(explanation)}, sql_code, gds_code) {}
  const char* ClassName() const noexcept override { return "ERowLocked"; }
};

// A delete or write refused by a foreign key; the names are read from the server's message.
class EForeignKeyViolation : public EDatabaseError {
 public:
  //! Parses the server message: constraint between the 1st and 2nd double quote, table between
  //! the 3rd and 4th, key between the next "(" and ")". A missing part stays empty.
  explicit EForeignKeyViolation(const std::string& server_message);
  const char* ClassName() const noexcept override { return "EForeignKeyViolation"; }
  const std::string& Constraint() const noexcept { return constraint_; }
  const std::string& Table() const noexcept { return table_; }
  const std::string& Key() const noexcept { return key_; }

 private:
  std::string constraint_, table_, key_;
};

//! Wraps text at `width` columns, breaking at blanks, hyphens and tabs; lines joined by CR LF.
//! A word longer than the width stays whole: nothing is ever cut.
std::string WrapText(const std::string& text, size_t width);
