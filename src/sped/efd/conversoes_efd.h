// Enumeration converters of the EFD ICMS/IPI writer: a record's enumeration values to the codes
// the file expects, and four codes read from the ERP database back to enumeration values, with the
// code-table helpers and tables the block writers share. Enumerations travel as their one-byte
// ordinals.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

//! IND_PERFIL of record 0000 by ordinal.
inline constexpr uint8_t kPerfilA = 0, kPerfilB = 1, kPerfilC = 2;

//! The code of an ordinal in a block's code table; the empty text for an ordinal past the table.
template <size_t N>
const char* Codigo(const std::array<const char*, N>& tabela, uint8_t ordinal) {
  return ordinal < N ? tabela[ordinal] : "";
}

//! Indicators that keep their ordinal up to `ultimo` and share the code 9 ("others") above it.
inline int AteOuNove(uint8_t ordinal, uint8_t ultimo) { return ordinal <= ultimo ? ordinal : 9; }

//! The value as at least two digits ("07").
std::string DoisDigitos(int value);

//! IND_FRT codes of the freight enumeration (0 issuer, 1 recipient, 2 third parties, 3 and 4 own
//! transport, 5 no freight, 6 none) by the layout's period: before 2012 the codes meant other
//! things; from 2012 own transport takes the issuer's and recipient's codes; from 2018 (C100 only)
//! it has codes of its own. Each record picks the row its own gates name.
inline constexpr std::array<std::array<const char*, 7>, 3> kIndFrt = {{
    {"1", "2", "0", "1", "2", "9", ""},
    {"0", "1", "2", "0", "1", "9", ""},
    {"0", "1", "2", "3", "4", "9", ""},
}};
inline constexpr size_t kIndFrtAte2011 = 0, kIndFrtDesde2012 = 1, kIndFrtDesde2018 = 2;

//! COD_VER: ordinal 0..19 to "001".."020".
std::string CodVerToStr(uint8_t value);
//! IND_OPER (B440, D700): the ordinal's digits.
std::string IndOperToStr(uint8_t value);
//! IND_EMIT (D700): 0 "0", 1 "1".
std::string IndEmitToStr(uint8_t value);
//! COD_SIT: the ordinal as two digits.
std::string CodSitToStr(uint8_t value);
//! COD_SIT "02" to "05": a cancelled, denied or unused document, whose amounts stay empty.
inline bool CodSitCancelado(uint8_t value) { return value >= 2 && value <= 5; }
//! IND_FRT: "9" is 5, "" is 6, other texts their number (0 when not a number).
uint8_t StrToIndFrt(const std::string& value);
//! TP_LIGACAO: the text's number, 0 when not a number.
uint8_t StrToTpLigacao(const std::string& value);
//! COD_GRUPO_TENSAO: 0 is the empty text, others two digits.
std::string GrupoTensaoToStr(uint8_t value);
uint8_t StrToGrupoTensao(const std::string& value);
//! TP_ASSINANTE: "" is 0, other texts their number (6 when not a number).
uint8_t StrToTpAssinante(const std::string& value);
//! IND_PERFIL: 0 "A" .. 3 "D"; other ordinals the empty text.
std::string IndPerfilToStr(uint8_t value);
//! TIPO_MOV (G125): 0 "SI" .. 8 "OT".
std::string TipoMovToStr(uint8_t value);
//! The enumerated code of C176: 0 "", 1..6 their digit, 9 "9".
std::string CodigoC176ToStr(uint8_t value);
//! IND_DED, IND_PROC (B460): 0 "0", 1 "1", 2 "2", 3 "9".
std::string IndDedToStr(uint8_t value);
std::string IndProcToStr(uint8_t value);
//! IND_OBR (B460): 0 "0", 1 "1", 2 "2".
std::string IndObrToStr(uint8_t value);
//! TP_LIGACAO as an integer: 1, 2, 3 as themselves, anything else 0.
int TpLigacaoToInt(uint8_t value);
//! Document purpose of C500: 0 "", 1 "1", 2 "2", 3 "3"; other ordinals raise.
std::string FinalidadeEmissaoDocumentoEletronicoToStr(uint8_t value);
//! Addressee indicator of C500: 0 is 1, 1 is 2, 2 is 9; other ordinals raise.
int IndicadorDestinatarioAcessanteToInt(uint8_t value);
//! The enumerated code of D750: the ordinal's digits.
std::string CodigoD750ToStr(uint8_t value);
//! Bill purpose of D700: 0 "", 1 "0", 2 "3", 3 "4"; other ordinals raise.
std::string FinEmissaoFaturaEletronicaToStr(uint8_t value);
//! The second enumerated code of D700: the ordinal's digits.
std::string CodigoD700ToStr(uint8_t value);
//! OPER (C105): 0 "0", 1 "1", 2 "2".
std::string OperToStr(uint8_t value);
