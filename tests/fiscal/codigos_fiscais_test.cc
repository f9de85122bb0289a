// The ICMS CST table as the SPED generation reads it.
#include "fiscal/codigos_fiscais.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "foundation/text.h"

namespace {

// Over every three-character code of digits, and the CSOSNs: ICMS charged before by substitution is
// CSOSN 500, or CST 60 after the origin digit (what C191 asks for).
TEST(CstIcmsTest, IcmsChargedBeforeBySubstitutionIsCsosn500OrCst60AfterTheOrigin) {
  const auto esperado = [](const std::string& cst) { return cst == "500" || utf8::Sub(cst, 1, 2) == "60"; };
  for (int n = 0; n < 1000; ++n) {
    std::string cst = std::to_string(n);
    cst.insert(0, 3 - cst.size(), '0');
    EXPECT_EQ(ICMSCobradoAntesPorST(cst), esperado(cst)) << cst;
  }
  for (const TCSOSN& csosn : kCSOSNsICMS)
    EXPECT_EQ(ICMSCobradoAntesPorST(csosn.codigo), csosn.codigo == "500") << csosn.codigo;
  for (const char* outro : {"", "60", "6", "0600", "é60"}) EXPECT_EQ(ICMSCobradoAntesPorST(outro), esperado(outro)) << outro;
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

// The EFD's CST_ICMS: an origin of 0 to 8 and a taxation of table 4.3.1, or a CSOSN; the NF-e
// model's other forms (CT-e, partilha) and codes of the wrong size are not codes of the file.
TEST(CstIcmsTest, TheEfdTakesAnOriginAndATaxationOfItsTableOrACsosn) {
  const struct {
    const char* cst;
    bool existe;
  } cases[] = {
      {"000", true},  {"860", true},  {"261", true},  {"102", true},  {"500", true},  {"900", true},
      {"099", false}, {"900 ", false}, {"945", false}, {"045", false}, {"081", false}, {"00", false},
      {"0000", false}, {"A00", false}, {"", false},   {"104", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CSTICMSDaEFD(c.cst), c.existe) << "'" << c.cst << "'";
  EXPECT_TRUE(CSTIPIValido("49"));
  EXPECT_FALSE(CSTIPIValido("77"));
  EXPECT_TRUE(CSTPisCofinsValido("99"));
  EXPECT_FALSE(CSTPisCofinsValido("48"));
  EXPECT_FALSE(CSOSNValido(""));
}

// Every taxation the EFD takes is a code the NF-e reader writes, and every situation the ERP offers
// for a product or customer is one the EFD takes: the generation never writes a CST the check refuses.
TEST(CstIcmsTest, TheErpsSituationsAreCodesOfTheEfd) {
  for (std::string_view tributacao : kTributacoesICMSEFD) {
    const TCSTICMS* linha = ProcurarCSTICMS(tributacao);
    ASSERT_NE(linha, nullptr) << tributacao;
    EXPECT_EQ(linha->escrito, tributacao);
  }
  for (const TSituacaoICMS& s : kSituacoesICMS) {
    for (char origem = '0'; origem <= '8'; ++origem) {
      EXPECT_TRUE(CSTICMSDaEFD(std::string(1, origem) + std::string(s.CST))) << s.Nome;
    }
  }
}

}  // namespace
