// What the data module reads for a generation: every query it completes at run time against the
// schema, the lookups by key, the period's documents with their items, and the documents a join
// leaves out, which are reported instead of vanishing.
#include "sped/generation/repositorio_dados_sped.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "foundation/format.h"
#include "foundation/text.h"
#include "sped/generation/geracao_fixture.h"
#include "sped/generation/sped_fixture.h"
#include "support/log_capture.h"

namespace {

using sped_testing::SpedDatabaseTest;

// Purchases of company 1: note 1 (supplier in SP, expenses without other charges), note 2 (a supplier
// without city), note 3 (supplier in MT, on the month's last day), note 4 (March). Movements 10 and 11
// of note 1 (stored out of order), 12 (not valid), 13 of note 3.
const char* const kCompras = R"SQL(
INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Nota, ChaveAcesso, Modelo, Serie, DataSPED, DataEmissao,
  TotalNota, Outros, Despesas) VALUES (1, 1, 1, 10, 501, 'K1', '55', '1', '2025-02-10', '2025-02-08', 100, NULL, 5);
INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Nota, ChaveAcesso, DataSPED)
  VALUES (1, 2, 1, 12, 502, 'K2', '2025-02-11');
INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Nota, ChaveAcesso, DataSPED)
  VALUES (1, 3, 1, 11, 503, 'K3', '2025-02-28');
INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Nota, DataSPED) VALUES (1, 4, 1, 10, 504, '2025-03-01');
INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdNotaEntrada, IdProduto, Qtde, TotalBruto, Valido)
  VALUES (1, 11, 1, 100, 2, 20, 'S');
INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdNotaEntrada, IdProduto, Qtde, TotalBruto, Valido)
  VALUES (1, 10, 1, 101, 3, 30, 'S');
INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdNotaEntrada, IdProduto, Qtde, TotalBruto, Valido)
  VALUES (1, 12, 1, 101, 1, 10, 'N');
INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdNotaEntrada, IdProduto, Qtde, TotalBruto, Valido)
  VALUES (1, 13, 3, 100, 1, 10, 'S');
INSERT INTO TNFNProduto (Empresa, IdMovimento, CFOP, CSTIcms, XML_NITEM) VALUES (1, 11, '1403', '060', 2);
INSERT INTO TNFNProduto (Empresa, IdMovimento, CFOP, CSTIcms, XML_NITEM) VALUES (1, 10, '1102', '000', 1);
)SQL";

// Issued notes of company 1: 1 authorised on the first day (items stored out of order), 2 cancelled on
// the last day without totals, 3 pending, 4 authorised with an item of a product that does not exist
// and one without its tax row.
const char* const kEmitidas = R"SQL(
INSERT INTO TNFeNota (Empresa, IdNota, Status, DataSPED, Data_Emissao, Modelo, nNF, IdCliente, TT_VNF, TT_VDESC)
  VALUES (1, 1, 'P', '2025-02-01', '2025-02-01 10:00:00', '55', 11, 20, 90, 10);
INSERT INTO TNFeNota (Empresa, IdNota, Status, DataSPED, Modelo, nNF, TT_VNF, TT_VDESC) VALUES (1, 2, 'C', '2025-02-28', '55', 12, NULL, 3);
INSERT INTO TNFeNota (Empresa, IdNota, Status, DataSPED, Modelo) VALUES (1, 3, 'G', '2025-02-15', '55');
INSERT INTO TNFeNota (Empresa, IdNota, Status, DataSPED, Modelo, nNF) VALUES (1, 4, 'P', '2025-02-20', '65', 14);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (1, 1, 2, 101, 1, 40);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (1, 1, 1, 100, 2, 60);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (1, 2, 1, 100, 1, 30);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (1, 3, 1, 100, 1, 30);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (1, 4, 1, 999, 1, 5);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (1, 4, 2, 101, 1, 5);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (1, 4, 3, 101, 1, 7);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_CSOSN) VALUES (1, 1, 1, '5405', 60, NULL);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_CSOSN) VALUES (1, 1, 2, '5102', 0, 102);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST) VALUES (1, 2, 1, '5405', 60);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST) VALUES (1, 3, 1, '5405', 60);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST) VALUES (1, 4, 1, '5102', 0);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST) VALUES (1, 4, 3, '5102', 0);
)SQL";

