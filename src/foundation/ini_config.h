// The agent's INI configuration. TIniFile is the profile-file engine (names compared without regard
// to case, the first match wins, values trimmed, a ";" after a blank starting a value's comment;
// a write reaches the file at once, only when the value changes, through a temporary file and a
// rename that keep the file's owner and mode). TIniConfig reads the database settings through it
// and serves them as IDatabaseConfig; TConfiguracoes (configuracoes.h) adds the agent's own keys.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/database_config.h"
#include "foundation/logging.h"
#include "foundation/scrambler.h"

class TIniFile {
 public:
  //! Backslashes of a Windows-style name (".\Zerb.ini") become "/". A missing file is no error.
  explicit TIniFile(const std::string& file_name);
  const std::string& FileName() const { return file_name_; }

  //! The trimmed value of the first matching key of the first matching section, else `def`; a
  //! ";" that follows a blank starts a comment, and quotes around the value are dropped. The file
  //! is read on every call; UTF-8, or Windows-1252 when it is not valid UTF-8.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  //! Replaces the first matching key in place (keeping its comment), or adds it at the end of its
  //! section (or of the file, under a new section header). Nothing is written when the key already
  //! holds the value. Raises KroException when the file cannot be written.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  //! Stored as "1" or "0".
  void WriteBool(const std::string& section, const std::string& key, bool value);
  bool ValueExists(const std::string& section, const std::string& key) const;

 private:
  struct Content {
    std::vector<std::string> lines;
    bool win1252 = false;
    bool bom = false;  // a UTF-8 mark at the start, put back when the file is rewritten
    std::string newline = "\r\n";
  };
  Content Load() const;
  void Store(const Content& content) const;
  std::string file_name_;
};

// Built-in values that live in the defaults settings file installed beside the binary, not in the code.
struct TConfigDefaults {
  std::string DatabaseUserName;
  std::string DatabasePassword;
  std::string FtpUserName;
  std::string FtpPassword;
  std::string FtpHost;  // empty: an installation must name its FTP server
  TScramblerSettings Scrambler;
};

//! Why the file at `file_name` cannot be this program's configuration: not text (control
//! characters other than TAB, CR and LF) or no section the program knows. Empty when it can be, or when the file is
//! missing or blank. A file named by mistake must never be rewritten as if it were one.
std::string IniConfigurationProblem(const std::string& file_name);

//! Reads the defaults settings file; KroException with a clear message when it is missing or lacks
//! one of its values.
TConfigDefaults LoadConfigDefaults(const std::string& file_name);

class TIniConfig {
 public:
  virtual ~TIniConfig() = default;
  TIniConfig(const TIniConfig&) = delete;
  TIniConfig& operator=(const TIniConfig&) = delete;

  const std::string& FileName() const { return ini_.FileName(); }
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    return ini_.ReadString(section, key, def);
  }
  //! Stores the value when it differs from the file's. A write that fails is logged as a warning
  //! (to the log given to LogTo, if any) and the run goes on with the value it has; false then.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ini_.ReadBool(section, key, def);
  }
  bool WriteBool(const std::string& section, const std::string& key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
  }

  //! The database settings (path, user and password; no server). When user and password both
  //! differ from the built-in values they are stored scrambled; a stored value that is not stops
  //! Create with a KroException naming the key.
  const IDatabaseConfig& DatabaseConfig() const { return *database_config_; }
  //! The built-in values it was read with, owned for the whole run: among them the scrambler
  //! settings of the installation, handed to whatever scrambles or unscrambles (the ERP's users).
  const TConfigDefaults& Defaults() const { return defaults_; }

  //! Where the warnings of failed writes go from now on; `log` must outlive the configuration.
  void LogTo(TLog& log) { log_ = &log; }

  //! Reads the keys of a derived configuration; empty here.
  virtual void Load() {}
  //! Writes are immediate: nothing to flush.
  virtual void UpdateFile() {}
  virtual void Save() {}

  //! Constructs T on the file, reads the database settings, then runs T's Load.
  template <class T>
  static std::unique_ptr<T> Create(const std::string& file_name, const TConfigDefaults& defaults) {
    std::unique_ptr<T> config(new T(file_name, defaults));
    config->Initialize();
    return config;
  }

 protected:
  TIniConfig(const std::string& file_name, const TConfigDefaults& defaults);

 private:
  void Initialize();
  std::string StoredCredential(const char* key, const std::string& stored) const;
  TIniFile ini_;
  TConfigDefaults defaults_;
  std::unique_ptr<TDatabaseConfig> database_config_;
  TLog* log_ = nullptr;
};
