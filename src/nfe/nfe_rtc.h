// The tax-reform groups of the NF-e model (IBS, CBS and the selective tax IS) that an item, the
// identification and the totals may carry. Every amount, rate and quantity here is a double, unlike
// the classic tax groups; sub-groups are members, so an absent group reads as zeros and defaults.
#pragma once

#include <string>

#include "foundation/date_time.h"
#include "nfe/dfe_conversao.h"
#include "nfe/dfx_object_list.h"

struct TgDif {
  double pDif = 0;
  double vDif = 0;
};

struct TgDevTrib {
  double vDevTrib = 0;
  double pDevTrib = 0;
};

struct TgRed {
  double pRedAliq = 0;
  double pAliqEfet = 0;
};

struct TgIBSUFValores {
  double pIBSUF = 0;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  double vIBSUF = 0;
};

struct TgIBSMunValores {
  double pIBSMun = 0;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  double vIBSMun = 0;
};

struct TgALCZFMCBS {
  std::string nProcSuframa;
  double pAliqEfetRegCBS = 0;
  TtpALCZFMCBS tpALCZFMCBS{};
  double vTribRegCBS = 0;
};

struct TgCBSValores {
  double pCBS = 0;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  double vCBS = 0;
  TgALCZFMCBS gALCZFMCBS;
};

struct TgTribRegular {
  TCSTIBSCBS CSTReg{};
  std::string cClassTribReg;
  double pAliqEfetRegIBSUF = 0;
  double vTribRegIBSUF = 0;
  double pAliqEfetRegIBSMun = 0;
  double vTribRegIBSMun = 0;
  double pAliqEfetRegCBS = 0;
  double vTribRegCBS = 0;
};

struct TgTribCompraGov {
  double pAliqIBSUF = 0;
  double vTribIBSUF = 0;
  double pAliqIBSMun = 0;
  double vTribIBSMun = 0;
  double pAliqCBS = 0;
  double vTribCBS = 0;
};

struct TgIBSCBS {
  double vBC = 0;
  double vIBS = 0;
  TgIBSUFValores gIBSUF;
  TgIBSMunValores gIBSMun;
  TgCBSValores gCBS;
  TgTribRegular gTribRegular;
  TgTribCompraGov gTribCompraGov;
};

// Monophase groups.
struct TgMonoPadraoIBSQtde {
  double qBCMono = 0;
  double adRemIBS = 0;
  double vIBSMono = 0;
};
struct TgMonoRetenIBSQtde {
  double qBCMonoReten = 0;
  double adRemIBSReten = 0;
  double vIBSMonoReten = 0;
};
struct TgMonoRetIBS {
  double vIBSMonoRet = 0;
};
struct TgpBioDiferencaIBS {
  double qBCBioComb = 0;
  double vIBSDiferenca = 0;
};
struct TgMonoPadraoIBSAliq {
  double vBCMono = 0;
  double pAliqMonoUF = 0;
  double vIBSMonoUF = 0;
  double pAliqMonoMun = 0;
  double vIBSMonoMun = 0;
  double vIBSMono = 0;
};
struct TgMonoRetenIBSAliq {
  double vBCMonoReten = 0;
  double pAliqMonoReten = 0;
  double vIBSMonoReten = 0;
};
struct TgMonoPadraoCBSQtde {
  double qBCMono = 0;
  double adRemCBS = 0;
  double vCBSMono = 0;
};
struct TgMonoRetenCBSQtde {
  double qBCMonoReten = 0;
  double adRemCBSReten = 0;
  double vCBSMonoReten = 0;
};
struct TgMonoRetCBS {
  double vCBSMonoRet = 0;
};
struct TgpBioDiferencaCBS {
  double qBCBioComb = 0;
  double vCBSDiferenca = 0;
};
struct TgMonoPadraoCBSAliq {
  double vBCMono = 0;
  double pAliqMonoCBS = 0;
  double vCBSMono = 0;
};
struct TgMonoRetenCBSAliq {
  double vBCMonoReten = 0;
  double pAliqMonoReten = 0;
  double vCBSMonoReten = 0;
};

