// The NF-e groups whose fields do not all read plainly through their field lists (TDfxXmlReader::
// ReadFields): the decimal places the layout gives a quantity, a rate or a unit price, and the
// fields each group's reader takes itself. Include it before any ReadFields of these groups.
#pragma once

#include <iterator>
#include <span>

#include "nfe/nfe.h"
#include "nfe/reader/dfx_xml_reader.h"

namespace leitura_campos {

// A quantity and a rate per unit of the PIS and COFINS groups carry four decimals.
inline constexpr TLeituraCampo kPisCofins[] = {{"qBCProd", nctDec4}, {"vAliqProd", nctDec4}};

// The item's position is its place among the items read (the SPED file numbers items so); the
// CFOP keeps its digits as written; the lists of their own shape (a DI's codes read as numbers, an
// export's indirect group, the NVE codes that are the elements themselves, the presumed credits
// read by local name) and the fuel group are read by the item's reader.
inline constexpr TLeituraCampo kProd[] = {
    {"nItem", nctText, true},  {"CFOP", nctCodeText}, {"qCom", nctDec4},         {"vUnCom", nctDec10},
    {"qTrib", nctDec4},        {"vUnTrib", nctDec10}, {"DI", nctText, true},     {"detExport", nctText, true},
    {"NVE", nctText, true},    {"gCred", nctText, true}, {"comb", nctText, true}};
inline constexpr TLeituraCampo kLote[] = {{"qLote", nctDec3}};

// Fuel: the mix and gas shares, the temperature and the biofuel share carry four decimals, the CODIF
// keeps its digits as written; the CIDE quantity and rate four decimals; the pump readings three.
// The consumption state's field is named UFcons in the model and UFCons in the layout.
inline constexpr TLeituraCampo kComb[] = {{"pMixGN", nctDec4}, {"pGLP", nctDec4}, {"pGNn", nctDec4},
                                          {"pGNi", nctDec4},   {"CODIF", nctCodeText}, {"qTemp", nctDec4},
                                          {"pBio", nctDec4}};
inline constexpr TLeituraCampo kCIDE[] = {{"qBCProd", nctDec4}, {"vAliqProd", nctDec4}};
inline constexpr TLeituraCampo kEncerrante[] = {{"vEncIni", nctDec3}, {"vEncFin", nctDec3}};
inline constexpr TLeituraCampo kOrigComb[] = {{"pOrig", nctDec4}};
inline constexpr TLeituraCampo kICMSCons[] = {{"UFcons", nctText, true}};

// ICMS: the deferral, ST and FCP deferral rates and the ad rem rates carry four decimals; the reason
// for a reduced rate and the exemption-deduction flag have rules of their own.
inline constexpr TLeituraCampo kICMS[] = {
    {"pDif", nctDec4},         {"pST", nctDec4},          {"pFCPDif", nctDec4},
    {"adRemICMS", nctDec4},    {"adRemICMSReten", nctDec4}, {"adRemICMSRet", nctDec4},
    {"adRemICMSDif", nctDec4}, {"motRedAdRem", nctText, true}, {"indDeduzDeson", nctText, true}};

// The carrier's document is its CNPJ or else its CPF, and its name may carry character references;
// the CFOP of the retained ICMS keeps its digits as written; volumes weigh to three decimals.
inline constexpr TLeituraCampo kTransporta[] = {{"CNPJCPF", nctText, true}, {"xNome", nctText, true}};
inline constexpr TLeituraCampo kretTransp[] = {{"CFOP", nctCodeText}};
inline constexpr TLeituraCampo kVol[] = {{"pesoL", nctDec3}, {"pesoB", nctDec3}};

// The services total's regime has a default of its own, and its later fields a layout version.
inline constexpr TLeituraCampo kISSQNtot[] = {{"cRegTrib", nctText, true}};
inline constexpr TLeituraCampo kTotal[] = {{"ISSQNtot", nctText, true}};

// Tax-reform groups: rates, quantities and some unit amounts carry four decimals.
inline constexpr TLeituraCampo kgDif[] = {{"pDif", nctDec4}};
inline constexpr TLeituraCampo kgDevTrib[] = {{"pDevTrib", nctDec4}};
inline constexpr TLeituraCampo kgRed[] = {{"pRedAliq", nctDec4}, {"pAliqEfet", nctDec4}};
inline constexpr TLeituraCampo kgIBSUF[] = {{"pIBSUF", nctDec4}};
inline constexpr TLeituraCampo kgIBSMun[] = {{"pIBSMun", nctDec4}};
inline constexpr TLeituraCampo kgCBS[] = {{"pCBS", nctDec4}};
inline constexpr TLeituraCampo kgALCZFMCBS[] = {{"pAliqEfetRegCBS", nctDec4}};
inline constexpr TLeituraCampo kgTribRegular[] = {
    {"pAliqEfetRegIBSUF", nctDec4}, {"pAliqEfetRegIBSMun", nctDec4}, {"pAliqEfetRegCBS", nctDec4}};
inline constexpr TLeituraCampo kgTribCompraGov[] = {
    {"pAliqIBSUF", nctDec4}, {"pAliqIBSMun", nctDec4}, {"pAliqCBS", nctDec4}};
inline constexpr TLeituraCampo kgMonoPadraoIBSQtde[] = {{"qBCMono", nctDec4}, {"adRemIBS", nctDec4}};
inline constexpr TLeituraCampo kgMonoRetenIBSQtde[] = {{"qBCMonoReten", nctDec4}, {"adRemIBSReten", nctDec4}};
inline constexpr TLeituraCampo kgMonoRetIBS[] = {{"vIBSMonoRet", nctDec4}};
inline constexpr TLeituraCampo kgpBioDiferenca[] = {{"qBCBioComb", nctDec4}};
inline constexpr TLeituraCampo kgMonoPadraoIBSAliq[] = {{"vBCMono", nctDec4},      {"pAliqMonoUF", nctDec4},
                                                        {"vIBSMonoUF", nctDec4},   {"pAliqMonoMun", nctDec4},
                                                        {"vIBSMonoMun", nctDec4}};
inline constexpr TLeituraCampo kgMonoRetenAliq[] = {{"pAliqMonoReten", nctDec4}};
inline constexpr TLeituraCampo kgMonoPadraoCBSQtde[] = {{"qBCMono", nctDec4}, {"adRemCBS", nctDec4}};
inline constexpr TLeituraCampo kgMonoRetenCBSQtde[] = {{"qBCMonoReten", nctDec4}, {"adRemCBSReten", nctDec4}};
inline constexpr TLeituraCampo kgMonoRetCBS[] = {{"vCBSMonoRet", nctDec4}};
inline constexpr TLeituraCampo kgMonoPadraoCBSAliq[] = {{"pAliqMonoCBS", nctDec4}};
// A biofuel difference is a quantity's: it is read under the ad rem groups only.
inline constexpr TLeituraCampo kgMonoAdValorem[] = {{"gpBioDiferenca", nctText, true}};
// A competence is a year and a month, which the date kinds do not read.
inline constexpr TLeituraCampo kCompetencia[] = {{"competApur", nctText, true}};
inline constexpr TLeituraCampo kgIBSCBSCredPres[] = {{"pCredPres", nctDec4}};
inline constexpr TLeituraCampo kgIS[] = {{"adRemIS", nctDec4}, {"qTrib", nctDec4}};
// The referenced documents are the elements' own content, not a child of theirs.
inline constexpr TLeituraCampo kgCompraGov[] = {{"pRedutor", nctDec4}, {"refDFeAnt", nctText, true}};

}  // namespace leitura_campos

