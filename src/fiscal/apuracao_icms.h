// Where the ICMS of an analytic record (C190, C590, D190, D590) counts in the month's apportionment
// (E110), by its CFOP, as the tax validator sums it; the entries whose ICMS-ST is no credit of the
// apportionment by state (E210); and the obligation codes of E116 and E250 (table 5.4).
// The generation fills E110 from these sums and the file's check compares them: one table for both.
#pragma once

#include <string_view>

//! The E110 total an analytic record's ICMS belongs to.
enum class TLadoApuracao { kDebito, kCredito, kNenhum };

//! VL_TOT_DEBITOS for exits (CFOP 5, 6, 7) and VL_TOT_CREDITOS for entries (1, 2, 3), but the
//! transfers of a balance between establishments (1605 is a debit, 5605 a credit) and the exits
//! already taxed by a cash register's document (5929, 6929), which count nowhere.
TLadoApuracao LadoDaApuracao(std::string_view cfop);

//! Whether the ICMS withheld by substitution on an entry of CFOP `cfop` is no credit of the ST
//! apportionment by state (E210): goods received under substitution for resale or use (1410, 1411,
//! 1414, 1415 and, from another state, 2410, 2411, 2414, 2415) and fuels (1660 to 1662, 2660 to 2662).
bool CFOPSemCreditoST(std::string_view cfop);

//! Whether COD_OR is an obligation code of table 5.4 (000 the month's own ICMS, 003, 004, 005, 006,
//! 090).
bool CodigoObrigacaoICMS(std::string_view cod_or);

//! Whether COD_OR is an obligation code of table 5.4 the ICMS-ST of E250 takes (001, 002, 006, 999).
bool CodigoObrigacaoICMSST(std::string_view cod_or);

//! Whether an E250's COD_OR is the one table 5.4 gives the state of its apportionment: the company's
//! own state (`uf_da_empresa`) takes 001, 002 or 006; another state 999 (the ICMS-ST of exits to
//! another state) or 006.
bool CodigoObrigacaoICMSSTDaUF(std::string_view cod_or, bool uf_da_empresa);
