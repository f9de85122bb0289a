// TDfxTXTClass: turns typed values into the fields of a delimited line, buffers finished lines and
// appends them to the output file in Windows-1252 with CR LF. Every block writer derives from it.
// Text inside is UTF-8; widths, cuts and fills count characters; the conversion happens at flush.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/callback.h"
#include "foundation/currency.h"
#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/fixed_decimal.h"
#include "foundation/format.h"
#include "foundation/variant.h"

KRO_DECLARE_EXCEPTION(EDfxTXTClassErro, Exception);

class TReplacingFile;
class TLinhaTXT;

//! Lines the writer component buffers before it appends them to the file: enough that a flush is
//! one large write, few enough that the memory stays small whatever the size of the file.
inline constexpr int kLinhasBufferSped = 1000;

//! The amount a money field of a plain mask with Decimais decimals ("#0.00": 2; 0 to 4) holds once
//! written: the dropped decimals rounded half away from zero, by the rounding the field itself uses.
//! Amounts grouped by their written form (the rate of an analytic record) are grouped by this, so
//! that two amounts written alike fall into one group.
Currency MoedaEscrita(Currency Value, int Decimais);

//! A money mask of a field's layout, read once where the layout is declared rather than at every
//! field: the decimals of a plain "#0.00" form ("#" optional, 0 to 4 decimals), or the mask itself
//! for the general formatter. Holds a view: the mask's text must outlive it (a literal does).
class TMascaraMoeda {
 public:
  constexpr TMascaraMoeda(std::string_view mascara) : texto_(mascara), decimais_(DecimaisSimples(mascara)) {}
  constexpr TMascaraMoeda(const char* mascara) : TMascaraMoeda(std::string_view(mascara)) {}

  //! The mask as written.
  constexpr std::string_view Texto() const { return texto_; }
  //! Decimals of a plain form, or -1 for any other mask.
  constexpr int Decimais() const { return decimais_; }
  //! Decimals of a plain mask "#0.00" / "0.000" (up to four), or -1 for any other mask.
  static constexpr int DecimaisSimples(std::string_view mask) {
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

 private:
  std::string_view texto_;
  int decimais_;
};

//! Receives a check message of the writer.
using TErrorEvent = TCallback<void(const std::string& MsnError)>;

class TDfxTXTClass {
 public:
  TDfxTXTClass() = default;
  TDfxTXTClass(const TDfxTXTClass&) = delete;
  TDfxTXTClass& operator=(const TDfxTXTClass&) = delete;
  virtual ~TDfxTXTClass() = default;

  int LinhasBuffer() const { return linhas_buffer_; }
  //! Lines buffered before an automatic flush; negatives become 0 (never flush automatically).
  void SetLinhasBuffer(int value) { linhas_buffer_ = value < 0 ? 0 : value; }
  const std::string& NomeArquivo() const { return nome_arquivo_; }
  void SetNomeArquivo(const std::string& value) { nome_arquivo_ = value; }
  //! The file being made that flushes write to, through its own descriptor (NomeArquivo then only
  //! names it in messages); null (the default) appends to NomeArquivo by name, never through a link.
  void SetDestino(TReplacingFile* value) { destino_ = value; }
  const TErrorEvent& OnError() const { return on_error_; }
  void SetOnError(TErrorEvent value) { on_error_ = std::move(value); }
  const std::string& Delimitador() const { return delimitador_; }
  void SetDelimitador(const std::string& value);
  bool TrimString() const { return trim_string_; }
  void SetTrimString(bool value) { trim_string_ = value; }
  const std::string& CurMascara() const { return cur_mascara_; }
  void SetCurMascara(const std::string& value);
  bool ReplaceDelimitador() const { return replace_delimitador_; }
  void SetReplaceDelimitador(bool value) { replace_delimitador_ = value; }

