/*
 * Checks how TCommandLine reads the program's parameters. The tests cover switch letters, the INI
 * file, unknown parameters, requests for help, check and version, the archive named after a hand
 * settlement, and the usage text. Each case builds a TCommandLine from a vector of strings, or
 * from argv, and asks it one question. Table rows pair parameters with what must come back. Bad
 * input must raise a KroException with the exact Portuguese message, checked through
 * ThrowsMessage.
 */
#include "agent/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/exceptions.h"

namespace {

using ::testing::ThrowsMessage;

using Params = std::vector<std::string>;

// A switch is a single "/" or "-" followed by one letter in either case. "/verbose", "--v", a bare
// "v" and a bare "/" name no letter, so the fifth row expects none of them.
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
    // Streaming the letter makes a failure name the letter that was wrong.
    for (char letter : c.present) EXPECT_TRUE(line.HasSwitch(letter)) << letter;
    for (char letter : c.absent) EXPECT_FALSE(line.HasSwitch(letter)) << letter;
  }
}

// The INI file is the parameter after /C, relative to the program's folder unless absolute: taking
// the last parameter made "/C cfg.ini /V" read a file named "/V", and an absolute path named no file.
TEST(CommandLineTest, TheINIFileFollowsC) {
  const struct {
    Params params;
    const char* ini;
  } table[] = {
      {{}, "./Zerb.ini"},
      {{"/V"}, "./Zerb.ini"},
      {{"/C", "cfg.ini"}, "./cfg.ini"},
      {{"-c", "cfg.ini"}, "./cfg.ini"},
      {{"/C", "cfg.ini", "/V"}, "./cfg.ini"},
      {{"/V", "/C", "conf/loja 2.ini", "/I"}, "./conf/loja 2.ini"},
      {{"/C", "/etc/tessaran/x.ini"}, "/etc/tessaran/x.ini"},
      {{"/CONFIG", "cfg.ini"}, "./Zerb.ini"},
  };
  // With no /C the default "./Zerb.ini" comes back. A relative name gets "./" in front, while
  // "/etc/tessaran/x.ini" is kept as given. "/CONFIG" is not /C, so it falls back to the default.
  for (const auto& c : table) EXPECT_EQ(TCommandLine(c.params).IniFileName(), c.ini);
  // Each of these lacks a name after /C: it comes last, a switch follows it, or an empty string
  // follows it. In "/I -c -f" the "-f" is a switch, not a file name. Streaming the size tells the
  // rows apart.
  for (const Params& missing : {Params{"/C"}, Params{"/C", "/V"}, Params{"/I", "-c", "-f"}, Params{"/C", ""}}) {
    EXPECT_THAT([&] { TCommandLine(missing).IniFileName(); },
                ThrowsMessage<KroException>("A opção /C deve ser seguida do nome do arquivo de configuração"))
        << missing.size();
  }
}

// Values taken by /C and by the settlement options are not listed as unknown, and the list keeps
// the parameters' order. A long name is known only after "--", so "-help", "/verificar" and "--T"
// are unknown. In the last row the archive before "--liberar-entrega" is unknown, while the one
// after it is that option's value.
TEST(CommandLineTest, UnknownParametersAreListed) {
  const struct {
    Params params;
    Params unknown;
  } table[] = {
      {{"/V", "-i", "/F", "-?"}, {}},
      {{"/C", "cfg.ini", "/V"}, {}},
      {{"/X", "/verbose", "cfg.ini", "-c", "outro.ini", "--v"}, {"/X", "/verbose", "cfg.ini", "--v"}},
      {{"/CONFIG", "cfg.ini"}, {"/CONFIG", "cfg.ini"}},
      {{"--help", "/h", "-H", "--HELP"}, {}},
      {{"-help", "--h"}, {"-help", "--h"}},
      {{"/T", "-t", "--verificar", "--version", "--VERSION", "--Verificar"}, {}},
      {{"-version", "/verificar", "--T"}, {"-version", "/verificar", "--T"}},
      {{"--liberar-entrega", "1_xmls_X.7z", "/V"}, {}},
      {{"--CONFIRMAR-ENTREGA", "1_xmls_X.7z"}, {}},
      {{"1_xmls_X.7z", "--liberar-entrega", "2_xmls_X.7z"}, {"1_xmls_X.7z"}},
  };
  for (const auto& c : table) EXPECT_EQ(TCommandLine(c.params).UnknownParameters(), c.unknown);
}

