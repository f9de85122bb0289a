// TDfxTXTClass: turns typed values into the fields of a delimited line, buffers finished lines and
// appends them to the output file in Windows-1252 with CR LF. Every block writer derives from it.
// Text inside is UTF-8; widths, cuts and fills count characters; the conversion happens at flush.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/currency.h"
#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/variant.h"

KRO_DECLARE_EXCEPTION(EDfxTXTClassErro, Exception);

//! Receives a check message of the writer.
using TErrorEvent = std::function<void(const std::string& MsnError)>;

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
  const TErrorEvent& OnError() const { return on_error_; }
  void SetOnError(TErrorEvent value) { on_error_ = std::move(value); }
  const std::string& Delimitador() const { return delimitador_; }
  void SetDelimitador(const std::string& value) { delimitador_ = value; }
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
  void AppendMoeda(std::string& out, Currency Value, int Size = 0, int Decimais = 2, const std::string& Mascara = "",
                   char Caracter = '0', bool Nulo = false) const;
  void AppendMoeda(std::string& out, long double Value, int Size = 0, int Decimais = 2,
                   const std::string& Mascara = "", char Caracter = '0', bool Nulo = false) const;
  //! Null or empty gives the delimiter alone; a value that is not a number raises EDfxTXTClassErro.
  std::string FormataMoedaVariant(const Variant& Value, int Size = 0, int Decimais = 2,
                                  const std::string& Mascara = "", char Caracter = '0') const;
  //! Delimiter + the value with Decimais fixed decimals, halves away from zero, comma separator.
  std::string FormataDecimal(double Value, int Decimais, bool Nulo = false) const;
  std::string FormataDecimal(const Variant& Value, int Decimais) const;
  //! Delimiter + the date-time in Formato ("ddmmyyyy"); the delimiter alone for 0 with Nulo.
  std::string FormataData(const std::string& Formato, TDateTime Value, bool Nulo = false) const;
  //! The "ddmmyyyy" date field appended to a line under construction.
  void AppendData(std::string& out, TDateTime Value, bool Nulo = true) const;

  //! Buffers the line (closed by the delimiter when AddDelimiter); −1 when it is empty after trim.
  int AppendLine(std::string_view Linha, bool AddDelimiter = true);
  int AppendLine(std::string&& Linha, bool AddDelimiter = true);
  int AppendLine(const char* Linha, bool AddDelimiter = true) {
    return AppendLine(std::string_view(Linha), AddDelimiter);
  }
  //! Appends the buffered lines to NomeArquivo; raises EDfxTXTClassErro when that is empty or the
  //! file cannot be written (the buffer then keeps its lines).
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

  //! The buffered lines, without delimiter-less line ends, in file order.
  const std::vector<std::string>& Buffer() const { return buffer_; }
  void ClearBuffer() { buffer_.clear(); }

 private:
  std::string MoedaSemMascara(long double Value, int Size, int Decimais, char Caracter, bool Nulo) const;

  int linhas_buffer_ = 0;
  std::string nome_arquivo_;
  TErrorEvent on_error_;
  std::string delimitador_;
  bool trim_string_ = false;
  std::string cur_mascara_;
  int cur_mascara_decimais_ = -1;  // decimals of CurMascara when it is a plain "#0.00" form, else -1
  bool replace_delimitador_ = false;
  std::vector<std::string> buffer_;
  std::string bytes_;  // the Windows-1252 bytes of one flush
};

//! Builds one record line field by field with a writer's formatters, appending in place: a block
//! may write millions of fields. Starts with the record code; hand Take() to AppendLine.
class TLinhaTXT {
 public:
  TLinhaTXT(const TDfxTXTClass& writer, std::string_view reg) : w_(writer) {
    line_.reserve(192);
    w_.AppendTexto(line_, reg);
  }
  TLinhaTXT& Texto(std::string_view v, int size = 0, bool nulo = false) {
    w_.AppendTexto(line_, v, size, '0', nulo);
    return *this;
  }
  TLinhaTXT& Documento(std::string_view v, int size = 0) {
    line_ += w_.FormataDocumento(v, size);
    return *this;
  }
  TLinhaTXT& Inteiro(int64_t v, int size = 0, bool nulo = false) {
    w_.AppendInteiro(line_, v, size, nulo);
    return *this;
  }
  //! Money with the default mask (Size and Decimais matter only when that mask is "#").
  TLinhaTXT& Moeda(Currency v, bool nulo = false, int size = 0, int decimais = 2) {
    w_.AppendMoeda(line_, v, size, decimais, "", '0', nulo);
    return *this;
  }
  TLinhaTXT& Mascara(Currency v, const std::string& mascara, int decimais, bool nulo = false) {
    w_.AppendMoeda(line_, v, 0, decimais, mascara, '0', nulo);
    return *this;
  }
  //! A quantity through a money mask: to four decimals first, as every money value.
  TLinhaTXT& Mascara(double v, const std::string& mascara, int decimais, bool nulo = false) {
    w_.AppendMoeda(line_, static_cast<long double>(v), 0, decimais, mascara, '0', nulo);
    return *this;
  }
  TLinhaTXT& MoedaVariant(const Variant& v, int size = 0, int decimais = 2) {
    line_ += w_.FormataMoedaVariant(v, size, decimais);
    return *this;
  }
  //! A quantity or unit value with its own decimals, halves away from zero.
  TLinhaTXT& Decimal(double v, int decimais, bool nulo = false) {
    line_ += w_.FormataDecimal(v, decimais, nulo);
    return *this;
  }
  TLinhaTXT& DecimalVariant(const Variant& v, int decimais) {
    line_ += w_.FormataDecimal(v, decimais);
    return *this;
  }
  //! A date; a zero date is an empty field.
  TLinhaTXT& Data(TDateTime v) {
    w_.AppendData(line_, v, true);
    return *this;
  }
  std::string Take() { return std::move(line_); }

 private:
  const TDfxTXTClass& w_;
  std::string line_;
};
