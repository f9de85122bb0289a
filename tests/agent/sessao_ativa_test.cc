// The agent's session over the embedded ERP database: what the session holds after selecting a
// company, that the company walk leaves it alone, and that each company of the walk is processed,
// and reported when it crashes, as itself.

#include "agent/sessao_ativa.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "agent/tessaran_app.h"
#include "agent/tessaran_app_access.h"
#include "erp/erp_fixture.h"
#include "foundation/configuracoes.h"
#include "foundation/data/exception_handler.h"
#include "foundation/data/kro_query.h"
#include "foundation/format.h"
#include "foundation/system_info.h"
#include "support/http_listener.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

namespace {

using ::testing::ThrowsMessage;

class SessaoAtivaTest : public erp_testing::ErpDatabaseTest {};

TEST_F(SessaoAtivaTest, SelectingCompanyOneFillsTheSessionVariables) {
  TSessaoAtiva sessao(TScramblerSettings::Defaults());
  EXPECT_EQ(sessao.Empresa(), nullptr);
  EXPECT_EQ(sessao.Usuario(), nullptr);
  EXPECT_EQ(sessao.Parametros(), nullptr);

  sessao.SelecionarEmpresa(1);
  ASSERT_NE(sessao.Empresa(), nullptr);
  EXPECT_EQ(sessao.IdEmpresa(), 1);
  EXPECT_EQ(sessao.Empresa()->GetNomeFantasia(), "LOJA UM");
  ASSERT_NE(sessao.Usuario(), nullptr);
  EXPECT_EQ(sessao.Usuario()->Nome, "TESSARAN");
  EXPECT_EQ(sessao.Usuario()->IdUsuario, 0);
  EXPECT_EQ(sessao.IdUsuario(), 0);

  ASSERT_NE(sessao.Parametros(), nullptr);
  TParametros& parametros = *sessao.Parametros();
  EXPECT_EQ(parametros.Empresa(), 1);
  EXPECT_EQ(parametros.IdUsuario(), 0);
  EXPECT_EQ(parametros.Estacao(), ComputerName() + "-" + SystemUserName());
  EXPECT_EQ(parametros[TParametroEnum::GerIdCidadePadrao].AsInteger(), 100);
  EXPECT_EQ(parametros[TParametroEnum::GerJurosTipo].AsInteger(), 2);
  EXPECT_EQ(parametros[TParametroEnum::GerJurosCarencia].AsInteger(), 5);
  EXPECT_DOUBLE_EQ(parametros[TParametroEnum::GerJuros].AsFloat(), 1.5);
  EXPECT_DOUBLE_EQ(parametros[TParametroEnum::GerMulta].AsFloat(), 2.25);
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
  TParametros& parametros = *sessao.Parametros();
  EXPECT_EQ(parametros[TParametroEnum::GerJurosTipo].AsInteger(), 2);
  EXPECT_DOUBLE_EQ(parametros[TParametroEnum::GerMulta].AsFloat(), 2.25);
  EXPECT_EQ(parametros[TParametroEnum::GerIdCidadePadrao].AsInteger(), 100);
}

TEST_F(SessaoAtivaTest, SelectingAgainRebuildsTheObjectsForTheNewCompany) {
  TSessaoAtiva sessao(TScramblerSettings::Defaults());
  sessao.SelecionarEmpresa(1);
  sessao.SelecionarEmpresa(7);
  EXPECT_EQ(sessao.IdEmpresa(), 7);
  EXPECT_EQ(sessao.Empresa()->GetNomeFantasia(), "LOJA SETE");
  EXPECT_EQ(sessao.Parametros()->Empresa(), 7);
  EXPECT_EQ((*sessao.Parametros())[TParametroEnum::GerIdCidadePadrao].AsInteger(), 200);
  EXPECT_DOUBLE_EQ((*sessao.Parametros())[TParametroEnum::GerMulta].AsFloat(), 0);
}

TEST_F(SessaoAtivaTest, AMissingCompanyRaisesAndLeavesTheNewObjectsInPlace) {
  TSessaoAtiva sessao(TScramblerSettings::Defaults());
  EXPECT_THAT([&] { sessao.SelecionarEmpresa(42); }, ThrowsMessage<ERecordNotFound>("Empresa 42 não localizada !!!"));
  EXPECT_NE(sessao.Empresa(), nullptr);
  EXPECT_NE(sessao.Usuario(), nullptr);
  EXPECT_NE(sessao.Parametros(), nullptr);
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

TEST_F(SessaoAtivaTest, TheCrashReportOutsideACompanyTellsTheSession) {
  TSessaoAtiva sessao(TScramblerSettings::Defaults());
  sessao.SelecionarEmpresa(1);
  const TSessionFacts facts = sessao.FatosDoRelatorio();
  EXPECT_TRUE(facts.Active);
  EXPECT_EQ(facts.NomeFantasia, "LOJA UM");
  EXPECT_EQ(facts.RazaoSocial, "Loja Um Ltda");
  EXPECT_EQ(facts.Usuario, "TESSARAN");
  EXPECT_EQ(facts.Terminal, sessao.Terminal());
}

// An application on two workers, as the run makes it, over the test's database.
class CaminhadaTest : public SessaoAtivaTest {
 protected:
  void SetUp() override {
    SessaoAtivaTest::SetUp();
    const std::string ini = (dir_.path() / "Zerb.ini").string();
    std::ofstream(ini) << "[Dados]\nDataBase=" << DatabasePath()
                       << "\n[FTP]\nHost=127.0.0.1\n[Tessaran]\nTrabalhadores=2\n";
    app_ = std::make_unique<TTessaranApp>(TCommandLine({}));
    TTessaranAppAccess::SetConfiguration(*app_, CarregarConfiguracoes(
        ini, LoadConfigDefaults((tessaran::testing::SourceDir() / "config" / "tessaran.defaults.ini").string()),
        app_->Log()));
    ASSERT_EQ(app_->Workers(), 2);
    app_->OpenDatabase();  // the pool the workers take their connections from
  }
  void TearDown() override {
    app_.reset();
    SessaoAtivaTest::TearDown();
  }

  tessaran::testing::TempDir dir_;
  std::unique_ptr<TTessaranApp> app_;
};

// The company loop on two workers: whatever reads a parameter during a company's processing is given
// that company's registry (its own rows, its city, its interest settings), while the session stays on
// company 1.
TEST_F(CaminhadaTest, EachCompanyOfTheLoopReadsItsOwnParameters) {
  ExecSQL("INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (71, 'SPEDCAMINHODOARQUIVO', "
          "'/sped/loja-sete', 7)");
  TSessaoAtiva sessao(TScramblerSettings::Defaults());
  sessao.SelecionarEmpresa(1);
  TTessaranApp& app = *app_;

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
  TTessaranAppAccess::ProcessarEmpresas(app, [&](TContextoEmpresa& contexto) {
    TParametros& parametros = contexto.Erp().Parametros;
    Lido lido{parametros.Empresa(), parametros[TParametroEnum::GerIdCidadePadrao].AsInteger(),
              parametros[TParametroEnum::GerJurosTipo].AsInteger(),
              parametros[TParametroEnum::SpedCaminhoDoArquivo].AsString(), std::this_thread::get_id() != principal};
    const std::lock_guard<std::mutex> guard(lock);
    lidos[contexto.Empresa().GetCodigo()] = lido;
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
  EXPECT_EQ(sessao.Parametros()->Empresa(), 1);
  EXPECT_EQ((*sessao.Parametros())[TParametroEnum::GerIdCidadePadrao].AsInteger(), 100);
  // Companies 5 and 6 cannot be loaded (a city that does not exist, an unknown CRT).
  EXPECT_EQ(app.EmpresasComFalha(), 2);
}

// A crash while two workers process the companies, the session on company 1: each report sent to the
// error-report server names the company whose processing crashed, never the session's; a crash
// outside any company names the session's.
TEST_F(CaminhadaTest, ACrashReportNamesTheCompanyWhoseProcessingCrashed) {
  app_->OpenSession();
  tessaran::testing::HttpListener servidor;
  TExceptionHandler handler(app_->Log());
  handler.ErrorReportHost = servidor.Host();
  handler.InternetConnected = [] { return true; };
  handler.IncludeDatabaseInfo = false;
  TTessaranAppAccess::SetExceptionHandler(
      *app_, [&](const std::exception& e, const TSessionFacts& fatos) { handler.HandleException(nullptr, e, fatos); });

  TTessaranAppAccess::ProcessarEmpresas(*app_, [](TContextoEmpresa& contexto) {
    const int codigo = contexto.Empresa().GetCodigo();
    if (codigo == 4 || codigo == 7) throw std::runtime_error(Format("falha na empresa %d", codigo));
  });
  EXPECT_FALSE(
      TTessaranAppAccess::ProcessarEmpresaProtegida(*app_, [] { throw std::runtime_error("falha fora das empresas"); }, {},
                                                app_->Log()));
  // The reports end as events; the bound only keeps a report that never ends from hanging the test,
  // and is the suite's, wide enough for a loaded machine.
  ASSERT_TRUE(handler.WaitForReports(std::chrono::seconds(60)));

  std::map<std::string, std::string> empresa_do_relatorio;
  for (const std::string& pedido : servidor.Requests()) {
    const nlohmann::json relatorio = nlohmann::json::parse(tessaran::testing::HttpBody(pedido));
    EXPECT_EQ(relatorio["Usuario"], "TESSARAN");
    EXPECT_EQ(relatorio["Terminal"], ComputerName() + "-" + SystemUserName());
    empresa_do_relatorio[relatorio["ExceptionMessage"].get<std::string>()] = relatorio["Empresa"].get<std::string>();
  }
  EXPECT_EQ(empresa_do_relatorio, (std::map<std::string, std::string>{
                                      {"falha na empresa 4", "SEM CIDADE"},
                                      {"falha na empresa 7", "LOJA SETE"},
                                      {"falha fora das empresas", "LOJA UM (Loja Um Ltda)"},
                                  }));
}

}  // namespace
