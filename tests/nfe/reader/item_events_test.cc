// The items of a document are filled straight from the parser's events when their shape is the
// common one, and read from the tree otherwise. Both roads must give the same model, field for field,
// and the same error with the same values read before it: each case here is loaded both ways (the
// reader's own load, and the tree loaded first and read after) and the two dumps compared. The cases
// are the rules that depend on order or on the rest of the document (the document's direction, its
// layout version, the ICMS variant, a failure in or after the items, a malformed text) and the shapes
// that leave the events' road (comments, CDATA, prefixes, repeated elements).
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "model_dump.h"
#include "nfe/reader/nfe_xml_reader.h"
#include "nfe/xml_document.h"
#include "test_support.h"

namespace {

struct TResultado {
  std::string dump;
  std::string erro;
  bool itens_dos_eventos = false;
};

std::string Erro(const std::exception& e) {
  if (const auto* ex = dynamic_cast<const Exception*>(&e)) return ex->Message();
  return e.what();
}

const TDfxXmlNode* PrimeiroDet(const TDfxXmlNode* node) {
  if (!node) return nullptr;
  if (node->IsElement() && node->Name() == "det") return node;
  for (int i = 0; i < node->Children().Count(); ++i)
    if (const TDfxXmlNode* det = PrimeiroDet(&node->Children().Item(i))) return det;
  return nullptr;
}

TResultado Carrega(const std::string& xml, bool pelos_eventos) {
  TResultado resultado;
  TNFe nfe;
  TNFeXmlReader leitor(&nfe);
  try {
    if (pelos_eventos) {
      leitor.Texto = xml;
      leitor.ReadDocument();
    } else {
      leitor.Documento().LoadFromXml(xml);
      leitor.ReadLoadedDocument();
    }
  } catch (const std::exception& e) {
    resultado.erro = Erro(e);
  }
  resultado.dump = DumpNFe(nfe);
  const TDfxXmlNode* det = PrimeiroDet(leitor.Documento().Root());
  resultado.itens_dos_eventos = det && det->Children().Count() == 0;
  return resultado;
}

enum class TEsperado { Eventos, Arvore };

struct TCaso {
  const char* nome;
  std::string xml;
  TEsperado caminho;
};

// The reader tests' 4.00 nfeProc, three items of every common shape.
std::string Base() { return ReadFixture("nfeproc_400.xml"); }

std::vector<TCaso> Casos() {
  const std::string base = Base();
  return {
      {"common shape", base, TEsperado::Eventos},
      // The IPI of the third item has neither IPITrib nor IPINT: its CST follows the direction.
      {"entry document", ReplaceOnce(base, "<tpNF>1</tpNF>", "<tpNF>0</tpNF>"), TEsperado::Eventos},
      {"layout 3.10", ReplaceOnce(base, "versao=\"4.00\"><ide>", "versao=\"3.10\"><ide>"), TEsperado::Eventos},
      {"layout 2.00", ReplaceOnce(base, "versao=\"4.00\"><ide>", "versao=\"2.00\"><ide>"), TEsperado::Eventos},
      {"version no number", ReplaceOnce(base, "versao=\"4.00\"><ide>", "versao=\"x\"><ide>"), TEsperado::Arvore},
      {"bad code in the first item", ReplaceOnce(base, "<CST>00</CST>", "<CST>X0</CST>"), TEsperado::Arvore},
      {"bad code in the last item", ReplaceOnce(base, "<CST>40</CST>", "<CST>4X</CST>"), TEsperado::Arvore},
      {"money out of range", ReplaceOnce(base, "<vProd>398.77</vProd>", "<vProd>9999999999999999999.99</vProd>"),
       TEsperado::Arvore},
      {"bad code in the header", ReplaceOnce(base, "<tpNF>1</tpNF>", "<tpNF>7</tpNF>"), TEsperado::Eventos},
      {"bad code after the items", ReplaceOnce(base, "<modFrete>0</modFrete>", "<modFrete>Z</modFrete>"),
       TEsperado::Eventos},
      {"malformed after the items", ReplaceOnce(base, "</total>", "</totl>"), TEsperado::Arvore},
      {"two ICMS variants", ReplaceOnce(base, "</ICMS00>", "</ICMS00><ICMS10><orig>0</orig><CST>10</CST></ICMS10>"),
       TEsperado::Arvore},
      {"ICMS sharing variant", ReplaceOnce(ReplaceOnce(base, "<ICMS00>", "<ICMSPart>"), "</ICMS00>", "</ICMSPart>"),
       TEsperado::Arvore},
      {"reduced ad rem rate", ReplaceOnce(base, "<pICMS>12.00</pICMS>",
                                          "<pICMS>12.00</pICMS><pRedAdRem>10.00</pRedAdRem><motRedAdRem>1</motRedAdRem>"),
       TEsperado::Eventos},
      {"deduction flag other than 0 or 1", ReplaceOnce(base, "<indDeduzDeson>1</indDeduzDeson>", "<indDeduzDeson>7</indDeduzDeson>"),
       TEsperado::Eventos},
      {"IPI taxed and untaxed", ReplaceOnce(base, "</IPITrib>", "</IPITrib><IPINT><CST>52</CST></IPINT>"),
       TEsperado::Eventos},
      {"two PIS variants", ReplaceOnce(base, "</PISAliq>", "</PISAliq><PISNT><CST>04</CST></PISNT>"), TEsperado::Arvore},
      {"repeated value", ReplaceOnce(base, "<vProd>451.23</vProd>", "<vProd>451.23</vProd><vProd>1.00</vProd>"),
       TEsperado::Arvore},
      {"unknown element", ReplaceOnce(base, "<xPed>PC-7781</xPed>", "<xPed>PC-7781</xPed><novo>1</novo>"),
       TEsperado::Arvore},
      {"group the events do not read", ReplaceOnce(base, "<indTot>1</indTot><xPed>", "<indTot>1</indTot><comb><cProdANP>1</cProdANP></comb><xPed>"),
       TEsperado::Arvore},
      {"comment in an item", ReplaceOnce(base, "<cProd>000101</cProd>", "<cProd>000101</cProd><!-- c -->"),
       TEsperado::Arvore},
      {"CDATA in an item", ReplaceOnce(base, "<xProd>Arruela lisa 8mm</xProd>", "<xProd><![CDATA[Arruela <lisa>]]></xProd>"),
       TEsperado::Arvore},
      {"undeclared prefix in an item", ReplaceOnce(base, "<uCom>PC</uCom>", "<p:uCom>PC</p:uCom>"), TEsperado::Arvore},
      {"element inside a value", ReplaceOnce(base, "<uCom>PC</uCom>", "<uCom>P<b/>C</uCom>"), TEsperado::Arvore},
      {"blanks, references, empty values",
       ReplaceOnce(ReplaceOnce(ReplaceOnce(base, "<vProd>451.23</vProd>", "<vProd>\n 451.23 \t</vProd>"),
                               "<xProd>Arruela lisa 8mm</xProd>", "<xProd> Arruela &amp; &#233; &lt;8mm&gt; </xProd>"),
                   "<xPed>PC-7781</xPed>", "<xPed/>"),
       TEsperado::Eventos},
      {"digits with other characters", ReplaceOnce(base, "<nItemPed>1</nItemPed>", "<nItemPed> 1a2 </nItemPed>"),
       TEsperado::Eventos},
      {"bad date in a batch", ReplaceOnce(base, "<dFab>2025-06-01</dFab>", "<dFab>2025-13-01</dFab>"), TEsperado::Arvore},
      {"no product nor tax", ReplaceOnce(base, "<det nItem=\"9\">", "<det nItem=\"8\"><infAdProd>so</infAdProd></det><det nItem=\"9\">"),
       TEsperado::Eventos},
      {"observation without field name", ReplaceOnce(base, "<obsCont xCampo=\"Contrato\">", "<obsFisco><xTexto>F</xTexto></obsFisco><obsCont>"),
       TEsperado::Eventos},
      {"declared prefix", ReadFixture("nfeproc_400_prefixed.xml"), TEsperado::Eventos},
      {"pretty printed", ReadFixture("nfeproc_400_pretty_crlf.xml"), TEsperado::Eventos},
      {"bare 4.00", ReadFixture("nfe_400_bare.xml"), TEsperado::Eventos},
      {"procNFe 3.10", ReadFixture("procnfe_310.xml"), TEsperado::Eventos},
      // A repeated cEAN and a service item.
      {"2.00", ReadFixture("nfe_200.xml"), TEsperado::Arvore},
      {"NFC-e", ReadFixture("nfce_400.xml"), TEsperado::Eventos},
      {"tax reform groups", ReadFixture("nfe_400_ibscbs.xml"), TEsperado::Arvore},
      {"every ICMS group", ReadFixture("nfe_400_icms_groups.xml"), TEsperado::Arvore},
      {"Windows-1252", ReadFixture("nfe_400_win1252.xml"), TEsperado::Eventos},
  };
}

TEST(ItemEvents, BothRoadsGiveTheSameModelAndError) {
  for (const TCaso& caso : Casos()) {
    SCOPED_TRACE(caso.nome);
    const TResultado eventos = Carrega(caso.xml, true);
    const TResultado arvore = Carrega(caso.xml, false);
    EXPECT_EQ(arvore.erro, eventos.erro);
    EXPECT_EQ(arvore.dump, eventos.dump);
    EXPECT_FALSE(arvore.itens_dos_eventos);
    EXPECT_EQ(caso.caminho == TEsperado::Eventos, eventos.itens_dos_eventos);
  }
}

// A tree loaded without the reader's events, after a load with them, is read from its own nodes.
TEST(ItemEvents, ItemsTakenBelongToTheirOwnLoad) {
  const std::string xml = Base();
  TNFe nfe;
  TNFeXmlReader leitor(&nfe);
  leitor.LoadDocument(xml);
  leitor.Documento().LoadFromXml(xml);
  leitor.ReadLoadedDocument();
  EXPECT_EQ(Carrega(xml, false).dump, DumpNFe(nfe));
}

}  // namespace
