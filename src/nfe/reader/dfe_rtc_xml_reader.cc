#include "nfe/reader/dfe_rtc_xml_reader.h"

#include <vector>

#include "foundation/exceptions.h"
#include "foundation/text.h"
#include "nfe/dfe_conversao.h"

// Item groups ---------------------------------------------------------------------------------------

void TDFeRTCXmlReader::ReadIBSCBS(const TDfxXmlNode* node, TIBSCBS& value) {
  if (!node) return;
  value.CST = StrToTCSTIBSCBSRaise(Text(node, "CST"));
  value.cClassTrib = Text(node, "cClassTrib");
  value.indDoacao = StrToTIndicadorExRaise(Text(node, "indDoacao"));
  ReadgIBSCBS(Child(node, "gIBSCBS"), value.gIBSCBS);
  ReadgIBSCBSMono(Child(node, "gIBSCBSMono"), value.gIBSCBSMono);
  ReadgTransfCred(Child(node, "gTransfCred"), value.gTransfCred);
  ReadgAjusteCompet(Child(node, "gAjusteCompet"), value.gAjusteCompet);
  ReadgEstornoCred(Child(node, "gEstornoCred"), value.gEstornoCred);
  ReadgCredPresOper(Child(node, "gCredPresOper"), value.gCredPresOper);
  ReadgCredPresIBSZFM(Child(node, "gCredPresIBSZFM"), value.gCredPresIBSZFM);
}

void TDFeRTCXmlReader::ReadgIBSCBS(const TDfxXmlNode* node, TgIBSCBS& value) {
  if (!node) return;
  value.vBC = Float(node, "vBC");
  value.vIBS = Float(node, "vIBS");
  ReadgIBSUF(Child(node, "gIBSUF"), value.gIBSUF);
  ReadgIBSMun(Child(node, "gIBSMun"), value.gIBSMun);
  ReadgCBS(Child(node, "gCBS"), value.gCBS);
  ReadgTribRegular(Child(node, "gTribRegular"), value.gTribRegular);
  ReadgTribCompraGov(Child(node, "gTribCompraGov"), value.gTribCompraGov);
}

void TDFeRTCXmlReader::ReadgIBSUF(const TDfxXmlNode* node, TgIBSUFValores& value) {
  if (!node) return;
  value.pIBSUF = Float(node, "pIBSUF", nctDec4);
  ReadgDif(Child(node, "gDif"), value.gDif);
  ReadgDevTrib(Child(node, "gDevTrib"), value.gDevTrib);
  ReadgRed(Child(node, "gRed"), value.gRed);
  value.vIBSUF = Float(node, "vIBSUF");
}

void TDFeRTCXmlReader::ReadgIBSMun(const TDfxXmlNode* node, TgIBSMunValores& value) {
  if (!node) return;
  value.pIBSMun = Float(node, "pIBSMun", nctDec4);
  ReadgDif(Child(node, "gDif"), value.gDif);
  ReadgDevTrib(Child(node, "gDevTrib"), value.gDevTrib);
  ReadgRed(Child(node, "gRed"), value.gRed);
  value.vIBSMun = Float(node, "vIBSMun");
}

void TDFeRTCXmlReader::ReadgCBS(const TDfxXmlNode* node, TgCBSValores& value) {
  if (!node) return;
  value.pCBS = Float(node, "pCBS", nctDec4);
  ReadgDif(Child(node, "gDif"), value.gDif);
  ReadgDevTrib(Child(node, "gDevTrib"), value.gDevTrib);
  ReadgRed(Child(node, "gRed"), value.gRed);
  ReadgALCZFMCBS(Child(node, "gALCZFMCBS"), value.gALCZFMCBS);
  value.vCBS = Float(node, "vCBS");
}

void TDFeRTCXmlReader::ReadgDif(const TDfxXmlNode* node, TgDif& value) {
  if (!node) return;
  value.pDif = Float(node, "pDif", nctDec4);
  value.vDif = Float(node, "vDif");
}

void TDFeRTCXmlReader::ReadgDevTrib(const TDfxXmlNode* node, TgDevTrib& value) {
  if (!node) return;
  value.pDevTrib = Float(node, "pDevTrib", nctDec4);
  value.vDevTrib = Float(node, "vDevTrib");
}

