// The generation's steps one by one where a rule is subtle: a participant's state, the E111 in its
// E110 total and the ST per state, the registers of block 0 (units, IE, complements), the
// inventory a period takes and the card receipts a layout has room for.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "erp/parametro_enum.h"
#include "foundation/format.h"
#include "foundation/variant.h"
#include "sped/generation/geracao_fixture.h"
#include "sped/generation/produto_sped.h"
#include "sped/generation/regras_sped.h"
#include "support/log_capture.h"

namespace {

using sped_testing::GeracaoTest;
using sped_testing::kIdUsuarioAgente;

bool Contem(const std::vector<std::string>& linhas, const std::string& trecho) {
  return std::any_of(linhas.begin(), linhas.end(),
                     [&](const std::string& l) { return l.find(trecho) != std::string::npos; });
}

// The generator with the steps these tests run one at a time.
class GeradorPassos : public TSpedFiscal {
 public:
  using TSpedFiscal::TSpedFiscal;
  using TSpedFiscal::GerarBloco1;
  using TSpedFiscal::GerarBlocoE;
  using TSpedFiscal::GerarInventario;
  using TSpedFiscal::GerarParticipanteCliente;
  using TSpedFiscal::GerarParticipanteFornecedor;
  using TSpedFiscal::GerarProdutoItem;
  using TSpedFiscal::SomarCreditoST;
  using TSpedFiscal::SomarDebitoST;
};

class PassosTest : public GeracaoTest {
 protected:
  void TearDown() override {
    gerador_.reset();
    empresa_.reset();
    GeracaoTest::TearDown();
  }
  //! A generator of February 2025 for the company.
  GeradorPassos& Novo(int codigo) {
    gerador_.reset();
    empresa_ = Empresa(codigo);
    gerador_ = std::make_unique<GeradorPassos>(*empresa_, kIdUsuarioAgente, Pool(), registro_.Log());
    gerador_->DefinirPeriodo(sped_testing::InicioPeriodo());
    gerador_->DataFIM = sped_testing::FimPeriodo();
    return *gerador_;
  }
  TBloco_0& Bloco0() { return gerador_->SPEDFiscal().Bloco_0(); }
  const TRegistro0150& Participante(const std::string& codigo) {
    for (const auto& r : Bloco0().Reg0001()->Reg0150) {
      if (r->COD_PART == codigo) return *r;
    }
    throw std::runtime_error("sem 0150 " + codigo);
  }

