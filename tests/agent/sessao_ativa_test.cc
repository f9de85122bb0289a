// The agent's session over the embedded ERP database: what the session holds after selecting a
// company, and that the company walk leaves it alone.

#include "agent/sessao_ativa.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "agent/tessaran_app.h"
#include "erp/erp_fixture.h"
#include "foundation/configuracoes.h"
#include "foundation/data/exception_handler.h"
#include "foundation/data/kro_query.h"
#include "foundation/system_info.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

namespace {

using ::testing::ThrowsMessage;

class SessaoAtivaTest : public erp_testing::ErpDatabaseTest {};

TEST_F(SessaoAtivaTest, SelectingCompanyOneFillsTheSessionVariables) {
  TSessaoAtiva sessao(TScramblerSettings::Defaults());
  EXPECT_EQ(sessao.Empresa(), nullptr);
  EXPECT_EQ(UsuarioAtivo, nullptr);
  EXPECT_EQ(ParametrosAtivos, nullptr);

  sessao.SelecionarEmpresa(1);
  ASSERT_NE(sessao.Empresa(), nullptr);
  EXPECT_EQ(sessao.IdEmpresa(), 1);
  EXPECT_EQ(sessao.Empresa()->GetNomeFantasia(), "LOJA UM");
  ASSERT_NE(UsuarioAtivo, nullptr);
  EXPECT_EQ(UsuarioAtivo, sessao.Usuario());
  EXPECT_EQ(UsuarioAtivo->Nome, "TESSARAN");
  EXPECT_EQ(UsuarioAtivo->IdUsuario, 0);
  EXPECT_EQ(sessao.IdUsuario(), 0);

  ASSERT_NE(ParametrosAtivos, nullptr);
  EXPECT_EQ(ParametrosAtivos->Empresa(), 1);
  EXPECT_EQ(ParametrosAtivos->IdUsuario(), 0);
  EXPECT_EQ(ParametrosAtivos->Estacao(), ComputerName() + "-" + SystemUserName());
  EXPECT_EQ(Parametro(TParametroEnum::GerIdCidadePadrao).AsInteger(), 100);
  EXPECT_EQ(Parametro(TParametroEnum::GerJurosTipo).AsInteger(), 2);
  EXPECT_EQ(Parametro(TParametroEnum::GerJurosCarencia).AsInteger(), 5);
  EXPECT_DOUBLE_EQ(Parametro(TParametroEnum::GerJuros).AsFloat(), 1.5);
  EXPECT_DOUBLE_EQ(Parametro(TParametroEnum::GerMulta).AsFloat(), 2.25);
  // Held in memory only.
  EXPECT_EQ(QueryValueNoParams("SELECT COUNT(*) FROM TGerParametros").AsInt64(), 0);
}

TEST_F(SessaoAtivaTest, TheCompanyWalkLeavesTheSessionOnItsCompany) {
  TSessaoAtiva sessao(TScramblerSettings::Defaults());
  sessao.SelecionarEmpresa(1);
  TEmpresa* ativa = sessao.Empresa();
  int visitadas = 0;
  ParaCadaEmpresa([&](TEmpresa&) { ++visitadas; },
                  [](int, const std::function<void()>& passo) {
                    try {
                      passo();
                    } catch (const std::exception&) {
                    }
                  });
  EXPECT_EQ(visitadas, 3);
  EXPECT_EQ(sessao.Empresa(), ativa);
  EXPECT_EQ(sessao.IdEmpresa(), 1);
  EXPECT_EQ(sessao.Empresa()->GetNomeFantasia(), "LOJA UM");
  // Companies 4 and 7 carry no interest settings; the session keeps company 1's.
  EXPECT_EQ(Parametro(TParametroEnum::GerJurosTipo).AsInteger(), 2);
  EXPECT_DOUBLE_EQ(Parametro(TParametroEnum::GerMulta).AsFloat(), 2.25);
  EXPECT_EQ(Parametro(TParametroEnum::GerIdCidadePadrao).AsInteger(), 100);
}

TEST_F(SessaoAtivaTest, SelectingAgainRebuildsTheObjectsForTheNewCompany) {
  TSessaoAtiva sessao(TScramblerSettings::Defaults());
  sessao.SelecionarEmpresa(1);
  sessao.SelecionarEmpresa(7);
  EXPECT_EQ(sessao.IdEmpresa(), 7);
  EXPECT_EQ(sessao.Empresa()->GetNomeFantasia(), "LOJA SETE");
  EXPECT_EQ(ParametrosAtivos->Empresa(), 7);
  EXPECT_EQ(Parametro(TParametroEnum::GerIdCidadePadrao).AsInteger(), 200);
  EXPECT_DOUBLE_EQ(Parametro(TParametroEnum::GerMulta).AsFloat(), 0);
}

TEST_F(SessaoAtivaTest, AMissingCompanyRaisesAndLeavesTheNewObjectsInPlace) {
  TSessaoAtiva sessao(TScramblerSettings::Defaults());
  EXPECT_THAT([&] { sessao.SelecionarEmpresa(42); }, ThrowsMessage<ERecordNotFound>("Empresa 42 não localizada !!!"));
  EXPECT_NE(sessao.Empresa(), nullptr);
  EXPECT_NE(UsuarioAtivo, nullptr);
  EXPECT_NE(ParametrosAtivos, nullptr);
}

TEST_F(SessaoAtivaTest, TerminalAndSessionInformation) {
  TSessaoAtiva sessao(TScramblerSettings::Defaults());
  sessao.SelecionarEmpresa(1);
  const std::string terminal = ComputerName() + "-" + SystemUserName();
  EXPECT_EQ(sessao.Terminal(), terminal);
  EXPECT_EQ(sessao.MontarNomeTerminal(), terminal);
  EXPECT_LE(terminal.size(), 31u);
  EXPECT_EQ(sessao.TextoVazio(), "");
  EXPECT_EQ(sessao.InformacoesSessao(), (std::vector<std::string>{"IdUsuario=0", "Terminal=" + terminal}));
}

TEST_F(SessaoAtivaTest, TheCrashReportReadsTheSessionOnlyWhileItLives) {
  {
    auto sessao = std::make_unique<TSessaoAtiva>(TScramblerSettings::Defaults());
    sessao->SelecionarEmpresa(1);
    ASSERT_TRUE(ActiveSessionFacts);
    const TSessionFacts facts = ActiveSessionFacts();
    EXPECT_TRUE(facts.Active);
    EXPECT_EQ(facts.NomeFantasia, "LOJA UM");
    EXPECT_EQ(facts.RazaoSocial, "Loja Um Ltda");
    EXPECT_EQ(facts.Usuario, "TESSARAN");
    EXPECT_EQ(facts.Terminal, sessao->Terminal());
    sessao.reset();
  }
  EXPECT_FALSE(ActiveSessionFacts);
  EXPECT_EQ(UsuarioAtivo, nullptr);
  EXPECT_EQ(ParametrosAtivos, nullptr);
}

// The company loop on two workers: whatever reads a parameter during a company's processing gets that
// company's value (its own rows, its city, its interest settings), while the session, and the main
// thread reading through it, stay on company 1.
TEST_F(SessaoAtivaTest, EachCompanyOfTheLoopReadsItsOwnParameters) {
  ExecSQL("INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (71, 'SPEDCAMINHODOARQUIVO', "
          "'/sped/loja-sete', 7)");
  TSessaoAtiva sessao(TScramblerSettings::Defaults());
  sessao.SelecionarEmpresa(1);
  tessaran::testing::TempDir dir;
  const std::string ini = (dir.path() / "Zerb.ini").string();
  std::ofstream(ini) << "[Dados]\nDataBase=" << DatabasePath() << "\n[FTP]\nHost=127.0.0.1\n[Tessaran]\nTrabalhadores=2\n";
  TTessaranApp app(TCommandLine({}));
  app.SetConfiguration(CarregarConfiguracoes(
      ini, LoadConfigDefaults((tessaran::testing::SourceDir() / "config" / "tessaran.defaults.ini").string())));
  ASSERT_EQ(app.Workers(), 2);

  struct Lido {
    int empresa_do_registro = 0;
    int cidade = 0;
    int juros_tipo = 0;
    std::string pasta;
    bool fora_da_thread_principal = false;
  };
  std::mutex lock;
  std::map<int, Lido> lidos;
  const std::thread::id principal = std::this_thread::get_id();
  app.ProcessCompanies([&](TEmpresa& empresa) {
    Lido lido{ParametrosAtivos->Empresa(), Parametro(TParametroEnum::GerIdCidadePadrao).AsInteger(),
              Parametro(TParametroEnum::GerJurosTipo).AsInteger(),
              Parametro(TParametroEnum::SpedCaminhoDoArquivo).AsString(), std::this_thread::get_id() != principal};
    const std::lock_guard<std::mutex> guard(lock);
    lidos[empresa.GetCodigo()] = lido;
  });
  ExecSQL("DELETE FROM TGerParametros");

  ASSERT_EQ(lidos.size(), 3u);
  const std::string padrao = lidos.at(1).pasta;
  EXPECT_NE(padrao, "/sped/loja-sete");
  for (const auto& [codigo, cidade, juros_tipo, pasta] :
       {std::tuple{1, 100, 2, padrao}, std::tuple{4, 0, 0, padrao}, std::tuple{7, 200, 0, std::string("/sped/loja-sete")}}) {
    SCOPED_TRACE(codigo);
    EXPECT_EQ(lidos.at(codigo).empresa_do_registro, codigo);
    EXPECT_EQ(lidos.at(codigo).cidade, cidade);
    EXPECT_EQ(lidos.at(codigo).juros_tipo, juros_tipo);
    EXPECT_EQ(lidos.at(codigo).pasta, pasta);
    EXPECT_TRUE(lidos.at(codigo).fora_da_thread_principal);
  }
  // The session's own registry, on the main thread, is company 1's all along.
  EXPECT_EQ(ParametrosAtivos->Empresa(), 1);
  EXPECT_EQ(Parametro(TParametroEnum::GerIdCidadePadrao).AsInteger(), 100);
  // Companies 5 and 6 cannot be loaded (a city that does not exist, an unknown CRT).
  EXPECT_EQ(app.FailedCompanies(), 2);
}

}  // namespace
