#include "sped/check/sped_file_check.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "foundation/text.h"
#include "sped/check/sped_check_records.h"

namespace sped_check {

namespace {

using detail::TRegistro;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The 1-based line of a byte offset.
long long LineAt(std::string_view bytes, size_t offset) {
  return static_cast<long long>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n')) +
         1;
}

// A file of text has no NUL and hardly any control byte; an archive, an image or a PDF named .txt has
// them everywhere, and its "lines" would each be a finding of their own.
std::string_view::size_type BinaryAt(std::string_view bytes) {
  const size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos) return nul;
  const std::string_view head = bytes.substr(0, 64 * 1024);
  size_t controls = 0, first = std::string_view::npos;
  for (size_t i = 0; i < head.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(head[i]);
    if ((c < 0x20 && c != '\r' && c != '\n' && c != '\t') || c == 0x7F) {
      if (controls++ == 0) first = i;
    }
  }
  return controls * 10 > head.size() ? first : std::string_view::npos;
}

// What a finding about many lines says of them: how many, and the first few.
struct Ocorrencias {
  long long count = 0;
  std::vector<long long> lines;
  void Add(long long line) {
    if (count++ < static_cast<long long>(kPrimeirasLinhas)) lines.push_back(line);
  }
};

// The file's lines as records, read as Windows-1252 unless the file is UTF-8 (a fault of its own,
// told once, whose text is still read as written). Line ends other than CR LF are one finding for
// the file, with their count and first lines; every line is still checked.
void ReadRecords(std::string_view bytes, long long first_line, bool utf8, detail::TLinhas& linhas,
                 detail::TColetor& sink) {
  linhas.Reserve(bytes);
  Ocorrencias lf_only, inner_cr;
  size_t start = 0;
  long long count = 0;
  bool unterminated = false;
  while (start < bytes.size()) {
    const size_t lf = bytes.find('\n', start);
    const bool last = lf == std::string_view::npos;
    const size_t stop = last ? bytes.size() : lf;
    const bool has_cr = stop > start && bytes[stop - 1] == '\r';
    const std::string_view raw = bytes.substr(start, stop - start - (has_cr ? 1 : 0));
    const long long line = first_line + count++;
    linhas.Add(line, raw, !utf8);
    if (last) {
      unterminated = true;
    } else if (!has_cr) {
      lf_only.Add(line);
    }
    if (raw.find('\r') != std::string_view::npos) inner_cr.Add(line);
    start = last ? bytes.size() : lf + 1;
  }
  if (lf_only.count > 0) {
    sink.Lines(kRegraArquivo,
               lf_only.count == count - (unterminated ? 1 : 0)
                   ? "as linhas terminam em LF sem CR, e o leiaute pede CR LF (o arquivo foi convertido ao ser "
                     "copiado ou editado)"
                   : std::to_string(lf_only.count) + " linha(s) terminam em LF sem CR, e o leiaute pede CR LF",
               lf_only.count, lf_only.lines);
  }
  if (inner_cr.count > 0)
    sink.Lines(kRegraArquivo, std::to_string(inner_cr.count) + " linha(s) contêm CR no meio", inner_cr.count,
               inner_cr.lines);
  if (unterminated && count > 0)
    sink.Lines(kRegraArquivo, "a última linha não termina em CR LF", 1, {linhas.records().back().line});
}

// Faults of the bytes as a whole, each told once: a binary file, a byte-order mark, UTF-8 text
// where the layout is Windows-1252. Returns false when the file cannot be read as lines at all;
// otherwise the text to read (without its mark) and whether it is UTF-8.
bool CheckBytes(std::string_view& bytes, bool& utf8, detail::TColetor& sink) {
  const size_t binary = BinaryAt(bytes);
  if (binary != std::string_view::npos) {
    sink.File(kRegraCodificacao, "o arquivo não é de texto: tem bytes nulos ou de controle (o primeiro na linha " +
                                     std::to_string(LineAt(bytes, binary)) + "); não é um arquivo SPED");
    return false;
  }
  const bool bom = bytes.substr(0, kBom.size()) == kBom;
  if (bom) bytes.remove_prefix(kBom.size());
  const auto high =
      std::find_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  utf8 = high != bytes.end() && utf8::IsValid(bytes);
  if (bom) {
    sink.File(kRegraCodificacao, std::string(utf8 ? "o arquivo está em UTF-8 e " : "o arquivo ") +
                                     "começa com a marca BOM (EF BB BF), que o leiaute não admite: o "
                                     "arquivo é gravado em Windows-1252, sem marca");
  } else if (utf8) {
    sink.File(kRegraCodificacao, "o arquivo está em UTF-8 (o primeiro acento na linha " +
                                     std::to_string(LineAt(bytes, static_cast<size_t>(high - bytes.begin()))) +
                                     "), e o leiaute pede Windows-1252: o validador leria os acentos trocados");
  }
  return true;
}

// A copy cut short ends before 9999: every count and closing after the cut would be a finding of
// its own, so the cut is told alone.
bool Truncated(std::string_view bytes, detail::TColetor& sink) {
  if (bytes.substr(0, 6) == "|9999|" || bytes.find("\n|9999|") != std::string_view::npos) return false;
  const long long last = LineAt(bytes, bytes.size()) - (bytes.back() == '\n' ? 1 : 0);
  sink.File(kRegraArquivo, "o arquivo termina na linha " + std::to_string(last) +
                               " sem o registro 9999: está incompleto (cortado ao ser gravado ou "
                               "copiado)");
  return true;
}

// The file begins with 0000; lines before it (a blank line, a title) are told once and skipped,
// so that the blocks and counts after them are still checked.
std::string_view::size_type Start0000(std::string_view bytes, detail::TColetor& sink) {
  if (bytes.substr(0, 6) == "|0000|") return 0;
  const size_t at = bytes.find("\n|0000|");
  if (at == std::string_view::npos) return 0;  // no 0000 at all: the layout's rules tell it
  sink.File(kRegraArquivo, "o registro 0000 está na linha " + std::to_string(LineAt(bytes, at + 1)) +
                               ", e o arquivo deve começar por ele (as linhas antes dele foram "
                               "ignoradas)");
  return at + 1;
}

// A field out of its form that a rule of its contents also refuses (a masked CNPJ: not digits, and
// no valid CNPJ) is told by that rule, which names what to correct.
void DropFormsToldAgain(std::vector<TAchado>& findings) {
  std::unordered_map<std::string, int> others;  // line, field and value of the findings of other rules
  auto key = [](const TAchado& f) { return std::to_string(f.line) + '\x1f' + f.field + '\x1f' + f.value; };
  for (const TAchado& f : findings) {
    if (f.line > 0 && !f.field.empty() && f.rule != kRegraFormato) ++others[key(f)];
  }
  if (others.empty()) return;
  findings.erase(std::remove_if(findings.begin(), findings.end(),
                                [&](const TAchado& f) { return f.rule == kRegraFormato && others.count(key(f)) > 0; }),
                 findings.end());
}

// A finding repeated line after line (the same rule, record, field, value and message) is one
// finding with its count and its first lines.
void Fold(std::vector<TAchado>& findings) {
  std::unordered_map<std::string, size_t> first;
  std::vector<TAchado> folded;
  for (TAchado& f : findings) {
    std::string key = f.rule + '\x1f' + f.record + '\x1f' + f.field + '\x1f' + f.value + '\x1f' + f.message +
                      (f.severity == TSeveridade::kError ? "E" : "W");
    const auto [it, added] = first.emplace(std::move(key), folded.size());
    if (added) {
      folded.push_back(std::move(f));
      continue;
    }
    TAchado& kept = folded[it->second];
    kept.count += f.count;
    for (long long line : f.lines) {
      if (kept.lines.size() < kPrimeirasLinhas &&
          std::find(kept.lines.begin(), kept.lines.end(), line) == kept.lines.end())
        kept.lines.push_back(line);
    }
  }
  findings = std::move(folded);
}

}  // namespace

