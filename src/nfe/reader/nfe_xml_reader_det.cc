// The items of a document: product with its detail groups, and the taxes of the item.
#include <span>
#include <string>
#include <string_view>

#include "nfe/reader/nfe_xml_reader.h"

namespace {

// The ICMS variants an item may carry, in the order they are tried; when several are present the
// last one wins.
constexpr std::string_view kIcmsGroups[] = {
    "ICMS00",    "ICMS02",    "ICMS10",    "ICMS15",    "ICMS20",    "ICMS30",   "ICMS40",
    "ICMS51",    "ICMS53",    "ICMS60",    "ICMS61",    "ICMS70",    "ICMS90",   "ICMSSN101",
    "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500", "ICMSSN900", "ICMSPart", "ICMSST",
};

}  // namespace

void TNFeXmlReader::ReadDet(const TDfxXmlNode* node) {
  TDetCollectionItem& item = Destino->Det.New();
  // The position among the items read, not the nItem attribute: the SPED file numbers items so.
  item.Prod.nItem = Destino->Det.Count();
  item.infAdProd = Text(node, "infAdProd");
  ReadProd(Child(node, "prod"), item.Prod);
  ReadImposto(Child(node, "imposto"), item.Imposto);
  if (const TDfxXmlNode* devol = Child(node, "impostoDevol")) {
    item.pDevol = Money(devol, "pDevol");
    if (const TDfxXmlNode* ipi = Child(devol, "IPI")) item.vIPIDevol = Money(ipi, "vIPIDevol");
  }
  if (const TDfxXmlNode* obs = Child(node, "obsItem")) {
    const auto read_obs = [this](const TDfxXmlNode* from, TobsItem& to) {
      if (!from) return;
      if (const TDfxXmlAttribute* campo = from->Attributes().Find("xCampo")) to.xCampo = campo->Value();
      to.xTexto = Text(from, "xTexto");
    };
    read_obs(Child(obs, "obsCont"), item.obsCont);
    read_obs(Child(obs, "obsFisco"), item.obsFisco);
  }
  item.vItem = Money(node, "vItem");
  ReadDFeReferenciado(Child(node, "DFeReferenciado"), item.DFeReferenciado);
}

void TNFeXmlReader::ReadProd(const TDfxXmlNode* node, TProd& prod) {
  if (!node) return;
  // The scale indicator, the manufacturer and the benefit code came with layout 4.00.
  static constexpr std::string_view kCamposDe400[] = {"indEscala", "CNPJFab", "cBenef"};
  ReadFields(node, prod, Versao() >= 4 ? std::span<const std::string_view>() : kCamposDe400);
  if (Versao() >= 4) {
    for (const TDfxXmlNode* cred : node->Children().FindAll("gCred")) {
      TCredPresumidoCollectionItem& item = prod.gCred.New();
      item.cCredPresumido = ReadContent(ChildByLocalName(cred, "cCredPresumido"), nctText).AsString();
      item.pCredPresumido = ReadContent(ChildByLocalName(cred, "pCredPresumido"), nctDec4).AsDouble();
      item.vCredPresumido = ReadContent(ChildByLocalName(cred, "vCredPresumido"), nctDec2).AsDouble();
    }
  }
  for (const TDfxXmlNode* nve : node->Children().FindAll("NVE"))
    prod.NVE.New().NVE = ReadContent(nve, nctText).AsString();
  prod.DI.Clear();
  for (const TDfxXmlNode* di : node->Children().FindAll("DI")) ReadDI(di, prod.DI.New());
  prod.detExport.Clear();
  for (const TDfxXmlNode* exp : node->Children().FindAll("detExport")) {
    TdetExportCollectionItem& item = prod.detExport.New();
    item.nDraw = Text(exp, "nDraw");
    if (const TDfxXmlNode* ind = Child(exp, "exportInd")) {
      item.nRE = Text(ind, "nRE");
      item.chNFe = Text(ind, "chNFe");
      item.qExport = Money(ind, "qExport", nctDec4);
    }
  }
  ReadComb(Child(node, "comb"), prod.comb);
}

void TNFeXmlReader::ReadDI(const TDfxXmlNode* node, TDICollectionItem& di) {
  di.nDI = Text(node, "nDI");
  di.dDI = DateTime(node, "dDI", nctDate);
  di.xLocDesemb = Text(node, "xLocDesemb");
  di.UFDesemb = Text(node, "UFDesemb");
  di.dDesemb = DateTime(node, "dDesemb", nctDate);
  // Through the number, so that "07" and "7" are the same code.
  di.tpViaTransp = StrToTtpViaTransp(std::to_string(Int(node, "tpViaTransp")));
  di.vAFRMM = Money(node, "vAFRMM");
  di.tpIntermedio = StrToTtpIntermedio(std::to_string(Int(node, "tpIntermedio")));
  di.CNPJCPF = ReadCNPJorCPF(node);
  di.UFTerceiro = Text(node, "UFTerceiro");
  di.cExportador = Text(node, "cExportador");
  di.adi.Clear();
  for (const TDfxXmlNode* a : node->Children().FindAll("adi")) {
    TAdiCollectionItem& adi = di.adi.New();
    adi.nAdicao = Int(a, "nAdicao");
    adi.nSeqAdic = Int(a, "nSeqAdic");
    adi.cFabricante = Text(a, "cFabricante");
    adi.vDescDI = Money(a, "vDescDI");
    adi.nDraw = Text(a, "nDraw");
  }
}

void TNFeXmlReader::ReadComb(const TDfxXmlNode* node, TComb& comb) {
  ReadFields(node, comb);
  if (const TDfxXmlNode* g = Child(node, "ICMSCons")) comb.ICMSCons.UFcons = Text(g, "UFCons");
}

