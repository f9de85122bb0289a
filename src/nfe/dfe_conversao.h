// Code enumerations shared by the electronic fiscal documents, with their three conversions:
// value to code, code to value with a success flag, and code to value that raises EDfxException.
// Codes are compared exactly (case-sensitive) and the first equal entry wins, because the reader
// must refuse a document whose code is not one the layout defines.
// Each enumeration is one byte; its ordinal is the code's position in its table. Members are named
// only where the ERP's code refers to them by name; the others are reached through their codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codigos_fiscais.h"  // the customer's regime and IE indicator, shared with the ERP

enum TDfxTipoImpressao : uint8_t {
  tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica, tiSimplificadoTipo2
};
enum TDfxTipoEmissao : uint8_t {
  teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine
};
enum TDfxTipoAmbiente : uint8_t { taProducao, taHomologacao };
enum TDfxProcessoEmissao : uint8_t {};
enum TIndicadorEx : uint8_t {};        // (empty), "1", "0"
enum TTipoNFe : uint8_t {};
enum TOrigemMercadoria : uint8_t {};
enum TCSTIcms : uint8_t {};
enum TCSOSNIcms : uint8_t {};
enum TCSTPIS : uint8_t {};
enum TCSTCofins : uint8_t {};
enum TtpIntegra : uint8_t {};
enum TRegTribISSQN : uint8_t {};
enum TindIncentivo : uint8_t {};
enum TtpEnteGov : uint8_t {};
enum TtpOperGov : uint8_t {};
enum TCSTIBSCBS : uint8_t {};
enum TcCredPres : uint8_t {};
enum TIndAceitacao : uint8_t {};
enum TTpCredPresIBSZFM : uint8_t {};
enum TtpALCZFMCBS : uint8_t {};

// For every enumeration: <T>ToStr gives the code at the value's ordinal (the value must be a member);
// StrTo<T> sets `value` at the first exactly equal code and returns true, or returns false leaving
// `value` unchanged; StrTo<T>Raise raises EDfxException "Valor string inválido para <T>: <code>".

std::string TDfxTipoImpressaoToStr(TDfxTipoImpressao value);
bool StrToTDfxTipoImpressao(std::string_view code, TDfxTipoImpressao& value);
TDfxTipoImpressao StrToTDfxTipoImpressaoRaise(std::string_view code);

std::string TDfxTipoEmissaoToStr(TDfxTipoEmissao value);
bool StrToTDfxTipoEmissao(std::string_view code, TDfxTipoEmissao& value);
TDfxTipoEmissao StrToTDfxTipoEmissaoRaise(std::string_view code);

std::string TDfxTipoAmbienteToStr(TDfxTipoAmbiente value);
bool StrToTDfxTipoAmbiente(std::string_view code, TDfxTipoAmbiente& value);
TDfxTipoAmbiente StrToTDfxTipoAmbienteRaise(std::string_view code);

std::string TDfxProcessoEmissaoToStr(TDfxProcessoEmissao value);
bool StrToTDfxProcessoEmissao(std::string_view code, TDfxProcessoEmissao& value);
TDfxProcessoEmissao StrToTDfxProcessoEmissaoRaise(std::string_view code);

std::string TIndicadorExToStr(TIndicadorEx value);
bool StrToTIndicadorEx(std::string_view code, TIndicadorEx& value);
TIndicadorEx StrToTIndicadorExRaise(std::string_view code);

std::string TTipoNFeToStr(TTipoNFe value);
bool StrToTTipoNFe(std::string_view code, TTipoNFe& value);
TTipoNFe StrToTTipoNFeRaise(std::string_view code);

std::string TOrigemMercadoriaToStr(TOrigemMercadoria value);
bool StrToTOrigemMercadoria(std::string_view code, TOrigemMercadoria& value);
TOrigemMercadoria StrToTOrigemMercadoriaRaise(std::string_view code);

//! The code written for a CST; the partilha and repasse variants ("10part", "41rep" ...) give
//! their base code, and "91" gives "90".
std::string TCSTIcmsToStr(TCSTIcms value);
bool StrToTCSTIcms(std::string_view code, TCSTIcms& value);
TCSTIcms StrToTCSTIcmsRaise(std::string_view code);

std::string TCSOSNIcmsToStr(TCSOSNIcms value);
bool StrToTCSOSNIcms(std::string_view code, TCSOSNIcms& value);
TCSOSNIcms StrToTCSOSNIcmsRaise(std::string_view code);

