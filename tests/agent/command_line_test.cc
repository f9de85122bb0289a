#include "agent/command_line.h"

#include <gtest/gtest.h>

namespace {

using Params = std::vector<std::string>;

TEST(CommandLineTest, SwitchesAreWholeParametersInAnyCaseAndPosition) {
  const struct {
    Params params;
    std::string present;  // letters that must be found
    std::string absent;   // letters that must not
  } table[] = {
      {{"/?"}, "?", "vcfi"},
      {{"-?"}, "?", "vcfi"},
      {{"x", "/v", "-F"}, "vf", "?ci"},
      {{"/V", "/I"}, "vi", "cf"},
      {{"/verbose", "/CONFIG", "--v", "v", "/"}, "", "vcfi?"},
      {{}, "", "vcfi?"},
  };
  for (const auto& c : table) {
    const TCommandLine line(c.params);
    for (char letter : c.present) EXPECT_TRUE(line.HasSwitch(letter)) << letter;
    for (char letter : c.absent) EXPECT_FALSE(line.HasSwitch(letter)) << letter;
  }
}

TEST(CommandLineTest, TheINIFileIsTheLastParameterAfterC) {
  const struct {
    Params params;
    const char* ini;
  } table[] = {
      {{}, "./Zerb.ini"},
      {{"/V"}, "./Zerb.ini"},
      {{"/C", "cfg.ini"}, "./cfg.ini"},
      {{"-c", "cfg.ini"}, "./cfg.ini"},
      {{"/C"}, ".//C"},
      {{"/C", "cfg.ini", "/V"}, ".//V"},
      {{"/C", "/etc/x.ini"}, ".//etc/x.ini"},
      {{"/CONFIG", "cfg.ini"}, "./Zerb.ini"},
  };
  for (const auto& c : table) EXPECT_EQ(TCommandLine(c.params).IniFileName(), c.ini);
}

TEST(CommandLineTest, FromArgvSkipsTheProgramName) {
  const char* argv[] = {"/opt/tessaran/tessaran", "/F", "-i"};
  const TCommandLine line = TCommandLine::FromArgv(3, argv);
  EXPECT_EQ(line.Params(), (Params{"/F", "-i"}));
}

TEST(CommandLineTest, UsageText) {
  EXPECT_EQ(UsageText("tessaran"),
            "Uso: tessaran [opções]\n"
            "\n"
            "Opções:\n"
            "    /? Mostra esta ajuda.\n"
            "    /C <arquivo.ini> Utiliza \"arquivo.ini\" como configuração\n"
            "    /F Força transmite mesmo XMLs já transmitidos\n"
            "    /I Ignora geração do arquivo SPED \n"
            "    /V Exibe mais detalhes sobre o andamento da execução");
}

}  // namespace