void TDFeRTCXmlReader::ReadgRed(const TDfxXmlNode* node, TgRed& value) {
  if (!node) return;
  value.pRedAliq = Float(node, "pRedAliq", nctDec4);
  value.pAliqEfet = Float(node, "pAliqEfet", nctDec4);
}

void TDFeRTCXmlReader::ReadgALCZFMCBS(const TDfxXmlNode* node, TgALCZFMCBS& value) {
  if (!node) return;
  value.tpALCZFMCBS = StrToTtpALCZFMCBSRaise(Text(node, "tpALCZFMCBS"));
  value.nProcSuframa = Text(node, "nProcSuframa");
  value.pAliqEfetRegCBS = Float(node, "pAliqEfetRegCBS", nctDec4);
  value.vTribRegCBS = Float(node, "vTribRegCBS");
}

void TDFeRTCXmlReader::ReadgTribRegular(const TDfxXmlNode* node, TgTribRegular& value) {
  if (!node) return;
  value.CSTReg = StrToTCSTIBSCBSRaise(Text(node, "CSTReg"));
  value.cClassTribReg = Text(node, "cClassTribReg");
  value.pAliqEfetRegIBSUF = Float(node, "pAliqEfetRegIBSUF", nctDec4);
  value.vTribRegIBSUF = Float(node, "vTribRegIBSUF");
  value.pAliqEfetRegIBSMun = Float(node, "pAliqEfetRegIBSMun", nctDec4);
  value.vTribRegIBSMun = Float(node, "vTribRegIBSMun");
  value.pAliqEfetRegCBS = Float(node, "pAliqEfetRegCBS", nctDec4);
  value.vTribRegCBS = Float(node, "vTribRegCBS");
}

void TDFeRTCXmlReader::ReadgTribCompraGov(const TDfxXmlNode* node, TgTribCompraGov& value) {
  if (!node) return;
  value.pAliqIBSUF = Float(node, "pAliqIBSUF", nctDec4);
  value.vTribIBSUF = Float(node, "vTribIBSUF");
  value.pAliqIBSMun = Float(node, "pAliqIBSMun", nctDec4);
  value.vTribIBSMun = Float(node, "vTribIBSMun");
  value.pAliqCBS = Float(node, "pAliqCBS", nctDec4);
  value.vTribCBS = Float(node, "vTribCBS");
}

void TDFeRTCXmlReader::ReadgIBSCBSMono(const TDfxXmlNode* node, TgIBSCBSMono& value) {
  if (!node) return;
  ReadgIBSMonoAdRem(Child(node, "gIBSMonoAdRem"), value.gIBSMonoAdRem);
  ReadgIBSMonoAdValorem(Child(node, "gIBSMonoAdValorem"), value.gIBSMonoAdValorem);
  ReadgCBSMonoAdRem(Child(node, "gCBSMonoAdRem"), value.gCBSMonoAdRem);
  ReadgCBSMonoAdValorem(Child(node, "gCBSMonoAdValorem"), value.gCBSMonoAdValorem);
  value.vTotIBSMonoItem = Float(node, "vTotIBSMonoItem");
  value.vTotCBSMonoItem = Float(node, "vTotCBSMonoItem");
}

void TDFeRTCXmlReader::ReadgIBSMonoAdRem(const TDfxXmlNode* node, TgIBSMonoAdRem& value) {
  if (!node) return;
  if (const TDfxXmlNode* g = Child(node, "gMonoPadrao")) {
    value.gMonoPadrao.qBCMono = Float(g, "qBCMono", nctDec4);
    value.gMonoPadrao.adRemIBS = Float(g, "adRemIBS", nctDec4);
    value.gMonoPadrao.vIBSMono = Float(g, "vIBSMono");
  }
  if (const TDfxXmlNode* g = Child(node, "gMonoReten")) {
    value.gMonoReten.qBCMonoReten = Float(g, "qBCMonoReten", nctDec4);
    value.gMonoReten.adRemIBSReten = Float(g, "adRemIBSReten", nctDec4);
    value.gMonoReten.vIBSMonoReten = Float(g, "vIBSMonoReten");
  }
  ReadgMonoRetIBS(Child(node, "gMonoRet"), value.gMonoRet);
  if (const TDfxXmlNode* g = Child(node, "gpBioDiferenca")) {
    value.gpBioDiferenca.qBCBioComb = Float(g, "qBCBioComb", nctDec4);
    value.gpBioDiferenca.vIBSDiferenca = Float(g, "vIBSDiferenca");
  }
}

