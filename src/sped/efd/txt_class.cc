#include "sped/efd/txt_class.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "foundation/file_system.h"
#include "foundation/text.h"
#include "sped/efd/txt_campos.h"

namespace {

using campos_txt::CopiaCampo;
using campos_txt::Especiais;
using campos_txt::EscreveQuantidade;
using campos_txt::kOnes;
using campos_txt::kDel;
using campos_txt::kQuantidadeMax;
using campos_txt::Magnitude;
using campos_txt::Rounded;
using campos_txt::RoundAt;
using campos_txt::WithDecimals;
using campos_txt::WriteCurrencyAt;
using campos_txt::WriteWhole;
#ifdef __SSE2__
using campos_txt::EspeciaisSse;
using campos_txt::CurtoPorSse;
#endif

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32 || c == kDel; }

std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankOrControl(s[b])) ++b;
  while (e > b && IsBlankOrControl(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Position of the first byte of s at or above 0x80 (s.size() when none): nearly every byte of the
// file is ASCII, and a flush checks every one of them, so 64 bytes a step where SSE2 is there.
size_t FirstNonAscii(std::string_view s) {
  size_t i = 0;
#ifdef __SSE2__
  const char* d = s.data();
  for (; i + 64 <= s.size(); i += 64) {
    const auto load = [&](size_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + k)); };
    const __m128i any = _mm_or_si128(_mm_or_si128(load(0), load(16)), _mm_or_si128(load(32), load(48)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
  for (; i + 16 <= s.size(); i += 16) {
    if (const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i))); high != 0) {
      return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(high)));
    }
  }
#endif
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

bool IsAscii(std::string_view s) { return FirstNonAscii(s) == s.size(); }

bool IsControl(char c) { return static_cast<unsigned char>(c) < 32 || c == kDel; }

// Position of the first control character or delimiter start in s (s.size() when none), eight
// bytes at a time: a value rarely holds any of them and every field of the file is scanned.
size_t FirstSpecial(std::string_view s, char delim) {
  const uint64_t delims = kOnes * static_cast<unsigned char>(delim);
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (Especiais<false>(word, delims) != 0) break;
  }
  while (i < s.size() && s[i] != delim && !IsControl(s[i])) ++i;
  return i;
}

// UTF-8 to the file's Windows-1252 at p, which has room for s.size() bytes (Windows-1252 never
// takes more); returns the end. ASCII runs are copied as they are. U+00A0 to U+00FF, the accented
// letters of Portuguese text among them (two bytes, C2 A0 to C3 BF), have the same code in
// Windows-1252 and are converted here; any other sequence goes through Utf8ToWin1252. Such a
// letter stands in many lines of a file, and a string of its own for each would cost more than
// the rest of the flush.
char* ToWin1252(char* p, std::string_view s) {
  while (!s.empty()) {
    const size_t ascii = FirstNonAscii(s);
    p = std::copy_n(s.data(), ascii, p);
    s.remove_prefix(ascii);
    while (!s.empty() && static_cast<unsigned char>(s[0]) >= 0x80) {
      const auto lead = static_cast<unsigned char>(s[0]);
      const auto next = s.size() > 1 ? static_cast<unsigned char>(s[1]) : 0;
      if ((lead == 0xC3 && next >= 0x80 && next <= 0xBF) || (lead == 0xC2 && next >= 0xA0 && next <= 0xBF)) {
        *p++ = static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
        s.remove_prefix(2);
        continue;
      }
      // The rest of the run of non-ASCII bytes, converted as a whole.
      size_t k = 1;
      while (k < s.size() && static_cast<unsigned char>(s[k]) >= 0x80) ++k;
      const std::string run = Utf8ToWin1252(s.substr(0, k));
      p = std::copy(run.begin(), run.end(), p);
      s.remove_prefix(k);
    }
  }
  return p;
}

