// The tax-reform groups of the NF-e model (IBS, CBS and the selective tax IS) that an item, the
// identification and the totals may carry. Every amount, rate and quantity here is a double, unlike
// the classic tax groups; sub-groups are members, so an absent group reads as zeros and defaults.
// Each group lists its fields in `VisitFields`, as nfe.h describes.
#pragma once

#include <string>

#include "foundation/date_time.h"
#include "nfe/dfe_conversao.h"
#include "nfe/dfx_object_list.h"

// A pair of doubles that TgIBSUFValores, TgIBSMunValores and TgCBSValores each embed as gDif. The
// visitor gets pDif, then vDif, each under the string given. A member can be renamed without
// changing that string.
struct TgDif {
  double pDif = 0;
  double vDif = 0;

  // VisitFields is static and hands over member pointers, so one visitor can read or fill any
  // instance of the struct. The order of the calls is the order the visitor sees the fields, and
  // here that follows the declaration order.
  template <class V>
  static void VisitFields(V& v) {
    v.Field("pDif", &TgDif::pDif);
    v.Field("vDif", &TgDif::vDif);
  }
};

// vDevTrib is declared and visited before pDevTrib, while TgDif and TgRed put their p member
// first. Like them, it is embedded by value in each of the three value groups.
struct TgDevTrib {
  double vDevTrib = 0;
  double pDevTrib = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vDevTrib", &TgDevTrib::vDevTrib);
    v.Field("pDevTrib", &TgDevTrib::pDevTrib);
  }
};

// The third sub-group that each value group holds by value, so TgIBSUFValores, TgIBSMunValores and
// TgCBSValores each own a separate copy.
struct TgRed {
  double pRedAliq = 0;
  double pAliqEfet = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("pRedAliq", &TgRed::pRedAliq);
    v.Field("pAliqEfet", &TgRed::pAliqEfet);
  }
};

// The order is pIBSUF, then the three shared sub-groups through Group rather than Field, then
// vIBSUF. A visitor meets the sub-groups between the two doubles, not after them.
struct TgIBSUFValores {
  double pIBSUF = 0;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  double vIBSUF = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("pIBSUF", &TgIBSUFValores::pIBSUF);
    v.Group("gDif", &TgIBSUFValores::gDif);
    v.Group("gDevTrib", &TgIBSUFValores::gDevTrib);
    v.Group("gRed", &TgIBSUFValores::gRed);
    v.Field("vIBSUF", &TgIBSUFValores::vIBSUF);
  }
};

// Mirrors TgIBSUFValores field for field, with pIBSMun and vIBSMun in place of pIBSUF and vIBSUF.
struct TgIBSMunValores {
  double pIBSMun = 0;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  double vIBSMun = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("pIBSMun", &TgIBSMunValores::pIBSMun);
    v.Group("gDif", &TgIBSMunValores::gDif);
    v.Group("gDevTrib", &TgIBSMunValores::gDevTrib);
    v.Group("gRed", &TgIBSMunValores::gRed);
    v.Field("vIBSMun", &TgIBSMunValores::vIBSMun);
  }
};

// Holds a string, two doubles and a TtpALCZFMCBS. The brace initializer value-initializes the
// typed member, so a default-built group never holds an indeterminate value. The names
// pAliqEfetRegCBS and vTribRegCBS also appear in TgTribRegular.
struct TgALCZFMCBS {
  std::string nProcSuframa;
  double pAliqEfetRegCBS = 0;
  TtpALCZFMCBS tpALCZFMCBS{};
  double vTribRegCBS = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("nProcSuframa", &TgALCZFMCBS::nProcSuframa);
    v.Field("pAliqEfetRegCBS", &TgALCZFMCBS::pAliqEfetRegCBS);
    v.Field("tpALCZFMCBS", &TgALCZFMCBS::tpALCZFMCBS);
    v.Field("vTribRegCBS", &TgALCZFMCBS::vTribRegCBS);
  }
};

