#include "sped/generation/acumulador_c190.h"

#include <algorithm>

#include "foundation/text.h"
#include "sped/efd/txt_class.h"

namespace {

// ALIQ_ICMS of C190 (and of C170) has two decimals in the layout, those of the file's money mask.
constexpr int kDecimaisAliquota = 2;

}  // namespace

Currency ValorOperacaoItem(const TItemNota& item) {
  // The import tax (VII) is not part of the operation value.
  return item.TotalBruto + item.ValorSTTotais + item.Frete + item.Seguro + item.Acrescimo + item.Outros +
         item.ValorIPI + item.ValorFCPST - item.Desconto - item.ValorDesoneracao;
}

void TAcumuladorC190::Limpar() { linhas_.clear(); }

void TAcumuladorC190::Acumular(const TItemNota& item) {
  const std::string cst = utf8::Left(item.CST, 3);
  const std::string cfop = utf8::Left(item.CFOP, 4);
  // The validator refuses two C190 of one combination, and it reads the rate as written: 12.00 and
  // 12.004 both write "12,00", so they are one row, keyed by the rate the file shows.
  const Currency aliquota = MoedaEscrita(item.AliquotaICMS, kDecimaisAliquota);
  // A note has a handful of combinations: a scan in order of appearance beats hashing a built key.
  auto it = std::find_if(linhas_.begin(), linhas_.end(), [&](const TLinhaC190& l) {
    return l.ALIQ_ICMS == aliquota && l.CST == cst && l.CFOP == cfop;
  });
  if (it == linhas_.end()) {
    TLinhaC190& nova = linhas_.emplace_back();
    nova.CST = cst;
    nova.CFOP = cfop;
    nova.ALIQ_ICMS = aliquota;
    it = linhas_.end() - 1;
  }
  TLinhaC190& linha = *it;
  linha.VL_OPR += ValorOperacaoItem(item);
  linha.VL_BC_ICMS += item.BaseICMS;
  linha.VL_ICMS += item.ValorICMS;
  linha.VL_BC_ICMS_ST += item.BaseICMSST;
  linha.VL_ICMS_ST += item.ValorICMSST;
  linha.VL_RED_BC += item.ReducaoBaseICMS;
  linha.VL_IPI += item.ValorIPI;
  linha.VL_FCP_RET += item.ValorFCPST;
}
