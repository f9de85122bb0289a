#include "sped/generation/acumulador_c190.h"

#include "foundation/text.h"

namespace {

Currency M(double value) { return Currency::FromDouble(value); }

}  // namespace

Currency ValorOperacaoItem(const TItemNota& item) {
  // The import tax (VII) is not part of the operation value.
  return M(item.TotalBruto) + M(item.ValorSTTotais) + M(item.Frete) + M(item.Seguro) + M(item.Acrescimo) +
         M(item.Outros) + M(item.ValorIPI) + M(item.ValorFCPST) - M(item.Desconto) - M(item.ValorDesoneracao);
}

void TAcumuladorC190::Limpar() {
  linhas_.clear();
  indice_.clear();
}

void TAcumuladorC190::Acumular(const TItemNota& item) {
  const std::string cst = utf8::Left(item.CST, 3);
  const std::string cfop = utf8::Left(item.CFOP, 4);
  const Currency aliquota = M(item.AliquotaICMS);
  const std::string chave = cst + '|' + cfop + '|' + std::to_string(aliquota.Raw());
  auto [it, nova] = indice_.try_emplace(chave, linhas_.size());
  if (nova) {
    TLinhaC190& linha = linhas_.emplace_back();
    linha.CST = cst;
    linha.CFOP = cfop;
    linha.ALIQ_ICMS = aliquota;
  }
  TLinhaC190& linha = linhas_[it->second];
  linha.VL_OPR += ValorOperacaoItem(item);
  linha.VL_BC_ICMS += M(item.BaseICMS);
  linha.VL_ICMS += M(item.ValorICMS);
  linha.VL_BC_ICMS_ST += M(item.BaseICMSST);
  linha.VL_ICMS_ST += M(item.ValorICMSST);
  linha.VL_RED_BC += M(item.ReducaoBaseICMS);
  linha.VL_IPI += M(item.ValorIPI);
  linha.VL_FCP_RET += M(item.ValorFCPST);
}