void TNFeXmlReader::ReadImposto(const TDfxXmlNode* node, TImposto& imposto) {
  if (!node) return;
  imposto.vTotTrib = Money(node, "vTotTrib");
  if (const TDfxXmlNode* icms = Child(node, "ICMS")) {
    for (std::string_view name : kIcmsGroups)
      if (const TDfxXmlNode* group = Child(icms, name)) ReadICMS(group, imposto.ICMS);
    // The sharing (partilha) and repass variants carry the plain CST codes; the group tells them apart.
    TCSTIcms& cst = imposto.ICMS.CST;
    if (ChildByLocalName(icms, "ICMSPart")) {
      if (cst == StrToTCSTIcmsRaise("10")) cst = StrToTCSTIcmsRaise("10part");
      else if (cst == StrToTCSTIcmsRaise("90")) cst = StrToTCSTIcmsRaise("90part");
    } else if (ChildByLocalName(icms, "ICMSST")) {
      if (cst == StrToTCSTIcmsRaise("41")) cst = StrToTCSTIcmsRaise("41rep");
      else if (cst == StrToTCSTIcmsRaise("60")) cst = StrToTCSTIcmsRaise("60rep");
    }
  }
  ReadFields(Child(node, "ICMSUFDest"), imposto.ICMSUFDest);
  ReadIPI(Child(node, "IPI"), imposto.IPI);
  ReadFields(Child(node, "II"), imposto.II);
  ReadPISCOFINS(Child(node, "PIS"), "PIS", imposto.PIS);
  ReadFields(Child(node, "PISST"), imposto.PISST);
  ReadPISCOFINS(Child(node, "COFINS"), "COFINS", imposto.COFINS);
  ReadFields(Child(node, "COFINSST"), imposto.COFINSST);
  ReadISSQN(Child(node, "ISSQN"), imposto.ISSQN);
  ReadIS(Child(node, "IS"), imposto.IS);
  ReadIBSCBS(Child(node, "IBSCBS"), imposto.IBSCBS);
}

void TNFeXmlReader::ReadICMS(const TDfxXmlNode* g, TICMS& icms) {
  ReadFields(g, icms);
  // The reason for the reduced rate exists only together with a reduction.
  if (!icms.pRedAdRem.IsZero()) icms.motRedAdRem = StrToTmotRedAdRem(Text(g, "motRedAdRem"));
  // Compared as text and never refused: only "1" and "0" carry a meaning.
  const std::string deduz = Text(g, "indDeduzDeson");
  icms.indDeduzDeson = StrToTIndicadorExRaise(deduz == "1" || deduz == "0" ? deduz : "");
}

void TNFeXmlReader::ReadIPI(const TDfxXmlNode* node, TIPI& ipi) {
  if (!node) return;
  ipi.clEnq = Text(node, "clEnq");
  ipi.CNPJProd = Text(node, "CNPJProd");
  ipi.cSelo = Text(node, "cSelo");
  ipi.qSelo = Int(node, "qSelo");
  ipi.cEnq = Text(node, "cEnq");
  // Until IPITrib or IPINT says otherwise, the item is not taxed by IPI: "03" is the CST of an
  // untaxed entry, "53" that of an untaxed exit.
  ipi.CST = StrToTCSTIpi(Destino->Ide.tpNF == StrToTTipoNFeRaise("0") ? "03" : "53");
  if (const TDfxXmlNode* trib = Child(node, "IPITrib")) {
    ipi.CST = StrToTCSTIpi(Text(trib, "CST"));
    ipi.vBC = Money(trib, "vBC");
    ipi.qUnid = Money(trib, "qUnid", nctDec4);
    ipi.vUnid = Money(trib, "vUnid", nctDec4);
    ipi.pIPI = Money(trib, "pIPI");
    ipi.vIPI = Money(trib, "vIPI");
  }
  if (const TDfxXmlNode* nt = Child(node, "IPINT")) ipi.CST = StrToTCSTIpi(Text(nt, "CST"));
}

template <class TGrupo>
void TNFeXmlReader::ReadPISCOFINS(const TDfxXmlNode* node, std::string_view imposto, TGrupo& grupo) {
  if (!node) return;
  // The four variants of one shape: each fills the fields its kind of taxation has, the last present
  // one winning the CST. Both taxes' names stand in the lists; each group has only its own.
  static constexpr std::string_view kSemQuantidade[] = {"qBCProd", "vAliqProd"};
  static constexpr std::string_view kSemAliquota[] = {"vBC", "pPIS", "pCOFINS"};
  static constexpr std::string_view kSoCST[] = {"vBC", "pPIS", "pCOFINS", "qBCProd", "vAliqProd", "vPIS", "vCOFINS"};
  struct TVariante {
    std::string_view sufixo;
    std::span<const std::string_view> fora;
  };
  static constexpr TVariante kVariantes[] = {
      {"Aliq", kSemQuantidade}, {"Qtde", kSemAliquota}, {"NT", kSoCST}, {"Outr", {}}};
  // The variant's tag is the tax's name and its suffix, built in one short buffer.
  std::string tag(imposto);
  for (const TVariante& variante : kVariantes) {
    tag.resize(imposto.size());
    tag += variante.sufixo;
    ReadFields(Child(node, tag), grupo, variante.fora);
  }
}

void TNFeXmlReader::ReadISSQN(const TDfxXmlNode* node, TISSQN& issqn) {
  // The incentive indicator came with layout 3.10; a 2.00 service item has none to require.
  static constexpr std::string_view kCamposDe310[] = {"indIncentivo"};
  ReadFields(node, issqn, Versao() >= 3 ? std::span<const std::string_view>() : kCamposDe310);
}
