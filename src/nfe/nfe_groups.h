// The NF-e model's groups that the SPED generation does not read: references, the loose-form
// issuer, pick-up and delivery places, authorised readers, the product's detail groups, transport,
// intermediary, export, purchase, sugar cane, technical responsible, supplementary, agricultural
// and PAA data. Plain values and owning lists, filled by the reader.
// Each group lists its fields in `VisitFields`, as nfe.h describes.
#pragma once

#include <string>

#include "foundation/currency.h"
#include "foundation/date_time.h"
#include "nfe/dfe_conversao.h"
#include "nfe/dfx_object_list.h"
#include "nfe/nfe_conversao.h"

// References (ide/NFref).
struct TRefNF {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJ;
  // Held as a number, whereas TRefNFP::mod below keeps text.
  int mod = 0;
  int serie = 0;
  int nNF = 0;

  // Static and templated on the visitor, so the same list serves any V that offers Field, Date,
  // Group and List. Each call pairs a name with a member pointer. A member left out of this list
  // is never visited, so a new field needs both a member and a line here.
  template <class V>
  static void VisitFields(V& v) {
    v.Field("cUF", &TRefNF::cUF);
    v.Field("AAMM", &TRefNF::AAMM);
    v.Field("CNPJ", &TRefNF::CNPJ);
    v.Field("mod", &TRefNF::mod);
    v.Field("serie", &TRefNF::serie);
    v.Field("nNF", &TRefNF::nNF);
  }
};

struct TRefECF {
  // Value-initialised to ordinal 0, which kTmodECF gives to the empty code; read through the
  // forgiving lookup, an unlisted code lands on 0 as well.
  TmodECF mod{};
  std::string nECF;
  std::string nCOO;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("mod", &TRefECF::mod);
    v.Field("nECF", &TRefECF::nECF);
    v.Field("nCOO", &TRefECF::nCOO);
  }
};

struct TRefNFP {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJCPF;
  std::string IE;
  std::string mod;  // decimal form of the number read
  int serie = 0;
  int nNF = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("cUF", &TRefNFP::cUF);
    v.Field("AAMM", &TRefNFP::AAMM);
    v.Field("CNPJCPF", &TRefNFP::CNPJCPF);
    v.Field("IE", &TRefNFP::IE);
    v.Field("mod", &TRefNFP::mod);
    v.Field("serie", &TRefNFP::serie);
    v.Field("nNF", &TRefNFP::nNF);
  }
};

// Every item holds all three structured references by value, so each entry of the list carries
// refNF, refECF and refNFP groups beside whichever key or group the reader filled; the unused ones
// stay at their defaults.
struct TNFrefCollectionItem {
  std::string refNFe;
  std::string refNFeSig;
  std::string refCTe;
  TRefNF refNF;
  TRefECF refECF;
  TRefNFP refNFP;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("refNFe", &TNFrefCollectionItem::refNFe);
    v.Field("refNFeSig", &TNFrefCollectionItem::refNFeSig);
    v.Field("refCTe", &TNFrefCollectionItem::refCTe);
    // Group is used for members that are structs with their own VisitFields list, here and
    // throughout this file.
    v.Group("refNF", &TNFrefCollectionItem::refNF);
    v.Group("refECF", &TNFrefCollectionItem::refECF);
    v.Group("refNFP", &TNFrefCollectionItem::refNFP);
  }
};
using TNFrefCollection = TDfxObjectList<TNFrefCollectionItem>;

// Parties and places.
struct TAvulsa {
  std::string CNPJ;
  std::string xOrgao;
  std::string matr;
  std::string xAgente;
  std::string fone;
  std::string UF;
  std::string nDAR;
  // Starts at 0 and, like dPag, is visited with Date rather than Field; Currency members such as
  // vDAR go through Field.
  TDateTime dEmi = 0;
  Currency vDAR;
  std::string repEmi;
  TDateTime dPag = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CNPJ", &TAvulsa::CNPJ);
    v.Field("xOrgao", &TAvulsa::xOrgao);
    v.Field("matr", &TAvulsa::matr);
    v.Field("xAgente", &TAvulsa::xAgente);
    v.Field("fone", &TAvulsa::fone);
    v.Field("UF", &TAvulsa::UF);
    v.Field("nDAR", &TAvulsa::nDAR);
    v.Date("dEmi", &TAvulsa::dEmi);
    v.Field("vDAR", &TAvulsa::vDAR);
    v.Field("repEmi", &TAvulsa::repEmi);
    v.Date("dPag", &TAvulsa::dPag);
  }
};

