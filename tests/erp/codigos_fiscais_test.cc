// The fiscal code tables and the document status routines.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "erp/cliente_tabelas.h"
#include "erp/documento_fiscal.h"
#include "erp/ipi.h"
#include "fiscal/codigos_fiscais.h"
#include "foundation/format.h"
#include "foundation/str_utils.h"

namespace {

using ::testing::ThrowsMessage;

using S = TSituacaoDocumento;

// Each case pairs a status set with the SQL list SituacoesParaSQL must return. The letters follow
// the statuses' ordinal order, not the order the set literal is written in, so {Cancelada,
// Autorizada, Inutilizada} comes out as ('P','C','Z').
TEST(SituacoesParaSQLTest, ListsTheLettersInOrdinalOrder) {
  struct Case {
    TSituacoesDocumento set;
    const char* sql;
  };
  // In the fourth case the cast ordinal gets the letter 'G', the same one Pendente has in the
  // first case. That matches the fallback LetraSituacao is expected to give below.
  const Case cases[] = {
      {{S::Pendente}, "('G')"},
      {{S::Cancelada, S::Autorizada, S::Inutilizada}, "('P','C','Z')"},
      {{S::Aguardando, S::Pendente}, "('G','A')"},
      {{S::Autorizada, static_cast<S>(12)}, "('P','G')"},  // a bit past the statuses: no empty list
      {{S::Pendente, S::Transmitida, S::Autorizada, S::Rejeitada, S::Denegada, S::Cancelada, S::Inutilizada,
        S::Estornada, S::Ignorada, S::Aguardando},
       "('G','T','P','R','D','C','Z','E','N','A')"},
  };
  for (const Case& c : cases) EXPECT_EQ(SituacoesParaSQL(c.set), c.sql);
}

// An empty set must not produce a list at all. It must throw EInvalidArgument with exactly this
// message.
TEST(SituacoesParaSQLTest, EmptySetRaises) {
  EXPECT_THAT([&] { SituacoesParaSQL(TSituacoesDocumento()); },
              ThrowsMessage<EInvalidArgument>("Nenhuma situação informada!"));
}

// Known statuses read their own letters. The ordinals 10 and 200 both lie outside the table, and
// each falls back to 'G', the letter Pendente has.
TEST(LetraSituacaoTest, OrdinalsOutsideTheTableArePending) {
  EXPECT_EQ(LetraSituacao(S::Autorizada), 'P');
  EXPECT_EQ(LetraSituacao(S::Aguardando), 'A');
  EXPECT_EQ(LetraSituacao(static_cast<S>(10)), 'G');
  EXPECT_EQ(LetraSituacao(static_cast<S>(200)), 'G');
}

// Each pair is checked in both directions, so InverterCSTIPI must be its own inverse on these
// seven codes: 00 to 05 and 49 map to 50 to 55 and 99, and back again.
TEST(InverterCSTIPITest, SwapsEachPairBothWays) {
  const std::pair<const char*, const char*> pairs[] = {{"00", "50"}, {"01", "51"}, {"02", "52"}, {"03", "53"},
                                                       {"04", "54"}, {"05", "55"}, {"49", "99"}};
  for (const auto& [entrada, saida] : pairs) {
    EXPECT_EQ(InverterCSTIPI(entrada), saida);
    EXPECT_EQ(InverterCSTIPI(saida), entrada);
  }
}

// Only the exact two-character texts of the pairs are accepted. A lone digit, an empty text, a
// trailing space, an extra character and "98" (two digits but in no pair) all throw Exception.
TEST(InverterCSTIPITest, TextsOutsideThePairsRaise) {
  for (const char* cst : {"5", "", "99 ", "0", "50x", "98"}) {
    // The expected message is the fixed prefix followed by the input itself, so for "" it is the
    // prefix alone.
    EXPECT_THAT([&] { InverterCSTIPI(cst); }, ThrowsMessage<Exception>(std::string("CST de IPI inválido: ") + cst));
  }
}

// The arguments are the ordinals stored in the database. 3 and 14 read the ICMS situation table,
// 16 and 20 read the operation types, and TabelaItem reads any named table by position.
TEST(ClienteTabelasTest, ReadsByStoredOrdinal) {
  EXPECT_EQ(CodigoSituacaoICMS(3), "10");
  // ZeroPad left-pads the two-character code to width 3, so "10" becomes "010".
  EXPECT_EQ(ZeroPad(Variant(CodigoSituacaoICMS(3)), 3), "010");  // as the SPED inventory writes it
  EXPECT_EQ(NomeSituacaoICMS(14), "Combustíveis: Monofásica c/ recolhimento diferido");
  EXPECT_EQ(CodigoSituacaoICMS(14), "53");
  EXPECT_EQ(NomeTipoOperacao(16), "Venda Cozuma");
  EXPECT_EQ(NomeTipoOperacao(20), "Faturamento de Condicional");
  EXPECT_EQ(TabelaItem(NomesTipoCartao, 0, "NomesTipoCartao"), "Débito");
  EXPECT_EQ(TabelaItem(MotivosDesoneracaoICMS, 13, "MotivosDesoneracaoICMS"), "90 - Solicitado pelo Fisco");
}

// The ERP's names for the reasons for ICMS relief are the fiscal leaf's, each led by its code.
TEST(ClienteTabelasTest, ReliefReasonNamesLeadWithTheirCode) {
  // The two tables must have the same length before both are indexed with the same i. The ASSERT
  // stops the test, so a shorter fiscal table is never read past its end.
  ASSERT_EQ(MotivosDesoneracaoICMS.size(), std::size(kMotivosDesoneracaoICMS));
  for (size_t i = 0; i < MotivosDesoneracaoICMS.size(); ++i) {
    // Each name must begin with its code followed by " - ". For example, position 13 has code "90"
    // and so the prefix "90 - ".
    const std::string prefixo = std::string(kMotivosDesoneracaoICMS[i].codigo) + " - ";
    EXPECT_EQ(MotivosDesoneracaoICMS[i].substr(0, prefixo.size()), prefixo) << i;
  }
  // Codes are not zero-padded: position 0 reads "1 - Táxi", not "01 - ".
  EXPECT_EQ(TabelaItem(MotivosDesoneracaoICMS, 0, "MotivosDesoneracaoICMS"), "1 - Táxi");
  EXPECT_EQ(TabelaItem(MotivosDesoneracaoICMS, 12, "MotivosDesoneracaoICMS"), "16 - Olimpiadas Rio 2016");
}

// Every ICMS type of the fiscal leaf reads the name and the CST of the ERP's own table, and each CST
// is one the NF-e model writes.
TEST(ClienteTabelasTest, EachIcmsSituationHasTheErpsNameAndACstTheModelWrites) {
  // The array index is the stored ordinal. Position 0 is "Tributado" with CST "00", and position
  // 14 is the last. An entry moved in the ERP table fails here.
  const std::pair<const char*, const char*> situacoes[] = {
      {"Tributado", "00"},
      {"Isento", "40"},
      {"Substituição", "60"},
      {"Tributado c/ Substituição", "10"},
      {"Combustível: Monofásico", "61"},
      {"Com Diferimento", "51"},
      {"Não Incidência", "41"},
      {"Com redução da BC", "20"},
      {"Isento com ST", "30"},
      {"Com suspensão", "50"},
      {"Com red. da BC e cobrança de ST", "70"},
      {"Outras", "90"},
      {"Combustíveis: Monofásica própria", "02"},
      {"Combustíveis: Monofásica c/ retenção", "15"},
      {"Combustíveis: Monofásica c/ recolhimento diferido", "53"},
  };
  // Asserting the length first means every ordinal of the table is checked and none beyond it is
  // read.
  ASSERT_EQ(SituacoesICMS.size(), std::size(situacoes));
  for (size_t tipo = 0; tipo < std::size(situacoes); ++tipo) {
    // The name and code lookups take a long long ordinal, so the size_t index is converted.
    const long long ordinal = static_cast<long long>(tipo);
    EXPECT_EQ(NomeSituacaoICMS(ordinal), situacoes[tipo].first) << tipo;
    EXPECT_EQ(CodigoSituacaoICMS(ordinal), situacoes[tipo].second) << tipo;
    // ProcurarCSTICMS gives a pointer to the model's entry for the code, or null when the code is
    // unknown. ASSERT_NE stops the test before a null could be dereferenced.
    const TCSTICMS* cst = ProcurarCSTICMS(situacoes[tipo].second);
    ASSERT_NE(cst, nullptr) << tipo;
    // escrito is the CST as the model writes it. It must be the same two characters the ERP table
    // holds.
    EXPECT_EQ(cst->escrito, situacoes[tipo].second) << tipo;
  }
}

// 15 is one past the last ordinal (14) and -1 is one before the first. Both must throw
// ETabelaIndiceInvalido naming the table and the ordinal.
TEST(ClienteTabelasTest, OrdinalOutsideTheTableRaisesInsteadOfReadingPastIt) {
  const std::pair<long long, const char*> cases[] = {{15, "CodigosSituacaoICMS"}, {-1, "CodigosSituacaoICMS"}};
  for (const auto& [ordinal, table] : cases) {
    const long long n = ordinal;  // clang 14 lambdas cannot capture a structured binding
    EXPECT_THAT([&] { CodigoSituacaoICMS(n); },
                ThrowsMessage<ETabelaIndiceInvalido>(Format("Valor fora da tabela %s: %d", table, ordinal)));
  }
  // NomeTipoOperacao reads 20 above, so 21 is past its end. Position 10 of NomesBaseCusto is
  // likewise expected to be outside that table.
  EXPECT_THROW(NomeTipoOperacao(21), ETabelaIndiceInvalido);
  EXPECT_THROW(TabelaItem(NomesBaseCusto, 10, "NomesBaseCusto"), ETabelaIndiceInvalido);
}

}  // namespace
