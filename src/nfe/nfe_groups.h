// The NF-e model's groups that the SPED generation does not read: references, the loose-form
// issuer, pick-up and delivery places, authorised readers, the product's detail groups, transport,
// intermediary, export, purchase, sugar cane, technical responsible, supplementary, agricultural
// and PAA data. Plain values and owning lists, filled by the reader.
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
  int mod = 0;
  int serie = 0;
  int nNF = 0;
};

struct TRefECF {
  TmodECF mod{};
  std::string nECF;
  std::string nCOO;
};

struct TRefNFP {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJCPF;
  std::string IE;
  std::string mod;  // decimal form of the number read
  int serie = 0;
  int nNF = 0;
};

struct TNFrefCollectionItem {
  std::string refNFe;
  std::string refNFeSig;
  std::string refCTe;
  TRefNF refNF;
  TRefECF refECF;
  TRefNFP refNFP;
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
  TDateTime dEmi = 0;
  Currency vDAR;
  std::string repEmi;
  TDateTime dPag = 0;
};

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
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
  std::string email;
  std::string IE;
};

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
};

struct TautXMLCollectionItem {
  std::string CNPJCPF;
};
using TautXMLCollection = TDfxObjectList<TautXMLCollectionItem>;

struct TinfIntermed {
  std::string CNPJ;
  std::string idCadIntTran;
};

struct TinfRespTec {
  std::string CNPJ;
  std::string xContato;
  std::string email;
  std::string fone;
  int idCSRT = 0;
  std::string hashCSRT;
};

// An item's obsCont / obsFisco.
struct TobsItem {
  std::string xCampo;  // the attribute
  std::string xTexto;
};

// Product detail groups.
struct TAdiCollectionItem {
  int nAdicao = 0;
  int nSeqAdic = 0;
  std::string cFabricante;
  Currency vDescDI;
  std::string nDraw;
};
using TAdiCollection = TDfxObjectList<TAdiCollectionItem>;

struct TDICollectionItem {
  std::string nDI;
  TDateTime dDI = 0;
  std::string xLocDesemb;
  std::string UFDesemb;
  TDateTime dDesemb = 0;
  TtpViaTransp tpViaTransp{};
  Currency vAFRMM;
  TtpIntermedio tpIntermedio{};
  std::string CNPJCPF;
  std::string UFTerceiro;
  std::string cExportador;
  TAdiCollection adi;
};
using TDICollection = TDfxObjectList<TDICollectionItem>;

struct TdetExportCollectionItem {
  std::string nDraw;
  std::string nRE;
  std::string chNFe;
  Currency qExport;
};
using TdetExportCollection = TDfxObjectList<TdetExportCollectionItem>;

struct TRastroCollectionItem {
  std::string nLote;
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  std::string cAgreg;
};
using TRastroCollection = TDfxObjectList<TRastroCollectionItem>;

struct TveicProd {
  TtpOp tpOp{};
  std::string chassi;
  std::string cCor;
  std::string xCor;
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
  TcondVeic condVeic{};
  std::string cMod;
  std::string cCorDENATRAN;
  int lota = 0;
  int tpRest = 0;
};

struct TMedCollectionItem {
  std::string cProdANVISA;
  std::string xMotivoIsencao;
  std::string nLote;
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  Currency vPMC;
};
using TMedCollection = TDfxObjectList<TMedCollectionItem>;

struct TArmaCollectionItem {
  TtpArma tpArma{};
  std::string nSerie;
  std::string nCano;
  std::string descr;
};
using TArmaCollection = TDfxObjectList<TArmaCollectionItem>;

struct TCIDE {
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCIDE;
};

struct TICMSComb {
  Currency vBCICMS;
  Currency vICMS;
  Currency vBCICMSST;
  Currency vICMSST;
};

struct TICMSInter {
  Currency vBCICMSSTDest;
  Currency vICMSSTDest;
};

