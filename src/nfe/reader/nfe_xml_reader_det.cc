// The items of a document: product with its detail groups, and the taxes of the item.
#include <string>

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
  prod.cProd = Text(node, "cProd");
  prod.cEAN = Text(node, "cEAN");
  prod.cBarra = Text(node, "cBarra");
  prod.xProd = Text(node, "xProd");
  prod.NCM = Text(node, "NCM");
  prod.CEST = Text(node, "CEST");
  if (Versao() >= 4) {
    prod.indEscala = StrToTindEscala(Text(node, "indEscala"));
    prod.CNPJFab = Text(node, "CNPJFab");
    prod.cBenef = Text(node, "cBenef");
    for (const TDfxXmlNode* cred : node->Children().FindAll("gCred")) {
      TCredPresumidoCollectionItem& item = prod.gCred.New();
      item.cCredPresumido = ReadContent(ChildByLocalName(cred, "cCredPresumido"), nctText).AsString();
      item.pCredPresumido = ReadContent(ChildByLocalName(cred, "pCredPresumido"), nctDec4).AsDouble();
      item.vCredPresumido = ReadContent(ChildByLocalName(cred, "vCredPresumido"), nctDec2).AsDouble();
    }
  }
  prod.tpCredPresIBSZFM = StrToTTpCredPresIBSZFMRaise(Text(node, "tpCredPresIBSZFM"));
  prod.EXTIPI = Text(node, "EXTIPI");
  prod.SetCFOP(Text(node, "CFOP", nctCodeText));
  prod.uCom = Text(node, "uCom");
  prod.qCom = Money(node, "qCom", nctDec4);
  prod.vUnCom = Float(node, "vUnCom", nctDec10);
  prod.vProd = Money(node, "vProd");
  prod.cEANTrib = Text(node, "cEANTrib");
  prod.cBarraTrib = Text(node, "cBarraTrib");
  prod.uTrib = Text(node, "uTrib");
  prod.qTrib = Money(node, "qTrib", nctDec4);
  prod.vUnTrib = Float(node, "vUnTrib", nctDec10);
  prod.vFrete = Money(node, "vFrete");
  prod.vSeg = Money(node, "vSeg");
  prod.vDesc = Money(node, "vDesc");
  prod.vOutro = Money(node, "vOutro");
  prod.indTot = StrToTindTot(Text(node, "indTot"));
  prod.xPed = Text(node, "xPed");
  prod.nItemPed = Text(node, "nItemPed");
  prod.nRECOPI = Text(node, "nRECOPI");
  prod.nFCI = Text(node, "nFCI");
  prod.indBemMovelUsado = StrToTIndicadorExRaise(Text(node, "indBemMovelUsado"));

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
  prod.rastro.Clear();
  for (const TDfxXmlNode* r : node->Children().FindAll("rastro")) {
    TRastroCollectionItem& item = prod.rastro.New();
    item.nLote = Text(r, "nLote");
    item.qLote = Money(r, "qLote", nctDec3);
    item.dFab = DateTime(r, "dFab", nctDate);
    item.dVal = DateTime(r, "dVal", nctDate);
    item.cAgreg = Text(r, "cAgreg");
  }

  if (const TDfxXmlNode* v = Child(node, "veicProd")) {
    TveicProd& veic = prod.veicProd;
    veic.tpOp = StrToTtpOp(Text(v, "tpOp"));
    veic.chassi = Text(v, "chassi");
    veic.cCor = Text(v, "cCor");
    veic.xCor = Text(v, "xCor");
    veic.pot = Text(v, "pot");
    veic.cilin = Text(v, "cilin");
    veic.pesoL = Text(v, "pesoL");
    veic.pesoB = Text(v, "pesoB");
    veic.nSerie = Text(v, "nSerie");
    veic.tpComb = Text(v, "tpComb");
    veic.nMotor = Text(v, "nMotor");
    veic.CMT = Text(v, "CMT");
    veic.dist = Text(v, "dist");
    veic.anoMod = Int(v, "anoMod");
    veic.anoFab = Int(v, "anoFab");
    veic.tpPint = Text(v, "tpPint");
    veic.tpVeic = Int(v, "tpVeic");
    veic.espVeic = Int(v, "espVeic");
    veic.VIN = Text(v, "VIN");
    veic.condVeic = StrToTcondVeic(Text(v, "condVeic"));
    veic.cMod = Text(v, "cMod");
    veic.cCorDENATRAN = Text(v, "cCorDENATRAN");
    veic.lota = Int(v, "lota");
    veic.tpRest = Int(v, "tpRest");
  }

  prod.med.Clear();
  for (const TDfxXmlNode* m : node->Children().FindAll("med")) {
    TMedCollectionItem& item = prod.med.New();
    item.cProdANVISA = Text(m, "cProdANVISA");
    item.xMotivoIsencao = Text(m, "xMotivoIsencao");
    item.nLote = Text(m, "nLote");
    item.qLote = Money(m, "qLote", nctDec3);
    item.dFab = DateTime(m, "dFab", nctDate);
    item.dVal = DateTime(m, "dVal", nctDate);
    item.vPMC = Money(m, "vPMC");
  }
  prod.arma.Clear();
  for (const TDfxXmlNode* a : node->Children().FindAll("arma")) {
    TArmaCollectionItem& item = prod.arma.New();
    item.tpArma = StrToTtpArma(Text(a, "tpArma"));
    item.nSerie = Text(a, "nSerie");
    item.nCano = Text(a, "nCano");
    item.descr = Text(a, "descr");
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
  if (!node) return;
  comb.cProdANP = Int(node, "cProdANP");
  comb.pMixGN = Money(node, "pMixGN", nctDec4);
  comb.descANP = Text(node, "descANP");
  comb.pGLP = Money(node, "pGLP", nctDec4);
  comb.pGNn = Money(node, "pGNn", nctDec4);
  comb.pGNi = Money(node, "pGNi", nctDec4);
  comb.vPart = Money(node, "vPart");
  comb.CODIF = Text(node, "CODIF", nctCodeText);
  comb.qTemp = Money(node, "qTemp", nctDec4);
  comb.UFCons = Text(node, "UFCons");
  if (const TDfxXmlNode* cide = Child(node, "CIDE")) {
    comb.CIDE.qBCProd = Money(cide, "qBCProd", nctDec4);
    comb.CIDE.vAliqProd = Money(cide, "vAliqProd", nctDec4);
    comb.CIDE.vCIDE = Money(cide, "vCIDE");
  }
  if (const TDfxXmlNode* enc = Child(node, "encerrante")) {
    comb.encerrante.nBico = Int(enc, "nBico");
    comb.encerrante.nBomba = Int(enc, "nBomba");
    comb.encerrante.nTanque = Int(enc, "nTanque");
    comb.encerrante.vEncIni = Money(enc, "vEncIni", nctDec3);
    comb.encerrante.vEncFin = Money(enc, "vEncFin", nctDec3);
  }
  comb.pBio = Money(node, "pBio", nctDec4);
  for (const TDfxXmlNode* o : node->Children().FindAll("origComb")) {
    TorigCombCollectionItem& orig = comb.origComb.New();
    orig.indImport = StrToTindImport(Text(o, "indImport"));
    orig.cUFOrig = Int(o, "cUFOrig");
    orig.pOrig = Money(o, "pOrig", nctDec4);
  }
  if (const TDfxXmlNode* g = Child(node, "ICMSComb")) {
    comb.ICMSComb.vBCICMS = Money(g, "vBCICMS");
    comb.ICMSComb.vICMS = Money(g, "vICMS");
    comb.ICMSComb.vBCICMSST = Money(g, "vBCICMSST");
    comb.ICMSComb.vICMSST = Money(g, "vICMSST");
  }
  if (const TDfxXmlNode* g = Child(node, "ICMSInter")) {
    comb.ICMSInter.vBCICMSSTDest = Money(g, "vBCICMSSTDest");
    comb.ICMSInter.vICMSSTDest = Money(g, "vICMSSTDest");
  }
  if (const TDfxXmlNode* g = Child(node, "ICMSCons")) {
    comb.ICMSCons.vBCICMSSTCons = Money(g, "vBCICMSSTCons");
    comb.ICMSCons.vICMSSTCons = Money(g, "vICMSSTCons");
    comb.ICMSCons.UFcons = Text(g, "UFCons");
  }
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
  if (const TDfxXmlNode* g = Child(node, "ICMSUFDest")) {
    TICMSUFDest& d = imposto.ICMSUFDest;
    d.vBCUFDest = Money(g, "vBCUFDest");
    d.vBCFCPUFDest = Money(g, "vBCFCPUFDest");
    d.pFCPUFDest = Money(g, "pFCPUFDest");
    d.pICMSUFDest = Money(g, "pICMSUFDest");
    d.pICMSInter = Money(g, "pICMSInter");
    d.pICMSInterPart = Money(g, "pICMSInterPart");
    d.vFCPUFDest = Money(g, "vFCPUFDest");
    d.vICMSUFDest = Money(g, "vICMSUFDest");
    d.vICMSUFRemet = Money(g, "vICMSUFRemet");
  }
  ReadIPI(Child(node, "IPI"), imposto.IPI);
  if (const TDfxXmlNode* g = Child(node, "II")) {
    imposto.II.vBC = Money(g, "vBC");
    imposto.II.vDespAdu = Money(g, "vDespAdu");
    imposto.II.vII = Money(g, "vII");
    imposto.II.vIOF = Money(g, "vIOF");
  }
  ReadPIS(Child(node, "PIS"), imposto.PIS);
  if (const TDfxXmlNode* g = Child(node, "PISST")) {
    TPISST& st = imposto.PISST;
    st.vBC = Money(g, "vBC");
    st.pPIS = Money(g, "pPIS");
    st.qBCProd = Money(g, "qBCProd", nctDec4);
    st.vAliqProd = Money(g, "vAliqProd", nctDec4);
    st.vPIS = Money(g, "vPIS");
    st.indSomaPISST = StrToTindSomaPISST(Text(g, "indSomaPISST"));
  }
  ReadCOFINS(Child(node, "COFINS"), imposto.COFINS);
  if (const TDfxXmlNode* g = Child(node, "COFINSST")) {
    TCOFINSST& st = imposto.COFINSST;
    st.vBC = Money(g, "vBC");
    st.pCOFINS = Money(g, "pCOFINS");
    st.qBCProd = Money(g, "qBCProd", nctDec4);
    st.vAliqProd = Money(g, "vAliqProd", nctDec4);
    st.vCOFINS = Money(g, "vCOFINS");
    st.indSomaCOFINSST = StrToTindSomaCOFINSST(Text(g, "indSomaCOFINSST"));
  }
  ReadISSQN(Child(node, "ISSQN"), imposto.ISSQN);
  ReadIS(Child(node, "IS"), imposto.IS);
  ReadIBSCBS(Child(node, "IBSCBS"), imposto.IBSCBS);
}

