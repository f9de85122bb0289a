// The layout of acquirers' CSV statements: the default layout and its stored text, headers that name
// a position, and stored texts that lack members or are no JSON at all.

#include "erp/adquirente_leiaute_csv.h"

#include <gtest/gtest.h>

#include "cadastros_fixture.h"

namespace {

// The default layout as stored: the keys in their fixed order, the ERP's own header texts.
const char* const kPadraoTexto =
    R"({"codificacao_arquivo":"UTF-8","linhas_ignorar":0,"condicao_por_linha":"","colunas":{)"
    R"("data":{"cabecalho":"Data","formato":"dd/mm/yyyy","posicao":0},)"
    R"("modalidade":{"cabecalho":"Modadidade","formato":"%c","posicao":0},)"
    R"("autorizacao":{"cabecalho":"Autorizacao","formato":"%s","posicao":0},)"
    R"("bandeira":{"cabecalho":"Bandeira","formato":"%s","posicao":0},)"
    R"("valor":{"cabecalho":"Valor","formato":"%s","posicao":0},)"
    R"("qtde_parcelas":{"cabecalho":"Qtde Parcelas","formato":"%s","posicao":0},)"
    R"("num_parcela":{"cabecalho":"Núm. Parcela","formato":"%s","posicao":0},)"
    R"("valor_liquido":{"cabecalho":"Valor Líquido","formato":"%s","posicao":0},)"
    R"("taxa_mdr":{"cabecalho":"Taxa MDR","formato":"%s","posicao":0},)"
    R"("valor_taxa":{"cabecalho":"Valor da Taxa","formato":"%s","posicao":0},)"
    R"("desc_antecipacao":{"cabecalho":"Desconto","formato":"%s","posicao":0},)"
    R"("categoria":{"cabecalho":"Categoria","formato":"%s","posicao":0}}})";

// The writer must give exactly kPadraoTexto, byte for byte, so any change to key order, header
// text or spacing in the writer fails here. Reading into an empty layout then shows that the
// reader fills every member from the text.
TEST(EspecificacaoCSVTest, DefaultLayoutIsWrittenAsTheGoldenTextAndReadsBackEqual) {
  const TEspecificacaoCSV padrao = EspecificacaoCSVPadrao();
  EXPECT_EQ(EspecificacaoCSVParaTexto(padrao), kPadraoTexto);

  TEspecificacaoCSV lido;  // every member empty: what is read must come from the text
  EspecificacaoCSVDoTexto(kPadraoTexto, lido);
  EXPECT_EQ(lido, padrao);
}

// The read target starts as the default, so a member that the reader skipped would keep its
// default and differ from the changed value.
TEST(EspecificacaoCSVTest, AChangedLayoutSurvivesTheRoundTrip) {
  TEspecificacaoCSV especificacao = EspecificacaoCSVPadrao();
  especificacao.codificacao_arquivo = "ISO-8859-1";
  especificacao.linhas_ignorar = 3;
  especificacao.condicao_por_linha = std::string(CondicoesPorLinhaCSV[2]);
  // By the header rule tested below, "#7" sets posicao to 7, so a nonzero position goes through
  // the round trip too.
  especificacao.valor = NovaColunaCSV("#7", "%s");
  // The quotes and the non-ASCII letter must be escaped by the writer and restored by the reader.
  especificacao.bandeira = NovaColunaCSV("Bandeira \"Cartão\"", "%s");

  TEspecificacaoCSV lido = EspecificacaoCSVPadrao();
  EspecificacaoCSVDoTexto(EspecificacaoCSVParaTexto(especificacao), lido);
  EXPECT_EQ(lido, especificacao);
}

// "#3" gives 3, while "#x" and a bare "#" have no digits and give 0. "#12345" gives 123, not
// 12345. A header that does not start with "#" gives 0, even when it holds "#3" later on.
TEST(EspecificacaoCSVTest, HeadersNamingAPosition) {
  struct Caso {
    const char* cabecalho;
    int posicao;
  };
  const Caso casos[] = {
      {"#3", 3}, {"#x", 0}, {"#", 0}, {"#12345", 123}, {"Valor", 0}, {"Valor #3", 0},
  };
  for (const Caso& caso : casos) {
    const TColunaCSV coluna = NovaColunaCSV(caso.cabecalho, "%s");
    // Streaming the header names the failing case in the failure message.
    EXPECT_EQ(coluna.posicao, caso.posicao) << caso.cabecalho;
    EXPECT_EQ(coluna.cabecalho, caso.cabecalho);  // the header is kept as given
    EXPECT_EQ(coluna.formato, "%s");
  }
}

// This is the reverse of the header rule. An empty stored header with a position above zero
// becomes "#" plus that position, and all three members present leave problemas empty.
TEST(EspecificacaoCSVTest, AStoredColumnWithoutHeaderGetsOneFromItsPosition) {
  TColunaCSV coluna;
  std::string problemas;
  ColunaCSVDoJson(nlohmann::json::parse(R"({"cabecalho":"","formato":"%s","posicao":5})"), coluna, problemas);
  EXPECT_EQ(coluna.cabecalho, "#5");
  EXPECT_EQ(coluna.posicao, 5);
  EXPECT_EQ(problemas, "");

  TColunaCSV por_cabecalho;
  // With position 0 there is no position to name, so the empty header stays empty.
  ColunaCSVDoJson(nlohmann::json::parse(R"({"cabecalho":"","formato":"%s","posicao":0})"), por_cabecalho, problemas);
  EXPECT_EQ(por_cabecalho.cabecalho, "");
}

// "ANSI" is taken. linhas_ignorar -2 is refused and condicao_por_linha is absent. valor's header
// is taken, but its string posicao "9" is refused and its formato is absent. data is not an
// object, so all of it keeps the default, and absent columns keep theirs.
TEST(EspecificacaoCSVTest, AnIncompleteTextKeepsTheDefaultOfWhatItLacksAndWarnsOnce) {
  erp_testing::LogCapture log;
  TEspecificacaoCSV especificacao = EspecificacaoCSVPadrao();
  EspecificacaoCSVDoTexto(R"({"codificacao_arquivo":"ANSI","linhas_ignorar":-2,"colunas":{)"
                          R"("valor":{"cabecalho":"Total","posicao":"9"},"data":7}})",
                          especificacao, "da adquirente 5 da empresa 1", &log.Log());

  TEspecificacaoCSV esperado = EspecificacaoCSVPadrao();
  esperado.codificacao_arquivo = "ANSI";
  esperado.valor.cabecalho = "Total";
  EXPECT_EQ(especificacao, esperado);
  // All the gaps go into one warning, listed in column order, not one line per member.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0],
            "WARN Especificação CSV da adquirente 5 da empresa 1 incompleta ou inválida: usado o valor padrão de "
            "linhas_ignorar, condicao_por_linha, colunas.data, colunas.modalidade, colunas.autorizacao, "
            "colunas.bandeira, colunas.valor.formato, colunas.valor.posicao, colunas.qtde_parcelas, "
            "colunas.num_parcela, colunas.valor_liquido, colunas.taxa_mdr, colunas.valor_taxa, "
            "colunas.desc_antecipacao, colunas.categoria");
}

