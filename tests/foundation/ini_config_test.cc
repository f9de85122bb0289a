#include "foundation/ini_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/configuracoes.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/logging.h"
#include "support/permission_override.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::ThrowsMessage;

namespace fs = std::filesystem;

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tessaran-ini-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    defaults_ = LoadConfigDefaults(DefaultsFile());
  }
  void TearDown() override {
    fs::remove_all(dir_);
  }
  static std::string DefaultsFile() {
    return (fs::path(__FILE__).parent_path() / ".." / ".." / "config" / "tessaran.defaults.ini").string();
  }
  std::string Write(const std::string& bytes, const std::string& name = "Zerb.ini") {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  TConfigDefaults defaults_;
  // What a loaded configuration is handed to warn to; its manager keeps the passwords as secrets.
  TLogManager logs_;
  TLog log_{logs_.Root()};
};

TEST_F(IniTest, ReadsWithProfileFileRules) {
  const std::string file = Write(
      "; comentario\r\n"
      "[Dados]\r\n"
      "  DataBase = /dados/erp.fdb  \r\n"
      "database=/outro.fdb\r\n"
      "Vazio=\r\n"
      "Aspas=\" com brancos \"\r\n"
      "Comentada=/dados/erp.fdb     ; o banco da loja\r\n"
      "SoComentario= ; nada\r\n"
      "PontoEVirgula=abc;def\r\n"
      "AspasComentada=\"a ; b\"  ; o valor tem ponto e vírgula\r\n"
      "SemIgual\r\n"
      "[ftp]\r\n"
      "Host=ftp.exemplo\r\n"
      "[DADOS]\r\n"
      "Extra=segunda secao\r\n");
  const TIniFile ini(file);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"Dados", "DataBase", "/dados/erp.fdb"},  // trimmed, first match wins over "database"
      {"dados", "DATABASE", "/dados/erp.fdb"},  // names ignore case
      {"Dados", "Vazio", ""},                    // present but empty: not the default
      {"Dados", "Aspas", " com brancos "},       // quotes around a value are dropped
      {"Dados", "Comentada", "/dados/erp.fdb"},  // a ";" after a blank starts a comment
      {"Dados", "SoComentario", ""},
      {"Dados", "PontoEVirgula", "abc;def"},     // a ";" inside the value is the value's
      {"Dados", "AspasComentada", "a ; b"},      // quoted, the value holds " ;" itself
      {"Dados", "SemIgual", "padrao"},           // a line without "=" is no key
      {"FTP", "Host", "ftp.exemplo"},
      {"FTP", "Falta", "padrao"},
      {"Falta", "Host", "padrao"},
      {"Dados", "Extra", "padrao"},              // the first matching section wins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "padrao"), c.expected);
  }
}

TEST_F(IniTest, WritesReplaceInPlaceAddToTheSectionAndKeepEverythingElse) {
  const std::string file = Write("; topo\r\n[Tessaran]\r\nDataUltimoSped=01/01/2020\r\n\r\n[FTP]\r\nHost=a\r\n");
  TIniFile ini(file);
  ini.WriteString("Tessaran", "DataUltimoSPED", "15/03/2024");
  ini.WriteBool("tessaran", "TransmiteSPED", false);
  ini.WriteString("Novo", "Chave", "Valor");
  EXPECT_EQ(ReadAll(file),
            "; topo\r\n[Tessaran]\r\nDataUltimoSPED=15/03/2024\r\nTransmiteSPED=0\r\n\r\n[FTP]\r\nHost=a\r\n\r\n"
            "[Novo]\r\nChave=Valor\r\n");
  EXPECT_FALSE(ini.ReadBool("Tessaran", "TransmiteSPED", true));
  for (const auto& entry : fs::directory_iterator(dir_)) EXPECT_EQ(entry.path().filename(), "Zerb.ini");
}