// Same fifteen fields, in the same order and with the same types, as TEntrega. The two are
// separate types, so a change to one layout has to be made in the other by hand.
struct TRetirada {
  std::string CNPJCPF;
  std::string xNome;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  // CEP and cPais are ints, so a leading zero in the text is not part of the stored value.
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
  std::string email;
  std::string IE;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CNPJCPF", &TRetirada::CNPJCPF);
    v.Field("xNome", &TRetirada::xNome);
    v.Field("xLgr", &TRetirada::xLgr);
    v.Field("nro", &TRetirada::nro);
    v.Field("xCpl", &TRetirada::xCpl);
    v.Field("xBairro", &TRetirada::xBairro);
    v.Field("cMun", &TRetirada::cMun);
    v.Field("xMun", &TRetirada::xMun);
    v.Field("UF", &TRetirada::UF);
    v.Field("CEP", &TRetirada::CEP);
    v.Field("cPais", &TRetirada::cPais);
    v.Field("xPais", &TRetirada::xPais);
    v.Field("fone", &TRetirada::fone);
    v.Field("email", &TRetirada::email);
    v.Field("IE", &TRetirada::IE);
  }
};

// Mirrors TRetirada field for field; see the note there.
struct TEntrega {
  std::string CNPJCPF;
  std::string xNome;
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
  std::string email;
  std::string IE;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CNPJCPF", &TEntrega::CNPJCPF);
    v.Field("xNome", &TEntrega::xNome);
    v.Field("xLgr", &TEntrega::xLgr);
    v.Field("nro", &TEntrega::nro);
    v.Field("xCpl", &TEntrega::xCpl);
    v.Field("xBairro", &TEntrega::xBairro);
    v.Field("cMun", &TEntrega::cMun);
    v.Field("xMun", &TEntrega::xMun);
    v.Field("UF", &TEntrega::UF);
    v.Field("CEP", &TEntrega::CEP);
    v.Field("cPais", &TEntrega::cPais);
    v.Field("xPais", &TEntrega::xPais);
    v.Field("fone", &TEntrega::fone);
    v.Field("email", &TEntrega::email);
    v.Field("IE", &TEntrega::IE);
  }
};

// Each authorised reader is one list item that holds only CNPJCPF.
struct TautXMLCollectionItem {
  std::string CNPJCPF;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CNPJCPF", &TautXMLCollectionItem::CNPJCPF);
  }
};
using TautXMLCollection = TDfxObjectList<TautXMLCollectionItem>;

// Text fields only, with no enumerations or amounts.
struct TinfIntermed {
  std::string CNPJ;
  std::string idCadIntTran;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CNPJ", &TinfIntermed::CNPJ);
    v.Field("idCadIntTran", &TinfIntermed::idCadIntTran);
  }
};

struct TinfRespTec {
  std::string CNPJ;
  std::string xContato;
  std::string email;
  std::string fone;
  // The only numeric member of the group; hashCSRT beside it stays text.
  int idCSRT = 0;
  std::string hashCSRT;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CNPJ", &TinfRespTec::CNPJ);
    v.Field("xContato", &TinfRespTec::xContato);
    v.Field("email", &TinfRespTec::email);
    v.Field("fone", &TinfRespTec::fone);
    v.Field("idCSRT", &TinfRespTec::idCSRT);
    v.Field("hashCSRT", &TinfRespTec::hashCSRT);
  }
};

// An item's obsCont / obsFisco.
struct TobsItem {
  std::string xCampo;  // the attribute
  std::string xTexto;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("xCampo", &TobsItem::xCampo);
    v.Field("xTexto", &TobsItem::xTexto);
  }
};

