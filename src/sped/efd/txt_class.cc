#include "sped/efd/txt_class.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "foundation/text.h"

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankOrControl(s[b])) ++b;
  while (e > b && IsBlankOrControl(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Position of the first byte of s at or above 0x80 (s.size() when none), eight bytes at a time:
// nearly every byte of the file is ASCII.
size_t FirstNonAscii(std::string_view s) {
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

bool IsAscii(std::string_view s) { return FirstNonAscii(s) == s.size(); }

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

bool HasByte(uint64_t word, char c) {
  const uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return ((x - kOnes) & ~x & kHighs) != 0;
}

// Whether a byte of the word is below 32 (a control character).
bool HasControl(uint64_t word) { return ((word - kOnes * 32) & ~word & kHighs) != 0; }

bool IsControl(char c) { return static_cast<unsigned char>(c) < 32; }

// Position of the first control character or delimiter start in s (s.size() when none), eight
// bytes at a time: a value rarely holds any of them and every field of the file is scanned.
size_t FirstSpecial(std::string_view s, char delim) {
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (HasByte(word, delim) || HasControl(word)) break;
  }
  while (i < s.size() && s[i] != delim && !IsControl(s[i])) ++i;
  return i;
}

// UTF-8 to the file's Windows-1252, appended; ASCII runs are copied as they are.
void AppendWin1252(std::string& out, std::string_view s) {
  while (!s.empty()) {
    const size_t ascii = FirstNonAscii(s);
    out.append(s.data(), ascii);
    s.remove_prefix(ascii);
    if (s.empty()) break;
    size_t k = 0;
    while (k < s.size() && static_cast<unsigned char>(s[k]) >= 0x80) ++k;
    out += Utf8ToWin1252(s.substr(0, k));
    s.remove_prefix(k);
  }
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

// Decimals of a plain mask "#0.00" / "0.000" (up to four), or -1 for any other mask.
int PlainMaskDecimals(std::string_view mask) {
  if (!mask.empty() && mask.front() == '#') mask.remove_prefix(1);
  if (mask.empty() || mask.front() != '0') return -1;
  mask.remove_prefix(1);
  if (mask.empty()) return 0;
  if (mask.front() != '.' || mask.size() < 2 || mask.size() > 5) return -1;
  for (char c : mask.substr(1)) {
    if (c != '0') return -1;
  }
  return static_cast<int>(mask.size()) - 1;
}

// The exact four decimals of a Currency at a plain mask, the last decimal rounded half away from
// zero and a zero result without sign: what the general mask formatter gives, without its cost.
void AppendPlainCurrency(std::string& out, Currency value, int decimals) {
  static constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000};
  const int64_t raw = value.Raw();
  uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  const uint64_t scale = static_cast<uint64_t>(kPow10[4 - decimals]);
  uint64_t q = magnitude / scale;
  if ((magnitude % scale) * 2 >= scale) ++q;
  if (raw < 0 && q != 0) out += '-';
  const uint64_t unit = static_cast<uint64_t>(kPow10[decimals]);
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, q / unit);
  out.append(buf, static_cast<size_t>(r.ptr - buf));
  if (decimals == 0) return;
  out += ',';
  r = std::to_chars(buf, buf + sizeof buf, q % unit);
  const size_t len = static_cast<size_t>(r.ptr - buf);
  out.append(static_cast<size_t>(decimals) - len, '0');
  out.append(buf, len);
}

std::string DecimalMask(int decimais) {
  if (decimais < 1) return "0";
  return "0." + std::string(static_cast<size_t>(decimais), '0');
}

void AppendTwoDigits(std::string& out, int v) {
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
}

}  // namespace

std::string TDfxTXTClass::FormataTexto(std::string_view Value, int Size, char Caracter, bool Nulo) const {
  std::string out;
  out.reserve(delimitador_.size() + std::max<size_t>(Value.size(), Size > 0 ? static_cast<size_t>(Size) : 0));
  AppendTexto(out, Value, Size, Caracter, Nulo);
  return out;
}

void TDfxTXTClass::AppendTexto(std::string& out, std::string_view Value, int Size, char Caracter,
                               bool Nulo) const {
  out += delimitador_;
  if (Nulo && Value.empty()) return;
  const size_t start = out.size();
  // The delimiter is removed whatever ReplaceDelimitador says: left inside a value it would shift
  // every later field of the record, and the validator would reject the file. A CR or LF (an
  // address typed on two lines) would split the record and a TAB or other control character is
  // refused by the validator, so every character below 32 becomes a blank.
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
  if (Size > 0) {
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
  if (Nulo && Value == 0) {
    out += delimitador_;
    return;
  }
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, Value);
  AppendTexto(out, std::string_view(buf, static_cast<size_t>(r.ptr - buf)), Size, Caracter, false);
}

std::string TDfxTXTClass::MoedaSemMascara(long double Value, int Size, int Decimais, char Caracter,
                                          bool Nulo) const {
  std::string digits = FormatFloatL(DecimalMask(Decimais), Value, BrazilianSettings());
  if (Decimais > 0) {
    const size_t comma = digits.size() - static_cast<size_t>(Decimais) - 1;
    if (comma < digits.size() && digits[comma] == ',') digits.erase(comma, 1);
  }
  if (Nulo) return FormataInteiro(StrToInt64(digits), Size, true, Caracter);
  return FormataTexto(digits, Size, Caracter, false);
}

