// FTPS against pyftpdlib's TLS handler, with a certificate authority and server certificates the
// test makes itself: what goes over TLS, and what never leaves the agent when the peer cannot be
// trusted or does not speak TLS.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "agent/ftp_client.h"
#include "agent/local_ftp_server.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using tessaran::testing::TempDir;
using tessaran::testing::ReadFile;

namespace {

// The commands the server received, one per line ("PASS +TLS" when under TLS).
std::vector<std::string> Commands(const LocalFtpServer& server) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(server.commands_file()));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether `line` ("PASS", "PASS +TLS") was received.
bool Received(const std::vector<std::string>& commands, const std::string& line) {
  return std::find(commands.begin(), commands.end(), line) != commands.end();
}
// Whether the command was received at all, in clear or under TLS.
bool ReceivedAtAll(const std::vector<std::string>& commands, const std::string& name) {
  return Received(commands, name) || Received(commands, name + " +TLS");
}

// A CA and two server certificates signed by it: one for 127.0.0.1, one for another name.
class FtpTlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TestCertificates::Make(); }
  static void TearDownTestSuite() { TestCertificates::Drop(); }
  static fs::path Pki(const std::string& name) { return TestCertificates::Pki(name); }
};

TEST_F(FtpTlsTest, UploadsAndListsOverTlsWithTheCaGiven) {
  TempDir dir("tessaran-ftps");
  FtpServerFaults faults;
  faults.tls = "exige";
  faults.tls_cert = Pki("certo.pem").string();
  LocalFtpServer server(dir / "root", "agente", "s3nh@:x", faults);
  const std::string content(70000, 'x');
  std::ofstream(dir / "local.7z", std::ios::binary) << content;
  TFtpTarget target{server.host(), "agente", "s3nh@:x", 10, TFtpTls::Exigido, Pki("ca.pem").string()};

  const TFtpUploadResult sent = FtpUpload(target, dir / "local.7z", "1_xmls_123.7z");
  ASSERT_TRUE(sent.ok) << sent.reason;
  EXPECT_EQ(ReadFile(dir / "root" / "1_xmls_123.7z"), content);
  const TFtpListResult listing = FtpList(target);
  ASSERT_TRUE(listing.ok) << listing.reason;
  EXPECT_EQ(listing.names, std::vector<std::string>{"1_xmls_123.7z"});
  // The password never crossed the network in clear: the server saw it only under TLS.
  const std::vector<std::string> commands = Commands(server);
  EXPECT_TRUE(Received(commands, "PASS +TLS"));
  EXPECT_FALSE(Received(commands, "PASS"));
  EXPECT_TRUE(Received(commands, "PROT +TLS"));
}