// Four decimals, ties to even, as Currency::FromDouble rounds, without the slow x87 rounding
// instruction: this runs once per money field of the file.
Currency ToCurrency(long double value) {
  const long double scaled = value * static_cast<long double>(Currency::kScale);
  if (!(std::fabs(scaled) < 9.2e18L)) return Currency::FromDouble(value);
  int64_t whole = static_cast<int64_t>(scaled);  // toward zero
  const long double rest = std::fabs(scaled - static_cast<long double>(whole));
  const int64_t away = scaled < 0 ? -1 : 1;
  if (rest > 0.5L || (rest == 0.5L && (whole & 1) != 0)) whole += away;
  return Currency::FromRaw(whole);
}

int PlainMaskDecimals(std::string_view mask) { return TMascaraMoeda::DecimaisSimples(mask); }

// The same for the 0 to 4 decimals of a plain mask.
char* WriteCurrency(char* p, Currency value, int decimals) {
  return WithDecimals(decimals, [&](auto d) { return WriteCurrencyAt<decltype(d)::value>(p, value.Raw()); });
}

void AppendPlainCurrency(std::string& out, Currency value, int decimals) {
  char text[32];
  out.append(text, static_cast<size_t>(WriteCurrency(text, value, decimals) - text));
}

// The "ddmmyyyy" digits of a date at p; returns the end.
char* WriteDate(char* p, TDateTime value) {
  const TDateParts d = DecodeDate(value);
  for (const int n : {d.day, d.month, d.year / 100, d.year % 100}) {
    *p++ = static_cast<char>('0' + n / 10 % 10);
    *p++ = static_cast<char>('0' + n % 10);
  }
  return p;
}

}  // namespace

Currency MoedaEscrita(Currency Value, int Decimais) {
  return WithDecimals(Decimais, [&](auto d) {
    constexpr int kDecimais = decltype(d)::value;
    constexpr int64_t kPasso[] = {10000, 1000, 100, 10, 1};
    const Rounded r = RoundAt<kDecimais>(Magnitude(Value.Raw()));
    // Signed parts, so that the most negative amount is built without passing through its opposite.
    const int64_t sinal = Value.Raw() < 0 ? -1 : 1;
    return Currency::FromInt(sinal * static_cast<int64_t>(r.whole)) +
           Currency::FromRaw(sinal * r.fraction * kPasso[kDecimais]);
  });
}

void TDfxTXTClass::SetDelimitador(const std::string& value) {
  delimitador_ = value;
  delimitador_simples_ = value.size() == 1 && static_cast<unsigned char>(value[0]) > 32 ? value[0] : 0;
  delimitadores_ = kOnes * static_cast<unsigned char>(delimitador_simples_);
}

std::string TDfxTXTClass::FormataTexto(std::string_view Value, int Size, char Caracter, bool Nulo) const {
  std::string out;
  out.reserve(delimitador_.size() + std::max<size_t>(Value.size(), Size > 0 ? static_cast<size_t>(Size) : 0));
  AppendTexto(out, Value, Size, Caracter, Nulo);
  return out;
}

void TDfxTXTClass::AppendTexto(std::string& out, std::string_view Value, int Size, char Caracter,
                               bool Nulo) const {
  AppendDelimitador(out);
  if (Nulo && Value.empty()) return;
  const size_t start = out.size();
  AppendLimpo(out, Value);
  if (Size > 0) Ajusta(out, start, Size, Caracter);
}

void TDfxTXTClass::AppendLimpo(std::string& out, std::string_view Value) const {
  // Nearly every value is plain: with a one-character delimiter, a value whose inner part holds
  // neither the delimiter nor a control character is that inner part, trimmed or not.
  if (delimitador_simples_ != 0) {
    const std::string_view inner = trim_string_ ? TrimBlanks(Value) : Value;
    if (FirstSpecial(inner, delimitador_simples_) == inner.size()) {
      out.append(inner);
      return;
    }
  }
  const size_t start = out.size();
  // The delimiter is removed whatever ReplaceDelimitador says: left inside a value it would shift
  // every later field of the record, and the validator would reject the file. A CR or LF (an
  // address typed on two lines) would split the record and a TAB or other control character is
  // refused by the validator, so every character below 32 and DEL become blanks.
  const std::string_view delim = delimitador_;
  const char d0 = delim.empty() ? '\n' : delim.front();
  size_t i = 0;
  while (i < Value.size()) {
    const size_t j = i + FirstSpecial(Value.substr(i), d0);
    out.append(Value.data() + i, j - i);
    if (j == Value.size()) break;
    if (!delim.empty() && Value.compare(j, delim.size(), delim) == 0) {
      i = j + delim.size();
    } else {
      out += IsControl(Value[j]) ? ' ' : Value[j];
      i = j + 1;
    }
  }
  if (trim_string_) {
    size_t e = out.size();
    while (e > start && IsBlankOrControl(out[e - 1])) --e;
    if (e != out.size()) out.resize(e);
    size_t b = start;
    while (b < e && IsBlankOrControl(out[b])) ++b;
    if (b != start) out.erase(start, b - start);
  }
}

