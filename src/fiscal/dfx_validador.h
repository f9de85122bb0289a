// TDfxValidador: answers whether a CPF, CNPJ, UF, state registration (inscrição estadual) or CEP is
// valid, by the published check-digit rules of the Receita Federal and of each state and by the
// Correios' CEP ranges per state. A value object: create one, set the options, call Validar.
#pragma once

#include <string>

//! Kind of document that TDfxValidador checks.
enum TDfxTipoDocto { docCPF, docCNPJ, docUF, docInscEst, docCEP };

class TDfxValidador {
 public:
  TDfxValidador() = default;

  TDfxTipoDocto TipoDocto() const { return tipo_docto_; }
  void SetTipoDocto(TDfxTipoDocto value) { tipo_docto_ = value; }
  //! The value to check. Blanks around it are ignored and, except for a UF, so are the usual mask
  //! characters (". - /" and spaces): "11.222.333/0001-81" and "11222333000181" are the same CNPJ.
  const std::string& Documento() const { return documento_; }
  void SetDocumento(const std::string& value) { documento_ = value; }
  //! The UF that a state registration or a CEP belongs to (docInscEst, docCEP).
  const std::string& Complemento() const { return complemento_; }
  void SetComplemento(const std::string& value) { complemento_ = value; }
  //! When true, Validar raises Exception with MsgErro instead of returning false.
  bool RaiseExcept() const { return raise_except_; }
  void SetRaiseExcept(bool value) { raise_except_ = value; }
  //! When true, an empty Documento is valid.
  bool PermiteVazio() const { return permite_vazio_; }
  void SetPermiteVazio(bool value) { permite_vazio_ = value; }

  //! True when Documento is valid for TipoDocto; otherwise MsgErro says why (and RaiseExcept raises).
  bool Validar();
  //! Why the last Validar failed; empty after a success.
  const std::string& MsgErro() const { return msg_erro_; }

  //! True when the text is one of the 27 UFs (upper case; "EX" is not a UF).
  static bool UFValida(const std::string& uf);
  //! True when the digits (no mask) are a CPF with right check digits and not one repeated digit.
  static bool CPFValido(const std::string& digits);
  //! True when the text (no mask) is a CNPJ with right check digits and not one repeated character;
  //! the twelve base positions may hold upper-case letters (the alphanumeric CNPJ).
  static bool CNPJValido(const std::string& text);
  //! True when the text (no mask) is a valid state registration of the UF, or "ISENTO".
  static bool InscEstValida(const std::string& text, const std::string& uf);
  //! True when the eight digits (no mask) lie in a CEP range of the UF.
  static bool CEPValido(const std::string& digits, const std::string& uf);

 private:
  bool Falha(const std::string& message);

  TDfxTipoDocto tipo_docto_ = docCPF;
  std::string documento_;
  std::string complemento_;
  bool raise_except_ = false;
  bool permite_vazio_ = false;
  std::string msg_erro_;
};
