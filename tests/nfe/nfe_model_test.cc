#include "nfe/nfe.h"

#include <gtest/gtest.h>

TEST(NFeModel, FreshDocumentHoldsTheDocumentDefaults) {
  TNFe nfe;
  EXPECT_EQ(nfe.Emit.CRT, 2);
  EXPECT_EQ(CRTToStr(nfe.Emit.CRT), "3");
  EXPECT_EQ(nfe.Emit.enderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.enderEmit.xPais, "BRASIL");
  EXPECT_EQ(nfe.Dest.enderDest.cPais, 1058);
  EXPECT_EQ(nfe.Dest.enderDest.xPais, "BRASIL");
  EXPECT_EQ(nfe.infNFe.versao, 0.0);
}