// A start reads far more often than it changes anything: the file is written only when a value
// changes, and then keeps its comments, its owner and its mode (it may hold the FTP password).
TEST_F(IniTest, WritesOnlyWhatChangesAndKeepsOwnerModeAndComments) {
  const std::string file = Write("[Tessaran]\r\nTransmiteSPED=1\r\nDataUltimoSPED=01/01/2020   ; última\r\n");
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  struct stat before{};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  TIniFile ini(file);
  ini.WriteBool("Tessaran", "TransmiteSPED", true);
  ini.WriteString("tessaran", "DataUltimoSped", "01/01/2020");
  struct stat after{};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // not rewritten

  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);  // another user's file, as root may write it
  }
  ini.WriteString("Tessaran", "DataUltimoSPED", "15/03/2024");
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced whole
  ini.WriteString("Tessaran", "Pasta", " com brancos ; e ponto e vírgula");
  EXPECT_EQ(ReadAll(file),
            "[Tessaran]\r\nTransmiteSPED=1\r\nDataUltimoSPED=15/03/2024   ; última\r\n"
            "Pasta=\" com brancos ; e ponto e vírgula\"\r\n");
  EXPECT_EQ(ini.ReadString("Tessaran", "Pasta", ""), " com brancos ; e ponto e vírgula");
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(after.st_uid, 4321u);
    EXPECT_EQ(after.st_gid, 4322u);
  }
  for (const auto& entry : fs::directory_iterator(dir_)) EXPECT_EQ(entry.path().filename(), "Zerb.ini");
}

// /opt/tessaran/Zerb.ini as a link to a file an administrator keeps in an etc folder, readable by
// the agent's group only: the date goes into that file, which keeps its owner and mode, and the link
// stays a link. Nothing of the write is left in either folder.
TEST_F(IniTest, ALinkedIniIsWrittenThroughToItsTarget) {
  const fs::path etc = dir_ / "etc" / "tessaran";
  const fs::path opt = dir_ / "opt" / "tessaran";
  fs::create_directories(etc);
  fs::create_directories(opt);
  std::ofstream(etc / "Zerb.ini", std::ios::binary) << "[FTP]\r\nPassword=s3gredo\r\n[Tessaran]\r\nDataUltimoSPED=01/01/2020\r\n";
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown((etc / "Zerb.ini").c_str(), 0, 4322), 0);
  }
  ASSERT_EQ(::chmod((etc / "Zerb.ini").c_str(), 0640), 0);
  fs::create_symlink("../../etc/tessaran/Zerb.ini", opt / "Zerb.ini");
  TIniFile ini((opt / "Zerb.ini").string());
  ini.WriteString("Tessaran", "DataUltimoSPED", "15/03/2024");
  EXPECT_TRUE(fs::is_symlink(opt / "Zerb.ini"));
  EXPECT_EQ(ReadAll((etc / "Zerb.ini").string()),
            "[FTP]\r\nPassword=s3gredo\r\n[Tessaran]\r\nDataUltimoSPED=15/03/2024\r\n");
  struct stat after{};
  ASSERT_EQ(::stat((etc / "Zerb.ini").c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, 4322u);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(etc), {}), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(opt), {}), 1);
}

// The settings hold the FTP password and say where the files go: read from a folder that another
// user could swap them in, they would be that user's settings. Refused by name instead.
TEST_F(IniTest, AnIniInAFolderOthersCanChangeIsNotRead) {
  const std::string file = Write("[FTP]\r\nHost=ftp.example.com\r\n");
  fs::permissions(dir_, fs::perms(0777));
  TIniFile ini(file);
  EXPECT_THAT([&] { ini.ReadString("FTP", "Host", ""); },
              ThrowsMessage<EPastaInsegura>(HasSubstr("A pasta \"" + dir_.string() + "\" foi recusada")));
  fs::permissions(dir_, fs::perms(0755));
  EXPECT_EQ(ini.ReadString("FTP", "Host", ""), "ftp.example.com");
}

