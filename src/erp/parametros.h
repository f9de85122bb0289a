// TParametros: the registry of the ERP's parameters (table TGerParametros). It loads the rows that
// apply to one context (company, user, this station), lets the most specific row win, hands out
// typed values and writes back only what differs from the defaults. The registry owns its
// TParametro objects; callers get references that live as long as the registry.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "erp/parametro_enum.h"
#include "foundation/date_time.h"
#include "foundation/variant.h"

//! The kind of a parameter, taken from the type of its default.
enum class TTipoParametro : uint8_t { tpInteiro = 0, tpTexto = 1, tpLogico = 2, tpReal = 3 };

// The columns a parameter's rows are keyed by, as a set of bits stored in one byte.
using TEscopoParametro = uint8_t;
inline constexpr TEscopoParametro epEmpresa = 1;
inline constexpr TEscopoParametro epEstacao = 2;
inline constexpr TEscopoParametro epIdUsuario = 4;

//! The kind of a default value: integers, texts and dates, Booleans, floats and currency; any other
//! type raises KroException "Tipo de parâmetro não suportado!".
TTipoParametro TipoDoValor(const Variant& padrao);

class TParametros;

// One parameter of the registry and its current value.
class TParametro {
 public:
  TParametro() = default;
  TParametro(const TParametro&) = delete;
  TParametro& operator=(const TParametro&) = delete;

  //! Null empties the value (0, "", false) and leaves Alterado alone. Another value replaces the
  //! current one only when its text differs; an empty text given to an integer parameter restores
  //! the default. A replacement sets Alterado.
  void SetValor(const Variant& valor);

  //! The text of the value, or the default's text when the value's text is empty.
  std::string AsString() const;
  //! The text of the value read as an integer; 0 when it is not one.
  int AsInteger() const;
  //! Boolean parameters: true, false, "True", "False" or a number (non-zero is true; any other text
  //! is false). Other kinds: AsInteger non-zero.
  bool AsBoolean() const;
  //! Numbers as they are; text read with the Brazilian separators ("1.234,56"), 0 when unreadable.
  double AsFloat() const;

  //! Writes the value when it changed: the row of the parameter's own scope gets it, or loses its
  //! row when the value is back at its default. A shared row of a narrower scope (a company-wide row
  //! read by a user's parameter, say) is never rewritten nor deleted by this save.
  void Salvar();
  //! The WHERE condition of the parameter's own-scope row: company and user as integers, the name
  //! and the station as the markers :parametro and :estacao that the caller binds. A column outside
  //! the scope, or a company, user or station of 0 or empty, must be NULL.
  std::string CondicaoEscopo() const;
  //! IdParametro when known; else the id of the row of the parameter's own scope, or the next free
  //! id when there is none; the result is kept.
  int GetIdParametro();

  int Indice() const { return indice_; }
  int IdParametro() const { return id_parametro_; }
  //! The upper-cased enumeration name: the key stored in the Parametro column.
  const std::string& Nome() const { return nome_; }
  const std::string& Descricao() const { return descricao_; }
  TTipoParametro Tipo() const { return tipo_; }
  const Variant& Valor() const { return valor_; }
  //! The default; a true Boolean default is kept as the integer 1.
  const Variant& Padrao() const { return padrao_; }
  TEscopoParametro Escopo() const { return escopo_; }
  int Empresa() const { return empresa_; }
  int IdUsuario() const { return id_usuario_; }
  const std::string& Estacao() const { return estacao_; }
  //! The value changed since it was loaded or saved.
  bool Alterado() const { return alterado_; }
  bool Carregado() const { return carregado_; }

 private:
  friend class TParametros;
  //! Whether the row the value came from holds every column of the parameter's scope.
  bool LinhaCobreEscopo() const;
  //! The id of the row of exactly this parameter's scope (the newest when several), 0 when none.
  int IdLinhaDoEscopo() const;
  void Gravar(int id);

  int indice_ = 0;
  int id_parametro_ = 0;
  std::string nome_;
  std::string descricao_;
  TTipoParametro tipo_ = TTipoParametro::tpTexto;
  Variant valor_;
  Variant padrao_;
  TEscopoParametro escopo_ = 0;
  int empresa_ = 0;
  int id_usuario_ = 0;
  std::string estacao_;
  bool alterado_ = false;
  bool carregado_ = false;
  // The scope columns set in the row id_parametro_ names (meaningless while it is 0).
  TEscopoParametro escopo_linha_ = 0;
  // A row that does not hold the whole scope applied on load: deleting the own row would bring
  // its value back.
  bool sob_linha_compartilhada_ = false;
  // The clock that stamps the writes: the registry's.
  const TClock* relogio_ = &SystemClock();
};

// The built-in values of the four credential parameters. They come from the defaults settings file
// installed beside the binary (section [Parametros]), never from the code.
struct TParametrosPadraoSecretos {
  std::string ClubePromocoesSenha;
  std::string PayGoSenhaTecnica;
  std::string NuvemShopClientSecret;
  std::string POSControleChave;
};

//! Reads [Parametros] of the defaults settings file; KroException when the file or a key is missing.
TParametrosPadraoSecretos LoadParametrosPadraoSecretos(const std::string& file_name);

class TParametros {
 public:
  //! The station is this computer's name, "-" and the user's name; then DefinirContexto. Reads
  //! through the calling thread's pool connection, which must exist. `padroes_secretos`: the
  //! credential parameters' built-in values, the ones start-up read from the defaults settings file
  //! (empty when not given). `relogio` gives the default of the date parameters and stamps the
  //! writes; it must outlive the registry.
  TParametros(int empresa, int id_usuario, TParametrosPadraoSecretos padroes_secretos = {},
              const TClock& relogio = SystemClock());
  ~TParametros();
  TParametros(const TParametros&) = delete;
  TParametros& operator=(const TParametros&) = delete;

  //! Stores the context, rebuilds the station name and loads the values again.
  void DefinirContexto(int empresa, int id_usuario);
  //! Resets every parameter to its default, then applies the rows of the context, the most specific
  //! last: a row with a company beats one without, then a user, then a station; rows of equal scope
  //! in IdParametro order.
  void Carregar();
  //! Saves every parameter in ordinal order.
  void Salvar();
  //! The parameter of that ordinal; KroInvalidArgument outside 0 to ParametroCount - 1.
  TParametro& GetItem(int ordinal);
  TParametro& GetItem(TParametroEnum parametro) { return GetItem(static_cast<int>(parametro)); }
  TParametro& operator[](TParametroEnum parametro) { return GetItem(parametro); }
  //! Reloads when the name is "EVT_PARAMETROS_ATUALIZADOS".
  void EventoRecebido(const std::string& evento);

  int IdUsuario() const { return id_usuario_; }
  int Empresa() const { return empresa_; }
  const std::string& Estacao() const { return estacao_; }

 private:
  void Registrar();
  void RegistrarParametro(int ordinal);

  int id_usuario_ = 0;
  int empresa_ = 0;
  std::string estacao_;
  TParametrosPadraoSecretos padroes_secretos_;
  const TClock& relogio_;
  std::array<std::unique_ptr<TParametro>, ParametroCount> itens_;
};

//! MAX(IdParametro) + 1 over TGerParametros (1 on an empty table).
int ProximoIdParametro();

//! The ordinal of a stored parameter name (any case), or -1 when the ERP knows no such name.
int IndiceDoParametro(const std::string& nome);
