// One FTP session kept for many operations, against pyftpdlib servers that close the control
// connection, lack SIZE or require TLS: every file arrives once under its name, with as few logins
// as the server allows; and the memory of unreachable servers belongs to whoever made it.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "agent/ftp_client.h"
#include "agent/local_ftp_server.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using tessaran::testing::TempDir;
using tessaran::testing::FilesIn;
using tessaran::testing::ReadFile;

namespace {

// How many times the server received each command, in clear or under TLS.
std::map<std::string, int> CommandCounts(const LocalFtpServer& server) {
  std::map<std::string, int> counts;
  std::istringstream in(ReadFile(server.commands_file()));
  for (std::string line; std::getline(in, line);) ++counts[line.substr(0, line.find(' '))];
  return counts;
}

// A loopback port nobody listens on (bound and closed again).
int ClosedPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(s);
  return ntohs(address.sin_port);
}

class FtpSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TestCertificates::Make(); }
  static void TearDownTestSuite() { TestCertificates::Drop(); }
  static fs::path Pki(const std::string& name) { return TestCertificates::Pki(name); }
};

// Each row: the server, and what the session's work costs on it. The work: the listing, three
// archives, a SPED file replacing the one there, an archive onto a name already taken (refused), the
// listing again.
TEST_F(FtpSessionTest, EveryFileArrivesOnceUnderItsNameWithOneLoginWhileTheServerKeepsIt) {
  struct Case {
    const char* caso;
    std::string drop;
    bool no_size;
    bool tls;
    int logins;
    int listings;  // SIZE answers whether a name is taken; a server without it is listed
  };
  // Four renames complete: a server that closes the connection after each is logged into again four times.
  const Case cases[] = {
      {"Estavel", "", false, false, 1, 2},
      {"FechaAposRenomear", "421", false, false, 5, 2},
      {"FechaNoComandoSeguinte", "proximo", false, false, 5, 2},
      {"SemSize", "", true, false, 1, 7},
      {"Tls", "", false, true, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caso);
    TempDir dir("tessaran-ftp-sessao");
    FtpServerFaults faults;
    faults.record_commands = true;
    faults.drop_connection = c.drop;
    faults.no_size = c.no_size;
    if (c.tls) {
      faults.tls = "exige";
      faults.tls_cert = Pki("certo.pem").string();
    }
    LocalFtpServer server(dir / "root", "agente", "s3nh@:x", faults);
    std::ofstream(server.root() / "123-SPED.txt", std::ios::binary) << "mes anterior";
    std::ofstream(server.root() / "9_xmls_123.7z", std::ios::binary) << "de outra execucao";
    TFtpTarget target{server.host(), "agente", "s3nh@:x", 10};
    if (c.tls) {
      target.tls = TFtpTls::Exigido;
      target.ca_file = Pki("ca.pem").string();
    }
    TFtpSession session(target);

    const TFtpListResult before = session.List();
    ASSERT_TRUE(before.ok) << before.reason;
    EXPECT_EQ(std::set<std::string>(before.names.begin(), before.names.end()),
              (std::set<std::string>{"123-SPED.txt", "9_xmls_123.7z"}));
    std::map<std::string, std::string> expected{{"9_xmls_123.7z", "de outra execucao"}};
    for (int n : {12, 11, 10}) {
      const std::string name = std::to_string(n) + "_xmls_123.7z";
      expected[name] = std::string(20000 + n, static_cast<char>('a' + n));
      std::ofstream(dir / name, std::ios::binary) << expected[name];
      const TFtpUploadResult sent = session.Upload(dir / name, name);
      EXPECT_TRUE(sent.ok) << name << ": " << sent.reason;
    }
    expected["123-SPED.txt"] = "mes gerado de novo";
    std::ofstream(dir / "sped.txt", std::ios::binary) << expected["123-SPED.txt"];
    const TFtpUploadResult replaced = session.Upload(dir / "sped.txt", "123-SPED.txt", TFtpExisting::Replace);
    EXPECT_TRUE(replaced.ok) << replaced.reason;
    const TFtpUploadResult taken = session.Upload(dir / "sped.txt", "9_xmls_123.7z");
    EXPECT_FALSE(taken.ok);
    EXPECT_NE(taken.reason.find("já existe no servidor"), std::string::npos) << taken.reason;
    const TFtpListResult after = session.List();
    ASSERT_TRUE(after.ok) << after.reason;

    std::set<std::string> names;
    for (const auto& [name, content] : expected) {
      names.insert(name);
      EXPECT_EQ(ReadFile(server.root() / name), content) << name;
    }
    EXPECT_EQ(FilesIn(server.root()), names);  // no temporary name left, nothing twice
    EXPECT_EQ(std::set<std::string>(after.names.begin(), after.names.end()), names);
    const std::map<std::string, int> counts = CommandCounts(server);
    EXPECT_EQ(counts.count("PASS") ? counts.at("PASS") : 0, c.logins);
    EXPECT_EQ(counts.count("NLST") ? counts.at("NLST") : 0, c.listings);
  }
}