void TDFeRTCXmlReader::ReadgIBSMonoAdValorem(const TDfxXmlNode* node, TgIBSMonoAdValorem& value) {
  if (!node) return;
  if (const TDfxXmlNode* g = Child(node, "gMonoPadrao")) {
    value.gMonoPadrao.vBCMono = Float(g, "vBCMono", nctDec4);
    value.gMonoPadrao.pAliqMonoUF = Float(g, "pAliqMonoUF", nctDec4);
    value.gMonoPadrao.vIBSMonoUF = Float(g, "vIBSMonoUF", nctDec4);
    value.gMonoPadrao.pAliqMonoMun = Float(g, "pAliqMonoMun", nctDec4);
    value.gMonoPadrao.vIBSMonoMun = Float(g, "vIBSMonoMun", nctDec4);
    value.gMonoPadrao.vIBSMono = Float(g, "vIBSMono");
  }
  if (const TDfxXmlNode* g = Child(node, "gMonoReten")) {
    value.gMonoReten.vBCMonoReten = Float(g, "vBCMonoReten");
    value.gMonoReten.pAliqMonoReten = Float(g, "pAliqMonoReten", nctDec4);
    value.gMonoReten.vIBSMonoReten = Float(g, "vIBSMonoReten");
  }
  ReadgMonoRetIBS(Child(node, "gMonoRet"), value.gMonoRet);
}

void TDFeRTCXmlReader::ReadgCBSMonoAdRem(const TDfxXmlNode* node, TgCBSMonoAdRem& value) {
  if (!node) return;
  if (const TDfxXmlNode* g = Child(node, "gMonoPadrao")) {
    value.gMonoPadrao.qBCMono = Float(g, "qBCMono", nctDec4);
    value.gMonoPadrao.adRemCBS = Float(g, "adRemCBS", nctDec4);
    value.gMonoPadrao.vCBSMono = Float(g, "vCBSMono");
  }
  if (const TDfxXmlNode* g = Child(node, "gMonoReten")) {
    value.gMonoReten.qBCMonoReten = Float(g, "qBCMonoReten", nctDec4);
    value.gMonoReten.adRemCBSReten = Float(g, "adRemCBSReten", nctDec4);
    value.gMonoReten.vCBSMonoReten = Float(g, "vCBSMonoReten");
  }
  ReadgMonoRetCBS(Child(node, "gMonoRet"), value.gMonoRet);
  if (const TDfxXmlNode* g = Child(node, "gpBioDiferenca")) {
    value.gpBioDiferenca.qBCBioComb = Float(g, "qBCBioComb", nctDec4);
    value.gpBioDiferenca.vCBSDiferenca = Float(g, "vCBSDiferenca");
  }
}

void TDFeRTCXmlReader::ReadgCBSMonoAdValorem(const TDfxXmlNode* node, TgCBSMonoAdValorem& value) {
  if (!node) return;
  if (const TDfxXmlNode* g = Child(node, "gMonoPadrao")) {
    value.gMonoPadrao.vBCMono = Float(g, "vBCMono");
    value.gMonoPadrao.pAliqMonoCBS = Float(g, "pAliqMonoCBS", nctDec4);
    value.gMonoPadrao.vCBSMono = Float(g, "vCBSMono");
  }
  if (const TDfxXmlNode* g = Child(node, "gMonoReten")) {
    value.gMonoReten.vBCMonoReten = Float(g, "vBCMonoReten");
    value.gMonoReten.pAliqMonoReten = Float(g, "pAliqMonoReten", nctDec4);
    value.gMonoReten.vCBSMonoReten = Float(g, "vCBSMonoReten");
  }
  ReadgMonoRetCBS(Child(node, "gMonoRet"), value.gMonoRet);
}