std::string TDfxTXTClass::FormataMoeda(long double Value, int Size, int Decimais, const std::string& Mascara,
                                       char Caracter, bool Nulo) const {
  const std::string& mask = Mascara.empty() ? cur_mascara_ : Mascara;
  if (Nulo && Value == 0) return delimitador_;
  if (mask.empty() || mask == "#") return MoedaSemMascara(Value, Size, Decimais, Caracter, Nulo);
  return FormataMoeda(ToCurrency(Value), Size, Decimais, mask, Caracter, false);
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
                               const std::string& Mascara, char Caracter, bool Nulo) const {
  const std::string& mask = Mascara.empty() ? cur_mascara_ : Mascara;
  if (Nulo && Value == 0) {
    out += delimitador_;
  } else if (mask.empty() || mask == "#") {
    out += MoedaSemMascara(Value, Size, Decimais, Caracter, Nulo);
  } else {
    AppendMoeda(out, ToCurrency(Value), Size, Decimais, mask, Caracter, false);
  }
}

void TDfxTXTClass::AppendMoeda(std::string& out, Currency Value, int Size, int Decimais, const std::string& Mascara,
                               char Caracter, bool Nulo) const {
  if (Nulo && Value.IsZero()) {
    out += delimitador_;
    return;
  }
  // The default mask is met on nearly every money field of the file: its form is known already.
  if (Mascara.empty() && cur_mascara_decimais_ >= 0) {
    out += delimitador_;
    AppendPlainCurrency(out, Value, cur_mascara_decimais_);
    return;
  }
  const std::string& mask = Mascara.empty() ? cur_mascara_ : Mascara;
  if (mask.empty() || mask == "#") {
    out += MoedaSemMascara(Value.ToLongDouble(), Size, Decimais, Caracter, Nulo);
  } else if (const int plain = PlainMaskDecimals(mask); plain >= 0) {
    out += delimitador_;
    AppendPlainCurrency(out, Value, plain);
  } else {
    out += delimitador_;
    out += FormatCurr(mask, Value, BrazilianSettings());
  }
}

std::string TDfxTXTClass::FormataMoedaVariant(const Variant& Value, int Size, int Decimais,
                                              const std::string& Mascara, char Caracter) const {
  if (Value.IsEmptyOrNull()) return delimitador_;
  if (Value.Type() == VarType::Currency) {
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
  if (Nulo && Value == 0) return delimitador_;
  return delimitador_ + FormatFloat(DecimalMask(Decimais), Value, BrazilianSettings());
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
  out += delimitador_;
  if (Nulo && Value == 0) return;
  const DateParts d = DecodeDate(Value);
  AppendTwoDigits(out, d.day);
  AppendTwoDigits(out, d.month);
  AppendTwoDigits(out, d.year / 100);
  AppendTwoDigits(out, d.year % 100);
}

int TDfxTXTClass::AppendLine(std::string_view Linha, bool AddDelimiter) {
  return AppendLine(std::string(Linha), AddDelimiter);
}

int TDfxTXTClass::AppendLine(std::string&& Linha, bool AddDelimiter) {
  std::string line = std::move(Linha);
  if (trim_string_) {
    const std::string_view t = TrimBlanks(line);
    if (t.size() != line.size()) line = std::string(t);
  }
  if (line.empty()) return -1;
  if (AddDelimiter) line += delimitador_;
  if (buffer_.empty() && linhas_buffer_ > 0) buffer_.reserve(static_cast<size_t>(linhas_buffer_));
  buffer_.push_back(std::move(line));
  const int index = static_cast<int>(buffer_.size()) - 1;
  if (linhas_buffer_ > 0 && buffer_.size() >= static_cast<size_t>(linhas_buffer_)) FlushToFile();
  return index;
}

void TDfxTXTClass::FlushToFile() {
  if (nome_arquivo_.empty()) throw EDfxTXTClassErro("\"NomeArquivo\" não especificado");
  // Kept between flushes: a fresh buffer each time would be page-faulted in again.
  std::string& bytes = bytes_;
  bytes.clear();
  size_t total = 0;
  for (const std::string& line : buffer_) total += line.size() + 2;
  bytes.reserve(total);
  for (const std::string& line : buffer_) {
    AppendWin1252(bytes, line);
    bytes += "\r\n";
  }

  auto fail = [this](int err) {
    throw EDfxTXTClassErro(Format("Não foi possível gravar o arquivo \"%s\": %s", nome_arquivo_,
                                  std::strerror(err)));
  };
  const int fd = ::open(nome_arquivo_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) fail(errno);
  // Held only for this flush: nobody else appends between two of our writes.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    fail(err);
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      fail(err);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) fail(errno);
  if (linhas_buffer_ > 0) buffer_.clear();
}

void TDfxTXTClass::Restart() {
  buffer_.clear();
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
