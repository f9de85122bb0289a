// The agent's command line: switches are whole parameters "/x" or "-x" (any letter case), in any
// position; /C takes the INI file from the last parameter.
#pragma once

#include <string>
#include <vector>

class TCommandLine {
 public:
  //! The parameters after the program name.
  explicit TCommandLine(std::vector<std::string> params) : params_(std::move(params)) {}
  static TCommandLine FromArgv(int argc, const char* const* argv);

  //! Whether a parameter is exactly "/" or "-" followed by the letter (compared ignoring case).
  bool HasSwitch(char letter) const;
  //! "./" + the last parameter, taken verbatim, with /C; "./Zerb.ini" otherwise.
  std::string IniFileName() const;
  const std::vector<std::string>& Params() const { return params_; }

 private:
  std::vector<std::string> params_;
};

//! The usage message of /?, lines joined with "\n" and no break after the last one.
std::string UsageText(const std::string& exe_name);
