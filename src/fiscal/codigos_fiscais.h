// The code tables that the ERP, the NF-e reader, the EFD writer and the SPED generation share (the
// company's CRT, the customer's tax regime and state-registration indicator, the card brand, the CSTs
// of ICMS, PIS, COFINS, IPI, IBS and CBS, the CSOSNs, the ERP's ICMS situations, the reasons for ICMS
// relief) and the lookups every fiscal code table is read through.
// Each enumeration is one byte holding the ordinal its table gives.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// ---- Exact tables: a code's position is its member's ordinal; codes compare case-sensitively, because
// a reader must refuse a code the layout does not define.

//! The code at `ordinal`; the empty text past the table.
std::string ExactCodeAt(std::span<const std::string_view> table, unsigned ordinal);
//! True with `ordinal` set to the position of the first code equal to `code`; false leaves it unchanged.
bool FindExactCode(std::span<const std::string_view> table, std::string_view code, uint8_t& ordinal);
//! Raises EDfxException "Valor string inválido para <enum_name>: <code>".
[[noreturn]] void RaiseInvalidCode(std::string_view enum_name, std::string_view code);
//! The position of the first code equal to `code`; RaiseInvalidCode when none is.
uint8_t FindExactCodeOrRaise(std::span<const std::string_view> table, std::string_view code,
                             std::string_view enum_name);
//! FindExactCode for an enumeration: true with `value` at the code's ordinal; false leaves it unchanged.
template <typename E>
bool FindExactCodeInto(std::span<const std::string_view> table, std::string_view code, E& value) {
  uint8_t ordinal = 0;
  if (!FindExactCode(table, code, ordinal)) return false;
  value = static_cast<E>(ordinal);
  return true;
}

// ---- Forgiving tables: codes compare ignoring letter case, the whole table is scanned and the last
// match wins, and an unlisted code gives the table's first value. 255 is a real value where a table
// lists it (the value of an empty code).
struct TCodeValue {
  std::string_view code;
  uint8_t value;
};

//! The value of the last entry whose code equals `code` ignoring case, ok = true; with no match the
//! first listed value, ok = false.
uint8_t LookupCodeValue(bool& ok, std::string_view code, std::span<const TCodeValue> table);
//! The code of the last entry holding `value`; the empty text when none does.
std::string LookupValueCode(uint8_t value, std::span<const TCodeValue> table);

// ---- The shared enumerations. Members are named only where code refers to them by name.

//! The company's tax regime code (CRT "1" to "4"); forgiving.
enum TCRT : uint8_t {};
std::string CRTToStr(TCRT value);
TCRT StrToCRT(bool& ok, std::string_view code);
//! StrToCRT for callers that take the fallback and ignore ok.
inline TCRT StrToCRT(std::string_view code) {
  bool ok = false;
  return StrToCRT(ok, code);
}

//! The customer's tax-regime column ("0", "1"); exact. It falls back to a value of its own, so no
//! raising form: StrToRegimeTributario returns false and leaves `value` unchanged.
enum TRegimeTributario : uint8_t {};
std::string RegimeTributarioToStr(TRegimeTributario value);
bool StrToRegimeTributario(std::string_view code, TRegimeTributario& value);

//! The receiver's state-registration indicator (indIEDest "1", "2", "9"), kept by the ERP's customer;
//! exact. StrToTindIEDestRaise raises EDfxException for a code outside the table.
enum TindIEDest : uint8_t {};
std::string TindIEDestToStr(TindIEDest value);
bool StrToTindIEDest(std::string_view code, TindIEDest& value);
TindIEDest StrToTindIEDestRaise(std::string_view code);

//! The card brand of a card payment ("01" to "27", "99" others); forgiving.
enum TdfxBandeiraCartao : uint8_t {
  bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura,
  bcCabal, bcAlelo, bcBanesCard, bcCalCard, bcCredz, bcDiscover, bcGoodCard, bcGreenCard, bcHiper,
  bcJcB, bcMais, bcMaxVan, bcPolicard, bcRedeCompras, bcSodexo, bcValeCard, bcVerocheque, bcVR,
  bcTicket, bcOutros
};
std::string TdfxBandeiraCartaoToStr(TdfxBandeiraCartao value);
TdfxBandeiraCartao StrToTdfxBandeiraCartao(bool& ok, std::string_view code);
//! StrToTdfxBandeiraCartao for callers that take the fallback and ignore ok.
inline TdfxBandeiraCartao StrToTdfxBandeiraCartao(std::string_view code) {
  bool ok = false;
  return StrToTdfxBandeiraCartao(ok, code);
}