// Runs each statement of a script of INSERTs (statements end with ";").
void Executar(const std::string& script) {
  size_t inicio = 0;
  for (size_t fim; (fim = script.find(';', inicio)) != std::string::npos; inicio = fim + 1) {
    ExecSQL(script.substr(inicio, fim - inicio));
  }
}

template <class Row, class F>
std::string Lista(const std::vector<Row>& linhas, F texto) {
  std::string resultado;
  for (const Row& linha : linhas) resultado += texto(linha) + " ";
  return resultado;
}

class RepositorioDadosSpedTest : public SpedDatabaseTest {};

TEST_F(RepositorioDadosSpedTest, EveryQueryOfAGenerationRunsAgainstTheSchema) {
  Executar(kCompras);
  Executar(kEmitidas);
  ExecSQL("INSERT INTO TSPDInventario (Empresa, IdInventario) VALUES (1, 1)");
  ExecSQL("INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde) VALUES (1, 1, 101, 2)");
  auto empresa = Empresa(1);
  auto gerador = Gerador(*empresa);
  gerador->GravarSped();
  TRepositorioDadosSped& dados = gerador->Repositorio();
  tessaran::testing::LogCapture& log = Registro();
  dados.AbrirCadastros();
  dados.AbrirClientes();
  dados.AbrirFornecedores();
  dados.AbrirNotasEntrada(gerador->IdSped);
  EXPECT_EQ(dados.NotasEntrada().size(), 2u);
  dados.AbrirNotasEntrada(0);
  EXPECT_EQ(dados.NotasEntrada().size(), 2u);
  dados.AbrirNotasEmitidas();
  EXPECT_EQ(dados.NotasEmitidas().size(), 3u);
  IQueryPtr inventario = dados.AbrirInventario(1, 1);
  EXPECT_EQ(TRepositorioDadosSped::LerInventario(*inventario).size(), 1u);
  EXPECT_EQ(std::vector<std::string>(log.Lines().begin(), log.Lines().begin() + 9),
            (std::vector<std::string>{"SPED - Buscando Produtos...", "SPED - Buscando Unidades de Medida...",
                                      "SPED - Buscando Naturezas de Operação...", "SPED - Buscando Códigos NCMs...",
                                      "SPED - Buscando Tributação Operação de Compras...",
                                      "SPED - Buscando Grupos de Pis e Cofins...", "SPED - Buscando Grupos de ICMS...",
                                      "SPED - Buscando Códigos de Natureza X Tipos de Operações...",
                                      "SPED - Buscando Tipos de Operações..."}));
}

TEST_F(RepositorioDadosSpedTest, PurchasesAndTheirValidItemsComeInNoteAndMovementOrderOncePerItem) {
  Executar(kCompras);
  auto empresa = Empresa(1);
  auto gerador = Gerador(*empresa);
  gerador->GravarSped();
  TRepositorioDadosSped& dados = gerador->Repositorio();
  tessaran::testing::LogCapture& log = Registro();
  dados.AbrirNotasEntrada(gerador->IdSped);

  EXPECT_EQ(Lista(dados.NotasEntrada(), [](const TLinhaNotaEntrada& n) { return Format("%d:%s", n.IdNota, n.UF); }),
            "1:SP 3:MT ");
  const TLinhaNotaEntrada& nota = dados.NotasEntrada().front();
  EXPECT_EQ(nota.Outros, Currency::FromInt(5));  // a NULL amount adds as 0
  EXPECT_EQ(nota.CodMunDest, 3550308);
  // Product 100 has a product-company row for companies 1 and 7: its item still comes once, with
  // company 1's PIS/COFINS group.
  std::string itens;
  for (const TLinhaItemEntrada& item : dados.ItensNotaEntrada(1)) {
    itens += Format("%d/%d/%d ", item.IdMovimento, item.IdProduto, item.IdGrupoPisCofins.value_or(-1));
  }
  EXPECT_EQ(itens, "10/101/-1 11/100/5 ");
  EXPECT_EQ(dados.ItensNotaEntrada(3).size(), 1u);
  EXPECT_TRUE(dados.ItensNotaEntrada(2).empty());
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_NE(log.Warnings()[0].find("nota de compra 2 (número 502, chave K2)"), std::string::npos) << log.Warnings()[0];
}

