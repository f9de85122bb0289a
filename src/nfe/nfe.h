// TNFe: one NF-e document in memory, as the reader fills it from a stored nfeProc, procNFe or NFe
// and the SPED generation reads it. A tree of plain values named after the layout's tags: every
// group is a member (present, with its defaults, whether or not the document held it) and every
// repeating group an owning list. Money, and the classic tax groups' rates and quantities, are
// Currency (four decimals); unit prices and the tax-reform values are double.
//
// Every group lists its fields once, in the layout's order, in a static `VisitFields(v)` beside
// its members (here and in nfe_groups.h and nfe_rtc.h), as member pointers handed to the visitor:
// `v.Field` for a value, `v.Date` for a TDateTime (a double, which the visitor could not tell by its
// type), `v.Group` for a sub-group and `v.List` for an owning list. Code that walks the whole model
// (the reader tests' dump) follows these lists, so a new field is declared and listed in one place.
#pragma once

#include <string>

#include "foundation/currency.h"
#include "foundation/date_time.h"
#include "nfe/dfe_conversao.h"
#include "nfe/dfx_object_list.h"
#include "nfe/nfe_conversao.h"
#include "nfe/nfe_groups.h"
#include "nfe/nfe_rtc.h"
#include "nfe/signature.h"

// The two attributes of the infNFe element. Id keeps the text as it was read. versao is parsed to
// a double, so layout versions compare as numbers; it stays 0 when the document gave none.
struct TinfNFe {
  std::string Id;  // the attribute as written
  double versao = 0;

  // Each VisitFields is static and hands the visitor a tag name and a pointer to member, never an
  // object. The visitor applies that pointer to whatever instance it is walking, so one list
  // serves every instance. Calls come in declaration order, and a field left out of the list is
  // invisible to any code that walks the model.
  template <class V>
  static void VisitFields(V& v) {
    v.Field("Id", &TinfNFe::Id);
    v.Field("versao", &TinfNFe::versao);
  }
};

// The ide group. Codes start at their value-initialised ordinal ({}) and numbers at 0, so a zero
// here can mean the document lacked the tag or held the first code or zero.
struct TIde {
  int cUF = 0;
  int cNF = 0;
  std::string natOp;
  TdfxIndicadorPagamento indPag{};
  int mod = 0;
  int serie = 0;
  int nNF = 0;
  TDateTime dEmi = 0;     // dhEmi, or dEmi of the older layouts
  TDateTime dSaiEnt = 0;  // dhSaiEnt, or dSaiEnt
  TDateTime hSaiEnt = 0;  // time of day
  TTipoNFe tpNF{};
  TidDest idDest{};
  int cMunFG = 0;
  // The referenced documents, owned by Ide. A reference returned by NFref.New() stays valid while
  // more items are added, and ends when the list is cleared or destroyed.
  TNFrefCollection NFref;
  TDfxTipoImpressao tpImp{};
  TDfxTipoEmissao tpEmis{};
  int cDV = 0;
  TDfxTipoAmbiente tpAmb{};
  TfinNFe finNFe{};
  TindFinal indFinal{};
  TindPres indPres{};
  TindIntermed indIntermed{};
  TDfxProcessoEmissao procEmi{};
  std::string verProc;
  TDateTime dhCont = 0;
  std::string xJust;
  int cMunFGIBS = 0;
  TtpNFDebito tpNFDebito{};
  TtpNFCredito tpNFCredito{};
  // gCompraGov and gPagAntecipado are plain members, so both exist in every TIde. When the
  // document lacked them they hold only their defaults.
  TgCompraGov gCompraGov;
  TgPagAntecipado gPagAntecipado;
  TDateTime dPrevEntrega = 0;
  std::string cIndOp;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("cUF", &TIde::cUF);
    v.Field("cNF", &TIde::cNF);
    v.Field("natOp", &TIde::natOp);
    v.Field("indPag", &TIde::indPag);
    v.Field("mod", &TIde::mod);
    v.Field("serie", &TIde::serie);
    v.Field("nNF", &TIde::nNF);
    // TIde has five TDateTime members (dEmi, dSaiEnt, hSaiEnt, dhCont, dPrevEntrega), and each is
    // listed with Date. A new date member must be listed the same way, or the visitor will treat
    // it as an ordinary double.
    v.Date("dEmi", &TIde::dEmi);
    v.Date("dSaiEnt", &TIde::dSaiEnt);
    v.Date("hSaiEnt", &TIde::hSaiEnt);
    v.Field("tpNF", &TIde::tpNF);
    v.Field("idDest", &TIde::idDest);
    v.Field("cMunFG", &TIde::cMunFG);
    // NFref is listed with List, not Group, because the member is an owning list of items rather
    // than one sub-group.
    v.List("NFref", &TIde::NFref);
    v.Field("tpImp", &TIde::tpImp);
    v.Field("tpEmis", &TIde::tpEmis);
    v.Field("cDV", &TIde::cDV);
    v.Field("tpAmb", &TIde::tpAmb);
    v.Field("finNFe", &TIde::finNFe);
    v.Field("indFinal", &TIde::indFinal);
    v.Field("indPres", &TIde::indPres);
    v.Field("indIntermed", &TIde::indIntermed);
    v.Field("procEmi", &TIde::procEmi);
    v.Field("verProc", &TIde::verProc);
    v.Date("dhCont", &TIde::dhCont);
    v.Field("xJust", &TIde::xJust);
    v.Field("cMunFGIBS", &TIde::cMunFGIBS);
    v.Field("tpNFDebito", &TIde::tpNFDebito);
    v.Field("tpNFCredito", &TIde::tpNFCredito);
    // These two groups are listed with Group even when empty, because as members they are always
    // present.
    v.Group("gCompraGov", &TIde::gCompraGov);
    v.Group("gPagAntecipado", &TIde::gPagAntecipado);
    v.Date("dPrevEntrega", &TIde::dPrevEntrega);
    v.Field("cIndOp", &TIde::cIndOp);
  }
};