// Its first five members match the UF and municipal value groups. gALCZFMCBS is added and visited
// last, after vCBS.
struct TgCBSValores {
  double pCBS = 0;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  double vCBS = 0;
  TgALCZFMCBS gALCZFMCBS;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("pCBS", &TgCBSValores::pCBS);
    v.Group("gDif", &TgCBSValores::gDif);
    v.Group("gDevTrib", &TgCBSValores::gDevTrib);
    v.Group("gRed", &TgCBSValores::gRed);
    v.Field("vCBS", &TgCBSValores::vCBS);
    v.Group("gALCZFMCBS", &TgCBSValores::gALCZFMCBS);
  }
};

// Opens with a TCSTIBSCBS code and a class string. Then come three pairs of doubles, visited in
// IBSUF, IBSMun, CBS order. TgTribCompraGov repeats the three-pair pattern without the two leading
// fields.
struct TgTribRegular {
  TCSTIBSCBS CSTReg{};
  std::string cClassTribReg;
  double pAliqEfetRegIBSUF = 0;
  double vTribRegIBSUF = 0;
  double pAliqEfetRegIBSMun = 0;
  double vTribRegIBSMun = 0;
  double pAliqEfetRegCBS = 0;
  double vTribRegCBS = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CSTReg", &TgTribRegular::CSTReg);
    v.Field("cClassTribReg", &TgTribRegular::cClassTribReg);
    v.Field("pAliqEfetRegIBSUF", &TgTribRegular::pAliqEfetRegIBSUF);
    v.Field("vTribRegIBSUF", &TgTribRegular::vTribRegIBSUF);
    v.Field("pAliqEfetRegIBSMun", &TgTribRegular::pAliqEfetRegIBSMun);
    v.Field("vTribRegIBSMun", &TgTribRegular::vTribRegIBSMun);
    v.Field("pAliqEfetRegCBS", &TgTribRegular::pAliqEfetRegCBS);
    v.Field("vTribRegCBS", &TgTribRegular::vTribRegCBS);
  }
};

// Six doubles in IBSUF, IBSMun and CBS pairs, with no code or class string. Nothing in this struct
// ties its values to the ones in gIBSUF, gIBSMun or gCBS.
struct TgTribCompraGov {
  double pAliqIBSUF = 0;
  double vTribIBSUF = 0;
  double pAliqIBSMun = 0;
  double vTribIBSMun = 0;
  double pAliqCBS = 0;
  double vTribCBS = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("pAliqIBSUF", &TgTribCompraGov::pAliqIBSUF);
    v.Field("vTribIBSUF", &TgTribCompraGov::vTribIBSUF);
    v.Field("pAliqIBSMun", &TgTribCompraGov::pAliqIBSMun);
    v.Field("vTribIBSMun", &TgTribCompraGov::vTribIBSMun);
    v.Field("pAliqCBS", &TgTribCompraGov::pAliqCBS);
    v.Field("vTribCBS", &TgTribCompraGov::vTribCBS);
  }
};

// vBC and vIBS are visited first, then the five groups held by value. vIBS is a plain field:
// nothing here sums it from gIBSUF and gIBSMun, so whoever fills the group must set it.
struct TgIBSCBS {
  double vBC = 0;
  double vIBS = 0;
  TgIBSUFValores gIBSUF;
  TgIBSMunValores gIBSMun;
  TgCBSValores gCBS;
  TgTribRegular gTribRegular;
  TgTribCompraGov gTribCompraGov;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBC", &TgIBSCBS::vBC);
    v.Field("vIBS", &TgIBSCBS::vIBS);
    v.Group("gIBSUF", &TgIBSCBS::gIBSUF);
    v.Group("gIBSMun", &TgIBSCBS::gIBSMun);
    v.Group("gCBS", &TgIBSCBS::gCBS);
    v.Group("gTribRegular", &TgIBSCBS::gTribRegular);
    v.Group("gTribCompraGov", &TgIBSCBS::gTribCompraGov);
  }
};