struct TgIBSMonoAdRem {
  TgMonoPadraoIBSQtde gMonoPadrao;
  TgMonoRetenIBSQtde gMonoReten;
  TgMonoRetIBS gMonoRet;
  TgpBioDiferencaIBS gpBioDiferenca;
};
struct TgIBSMonoAdValorem {
  TgMonoPadraoIBSAliq gMonoPadrao;
  TgMonoRetenIBSAliq gMonoReten;
  TgMonoRetIBS gMonoRet;
  TgpBioDiferencaIBS gpBioDiferenca;
};
struct TgCBSMonoAdRem {
  TgMonoPadraoCBSQtde gMonoPadrao;
  TgMonoRetenCBSQtde gMonoReten;
  TgMonoRetCBS gMonoRet;
  TgpBioDiferencaCBS gpBioDiferenca;
};
struct TgCBSMonoAdValorem {
  TgMonoPadraoCBSAliq gMonoPadrao;
  TgMonoRetenCBSAliq gMonoReten;
  TgMonoRetCBS gMonoRet;
  TgpBioDiferencaCBS gpBioDiferenca;
};

struct TgIBSCBSMono {
  TgIBSMonoAdRem gIBSMonoAdRem;
  TgIBSMonoAdValorem gIBSMonoAdValorem;
  TgCBSMonoAdRem gCBSMonoAdRem;
  TgCBSMonoAdValorem gCBSMonoAdValorem;
  double vTotIBSMonoItem = 0;
  double vTotCBSMonoItem = 0;
};

struct TgTransfCred {
  double vCBS = 0;
  double vIBS = 0;
};

struct TgAjusteCompet {
  TDateTime competApur = 0;  // first day of the month
  double vCBS = 0;
  double vIBS = 0;
};

struct TgEstornoCred {
  double vIBSEstCred = 0;
  double vCBSEstCred = 0;
};

struct TgIBSCBSCredPres {
  double pCredPres = 0;
  double vCredPres = 0;
  double vCredPresCondSus = 0;
};

struct TgCredPresOper {
  double vBCCredPres = 0;
  TcCredPres cCredPres{};
  TgIBSCBSCredPres gIBSCredPres;
  TgIBSCBSCredPres gCBSCredPres;
};

struct TCredPresIBSZFM {
  TDateTime competApur = 0;
  TTpCredPresIBSZFM tpCredPresIBSZFM{};
  double vCredPresIBSZFM = 0;
};

struct TIBSCBS {
  TCSTIBSCBS CST{};
  std::string cClassTrib;
  TIndicadorEx indDoacao{};
  TgIBSCBS gIBSCBS;
  TgIBSCBSMono gIBSCBSMono;
  TgTransfCred gTransfCred;
  TgAjusteCompet gAjusteCompet;
  TgEstornoCred gEstornoCred;
  TgCredPresOper gCredPresOper;
  TCredPresIBSZFM gCredPresIBSZFM;
};

struct TgIS {
  std::string CSTIS;
  std::string cClassTribIS;
  double vBCIS = 0;
  double pIS = 0;
  double adRemIS = 0;
  std::string uTrib;
  double qTrib = 0;
  double vIS = 0;
};

struct TDFeReferenciado {
  std::string chaveAcesso;
  int nItem = 0;
};

// Totals.
struct TISTot {
  double vIS = 0;
};

struct TgIBSUFTot {
  double vDif = 0;
  double vDevTrib = 0;
  double vIBSUF = 0;
};

struct TgIBSMunTot {
  double vDif = 0;
  double vDevTrib = 0;
  double vIBSMun = 0;
};

struct TgIBS {
  TgIBSUFTot gIBSUF;
  TgIBSMunTot gIBSMun;
  double vIBS = 0;
  double vCredPres = 0;
  double vCredPresCondSus = 0;
};

struct TgCBS {
  double vDif = 0;
  double vDevTrib = 0;
  double vCBS = 0;
  double vCredPres = 0;
  double vCredPresCondSus = 0;
};

struct TgMono {
  double vIBSMono = 0;
  double vCBSMono = 0;
  double vIBSMonoReten = 0;
  double vCBSMonoReten = 0;
  double vIBSMonoRet = 0;
  double vCBSMonoRet = 0;
};

struct TIBSCBSTot {
  double vBCIBSCBS = 0;
  TgIBS gIBS;
  TgCBS gCBS;
  TgEstornoCred gEstornoCred;
  TgMono gMono;
};

// Identification.
struct TDFErefCollectionItem {
  std::string refDFeAnt;
};
using TDFErefCollection = TDfxObjectList<TDFErefCollectionItem>;

struct TgCompraGov {
  TtpEnteGov tpEnteGov{};
  double pRedutor = 0;
  TtpOperGov tpOperGov{};
  TDFErefCollection refDFeAnt;
};

struct TrefDFePagAntCollectionItem {
  std::string refNFe;
};
using TrefDFePagAntCollection = TDfxObjectList<TrefDFePagAntCollectionItem>;

struct TgPagAntecipado {
  TrefDFePagAntCollection refNFe;
};
