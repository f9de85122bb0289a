/*
 * Maps ERP payment and freight types to the C100 indicator ordinals through small lookup tables.
 * It turns a CST text into its number and, from that number, decides the ICMS rate, base and value
 * an item keeps. It also classifies sale types. It spreads an NF-e's ICMS relief over its items by
 * nItem. The taxed and no-ICMS CST lists are built at compile time from kCSTsICMS, keeping only
 * its two-digit rows of each kind.
 */
#include "sped/generation/leitores_nota.h"

#include <algorithm>
#include <array>
#include <utility>

#include "fiscal/codigos_fiscais.h"
#include "foundation/text.h"
#include "nfe/nfe.h"

namespace {

// ERP payment type -> C100 IND_PGTO ordinal.
constexpr std::array<std::pair<int, uint8_t>, 4> kIndicadoresPagamento = {{{0, 0}, {1, 1}, {2, 2}, {9, 2}}};
constexpr uint8_t kPagamentoNenhum = 4;

// ERP freight type -> C100 IND_FRT ordinal.
constexpr std::array<std::pair<int, uint8_t>, 4> kIndicadoresFrete = {{{0, 2}, {1, 0}, {2, 1}, {9, 5}}};
constexpr uint8_t kFreteNenhum = 6;

// CST codes whose items are taxed with the full rate, and those that carry no ICMS of their own, as
// numbers (the readers compare CodigoCST): the two-digit rows of the fiscal leaf's table.
constexpr bool DoisDigitos(std::string_view cst) {
  // Only two decimal digits pass, so longer or lettered codes of the table never enter the lists.
  return cst.size() == 2 && cst[0] >= '0' && cst[0] <= '9' && cst[1] >= '0' && cst[1] <= '9';
}
template <TICMSProprio kComo>
constexpr size_t QuantosCST() {
  size_t quantos = 0;
  for (const TCSTICMS& linha : kCSTsICMS) quantos += linha.icms_proprio == kComo && DoisDigitos(linha.lido);
  return quantos;
}
// QuantosCST counts with the same filter first so the array's size is a constant; this pass fills
// it in table order, "20" giving 20.
template <TICMSProprio kComo>
constexpr std::array<int, QuantosCST<kComo>()> CodigosCST() {
  std::array<int, QuantosCST<kComo>()> codigos{};
  size_t i = 0;
  for (const TCSTICMS& linha : kCSTsICMS) {
    if (linha.icms_proprio == kComo && DoisDigitos(linha.lido))
      codigos[i++] = (linha.lido[0] - '0') * 10 + (linha.lido[1] - '0');
  }
  return codigos;
}
constexpr auto kCSTTributados = CodigosCST<ipTributado>();
constexpr auto kCSTSemICMS = CodigosCST<ipSemICMS>();
constexpr Currency kAliquotaPadrao = Currency::FromInt(17);

// Sale types of the ERP.
constexpr int kDevolucaoCompra = 8, kRemessa = 9, kRetornoRemessa = 10, kCompra = 11, kCompraInsumo = 13;
constexpr std::array<int, 5> kTiposComFornecedor = {kDevolucaoCompra, kRemessa, kRetornoRemessa, kCompra,
                                                     kCompraInsumo};
constexpr std::array<int, 2> kTiposDeEntrada = {kCompra, kCompraInsumo};

// The indDeduzDeson ordinals of the NF-e model.
constexpr uint8_t kDeduzDesonVazio = 0, kDeduzDesonSim = 1;

// The first matching pair answers: freight type 9 gives 5, and a type absent from the table, such
// as 3, gives `padrao`, 6.
template <class Tabela>
uint8_t Indicador(const Tabela& tabela, int codigo, uint8_t padrao) {
  for (const auto& [erp, ordinal] : tabela) {
    if (erp == codigo) return ordinal;
  }
  return padrao;
}

template <class Lista>
bool Contem(const Lista& lista, int valor) {
  return std::find(lista.begin(), lista.end(), valor) != lista.end();
}

Currency Absoluto(Currency valor) { return valor < Currency() ? -valor : valor; }

}  // namespace

uint8_t IndicadorPagamento(int tipo_pagamento) {
  return Indicador(kIndicadoresPagamento, tipo_pagamento, kPagamentoNenhum);
}

uint8_t IndicadorFrete(int tipo_frete) { return Indicador(kIndicadoresFrete, tipo_frete, kFreteNenhum); }

int CodigoCST(std::string_view cst) {
  // A three-character CST keeps its last two characters, so "020" gives 20; any other length is
  // read whole, "60" giving 60, and text that is not a number gives 0.
  if (utf8::Length(cst) == 3) return StrToIntDef(Copy(cst, 2, 2), 0);
  return StrToIntDef(cst, 0);
}

Currency AliquotaPorCST(int codigo, Currency aliquota) {
  // A taxed code with rate 0 takes 17, while one with 12 keeps 12; a code in neither list keeps
  // its rate.
  if (Contem(kCSTTributados, codigo) && aliquota.IsZero()) return kAliquotaPadrao;
  if (Contem(kCSTSemICMS, codigo)) return Currency();
  return aliquota;
}

Currency BaseCalculoPorCST(int codigo, Currency valor) { return Contem(kCSTSemICMS, codigo) ? Currency() : valor; }

Currency ValorICMSPorCST(int codigo, Currency valor) { return Contem(kCSTSemICMS, codigo) ? Currency() : valor; }

bool TipoVendaComFornecedor(int tipo_venda) { return Contem(kTiposComFornecedor, tipo_venda); }

bool TipoVendaDeEntrada(int tipo_venda) { return Contem(kTiposDeEntrada, tipo_venda); }

TValoresPorItem ValoresPorItemDoXml(const TNFe& nfe) {
  const TICMSTot& t = nfe.Total.ICMSTot;
  // A note without relief, or with a negative total, returns an empty vector, so no item takes a
  // value.
  if (t.vICMSDeson <= Currency()) return {};
  const Currency soma = t.vProd - t.vDesc + t.vST + t.vFCPST + t.vFrete + t.vSeg + t.vOutro + t.vII + t.vIPI +
                        t.vIPIDevol + nfe.Total.ISSQNtot.vServ;
  // The note says whether its total already has the relief taken off when no item says it.
  const bool deduzida = Absoluto(t.vNF - (soma - t.vICMSDeson)) < Absoluto(t.vNF - soma);
  int maior = 0;
  for (int i = 0; i < nfe.Det.Count(); ++i) maior = std::max(maior, nfe.Det.GetItem(i).Prod.nItem);
  // Sized by the largest nItem plus one so that an item's relief is found by its own number; slot
  // 0 and unused numbers stay 0.
  TValoresPorItem valores(static_cast<size_t>(maior) + 1);
  for (int i = 0; i < nfe.Det.Count(); ++i) {
    const TDetCollectionItem& det = nfe.Det.GetItem(i);
    if (det.Prod.nItem < 1) continue;
    const uint8_t indicador = static_cast<uint8_t>(det.Imposto.ICMS.indDeduzDeson);
    // An item marked "1" always takes its relief; an unmarked one follows the note's guess; any
    // other mark leaves it at 0.
    if (indicador == kDeduzDesonSim || (indicador == kDeduzDesonVazio && deduzida)) {
      valores[static_cast<size_t>(det.Prod.nItem)] = det.Imposto.ICMS.vICMSDeson;
    }
  }
  return valores;
}