  //! Delimiter + the text cut or left-filled to Size characters; the delimiter alone for an empty
  //! value with Nulo. The delimiter never survives inside a value; control characters become blanks.
  std::string FormataTexto(std::string_view Value, int Size = 0, char Caracter = '0',
                           bool Nulo = false) const;
  //! FormataTexto appended to a line under construction, without a string of its own.
  void AppendTexto(std::string& out, std::string_view Value, int Size = 0, char Caracter = '0',
                   bool Nulo = false) const;
  //! A CNPJ, CPF, CEP or state registration as the layout wants it: without the mask characters
  //! (". - /" and blanks), letters kept (an alphanumeric CNPJ, "ISENTO"), then FormataTexto.
  std::string FormataDocumento(std::string_view Value, int Size = 0) const;
  //! Delimiter + the decimal digits through FormataTexto; the delimiter alone for 0 with Nulo.
  std::string FormataInteiro(int64_t Value, int Size = 0, bool Nulo = false, char Caracter = '0') const;
  void AppendInteiro(std::string& out, int64_t Value, int Size = 0, bool Nulo = false, char Caracter = '0') const;
  //! Money: to four decimals half to even, then the mask (CurMascara unless Mascara is given),
  //! halves away from zero; with the mask "#" the digits without the decimal comma.
  std::string FormataMoeda(long double Value, int Size = 0, int Decimais = 2,
                           const std::string& Mascara = "", char Caracter = '0', bool Nulo = false) const;
  //! The same for an amount that already has its four decimals.
  std::string FormataMoeda(Currency Value, int Size = 0, int Decimais = 2,
                           const std::string& Mascara = "", char Caracter = '0', bool Nulo = false) const;
  void AppendMoeda(std::string& out, Currency Value, int Size = 0, int Decimais = 2, std::string_view Mascara = {},
                   char Caracter = '0', bool Nulo = false) const;
  void AppendMoeda(std::string& out, long double Value, int Size = 0, int Decimais = 2,
                   std::string_view Mascara = {}, char Caracter = '0', bool Nulo = false) const;
  //! Null or empty gives the delimiter alone; a value that is not a number raises EDfxTXTClassErro.
  std::string FormataMoedaVariant(const Variant& Value, int Size = 0, int Decimais = 2,
                                  const std::string& Mascara = "", char Caracter = '0') const;
  //! Delimiter + the value with Decimais fixed decimals, halves away from zero, comma separator.
  std::string FormataDecimal(double Value, int Decimais, bool Nulo = false) const;
  std::string FormataDecimal(const Variant& Value, int Decimais) const;
  void AppendDecimal(std::string& out, double Value, int Decimais, bool Nulo = false) const;
  //! Delimiter + the date-time in Formato ("ddmmyyyy"); the delimiter alone for 0 with Nulo.
  std::string FormataData(const std::string& Formato, TDateTime Value, bool Nulo = false) const;
  //! The "ddmmyyyy" date field appended to a line under construction.
  void AppendData(std::string& out, TDateTime Value, bool Nulo = true) const;

  //! Buffers the line (closed by the delimiter when AddDelimiter); −1 when it is empty after trim.
  //! Every line goes into one growing buffer of the file's next bytes.
  int AppendLine(std::string_view Linha, bool AddDelimiter = true);
  int AppendLine(std::string&& Linha, bool AddDelimiter = true);
  int AppendLine(const char* Linha, bool AddDelimiter = true) {
    return AppendLine(std::string_view(Linha), AddDelimiter);
  }
  //! Appends the buffered lines to Destino or else to NomeArquivo; raises EDfxTXTClassErro when
  //! NomeArquivo is empty or the file cannot be written (the buffer then keeps its lines).
  void FlushToFile();
  //! Clears the buffer and removes an existing NomeArquivo; raises when it cannot be removed.
  void Restart();
  void CheckCondition(bool Condition, const std::string& Msg);
  template <typename... Args>
  void CheckCondition(bool Condition, std::string_view Fmt, const Args&... args) {
    // The message is only made when it is reported: checks run once per record of the file.
    if (!Condition) ReportError(Format(Fmt, args...));
  }
  void ReportError(const std::string& Msg);

  //! A copy of the buffered lines, without their line ends, in file order.
  std::vector<std::string> Buffer() const;
  void ClearBuffer();

 private:
  friend class TLinhaTXT;
  friend class TCursorLinha;
  void AppendDelimitador(std::string& out) const {
    if (delimitador_simples_ != 0) {
      out += delimitador_simples_;
    } else {
      out += delimitador_;
    }
  }
  //! The value without delimiters and control characters, trimmed when TrimString says so.
  void AppendLimpo(std::string& out, std::string_view Value) const;
  //! Cuts or left-fills what was appended from `start` on to Size characters.
  void Ajusta(std::string& out, size_t start, int Size, char Caracter) const;
  void AppendMoedaSemMascara(std::string& out, Currency Value, int Size, int Decimais, char Caracter,
                             bool Nulo) const;

  int linhas_buffer_ = 0;
  std::string nome_arquivo_;
  TReplacingFile* destino_ = nullptr;
  TErrorEvent on_error_;
  std::string delimitador_;
  char delimitador_simples_ = 0;  // the delimiter when it is one character above the blank, else 0
  uint64_t delimitadores_ = 0;     // delimitador_simples_ in each of the eight bytes of a word
  bool trim_string_ = false;
  std::string cur_mascara_;
  int cur_mascara_decimais_ = -1;  // decimals of CurMascara when it is a plain "#0.00" form, else -1
  bool replace_delimitador_ = false;
  //! Bytes at the end of the buffered lines: room made for them in pendente_ (which may move).
  char* Acrescenta(size_t n) const;
  //! Closes the line that ends the buffered bytes: its last `em_lugar` bytes were built in place
  //! after them (by the direct TLinhaTXT), none when the line was copied there.
  int FechaLinha(size_t em_lugar, bool AddDelimiter);

