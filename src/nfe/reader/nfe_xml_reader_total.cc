// Totals, transport, billing and payment, and the groups that close infNFe.
#include <climits>
#include <span>
#include <string>
#include <string_view>

#include "foundation/exceptions.h"
#include "foundation/text.h"
#include "nfe/reader/nfe_xml_reader.h"
#include "nfe/reader/xml_char_refs.h"

// A null node leaves Destino->Total as it was; otherwise ReadFields fills the plain totals, and
// the ISSQNtot subgroup, when present, is read into total.ISSQNtot.
void TNFeXmlReader::ReadTotal(const TDfxXmlNode* node) {
  if (!node) return;
  TTotal& total = Destino->Total;
  ReadFields(node, total);
  if (const TDfxXmlNode* g = Child(node, "ISSQNtot")) {
    // The competence, the deductions and the regime came with layout 3.10.
    static constexpr std::string_view kCamposDe310[] = {"dCompet", "vDeducao", "vOutro", "vDescIncond",
                                                        "vDescCond", "vISSRet"};
    TISSQNtot& t = total.ISSQNtot;
    // The six layout-3.10 names go to ReadFields only when Versao() is below 3; from 3 on the call
    // gets an empty list.
    ReadFields(g, t, Versao() >= 3 ? std::span<const std::string_view>() : kCamposDe310);
    if (Versao() >= 3) {
      // The regime is optional in the layout; its absence means "0", no special regime.
      const std::string regime = Text(g, "cRegTrib");
      t.cRegTrib = StrToTRegTribISSQNRaise(regime.empty() ? "0" : regime);
    }
  }
}

void TNFeXmlReader::ReadTransp(const TDfxXmlNode* node) {
  if (!node) return;
  TTransp& transp = Destino->Transp;
  ReadFields(node, transp);
  // The carrier's name goes through DecodeXmlCharRefs, so a reference left by a doubly escaped
  // name, such as a parsed "A&amp;B", shows as "A&B".
  if (const TDfxXmlNode* g = Child(node, "transporta")) {
    transp.transporta.CNPJCPF = ReadCNPJorCPF(g);
    transp.transporta.xNome = DecodeXmlCharRefs(Text(g, "xNome"));
  }
}

// cobr is read in every layout and pag only from layout 3. Each list is cleared before it is
// filled, so it holds only this document's entries.
void TNFeXmlReader::ReadCobrPag(const TDfxXmlNode* infNFe) {
  if (const TDfxXmlNode* cobr = ChildByLocalName(infNFe, "cobr")) {
    TCobr& c = Destino->Cobr;
    if (const TDfxXmlNode* fat = ChildByLocalName(cobr, "fat")) {
      c.Fat.nFat = Text(fat, "nFat");
      c.Fat.vOrig = Money(fat, "vOrig");
      c.Fat.vDesc = Money(fat, "vDesc");
      c.Fat.vLiq = Money(fat, "vLiq");
    }
    c.Dup.Clear();
    for (const TDfxXmlNode* dup : cobr->Children().FindAll("dup")) {
      TDupCollectionItem& d = c.Dup.New();
      d.nDup = Text(dup, "nDup");
      d.dVenc = DateTime(dup, "dVenc", nctDate);
      d.vDup = Money(dup, "vDup");
    }
  }

  // Layout 3.10 repeats pag under infNFe; 4.00 has one pag holding detPag entries; 2.00 has none.
  if (Versao() < 3) return;
  // Cleared only after the layout check, so a 2.00 document leaves pag as it was. Example: 3.10
  // with two pag elements gives two items; 4.00 with one pag holding three detPag gives three
  // items and sets vTroco.
  Destino->pag.Clear();
  if (Versao() >= 4) {
    const TDfxXmlNode* pag = ChildByLocalName(infNFe, "pag");
    // A 4.00 document without pag keeps the list empty and vTroco unchanged.
    if (!pag) return;
    Destino->pag.vTroco = Money(pag, "vTroco");
    for (const TDfxXmlNode* det : pag->Children().FindAllByLocalName("detPag")) ReadDetPag(det);
  } else {
    // In 3.10 each pag element holds the payment fields itself, so it is handed to ReadDetPag
    // whole.
    for (const TDfxXmlNode* det : infNFe->Children().FindAllByLocalName("pag")) ReadDetPag(det);
  }
}

// Appends one item per call, so callers clear Destino->pag first. The card fields are read only
// when a card subgroup exists; otherwise the new item keeps its initial values.
void TNFeXmlReader::ReadDetPag(const TDfxXmlNode* node) {
  TpagCollectionItem& p = Destino->pag.New();
  p.indPag = StrToTdfxIndicadorPagamento(Text(node, "indPag"));
  p.tPag = StrToTtPag(Text(node, "tPag"));
  p.xPag = Text(node, "xPag");
  p.vPag = Money(node, "vPag");
  p.dPag = DateTime(node, "dPag", nctDate);
  p.CNPJPag = Text(node, "CNPJPag");
  p.UFPag = Text(node, "UFPag");
  if (const TDfxXmlNode* card = Child(node, "card")) {
    p.tpIntegra = StrToTtpIntegraRaise(Text(card, "tpIntegra"));
    p.CNPJ = Text(card, "CNPJ");
    p.tBand = StrToTdfxBandeiraCartao(Text(card, "tBand"));
    p.cAut = Text(card, "cAut");
    p.CNPJReceb = Text(card, "CNPJReceb");
    p.idTermPag = Text(card, "idTermPag");
  }
}