void TNFeXmlReader::ReadICMS(const TDfxXmlNode* g, TICMS& icms) {
  icms.orig = StrToTOrigemMercadoriaRaise(Text(g, "orig"));
  icms.CST = StrToTCSTIcmsRaise(Text(g, "CST"));
  icms.CSOSN = StrToTCSOSNIcmsRaise(Text(g, "CSOSN"));
  icms.modBC = StrToTmodBC(Text(g, "modBC"));
  icms.pRedBC = Money(g, "pRedBC");
  icms.vBC = Money(g, "vBC");
  icms.pICMS = Money(g, "pICMS");
  icms.vICMSOp = Money(g, "vICMSOp");
  icms.pDif = Money(g, "pDif", nctDec4);
  icms.vICMSDif = Money(g, "vICMSDif");
  icms.vICMS = Money(g, "vICMS");
  icms.vBCFCP = Money(g, "vBCFCP");
  icms.pFCP = Money(g, "pFCP");
  icms.vFCP = Money(g, "vFCP");
  icms.modBCST = StrToTmodBCST(Text(g, "modBCST"));
  icms.pMVAST = Money(g, "pMVAST");
  icms.pRedBCST = Money(g, "pRedBCST");
  icms.vBCST = Money(g, "vBCST");
  icms.pICMSST = Money(g, "pICMSST");
  icms.vICMSST = Money(g, "vICMSST");
  icms.vBCFCPST = Money(g, "vBCFCPST");
  icms.pFCPST = Money(g, "pFCPST");
  icms.vFCPST = Money(g, "vFCPST");
  icms.UFST = Text(g, "UFST");
  icms.pBCOp = Money(g, "pBCOp");
  icms.vBCSTRet = Money(g, "vBCSTRet");
  icms.vICMSSTRet = Money(g, "vICMSSTRet");
  icms.vICMSDeson = Money(g, "vICMSDeson");
  icms.vBCFCPSTRet = Money(g, "vBCFCPSTRet");
  icms.pFCPSTRet = Money(g, "pFCPSTRet");
  icms.vFCPSTRet = Money(g, "vFCPSTRet");
  icms.pST = Money(g, "pST", nctDec4);
  icms.motDesICMS = StrToTmotDesICMS(Text(g, "motDesICMS"));
  icms.pCredSN = Money(g, "pCredSN");
  icms.vCredICMSSN = Money(g, "vCredICMSSN");
  icms.vBCSTDest = Money(g, "vBCSTDest");
  icms.vICMSSTDest = Money(g, "vICMSSTDest");
  icms.pRedBCEfet = Money(g, "pRedBCEfet");
  icms.vBCEfet = Money(g, "vBCEfet");
  icms.pICMSEfet = Money(g, "pICMSEfet");
  icms.vICMSEfet = Money(g, "vICMSEfet");
  icms.vICMSSubstituto = Money(g, "vICMSSubstituto");
  icms.vICMSSTDeson = Money(g, "vICMSSTDeson");
  icms.motDesICMSST = StrToTmotDesICMS(Text(g, "motDesICMSST"));
  icms.pFCPDif = Money(g, "pFCPDif", nctDec4);
  icms.vFCPDif = Money(g, "vFCPDif");
  icms.vFCPEfet = Money(g, "vFCPEfet");
  icms.adRemICMS = Money(g, "adRemICMS", nctDec4);
  icms.vICMSMono = Money(g, "vICMSMono");
  icms.adRemICMSReten = Money(g, "adRemICMSReten", nctDec4);
  icms.vICMSMonoReten = Money(g, "vICMSMonoReten");
  icms.vICMSMonoDif = Money(g, "vICMSMonoDif");
  icms.adRemICMSRet = Money(g, "adRemICMSRet", nctDec4);
  icms.vICMSMonoRet = Money(g, "vICMSMonoRet");
  icms.qBCMono = Money(g, "qBCMono");
  icms.qBCMonoReten = Money(g, "qBCMonoReten");
  icms.pRedAdRem = Money(g, "pRedAdRem");
  // The reason for the reduced rate exists only together with a reduction.
  if (!icms.pRedAdRem.IsZero()) icms.motRedAdRem = StrToTmotRedAdRem(Text(g, "motRedAdRem"));
  icms.qBCMonoRet = Money(g, "qBCMonoRet");
  icms.vICMSMonoOp = Money(g, "vICMSMonoOp");
  icms.qBCMonoDif = Money(g, "qBCMonoDif");
  icms.adRemICMSDif = Money(g, "adRemICMSDif", nctDec4);
  // Compared as text and never refused: only "1" and "0" carry a meaning.
  const std::string deduz = Text(g, "indDeduzDeson");
  icms.indDeduzDeson = StrToTIndicadorExRaise(deduz == "1" || deduz == "0" ? deduz : "");
  icms.cBenefRBC = Text(g, "cBenefRBC");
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

void TNFeXmlReader::ReadPIS(const TDfxXmlNode* node, TPIS& pis) {
  if (!node) return;
  if (const TDfxXmlNode* g = Child(node, "PISAliq")) {
    pis.CST = StrToTCSTPISRaise(Text(g, "CST"));
    pis.vBC = Money(g, "vBC");
    pis.pPIS = Money(g, "pPIS");
    pis.vPIS = Money(g, "vPIS");
  }
  if (const TDfxXmlNode* g = Child(node, "PISQtde")) {
    pis.CST = StrToTCSTPISRaise(Text(g, "CST"));
    pis.qBCProd = Money(g, "qBCProd", nctDec4);
    pis.vAliqProd = Money(g, "vAliqProd", nctDec4);
    pis.vPIS = Money(g, "vPIS");
  }
  if (const TDfxXmlNode* g = Child(node, "PISNT")) pis.CST = StrToTCSTPISRaise(Text(g, "CST"));
  if (const TDfxXmlNode* g = Child(node, "PISOutr")) {
    pis.CST = StrToTCSTPISRaise(Text(g, "CST"));
    pis.vBC = Money(g, "vBC");
    pis.pPIS = Money(g, "pPIS");
    pis.qBCProd = Money(g, "qBCProd", nctDec4);
    pis.vAliqProd = Money(g, "vAliqProd", nctDec4);
    pis.vPIS = Money(g, "vPIS");
  }
}

void TNFeXmlReader::ReadCOFINS(const TDfxXmlNode* node, TCOFINS& cofins) {
  if (!node) return;
  if (const TDfxXmlNode* g = Child(node, "COFINSAliq")) {
    cofins.CST = StrToTCSTCofinsRaise(Text(g, "CST"));
    cofins.vBC = Money(g, "vBC");
    cofins.pCOFINS = Money(g, "pCOFINS");
    cofins.vCOFINS = Money(g, "vCOFINS");
  }
  if (const TDfxXmlNode* g = Child(node, "COFINSQtde")) {
    cofins.CST = StrToTCSTCofinsRaise(Text(g, "CST"));
    cofins.qBCProd = Money(g, "qBCProd", nctDec4);
    cofins.vAliqProd = Money(g, "vAliqProd", nctDec4);
    cofins.vCOFINS = Money(g, "vCOFINS");
  }
  if (const TDfxXmlNode* g = Child(node, "COFINSNT")) cofins.CST = StrToTCSTCofinsRaise(Text(g, "CST"));
  if (const TDfxXmlNode* g = Child(node, "COFINSOutr")) {
    cofins.CST = StrToTCSTCofinsRaise(Text(g, "CST"));
    cofins.vBC = Money(g, "vBC");
    cofins.pCOFINS = Money(g, "pCOFINS");
    cofins.qBCProd = Money(g, "qBCProd", nctDec4);
    cofins.vAliqProd = Money(g, "vAliqProd", nctDec4);
    cofins.vCOFINS = Money(g, "vCOFINS");
  }
}

void TNFeXmlReader::ReadISSQN(const TDfxXmlNode* node, TISSQN& issqn) {
  if (!node) return;
  issqn.vBC = Money(node, "vBC");
  issqn.vAliq = Money(node, "vAliq");
  issqn.vISSQN = Money(node, "vISSQN");
  issqn.cMunFG = Int(node, "cMunFG");
  issqn.cListServ = Text(node, "cListServ");
  issqn.cSitTrib = StrToTcSitTrib(Text(node, "cSitTrib"));
  issqn.vDeducao = Money(node, "vDeducao");
  issqn.vOutro = Money(node, "vOutro");
  issqn.vDescIncond = Money(node, "vDescIncond");
  issqn.vDescCond = Money(node, "vDescCond");
  issqn.vISSRet = Money(node, "vISSRet");
  issqn.indISS = StrToTindISS(Text(node, "indISS"));
  issqn.cServico = Text(node, "cServico");
  issqn.cMun = Int(node, "cMun");
  issqn.cPais = Int(node, "cPais");
  issqn.nProcesso = Text(node, "nProcesso");
  // The incentive indicator came with layout 3.10; a 2.00 service item has none to require.
  if (Versao() >= 3) issqn.indIncentivo = StrToTindIncentivoRaise(Text(node, "indIncentivo"));
}