TEST_F(RepositorioDadosSpedTest, IssuedNotesOfThePeriodComeWithTheirItemsAndLeftOutItemsAreReported) {
  Executar(kEmitidas);
  auto empresa = Empresa(1);
  auto gerador = Gerador(*empresa);
  TRepositorioDadosSped& dados = gerador->Repositorio();
  tessaran::testing::LogCapture& log = Registro();
  dados.AbrirNotasEmitidas();

  EXPECT_EQ(Lista(dados.NotasEmitidas(), [](const TLinhaNotaEmitida& n) { return Format("%d%s", n.IdNota, n.Status); }),
            "1P 2C 4P ");
  EXPECT_EQ(dados.NotasEmitidas()[0].TotalBruto, Currency::FromInt(100));
  EXPECT_EQ(dados.NotasEmitidas()[1].TotalBruto, Currency::FromInt(3));  // TT_VNF NULL adds as 0
  std::string itens;
  for (const TLinhaItemEmitido& item : dados.ItensNotaEmitida(1)) itens += Format("%d:%s ", item.Sequencia, item.ICMS_CST);
  EXPECT_EQ(itens, "1:60 2:102 ");  // the CSOSN when the item has one
  EXPECT_EQ(dados.ItensNotaEmitida(4).size(), 1u);
  ASSERT_EQ(log.Warnings().size(), 2u);
  EXPECT_NE(log.Warnings()[0].find("item 1 (produto 999) da nota emitida 4"), std::string::npos) << log.Warnings()[0];
  EXPECT_NE(log.Warnings()[1].find("item 2 (produto 101) da nota emitida 4"), std::string::npos) << log.Warnings()[1];
}

TEST_F(RepositorioDadosSpedTest, ASecondFileOfTheSameMonthReadsEveryIssuedItemAndRestampsTheNotes) {
  Executar(kEmitidas);
  auto empresa = Empresa(1);
  auto primeiro = Gerador(*empresa);
  primeiro->GravarSped();
  primeiro->Repositorio().AbrirNotasEmitidas();
  const size_t itens = primeiro->Repositorio().ItensNotaEmitida(1).size();
  ASSERT_EQ(itens, 2u);
  primeiro.reset();

  auto segundo = Gerador(*empresa);
  segundo->GravarSped();
  TRepositorioDadosSped& dados = segundo->Repositorio();
  dados.AbrirNotasEmitidas();
  EXPECT_EQ(dados.NotasEmitidas().size(), 3u);
  EXPECT_EQ(dados.ItensNotaEmitida(1).size(), itens);
  EXPECT_EQ(dados.ItensNotaEmitida(2).size(), 1u);
  EXPECT_EQ(Valor("SELECT LIST(DISTINCT IdSped) FROM TNFeNota WHERE Status IN ('P', 'C')"),
            IntToStr(segundo->IdSped));
}