// Product detail groups.
struct TAdiCollectionItem {
  // Items of one DI's adi list; each TDICollectionItem owns its own TAdiCollection, so additions
  // are never shared between DIs.
  int nAdicao = 0;
  int nSeqAdic = 0;
  std::string cFabricante;
  Currency vDescDI;
  std::string nDraw;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("nAdicao", &TAdiCollectionItem::nAdicao);
    v.Field("nSeqAdic", &TAdiCollectionItem::nSeqAdic);
    v.Field("cFabricante", &TAdiCollectionItem::cFabricante);
    v.Field("vDescDI", &TAdiCollectionItem::vDescDI);
    v.Field("nDraw", &TAdiCollectionItem::nDraw);
  }
};
using TAdiCollection = TDfxObjectList<TAdiCollectionItem>;

struct TDICollectionItem {
  std::string nDI;
  TDateTime dDI = 0;
  std::string xLocDesemb;
  std::string UFDesemb;
  TDateTime dDesemb = 0;
  // Value-initialised to ordinal 0, which is code "1" in kTtpViaTransp; tpIntermedio below also
  // starts at ordinal 0, code "1" in kTtpIntermedio.
  TtpViaTransp tpViaTransp{};
  Currency vAFRMM;
  TtpIntermedio tpIntermedio{};
  std::string CNPJCPF;
  std::string UFTerceiro;
  std::string cExportador;
  // A list nested inside a list item: TDICollection holds DIs, and each DI holds its adi list.
  TAdiCollection adi;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("nDI", &TDICollectionItem::nDI);
    v.Date("dDI", &TDICollectionItem::dDI);
    v.Field("xLocDesemb", &TDICollectionItem::xLocDesemb);
    v.Field("UFDesemb", &TDICollectionItem::UFDesemb);
    v.Date("dDesemb", &TDICollectionItem::dDesemb);
    v.Field("tpViaTransp", &TDICollectionItem::tpViaTransp);
    v.Field("vAFRMM", &TDICollectionItem::vAFRMM);
    v.Field("tpIntermedio", &TDICollectionItem::tpIntermedio);
    v.Field("CNPJCPF", &TDICollectionItem::CNPJCPF);
    v.Field("UFTerceiro", &TDICollectionItem::UFTerceiro);
    v.Field("cExportador", &TDICollectionItem::cExportador);
    v.List("adi", &TDICollectionItem::adi);
  }
};
using TDICollection = TDfxObjectList<TDICollectionItem>;

struct TdetExportCollectionItem {
  std::string nDraw;
  std::string nRE;
  std::string chNFe;
  // A quantity held as Currency, as qLote and qtde are elsewhere in this file.
  Currency qExport;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("nDraw", &TdetExportCollectionItem::nDraw);
    v.Field("nRE", &TdetExportCollectionItem::nRE);
    v.Field("chNFe", &TdetExportCollectionItem::chNFe);
    v.Field("qExport", &TdetExportCollectionItem::qExport);
  }
};
using TdetExportCollection = TDfxObjectList<TdetExportCollectionItem>;

struct TRastroCollectionItem {
  std::string nLote;
  Currency qLote;
  // Both dates start at 0 and are visited through Date.
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  std::string cAgreg;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("nLote", &TRastroCollectionItem::nLote);
    v.Field("qLote", &TRastroCollectionItem::qLote);
    v.Date("dFab", &TRastroCollectionItem::dFab);
    v.Date("dVal", &TRastroCollectionItem::dVal);
    v.Field("cAgreg", &TRastroCollectionItem::cAgreg);
  }
};
using TRastroCollection = TDfxObjectList<TRastroCollectionItem>;