// ---- Tax situation codes (CST), one list per tax, in the order the NF-e model numbers them.

//! The CSTs of PIS and COFINS: one list serves both taxes.
inline constexpr std::string_view kCSTsPisCofins[] = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
    "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};

//! An IPI CST and the CST of the same situation in the other direction (an entry's and an exit's):
//! a returned or mirrored document swaps them.
struct TCSTIPI {
  std::string_view cst;
  std::string_view oposto;
};
inline constexpr TCSTIPI kCSTsIPI[] = {
    {"00", "50"}, {"49", "99"}, {"50", "00"}, {"99", "49"}, {"01", "51"}, {"02", "52"}, {"03", "53"},
    {"04", "54"}, {"05", "55"}, {"51", "01"}, {"52", "02"}, {"53", "03"}, {"54", "04"}, {"55", "05"}};

//! What the SPED generation does with an item's own ICMS by its CST.
enum TICMSProprio : uint8_t {
  ipComoInformado,  // rate, base and value as the item carries them
  ipTributado,      // taxed in full: an item without a rate takes the standard one
  ipSemICMS,        // exempt, not taxed, suspended or charged before by substitution: no rate, base or value
};

//! An ICMS CST of the NF-e and CT-e models: the code read from a document's group and the code written
//! back (the partilha and repasse groups, "10part" or "41rep", and the CT-e's "91" write their base
//! CST); what the SPED generation does with an item's own ICMS; and whether an entry with it takes the
//! SPED inputs' code of substitution rather than the normal one (the ERP counts 20 among them).
struct TCSTICMS {
  std::string_view lido;
  std::string_view escrito;
  TICMSProprio icms_proprio;
  bool entrada_substituicao;
};
//! In the order the NF-e model numbers them, the empty code first.
inline constexpr TCSTICMS kCSTsICMS[] = {
    {"", "", ipComoInformado, false},
    {"00", "00", ipTributado, false},
    {"10", "10", ipTributado, true},
    {"20", "20", ipTributado, true},
    {"30", "30", ipSemICMS, true},
    {"40", "40", ipSemICMS, false},
    {"41", "41", ipSemICMS, false},
    {"45", "45", ipComoInformado, false},
    {"50", "50", ipSemICMS, false},
    {"51", "51", ipComoInformado, false},
    {"60", "60", ipSemICMS, true},
    {"70", "70", ipTributado, true},
    {"80", "80", ipComoInformado, false},
    {"81", "81", ipComoInformado, false},
    {"90", "90", ipComoInformado, false},
    {"91", "90", ipComoInformado, false},
    {"SN", "SN", ipComoInformado, false},
    {"10part", "10", ipTributado, true},
    {"90part", "90", ipComoInformado, false},
    {"41rep", "41", ipSemICMS, false},
    {"60rep", "60", ipSemICMS, true},
    {"02", "02", ipComoInformado, false},
    {"15", "15", ipComoInformado, false},
    {"53", "53", ipComoInformado, false},
    {"61", "61", ipComoInformado, false},
    {"01", "01", ipComoInformado, false},
    {"12", "12", ipComoInformado, false},
    {"13", "13", ipComoInformado, false},
    {"14", "14", ipComoInformado, false},
    {"21", "21", ipComoInformado, false},
    {"72", "72", ipComoInformado, false},
    {"73", "73", ipComoInformado, false},
    {"74", "74", ipComoInformado, false},
    {"20part", "20", ipTributado, true}};

//! The row of an ICMS CST as read ("60", "10part"); null for a code outside the table.
const TCSTICMS* ProcurarCSTICMS(std::string_view lido);
//! What the SPED generation does with the ICMS of an item of CST `cst` (two digits, without the origin).
TICMSProprio ICMSProprioDoCST(std::string_view cst);
//! Whether the ICMS of an analytic total of CST_ICMS `cst_icms` (the origin digit and the CST, or a
//! CSOSN) was charged before by substitution: CST 60 whatever the origin, or CSOSN 500. The poverty
//! fund withheld with it goes to C191.
bool ICMSCobradoAntesPorST(std::string_view cst_icms);