template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TPIS> = leitura_campos::kPisCofins;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TCOFINS> = leitura_campos::kPisCofins;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TPISST> = leitura_campos::kPisCofins;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TCOFINSST> = leitura_campos::kPisCofins;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TProd> = leitura_campos::kProd;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TICMS> = leitura_campos::kICMS;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TComb> = leitura_campos::kComb;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TCIDE> = leitura_campos::kCIDE;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<Tencerrante> = leitura_campos::kEncerrante;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TorigCombCollectionItem> = leitura_campos::kOrigComb;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TICMSCons> = leitura_campos::kICMSCons;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TRastroCollectionItem> = leitura_campos::kLote;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TMedCollectionItem> = leitura_campos::kLote;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TTransporta> = leitura_campos::kTransporta;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TretTransp> = leitura_campos::kretTransp;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TVolCollectionItem> = leitura_campos::kVol;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TISSQNtot> = leitura_campos::kISSQNtot;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TTotal> = leitura_campos::kTotal;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgDif> = leitura_campos::kgDif;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgDevTrib> = leitura_campos::kgDevTrib;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgRed> = leitura_campos::kgRed;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgIBSUFValores> = leitura_campos::kgIBSUF;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgIBSMunValores> = leitura_campos::kgIBSMun;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgCBSValores> = leitura_campos::kgCBS;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgALCZFMCBS> = leitura_campos::kgALCZFMCBS;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgTribRegular> = leitura_campos::kgTribRegular;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgTribCompraGov> = leitura_campos::kgTribCompraGov;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgMonoPadraoIBSQtde> = leitura_campos::kgMonoPadraoIBSQtde;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgMonoRetenIBSQtde> = leitura_campos::kgMonoRetenIBSQtde;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgMonoRetIBS> = leitura_campos::kgMonoRetIBS;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgpBioDiferencaIBS> = leitura_campos::kgpBioDiferenca;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgMonoPadraoIBSAliq> = leitura_campos::kgMonoPadraoIBSAliq;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgMonoRetenIBSAliq> = leitura_campos::kgMonoRetenAliq;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgMonoPadraoCBSQtde> = leitura_campos::kgMonoPadraoCBSQtde;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgMonoRetenCBSQtde> = leitura_campos::kgMonoRetenCBSQtde;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgMonoRetCBS> = leitura_campos::kgMonoRetCBS;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgpBioDiferencaCBS> = leitura_campos::kgpBioDiferenca;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgMonoPadraoCBSAliq> = leitura_campos::kgMonoPadraoCBSAliq;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgMonoRetenCBSAliq> = leitura_campos::kgMonoRetenAliq;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgIBSMonoAdValorem> = leitura_campos::kgMonoAdValorem;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgCBSMonoAdValorem> = leitura_campos::kgMonoAdValorem;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgAjusteCompet> = leitura_campos::kCompetencia;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TCredPresIBSZFM> = leitura_campos::kCompetencia;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgIBSCBSCredPres> = leitura_campos::kgIBSCBSCredPres;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgIS> = leitura_campos::kgIS;
template <> inline constexpr std::span<const TLeituraCampo> kLeituraCampos<TgCompraGov> = leitura_campos::kgCompraGov;