// The issuer's address. Its members match TEnderDest one for one, but it is a separate type, so
// code meant for both addresses has to be a template. TNFe's constructor sets cPais to 1058 and
// xPais to BRASIL; a TenderEmit built on its own keeps 0 and an empty name.
struct TenderEmit {
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  // CEP is held as an int, so a leading zero in the text is not kept. Writing it back as eight
  // digits needs padding.
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("xLgr", &TenderEmit::xLgr);
    v.Field("nro", &TenderEmit::nro);
    v.Field("xCpl", &TenderEmit::xCpl);
    v.Field("xBairro", &TenderEmit::xBairro);
    v.Field("cMun", &TenderEmit::cMun);
    v.Field("xMun", &TenderEmit::xMun);
    v.Field("UF", &TenderEmit::UF);
    v.Field("CEP", &TenderEmit::CEP);
    v.Field("cPais", &TenderEmit::cPais);
    v.Field("xPais", &TenderEmit::xPais);
    v.Field("fone", &TenderEmit::fone);
  }
};

// The recipient's address, with the same members as TenderEmit. TNFe's constructor also sets cPais
// and xPais here, and nothing else in the group.
struct TEnderDest {
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("xLgr", &TEnderDest::xLgr);
    v.Field("nro", &TEnderDest::nro);
    v.Field("xCpl", &TEnderDest::xCpl);
    v.Field("xBairro", &TEnderDest::xBairro);
    v.Field("cMun", &TEnderDest::cMun);
    v.Field("xMun", &TEnderDest::xMun);
    v.Field("UF", &TEnderDest::UF);
    v.Field("CEP", &TEnderDest::CEP);
    v.Field("cPais", &TEnderDest::cPais);
    v.Field("xPais", &TEnderDest::xPais);
    v.Field("fone", &TEnderDest::fone);
  }
};

// The emit group. enderEmit is a member, so the issuer's address always exists, and it carries the
// Brazil defaults when built inside a TNFe.
struct TEmit {
  std::string CNPJCPF;  // the CNPJ, or the CPF when there is no CNPJ
  std::string xNome;
  std::string xFant;
  TenderEmit enderEmit;
  std::string IE;
  std::string IEST;
  std::string IM;
  std::string CNAE;
  TCRT CRT{2};  // code "3", regime normal
  std::string ISUFEmit;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CNPJCPF", &TEmit::CNPJCPF);
    v.Field("xNome", &TEmit::xNome);
    v.Field("xFant", &TEmit::xFant);
    v.Group("enderEmit", &TEmit::enderEmit);
    v.Field("IE", &TEmit::IE);
    v.Field("IEST", &TEmit::IEST);
    v.Field("IM", &TEmit::IM);
    v.Field("CNAE", &TEmit::CNAE);
    v.Field("CRT", &TEmit::CRT);
    v.Field("ISUFEmit", &TEmit::ISUFEmit);
  }
};

// The dest group. CNPJCPF and idEstrangeiro are separate strings that both default to empty;
// nothing here makes them exclusive of each other.
struct TDest {
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string xNome;
  TEnderDest enderDest;
  // Value-initialised to its first ordinal, like the other codes without an explicit default.
  TindIEDest indIEDest{};
  std::string IE;
  std::string ISUF;
  std::string IM;
  std::string email;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CNPJCPF", &TDest::CNPJCPF);
    v.Field("idEstrangeiro", &TDest::idEstrangeiro);
    v.Field("xNome", &TDest::xNome);
    v.Group("enderDest", &TDest::enderDest);
    v.Field("indIEDest", &TDest::indIEDest);
    v.Field("IE", &TDest::IE);
    v.Field("ISUF", &TDest::ISUF);
    v.Field("IM", &TDest::IM);
    v.Field("email", &TDest::email);
  }
};

// The prod group of one item. vProd is stored as it was read; nothing here recomputes it from qCom
// and vUnCom, so an edit to one does not change the other.
struct TProd {
  std::string cProd;
  int nItem = 0;  // 1-based position of the item in the document
  std::string cEAN;
  std::string xProd;
  std::string NCM;
  std::string EXTIPI;
  std::string CFOP;
  std::string uCom;
  Currency qCom;
  double vUnCom = 0;
  Currency vProd;
  std::string cEANTrib;
  std::string uTrib;
  Currency qTrib;
  double vUnTrib = 0;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vOutro;
  TindTot indTot{};
  // The repeating sub-groups of prod (DI, detExport, rastro, med, arma, NVE, gCred) are separate
  // owning lists. veicProd and comb are single groups, present even when the item is neither a
  // vehicle nor a fuel.
  TDICollection DI;
  std::string xPed;
  std::string nItemPed;
  TdetExportCollection detExport;
  TRastroCollection rastro;
  // Always present. An item that is not a vehicle keeps this group's defaults.
  TveicProd veicProd;
  TMedCollection med;
  TArmaCollection arma;
  TComb comb;
  std::string nRECOPI;
  std::string nFCI;
  TNVECollection NVE;
  std::string CEST;
  TindEscala indEscala{2};  // the empty code
  std::string CNPJFab;
  std::string cBenef;
  std::string cBarra;
  std::string cBarraTrib;
  TCredPresumidoCollection gCred;
  TIndicadorEx indBemMovelUsado{};
  TTpCredPresIBSZFM tpCredPresIBSZFM{};

  // Takes the value by copy and moves it into CFOP, so a caller passing a temporary pays for no
  // extra copy. It does not check the code's form.
  void SetCFOP(std::string value) { CFOP = std::move(value); }