void TDFeRTCXmlReader::ReadgMonoRetIBS(const TDfxXmlNode* node, TgMonoRetIBS& value) {
  if (!node) return;
  value.vIBSMonoRet = Float(node, "vIBSMonoRet", nctDec4);
}

void TDFeRTCXmlReader::ReadgMonoRetCBS(const TDfxXmlNode* node, TgMonoRetCBS& value) {
  if (!node) return;
  value.vCBSMonoRet = Float(node, "vCBSMonoRet", nctDec4);
}

void TDFeRTCXmlReader::ReadgTransfCred(const TDfxXmlNode* node, TgTransfCred& value) {
  if (!node) return;
  value.vIBS = Float(node, "vIBS");
  value.vCBS = Float(node, "vCBS");
}

void TDFeRTCXmlReader::ReadgAjusteCompet(const TDfxXmlNode* node, TgAjusteCompet& value) {
  if (!node) return;
  value.competApur = CompetenciaToDate(Text(node, "competApur"));
  value.vIBS = Float(node, "vIBS");
  value.vCBS = Float(node, "vCBS");
}

void TDFeRTCXmlReader::ReadgEstornoCred(const TDfxXmlNode* node, TgEstornoCred& value) {
  if (!node) return;
  value.vIBSEstCred = Float(node, "vIBSEstCred");
  value.vCBSEstCred = Float(node, "vCBSEstCred");
}

void TDFeRTCXmlReader::ReadgCredPresOper(const TDfxXmlNode* node, TgCredPresOper& value) {
  if (!node) return;
  value.vBCCredPres = Float(node, "vBCCredPres");
  value.cCredPres = StrToTcCredPresRaise(Text(node, "cCredPres"));
  ReadgIBSCBSCredPres(Child(node, "gIBSCredPres"), value.gIBSCredPres);
  ReadgIBSCBSCredPres(Child(node, "gCBSCredPres"), value.gCBSCredPres);
}

void TDFeRTCXmlReader::ReadgIBSCBSCredPres(const TDfxXmlNode* node, TgIBSCBSCredPres& value) {
  if (!node) return;
  value.pCredPres = Float(node, "pCredPres", nctDec4);
  value.vCredPres = Float(node, "vCredPres");
  value.vCredPresCondSus = Float(node, "vCredPresCondSus");
}

void TDFeRTCXmlReader::ReadgCredPresIBSZFM(const TDfxXmlNode* node, TCredPresIBSZFM& value) {
  if (!node) return;
  value.competApur = CompetenciaToDate(Text(node, "competApur"));
  value.tpCredPresIBSZFM = StrToTTpCredPresIBSZFMRaise(Text(node, "tpCredPresIBSZFM"));
  value.vCredPresIBSZFM = Float(node, "vCredPresIBSZFM");
}

void TDFeRTCXmlReader::ReadIS(const TDfxXmlNode* node, TgIS& value) {
  if (!node) return;
  value.CSTIS = Text(node, "CSTIS");
  value.cClassTribIS = Text(node, "cClassTribIS");
  value.vBCIS = Float(node, "vBCIS");
  value.pIS = Float(node, "pIS");
  value.adRemIS = Float(node, "adRemIS", nctDec4);
  value.uTrib = Text(node, "uTrib");
  value.qTrib = Float(node, "qTrib", nctDec4);
  value.vIS = Float(node, "vIS");
}

void TDFeRTCXmlReader::ReadDFeReferenciado(const TDfxXmlNode* node, TDFeReferenciado& value) {
  if (!node) return;
  value.chaveAcesso = Text(node, "chaveAcesso");
  value.nItem = Int(node, "nItem");
}

// Total groups --------------------------------------------------------------------------------------

void TDFeRTCXmlReader::ReadISTot(const TDfxXmlNode* node, TISTot& value) {
  if (!node) return;
  value.vIS = Float(node, "vIS");
}

void TDFeRTCXmlReader::ReadIBSCBSTot(const TDfxXmlNode* node, TIBSCBSTot& value) {
  if (!node) return;
  value.vBCIBSCBS = Float(node, "vBCIBSCBS");
  ReadgIBSTot(Child(node, "gIBS"), value.gIBS);
  ReadgCBSTot(Child(node, "gCBS"), value.gCBS);
  ReadgMonoTot(Child(node, "gMono"), value.gMono);
  ReadgEstornoCred(Child(node, "gEstornoCred"), value.gEstornoCred);
}