void TDfxTXTClass::Ajusta(std::string& out, size_t start, int Size, char Caracter) const {
  const std::string_view s(out.data() + start, out.size() - start);
  const size_t width = static_cast<size_t>(Size);
  const bool ascii = IsAscii(s);
  const size_t len = ascii ? s.size() : utf8::Length(s);
  if (len > width) {
    out.erase(start + (ascii ? width : utf8::Left(s, width).size()));
  } else if (len < width) {
    out.insert(start, width - len, Caracter);
  }
}

std::string TDfxTXTClass::FormataDocumento(std::string_view Value, int Size) const {
  std::string digits;
  digits.reserve(Value.size());
  for (char c : Value) {
    if (c != '.' && c != '-' && c != '/' && !IsBlankOrControl(c)) digits += c;
  }
  return FormataTexto(digits, Size, '0', false);
}

std::string TDfxTXTClass::FormataInteiro(int64_t Value, int Size, bool Nulo, char Caracter) const {
  std::string out;
  AppendInteiro(out, Value, Size, Nulo, Caracter);
  return out;
}

void TDfxTXTClass::AppendInteiro(std::string& out, int64_t Value, int Size, bool Nulo, char Caracter) const {
  AppendDelimitador(out);
  if (Nulo && Value == 0) return;
  // Digits and a sign are never trimmed nor cleaned.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, Value);
  const size_t start = out.size();
  out.append(buf, static_cast<size_t>(r.ptr - buf));
  if (Size > 0) Ajusta(out, start, Size, Caracter);
}

// The digits of the amount at Decimais decimals without the comma, from its exact ten-thousandths:
// a double holds only 15 or 16 of an amount's digits.
void TDfxTXTClass::AppendMoedaSemMascara(std::string& out, Currency Value, int Size, int Decimais, char Caracter,
                                         bool Nulo) const {
  char text[48];
  char* end = WriteCurrency(text, Value, std::clamp(Decimais, 0, 4));
  if (Decimais > 4) end = std::fill_n(end, std::min(Decimais - 4, 16), '0');
  std::string digits(text, static_cast<size_t>(end - text));
  if (const size_t comma = digits.find(','); comma != std::string::npos) digits.erase(comma, 1);
  if (Nulo) {
    AppendInteiro(out, StrToInt64(digits), Size, true, Caracter);
  } else {
    AppendTexto(out, digits, Size, Caracter, false);
  }
}

std::string TDfxTXTClass::FormataMoeda(long double Value, int Size, int Decimais, const std::string& Mascara,
                                       char Caracter, bool Nulo) const {
  std::string out;
  AppendMoeda(out, Value, Size, Decimais, Mascara, Caracter, Nulo);
  return out;
}

std::string TDfxTXTClass::FormataMoeda(Currency Value, int Size, int Decimais, const std::string& Mascara,
                                       char Caracter, bool Nulo) const {
  std::string out;
  AppendMoeda(out, Value, Size, Decimais, Mascara, Caracter, Nulo);
  return out;
}

void TDfxTXTClass::SetCurMascara(const std::string& value) {
  cur_mascara_ = value;
  cur_mascara_decimais_ = PlainMaskDecimals(value);
}

