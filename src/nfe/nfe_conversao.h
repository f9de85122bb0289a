// Code enumerations of the NF-e layout proper. Most read through the fiscal leaf's forgiving lookups
// (LookupCodeValue, LookupValueCode): codes compare ignoring letter case, the whole table is scanned
// and the last match wins, and an unlisted code gives the table's first value. Four conversions
// (TdfxIndicadorPagamento, TtpGuia, TtpNFDebito, TtpNFCredito) compare exactly and raise instead.
// Each enumeration is one byte holding the ordinal its table gives; 255 is a real ordinal where a
// table lists it (the value of an empty code). The CRT and the card brand are shared with the ERP,
// so they are the leaf's (fiscal/codigos_fiscais.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codigos_fiscais.h"

enum TdfxIndicadorPagamento : uint8_t {};
enum TmodBC : uint8_t {};
enum TmodBCST : uint8_t {};
enum TmotDesICMS : uint8_t {};
enum TCSTIpi : uint8_t {};
enum TindProc : uint8_t {};
enum TindTot : uint8_t {};
enum TmodECF : uint8_t {};
enum TcSitTrib : uint8_t {};
enum TidDest : uint8_t {};
enum TindFinal : uint8_t {};
enum TindPres : uint8_t {};
enum TtPag : uint8_t {};
enum TtpViaTransp : uint8_t {};
enum TtpIntermedio : uint8_t {};
enum TindISS : uint8_t {};
enum TindSomaPISST : uint8_t {};
enum TindSomaCOFINSST : uint8_t {};
enum TfinNFe : uint8_t {};
enum TdfxModeloDF : uint8_t { moNFe, moNFCe };
enum TdfxVersaoDF : uint8_t { ve200, ve300, ve310, ve400 };
enum TtpOp : uint8_t {};
enum TcondVeic : uint8_t {};
enum TtpArma : uint8_t {};
enum TindEscala : uint8_t {};
enum TmodFrete : uint8_t {};
enum TindIntermed : uint8_t {};
enum TtpAto : uint8_t {};
enum TindImport : uint8_t {};
enum TmotRedAdRem : uint8_t {};
enum TtpGuia : uint8_t {};
enum TtpNFDebito : uint8_t {};
enum TtpNFCredito : uint8_t {};
enum TtpAutor : uint8_t {};
enum TindOp : uint8_t {};
enum TtpAutorizacao : uint8_t {};
enum TtpMotivo : uint8_t {};

// Per enumeration: <T>ToStr is LookupValueCode over its table; StrTo<T>(ok, code) is
// LookupCodeValue; StrTo<T>(code) the same for callers that take the fallback and ignore ok, and
// LerCodigo(code, value) the same for the document reader's field lists.
#define NFE_DECLARE_CONVERSIONS(T, TO_STR, STR_TO)                                  \
  std::string TO_STR(T value);                                                      \
  T STR_TO(bool& ok, std::string_view code);                                        \
  inline T STR_TO(std::string_view code) {                                          \
    bool ok = false;                                                                \
    return STR_TO(ok, code);                                                        \
  }                                                                                 \
  inline void LerCodigo(std::string_view code, T& value) { value = STR_TO(code); }