  template <class V>
  static void VisitFields(V& v) {
    v.Field("cProd", &TProd::cProd);
    v.Field("nItem", &TProd::nItem);
    v.Field("cEAN", &TProd::cEAN);
    v.Field("xProd", &TProd::xProd);
    v.Field("NCM", &TProd::NCM);
    v.Field("EXTIPI", &TProd::EXTIPI);
    v.Field("CFOP", &TProd::CFOP);
    v.Field("uCom", &TProd::uCom);
    v.Field("qCom", &TProd::qCom);
    v.Field("vUnCom", &TProd::vUnCom);
    v.Field("vProd", &TProd::vProd);
    v.Field("cEANTrib", &TProd::cEANTrib);
    v.Field("uTrib", &TProd::uTrib);
    v.Field("qTrib", &TProd::qTrib);
    v.Field("vUnTrib", &TProd::vUnTrib);
    v.Field("vFrete", &TProd::vFrete);
    v.Field("vSeg", &TProd::vSeg);
    v.Field("vDesc", &TProd::vDesc);
    v.Field("vOutro", &TProd::vOutro);
    v.Field("indTot", &TProd::indTot);
    v.List("DI", &TProd::DI);
    v.Field("xPed", &TProd::xPed);
    v.Field("nItemPed", &TProd::nItemPed);
    v.List("detExport", &TProd::detExport);
    v.List("rastro", &TProd::rastro);
    v.Group("veicProd", &TProd::veicProd);
    v.List("med", &TProd::med);
    v.List("arma", &TProd::arma);
    v.Group("comb", &TProd::comb);
    v.Field("nRECOPI", &TProd::nRECOPI);
    v.Field("nFCI", &TProd::nFCI);
    v.List("NVE", &TProd::NVE);
    v.Field("CEST", &TProd::CEST);
    v.Field("indEscala", &TProd::indEscala);
    v.Field("CNPJFab", &TProd::CNPJFab);
    v.Field("cBenef", &TProd::cBenef);
    v.Field("cBarra", &TProd::cBarra);
    v.Field("cBarraTrib", &TProd::cBarraTrib);
    v.List("gCred", &TProd::gCred);
    v.Field("indBemMovelUsado", &TProd::indBemMovelUsado);
    v.Field("tpCredPresIBSZFM", &TProd::tpCredPresIBSZFM);
  }
};

// One object for whichever ICMS variant the item carries (ICMS00 ... ICMS90, ICMSSN101 ...
// ICMSSN900, ICMSPart, ICMSST).
struct TICMS {
  // One member per tag across every variant. A tag used by several variants, such as vBC, pICMS or
  // vICMS, lands in the same member whichever variant supplied it.
  TOrigemMercadoria orig{};
  TCSTIcms CST{};
  // CST and CSOSN are both held, and each starts at its first ordinal. Only one of them is filled
  // from the document.
  TCSOSNIcms CSOSN{};
  TmodBC modBC{};
  Currency pRedBC;
  Currency vBC;
  Currency pICMS;
  Currency vICMS;
  TmodBCST modBCST{};
  Currency pMVAST;
  Currency pRedBCST;
  Currency vBCST;
  Currency pICMSST;
  Currency vICMSST;
  std::string UFST;
  Currency pBCOp;
  Currency vBCSTRet;
  Currency vICMSSTRet;
  TmotDesICMS motDesICMS{};
  Currency pCredSN;
  Currency vCredICMSSN;
  Currency vBCSTDest;
  Currency vICMSSTDest;
  Currency vICMSDeson;
  Currency vICMSOp;
  Currency pDif;
  Currency vICMSDif;
  Currency vBCFCP;
  Currency pFCP;
  Currency vFCP;
  Currency vBCFCPST;
  Currency pFCPST;
  Currency vFCPST;
  Currency vBCFCPSTRet;
  Currency pFCPSTRet;
  Currency vFCPSTRet;
  Currency pST;
  Currency pRedBCEfet;
  Currency vBCEfet;
  Currency pICMSEfet;
  Currency vICMSEfet;
  Currency vICMSSubstituto;
  Currency vICMSSTDeson;
  // Same enumeration as motDesICMS, but a separate member for the relief under substitution.
  TmotDesICMS motDesICMSST{};
  Currency vFCPDif;
  Currency vFCPEfet;
  Currency pFCPDif;
  // The monophasic members (adRemICMS through qBCMonoRet) are Currency, like the rest of the
  // classic group, so their ad-rem rates and base quantities are limited to four decimals.
  Currency adRemICMS;
  Currency vICMSMono;
  Currency adRemICMSReten;
  Currency vICMSMonoReten;
  Currency vICMSMonoDif;
  Currency qBCMonoDif;
  Currency adRemICMSDif;
  Currency adRemICMSRet;
  Currency vICMSMonoRet;
  Currency qBCMono;
  Currency qBCMonoReten;
  Currency pRedAdRem;
  TmotRedAdRem motRedAdRem{};
  Currency vICMSMonoOp;
  Currency qBCMonoRet;
  // Ordinal 0 is the empty code, 1 the code "1" (deduct the relief), 2 the code "0".
  TIndicadorEx indDeduzDeson{0};
  std::string cBenefRBC;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("orig", &TICMS::orig);
    v.Field("CST", &TICMS::CST);
    v.Field("CSOSN", &TICMS::CSOSN);
    v.Field("modBC", &TICMS::modBC);
    v.Field("pRedBC", &TICMS::pRedBC);
    v.Field("vBC", &TICMS::vBC);
    v.Field("pICMS", &TICMS::pICMS);
    v.Field("vICMS", &TICMS::vICMS);
    v.Field("modBCST", &TICMS::modBCST);
    v.Field("pMVAST", &TICMS::pMVAST);
    v.Field("pRedBCST", &TICMS::pRedBCST);
    v.Field("vBCST", &TICMS::vBCST);
    v.Field("pICMSST", &TICMS::pICMSST);
    v.Field("vICMSST", &TICMS::vICMSST);
    v.Field("UFST", &TICMS::UFST);
    v.Field("pBCOp", &TICMS::pBCOp);
    v.Field("vBCSTRet", &TICMS::vBCSTRet);
    v.Field("vICMSSTRet", &TICMS::vICMSSTRet);
    v.Field("motDesICMS", &TICMS::motDesICMS);
    v.Field("pCredSN", &TICMS::pCredSN);
    v.Field("vCredICMSSN", &TICMS::vCredICMSSN);
    v.Field("vBCSTDest", &TICMS::vBCSTDest);
    v.Field("vICMSSTDest", &TICMS::vICMSSTDest);
    v.Field("vICMSDeson", &TICMS::vICMSDeson);
    v.Field("vICMSOp", &TICMS::vICMSOp);
    v.Field("pDif", &TICMS::pDif);
    v.Field("vICMSDif", &TICMS::vICMSDif);
    v.Field("vBCFCP", &TICMS::vBCFCP);
    v.Field("pFCP", &TICMS::pFCP);
    v.Field("vFCP", &TICMS::vFCP);
    v.Field("vBCFCPST", &TICMS::vBCFCPST);
    v.Field("pFCPST", &TICMS::pFCPST);
    v.Field("vFCPST", &TICMS::vFCPST);
    v.Field("vBCFCPSTRet", &TICMS::vBCFCPSTRet);
    v.Field("pFCPSTRet", &TICMS::pFCPSTRet);
    v.Field("vFCPSTRet", &TICMS::vFCPSTRet);
    v.Field("pST", &TICMS::pST);
    v.Field("pRedBCEfet", &TICMS::pRedBCEfet);
    v.Field("vBCEfet", &TICMS::vBCEfet);
    v.Field("pICMSEfet", &TICMS::pICMSEfet);
    v.Field("vICMSEfet", &TICMS::vICMSEfet);
    v.Field("vICMSSubstituto", &TICMS::vICMSSubstituto);
    v.Field("vICMSSTDeson", &TICMS::vICMSSTDeson);
    v.Field("motDesICMSST", &TICMS::motDesICMSST);
    v.Field("vFCPDif", &TICMS::vFCPDif);
    v.Field("vFCPEfet", &TICMS::vFCPEfet);
    v.Field("pFCPDif", &TICMS::pFCPDif);
    v.Field("adRemICMS", &TICMS::adRemICMS);
    v.Field("vICMSMono", &TICMS::vICMSMono);
    v.Field("adRemICMSReten", &TICMS::adRemICMSReten);
    v.Field("vICMSMonoReten", &TICMS::vICMSMonoReten);
    v.Field("vICMSMonoDif", &TICMS::vICMSMonoDif);
    v.Field("qBCMonoDif", &TICMS::qBCMonoDif);
    v.Field("adRemICMSDif", &TICMS::adRemICMSDif);
    v.Field("adRemICMSRet", &TICMS::adRemICMSRet);
    v.Field("vICMSMonoRet", &TICMS::vICMSMonoRet);
    v.Field("qBCMono", &TICMS::qBCMono);
    v.Field("qBCMonoReten", &TICMS::qBCMonoReten);
    v.Field("pRedAdRem", &TICMS::pRedAdRem);
    v.Field("motRedAdRem", &TICMS::motRedAdRem);
    v.Field("vICMSMonoOp", &TICMS::vICMSMonoOp);
    v.Field("qBCMonoRet", &TICMS::qBCMonoRet);
    v.Field("indDeduzDeson", &TICMS::indDeduzDeson);
    v.Field("cBenefRBC", &TICMS::cBenefRBC);
  }
};

