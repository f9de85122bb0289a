// The ERP parameter registry against the ERP schema: which row wins, the typed getters and what a
// save writes.

#include "erp/parametros.h"
#include "erp/parametros_tabela.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "erp_fixture.h"
#include "foundation/data/kro_query.h"
#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/system_info.h"
#include "foundation/text.h"
#include "support/fixed_clock.h"

namespace {

using ::testing::ThrowsMessage;

using P = TParametroEnum;

// Every registry in this file is built for this context, company 1 and user 5, unless a test names
// another.
constexpr int kEmpresa = 1;
constexpr int kUsuario = 5;

// Says which station a stored row names: NULL, this machine's own key, or a fixed other name.
enum class Est { Nula, Esta, Outra };

// One stored row; a missing company, user or value is NULL.
struct Linha {
  int id;
  std::string nome;
  std::optional<int> empresa;
  std::optional<int> usuario;
  // Est::Esta is written as EstaEstacao() and Est::Outra as "OUTRA-maquina".
  Est estacao;
  std::optional<std::string> valor;
};

// The station key for this machine is the computer name and the system user joined by "-". This is
// the same text TParametro::Estacao() is expected to hold.
std::string EstaEstacao() { return ComputerName() + "-" + SystemUserName(); }

class ParametrosTest : public erp_testing::ErpDatabaseTest {
 protected:
  // Every test starts from an empty parameter table so only the rows it inserts apply. The suite
  // shares one database, so an earlier test's rows would otherwise remain.
  void SetUp() override {
    ErpDatabaseTest::SetUp();
    ExecSQL("DELETE FROM TGerParametros");
  }

  // Rows are inserted with bound parameters, so texts with quotes reach the table as given, and
  // each empty optional binds NULL.
  static void Inserir(const std::vector<Linha>& linhas) {
    for (const Linha& l : linhas) {
      IQueryPtr q = NewQuery();
      q->SQL().SetText(
          "INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa, IdUsuario, Estacao) "
          "VALUES (:id, :nome, :valor, :empresa, :usuario, :estacao)");
      q->ParamByName("id").SetAsInteger(l.id);
      q->ParamByName("nome").SetAsString(l.nome);
      q->ParamByName("valor").SetValue(l.valor ? Variant(*l.valor) : Variant::Null());
      q->ParamByName("empresa").SetValue(l.empresa ? Variant(*l.empresa) : Variant::Null());
      q->ParamByName("usuario").SetValue(l.usuario ? Variant(*l.usuario) : Variant::Null());
      // The nested conditional maps the enum to NULL, this station's key, or the other machine's
      // name.
      q->ParamByName("estacao").SetValue(l.estacao == Est::Nula   ? Variant::Null()
                                         : l.estacao == Est::Esta ? Variant(EstaEstacao())
                                                                  : Variant("OUTRA-maquina"));
      q->ExecSQL();
    }
  }

