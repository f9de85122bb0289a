// The agent's session over the embedded ERP database: what the session holds after selecting a
// company, and that the company walk leaves it alone.

#include "agent/sessao_ativa.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "erp/erp_fixture.h"
#include "foundation/data/exception_handler.h"
#include "foundation/data/kro_query.h"
#include "foundation/system_info.h"

namespace {

using ::testing::ThrowsMessage;

class SessaoAtivaTest : public erp_testing::ErpDatabaseTest {};

TEST_F(SessaoAtivaTest, SelectingCompanyOneFillsTheSessionVariables) {
  TSessaoAtiva sessao;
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
  TSessaoAtiva sessao;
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
  TSessaoAtiva sessao;
  sessao.SelecionarEmpresa(1);
  sessao.SelecionarEmpresa(7);
  EXPECT_EQ(sessao.IdEmpresa(), 7);
  EXPECT_EQ(sessao.Empresa()->GetNomeFantasia(), "LOJA SETE");
  EXPECT_EQ(ParametrosAtivos->Empresa(), 7);
  EXPECT_EQ(Parametro(TParametroEnum::GerIdCidadePadrao).AsInteger(), 200);
  EXPECT_DOUBLE_EQ(Parametro(TParametroEnum::GerMulta).AsFloat(), 0);
}

TEST_F(SessaoAtivaTest, AMissingCompanyRaisesAndLeavesTheNewObjectsInPlace) {
  TSessaoAtiva sessao;
  EXPECT_THAT([&] { sessao.SelecionarEmpresa(42); }, ThrowsMessage<ERecordNotFound>("Empresa 42 não localizada !!!"));
  EXPECT_NE(sessao.Empresa(), nullptr);
  EXPECT_NE(UsuarioAtivo, nullptr);
  EXPECT_NE(ParametrosAtivos, nullptr);
}

TEST_F(SessaoAtivaTest, TerminalAndSessionInformation) {
  TSessaoAtiva sessao;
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
    auto sessao = std::make_unique<TSessaoAtiva>();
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

}  // namespace
