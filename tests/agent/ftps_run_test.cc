// The agent's binary against a pyftpdlib server that speaks TLS: the [FTP] TLS and CA settings as an
// administrator writes them, what reaches the server and what is marked exported.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "agent/agent_run_fixture.h"
#include "agent/archive_reader.h"
#include "agent/local_ftp_server.h"

namespace {

using namespace agent_run;

const std::string kArchive = std::string("1_xmls_") + kCnpj1 + ".7z";

class FtpsRunTest : public AgentRunTest {
 protected:
  static void SetUpTestSuite() { TestCertificates::Make(); }
  static void TearDownTestSuite() { TestCertificates::Drop(); }
  static fs::path Pki(const std::string& name) { return TestCertificates::Pki(name); }

  void WriteIniWithTls(const std::string& host, const std::string& tls_lines) {
    std::ofstream(app_ / "Zerb.ini") << "[Dados]\r\nDataBase=" << database_.string() << "\r\n[FTP]\r\nHost=" << host
                                     << "\r\nUserName=agente\r\nPassword=segr3do\r\n" << tls_lines;
  }
};

// Each row: how the server speaks, what the INI says; the run's exit code, a piece of its log and
// whether company 1's invoices went and were marked.
TEST_F(FtpsRunTest, TheTlsSettingDecidesHowTheArchivesGo) {
  struct Case {
    const char* caso;
    const char* server_tls;
    std::string ini;
    int exit_code;
    std::string logged;
    bool sent;
  };
  // The row that sends comes last: the rows before it leave every invoice pending.
  const Case cases[] = {
      {"CertificadoNaoConfiavel", "exige", "TLS=exigido\r\n", 2, "informe em [FTP] CA=", false},
      {"ServidorExigeTlsDesligado", "exige-530", "", 2,
       "530 Non-anonymous sessions must use encryption.); o servidor FTP exige conexão criptografada: informe "
       "TLS=exigido",
       false},
      {"ValorDesconhecido", "exige", "TLS=sim\r\n", 1, "use TLS=nao (FTP sem criptografia) ou TLS=exigido", false},
      {"TlsExigidoComACa", "exige", "TLS=exigido\r\nCA=" + Pki("ca.pem").string() + "\r\n", 0,
       "Arquivo " + kArchive + " enviado: 2 XMLs", true},
  };
  MakeDatabase();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caso);
    FtpServerFaults faults;
    faults.tls = c.server_tls;
    faults.tls_cert = Pki("certo.pem").string();
    LocalFtpServer ftp(dir_.path() / (std::string("ftp-") + c.caso), "agente", "segr3do", faults);
    WriteIniWithTls(ftp.host(), c.ini);
    const RunResult run = Run({"/I"});
    const std::string log = LogOf(run);
    EXPECT_EQ(run.exit_code, c.exit_code) << log;
    EXPECT_TRUE(Contains(log, c.logged)) << log;
    EXPECT_FALSE(Contains(log, "segr3do"));
    if (c.sent) {
      EXPECT_EQ(ReadArchive(ftp.root() / kArchive).size(), 2u);
      EXPECT_EQ(Exported(1), "1,2");
    } else {
      EXPECT_TRUE(FilesIn(ftp.root()).empty());
      EXPECT_EQ(Exported(1), "");
    }
    // A failure names the company it stopped, so that the log tells whose invoices wait.
    if (c.exit_code == 2) {
      EXPECT_TRUE(Contains(log, "Id: 1)")) << log;
    }
  }
}

}  // namespace