std::size_t TRelatorio::Errors() const {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(), [](const TAchado& f) { return f.severity == TSeveridade::kError; }));
}

std::size_t TRelatorio::Warnings() const { return findings.size() - Errors(); }

const std::vector<TRegra>& Regras() {
  static const std::vector<TRegra> rules(std::begin(kRegras), std::end(kRegras));
  return rules;
}

TRelatorio ChecarBytesSped(std::string_view bytes) { return ChecarBytesSped(bytes, TEscopo::kArquivoCompleto); }

TRelatorio ChecarBytesSped(std::string_view bytes, TEscopo scope) {
  TRelatorio report;
  detail::TColetor sink(report.findings);
  bool utf8 = false;
  if (!bytes.empty() && !CheckBytes(bytes, utf8, sink)) return report;
  const bool completo = scope == TEscopo::kArquivoCompleto;
  if (bytes.empty()) {
    sink.File(kRegraArquivo, "o arquivo não tem linhas");
    return report;
  }
  if (completo && Truncated(bytes, sink)) return report;
  const size_t start = completo ? Start0000(bytes, sink) : 0;
  detail::TLinhas linhas;
  ReadRecords(bytes.substr(start), LineAt(bytes, start), utf8, linhas, sink);
  const std::vector<TRegistro>& records = linhas.records();
  sink.Documents(records);
  detail::TCabecalho header;
  detail::CheckLayout(records, header, sink);
  detail::CheckTables(records, header, sink, completo);
  if (completo) {
    detail::CheckContents(records, header, sink);
    detail::CheckCodes(records, header, sink);
    detail::CheckCrossRecords(records, header, sink);
  }
  if (header.r0000 != nullptr) report.uf = header.r0000->at(8);
  // In the order of the lines, so that a reader goes through the file once.
  std::stable_sort(report.findings.begin(), report.findings.end(),
                   [](const TAchado& a, const TAchado& b) { return a.line < b.line; });
  DropFormsToldAgain(report.findings);
  Fold(report.findings);
  return report;
}