// Monophase groups.
struct TgMonoPadraoIBSQtde {
  // The Qtde groups use qBCMono and adRem members. The Aliq groups further down use vBCMono and
  // pAliq members instead. TgMonoPadraoCBSQtde repeats this shape with CBS names.
  double qBCMono = 0;
  double adRemIBS = 0;
  double vIBSMono = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("qBCMono", &TgMonoPadraoIBSQtde::qBCMono);
    v.Field("adRemIBS", &TgMonoPadraoIBSQtde::adRemIBS);
    v.Field("vIBSMono", &TgMonoPadraoIBSQtde::vIBSMono);
  }
};
// Same three-member shape as TgMonoPadraoIBSQtde, with Reten added to each name.
// TgMonoRetenCBSQtde is its CBS twin.
struct TgMonoRetenIBSQtde {
  double qBCMonoReten = 0;
  double adRemIBSReten = 0;
  double vIBSMonoReten = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("qBCMonoReten", &TgMonoRetenIBSQtde::qBCMonoReten);
    v.Field("adRemIBSReten", &TgMonoRetenIBSQtde::adRemIBSReten);
    v.Field("vIBSMonoReten", &TgMonoRetenIBSQtde::vIBSMonoReten);
  }
};
// A single double, used as gMonoRet by both TgIBSMonoAdRem and TgIBSMonoAdValorem.
struct TgMonoRetIBS {
  double vIBSMonoRet = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vIBSMonoRet", &TgMonoRetIBS::vIBSMonoRet);
  }
};
// Used as gpBioDiferenca by both IBS monophase containers. Its CBS twin keeps the same qBCBioComb
// name for the first member.
struct TgpBioDiferencaIBS {
  double qBCBioComb = 0;
  double vIBSDiferenca = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("qBCBioComb", &TgpBioDiferencaIBS::qBCBioComb);
    v.Field("vIBSDiferenca", &TgpBioDiferencaIBS::vIBSDiferenca);
  }
};
// Unlike TgMonoPadraoCBSAliq, it splits into a UF pair and a municipal pair, each with its own
// pAliq and value. It ends with vIBSMono, which this struct does not compute from the two values.
struct TgMonoPadraoIBSAliq {
  double vBCMono = 0;
  double pAliqMonoUF = 0;
  double vIBSMonoUF = 0;
  double pAliqMonoMun = 0;
  double vIBSMonoMun = 0;
  double vIBSMono = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBCMono", &TgMonoPadraoIBSAliq::vBCMono);
    v.Field("pAliqMonoUF", &TgMonoPadraoIBSAliq::pAliqMonoUF);
    v.Field("vIBSMonoUF", &TgMonoPadraoIBSAliq::vIBSMonoUF);
    v.Field("pAliqMonoMun", &TgMonoPadraoIBSAliq::pAliqMonoMun);
    v.Field("vIBSMonoMun", &TgMonoPadraoIBSAliq::vIBSMonoMun);
    v.Field("vIBSMono", &TgMonoPadraoIBSAliq::vIBSMono);
  }
};
// Has one pAliqMonoReten, with no UF or municipal split. Its member names match TgMonoRetenCBSAliq
// except for the value member.
struct TgMonoRetenIBSAliq {
  double vBCMonoReten = 0;
  double pAliqMonoReten = 0;
  double vIBSMonoReten = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBCMonoReten", &TgMonoRetenIBSAliq::vBCMonoReten);
    v.Field("pAliqMonoReten", &TgMonoRetenIBSAliq::pAliqMonoReten);
    v.Field("vIBSMonoReten", &TgMonoRetenIBSAliq::vIBSMonoReten);
  }
};
// CBS mirror of TgMonoPadraoIBSQtde; only the adRem and value names differ.
struct TgMonoPadraoCBSQtde {
  double qBCMono = 0;
  double adRemCBS = 0;
  double vCBSMono = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("qBCMono", &TgMonoPadraoCBSQtde::qBCMono);
    v.Field("adRemCBS", &TgMonoPadraoCBSQtde::adRemCBS);
    v.Field("vCBSMono", &TgMonoPadraoCBSQtde::vCBSMono);
  }
};
struct TgMonoRetenCBSQtde {
  double qBCMonoReten = 0;
  double adRemCBSReten = 0;
  double vCBSMonoReten = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("qBCMonoReten", &TgMonoRetenCBSQtde::qBCMonoReten);
    v.Field("adRemCBSReten", &TgMonoRetenCBSQtde::adRemCBSReten);
    v.Field("vCBSMonoReten", &TgMonoRetenCBSQtde::vCBSMonoReten);
  }
};
struct TgMonoRetCBS {
  double vCBSMonoRet = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vCBSMonoRet", &TgMonoRetCBS::vCBSMonoRet);
  }
};
struct TgpBioDiferencaCBS {
  double qBCBioComb = 0;
  double vCBSDiferenca = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("qBCBioComb", &TgpBioDiferencaCBS::qBCBioComb);
    v.Field("vCBSDiferenca", &TgpBioDiferencaCBS::vCBSDiferenca);
  }
};
// A single rate pair, where the IBS Aliq form has separate UF and municipal pairs.
struct TgMonoPadraoCBSAliq {
  double vBCMono = 0;
  double pAliqMonoCBS = 0;
  double vCBSMono = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBCMono", &TgMonoPadraoCBSAliq::vBCMono);
    v.Field("pAliqMonoCBS", &TgMonoPadraoCBSAliq::pAliqMonoCBS);
    v.Field("vCBSMono", &TgMonoPadraoCBSAliq::vCBSMono);
  }
};
struct TgMonoRetenCBSAliq {
  double vBCMonoReten = 0;
  double pAliqMonoReten = 0;
  double vCBSMonoReten = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBCMonoReten", &TgMonoRetenCBSAliq::vBCMonoReten);
    v.Field("pAliqMonoReten", &TgMonoRetenCBSAliq::pAliqMonoReten);
    v.Field("vCBSMonoReten", &TgMonoRetenCBSAliq::vCBSMonoReten);
  }
};