// The IPI group, held flat. qSelo is an int, while the other quantity, qUnid, is Currency.
struct TIPI {
  std::string clEnq;
  std::string CNPJProd;
  std::string cSelo;
  int qSelo = 0;
  std::string cEnq;
  TCSTIpi CST{};
  Currency vBC;
  Currency qUnid;
  Currency vUnid;
  Currency pIPI;
  Currency vIPI;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("clEnq", &TIPI::clEnq);
    v.Field("CNPJProd", &TIPI::CNPJProd);
    v.Field("cSelo", &TIPI::cSelo);
    v.Field("qSelo", &TIPI::qSelo);
    v.Field("cEnq", &TIPI::cEnq);
    v.Field("CST", &TIPI::CST);
    v.Field("vBC", &TIPI::vBC);
    v.Field("qUnid", &TIPI::qUnid);
    v.Field("vUnid", &TIPI::vUnid);
    v.Field("pIPI", &TIPI::pIPI);
    v.Field("vIPI", &TIPI::vIPI);
  }
};

// Import-tax values, all Currency; the group has no codes.
struct TII {
  Currency vBC;
  Currency vDespAdu;
  Currency vII;
  Currency vIOF;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBC", &TII::vBC);
    v.Field("vDespAdu", &TII::vDespAdu);
    v.Field("vII", &TII::vII);
    v.Field("vIOF", &TII::vIOF);
  }
};

// The percentage pair (vBC, pPIS) and the quantity pair (qBCProd, vAliqProd) sit side by side, and
// both default to zero.
struct TPIS {
  TCSTPIS CST{};
  Currency vBC;
  Currency pPIS;
  Currency vPIS;
  Currency qBCProd;
  Currency vAliqProd;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CST", &TPIS::CST);
    v.Field("vBC", &TPIS::vBC);
    v.Field("pPIS", &TPIS::pPIS);
    v.Field("vPIS", &TPIS::vPIS);
    v.Field("qBCProd", &TPIS::qBCProd);
    v.Field("vAliqProd", &TPIS::vAliqProd);
  }
};