// The server does a rename or a delete and the connection drops before its reply: the upload is told
// by what the server holds afterwards, never failed with its file in place (the content would go
// again in another file), and a server that cannot be asked leaves it uncertain, not failed.
TEST_F(FtpSessionTest, ARenameOrDeleteWhoseReplyIsLostIsSettledByWhatTheServerHolds) {
  struct Case {
    const char* caso;
    std::string drop;
    bool windows;  // renames onto a file refused: a replace steps the earlier file aside, then deletes it
    bool no_size;
    TFtpExisting existing;
    bool ok;
    bool uncertain;
  };
  const Case cases[] = {
      {"NovoNome", "rnto-sem-resposta", false, false, TFtpExisting::Keep, true, false},
      {"NovoNomeSemSize", "rnto-sem-resposta", false, true, TFtpExisting::Keep, true, false},
      {"Substitui", "rnto-sem-resposta", false, false, TFtpExisting::Replace, true, false},
      {"SubstituiNoWindows", "rnto-sem-resposta", true, false, TFtpExisting::Replace, true, false},
      {"ApagaOAnteriorNoWindows", "dele-sem-resposta", true, false, TFtpExisting::Replace, true, false},
      {"ServidorMorreAposRenomear", "morre-apos-rnto", false, false, TFtpExisting::Keep, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caso);
    TempDir dir("tessaran-ftp-corte");
    FtpServerFaults faults;
    faults.drop_connection = c.drop;
    faults.refuse_rename_onto_file = c.windows;
    faults.no_size = c.no_size;
    LocalFtpServer server(dir / "root", "agente", "segr3do", faults);
    const std::string name = c.existing == TFtpExisting::Replace ? "123-SPED.txt" : "7_xmls_123.7z";
    if (c.existing == TFtpExisting::Replace) std::ofstream(server.root() / name, std::ios::binary) << "mes anterior";
    const std::string content(30000, 'n');
    std::ofstream(dir / "novo", std::ios::binary) << content;
    TFtpSession session(TFtpTarget{server.host(), "agente", "segr3do", 10});
    ASSERT_TRUE(session.List().ok);  // the upload then goes over a reused connection

    const TFtpUploadResult sent = session.Upload(dir / "novo", name, c.existing);
    EXPECT_EQ(sent.ok, c.ok) << sent.reason;
    EXPECT_EQ(sent.uncertain, c.uncertain) << sent.reason;
    // Whatever the client was told, the server holds the file once, whole, under its name.
    EXPECT_EQ(ReadFile(server.root() / name), content);
    EXPECT_EQ(FilesIn(server.root()), (std::set<std::string>{name}));
  }
}

// A session deletes and lists on one login, a refused delete included, and logs out when it ends.
TEST_F(FtpSessionTest, DeletesOnTheSameLoginAndLogsOutAtItsEnd) {
  TempDir dir("tessaran-ftp-sessao");
  FtpServerFaults faults;
  faults.record_commands = true;
  LocalFtpServer server(dir / "root", "agente", "s3nh@:x", faults);
  for (const char* name : {"a.parcial", "b.parcial", "fica.7z"}) std::ofstream(server.root() / name) << name;
  {
    TFtpSession session({server.host(), "agente", "s3nh@:x", 10});
    const std::vector<std::string> reasons = session.Delete({"a.parcial", "nao-existe", "../fora", "b.parcial"});
    ASSERT_EQ(reasons.size(), 4u);
    EXPECT_EQ(reasons[0], "");
    EXPECT_NE(reasons[1], "");
    EXPECT_EQ(reasons[2], "nome de arquivo remoto recusado");
    EXPECT_EQ(reasons[3], "");
    EXPECT_TRUE(session.List().ok);
  }
  EXPECT_EQ(FilesIn(server.root()), (std::set<std::string>{"fica.7z"}));
  const std::map<std::string, int> counts = CommandCounts(server);
  EXPECT_EQ(counts.at("PASS"), 1);
  EXPECT_EQ(counts.at("QUIT"), 1);
}

// The memory of dead servers is the run's: sessions that share it try a dead server once between
// them; a session with a memory of its own (another run) tries again.
TEST_F(FtpSessionTest, AServerFoundUnreachableIsNotTriedAgainBySessionsSharingTheMemory) {
  const TFtpTarget target{"127.0.0.1:" + std::to_string(ClosedPort()), "agente", "x", 5};
  TFtpUnreachableServers run;
  TFtpSession first(target, &run);
  const TFtpListResult refused = first.List();
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.reason.find("não respondeu antes"), std::string::npos) << refused.reason;
  std::string reason;
  EXPECT_TRUE(run.Known(target, &reason));

  TFtpSession second(target, &run);
  const TFtpUploadResult skipped = second.UploadFd(0, "1_xmls_123.7z");
  EXPECT_FALSE(skipped.ok);
  EXPECT_NE(skipped.reason.find("não respondeu antes nesta execução"), std::string::npos) << skipped.reason;

  TFtpUnreachableServers another_run;
  EXPECT_FALSE(another_run.Known(target));
  const TFtpListResult again = TFtpSession(target, &another_run).List();
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.reason.find("não respondeu antes"), std::string::npos) << again.reason;
}

}  // namespace