// Holds the Qtde forms of gMonoPadrao and gMonoReten. gMonoRet and gpBioDiferenca use the same
// types as in TgIBSMonoAdValorem, so only the first two members change between the two containers.
struct TgIBSMonoAdRem {
  TgMonoPadraoIBSQtde gMonoPadrao;
  TgMonoRetenIBSQtde gMonoReten;
  TgMonoRetIBS gMonoRet;
  TgpBioDiferencaIBS gpBioDiferenca;

  template <class V>
  static void VisitFields(V& v) {
    v.Group("gMonoPadrao", &TgIBSMonoAdRem::gMonoPadrao);
    v.Group("gMonoReten", &TgIBSMonoAdRem::gMonoReten);
    v.Group("gMonoRet", &TgIBSMonoAdRem::gMonoRet);
    v.Group("gpBioDiferenca", &TgIBSMonoAdRem::gpBioDiferenca);
  }
};
// Has the same four child names as TgIBSMonoAdRem. Only the types behind gMonoPadrao and
// gMonoReten differ, so a visitor sees identical names in both containers.
struct TgIBSMonoAdValorem {
  TgMonoPadraoIBSAliq gMonoPadrao;
  TgMonoRetenIBSAliq gMonoReten;
  TgMonoRetIBS gMonoRet;
  TgpBioDiferencaIBS gpBioDiferenca;

  template <class V>
  static void VisitFields(V& v) {
    v.Group("gMonoPadrao", &TgIBSMonoAdValorem::gMonoPadrao);
    v.Group("gMonoReten", &TgIBSMonoAdValorem::gMonoReten);
    v.Group("gMonoRet", &TgIBSMonoAdValorem::gMonoRet);
    v.Group("gpBioDiferenca", &TgIBSMonoAdValorem::gpBioDiferenca);
  }
};
// CBS counterpart of TgIBSMonoAdRem, built from the CBS Qtde types.
struct TgCBSMonoAdRem {
  TgMonoPadraoCBSQtde gMonoPadrao;
  TgMonoRetenCBSQtde gMonoReten;
  TgMonoRetCBS gMonoRet;
  TgpBioDiferencaCBS gpBioDiferenca;

  template <class V>
  static void VisitFields(V& v) {
    v.Group("gMonoPadrao", &TgCBSMonoAdRem::gMonoPadrao);
    v.Group("gMonoReten", &TgCBSMonoAdRem::gMonoReten);
    v.Group("gMonoRet", &TgCBSMonoAdRem::gMonoRet);
    v.Group("gpBioDiferenca", &TgCBSMonoAdRem::gpBioDiferenca);
  }
};
// CBS counterpart of TgIBSMonoAdValorem, built from the CBS Aliq types.
struct TgCBSMonoAdValorem {
  TgMonoPadraoCBSAliq gMonoPadrao;
  TgMonoRetenCBSAliq gMonoReten;
  TgMonoRetCBS gMonoRet;
  TgpBioDiferencaCBS gpBioDiferenca;

