/*
 * These tests check the EFD conversion helpers with tables of cases. They cover enum ordinals
 * turned into layout codes and numbers, ordinals outside the known range that raise, and codes
 * read back into ordinals. They also check the default IND_MOV of the opening records, the reset
 * of block 9, how a record list's Consume deals with a handler that throws, and the layout version
 * chosen for each period. Each case carries its converter's name, so a failed expectation prints
 * which call and value went wrong.
 */
#include "sped/efd/conversoes_efd.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "sped/efd/bloco_0.h"
#include "sped/efd/bloco_9.h"
#include "sped/efd/leiaute.h"

namespace {

// Each case names its converter, so a failure says which conversion of which value went wrong.
TEST(ConversoesEfd, EnumerationsToCodes) {
  // A function pointer prints only as an address, so nome is the label a failure shows; every
  // converter in the table must take a uint8_t and return a std::string.
  struct Case {
    const char* nome;
    std::string (*converte)(uint8_t);
    uint8_t valor;
    const char* esperado;
  };
  const Case cases[] = {
      {"CodVerToStr", CodVerToStr, 0, "001"},
      {"CodVerToStr", CodVerToStr, 17, "018"},
      {"CodVerToStr", CodVerToStr, 19, "020"},
      {"CodVerToStr", CodVerToStr, 20, ""},
      {"IndOperToStr", IndOperToStr, 2, "2"},
      {"IndEmitToStr", IndEmitToStr, 1, "1"},
      {"CodSitToStr", CodSitToStr, 0, "00"},
      {"CodSitToStr", CodSitToStr, 8, "08"},
      {"CodSitToStr", CodSitToStr, 99, "99"},
      {"GrupoTensaoToStr", GrupoTensaoToStr, 0, ""},
      {"GrupoTensaoToStr", GrupoTensaoToStr, 3, "03"},
      {"IndPerfilToStr", IndPerfilToStr, 0, "A"},
      {"IndPerfilToStr", IndPerfilToStr, 3, "D"},
      {"IndPerfilToStr", IndPerfilToStr, 4, ""},
      {"TipoMovToStr", TipoMovToStr, 0, "SI"},
      {"TipoMovToStr", TipoMovToStr, 4, "MC"},
      {"TipoMovToStr", TipoMovToStr, 8, "OT"},
      {"CodigoC176ToStr", CodigoC176ToStr, 0, ""},
      {"CodigoC176ToStr", CodigoC176ToStr, 6, "6"},
      {"CodigoC176ToStr", CodigoC176ToStr, 9, "9"},
      {"IndDedToStr", IndDedToStr, 3, "9"},
      {"IndProcToStr", IndProcToStr, 2, "2"},
      {"IndProcToStr", IndProcToStr, 3, "9"},
      {"IndObrToStr", IndObrToStr, 2, "2"},
      {"CodigoD750ToStr", CodigoD750ToStr, 12, "12"},
      {"CodigoD700ToStr", CodigoD700ToStr, 3, "3"},
      {"OperToStr", OperToStr, 2, "2"},
      {"FinalidadeEmissaoDocumentoEletronicoToStr", FinalidadeEmissaoDocumentoEletronicoToStr, 0, ""},
      {"FinalidadeEmissaoDocumentoEletronicoToStr", FinalidadeEmissaoDocumentoEletronicoToStr, 3, "3"},
      {"FinEmissaoFaturaEletronicaToStr", FinEmissaoFaturaEletronicaToStr, 0, ""},
      {"FinEmissaoFaturaEletronicaToStr", FinEmissaoFaturaEletronicaToStr, 1, "0"},
      {"FinEmissaoFaturaEletronicaToStr", FinEmissaoFaturaEletronicaToStr, 2, "3"},
      {"FinEmissaoFaturaEletronicaToStr", FinEmissaoFaturaEletronicaToStr, 3, "4"},
  };
  for (const Case& c : cases) {
    // int{c.valor} makes the uint8_t print as a number; streamed as is, 8 would come out as a
    // control character.
    EXPECT_EQ(c.converte(c.valor), c.esperado) << c.nome << "(" << int{c.valor} << ")";
  }
}

TEST(ConversoesEfd, EnumerationsToNumbers) {
  struct Case {
    const char* nome;
    int (*converte)(uint8_t);
    uint8_t valor;
    int esperado;
  };
  // The values 0, 3 and 4 for TpLigacaoToInt check both ends of its range: ordinal 4 gives 0
  // rather than 4.
  const Case cases[] = {
      {"TpLigacaoToInt", TpLigacaoToInt, 0, 0},
      {"TpLigacaoToInt", TpLigacaoToInt, 3, 3},
      {"TpLigacaoToInt", TpLigacaoToInt, 4, 0},
      {"IndicadorDestinatarioAcessanteToInt", IndicadorDestinatarioAcessanteToInt, 0, 1},
      {"IndicadorDestinatarioAcessanteToInt", IndicadorDestinatarioAcessanteToInt, 2, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.converte(c.valor), c.esperado) << c.nome << "(" << int{c.valor} << ")";
  }
}

TEST(ConversoesEfd, OutOfRangeValuesRaise) {
  // Each pair holds a call that must raise and the exact message it must carry.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[] { FinalidadeEmissaoDocumentoEletronicoToStr(4); },
       "TDfxFinalidadeEmissaoDocumentoEletronico com valor inválido."},
      {[] { IndicadorDestinatarioAcessanteToInt(3); }, "TDfxIndicadorDestinatarioAcessante com valor inválido."},
      {[] { FinEmissaoFaturaEletronicaToStr(4); }, "TDfxFinEmissaoFaturaEletronica com valor inválido"},
  };
  for (const auto& [call, message] : cases) {
    try {
      call();
      // This is reached only when the call returned without throwing. An exception of any other
      // type leaves the loop and fails the test.
      ADD_FAILURE() << message;
    } catch (const EDfxSPEDFiscalException& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

TEST(ConversoesEfd, CodesReadFromTheDatabase) {
  struct Case {
    const char* nome;
    uint8_t (*converte)(const std::string&);
    const char* codigo;
    int esperado;
  };
  // An empty or unknown code falls to a default chosen by each parser: StrToIndFrt gives 6 for ""
  // and 0 for "X", while StrToTpAssinante gives 0 for "" and 6 for "X".
  const Case cases[] = {
      {"StrToIndFrt", StrToIndFrt, "9", 5},
      {"StrToIndFrt", StrToIndFrt, "", 6},
      {"StrToIndFrt", StrToIndFrt, "2", 2},
      {"StrToIndFrt", StrToIndFrt, "X", 0},
      {"StrToTpLigacao", StrToTpLigacao, "3", 3},
      {"StrToTpLigacao", StrToTpLigacao, "A", 0},
      {"StrToGrupoTensao", StrToGrupoTensao, "", 0},
      {"StrToGrupoTensao", StrToGrupoTensao, "X", 0},
      {"StrToGrupoTensao", StrToGrupoTensao, "07", 7},
      {"StrToTpAssinante", StrToTpAssinante, "", 0},
      {"StrToTpAssinante", StrToTpAssinante, "X", 6},
      {"StrToTpAssinante", StrToTpAssinante, "3", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.converte(c.codigo), c.esperado) << c.nome << "(\"" << c.codigo << "\")";
  }
}

TEST(ConversoesEfd, OpeningRecordsAndReset) {
  EXPECT_EQ(TRegistro0001().IND_MOV, TDfxIndicadorMovimento::imSemDados);
  EXPECT_EQ(TRegistro9001().IND_MOV, TDfxIndicadorMovimento::imComDados);
  TBloco_9 b9;
  // This seeds each kind of state ResetRecords must clear: a 9900 row, the 9990 count and a line
  // in the buffer.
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
  // The record type is kept minimal, with a number that makes the order of consumption visible.
  struct TItem : TRegistro {
    explicit TItem(int n) : numero(n) {}
    int numero;
  };
  TRegistroList<TItem> lista;
  for (int n = 1; n <= 4; ++n) lista.New(n);
  std::vector<int> vistos;
  // The handler sees items 1 and 2, then throws on item 3 before recording it.
  EXPECT_THROW(lista.Consume([&](TItem& item) {
    if (item.numero == 3) throw std::runtime_error("falha");
    vistos.push_back(item.numero);
  }),
               std::runtime_error);
  EXPECT_EQ(vistos, (std::vector<int>{1, 2}));
  ASSERT_EQ(lista.Count(), 2);
  // The item whose handler threw heads what remains, so the next Consume retries it instead of
  // losing it.
  EXPECT_EQ(lista[0]->numero, 3);
  lista.Consume([&](TItem& item) { vistos.push_back(item.numero); });
  EXPECT_EQ(vistos, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(lista.Empty());
  // A list emptied by Consume still builds new records.
  EXPECT_EQ(lista.New(5)->numero, 5);
}

// The layout versions are one list shared with the file checker: every COD_VER ordinal and the
// version of every period from 2007 to 2027 come out as the writer's own lists gave them.
TEST(ConversoesEfd, LayoutVersionsAsTheWritersOwnListsGave) {
  const std::vector<std::string> cod_ver = {"001", "002", "003", "004", "005", "006", "007",
                                            "008", "009", "010", "011", "012", "013", "014",
                                            "015", "016", "017", "018", "019", "020"};
  // The loop covers all 256 ordinals of uint8_t, so every ordinal from 20 up must give an empty
  // string.
  for (int ordinal = 0; ordinal <= 255; ++ordinal) {
    const std::string esperado = ordinal < static_cast<int>(cod_ver.size()) ? cod_ver[ordinal] : "";
    EXPECT_EQ(esperado, CodVerToStr(static_cast<uint8_t>(ordinal))) << ordinal;
  }
  // The first day of each version from the second on; before it, "001".
  const int desde[] = {20090101, 20100101, 20110101, 20120101, 20120701, 20130101, 20140101,
                       20150101, 20160101, 20170101, 20180101, 20190101, 20200101, 20210101,
                       20220101, 20230101, 20240101, 20250101, 20260101};
  for (int ano = 2007; ano <= 2027; ++ano) {
    for (int mes = 1; mes <= 12; ++mes) {
      // Days 1 and 15 test both the first day of a version and a day inside its month.
      for (int dia : {1, 15}) {
        // Encoding the date as yyyymmdd lets plain integer comparison order the dates; for
        // example, 15 July 2012 becomes 20120715.
        const int data = ano * 10000 + mes * 100 + dia;
        int esperado = 0;
        // The expected ordinal is the number of start dates reached. 20120715 passes the first
        // five, through 20120701, which gives ordinal 5, whose code in cod_ver is "006".
        for (int i = 0; i < static_cast<int>(std::size(desde)); ++i)
          if (data >= desde[i]) esperado = i + 1;
        EXPECT_EQ(esperado, LeiauteDoPeriodo(EncodeDate(ano, mes, dia))) << data;
      }
    }
  }
}

}  // namespace