 private:
  std::unique_ptr<TEmpresa> empresa_;
  std::unique_ptr<GeradorPassos> gerador_;
};

TEST_F(PassosTest, AParticipantsStateComesFromItsMunicipalityOrElseIsTheCompanys) {
  ExecSQL("INSERT INTO TPagFornecedor (IdFornecedor, Nome, CpfCnpj, IdCidade) VALUES (13, 'Sem Estado', '', 300)");
  for (int empresa : {1, 7}) {
    GeradorPassos& gerador = Novo(empresa);
    for (int fornecedor : {10, 11, 12, 13}) gerador.GerarParticipanteFornecedor(fornecedor);
    gerador.GerarParticipanteCliente(21);
    const std::string propria = empresa == 1 ? "SP" : "MT";
    const std::pair<const char*, std::string> casos[] = {
        {"F000010", "SP"},    // São Paulo, 3550308
        {"F000011", "MT"},    // Cuiabá, 5103403
        {"C000021", "MT"},
        {"F000012", propria},  // no city: municipality 0
        {"F000013", propria},  // a municipality of no state
        {"F000099", propria},  // never written to 0150
        {"", propria},
    };
    for (const auto& [codigo, uf] : casos) EXPECT_EQ(gerador.UFParticipante(codigo), uf) << empresa << " " << codigo;
  }
}

TEST_F(PassosTest, TheAdjustmentCountsInTheE110TotalItsCodeNamesAndTheBalanceFollows) {
  struct Caso {
    const char* codigo;
    // E110 fields 3, 4, 7, 8, 11, 12, 13 and 14 after debits of 1000 and credits of 300.
    double aj_debitos, estornos_cred, aj_creditos, estornos_deb, apurado, deducoes, recolher, credor;
    double deb_esp;
  };
  const Caso casos[] = {
      {"MT020001", 0, 0, 1000, 0, 0, 0, 0, 300, 0},      // other credits: nothing to pay, 300 carried
      {"MT000001", 1000, 0, 0, 0, 1700, 0, 1700, 0, 0},  // other debits
      {"MT010001", 0, 1000, 0, 0, 1700, 0, 1700, 0, 0},  // credit reversals
      {"MT030001", 0, 0, 0, 1000, 0, 0, 0, 300, 0},      // debit reversals
      {"MT040001", 0, 0, 0, 0, 700, 1000, 0, 0, 0},      // deductions of the tax
      {"MT050001", 0, 0, 0, 0, 700, 0, 700, 0, 1000},    // special debits
      // The E111 stays with a code that names no total or is of another state's table: refusing it,
      // with the company named, is the file check's before delivery, not the generation's.
      {"MT0X0001", 0, 0, 0, 0, 700, 0, 700, 0, 0},
      {"SP020001", 0, 0, 1000, 0, 0, 0, 0, 300, 0},
  };
  for (const Caso& c : casos) {
    tessaran::testing::LogCapture& log = Registro();
    GeradorPassos& gerador = Novo(7);  // in Mato Grosso
    gerador.Parametros().Registro()[TParametroEnum::SpedCod_AJ_Apur_ICMS].SetValor(Variant(std::string(c.codigo)));
    gerador.E110.VL_TOT_DEBITOS = Currency::FromInt(1000);
    gerador.E110.VL_TOT_CREDITOS = Currency::FromInt(300);
    gerador.GerarBlocoE();
    TBloco_E& bloco = gerador.SPEDFiscal().Bloco_E();
    const TRegistroE111& e111 = *bloco.RegE110()->RegE111.GetItem(0);
    EXPECT_EQ(e111.COD_AJ_APUR, c.codigo);
    EXPECT_EQ(e111.VL_AJ_APUR, Currency::FromInt(1000)) << c.codigo;
    const TRegistroE110& r = *bloco.RegE110();
    EXPECT_EQ(r.VL_TOT_DEBITOS, Currency::FromInt(1000)) << c.codigo;
    EXPECT_EQ(r.VL_TOT_CREDITOS, Currency::FromInt(300)) << c.codigo;
    EXPECT_EQ(r.VL_TOT_AJ_DEBITOS, Currency::FromDouble(c.aj_debitos)) << c.codigo;
    EXPECT_EQ(r.VL_ESTORNOS_CRED, Currency::FromDouble(c.estornos_cred)) << c.codigo;
    EXPECT_EQ(r.VL_TOT_AJ_CREDITOS, Currency::FromDouble(c.aj_creditos)) << c.codigo;
    EXPECT_EQ(r.VL_ESTORNOS_DEB, Currency::FromDouble(c.estornos_deb)) << c.codigo;
    EXPECT_EQ(r.VL_SLD_APURADO, Currency::FromDouble(c.apurado)) << c.codigo;
    EXPECT_EQ(r.VL_TOT_DED, Currency::FromDouble(c.deducoes)) << c.codigo;
    EXPECT_EQ(r.VL_ICMS_RECOLHER, Currency::FromDouble(c.recolher)) << c.codigo;
    EXPECT_EQ(r.VL_SLD_CREDOR_TRANSPORTAR, Currency::FromDouble(c.credor)) << c.codigo;
    EXPECT_EQ(r.DEB_ESP, Currency::FromDouble(c.deb_esp)) << c.codigo;
    EXPECT_TRUE(log.Warnings().empty()) << c.codigo;
  }
}

TEST_F(PassosTest, WithoutDebitsThereIsNoAdjustmentAndEveryStateMetHasItsStApportionment) {
  GeradorPassos& gerador = Novo(1);
  for (int fornecedor : {10, 11}) gerador.GerarParticipanteFornecedor(fornecedor);
  gerador.GerarParticipanteCliente(21);
  ExecSQL("UPDATE TGerCidade SET UF = 'GO', CodigoIBGE = 5208707 WHERE IdCidade = 300");
  ExecSQL("INSERT INTO TPagFornecedor (IdFornecedor, Nome, CpfCnpj, IdCidade) VALUES (14, 'Goiano', '', 300)");
  gerador.Repositorio().AbrirFornecedores();
  gerador.GerarParticipanteFornecedor(14);
  gerador.SomarCreditoST("F000014", Currency::FromInt(20));   // GO: only a credit
  gerador.SomarDebitoST("F000011", Currency::FromInt(50));    // MT, a supplier
  gerador.SomarCreditoST("C000021", Currency::FromInt(80));   // MT, a customer
  gerador.SomarDebitoST("F000010", Currency());               // SP: nothing
  gerador.GerarBlocoE();
  TBloco_E& bloco = gerador.SPEDFiscal().Bloco_E();
  EXPECT_TRUE(bloco.RegE110()->RegE111.Empty());
  const TRegistroE200List& estados = bloco.RegE001()->RegE200;
  ASSERT_EQ(estados.Count(), 3);
  // The company's state first, then the others as they were met.
  EXPECT_EQ(estados.GetItem(0)->UF, "SP");
  EXPECT_EQ(estados.GetItem(1)->UF, "GO");
  EXPECT_EQ(estados.GetItem(2)->UF, "MT");
  const TRegistroE210& sp = *estados.GetItem(0)->RegE210.GetItem(0);
  EXPECT_EQ(sp.IND_MOV_ST, 0);
  EXPECT_EQ(sp.VL_RETENCAO_ST, Currency());
  const TRegistroE210& go = *estados.GetItem(1)->RegE210.GetItem(0);
  EXPECT_EQ(go.IND_MOV_ST, 0);
  EXPECT_EQ(go.VL_SLD_CRED_ST_TRANSPORTAR, Currency::FromInt(20));
  const TRegistroE210& mt = *estados.GetItem(2)->RegE210.GetItem(0);
  EXPECT_EQ(mt.IND_MOV_ST, 1);
  EXPECT_EQ(mt.VL_RETENCAO_ST, Currency::FromInt(50));
  EXPECT_EQ(mt.VL_OUT_CRED_ST, Currency::FromInt(80));
  EXPECT_EQ(mt.VL_SLD_DEV_ANT_ST, Currency());
  EXPECT_EQ(mt.VL_ICMS_RECOL_ST, Currency());
  EXPECT_EQ(mt.VL_SLD_CRED_ST_TRANSPORTAR, Currency::FromInt(30));
}

TEST_F(PassosTest, ParticipantsAreWrittenOnceWithTheirRegistrationDigitsAndAComplementThatFits) {
  ExecSQL("UPDATE TGerPessoa SET RGIE = '12.345.678-9', Complemento = '" + std::string(61, 'x') +
          "' WHERE IdPessoa = 21");
  ExecSQL("UPDATE TGerPessoa SET RGIE = '123.456', Complemento = '" + std::string(60, 'y') + "' WHERE IdPessoa = 20");
  GeradorPassos& gerador = Novo(1);
  gerador.GerarParticipanteFornecedor(10);
  gerador.GerarParticipanteFornecedor(10);
  gerador.GerarParticipanteCliente(21);
  gerador.GerarParticipanteCliente(20);
  gerador.GerarParticipanteCliente(99);  // no such customer: nothing
  EXPECT_EQ(Bloco0().Reg0001()->Reg0150.Count(), 3);
  EXPECT_EQ(Participante("F000010").IE, "110042490114");
  EXPECT_EQ(Participante("C000021").IE, "123456789");
  EXPECT_EQ(Participante("C000021").COMPL, "");  // 61 characters do not fit
  EXPECT_EQ(Participante("C000020").IE, "");     // a person (CPF) has no state registration
  EXPECT_EQ(Participante("C000020").COMPL, std::string(60, 'y'));
}

TEST_F(PassosTest, EveryUnitAnItemNamesHasItsUnitRecord) {
  ExecSQL("INSERT INTO TEstUnidadeMedida (Abreviatura, Descricao) VALUES ('KG', 'Quilograma')");
  ExecSQL("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, "
          "UnidadeTributada, UndTributadaQtde, CodNcm, IdSubGrupo, Ativo) VALUES (103, 103, 'Café | moído', 'PC', 1, "
          "'KG', 0.5, '0901.21.00', 1, 'S')");
  GeradorPassos& gerador = Novo(1);
  TItemNota item;
  item.IdProduto = 103;
  item.Unidade = "PC";  // a sale names the package, the product's inventory unit is its taxable one
  gerador.GerarProdutoItem(item);
  gerador.GerarProdutoItem(item);
  item.IdProduto = 999;  // a product the ERP does not have: no 0200, but its unit is named
  item.Unidade = "FD";
  gerador.GerarProdutoItem(item);
  const TRegistro0001& r0001 = *Bloco0().Reg0001();
  ASSERT_EQ(r0001.Reg0200.Count(), 1);
  const TRegistro0200& produto = *r0001.Reg0200.GetItem(0);
  EXPECT_EQ(produto.COD_ITEM, "000103");
  EXPECT_EQ(produto.DESCR_ITEM, "Cafe   moido");
  EXPECT_EQ(produto.UNID_INV, "KG");
  EXPECT_EQ(produto.COD_NCM, "09012100");
  EXPECT_EQ(produto.COD_GEN, "09");
  std::vector<std::string> unidades;
  for (const auto& r : r0001.Reg0190) unidades.push_back(r->UNID + ":" + r->DESCR);
  EXPECT_EQ(unidades, (std::vector<std::string>{"KG:Quilograma", "PC:Embalagem PC", "FD:Embalagem FD"}));
}

TEST_F(PassosTest, AnInventoryRowCountsInTheTaxableUnitExceptInAPharmacy) {
  TLinhaProduto linha;
  linha.IdProduto = 7;
  linha.Embalagem = "CX";
  linha.EmbalagemDescricao = "Caixa";
  linha.UnidadeTributada = " ";
  linha.GrupoTipo = "ser";
  linha.TemQuantidade = true;
  linha.Qtde = 3;
  linha.Custo = Currency::FromInt(12);
  linha.TribQtde = 4;
  const TProdutoSPED loja(linha, 2);
  EXPECT_EQ(loja.Codigo, "000007");
  EXPECT_EQ(loja.TipoItem, 9);  // a service
  EXPECT_EQ(loja.Unidade, "CX");
  EXPECT_EQ(loja.DescricaoUnidade, "Caixa");
  EXPECT_DOUBLE_EQ(loja.Quantidade, 12);
  EXPECT_EQ(loja.Custo, TDecimal6::FromRaw(3000000));
  const TProdutoSPED farmacia(linha, 8);
  EXPECT_DOUBLE_EQ(farmacia.Quantidade, 3);
  EXPECT_EQ(farmacia.Custo, TDecimal6::FromRaw(12000000));
  linha.TemQuantidade = false;  // a product row has no stock
  linha.GrupoTipo = "XYZ";      // a purpose the ERP does not know: goods for resale
  const TProdutoSPED produto(linha, 2);
  EXPECT_EQ(produto.TipoItem, 0);
  EXPECT_DOUBLE_EQ(produto.Quantidade, 0);
}

// The inventory of 30/06/2024 (item 100, 99 at 1.00) in the files of June to September: a periodic one
// at the guide's last chance, two months after, unless the company presents it monthly (its SPED
// inputs, or a CNAE the law obliges); a change of taxation in its own month; the control of goods
// under substitution in the month after, whose day before it is. Any other month's file leaves it
// out, and those before its own say where it goes.
TEST_F(PassosTest, AnInventoryGoesOnlyIntoTheFileTheGuideAllowsForItsMotive) {
  struct Caso {
    int motivo;  // stored, 1-based
    const char* mensal;
    const char* cnae;
    int mes_do_arquivo;  // the month (2024) whose file presents it
  };
  const Caso casos[] = {
      {1, "N", "4711302", 8},  {1, "S", "4711302", 6}, {1, "N", "4681801", 6},
      {2, "N", "4711302", 6},  {6, "N", "4711302", 7},
  };
  for (const Caso& c : casos) {
    ExecSQL(
        Format("UPDATE TSPDInventario SET motivo_inventario = %d WHERE Empresa = 1 AND IdInventario = 1", c.motivo));
    ExecSQL(FormatSQL("UPDATE TSpdParametros SET InventarioMensal = ? WHERE Empresa = 1", {c.mensal}));
    ExecSQL(FormatSQL("UPDATE TGerEmpresa SET CNAE = ? WHERE Codigo = 1", {c.cnae}));
    for (int depois = 0; depois <= 3; ++depois) {
      const int mes = 6 + depois;
      SCOPED_TRACE(Format("motivo %d, mensal %s, CNAE %s, arquivo de %.2d/2024", c.motivo, c.mensal, c.cnae, mes));
      tessaran::testing::LogCapture& log = Registro();
      GeradorPassos& gerador = Novo(1);
      gerador.DefinirPeriodo(EncodeDate(2024, mes, 1));
      gerador.DataFIM = EndOfTheMonth(gerador.DataINI);
      gerador.GerarInventario();
      const TRegistroH001& h001 = *gerador.SPEDFiscal().Bloco_H().RegH001();
      const bool apresenta = mes == c.mes_do_arquivo;
      ASSERT_EQ(h001.RegH005.Count(), apresenta ? 1 : 0);
      EXPECT_EQ(h001.IND_MOV, apresenta ? TDfxIndicadorMovimento::imComDados : TDfxIndicadorMovimento::imSemDados);
      const std::string espera =
          Format("SPED - Empresa LOJA UM (Id: 1): o inventário 1 de 30/06/2024 (motivo %.2d) vai no arquivo de "
                 "%.2d/2024; o bloco H deste período não o traz",
                 c.motivo, c.mes_do_arquivo);
      EXPECT_EQ(Contem(log.Lines(), espera), mes < c.mes_do_arquivo);
      EXPECT_EQ(Contem(log.Lines(), Format("SPED - Empresa LOJA UM (Id: 1): o inventário 1 de 30/06/2024 (motivo "
                                           "%.2d) vai neste arquivo",
                                           c.motivo)),
                apresenta);
      if (!apresenta) continue;
      const TRegistroH005& h005 = *h001.RegH005.GetItem(0);
      EXPECT_EQ(h005.DT_INV, EncodeDate(2024, 6, 30));
      EXPECT_EQ(h005.MOT_INV, c.motivo - 1);
      EXPECT_EQ(h005.VL_INV, Currency::FromInt(99));
    }
  }
}

TEST_F(PassosTest, FebruarysFileHoldsTheYearEndInventoryAndOnlyTheInventoryNamedWhenOneIs) {
  // A company that presents monthly: December's inventory was in December's file and comes again.
  ExecSQL("UPDATE TSpdParametros SET InventarioMensal = 'S' WHERE Empresa = 1");
  tessaran::testing::LogCapture& log = Registro();
  GeradorPassos& gerador = Novo(1);
  gerador.GerarInventario();
  std::vector<std::string> h005;
  for (const auto& r : gerador.SPEDFiscal().Bloco_H().RegH001()->RegH005) {
    h005.push_back(FormatDateTime("dd/mm/yyyy", r->DT_INV) + Format(" %.2d ", r->MOT_INV + 1) +
                   FormatCurr("0.00", r->VL_INV));
  }
  EXPECT_EQ(h005, (std::vector<std::string>{"31/12/2024 01 61,00", "28/02/2025 02 52,00"}));
  // Its own month's inventory (motive 01 of 28/02) is missing: the warning says so.
  EXPECT_TRUE(Contem(log.Warnings(), "SPED - Empresa LOJA UM (Id: 1): a empresa apresenta o inventário todo mês e o "
                                     "ERP não tem o de 28/02/2025 (motivo 01) com itens"));

  // Named, the inventory of 06/2024 is out of February's window: February gets the year-end one of
  // value zero, with the warning that says what to do.
  ExecSQL("UPDATE TSpdParametros SET InventarioMensal = 'N' WHERE Empresa = 1");
  GeradorPassos& nomeado = Novo(1);
  nomeado.IdInventario = 1;
  nomeado.GerarInventario();
  const TRegistroH001& h001 = *nomeado.SPEDFiscal().Bloco_H().RegH001();
  ASSERT_EQ(h001.RegH005.Count(), 1);
  EXPECT_EQ(h001.RegH005.GetItem(0)->DT_INV, EncodeDate(2024, 12, 31));
  EXPECT_EQ(h001.RegH005.GetItem(0)->VL_INV, Currency());
  EXPECT_TRUE(h001.RegH005.GetItem(0)->RegH010.Empty());
  EXPECT_EQ(h001.IND_MOV, TDfxIndicadorMovimento::imComDados);
  EXPECT_TRUE(Contem(log.Warnings(), "o ERP não tem o inventário de 31/12/2024 (motivo 01) com itens"));

  // An inventory stored under id 0 is an inventory like any other, found or named.
  ExecSQL("INSERT INTO TSPDInventario (Empresa, IdInventario, Ano, Mes, motivo_inventario) VALUES (7, 0, 2024, 12, 1)");
  ExecSQL("INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo) "
          "VALUES (7, 0, 101, 4, 2.5)");
  for (const std::optional<int> id : {std::optional<int>{}, std::optional<int>{0}}) {
    GeradorPassos& zero = Novo(7);
    zero.IdInventario = id;
    zero.GerarInventario();
    const TRegistroH005List& lista = zero.SPEDFiscal().Bloco_H().RegH001()->RegH005;
    ASSERT_EQ(lista.Count(), 1) << id.has_value();
    EXPECT_EQ(lista.GetItem(0)->DT_INV, EncodeDate(2024, 12, 31));
    EXPECT_EQ(lista.GetItem(0)->VL_INV, Currency::FromInt(10));
  }
}

// An inventory's values are rounded once, on the exact products, half to even: 3 at 1,505 is
// 4,515 and 11,25 at 18% is 2,025, two ties that binary floating point put a cent off (4,51 and 2,03).
// Product 101 is counted in its taxable unit (half a box): its value is the same product.
TEST_F(PassosTest, AnInventorysValuesAreTheExactProductsRoundedOnceToTheEvenCent) {
  ExecSQL("DELETE FROM TSPDInventarioProduto WHERE Empresa = 1 AND IdInventario = 4");
  ExecSQL("INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo) "
          "VALUES (1, 4, 100, 3, 1.505)");
  ExecSQL("INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo) "
          "VALUES (1, 4, 101, 3, 3.75)");
  GeradorPassos& gerador = Novo(1);
  gerador.IdInventario = 4;  // motive 02 of 28/02/2025: its items carry their ICMS in H020
  gerador.GerarInventario();
  const TRegistroH005List& lista = gerador.SPEDFiscal().Bloco_H().RegH001()->RegH005;
  const auto h005 = std::find_if(lista.begin(), lista.end(),
                                 [](const auto& r) { return r->DT_INV == EncodeDate(2025, 2, 28); });
  ASSERT_NE(h005, lista.end());
  ASSERT_EQ((*h005)->RegH010.Count(), 2);
  const TRegistroH010& cafe = *(*h005)->RegH010.GetItem(0);
  EXPECT_EQ(cafe.VL_ITEM, Currency::FromDouble(4.52));
  const TRegistroH010& caixa = *(*h005)->RegH010.GetItem(1);
  EXPECT_DOUBLE_EQ(static_cast<double>(caixa.QTD * caixa.VL_UNIT.ToLongDouble()), 11.25);
  EXPECT_EQ(caixa.VL_ITEM, Currency::FromDouble(11.25));
  // H020 carries one unit's base and ICMS (7.50 at 18 %), not the line's.
  ASSERT_EQ(caixa.RegH020.Count(), 1);
  EXPECT_EQ(caixa.RegH020.GetItem(0)->BC_ICMS, Currency::FromDouble(7.50));
  EXPECT_EQ(caixa.RegH020.GetItem(0)->VL_ICMS, Currency::FromDouble(1.35));
  EXPECT_EQ((*h005)->VL_INV, Currency::FromDouble(15.77));
}

TEST_F(PassosTest, CardReceiptsGoToBlockOneOnlyInLayoutsThatHaveTheirRecord) {
  ExecSQL("INSERT INTO TMovimentoCartao (Empresa, IdMovimentoCartao, IdAdquirente, Competencia, TTDebito) "
          "VALUES (1, 2, 40, '12/2021', 10)");
  struct Caso {
    TDateTime inicio;
    int registros;
    const char* ind_cart;
  };
  for (const Caso& c : {Caso{EncodeDate(2021, 12, 1), 0, "N"}, Caso{EncodeDate(2022, 1, 1), 0, "N"},
                        Caso{EncodeDate(2025, 2, 1), 2, "S"}}) {
    GeradorPassos& gerador = Novo(1);
    gerador.DefinirPeriodo(c.inicio);
    gerador.SPEDFiscal().Bloco_0().Reg0000()->COD_VER = VersaoLeiautePorData(c.inicio);
    gerador.GerarBloco1(MonthYearOf(c.inicio));
    const TRegistro1001& r1001 = *gerador.SPEDFiscal().Bloco_1().Reg1001();
    EXPECT_EQ(r1001.Reg1601.Count(), c.registros) << c.inicio;
    EXPECT_EQ(r1001.Reg1010.GetItem(0)->IND_CART, c.ind_cart) << c.inicio;
  }

  // Another company reads, computes and stores its own acquirers' receipts only.
  GeradorPassos& outra = Novo(7);
  outra.Parametros().SpedGeraCartoes = true;
  outra.SPEDFiscal().Bloco_0().Reg0000()->COD_VER = VersaoLeiautePorData(sped_testing::InicioPeriodo());
  outra.GerarBloco1(MonthYearOf(sped_testing::InicioPeriodo()));
  const TRegistro1601List& recebimentos = outra.SPEDFiscal().Bloco_1().Reg1001()->Reg1601;
  ASSERT_EQ(recebimentos.Count(), 1);
  EXPECT_EQ(recebimentos.GetItem(0)->COD_PART_IP, "A000040");
  EXPECT_EQ(recebimentos.GetItem(0)->TOT_VS, Currency::FromInt(70));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TMovimentoCartao WHERE Empresa = 7 AND Competencia = '02/2025'"), "1");
}

}  // namespace