TRelatorio ChecarArquivoSped(const std::filesystem::path& file) {
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
  // Read whole into one buffer of the file's size: the lines are views into it, and a stream
  // that grows as it reads would hold the file twice or more at its peak.
  std::string bytes;
  if (in.is_open()) {
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
      bytes.resize(static_cast<size_t>(size));
      in.read(bytes.data(), size);
      if (in.gcount() != size) in.setstate(std::ios::badbit);
    }
  }
  if (!in.is_open() || in.bad()) {
    TRelatorio report;
    report.findings.push_back({TSeveridade::kError, kRegraArquivo, "", 0, "", file.string(),
                               "arquivo não encontrado ou ilegível: " + file.string()});
    return report;
  }
  return ChecarBytesSped(bytes);
}

std::string Describe(const TAchado& finding) {
  std::string out;
  if (finding.line > 0) {
    out = "linha " + std::to_string(finding.line);
    if (!finding.document.empty()) out += ", " + finding.document;
    out += ": ";
    if (!finding.record.empty()) out += finding.record + " ";
  }
  out += finding.message;
  // The field by its name and the value, where the message does not already say them.
  const bool field = !finding.field.empty() && finding.message.find(finding.field) == std::string::npos;
  const bool value = !finding.value.empty() && finding.message.find(finding.value) == std::string::npos;
  if (field || value) {
    out += " [";
    if (field) out += "campo " + finding.field + (value ? ", " : "");
    if (value) out += "valor \"" + finding.value + "\"";
    out += "]";
  }
  if (finding.count > 1) {
    // A fault told again and again at one line is counted; one over many lines names the first.
    out += " (" + std::to_string(finding.count) + " vezes";
    if (finding.lines.size() > 1) {
      for (size_t i = 0; i < finding.lines.size(); ++i)
        out += (i == 0 ? ", linhas " : ", ") + std::to_string(finding.lines[i]);
      if (finding.count > static_cast<long long>(finding.lines.size())) out += "…";
    }
    out += ")";
  }
  return out;
}

}  // namespace sped_check