  // The buffered lines, each closed by CR LF, still in UTF-8: the first usado_ bytes of pendente_,
  // whose rest is room, where the direct TLinhaTXT builds its line.
  mutable std::string pendente_;
  mutable size_t usado_ = 0;
  std::vector<size_t> fins_;   // where each buffered line ends in pendente_, before its CR LF
  //! The line being built in place after the buffered lines, if any: one at a time.
  mutable TLinhaTXT* linha_direta_ = nullptr;
  std::string bytes_;          // storage for the Windows-1252 bytes of a flush that needs converting
  mutable std::string linha_livre_;  // storage of the last TLinhaTXT, lent to the next one
  // The last date written and its digits: the documents of a file share few dates, and decoding
  // one costs more than the rest of its line's fields.
  mutable TDateTime ultima_data_ = -1;
  mutable char ultima_data_texto_[8] = {};
};

//! Builds one record line field by field with a writer's formatters: a block may write millions of
//! fields, so the common forms (plain text, integers, money of the default mask, dates) are
//! written straight into the writer's buffer, right after the lines it holds, where AppendLine
//! then only closes the line; and the rare forms go through the writer's general formatters. One
//! line at a time is built there: another line begun meanwhile, or a line handed to AppendLine
//! from elsewhere first, moves it to storage of its own. Starts with the record code; hand
//! Conteudo() to AppendLine, after which the line can take no more fields.
class TLinhaTXT {
 public:
  TLinhaTXT(const TDfxTXTClass& writer, std::string_view reg);
  ~TLinhaTXT();
  TLinhaTXT(const TLinhaTXT&) = delete;
  TLinhaTXT& operator=(const TLinhaTXT&) = delete;

  TLinhaTXT& Texto(std::string_view v, int size = 0, bool nulo = false);
  //! The same for a record's own string: a short one is checked and copied straight from the
  //! string's inline storage, sixteen bytes at once.
  TLinhaTXT& Texto(const std::string& v, int size = 0, bool nulo = false);
  TLinhaTXT& Texto(const char* v, int size = 0, bool nulo = false) { return Texto(std::string_view(v), size, nulo); }
  TLinhaTXT& Documento(std::string_view v, int size = 0) { return Campo(w_.FormataDocumento(v, size)); }
  TLinhaTXT& Inteiro(int64_t v, int size = 0, bool nulo = false);
  //! Money with the default mask (Size and Decimais matter only when that mask is "#").
  TLinhaTXT& Moeda(Currency v, bool nulo = false, int size = 0, int decimais = 2);
  //! Money held as a floating value: to four decimals half to even first, as FormataMoeda does.
  TLinhaTXT& MoedaReal(long double v);
  TLinhaTXT& Mascara(Currency v, TMascaraMoeda mascara, int decimais, bool nulo = false);
  //! A quantity through a money mask: to four decimals first, as every money value.
  TLinhaTXT& Mascara(double v, TMascaraMoeda mascara, int decimais, bool nulo = false);
  //! FormataMoedaVariant's field: null or empty gives an empty field, a value that is not a number
  //! raises EDfxTXTClassErro.
  TLinhaTXT& MoedaVariant(const Variant& v, int size = 0, int decimais = 2);
  //! A quantity or unit value with its own decimals, halves away from zero.
  TLinhaTXT& Decimal(double v, int decimais, bool nulo = false);
  TLinhaTXT& DecimalVariant(const Variant& v, int decimais) { return Campo(w_.FormataDecimal(v, decimais)); }
  //! A unit value of six decimals at its field's decimals, halves away from zero; never a double.
  TLinhaTXT& Decimal(TDecimal6 v, int decimais, bool nulo = false);
  //! A date; a zero date is an empty field.
  TLinhaTXT& Data(TDateTime v);

  //! The line built so far, valid until the next field.
  std::string_view Conteudo() const { return {base_, static_cast<size_t>(cursor_ - base_)}; }
  std::string Take() const { return std::string(Conteudo()); }