  template <class V>
  static void VisitFields(V& v) {
    v.Group("gMonoPadrao", &TgCBSMonoAdValorem::gMonoPadrao);
    v.Group("gMonoReten", &TgCBSMonoAdValorem::gMonoReten);
    v.Group("gMonoRet", &TgCBSMonoAdValorem::gMonoRet);
    v.Group("gpBioDiferenca", &TgCBSMonoAdValorem::gpBioDiferenca);
  }
};

// Holds all four containers by value, so each item carries the AdRem and AdValorem forms of both
// taxes at once. vTotIBSMonoItem and vTotCBSMonoItem are plain fields that the filler sets; they
// are not sums taken here.
struct TgIBSCBSMono {
  TgIBSMonoAdRem gIBSMonoAdRem;
  TgIBSMonoAdValorem gIBSMonoAdValorem;
  TgCBSMonoAdRem gCBSMonoAdRem;
  TgCBSMonoAdValorem gCBSMonoAdValorem;
  double vTotIBSMonoItem = 0;
  double vTotCBSMonoItem = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Group("gIBSMonoAdRem", &TgIBSCBSMono::gIBSMonoAdRem);
    v.Group("gIBSMonoAdValorem", &TgIBSCBSMono::gIBSMonoAdValorem);
    v.Group("gCBSMonoAdRem", &TgIBSCBSMono::gCBSMonoAdRem);
    v.Group("gCBSMonoAdValorem", &TgIBSCBSMono::gCBSMonoAdValorem);
    v.Field("vTotIBSMonoItem", &TgIBSCBSMono::vTotIBSMonoItem);
    v.Field("vTotCBSMonoItem", &TgIBSCBSMono::vTotCBSMonoItem);
  }
};

// Declares and visits vCBS before vIBS, while TgEstornoCred puts its IBS member first.
struct TgTransfCred {
  double vCBS = 0;
  double vIBS = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vCBS", &TgTransfCred::vCBS);
    v.Field("vIBS", &TgTransfCred::vIBS);
  }
};

// competApur is visited through Date rather than Field, so the visitor handles the TDateTime apart
// from the doubles. A default group holds 0 there.
struct TgAjusteCompet {
  TDateTime competApur = 0;  // first day of the month
  double vCBS = 0;
  double vIBS = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Date("competApur", &TgAjusteCompet::competApur);
    v.Field("vCBS", &TgAjusteCompet::vCBS);
    v.Field("vIBS", &TgAjusteCompet::vIBS);
  }
};

// The same type serves per item in TIBSCBS and in the totals in TIBSCBSTot, so both levels carry
// these two names.
struct TgEstornoCred {
  double vIBSEstCred = 0;
  double vCBSEstCred = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vIBSEstCred", &TgEstornoCred::vIBSEstCred);
    v.Field("vCBSEstCred", &TgEstornoCred::vCBSEstCred);
  }
};

// One type serves both the IBS and the CBS entries of TgCredPresOper; only the name passed to
// Group tells them apart.
struct TgIBSCBSCredPres {
  double pCredPres = 0;
  double vCredPres = 0;
  double vCredPresCondSus = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("pCredPres", &TgIBSCBSCredPres::pCredPres);
    v.Field("vCredPres", &TgIBSCBSCredPres::vCredPres);
    v.Field("vCredPresCondSus", &TgIBSCBSCredPres::vCredPresCondSus);
  }
};

// A brace-initialised TcCredPres code and one vBCCredPres come before the two TgIBSCBSCredPres
// groups.
struct TgCredPresOper {
  double vBCCredPres = 0;
  TcCredPres cCredPres{};
  TgIBSCBSCredPres gIBSCredPres;
  TgIBSCBSCredPres gCBSCredPres;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBCCredPres", &TgCredPresOper::vBCCredPres);
    v.Field("cCredPres", &TgCredPresOper::cCredPres);
    v.Group("gIBSCredPres", &TgCredPresOper::gIBSCredPres);
    v.Group("gCBSCredPres", &TgCredPresOper::gCBSCredPres);
  }
};