void TDfxTXTClass::AppendMoeda(std::string& out, long double Value, int Size, int Decimais,
                               std::string_view Mascara, char Caracter, bool Nulo) const {
  const std::string_view mask = Mascara.empty() ? std::string_view(cur_mascara_) : Mascara;
  if (Nulo && Value == 0) {
    AppendDelimitador(out);
  } else if (mask.empty() || mask == "#") {
    // Amounts of more than four decimals are rounded to four first, as with any mask.
    AppendMoedaSemMascara(out, ToCurrency(Value), Size, Decimais, Caracter, Nulo);
  } else {
    AppendMoeda(out, ToCurrency(Value), Size, Decimais, mask, Caracter, false);
  }
}

void TDfxTXTClass::AppendMoeda(std::string& out, Currency Value, int Size, int Decimais, std::string_view Mascara,
                               char Caracter, bool Nulo) const {
  if (Nulo && Value.IsZero()) {
    AppendDelimitador(out);
    return;
  }
  // The default mask is met on nearly every money field of the file: its form is known already.
  if (Mascara.empty() && cur_mascara_decimais_ >= 0) {
    AppendDelimitador(out);
    AppendPlainCurrency(out, Value, cur_mascara_decimais_);
    return;
  }
  const std::string_view mask = Mascara.empty() ? std::string_view(cur_mascara_) : Mascara;
  if (mask.empty() || mask == "#") {
    AppendMoedaSemMascara(out, Value, Size, Decimais, Caracter, Nulo);
  } else if (const int plain = PlainMaskDecimals(mask); plain >= 0) {
    AppendDelimitador(out);
    AppendPlainCurrency(out, Value, plain);
  } else {
    AppendDelimitador(out);
    out += FormatCurr(mask, Value, BrazilianSettings());
  }
}

std::string TDfxTXTClass::FormataMoedaVariant(const Variant& Value, int Size, int Decimais,
                                              const std::string& Mascara, char Caracter) const {
  if (Value.IsEmptyOrNull()) return delimitador_;
  if (Value.Type() == TVarType::Currency) {
    return FormataMoeda(Value.AsCurrency(), Size, Decimais, Mascara, Caracter, false);
  }
  if (Value.IsInteger()) {
    return FormataMoeda(static_cast<long double>(Value.AsInt64()), Size, Decimais, Mascara, Caracter, false);
  }
  if (Value.IsFloat()) {
    return FormataMoeda(static_cast<long double>(Value.AsDouble()), Size, Decimais, Mascara, Caracter,
                        false);
  }
  throw EDfxTXTClassErro("Parâmetro \"Value\" não possui um valor numérico.");
}

std::string TDfxTXTClass::FormataDecimal(double Value, int Decimais, bool Nulo) const {
  std::string out;
  AppendDecimal(out, Value, Decimais, Nulo);
  return out;
}

void TDfxTXTClass::AppendDecimal(std::string& out, double Value, int Decimais, bool Nulo) const {
  AppendDelimitador(out);
  if (Nulo && Value == 0) return;
  AppendFixed(out, Value, Decimais);
}

std::string TDfxTXTClass::FormataDecimal(const Variant& Value, int Decimais) const {
  if (Value.IsEmptyOrNull()) return delimitador_;
  return FormataDecimal(Value.AsDouble(), Decimais, false);
}

std::string TDfxTXTClass::FormataData(const std::string& Formato, TDateTime Value, bool Nulo) const {
  if (Nulo && Value == 0) return delimitador_;
  if (Formato == "ddmmyyyy") {
    std::string out;
    AppendData(out, Value, Nulo);
    return out;
  }
  return delimitador_ + FormatDateTime(Formato, Value);
}

void TDfxTXTClass::AppendData(std::string& out, TDateTime Value, bool Nulo) const {
  AppendDelimitador(out);
  if (Nulo && Value == 0) return;
  char text[8];
  out.append(text, static_cast<size_t>(WriteDate(text, Value) - text));
}

