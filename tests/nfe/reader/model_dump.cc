// Field-by-field text dump of the NF-e model for the golden files of the reader tests: one line
// "path=value" for every field that differs from its type's default, and the size of every
// list. Written out per group so that a field filled by the wrong tag shows up in the diff.
#include "model_dump.h"

#include <type_traits>

namespace model_dump {

void Dump(Out& o, const std::string& p, const TgDif& v);
void Dump(Out& o, const std::string& p, const TgDevTrib& v);
void Dump(Out& o, const std::string& p, const TgRed& v);
void Dump(Out& o, const std::string& p, const TgIBSUFValores& v);
void Dump(Out& o, const std::string& p, const TgIBSMunValores& v);
void Dump(Out& o, const std::string& p, const TgALCZFMCBS& v);
void Dump(Out& o, const std::string& p, const TgCBSValores& v);
void Dump(Out& o, const std::string& p, const TgTribRegular& v);
void Dump(Out& o, const std::string& p, const TgTribCompraGov& v);
void Dump(Out& o, const std::string& p, const TgIBSCBS& v);
void Dump(Out& o, const std::string& p, const TgMonoPadraoIBSQtde& v);
void Dump(Out& o, const std::string& p, const TgMonoRetenIBSQtde& v);
void Dump(Out& o, const std::string& p, const TgMonoRetIBS& v);
void Dump(Out& o, const std::string& p, const TgpBioDiferencaIBS& v);
void Dump(Out& o, const std::string& p, const TgMonoPadraoIBSAliq& v);
void Dump(Out& o, const std::string& p, const TgMonoRetenIBSAliq& v);
void Dump(Out& o, const std::string& p, const TgMonoPadraoCBSQtde& v);
void Dump(Out& o, const std::string& p, const TgMonoRetenCBSQtde& v);
void Dump(Out& o, const std::string& p, const TgMonoRetCBS& v);
void Dump(Out& o, const std::string& p, const TgpBioDiferencaCBS& v);
void Dump(Out& o, const std::string& p, const TgMonoPadraoCBSAliq& v);
void Dump(Out& o, const std::string& p, const TgMonoRetenCBSAliq& v);
void Dump(Out& o, const std::string& p, const TgIBSMonoAdRem& v);
void Dump(Out& o, const std::string& p, const TgIBSMonoAdValorem& v);
void Dump(Out& o, const std::string& p, const TgCBSMonoAdRem& v);
void Dump(Out& o, const std::string& p, const TgCBSMonoAdValorem& v);
void Dump(Out& o, const std::string& p, const TgIBSCBSMono& v);
void Dump(Out& o, const std::string& p, const TgTransfCred& v);
void Dump(Out& o, const std::string& p, const TgAjusteCompet& v);
void Dump(Out& o, const std::string& p, const TgEstornoCred& v);
void Dump(Out& o, const std::string& p, const TgIBSCBSCredPres& v);
void Dump(Out& o, const std::string& p, const TgCredPresOper& v);
void Dump(Out& o, const std::string& p, const TCredPresIBSZFM& v);
void Dump(Out& o, const std::string& p, const TIBSCBS& v);
void Dump(Out& o, const std::string& p, const TgIS& v);
void Dump(Out& o, const std::string& p, const TDFeReferenciado& v);
void Dump(Out& o, const std::string& p, const TISTot& v);
void Dump(Out& o, const std::string& p, const TgIBSUFTot& v);
void Dump(Out& o, const std::string& p, const TgIBSMunTot& v);
void Dump(Out& o, const std::string& p, const TgIBS& v);
void Dump(Out& o, const std::string& p, const TgCBS& v);
void Dump(Out& o, const std::string& p, const TgMono& v);
void Dump(Out& o, const std::string& p, const TIBSCBSTot& v);
void Dump(Out& o, const std::string& p, const TDFErefCollectionItem& v);
void Dump(Out& o, const std::string& p, const TgCompraGov& v);
void Dump(Out& o, const std::string& p, const TrefDFePagAntCollectionItem& v);
void Dump(Out& o, const std::string& p, const TgPagAntecipado& v);
void Dump(Out& o, const std::string& p, const TRefNF& v);
void Dump(Out& o, const std::string& p, const TRefECF& v);
void Dump(Out& o, const std::string& p, const TRefNFP& v);
void Dump(Out& o, const std::string& p, const TNFrefCollectionItem& v);
void Dump(Out& o, const std::string& p, const TAvulsa& v);
void Dump(Out& o, const std::string& p, const TRetirada& v);
void Dump(Out& o, const std::string& p, const TEntrega& v);
void Dump(Out& o, const std::string& p, const TautXMLCollectionItem& v);
void Dump(Out& o, const std::string& p, const TinfIntermed& v);
void Dump(Out& o, const std::string& p, const TinfRespTec& v);
void Dump(Out& o, const std::string& p, const TobsItem& v);
void Dump(Out& o, const std::string& p, const TAdiCollectionItem& v);
void Dump(Out& o, const std::string& p, const TDICollectionItem& v);
void Dump(Out& o, const std::string& p, const TdetExportCollectionItem& v);
void Dump(Out& o, const std::string& p, const TRastroCollectionItem& v);
void Dump(Out& o, const std::string& p, const TveicProd& v);
void Dump(Out& o, const std::string& p, const TMedCollectionItem& v);
void Dump(Out& o, const std::string& p, const TArmaCollectionItem& v);
void Dump(Out& o, const std::string& p, const TCIDE& v);
void Dump(Out& o, const std::string& p, const TICMSComb& v);
void Dump(Out& o, const std::string& p, const TICMSInter& v);
void Dump(Out& o, const std::string& p, const TICMSCons& v);
void Dump(Out& o, const std::string& p, const Tencerrante& v);
void Dump(Out& o, const std::string& p, const TorigCombCollectionItem& v);
void Dump(Out& o, const std::string& p, const TComb& v);
void Dump(Out& o, const std::string& p, const TNVECollectionItem& v);
void Dump(Out& o, const std::string& p, const TCredPresumidoCollectionItem& v);
void Dump(Out& o, const std::string& p, const TTransporta& v);
void Dump(Out& o, const std::string& p, const TretTransp& v);
void Dump(Out& o, const std::string& p, const TveicTransp& v);
void Dump(Out& o, const std::string& p, const TReboqueCollectionItem& v);
void Dump(Out& o, const std::string& p, const TLacresCollectionItem& v);
void Dump(Out& o, const std::string& p, const TVolCollectionItem& v);
void Dump(Out& o, const std::string& p, const TTransp& v);
void Dump(Out& o, const std::string& p, const TExporta& v);
void Dump(Out& o, const std::string& p, const TCompra& v);
void Dump(Out& o, const std::string& p, const TForDiaCollectionItem& v);
void Dump(Out& o, const std::string& p, const TDeducCollectionItem& v);
void Dump(Out& o, const std::string& p, const Tcana& v);
void Dump(Out& o, const std::string& p, const TinfNFeSupl& v);
void Dump(Out& o, const std::string& p, const TdefensivoCollectionItem& v);
void Dump(Out& o, const std::string& p, const TguiaTransito& v);
void Dump(Out& o, const std::string& p, const Tagropecuario& v);
void Dump(Out& o, const std::string& p, const TinfPAA& v);
void Dump(Out& o, const std::string& p, const TinfNFe& v);
void Dump(Out& o, const std::string& p, const TIde& v);
void Dump(Out& o, const std::string& p, const TenderEmit& v);
void Dump(Out& o, const std::string& p, const TEnderDest& v);
void Dump(Out& o, const std::string& p, const TEmit& v);
void Dump(Out& o, const std::string& p, const TDest& v);
void Dump(Out& o, const std::string& p, const TProd& v);
void Dump(Out& o, const std::string& p, const TICMS& v);
void Dump(Out& o, const std::string& p, const TIPI& v);
void Dump(Out& o, const std::string& p, const TII& v);
void Dump(Out& o, const std::string& p, const TPIS& v);
void Dump(Out& o, const std::string& p, const TPISST& v);
void Dump(Out& o, const std::string& p, const TCOFINS& v);
void Dump(Out& o, const std::string& p, const TCOFINSST& v);
void Dump(Out& o, const std::string& p, const TISSQN& v);
void Dump(Out& o, const std::string& p, const TICMSUFDest& v);
void Dump(Out& o, const std::string& p, const TImposto& v);
void Dump(Out& o, const std::string& p, const TDetCollectionItem& v);
void Dump(Out& o, const std::string& p, const TICMSTot& v);
void Dump(Out& o, const std::string& p, const TISSQNtot& v);
void Dump(Out& o, const std::string& p, const TretTrib& v);
void Dump(Out& o, const std::string& p, const TTotal& v);
void Dump(Out& o, const std::string& p, const TFat& v);
void Dump(Out& o, const std::string& p, const TDupCollectionItem& v);
void Dump(Out& o, const std::string& p, const TCobr& v);
void Dump(Out& o, const std::string& p, const TpagCollectionItem& v);
void Dump(Out& o, const std::string& p, const TpagCollection& v);
void Dump(Out& o, const std::string& p, const TobsContCollectionItem& v);
void Dump(Out& o, const std::string& p, const TobsFiscoCollectionItem& v);
void Dump(Out& o, const std::string& p, const TprocRefCollectionItem& v);
void Dump(Out& o, const std::string& p, const TInfAdic& v);
void Dump(Out& o, const std::string& p, const TProcDFe& v);
void Dump(Out& o, const std::string& p, const TNFe& v);
void Dump(Out& o, const std::string& p, const TSignature& v);

template <typename L>
void Out::List(const std::string& path, const L& list) {
  if (list.Count() > 0) text_ += path + ".Count=" + std::to_string(list.Count()) + "\n";
  for (int i = 0; i < list.Count(); ++i) Dump(*this, path + "[" + std::to_string(i) + "]", list.GetItem(i));
}

void Dump(Out& o, const std::string& p, const TgDif& v) {
  static const TgDif d{};
  o.Float(p, "pDif", v.pDif, d.pDif);
  o.Float(p, "vDif", v.vDif, d.vDif);
}

void Dump(Out& o, const std::string& p, const TgDevTrib& v) {
  static const TgDevTrib d{};
  o.Float(p, "vDevTrib", v.vDevTrib, d.vDevTrib);
  o.Float(p, "pDevTrib", v.pDevTrib, d.pDevTrib);
}

void Dump(Out& o, const std::string& p, const TgRed& v) {
  static const TgRed d{};
  o.Float(p, "pRedAliq", v.pRedAliq, d.pRedAliq);
  o.Float(p, "pAliqEfet", v.pAliqEfet, d.pAliqEfet);
}

void Dump(Out& o, const std::string& p, const TgIBSUFValores& v) {
  static const TgIBSUFValores d{};
  o.Float(p, "pIBSUF", v.pIBSUF, d.pIBSUF);
  Dump(o, p + ".gDif", v.gDif);
  Dump(o, p + ".gDevTrib", v.gDevTrib);
  Dump(o, p + ".gRed", v.gRed);
  o.Float(p, "vIBSUF", v.vIBSUF, d.vIBSUF);
}

void Dump(Out& o, const std::string& p, const TgIBSMunValores& v) {
  static const TgIBSMunValores d{};
  o.Float(p, "pIBSMun", v.pIBSMun, d.pIBSMun);
  Dump(o, p + ".gDif", v.gDif);
  Dump(o, p + ".gDevTrib", v.gDevTrib);
  Dump(o, p + ".gRed", v.gRed);
  o.Float(p, "vIBSMun", v.vIBSMun, d.vIBSMun);
}

void Dump(Out& o, const std::string& p, const TgALCZFMCBS& v) {
  static const TgALCZFMCBS d{};
  o.Text(p, "nProcSuframa", v.nProcSuframa, d.nProcSuframa);
  o.Float(p, "pAliqEfetRegCBS", v.pAliqEfetRegCBS, d.pAliqEfetRegCBS);
  o.Enum(p, "tpALCZFMCBS", v.tpALCZFMCBS, d.tpALCZFMCBS);
  o.Float(p, "vTribRegCBS", v.vTribRegCBS, d.vTribRegCBS);
}

void Dump(Out& o, const std::string& p, const TgCBSValores& v) {
  static const TgCBSValores d{};
  o.Float(p, "pCBS", v.pCBS, d.pCBS);
  Dump(o, p + ".gDif", v.gDif);
  Dump(o, p + ".gDevTrib", v.gDevTrib);
  Dump(o, p + ".gRed", v.gRed);
  o.Float(p, "vCBS", v.vCBS, d.vCBS);
  Dump(o, p + ".gALCZFMCBS", v.gALCZFMCBS);
}

void Dump(Out& o, const std::string& p, const TgTribRegular& v) {
  static const TgTribRegular d{};
  o.Enum(p, "CSTReg", v.CSTReg, d.CSTReg);
  o.Text(p, "cClassTribReg", v.cClassTribReg, d.cClassTribReg);
  o.Float(p, "pAliqEfetRegIBSUF", v.pAliqEfetRegIBSUF, d.pAliqEfetRegIBSUF);
  o.Float(p, "vTribRegIBSUF", v.vTribRegIBSUF, d.vTribRegIBSUF);
  o.Float(p, "pAliqEfetRegIBSMun", v.pAliqEfetRegIBSMun, d.pAliqEfetRegIBSMun);
  o.Float(p, "vTribRegIBSMun", v.vTribRegIBSMun, d.vTribRegIBSMun);
  o.Float(p, "pAliqEfetRegCBS", v.pAliqEfetRegCBS, d.pAliqEfetRegCBS);
  o.Float(p, "vTribRegCBS", v.vTribRegCBS, d.vTribRegCBS);
}

void Dump(Out& o, const std::string& p, const TgTribCompraGov& v) {
  static const TgTribCompraGov d{};
  o.Float(p, "pAliqIBSUF", v.pAliqIBSUF, d.pAliqIBSUF);
  o.Float(p, "vTribIBSUF", v.vTribIBSUF, d.vTribIBSUF);
  o.Float(p, "pAliqIBSMun", v.pAliqIBSMun, d.pAliqIBSMun);
  o.Float(p, "vTribIBSMun", v.vTribIBSMun, d.vTribIBSMun);
  o.Float(p, "pAliqCBS", v.pAliqCBS, d.pAliqCBS);
  o.Float(p, "vTribCBS", v.vTribCBS, d.vTribCBS);
}

void Dump(Out& o, const std::string& p, const TgIBSCBS& v) {
  static const TgIBSCBS d{};
  o.Float(p, "vBC", v.vBC, d.vBC);
  o.Float(p, "vIBS", v.vIBS, d.vIBS);
  Dump(o, p + ".gIBSUF", v.gIBSUF);
  Dump(o, p + ".gIBSMun", v.gIBSMun);
  Dump(o, p + ".gCBS", v.gCBS);
  Dump(o, p + ".gTribRegular", v.gTribRegular);
  Dump(o, p + ".gTribCompraGov", v.gTribCompraGov);
}

void Dump(Out& o, const std::string& p, const TgMonoPadraoIBSQtde& v) {
  static const TgMonoPadraoIBSQtde d{};
  o.Float(p, "qBCMono", v.qBCMono, d.qBCMono);
  o.Float(p, "adRemIBS", v.adRemIBS, d.adRemIBS);
  o.Float(p, "vIBSMono", v.vIBSMono, d.vIBSMono);
}

void Dump(Out& o, const std::string& p, const TgMonoRetenIBSQtde& v) {
  static const TgMonoRetenIBSQtde d{};
  o.Float(p, "qBCMonoReten", v.qBCMonoReten, d.qBCMonoReten);
  o.Float(p, "adRemIBSReten", v.adRemIBSReten, d.adRemIBSReten);
  o.Float(p, "vIBSMonoReten", v.vIBSMonoReten, d.vIBSMonoReten);
}

void Dump(Out& o, const std::string& p, const TgMonoRetIBS& v) {
  static const TgMonoRetIBS d{};
  o.Float(p, "vIBSMonoRet", v.vIBSMonoRet, d.vIBSMonoRet);
}

void Dump(Out& o, const std::string& p, const TgpBioDiferencaIBS& v) {
  static const TgpBioDiferencaIBS d{};
  o.Float(p, "qBCBioComb", v.qBCBioComb, d.qBCBioComb);
  o.Float(p, "vIBSDiferenca", v.vIBSDiferenca, d.vIBSDiferenca);
}

void Dump(Out& o, const std::string& p, const TgMonoPadraoIBSAliq& v) {
  static const TgMonoPadraoIBSAliq d{};
  o.Float(p, "vBCMono", v.vBCMono, d.vBCMono);
  o.Float(p, "pAliqMonoUF", v.pAliqMonoUF, d.pAliqMonoUF);
  o.Float(p, "vIBSMonoUF", v.vIBSMonoUF, d.vIBSMonoUF);
  o.Float(p, "pAliqMonoMun", v.pAliqMonoMun, d.pAliqMonoMun);
  o.Float(p, "vIBSMonoMun", v.vIBSMonoMun, d.vIBSMonoMun);
  o.Float(p, "vIBSMono", v.vIBSMono, d.vIBSMono);
}

void Dump(Out& o, const std::string& p, const TgMonoRetenIBSAliq& v) {
  static const TgMonoRetenIBSAliq d{};
  o.Float(p, "vBCMonoReten", v.vBCMonoReten, d.vBCMonoReten);
  o.Float(p, "pAliqMonoReten", v.pAliqMonoReten, d.pAliqMonoReten);
  o.Float(p, "vIBSMonoReten", v.vIBSMonoReten, d.vIBSMonoReten);
}

void Dump(Out& o, const std::string& p, const TgMonoPadraoCBSQtde& v) {
  static const TgMonoPadraoCBSQtde d{};
  o.Float(p, "qBCMono", v.qBCMono, d.qBCMono);
  o.Float(p, "adRemCBS", v.adRemCBS, d.adRemCBS);
  o.Float(p, "vCBSMono", v.vCBSMono, d.vCBSMono);
}

void Dump(Out& o, const std::string& p, const TgMonoRetenCBSQtde& v) {
  static const TgMonoRetenCBSQtde d{};
  o.Float(p, "qBCMonoReten", v.qBCMonoReten, d.qBCMonoReten);
  o.Float(p, "adRemCBSReten", v.adRemCBSReten, d.adRemCBSReten);
  o.Float(p, "vCBSMonoReten", v.vCBSMonoReten, d.vCBSMonoReten);
}

void Dump(Out& o, const std::string& p, const TgMonoRetCBS& v) {
  static const TgMonoRetCBS d{};
  o.Float(p, "vCBSMonoRet", v.vCBSMonoRet, d.vCBSMonoRet);
}

void Dump(Out& o, const std::string& p, const TgpBioDiferencaCBS& v) {
  static const TgpBioDiferencaCBS d{};
  o.Float(p, "qBCBioComb", v.qBCBioComb, d.qBCBioComb);
  o.Float(p, "vCBSDiferenca", v.vCBSDiferenca, d.vCBSDiferenca);
}

void Dump(Out& o, const std::string& p, const TgMonoPadraoCBSAliq& v) {
  static const TgMonoPadraoCBSAliq d{};
  o.Float(p, "vBCMono", v.vBCMono, d.vBCMono);
  o.Float(p, "pAliqMonoCBS", v.pAliqMonoCBS, d.pAliqMonoCBS);
  o.Float(p, "vCBSMono", v.vCBSMono, d.vCBSMono);
}

void Dump(Out& o, const std::string& p, const TgMonoRetenCBSAliq& v) {
  static const TgMonoRetenCBSAliq d{};
  o.Float(p, "vBCMonoReten", v.vBCMonoReten, d.vBCMonoReten);
  o.Float(p, "pAliqMonoReten", v.pAliqMonoReten, d.pAliqMonoReten);
  o.Float(p, "vCBSMonoReten", v.vCBSMonoReten, d.vCBSMonoReten);
}

void Dump(Out& o, const std::string& p, const TgIBSMonoAdRem& v) {
  Dump(o, p + ".gMonoPadrao", v.gMonoPadrao);
  Dump(o, p + ".gMonoReten", v.gMonoReten);
  Dump(o, p + ".gMonoRet", v.gMonoRet);
  Dump(o, p + ".gpBioDiferenca", v.gpBioDiferenca);
}

void Dump(Out& o, const std::string& p, const TgIBSMonoAdValorem& v) {
  Dump(o, p + ".gMonoPadrao", v.gMonoPadrao);
  Dump(o, p + ".gMonoReten", v.gMonoReten);
  Dump(o, p + ".gMonoRet", v.gMonoRet);
  Dump(o, p + ".gpBioDiferenca", v.gpBioDiferenca);
}

void Dump(Out& o, const std::string& p, const TgCBSMonoAdRem& v) {
  Dump(o, p + ".gMonoPadrao", v.gMonoPadrao);
  Dump(o, p + ".gMonoReten", v.gMonoReten);
  Dump(o, p + ".gMonoRet", v.gMonoRet);
  Dump(o, p + ".gpBioDiferenca", v.gpBioDiferenca);
}

void Dump(Out& o, const std::string& p, const TgCBSMonoAdValorem& v) {
  Dump(o, p + ".gMonoPadrao", v.gMonoPadrao);
  Dump(o, p + ".gMonoReten", v.gMonoReten);
  Dump(o, p + ".gMonoRet", v.gMonoRet);
  Dump(o, p + ".gpBioDiferenca", v.gpBioDiferenca);
}

void Dump(Out& o, const std::string& p, const TgIBSCBSMono& v) {
  static const TgIBSCBSMono d{};
  Dump(o, p + ".gIBSMonoAdRem", v.gIBSMonoAdRem);
  Dump(o, p + ".gIBSMonoAdValorem", v.gIBSMonoAdValorem);
  Dump(o, p + ".gCBSMonoAdRem", v.gCBSMonoAdRem);
  Dump(o, p + ".gCBSMonoAdValorem", v.gCBSMonoAdValorem);
  o.Float(p, "vTotIBSMonoItem", v.vTotIBSMonoItem, d.vTotIBSMonoItem);
  o.Float(p, "vTotCBSMonoItem", v.vTotCBSMonoItem, d.vTotCBSMonoItem);
}

void Dump(Out& o, const std::string& p, const TgTransfCred& v) {
  static const TgTransfCred d{};
  o.Float(p, "vCBS", v.vCBS, d.vCBS);
  o.Float(p, "vIBS", v.vIBS, d.vIBS);
}

void Dump(Out& o, const std::string& p, const TgAjusteCompet& v) {
  static const TgAjusteCompet d{};
  o.Date(p, "competApur", v.competApur, d.competApur);
  o.Float(p, "vCBS", v.vCBS, d.vCBS);
  o.Float(p, "vIBS", v.vIBS, d.vIBS);
}

void Dump(Out& o, const std::string& p, const TgEstornoCred& v) {
  static const TgEstornoCred d{};
  o.Float(p, "vIBSEstCred", v.vIBSEstCred, d.vIBSEstCred);
  o.Float(p, "vCBSEstCred", v.vCBSEstCred, d.vCBSEstCred);
}

void Dump(Out& o, const std::string& p, const TgIBSCBSCredPres& v) {
  static const TgIBSCBSCredPres d{};
  o.Float(p, "pCredPres", v.pCredPres, d.pCredPres);
  o.Float(p, "vCredPres", v.vCredPres, d.vCredPres);
  o.Float(p, "vCredPresCondSus", v.vCredPresCondSus, d.vCredPresCondSus);
}

void Dump(Out& o, const std::string& p, const TgCredPresOper& v) {
  static const TgCredPresOper d{};
  o.Float(p, "vBCCredPres", v.vBCCredPres, d.vBCCredPres);
  o.Enum(p, "cCredPres", v.cCredPres, d.cCredPres);
  Dump(o, p + ".gIBSCredPres", v.gIBSCredPres);
  Dump(o, p + ".gCBSCredPres", v.gCBSCredPres);
}

void Dump(Out& o, const std::string& p, const TCredPresIBSZFM& v) {
  static const TCredPresIBSZFM d{};
  o.Date(p, "competApur", v.competApur, d.competApur);
  o.Enum(p, "tpCredPresIBSZFM", v.tpCredPresIBSZFM, d.tpCredPresIBSZFM);
  o.Float(p, "vCredPresIBSZFM", v.vCredPresIBSZFM, d.vCredPresIBSZFM);
}

void Dump(Out& o, const std::string& p, const TIBSCBS& v) {
  static const TIBSCBS d{};
  o.Enum(p, "CST", v.CST, d.CST);
  o.Text(p, "cClassTrib", v.cClassTrib, d.cClassTrib);
  o.Enum(p, "indDoacao", v.indDoacao, d.indDoacao);
  Dump(o, p + ".gIBSCBS", v.gIBSCBS);
  Dump(o, p + ".gIBSCBSMono", v.gIBSCBSMono);
  Dump(o, p + ".gTransfCred", v.gTransfCred);
  Dump(o, p + ".gAjusteCompet", v.gAjusteCompet);
  Dump(o, p + ".gEstornoCred", v.gEstornoCred);
  Dump(o, p + ".gCredPresOper", v.gCredPresOper);
  Dump(o, p + ".gCredPresIBSZFM", v.gCredPresIBSZFM);
}

void Dump(Out& o, const std::string& p, const TgIS& v) {
  static const TgIS d{};
  o.Text(p, "CSTIS", v.CSTIS, d.CSTIS);
  o.Text(p, "cClassTribIS", v.cClassTribIS, d.cClassTribIS);
  o.Float(p, "vBCIS", v.vBCIS, d.vBCIS);
  o.Float(p, "pIS", v.pIS, d.pIS);
  o.Float(p, "adRemIS", v.adRemIS, d.adRemIS);
  o.Text(p, "uTrib", v.uTrib, d.uTrib);
  o.Float(p, "qTrib", v.qTrib, d.qTrib);
  o.Float(p, "vIS", v.vIS, d.vIS);
}

void Dump(Out& o, const std::string& p, const TDFeReferenciado& v) {
  static const TDFeReferenciado d{};
  o.Text(p, "chaveAcesso", v.chaveAcesso, d.chaveAcesso);
  o.Int(p, "nItem", v.nItem, d.nItem);
}

void Dump(Out& o, const std::string& p, const TISTot& v) {
  static const TISTot d{};
  o.Float(p, "vIS", v.vIS, d.vIS);
}

void Dump(Out& o, const std::string& p, const TgIBSUFTot& v) {
  static const TgIBSUFTot d{};
  o.Float(p, "vDif", v.vDif, d.vDif);
  o.Float(p, "vDevTrib", v.vDevTrib, d.vDevTrib);
  o.Float(p, "vIBSUF", v.vIBSUF, d.vIBSUF);
}

void Dump(Out& o, const std::string& p, const TgIBSMunTot& v) {
  static const TgIBSMunTot d{};
  o.Float(p, "vDif", v.vDif, d.vDif);
  o.Float(p, "vDevTrib", v.vDevTrib, d.vDevTrib);
  o.Float(p, "vIBSMun", v.vIBSMun, d.vIBSMun);
}

void Dump(Out& o, const std::string& p, const TgIBS& v) {
  static const TgIBS d{};
  Dump(o, p + ".gIBSUF", v.gIBSUF);
  Dump(o, p + ".gIBSMun", v.gIBSMun);
  o.Float(p, "vIBS", v.vIBS, d.vIBS);
  o.Float(p, "vCredPres", v.vCredPres, d.vCredPres);
  o.Float(p, "vCredPresCondSus", v.vCredPresCondSus, d.vCredPresCondSus);
}

void Dump(Out& o, const std::string& p, const TgCBS& v) {
  static const TgCBS d{};
  o.Float(p, "vDif", v.vDif, d.vDif);
  o.Float(p, "vDevTrib", v.vDevTrib, d.vDevTrib);
  o.Float(p, "vCBS", v.vCBS, d.vCBS);
  o.Float(p, "vCredPres", v.vCredPres, d.vCredPres);
  o.Float(p, "vCredPresCondSus", v.vCredPresCondSus, d.vCredPresCondSus);
}

void Dump(Out& o, const std::string& p, const TgMono& v) {
  static const TgMono d{};
  o.Float(p, "vIBSMono", v.vIBSMono, d.vIBSMono);
  o.Float(p, "vCBSMono", v.vCBSMono, d.vCBSMono);
  o.Float(p, "vIBSMonoReten", v.vIBSMonoReten, d.vIBSMonoReten);
  o.Float(p, "vCBSMonoReten", v.vCBSMonoReten, d.vCBSMonoReten);
  o.Float(p, "vIBSMonoRet", v.vIBSMonoRet, d.vIBSMonoRet);
  o.Float(p, "vCBSMonoRet", v.vCBSMonoRet, d.vCBSMonoRet);
}

void Dump(Out& o, const std::string& p, const TIBSCBSTot& v) {
  static const TIBSCBSTot d{};
  o.Float(p, "vBCIBSCBS", v.vBCIBSCBS, d.vBCIBSCBS);
  Dump(o, p + ".gIBS", v.gIBS);
  Dump(o, p + ".gCBS", v.gCBS);
  Dump(o, p + ".gEstornoCred", v.gEstornoCred);
  Dump(o, p + ".gMono", v.gMono);
}

void Dump(Out& o, const std::string& p, const TDFErefCollectionItem& v) {
  static const TDFErefCollectionItem d{};
  o.Text(p, "refDFeAnt", v.refDFeAnt, d.refDFeAnt);
}

void Dump(Out& o, const std::string& p, const TgCompraGov& v) {
  static const TgCompraGov d{};
  o.Enum(p, "tpEnteGov", v.tpEnteGov, d.tpEnteGov);
  o.Float(p, "pRedutor", v.pRedutor, d.pRedutor);
  o.Enum(p, "tpOperGov", v.tpOperGov, d.tpOperGov);
  o.List(p + ".refDFeAnt", v.refDFeAnt);
}

void Dump(Out& o, const std::string& p, const TrefDFePagAntCollectionItem& v) {
  static const TrefDFePagAntCollectionItem d{};
  o.Text(p, "refNFe", v.refNFe, d.refNFe);
}

void Dump(Out& o, const std::string& p, const TgPagAntecipado& v) {
  o.List(p + ".refNFe", v.refNFe);
}

void Dump(Out& o, const std::string& p, const TRefNF& v) {
  static const TRefNF d{};
  o.Int(p, "cUF", v.cUF, d.cUF);
  o.Text(p, "AAMM", v.AAMM, d.AAMM);
  o.Text(p, "CNPJ", v.CNPJ, d.CNPJ);
  o.Int(p, "mod", v.mod, d.mod);
  o.Int(p, "serie", v.serie, d.serie);
  o.Int(p, "nNF", v.nNF, d.nNF);
}

void Dump(Out& o, const std::string& p, const TRefECF& v) {
  static const TRefECF d{};
  o.Enum(p, "mod", v.mod, d.mod);
  o.Text(p, "nECF", v.nECF, d.nECF);
  o.Text(p, "nCOO", v.nCOO, d.nCOO);
}

void Dump(Out& o, const std::string& p, const TRefNFP& v) {
  static const TRefNFP d{};
  o.Int(p, "cUF", v.cUF, d.cUF);
  o.Text(p, "AAMM", v.AAMM, d.AAMM);
  o.Text(p, "CNPJCPF", v.CNPJCPF, d.CNPJCPF);
  o.Text(p, "IE", v.IE, d.IE);
  o.Text(p, "mod", v.mod, d.mod);
  o.Int(p, "serie", v.serie, d.serie);
  o.Int(p, "nNF", v.nNF, d.nNF);
}

void Dump(Out& o, const std::string& p, const TNFrefCollectionItem& v) {
  static const TNFrefCollectionItem d{};
  o.Text(p, "refNFe", v.refNFe, d.refNFe);
  o.Text(p, "refNFeSig", v.refNFeSig, d.refNFeSig);
  o.Text(p, "refCTe", v.refCTe, d.refCTe);
  Dump(o, p + ".refNF", v.refNF);
  Dump(o, p + ".refECF", v.refECF);
  Dump(o, p + ".refNFP", v.refNFP);
}

void Dump(Out& o, const std::string& p, const TAvulsa& v) {
  static const TAvulsa d{};
  o.Text(p, "CNPJ", v.CNPJ, d.CNPJ);
  o.Text(p, "xOrgao", v.xOrgao, d.xOrgao);
  o.Text(p, "matr", v.matr, d.matr);
  o.Text(p, "xAgente", v.xAgente, d.xAgente);
  o.Text(p, "fone", v.fone, d.fone);
  o.Text(p, "UF", v.UF, d.UF);
  o.Text(p, "nDAR", v.nDAR, d.nDAR);
  o.Date(p, "dEmi", v.dEmi, d.dEmi);
  o.Money(p, "vDAR", v.vDAR, d.vDAR);
  o.Text(p, "repEmi", v.repEmi, d.repEmi);
  o.Date(p, "dPag", v.dPag, d.dPag);
}

void Dump(Out& o, const std::string& p, const TRetirada& v) {
  static const TRetirada d{};
  o.Text(p, "CNPJCPF", v.CNPJCPF, d.CNPJCPF);
  o.Text(p, "xNome", v.xNome, d.xNome);
  o.Text(p, "xLgr", v.xLgr, d.xLgr);
  o.Text(p, "nro", v.nro, d.nro);
  o.Text(p, "xCpl", v.xCpl, d.xCpl);
  o.Text(p, "xBairro", v.xBairro, d.xBairro);
  o.Int(p, "cMun", v.cMun, d.cMun);
  o.Text(p, "xMun", v.xMun, d.xMun);
  o.Text(p, "UF", v.UF, d.UF);
  o.Int(p, "CEP", v.CEP, d.CEP);
  o.Int(p, "cPais", v.cPais, d.cPais);
  o.Text(p, "xPais", v.xPais, d.xPais);
  o.Text(p, "fone", v.fone, d.fone);
  o.Text(p, "email", v.email, d.email);
  o.Text(p, "IE", v.IE, d.IE);
}

void Dump(Out& o, const std::string& p, const TEntrega& v) {
  static const TEntrega d{};
  o.Text(p, "CNPJCPF", v.CNPJCPF, d.CNPJCPF);
  o.Text(p, "xNome", v.xNome, d.xNome);
  o.Text(p, "xLgr", v.xLgr, d.xLgr);
  o.Text(p, "nro", v.nro, d.nro);
  o.Text(p, "xCpl", v.xCpl, d.xCpl);
  o.Text(p, "xBairro", v.xBairro, d.xBairro);
  o.Int(p, "cMun", v.cMun, d.cMun);
  o.Text(p, "xMun", v.xMun, d.xMun);
  o.Text(p, "UF", v.UF, d.UF);
  o.Int(p, "CEP", v.CEP, d.CEP);
  o.Int(p, "cPais", v.cPais, d.cPais);
  o.Text(p, "xPais", v.xPais, d.xPais);
  o.Text(p, "fone", v.fone, d.fone);
  o.Text(p, "email", v.email, d.email);
  o.Text(p, "IE", v.IE, d.IE);
}

void Dump(Out& o, const std::string& p, const TautXMLCollectionItem& v) {
  static const TautXMLCollectionItem d{};
  o.Text(p, "CNPJCPF", v.CNPJCPF, d.CNPJCPF);
}

void Dump(Out& o, const std::string& p, const TinfIntermed& v) {
  static const TinfIntermed d{};
  o.Text(p, "CNPJ", v.CNPJ, d.CNPJ);
  o.Text(p, "idCadIntTran", v.idCadIntTran, d.idCadIntTran);
}

void Dump(Out& o, const std::string& p, const TinfRespTec& v) {
  static const TinfRespTec d{};
  o.Text(p, "CNPJ", v.CNPJ, d.CNPJ);
  o.Text(p, "xContato", v.xContato, d.xContato);
  o.Text(p, "email", v.email, d.email);
  o.Text(p, "fone", v.fone, d.fone);
  o.Int(p, "idCSRT", v.idCSRT, d.idCSRT);
  o.Text(p, "hashCSRT", v.hashCSRT, d.hashCSRT);
}

void Dump(Out& o, const std::string& p, const TobsItem& v) {
  static const TobsItem d{};
  o.Text(p, "xCampo", v.xCampo, d.xCampo);
  o.Text(p, "xTexto", v.xTexto, d.xTexto);
}

void Dump(Out& o, const std::string& p, const TAdiCollectionItem& v) {
  static const TAdiCollectionItem d{};
  o.Int(p, "nAdicao", v.nAdicao, d.nAdicao);
  o.Int(p, "nSeqAdic", v.nSeqAdic, d.nSeqAdic);
  o.Text(p, "cFabricante", v.cFabricante, d.cFabricante);
  o.Money(p, "vDescDI", v.vDescDI, d.vDescDI);
  o.Text(p, "nDraw", v.nDraw, d.nDraw);
}

void Dump(Out& o, const std::string& p, const TDICollectionItem& v) {
  static const TDICollectionItem d{};
  o.Text(p, "nDI", v.nDI, d.nDI);
  o.Date(p, "dDI", v.dDI, d.dDI);
  o.Text(p, "xLocDesemb", v.xLocDesemb, d.xLocDesemb);
  o.Text(p, "UFDesemb", v.UFDesemb, d.UFDesemb);
  o.Date(p, "dDesemb", v.dDesemb, d.dDesemb);
  o.Enum(p, "tpViaTransp", v.tpViaTransp, d.tpViaTransp);
  o.Money(p, "vAFRMM", v.vAFRMM, d.vAFRMM);
  o.Enum(p, "tpIntermedio", v.tpIntermedio, d.tpIntermedio);
  o.Text(p, "CNPJCPF", v.CNPJCPF, d.CNPJCPF);
  o.Text(p, "UFTerceiro", v.UFTerceiro, d.UFTerceiro);
  o.Text(p, "cExportador", v.cExportador, d.cExportador);
  o.List(p + ".adi", v.adi);
}

void Dump(Out& o, const std::string& p, const TdetExportCollectionItem& v) {
  static const TdetExportCollectionItem d{};
  o.Text(p, "nDraw", v.nDraw, d.nDraw);
  o.Text(p, "nRE", v.nRE, d.nRE);
  o.Text(p, "chNFe", v.chNFe, d.chNFe);
  o.Money(p, "qExport", v.qExport, d.qExport);
}

void Dump(Out& o, const std::string& p, const TRastroCollectionItem& v) {
  static const TRastroCollectionItem d{};
  o.Text(p, "nLote", v.nLote, d.nLote);
  o.Money(p, "qLote", v.qLote, d.qLote);
  o.Date(p, "dFab", v.dFab, d.dFab);
  o.Date(p, "dVal", v.dVal, d.dVal);
  o.Text(p, "cAgreg", v.cAgreg, d.cAgreg);
}

void Dump(Out& o, const std::string& p, const TveicProd& v) {
  static const TveicProd d{};
  o.Enum(p, "tpOp", v.tpOp, d.tpOp);
  o.Text(p, "chassi", v.chassi, d.chassi);
  o.Text(p, "cCor", v.cCor, d.cCor);
  o.Text(p, "xCor", v.xCor, d.xCor);
  o.Text(p, "pot", v.pot, d.pot);
  o.Text(p, "cilin", v.cilin, d.cilin);
  o.Text(p, "pesoL", v.pesoL, d.pesoL);
  o.Text(p, "pesoB", v.pesoB, d.pesoB);
  o.Text(p, "nSerie", v.nSerie, d.nSerie);
  o.Text(p, "tpComb", v.tpComb, d.tpComb);
  o.Text(p, "nMotor", v.nMotor, d.nMotor);
  o.Text(p, "CMT", v.CMT, d.CMT);
  o.Text(p, "dist", v.dist, d.dist);
  o.Int(p, "anoMod", v.anoMod, d.anoMod);
  o.Int(p, "anoFab", v.anoFab, d.anoFab);
  o.Text(p, "tpPint", v.tpPint, d.tpPint);
  o.Int(p, "tpVeic", v.tpVeic, d.tpVeic);
  o.Int(p, "espVeic", v.espVeic, d.espVeic);
  o.Text(p, "VIN", v.VIN, d.VIN);
  o.Enum(p, "condVeic", v.condVeic, d.condVeic);
  o.Text(p, "cMod", v.cMod, d.cMod);
  o.Text(p, "cCorDENATRAN", v.cCorDENATRAN, d.cCorDENATRAN);
  o.Int(p, "lota", v.lota, d.lota);
  o.Int(p, "tpRest", v.tpRest, d.tpRest);
}

void Dump(Out& o, const std::string& p, const TMedCollectionItem& v) {
  static const TMedCollectionItem d{};
  o.Text(p, "cProdANVISA", v.cProdANVISA, d.cProdANVISA);
  o.Text(p, "xMotivoIsencao", v.xMotivoIsencao, d.xMotivoIsencao);
  o.Text(p, "nLote", v.nLote, d.nLote);
  o.Money(p, "qLote", v.qLote, d.qLote);
  o.Date(p, "dFab", v.dFab, d.dFab);
  o.Date(p, "dVal", v.dVal, d.dVal);
  o.Money(p, "vPMC", v.vPMC, d.vPMC);
}

void Dump(Out& o, const std::string& p, const TArmaCollectionItem& v) {
  static const TArmaCollectionItem d{};
  o.Enum(p, "tpArma", v.tpArma, d.tpArma);
  o.Text(p, "nSerie", v.nSerie, d.nSerie);
  o.Text(p, "nCano", v.nCano, d.nCano);
  o.Text(p, "descr", v.descr, d.descr);
}

void Dump(Out& o, const std::string& p, const TCIDE& v) {
  static const TCIDE d{};
  o.Money(p, "qBCProd", v.qBCProd, d.qBCProd);
  o.Money(p, "vAliqProd", v.vAliqProd, d.vAliqProd);
  o.Money(p, "vCIDE", v.vCIDE, d.vCIDE);
}

void Dump(Out& o, const std::string& p, const TICMSComb& v) {
  static const TICMSComb d{};
  o.Money(p, "vBCICMS", v.vBCICMS, d.vBCICMS);
  o.Money(p, "vICMS", v.vICMS, d.vICMS);
  o.Money(p, "vBCICMSST", v.vBCICMSST, d.vBCICMSST);
  o.Money(p, "vICMSST", v.vICMSST, d.vICMSST);
}

void Dump(Out& o, const std::string& p, const TICMSInter& v) {
  static const TICMSInter d{};
  o.Money(p, "vBCICMSSTDest", v.vBCICMSSTDest, d.vBCICMSSTDest);
  o.Money(p, "vICMSSTDest", v.vICMSSTDest, d.vICMSSTDest);
}

void Dump(Out& o, const std::string& p, const TICMSCons& v) {
  static const TICMSCons d{};
  o.Money(p, "vBCICMSSTCons", v.vBCICMSSTCons, d.vBCICMSSTCons);
  o.Money(p, "vICMSSTCons", v.vICMSSTCons, d.vICMSSTCons);
  o.Text(p, "UFcons", v.UFcons, d.UFcons);
}

void Dump(Out& o, const std::string& p, const Tencerrante& v) {
  static const Tencerrante d{};
  o.Int(p, "nBico", v.nBico, d.nBico);
  o.Int(p, "nBomba", v.nBomba, d.nBomba);
  o.Int(p, "nTanque", v.nTanque, d.nTanque);
  o.Money(p, "vEncIni", v.vEncIni, d.vEncIni);
  o.Money(p, "vEncFin", v.vEncFin, d.vEncFin);
}

void Dump(Out& o, const std::string& p, const TorigCombCollectionItem& v) {
  static const TorigCombCollectionItem d{};
  o.Enum(p, "indImport", v.indImport, d.indImport);
  o.Int(p, "cUFOrig", v.cUFOrig, d.cUFOrig);
  o.Money(p, "pOrig", v.pOrig, d.pOrig);
}

void Dump(Out& o, const std::string& p, const TComb& v) {
  static const TComb d{};
  o.Int(p, "cProdANP", v.cProdANP, d.cProdANP);
  o.Money(p, "pMixGN", v.pMixGN, d.pMixGN);
  o.Text(p, "descANP", v.descANP, d.descANP);
  o.Money(p, "pGLP", v.pGLP, d.pGLP);
  o.Money(p, "pGNn", v.pGNn, d.pGNn);
  o.Money(p, "pGNi", v.pGNi, d.pGNi);
  o.Money(p, "vPart", v.vPart, d.vPart);
  o.Text(p, "CODIF", v.CODIF, d.CODIF);
  o.Money(p, "qTemp", v.qTemp, d.qTemp);
  o.Text(p, "UFCons", v.UFCons, d.UFCons);
  Dump(o, p + ".CIDE", v.CIDE);
  Dump(o, p + ".ICMSComb", v.ICMSComb);
  Dump(o, p + ".ICMSInter", v.ICMSInter);
  Dump(o, p + ".ICMSCons", v.ICMSCons);
  Dump(o, p + ".encerrante", v.encerrante);
  o.Money(p, "pBio", v.pBio, d.pBio);
  o.List(p + ".origComb", v.origComb);
}

void Dump(Out& o, const std::string& p, const TNVECollectionItem& v) {
  static const TNVECollectionItem d{};
  o.Text(p, "NVE", v.NVE, d.NVE);
}

void Dump(Out& o, const std::string& p, const TCredPresumidoCollectionItem& v) {
  static const TCredPresumidoCollectionItem d{};
  o.Text(p, "cCredPresumido", v.cCredPresumido, d.cCredPresumido);
  o.Float(p, "pCredPresumido", v.pCredPresumido, d.pCredPresumido);
  o.Float(p, "vCredPresumido", v.vCredPresumido, d.vCredPresumido);
}

void Dump(Out& o, const std::string& p, const TTransporta& v) {
  static const TTransporta d{};
  o.Text(p, "CNPJCPF", v.CNPJCPF, d.CNPJCPF);
  o.Text(p, "xNome", v.xNome, d.xNome);
  o.Text(p, "IE", v.IE, d.IE);
  o.Text(p, "xEnder", v.xEnder, d.xEnder);
  o.Text(p, "xMun", v.xMun, d.xMun);
  o.Text(p, "UF", v.UF, d.UF);
}

void Dump(Out& o, const std::string& p, const TretTransp& v) {
  static const TretTransp d{};
  o.Money(p, "vServ", v.vServ, d.vServ);
  o.Money(p, "vBCRet", v.vBCRet, d.vBCRet);
  o.Money(p, "pICMSRet", v.pICMSRet, d.pICMSRet);
  o.Money(p, "vICMSRet", v.vICMSRet, d.vICMSRet);
  o.Text(p, "CFOP", v.CFOP, d.CFOP);
  o.Int(p, "cMunFG", v.cMunFG, d.cMunFG);
}

void Dump(Out& o, const std::string& p, const TveicTransp& v) {
  static const TveicTransp d{};
  o.Text(p, "placa", v.placa, d.placa);
  o.Text(p, "UF", v.UF, d.UF);
  o.Text(p, "RNTC", v.RNTC, d.RNTC);
}

void Dump(Out& o, const std::string& p, const TReboqueCollectionItem& v) {
  static const TReboqueCollectionItem d{};
  o.Text(p, "placa", v.placa, d.placa);
  o.Text(p, "UF", v.UF, d.UF);
  o.Text(p, "RNTC", v.RNTC, d.RNTC);
}

void Dump(Out& o, const std::string& p, const TLacresCollectionItem& v) {
  static const TLacresCollectionItem d{};
  o.Text(p, "nLacre", v.nLacre, d.nLacre);
}

void Dump(Out& o, const std::string& p, const TVolCollectionItem& v) {
  static const TVolCollectionItem d{};
  o.Int(p, "qVol", v.qVol, d.qVol);
  o.Text(p, "esp", v.esp, d.esp);
  o.Text(p, "marca", v.marca, d.marca);
  o.Text(p, "nVol", v.nVol, d.nVol);
  o.Money(p, "pesoL", v.pesoL, d.pesoL);
  o.Money(p, "pesoB", v.pesoB, d.pesoB);
  o.List(p + ".lacres", v.lacres);
}

void Dump(Out& o, const std::string& p, const TTransp& v) {
  static const TTransp d{};
  o.Enum(p, "modFrete", v.modFrete, d.modFrete);
  Dump(o, p + ".transporta", v.transporta);
  Dump(o, p + ".retTransp", v.retTransp);
  Dump(o, p + ".veicTransp", v.veicTransp);
  o.List(p + ".vol", v.vol);
  o.List(p + ".reboque", v.reboque);
  o.Text(p, "vagao", v.vagao, d.vagao);
  o.Text(p, "balsa", v.balsa, d.balsa);
}

void Dump(Out& o, const std::string& p, const TExporta& v) {
  static const TExporta d{};
  o.Text(p, "UFEmbarq", v.UFEmbarq, d.UFEmbarq);
  o.Text(p, "xLocEmbarq", v.xLocEmbarq, d.xLocEmbarq);
  o.Text(p, "UFSaidaPais", v.UFSaidaPais, d.UFSaidaPais);
  o.Text(p, "xLocExporta", v.xLocExporta, d.xLocExporta);
  o.Text(p, "xLocDespacho", v.xLocDespacho, d.xLocDespacho);
}

void Dump(Out& o, const std::string& p, const TCompra& v) {
  static const TCompra d{};
  o.Text(p, "xNEmp", v.xNEmp, d.xNEmp);
  o.Text(p, "xPed", v.xPed, d.xPed);
  o.Text(p, "xCont", v.xCont, d.xCont);
}

void Dump(Out& o, const std::string& p, const TForDiaCollectionItem& v) {
  static const TForDiaCollectionItem d{};
  o.Int(p, "dia", v.dia, d.dia);
  o.Money(p, "qtde", v.qtde, d.qtde);
}

void Dump(Out& o, const std::string& p, const TDeducCollectionItem& v) {
  static const TDeducCollectionItem d{};
  o.Text(p, "xDed", v.xDed, d.xDed);
  o.Money(p, "vDed", v.vDed, d.vDed);
}

void Dump(Out& o, const std::string& p, const Tcana& v) {
  static const Tcana d{};
  o.Text(p, "safra", v.safra, d.safra);
  o.Text(p, "ref", v.ref, d.ref);
  o.List(p + ".forDia", v.forDia);
  o.Float(p, "qTotMes", v.qTotMes, d.qTotMes);
  o.Float(p, "qTotAnt", v.qTotAnt, d.qTotAnt);
  o.Float(p, "qTotGer", v.qTotGer, d.qTotGer);
  o.List(p + ".deduc", v.deduc);
  o.Money(p, "vFor", v.vFor, d.vFor);
  o.Money(p, "vTotDed", v.vTotDed, d.vTotDed);
  o.Money(p, "vLiqFor", v.vLiqFor, d.vLiqFor);
}

void Dump(Out& o, const std::string& p, const TinfNFeSupl& v) {
  static const TinfNFeSupl d{};
  o.Text(p, "qrCode", v.qrCode, d.qrCode);
  o.Text(p, "urlChave", v.urlChave, d.urlChave);
}

void Dump(Out& o, const std::string& p, const TdefensivoCollectionItem& v) {
  static const TdefensivoCollectionItem d{};
  o.Text(p, "nReceituario", v.nReceituario, d.nReceituario);
  o.Text(p, "CPFRespTec", v.CPFRespTec, d.CPFRespTec);
}

void Dump(Out& o, const std::string& p, const TguiaTransito& v) {
  static const TguiaTransito d{};
  o.Text(p, "UFGuia", v.UFGuia, d.UFGuia);
  o.Enum(p, "tpGuia", v.tpGuia, d.tpGuia);
  o.Text(p, "serieGuia", v.serieGuia, d.serieGuia);
  o.Text(p, "nGuia", v.nGuia, d.nGuia);
}

void Dump(Out& o, const std::string& p, const Tagropecuario& v) {
  o.List(p + ".defensivo", v.defensivo);
  Dump(o, p + ".guiaTransito", v.guiaTransito);
}

void Dump(Out& o, const std::string& p, const TinfPAA& v) {
  static const TinfPAA d{};
  o.Text(p, "CNPJPAA", v.CNPJPAA, d.CNPJPAA);
  o.Text(p, "SignatureValue", v.SignatureValue, d.SignatureValue);
  o.Text(p, "Modulus", v.Modulus, d.Modulus);
  o.Text(p, "Exponent", v.Exponent, d.Exponent);
}

void Dump(Out& o, const std::string& p, const TinfNFe& v) {
  static const TinfNFe d{};
  o.Text(p, "Id", v.Id, d.Id);
  o.Float(p, "versao", v.versao, d.versao);
}

void Dump(Out& o, const std::string& p, const TIde& v) {
  static const TIde d{};
  o.Int(p, "cUF", v.cUF, d.cUF);
  o.Int(p, "cNF", v.cNF, d.cNF);
  o.Text(p, "natOp", v.natOp, d.natOp);
  o.Enum(p, "indPag", v.indPag, d.indPag);
  o.Int(p, "mod", v.mod, d.mod);
  o.Int(p, "serie", v.serie, d.serie);
  o.Int(p, "nNF", v.nNF, d.nNF);
  o.Date(p, "dEmi", v.dEmi, d.dEmi);
  o.Date(p, "dSaiEnt", v.dSaiEnt, d.dSaiEnt);
  o.Date(p, "hSaiEnt", v.hSaiEnt, d.hSaiEnt);
  o.Enum(p, "tpNF", v.tpNF, d.tpNF);
  o.Enum(p, "idDest", v.idDest, d.idDest);
  o.Int(p, "cMunFG", v.cMunFG, d.cMunFG);
  o.List(p + ".NFref", v.NFref);
  o.Enum(p, "tpImp", v.tpImp, d.tpImp);
  o.Enum(p, "tpEmis", v.tpEmis, d.tpEmis);
  o.Int(p, "cDV", v.cDV, d.cDV);
  o.Enum(p, "tpAmb", v.tpAmb, d.tpAmb);
  o.Enum(p, "finNFe", v.finNFe, d.finNFe);
  o.Enum(p, "indFinal", v.indFinal, d.indFinal);
  o.Enum(p, "indPres", v.indPres, d.indPres);
  o.Enum(p, "indIntermed", v.indIntermed, d.indIntermed);
  o.Enum(p, "procEmi", v.procEmi, d.procEmi);
  o.Text(p, "verProc", v.verProc, d.verProc);
  o.Date(p, "dhCont", v.dhCont, d.dhCont);
  o.Text(p, "xJust", v.xJust, d.xJust);
  o.Int(p, "cMunFGIBS", v.cMunFGIBS, d.cMunFGIBS);
  o.Enum(p, "tpNFDebito", v.tpNFDebito, d.tpNFDebito);
  o.Enum(p, "tpNFCredito", v.tpNFCredito, d.tpNFCredito);
  Dump(o, p + ".gCompraGov", v.gCompraGov);
  Dump(o, p + ".gPagAntecipado", v.gPagAntecipado);
  o.Date(p, "dPrevEntrega", v.dPrevEntrega, d.dPrevEntrega);
  o.Text(p, "cIndOp", v.cIndOp, d.cIndOp);
}

void Dump(Out& o, const std::string& p, const TenderEmit& v) {
  static const TenderEmit d{};
  o.Text(p, "xLgr", v.xLgr, d.xLgr);
  o.Text(p, "nro", v.nro, d.nro);
  o.Text(p, "xCpl", v.xCpl, d.xCpl);
  o.Text(p, "xBairro", v.xBairro, d.xBairro);
  o.Int(p, "cMun", v.cMun, d.cMun);
  o.Text(p, "xMun", v.xMun, d.xMun);
  o.Text(p, "UF", v.UF, d.UF);
  o.Int(p, "CEP", v.CEP, d.CEP);
  o.Int(p, "cPais", v.cPais, d.cPais);
  o.Text(p, "xPais", v.xPais, d.xPais);
  o.Text(p, "fone", v.fone, d.fone);
}

void Dump(Out& o, const std::string& p, const TEnderDest& v) {
  static const TEnderDest d{};
  o.Text(p, "xLgr", v.xLgr, d.xLgr);
  o.Text(p, "nro", v.nro, d.nro);
  o.Text(p, "xCpl", v.xCpl, d.xCpl);
  o.Text(p, "xBairro", v.xBairro, d.xBairro);
  o.Int(p, "cMun", v.cMun, d.cMun);
  o.Text(p, "xMun", v.xMun, d.xMun);
  o.Text(p, "UF", v.UF, d.UF);
  o.Int(p, "CEP", v.CEP, d.CEP);
  o.Int(p, "cPais", v.cPais, d.cPais);
  o.Text(p, "xPais", v.xPais, d.xPais);
  o.Text(p, "fone", v.fone, d.fone);
}

void Dump(Out& o, const std::string& p, const TEmit& v) {
  static const TEmit d{};
  o.Text(p, "CNPJCPF", v.CNPJCPF, d.CNPJCPF);
  o.Text(p, "xNome", v.xNome, d.xNome);
  o.Text(p, "xFant", v.xFant, d.xFant);
  Dump(o, p + ".enderEmit", v.enderEmit);
  o.Text(p, "IE", v.IE, d.IE);
  o.Text(p, "IEST", v.IEST, d.IEST);
  o.Text(p, "IM", v.IM, d.IM);
  o.Text(p, "CNAE", v.CNAE, d.CNAE);
  o.Enum(p, "CRT", v.CRT, d.CRT);
  o.Text(p, "ISUFEmit", v.ISUFEmit, d.ISUFEmit);
}

void Dump(Out& o, const std::string& p, const TDest& v) {
  static const TDest d{};
  o.Text(p, "CNPJCPF", v.CNPJCPF, d.CNPJCPF);
  o.Text(p, "idEstrangeiro", v.idEstrangeiro, d.idEstrangeiro);
  o.Text(p, "xNome", v.xNome, d.xNome);
  Dump(o, p + ".enderDest", v.enderDest);
  o.Enum(p, "indIEDest", v.indIEDest, d.indIEDest);
  o.Text(p, "IE", v.IE, d.IE);
  o.Text(p, "ISUF", v.ISUF, d.ISUF);
  o.Text(p, "IM", v.IM, d.IM);
  o.Text(p, "email", v.email, d.email);
}

void Dump(Out& o, const std::string& p, const TProd& v) {
  static const TProd d{};
  o.Text(p, "cProd", v.cProd, d.cProd);
  o.Int(p, "nItem", v.nItem, d.nItem);
  o.Text(p, "cEAN", v.cEAN, d.cEAN);
  o.Text(p, "xProd", v.xProd, d.xProd);
  o.Text(p, "NCM", v.NCM, d.NCM);
  o.Text(p, "EXTIPI", v.EXTIPI, d.EXTIPI);
  o.Text(p, "CFOP", v.CFOP, d.CFOP);
  o.Text(p, "uCom", v.uCom, d.uCom);
  o.Money(p, "qCom", v.qCom, d.qCom);
  o.Float(p, "vUnCom", v.vUnCom, d.vUnCom);
  o.Money(p, "vProd", v.vProd, d.vProd);
  o.Text(p, "cEANTrib", v.cEANTrib, d.cEANTrib);
  o.Text(p, "uTrib", v.uTrib, d.uTrib);
  o.Money(p, "qTrib", v.qTrib, d.qTrib);
  o.Float(p, "vUnTrib", v.vUnTrib, d.vUnTrib);
  o.Money(p, "vFrete", v.vFrete, d.vFrete);
  o.Money(p, "vSeg", v.vSeg, d.vSeg);
  o.Money(p, "vDesc", v.vDesc, d.vDesc);
  o.Money(p, "vOutro", v.vOutro, d.vOutro);
  o.Enum(p, "indTot", v.indTot, d.indTot);
  o.List(p + ".DI", v.DI);
  o.Text(p, "xPed", v.xPed, d.xPed);
  o.Text(p, "nItemPed", v.nItemPed, d.nItemPed);
  o.List(p + ".detExport", v.detExport);
  o.List(p + ".rastro", v.rastro);
  Dump(o, p + ".veicProd", v.veicProd);
  o.List(p + ".med", v.med);
  o.List(p + ".arma", v.arma);
  Dump(o, p + ".comb", v.comb);
  o.Text(p, "nRECOPI", v.nRECOPI, d.nRECOPI);
  o.Text(p, "nFCI", v.nFCI, d.nFCI);
  o.List(p + ".NVE", v.NVE);
  o.Text(p, "CEST", v.CEST, d.CEST);
  o.Enum(p, "indEscala", v.indEscala, d.indEscala);
  o.Text(p, "CNPJFab", v.CNPJFab, d.CNPJFab);
  o.Text(p, "cBenef", v.cBenef, d.cBenef);
  o.Text(p, "cBarra", v.cBarra, d.cBarra);
  o.Text(p, "cBarraTrib", v.cBarraTrib, d.cBarraTrib);
  o.List(p + ".gCred", v.gCred);
  o.Enum(p, "indBemMovelUsado", v.indBemMovelUsado, d.indBemMovelUsado);
  o.Enum(p, "tpCredPresIBSZFM", v.tpCredPresIBSZFM, d.tpCredPresIBSZFM);
}

void Dump(Out& o, const std::string& p, const TICMS& v) {
  static const TICMS d{};
  o.Enum(p, "orig", v.orig, d.orig);
  o.Enum(p, "CST", v.CST, d.CST);
  o.Enum(p, "CSOSN", v.CSOSN, d.CSOSN);
  o.Enum(p, "modBC", v.modBC, d.modBC);
  o.Money(p, "pRedBC", v.pRedBC, d.pRedBC);
  o.Money(p, "vBC", v.vBC, d.vBC);
  o.Money(p, "pICMS", v.pICMS, d.pICMS);
  o.Money(p, "vICMS", v.vICMS, d.vICMS);
  o.Enum(p, "modBCST", v.modBCST, d.modBCST);
  o.Money(p, "pMVAST", v.pMVAST, d.pMVAST);
  o.Money(p, "pRedBCST", v.pRedBCST, d.pRedBCST);
  o.Money(p, "vBCST", v.vBCST, d.vBCST);
  o.Money(p, "pICMSST", v.pICMSST, d.pICMSST);
  o.Money(p, "vICMSST", v.vICMSST, d.vICMSST);
  o.Text(p, "UFST", v.UFST, d.UFST);
  o.Money(p, "pBCOp", v.pBCOp, d.pBCOp);
  o.Money(p, "vBCSTRet", v.vBCSTRet, d.vBCSTRet);
  o.Money(p, "vICMSSTRet", v.vICMSSTRet, d.vICMSSTRet);
  o.Enum(p, "motDesICMS", v.motDesICMS, d.motDesICMS);
  o.Money(p, "pCredSN", v.pCredSN, d.pCredSN);
  o.Money(p, "vCredICMSSN", v.vCredICMSSN, d.vCredICMSSN);
  o.Money(p, "vBCSTDest", v.vBCSTDest, d.vBCSTDest);
  o.Money(p, "vICMSSTDest", v.vICMSSTDest, d.vICMSSTDest);
  o.Money(p, "vICMSDeson", v.vICMSDeson, d.vICMSDeson);
  o.Money(p, "vICMSOp", v.vICMSOp, d.vICMSOp);
  o.Money(p, "pDif", v.pDif, d.pDif);
  o.Money(p, "vICMSDif", v.vICMSDif, d.vICMSDif);
  o.Money(p, "vBCFCP", v.vBCFCP, d.vBCFCP);
  o.Money(p, "pFCP", v.pFCP, d.pFCP);
  o.Money(p, "vFCP", v.vFCP, d.vFCP);
  o.Money(p, "vBCFCPST", v.vBCFCPST, d.vBCFCPST);
  o.Money(p, "pFCPST", v.pFCPST, d.pFCPST);
  o.Money(p, "vFCPST", v.vFCPST, d.vFCPST);
  o.Money(p, "vBCFCPSTRet", v.vBCFCPSTRet, d.vBCFCPSTRet);
  o.Money(p, "pFCPSTRet", v.pFCPSTRet, d.pFCPSTRet);
  o.Money(p, "vFCPSTRet", v.vFCPSTRet, d.vFCPSTRet);
  o.Money(p, "pST", v.pST, d.pST);
  o.Money(p, "pRedBCEfet", v.pRedBCEfet, d.pRedBCEfet);
  o.Money(p, "vBCEfet", v.vBCEfet, d.vBCEfet);
  o.Money(p, "pICMSEfet", v.pICMSEfet, d.pICMSEfet);
  o.Money(p, "vICMSEfet", v.vICMSEfet, d.vICMSEfet);
  o.Money(p, "vICMSSubstituto", v.vICMSSubstituto, d.vICMSSubstituto);
  o.Money(p, "vICMSSTDeson", v.vICMSSTDeson, d.vICMSSTDeson);
  o.Enum(p, "motDesICMSST", v.motDesICMSST, d.motDesICMSST);
  o.Money(p, "vFCPDif", v.vFCPDif, d.vFCPDif);
  o.Money(p, "vFCPEfet", v.vFCPEfet, d.vFCPEfet);
  o.Money(p, "pFCPDif", v.pFCPDif, d.pFCPDif);
  o.Money(p, "adRemICMS", v.adRemICMS, d.adRemICMS);
  o.Money(p, "vICMSMono", v.vICMSMono, d.vICMSMono);
  o.Money(p, "adRemICMSReten", v.adRemICMSReten, d.adRemICMSReten);
  o.Money(p, "vICMSMonoReten", v.vICMSMonoReten, d.vICMSMonoReten);
  o.Money(p, "vICMSMonoDif", v.vICMSMonoDif, d.vICMSMonoDif);
  o.Money(p, "qBCMonoDif", v.qBCMonoDif, d.qBCMonoDif);
  o.Money(p, "adRemICMSDif", v.adRemICMSDif, d.adRemICMSDif);
  o.Money(p, "adRemICMSRet", v.adRemICMSRet, d.adRemICMSRet);
  o.Money(p, "vICMSMonoRet", v.vICMSMonoRet, d.vICMSMonoRet);
  o.Money(p, "qBCMono", v.qBCMono, d.qBCMono);
  o.Money(p, "qBCMonoReten", v.qBCMonoReten, d.qBCMonoReten);
  o.Money(p, "pRedAdRem", v.pRedAdRem, d.pRedAdRem);
  o.Enum(p, "motRedAdRem", v.motRedAdRem, d.motRedAdRem);
  o.Money(p, "vICMSMonoOp", v.vICMSMonoOp, d.vICMSMonoOp);
  o.Money(p, "qBCMonoRet", v.qBCMonoRet, d.qBCMonoRet);
  o.Enum(p, "indDeduzDeson", v.indDeduzDeson, d.indDeduzDeson);
  o.Text(p, "cBenefRBC", v.cBenefRBC, d.cBenefRBC);
}

void Dump(Out& o, const std::string& p, const TIPI& v) {
  static const TIPI d{};
  o.Text(p, "clEnq", v.clEnq, d.clEnq);
  o.Text(p, "CNPJProd", v.CNPJProd, d.CNPJProd);
  o.Text(p, "cSelo", v.cSelo, d.cSelo);
  o.Int(p, "qSelo", v.qSelo, d.qSelo);
  o.Text(p, "cEnq", v.cEnq, d.cEnq);
  o.Enum(p, "CST", v.CST, d.CST);
  o.Money(p, "vBC", v.vBC, d.vBC);
  o.Money(p, "qUnid", v.qUnid, d.qUnid);
  o.Money(p, "vUnid", v.vUnid, d.vUnid);
  o.Money(p, "pIPI", v.pIPI, d.pIPI);
  o.Money(p, "vIPI", v.vIPI, d.vIPI);
}

void Dump(Out& o, const std::string& p, const TII& v) {
  static const TII d{};
  o.Money(p, "vBC", v.vBC, d.vBC);
  o.Money(p, "vDespAdu", v.vDespAdu, d.vDespAdu);
  o.Money(p, "vII", v.vII, d.vII);
  o.Money(p, "vIOF", v.vIOF, d.vIOF);
}

void Dump(Out& o, const std::string& p, const TPIS& v) {
  static const TPIS d{};
  o.Enum(p, "CST", v.CST, d.CST);
  o.Money(p, "vBC", v.vBC, d.vBC);
  o.Money(p, "pPIS", v.pPIS, d.pPIS);
  o.Money(p, "vPIS", v.vPIS, d.vPIS);
  o.Money(p, "qBCProd", v.qBCProd, d.qBCProd);
  o.Money(p, "vAliqProd", v.vAliqProd, d.vAliqProd);
}

void Dump(Out& o, const std::string& p, const TPISST& v) {
  static const TPISST d{};
  o.Money(p, "vBC", v.vBC, d.vBC);
  o.Money(p, "pPIS", v.pPIS, d.pPIS);
  o.Money(p, "qBCProd", v.qBCProd, d.qBCProd);
  o.Money(p, "vAliqProd", v.vAliqProd, d.vAliqProd);
  o.Money(p, "vPIS", v.vPIS, d.vPIS);
  o.Enum(p, "indSomaPISST", v.indSomaPISST, d.indSomaPISST);
}

void Dump(Out& o, const std::string& p, const TCOFINS& v) {
  static const TCOFINS d{};
  o.Enum(p, "CST", v.CST, d.CST);
  o.Money(p, "vBC", v.vBC, d.vBC);
  o.Money(p, "pCOFINS", v.pCOFINS, d.pCOFINS);
  o.Money(p, "vCOFINS", v.vCOFINS, d.vCOFINS);
  o.Money(p, "vAliqProd", v.vAliqProd, d.vAliqProd);
  o.Money(p, "qBCProd", v.qBCProd, d.qBCProd);
}

void Dump(Out& o, const std::string& p, const TCOFINSST& v) {
  static const TCOFINSST d{};
  o.Money(p, "vBC", v.vBC, d.vBC);
  o.Money(p, "pCOFINS", v.pCOFINS, d.pCOFINS);
  o.Money(p, "qBCProd", v.qBCProd, d.qBCProd);
  o.Money(p, "vAliqProd", v.vAliqProd, d.vAliqProd);
  o.Money(p, "vCOFINS", v.vCOFINS, d.vCOFINS);
  o.Enum(p, "indSomaCOFINSST", v.indSomaCOFINSST, d.indSomaCOFINSST);
}

void Dump(Out& o, const std::string& p, const TISSQN& v) {
  static const TISSQN d{};
  o.Money(p, "vBC", v.vBC, d.vBC);
  o.Money(p, "vAliq", v.vAliq, d.vAliq);
  o.Money(p, "vISSQN", v.vISSQN, d.vISSQN);
  o.Int(p, "cMunFG", v.cMunFG, d.cMunFG);
  o.Text(p, "cListServ", v.cListServ, d.cListServ);
  o.Enum(p, "cSitTrib", v.cSitTrib, d.cSitTrib);
  o.Money(p, "vDeducao", v.vDeducao, d.vDeducao);
  o.Money(p, "vOutro", v.vOutro, d.vOutro);
  o.Money(p, "vDescIncond", v.vDescIncond, d.vDescIncond);
  o.Money(p, "vDescCond", v.vDescCond, d.vDescCond);
  o.Money(p, "vISSRet", v.vISSRet, d.vISSRet);
  o.Enum(p, "indISS", v.indISS, d.indISS);
  o.Text(p, "cServico", v.cServico, d.cServico);
  o.Int(p, "cMun", v.cMun, d.cMun);
  o.Int(p, "cPais", v.cPais, d.cPais);
  o.Text(p, "nProcesso", v.nProcesso, d.nProcesso);
  o.Enum(p, "indIncentivo", v.indIncentivo, d.indIncentivo);
}

void Dump(Out& o, const std::string& p, const TICMSUFDest& v) {
  static const TICMSUFDest d{};
  o.Money(p, "vBCUFDest", v.vBCUFDest, d.vBCUFDest);
  o.Money(p, "vBCFCPUFDest", v.vBCFCPUFDest, d.vBCFCPUFDest);
  o.Money(p, "pFCPUFDest", v.pFCPUFDest, d.pFCPUFDest);
  o.Money(p, "pICMSUFDest", v.pICMSUFDest, d.pICMSUFDest);
  o.Money(p, "pICMSInter", v.pICMSInter, d.pICMSInter);
  o.Money(p, "pICMSInterPart", v.pICMSInterPart, d.pICMSInterPart);
  o.Money(p, "vFCPUFDest", v.vFCPUFDest, d.vFCPUFDest);
  o.Money(p, "vICMSUFDest", v.vICMSUFDest, d.vICMSUFDest);
  o.Money(p, "vICMSUFRemet", v.vICMSUFRemet, d.vICMSUFRemet);
}

void Dump(Out& o, const std::string& p, const TImposto& v) {
  static const TImposto d{};
  o.Money(p, "vTotTrib", v.vTotTrib, d.vTotTrib);
  Dump(o, p + ".ICMS", v.ICMS);
  Dump(o, p + ".IPI", v.IPI);
  Dump(o, p + ".II", v.II);
  Dump(o, p + ".PIS", v.PIS);
  Dump(o, p + ".PISST", v.PISST);
  Dump(o, p + ".COFINS", v.COFINS);
  Dump(o, p + ".COFINSST", v.COFINSST);
  Dump(o, p + ".ISSQN", v.ISSQN);
  Dump(o, p + ".ICMSUFDest", v.ICMSUFDest);
  Dump(o, p + ".IS", v.IS);
  Dump(o, p + ".IBSCBS", v.IBSCBS);
}

void Dump(Out& o, const std::string& p, const TDetCollectionItem& v) {
  static const TDetCollectionItem d{};
  Dump(o, p + ".Prod", v.Prod);
  Dump(o, p + ".Imposto", v.Imposto);
  o.Money(p, "pDevol", v.pDevol, d.pDevol);
  o.Money(p, "vIPIDevol", v.vIPIDevol, d.vIPIDevol);
  o.Text(p, "infAdProd", v.infAdProd, d.infAdProd);
  Dump(o, p + ".obsCont", v.obsCont);
  Dump(o, p + ".obsFisco", v.obsFisco);
  o.Money(p, "vItem", v.vItem, d.vItem);
  Dump(o, p + ".DFeReferenciado", v.DFeReferenciado);
}

void Dump(Out& o, const std::string& p, const TICMSTot& v) {
  static const TICMSTot d{};
  o.Money(p, "vBC", v.vBC, d.vBC);
  o.Money(p, "vICMS", v.vICMS, d.vICMS);
  o.Money(p, "vICMSDeson", v.vICMSDeson, d.vICMSDeson);
  o.Money(p, "vFCPUFDest", v.vFCPUFDest, d.vFCPUFDest);
  o.Money(p, "vICMSUFDest", v.vICMSUFDest, d.vICMSUFDest);
  o.Money(p, "vICMSUFRemet", v.vICMSUFRemet, d.vICMSUFRemet);
  o.Money(p, "vFCP", v.vFCP, d.vFCP);
  o.Money(p, "vBCST", v.vBCST, d.vBCST);
  o.Money(p, "vST", v.vST, d.vST);
  o.Money(p, "vFCPST", v.vFCPST, d.vFCPST);
  o.Money(p, "vFCPSTRet", v.vFCPSTRet, d.vFCPSTRet);
  o.Money(p, "vProd", v.vProd, d.vProd);
  o.Money(p, "vFrete", v.vFrete, d.vFrete);
  o.Money(p, "vSeg", v.vSeg, d.vSeg);
  o.Money(p, "vDesc", v.vDesc, d.vDesc);
  o.Money(p, "vII", v.vII, d.vII);
  o.Money(p, "vIPI", v.vIPI, d.vIPI);
  o.Money(p, "vIPIDevol", v.vIPIDevol, d.vIPIDevol);
  o.Money(p, "vPIS", v.vPIS, d.vPIS);
  o.Money(p, "vCOFINS", v.vCOFINS, d.vCOFINS);
  o.Money(p, "vOutro", v.vOutro, d.vOutro);
  o.Money(p, "vNF", v.vNF, d.vNF);
  o.Money(p, "vTotTrib", v.vTotTrib, d.vTotTrib);
  o.Money(p, "vICMSMono", v.vICMSMono, d.vICMSMono);
  o.Money(p, "vICMSMonoReten", v.vICMSMonoReten, d.vICMSMonoReten);
  o.Money(p, "vICMSMonoRet", v.vICMSMonoRet, d.vICMSMonoRet);
  o.Money(p, "qBCMono", v.qBCMono, d.qBCMono);
  o.Money(p, "qBCMonoReten", v.qBCMonoReten, d.qBCMonoReten);
  o.Money(p, "qBCMonoRet", v.qBCMonoRet, d.qBCMonoRet);
}

void Dump(Out& o, const std::string& p, const TISSQNtot& v) {
  static const TISSQNtot d{};
  o.Money(p, "vServ", v.vServ, d.vServ);
  o.Money(p, "vBC", v.vBC, d.vBC);
  o.Money(p, "vISS", v.vISS, d.vISS);
  o.Money(p, "vPIS", v.vPIS, d.vPIS);
  o.Money(p, "vCOFINS", v.vCOFINS, d.vCOFINS);
  o.Date(p, "dCompet", v.dCompet, d.dCompet);
  o.Money(p, "vDeducao", v.vDeducao, d.vDeducao);
  o.Money(p, "vOutro", v.vOutro, d.vOutro);
  o.Money(p, "vDescIncond", v.vDescIncond, d.vDescIncond);
  o.Money(p, "vDescCond", v.vDescCond, d.vDescCond);
  o.Money(p, "vISSRet", v.vISSRet, d.vISSRet);
  o.Enum(p, "cRegTrib", v.cRegTrib, d.cRegTrib);
}

void Dump(Out& o, const std::string& p, const TretTrib& v) {
  static const TretTrib d{};
  o.Money(p, "vRetPIS", v.vRetPIS, d.vRetPIS);
  o.Money(p, "vRetCOFINS", v.vRetCOFINS, d.vRetCOFINS);
  o.Money(p, "vRetCSLL", v.vRetCSLL, d.vRetCSLL);
  o.Money(p, "vBCIRRF", v.vBCIRRF, d.vBCIRRF);
  o.Money(p, "vIRRF", v.vIRRF, d.vIRRF);
  o.Money(p, "vBCRetPrev", v.vBCRetPrev, d.vBCRetPrev);
  o.Money(p, "vRetPrev", v.vRetPrev, d.vRetPrev);
}

void Dump(Out& o, const std::string& p, const TTotal& v) {
  static const TTotal d{};
  Dump(o, p + ".ICMSTot", v.ICMSTot);
  Dump(o, p + ".ISSQNtot", v.ISSQNtot);
  Dump(o, p + ".retTrib", v.retTrib);
  Dump(o, p + ".ISTot", v.ISTot);
  Dump(o, p + ".IBSCBSTot", v.IBSCBSTot);
  o.Float(p, "vNFTot", v.vNFTot, d.vNFTot);
}

void Dump(Out& o, const std::string& p, const TFat& v) {
  static const TFat d{};
  o.Text(p, "nFat", v.nFat, d.nFat);
  o.Money(p, "vOrig", v.vOrig, d.vOrig);
  o.Money(p, "vDesc", v.vDesc, d.vDesc);
  o.Money(p, "vLiq", v.vLiq, d.vLiq);
}

void Dump(Out& o, const std::string& p, const TDupCollectionItem& v) {
  static const TDupCollectionItem d{};
  o.Text(p, "nDup", v.nDup, d.nDup);
  o.Date(p, "dVenc", v.dVenc, d.dVenc);
  o.Money(p, "vDup", v.vDup, d.vDup);
}

void Dump(Out& o, const std::string& p, const TCobr& v) {
  Dump(o, p + ".Fat", v.Fat);
  o.List(p + ".Dup", v.Dup);
}

void Dump(Out& o, const std::string& p, const TpagCollectionItem& v) {
  static const TpagCollectionItem d{};
  o.Enum(p, "tPag", v.tPag, d.tPag);
  o.Text(p, "xPag", v.xPag, d.xPag);
  o.Money(p, "vPag", v.vPag, d.vPag);
  o.Enum(p, "tpIntegra", v.tpIntegra, d.tpIntegra);
  o.Text(p, "CNPJ", v.CNPJ, d.CNPJ);
  o.Enum(p, "tBand", v.tBand, d.tBand);
  o.Text(p, "cAut", v.cAut, d.cAut);
  o.Enum(p, "indPag", v.indPag, d.indPag);
  o.Date(p, "dPag", v.dPag, d.dPag);
  o.Text(p, "CNPJPag", v.CNPJPag, d.CNPJPag);
  o.Text(p, "UFPag", v.UFPag, d.UFPag);
  o.Text(p, "CNPJReceb", v.CNPJReceb, d.CNPJReceb);
  o.Text(p, "idTermPag", v.idTermPag, d.idTermPag);
}


void Dump(Out& o, const std::string& p, const TobsContCollectionItem& v) {
  static const TobsContCollectionItem d{};
  o.Text(p, "xCampo", v.xCampo, d.xCampo);
  o.Text(p, "xTexto", v.xTexto, d.xTexto);
}

void Dump(Out& o, const std::string& p, const TobsFiscoCollectionItem& v) {
  static const TobsFiscoCollectionItem d{};
  o.Text(p, "xCampo", v.xCampo, d.xCampo);
  o.Text(p, "xTexto", v.xTexto, d.xTexto);
}

void Dump(Out& o, const std::string& p, const TprocRefCollectionItem& v) {
  static const TprocRefCollectionItem d{};
  o.Text(p, "nProc", v.nProc, d.nProc);
  o.Enum(p, "indProc", v.indProc, d.indProc);
  o.Enum(p, "tpAto", v.tpAto, d.tpAto);
}

void Dump(Out& o, const std::string& p, const TInfAdic& v) {
  static const TInfAdic d{};
  o.Text(p, "infAdFisco", v.infAdFisco, d.infAdFisco);
  o.Text(p, "infCpl", v.infCpl, d.infCpl);
  o.List(p + ".obsCont", v.obsCont);
  o.List(p + ".obsFisco", v.obsFisco);
  o.List(p + ".procRef", v.procRef);
}

void Dump(Out& o, const std::string& p, const TProcDFe& v) {
  static const TProcDFe d{};
  o.Text(p, "Versao", v.Versao, d.Versao);
  o.Text(p, "Xmlns", v.Xmlns, d.Xmlns);
  o.Text(p, "TagWrapper", v.TagWrapper, d.TagWrapper);
  o.Text(p, "TagDocument", v.TagDocument, d.TagDocument);
  o.Enum(p, "tpAmb", v.tpAmb, d.tpAmb);
  o.Text(p, "verAplic", v.verAplic, d.verAplic);
  o.Text(p, "chNFe", v.chNFe, d.chNFe);
  o.Date(p, "dhRecbto", v.dhRecbto, d.dhRecbto);
  o.Text(p, "nProt", v.nProt, d.nProt);
  o.Text(p, "digVal", v.digVal, d.digVal);
  o.Int(p, "cStat", v.cStat, d.cStat);
  o.Text(p, "xMotivo", v.xMotivo, d.xMotivo);
  o.Int(p, "cMsg", v.cMsg, d.cMsg);
  o.Text(p, "xMsg", v.xMsg, d.xMsg);
}

void Dump(Out& o, const std::string& p, const TSignature& v) {
  static const TSignature d{};
  o.Text(p, "URI", v.URI, d.URI);
  o.Text(p, "DigestValue", v.DigestValue, d.DigestValue);
  o.Text(p, "SignatureValue", v.SignatureValue, d.SignatureValue);
  o.Text(p, "X509Certificate", v.X509Certificate, d.X509Certificate);
  o.Text(p, "IdSignature", v.IdSignature, d.IdSignature);
  o.Text(p, "IdSignatureValue", v.IdSignatureValue, d.IdSignatureValue);
}

void Dump(Out& o, const std::string& p, const TNFe& v) {
  Dump(o, p + ".infNFe", v.infNFe);
  Dump(o, p + ".Ide", v.Ide);
  Dump(o, p + ".Emit", v.Emit);
  Dump(o, p + ".Avulsa", v.Avulsa);
  Dump(o, p + ".Dest", v.Dest);
  Dump(o, p + ".Retirada", v.Retirada);
  Dump(o, p + ".Entrega", v.Entrega);
  o.List(p + ".Det", v.Det);
  Dump(o, p + ".Total", v.Total);
  Dump(o, p + ".Transp", v.Transp);
  Dump(o, p + ".Cobr", v.Cobr);
  o.List(p + ".pag", v.pag);
  Dump(o, p + ".pag", v.pag);
  Dump(o, p + ".infIntermed", v.infIntermed);
  Dump(o, p + ".InfAdic", v.InfAdic);
  Dump(o, p + ".exporta", v.exporta);
  Dump(o, p + ".compra", v.compra);
  Dump(o, p + ".cana", v.cana);
  Dump(o, p + ".Signature", v.Signature);
  Dump(o, p + ".procNFe", v.procNFe);
  o.List(p + ".autXML", v.autXML);
  Dump(o, p + ".infNFeSupl", v.infNFeSupl);
  Dump(o, p + ".infRespTec", v.infRespTec);
  Dump(o, p + ".agropecuario", v.agropecuario);
  Dump(o, p + ".infPAA", v.infPAA);
}

void Dump(Out& o, const std::string& p, const TpagCollection& v) {
  static const TpagCollection d{};
  o.Money(p, "vTroco", v.vTroco, d.vTroco);
}

}  // namespace model_dump
