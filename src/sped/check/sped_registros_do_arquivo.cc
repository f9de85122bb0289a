#include "sped/check/sped_registros_do_arquivo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "foundation/text.h"
#include "sped/check/sped_leiaute_tabelas.h"

namespace sped_check::detail {

namespace {

// The delimiters of the lines the rules read last, per thread. A rule reads several fields of a
// record, and of its document and children, before it moves on: finding them again from the
// line's text costs little, keeping them for every line would cost more than the file.
struct TDelimitadores {
  static constexpr size_t kMaximo = 128;  // more than any record of the layout has
  const TRegistro* registro = nullptr;
  uint32_t leitura = 0;
  uint32_t quantos = 0;  // delimiters, the line's start counted as the first
  bool completos = false;  // false: the line has more than kMaximo, found past the last on each ask
  uint32_t posicoes[kMaximo];
};
constexpr size_t kLinhasLembradas = 64;
thread_local std::array<TDelimitadores, kLinhasLembradas> lembradas;

// Each making of a record on this thread stamps it: a record made later at the address of an earlier
// one is another line. A file's lines are read on the thread that reads the file.
thread_local uint32_t proxima_leitura = 1;

// A document of blocks C and D begins at a record of level 2 of those blocks; its children follow.
bool EmDocumento(const TRegistro& r) {
  const char b = r.reg().empty() ? '\0' : r.reg()[0];
  return (b == 'C' || b == 'D') && r.nivel() >= 2;
}

// Every line of every reading asks for its record's row: the last rows found, by their code.
const TRegistroLeiaute* DoLeiaute(std::string_view reg) {
  struct Linha {
    uint32_t code = 0;
    const TRegistroLeiaute* registro = nullptr;
  };
  thread_local std::array<Linha, 256> lembrados;
  uint32_t code = 0;
  for (char c : reg) code = code << 8 | static_cast<unsigned char>(c);
  Linha& l = lembrados[(code ^ code >> 11 ^ code >> 19) & 255];
  if (l.code != code || code == 0) {
    l.code = code;
    l.registro = RegistroDoLeiaute(reg);
  }
  return l.registro;
}

}  // namespace

TLeitor::TLeitor(const std::filesystem::path& file, size_t chunk) : chunk_(std::max<size_t>(chunk, 1)) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) file_.open(file, std::ios::binary);
}

void TLeitor::Posicionar(uint64_t offset) {
  pos_ = offset;
  fim_ = false;
  Liberar(UINT64_MAX);
  if (!pedacos_.empty()) {
    livres_.push_back(std::move(pedacos_.back()));
    pedacos_.clear();
  }
  no_pedaco_ = 0;
}

// Reads the next chunk after the last one, beginning with what the last one left unread (a line
// that crosses the chunks' border, or is longer than a chunk, is whole in the new one).
bool TLeitor::Encher() {
  if (fim_) return false;
  uint64_t offset = pos_;
  std::string_view kept;
  if (!pedacos_.empty()) {
    const TPedaco& last = pedacos_.back();
    kept = last.bytes().substr(no_pedaco_);
    offset = last.offset + no_pedaco_;
  }
  TPedaco p;
  if (!livres_.empty() && livres_.back().capacity >= kept.size() + chunk_) {
    p = std::move(livres_.back());
    livres_.pop_back();
  } else {
    p.capacity = std::max(kept.size() + chunk_, chunk_ * 2);
    p.data.reset(new char[p.capacity]);
  }
  std::copy(kept.begin(), kept.end(), p.data.get());
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(offset + kept.size()));
  file_.read(p.data.get() + kept.size(), static_cast<std::streamsize>(chunk_));
  const size_t got = static_cast<size_t>(std::max<std::streamsize>(file_.gcount(), 0));
  p.size = kept.size() + got;
  p.id = proximo_id_++;
  p.offset = offset;
  if (got < chunk_) fim_ = true;
  if (p.size == 0) {
    livres_.push_back(std::move(p));
    return false;
  }
  pedacos_.push_back(std::move(p));
  no_pedaco_ = 0;
  return true;
}