// Its type name has no g prefix, but TIBSCBS holds it as gCredPresIBSZFM. As in TgAjusteCompet,
// competApur goes through Date.
struct TCredPresIBSZFM {
  TDateTime competApur = 0;
  TTpCredPresIBSZFM tpCredPresIBSZFM{};
  double vCredPresIBSZFM = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Date("competApur", &TCredPresIBSZFM::competApur);
    v.Field("tpCredPresIBSZFM", &TCredPresIBSZFM::tpCredPresIBSZFM);
    v.Field("vCredPresIBSZFM", &TCredPresIBSZFM::vCredPresIBSZFM);
  }
};

// Root of an item's IBS/CBS data. The code, class string and indDoacao are visited first, then
// seven groups in declaration order. All seven exist as members whatever the CST holds, and
// nothing here checks which of them fit it.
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

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CST", &TIBSCBS::CST);
    v.Field("cClassTrib", &TIBSCBS::cClassTrib);
    v.Field("indDoacao", &TIBSCBS::indDoacao);
    v.Group("gIBSCBS", &TIBSCBS::gIBSCBS);
    v.Group("gIBSCBSMono", &TIBSCBS::gIBSCBSMono);
    v.Group("gTransfCred", &TIBSCBS::gTransfCred);
    v.Group("gAjusteCompet", &TIBSCBS::gAjusteCompet);
    v.Group("gEstornoCred", &TIBSCBS::gEstornoCred);
    v.Group("gCredPresOper", &TIBSCBS::gCredPresOper);
    v.Group("gCredPresIBSZFM", &TIBSCBS::gCredPresIBSZFM);
  }
};

// Unlike TIBSCBS, its CST and class are plain strings. It carries the vBCIS/pIS members and the
// adRemIS/uTrib/qTrib members side by side, and vIS is visited last.
struct TgIS {
  std::string CSTIS;
  std::string cClassTribIS;
  double vBCIS = 0;
  double pIS = 0;
  double adRemIS = 0;
  std::string uTrib;
  double qTrib = 0;
  double vIS = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CSTIS", &TgIS::CSTIS);
    v.Field("cClassTribIS", &TgIS::cClassTribIS);
    v.Field("vBCIS", &TgIS::vBCIS);
    v.Field("pIS", &TgIS::pIS);
    v.Field("adRemIS", &TgIS::adRemIS);
    v.Field("uTrib", &TgIS::uTrib);
    v.Field("qTrib", &TgIS::qTrib);
    v.Field("vIS", &TgIS::vIS);
  }
};

// nItem is the only int in this header. chaveAcesso is kept as a string, with no length or digit
// check here.
struct TDFeReferenciado {
  std::string chaveAcesso;
  int nItem = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("chaveAcesso", &TDFeReferenciado::chaveAcesso);
    v.Field("nItem", &TDFeReferenciado::nItem);
  }
};

// Totals.
struct TISTot {
  // The selective-tax total is one double, with no sub-groups.
  double vIS = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vIS", &TISTot::vIS);
  }
};

// The totals keep only vDif and vDevTrib from the item's gDif and gDevTrib, plus vIBSUF.
// TgIBSMunTot and TgCBS repeat the first two names.
struct TgIBSUFTot {
  double vDif = 0;
  double vDevTrib = 0;
  double vIBSUF = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vDif", &TgIBSUFTot::vDif);
    v.Field("vDevTrib", &TgIBSUFTot::vDevTrib);
    v.Field("vIBSUF", &TgIBSUFTot::vIBSUF);
  }
};

struct TgIBSMunTot {
  double vDif = 0;
  double vDevTrib = 0;
  double vIBSMun = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vDif", &TgIBSMunTot::vDif);
    v.Field("vDevTrib", &TgIBSMunTot::vDevTrib);
    v.Field("vIBSMun", &TgIBSMunTot::vIBSMun);
  }
};