 private:
  // The common forms, written here; the others go to the out-of-line parts.
  TLinhaTXT& TextoPreenchido(std::string_view v, int size, bool nulo);
  //! A non-empty string, or an empty one of a width: a short one (in its inline storage) checked
  //! and copied sixteen bytes at once when it needs nothing done to it, any other through
  //! TextoPreenchido.
  TLinhaTXT& TextoCurto(const std::string& v, int size, bool nulo);
  //! A text that is not plain ASCII without specials, through the writer's general formatter. Kept
  //! apart so that the plain path, run for most fields of the file, needs no frame for a string.
  [[gnu::noinline, gnu::cold]] TLinhaTXT& TextoGeral(std::string_view v, int size, bool nulo);
  TLinhaTXT& InteiroGeral(int64_t v, int size);
  TLinhaTXT& MoedaGeral(Currency v, int size, int decimais, bool nulo);
  //! Money through a default mask other than "#0.00" (Nulo matters to the mask "#", whose
  //! rounding can empty a field that is not zero).
  TLinhaTXT& MoedaOutra(Currency v, int size, int decimais, bool nulo);
  //! A money field of the mask "#0.00", delimiter and digits, in one call.
  TLinhaTXT& MoedaCentavos(int64_t raw);
  //! The same when the line must grow first or the delimiter is longer than one character.
  TLinhaTXT& MoedaCentavosReservando(int64_t raw);
  static constexpr size_t kMoedaMax = 24;
  //! The "ddmmyyyy" digits of a date at p.
  char* EscreveData(char* p, TDateTime v);

  //! Room for n more bytes at the end of the line.
  char* Reserva(size_t n) {
    if (static_cast<size_t>(limite_ - cursor_) < n) Cresce(n);
    return cursor_;
  }
  void Cresce(size_t n);
  TLinhaTXT& Ate(char* end) {
    cursor_ = end;
    return *this;
  }
  //! Room for the delimiter and n more bytes, the delimiter written; returns the position after it.
  char* NovoCampo(size_t n) {
    if (delim_ != 0) {
      char* p = Reserva(n + 1);
      *p = delim_;
      return p + 1;
    }
    return CampoDelimitadorLongo(n);
  }
  char* CampoDelimitadorLongo(size_t n);
  TLinhaTXT& Vazio() { return Ate(NovoCampo(0)); }
  //! A field made by the writer's general formatters.
  TLinhaTXT& Campo(std::string_view campo);
  //! An ASCII text without specials as a field, left-filled with zeros or cut to size (when > 0).
  TLinhaTXT& Ajustado(std::string_view ascii, int size);

  friend class TDfxTXTClass;
  friend class TCursorLinha;
  //! Moves a line built in the writer's buffer to storage of its own.
  void Desvia();
  //! After AppendLine took the line in place: the line is the writer's, this one starts empty.
  void Solta();

  const TDfxTXTClass& w_;
  const char delim_;  // the writer's one-character delimiter, or 0
  const bool aparar_;  // the writer's TrimString
  bool direta_ = false;  // built in the writer's buffer, from its usado_ on
  std::string buf_;   // storage of a line not built in the writer's buffer
  char* base_;        // where the line starts
  char* cursor_;      // where it ends
  char* limite_;      // the end of the storage
};

inline TLinhaTXT& TLinhaTXT::Texto(std::string_view v, int size, bool nulo) {
  // Empty values are the most common field of the file.
  if (v.empty() && (nulo || size <= 0)) return Vazio();
  return TextoPreenchido(v, size, nulo);
}

inline TLinhaTXT& TLinhaTXT::Texto(const std::string& v, int size, bool nulo) {
  if (v.empty() && (nulo || size <= 0)) return Vazio();
  return TextoCurto(v, size, nulo);
}

inline TLinhaTXT& TLinhaTXT::Inteiro(int64_t v, int size, bool nulo) {
  if (nulo && v == 0) return Vazio();
  if (size <= 0 && v >= 0 && v <= 9) {  // the indicators
    char* p = NovoCampo(1);
    *p = static_cast<char>('0' + v);
    return Ate(p + 1);
  }
  return InteiroGeral(v, size);
}

inline TLinhaTXT& TLinhaTXT::Moeda(Currency v, bool nulo, int size, int decimais) {
  // The writer's default mask, met on nearly every money field of the file, and most of those
  // fields zero.
  if (w_.cur_mascara_decimais_ == 2) {
    if (!v.IsZero()) return MoedaCentavos(v.Raw());
    if (nulo) return Vazio();
    char* p = NovoCampo(4);
    std::memcpy(p, "0,00", 4);
    return Ate(p + 4);
  }
  if (nulo && v.IsZero()) return Vazio();
  return MoedaOutra(v, size, decimais, nulo);
}

inline TLinhaTXT& TLinhaTXT::Data(TDateTime v) {
  if (v == 0) return Vazio();
  return Ate(EscreveData(NovoCampo(8), v));
}
