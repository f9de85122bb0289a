#include "sped/check/sped_check_records.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "foundation/text.h"

namespace sped_check::detail {

namespace {

// The delimiters of the lines the rules read last, per thread. A rule reads several fields of a
// record, and of its document and children, before it moves on: finding them again from the
// line's text costs little, keeping them for every line would cost more than the file.
struct Delimitadores {
  static constexpr size_t kMaximo = 128;  // more than any record of the layout has
  const TRegistro* record = nullptr;
  uint32_t leitura = 0;
  uint32_t quantos = 0;  // delimiters, the line's start counted as the first
  bool completos = false;  // false: the line has more than kMaximo, found past the last on each ask
  uint32_t posicoes[kMaximo];
};
constexpr size_t kLinhasLembradas = 64;
thread_local std::array<Delimitadores, kLinhasLembradas> lembradas;

// Each reading of this thread stamps its records: a record of a later file at the address of one
// of an earlier file is another line. A file's lines are read on the thread that read the file.
thread_local uint32_t proxima_leitura = 1;

}  // namespace

TLinhas::TLinhas() : leitura_(proxima_leitura++) {}

void TLinhas::Reserve(std::string_view bytes) {
  records_.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n') + 1));
}

void TLinhas::Add(long long line, std::string_view raw, bool convert) {
  TRegistro r;
  r.line = line;
  r.text = raw;
  r.leitura_ = leitura_;
  if (convert && std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    converted_.push_back(Win1252ToUtf8(raw));
    r.text = converted_.back();
  }
  // Fields run from after the first character to each delimiter; what follows the last one is
  // not a field.
  const std::string_view text = r.text;
  const size_t bar = text.size() >= 2 ? text.find('|', 1) : std::string_view::npos;
  if (bar == 5 && text.size() > 5) {
    std::copy(text.begin() + 1, text.begin() + 5, r.code_);
  }
  records_.push_back(r);
}

TCampo TRegistro::at(size_t index) const {
  Delimitadores& d =
      lembradas[(reinterpret_cast<std::uintptr_t>(this) / sizeof(TRegistro)) % kLinhasLembradas];
  if (d.record != this || d.leitura != leitura_) {
    d.record = this;
    d.leitura = leitura_;
    d.quantos = 0;
    d.completos = true;
    if (text.size() >= 2) {
      d.posicoes[d.quantos++] = 0;
      for (size_t i = text.find('|', 1); i != std::string_view::npos; i = text.find('|', i + 1)) {
        if (d.quantos == Delimitadores::kMaximo) {
          d.completos = false;
          break;
        }
        d.posicoes[d.quantos++] = static_cast<uint32_t>(i);
      }
    }
  }
  if (index + 1 < d.quantos) {
    const size_t from = d.posicoes[index] + 1;
    return TCampo(text.substr(from, d.posicoes[index + 1] - from));
  }
  if (d.completos) return TCampo();
  // A line of more fields than are kept: walked on from the last one kept.
  size_t from = d.posicoes[d.quantos - 1] + 1;
  for (size_t k = d.quantos - 1; k < index; ++k) {
    const size_t next = text.find('|', from);
    if (next == std::string_view::npos) return TCampo();
    from = next + 1;
  }
  const size_t to = text.find('|', from);
  return to == std::string_view::npos ? TCampo() : TCampo(text.substr(from, to - from));
}

size_t TRegistro::size() const {
  if (text.size() < 2) return 0;
  at(0);  // the delimiters, kept for the fields the caller reads next
  const Delimitadores& d =
      lembradas[(reinterpret_cast<std::uintptr_t>(this) / sizeof(TRegistro)) % kLinhasLembradas];
  if (d.completos) return d.quantos - 1u;
  return static_cast<size_t>(std::count(text.begin() + 1, text.end(), '|'));
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string_view> ListValues(std::string_view list) {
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
bool InList(std::string_view list, std::string_view value) {
  for (size_t start = 0; start <= list.size();) {
    const size_t bar = std::min(list.find('|', start), list.size());
    if (list.substr(start, bar - start) == value) return true;
    start = bar + 1;
  }
  return false;
}

int DateKey(std::string_view ddmmyyyy) {
  if (ddmmyyyy.size() != 8 || !AllDigits(ddmmyyyy)) return 0;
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

long long Amount(std::string_view text) {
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

std::string Money(long long millionths) {
  const bool negative = millionths < 0;
  const long long cents = (std::llabs(millionths) + 5000) / 10000;
  std::string text = std::to_string(cents / 100) + "," + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
  return negative ? "-" + text : text;
}

namespace {

TSeveridade SeverityOf(const char* rule) {
  for (const TRegra& r : kRegras) {
    if (std::string_view(r.id) == rule) return r.severity;
  }
  return TSeveridade::kError;
}

// A message says what is wrong in a line or two; one that quotes a whole field or line of the
// file is cut, its value first where it quotes it.
constexpr size_t kMensagemMostrada = 4 * kValorMostrado;

TAchado Cut(TAchado f) {
  if (utf8::Length(f.value) > kValorMostrado) {
    const std::string cut = CutText(f.value, kValorMostrado);
    if (f.message.size() > f.value.size()) f.message = StringReplaceAll(f.message, f.value, cut);
    f.value = cut;
  }
  f.message = CutText(f.message, kMensagemMostrada);
  return f;
}

}  // namespace

std::string CutText(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);  // never more characters than bytes
  const size_t length = utf8::Length(text);
  if (length <= max) return std::string(text);
  return utf8::Left(text, max) + "… (" + std::to_string(length) + " caracteres)";
}

void TColetor::At(const char* rule, const TRegistro& r, std::string field, std::string value, std::string message) {
  std::string record = r.reg();
  if (record.empty() && r.text.size() >= 5 && r.text.front() == '|')
    record = utf8::Left(std::string_view(r.text).substr(1), 4);
  TAchado f{SeverityOf(rule), rule, std::move(record), r.line, std::move(field), std::move(value), std::move(message),
            documentos_ ? documentos_->Of(r) : std::string(), 1, {}};
  if (r.line > 0) f.lines.push_back(r.line);
  out_.push_back(Cut(std::move(f)));
}

void TColetor::File(const char* rule, std::string message) { File(rule, "", std::move(message)); }

void TColetor::File(const char* rule, std::string value, std::string message) {
  out_.push_back(Cut({SeverityOf(rule), rule, "", 0, "", std::move(value), std::move(message), "", 1, {}}));
}

void TColetor::Lines(const char* rule, std::string message, long long count, std::vector<long long> first) {
  out_.push_back(Cut({SeverityOf(rule), rule, "", 0, "", "", std::move(message), "", count, std::move(first)}));
}

}  // namespace sped_check::detail