// Nests the UF and municipal totals, then vIBS, vCredPres and vCredPresCondSus. TgCBS has the same
// kind of fields with no nesting.
struct TgIBS {
  TgIBSUFTot gIBSUF;
  TgIBSMunTot gIBSMun;
  double vIBS = 0;
  double vCredPres = 0;
  double vCredPresCondSus = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Group("gIBSUF", &TgIBS::gIBSUF);
    v.Group("gIBSMun", &TgIBS::gIBSMun);
    v.Field("vIBS", &TgIBS::vIBS);
    v.Field("vCredPres", &TgIBS::vCredPres);
    v.Field("vCredPresCondSus", &TgIBS::vCredPresCondSus);
  }
};

struct TgCBS {
  double vDif = 0;
  double vDevTrib = 0;
  double vCBS = 0;
  double vCredPres = 0;
  double vCredPresCondSus = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vDif", &TgCBS::vDif);
    v.Field("vDevTrib", &TgCBS::vDevTrib);
    v.Field("vCBS", &TgCBS::vCBS);
    v.Field("vCredPres", &TgCBS::vCredPres);
    v.Field("vCredPresCondSus", &TgCBS::vCredPresCondSus);
  }
};

// Six doubles in IBS/CBS pairs, named like the monophase value members of the item groups. This
// header does not sum items into them.
struct TgMono {
  double vIBSMono = 0;
  double vCBSMono = 0;
  double vIBSMonoReten = 0;
  double vCBSMonoReten = 0;
  double vIBSMonoRet = 0;
  double vCBSMonoRet = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vIBSMono", &TgMono::vIBSMono);
    v.Field("vCBSMono", &TgMono::vCBSMono);
    v.Field("vIBSMonoReten", &TgMono::vIBSMonoReten);
    v.Field("vCBSMonoReten", &TgMono::vCBSMonoReten);
    v.Field("vIBSMonoRet", &TgMono::vIBSMonoRet);
    v.Field("vCBSMonoRet", &TgMono::vCBSMonoRet);
  }
};

// Root of the totals: vBCIBSCBS first, then four groups. gEstornoCred reuses the item-level
// TgEstornoCred type.
struct TIBSCBSTot {
  double vBCIBSCBS = 0;
  TgIBS gIBS;
  TgCBS gCBS;
  TgEstornoCred gEstornoCred;
  TgMono gMono;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBCIBSCBS", &TIBSCBSTot::vBCIBSCBS);
    v.Group("gIBS", &TIBSCBSTot::gIBS);
    v.Group("gCBS", &TIBSCBSTot::gCBS);
    v.Group("gEstornoCred", &TIBSCBSTot::gEstornoCred);
    v.Group("gMono", &TIBSCBSTot::gMono);
  }
};

// Identification.
struct TDFErefCollectionItem {
  // One string per entry. TDFErefCollection wraps the item in TDfxObjectList, so TgCompraGov can
  // hold any number of them and visit them through List.
  std::string refDFeAnt;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("refDFeAnt", &TDFErefCollectionItem::refDFeAnt);
  }
};
using TDFErefCollection = TDfxObjectList<TDFErefCollectionItem>;

// Two brace-initialised typed codes surround pRedutor, and the list is visited last through List.
// The list member and the string inside each entry are both named refDFeAnt.
struct TgCompraGov {
  TtpEnteGov tpEnteGov{};
  double pRedutor = 0;
  TtpOperGov tpOperGov{};
  TDFErefCollection refDFeAnt;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("tpEnteGov", &TgCompraGov::tpEnteGov);
    v.Field("pRedutor", &TgCompraGov::pRedutor);
    v.Field("tpOperGov", &TgCompraGov::tpOperGov);
    v.List("refDFeAnt", &TgCompraGov::refDFeAnt);
  }
};

struct TrefDFePagAntCollectionItem {
  std::string refNFe;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("refNFe", &TrefDFePagAntCollectionItem::refNFe);
  }
};
using TrefDFePagAntCollection = TDfxObjectList<TrefDFePagAntCollectionItem>;

// Holds only a list whose entries each carry one refNFe string, the same name the list is visited
// under.
struct TgPagAntecipado {
  TrefDFePagAntCollection refNFe;

  template <class V>
  static void VisitFields(V& v) {
    v.List("refNFe", &TgPagAntecipado::refNFe);
  }
};