void TNFeXmlReader::ReadInfIntermed(const TDfxXmlNode* node) { ReadFields(node, Destino->infIntermed); }

namespace {

// The free-form observations of infAdic: the field name is an attribute, the text a child.
template <typename TList>
void ReadObservacoes(const TDfxXmlNode* infAdic, std::string_view tag, TList& list,
                     TDfxXmlReader& reader) {
  // Rebuilt from scratch, one item per element named tag, in document order; an element without
  // the xCampo attribute leaves the new item's xCampo untouched.
  list.Clear();
  for (const TDfxXmlNode* obs : infAdic->Children().FindAll(tag)) {
    auto& item = list.New();
    if (const TDfxXmlAttribute* campo = obs->Attributes().Find("xCampo")) item.xCampo = campo->Value();
    item.xTexto = reader.ReadContent(obs->Children().Find("xTexto"), nctText).AsString();
  }
}

}  // namespace

void TNFeXmlReader::ReadInfAdic(const TDfxXmlNode* node) {
  if (!node) return;
  TInfAdic& adic = Destino->InfAdic;
  adic.infAdFisco = Text(node, "infAdFisco");
  adic.infCpl = Text(node, "infCpl");
  ReadObservacoes(node, "obsCont", adic.obsCont, *this);
  ReadObservacoes(node, "obsFisco", adic.obsFisco, *this);
  adic.procRef.Clear();
  for (const TDfxXmlNode* g : node->Children().FindAll("procRef")) {
    TprocRefCollectionItem& p = adic.procRef.New();
    p.nProc = Text(g, "nProc");
    p.indProc = StrToTindProc(Text(g, "indProc"));
    p.tpAto = StrToTtpAto(Text(g, "tpAto"));
  }
}

void TNFeXmlReader::ReadExporta(const TDfxXmlNode* node) { ReadFields(node, Destino->exporta); }

void TNFeXmlReader::ReadCompra(const TDfxXmlNode* node) { ReadFields(node, Destino->compra); }

// Quantities are read with nctDec10, amounts with Money; forDia and deduc are cleared and refilled
// with one item per child.
void TNFeXmlReader::ReadCana(const TDfxXmlNode* node) {
  if (!node) return;
  Tcana& cana = Destino->cana;
  cana.safra = Text(node, "safra");
  cana.ref = Text(node, "ref");
  cana.qTotMes = Float(node, "qTotMes", nctDec10);
  cana.qTotAnt = Float(node, "qTotAnt", nctDec10);
  cana.qTotGer = Float(node, "qTotGer", nctDec10);
  cana.vFor = Money(node, "vFor");
  cana.vTotDed = Money(node, "vTotDed");
  cana.vLiqFor = Money(node, "vLiqFor");
  cana.forDia.Clear();
  for (const TDfxXmlNode* g : node->Children().FindAll("forDia")) {
    TForDiaCollectionItem& dia = cana.forDia.New();
    const TDfxXmlAttribute* attr = g->Attributes().Find("dia");
    const std::string text = attr ? std::string(attr->Value()) : std::string();
    const long long value = StrToInt64(text);  // the day is required: a missing or bad one raises
    // The day is parsed as a 64-bit value, so this check keeps the narrowing below exact:
    // "3000000000" parses but exceeds INT_MAX (2147483647) and raises the same kind of error.
    if (value < INT_MIN || value > INT_MAX) throw EConvertError("'" + text + "' não é um valor inteiro válido");
    dia.dia = static_cast<int>(value);
    dia.qtde = Money(g, "qtde", nctDec10);
  }
  cana.deduc.Clear();
  for (const TDfxXmlNode* g : node->Children().FindAll("deduc")) {
    TDeducCollectionItem& d = cana.deduc.New();
    d.xDed = Text(g, "xDed");
    d.vDed = Money(g, "vDed");
  }
}

void TNFeXmlReader::ReadInfRespTec(const TDfxXmlNode* node) { ReadFields(node, Destino->infRespTec); }

// Each defensivo child adds one item; guiaTransito, when present, fills its four fields, with
// tpGuia converted by StrToTtpGuia.
void TNFeXmlReader::ReadAgropecuario(const TDfxXmlNode* node) {
  if (!node) return;
  Tagropecuario& agro = Destino->agropecuario;
  for (const TDfxXmlNode* g : node->Children().FindAll("defensivo")) {
    TdefensivoCollectionItem& d = agro.defensivo.New();
    d.nReceituario = ReadContent(ChildByLocalName(g, "nReceituario"), nctText).AsString();
    d.CPFRespTec = ReadContent(ChildByLocalName(g, "CPFRespTec"), nctText).AsString();
  }
  if (const TDfxXmlNode* g = ChildByLocalName(node, "guiaTransito")) {
    TguiaTransito& guia = agro.guiaTransito;
    guia.UFGuia = ReadContent(ChildByLocalName(g, "UFGuia"), nctText).AsString();
    guia.tpGuia = StrToTtpGuia(ReadContent(ChildByLocalName(g, "tpGuia"), nctText).AsString());
    guia.serieGuia = ReadContent(ChildByLocalName(g, "serieGuia"), nctText).AsString();
    guia.nGuia = ReadContent(ChildByLocalName(g, "nGuia"), nctText).AsString();
  }
}