struct TveicProd {
  // Ordinal 0 stands for code "1" here, because kTtpOp puts "0" last, at ordinal 3.
  TtpOp tpOp{};
  std::string chassi;
  std::string cCor;
  std::string xCor;
  // pot through dist stay text, while anoMod, anoFab, tpVeic, espVeic, lota and tpRest are ints.
  std::string pot;
  std::string cilin;
  std::string pesoL;
  std::string pesoB;
  std::string nSerie;
  std::string tpComb;
  std::string nMotor;
  std::string CMT;
  std::string dist;
  int anoMod = 0;
  int anoFab = 0;
  std::string tpPint;
  int tpVeic = 0;
  int espVeic = 0;
  std::string VIN;
  // Starts at ordinal 0, which is code "1" in kTcondVeic.
  TcondVeic condVeic{};
  std::string cMod;
  std::string cCorDENATRAN;
  int lota = 0;
  int tpRest = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("tpOp", &TveicProd::tpOp);
    v.Field("chassi", &TveicProd::chassi);
    v.Field("cCor", &TveicProd::cCor);
    v.Field("xCor", &TveicProd::xCor);
    v.Field("pot", &TveicProd::pot);
    v.Field("cilin", &TveicProd::cilin);
    v.Field("pesoL", &TveicProd::pesoL);
    v.Field("pesoB", &TveicProd::pesoB);
    v.Field("nSerie", &TveicProd::nSerie);
    v.Field("tpComb", &TveicProd::tpComb);
    v.Field("nMotor", &TveicProd::nMotor);
    v.Field("CMT", &TveicProd::CMT);
    v.Field("dist", &TveicProd::dist);
    v.Field("anoMod", &TveicProd::anoMod);
    v.Field("anoFab", &TveicProd::anoFab);
    v.Field("tpPint", &TveicProd::tpPint);
    v.Field("tpVeic", &TveicProd::tpVeic);
    v.Field("espVeic", &TveicProd::espVeic);
    v.Field("VIN", &TveicProd::VIN);
    v.Field("condVeic", &TveicProd::condVeic);
    v.Field("cMod", &TveicProd::cMod);
    v.Field("cCorDENATRAN", &TveicProd::cCorDENATRAN);
    v.Field("lota", &TveicProd::lota);
    v.Field("tpRest", &TveicProd::tpRest);
  }
};

// Repeats nLote, qLote, dFab and dVal of TRastroCollectionItem with the same types, then adds
// vPMC.
struct TMedCollectionItem {
  std::string cProdANVISA;
  std::string xMotivoIsencao;
  std::string nLote;
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  Currency vPMC;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("cProdANVISA", &TMedCollectionItem::cProdANVISA);
    v.Field("xMotivoIsencao", &TMedCollectionItem::xMotivoIsencao);
    v.Field("nLote", &TMedCollectionItem::nLote);
    v.Field("qLote", &TMedCollectionItem::qLote);
    v.Date("dFab", &TMedCollectionItem::dFab);
    v.Date("dVal", &TMedCollectionItem::dVal);
    v.Field("vPMC", &TMedCollectionItem::vPMC);
  }
};
using TMedCollection = TDfxObjectList<TMedCollectionItem>;

struct TArmaCollectionItem {
  // Ordinal 0 is code "0" in kTtpArma, so the default value and a read "0" cannot be told apart.
  TtpArma tpArma{};
  std::string nSerie;
  std::string nCano;
  std::string descr;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("tpArma", &TArmaCollectionItem::tpArma);
    v.Field("nSerie", &TArmaCollectionItem::nSerie);
    v.Field("nCano", &TArmaCollectionItem::nCano);
    v.Field("descr", &TArmaCollectionItem::descr);
  }
};
using TArmaCollection = TDfxObjectList<TArmaCollectionItem>;

struct TCIDE {
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCIDE;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("qBCProd", &TCIDE::qBCProd);
    v.Field("vAliqProd", &TCIDE::vAliqProd);
    v.Field("vCIDE", &TCIDE::vCIDE);
  }
};

struct TICMSComb {
  Currency vBCICMS;
  Currency vICMS;
  Currency vBCICMSST;
  Currency vICMSST;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBCICMS", &TICMSComb::vBCICMS);
    v.Field("vICMS", &TICMSComb::vICMS);
    v.Field("vBCICMSST", &TICMSComb::vBCICMSST);
    v.Field("vICMSST", &TICMSComb::vICMSST);
  }
};

struct TICMSInter {
  Currency vBCICMSSTDest;
  Currency vICMSSTDest;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBCICMSSTDest", &TICMSInter::vBCICMSSTDest);
    v.Field("vICMSSTDest", &TICMSInter::vICMSSTDest);
  }
};