int TDfxTXTClass::AppendLine(std::string_view Linha, bool AddDelimiter) {
  std::string_view line = Linha;
  if (trim_string_ && !line.empty() && (IsBlankOrControl(line.front()) || IsBlankOrControl(line.back()))) {
    line = TrimBlanks(line);
  }
  if (line.empty()) return -1;
  if (linha_direta_ != nullptr) {
    // The line built in place, as it stands (nothing to trim): it is closed where it is.
    if (line.data() == pendente_.data() + usado_ && line.size() == Linha.size()) {
      return FechaLinha(line.size(), AddDelimiter);
    }
    // Anything else goes where the line in place is being built: that one moves first. Its bytes
    // may be the very line given (to be trimmed): they move with it.
    const char* antes = pendente_.data() + usado_;
    TLinhaTXT& direta = *linha_direta_;
    const bool propria = line.data() >= antes && line.data() < antes + direta.Conteudo().size();
    const size_t desvio = static_cast<size_t>(line.data() - antes);
    direta.Desvia();
    if (propria) line = std::string_view(direta.base_ + desvio, line.size());
  }
  char* p = Acrescenta(line.size());
  std::memcpy(p, line.data(), line.size());
  usado_ += line.size();
  return FechaLinha(0, AddDelimiter);
}

char* TDfxTXTClass::Acrescenta(size_t n) const {
  if (pendente_.size() - usado_ < n) pendente_.resize(std::max(2 * pendente_.size(), usado_ + n + 256));
  return pendente_.data() + usado_;
}

int TDfxTXTClass::FechaLinha(size_t em_lugar, bool AddDelimiter) {
  if (em_lugar != 0) linha_direta_->Solta();
  usado_ += em_lugar;
  const size_t fecho = (AddDelimiter ? (delimitador_simples_ != 0 ? 1 : delimitador_.size()) : 0) + 2;
  char* p = Acrescenta(fecho);
  if (AddDelimiter) {
    if (delimitador_simples_ != 0) {
      *p++ = delimitador_simples_;
    } else {
      p = std::copy(delimitador_.begin(), delimitador_.end(), p);
    }
  }
  fins_.push_back(static_cast<size_t>(p - pendente_.data()));
  *p++ = '\r';
  *p++ = '\n';
  usado_ = static_cast<size_t>(p - pendente_.data());
  const int index = static_cast<int>(fins_.size()) - 1;
  if (linhas_buffer_ > 0 && fins_.size() >= static_cast<size_t>(linhas_buffer_)) FlushToFile();
  return index;
}

void TDfxTXTClass::ClearBuffer() {
  if (linha_direta_ != nullptr) linha_direta_->Desvia();
  usado_ = 0;
  fins_.clear();
}

int TDfxTXTClass::AppendLine(std::string&& Linha, bool AddDelimiter) {
  return AppendLine(std::string_view(Linha), AddDelimiter);
}

std::vector<std::string> TDfxTXTClass::Buffer() const {
  std::vector<std::string> lines;
  lines.reserve(fins_.size());
  size_t begin = 0;
  for (const size_t end : fins_) {
    lines.emplace_back(pendente_.data() + begin, end - begin);
    begin = end + 2;
  }
  return lines;
}

void TDfxTXTClass::FlushToFile() {
  if (nome_arquivo_.empty()) throw EDfxTXTClassErro("\"NomeArquivo\" não especificado");
  // Nearly always the lines are plain ASCII and go out as they are; otherwise they are converted
  // into a buffer kept between flushes (a fresh one would be page-faulted in again each time).
  std::string_view bytes(pendente_.data(), usado_);
  if (const size_t ascii = FirstNonAscii(bytes); ascii != bytes.size()) {
    // Storage only: filled when it grows, not at every flush.
    if (bytes_.size() < bytes.size()) bytes_.resize(bytes.size());
    char* const begin = bytes_.data();
    char* const end = ToWin1252(std::copy_n(bytes.data(), ascii, begin), bytes.substr(ascii));
    bytes = std::string_view(begin, static_cast<size_t>(end - begin));
  }

  auto fail = [this](int err) {
    throw EDfxTXTClassErro(Format("Não foi possível gravar o arquivo \"%s\": %s", nome_arquivo_,
                                  std::strerror(err)));
  };
  if (destino_ != nullptr) {
    if (const int err = destino_->Write(bytes)) fail(err);
    if (linhas_buffer_ > 0) ClearBuffer();
    return;
  }
  TDescritor aberto(::open(nome_arquivo_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0640));
  const int fd = aberto.Fd();
  if (fd < 0) fail(errno);
  // Held only for this flush: nobody else appends between two of our writes.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) fail(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  // Closed here, not by the holder: a failed close can be the write that did not reach the file.
  if (::close(aberto.Release()) != 0) fail(errno);
  if (linhas_buffer_ > 0) ClearBuffer();
}