// A program folder the agent may not write into: reading the settings still works, and a value
// that must be written back is only warned about.
TEST_F(IniTest, AWriteThatFailsIsAWarningAndTheSettingsStillLoad) {
  std::vector<std::string> warnings;
  struct Capture : TLogAppender {
    explicit Capture(std::vector<std::string>* sink) : TLogAppender("capture"), sink(sink) {}
    void Append(const TLogEvent& event) override {
      if (event.Level == LogLevel::Warn) sink->push_back(event.Message);
    }
    std::vector<std::string>* sink;
  };
  logs_.Root().AddAppender(std::make_unique<Capture>(&warnings));
  const std::string file = Write("[Dados]\r\nDataBase=/d/erp.fdb\r\n[FTP]\r\nHost=ftp.exemplo\r\n");
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  {
    tessaran::testing::WithoutPermissionOverride guard;
    const std::unique_ptr<TConfiguracoes> loaded = CarregarConfiguracoes(file, defaults_, log_);
    TConfiguracoes& config = *loaded;
    EXPECT_EQ(config.Host, "ftp.exemplo");
    EXPECT_TRUE(config.TransmiteSPED);
    EXPECT_FALSE(config.WriteString("Tessaran", "DataUltimoSPED", "02/02/2026"));
  }
  ::chmod(dir_.c_str(), 0755);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("[Tessaran] DataUltimoSPED não foi gravado: Não foi possível gravar o arquivo " + file),
            std::string::npos)
      << warnings[0];
  EXPECT_EQ(ReadAll(file), "[Dados]\r\nDataBase=/d/erp.fdb\r\n[FTP]\r\nHost=ftp.exemplo\r\n");
}

// A file that is no configuration of the agent is never rewritten: the write fails with the reason
// and the file keeps every byte; a configuration, even one the ERP shares with odd lines, is written.
TEST_F(IniTest, OnlyAConfigurationOfTheAgentIsRewritten) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;  // part of the reason, or null when the file is a configuration
  };
  const Case cases[] = {
      {"binary", std::string("[Dados]\r\nDataBase=x\0\1\r\n", 23), "o byte 0x00 mostra que não é um arquivo de texto"},
      {"DEL", "[FTP]\nHost=a\x7F\n", "o byte 0x7F"},
      {"other text file", "#!/bin/sh\necho ok\n[secao]\nchave=valor\n", "nenhuma seção que o agente use"},
      {"no section at all", "DataBase=/d/erp.fdb\n", "nenhuma seção que o agente use"},
      {"ERP file with odd lines", "\xEF\xBB\xBF; Zerb\r\n[Geral]\r\nLinhaSemIgual\r\n[ftp]\r\nHost=a\r\n", nullptr},
      {"Windows-1252, tab", "[Dados]\r\nNome=Jo\xE3o\tSilva\r\n", nullptr},
      {"blank", " \r\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Write(c.bytes);
    EXPECT_EQ(IniConfigurationProblem(file).empty(), c.problem == nullptr) << IniConfigurationProblem(file);
    TIniFile ini(file);
    if (c.problem == nullptr) {
      ini.WriteString("Tessaran", "TransmiteSPED", "1");
      EXPECT_EQ(ini.ReadString("Tessaran", "TransmiteSPED", ""), "1");
      continue;
    }
    EXPECT_THAT([&] { ini.WriteString("Tessaran", "TransmiteSPED", "1"); },
                ThrowsMessage<KroException>(
                    AllOf(HasSubstr("O arquivo " + file + " não foi alterado"), HasSubstr(c.problem))));
    EXPECT_EQ(ReadAll(file), c.bytes);
  }
  EXPECT_EQ(IniConfigurationProblem((dir_ / "falta.ini").string()), "");
}

// The INI example of the README, copied as it is written, must start the agent with its values.
TEST_F(IniTest, TheDocumentedExampleWorksAsWritten) {
  const std::string readme =
      ReadAll((fs::path(__FILE__).parent_path() / ".." / ".." / "docs" / "configuration.md").string());
  const size_t section = readme.find("## The INI file");
  ASSERT_NE(section, std::string::npos);
  const size_t start = readme.find("```ini\n", section);
  ASSERT_NE(start, std::string::npos);
  const size_t end = readme.find("```", start + 7);
  const std::string example = readme.substr(start + 7, end - start - 7);
  const std::unique_ptr<TConfiguracoes> loaded = CarregarConfiguracoes(Write(example), defaults_, log_);
  TConfiguracoes& config = *loaded;
  EXPECT_EQ(config.DatabaseConfig().Database(), "localhost:/var/lib/erp/ERP.FDB");
  EXPECT_EQ(config.DatabaseConfig().UserName(), "TESSARAN");
  EXPECT_EQ(config.DatabaseConfig().Password(), "troque-esta-senha");
  EXPECT_EQ(config.Host, "ftp.example.com");
  EXPECT_EQ(config.UserName, "agente");
  EXPECT_EQ(config.Password, "senha do FTP");
  const TLogRetention retencao = RetencaoDosLogs(config.FileName());
  EXPECT_EQ(retencao.Days, 30);
  EXPECT_EQ(retencao.MaxBytes, 200u * 1024 * 1024);
}

