/*
 * Checks the NF-e model in memory, with no XML involved. It covers the defaults a new TNFe and its
 * groups start with, and the empty values read from groups a document leaves out. It also covers
 * how TDfxObjectList lists hand out, refuse and free their items, and the texts a TProcDFe keeps
 * from its constructor. Items come from New(), which appends a default-built item and returns a
 * reference to it, so every value below is read straight from the owning document.
 */
#include "nfe/nfe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "nfe/dfx_exception.h"

namespace {

using ::testing::ThrowsMessage;

TEST(NFeModel, FreshDocumentHoldsTheDocumentDefaults) {
  TNFe nfe;
  // The stored enum value and its written code differ: CRT holds 2 here, yet CRTToStr gives "3",
  // so a check must say which of the two it means.
  EXPECT_EQ(nfe.Emit.CRT, 2);
  EXPECT_EQ(CRTToStr(nfe.Emit.CRT), "3");
  EXPECT_EQ(nfe.Emit.enderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.enderEmit.xPais, "BRASIL");
  EXPECT_EQ(nfe.Dest.enderDest.cPais, 1058);
  EXPECT_EQ(nfe.Dest.enderDest.xPais, "BRASIL");
  EXPECT_EQ(nfe.infNFe.versao, 0.0);
  EXPECT_EQ(nfe.Det.Count(), 0);
  EXPECT_EQ(nfe.pag.Count(), 0);
  EXPECT_TRUE(nfe.pag.vTroco.IsZero());
  EXPECT_EQ(nfe.procNFe.nProt, "");
  EXPECT_EQ(nfe.procNFe.cStat, 0);
  // Only the document sets the address defaults; a group on its own starts empty.
  TEmit emit;
  EXPECT_EQ(emit.enderEmit.cPais, 0);
  EXPECT_EQ(emit.CRT, 2);
}

// Absent groups read as empty values: a document without cobr, comb or tax-reform groups.
TEST(NFeModel, AbsentGroupsReadAsEmptyValues) {
  TNFe nfe;
  EXPECT_EQ(nfe.Cobr.Fat.nFat, "");
  EXPECT_TRUE(nfe.Cobr.Fat.vLiq.IsZero());
  EXPECT_EQ(nfe.Cobr.Dup.Count(), 0);
  EXPECT_EQ(nfe.Total.ICMSTot.vNF.Raw(), 0);

  // New() gives a default item, so the whole tree beneath one product can be read at once without
  // filling anything in.
  TDetCollectionItem& det = nfe.Det.New();
  EXPECT_EQ(det.Imposto.ICMS.indDeduzDeson, 0);
  EXPECT_EQ(det.Prod.indEscala, 2);
  // A default of 2 maps to an empty text; pag's indPag (3) and tBand (255) below follow the same
  // pattern, each default being a value with no written code.
  EXPECT_EQ(TindEscalaToStr(det.Prod.indEscala), "");
  EXPECT_EQ(det.Prod.comb.origComb.Count(), 0);
  EXPECT_EQ(det.Prod.comb.ICMSCons.UFcons, "");
  EXPECT_TRUE(det.Prod.comb.encerrante.vEncFin.IsZero());
  const TIBSCBS& ibscbs = det.Imposto.IBSCBS;
  EXPECT_EQ(ibscbs.CST, 0);
  EXPECT_EQ(TCSTIBSCBSToStr(ibscbs.CST), "");
  EXPECT_EQ(ibscbs.indDoacao, 0);
  EXPECT_EQ(ibscbs.gIBSCBS.gCBS.gALCZFMCBS.vTribRegCBS, 0.0);
  EXPECT_EQ(ibscbs.gCredPresOper.gIBSCredPres.vCredPres, 0.0);
  // The two credit groups must be separate members; equal addresses would mean one aliases the
  // other.
  EXPECT_NE(&ibscbs.gCredPresOper.gIBSCredPres, &ibscbs.gCredPresOper.gCBSCredPres);
  EXPECT_EQ(nfe.Ide.gCompraGov.refDFeAnt.Count(), 0);

  TpagCollectionItem& pag = nfe.pag.New();
  EXPECT_EQ(pag.indPag, 3);
  EXPECT_EQ(TdfxIndicadorPagamentoToStr(pag.indPag), "");
  EXPECT_EQ(pag.tBand, 255);
  EXPECT_EQ(TdfxBandeiraCartaoToStr(pag.tBand), "");
  EXPECT_EQ(nfe.agropecuario.guiaTransito.tpGuia, 0);
}

TEST(NFeModel, ListsHandOutTheirItemsByIndexAndRefuseOthers) {
  TNFe nfe;
  TDetCollectionItem& first = nfe.Det.New();
  first.Prod.nItem = 1;
  nfe.Det.New().Prod.nItem = 2;
  ASSERT_EQ(nfe.Det.Count(), 2);
  EXPECT_EQ(&nfe.Det.GetItem(0), &first);
  EXPECT_EQ(nfe.Det.GetItem(1).Prod.nItem, 2);
  // One past the end and a negative index both raise EListError with the bad index in the message;
  // for example, bad = 2 gives "Índice da lista fora dos limites (2)".
  for (int bad : {2, -1}) {
    EXPECT_THAT([&] { nfe.Det.GetItem(bad); },
                ThrowsMessage<EListError>("Índice da lista fora dos limites (" + std::to_string(bad) + ")"));
  }
  nfe.Det.Clear();
  EXPECT_EQ(nfe.Det.Count(), 0);
  // After Clear even index 0 is out of range.
  EXPECT_THROW(nfe.Det.GetItem(0), EListError);
}

// The list owns its items: clearing it, or freeing the list, frees each of them once.
struct Counted {
  // A live-instance count shared across the test; any leaked or doubly freed item leaves it
  // non-zero or negative.
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() { --alive; }
};

TEST(NFeModel, ListsFreeTheirItems) {
  {
    TDfxObjectList<Counted> list;
    list.New();
    list.New();
    EXPECT_EQ(Counted::alive, 2);
    list.Clear();
    EXPECT_EQ(Counted::alive, 0);
    list.New();
    // Moving hands the one item over without freeing it, so the count stays 1 until moved leaves
    // the scope.
    TDfxObjectList<Counted> moved = std::move(list);
    EXPECT_EQ(Counted::alive, 1);
  }
  EXPECT_EQ(Counted::alive, 0);
}

TEST(NFeModel, ItemTreeHoldsNestedListsAndSetters) {
  TNFe nfe;
  TDetCollectionItem& det = nfe.Det.New();
  TDICollectionItem& di = det.Prod.DI.New();
  di.adi.New().nAdicao = 3;
  det.Prod.SetCFOP("5102");
  TorigCombCollection origins;
  origins.New().cUFOrig = 35;
  // origins is moved into the product's comb group; the check below reads the item through
  // comb.origComb, not through origins.
  det.Prod.comb.SetorigComb(std::move(origins));
  nfe.Transp.vol.New().lacres.New().nLacre = "L1";
  nfe.Ide.NFref.New().refNF.mod = 55;

  EXPECT_EQ(det.Prod.CFOP, "5102");
  EXPECT_EQ(det.Prod.DI.GetItem(0).adi.GetItem(0).nAdicao, 3);
  EXPECT_EQ(det.Prod.comb.origComb.GetItem(0).cUFOrig, 35);
  EXPECT_EQ(nfe.Transp.vol.GetItem(0).lacres.GetItem(0).nLacre, "L1");
  EXPECT_EQ(nfe.Ide.NFref.GetItem(0).refNF.mod, 55);
  // Filling refNF leaves its sibling refECF at its default.
  EXPECT_EQ(nfe.Ide.NFref.GetItem(0).refECF.mod, 0);
}

TEST(NFeModel, ProtocolKeepsItsConstructionTexts) {
  // Of the constructor's texts only Versao and TagWrapper are checked; the protocol's own fields
  // start empty, and tpAmb starts at taProducao.
  const TProcDFe proc("4.00", "http://www.portalfiscal.inf.br/nfe", "nfeProc", "NFe");
  EXPECT_EQ(proc.Versao, "4.00");
  EXPECT_EQ(proc.TagWrapper, "nfeProc");
  EXPECT_EQ(proc.nProt, "");
  EXPECT_EQ(proc.tpAmb, taProducao);
}

}  // namespace