void TDfxTXTClass::Restart() {
  ClearBuffer();
  if (nome_arquivo_.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(nome_arquivo_, ec);
  if (!fs::exists(st)) return;
  // A previous file that stays would be appended to and corrupt the new one.
  if (fs::is_directory(st) || !fs::remove(nome_arquivo_, ec) || ec) {
    throw EDfxTXTClassErro(Format("Não foi possível excluir o arquivo \"%s\"", nome_arquivo_));
  }
}

void TDfxTXTClass::CheckCondition(bool Condition, const std::string& Msg) {
  if (!Condition) ReportError(Msg);
}

void TDfxTXTClass::ReportError(const std::string& Msg) {
  if (on_error_) on_error_(Msg);
}

// ---- TLinhaTXT.

TLinhaTXT::TLinhaTXT(const TDfxTXTClass& writer, std::string_view reg)
    : w_(writer), delim_(writer.delimitador_simples_), aparar_(writer.trim_string_) {
  if (w_.linha_direta_ == nullptr) {
    // Built right after the writer's buffered lines: AppendLine then only closes it.
    direta_ = true;
    w_.linha_direta_ = this;
    base_ = w_.Acrescenta(256);
    limite_ = w_.pendente_.data() + w_.pendente_.size();
  } else {
    buf_ = std::move(w_.linha_livre_);
    if (buf_.size() < 256) buf_.resize(256);
    base_ = buf_.data();
    limite_ = buf_.data() + buf_.size();
  }
  cursor_ = base_;
  // The record code is a plain constant: copied as it is, or through Texto when it is not.
  char* p = NovoCampo(reg.size());
  if (delim_ != 0 && CopiaCampo<true>(p, reg.data(), reg.size(), w_.delimitadores_)) {
    Ate(p + reg.size());
  } else {
    Ate(base_);
    Texto(reg);
  }
}

TLinhaTXT::~TLinhaTXT() {
  if (direta_) {
    w_.linha_direta_ = nullptr;  // never closed: its bytes past the buffered lines are dropped
  } else if (buf_.size() > w_.linha_livre_.size()) {
    w_.linha_livre_ = std::move(buf_);
  }
}

void TLinhaTXT::Cresce(size_t n) {
  const size_t used = static_cast<size_t>(cursor_ - base_);
  if (direta_) {
    base_ = w_.Acrescenta(std::max(used + n, w_.pendente_.size() - w_.usado_ + 1));
    limite_ = w_.pendente_.data() + w_.pendente_.size();
  } else {
    buf_.resize(std::max(2 * buf_.size(), used + n));
    base_ = buf_.data();
    limite_ = buf_.data() + buf_.size();
  }
  cursor_ = base_ + used;
}

void TLinhaTXT::Desvia() {
  if (!direta_) return;
  const size_t used = static_cast<size_t>(cursor_ - base_);
  buf_ = std::move(w_.linha_livre_);
  buf_.resize(std::max<size_t>({buf_.size(), 256, 2 * used}));
  std::memcpy(buf_.data(), base_, used);
  direta_ = false;
  w_.linha_direta_ = nullptr;
  base_ = buf_.data();
  cursor_ = base_ + used;
  limite_ = buf_.data() + buf_.size();
}

void TLinhaTXT::Solta() {
  direta_ = false;
  w_.linha_direta_ = nullptr;
  base_ = cursor_ = limite_ = nullptr;
}

char* TLinhaTXT::CampoDelimitadorLongo(size_t n) {
  char* p = Reserva(w_.delimitador_.size() + n);
  return std::copy(w_.delimitador_.begin(), w_.delimitador_.end(), p);
}

TLinhaTXT& TLinhaTXT::Campo(std::string_view campo) {
  char* p = Reserva(campo.size());
  return Ate(std::copy(campo.begin(), campo.end(), p));
}

TLinhaTXT& TLinhaTXT::Ajustado(std::string_view ascii, int size) {
  const size_t width = size > 0 ? static_cast<size_t>(size) : ascii.size();
  char* p = NovoCampo(width);
  // Left-filled or cut to the width, as FormataTexto does.
  if (ascii.size() < width) p = std::fill_n(p, width - ascii.size(), '0');
  const size_t kept = std::min(ascii.size(), width);
  return Ate(std::copy(ascii.data(), ascii.data() + kept, p));
}

TLinhaTXT& TLinhaTXT::TextoPreenchido(std::string_view v, int size, bool nulo) {
  // With a one-character delimiter a value is nearly always plain: no delimiter, no control
  // character, no blank at either end to trim. Such a value is its own field, copied and checked
  // in one pass; any other goes to the general form, which starts the field again.
  if (delim_ != 0) {
    const size_t n = v.size();
    const bool sem_aparar = !w_.trim_string_ || n == 0 || (v.front() != ' ' && v.back() != ' ');
    if (size <= 0) {
      // No width to count characters for: UTF-8 keeps its bytes, as in the general form.
      char* p = NovoCampo(n);
      if (CopiaCampo<false>(p, v.data(), n, w_.delimitadores_) && sem_aparar) return Ate(p + n);
    } else if (const size_t width = static_cast<size_t>(size); n <= width) {
      // Left-filled to a width: ASCII only, where bytes are characters.
      char* p = std::fill_n(NovoCampo(width), width - n, '0');
      if (CopiaCampo<true>(p, v.data(), n, w_.delimitadores_) && sem_aparar) return Ate(p + n);
    }
  }
  return TextoGeral(v, size, nulo);
}

TLinhaTXT& TLinhaTXT::TextoCurto(const std::string& v, int size, bool nulo) {
#ifdef __SSE2__
  // Only the value's bytes of the sixteen read count.
  const size_t n = v.size();
  if (CurtoPorSse(v, delim_, aparar_)) {
    const __m128i valor = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.data()));
    const unsigned bytes = (1u << n) - 1;
    if (size <= 0) {
      // No width to count characters for: UTF-8 keeps its bytes, as in the general form.
      char* p = NovoCampo(16);
      if ((EspeciaisSse<false>(valor, delim_) & bytes) == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), valor);
        return Ate(p + n);
      }
    } else if (const size_t width = static_cast<size_t>(size); width <= 16 && n <= width) {
      // Left-filled with zeros to the width: ASCII only, where bytes are characters.
      char* p = NovoCampo(width + 16);
      if ((EspeciaisSse<true>(valor, delim_) & bytes) == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_set1_epi8('0'));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + width - n), valor);
        return Ate(p + width);
      }
    }
  }
