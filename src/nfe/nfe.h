// TNFe: one NF-e document in memory, as the reader fills it from a stored nfeProc, procNFe or NFe
// and the SPED generation reads it. A tree of plain values named after the layout's tags: every
// group is a member (present, with its defaults, whether or not the document held it) and every
// repeating group an owning list. Money, and the classic tax groups' rates and quantities, are
// Currency (four decimals); unit prices and the tax-reform values are double.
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

struct TinfNFe {
  std::string Id;  // the attribute as written
  double versao = 0;
};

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
  TgCompraGov gCompraGov;
  TgPagAntecipado gPagAntecipado;
  TDateTime dPrevEntrega = 0;
  std::string cIndOp;
};

struct TenderEmit {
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
};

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
};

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
};

struct TDest {
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string xNome;
  TEnderDest enderDest;
  TindIEDest indIEDest{};
  std::string IE;
  std::string ISUF;
  std::string IM;
  std::string email;
};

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
  TDICollection DI;
  std::string xPed;
  std::string nItemPed;
  TdetExportCollection detExport;
  TRastroCollection rastro;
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

  void SetCFOP(std::string value) { CFOP = std::move(value); }
};

// One object for whichever ICMS variant the item carries (ICMS00 ... ICMS90, ICMSSN101 ...
// ICMSSN900, ICMSPart, ICMSST).
struct TICMS {
  TOrigemMercadoria orig{};
  TCSTIcms CST{};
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
  TmotDesICMS motDesICMSST{};
  Currency vFCPDif;
  Currency vFCPEfet;
  Currency pFCPDif;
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
};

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
};

struct TII {
  Currency vBC;
  Currency vDespAdu;
  Currency vII;
  Currency vIOF;
};

struct TPIS {
  TCSTPIS CST{};
  Currency vBC;
  Currency pPIS;
  Currency vPIS;
  Currency qBCProd;
  Currency vAliqProd;
};

struct TPISST {
  Currency vBC;
  Currency pPIS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vPIS;
  TindSomaPISST indSomaPISST{};
};

struct TCOFINS {
  TCSTCofins CST{};
  Currency vBC;
  Currency pCOFINS;
  Currency vCOFINS;
  Currency vAliqProd;
  Currency qBCProd;
};

struct TCOFINSST {
  Currency vBC;
  Currency pCOFINS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCOFINS;
  TindSomaCOFINSST indSomaCOFINSST{};
};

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
};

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
};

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
};

struct TDetCollectionItem {
  TProd Prod;
  TImposto Imposto;
  Currency pDevol;
  Currency vIPIDevol;  // from impostoDevol
  std::string infAdProd;
  TobsItem obsCont;
  TobsItem obsFisco;
  Currency vItem;
  TDFeReferenciado DFeReferenciado;
};
using TDetCollection = TDfxObjectList<TDetCollectionItem>;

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
};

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
};

struct TretTrib {
  Currency vRetPIS;
  Currency vRetCOFINS;
  Currency vRetCSLL;
  Currency vBCIRRF;
  Currency vIRRF;
  Currency vBCRetPrev;
  Currency vRetPrev;
};

struct TTotal {
  TICMSTot ICMSTot;
  TISSQNtot ISSQNtot;
  TretTrib retTrib;
  TISTot ISTot;
  TIBSCBSTot IBSCBSTot;
  double vNFTot = 0;
};

struct TFat {
  std::string nFat;
  Currency vOrig;
  Currency vDesc;
  Currency vLiq;
};

struct TDupCollectionItem {
  std::string nDup;
  TDateTime dVenc = 0;  // date only
  Currency vDup;
};
using TDupCollection = TDfxObjectList<TDupCollectionItem>;

struct TCobr {
  TFat Fat;
  TDupCollection Dup;
};

// One detPag, with its card group flattened into it.
struct TpagCollectionItem {
  TtPag tPag{};
  std::string xPag;
  Currency vPag;
  TtpIntegra tpIntegra{};
  std::string CNPJ;  // of card
  // An empty card-brand code is 255, not the first brand.
  TdfxBandeiraCartao tBand{255};
  std::string cAut;
  TdfxIndicadorPagamento indPag{3};  // the empty code
  TDateTime dPag = 0;
  std::string CNPJPag;
  std::string UFPag;
  std::string CNPJReceb;
  std::string idTermPag;
};

// The pag group: its items are the detPag entries.
class TpagCollection : public TDfxObjectList<TpagCollectionItem> {
 public:
  Currency vTroco;
};

struct TobsContCollectionItem {
  std::string xCampo;  // the attribute
  std::string xTexto;
};
using TobsContCollection = TDfxObjectList<TobsContCollectionItem>;

struct TobsFiscoCollectionItem {
  std::string xCampo;  // the attribute
  std::string xTexto;
};
using TobsFiscoCollection = TDfxObjectList<TobsFiscoCollectionItem>;

struct TprocRefCollectionItem {
  std::string nProc;
  TindProc indProc{};
  TtpAto tpAto{};
};
using TprocRefCollection = TDfxObjectList<TprocRefCollectionItem>;

struct TInfAdic {
  std::string infAdFisco;
  std::string infCpl;
  TobsContCollection obsCont;
  TobsFiscoCollection obsFisco;
  TprocRefCollection procRef;
};

// The authorisation protocol (protNFe/infProt). The four construction texts describe a protocol
// wrapper, which this system never writes; a document passes them empty.
class TProcDFe {
 public:
  TProcDFe(std::string versao = {}, std::string xmlns = {}, std::string tag_wrapper = {},
           std::string tag_document = {})
      : Versao(std::move(versao)),
        Xmlns(std::move(xmlns)),
        TagWrapper(std::move(tag_wrapper)),
        TagDocument(std::move(tag_document)) {}

  std::string Versao;
  std::string Xmlns;
  std::string TagWrapper;
  std::string TagDocument;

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
};

class TNFe {
 public:
  //! An empty document: every group present with its defaults, both addresses in Brazil.
  TNFe();
  TNFe(const TNFe&) = delete;
  TNFe& operator=(const TNFe&) = delete;

  TinfNFe infNFe;
  TIde Ide;
  TEmit Emit;
  TAvulsa Avulsa;
  TDest Dest;
  TRetirada Retirada;
  TEntrega Entrega;
  TDetCollection Det;
  TTotal Total;
  TTransp Transp;
  TCobr Cobr;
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
};