// Here qBCProd and vAliqProd come before vPIS, unlike TPIS. The visit follows the members, so a
// dump lists the shared tags in a different order for the two groups.
struct TPISST {
  Currency vBC;
  Currency pPIS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vPIS;
  TindSomaPISST indSomaPISST{};

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBC", &TPISST::vBC);
    v.Field("pPIS", &TPISST::pPIS);
    v.Field("qBCProd", &TPISST::qBCProd);
    v.Field("vAliqProd", &TPISST::vAliqProd);
    v.Field("vPIS", &TPISST::vPIS);
    v.Field("indSomaPISST", &TPISST::indSomaPISST);
  }
};

// vAliqProd comes before qBCProd, the reverse of TPIS, and the visit order follows this.
struct TCOFINS {
  TCSTCofins CST{};
  Currency vBC;
  Currency pCOFINS;
  Currency vCOFINS;
  Currency vAliqProd;
  Currency qBCProd;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CST", &TCOFINS::CST);
    v.Field("vBC", &TCOFINS::vBC);
    v.Field("pCOFINS", &TCOFINS::pCOFINS);
    v.Field("vCOFINS", &TCOFINS::vCOFINS);
    v.Field("vAliqProd", &TCOFINS::vAliqProd);
    v.Field("qBCProd", &TCOFINS::qBCProd);
  }
};

// Laid out like TPISST, with indSomaCOFINSST last; a dump shows the same tag order for both
// groups.
struct TCOFINSST {
  Currency vBC;
  Currency pCOFINS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCOFINS;
  TindSomaCOFINSST indSomaCOFINSST{};

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBC", &TCOFINSST::vBC);
    v.Field("pCOFINS", &TCOFINSST::pCOFINS);
    v.Field("qBCProd", &TCOFINSST::qBCProd);
    v.Field("vAliqProd", &TCOFINSST::vAliqProd);
    v.Field("vCOFINS", &TCOFINSST::vCOFINS);
    v.Field("indSomaCOFINSST", &TCOFINSST::indSomaCOFINSST);
  }
};

// cMunFG and cMun are two separate municipality codes, both 0 when absent. cPais gets no 1058
// default, unlike the addresses.
struct TISSQN {
  Currency vBC;
  Currency vAliq;
  Currency vISSQN;
  int cMunFG = 0;
  std::string cListServ;
  TcSitTrib cSitTrib{};
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  Currency vISSRet;
  TindISS indISS{};
  std::string cServico;
  int cMun = 0;
  int cPais = 0;
  std::string nProcesso;
  TindIncentivo indIncentivo{};

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBC", &TISSQN::vBC);
    v.Field("vAliq", &TISSQN::vAliq);
    v.Field("vISSQN", &TISSQN::vISSQN);
    v.Field("cMunFG", &TISSQN::cMunFG);
    v.Field("cListServ", &TISSQN::cListServ);
    v.Field("cSitTrib", &TISSQN::cSitTrib);
    v.Field("vDeducao", &TISSQN::vDeducao);
    v.Field("vOutro", &TISSQN::vOutro);
    v.Field("vDescIncond", &TISSQN::vDescIncond);
    v.Field("vDescCond", &TISSQN::vDescCond);
    v.Field("vISSRet", &TISSQN::vISSRet);
    v.Field("indISS", &TISSQN::indISS);
    v.Field("cServico", &TISSQN::cServico);
    v.Field("cMun", &TISSQN::cMun);
    v.Field("cPais", &TISSQN::cPais);
    v.Field("nProcesso", &TISSQN::nProcesso);
    v.Field("indIncentivo", &TISSQN::indIncentivo);
  }
};

// The interstate destination-share group. Its rates (pFCPUFDest, pICMSUFDest, pICMSInter,
// pICMSInterPart) are Currency, so they keep four decimals.
struct TICMSUFDest {
  Currency vBCUFDest;
  Currency vBCFCPUFDest;
  Currency pFCPUFDest;
  Currency pICMSUFDest;
  Currency pICMSInter;
  Currency pICMSInterPart;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBCUFDest", &TICMSUFDest::vBCUFDest);
    v.Field("vBCFCPUFDest", &TICMSUFDest::vBCFCPUFDest);
    v.Field("pFCPUFDest", &TICMSUFDest::pFCPUFDest);
    v.Field("pICMSUFDest", &TICMSUFDest::pICMSUFDest);
    v.Field("pICMSInter", &TICMSUFDest::pICMSInter);
    v.Field("pICMSInterPart", &TICMSUFDest::pICMSInterPart);
    v.Field("vFCPUFDest", &TICMSUFDest::vFCPUFDest);
    v.Field("vICMSUFDest", &TICMSUFDest::vICMSUFDest);
    v.Field("vICMSUFRemet", &TICMSUFDest::vICMSUFRemet);
  }
};

// Every tax group of an item is a member, constructed with its defaults whether or not the item
// carried it. Being present therefore says nothing about the document; a consumer has to read
// codes and values. TgIS and TIBSCBS are declared outside this file.
struct TImposto {
  Currency vTotTrib;
  TICMS ICMS;
  TIPI IPI;
  TII II;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
  TICMSUFDest ICMSUFDest;
  TgIS IS;
  TIBSCBS IBSCBS;

  template <class V>
  static void VisitFields(V& v) {
    // vTotTrib is the one plain field, and it is listed ahead of the groups, so the visitor meets
    // it before any sub-group.
    v.Field("vTotTrib", &TImposto::vTotTrib);
    v.Group("ICMS", &TImposto::ICMS);
    v.Group("IPI", &TImposto::IPI);
    v.Group("II", &TImposto::II);
    v.Group("PIS", &TImposto::PIS);
    v.Group("PISST", &TImposto::PISST);
    v.Group("COFINS", &TImposto::COFINS);
    v.Group("COFINSST", &TImposto::COFINSST);
    v.Group("ISSQN", &TImposto::ISSQN);
    v.Group("ICMSUFDest", &TImposto::ICMSUFDest);
    v.Group("IS", &TImposto::IS);
    v.Group("IBSCBS", &TImposto::IBSCBS);
  }
};