#endif
  return TextoPreenchido(v, size, nulo);
}

TLinhaTXT& TLinhaTXT::TextoGeral(std::string_view v, int size, bool nulo) {
  std::string campo;
  w_.AppendTexto(campo, v, size, '0', nulo);
  return Campo(campo);
}

TLinhaTXT& TLinhaTXT::InteiroGeral(int64_t v, int size) {
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, v);
  return Ajustado(std::string_view(digits, static_cast<size_t>(r.ptr - digits)), size);
}

TLinhaTXT& TLinhaTXT::MoedaGeral(Currency v, int size, int decimais, bool nulo) {
  std::string campo;
  w_.AppendMoeda(campo, v, size, decimais, {}, '0', nulo);
  return Campo(campo);
}

TLinhaTXT& TLinhaTXT::MoedaOutra(Currency v, int size, int decimais, bool nulo) {
  if (w_.cur_mascara_decimais_ < 0) return MoedaGeral(v, size, decimais, nulo);
  if (v.IsZero()) {
    // "0" or "0," and the mask's decimals.
    static constexpr char kZero[8] = {'0', ',', '0', '0', '0', '0'};
    char* p = NovoCampo(sizeof kZero);
    std::memcpy(p, kZero, sizeof kZero);
    return Ate(p + (w_.cur_mascara_decimais_ > 0 ? 2 + w_.cur_mascara_decimais_ : 1));
  }
  return Ate(WriteCurrency(NovoCampo(kMoedaMax), v, w_.cur_mascara_decimais_));
}

