// A log manager of its own whose ROOT logger records what reaches it, as start-up's would receive it,
// and the log to hand to the code under test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/logging.h"

namespace tessaran::testing {

class LogCapture {
 public:
  //! ROOT with an appender that keeps every message and its level.
  LogCapture() : log_(manager_.Root()) { manager_.Root().AddAppender(std::make_unique<Appender>(*this)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  //! What the code under test is handed to log to: lines of no company.
  TLog& Log() { return log_; }
  TLogManager& Manager() { return manager_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  //! The messages logged at WARN.
  const std::vector<std::string>& Warnings() const { return warnings_; }
  void Clear() {
    lines_.clear();
    warnings_.clear();
  }

 private:
  class Appender : public TLogAppender {
   public:
    explicit Appender(LogCapture& owner) : TLogAppender("capture"), owner_(owner) {}
    void Append(const TLogEvent& event) override {
      owner_.lines_.push_back(event.Message);
      if (event.Level == LogLevel::Warn) owner_.warnings_.push_back(event.Message);
    }

   private:
    LogCapture& owner_;
  };

  std::vector<std::string> lines_;
  std::vector<std::string> warnings_;
  TLogManager manager_;  // after the lists its appender fills: freed before them
  TLog log_;
};

}  // namespace tessaran::testing