// One det element. Items live in TNFe::Det behind unique_ptr, so a reference to one item stays
// valid while others are appended, and it ends only when Det is cleared or destroyed.
struct TDetCollectionItem {
  TProd Prod;
  TImposto Imposto;
  Currency pDevol;
  Currency vIPIDevol;  // from impostoDevol
  std::string infAdProd;
  // Here obsCont and obsFisco are single TobsItem groups. At document level, in TInfAdic, the same
  // names are owning lists of another item type.
  TobsItem obsCont;
  TobsItem obsFisco;
  Currency vItem;
  TDFeReferenciado DFeReferenciado;

  template <class V>
  static void VisitFields(V& v) {
    v.Group("Prod", &TDetCollectionItem::Prod);
    v.Group("Imposto", &TDetCollectionItem::Imposto);
    v.Field("pDevol", &TDetCollectionItem::pDevol);
    v.Field("vIPIDevol", &TDetCollectionItem::vIPIDevol);
    v.Field("infAdProd", &TDetCollectionItem::infAdProd);
    v.Group("obsCont", &TDetCollectionItem::obsCont);
    v.Group("obsFisco", &TDetCollectionItem::obsFisco);
    v.Field("vItem", &TDetCollectionItem::vItem);
    v.Group("DFeReferenciado", &TDetCollectionItem::DFeReferenciado);
  }
};
using TDetCollection = TDfxObjectList<TDetCollectionItem>;

// The document totals as they were read. Nothing here sums them from the items, so they can
// disagree with Det once either side is edited.
struct TICMSTot {
  Currency vBC;
  Currency vICMS;
  Currency vICMSDeson;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;
  Currency vFCP;
  Currency vBCST;
  Currency vST;
  Currency vFCPST;
  Currency vFCPSTRet;
  Currency vProd;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vII;
  Currency vIPI;
  Currency vIPIDevol;
  Currency vPIS;
  Currency vCOFINS;
  Currency vOutro;
  Currency vNF;
  Currency vTotTrib;
  Currency vICMSMono;
  Currency vICMSMonoReten;
  Currency vICMSMonoRet;
  Currency qBCMono;
  Currency qBCMonoReten;
  Currency qBCMonoRet;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBC", &TICMSTot::vBC);
    v.Field("vICMS", &TICMSTot::vICMS);
    v.Field("vICMSDeson", &TICMSTot::vICMSDeson);
    v.Field("vFCPUFDest", &TICMSTot::vFCPUFDest);
    v.Field("vICMSUFDest", &TICMSTot::vICMSUFDest);
    v.Field("vICMSUFRemet", &TICMSTot::vICMSUFRemet);
    v.Field("vFCP", &TICMSTot::vFCP);
    v.Field("vBCST", &TICMSTot::vBCST);
    v.Field("vST", &TICMSTot::vST);
    v.Field("vFCPST", &TICMSTot::vFCPST);
    v.Field("vFCPSTRet", &TICMSTot::vFCPSTRet);
    v.Field("vProd", &TICMSTot::vProd);
    v.Field("vFrete", &TICMSTot::vFrete);
    v.Field("vSeg", &TICMSTot::vSeg);
    v.Field("vDesc", &TICMSTot::vDesc);
    v.Field("vII", &TICMSTot::vII);
    v.Field("vIPI", &TICMSTot::vIPI);
    v.Field("vIPIDevol", &TICMSTot::vIPIDevol);
    v.Field("vPIS", &TICMSTot::vPIS);
    v.Field("vCOFINS", &TICMSTot::vCOFINS);
    v.Field("vOutro", &TICMSTot::vOutro);
    v.Field("vNF", &TICMSTot::vNF);
    v.Field("vTotTrib", &TICMSTot::vTotTrib);
    v.Field("vICMSMono", &TICMSTot::vICMSMono);
    v.Field("vICMSMonoReten", &TICMSTot::vICMSMonoReten);
    v.Field("vICMSMonoRet", &TICMSTot::vICMSMonoRet);
    v.Field("qBCMono", &TICMSTot::qBCMono);
    v.Field("qBCMonoReten", &TICMSTot::qBCMonoReten);
    v.Field("qBCMonoRet", &TICMSTot::qBCMonoRet);
  }
};

// The service totals. dCompet is the group's only date and is listed with Date.
struct TISSQNtot {
  Currency vServ;
  Currency vBC;
  Currency vISS;
  Currency vPIS;
  Currency vCOFINS;
  TDateTime dCompet = 0;
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  Currency vISSRet;
  TRegTribISSQN cRegTrib{};

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vServ", &TISSQNtot::vServ);
    v.Field("vBC", &TISSQNtot::vBC);
    v.Field("vISS", &TISSQNtot::vISS);
    v.Field("vPIS", &TISSQNtot::vPIS);
    v.Field("vCOFINS", &TISSQNtot::vCOFINS);
    v.Date("dCompet", &TISSQNtot::dCompet);
    v.Field("vDeducao", &TISSQNtot::vDeducao);
    v.Field("vOutro", &TISSQNtot::vOutro);
    v.Field("vDescIncond", &TISSQNtot::vDescIncond);
    v.Field("vDescCond", &TISSQNtot::vDescCond);
    v.Field("vISSRet", &TISSQNtot::vISSRet);
    v.Field("cRegTrib", &TISSQNtot::cRegTrib);
  }
};

