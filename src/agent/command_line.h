// The agent's command line: switches are whole parameters "/x" or "-x", or spelled in full
// ("--verificar"), in any letter case and any position; /C takes the INI file from the parameter
// that follows it.
#pragma once

#include <optional>
#include <string>
#include <vector>

class TCommandLine {
 public:
  //! The parameters after the program name.
  explicit TCommandLine(std::vector<std::string> params) : params_(std::move(params)) {}
  static TCommandLine FromArgv(int argc, const char* const* argv);

  //! Whether a parameter is exactly "/" or "-" followed by the letter (compared ignoring case), or
  //! the switch's other spelling ("--verificar" for 't').
  bool HasSwitch(char letter) const;
  //! Whether the usage message is asked for: /?, -?, /h, -h or --help (any letter case).
  bool WantsHelp() const;
  //! Whether the version is asked for: --version (any letter case).
  bool WantsVersion() const;
  //! Whether the last run's summary is asked for: --estado.
  bool WantsState() const;
  //! Whether the configuration check is asked for: /T or --verificar (any letter case).
  bool WantsCheck() const { return HasSwitch('t'); }
  //! Whether the INI file is named with /C.
  bool NamesIniFile() const { return HasSwitch('c'); }
  //! With /C, the parameter that follows it: relative to the program's folder ("./" in front)
  //! unless it is an absolute path. "./Zerb.ini" without /C. KroException when /C is the last
  //! parameter or is followed by a switch.
  std::string IniFileName() const;
  //! The parameter that follows the switch `spelling` ("--liberar-entrega"), or nullopt when the
  //! switch is not given. KroException when it is the last parameter or is followed by a switch.
  std::optional<std::string> ValueOf(const std::string& spelling) const;
  //! The parameters that are neither a switch of the agent nor the file name of /C, in order.
  std::vector<std::string> UnknownParameters() const;
  const std::vector<std::string>& Params() const { return params_; }

 private:
  //! The position of the first /C, or params_.size().
  size_t IniSwitchPosition() const;
  std::vector<std::string> params_;
};

//! The usage message of /?, lines joined with "\n" and no break after the last one.
std::string UsageText(const std::string& exe_name);
