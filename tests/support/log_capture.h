// Records what reaches the ROOT logger while the object lives, as start-up's logger would receive it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/logging.h"

namespace tessaran::testing {

class LogCapture {
 public:
  //! Makes ROOT the process logger with an appender that keeps every message and its level.
  LogCapture() {
    Logger = TLogManager::GetLogger("ROOT");
    Logger->AddAppender(std::make_unique<Appender>(*this));
  }
  //! Frees the loggers; the process has no logger afterwards.
  ~LogCapture() { TLogManager::Shutdown(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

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
};

}  // namespace tessaran::testing
