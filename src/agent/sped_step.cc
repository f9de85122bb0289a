#include "agent/sped_step.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "erp/empresa_intf.h"
#include "foundation/date_utils.h"
#include "foundation/str_utils.h"
#include "sped/generation/sped_fiscal.h"

namespace {

long long CountLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
}

}  // namespace

bool IsSpedDue(TDateTime now, TDateTime data_ultimo_sped) {
  const DateParts today = DecodeDate(now);
  const TDateTime first = FirstBusinessDay(FirstDayOfMonth(today.month, today.year));
  if (DateOf(first) == DateOf(now)) return true;
  return std::floor(std::fabs(now - data_ultimo_sped)) >= 15;
}

TSpedPeriod PreviousMonthPeriod(TDateTime now) {
  const TDateTime previous = IncMonth(now, -1);
  TSpedPeriod period;
  period.Inicio = StartOfTheMonth(previous);
  period.Fim = EndOfTheMonth(previous);
  return period;
}

std::string RemoteSpedName(const std::string& cpf_cnpj, const std::filesystem::path& arquivo) {
  return NormalizarCpfCnpj(cpf_cnpj) + "-" + arquivo.filename().string();
}

TArquivoSped GerarArquivoSped(IEmpresa& empresa, const TSpedPeriod& periodo) {
  TSpedFiscal gerador(empresa);
  gerador.DefinirPeriodo(periodo.Inicio);
  gerador.DataFIM = periodo.Fim;
  gerador.GravarSped();
  gerador.GerarSped();
  TArquivoSped arquivo;
  arquivo.Caminho = gerador.NomeCompletoArquivo();
  arquivo.Linhas = CountLines(arquivo.Caminho);
  return arquivo;
}

TSpedRun::TSpedRun(TDateTime now, TDateTime data_ultimo_sped, bool skipped)
    : due_(!skipped && IsSpedDue(now, data_ultimo_sped)), period_(PreviousMonthPeriod(now)) {}