  // Every row of the table as "id:E=1 U=- S=esta V=x", in id order.
  static std::vector<std::string> Linhas() {
    std::vector<std::string> out;
    IQueryPtr q = OpenQuery("SELECT IdParametro, Parametro, Empresa, IdUsuario, Estacao, Valor FROM TGerParametros "
                            "ORDER BY IdParametro");
    // Rows come ordered by IdParametro, which is why the expected vectors list them by id.
    for (; !q->Eof(); q->Next()) {
      // A NULL column is written as "-", so it is told apart from an empty text.
      auto chave = [&](const char* campo) {
        TField& f = q->FieldByName(campo);
        return f.IsNull() ? std::string("-") : f.AsString();
      };
      std::string estacao = chave("Estacao");
      // This machine's key is shown as "esta" so the expected strings do not depend on the machine
      // running the test.
      if (estacao == EstaEstacao()) estacao = "esta";
      out.push_back(q->FieldByName("IdParametro").AsString() + ":" + q->FieldByName("Parametro").AsString() +
                    " E=" + chave("Empresa") + " U=" + chave("IdUsuario") + " S=" + estacao +
                    " V=" + chave("Valor"));
    }
    return out;
  }
};

// The kind follows the default's Variant type. Any integer width, Byte included, is tpInteiro. A
// date is tpTexto rather than a number. A Currency counts as tpReal, like a double.
TEST(TipoDoValorTest, TheKindFollowsTheDefaultsType) {
  struct Caso {
    Variant padrao;
    TTipoParametro tipo;
  } casos[] = {
      {Variant(3), TTipoParametro::tpInteiro},
      {Variant(int64_t{3}), TTipoParametro::tpInteiro},
      {Variant::OfType(TVarType::Byte, Variant(3)), TTipoParametro::tpInteiro},
      {Variant("x"), TTipoParametro::tpTexto},
      {Variant::FromDate(46000.5), TTipoParametro::tpTexto},
      {Variant(false), TTipoParametro::tpLogico},
      {Variant(1.5), TTipoParametro::tpReal},
      {Variant(Currency::FromRaw(542000)), TTipoParametro::tpReal},
  };
  // The variant's text is streamed as the failure note, so a failing case can be told apart.
  for (const Caso& c : casos) EXPECT_EQ(TipoDoValor(c.padrao), c.tipo) << c.padrao.AsString();
  // Both an unassigned Variant and Null have no kind and throw the same message.
  for (const Variant& v : {Variant(), Variant::Null()}) {
    EXPECT_THAT([&] { TipoDoValor(v); }, ThrowsMessage<Exception>("Tipo de parâmetro não suportado!"));
  }
}

// The ordinals are the ERP's: its programs know a parameter by its position, so a line moved, inserted
// or renamed in the list breaks the rows already stored. A sample across the whole range, the
// neighbours of each other included.
TEST(ParametroListaTest, EachValueReadsItsOwnRowAtTheOrdinalTheErpKnows) {
  struct Caso {
    P parametro;
    int ordinal;
    const char* nome;
  } casos[] = {
      {P::GerCaixaPadrao, 0, "GerCaixaPadrao"},
      {P::GerIdCidadePadrao, 10, "GerIdCidadePadrao"},
      {P::GerMulta, 15, "GerMulta"},
      {P::GerJuros, 16, "GerJuros"},
      {P::EstAlmoxPadrao, 33, "EstAlmoxPadrao"},
      {P::CtaDeposito, 34, "CtaDeposito"},
      {P::PROPRIO_BaseDoRemetente, 146, "PROPRIO_BaseDoRemetente"},
      {P::RecCondicaoEspecifica, 307, "RecCondicaoEspecifica"},
      {P::RecIdCondicaoEspecifica, 308, "RecIdCondicaoEspecifica"},
      {P::DFeDataHoraContingencia, 395, "DFeDataHoraContingencia"},
      {P::SpedGeraEntradas, 466, "SpedGeraEntradas"},
      {P::SpedGeraFaturaNotas, 467, "SpedGeraFaturaNotas"},
      {P::SpedCST_CSOSNAproveitaCreditoICMS, 484, "SpedCST_CSOSNAproveitaCreditoICMS"},
      {P::CliImpedeCpfCnpjDuplicado, 583, "CliImpedeCpfCnpjDuplicado"},
      {P::EstContribuinteGrupoPisCofins, 596, "EstContribuinteGrupoPisCofins"},
      {P::PayGoSenhaTecnica, 653, "PayGoSenhaTecnica"},
      {P::POSControleChave, 706, "POSControleChave"},
      {P::CozumaMobileEmiteNFCeCartao, 727, "CozumaMobileEmiteNFCeCartao"},
      {P::CozumaMobileEmiteNFCePix, 728, "CozumaMobileEmiteNFCePix"},
  };
  // Each case makes three checks: the enum's ordinal, the name of the definition at that ordinal,
  // and the lookup by name giving the ordinal back.
  for (const Caso& c : casos) {
    EXPECT_EQ(static_cast<int>(c.parametro), c.ordinal) << c.nome;
    EXPECT_STREQ(DefinicoesParametros[static_cast<size_t>(c.parametro)].Nome, c.nome) << c.ordinal;
    EXPECT_EQ(IndiceDoParametro(c.nome), c.ordinal) << c.nome;
  }
  // 729 definitions make 728 the last ordinal, the last case above. A parameter added anywhere
  // before it would shift ordinals this test pins.
  EXPECT_EQ(ParametroCount, 729);
}

// The stored key is the upper-cased name: two names equal but for case would share their rows.
TEST(ParametroListaTest, EveryStoredKeyLeadsBackToItsOwnOrdinal) {
  // Every definition's upper-cased name must look back up to its own position. Two names differing
  // only in case would resolve to one position and fail for the other.
  for (int i = 0; i < ParametroCount; ++i) {
    const std::string chave = UpperCase(DefinicoesParametros[static_cast<size_t>(i)].Nome);
    EXPECT_EQ(IndiceDoParametro(chave), i) << chave;
  }
  // An unknown name gives -1 rather than throwing.
  EXPECT_EQ(IndiceDoParametro("NAOEXISTE"), -1);
}

TEST_F(ParametrosTest, RegistersEveryParameterUnderItsUpperCasedName) {
  // The constructor loads at once. With the table empty, every parameter is loaded, unchanged, and
  // has IdParametro 0 because no row exists.
  TParametros reg(kEmpresa, kUsuario);
  for (int i = 0; i < ParametroCount; ++i) {
    const TParametro& p = reg.GetItem(i);
    ASSERT_EQ(p.Indice(), i);
    EXPECT_TRUE(p.Carregado()) << p.Nome();
    EXPECT_FALSE(p.Alterado()) << p.Nome();
    EXPECT_EQ(p.IdParametro(), 0) << p.Nome();
    EXPECT_EQ(p.Nome(), UpperCase(DefinicoesParametros[static_cast<size_t>(i)].Nome)) << i;
  }
  // GetItem throws KroInvalidArgument for any ordinal outside 0 to ParametroCount - 1.
  EXPECT_THROW(reg.GetItem(ParametroCount), KroInvalidArgument);
  EXPECT_THROW(reg.GetItem(-1), KroInvalidArgument);
}

TEST_F(ParametrosTest, ParametersTheAgentReadsHaveTheirNamesDefaultsAndScopes) {
  // The fixed clock makes the time-based default predictable: DFeDataHoraContingencia defaults to
  // the clock's instant as text.
  const tessaran::testing::FixedClock relogio(EncodeDate(2026, 3, 14) + 0.5);
  // The fourth argument is the clock. The third holds the secret defaults and is empty here.
  TParametros reg(kEmpresa, kUsuario, {}, relogio);
  struct Caso {
    P parametro;
    const char* nome;
    TTipoParametro tipo;
    TEscopoParametro escopo;
    const char* padrao;  // the text of Padrao
  } casos[] = {
      {P::GerCaixaPadrao, "GERCAIXAPADRAO", TTipoParametro::tpInteiro, epEmpresa, "1"},
      {P::GerIdCidadePadrao, "GERIDCIDADEPADRAO", TTipoParametro::tpInteiro, epEmpresa, "0"},
      {P::GerMulta, "GERMULTA", TTipoParametro::tpReal, epEmpresa | epIdUsuario, "0"},
      {P::GerZoomCrystal, "GERZOOMCRYSTAL", TTipoParametro::tpInteiro, epEstacao, "150"},
      {P::GerPastaArquivos, "GERPASTAARQUIVOS", TTipoParametro::tpTexto, epEmpresa | epEstacao, "C:\\Zerb\\Arquivos"},
      {P::EmailProtoCript, "EMAILPROTOCRIPT", TTipoParametro::tpTexto, epEmpresa, "T"},
      {P::VdaVendedorPadrao, "VDAVENDEDORPADRAO", TTipoParametro::tpInteiro, epEmpresa | epEstacao | epIdUsuario, "0"},
      {P::RecCondicaoEspecifica, "RECCONDICAOESPECIFICA", TTipoParametro::tpLogico, epEmpresa, "1"},
      {P::RecIdCondicaoEspecifica, "RECIDCONDICAOESPECIFICA", TTipoParametro::tpInteiro, epEmpresa, "3"},
      {P::DFeDataHoraContingencia, "DFEDATAHORACONTINGENCIA", TTipoParametro::tpTexto, epEmpresa, "14/03/2026 12:00:00"},
      {P::SpedGeraEntradas, "SPEDGERAENTRADAS", TTipoParametro::tpLogico, epEmpresa, "1"},
      {P::SpedGeraInventario, "SPEDGERAINVENTARIO", TTipoParametro::tpLogico, epEmpresa, "False"},
      {P::SpedCod_AJ_Apur_ICMS, "SPEDCOD_AJ_APUR_ICMS", TTipoParametro::tpTexto, epEmpresa | epEstacao, "MT020001"},
      {P::SpedCFOPsAproveitaCreditoICMS, "SPEDCFOPSAPROVEITACREDITOICMS", TTipoParametro::tpTexto, epEmpresa,
       "1101;2101;1102;2102"},
      {P::SpedCST_CSOSNAproveitaCreditoICMS, "SPEDCST_CSOSNAPROVEITACREDITOICMS", TTipoParametro::tpTexto, epEmpresa,
       "00;10;20;60"},
      {P::ImovelValorTxMinima, "IMOVELVALORTXMINIMA", TTipoParametro::tpReal, 0, "54,2"},
      {P::EstContribuinteGrupoPisCofins, "ESTCONTRIBUINTEGRUPOPISCOFINS", TTipoParametro::tpInteiro, epEmpresa, "1"},
      {P::CozumaMobileEmiteNFCePix, "COZUMAMOBILEEMITENFCEPIX", TTipoParametro::tpLogico, epEmpresa, "False"},
  };
  for (const Caso& c : casos) {
    const TParametro& p = reg[c.parametro];
    EXPECT_EQ(p.Nome(), c.nome);
    EXPECT_EQ(p.Tipo(), c.tipo) << c.nome;
    EXPECT_EQ(p.Escopo(), c.escopo) << c.nome;
    EXPECT_EQ(p.Padrao().AsString(), c.padrao) << c.nome;
    // The company is always kEmpresa. The user and the station are filled only when the scope has
    // that bit; otherwise they are 0 and "".
    EXPECT_EQ(p.Empresa(), kEmpresa) << c.nome;
    EXPECT_EQ(p.IdUsuario(), (c.escopo & epIdUsuario) ? kUsuario : 0) << c.nome;
    EXPECT_EQ(p.Estacao(), (c.escopo & epEstacao) ? EstaEstacao() : "") << c.nome;
  }
  // A true Boolean default is the integer 1 while the value itself is the Boolean.
  EXPECT_EQ(reg[P::RecCondicaoEspecifica].Padrao().Type(), TVarType::Integer);
  EXPECT_EQ(reg[P::RecCondicaoEspecifica].Valor().Type(), TVarType::Boolean);
  EXPECT_TRUE(reg[P::RecCondicaoEspecifica].AsBoolean());
}

TEST_F(ParametrosTest, CredentialDefaultsComeFromTheDefaultsFile) {
  const std::string arquivo =
      (tessaran::testing::SourceDir() / "config" / "tessaran.defaults.ini").string();
  const TParametrosPadraoSecretos s = LoadParametrosPadraoSecretos(arquivo);
  auto so = [](const std::string& t, auto pred) { return std::all_of(t.begin(), t.end(), pred); };
  // Shapes only: a secret never reaches the test's output.
  EXPECT_TRUE(s.ClubePromocoesSenha.size() == 18 && so(s.ClubePromocoesSenha, ::isalnum));
  EXPECT_TRUE(s.PayGoSenhaTecnica.size() == 6 && so(s.PayGoSenhaTecnica, ::isdigit));
  EXPECT_TRUE(s.NuvemShopClientSecret.size() == 48 && so(s.NuvemShopClientSecret, ::isxdigit));
  EXPECT_TRUE(s.POSControleChave.size() == 32 && so(s.POSControleChave, ::isxdigit));

  {
    // With no stored rows, each credential reads as the file's text. EXPECT_TRUE over == is used
    // instead of EXPECT_EQ, so a failure prints no value.
    TParametros reg(kEmpresa, kUsuario, s);
    EXPECT_TRUE(reg[P::ClubePromocoesSenha].AsString() == s.ClubePromocoesSenha);
    EXPECT_TRUE(reg[P::PayGoSenhaTecnica].Padrao().AsString() == s.PayGoSenhaTecnica);
    EXPECT_TRUE(reg[P::NuvemShopClientSecret].AsString() == s.NuvemShopClientSecret);
    EXPECT_TRUE(reg[P::POSControleChave].AsString() == s.POSControleChave);
  }
  // A registry given none has none: the values are the installation's, never the code's.
  EXPECT_EQ(TParametros(kEmpresa, kUsuario)[P::POSControleChave].AsString(), "");

  // A missing file throws KroException. So does a file setting only one of the credentials, so a
  // partial file is refused rather than filled in.
  tessaran::testing::TempDir dir("parametros");
  EXPECT_THROW(LoadParametrosPadraoSecretos((dir / "nao-existe.ini").string()), KroException);
  const std::string parcial = (dir / "parcial.ini").string();
  { std::FILE* f = std::fopen(parcial.c_str(), "w"); std::fputs("[Parametros]\nPayGoSenhaTecnica=1\n", f); std::fclose(f); }
  EXPECT_THROW(LoadParametrosPadraoSecretos(parcial), KroException);
}

// Each case empties the table, inserts its rows and builds a fresh registry for company 1, user 5
// and this station. The value and IdParametro show which row won: a company row beats one without,
// a user row beats a station row, a station row beats a company-only one, and on equal scope the
// larger id wins.
TEST_F(ParametrosTest, TheMostSpecificRowWinsWhateverOrderTheRowsAreStoredIn) {
  // VdaVendedorPadrao's scope has all three bits, so each kind of row can apply to it.
  const std::string n = "VDAVENDEDORPADRAO";
  struct Caso {
    const char* descricao;
    std::vector<Linha> linhas;
    const char* valor;
    int id;
  } casos[] = {
      {"nenhuma linha", {}, "0", 0},
      {"empresa vence a linha sem empresa", {{1, n, {}, {}, Est::Nula, "10"}, {2, n, 1, {}, Est::Nula, "20"}}, "20", 2},
      {"a mesma, gravadas na ordem inversa", {{1, n, 1, {}, Est::Nula, "20"}, {2, n, {}, {}, Est::Nula, "10"}}, "20", 1},
      {"usuário vence estação", {{1, n, 1, 5, Est::Nula, "40"}, {2, n, 1, {}, Est::Esta, "30"}}, "40", 1},
      {"empresa vence usuário e estação", {{1, n, 1, {}, Est::Nula, "60"}, {2, n, {}, 5, Est::Esta, "50"}}, "60", 1},
      {"estação vence a linha só da empresa", {{1, n, 1, {}, Est::Esta, "70"}, {2, n, 1, {}, Est::Nula, "71"}}, "70", 1},
      {"mesmo escopo: o maior id", {{9, n, 1, {}, Est::Nula, "80"}, {3, n, 1, {}, Est::Nula, "81"}}, "80", 9},
      {"as três vencem tudo",
       {{1, n, 1, 5, Est::Esta, "99"}, {2, n, 1, 5, Est::Nula, "98"}, {3, n, 1, {}, Est::Esta, "97"},
        {4, n, {}, 5, Est::Esta, "96"}},
       "99", 1},
      {"linhas de outros contextos não se aplicam",
       {{1, n, 2, {}, Est::Nula, "90"}, {2, n, {}, 6, Est::Nula, "91"}, {3, n, {}, {}, Est::Outra, "92"},
        {4, n, {}, {}, Est::Nula, "11"}},
       "11", 4},
      {"nome em qualquer caixa; nomes desconhecidos ignorados",
       {{1, "vdaVendedorPadrao", 1, {}, Est::Nula, "12"}, {2, "NAOEXISTE", 1, 5, Est::Esta, "13"}}, "12", 1},
  };
  // Rows for company 2, user 6 or another station never apply, so the row naming nothing wins. A
  // lower-case stored name still matches, while "NAOEXISTE" is ignored even though its scope
  // matches everything.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    ExecSQL("DELETE FROM TGerParametros");
    Inserir(c.linhas);
    TParametros reg(kEmpresa, kUsuario);
    const TParametro& p = reg[P::VdaVendedorPadrao];
    EXPECT_EQ(p.AsString(), c.valor);
    // IdParametro is the winning row's id, or 0 when no row exists. Loading never marks a
    // parameter as changed.
    EXPECT_EQ(p.IdParametro(), c.id);
    EXPECT_FALSE(p.Alterado());
  }
}