// Each text is either unparseable or parses to something other than an object. Each one leaves the
// whole default and logs one fixed warning that lists no members.
TEST(EspecificacaoCSVTest, TextsThatAreNoJsonObjectKeepTheDefaultLayout) {
  for (const char* texto : {"{\"colunas\": [", "[1, 2]", "nada", "\"texto\""}) {
    // A fresh capture for each text, so each text is checked for exactly one line of its own.
    erp_testing::LogCapture log;
    TEspecificacaoCSV especificacao = EspecificacaoCSVPadrao();
    EspecificacaoCSVDoTexto(texto, especificacao, "da adquirente 9 da empresa 2", &log.Log());
    EXPECT_EQ(especificacao, EspecificacaoCSVPadrao()) << texto;
    ASSERT_EQ(log.Lines().size(), 1u) << texto;
    EXPECT_EQ(log.Lines()[0],
              "WARN Especificação CSV da adquirente 9 da empresa 2 inválida (o texto não é um objeto JSON): usado o "
              "leiaute padrão");
  }
}

// An empty text counts as no layout stored: nothing changes and nothing is logged, even with an
// empty context.
TEST(EspecificacaoCSVTest, AnEmptyTextChangesNothingAndWarnsNothing) {
  erp_testing::LogCapture log;
  TEspecificacaoCSV especificacao = EspecificacaoCSVPadrao();
  EspecificacaoCSVDoTexto("", especificacao, "", &log.Log());
  EXPECT_EQ(especificacao, EspecificacaoCSVPadrao());
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