struct TICMSCons {
  Currency vBCICMSSTCons;
  Currency vICMSSTCons;
  std::string UFcons;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vBCICMSSTCons", &TICMSCons::vBCICMSSTCons);
    v.Field("vICMSSTCons", &TICMSCons::vICMSSTCons);
    v.Field("UFcons", &TICMSCons::UFcons);
  }
};

struct Tencerrante {
  int nBico = 0;
  int nBomba = 0;
  int nTanque = 0;
  Currency vEncIni;
  Currency vEncFin;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("nBico", &Tencerrante::nBico);
    v.Field("nBomba", &Tencerrante::nBomba);
    v.Field("nTanque", &Tencerrante::nTanque);
    v.Field("vEncIni", &Tencerrante::vEncIni);
    v.Field("vEncFin", &Tencerrante::vEncFin);
  }
};

struct TorigCombCollectionItem {
  // The default ordinal 0 is code "0" in kTindImport.
  TindImport indImport{};
  int cUFOrig = 0;
  Currency pOrig;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("indImport", &TorigCombCollectionItem::indImport);
    v.Field("cUFOrig", &TorigCombCollectionItem::cUFOrig);
    v.Field("pOrig", &TorigCombCollectionItem::pOrig);
  }
};
using TorigCombCollection = TDfxObjectList<TorigCombCollectionItem>;

// Mixes plain fields, five nested groups held by value and one owned list. VisitFields lists them
// in declaration order, so pBio is visited after the groups and origComb last.
struct TComb {
  int cProdANP = 0;
  Currency pMixGN;
  std::string descANP;
  Currency pGLP;
  Currency pGNn;
  Currency pGNi;
  Currency vPart;
  std::string CODIF;
  Currency qTemp;
  std::string UFCons;
  TCIDE CIDE;
  TICMSComb ICMSComb;
  TICMSInter ICMSInter;
  TICMSCons ICMSCons;
  Tencerrante encerrante;
  Currency pBio;
  // An owned list; SetorigComb replaces it wholesale by move assignment, so a list passed with
  // std::move is transferred rather than copied.
  TorigCombCollection origComb;

  //! Replaces the origin list (the previous items are freed).
  void SetorigComb(TorigCombCollection list) { origComb = std::move(list); }

  template <class V>
  static void VisitFields(V& v) {
    v.Field("cProdANP", &TComb::cProdANP);
    v.Field("pMixGN", &TComb::pMixGN);
    v.Field("descANP", &TComb::descANP);
    v.Field("pGLP", &TComb::pGLP);
    v.Field("pGNn", &TComb::pGNn);
    v.Field("pGNi", &TComb::pGNi);
    v.Field("vPart", &TComb::vPart);
    v.Field("CODIF", &TComb::CODIF);
    v.Field("qTemp", &TComb::qTemp);
    v.Field("UFCons", &TComb::UFCons);
    v.Group("CIDE", &TComb::CIDE);
    v.Group("ICMSComb", &TComb::ICMSComb);
    v.Group("ICMSInter", &TComb::ICMSInter);
    v.Group("ICMSCons", &TComb::ICMSCons);
    v.Group("encerrante", &TComb::encerrante);
    v.Field("pBio", &TComb::pBio);
    v.List("origComb", &TComb::origComb);
  }
};

struct TNVECollectionItem {
  std::string NVE;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("NVE", &TNVECollectionItem::NVE);
  }
};
using TNVECollection = TDfxObjectList<TNVECollectionItem>;

struct TCredPresumidoCollectionItem {
  std::string cCredPresumido;
  // Both amounts are double, not Currency like vDescDI or vDAR elsewhere in this file.
  double pCredPresumido = 0;
  double vCredPresumido = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("cCredPresumido", &TCredPresumidoCollectionItem::cCredPresumido);
    v.Field("pCredPresumido", &TCredPresumidoCollectionItem::pCredPresumido);
    v.Field("vCredPresumido", &TCredPresumidoCollectionItem::vCredPresumido);
  }
};
using TCredPresumidoCollection = TDfxObjectList<TCredPresumidoCollectionItem>;