// The retained-tax values, all Currency and all zero until set.
struct TretTrib {
  Currency vRetPIS;
  Currency vRetCOFINS;
  Currency vRetCSLL;
  Currency vBCIRRF;
  Currency vIRRF;
  Currency vBCRetPrev;
  Currency vRetPrev;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vRetPIS", &TretTrib::vRetPIS);
    v.Field("vRetCOFINS", &TretTrib::vRetCOFINS);
    v.Field("vRetCSLL", &TretTrib::vRetCSLL);
    v.Field("vBCIRRF", &TretTrib::vBCIRRF);
    v.Field("vIRRF", &TretTrib::vIRRF);
    v.Field("vBCRetPrev", &TretTrib::vBCRetPrev);
    v.Field("vRetPrev", &TretTrib::vRetPrev);
  }
};

// The total group. vNFTot is a double, while ICMSTot.vNF is Currency. They are separate members
// and neither is derived from the other here.
struct TTotal {
  TICMSTot ICMSTot;
  TISSQNtot ISSQNtot;
  TretTrib retTrib;
  TISTot ISTot;
  TIBSCBSTot IBSCBSTot;
  double vNFTot = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Group("ICMSTot", &TTotal::ICMSTot);
    v.Group("ISSQNtot", &TTotal::ISSQNtot);
    v.Group("retTrib", &TTotal::retTrib);
    v.Group("ISTot", &TTotal::ISTot);
    v.Group("IBSCBSTot", &TTotal::IBSCBSTot);
    v.Field("vNFTot", &TTotal::vNFTot);
  }
};

// vLiq is stored as read, not computed. For example, vOrig 100 and vDesc 10 do not set vLiq to 90
// here.
struct TFat {
  std::string nFat;
  Currency vOrig;
  Currency vDesc;
  Currency vLiq;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("nFat", &TFat::nFat);
    v.Field("vOrig", &TFat::vOrig);
    v.Field("vDesc", &TFat::vDesc);
    v.Field("vLiq", &TFat::vLiq);
  }
};

// One instalment. nDup is a string, so a number such as 001 keeps its zeros.
struct TDupCollectionItem {
  std::string nDup;
  TDateTime dVenc = 0;  // date only
  Currency vDup;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("nDup", &TDupCollectionItem::nDup);
    v.Date("dVenc", &TDupCollectionItem::dVenc);
    v.Field("vDup", &TDupCollectionItem::vDup);
  }
};
using TDupCollection = TDfxObjectList<TDupCollectionItem>;

// The cobr group. Fat is always present; Dup starts empty and owns its instalments.
struct TCobr {
  TFat Fat;
  TDupCollection Dup;

  template <class V>
  static void VisitFields(V& v) {
    v.Group("Fat", &TCobr::Fat);
    v.List("Dup", &TCobr::Dup);
  }
};

// One detPag, with its card group flattened into it.
struct TpagCollectionItem {
  // tPag starts at its first ordinal, unlike tBand and indPag below, which start at their empty
  // codes.
  TtPag tPag{};
  std::string xPag;
  Currency vPag;
  TtpIntegra tpIntegra{};
  std::string CNPJ;  // of card
  // An empty card-brand code is 255, not the first brand.
  TdfxBandeiraCartao tBand{255};
  std::string cAut;
  TdfxIndicadorPagamento indPag{3};  // the empty code
  // The payment date, listed with Date, and 0 until set.
  TDateTime dPag = 0;
  std::string CNPJPag;
  std::string UFPag;
  std::string CNPJReceb;
  std::string idTermPag;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("tPag", &TpagCollectionItem::tPag);
    v.Field("xPag", &TpagCollectionItem::xPag);
    v.Field("vPag", &TpagCollectionItem::vPag);
    v.Field("tpIntegra", &TpagCollectionItem::tpIntegra);
    v.Field("CNPJ", &TpagCollectionItem::CNPJ);
    v.Field("tBand", &TpagCollectionItem::tBand);
    v.Field("cAut", &TpagCollectionItem::cAut);
    v.Field("indPag", &TpagCollectionItem::indPag);
    v.Date("dPag", &TpagCollectionItem::dPag);
    v.Field("CNPJPag", &TpagCollectionItem::CNPJPag);
    v.Field("UFPag", &TpagCollectionItem::UFPag);
    v.Field("CNPJReceb", &TpagCollectionItem::CNPJReceb);
    v.Field("idTermPag", &TpagCollectionItem::idTermPag);
  }
};

// The pag group: its items are the detPag entries.
class TpagCollection : public TDfxObjectList<TpagCollectionItem> {
 public:
  // The class is the list itself, so vTroco sits beside the inherited detPag items. TNFe visits
  // the object twice: as a List for the items and as a Group for this field.
  Currency vTroco;

  // Lists vTroco only. The detPag items are reached through the List visit, not from here.
  template <class V>
  static void VisitFields(V& v) {
    v.Field("vTroco", &TpagCollection::vTroco);
  }
};

// One observation, with its attribute and text. It has the same layout as TobsFiscoCollectionItem
// but is a distinct type, so the two lists cannot share items.
struct TobsContCollectionItem {
  std::string xCampo;  // the attribute
  std::string xTexto;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("xCampo", &TobsContCollectionItem::xCampo);
    v.Field("xTexto", &TobsContCollectionItem::xTexto);
  }
};
using TobsContCollection = TDfxObjectList<TobsContCollectionItem>;

struct TobsFiscoCollectionItem {
  std::string xCampo;  // the attribute
  std::string xTexto;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("xCampo", &TobsFiscoCollectionItem::xCampo);
    v.Field("xTexto", &TobsFiscoCollectionItem::xTexto);
  }
};
using TobsFiscoCollection = TDfxObjectList<TobsFiscoCollectionItem>;

// One process reference. nProc is text; indProc and tpAto start at their first ordinals.
struct TprocRefCollectionItem {
  std::string nProc;
  TindProc indProc{};
  TtpAto tpAto{};

  template <class V>
  static void VisitFields(V& v) {
    v.Field("nProc", &TprocRefCollectionItem::nProc);
    v.Field("indProc", &TprocRefCollectionItem::indProc);
    v.Field("tpAto", &TprocRefCollectionItem::tpAto);
  }
};
using TprocRefCollection = TDfxObjectList<TprocRefCollectionItem>;

