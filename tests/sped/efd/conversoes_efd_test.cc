#include "sped/efd/conversoes_efd.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "sped/efd/bloco_0.h"
#include "sped/efd/bloco_9.h"

namespace {

TEST(ConversoesEfd, EnumerationsToCodes) {
  struct Case {
    std::string got, expected;
  };
  const Case cases[] = {
      {CodVerToStr(0), "001"},       {CodVerToStr(17), "018"},       {CodVerToStr(19), "020"},
      {CodVerToStr(20), ""},         {IndOperToStr(2), "2"},         {IndEmitToStr(1), "1"},
      {CodSitToStr(0), "00"},        {CodSitToStr(8), "08"},         {CodSitToStr(99), "99"},
      {GrupoTensaoToStr(0), ""},     {GrupoTensaoToStr(3), "03"},    {IndPerfilToStr(0), "A"},
      {IndPerfilToStr(3), "D"},      {IndPerfilToStr(4), ""},        {TipoMovToStr(0), "SI"},
      {TipoMovToStr(4), "MC"},       {TipoMovToStr(8), "OT"},        {CodigoC176ToStr(0), ""},
      {CodigoC176ToStr(6), "6"},     {CodigoC176ToStr(9), "9"},      {IndDedToStr(3), "9"},
      {IndProcToStr(2), "2"},        {IndProcToStr(3), "9"},         {IndObrToStr(2), "2"},
      {CodigoD750ToStr(12), "12"},   {CodigoD700ToStr(3), "3"},      {OperToStr(2), "2"},
      {FinalidadeEmissaoDocumentoEletronicoToStr(0), ""},            {FinalidadeEmissaoDocumentoEletronicoToStr(3), "3"},
      {FinEmissaoFaturaEletronicaToStr(0), ""},                      {FinEmissaoFaturaEletronicaToStr(1), "0"},
      {FinEmissaoFaturaEletronicaToStr(2), "3"},                     {FinEmissaoFaturaEletronicaToStr(3), "4"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
  EXPECT_EQ(TpLigacaoToInt(0), 0);
  EXPECT_EQ(TpLigacaoToInt(3), 3);
  EXPECT_EQ(TpLigacaoToInt(4), 0);
  EXPECT_EQ(IndicadorDestinatarioAcessanteToInt(0), 1);
  EXPECT_EQ(IndicadorDestinatarioAcessanteToInt(2), 9);
}

TEST(ConversoesEfd, OutOfRangeValuesRaise) {
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[] { FinalidadeEmissaoDocumentoEletronicoToStr(4); },
       "TDfxFinalidadeEmissaoDocumentoEletronico com valor inválido."},
      {[] { IndicadorDestinatarioAcessanteToInt(3); }, "TDfxIndicadorDestinatarioAcessante com valor inválido."},
      {[] { FinEmissaoFaturaEletronicaToStr(4); }, "TDfxFinEmissaoFaturaEletronica com valor inválido"},
  };
  for (const auto& [call, message] : cases) {
    try {
      call();
      ADD_FAILURE() << message;
    } catch (const EDfxSPEDFiscalException& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

TEST(ConversoesEfd, CodesReadFromTheDatabase) {
  EXPECT_EQ(StrToIndFrt("9"), 5);
  EXPECT_EQ(StrToIndFrt(""), 6);
  EXPECT_EQ(StrToIndFrt("2"), 2);
  EXPECT_EQ(StrToIndFrt("X"), 0);
  EXPECT_EQ(StrToTpLigacao("3"), 3);
  EXPECT_EQ(StrToTpLigacao("A"), 0);
  EXPECT_EQ(StrToGrupoTensao(""), 0);
  EXPECT_EQ(StrToGrupoTensao("X"), 0);
  EXPECT_EQ(StrToGrupoTensao("07"), 7);
  EXPECT_EQ(StrToTpAssinante(""), 0);
  EXPECT_EQ(StrToTpAssinante("X"), 6);
  EXPECT_EQ(StrToTpAssinante("3"), 3);
}

TEST(ConversoesEfd, OpeningRecordsAndReset) {
  EXPECT_EQ(TRegistro0001().IND_MOV, TDfxIndicadorMovimento::imSemDados);
  EXPECT_EQ(TRegistro9001().IND_MOV, TDfxIndicadorMovimento::imComDados);
  TBloco_9 b9;
  b9.Reg9900()->New("0000", 1);
  b9.Reg9990()->QTD_LIN_9 = 5;
  b9.AppendLine("|X");
  b9.ResetRecords();
  EXPECT_EQ(b9.Reg9900()->Count(), 0);
  EXPECT_EQ(b9.Reg9990()->QTD_LIN_9, 0);
  EXPECT_TRUE(b9.Buffer().empty());
}

// Consume releases each record once handed over; a record whose writing raised stays, with the
// ones after it, so that nothing is lost or released twice.
TEST(ConversoesEfd, ConsumeReleasesAsItGoesAndKeepsTheRestOnError) {
  struct TItem : TRegistro {
    explicit TItem(int n) : numero(n) {}
    int numero;
  };
  TRegistroList<TItem> lista;
  for (int n = 1; n <= 4; ++n) lista.New(n);
  std::vector<int> vistos;
  EXPECT_THROW(lista.Consume([&](TItem& item) {
    if (item.numero == 3) throw std::runtime_error("falha");
    vistos.push_back(item.numero);
  }),
               std::runtime_error);
  EXPECT_EQ(vistos, (std::vector<int>{1, 2}));
  ASSERT_EQ(lista.Count(), 2);
  EXPECT_EQ(lista[0]->numero, 3);
  lista.Consume([&](TItem& item) { vistos.push_back(item.numero); });
  EXPECT_EQ(vistos, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(lista.Empty());
  EXPECT_EQ(lista.New(5)->numero, 5);
}

}  // namespace