bool TLeitor::Proxima(std::string_view& line, bool& terminated, uint64_t& offset, uint64_t& chunk) {
  if (em_memoria_) {
    if (pos_ >= bytes_.size()) return false;
    const size_t lf = bytes_.find('\n', pos_);
    terminated = lf != std::string_view::npos;
    const size_t stop = terminated ? lf : bytes_.size();
    line = bytes_.substr(pos_, stop - pos_);
    offset = pos_;
    chunk = 0;
    pos_ = terminated ? lf + 1 : bytes_.size();
    return true;
  }
  if (pedacos_.empty() && !Encher()) return false;
  for (;;) {
    const TPedaco& p = pedacos_.back();
    const std::string_view bytes = p.bytes();
    const size_t lf = bytes.find('\n', no_pedaco_);
    if (lf != std::string_view::npos) {
      line = bytes.substr(no_pedaco_, lf - no_pedaco_);
      terminated = true;
      offset = p.offset + no_pedaco_;
      chunk = p.id;
      no_pedaco_ = lf + 1;
      return true;
    }
    if (!fim_) {
      Encher();
      continue;
    }
    if (no_pedaco_ >= bytes.size()) return false;
    line = bytes.substr(no_pedaco_);
    terminated = false;
    offset = p.offset + no_pedaco_;
    chunk = p.id;
    no_pedaco_ = bytes.size();
    return true;
  }
}

void TLeitor::Liberar(uint64_t chunk) {
  while (pedacos_.size() > 1 && pedacos_.front().id < chunk) {
    if (livres_.size() < 4) livres_.push_back(std::move(pedacos_.front()));
    pedacos_.pop_front();
  }
}

TLinhas::TLinhas(TLeitor& leitor, uint64_t offset, long long first_line, size_t count, bool convert)
    : leitor_(leitor), offset_(offset), first_line_(first_line), count_(count), convert_(convert) {
  Recomecar(0);
}

// Reading resumes after the nearest record kept before `i`, with the records open there.
void TLinhas::Recomecar(size_t i) const {
  auto it = fixos_.upper_bound(i);
  janela_.clear();
  documentos_.clear();
  if (it == fixos_.begin()) {
    proximo_ = 0;
    posicao_ = offset_;
    abertos_.fill(-1);
  } else {
    --it;
    proximo_ = it->first + 1;
    posicao_ = it->second.seguinte;
    abertos_ = it->second.abertos;
  }
  inicio_ = proximo_;
  leitor_.Posicionar(posicao_);
}