// The infAdic group: two free texts and three owning lists that start empty.
struct TInfAdic {
  std::string infAdFisco;
  std::string infCpl;
  TobsContCollection obsCont;
  TobsFiscoCollection obsFisco;
  TprocRefCollection procRef;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("infAdFisco", &TInfAdic::infAdFisco);
    v.Field("infCpl", &TInfAdic::infCpl);
    v.List("obsCont", &TInfAdic::obsCont);
    v.List("obsFisco", &TInfAdic::obsFisco);
    v.List("procRef", &TInfAdic::procRef);
  }
};

// The authorisation protocol (protNFe/infProt). The four construction texts describe a protocol
// wrapper, which this system never writes; a document passes them empty.
class TProcDFe {
 public:
  // Each argument defaults to empty and is moved into its member. TNFe::procNFe is
  // default-constructed, so all four stay empty there.
  TProcDFe(std::string versao = {}, std::string xmlns = {}, std::string tag_wrapper = {},
           std::string tag_document = {})
      : Versao(std::move(versao)),
        Xmlns(std::move(xmlns)),
        TagWrapper(std::move(tag_wrapper)),
        TagDocument(std::move(tag_document)) {}

  // Versao is text, while TinfNFe::versao is a double; the two are not linked.
  std::string Versao;
  std::string Xmlns;
  std::string TagWrapper;
  std::string TagDocument;

  // The infProt fields. dhRecbto is the only date. cStat and cMsg are ints, 0 until set.
  TDfxTipoAmbiente tpAmb{};
  std::string verAplic;
  std::string chNFe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  int cMsg = 0;
  std::string xMsg;

  template <class V>
  static void VisitFields(V& v) {
    // The four wrapper texts are listed like any other field, so a dump shows them even though
    // they are empty.
    v.Field("Versao", &TProcDFe::Versao);
    v.Field("Xmlns", &TProcDFe::Xmlns);
    v.Field("TagWrapper", &TProcDFe::TagWrapper);
    v.Field("TagDocument", &TProcDFe::TagDocument);
    v.Field("tpAmb", &TProcDFe::tpAmb);
    v.Field("verAplic", &TProcDFe::verAplic);
    v.Field("chNFe", &TProcDFe::chNFe);
    v.Date("dhRecbto", &TProcDFe::dhRecbto);
    v.Field("nProt", &TProcDFe::nProt);
    v.Field("digVal", &TProcDFe::digVal);
    v.Field("cStat", &TProcDFe::cStat);
    v.Field("xMotivo", &TProcDFe::xMotivo);
    v.Field("cMsg", &TProcDFe::cMsg);
    v.Field("xMsg", &TProcDFe::xMsg);
  }
};

// The root of the model. Every group is a value member and every repeating group an owning list,
// so the TNFe owns the whole tree and destroying it frees every item.
class TNFe {
 public:
  //! An empty document: every group present with its defaults, both addresses in Brazil.
  TNFe();
  // Copying is deleted. A deleted copy constructor also suppresses the implicit move, so a TNFe is
  // neither copyable nor movable; keep one instance and pass it by reference.
  TNFe(const TNFe&) = delete;
  TNFe& operator=(const TNFe&) = delete;

  TinfNFe infNFe;
  TIde Ide;
  TEmit Emit;
  TAvulsa Avulsa;
  TDest Dest;
  TRetirada Retirada;
  TEntrega Entrega;
  // The items in document order. Each item's Prod.nItem is a separate member, so its position in
  // Det and its nItem are not tied together here.
  TDetCollection Det;
  TTotal Total;
  TTransp Transp;
  TCobr Cobr;
  // Holds both the detPag items and vTroco (see TpagCollection).
  TpagCollection pag;
  TinfIntermed infIntermed;
  TInfAdic InfAdic;
  TExporta exporta;
  TCompra compra;
  Tcana cana;
  TSignature Signature;
  TProcDFe procNFe;
  TautXMLCollection autXML;
  TinfNFeSupl infNFeSupl;
  TinfRespTec infRespTec;
  Tagropecuario agropecuario;
  TinfPAA infPAA;

  template <class V>
  static void VisitFields(V& v) {
    // Members are visited in declaration order. The one exception is pag, which is visited twice.
    v.Group("infNFe", &TNFe::infNFe);
    v.Group("Ide", &TNFe::Ide);
    v.Group("Emit", &TNFe::Emit);
    v.Group("Avulsa", &TNFe::Avulsa);
    v.Group("Dest", &TNFe::Dest);
    v.Group("Retirada", &TNFe::Retirada);
    v.Group("Entrega", &TNFe::Entrega);
    v.List("Det", &TNFe::Det);
    v.Group("Total", &TNFe::Total);
    v.Group("Transp", &TNFe::Transp);
    v.Group("Cobr", &TNFe::Cobr);
    // pag is visited under the same name twice: as a List for its detPag items, then as a Group
    // for vTroco, which the List visit does not reach.
    v.List("pag", &TNFe::pag);
    v.Group("pag", &TNFe::pag);
    v.Group("infIntermed", &TNFe::infIntermed);
    v.Group("InfAdic", &TNFe::InfAdic);
    v.Group("exporta", &TNFe::exporta);
    v.Group("compra", &TNFe::compra);
    v.Group("cana", &TNFe::cana);
    v.Group("Signature", &TNFe::Signature);
    v.Group("procNFe", &TNFe::procNFe);
    v.List("autXML", &TNFe::autXML);
    v.Group("infNFeSupl", &TNFe::infNFeSupl);
    v.Group("infRespTec", &TNFe::infRespTec);
    v.Group("agropecuario", &TNFe::agropecuario);
    v.Group("infPAA", &TNFe::infPAA);
  }
};