// Only "EVT_PARAMETROS_ATUALIZADOS" reloads; another event name leaves the unsaved 9 in place. The
// reload discards that 9 back to the default 0 and then reads the rows. None are left after the
// delete, so GerMulta is 0 with IdParametro 0.
TEST_F(ParametrosTest, CarregarResetsToDefaultsBeforeApplyingRows) {
  // The stored text "2,5" reads as 2.5, with the comma as the decimal separator.
  Inserir({{1, "GERMULTA", 1, {}, Est::Nula, "2,5"}});
  TParametros reg(kEmpresa, kUsuario);
  reg[P::GerJurosCarencia].SetValor(9);
  EXPECT_EQ(reg[P::GerMulta].AsFloat(), 2.5);
  ExecSQL("DELETE FROM TGerParametros");
  reg.EventoRecebido("OUTRO_EVENTO");
  EXPECT_EQ(reg[P::GerJurosCarencia].AsInteger(), 9);
  reg.EventoRecebido("EVT_PARAMETROS_ATUALIZADOS");
  EXPECT_EQ(reg[P::GerJurosCarencia].AsInteger(), 0);
  EXPECT_FALSE(reg[P::GerJurosCarencia].Alterado());
  EXPECT_EQ(reg[P::GerMulta].AsFloat(), 0);
  EXPECT_EQ(reg[P::GerMulta].IdParametro(), 0);

  // A new context reloads for it: company 2 has no row.
  Inserir({{1, "GERMULTA", 1, {}, Est::Nula, "2,5"}});
  // DefinirContexto switches to company 2 and reloads. That company has no GERMULTA row, so the
  // default 0 applies and the parameter now reports company 2.
  reg.DefinirContexto(2, 0);
  EXPECT_EQ(reg.Empresa(), 2);
  EXPECT_EQ(reg[P::GerMulta].AsFloat(), 0);
  EXPECT_EQ(reg[P::GerMulta].Empresa(), 2);
}

