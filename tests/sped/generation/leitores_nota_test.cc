// The readers that turn note and item rows into SPED values: CST and CFOP rules by mode, quantities
// in the taxable unit, PIS/COFINS reprocessing, ICMS relief from the purchase XML, and the XML
// loading that must never stop a generation.
#include "sped/generation/leitores_nota.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/text.h"
#include "nfe/nfe.h"
#include "sped/generation/repositorio_dados_sped.h"
#include "sped/generation/sped_fixture.h"
#include "support/log_capture.h"
#include "support/test_database.h"

namespace {

using sped_testing::SpedDatabaseTest;

// Every money value in these tests goes through Currency::FromDouble, so expected and actual
// values are compared as Currency.
Currency M(long double valor) { return Currency::FromDouble(valor); }

// A billed NF-e with three installments and three items, relief on the second (indDeduzDeson "1")
// and the third ("0"); its total does not have the relief taken off. Items are numbered by their
// position in the document.
std::string XmlFaturado() {
  // Binary mode keeps the fixture's bytes as stored. The BOM test further down prefixes them with
  // a BOM by hand.
  std::ifstream file(tessaran::testing::SourceDir() / "tests/nfe/reader/fixtures/nfeproc_400.xml", std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Only the first occurrence is replaced. A missing pattern fails the test through EXPECT_NE and
// the text comes back unchanged, so the case still runs instead of calling replace at npos.
std::string Trocar(std::string texto, const std::string& de, const std::string& para) {
  const size_t pos = texto.find(de);
  EXPECT_NE(pos, std::string::npos) << de;
  if (pos != std::string::npos) texto.replace(pos, de.size(), para);
  return texto;
}

// Several ERP codes collapse onto one ordinal: payment 2 and 9 both give 2, and 3 and -1 both give
// 4. Freight codes are reordered: 0 gives 2, 1 gives 0, 9 gives 5.
TEST(IndicadoresTest, PaymentAndFreightTypesBecomeTheirC100Ordinals) {
  const std::pair<int, int> pagamento[] = {{0, 0}, {1, 1}, {2, 2}, {9, 2}, {3, 4}, {-1, 4}};
  for (auto [erp, ordinal] : pagamento) EXPECT_EQ(IndicadorPagamento(erp), ordinal) << erp;
  const std::pair<int, int> frete[] = {{0, 2}, {1, 0}, {2, 1}, {9, 5}, {3, 6}};
  for (auto [erp, ordinal] : frete) EXPECT_EQ(IndicadorFrete(erp), ordinal) << erp;
}

// Worked cases: CST 000 with rate 0 gets the default 17 and keeps its base and value. CST 040 and
// 060 lose rate, base and ICMS. CST 051 keeps everything. CST 090 keeps a zero rate, so the 17
// default is not applied to every CST.
TEST(IndicadoresTest, AnIssuedItemKeepsTheIcmsItsCstAllows) {
  struct Caso {
    const char* cst;
    double aliquota, base, valor;
    double aliquota_esperada, base_esperada, valor_esperado;
  };
  const Caso casos[] = {
      {"000", 0, 100, 0, 17, 100, 0},      {"000", 12, 100, 12, 12, 100, 12}, {"020", 0, 50, 0, 17, 50, 0},
      {"040", 18, 100, 18, 0, 0, 0},       {"060", 18, 100, 18, 0, 0, 0},     {"051", 18, 100, 18, 18, 100, 18},
      {"090", 0, 100, 0, 0, 100, 0},       {"102", 0, 0, 0, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    const int codigo = CodigoCST(c.cst);
    EXPECT_EQ(AliquotaPorCST(codigo, M(c.aliquota)), M(c.aliquota_esperada)) << c.cst;
    EXPECT_EQ(BaseCalculoPorCST(codigo, M(c.base)), M(c.base_esperada)) << c.cst;
    EXPECT_EQ(ValorICMSPorCST(codigo, M(c.valor)), M(c.valor_esperado)) << c.cst;
  }
  // CodigoCST drops leading zeros and accepts four digits: "60" is 60 and "0102" is 102.
  EXPECT_EQ(CodigoCST("60"), 60);
  EXPECT_EQ(CodigoCST("0102"), 102);
}

// Every code, and a few outside 0 to 99: CSTs 00, 10, 20 and 70 are taxed in full (17 % where the
// item has no rate), CSTs 30, 40, 41, 50 and 60 have no rate, base nor ICMS of their own.
TEST(IndicadoresTest, IcmsByCstTaxedInFullOrWithoutIcmsOfItsOwn) {
  // Codes outside these two lists, including negatives and values above 99, keep the rate, base
  // and value they are given. A zero rate becomes 17 only for the taxed list.
  const std::vector<int> tributados = {0, 10, 20, 70};
  const std::vector<int> sem_icms = {30, 40, 41, 50, 60};
  const auto na = [](const std::vector<int>& lista, int codigo) {
    return std::find(lista.begin(), lista.end(), codigo) != lista.end();
  };
  // The sweep covers -2 to 1000, so a rule that only matched two-digit codes or treated negatives
  // specially would show up here.
  for (int codigo = -2; codigo <= 1000; ++codigo) {
    const bool tributado = na(tributados, codigo), sem = na(sem_icms, codigo);
    EXPECT_EQ(AliquotaPorCST(codigo, M(0)), M(tributado ? 17 : 0)) << codigo;
    EXPECT_EQ(AliquotaPorCST(codigo, M(12)), M(sem ? 0 : 12)) << codigo;
    EXPECT_EQ(BaseCalculoPorCST(codigo, M(100)), M(sem ? 0 : 100)) << codigo;
    EXPECT_EQ(ValorICMSPorCST(codigo, M(18)), M(sem ? 0 : 18)) << codigo;
  }
}

// The fixture uses company 1 (São Paulo) and its generator. Parameters and repository are reached
// through the generator, so a parameter changed in a test is what the repository's readers see on
// the next call.
class LeitoresTest : public SpedDatabaseTest {
 protected:
  void SetUp() override {
    SpedDatabaseTest::SetUp();
    empresa_ = Empresa(1);  // São Paulo
    gerador_ = Gerador(*empresa_);
  }
  // The generator is released before the company it was built from, and both before the base
  // teardown.
  void TearDown() override {
    gerador_.reset();
    empresa_.reset();
    SpedDatabaseTest::TearDown();
  }
  TParametrosSPED& Parametros() { return gerador_->Parametros(); }
  TRepositorioDadosSped& Dados() { return gerador_->Repositorio(); }

  std::unique_ptr<TEmpresa> empresa_;
  std::unique_ptr<TSpedFiscal> gerador_;
};

// kTT holds the CST for taxed entries and kFF the one for ST entries. Mode 0 only pads to three
// digits and keeps the digits: "60" gives "060", "" gives "000", "0.40" gives "040". Mode 2 looks
// up purchase rules by TChaveTributacao. Its last field, set for an interstate purchase, turns
// "060" into "010".
TEST_F(LeitoresTest, AjustarCSTByDirectionAndMode) {
  Parametros().Entradas.Codigos[TOperacao::kTT].CST = "90";
  Parametros().Entradas.Codigos[TOperacao::kFF].CST = "60";
  struct Caso {
    const char* nome;
    uint8_t modo;
    uint8_t ind_operacao;
    const char* cst;
    TChaveTributacao chave;
    const char* esperado;
  };
  const Caso casos[] = {
      {"exit, any mode", 1, 1, "60", {}, "060"},
      {"no substitution", 0, 0, "60", {}, "060"},
      {"empty", 0, 0, "", {}, "000"},
      {"digits only", 0, 0, "0.40", {}, "040"},
      {"configured ST CST", 1, 0, "060", {}, "060"},
      {"configured ST CST keeps the origin", 1, 0, "060", {}, "060"},
      // The ST list holds origin 0 only: another origin's ST code takes the normal CST.
      {"other origin", 1, 0, "210", {}, "290"},
      {"configured normal CST", 1, 0, "160", {}, "190"},
      {"purchase rule", 2, 0, "000", {1, 1, 2, false}, "060"},
      {"interstate purchase rule", 2, 0, "000", {1, 1, 2, true}, "010"},
      {"rule without CST", 2, 0, "041", {1, 2, 0, false}, "041"},
      {"no rule", 2, 0, "041", {9, 1, 2, false}, "041"},
  };
  for (const Caso& c : casos) {
    Parametros().Entradas.ModoCST = c.modo;
    EXPECT_EQ(Dados().AjustarCST(c.cst, c.chave, c.ind_operacao), c.esperado) << c.nome;
  }
  // With the ST CST cleared in mode 1, an ST entry keeps its own CST, "010".
  Parametros().Entradas.ModoCST = 1;
  Parametros().Entradas.Codigos[TOperacao::kFF].CST.clear();
  EXPECT_EQ(Dados().AjustarCST("010", {}, 0), "010") << "no configured ST CST";
}

// Over every three-digit CST: an entry of CST 10, 20, 30, 60 or 70 (substitution) takes the
// configured ST CST, any other the configured one of taxed entries.
TEST_F(LeitoresTest, AjustarCSTTakesTheStCstForTheSubstitutionCodes) {
  // For example, 7 is padded to "007" and becomes "090". Only an origin-0 substitution code takes
  // the ST CST: "060" becomes "061", but "160" becomes "190".
  const std::vector<std::string> substituicao = {"010", "020", "030", "060", "070"};
  Parametros().Entradas.ModoCST = kModoCodigosConfigurados;
  Parametros().Entradas.Codigos[TOperacao::kTT].CST = "90";
  Parametros().Entradas.Codigos[TOperacao::kFF].CST = "61";
  for (int n = 0; n < 1000; ++n) {
    std::string cst = std::to_string(n);
    cst.insert(0, 3 - cst.size(), '0');
    const bool st = std::find(substituicao.begin(), substituicao.end(), cst) != substituicao.end();
    EXPECT_EQ(Dados().AjustarCST(cst, {}, 0), cst.substr(0, 1) + (st ? "61" : "90")) << cst;
  }
}

// A purchase CFOP shorter than four characters is replaced by "1102". Spaces are trimmed, so "
// 1403 " is kept as "1403". An empty issued CFOP becomes "5102" and "51020" is cut to "5102". The
// configured exit CFOP "5949" applies only to the kind in the key that has one.
TEST_F(LeitoresTest, AjustarCFOPByDirectionAndMode) {
  Parametros().Saidas.Codigos[TOperacao::kNN].CFOP = "5949";
  struct Caso {
    const char* nome;
    uint8_t modo_saida, modo_entrada;
    uint8_t ind_operacao;
    const char* cfop;
    TChaveTributacao chave;
    const char* esperado;
  };
  const Caso casos[] = {
      {"short purchase CFOP", 0, 0, 0, "512", {}, "1102"},
      {"purchase CFOP kept", 0, 0, 0, " 1403 ", {}, "1403"},
      {"configured codes do not touch entries", 0, 1, 0, "1102", {1, 1, 2, false}, "1102"},
      {"purchase rule", 0, 2, 0, "1102", {1, 1, 2, false}, "1403"},
      {"interstate purchase rule", 0, 2, 0, "1102", {1, 1, 2, true}, "2403"},
      {"rule without CFOP", 0, 2, 0, "1556", {1, 2, 0, false}, "1556"},
      {"empty issued CFOP", 0, 0, 1, "", {}, "5102"},
      {"not taxed kind", 1, 0, 1, "", {0, 0, 6, false}, "5949"},
      {"kind without a configured CFOP", 1, 0, 1, "5102", {0, 0, 1, false}, "5102"},
      {"other issued CFOP kept", 1, 0, 1, "5405", {0, 0, 6, false}, "5405"},
      {"cut to four", 0, 0, 1, "51020", {}, "5102"},
  };
  for (const Caso& c : casos) {
    Parametros().Saidas.ModoCFOP = c.modo_saida;
    Parametros().Entradas.ModoCFOP = c.modo_entrada;
    EXPECT_EQ(Dados().AjustarCFOP(c.cfop, c.chave, c.ind_operacao), c.esperado) << c.nome;
  }
}

// The quantity is the absolute value times the package size, times the taxable factor when that
// factor is nonzero. Traced: -2 × 12 = 24; -2 × 12 × 0.5 = 12; 3 × 1 = 3; 1.5 × 2 × 4 = 12.
TEST_F(LeitoresTest, PurchaseItemQuantitiesAreInTheTaxableUnit) {
  TLinhaNotaEntrada nota_linha;
  TNotaFiscal nota;
  struct Caso {
    double qtde, embalagem, trib;
    double esperado;
  };
  for (const Caso& c : {Caso{-2, 12, 0, 24}, Caso{-2, 12, 0.5, 12}, Caso{3, 1, 0, 3}, Caso{1.5, 2, 4, 12}}) {
    TLinhaItemEntrada linha;
    linha.Qtde = c.qtde;
    linha.QtdeEmbalagem = c.embalagem;
    linha.TribQtde = c.trib;
    TItemNota item;
    Dados().LerItemNotaEntrada(nota_linha, linha, nota, item);
    EXPECT_EQ(item.Quantidade, c.esperado) << c.qtde << " " << c.embalagem << " " << c.trib;
  }
}

// The supplier's state MT differs from the company's, so the purchase rule gives the interstate
// CFOP "2403". The blank TribEmbalagem leaves the unit as the package "CX", and the description is
// trimmed on both sides.
TEST_F(LeitoresTest, PurchaseItemValuesCreditRuleKeyAndReliefByXmlItem) {
  Parametros().Entradas.ModoCFOP = kModoRegrasCompra;
  TLinhaNotaEntrada nota_linha;
  nota_linha.IdOperacao = 1;
  nota_linha.UF = "MT";  // another state than the company's
  TNotaFiscal nota;
  nota.ValoresPorItem = {M(0), M(0), M(3.5)};
  TLinhaItemEntrada linha;
  linha.IdProdutoPrincipal = 100;
  linha.Descricao = "  Refrigerante 2L ";
  linha.Embalagem = "CX";
  linha.TribEmbalagem = " ";
  linha.IdGrupoTipo = 1;
  linha.TipoICMS = 2;
  linha.CFOP = "1102";
  linha.TotalBruto = M(50);
  linha.ICMSpCredSN = M(2.5);
  linha.ICMSvCredICMSSN = M(1.25);
  linha.IcmsValor = M(9);
  linha.IcmsSubValor = M(4);
  linha.XML_NITEM = 2;
  TItemNota item;
  Dados().LerItemNotaEntrada(nota_linha, linha, nota, item);
  EXPECT_EQ(item.IdProduto, 100);
  EXPECT_EQ(item.Descricao, "Refrigerante 2L");
  EXPECT_EQ(item.Unidade, "CX");
  EXPECT_EQ(item.CFOP, "2403");
  EXPECT_EQ(item.CodNatureza, "1");
  // A Simples Nacional supplier's credit is the item's ICMS, over the gross total.
  EXPECT_EQ(item.AliquotaICMS, M(2.5));
  EXPECT_EQ(item.ValorICMS, M(1.25));
  EXPECT_EQ(item.BaseICMS, M(50));
  // The ST total comes from IcmsSubValor.
  EXPECT_EQ(item.ValorSTTotais, M(4));
  // The relief comes from ValoresPorItem at the index XML_NITEM: item 2 reads the third entry,
  // 3.5.
  EXPECT_EQ(item.ValorDesoneracao, M(3.5));
  // Index 0 holds no relief, and 3 lies past the end, so both read zero instead of failing.
  for (int n_item : {0, 3}) {
    linha.XML_NITEM = n_item;
    Dados().LerItemNotaEntrada(nota_linha, linha, nota, item);
    EXPECT_EQ(item.ValorDesoneracao, M(0)) << n_item;
  }
}

// Each case sets the item's own PIS/COFINS: CST "01", base 10 and values 0.1 and 0.7. When
// reprocessing takes the group's rule these are replaced. Where the group has no row, as with
// group 6, they come through unchanged.
TEST_F(LeitoresTest, PisAndCofinsAreReprocessedFromTheCompanysGroupRoundedToCents) {
  Parametros().Entradas.ReprocessarPisCofins = true;
  TLinhaNotaEntrada nota_linha;
  TNotaFiscal nota;
  struct Caso {
    const char* nome;
    std::optional<int> grupo;
    double liquido;
    const char* pis;
    double base_pis, valor_pis;
    const char* cofins;
    double base_cofins, valor_cofins;
  };
  // Values are rounded to the cent, with a tie going to the even cent. For 30.00 × 7.6% = 2.28
  // there is nothing to round. Without a group, the CST "70" of parameter 596 applies with zero
  // base and value.
  const Caso casos[] = {
      {"group 5", 5, 100, "50", 100, 1.65, "50", 100, 7.6},
      // 12.50 at 1% is 0.125: the tie goes to the even cent; no COFINS rate, no base.
      {"half a cent", 7, 12.5, "50", 12.5, 0.12, "70", 0, 0},
      // 30.00 at 1.65% is 0.495 exactly, a tie that goes up to the even cent; in binary floating
      // point 1.65 is a hair below and the product fell to 0.49.
      {"a tie binary rates miss", 5, 30, "50", 30, 0.5, "50", 30, 2.28},
      {"no group: parameter 596", std::nullopt, 100, "70", 0, 0, "70", 0, 0},
      {"group without a row: the item's own", 6, 100, "01", 10, 0.1, "01", 10, 0.7},
  };
  for (const Caso& c : casos) {
    TLinhaItemEntrada linha;
    linha.IdGrupoPisCofins = c.grupo;
    linha.TotalLiquido = M(c.liquido);
    linha.PisCST = linha.CofinsCST = "01";
    linha.PisBaseCalculo = linha.CofinsBaseCalculo = M(10);
    linha.PisValor = M(0.1);
    linha.CofinsValor = M(0.7);
    TItemNota item;
    Dados().LerItemNotaEntrada(nota_linha, linha, nota, item);
    EXPECT_EQ(item.CSTPIS, c.pis) << c.nome;
    EXPECT_EQ(item.BasePIS, M(c.base_pis)) << c.nome;
    EXPECT_EQ(item.ValorPIS, M(c.valor_pis)) << c.nome;
    EXPECT_EQ(item.CSTCOFINS, c.cofins) << c.nome;
    EXPECT_EQ(item.BaseCOFINS, M(c.base_cofins)) << c.nome;
    EXPECT_EQ(item.ValorCOFINS, M(c.valor_cofins)) << c.nome;
  }
  // With reprocessing off, the item's own CST "98" is kept even though group 5 is set.
  Parametros().Entradas.ReprocessarPisCofins = false;
  TLinhaItemEntrada linha;
  linha.IdGrupoPisCofins = 5;
  linha.PisCST = "98";
  TItemNota item;
  Dados().LerItemNotaEntrada(nota_linha, linha, nota, item);
  EXPECT_EQ(item.CSTPIS, "98");
}

// The issued CST "60" is padded to "060", and CST 60 clears rate, base and ICMS. The quantity -2
// becomes 2, and the unit is trimmed from " CX ". The nature code is the item's CFOP.
TEST_F(LeitoresTest, IssuedItemRatesIpiCstAndNature) {
  TNotaFiscal nota;
  nota.IndOperacao = 1;
  nota.IdNatureza = 1;
  TLinhaItemEmitido linha;
  linha.IdProduto = 100;
  linha.Qtde = -2;
  linha.Embalagem = " CX ";
  linha.IdGrupoICMS = 2;
  linha.TipoICMS = 2;
  linha.CFOP = "5405";
  linha.ICMS_CST = "60";
  linha.ICMS_VBC = M(100);
  linha.ICMS_PICMS = M(18);
  linha.ICMS_VICMS = M(18);
  linha.ICMS_VICMSST = M(5);
  linha.ICMS_VBCST = M(40);
  TItemNota item;
  Dados().LerItemNotaEmitida(linha, nota, item);
  EXPECT_EQ(item.CST, "060");
  EXPECT_EQ(item.AliquotaICMS + item.BaseICMS + item.ValorICMS, Currency());
  EXPECT_EQ(item.Quantidade, 2);
  EXPECT_EQ(item.Unidade, "CX");
  EXPECT_EQ(item.CodNatureza, "5405");
  EXPECT_EQ(item.ValorSTTotais, M(5));
  EXPECT_EQ(item.BaseICMSST, M(0));  // no ST rate: no ST base
  EXPECT_EQ(item.CSTIPI, "");     // an exit keeps its IPI CST, empty or not

  // A CFOP beginning with 1 is an entering return, so its IPI CST is mapped to an entry code: "50"
  // becomes "00". A code with no mapping, such as "77", throws instead of passing through.
  linha.CFOP = "1202";  // a return that enters goods
  linha.IPI_CST = "50";
  Dados().LerItemNotaEmitida(linha, nota, item);
  EXPECT_EQ(item.CSTIPI, "00");
  linha.IPI_CST = "77";
  EXPECT_THROW(Dados().LerItemNotaEmitida(linha, nota, item), Exception);
}

// TipoVenda 11 turns the issued note into an entry, IndOperacao 0, so the purchase rules apply.
// Supplier 10 is in the company's state and gets 1403/060. Supplier 11 is in another state and
// gets the interstate 2403/010.
TEST_F(LeitoresTest, AnIssuedPurchaseTakesItsRuleKeyFromTheProductAndTheParticipantsState) {
  Parametros().Entradas.ModoCFOP = kModoRegrasCompra;
  Parametros().Entradas.ModoCST = kModoRegrasCompra;
  TLinhaItemEmitido linha;
  linha.IdProduto = 100;  // resale group: type 1
  linha.TipoICMS = 2;
  linha.CFOP = "1102";
  linha.ICMS_CST = "0";
  linha.IPI_CST = "49";
  struct Caso {
    int fornecedor;
    const char* cfop;
    const char* cst;
  };
  for (const Caso& c : {Caso{10, "1403", "060"}, Caso{11, "2403", "010"}}) {
    TLinhaNotaEmitida nota_linha;
    nota_linha.TipoVenda = 11;  // compra
    nota_linha.IdNatureza = 1;
    nota_linha.IdFornecedor = c.fornecedor;
    nota_linha.Modelo = "55";
    TNotaFiscal nota;
    Dados().LerNotaEmitida(nota_linha, nota);
    ASSERT_EQ(nota.IndOperacao, 0);
    TItemNota item;
    Dados().LerItemNotaEmitida(linha, nota, item);
    EXPECT_EQ(item.CFOP, c.cfop) << c.fornecedor;
    EXPECT_EQ(item.CST, c.cst) << c.fornecedor;
  }
}

// The participant code is "C" or "F" plus the six-digit customer or supplier id. A customer id of
// 0 still gives "C000000". An NFC-e consumer has no participant. A return (type 8) names the
// supplier when there is one and falls back to the customer otherwise.
TEST_F(LeitoresTest, IssuedNoteParticipantSituationAndDirection) {
  struct Caso {
    const char* nome;
    int tipo_venda;
    int fornecedor;
    int cliente;
    const char* modelo;
    const char* status;
    const char* participante;
    int situacao;
    int ind_operacao;
  };
  const Caso casos[] = {
      {"sale", 1, 0, 20, "55", "P", "C000020", 0, 1},
      {"without customer", 1, 0, 0, "55", "P", "C000000", 0, 1},
      {"consumer of an NFC-e", 1, 0, 20, "65", "P", "", 0, 1},
      {"return to the supplier", 8, 10, 20, "55", "C", "F000010", 2, 1},
      {"return without supplier", 8, 0, 20, "55", "Z", "C000020", 5, 1},
      {"purchase", 11, 11, 0, "55", "P", "F000011", 0, 0},
      {"input purchase", 13, 11, 0, "55", "P", "F000011", 0, 0},
  };
  for (const Caso& c : casos) {
    TLinhaNotaEmitida linha;
    linha.TipoVenda = c.tipo_venda;
    linha.IdFornecedor = c.fornecedor;
    linha.IdCliente = c.cliente;
    linha.Modelo = c.modelo;
    linha.Status = c.status;
    linha.DataEmissao = EncodeDateTime(2025, 2, 10, 15, 0, 0, 0);
    linha.DataSPED = EncodeDate(2025, 2, 11);
    TNotaFiscal nota;
    Dados().LerNotaEmitida(linha, nota);
    EXPECT_EQ(nota.CodParticipante, c.participante) << c.nome;
    // Status "C" gives situation 2 and "Z" gives 5. In every case the entry/exit date is DataSPED,
    // not the emission date.
    EXPECT_EQ(nota.Situacao, c.situacao) << c.nome;
    EXPECT_EQ(nota.IndOperacao, c.ind_operacao) << c.nome;
    EXPECT_EQ(nota.DataEntradaSaida, EncodeDate(2025, 2, 11)) << c.nome;
  }
}

// The reader returns a reference to one note object. The failure text is filled only for malformed
// or non-NF-e text. Empty or blank input gives an empty note with no failure.
TEST_F(LeitoresTest, CarregarXmlNFeGivesTheNoteOrAnEmptyOneAndNeverRaises) {
  const std::string faturado = XmlFaturado();
  std::string falha;
  TNFe& nfe = Dados().CarregarXmlNFe(faturado, &falha);
  EXPECT_EQ(falha, "");
  EXPECT_EQ(nfe.Cobr.Fat.nFat, "12345");
  ASSERT_EQ(nfe.Cobr.Dup.Count(), 3);
  EXPECT_EQ(nfe.Cobr.Dup.GetItem(2).nDup, "003");

  struct Caso {
    const char* nome;
    std::string texto;
    bool falha;
  };
  const Caso vazios[] = {
      {"empty", "", false},
      {"blank", " \r\n ", false},
      {"malformed", "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe><ide></NFe>", true},
      {"no NF-e", "<cteProc><CTe/></cteProc>", true},
  };
  // Loading the billed note before each empty case shows that the returned object is reset: no
  // invoice number, installments or net value may survive.
  for (const Caso& c : vazios) {
    Dados().CarregarXmlNFe(faturado);  // a billed note first: nothing of it may stay
    falha.clear();
    TNFe& vazia = Dados().CarregarXmlNFe(c.texto, &falha);
    EXPECT_EQ(!falha.empty(), c.falha) << c.nome << ": " << falha;
    EXPECT_EQ(vazia.Cobr.Fat.nFat, "") << c.nome;
    EXPECT_EQ(vazia.Cobr.Dup.Count(), 0) << c.nome;
    EXPECT_EQ(vazia.Cobr.Fat.vLiq, Currency()) << c.nome;
    EXPECT_TRUE(ValoresPorItemDoXml(vazia).empty()) << c.nome;
  }

  // A UTF-8 byte order mark before the document is accepted.
  TNFe& com_bom = Dados().CarregarXmlNFe("\xEF\xBB\xBF" + faturado);
  EXPECT_EQ(com_bom.Cobr.Dup.Count(), 3);
}

// With indDeduzDeson absent, the note's total decides. If vNF still includes the relief, the
// relief is not deducted per item. If vNF already has it taken off, the item keeps its relief.
TEST_F(LeitoresTest, ReliefPerItemFollowsIndDeduzDesonOrTheNotesTotal) {
  const std::string faturado = XmlFaturado();
  // vNF 1029.06 is the sum of the values: the relief was not taken off the total.
  const std::string sem_indicador = Trocar(faturado, "<indDeduzDeson>1</indDeduzDeson>", "");
  const std::string deduzida = Trocar(sem_indicador, "<vNF>1029.06</vNF>", "<vNF>1011.71</vNF>");
  const std::string sem_desoneracao = Trocar(faturado, "<vICMSDeson>17.35</vICMSDeson>", "<vICMSDeson>0.00</vICMSDeson>");
  struct Caso {
    const char* nome;
    std::string xml;
    TValoresPorItem esperado;
  };
  // Entry 0 of the result is never an item's, so three items give four values. Item 2 (indicator
  // 1) carries 12.345, and item 3 (indicator 0) carries none. A note without relief gives an empty
  // list.
  const Caso casos[] = {
      {"indDeduzDeson 1 and 0", faturado, {M(0), M(0), M(12.345), M(0)}},
      {"absent, total not deducted", sem_indicador, {M(0), M(0), M(0), M(0)}},
      {"absent, total deducted", deduzida, {M(0), M(0), M(12.345), M(0)}},
      {"no relief on the note", sem_desoneracao, {}},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(ValoresPorItemDoXml(Dados().CarregarXmlNFe(c.xml)), c.esperado) << c.nome;
  }
}

// LerXmlCompra attaches the XML to the row before LerNotaEntrada reads it. "SAIDA" gives
// IndOperacao 1 and freight type "9" gives 5.
TEST_F(LeitoresTest, APurchaseNoteTakesItsRowItsBillAndItsReliefAndReportsAnUnreadableXml) {
  TLinhaNotaEntrada linha;
  linha.IdNota = 31;
  linha.IdFornecedor = 10;
  linha.Numero = 501;
  linha.Modelo = "55";
  linha.ChaveAcesso = "35250211222333000181550010000005011000005012";
  linha.EntradaSaida = "SAIDA";
  linha.TipoPagamento = 1;
  linha.FreteNotaTipo = "9";
  linha.TotalNota = Currency::FromDouble(1029.06);
  linha.IcmsBaseCalculo = Currency::FromInt(500);
  linha.IcmsSTValor = Currency::FromInt(7);
  Dados().LerXmlCompra(XmlFaturado(), linha);
  Parametros().Entradas.GerarBaseIcmsNormal = true;
  Parametros().Entradas.GerarBaseIcmsSubst = false;
  tessaran::testing::LogCapture& log = Registro();
  TNotaFiscal nota;
  Dados().LerNotaEntrada(linha, nota);
  EXPECT_EQ(nota.CodParticipante, "F000010");
  EXPECT_EQ(nota.IndOperacao, 1);
  EXPECT_EQ(nota.IndPagamento, 1);
  EXPECT_EQ(nota.IndFrete, 5);
  EXPECT_EQ(nota.ValorDocumento, M(1029.06));
  EXPECT_EQ(nota.BaseICMS, M(500));
  // With GerarBaseIcmsSubst off, the row's ST value of 7 is written as zero, while the normal base
  // of 500 is kept.
  EXPECT_EQ(nota.ValorICMSST, M(0));
  ASSERT_NE(nota.Cobranca, nullptr);
  EXPECT_EQ(nota.Cobranca->Dup.Count(), 3);
  EXPECT_EQ(nota.ValoresPorItem, (TValoresPorItem{M(0), M(0), M(12.345), M(0)}));
  EXPECT_TRUE(log.Warnings().empty());

  // An unreadable XML still gives a bill object with no installments and an empty relief list. It
  // logs exactly one warning naming the note's id and access key.
  Dados().LerXmlCompra("<nfeProc><NFe><infNFe></NFe>", linha);
  Dados().LerNotaEntrada(linha, nota);
  EXPECT_EQ(nota.Cobranca->Dup.Count(), 0);
  EXPECT_TRUE(nota.ValoresPorItem.empty());
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_NE(log.Warnings()[0].find("nota de compra 31 (chave 35250211222333000181550010000005011000005012)"),
            std::string::npos)
      << log.Warnings()[0];

  // Model 57 skips the XML entirely, so the warning count stays at one.
  linha.Modelo = "57";  // a freight document's XML is no NF-e and is not read for anything
  Dados().LerNotaEntrada(linha, nota);
  EXPECT_EQ(log.Warnings().size(), 1u);
}

}  // namespace
