// The ERP schema script builds a working database, and the helpers tests rely on behave.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/free_port.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

namespace tessaran::testing {
namespace {

// isql prints "FIELD   value" lines under SET LIST ON; this returns the value of the first FIELD line.
std::string ListValue(const std::string& output, const std::string& field) {
  size_t at = 0;
  while ((at = output.find(field, at)) != std::string::npos) {
    const bool line_start = at == 0 || output[at - 1] == '\n';
    const size_t after = at + field.size();
    if (line_start && after < output.size() && output[after] == ' ') {
      const size_t begin = output.find_first_not_of(' ', after);
      const size_t end = output.find('\n', begin);
      return output.substr(begin, end - begin);
    }
    at = after;
  }
  return "<" + field + " not in output>\n" + output;
}

class SchemaTest : public ::testing::Test {
 protected:
  TempDir dir_{"schema-test"};
};

TEST_F(SchemaTest, CreatesTheTablesViewsAndProceduresTheAgentReads) {
  const auto database = CreateTestDatabase(dir_.path());
  ASSERT_TRUE(std::filesystem::exists(database));
  const char* const objects[][2] = {
      {"RELATION", "TGERPAISES"},      {"RELATION", "TGERESTADOS"},    {"RELATION", "TGERCIDADE"},
      {"RELATION", "TGEREMPRESA"},     {"RELATION", "TGERUSUARIO"},    {"RELATION", "TGERPARAMETROS"},
      {"RELATION", "TNFENOTA"},        {"PROCEDURE", "SP_XML_NFE_EXTERNO"},
  };
  std::string sql = "SET LIST ON;\n";
  for (const auto& object : objects) {
    const std::string kind = object[0];
    const std::string table = kind == "RELATION" ? "RDB$RELATIONS" : "RDB$PROCEDURES";
    sql += "SELECT COUNT(*) AS FOUND_" + std::string(object[1]) + " FROM " + table + " WHERE RDB$" + kind +
           "_NAME = '" + object[1] + "';\n";
  }
  const std::string output = RunIsql(database, sql);
  for (const auto& object : objects) {
    EXPECT_EQ(ListValue(output, "FOUND_" + std::string(object[1])), "1") << object[1];
  }
}

TEST_F(SchemaTest, ExportQueryColumnsAcceptAPendingInvoice) {
  const auto database = CreateTestDatabase(
      dir_.path(),
      "INSERT INTO TNFeNota (Empresa, IdNota, Chave, XML_NFe, DataEmissao, Data_Emissao, Status, Exportada)\n"
      "VALUES (1, 7, '35261212345678000195550010000000071000000070', '<nfeProc/>', CURRENT_DATE,\n"
      "        CURRENT_TIMESTAMP, 'P', 'N');");
  const std::string output = RunIsql(database,
                                     "SET LIST ON;\n"
                                     "SELECT COUNT(*) AS PENDENTES FROM TNFeNota WHERE Empresa = 1 "
                                     "AND DataEmissao >= DATEADD(-45 DAY TO CURRENT_DATE) "
                                     "AND Status IN ('P', 'C') AND Exportada = 'N';");
  EXPECT_EQ(ListValue(output, "PENDENTES"), "1");
}

TEST_F(SchemaTest, ExternalXmlProcedureServesTheStoredBytesOrNoRow) {
  // "ç" and "ã" must come back as their UTF-8 bytes: the archive holds the document as stored.
  const auto database = CreateTestDatabase(
      dir_.path(),
      "INSERT INTO TNFeNota (Empresa, IdNota, Chave, Status, Exportada, DataEmissao)\n"
      "VALUES (2, 40, '35261212345678000195550010000000401000000400', 'P', 'N', CURRENT_DATE);\n"
      "INSERT INTO TNFeXmlExterno (Empresa, IdNota, XML) VALUES (2, 40, '<xNome>Ação</xNome>');\n"
      "INSERT INTO TNFeXmlExterno (Empresa, IdNota, XML) VALUES (1, 40, '<outra/>');");
  const std::string output = RunIsql(
      database,
      "SET LIST ON;\n"
      "SELECT CAST(XML AS VARCHAR(100) CHARACTER SET OCTETS) AS XML_HEX FROM SP_XML_NFE_EXTERNO(2, 40);\n"
      "SELECT COUNT(*) AS SEM_XML FROM SP_XML_NFE_EXTERNO(2, 41);");
  // "<xNome>Ação</xNome>" in UTF-8.
  EXPECT_EQ(ListValue(output, "XML_HEX"), "3C784E6F6D653E41C3A7C3A36F3C2F784E6F6D653E");
  EXPECT_EQ(ListValue(output, "SEM_XML"), "0");
}

TEST_F(SchemaTest, FixtureTextIsStoredAsWindows1252) {
  const auto database = CreateTestDatabase(
      dir_.path(), "INSERT INTO TGerEstados (UF, Nome, CodigoIBGE, Pais) VALUES ('SP', 'São Paulo', 35, 'BR');");
  const std::string output = RunIsql(
      database, "SET LIST ON;\nSELECT CAST(Nome AS VARCHAR(20) CHARACTER SET OCTETS) AS NOME_HEX FROM TGerEstados;");
  EXPECT_EQ(ListValue(output, "NOME_HEX"), "53E36F205061756C6F");  // "São Paulo", ã as the single byte E3
}

TEST_F(SchemaTest, FailingFixtureRaisesWithIsqlMessageAndLeavesNoDatabase) {
  try {
    CreateTestDatabase(dir_.path(), "INSERT INTO TabelaQueNaoExiste (X) VALUES (1);");
    FAIL() << "no exception";
  } catch (const TestDatabaseError& error) {
    EXPECT_NE(std::string(error.what()).find("TABELAQUENAOEXISTE"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "erp.fdb"));
}

TEST_F(SchemaTest, RunIsqlRaisesOnAFailingStatement) {
  const auto database = CreateTestDatabase(dir_.path());
  EXPECT_THROW(RunIsql(database, "SELECT Coluna_Inexistente FROM TNFeNota;"), TestDatabaseError);
}

TEST(TempDirTest, FolderExistsWhileAliveAndIsRemovedWithItsContent) {
  std::filesystem::path kept;
  {
    TempDir first;
    TempDir second;
    kept = first.path();
    EXPECT_TRUE(std::filesystem::is_directory(kept));
    EXPECT_NE(first.path(), second.path());
    std::filesystem::create_directories(first / "a" / "b");
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(FreeTcpPortTest, PortCanBeBoundOnLoopback) {
  const int port = FreeTcpPort();
  ASSERT_GT(port, 0);
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
}

}  // namespace
}  // namespace tessaran::testing
