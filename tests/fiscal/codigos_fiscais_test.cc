// The ICMS CST table as the SPED generation reads it.
#include "fiscal/codigos_fiscais.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text.h"

namespace {

// Moved from the generation's C191 condition: over every three-character code of digits, and the
// CSOSNs, the answer is the former test (CSOSN 500, or CST 60 after the origin digit).
TEST(CstIcmsTest, IcmsChargedBeforeBySubstitutionIsTheFormerC191Condition) {
  const auto antiga = [](const std::string& cst) { return cst == "500" || utf8::Sub(cst, 1, 2) == "60"; };
  for (int n = 0; n < 1000; ++n) {
    std::string cst = std::to_string(n);
    cst.insert(0, 3 - cst.size(), '0');
    EXPECT_EQ(ICMSCobradoAntesPorST(cst), antiga(cst)) << cst;
  }
  for (const TCSOSN& csosn : kCSOSNsICMS)
    EXPECT_EQ(ICMSCobradoAntesPorST(csosn.codigo), csosn.codigo == "500") << csosn.codigo;
  for (const char* outro : {"", "60", "6", "0600", "é60"}) EXPECT_EQ(ICMSCobradoAntesPorST(outro), antiga(outro)) << outro;
}

// Each ICMS CST is read once, and a partilha or repasse group is treated as the CST it writes.
TEST(CstIcmsTest, EachCodeIsReadOnceAndAGroupAsTheCstItWrites) {
  for (const TCSTICMS& linha : kCSTsICMS) {
    EXPECT_EQ(ProcurarCSTICMS(linha.lido), &linha) << linha.lido;
    const TCSTICMS* base = ProcurarCSTICMS(linha.escrito);
    ASSERT_NE(base, nullptr) << linha.lido;
    EXPECT_EQ(base->escrito, linha.escrito) << linha.lido;
    EXPECT_EQ(linha.icms_proprio, base->icms_proprio) << linha.lido;
    EXPECT_EQ(linha.entrada_substituicao, base->entrada_substituicao) << linha.lido;
  }
  EXPECT_EQ(ProcurarCSTICMS("99"), nullptr);
  EXPECT_EQ(ICMSProprioDoCST("99"), ipComoInformado);
  EXPECT_EQ(ICMSProprioDoCST("20"), ipTributado);
  EXPECT_EQ(ICMSProprioDoCST("41"), ipSemICMS);
}

}  // namespace
