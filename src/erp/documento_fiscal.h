// The fiscal-document enumerations of the ERP: the document statuses with their names and the
// one-letter codes stored in the Status columns, the document models and the name tables the ERP's
// screens show, and the routine that turns a set of statuses into the IN list of an SQL condition.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/exceptions.h"

// An argument outside what the routine accepts (an empty set of statuses).
KRO_DECLARE_EXCEPTION(EInvalidArgument, Exception);

enum class TSituacaoDocumento : uint8_t {
  Pendente = 0,
  Transmitida = 1,
  Autorizada = 2,
  Rejeitada = 3,
  Denegada = 4,
  Cancelada = 5,
  Inutilizada = 6,
  Estornada = 7,
  Ignorada = 8,
  Aguardando = 9
};

constexpr int kSituacoesDocumento = 10;

// A status's name and the letter its Status column stores.
struct TSituacaoDocumentoRec {
  std::string_view Nome;
  char Letra;
};
//! "Pendente" 'G' ... "Aguardando" 'A', by status ordinal.
extern const std::array<TSituacaoDocumentoRec, kSituacoesDocumento> SituacoesDocumento;

// A set of statuses: one bit per ordinal in a 16-bit word.
class TSituacoesDocumento {
 public:
  constexpr TSituacoesDocumento() = default;
  constexpr TSituacoesDocumento(std::initializer_list<TSituacaoDocumento> items) {
    for (TSituacaoDocumento s : items) Include(s);
  }
  //! A value beyond the set's 16 bits is not kept.
  constexpr void Include(TSituacaoDocumento s) {
    if (static_cast<int>(s) < 16) bits_ |= static_cast<uint16_t>(1u << static_cast<int>(s));
  }
  constexpr bool Contains(TSituacaoDocumento s) const {
    return static_cast<int>(s) < 16 && ((bits_ >> static_cast<int>(s)) & 1u) != 0;
  }
  constexpr bool Empty() const { return bits_ == 0; }

 private:
  uint16_t bits_ = 0;
};

//! The stored letter of a status; an ordinal outside 1..9 gives 'G' (Pendente).
char LetraSituacao(TSituacaoDocumento situacao);
//! "('P','C','Z')": the letters of the set in increasing ordinal, quoted, for an SQL IN list;
//! an empty set raises EInvalidArgument "Nenhuma situação informada!".
std::string SituacoesParaSQL(const TSituacoesDocumento& situacoes);

// A document model: its code and name.
struct TModeloDFeRec {
  std::string_view Codigo;
  std::string_view Nome;
};

//! The twelve document models, "01" to "65", in the ERP's order.
extern const std::array<TModeloDFeRec, 12> ModelosDFe;
//! "Normal" ... "Contingência OffLine".
extern const std::array<std::string_view, 9> NomesTipoEmissao;
//! From "Não se aplica (...)" to "Operação não presencial, outros".
extern const std::array<std::string_view, 7> NomesPresencaComprador;
//! "Interna", "Interestadual", "Exterior".
extern const std::array<std::string_view, 3> NomesDestinoDocumento;
