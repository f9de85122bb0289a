#include "sped/check/sped_file_check.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "foundation/text.h"
#include "sped/check/sped_check_records.h"

namespace sped_check {

namespace {

using detail::Record;

// Warnings are what the validator accepts with a notice: a municipality newer than the product's
// list, and the credits the generation's rules leave to the purchases alone.
const std::vector<Rule> kRules = {
    {kRegraArquivo, Severity::kError, "arquivo ilegível, vazio ou com linhas que não terminam em CR LF"},
    {kRegraLinha, Severity::kError, "linha sem a forma |REG|...| ou de bloco desconhecido"},
    {kRegraCampos, Severity::kError, "número de campos do registro no leiaute do período"},
    {kRegraFormato, Severity::kError, "forma do campo: dígitos, data ddmmyyyy, decimais"},
    {kRegraBlocos, Severity::kError, "blocos do leiaute, na ordem, abertos e fechados, com IND_MOV coerente"},
    {kRegraContagem, Severity::kError, "linhas declaradas nos registros xx990 e 9999"},
    {kRegra9900, Severity::kError, "quantidade de linhas de cada registro no 9900"},
    {kRegraPeriodo, Severity::kError, "DT_INI e DT_FIN do 0000"},
    {kRegraCodVer, Severity::kError, "COD_VER do 0000 é o do leiaute em vigor em DT_INI"},
    {kRegra0000Cnpj, Severity::kError, "CNPJ ou CPF do 0000 com dígitos verificadores válidos"},
    {kRegra0000Ie, Severity::kError, "IE do 0000 válida para a UF do 0000"},
    {kRegra0000CodMun, Severity::kError, "COD_MUN do 0000: código IBGE de 7 dígitos da UF, dígito válido"},
    {kRegra0150CodMun, Severity::kError, "COD_MUN do 0150: código IBGE de 7 dígitos de uma UF, dígito válido"},
    {kRegraMunicipioDesconhecido, Severity::kWarning, "COD_MUN bem formado que não está na tabela de municípios"},
    {kRegra0150Cnpj, Severity::kError, "CNPJ ou CPF do 0150 com dígitos verificadores válidos"},
    {kRegra0150End, Severity::kError, "END do 0150 preenchido"},
    {kRegra0200Unid, Severity::kError, "UNID_INV do 0200 preenchida"},
    {kRegraC170Unid, Severity::kError, "UNID do C170 preenchida"},
    {kRegraReferencias, Severity::kError, "participantes, unidades, itens e naturezas citados existem no bloco 0"},
    {kRegraDocumentos, Severity::kError, "situação, modelo, CFOP e faturas coerentes com o documento"},
    {kRegraTotaisC100C190, Severity::kError, "totais do documento iguais aos dos registros analíticos e itens"},
    {kRegraChaveDv, Severity::kError, "chave de acesso de 44 posições com dígito verificador válido"},
    {kRegraChaveDocumento, Severity::kError, "chave de acesso com modelo, série, número e emitente do registro"},
    {kRegraValorNegativo, Severity::kError, "valor negativo em campo que o leiaute não admite negativo"},
    {kRegraDataDocumento, Severity::kError, "data do documento posterior a DT_FIN do 0000"},
    {kRegraE110, Severity::kError, "débitos, ajustes e saldos do E110"},
    {kRegraE110Creditos, Severity::kWarning, "VL_TOT_CREDITOS do E110 e o ICMS das entradas de C190, C590, D190 e D590"},
    {kRegraE111Uf, Severity::kError, "COD_AJ_APUR do E111 da UF do 0000"},
    {kRegraE111IcmsProprio, Severity::kError, "COD_AJ_APUR do E111 de ICMS próprio (terceiro caractere 0)"},
    {kRegraE111Tipo, Severity::kError, "COD_AJ_APUR do E111 de tipo 0 a 5 (quarto caractere)"},
    {kRegraE210, Severity::kError, "um E200 por UF e saldos do E210"},
    {kRegraInventario, Severity::kError, "total do H005 e H020 pelo motivo do inventário"},
    {kRegraBloco1, Severity::kError, "indicadores do 1010 coerentes com o bloco 1"},
};

// The file's lines as records; a line ended by LF alone, a CR inside a line or a last line
// without CR LF is a finding of its own, and the line is still checked.
std::vector<Record> ReadRecords(std::string_view bytes, detail::Sink& sink) {
  std::vector<Record> records;
  records.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t lf = bytes.find('\n', start);
    const bool last = lf == std::string_view::npos;
    const size_t stop = last ? bytes.size() : lf;
    const bool has_cr = stop > start && bytes[stop - 1] == '\r';
    const std::string_view raw = bytes.substr(start, stop - start - (has_cr ? 1 : 0));
    Record r;
    r.line = static_cast<long long>(records.size()) + 1;
    r.text = Win1252ToUtf8(raw);
    r.f = detail::SplitFields(r.text);
    if (!r.f.empty() && r.f.front().size() == 4 && r.text.size() > 5 && r.text[5] == '|') r.code = r.f.front();
    const std::string where = "linha " + std::to_string(r.line);
    if (last) {
      sink.File(kRegraArquivo, "a última linha não termina em CR LF");
    } else if (!has_cr) {
      sink.File(kRegraArquivo, where + " termina em LF sem CR");
    }
    if (raw.find('\r') != std::string_view::npos) sink.File(kRegraArquivo, where + " contém CR no meio");
    records.push_back(std::move(r));
    start = last ? bytes.size() : lf + 1;
  }
  return records;
}

}  // namespace

std::size_t Report::Errors() const {
  return static_cast<std::size_t>(std::count_if(findings.begin(), findings.end(),
                                                [](const Finding& f) { return f.severity == Severity::kError; }));
}

std::size_t Report::Warnings() const { return findings.size() - Errors(); }

const std::vector<Rule>& Rules() { return kRules; }

Report CheckSpedBytes(std::string_view bytes) { return CheckSpedBytes(bytes, Scope::kArquivoCompleto); }

Report CheckSpedBytes(std::string_view bytes, Scope scope) {
  Report report;
  detail::Sink sink(report.findings);
  const std::vector<Record> records = ReadRecords(bytes, sink);
  if (records.empty()) {
    sink.File(kRegraArquivo, "o arquivo não tem linhas");
    return report;
  }
  detail::Header header;
  detail::CheckLayout(records, header, sink);
  if (scope == Scope::kArquivoCompleto) {
    detail::CheckContents(records, header, sink);
    detail::CheckCrossRecords(records, header, sink);
  }
  // In the order of the lines, so that a reader goes through the file once.
  std::stable_sort(report.findings.begin(), report.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return report;
}

Report CheckSpedFile(const std::filesystem::path& file) {
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
  std::ostringstream ss;
  if (in.is_open()) ss << in.rdbuf();
  if (!in.is_open() || in.bad()) {
    Report report;
    report.findings.push_back({Severity::kError, kRegraArquivo, "", 0, "", file.string(),
                               "arquivo não encontrado ou ilegível: " + file.string()});
    return report;
  }
  return CheckSpedBytes(ss.str());
}

std::string Describe(const Finding& finding) {
  if (finding.line <= 0) return finding.message;
  std::string out = "linha " + std::to_string(finding.line) + ": ";
  if (!finding.record.empty()) out += finding.record + " ";
  return out + finding.message;
}

}  // namespace sped_check
