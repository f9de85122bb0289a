#include "agent/pastas_instancia.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for the span of a test and puts it back after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (before_) {
      setenv(name_, before_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// Where state and logs go: the folders systemd passes, else the package's folders for the package's
// INI file, else beside the INI file in use.
TEST(PastasInstanciaTest, StateAndLogsFollowTheEnvironmentThenThePackageThenTheIniFile) {
  struct Case {
    const char* ini;
    std::optional<std::string> state_directory;
    std::optional<std::string> logs_directory;
    const char* estado;
    const char* logs;
  };
  const Case cases[] = {
      {"/opt/tessaran/Zerb.ini", std::nullopt, std::nullopt, "/opt/tessaran", "/opt/tessaran/Logs"},
      {"/srv/loja 2/loja.ini", std::nullopt, std::nullopt, "/srv/loja 2", "/srv/loja 2/Logs"},
      {"/etc/tessaran/Zerb.ini", std::nullopt, std::nullopt, "/var/lib/tessaran", "/var/log/tessaran"},
      {"/etc/tessaran/../tessaran/Zerb.ini", std::nullopt, std::nullopt, "/var/lib/tessaran", "/var/log/tessaran"},
      {"/etc/tessaran/Zerb.ini", "/var/lib/outro", "/var/log/outro", "/var/lib/outro", "/var/log/outro"},
      {"/opt/tessaran/Zerb.ini", "/var/lib/a:/var/lib/b", "", "/var/lib/a", "/opt/tessaran/Logs"},
      // A relative folder is no folder systemd passes: it would depend on the working folder.
      {"/opt/tessaran/Zerb.ini", "estado", "logs", "/opt/tessaran", "/opt/tessaran/Logs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini + std::string(" ") + c.state_directory.value_or("-"));
    const ScopedEnv state("STATE_DIRECTORY", c.state_directory);
    const ScopedEnv logs("LOGS_DIRECTORY", c.logs_directory);
    const TPastasInstancia pastas = TPastasInstancia::Da(c.ini);
    EXPECT_EQ(pastas.Estado, c.estado);
    EXPECT_EQ(pastas.Logs, c.logs);
    EXPECT_EQ(pastas.ArquivoDeEstado("tessaran.sped.json"), std::filesystem::path(c.estado) / "tessaran.sped.json");
  }
}

}  // namespace