// Per the cases: text that is not a number reads as 0 and false. "256" reads as 256 and true.
// "True" is true for a Boolean but 0 as an integer. "1.234,56" reads as 1234.56, with a dot for
// thousands and a comma for decimals. An empty stored text gives the default.
TEST_F(ParametrosTest, TypedGettersConvertTheStoredText) {
  struct Caso {
    P parametro;
    std::optional<std::string> guardado;  // nullopt: no row, the default applies
    const char* texto;
    int inteiro;
    bool logico;
    double real;
  } casos[] = {
      {P::GerMulta, "1.234,56", "1.234,56", 0, false, 1234.56},
      {P::GerJurosCarencia, "x", "x", 0, false, 0},
      {P::GerJurosCarencia, "256", "256", 256, true, 256},
      {P::SpedGeraInventario, "True", "True", 0, true, 0},
      {P::SpedGeraInventario, "0", "0", 0, false, 0},
      {P::SpedGeraInventario, "1", "1", 1, true, 1},
      {P::SpedGeraInventario, "x", "x", 0, false, 0},
      {P::SpedGeraEntradas, std::nullopt, "True", 0, true, 0},
      {P::SpedCod_AJ_Apur_ICMS, "", "MT020001", 0, false, 0},
      {P::SpedCod_AJ_Apur_ICMS, "MT000009", "MT000009", 0, false, 0},
      {P::RecIdCondicaoEspecifica, "", "3", 3, true, 3},
      {P::GerZoomCrystal, std::nullopt, "150", 150, true, 150},
      {P::ImovelValorTxMinima, std::nullopt, "54,2", 0, false, 54.2},
  };
  for (const Caso& c : casos) {
    ExecSQL("DELETE FROM TGerParametros");
    // A registry over the empty table supplies the stored name and the scope needed for the row to
    // insert.
    TParametros vazio(kEmpresa, kUsuario);
    const std::string nome = vazio[c.parametro].Nome();
    SCOPED_TRACE(nome + " " + c.guardado.value_or("(padrão)"));
    if (c.guardado) {
      const auto escopo = vazio[c.parametro].Escopo();
      // The row's company, user and station follow the scope bits exactly, so it is the
      // parameter's own row in this context.
      Inserir({{1, nome, (escopo & epEmpresa) ? std::optional<int>(kEmpresa) : std::nullopt,
                (escopo & epIdUsuario) ? std::optional<int>(kUsuario) : std::nullopt,
                (escopo & epEstacao) ? Est::Esta : Est::Nula, *c.guardado}});
    }
    TParametros reg(kEmpresa, kUsuario);
    const TParametro& p = reg[c.parametro];
    EXPECT_EQ(p.AsString(), c.texto);
    EXPECT_EQ(p.AsInteger(), c.inteiro);
    EXPECT_EQ(p.AsBoolean(), c.logico);
    EXPECT_DOUBLE_EQ(p.AsFloat(), c.real);
  }
}