// How long the logs are kept: the file's keys, their defaults without them, and a value out of its
// range named with the remedy.
TEST_F(IniTest, LogRetentionComesFromItsKeysOrTheirDefaults) {
  const struct {
    const char* name;
    const char* keys;
    int days;
    std::uint64_t max_bytes;
    const char* error;
  } cases[] = {
      {"no keys", "", 10, 100u * 1024 * 1024, ""},
      {"both given", "LogDias=30\nLogTamanhoMB=1\n", 30, 1024 * 1024, ""},
      {"no size limit", "LogTamanhoMB=0\n", 10, 0, ""},
      {"no day", "LogDias=0\n", 0, 0, "[Tessaran] LogDias \"0\" em "},
      {"a word", "LogTamanhoMB=muito\n", 0, 0, "[Tessaran] LogTamanhoMB \"muito\" em "},
      {"too many days", "LogDias=3661\n", 0, 0, "use um número de 1 a 3660"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Write(std::string("[Tessaran]\n") + c.keys);
    if (*c.error != '\0') {
      EXPECT_THAT([&] { RetencaoDosLogs(file); },
                  ThrowsMessage<KroException>(AllOf(HasSubstr(c.error), HasSubstr("apague a chave"))));
      continue;
    }
    const TLogRetention retencao = RetencaoDosLogs(file);
    EXPECT_EQ(retencao.Days, c.days);
    EXPECT_EQ(retencao.MaxBytes, c.max_bytes);
  }
}

TEST_F(IniTest, AWindows1252FileIsReadAndStaysWindows1252) {
  const std::string file = Write("[FTP]\nPastaXML=C:\\Notas\\Sa\xfa" "de\n");
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("FTP", "PastaXML", ""), "C:\\Notas\\Saúde");
  ini.WriteString("FTP", "PastaFTP", "Jo\xc3\xa3o");
  EXPECT_EQ(ReadAll(file), "[FTP]\nPastaXML=C:\\Notas\\Sa\xfa" "de\nPastaFTP=Jo\xe3o\n");
}

TEST_F(IniTest, DefaultsFileHoldsTheBuiltInValues) {
  EXPECT_EQ(defaults_.Scrambler, TScramblerSettings::Defaults());
  EXPECT_EQ(defaults_.FtpHost, "");
  EXPECT_FALSE(defaults_.DatabaseUserName.empty());
  EXPECT_THROW(LoadConfigDefaults((dir_ / "nao-existe.ini").string()), KroException);
  EXPECT_THROW(LoadConfigDefaults(Write("[Dados]\nUserName=x\n", "parcial.ini")), KroException);
}

// Credentials scrambled with the configuration key: "SYSDBA" and "masterkey".
constexpr char kScrambledUser[] = "098FA5889762";
constexpr char kScrambledPassword[] = "37B00A4817E26079B3";

TEST_F(IniTest, CredentialsAreUnscrambledOnlyWhenBothDifferFromTheDefaults) {
  const std::string user_default = defaults_.DatabaseUserName;
  const std::string password_default = defaults_.DatabasePassword;
  struct Case {
    const char* name;
    std::string user_line, password_line;  // empty: key absent
    std::string user, password;
  };
  const Case cases[] = {
      {"both scrambled", std::string("UserName=") + kScrambledUser, std::string("Password=") + kScrambledPassword,
       "SYSDBA", "masterkey"},
      {"default user, own password", "UserName=" + user_default, "Password=minhasenha", user_default, "minhasenha"},
      {"own user, default password", "UserName=joao", "Password=" + password_default, "joao", password_default},
      {"nothing stored", "", "", user_default, password_default},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "[Dados]\nDataBase=/dados/erp.fdb\n";
    if (!c.user_line.empty()) text += c.user_line + "\n";
    if (!c.password_line.empty()) text += c.password_line + "\n";
    auto config = TIniConfig::Create<TConfiguracoes>(Write(text), defaults_);
    EXPECT_EQ(config->DatabaseConfig().UserName(), c.user);
    EXPECT_EQ(config->DatabaseConfig().Password(), c.password);
    EXPECT_EQ(config->DatabaseConfig().Database(), "/dados/erp.fdb");
    EXPECT_EQ(config->DatabaseConfig().Server(), "");
  }
}