TLinhaTXT& TLinhaTXT::MoedaCentavos(int64_t raw) {
  if (delim_ == 0 || static_cast<size_t>(limite_ - cursor_) <= kMoedaMax) return MoedaCentavosReservando(raw);
  *cursor_ = delim_;
  return Ate(WriteCurrencyAt<2>(cursor_ + 1, raw));
}

TLinhaTXT& TLinhaTXT::MoedaCentavosReservando(int64_t raw) {
  return Ate(WriteCurrencyAt<2>(NovoCampo(kMoedaMax), raw));
}

char* TLinhaTXT::EscreveData(char* p, TDateTime v) {
  if (v != w_.ultima_data_) {
    WriteDate(w_.ultima_data_texto_, v);
    w_.ultima_data_ = v;
  }
  std::memcpy(p, w_.ultima_data_texto_, 8);
  return p + 8;
}

TLinhaTXT& TLinhaTXT::MoedaReal(long double v) {
  if (w_.cur_mascara_decimais_ >= 0) return Moeda(ToCurrency(v));
  std::string campo;
  w_.AppendMoeda(campo, v);
  return Campo(campo);
}

TLinhaTXT& TLinhaTXT::Mascara(Currency v, TMascaraMoeda mascara, int decimais, bool nulo) {
  if (nulo && v.IsZero()) return Vazio();
  if (mascara.Decimais() >= 0) return Ate(WriteCurrency(NovoCampo(kMoedaMax), v, mascara.Decimais()));
  std::string campo;
  w_.AppendMoeda(campo, v, 0, decimais, mascara.Texto(), '0', nulo);
  return Campo(campo);
}

TLinhaTXT& TLinhaTXT::Mascara(double v, TMascaraMoeda mascara, int decimais, bool nulo) {
  if (nulo && v == 0) return Vazio();
  if (mascara.Decimais() >= 0) return Ate(WriteCurrency(NovoCampo(kMoedaMax), ToCurrency(v), mascara.Decimais()));
  std::string campo;
  w_.AppendMoeda(campo, static_cast<long double>(v), 0, decimais, mascara.Texto(), '0', nulo);
  return Campo(campo);
}

TLinhaTXT& TLinhaTXT::MoedaVariant(const Variant& v, int size, int decimais) {
  // A number through the default mask of a plain form, as FormataMoedaVariant writes it.
  if (w_.cur_mascara_decimais_ >= 0) {
    if (v.Type() == TVarType::Currency) return Moeda(v.AsCurrency(), false, size, decimais);
    if (v.IsInteger()) return Moeda(ToCurrency(static_cast<long double>(v.AsInt64())), false, size, decimais);
    if (v.IsFloat()) return Moeda(ToCurrency(static_cast<long double>(v.AsDouble())), false, size, decimais);
  }
  return Campo(w_.FormataMoedaVariant(v, size, decimais));
}

TLinhaTXT& TLinhaTXT::Decimal(double v, int decimais, bool nulo) {
  if (nulo && v == 0) return Vazio();
  if (char* end = EscreveQuantidade(NovoCampo(kQuantidadeMax), v, decimais)) return Ate(end);
  const size_t room = static_cast<size_t>(std::max(decimais, 0)) + 48;
  char* p = NovoCampo(room);
  if (char* end = FormatFixedTo(p, p + room, v, decimais)) return Ate(end);
  return Campo(w_.FormataDecimal(v, decimais, nulo));
}

TLinhaTXT& TLinhaTXT::Decimal(TDecimal6 v, int decimais, bool nulo) {
  if (nulo && v.IsZero()) return Vazio();
  const int casas = std::max(decimais, 0);
  return Ate(v.FormatTo(NovoCampo(static_cast<size_t>(casas) + 24), casas));
}
