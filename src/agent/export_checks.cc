/*
 * Keeps a company or an invoice out of the NF-e export before anything of it is packed. The XML
 * size limit starts as the [Tessaran] TamanhoMaximoXmlMB setting, turned into bytes. Each
 * invoice's XML then either is read from its field only up to that limit or, when handed over
 * already read, is checked against it. Either way the invoice keeps the limit and, when over it,
 * the refused size with its XML left empty. XmlAcimaDoLimite reads only that record, so one of the
 * two fillers must run first.
 */
#include "agent/export_checks.h"

#include <charconv>

#include "agent/export_pass.h"
#include "agent/notas_enumerator.h"
#include "fiscal/dfx_validador.h"
#include "foundation/data/sql_query.h"
#include "foundation/format.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"

using exportacao::TNotaFiscal;

namespace {

// 52,428,800 / 50 = 1,048,576 bytes.
constexpr int64_t kBytesPorMB = kTamanhoMaximoXmlPadrao / kTamanhoMaximoXmlMBPadrao;

// "200,0 MB": a size with one decimal, counted in integers.
std::string EmMB(int64_t bytes) {
  // Rounds to the nearest tenth: 1,572,864 bytes gives 15 tenths, shown as "1,5 MB".
  const int64_t decimos = (bytes * 10 + kBytesPorMB / 2) / kBytesPorMB;
  return std::to_string(decimos / 10) + "," + std::to_string(decimos % 10) + " MB";
}

}  // namespace

int64_t TamanhoMaximoXmlDaConfiguracao(const std::string& texto, const std::string& ini_file) {
  const std::string valor = Trim(texto);
  if (valor.empty()) return kTamanhoMaximoXmlMBPadrao * kBytesPorMB;
  int64_t mb = 0;
  // Text such as "50MB" stops the parse early and fails the end check; a negative number parses
  // and is refused by the range test.
  const auto [fim, erro] = std::from_chars(valor.data(), valor.data() + valor.size(), mb);
  if (erro != std::errc() || fim != valor.data() + valor.size() || mb < 1 || mb > kTamanhoMaximoXmlMBMaximo)
    throw KroException(Format("Configuração inválida: [Tessaran] TamanhoMaximoXmlMB \"%s\" em %s; use um número de 1 "
                              "a %d (o maior XML de nota, em megabytes, que a exportação lê) ou apague a chave para "
                              "usar o padrão (%d)",
                              valor, ini_file, kTamanhoMaximoXmlMBMaximo, kTamanhoMaximoXmlMBPadrao));
  // At most 1024 × 1,048,576 bytes, far inside int64.
  return mb * kBytesPorMB;
}

// The archive's name carries the CNPJ/CPF, and the receiving side files the invoices under it: a
// value that is no CNPJ or CPF (a typing mistake, or a path planted in the register) names nothing
// the accountant knows, so nothing of the company leaves until the register is corrected.
void ConferirDocumentoDaEmpresa(const TEmpresaExportada& empresa) {
  const std::string documento = NormalizarCpfCnpj(empresa.CpfCnpj);
  if (TDfxValidador::CNPJValido(documento) || TDfxValidador::CPFValido(documento)) return;
  throw EExportacaoRecusada(Format(
      "A empresa %s (Id: %d) tem no cadastro (TGerEmpresa.CpfCnpj) um CNPJ/CPF inválido (%s): suas notas não serão "
      "exportadas até que ele seja corrigido no cadastro da empresa",
      empresa.NomeFantasia, empresa.Codigo, documento.size() > 20 ? documento.substr(0, 20) + "..." : documento));
}

void LerXmlDentroDoLimite(const TField& campo, int64_t limite, TNotaFiscal& nota) {
  nota.TamanhoXmlRecusado = 0;
  nota.LimiteXml = limite;
  int64_t tamanho = 0;
  if (!campo.AsBytesUpTo(limite, nota.Xml, tamanho)) nota.TamanhoXmlRecusado = tamanho;
}

void ConferirXmlDentroDoLimite(int64_t limite, TNotaFiscal& nota) {
  nota.LimiteXml = limite;
  if (static_cast<int64_t>(nota.Xml.size()) <= limite) return;
  nota.TamanhoXmlRecusado = static_cast<int64_t>(nota.Xml.size());
  // Swapping with an empty string releases the buffer, not just its length.
  std::string().swap(nota.Xml);
}

bool XmlAcimaDoLimite(const TNotaFiscal& nota, TLog& log) {
  // A refused size of zero means the XML was within the limit.
  if (nota.TamanhoXmlRecusado == 0) return false;
  log.Warn(Format("Nota %d (chave %s) com XML de %s, acima do limite de %s ([Tessaran] TamanhoMaximoXmlMB): não foi "
                  "lida nem empacotada e segue pendente; confira o documento no ERP ou aumente o limite",
                  nota.IdNota, NormalizarCpfCnpj(nota.Chave).substr(0, 44), EmMB(nota.TamanhoXmlRecusado),
                  EmMB(nota.LimiteXml)));
  return true;
}
