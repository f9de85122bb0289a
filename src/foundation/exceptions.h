// Exception hierarchy shared by every subsystem: one base carrying the Portuguese message and the
// help context, then the system's own classes. The per-company guard catches std::exception.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message, int help_context = 0)
      : message_(std::move(message)), help_context_(help_context) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }
  int HelpContext() const noexcept { return help_context_; }
  //! Name of the most derived class, for logs and crash reports ("KroException", "EDatabaseError"...).
  virtual const char* ClassName() const noexcept { return "Exception"; }

 private:
  std::string message_;
  int help_context_;
};

// Declares a class derived from a parent with the same constructor and its own ClassName.
#define KRO_DECLARE_EXCEPTION(Name, Parent)                                        \
  class Name : public Parent {                                                    \
   public:                                                                        \
    using Parent::Parent;                                                         \
    const char* ClassName() const noexcept override { return #Name; }             \
  }

KRO_DECLARE_EXCEPTION(KroException, Exception);
KRO_DECLARE_EXCEPTION(KroInvalidArgument, KroException);
// A text that does not convert to the number or date asked for (the platform's conversion error).
KRO_DECLARE_EXCEPTION(EConvertError, Exception);
// An index outside a list: "List index out of bounds (n)". One class for every list of the program,
// so the NF-e model and the SPED writer can be used side by side.
KRO_DECLARE_EXCEPTION(EListError, Exception);