// Transport.
struct TTransporta {
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  std::string xEnder;
  std::string xMun;
  std::string UF;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CNPJCPF", &TTransporta::CNPJCPF);
    v.Field("xNome", &TTransporta::xNome);
    v.Field("IE", &TTransporta::IE);
    v.Field("xEnder", &TTransporta::xEnder);
    v.Field("xMun", &TTransporta::xMun);
    v.Field("UF", &TTransporta::UF);
  }
};

struct TretTransp {
  Currency vServ;
  Currency vBCRet;
  Currency pICMSRet;
  Currency vICMSRet;
  std::string CFOP;
  int cMunFG = 0;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("vServ", &TretTransp::vServ);
    v.Field("vBCRet", &TretTransp::vBCRet);
    v.Field("pICMSRet", &TretTransp::pICMSRet);
    v.Field("vICMSRet", &TretTransp::vICMSRet);
    v.Field("CFOP", &TretTransp::CFOP);
    v.Field("cMunFG", &TretTransp::cMunFG);
  }
};

struct TveicTransp {
  std::string placa;
  std::string UF;
  std::string RNTC;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("placa", &TveicTransp::placa);
    v.Field("UF", &TveicTransp::UF);
    v.Field("RNTC", &TveicTransp::RNTC);
  }
};

// Same three fields as TveicTransp, but held as items of TTransp's reboque list.
struct TReboqueCollectionItem {
  std::string placa;
  std::string UF;
  std::string RNTC;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("placa", &TReboqueCollectionItem::placa);
    v.Field("UF", &TReboqueCollectionItem::UF);
    v.Field("RNTC", &TReboqueCollectionItem::RNTC);
  }
};
using TReboqueCollection = TDfxObjectList<TReboqueCollectionItem>;

struct TLacresCollectionItem {
  std::string nLacre;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("nLacre", &TLacresCollectionItem::nLacre);
  }
};
using TLacresCollection = TDfxObjectList<TLacresCollectionItem>;

struct TVolCollectionItem {
  int qVol = 0;
  std::string esp;
  std::string marca;
  std::string nVol;
  Currency pesoL;
  Currency pesoB;
  // Each volume owns its own lacres list, so TTransp's vol is a list of items that each hold a
  // list.
  TLacresCollection lacres;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("qVol", &TVolCollectionItem::qVol);
    v.Field("esp", &TVolCollectionItem::esp);
    v.Field("marca", &TVolCollectionItem::marca);
    v.Field("nVol", &TVolCollectionItem::nVol);
    v.Field("pesoL", &TVolCollectionItem::pesoL);
    v.Field("pesoB", &TVolCollectionItem::pesoB);
    v.List("lacres", &TVolCollectionItem::lacres);
  }
};
using TVolCollection = TDfxObjectList<TVolCollectionItem>;

// Three groups by value and two owned lists; in VisitFields, vagao and balsa come after both
// lists.
struct TTransp {
  // Ordinal 0 is code "0" in kTmodFrete; code "9" reads as ordinal 5.
  TmodFrete modFrete{};
  TTransporta transporta;
  TretTransp retTransp;
  TveicTransp veicTransp;
  TVolCollection vol;
  TReboqueCollection reboque;
  std::string vagao;
  std::string balsa;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("modFrete", &TTransp::modFrete);
    v.Group("transporta", &TTransp::transporta);
    v.Group("retTransp", &TTransp::retTransp);
    v.Group("veicTransp", &TTransp::veicTransp);
    v.List("vol", &TTransp::vol);
    v.List("reboque", &TTransp::reboque);
    v.Field("vagao", &TTransp::vagao);
    v.Field("balsa", &TTransp::balsa);
  }
};

// Other document groups.
struct TExporta {
  // Text fields only.
  std::string UFEmbarq;
  std::string xLocEmbarq;
  std::string UFSaidaPais;
  std::string xLocExporta;
  std::string xLocDespacho;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("UFEmbarq", &TExporta::UFEmbarq);
    v.Field("xLocEmbarq", &TExporta::xLocEmbarq);
    v.Field("UFSaidaPais", &TExporta::UFSaidaPais);
    v.Field("xLocExporta", &TExporta::xLocExporta);
    v.Field("xLocDespacho", &TExporta::xLocDespacho);
  }
};

