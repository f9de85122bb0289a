// The demo database that the README's run command uses: built by scripts/make-demo-db.sh, it must
// give the export pass pending invoices of the two active companies, including one whose XML comes
// from SP_XML_NFE_EXTERNO, and leave out what the pass must skip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

TEST_F(DemoDatabaseTest, TwoActiveCompaniesWithTheirCity) {
  const std::string output = RunIsql(
      database_,
      "SET LIST ON;\n"
      "SELECT CAST(LIST(Codigo, ',') AS VARCHAR(20)) AS ATIVAS FROM (SELECT Codigo FROM TGerEmpresa WHERE Ativa='S' ORDER BY Codigo);\n"
      "SELECT COUNT(*) AS SEM_CIDADE FROM TGerEmpresa E LEFT JOIN TGerCidade C ON C.IdCidade = E.IdCidade "
      "LEFT JOIN TGerEstados U ON U.UF = C.UF WHERE U.UF IS NULL;\n"
      "SELECT COUNT(*) AS PERFIS FROM TSpdParametros WHERE Perfil = 'A';");
  EXPECT_EQ(IsqlListValue(output, "ATIVAS"), "1,2");
  EXPECT_EQ(IsqlListValue(output, "SEM_CIDADE"), "0");
  EXPECT_EQ(IsqlListValue(output, "PERFIS"), "3");
}

TEST_F(DemoDatabaseTest, ExportQueryFindsThePendingInvoicesOnly) {
  // Company 1: 24 invoices, one rejected and one already exported; company 2: 14, one older than
  // the 45-day window; company 3 is inactive but its invoices are pending too.
  const std::string pending =
      "SELECT COUNT(*) AS PENDENTES_%d FROM TNFeNota WHERE Empresa = %d AND DataEmissao >= "
      "DATEADD(-45 DAY TO CURRENT_DATE) AND Status IN ('P', 'C') AND Exportada = 'N';\n";
  std::string sql = "SET LIST ON;\n";
  for (int company : {1, 2, 3}) {
    std::string line = pending;
    for (int i = 0; i < 2; ++i) line.replace(line.find("%d"), 2, std::to_string(company));
    sql += line;
  }
  sql += "SELECT COUNT(*) AS CANCELADAS FROM TNFeNota WHERE Empresa = 1 AND Status = 'C';\n";
  const std::string output = RunIsql(database_, sql);
  EXPECT_EQ(IsqlListValue(output, "PENDENTES_1"), "22");
  EXPECT_EQ(IsqlListValue(output, "PENDENTES_2"), "13");
  EXPECT_EQ(IsqlListValue(output, "PENDENTES_3"), "3");
  EXPECT_EQ(IsqlListValue(output, "CANCELADAS"), "2");
}

TEST_F(DemoDatabaseTest, InvoiceWithoutXmlIsServedByTheProcedure) {
  const std::string output = RunIsql(
      database_,
      "SET LIST ON;\n"
      "SELECT N.Empresa || '/' || N.IdNota AS SEM_XML, "
      "IIF(POSITION(N.Chave IN P.XML) > 0, 'S', 'N') AS TEM_CHAVE, "
      "CAST(SUBSTRING(P.XML FROM 1 FOR 5) AS VARCHAR(5) CHARACTER SET OCTETS) AS INICIO "
      "FROM TNFeNota N CROSS JOIN SP_XML_NFE_EXTERNO(N.Empresa, N.IdNota) P WHERE N.XML_NFe IS NULL;");
  EXPECT_EQ(IsqlListValue(output, "SEM_XML"), "1/9");
  EXPECT_EQ(IsqlListValue(output, "TEM_CHAVE"), "S");
  EXPECT_EQ(IsqlListValue(output, "INICIO"), "3C3F786D6C");  // "<?xml"
}

TEST_F(DemoDatabaseTest, StoredXmlIsUtf8AndCarriesItsAccessKey) {
  const std::string output = RunIsql(
      database_,
      "SET LIST ON;\n"
      "SELECT COUNT(*) AS COM_XML, "
      "SUM(IIF(POSITION(CAST(x'C3A7C3A36F' AS VARCHAR(5) CHARACTER SET OCTETS) IN XML_NFe) > 0, 1, 0)) AS UTF8, "
      "SUM(IIF(POSITION('Id=\"NFe' || Chave || '\"' IN XML_NFe) > 0, 1, 0)) AS CHAVE_NO_ID "
      "FROM TNFeNota WHERE Empresa = 1 AND XML_NFe IS NOT NULL;");
  EXPECT_EQ(IsqlListValue(output, "COM_XML"), "23");
  EXPECT_EQ(IsqlListValue(output, "UTF8"), "23");  // "ção" of the issuer's name as UTF-8 bytes
  EXPECT_EQ(IsqlListValue(output, "CHAVE_NO_ID"), "23");
}

TEST_F(DemoDatabaseTest, ScriptRefusesToOverwriteAnExistingDatabase) {
  const auto before = std::filesystem::file_size(database_);
  EXPECT_NE(MakeDemoDatabase(database_), 0);
  EXPECT_EQ(std::filesystem::file_size(database_), before);
}

}  // namespace
}  // namespace tessaran::testing