//! A CSOSN of the Simples Nacional and the code of the NF-e group that carries it: the layout has one
//! group for the CSOSNs without credit (102) and one for those with ST and without credit (202).
struct TCSOSN {
  std::string_view codigo;
  std::string_view grupo;
};
//! In the order the NF-e model numbers them, the empty code first.
inline constexpr TCSOSN kCSOSNsICMS[] = {
    {"", ""},       {"101", "101"}, {"102", "102"}, {"103", "102"}, {"201", "201"}, {"202", "202"},
    {"203", "202"}, {"300", "102"}, {"400", "102"}, {"500", "500"}, {"900", "900"}};

//! The taxation part of an ICMS CST the EFD takes (table 4.3.1, its table B, with the fuels' single-
//! phase codes 02, 15, 53 and 61 of 2023): the codes of the NF-e model's CT-e and partilha forms are
//! written back to these before they reach the file.
inline constexpr std::string_view kTributacoesICMSEFD[] = {"00", "02", "10", "15", "20", "30", "40", "41",
                                                           "50", "51", "53", "60", "61", "70", "90"};

//! Whether a CST_ICMS field of the EFD holds a code of table 4.3.1: the origin (0 to 8) and a taxation
//! of kTributacoesICMSEFD, or the CSOSN a company of the Simples Nacional writes in the same field.
bool CSTICMSDaEFD(std::string_view cst_icms);
//! Whether `csosn` is a CSOSN of the Simples Nacional (kCSOSNsICMS, the empty code excluded).
bool CSOSNValido(std::string_view csosn);
//! Whether `cst` is an IPI CST (kCSTsIPI).
bool CSTIPIValido(std::string_view cst);
//! Whether `cst` is a CST of PIS and COFINS (kCSTsPisCofins).
bool CSTPisCofinsValido(std::string_view cst);

//! The CSTs of IBS and CBS in the order the NF-e model numbers them, the empty code first.
inline constexpr std::string_view kCSTsIBSCBS[] = {"",    "000", "010", "011", "200", "220", "221",
                                                   "222", "400", "410", "510", "515", "550", "620",
                                                   "800", "810", "811", "820", "830"};

//! An ICMS situation the ERP offers for a product or a customer (its ICMS type, 0 to 14, is the
//! position) and the CST it stands for.
struct TSituacaoICMS {
  std::string_view Nome;
  std::string_view CST;
};
inline constexpr std::array<TSituacaoICMS, 15> kSituacoesICMS = {{
    {"Tributado", "00"},
    {"Isento", "40"},
    {"Substituição", "60"},
    {"Tributado c/ Substituição", "10"},
    {"Combustível: Monofásico", "61"},
    {"Com Diferimento", "51"},
    {"Não Incidência", "41"},
    {"Com redução da BC", "20"},
    {"Isento com ST", "30"},
    {"Com suspensão", "50"},
    {"Com red. da BC e cobrança de ST", "70"},
    {"Outras", "90"},
    {"Combustíveis: Monofásica própria", "02"},
    {"Combustíveis: Monofásica c/ retenção", "15"},
    {"Combustíveis: Monofásica c/ recolhimento diferido", "53"},
}};

// ---- Reasons for ICMS relief (motDesICMS), with the names the ERP shows for them ("<code> - <what>"),
// in the order both the NF-e model and the ERP number them.
struct TMotivoDesoneracaoICMS {
  std::string_view codigo;
  std::string_view nome;
};
inline constexpr TMotivoDesoneracaoICMS kMotivosDesoneracaoICMS[] = {
    {"1", "1 - Táxi"},
    {"2", "2 - Deficiente Físico"},
    {"3", "3 - Produtor Agropecuário"},
    {"4", "4 - Frotista/Locadora"},
    {"5", "5 - Diplomático/Consular"},
    {"6", "6 - Utilitários e Motocicletas"},
    {"7", "7 - SUFRAMA"},
    {"8", "8 - Venda a Orgãos Publicos"},
    {"9", "9 - Outros"},
    {"10", "10 - Deficiente Condutor"},
    {"11", "11 - Deficiente não Condutor"},
    {"12", "12 - Orgão Fomento"},
    {"16", "16 - Olimpiadas Rio 2016"},
    {"90", "90 - Solicitado pelo Fisco"}};