struct TCompra {
  std::string xNEmp;
  std::string xPed;
  std::string xCont;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("xNEmp", &TCompra::xNEmp);
    v.Field("xPed", &TCompra::xPed);
    v.Field("xCont", &TCompra::xCont);
  }
};

struct TForDiaCollectionItem {
  int dia = 0;  // the attribute
  Currency qtde;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("dia", &TForDiaCollectionItem::dia);
    v.Field("qtde", &TForDiaCollectionItem::qtde);
  }
};
using TForDiaCollection = TDfxObjectList<TForDiaCollectionItem>;

struct TDeducCollectionItem {
  std::string xDed;
  Currency vDed;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("xDed", &TDeducCollectionItem::xDed);
    v.Field("vDed", &TDeducCollectionItem::vDed);
  }
};
using TDeducCollection = TDfxObjectList<TDeducCollectionItem>;

// Two owned lists are interleaved with the totals, and VisitFields keeps the same order: forDia
// sits between ref and the qTot fields, and deduc between qTotGer and vFor.
struct Tcana {
  std::string safra;
  std::string ref;
  TForDiaCollection forDia;
  // The three qTot totals are double, while each forDia item's qtde is Currency.
  double qTotMes = 0;
  double qTotAnt = 0;
  double qTotGer = 0;
  TDeducCollection deduc;
  Currency vFor;
  Currency vTotDed;
  Currency vLiqFor;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("safra", &Tcana::safra);
    v.Field("ref", &Tcana::ref);
    v.List("forDia", &Tcana::forDia);
    v.Field("qTotMes", &Tcana::qTotMes);
    v.Field("qTotAnt", &Tcana::qTotAnt);
    v.Field("qTotGer", &Tcana::qTotGer);
    v.List("deduc", &Tcana::deduc);
    v.Field("vFor", &Tcana::vFor);
    v.Field("vTotDed", &Tcana::vTotDed);
    v.Field("vLiqFor", &Tcana::vLiqFor);
  }
};

struct TinfNFeSupl {
  std::string qrCode;
  std::string urlChave;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("qrCode", &TinfNFeSupl::qrCode);
    v.Field("urlChave", &TinfNFeSupl::urlChave);
  }
};

struct TdefensivoCollectionItem {
  std::string nReceituario;
  std::string CPFRespTec;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("nReceituario", &TdefensivoCollectionItem::nReceituario);
    v.Field("CPFRespTec", &TdefensivoCollectionItem::CPFRespTec);
  }
};
using TdefensivoCollection = TDfxObjectList<TdefensivoCollectionItem>;

struct TguiaTransito {
  std::string UFGuia;
  // Read through the exact, raising conversion: the empty code is ordinal 0, codes "1" to "7" are
  // ordinals 1 to 7, and any other code raises EDfxException instead of falling back to a default.
  TtpGuia tpGuia{};
  std::string serieGuia;
  std::string nGuia;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("UFGuia", &TguiaTransito::UFGuia);
    v.Field("tpGuia", &TguiaTransito::tpGuia);
    v.Field("serieGuia", &TguiaTransito::serieGuia);
    v.Field("nGuia", &TguiaTransito::nGuia);
  }
};

// Pairs an owned list of defensivo items with a single guiaTransito group held by value.
struct Tagropecuario {
  TdefensivoCollection defensivo;
  TguiaTransito guiaTransito;

  template <class V>
  static void VisitFields(V& v) {
    v.List("defensivo", &Tagropecuario::defensivo);
    v.Group("guiaTransito", &Tagropecuario::guiaTransito);
  }
};

// All four members are kept as text, Modulus and Exponent included.
struct TinfPAA {
  std::string CNPJPAA;
  std::string SignatureValue;  // of PAASignature
  std::string Modulus;         // of PAASignature/RSAKeyValue
  std::string Exponent;

  template <class V>
  static void VisitFields(V& v) {
    v.Field("CNPJPAA", &TinfPAA::CNPJPAA);
    v.Field("SignatureValue", &TinfPAA::SignatureValue);
    v.Field("Modulus", &TinfPAA::Modulus);
    v.Field("Exponent", &TinfPAA::Exponent);
  }
};