TEST(CommandLineTest, HelpForms) {
  for (const Params& help :
       {Params{"/?"}, Params{"-?"}, Params{"/h"}, Params{"-H"}, Params{"/I", "--help"}, Params{"--HELP"}})
    EXPECT_TRUE(TCommandLine(help).WantsHelp()) << help.back();
  // "/help" and "-help" are not help: only the letter forms and "--help" are.
  for (const Params& other : {Params{}, Params{"/I", "/V"}, Params{"-help"}, Params{"/help"}, Params{"--version"}})
    EXPECT_FALSE(TCommandLine(other).WantsHelp());
}

// The check and the version have a switch of their own: spelled in full, they are no /V or /C.
TEST(CommandLineTest, CheckAndVersionForms) {
  for (const Params& check : {Params{"/T"}, Params{"-t"}, Params{"/I", "--verificar"}, Params{"--VERIFICAR"}})
    EXPECT_TRUE(TCommandLine(check).WantsCheck()) << check.back();
  for (const Params& other : {Params{"--version"}, Params{"/verificar"}, Params{"--T"}})
    EXPECT_FALSE(TCommandLine(other).WantsCheck()) << other.back();
  EXPECT_TRUE(TCommandLine({"/I", "--version"}).WantsVersion());
  EXPECT_TRUE(TCommandLine({"--Version"}).WantsVersion());
  EXPECT_FALSE(TCommandLine({"/V"}).WantsVersion());
  EXPECT_FALSE(TCommandLine({"--help"}).WantsVersion());
  // Spelled in full, "--version" and "--verificar" set no letter, not even the zero character.
  EXPECT_FALSE(TCommandLine({"--version", "--verificar"}).HasSwitch('v'));
  EXPECT_FALSE(TCommandLine({"--version", "--verificar"}).HasSwitch('\0'));
}

// The hand settlement names its archive in the parameter that follows: a switch there, or nothing,
// is no archive's name.
TEST(CommandLineTest, TheHandSettlementNamesItsArchive) {
  EXPECT_EQ(TCommandLine({"/V", "--liberar-entrega", "1_xmls_X.7z"}).ValueOf("--liberar-entrega"), "1_xmls_X.7z");
  // The option matches in any case: "--Confirmar-Entrega" is found by its lower-case name.
  EXPECT_EQ(TCommandLine({"--Confirmar-Entrega", "1_xmls_X.7z"}).ValueOf("--confirmar-entrega"), "1_xmls_X.7z");
  // An option that is absent gives nullopt rather than an error.
  EXPECT_EQ(TCommandLine({"/V", "1_xmls_X.7z"}).ValueOf("--liberar-entrega"), std::nullopt);
  // The third case is refused because a following "--" option is not an archive name, even with
  // "x.7z" after it.
  for (const Params& missing : {Params{"--liberar-entrega"}, Params{"--liberar-entrega", "/V"},
                                Params{"--liberar-entrega", "--confirmar-entrega", "x.7z"}})
    EXPECT_THAT([&] { TCommandLine(missing).ValueOf("--liberar-entrega"); },
                ThrowsMessage<KroException>("A opção --liberar-entrega deve ser seguida do nome do arquivo de XMLs "
                                            "no FTP"))
        << missing.size();
}

TEST(CommandLineTest, FromArgvSkipsTheProgramName) {
  const char* argv[] = {"/opt/tessaran/tessaran", "/F", "-i"};
  // argc counts the program path too, so three entries yield two parameters.
  const TCommandLine line = TCommandLine::FromArgv(3, argv);
  EXPECT_EQ(line.Params(), (Params{"/F", "-i"}));
}

TEST(CommandLineTest, UsageText) {
  // The whole text must match exactly, with no newline at the end.
  EXPECT_EQ(UsageText("tessaran"),
            "Uso: tessaran [opções]\n"
            "\n"
            "Opções:\n"
            "    /? Mostra esta ajuda.\n"
            "    /C <arquivo.ini> Utiliza \"arquivo.ini\" como configuração\n"
            "    /F Força transmite mesmo XMLs já transmitidos\n"
            "    /I Ignora geração do arquivo SPED \n"
            "    /V Exibe mais detalhes sobre o andamento da execução\n"
            "    /E Cifra um usuário ou senha do banco de dados lido da entrada padrão, para o arquivo de "
            "configuração\n"
            "    /T Verifica a configuração (banco de dados, permissões, empresas, FTP) sem exportar nem gerar nada "
            "(também --verificar)\n"
            "    --estado Mostra o resultado da última execução, por empresa (arquivos e notas enviados, notas "
            "pendentes, SPED entregue ou por que não)\n"
            "    --confirmar-entrega <arquivo> Dá por entregue um arquivo de XMLs de entrega incerta (o nome dele no "
            "FTP) e marca suas notas como exportadas\n"
            "    --liberar-entrega <arquivo> Dá por não entregue um arquivo de XMLs de entrega incerta: suas notas vão "
            "na próxima execução\n"
            "    --version Mostra a versão do programa");
}

}  // namespace