// An installation whose defaults file holds other scrambler numbers: its INI credentials were written
// with those, and the configuration, which owns the numbers it was read with, reads them back.
TEST_F(IniTest, TheDefaultsFilesScramblerNumbersReadTheCredentials) {
  std::string text = ReadAll(DefaultsFile());
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"Multiplier=28469", "Multiplier=4097"},
                                 {"ConfigKey=23100", "ConfigKey=888"}}) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text.replace(text.find(from), from.size(), to);
  }
  const TConfigDefaults outros = LoadConfigDefaults(Write(text, "outros.defaults.ini"));
  ASSERT_EQ(outros.Scrambler.Multiplier, 4097);
  ASSERT_EQ(outros.Scrambler.ConfigKey, 888);
  const std::string ini = Write("[Dados]\nDataBase=/dados/erp.fdb\nUserName=" + EncodeConfigSecret("joao", outros.Scrambler) +
                                "\nPassword=" + EncodeConfigSecret("s3nh@", outros.Scrambler) + "\n[FTP]\nHost=ftp\n");
  const auto config = CarregarConfiguracoes(ini, outros, log_);
  EXPECT_EQ(config->Defaults().Scrambler, outros.Scrambler);
  EXPECT_EQ(config->DatabaseConfig().UserName(), "joao");
  EXPECT_EQ(config->DatabaseConfig().Password(), "s3nh@");
}