TEST_F(RepositorioDadosSpedTest, LookupsFindTheirRowsByKey) {
  auto loja1 = Empresa(1);
  auto loja7 = Empresa(7);
  auto gerador1 = Gerador(*loja1);
  auto gerador7 = Gerador(*loja7);
  TRepositorioDadosSped& dados = gerador1->Repositorio();
  dados.AbrirCadastros();

  EXPECT_EQ(dados.CodigoNatureza(1, 2), "5405");
  EXPECT_EQ(dados.CodigoNatureza(1, 1), "1");  // no row: the default nature
  EXPECT_EQ(dados.CodigoNatureza(9, 2), "1");
  ASSERT_NE(dados.LocalizarTipoOperacao("5405"), nullptr);
  EXPECT_EQ(dados.LocalizarTipoOperacao(" 5405")->Descricao, "Venda com substituição");
  EXPECT_EQ(dados.LocalizarTipoOperacao("1"), nullptr);
  EXPECT_THROW(dados.LocalizarTipoOperacao("5.405"), EConvertError);

  const TLinhaCompraTributacao* interna = dados.LocalizarTributacaoCompra({1, 1, 2, false});
  const TLinhaCompraTributacao* interestadual = dados.LocalizarTributacaoCompra({1, 1, 2, true});
  ASSERT_TRUE(interna != nullptr && interestadual != nullptr);
  EXPECT_EQ(interna->CFOP + interna->SituacaoTributaria, "140360");
  EXPECT_EQ(interestadual->CFOP + interestadual->SituacaoTributaria, "240310");
  EXPECT_EQ(dados.LocalizarTributacaoCompra({1, 1, 0, false}), nullptr);

  // Group 5 exists for both companies: each generation finds its own company's.
  EXPECT_EQ(dados.LocalizarPisCofins(5)->EntradaPisCST, "50");
  EXPECT_EQ(gerador7->Repositorio().LocalizarPisCofins(5)->EntradaPisCST, "73");
  EXPECT_EQ(gerador7->Repositorio().LocalizarPisCofins(1), nullptr);

  EXPECT_EQ(dados.LocalizarProduto(100)->GrupoIdTipo, 1);
  EXPECT_EQ(dados.LocalizarProduto(100)->EmbalagemDescricao, "Caixa");
  EXPECT_EQ(dados.LocalizarProduto(7), nullptr);
  std::string ordem;
  for (const TLinhaProduto* produto : dados.ProdutosPorCodigoBarras()) ordem += IntToStr(produto->IdProduto) + " ";
  EXPECT_EQ(ordem, "101 102 100 ");
  EXPECT_EQ(dados.LocalizarFornecedor(11)->UF, "MT");
  EXPECT_EQ(dados.LocalizarCliente(20)->CodigoIBGE, 3550308);
  EXPECT_EQ(dados.LocalizarCliente(20)->Pais, "1058");
}

TEST_F(RepositorioDadosSpedTest, TheInventoryHoldsActiveProductsWithTheRateOfTheCompanysState) {
  for (int empresa : {1, 7}) {
    ExecSQL(Format("INSERT INTO TSPDInventario (Empresa, IdInventario) VALUES (%d, 1)", empresa));
    for (int produto : {102, 101, 100}) {
      ExecSQL(Format("INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo) "
                     "VALUES (%d, 1, %d, 3, 2.5)",
                     empresa, produto));
    }
  }
  for (int codigo : {1, 7}) {
    auto empresa = Empresa(codigo);
    auto gerador = Gerador(*empresa);
    IQueryPtr query = gerador->Repositorio().AbrirInventario(codigo, 1);
    const std::vector<TLinhaProduto> linhas = TRepositorioDadosSped::LerInventario(*query);
    ASSERT_EQ(linhas.size(), 2u) << codigo;  // product 102 is inactive
    EXPECT_EQ(linhas[0].IdProduto, 100);
    EXPECT_EQ(linhas[0].TipoICMS, std::optional<int>(2));  // from its NCM's group
    EXPECT_EQ(linhas[0].AliqIcms, Currency());
    EXPECT_EQ(linhas[1].IdProduto, 101);
    EXPECT_EQ(linhas[1].AliqIcms, Currency::FromInt(codigo == 1 ? 18 : 17)) << codigo;
    EXPECT_EQ(linhas[1].Custo, Currency::FromDouble(2.5));
    EXPECT_EQ(linhas[1].TribQtde, 0.5);
    EXPECT_EQ(linhas[1].Qtde, 3);
    EXPECT_TRUE(linhas[1].TemQuantidade);
  }
}

// The registry is shared by every company of the database: February's month of company 1 (its file
// without the whole product list) beside many products, customers and suppliers that only company
// 7's documents of the same month, or none, name.
class CadastrosDeOutrasEmpresasTest : public sped_testing::GeracaoTest {
 protected:
  static constexpr int kAlheios = 10000;  // products, customers and suppliers of each kind