// SetValor marks a change only when the new text differs from the current one. "3" over the
// integer default 3 is not a change.
TEST_F(ParametrosTest, SetValorChangesOnlyWhenTheTextDiffers) {
  TParametros reg(kEmpresa, kUsuario);
  TParametro& carencia = reg[P::RecIdCondicaoEspecifica];
  carencia.SetValor("3");  // same text as the default 3
  EXPECT_FALSE(carencia.Alterado());
  carencia.SetValor(7);
  EXPECT_TRUE(carencia.Alterado());
  EXPECT_EQ(carencia.AsInteger(), 7);
  carencia.SetValor("");  // an integer given an empty text takes its default
  EXPECT_EQ(carencia.Valor().AsString(), "3");

  TParametro& pasta = reg[P::SpedCaminhoDoArquivo];
  pasta.SetValor("/srv/sped");
  pasta.SetValor(Variant::Null());  // empties the value, keeps Alterado
  // Null on a text parameter leaves an empty String. Since the value was "/srv/sped", that still
  // counts as a change.
  EXPECT_EQ(pasta.Valor().Type(), TVarType::String);
  EXPECT_EQ(pasta.Valor().AsString(), "");
  EXPECT_TRUE(pasta.Alterado());

  TParametro& inventario = reg[P::SpedGeraInventario];
  // Null on a Boolean keeps the Boolean type. At its false default, the parameter stays unchanged.
  inventario.SetValor(Variant::Null());
  EXPECT_EQ(inventario.Valor().Type(), TVarType::Boolean);
  EXPECT_FALSE(inventario.Alterado());
}

