// What an instance keeps in its state folder besides the deliveries: the date of the last SPED upload
// (taken over from an older installation's INI file) and the last run's summary that --estado prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "agent/data_ultimo_sped.h"
#include "agent/resumo_execucao.h"
#include "foundation/configuracoes.h"
#include "foundation/date_time.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using tessaran::testing::ReadFile;
using tessaran::testing::SourceDir;
using tessaran::testing::TempDir;

std::unique_ptr<TConfiguracoes> Carregar(const fs::path& ini, const std::string& data, TLog& log) {
  std::ofstream(ini) << "[Dados]\nDataBase=erp.fdb\n[FTP]\nHost=ftp.example.com\n"
                     << (data.empty() ? "" : "[Tessaran]\nDataUltimoSPED=" + data + "\n");
  return CarregarConfiguracoes(ini.string(),
                               LoadConfigDefaults((SourceDir() / "config" / "tessaran.defaults.ini").string()), log);
}

// An installation that kept the date in its INI file goes on from it until a run records one in
// its state; from then on the state's date decides, the INI's is said to be unused, and a bad value
// is named where it stands.
TEST(DataUltimoSpedTest, TheStateDecidesAndAnOlderIniDateIsTakenOverUntilThen) {
  TempDir dir;
  tessaran::testing::LogCapture log;
  const fs::path ini = dir.path() / "Zerb.ini", estado = dir.path() / kEstadoFileName;
  const std::string ini_antes = "[Dados]\nDataBase=erp.fdb\n[FTP]\nHost=ftp.example.com\n[Tessaran]\nDataUltimoSPED=01/11/2026\n";

  std::unique_ptr<TConfiguracoes> config = Carregar(ini, "01/11/2026", log.Log());
  AssumirDataUltimoSped(*config, estado, log.Log());
  EXPECT_EQ(config->DataUltimoSped, EncodeDate(2026, 11, 1));
  EXPECT_FALSE(fs::exists(estado));
  EXPECT_TRUE(log.Lines().empty());

  GravarDataUltimoSped(estado, "02/12/2026");
  EXPECT_EQ(ReadFile(estado), "[Tessaran]\r\nDataUltimoSPED=02/12/2026\r\n");
  EXPECT_EQ(fs::status(estado).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  config = Carregar(ini, "01/11/2026", log.Log());
  AssumirDataUltimoSped(*config, estado, log.Log());
  EXPECT_EQ(config->DataUltimoSped, EncodeDate(2026, 12, 2));
  EXPECT_EQ(ReadFile(ini), ini_antes);  // the configuration is never written
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_THAT(log.Lines()[0], HasSubstr("[Tessaran] DataUltimoSPED em " + ini.string() + " (01/11/2026) não é mais "
                                        "usada: a data do último envio do SPED fica em " + estado.string()));

  // Without an INI date nothing is said; a date the state holds that is no date is named there.
  log.Clear();
  GravarDataUltimoSped(estado, "31/02/2026");
  config = Carregar(ini, "", log.Log());
  AssumirDataUltimoSped(*config, estado, log.Log());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(config->DataUltimoSped, 0);
  EXPECT_THAT(ConferirDataUltimoSped(*config, EncodeDate(2026, 12, 13)),
              HasSubstr("DataUltimoSPED \"31/02/2026\" em " + estado.string() + " não é uma data válida"));
}

TResumoExecucao UmResumo() {
  TResumoExecucao r{"13/12/2026 06:30:00", "13/12/2026 06:34:10", 2, "01/12/2026", {}};
  r.Empresas.push_back({1, "Loja 1 (Id: 1)", false, 2, 1600, 12, TSituacaoSped::Entregue,
                        "11222333000181-SPED_01-11_a_30-11_(1).txt", ""});
  r.Empresas.push_back({2, "Loja Dois (Id: 2)", true, 0, 0, 40, TSituacaoSped::NaoEntregue,
                        "o envio ao FTP falhou: 550 sem espaço", ""});
  r.Empresas.push_back({3, "empresa (Id: 3)", true, 0, 0, -1, TSituacaoSped::NaoEntregue,
                        "não gerado: a empresa falhou antes (Conexão com o banco de dados perdida)",
                        "Conexão com o banco de dados perdida"});
  return r;
}

// The summary reads back as written and prints one line per company saying what went and what not.
TEST(ResumoExecucaoTest, TheSummaryReadsBackAndPrintsEachCompanysResult) {
  TempDir dir;
  const fs::path arquivo = dir.path() / kResumoFileName;
  GravarResumo(arquivo, UmResumo());
  std::string problema;
  const std::optional<TResumoExecucao> lido = LerResumo(arquivo, problema);
  ASSERT_TRUE(lido.has_value()) << problema;
  EXPECT_EQ(*lido, UmResumo());
  EXPECT_EQ(TextoDoResumo(*lido),
            "Última execução: de 13/12/2026 06:30:00 a 13/12/2026 06:34:10, código de saída 2 (parte do trabalho "
            "falhou ou foi interrompida)\n"
            "Último envio do SPED de todas as empresas: 01/12/2026\n"
            "Empresa Loja 1 (Id: 1): ok; 2 arquivo(s) de XMLs enviado(s) com 1600 nota(s); 12 nota(s) pendente(s); "
            "SPED entregue (11222333000181-SPED_01-11_a_30-11_(1).txt)\n"
            "Empresa Loja Dois (Id: 2): COM FALHA; 0 arquivo(s) de XMLs enviado(s) com 0 nota(s); 40 nota(s) "
            "pendente(s); SPED NÃO entregue: o envio ao FTP falhou: 550 sem espaço\n"
            "Empresa empresa (Id: 3): COM FALHA; 0 arquivo(s) de XMLs enviado(s) com 0 nota(s); notas pendentes não "
            "contadas; SPED NÃO entregue: não gerado: a empresa falhou antes (Conexão com o banco de dados perdida)\n");
}

// No summary yet, and one that is not a summary: --estado says which, on the error output, and
// exits 1; a damaged file is never taken for a run.
TEST(ResumoExecucaoTest, NoSummaryOrADamagedOneIsSaidAndExitsOne) {
  TempDir dir;
  const fs::path arquivo = dir.path() / kResumoFileName;
  const struct {
    const char* name;
    const char* content;  // nullptr: no file
    const char* said;
  } cases[] = {
      {"no run yet", nullptr, "Nenhuma execução registrada em "},
      {"not JSON", "{\"inicio\": ", "não é válido"},
      {"another document", "{\"empresas\": 3}", "não é válido"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(arquivo);
    if (c.content != nullptr) std::ofstream(arquivo) << c.content;
    const fs::path out = dir.path() / "out", err = dir.path() / "err";
    std::FILE* o = std::fopen(out.c_str(), "w");
    std::FILE* e = std::fopen(err.c_str(), "w");
    EXPECT_EQ(MostrarEstado(arquivo, o, e), 1);
    std::fclose(o);
    std::fclose(e);
    EXPECT_EQ(ReadFile(out), "");
    EXPECT_THAT(ReadFile(err), HasSubstr(c.said));
    EXPECT_THAT(ReadFile(err), HasSubstr(arquivo.string()));
  }
}

}  // namespace