struct TICMSCons {
  Currency vBCICMSSTCons;
  Currency vICMSSTCons;
  std::string UFcons;
};

struct Tencerrante {
  int nBico = 0;
  int nBomba = 0;
  int nTanque = 0;
  Currency vEncIni;
  Currency vEncFin;
};

struct TorigCombCollectionItem {
  TindImport indImport{};
  int cUFOrig = 0;
  Currency pOrig;
};
using TorigCombCollection = TDfxObjectList<TorigCombCollectionItem>;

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
  TorigCombCollection origComb;

  //! Replaces the origin list (the previous items are freed).
  void SetorigComb(TorigCombCollection list) { origComb = std::move(list); }
};

struct TNVECollectionItem {
  std::string NVE;
};
using TNVECollection = TDfxObjectList<TNVECollectionItem>;

struct TCredPresumidoCollectionItem {
  std::string cCredPresumido;
  double pCredPresumido = 0;
  double vCredPresumido = 0;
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
};

struct TretTransp {
  Currency vServ;
  Currency vBCRet;
  Currency pICMSRet;
  Currency vICMSRet;
  std::string CFOP;
  int cMunFG = 0;
};

struct TveicTransp {
  std::string placa;
  std::string UF;
  std::string RNTC;
};

struct TReboqueCollectionItem {
  std::string placa;
  std::string UF;
  std::string RNTC;
};
using TReboqueCollection = TDfxObjectList<TReboqueCollectionItem>;

struct TLacresCollectionItem {
  std::string nLacre;
};
using TLacresCollection = TDfxObjectList<TLacresCollectionItem>;

struct TVolCollectionItem {
  int qVol = 0;
  std::string esp;
  std::string marca;
  std::string nVol;
  Currency pesoL;
  Currency pesoB;
  TLacresCollection lacres;
};
using TVolCollection = TDfxObjectList<TVolCollectionItem>;

struct TTransp {
  TmodFrete modFrete{};
  TTransporta transporta;
  TretTransp retTransp;
  TveicTransp veicTransp;
  TVolCollection vol;
  TReboqueCollection reboque;
  std::string vagao;
  std::string balsa;
};

// Other document groups.
struct TExporta {
  std::string UFEmbarq;
  std::string xLocEmbarq;
  std::string UFSaidaPais;
  std::string xLocExporta;
  std::string xLocDespacho;
};

struct TCompra {
  std::string xNEmp;
  std::string xPed;
  std::string xCont;
};

struct TForDiaCollectionItem {
  int dia = 0;  // the attribute
  Currency qtde;
};
using TForDiaCollection = TDfxObjectList<TForDiaCollectionItem>;

struct TDeducCollectionItem {
  std::string xDed;
  Currency vDed;
};
using TDeducCollection = TDfxObjectList<TDeducCollectionItem>;

struct Tcana {
  std::string safra;
  std::string ref;
  TForDiaCollection forDia;
  double qTotMes = 0;
  double qTotAnt = 0;
  double qTotGer = 0;
  TDeducCollection deduc;
  Currency vFor;
  Currency vTotDed;
  Currency vLiqFor;
};

struct TinfNFeSupl {
  std::string qrCode;
  std::string urlChave;
};

struct TdefensivoCollectionItem {
  std::string nReceituario;
  std::string CPFRespTec;
};
using TdefensivoCollection = TDfxObjectList<TdefensivoCollectionItem>;

struct TguiaTransito {
  std::string UFGuia;
  TtpGuia tpGuia{};
  std::string serieGuia;
  std::string nGuia;
};

struct Tagropecuario {
  TdefensivoCollection defensivo;
  TguiaTransito guiaTransito;
};

struct TinfPAA {
  std::string CNPJPAA;
  std::string SignatureValue;  // of PAASignature
  std::string Modulus;         // of PAASignature/RSAKeyValue
  std::string Exponent;
};