// Credentials typed in plain text where the scrambled form is expected decoded to nothing and
// failed the login without a word; the start stops naming the key, never showing the value.
TEST_F(IniTest, AStoredCredentialThatIsNotScrambledStopsTheStart) {
  struct Case {
    const char* name;
    std::string user, password;
    const char* key;
  };
  const Case cases[] = {
      {"plain password", kScrambledUser, "minhasenha", "[Dados] Password"},
      {"plain user", "joao", kScrambledPassword, "[Dados] UserName"},
      {"user in other letter case", "SYSDBA", kScrambledPassword, "[Dados] UserName"},
      {"odd number of digits", kScrambledUser, "37B00A4817E26079B", "[Dados] Password"},
      {"empty", "", kScrambledPassword, "[Dados] UserName"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file =
        Write("[Dados]\nDataBase=/dados/erp.fdb\nUserName=" + c.user + "\nPassword=" + c.password + "\n");
    EXPECT_THAT([&] { TIniConfig::Create<TConfiguracoes>(file, defaults_); },
                ThrowsMessage<KroException>(AllOf(HasSubstr(std::string(c.key) + " em " + file + " não está cifrado"),
                                                  Not(HasSubstr("minhasenha")))));
  }
}

TEST_F(IniTest, NoFileGivesTheDefaultsAndCreatesNone) {
  const std::string file = (dir_ / "Zerb.ini").string();
  auto config = TIniConfig::Create<TConfiguracoes>(file, defaults_);
  EXPECT_EQ(config->UserName, defaults_.FtpUserName);
  EXPECT_EQ(config->Password, defaults_.FtpPassword);
  EXPECT_EQ(config->Host, "");
  EXPECT_EQ(config->PastaFTP, "INDEFINIDO");
  EXPECT_EQ(config->PastaXML, "C:\\Zerb\\NFe\\NotasEletronicas");
  EXPECT_TRUE(config->TransmiteSPED);
  EXPECT_EQ(config->DataUltimoSped, 0);
  EXPECT_EQ(config->DatabaseConfig().Database(), "");
  EXPECT_FALSE(std::filesystem::exists(file));  // loading writes nothing
}

// A file saved by an editor that marks UTF-8 keeps its mark when a value changes.
TEST_F(IniTest, AUtf8MarkStaysWhenAValueIsWritten) {
  const std::string file = Write("\xEF\xBB\xBF[Tessaran]\r\nDataUltimoSPED=01/01/2020\r\n[FTP]\r\nHost=ação\r\n");
  auto config = TIniConfig::Create<TConfiguracoes>(file, defaults_);
  EXPECT_EQ(config->Host, "ação");
  ASSERT_TRUE(config->WriteString("Tessaran", "DataUltimoSPED", "02/02/2026"));
  EXPECT_EQ(ReadAll(file), "\xEF\xBB\xBF[Tessaran]\r\nDataUltimoSPED=02/02/2026\r\n[FTP]\r\nHost=ação\r\n");
}

TEST_F(IniTest, WrittenDateIsReadBackAndBadDatesGiveZero) {
  const std::string file = Write("[Tessaran]\r\nDataUltimoSped=lixo\r\n");
  EXPECT_EQ(TIniConfig::Create<TConfiguracoes>(file, defaults_)->DataUltimoSped, 0);
  auto config = TIniConfig::Create<TConfiguracoes>(file, defaults_);
  config->WriteString("Tessaran", "DataUltimoSPED", FormatDateTime("dd/mm/yyyy", EncodeDate(2024, 2, 29)));
  EXPECT_EQ(config->DataUltimoSped, 0);  // the value read at start-up stays for the run
  EXPECT_EQ(TIniConfig::Create<TConfiguracoes>(file, defaults_)->DataUltimoSped, EncodeDate(2024, 2, 29));
  struct Case {
    const char* text;
    TDateTime expected;
  };
  const Case cases[] = {{"5/3/24", EncodeDate(2024, 3, 5)}, {"31/02/2024", 0}, {"", 0}, {"2024-03-05", 0}};
  for (const auto& c : cases) EXPECT_EQ(StrToDateIni(c.text), c.expected) << c.text;
}

TEST_F(IniTest, DatabaseNameDefaultsTheFtpFolder) {
  struct Case {
    const char* database;
    const char* name;
  };
  const Case cases[] = {{"C:/dados/ERP.FDB", "ERP"}, {"srv:/dados/erp.fdb", "erp"}, {"C:\\Zerb\\Base.fdb", "Base"},
                        {"INDEFINIDO", "INDEFINIDO"}};
  for (const auto& c : cases) EXPECT_EQ(NomeBancoDeDados(c.database), c.name) << c.database;
  auto config = TIniConfig::Create<TConfiguracoes>(Write("[Dados]\r\nDatabase=C:/dados/ERP.FDB\r\n"), defaults_);
  EXPECT_EQ(config->PastaFTP, "ERP");
  EXPECT_EQ(config->DatabaseConfig().Database(), "C:/dados/ERP.FDB");  // "DataBase" is the same key
}

TEST_F(IniTest, LoadingStopsClearlyWithoutDatabaseOrFtpHostAndNeverShowsSecrets) {
  struct Case {
    const char* ini;
    const char* message;
  };
  const Case cases[] = {
      {"[FTP]\r\nHost=ftp.exemplo\r\nPassword=segredo-ftp\r\n", "Banco de dados não configurado"},
      {"[Dados]\r\nDataBase=/d/erp.fdb\r\nPassword=segredo-db\r\n", "Servidor FTP não configurado"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT([&] { CarregarConfiguracoes(Write(c.ini), defaults_, log_); },
                ThrowsMessage<KroException>(AllOf(HasSubstr(c.message), Not(HasSubstr("segredo")))))
        << c.ini;
  }
  const std::unique_ptr<TConfiguracoes> ok = CarregarConfiguracoes(
      Write("[Dados]\r\nDataBase=/d/erp.fdb\r\n[FTP]\r\nHost=ftp.exemplo\r\nPassword=segredo-ftp\r\n"), defaults_, log_);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Host, "ftp.exemplo");
  EXPECT_EQ(logs_.MaskSecrets("senha segredo-ftp").find("segredo-ftp"), std::string::npos);
}

}  // namespace