  std::string Sql() const override {
    return GeracaoTest::Sql() + Format(R"SQL(
INSERT INTO TEstUnidadeMedida (Abreviatura, Descricao) VALUES ('PC', 'Peça');
SET TERM ^ ;
EXECUTE BLOCK AS DECLARE i INT = 0; BEGIN
  WHILE (i < %d) DO BEGIN
    INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, CodNcm, IdSubGrupo,
      IdTributacao, Ativo) VALUES (200000 + :i, 200000 + :i, 'Produto alheio ' || :i, 'PC', 1, '96081000', 1, 1, 'S');
    INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, CPFCNPJ, IdCidade) VALUES (300000 + :i, 'F', 'Cliente alheio',
      '52998224725', 100);
    INSERT INTO TPagFornecedor (IdFornecedor, Nome, Tipo, CpfCnpj, IdCidade) VALUES (400000 + :i, 'Fornecedor alheio',
      'J', '22333444000150', 200);
    i = i + 1;
  END
END^
SET TERM ; ^
INSERT INTO TNFeNota (Empresa, IdNota, Status, Modelo, Serie, nNF, Chave, Data_Emissao, DataSPED, IdCliente,
  IdNatureza, TT_VPROD, TT_VNF) VALUES (7, 11, 'P', '55', 1, 71, '51250212345678000195550010000000711000000712',
  '2025-02-15 11:00:00', '2025-02-15', 300000, 1, 10, 10);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (7, 11, 1, 200000, 1, 10);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST) VALUES (7, 11, 1, '6102', 0);
INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Nota, Modelo, Serie, DataSPED, TotalNota)
  VALUES (7, 8, 1, 400000, 1000, '55', '1', '2025-02-10', 10);
INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdNotaEntrada, IdProduto, Qtde, TotalBruto, Valido)
  VALUES (7, 50, 8, 200001, 1, 10, 'S');
)SQL",
                                       kAlheios);
  }

  //! The rows the engine has read, by a scan or through an index, since the database opened.
  static long long LinhasLidas() {
    return StrToInt64(Valor("SELECT r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS FROM MON$DATABASE d "
                            "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = d.MON$STAT_ID"));
  }

  static std::vector<std::string> LinhasDoArquivo(const std::string& bytes) {
    std::vector<std::string> linhas;
    for (size_t inicio = 0; inicio < bytes.size();) {
      size_t fim = bytes.find('\n', inicio);
      if (fim == std::string::npos) fim = bytes.size();
      std::string linha = bytes.substr(inicio, fim - inicio);
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      linhas.push_back(linha);
      inicio = fim + 1;
    }
    return linhas;
  }

  //! The participant, unit and item lines (0150, 0190, 0200) of the file, in order.
  static std::vector<std::string> Cadastros(const std::vector<std::string>& linhas) {
    std::vector<std::string> cadastros;
    for (const std::string& linha : linhas) {
      if (linha.starts_with("|0150|") || linha.starts_with("|0190|") || linha.starts_with("|0200|")) {
        cadastros.push_back(linha);
      }
    }
    return cadastros;
  }
};

TEST_F(CadastrosDeOutrasEmpresasTest, TheFileListsWhatItsMonthNamesAndTheRegistryIsReadOnlyForThat) {
  // Without the whole product list, the file's items are those its documents and inventory name.
  ExecSQL("UPDATE TGerParametros SET Valor = 'False' WHERE Parametro = 'SPEDGERAPRODUTOS' AND Empresa = 1");
  auto empresa = Empresa(1);
  auto gerador = Gerador(*empresa);
  gerador->GravarSped();
  const long long antes = LinhasLidas();
  gerador->GerarSped();
  const long long lidas = LinhasLidas() - antes;

  std::ifstream arquivo(gerador->NomeCompletoArquivo(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
  // The same participants, units and items, in the same order and with the same values, as in the
  // golden file (whose product list adds no product the month does not name).
  const std::vector<std::string> esperado =
      Cadastros(LinhasDoArquivo(sped_testing::LerArquivoFonte("tests/sped/generation/dados/empresa1_2025-02.txt")));
  EXPECT_EQ(Cadastros(LinhasDoArquivo(Win1252ToUtf8(bytes))), esperado);
  // The other companies' registry is not read: reading it whole took a row of each, several times.
  EXPECT_LT(lidas, kAlheios) << "linhas lidas: " << lidas;
}

}  // namespace