// Each row: a server that cannot be trusted or does not speak TLS the way the agent is set to.
// The password is never sent, and the reason names the setting that fixes it.
TEST_F(FtpTlsTest, NeverSendsThePasswordWhereTlsFailsAndNamesTheRemedy) {
  struct Refusal {
    const char* caso;
    const char* server_tls;
    const char* cert;  // in the PKI folder; "" for none
    TFtpTls agent_tls;
    bool give_ca;
    const char* remedy;  // a piece of the reason
    bool user_sent;      // a plain login starts with USER before the server refuses it
  };
  const Refusal cases[] = {
      {"certificado de autoridade desconhecida", "exige", "certo.pem", TFtpTls::Exigido, false, "CA=", false},
      {"certificado de outro nome", "exige", "outro.pem", TFtpTls::Exigido, true, "nome em Host", false},
      {"servidor sem TLS", "sem", "", TFtpTls::Exigido, false, "não aceitou TLS", false},
      {"servidor que exige TLS, como o vsftpd", "exige-530", "certo.pem", TFtpTls::Nao, false, "informe TLS=exigido", true},
      {"servidor que exige TLS, como o pyftpdlib", "exige", "certo.pem", TFtpTls::Nao, false, "informe TLS=exigido", true},
      // pure-ftpd -Y 2 answers a plain USER with "421 ... reconnect using TLS" and closes: libcurl
      // takes any 421 for a timeout, which it is not.
      {"servidor que exige TLS, como o pure-ftpd", "exige-421", "certo.pem", TFtpTls::Nao, false, "informe TLS=exigido",
       true},
  };
  for (const Refusal& row : cases) {
    SCOPED_TRACE(row.caso);
    TempDir dir("tessaran-ftps");
    FtpServerFaults faults;
    faults.tls = row.server_tls;
    if (*row.cert != '\0') faults.tls_cert = Pki(row.cert).string();
    LocalFtpServer server(dir / "root", "agente", "s3nh@:x", faults);
    std::ofstream(dir / "local.7z") << "conteúdo";
    TFtpTarget target{server.host(), "agente", "s3nh@:x", 10, row.agent_tls, row.give_ca ? Pki("ca.pem").string() : ""};

    const TFtpUploadResult sent = FtpUpload(target, dir / "local.7z", "1_xmls_123.7z");
    EXPECT_FALSE(sent.ok);
    EXPECT_NE(sent.reason.find(row.remedy), std::string::npos) << sent.reason;
    EXPECT_EQ(sent.reason.find("s3nh@:x"), std::string::npos);
    const TFtpListResult listing = FtpList(target);
    EXPECT_FALSE(listing.ok);
    EXPECT_NE(listing.reason.find(row.remedy), std::string::npos) << listing.reason;
    const std::vector<std::string> commands = Commands(server);
    EXPECT_FALSE(ReceivedAtAll(commands, "PASS")) << ReadFile(server.commands_file());
    EXPECT_EQ(ReceivedAtAll(commands, "USER"), row.user_sent) << ReadFile(server.commands_file());
    EXPECT_TRUE(fs::is_empty(dir / "root"));
    // The server's words, never a timeout that did not happen.
    EXPECT_EQ(listing.reason.find("no máximo"), std::string::npos) << listing.reason;
    EXPECT_EQ(listing.reason.find("Timeout"), std::string::npos) << listing.reason;
  }
}

// A server that takes TLS and the login under it, then refuses to protect the data connections
// (PROT P): said as such, not as a server without TLS, and no file goes in clear.
TEST_F(FtpTlsTest, AServerRefusingProtectedDataConnectionsIsToldAsSuch) {
  TempDir dir("tessaran-ftps");
  FtpServerFaults faults;
  faults.tls = "recusa-prot";
  faults.tls_cert = Pki("certo.pem").string();
  LocalFtpServer server(dir / "root", "agente", "s3nh@:x", faults);
  std::ofstream(dir / "local.7z") << "conteúdo";
  TFtpTarget target{server.host(), "agente", "s3nh@:x", 10, TFtpTls::Exigido, Pki("ca.pem").string()};

  const TFtpUploadResult sent = FtpUpload(target, dir / "local.7z", "1_xmls_123.7z");
  EXPECT_FALSE(sent.ok);
  for (const std::string& reason : {sent.reason, FtpList(target).reason}) {
    EXPECT_NE(reason.find("recusou proteger as conexões de dados (PROT P)"), std::string::npos) << reason;
    EXPECT_NE(reason.find("534"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("a senha não foi enviada"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("não aceitou TLS"), std::string::npos) << reason;
  }
  const std::vector<std::string> commands = Commands(server);
  EXPECT_TRUE(Received(commands, "PASS +TLS"));
  EXPECT_FALSE(Received(commands, "PASS"));
  EXPECT_FALSE(ReceivedAtAll(commands, "STOR"));
  EXPECT_TRUE(fs::is_empty(dir / "root"));
}

TEST(FtpTlsSetting, ReadsTheValuesOfTheIni) {
  const struct {
    const char* text;
    bool ok;
    TFtpTls tls;
  } cases[] = {{"", true, TFtpTls::Nao},         {"nao", true, TFtpTls::Nao},          {"Não", true, TFtpTls::Nao},
               {" exigido ", true, TFtpTls::Exigido}, {"EXIGIDO", true, TFtpTls::Exigido}, {"sim", false, TFtpTls::Nao},
               {"implicito", false, TFtpTls::Nao}};
  for (const auto& c : cases) {
    TFtpTls tls = TFtpTls::Nao;
    EXPECT_EQ(ParseFtpTls(c.text, tls), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(tls, c.tls) << c.text;
    }
  }
}

}  // namespace