void TDFeRTCXmlReader::ReadgIBSTot(const TDfxXmlNode* node, TgIBS& value) {
  if (!node) return;
  if (const TDfxXmlNode* g = Child(node, "gIBSUF")) {
    value.gIBSUF.vDif = Float(g, "vDif");
    value.gIBSUF.vDevTrib = Float(g, "vDevTrib");
    value.gIBSUF.vIBSUF = Float(g, "vIBSUF");
  }
  if (const TDfxXmlNode* g = Child(node, "gIBSMun")) {
    value.gIBSMun.vDif = Float(g, "vDif");
    value.gIBSMun.vDevTrib = Float(g, "vDevTrib");
    value.gIBSMun.vIBSMun = Float(g, "vIBSMun");
  }
  value.vIBS = Float(node, "vIBS");
  value.vCredPres = Float(node, "vCredPres");
  value.vCredPresCondSus = Float(node, "vCredPresCondSus");
}

void TDFeRTCXmlReader::ReadgCBSTot(const TDfxXmlNode* node, TgCBS& value) {
  if (!node) return;
  value.vDif = Float(node, "vDif");
  value.vDevTrib = Float(node, "vDevTrib");
  value.vCBS = Float(node, "vCBS");
  value.vCredPres = Float(node, "vCredPres");
  value.vCredPresCondSus = Float(node, "vCredPresCondSus");
}

void TDFeRTCXmlReader::ReadgMonoTot(const TDfxXmlNode* node, TgMono& value) {
  if (!node) return;
  value.vIBSMono = Float(node, "vIBSMono");
  value.vCBSMono = Float(node, "vCBSMono");
  value.vIBSMonoReten = Float(node, "vIBSMonoReten");
  value.vCBSMonoReten = Float(node, "vCBSMonoReten");
  value.vIBSMonoRet = Float(node, "vIBSMonoRet");
  value.vCBSMonoRet = Float(node, "vCBSMonoRet");
}

// Identification groups -----------------------------------------------------------------------------

void TDFeRTCXmlReader::ReadgCompraGov(const TDfxXmlNode* node, TgCompraGov& value) {
  if (!node) return;
  value.tpEnteGov = StrToTtpEnteGovRaise(Text(node, "tpEnteGov"));
  value.pRedutor = Float(node, "pRedutor", nctDec4);
  value.tpOperGov = StrToTtpOperGovRaise(Text(node, "tpOperGov"));
  value.refDFeAnt.Clear();
  for (const TDfxXmlNode* ref : node->Children().FindAll("refDFeAnt"))
    value.refDFeAnt.New().refDFeAnt = ReadContent(ref, nctText).AsString();
}

void TDFeRTCXmlReader::ReadgPagAntecipado(const TDfxXmlNode* node, TgPagAntecipado& value) {
  if (!node) return;
  for (const TDfxXmlNode* ref : node->Children().FindAll("refNFe"))
    value.refNFe.New().refNFe = ReadContent(ref, nctText).AsString();
}

// Competence dates ----------------------------------------------------------------------------------

TDateTime TDFeRTCXmlReader::CompetenciaToDate(std::string_view text) {
  // The layout writes a year and a month; the first day of that month stands for it. Any of ". - /"
  // separates the parts, as the date conversion of the ERP's platform accepts.
  const std::string full = std::string(text) + "-01";
  std::vector<std::string> parts(1);
  for (char c : full) {
    if (c == '-' || c == '.' || c == '/') parts.emplace_back();
    else parts.back() += c;
  }
  const auto number = [](const std::string& s, size_t max_digits) {
    if (s.empty() || s.size() > max_digits) return -1;
    for (char c : s)
      if (!IsDigit(c)) return -1;
    return std::stoi(s);
  };
  TDateTime date = 0;
  if (parts.size() != 3 ||
      !TryEncodeDate(number(parts[0], 4), number(parts[1], 2), number(parts[2], 2), date))
    throw EConvertError("'" + full + "' não é uma data válida");
  return date;
}
