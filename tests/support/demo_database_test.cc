// The demo database that the README's run command uses: built by scripts/make-demo-db.sh, it must
// give the export pass pending invoices of the two active companies, including one whose XML comes
// from SP_XML_NFE_EXTERNO, and leave out what the pass must skip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_database.h"

namespace tessaran::testing {
namespace {

// Runs the script with a path made by mkdtemp (no quote or blank in it) as the only argument.
int MakeDemoDatabase(const std::filesystem::path& target) {
  const std::string command = "bash '" + (SourceDir() / "scripts" / "make-demo-db.sh").string() + "' '" +
                              target.string() + "' >/dev/null 2>&1";
  return std::system(command.c_str());
}

class DemoDatabaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir("demo-db-test");
    database_ = dir_->path() / "demo.fdb";
    status_ = MakeDemoDatabase(database_);
  }
  static void TearDownTestSuite() { delete dir_; }

  void SetUp() override { ASSERT_EQ(status_, 0) << "make-demo-db.sh failed"; }

  static TempDir* dir_;
  static std::filesystem::path database_;
  static int status_;
};

TempDir* DemoDatabaseTest::dir_ = nullptr;
std::filesystem::path DemoDatabaseTest::database_;
int DemoDatabaseTest::status_ = -1;

// What the export pass and the SPED step find in the demo database: each query with the values its
// columns must hold.
TEST_F(DemoDatabaseTest, HoldsTheCompaniesAndInvoicesTheExportNeeds) {
  // Company 1: 24 invoices, one rejected and one already exported; company 2: 14, one older than
  // the 45-day window; company 3 is inactive but its invoices are pending too.
  std::string pendentes;
  for (const char* company : {"1", "2", "3"}) {
    pendentes += std::string("SELECT COUNT(*) AS PENDENTES_") + company + " FROM TNFeNota WHERE Empresa = " + company +
                 " AND DataEmissao >= DATEADD(-45 DAY TO CURRENT_DATE) AND Status IN ('P', 'C') AND Exportada = 'N';\n";
  }
  const struct {
    const char* what;
    std::string sql;
    std::vector<std::pair<const char*, const char*>> values;
  } cases[] = {
      {"two active companies, each with its city, and the SPED inputs of all three",
       "SELECT CAST(LIST(Codigo, ',') AS VARCHAR(20)) AS ATIVAS FROM (SELECT Codigo FROM TGerEmpresa WHERE Ativa='S' "
       "ORDER BY Codigo);\n"
       "SELECT COUNT(*) AS SEM_CIDADE FROM TGerEmpresa E LEFT JOIN TGerCidade C ON C.IdCidade = E.IdCidade "
       "LEFT JOIN TGerEstados U ON U.UF = C.UF WHERE U.UF IS NULL;\n"
       "SELECT COUNT(*) AS PERFIS FROM TSpdParametros WHERE Perfil = 'A';",
       {{"ATIVAS", "1,2"}, {"SEM_CIDADE", "0"}, {"PERFIS", "3"}}},
      {"the export query finds the pending invoices only",
       pendentes + "SELECT COUNT(*) AS CANCELADAS FROM TNFeNota WHERE Empresa = 1 AND Status = 'C' AND IdNota < 100;",
       {{"PENDENTES_1", "22"}, {"PENDENTES_2", "13"}, {"PENDENTES_3", "3"}, {"CANCELADAS", "2"}}},
      {"an invoice without XML is served by the procedure",
       "SELECT N.Empresa || '/' || N.IdNota AS SEM_XML, IIF(POSITION(N.Chave IN P.XML) > 0, 'S', 'N') AS TEM_CHAVE, "
       "CAST(SUBSTRING(P.XML FROM 1 FOR 5) AS VARCHAR(5) CHARACTER SET OCTETS) AS INICIO "
       "FROM TNFeNota N CROSS JOIN SP_XML_NFE_EXTERNO(N.Empresa, N.IdNota) P WHERE N.XML_NFe IS NULL;",
       {{"SEM_XML", "1/9"}, {"TEM_CHAVE", "S"}, {"INICIO", "3C3F786D6C"}}},  // "<?xml"
      {"the stored XML is UTF-8 (the issuer's \"ção\") and carries its access key",
       "SELECT COUNT(*) AS COM_XML, "
       "SUM(IIF(POSITION(CAST(x'C3A7C3A36F' AS VARCHAR(5) CHARACTER SET OCTETS) IN XML_NFe) > 0, 1, 0)) AS UTF8, "
       "SUM(IIF(POSITION('Id=\"NFe' || Chave || '\"' IN XML_NFe) > 0, 1, 0)) AS CHAVE_NO_ID "
       "FROM TNFeNota WHERE Empresa = 1 AND XML_NFe IS NOT NULL AND IdNota < 100;",
       {{"COM_XML", "23"}, {"UTF8", "23"}, {"CHAVE_NO_ID", "23"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string output = RunIsql(database_, "SET LIST ON;\n" + c.sql);
    for (const auto& [column, value] : c.values) EXPECT_EQ(IsqlListValue(output, column), value) << column;
  }
}

// The previous calendar month (whatever today is) holds each active company's fiscal movement for
// its SPED file, and the files go to an absolute folder beside the database.
TEST_F(DemoDatabaseTest, ThePreviousMonthHoldsEachCompanysFiscalMovement) {
  const std::string month =
      "BETWEEN DATEADD(-1 MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1) AND "
      "CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE)";
  std::string sql = "SET LIST ON;\n";
  for (const char* company : {"1", "2"}) {
    const std::string c = company;
    sql += "SELECT CAST(LIST(Modelo || ':' || N, ',') AS VARCHAR(60)) AS COMPRAS_" + c +
           " FROM (SELECT Modelo, COUNT(*) AS N FROM TNFNNota N JOIN TNFNOperacao O ON O.IdOperacao = N.IdOperacao "
           "WHERE Empresa = " + c + " AND O.MovimentaEstoqueContabil = 'S' AND Situacao = 'CONCLUIDA' AND DataSPED " +
           month + " GROUP BY Modelo ORDER BY Modelo);\n";
    sql += "SELECT COUNT(*) AS XML_DO_FORNECEDOR_" + c + " FROM TNFNNota N JOIN TGerEmpresa E ON E.Codigo = N.Empresa "
           "WHERE N.Empresa = " + c + " AND POSITION('<dest><CNPJ>' || E.CpfCnpj IN N.XML) > 0 AND N.Modelo = '55';\n";
    sql += "SELECT CAST(LIST(Modelo || Status || ':' || N, ',') AS VARCHAR(60)) AS VENDAS_" + c +
           " FROM (SELECT Modelo, Status, COUNT(*) AS N FROM TNFeNota WHERE Empresa = " + c +
           " AND IdNota >= 100 AND DataSPED " + month + " GROUP BY Modelo, Status ORDER BY Modelo, Status);\n";
    sql += "SELECT COUNT(*) AS CARTOES_" + c + " FROM TRegRegistroForma F JOIN TRegRegistro R ON R.Empresa = F.Empresa "
           "AND R.IdRegistro = F.IdRegistro JOIN TFinAdquirente A ON A.Empresa = F.Empresa AND A.IdAdquirente = "
           "F.IdAdquirente WHERE F.Empresa = " + c + " AND F.TipoForma = 3 AND R.Data " + month + ";\n";
    sql += "SELECT COUNT(*) AS INVENTARIO_" + c + " FROM TSPDInventario I JOIN TSPDInventarioProduto P ON "
           "P.Empresa = I.Empresa AND P.IdInventario = I.IdInventario WHERE I.Empresa = " + c +
           // motive 01, at the end of the second month before the file's: the month's file presents it
           " AND I.motivo_inventario = 1 AND I.Ano * 12 + I.Mes = EXTRACT(YEAR FROM CURRENT_DATE) * 12 + "
           "EXTRACT(MONTH FROM CURRENT_DATE) - 3;\n";
  }
  // What the E116 of a month that leaves ICMS to pay is written from.
  sql += "SELECT COUNT(*) AS OBRIGACAO_ICMS FROM TSpdParametros WHERE IcmsCodObrigacao = '000' AND "
         "TRIM(IcmsCodReceita) > '' AND IcmsDiaVencimento BETWEEN 1 AND 31;\n";
  sql += "SELECT COUNT(*) AS OBRIGACAO_ICMS_ST FROM TSpdParametros WHERE IcmsStCodObrigacao = '002' AND "
         "TRIM(IcmsStCodReceita) > '' AND IcmsStDiaVencimento BETWEEN 1 AND 31;\n";
  // Each other state the ICMS-ST may be owed to has its own revenue code.
  sql += "SELECT COUNT(*) AS RECEITAS_ST FROM TSpdReceitaST R JOIN TSpdParametros P ON P.Empresa = R.Empresa "
         "WHERE TRIM(R.CodReceita) > '';\n";
  sql += "SELECT CAST(LIST(DISTINCT CAST(Valor AS VARCHAR(300)), ',') AS VARCHAR(300)) AS PASTA FROM TGerParametros "
         "WHERE Parametro = 'SpedCaminhoDoArquivo';\n";
  const std::string output = RunIsql(database_, sql);
  EXPECT_EQ(IsqlListValue(output, "COMPRAS_1"), "06:1,55:4,57:1");
  EXPECT_EQ(IsqlListValue(output, "COMPRAS_2"), "06:1,55:2");
  EXPECT_EQ(IsqlListValue(output, "XML_DO_FORNECEDOR_1"), "4");
  EXPECT_EQ(IsqlListValue(output, "XML_DO_FORNECEDOR_2"), "2");
  // NF-e: one cancelled and one voided number; NFC-e: one cancelled.
  EXPECT_EQ(IsqlListValue(output, "VENDAS_1"), "55C:1,55P:5,55Z:1,65C:1,65P:29");
  EXPECT_EQ(IsqlListValue(output, "VENDAS_2"), "55P:3,65C:1,65P:19");
  EXPECT_EQ(IsqlListValue(output, "CARTOES_1"), "10");
  EXPECT_EQ(IsqlListValue(output, "CARTOES_2"), "5");
  EXPECT_EQ(IsqlListValue(output, "INVENTARIO_1"), "5");
  EXPECT_EQ(IsqlListValue(output, "INVENTARIO_2"), "5");
  EXPECT_EQ(IsqlListValue(output, "OBRIGACAO_ICMS"), "3");
  EXPECT_EQ(IsqlListValue(output, "OBRIGACAO_ICMS_ST"), "3");
  EXPECT_EQ(IsqlListValue(output, "RECEITAS_ST"), "6");
  EXPECT_EQ(IsqlListValue(output, "PASTA"), (dir_->path() / "sped").string());
}

TEST_F(DemoDatabaseTest, ScriptRefusesToOverwriteAnExistingDatabase) {
  const auto before = std::filesystem::file_size(database_);
  EXPECT_NE(MakeDemoDatabase(database_), 0);
  EXPECT_EQ(std::filesystem::file_size(database_), before);
}

}  // namespace
}  // namespace tessaran::testing
