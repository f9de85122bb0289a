// TLinhaRegistro: one record line of the EFD ICMS/IPI file built field by field with a block's
// formatters, so a writer reads as the record's field list. Holds a reference to the block, which
// must outlive it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/currency.h"
#include "foundation/date_time.h"
#include "sped/efd/txt_class.h"

class TLinhaRegistro {
 public:
  TLinhaRegistro(const TDfxTXTClass& writer, std::string_view reg) : w_(writer) { w_.AppendTexto(line_, reg); }

  //! Text cut or left-filled with "0" to size (0: as it is).
  TLinhaRegistro& Texto(std::string_view value, int size = 0) {
    w_.AppendTexto(line_, value, size);
    return *this;
  }
  //! Text whose empty value stays an empty field whatever the size.
  TLinhaRegistro& TextoNulo(std::string_view value, int size = 0) {
    w_.AppendTexto(line_, value, size, '0', true);
    return *this;
  }
  //! A CNPJ, CPF or state registration without its mask characters.
  TLinhaRegistro& Documento(std::string_view value) {
    line_ += w_.FormataDocumento(value);
    return *this;
  }
  //! Decimal digits filled to size; with nulo a 0 is an empty field.
  TLinhaRegistro& Inteiro(int64_t value, int size = 0, bool nulo = false) {
    line_ += w_.FormataInteiro(value, size, nulo);
    return *this;
  }
  //! Money with the block's mask (two decimals); with nulo a zero amount is an empty field.
  TLinhaRegistro& Moeda(Currency value, bool nulo = false) {
    line_ += w_.FormataMoeda(value, 0, 2, "", '0', nulo);
    return *this;
  }
  TLinhaRegistro& MoedaNula(Currency value) { return Moeda(value, true); }
  //! A quantity with its own number of decimals (0 to 4), whatever the block's money mask.
  TLinhaRegistro& Quantidade(Currency value, int decimais) {
    line_ += w_.FormataMoeda(value, 0, decimais, decimais > 0 ? "#0." + std::string(decimais, '0') : "#0");
    return *this;
  }
  //! ddmmyyyy; a zero date is an empty field.
  TLinhaRegistro& Data(TDateTime value) {
    line_ += w_.FormataData("ddmmyyyy", value, true);
    return *this;
  }

  const std::string& Linha() const& { return line_; }
  std::string Linha() && { return std::move(line_); }

 private:
  const TDfxTXTClass& w_;
  std::string line_;
};