std::string TCSTPISToStr(TCSTPIS value);
bool StrToTCSTPIS(std::string_view code, TCSTPIS& value);
TCSTPIS StrToTCSTPISRaise(std::string_view code);

std::string TCSTCofinsToStr(TCSTCofins value);
bool StrToTCSTCofins(std::string_view code, TCSTCofins& value);
TCSTCofins StrToTCSTCofinsRaise(std::string_view code);

std::string TtpIntegraToStr(TtpIntegra value);
bool StrToTtpIntegra(std::string_view code, TtpIntegra& value);
TtpIntegra StrToTtpIntegraRaise(std::string_view code);

std::string TRegTribISSQNToStr(TRegTribISSQN value);
bool StrToTRegTribISSQN(std::string_view code, TRegTribISSQN& value);
TRegTribISSQN StrToTRegTribISSQNRaise(std::string_view code);

std::string TindIncentivoToStr(TindIncentivo value);
bool StrToTindIncentivo(std::string_view code, TindIncentivo& value);
TindIncentivo StrToTindIncentivoRaise(std::string_view code);

std::string TtpEnteGovToStr(TtpEnteGov value);
bool StrToTtpEnteGov(std::string_view code, TtpEnteGov& value);
TtpEnteGov StrToTtpEnteGovRaise(std::string_view code);

std::string TtpOperGovToStr(TtpOperGov value);
bool StrToTtpOperGov(std::string_view code, TtpOperGov& value);
TtpOperGov StrToTtpOperGovRaise(std::string_view code);

std::string TCSTIBSCBSToStr(TCSTIBSCBS value);
bool StrToTCSTIBSCBS(std::string_view code, TCSTIBSCBS& value);
TCSTIBSCBS StrToTCSTIBSCBSRaise(std::string_view code);

std::string TcCredPresToStr(TcCredPres value);
bool StrToTcCredPres(std::string_view code, TcCredPres& value);
TcCredPres StrToTcCredPresRaise(std::string_view code);

std::string TIndAceitacaoToStr(TIndAceitacao value);
bool StrToTIndAceitacao(std::string_view code, TIndAceitacao& value);
TIndAceitacao StrToTIndAceitacaoRaise(std::string_view code);

std::string TTpCredPresIBSZFMToStr(TTpCredPresIBSZFM value);
TTpCredPresIBSZFM StrToTTpCredPresIBSZFMRaise(std::string_view code);

std::string TtpALCZFMCBSToStr(TtpALCZFMCBS value);
bool StrToTtpALCZFMCBS(std::string_view code, TtpALCZFMCBS& value);
TtpALCZFMCBS StrToTtpALCZFMCBSRaise(std::string_view code);

// The document readers take these codes exactly: LerCodigo(code, value) is StrTo<T>Raise.
#define DFE_LER_CODIGO(T) \
  inline void LerCodigo(std::string_view code, T& value) { value = StrTo##T##Raise(code); }
DFE_LER_CODIGO(TDfxTipoImpressao)
DFE_LER_CODIGO(TDfxTipoEmissao)
DFE_LER_CODIGO(TDfxTipoAmbiente)
DFE_LER_CODIGO(TDfxProcessoEmissao)
DFE_LER_CODIGO(TIndicadorEx)
DFE_LER_CODIGO(TTipoNFe)
DFE_LER_CODIGO(TOrigemMercadoria)
DFE_LER_CODIGO(TCSTIcms)
DFE_LER_CODIGO(TCSOSNIcms)
DFE_LER_CODIGO(TCSTPIS)
DFE_LER_CODIGO(TCSTCofins)
DFE_LER_CODIGO(TtpIntegra)
DFE_LER_CODIGO(TRegTribISSQN)
DFE_LER_CODIGO(TindIncentivo)
DFE_LER_CODIGO(TtpEnteGov)
DFE_LER_CODIGO(TtpOperGov)
DFE_LER_CODIGO(TCSTIBSCBS)
DFE_LER_CODIGO(TcCredPres)
DFE_LER_CODIGO(TIndAceitacao)
DFE_LER_CODIGO(TTpCredPresIBSZFM)
DFE_LER_CODIGO(TtpALCZFMCBS)
#undef DFE_LER_CODIGO

//! The code of the ICMS group that carries a CSOSN ("102" for 102, 103, 300 and 400; "202" for 202
//! and 203; the code itself otherwise); the empty member leaves `group` as it was.
void CSOSNGroupCode(TCSOSNIcms value, std::string& group);
