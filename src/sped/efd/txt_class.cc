#include "sped/efd/txt_class.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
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

bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// A value may hold a CR or LF (an address typed on two lines): inside a field it would split the
// record, so it becomes a blank.
void BlankLineBreaks(std::string& s) {
  for (char& c : s) {
    if (c == '\r' || c == '\n') c = ' ';
  }
}

void RemoveAll(std::string& s, std::string_view what) {
  if (what.empty()) return;
  size_t pos = s.find(what);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  size_t from = 0;
  while (pos != std::string::npos) {
    out.append(s, from, pos - from);
    from = pos + what.size();
    pos = s.find(what, from);
  }
  out.append(s, from, std::string::npos);
  s.swap(out);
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
  if (Nulo && Value.empty()) return delimitador_;
  std::string s(Value);
  BlankLineBreaks(s);
  // The delimiter is removed whatever ReplaceDelimitador says: left inside a value it would shift
  // every later field of the record, and the validator would reject the file.
  RemoveAll(s, delimitador_);
  if (trim_string_) {
    std::string_view t = TrimBlanks(s);
    if (t.size() != s.size()) s = std::string(t);
  }
  if (Size > 0) {
    const size_t width = static_cast<size_t>(Size);
    const size_t len = IsAscii(s) ? s.size() : utf8::Length(s);
    if (len > width) {
      s = IsAscii(s) ? s.substr(0, width) : utf8::Left(s, width);
    } else if (len < width) {
      s.insert(0, width - len, Caracter);
    }
  }
  std::string out;
  out.reserve(delimitador_.size() + s.size());
  out += delimitador_;
  out += s;
  return out;
}

std::string TDfxTXTClass::FormataInteiro(int64_t Value, int Size, bool Nulo, char Caracter) const {
  if (Nulo && Value == 0) return delimitador_;
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, Value);
  return FormataTexto(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), Size, Caracter, false);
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
  return delimitador_ + FormatCurr(mask, Currency::FromDouble(Value), BrazilianSettings());
}

std::string TDfxTXTClass::FormataMoeda(Currency Value, int Size, int Decimais, const std::string& Mascara,
                                       char Caracter, bool Nulo) const {
  const std::string& mask = Mascara.empty() ? cur_mascara_ : Mascara;
  if (Nulo && Value.IsZero()) return delimitador_;
  if (mask.empty() || mask == "#") {
    return MoedaSemMascara(Value.ToLongDouble(), Size, Decimais, Caracter, Nulo);
  }
  return delimitador_ + FormatCurr(mask, Value, BrazilianSettings());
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
    const DateParts d = DecodeDate(Value);
    std::string out = delimitador_;
    AppendTwoDigits(out, d.day);
    AppendTwoDigits(out, d.month);
    AppendTwoDigits(out, d.year / 100);
    AppendTwoDigits(out, d.year % 100);
    return out;
  }
  return delimitador_ + FormatDateTime(Formato, Value);
}

int TDfxTXTClass::AppendLine(std::string_view Linha, bool AddDelimiter) {
  std::string_view s = trim_string_ ? TrimBlanks(Linha) : Linha;
  if (s.empty()) return -1;
  std::string line;
  line.reserve(s.size() + delimitador_.size());
  line += s;
  if (AddDelimiter) line += delimitador_;
  buffer_.push_back(std::move(line));
  const int index = static_cast<int>(buffer_.size()) - 1;
  if (linhas_buffer_ > 0 && buffer_.size() >= static_cast<size_t>(linhas_buffer_)) FlushToFile();
  return index;
}

void TDfxTXTClass::FlushToFile() {
  if (nome_arquivo_.empty()) throw EDfxTXTClassErro("\"NomeArquivo\" não especificado");
  std::string bytes;
  size_t total = 0;
  for (const std::string& line : buffer_) total += line.size() + 2;
  bytes.reserve(total);
  for (const std::string& line : buffer_) {
    if (IsAscii(line)) {
      bytes += line;
    } else {
      bytes += Utf8ToWin1252(line);
    }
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
