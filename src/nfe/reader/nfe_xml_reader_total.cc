// Totals, transport, billing and payment, and the groups that close infNFe.
#include <climits>
#include <span>
#include <string>
#include <string_view>

#include "foundation/exceptions.h"
#include "foundation/text.h"
#include "nfe/reader/nfe_xml_reader.h"
#include "nfe/reader/xml_char_refs.h"

void TNFeXmlReader::ReadTotal(const TDfxXmlNode* node) {
  if (!node) return;
  TTotal& total = Destino->Total;
  ReadFields(node, total);
  if (const TDfxXmlNode* g = Child(node, "ISSQNtot")) {
    // The competence, the deductions and the regime came with layout 3.10.
    static constexpr std::string_view kCamposDe310[] = {"dCompet", "vDeducao", "vOutro", "vDescIncond",
                                                        "vDescCond", "vISSRet"};
    TISSQNtot& t = total.ISSQNtot;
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
  transp.modFrete = StrToTmodFrete(Text(node, "modFrete"));
  transp.vagao = Text(node, "vagao");
  transp.balsa = Text(node, "balsa");
  if (const TDfxXmlNode* g = Child(node, "transporta")) {
    TTransporta& t = transp.transporta;
    t.CNPJCPF = ReadCNPJorCPF(g);
    t.xNome = DecodeXmlCharRefs(Text(g, "xNome"));
    t.IE = Text(g, "IE");
    t.xEnder = Text(g, "xEnder");
    t.xMun = Text(g, "xMun");
    t.UF = Text(g, "UF");
  }
  if (const TDfxXmlNode* g = Child(node, "retTransp")) {
    TretTransp& t = transp.retTransp;
    t.vServ = Money(g, "vServ");
    t.vBCRet = Money(g, "vBCRet");
    t.pICMSRet = Money(g, "pICMSRet");
    t.vICMSRet = Money(g, "vICMSRet");
    t.CFOP = Text(g, "CFOP", nctCodeText);
    t.cMunFG = Int(g, "cMunFG");
  }
  if (const TDfxXmlNode* g = Child(node, "veicTransp")) {
    transp.veicTransp.placa = Text(g, "placa");
    transp.veicTransp.UF = Text(g, "UF");
    transp.veicTransp.RNTC = Text(g, "RNTC");
  }
  transp.reboque.Clear();
  for (const TDfxXmlNode* g : node->Children().FindAll("reboque")) {
    TReboqueCollectionItem& r = transp.reboque.New();
    r.placa = Text(g, "placa");
    r.UF = Text(g, "UF");
    r.RNTC = Text(g, "RNTC");
  }
  transp.vol.Clear();
  for (const TDfxXmlNode* g : node->Children().FindAll("vol")) {
    TVolCollectionItem& vol = transp.vol.New();
    vol.qVol = Int(g, "qVol");
    vol.esp = Text(g, "esp");
    vol.marca = Text(g, "marca");
    vol.nVol = Text(g, "nVol");
    vol.pesoL = Money(g, "pesoL", nctDec3);
    vol.pesoB = Money(g, "pesoB", nctDec3);
    vol.lacres.Clear();
    for (const TDfxXmlNode* l : g->Children().FindAll("lacres"))
      vol.lacres.New().nLacre = Text(l, "nLacre");
  }
}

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
  Destino->pag.Clear();
  if (Versao() >= 4) {
    const TDfxXmlNode* pag = ChildByLocalName(infNFe, "pag");
    if (!pag) return;
    Destino->pag.vTroco = Money(pag, "vTroco");
    for (const TDfxXmlNode* det : pag->Children().FindAllByLocalName("detPag")) ReadDetPag(det);
  } else {
    for (const TDfxXmlNode* det : infNFe->Children().FindAllByLocalName("pag")) ReadDetPag(det);
  }
}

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

void TNFeXmlReader::ReadInfIntermed(const TDfxXmlNode* node) {
  if (!node) return;
  Destino->infIntermed.CNPJ = Text(node, "CNPJ");
  Destino->infIntermed.idCadIntTran = Text(node, "idCadIntTran");
}

namespace {

// The free-form observations of infAdic: the field name is an attribute, the text a child.
template <typename TList>
void ReadObservacoes(const TDfxXmlNode* infAdic, std::string_view tag, TList& list,
                     TDfxXmlReader& reader) {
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

void TNFeXmlReader::ReadExporta(const TDfxXmlNode* node) {
  if (!node) return;
  TExporta& e = Destino->exporta;
  e.UFEmbarq = Text(node, "UFEmbarq");
  e.xLocEmbarq = Text(node, "xLocEmbarq");
  e.UFSaidaPais = Text(node, "UFSaidaPais");
  e.xLocExporta = Text(node, "xLocExporta");
  e.xLocDespacho = Text(node, "xLocDespacho");
}

void TNFeXmlReader::ReadCompra(const TDfxXmlNode* node) {
  if (!node) return;
  Destino->compra.xNEmp = Text(node, "xNEmp");
  Destino->compra.xPed = Text(node, "xPed");
  Destino->compra.xCont = Text(node, "xCont");
}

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

void TNFeXmlReader::ReadInfRespTec(const TDfxXmlNode* node) {
  if (!node) return;
  TinfRespTec& r = Destino->infRespTec;
  r.CNPJ = Text(node, "CNPJ");
  r.xContato = Text(node, "xContato");
  r.email = Text(node, "email");
  r.fone = Text(node, "fone");
  r.idCSRT = Int(node, "idCSRT");
  r.hashCSRT = Text(node, "hashCSRT");
}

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
