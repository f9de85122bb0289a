// The rights of db/grants.sql, each revoked in turn from the agent's own user on the ERP's Firebird
// server: the configuration check (/T) tries every read and write of a run for real and names the
// very GRANT that is missing, and the run itself then fails on that right. The cases are the
// script's own rights, read from it as the program reads it: a table added to the script is a case.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "agent/agent_run_fixture.h"
#include "agent/direitos_banco.h"
#include "agent/local_ftp_server.h"
#include "agent/sped_run_fixture.h"
#include "support/firebird_server.h"
#include "support/test_database.h"

// The test's name says which right; its parameter prints as its GRANT.
void PrintTo(const TDireito& direito, std::ostream* os) { *os << direito.Grant("TESSARAN"); }

namespace fs = std::filesystem;
using namespace agent_run;
using tessaran::testing::FirebirdServer;

namespace {

constexpr char kUsuario[] = "TESSARAN";
constexpr char kSenha[] = "s3nha-do-agente";

std::vector<TDireito> DireitosDoScript() {
  return LerDireitos(tessaran::testing::ReadFile(tessaran::testing::SourceDir() / "db" / "grants.sql"));
}

std::string Revoke(const TDireito& d) {
  return "REVOKE " + d.Privilegio + (d.Coluna.empty() ? "" : " (" + d.Coluna + ")") + " ON " +
         (d.Procedimento ? "PROCEDURE " : "") + d.Objeto + " FROM " +
         (d.Procedure.empty() ? std::string("USER ") + kUsuario : "PROCEDURE " + d.Procedure) + ";\nCOMMIT;\n";
}

// How Firebird names the object of a refusal: "TABLE TESTPRODUTO", "COLUMN TNFENOTA.EXPORTADA" ...
std::string Recusa(const TDireito& d) {
  return "no permission for " + d.Privilegio + " access to ";
}

// What this fixture's first run never does: read clients, card acquirers and receipts,
// registrations, other states' taxes and the inventory (data the fixture does not have), write the
// month's card receipts, the accountant's row or an ERP parameter (nothing to write), or change and
// remove the record of an earlier SPED file of the month (there is none yet). /T still tries each
// and names its GRANT above; a run over such data fails on them as on the others.
const std::set<std::string> kForaDaExecucaoDoTeste = {
    "SELECT TEstTributacaoEstados", "SELECT TFinAdquirente",     "SELECT TFinBandeira",
    "SELECT TFinBandeira_Adquirente", "SELECT TFisContribuinte", "SELECT TRecCliente",
    "SELECT TRecClienteConveniado", "SELECT TRecClienteEmpresa", "SELECT TRecClienteEndereco",
    "SELECT TRegRegistro",          "SELECT TRegRegistroForma",  "SELECT TSPDInventario",
    "SELECT TSPDInventarioProduto", "SELECT VCliente",           "UPDATE TSpdSped",
    "DELETE TSpdSped",              "INSERT TSpdContador",       "UPDATE TSpdContador",
    "SELECT TMovimentoCartao",      "INSERT TMovimentoCartao",   "UPDATE TMovimentoCartao",
    "INSERT TGerParametros",        "UPDATE TGerParametros",
};

std::vector<std::string> LinhasComErro(const std::string& out) {
  std::vector<std::string> linhas;
  std::istringstream in(out);
  for (std::string linha; std::getline(in, linha);)
    if (linha.rfind("ERRO ", 0) == 0) linhas.push_back(linha);
  return linhas;
}

class DireitosRunTest : public AgentRunTest, public ::testing::WithParamInterface<TDireito> {};

TEST_P(DireitosRunTest, TheCheckNamesTheMissingGrantAndTheRunFailsOnIt) {
  const TDireito& direito = GetParam();
  const std::string grant = direito.Grant(kUsuario);
  const std::string day10_of_previous_month =
      "DATEADD(9 DAY TO DATEADD(-1 MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1))";
  // One invoice whose XML only the ERP's procedure serves, so that the run calls it.
  const std::string xml_externo =
      "INSERT INTO TNFeNota (Empresa, IdNota, Chave, DataEmissao, Status, Exportada) VALUES (1, 4, '" + Key(1, 4) +
      "', CURRENT_DATE - 1, 'P', 'N');\n"
      "INSERT INTO TNFeXmlExterno (Empresa, IdNota, XML) VALUES (1, 4, '<nfeProc>1/4</nfeProc>');\n";
  MakeDatabase(std::string(sped_run::kRegistrations) + sped_run::Sale(1, 101, day10_of_previous_month) +
               sped_run::Sale(2, 101, day10_of_previous_month) + xml_externo);
  FirebirdServer server;
  const fs::path sped = dir_.path() / "sped";
  server.Isql(database_, sped_run::SpedFolder(sped));
  server.CreateUser(kUsuario, kSenha);
  server.Isql(database_, "INPUT '" + (tessaran::testing::SourceDir() / "db" / "grants.sql").string() + "';");
  server.Isql(database_, Revoke(direito));
  LocalFtpServer ftp(dir_.path() / "ftp", "agente", "segr3do");
  WriteServerIni(ftp.host(), "segr3do", server, kUsuario, kSenha);

  const RunResult check = Run({"--verificar"});
  EXPECT_EQ(check.exit_code, 1) << check.out;
  EXPECT_TRUE(Contains(check.out, "ERRO Permissão no banco de dados: ")) << check.out;
  // Every problem found is that right, and says to grant it as the script does.
  const std::vector<std::string> erros = LinhasComErro(check.out);
  ASSERT_FALSE(erros.empty()) << check.out;
  for (const std::string& erro : erros) {
    EXPECT_TRUE(Contains(erro, grant + " (db/grants.sql") || Contains(erro, grant + "; peça ao administrador"))
        << grant << "\n" << check.out;
    EXPECT_TRUE(Contains(erro, Recusa(direito))) << check.out;
  }
  EXPECT_TRUE(FilesIn(ftp.root()).empty());

  const RunResult run = Run({});
  const std::string log = LogOf(run);
  EXPECT_FALSE(Contains(log, kSenha));
  if (direito.Coluna.empty() && kForaDaExecucaoDoTeste.count(direito.Privilegio + " " + direito.Objeto) > 0) return;
  EXPECT_NE(run.exit_code, 0) << log;
  EXPECT_TRUE(Contains(log, Recusa(direito))) << log;
}

std::string NomeDoCaso(const ::testing::TestParamInfo<TDireito>& info) {
  std::string nome = info.param.Privilegio + "_" + (info.param.Coluna.empty() ? "" : info.param.Coluna + "_") +
                     info.param.Objeto + (info.param.Procedure.empty() ? "" : "_" + info.param.Procedure);
  for (char& c : nome)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return nome;
}

INSTANTIATE_TEST_SUITE_P(CadaDireito, DireitosRunTest, ::testing::ValuesIn(DireitosDoScript()), NomeDoCaso);

// The script is read as the program reads it: one right per privilege and column, the procedure's
// own apart; and a refusal of the database is matched to the right it asks for, the column's own
// before the whole table's, never a wider one.
TEST(DireitosBancoTest, TheScriptIsReadIntoOneRightPerPrivilegeAndColumn) {
  const std::vector<TDireito> direitos = LerDireitos(
      "/* a comment; with a semicolon */\nGRANT SELECT ON TGerEmpresa TO USER TESSARAN;\n"
      "GRANT SELECT, UPDATE (Exportada, IdSped) ON TNFeNota TO USER TESSARAN;\n"
      "GRANT EXECUTE ON PROCEDURE SP_X TO USER TESSARAN;\nGRANT SELECT ON TXml TO PROCEDURE SP_X;\n"
      "GRANT SELECT, INSERT, UPDATE ON TGerParametros TO USER TESSARAN;\nCOMMIT;\n");
  std::vector<std::string> grants;
  for (const TDireito& d : direitos) grants.push_back(d.Grant("AGENTE"));
  EXPECT_EQ(grants, (std::vector<std::string>{
                        "GRANT SELECT ON TGerEmpresa TO USER AGENTE",
                        "GRANT SELECT ON TNFeNota TO USER AGENTE",
                        "GRANT UPDATE (Exportada) ON TNFeNota TO USER AGENTE",
                        "GRANT UPDATE (IdSped) ON TNFeNota TO USER AGENTE",
                        "GRANT EXECUTE ON PROCEDURE SP_X TO USER AGENTE",
                        "GRANT SELECT ON TXml TO PROCEDURE SP_X",
                        "GRANT SELECT ON TGerParametros TO USER AGENTE",
                        "GRANT INSERT ON TGerParametros TO USER AGENTE",
                        "GRANT UPDATE ON TGerParametros TO USER AGENTE",
                    }));
  const struct {
    const char* mensagem;
    const char* grant;  // empty: no right of the script
  } casos[] = {
      {"no permission for SELECT access to TABLE TGERPARAMETROS\n-Effective user is TESSARAN",
       "GRANT SELECT ON TGerParametros TO USER AGENTE"},
      {"no permission for UPDATE access to COLUMN TNFENOTA.EXPORTADA", "GRANT UPDATE (Exportada) ON TNFeNota TO USER AGENTE"},
      {"no permission for UPDATE access to COLUMN TGERPARAMETROS.VALOR", "GRANT UPDATE ON TGerParametros TO USER AGENTE"},
      {"no permission for UPDATE access to COLUMN TNFENOTA.STATUS", ""},
      {"no permission for EXECUTE access to PROCEDURE SP_X", "GRANT EXECUTE ON PROCEDURE SP_X TO USER AGENTE"},
      {"no permission for SELECT access to TABLE TXML\n-At procedure 'SP_X'", "GRANT SELECT ON TXml TO PROCEDURE SP_X"},
      {"no permission for DELETE access to TABLE TGERPARAMETROS", ""},
      {"lock conflict on no wait transaction", ""},
  };
  for (const auto& c : casos) {
    const TDireito* d = DireitoRecusado(direitos, c.mensagem);
    EXPECT_EQ(d == nullptr ? "" : d->Grant("AGENTE"), c.grant) << c.mensagem;
  }
  EXPECT_THROW(LerDireitos("GRANT ALL ON TGerEmpresa TO USER TESSARAN;"), KroException);
}

// The program's own copy of the script is the repository's.
TEST(DireitosBancoTest, TheProgramsRightsAreThoseOfTheScript) {
  std::vector<std::string> programa, script;
  for (const TDireito& d : DireitosDoAgente()) programa.push_back(d.Grant("X"));
  for (const TDireito& d : DireitosDoScript()) script.push_back(d.Grant("X"));
  EXPECT_EQ(programa, script);
  EXPECT_GT(programa.size(), 40u);
}

}  // namespace
