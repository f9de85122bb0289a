#include "agent/sped_entregas.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A month counts as delivered only to the account that received it: after the FTP server or login
// changes, the same bytes are sent again; and a record from before the account was kept names none.
TEST(SpedEntregasTest, AFileCountsAsDeliveredOnlyToTheAccountThatReceivedIt) {
  tessaran::testing::TempDir dir("tessaran-entregas");
  const fs::path file = dir.path() / kSpedEntregasFileName;
  std::string aviso;
  TEntregasSped entregas = TEntregasSped::Carregar(file, aviso);
  entregas.Registrar(1, {"2026-11", "x-SPED.txt", "abc", "01/12/2026 06:30:00", "agente@ftp.a:21"});

  const TEntregasSped lidas = TEntregasSped::Carregar(file, aviso);
  EXPECT_EQ(aviso, "");
  struct Case {
    std::string periodo, nome, sha, destino;
    bool entregue;
  };
  const Case cases[] = {
      {"2026-11", "x-SPED.txt", "abc", "agente@ftp.a:21", true},
      {"2026-11", "x-SPED.txt", "abc", "agente@ftp.b:21", false},
      {"2026-11", "x-SPED.txt", "abc", "outro@ftp.a:21", false},
      {"2026-11", "x-SPED.txt", "abd", "agente@ftp.a:21", false},
      {"2026-10", "x-SPED.txt", "abc", "agente@ftp.a:21", false},
      {"2026-11", "x-SPED.txt", "abc", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lidas.JaEntregue(1, c.periodo, c.nome, c.sha, c.destino), c.entregue) << c.destino << " " << c.sha;
  EXPECT_FALSE(lidas.JaEntregue(2, "2026-11", "x-SPED.txt", "abc", "agente@ftp.a:21"));

  std::ofstream(file, std::ios::trunc)
      << R"({"empresas":{"1":{"periodo":"2026-11","arquivo_remoto":"x-SPED.txt","sha256":"abc",)"
      << R"("entregue_em":"01/12/2026 06:30:00"}}})";
  const TEntregasSped antigas = TEntregasSped::Carregar(file, aviso);
  ASSERT_NE(antigas.DaEmpresa(1), nullptr) << aviso;
  EXPECT_FALSE(antigas.JaEntregue(1, "2026-11", "x-SPED.txt", "abc", "agente@ftp.a:21"));
}

}  // namespace