void TLinhas::LerProximo() const {
  std::string_view raw;
  bool terminated = false;
  uint64_t at = posicao_, chunk = 0;
  if (!leitor_.Proxima(raw, terminated, at, chunk)) {
    raw = std::string_view();  // fewer lines than counted: the file changed under the check
    terminated = false;
  }
  posicao_ = at + raw.size() + (terminated ? 1 : 0);
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  const size_t i = proximo_++;
  if (proximo_ == count_) lidas_ = true;
  auto fixo = fixos_.find(i);
  TNaJanela& slot = janela_.emplace_back();
  slot.chunk = chunk;
  if (fixo != fixos_.end()) {
    slot.fixo = &fixo->second.registro;
    abertos_ = fixo->second.abertos;
    return;
  }
  TRegistro& r = slot.registro;
  r.linha = first_line_ + static_cast<long long>(i);
  r.texto = raw;
  r.leitura_ = proxima_leitura++;
  std::string convertido;
  if (convert_ && std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    convertido = Win1252ToUtf8(raw);
  // Fields run from after the first character to each delimiter; what follows the last one is
  // not a field.
  const std::string_view text = convertido.empty() ? raw : std::string_view(convertido);
  const size_t bar = text.size() >= 2 ? text.find('|', 1) : std::string_view::npos;
  if (bar == 5 && text.size() > 5) std::copy(text.begin() + 1, text.begin() + 5, r.code_);
  // Each record stands under the nearest one before it of a level above.
  const TRegistroLeiaute* registro = r.reg().empty() ? nullptr : DoLeiaute(r.reg());
  if (registro != nullptr && registro->nivel >= 0 && static_cast<size_t>(registro->nivel) < abertos_.size()) {
    const size_t level = static_cast<size_t>(registro->nivel);
    r.nivel_ = static_cast<int8_t>(level);
    for (size_t l = level; l-- > 0;) {
      if (abertos_[l] >= 0) {
        r.pai_ = abertos_[l];
        break;
      }
    }
    abertos_[level] = static_cast<int32_t>(i);
    std::fill(abertos_.begin() + static_cast<long>(level) + 1, abertos_.end(), -1);
  }
  if (primeiro_de_e_a_9_ < 0 && !r.reg().empty() && std::string_view("EGHK19").find(r.reg()[0]) != std::string_view::npos)
    primeiro_de_e_a_9_ = static_cast<long long>(i);
  if (!EmDocumento(r)) {
    if (r.pai_ >= 0 && fixos_.count(static_cast<size_t>(r.pai_)) == 0) guardado_sob_documento_ = true;
    TFixo& f = fixos_[i];
    f.registro = r;
    f.texto = convertido.empty() ? std::string(raw) : std::move(convertido);
    f.registro.texto = f.texto;
    f.seguinte = posicao_;
    f.abertos = abertos_;
    slot.fixo = &f.registro;
    return;
  }
  ultimo_documento_ = std::max(ultimo_documento_, static_cast<long long>(i));
  if (!convertido.empty()) {
    slot.convertido = std::move(convertido);
    r.texto = slot.convertido;
  }
  if (r.nivel() == 2) {
    // The window keeps the document being read and the one before it.
    documentos_.push_back(i);
    if (documentos_.size() > 2) {
      documentos_.pop_front();
      Podar(documentos_.front());
    }
  }
}

void TLinhas::Podar(size_t keep_from) const {
  while (inicio_ < keep_from && !janela_.empty()) {
    janela_.pop_front();
    ++inicio_;
  }
  if (!janela_.empty()) leitor_.Liberar(janela_.front().chunk);
}

const TRegistro* TLinhas::Guardado(size_t i) const {
  if (i >= inicio_ && i < proximo_) {
    const TNaJanela& slot = janela_[i - inicio_];
    return slot.fixo != nullptr ? slot.fixo : &slot.registro;
  }
  auto fixo = fixos_.find(i);
  return fixo == fixos_.end() ? nullptr : &fixo->second.registro;
}

TLinhas::TPercurso TLinhas::Guardados() const {
  if (!lidas_ && count_ > 0) (*this)[count_ - 1];
  if (guardado_sob_documento_ || (primeiro_de_e_a_9_ >= 0 && ultimo_documento_ > primeiro_de_e_a_9_)) return Todos();
  if (guardados_.empty()) {
    guardados_.reserve(fixos_.size());
    for (const auto& [i, fixo] : fixos_) guardados_.push_back(&fixo.registro);
  }
  return TPercurso(this, &guardados_);
}

TLinhas::TPercurso TLinhas::Percurso(std::initializer_list<std::string_view> regs) const {
  for (std::string_view reg : regs) {
    if (DeDocumento(reg)) return TPercurso(this, nullptr);
  }
  return Guardados();
}

bool TLinhas::DeDocumento(std::string_view reg) {
  if (reg.size() != 4 || (reg[0] != 'C' && reg[0] != 'D')) return false;
  const TRegistroLeiaute* registro = DoLeiaute(reg);
  return registro != nullptr && registro->nivel >= 2;
}

const TRegistro& TLinhas::operator[](size_t i) const {
  if (i < inicio_) {
    auto fixo = fixos_.find(i);
    if (fixo != fixos_.end()) return fixo->second.registro;
    ++releituras_;
    Recomecar(i);
  }
  while (proximo_ <= i) LerProximo();
  const TNaJanela& slot = janela_[i - inicio_];
  return slot.fixo != nullptr ? *slot.fixo : slot.registro;
}

TCampo TRegistro::at(size_t index) const {
  TDelimitadores& d =
      lembradas[(reinterpret_cast<std::uintptr_t>(this) / sizeof(TRegistro)) % kLinhasLembradas];
  if (d.registro != this || d.leitura != leitura_) {
    d.registro = this;
    d.leitura = leitura_;
    d.quantos = 0;
    d.completos = true;
    if (texto.size() >= 2) {
      d.posicoes[d.quantos++] = 0;
      for (size_t i = texto.find('|', 1); i != std::string_view::npos; i = texto.find('|', i + 1)) {
        if (d.quantos == TDelimitadores::kMaximo) {
          d.completos = false;
          break;
        }
        d.posicoes[d.quantos++] = static_cast<uint32_t>(i);
      }
    }
  }
  if (index + 1 < d.quantos) {
    const size_t from = d.posicoes[index] + 1;
    return TCampo(texto.substr(from, d.posicoes[index + 1] - from));
  }
  if (d.completos) return TCampo();
  // A line of more fields than are kept: walked on from the last one kept.
  size_t from = d.posicoes[d.quantos - 1] + 1;
  for (size_t k = d.quantos - 1; k < index; ++k) {
    const size_t next = texto.find('|', from);
    if (next == std::string_view::npos) return TCampo();
    from = next + 1;
  }
  const size_t to = texto.find('|', from);
  return to == std::string_view::npos ? TCampo() : TCampo(texto.substr(from, to - from));
}

size_t TRegistro::size() const {
  if (texto.size() < 2) return 0;
  at(0);  // the delimiters, kept for the fields the caller reads next
  const TDelimitadores& d =
      lembradas[(reinterpret_cast<std::uintptr_t>(this) / sizeof(TRegistro)) % kLinhasLembradas];
  if (d.completos) return d.quantos - 1u;
  return static_cast<size_t>(std::count(texto.begin() + 1, texto.end(), '|'));
}

bool SoDigitos(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string_view> ValoresDaLista(std::string_view list) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t bar = std::min(list.find('|', start), list.size());
    out.push_back(list.substr(start, bar - start));
    start = bar + 1;
  }
  return out;
}