// What a save leaves in the table, and what the next load reads. Context: company 1, user 5.
TEST_F(ParametrosTest, SalvarWritesOnlyTheParametersOwnScopeRow) {
  // GerMulta's own row names company and user, SpedCod_AJ_Apur_ICMS's names company and station,
  // and each SpedGera parameter's names the company alone. A new value updates the own row or
  // inserts one, and rows of other scopes stay. Setting back to the default deletes the own row,
  // unless a shared row applies; then the default is written to the own row.
  struct Caso {
    const char* descricao;
    P parametro;
    std::vector<Linha> antes;
    Variant novo;
    std::vector<std::string> depois;
    const char* recarregado;
  } casos[] = {
      {"valor novo sem linha: insere a linha do escopo", P::GerMulta, {}, Variant("2,5"),
       {"1:GERMULTA E=1 U=5 S=- V=2,5"}, "2,5"},
      {"valor novo: atualiza a própria linha", P::GerMulta, {{7, "GERMULTA", 1, 5, Est::Nula, "2,5"}}, Variant("3"),
       {"7:GERMULTA E=1 U=5 S=- V=3"}, "3"},
      {"de volta ao padrão: apaga a própria linha", P::GerMulta, {{7, "GERMULTA", 1, 5, Est::Nula, "2,5"}},
       Variant(0), {}, "0"},
      {"mesmo texto: nada muda", P::GerMulta, {{7, "GERMULTA", 1, 5, Est::Nula, "2,5"}}, Variant("2,5"),
       {"7:GERMULTA E=1 U=5 S=- V=2,5"}, "2,5"},
      {"lógico de padrão verdadeiro volta a verdadeiro: grava 1", P::SpedGeraEntradas,
       {{4, "SPEDGERAENTRADAS", 1, {}, Est::Nula, "0"}}, Variant(true), {"4:SPEDGERAENTRADAS E=1 U=- S=- V=1"}, "1"},
      {"lógico de padrão falso volta a falso: apaga", P::SpedGeraInventario,
       {{4, "SPEDGERAINVENTARIO", 1, {}, Est::Nula, "1"}}, Variant(false), {}, "False"},
      {"lógico verdadeiro novo: grava 1", P::SpedGeraInventario, {}, Variant(true),
       {"1:SPEDGERAINVENTARIO E=1 U=- S=- V=1"}, "1"},
      {"linha da empresa toda fica; o usuário ganha a sua", P::GerMulta, {{3, "GERMULTA", 1, {}, Est::Nula, "2"}},
       Variant("4"), {"3:GERMULTA E=1 U=- S=- V=2", "4:GERMULTA E=1 U=5 S=- V=4"}, "4"},
      {"padrão sobre linha compartilhada: grava o padrão na própria", P::GerMulta,
       {{3, "GERMULTA", 1, {}, Est::Nula, "2"}}, Variant(0),
       {"3:GERMULTA E=1 U=- S=- V=2", "4:GERMULTA E=1 U=5 S=- V=0"}, "0"},
      {"própria linha sobre compartilhada volta ao padrão: reescrita, não apagada", P::GerMulta,
       {{3, "GERMULTA", 1, {}, Est::Nula, "2"}, {8, "GERMULTA", 1, 5, Est::Nula, "6"}}, Variant(0),
       {"3:GERMULTA E=1 U=- S=- V=2", "8:GERMULTA E=1 U=5 S=- V=0"}, "0"},
      {"linha sem empresa nem estação fica", P::SpedCod_AJ_Apur_ICMS,
       {{2, "SPEDCOD_AJ_APUR_ICMS", {}, {}, Est::Nula, "X1"}}, Variant("X2"),
       {"2:SPEDCOD_AJ_APUR_ICMS E=- U=- S=- V=X1", "3:SPEDCOD_AJ_APUR_ICMS E=1 U=- S=esta V=X2"}, "X2"},
      {"linha da estação de outra empresa não é tocada", P::SpedCod_AJ_Apur_ICMS,
       {{2, "SPEDCOD_AJ_APUR_ICMS", 2, {}, Est::Esta, "X1"}}, Variant("X3"),
       {"2:SPEDCOD_AJ_APUR_ICMS E=2 U=- S=esta V=X1", "3:SPEDCOD_AJ_APUR_ICMS E=1 U=- S=esta V=X3"}, "X3"},
      {"aspas simples e duplas chegam intactas", P::NotificacoesJson, {}, Variant(R"({"a":"it's"})"),
       {R"(1:NOTIFICACOESJSON E=1 U=- S=- V={"a":"it's"})"}, R"({"a":"it's"})"},
  };
  // Each case empties the table, inserts the prior rows, changes one parameter, saves, compares
  // every row, and reads the value back through a second registry. An inserted row takes the
  // largest id plus one, so with only row 3 present it becomes 4. A Boolean with a true default is
  // written as 1 when set back to true, but one with a false default is deleted when set back to
  // false.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    ExecSQL("DELETE FROM TGerParametros");
    Inserir(c.antes);
    TParametros reg(kEmpresa, kUsuario);
    reg[c.parametro].SetValor(c.novo);
    reg.Salvar();
    // After Salvar the parameter is no longer marked as changed.
    EXPECT_FALSE(reg[c.parametro].Alterado());
    EXPECT_EQ(Linhas(), c.depois);
    TParametros relido(kEmpresa, kUsuario);
    EXPECT_EQ(relido[c.parametro].Valor().AsString(), c.recarregado);
  }
}

// The agent runs as user 0, which the ERP stores as NULL: its own row must be found again, not
// duplicated on every save.
TEST_F(ParametrosTest, UserZeroKeepsOneRowAcrossSaves) {
  {
    // With user 0 the user column is written as NULL. The second registry finds that row as
    // IdParametro 1 and updates it instead of inserting another.
    TParametros reg(kEmpresa, 0);
    reg[P::GerMulta].SetValor("2");
    reg.Salvar();
  }
  EXPECT_EQ(Linhas(), std::vector<std::string>{"1:GERMULTA E=1 U=- S=- V=2"});
  {
    TParametros reg(kEmpresa, 0);
    EXPECT_EQ(reg[P::GerMulta].IdParametro(), 1);
    reg[P::GerMulta].SetValor("3");
    reg.Salvar();
  }
  EXPECT_EQ(Linhas(), std::vector<std::string>{"1:GERMULTA E=1 U=- S=- V=3"});
}

// Saving the default over the own row deletes it and sets IdParametro to 0. The next save inserts
// with the next free id and stamps atualizado_em with the fixed clock's instant.
TEST_F(ParametrosTest, SalvarForgetsTheIdOfADeletedRowAndStampsWrites) {
  const tessaran::testing::FixedClock relogio(EncodeDate(2026, 2, 3) + EncodeTime(4, 5, 6, 0));
  Inserir({{7, "GERMULTA", 1, 5, Est::Nula, "2,5"}});
  TParametros reg(kEmpresa, kUsuario, {}, relogio);
  TParametro& multa = reg[P::GerMulta];
  EXPECT_EQ(multa.IdParametro(), 7);
  multa.SetValor(0);
  multa.Salvar();
  EXPECT_EQ(multa.IdParametro(), 0);
  multa.SetValor(1);
  multa.Salvar();
  // The empty table makes that next free id 1.
  EXPECT_EQ(multa.IdParametro(), 1);  // the next free id of an empty table
  EXPECT_EQ(QueryValueNoParams("SELECT atualizado_em FROM TGerParametros WHERE IdParametro = 1").AsString(),
            "03/02/2026 04:05:06");
  // ProximoIdParametro is the largest id plus one, so 2 after row 1.
  EXPECT_EQ(ProximoIdParametro(), 2);
}

// Row 4 is for company 1 at this station, and row 6 has another name. For company 2 no row
// applies, so IdParametro is 0. GetIdParametro takes the next free id, 7 after the largest 6, and
// keeps it. CondicaoEscopo inlines the company, writes user 0 as IS NULL and binds name and
// station.
TEST_F(ParametrosTest, GetIdParametroFindsTheOwnScopeRowOrTheNextId) {
  Inserir({{4, "SPEDCOD_AJ_APUR_ICMS", 1, {}, Est::Esta, "A"}, {6, "OUTRO", {}, {}, Est::Nula, "x"}});
  TParametros reg(2, 0);  // another company: row 4 does not apply
  TParametro& ajuste = reg[P::SpedCod_AJ_Apur_ICMS];
  EXPECT_EQ(ajuste.IdParametro(), 0);
  EXPECT_EQ(ajuste.CondicaoEscopo(),
            "Parametro = :parametro AND Empresa = 2 AND IdUsuario IS NULL AND Estacao = :estacao");
  EXPECT_EQ(ajuste.GetIdParametro(), 7);
  EXPECT_EQ(ajuste.GetIdParametro(), 7);  // kept

  TParametros reg1(kEmpresa, 0);
  // In company 1's context row 4 is the parameter's own row, since its scope has no user bit.
  EXPECT_EQ(reg1[P::SpedCod_AJ_Apur_ICMS].IdParametro(), 4);
  // The agent's user 0 is stored as NULL, as the ERP stores it.
  EXPECT_EQ(reg1[P::GerMulta].CondicaoEscopo(),
            "Parametro = :parametro AND Empresa = 1 AND IdUsuario IS NULL AND Estacao IS NULL");
}

// Indexing by enum, by GetItem with the enum and by GetItem with the ordinal all return the same
// object: the addresses match.
TEST_F(ParametrosTest, TheRegistryHandsOutAParameterByNameOrOrdinal) {
  TParametros reg(kEmpresa, kUsuario);
  EXPECT_EQ(&reg[P::GerIdCidadePadrao], &reg.GetItem(10));
  EXPECT_EQ(&reg.GetItem(P::GerIdCidadePadrao), &reg.GetItem(10));
}

}  // namespace