NFE_DECLARE_CONVERSIONS(TmodBC, TmodBCToStr, StrToTmodBC)
NFE_DECLARE_CONVERSIONS(TmodBCST, TmodBCSTToStr, StrToTmodBCST)
NFE_DECLARE_CONVERSIONS(TmotDesICMS, TmotDesICMSToStr, StrToTmotDesICMS)
NFE_DECLARE_CONVERSIONS(TCSTIpi, TCSTIpiToStr, StrToTCSTIpi)
NFE_DECLARE_CONVERSIONS(TindProc, TindProcToStr, StrToTindProc)
NFE_DECLARE_CONVERSIONS(TindTot, TindTotToStr, StrToTindTot)
NFE_DECLARE_CONVERSIONS(TmodECF, TmodECFToStr, StrToTmodECF)
NFE_DECLARE_CONVERSIONS(TcSitTrib, TcSitTribToStr, StrToTcSitTrib)
NFE_DECLARE_CONVERSIONS(TidDest, TidDestToStr, StrToTidDest)
NFE_DECLARE_CONVERSIONS(TindFinal, TindFinalToStr, StrToTindFinal)
NFE_DECLARE_CONVERSIONS(TindPres, TindPresToStr, StrToTindPres)
NFE_DECLARE_CONVERSIONS(TtPag, TtPagToStr, StrToTtPag)
NFE_DECLARE_CONVERSIONS(TtpViaTransp, TtpViaTranspToStr, StrToTtpViaTransp)
NFE_DECLARE_CONVERSIONS(TtpIntermedio, TtpIntermedioToStr, StrToTtpIntermedio)
NFE_DECLARE_CONVERSIONS(TindISS, TindISSToStr, StrToTindISS)
NFE_DECLARE_CONVERSIONS(TindSomaPISST, TindSomaPISSTToStr, StrToTindSomaPISST)
NFE_DECLARE_CONVERSIONS(TindSomaCOFINSST, TindSomaCOFINSSTToStr, StrToTindSomaCOFINSST)
NFE_DECLARE_CONVERSIONS(TfinNFe, TfinNFeToStr, StrToTfinNFe)
NFE_DECLARE_CONVERSIONS(TdfxModeloDF, TdfxModeloDFToStr, StrToTdfxModeloDF)
NFE_DECLARE_CONVERSIONS(TdfxVersaoDF, TdfxVersaoDFToStr, StrToTdfxVersaoDF)
NFE_DECLARE_CONVERSIONS(TtpOp, TtpOpToStr, StrToTtpOp)
NFE_DECLARE_CONVERSIONS(TcondVeic, TcondVeicToStr, StrToTcondVeic)
NFE_DECLARE_CONVERSIONS(TtpArma, TtpArmaToStr, StrToTtpArma)
NFE_DECLARE_CONVERSIONS(TindEscala, TindEscalaToStr, StrToTindEscala)
NFE_DECLARE_CONVERSIONS(TmodFrete, TmodFreteToStr, StrToTmodFrete)
NFE_DECLARE_CONVERSIONS(TindIntermed, TindIntermedToStr, StrToTindIntermed)
NFE_DECLARE_CONVERSIONS(TtpAto, TtpAtoToStr, StrToTtpAto)
NFE_DECLARE_CONVERSIONS(TindImport, TindImportToStr, StrToTindImport)
NFE_DECLARE_CONVERSIONS(TmotRedAdRem, TmotRedAdRemToStr, StrToTmotRedAdRem)
NFE_DECLARE_CONVERSIONS(TtpAutor, TtpAutorToStr, StrToTtpAutor)
NFE_DECLARE_CONVERSIONS(TindOp, TindOpToStr, StrToTindOp)
NFE_DECLARE_CONVERSIONS(TtpAutorizacao, TtpAutorizacaoToStr, StrToTtpAutorizacao)
NFE_DECLARE_CONVERSIONS(TtpMotivo, TtpMotivoToStr, StrToTtpMotivo)

#undef NFE_DECLARE_CONVERSIONS

// The exact, raising conversions: the first equal code wins; an unlisted code raises EDfxException
// "Valor string inválido para <T>: <code>". ToStr gives the table entry at the ordinal.
std::string TdfxIndicadorPagamentoToStr(TdfxIndicadorPagamento value);
TdfxIndicadorPagamento StrToTdfxIndicadorPagamento(std::string_view code);
std::string TtpGuiaToStr(TtpGuia value);
TtpGuia StrToTtpGuia(std::string_view code);
std::string TtpNFDebitoToStr(TtpNFDebito value);
TtpNFDebito StrToTtpNFDebito(std::string_view code);
std::string TtpNFCreditoToStr(TtpNFCredito value);
TtpNFCredito StrToTtpNFCredito(std::string_view code);
inline void LerCodigo(std::string_view code, TdfxIndicadorPagamento& value) {
  value = StrToTdfxIndicadorPagamento(code);
}
inline void LerCodigo(std::string_view code, TtpGuia& value) { value = StrToTtpGuia(code); }
inline void LerCodigo(std::string_view code, TtpNFDebito& value) { value = StrToTtpNFDebito(code); }
inline void LerCodigo(std::string_view code, TtpNFCredito& value) { value = StrToTtpNFCredito(code); }

//! The authority of a referenced process ("SEFAZ", "JUSTIÇA FEDERAL" ...); empty outside the table.
std::string TindProcToDesc(TindProc value);
//! The layout version as a number: 2.0, 3.0, 3.1, 4.0; 0 for any other ordinal.
double TdfxVersaoDFToDbl(TdfxVersaoDF value);
