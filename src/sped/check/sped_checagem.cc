#include "sped/check/sped_checagem.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>

#include "foundation/text.h"
#include "sped/check/sped_registros_do_arquivo.h"

namespace sped_check {

namespace {

using detail::TRegistro;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// What a finding about many lines says of them: how many, and the first few.
struct TLinhasDoAchado {
  long long count = 0;
  std::vector<long long> lines;
  void Contar(long long line) {
    if (count++ < static_cast<long long>(kPrimeirasLinhas)) lines.push_back(line);
  }
};

// A field out of its form that a rule of its contents also refuses (a masked CNPJ: not digits, and
// no valid CNPJ) is told by that rule, which names what to correct.
void DescartarFormasJaDitas(std::vector<TAchado>& achados) {
  std::unordered_map<std::string, int> others;  // line, field and value of the findings of other rules
  auto key = [](const TAchado& f) { return std::to_string(f.linha) + '\x1f' + f.campo + '\x1f' + f.valor; };
  for (const TAchado& f : achados) {
    if (f.linha > 0 && !f.campo.empty() && f.regra != kRegraFormato) ++others[key(f)];
  }
  if (others.empty()) return;
  achados.erase(std::remove_if(achados.begin(), achados.end(),
                                [&](const TAchado& f) { return f.regra == kRegraFormato && others.count(key(f)) > 0; }),
                 achados.end());
}

// A finding repeated line after line (the same rule, record, field, value and message) is one
// finding with its count and its first lines.
void Agrupar(std::vector<TAchado>& achados) {
  std::unordered_map<std::string, size_t> first;
  std::vector<TAchado> folded;
  for (TAchado& f : achados) {
    std::string key = f.regra + '\x1f' + f.registro + '\x1f' + f.campo + '\x1f' + f.valor + '\x1f' + f.mensagem +
                      (f.severidade == TSeveridade::kErro ? "E" : "W");
    const auto [it, added] = first.emplace(std::move(key), folded.size());
    if (added) {
      folded.push_back(std::move(f));
      continue;
    }
    TAchado& kept = folded[it->second];
    kept.vezes += f.vezes;
    for (long long line : f.linhas) {
      if (kept.linhas.size() < kPrimeirasLinhas &&
          std::find(kept.linhas.begin(), kept.linhas.end(), line) == kept.linhas.end())
        kept.linhas.push_back(line);
    }
  }
  achados = std::move(folded);
}

// What one reading of the whole file tells before any record is checked: its bytes' faults, where
// its lines begin and end, and how many there are.
struct TVarredura {
  bool binario = false;
  long long linha_binaria = 0;   // of the first NUL or control byte
  bool bom = false;
  long long linha_acento = 0;    // of the first byte above ASCII, 0 for none
  bool utf8_valido = true;
  bool tem_9999 = false;
  long long linhas = 0;          // lines of the file
  uint64_t tamanho = 0;          // bytes of the file
  long long linha_0000 = 0;      // the first line that begins with 0000 after the first, 0 for none
  uint64_t offset_0000 = 0;
  bool primeira_0000 = false;    // the first line begins with 0000
  // The line ends from the first line on, and from the first 0000 on.
  struct Fins {
    TLinhasDoAchado lf_only, inner_cr;
    long long count = 0;
    bool unterminated = false;
    long long last = 0;
    void Contar(long long line, std::string_view raw, bool terminated) {
      ++count;
      last = line;
      const bool has_cr = !raw.empty() && raw.back() == '\r';
      if (!terminated) {
        unterminated = true;
      } else if (!has_cr) {
        lf_only.Contar(line);
      }
      if (raw.substr(0, raw.size() - (has_cr ? 1 : 0)).find('\r') != std::string_view::npos) inner_cr.Contar(line);
    }
  } desde_1, desde_0000;
};

// A file of text has no NUL and hardly any control byte; an archive, an image or a PDF named .txt has
// them everywhere, and its "lines" would each be a finding of their own.
constexpr uint64_t kCabecaBinaria = 64 * 1024;

TVarredura Varrer(detail::TLeitor& leitor) {
  TVarredura v;
  leitor.Posicionar(0);
  std::string_view raw;
  bool terminated = false;
  uint64_t at = 0, chunk = 0, tamanho = 0;
  long long controls = 0, first_control = 0, first_nul = 0;
  while (leitor.Proxima(raw, terminated, at, chunk)) {
    leitor.Liberar(chunk);
    const long long line = ++v.linhas;
    tamanho = at + raw.size() + (terminated ? 1 : 0);
    if (first_nul == 0 && raw.find('\0') != std::string_view::npos) first_nul = line;
    for (size_t j = 0; j < raw.size() && at + j < kCabecaBinaria; ++j) {
      const unsigned char c = static_cast<unsigned char>(raw[j]);
      if ((c < 0x20 && c != '\r' && c != '\t') || c == 0x7F) {
        if (controls++ == 0) first_control = line;
      }
    }
    if (line == 1 && raw.substr(0, kBom.size()) == kBom) {
      v.bom = true;
      raw.remove_prefix(kBom.size());
    }
    if (v.linha_acento == 0 &&
        std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      v.linha_acento = line;
    if (v.utf8_valido && !utf8::IsValid(raw)) v.utf8_valido = false;
    if (raw.substr(0, 6) == "|9999|") v.tem_9999 = true;
    if (raw.substr(0, 6) == "|0000|") {
      if (line == 1) {
        v.primeira_0000 = true;
      } else if (v.linha_0000 == 0) {
        v.linha_0000 = line;
        v.offset_0000 = at;
      }
    }
    v.desde_1.Contar(line, raw, terminated);
    if (v.linha_0000 != 0) v.desde_0000.Contar(line, raw, terminated);
  }
  v.tamanho = tamanho;
  const uint64_t cabeca = std::min(tamanho, kCabecaBinaria);
  if (first_nul != 0) {
    v.binario = true;
    v.linha_binaria = first_nul;
  } else if (static_cast<uint64_t>(controls) * 10 > cabeca) {
    v.binario = true;
    v.linha_binaria = first_control;
  }
  return v;
}

TRelatorio Checar(detail::TLeitor& leitor, TEscopo scope) {
  TRelatorio report;
  detail::TColetor sink(report.achados);
  const TVarredura v = Varrer(leitor);
  // Faults of the bytes as a whole, each told once: a binary file, a byte-order mark, UTF-8 text
  // where the layout is Windows-1252.
  const bool utf8 = v.linha_acento != 0 && v.utf8_valido;
  if (v.linhas > 0) {
    if (v.binario) {
      sink.NoArquivo(kRegraCodificacao, "o arquivo não é de texto: tem bytes nulos ou de controle (o primeiro na linha " +
                                       std::to_string(v.linha_binaria) + "); não é um arquivo SPED");
      return report;
    }
    if (v.bom) {
      sink.NoArquivo(kRegraCodificacao, std::string(utf8 ? "o arquivo está em UTF-8 e " : "o arquivo ") +
                                       "começa com a marca BOM (EF BB BF), que o leiaute não admite: o "
                                       "arquivo é gravado em Windows-1252, sem marca");
    } else if (utf8) {
      sink.NoArquivo(kRegraCodificacao, "o arquivo está em UTF-8 (o primeiro acento na linha " +
                                       std::to_string(v.linha_acento) +
                                       "), e o leiaute pede Windows-1252: o validador leria os acentos trocados");
    }
  }
  const uint64_t bom = v.bom ? kBom.size() : 0;
  if (v.tamanho <= bom) {
    sink.NoArquivo(kRegraArquivo, "o arquivo não tem linhas");
    return report;
  }
  const bool completo = scope == TEscopo::kArquivoCompleto;
  // A copy cut short ends before 9999: every count and closing after the cut would be a finding of
  // its own, so the cut is told alone.
  if (completo && !v.tem_9999) {
    sink.NoArquivo(kRegraArquivo, "o arquivo termina na linha " + std::to_string(v.linhas) +
                                 " sem o registro 9999: está incompleto (cortado ao ser gravado ou "
                                 "copiado)");
    return report;
  }
  // The file begins with 0000; lines before it (a blank line, a title) are told once and skipped,
  // so that the blocks and counts after them are still checked.
  const bool pula = completo && !v.primeira_0000 && v.linha_0000 != 0;
  if (pula) {
    sink.NoArquivo(kRegraArquivo, "o registro 0000 está na linha " + std::to_string(v.linha_0000) +
                                 ", e o arquivo deve começar por ele (as linhas antes dele foram "
                                 "ignoradas)");
  }
  const TVarredura::Fins& fins = pula ? v.desde_0000 : v.desde_1;
  // Line ends other than CR LF are one finding for the file, with their count and first lines;
  // every line is still checked.
  if (fins.lf_only.count > 0) {
    sink.EmLinhas(kRegraArquivo,
               fins.lf_only.count == fins.count - (fins.unterminated ? 1 : 0)
                   ? "as linhas terminam em LF sem CR, e o leiaute pede CR LF (o arquivo foi convertido ao ser "
                     "copiado ou editado)"
                   : std::to_string(fins.lf_only.count) + " linha(s) terminam em LF sem CR, e o leiaute pede CR LF",
               fins.lf_only.count, fins.lf_only.lines);
  }
  if (fins.inner_cr.count > 0)
    sink.EmLinhas(kRegraArquivo, std::to_string(fins.inner_cr.count) + " linha(s) contêm CR no meio",
               fins.inner_cr.count, fins.inner_cr.lines);
  if (fins.unterminated && fins.count > 0) sink.EmLinhas(kRegraArquivo, "a última linha não termina em CR LF", 1, {fins.last});
  // The file's lines as records, read as Windows-1252 unless the file is UTF-8 (a fault of its own,
  // told once, whose text is still read as written).
  detail::TLinhas records(leitor, pula ? v.offset_0000 : bom, pula ? v.linha_0000 : 1,
                          static_cast<size_t>(fins.count), !utf8);
  sink.Documentos(records);
  detail::TCabecalho header;
  detail::ChecarLeiaute(records, header, sink);
  detail::ChecarTabelas(records, header, sink, completo);
  if (completo) {
    detail::ChecarConteudo(records, header, sink);
    detail::ChecarCodigos(records, header, sink);
    detail::ChecarEntreRegistros(records, header, sink);
  }
  if (header.r0000 != nullptr) report.uf = header.r0000->at(8);
  // In the order of the lines, so that a reader goes through the file once.
  std::stable_sort(report.achados.begin(), report.achados.end(),
                   [](const TAchado& a, const TAchado& b) { return a.linha < b.linha; });
  DescartarFormasJaDitas(report.achados);
  Agrupar(report.achados);
  return report;
}

}  // namespace

std::size_t TRelatorio::Erros() const {
  return static_cast<std::size_t>(
      std::count_if(achados.begin(), achados.end(), [](const TAchado& f) { return f.severidade == TSeveridade::kErro; }));
}

std::size_t TRelatorio::Advertencias() const { return achados.size() - Erros(); }

const std::vector<TRegra>& Regras() {
  static const std::vector<TRegra> rules(std::begin(kRegras), std::end(kRegras));
  return rules;
}

TRelatorio ChecarBytesSped(std::string_view bytes) { return ChecarBytesSped(bytes, TEscopo::kArquivoCompleto); }

TRelatorio ChecarBytesSped(std::string_view bytes, TEscopo scope) {
  detail::TLeitor leitor(bytes);
  return Checar(leitor, scope);
}

TRelatorio ChecarArquivoSped(const std::filesystem::path& file) {
  return detail::ChecarArquivoEmPedacos(file, detail::kPedacoDeLeitura);
}

namespace detail {

TRelatorio ChecarArquivoEmPedacos(const std::filesystem::path& file, size_t chunk) {
  TLeitor leitor(file, chunk);
  if (!leitor.ok()) {
    TRelatorio report;
    report.achados.push_back({TSeveridade::kErro, kRegraArquivo, "", 0, "", file.string(),
                               "arquivo não encontrado ou ilegível: " + file.string()});
    return report;
  }
  return Checar(leitor, TEscopo::kArquivoCompleto);
}

}  // namespace detail

std::string Descrever(const TAchado& finding) {
  std::string out;
  if (finding.linha > 0) {
    out = "linha " + std::to_string(finding.linha);
    if (!finding.documento.empty()) out += ", " + finding.documento;
    out += ": ";
    if (!finding.registro.empty()) out += finding.registro + " ";
  }
  out += finding.mensagem;
  // The field by its name and the value, where the message does not already say them.
  const bool field = !finding.campo.empty() && finding.mensagem.find(finding.campo) == std::string::npos;
  const bool value = !finding.valor.empty() && finding.mensagem.find(finding.valor) == std::string::npos;
  if (field || value) {
    out += " [";
    if (field) out += "campo " + finding.campo + (value ? ", " : "");
    if (value) out += "valor \"" + finding.valor + "\"";
    out += "]";
  }
  if (finding.vezes > 1) {
    // A fault told again and again at one line is counted; one over many lines names the first.
    out += " (" + std::to_string(finding.vezes) + " vezes";
    if (finding.linhas.size() > 1) {
      for (size_t i = 0; i < finding.linhas.size(); ++i)
        out += (i == 0 ? ", linhas " : ", ") + std::to_string(finding.linhas[i]);
      if (finding.vezes > static_cast<long long>(finding.linhas.size())) out += "…";
    }
    out += ")";
  }
  return out;
}

}  // namespace sped_check
