/*
 * Decides when the monthly SPED file is due and which month it covers, names the file for the
 * server and the delivery record, builds the company's file through TSpedFiscal while keeping its
 * descriptor open, and checks the bytes read through that descriptor before delivery. TContaSped
 * fixes the due answer and the period once, when it is constructed.
 */
#include "agent/sped_step.h"

#include <algorithm>
#include <cmath>

#include "agent/leftovers.h"
#include "agent/sped_remedios.h"
#include "erp/contexto_erp.h"
#include "erp/empresa_intf.h"
#include "foundation/date_utils.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"
#include "sped/generation/sped_fiscal.h"

bool SpedDevido(TDateTime now, TDateTime data_ultimo_sped) {
  const TDateParts today = DecodeDate(now);
  // The first business day of now's month. Only its date part is compared, so any time on that day
  // makes the file due.
  const TDateTime first = FirstBusinessDay(FirstDayOfMonth(today.month, today.year, now));
  if (DateOf(first) == DateOf(now)) return true;
  // The absolute value makes a last date in the future count like a past one. For example, a gap
  // of 14.8 days floors to 14 and the file is not due.
  return std::floor(std::fabs(now - data_ultimo_sped)) >= 15;
}

TPeriodoSped PeriodoDoMesAnterior(TDateTime now) {
  // Only the month of `previous` is used; its bounds are taken whole, so the day of `now` does not
  // matter.
  const TDateTime previous = IncMonth(now, -1);
  TPeriodoSped period;
  period.Inicio = StartOfTheMonth(previous);
  period.Fim = EndOfTheMonth(previous);
  return period;
}

std::string NomeRemotoDoSped(const std::string& cpf_cnpj, const std::filesystem::path& arquivo) {
  // Only the file's own name is kept; the local folder never reaches the server.
  return NormalizarCpfCnpj(cpf_cnpj) + "-" + arquivo.filename().string();
}

std::string PeriodoDaEntrega(const TPeriodoSped& periodo) {
  const TDateParts inicio = DecodeDate(periodo.Inicio);
  // Zero-padded: month 3 gives "03", and the year always takes four digits.
  return Format("%.4d-%.2d", inicio.year, inicio.month);
}

TArquivoSped GerarArquivoSped(IEmpresa& empresa, const TPeriodoSped& periodo, const TContextoErp& contexto,
                              TThreadConnectionPool& pool, TLog& log, const TClock& relogio, int64_t limite_xml) {
  TArquivoSped arquivo;
  // The SPED parameters are built from the company and the context's parameter registry.
  TSpedFiscal gerador(empresa, contexto.Usuario.IdUsuario, pool, log,
                      Create<TParametrosSPED>(empresa, contexto.Parametros), relogio);
  gerador.LimiteXml = limite_xml;
  // Held for the check, which logs each one with the company and what to correct in the ERP.
  gerador.EncaminharMensagensEscritor(
      [&](const std::string& mensagem) { arquivo.MensagensEscritor.push_back(mensagem); });
  gerador.DefinirPeriodo(periodo.Inicio);
  gerador.DataFIM = periodo.Fim;
  // Recording comes before writing, because the writing reads the notes that the recording stamps.
  gerador.GravarSped();
  gerador.GerarSped();
  arquivo.Caminho = gerador.NomeCompletoArquivo();
  // The generator gives up its descriptor. Everything after this, including the count, the check,
  // the hash and the upload, reads through it.
  arquivo.Aberto = std::make_shared<const TDescritor>(gerador.SPEDFiscal().TakeDescriptor());
  // A descriptor below 0 means the file could not be held open, and the run fails here rather than
  // reading it later by name.
  if (arquivo.Aberto->Fd() < 0) throw KroException("SPED - o arquivo gerado não ficou aberto para a conferência: " +
                                                    arquivo.Caminho.string());
  // What a killed generation left beside the file; the company's folder is written by this program alone.
  RemoveReplacingLeftovers(arquivo.Caminho.parent_path(), EhNomeDeArquivoSped, log);
  // Counts LF bytes chunk by chunk; a final line without LF is not counted.
  arquivo.Pedacos([&](std::string_view pedaco) { arquivo.Linhas += std::count(pedaco.begin(), pedaco.end(), '\n'); });
  return arquivo;
}

bool VerificarArquivoSped(const TArquivoSped& arquivo, const TEmpresaSped& empresa, TLog& log) {
  for (const std::string& mensagem : arquivo.MensagensEscritor) log.Warn(DescreverMensagemEscritor(mensagem, empresa));
  // The whole file is read into memory for the check.
  const sped_check::TRelatorio relatorio = sped_check::ChecarBytesSped(arquivo.Bytes());
  for (const sped_check::TAchado& achado : relatorio.achados) {
    if (achado.severidade == sped_check::TSeveridade::kErro)
      log.Error(DescreverAchado(achado, empresa));
    else
      log.Warn(DescreverAchado(achado, empresa));
  }
  log.Info("%sverificação do arquivo SPED %s: %d erro(s), %d aviso(s)", PrefixoEmpresa(empresa),
           arquivo.Caminho.filename().string(), relatorio.Erros(), relatorio.Advertencias());
  // Warnings and writer messages never block delivery; only errors do.
  return relatorio.Erros() == 0;
}

// When `pulado` is set, SpedDevido is not evaluated and the file is never due, but the period is
// still computed.
TContaSped::TContaSped(TDateTime now, TDateTime data_ultimo_sped, bool pulado)
    : devido_(!pulado && SpedDevido(now, data_ultimo_sped)), periodo_(PeriodoDoMesAnterior(now)) {}