// Asked for every field of every record: walks the list in place rather than allocate its values.
bool NaLista(std::string_view list, std::string_view value) {
  for (size_t start = 0; start <= list.size();) {
    const size_t bar = std::min(list.find('|', start), list.size());
    if (list.substr(start, bar - start) == value) return true;
    start = bar + 1;
  }
  return false;
}

int DataNumerica(std::string_view ddmmyyyy) {
  if (ddmmyyyy.size() != 8 || !SoDigitos(ddmmyyyy)) return 0;
  auto number = [&](size_t pos, size_t len) {
    int n = 0;
    for (size_t i = pos; i < pos + len; ++i) n = n * 10 + (ddmmyyyy[i] - '0');
    return n;
  };
  const int day = number(0, 2), month = number(2, 2), year = number(4, 4);
  if (month < 1 || month > 12 || year < 1) return 0;
  // A date of the calendar: 30022024 has the form and is no day.
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day < 1 || day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return 0;
  return year * 10000 + month * 100 + day;
}

long long Quantia(std::string_view text) {
  if (text.empty()) return 0;
  const bool negative = text.front() == '-';
  long long whole = 0, fraction = 0, scale = 1000000;
  bool decimals = false;
  for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',') {
      decimals = true;
    } else if (c >= '0' && c <= '9') {
      if (!decimals) {
        // A figure too long for any field of the layout is kept at its ceiling, never wrapped.
        if (whole > 900000000000LL) return negative ? -whole * 1000000 : whole * 1000000;
        whole = whole * 10 + (c - '0');
      } else if (scale > 1) {
        scale /= 10;
        fraction += (c - '0') * scale;
      }
    }
  }
  const long long value = whole * 1000000 + fraction;
  return negative ? -value : value;
}

std::string EmReais(long long millionths) {
  const bool negative = millionths < 0;
  const long long cents = (std::llabs(millionths) + 5000) / 10000;
  std::string text = std::to_string(cents / 100) + "," + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
  return negative ? "-" + text : text;
}

namespace {

TSeveridade SeveridadeDe(const char* rule) {
  for (const TRegra& r : kRegras) {
    if (std::string_view(r.id) == rule) return r.severidade;
  }
  return TSeveridade::kErro;
}

// A message says what is wrong in a line or two; one that quotes a whole field or line of the
// file is cut, its value first where it quotes it.
constexpr size_t kMensagemMostrada = 4 * kValorMostrado;

TAchado Cortado(TAchado f) {
  if (utf8::Length(f.valor) > kValorMostrado) {
    const std::string cut = CortarTexto(f.valor, kValorMostrado);
    if (f.mensagem.size() > f.valor.size()) f.mensagem = StringReplaceAll(f.mensagem, f.valor, cut);
    f.valor = cut;
  }
  f.mensagem = CortarTexto(f.mensagem, kMensagemMostrada);
  return f;
}

}  // namespace

std::string CortarTexto(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);  // never more characters than bytes
  const size_t length = utf8::Length(text);
  if (length <= max) return std::string(text);
  return utf8::Left(text, max) + "… (" + std::to_string(length) + " caracteres)";
}

TMarca TColetor::Marcar(const TRegistro& r) const {
  std::string record = r.reg();
  if (record.empty() && r.texto.size() >= 5 && r.texto.front() == '|')
    record = utf8::Left(std::string_view(r.texto).substr(1), 4);
  return {std::move(record), r.linha, documentos_ ? documentos_->De(r) : std::string()};
}

void TColetor::Apontar(const char* rule, const TRegistro& r, std::string field, std::string value, std::string message) {
  Apontar(rule, Marcar(r), std::move(field), std::move(value), std::move(message));
}

void TColetor::Apontar(const char* rule, const TMarca& r, std::string field, std::string value, std::string message) {
  TAchado f{SeveridadeDe(rule), rule, r.registro, r.linha, std::move(field), std::move(value), std::move(message),
            r.documento, 1, {}};
  if (r.linha > 0) f.linhas.push_back(r.linha);
  out_.push_back(Cortado(std::move(f)));
}

void TColetor::NoArquivo(const char* rule, std::string message) { NoArquivo(rule, "", std::move(message)); }

void TColetor::NoArquivo(const char* rule, std::string value, std::string message) {
  out_.push_back(Cortado({SeveridadeDe(rule), rule, "", 0, "", std::move(value), std::move(message), "", 1, {}}));
}

void TColetor::EmLinhas(const char* rule, std::string message, long long count, std::vector<long long> first) {
  out_.push_back(Cortado({SeveridadeDe(rule), rule, "", 0, "", "", std::move(message), "", count, std::move(first)}));
}

}  // namespace sped_check::detail
