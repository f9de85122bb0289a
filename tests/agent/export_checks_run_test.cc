// What keeps a company or a document out of the export, through the real executable: a company whose
// CNPJ/CPF is not one sends nothing and stays pending with an error naming the field, and an XML above
// the size limit stays pending with a warning naming it, while everything else goes as always.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <set>
#include <string>

#include "agent/agent_run_fixture.h"
#include "agent/archive_reader.h"
#include "agent/local_ftp_server.h"

using namespace agent_run;

namespace {

std::string ArchiveName(int number, const std::string& cpf_cnpj) {
  return std::to_string(number) + "_xmls_" + cpf_cnpj + ".7z";
}

// Company 4 with this register value and one pending invoice. Only a CNPJ or a CPF with its check
// digits names an archive; anything else (a typing slip, a path planted in the register) exports
// nothing of the company.
struct DocumentCase {
  const char* cpf_cnpj;
  const char* archive;  // of company 4; nullptr: refused, with the value as read
  const char* read_as;
};
void PrintTo(const DocumentCase& c, std::ostream* out) { *out << c.cpf_cnpj; }

class CompanyDocumentRunTest : public AgentRunTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(CompanyDocumentRunTest, OnlyACompanyWithAValidCnpjOrCpfExports) {
  const DocumentCase& c = GetParam();
  MakeDatabase(Company(4, c.cpf_cnpj, "'3'", "'S'") + Invoice(4, 1, "P", "N", 1));
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  std::set<std::string> expected = {ArchiveName(1, kCnpj1), ArchiveName(1, kCnpj2)};
  if (c.archive != nullptr) {
    EXPECT_EQ(run.exit_code, 0) << log;
    expected.insert(ArchiveName(1, c.archive));
    EXPECT_EQ(Exported(4), "1");
  } else {
    EXPECT_EQ(run.exit_code, 2) << log;
    EXPECT_TRUE(Contains(log, std::string("[ERROR] Erro A empresa Loja 4 (Id: 4) tem no cadastro (TGerEmpresa.CpfCnpj) "
                                          "um CNPJ/CPF inválido (") + c.read_as + "): suas notas não serão exportadas"))
        << log;
    EXPECT_EQ(Exported(4), "");
  }
  EXPECT_EQ(FilesIn(ftp.root()), expected) << log;
  EXPECT_EQ(Exported(1), "1,2");
}

INSTANTIATE_TEST_SUITE_P(
    Documents, CompanyDocumentRunTest,
    ::testing::Values(DocumentCase{"../../etc/cron.d/x1", nullptr, "ETCCRONDX1"},
                      DocumentCase{"11.222.333/0001-80", nullptr, "11222333000180"},  // a check digit wrong
                      DocumentCase{"111.111.111-11", nullptr, "11111111111"},  // right digits, one repeated number
                      DocumentCase{"529.982.247-25", "52998224725", nullptr},  // a person's company: its CPF
                      DocumentCase{"12.abc.345/0001-88", "12ABC345000188", nullptr}));  // alphanumeric CNPJ

// Invoice 1/4 holds a 2 MB XML. Under a 1 MB limit it is never read nor packed: it stays pending with
// a warning naming it and its size, and the other invoices go. With the limit raised it goes.
TEST_F(AgentRunTest, AnXmlAboveTheSizeLimitStaysPendingWithAWarningNamingIt) {
  MakeDatabase(
      "INSERT INTO TNFeNota (Empresa, IdNota, Chave, DataEmissao, Status, Exportada) VALUES (1, 4, '" + Key(1, 4) +
      "', CURRENT_DATE - 1, 'P', 'N');\n"
      "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE x BLOB SUB_TYPE BINARY = '<nfeProc>'; DECLARE i INTEGER = 0; BEGIN "
      "WHILE (i < 256) DO BEGIN x = x || LPAD('', 8000, 'x'); i = i + 1; END "
      "UPDATE TNFeNota SET XML_NFe = :x || '</nfeProc>' WHERE Empresa = 1 AND IdNota = 4; END^\nSET TERM ; ^\n");
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  std::ofstream(app_ / "Zerb.ini", std::ios::app) << "[Tessaran]\r\nTamanhoMaximoXmlMB=1\r\n";
  const RunResult limited = Run({"/I"});
  const std::string log = LogOf(limited);
  EXPECT_EQ(limited.exit_code, 0) << log;
  EXPECT_TRUE(Contains(log, "[WARN] Nota 4 (chave " + Key(1, 4) + ") com XML de 2,0 MB, acima do limite de 1,0 MB "
                            "([Tessaran] TamanhoMaximoXmlMB): não foi lida nem empacotada e segue pendente"))
      << log;
  EXPECT_TRUE(Contains(log, "1 com XML acima do limite de tamanho")) << log;
  EXPECT_EQ(Exported(1), "1,2");
  EXPECT_EQ(ArchiveEntryNames(ftp.root() / ArchiveName(1, kCnpj1)),
            (std::vector<std::string>{Key(1, 1) + "-nfe.xml", Key(1, 2) + "-nfe.xml"}));

  WriteIni(ftp.host(), "segr3do", database_.string());
  std::ofstream(app_ / "Zerb.ini", std::ios::app) << "[Tessaran]\r\nTamanhoMaximoXmlMB=3\r\n";
  const RunResult raised = Run({"/I"});
  EXPECT_EQ(raised.exit_code, 0) << LogOf(raised);
  EXPECT_EQ(Exported(1), "1,2,4");
  EXPECT_EQ(ArchiveEntryNames(ftp.root() / ArchiveName(2, kCnpj1)), std::vector<std::string>{Key(1, 4) + "-nfe.xml"});
}

// A limit that is no number of megabytes in range stops the run before anything is read, naming it.
TEST_F(AgentRunTest, ASizeLimitOutOfRangeStopsTheRunNamingTheSetting) {
  MakeDatabase();
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteIni(ftp.host(), "segr3do", database_.string());
  std::ofstream(app_ / "Zerb.ini", std::ios::app) << "[Tessaran]\r\nTamanhoMaximoXmlMB=0\r\n";
  const RunResult run = Run({"/I"});
  const std::string log = LogOf(run);
  EXPECT_EQ(run.exit_code, 1) << log;
  EXPECT_TRUE(Contains(log, "Configuração inválida: [Tessaran] TamanhoMaximoXmlMB \"0\"")) << log;
  EXPECT_EQ(Exported(1), "");
}

}  // namespace
