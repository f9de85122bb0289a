// TGrupoProduto: a product group of the ERP, one row of TEstGrupo. The group's purpose (finalidade)
// decides the item type of the SPED file; the purpose and product-kind tables are constant data read
// by position. Every save or delete announces itself on its connection's event bus with TGrupoProdutoAtualizado.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/data/active_record.h"
#include "foundation/event_bus.h"

// Positions in the purpose tables: the group's IdTipo.
enum TFinalidadeGrupo : uint8_t {
  fgIndefinida = 0,
  fgRevenda = 1,
  fgUsoConsumo = 2,
  fgPrestacaoServico = 3,
  fgMateriaPrima = 4,
  fgAtivoImobilizado = 5,
  fgRevendaCombustivel = 6,
  fgLocacao = 7,
  fgRevendaProducaoPropria = 8,
  fgRevendaTerceiros = 9,
  fgServicoTerceiros = 10,
  fgServicoComunicacao = 11
};

//! The purpose codes stored in TEstGrupo.Tipo ("???", "REV", "CON" ...), by IdTipo.
extern const std::array<std::string_view, 12> CodigosFinalidade;
//! The purpose names ("Indefinida", "Revenda", "Uso Consumo" ...), by IdTipo.
extern const std::array<std::string_view, 12> NomesFinalidade;
//! The product kinds of TEstGrupo.Tipo_Produto ("Produto Genérico" ...); nothing in the agent reads them.
extern const std::array<std::string_view, 10> NomesTipoProduto;

//! The position of a purpose code in CodigosFinalidade, ignoring case and surrounding blanks; -1 for
//! a code that is not in the table.
int CodigoFinalidade(std::string_view codigo);

// The fields of a product group, one value: copied by assigning it, emptied by assigning {}.
struct TDadosGrupoProduto {
  int IdGrupo = 0;
  std::string Descricao;
  uint8_t TipoProduto = 0;
  uint8_t IdTipo = fgRevenda;
  bool GrupoBalanca = false;
};

class TGrupoProduto : public TActiveRecord, public TDadosGrupoProduto {
 public:
  TGrupoProduto() = default;
  //! A group read from the current row of a query with the Grupo_ columns of Load's statement.
  explicit TGrupoProduto(TDataSet& row);

  //! The group of that id; the id already loaded reads nothing. No row raises ERecordNotFound
  //! "Grupo <id> não encontrado !!!" and leaves the object as it was.
  void Load(int id) override;
  //! From Grupo_ID, Grupo_Tipo_Produto, Grupo_Tipo (the purpose code; an unknown one gives
  //! fgIndefinida, which validation refuses), Grupo_Descricao and Grupo_Balanca.
  void LoadFromDataSet(TDataSet& dataset) override;
  //! IdGrupo 0, no description, product kind 0, purpose fgRevenda, not weighed.
  virtual void Clear();
  //! Refuses fgIndefinida ("É obrigatório informar a finalidade do grupo") and a position outside
  //! the purpose tables.
  bool Validate() override;
  //! Inserts a new group under the next free id, updates a persisted one, deletes one marked for
  //! deletion (one with sub-groups is refused), then publishes TGrupoProdutoAtualizado. A failed
  //! validation raises EValidationError before anything is written.
  bool Save() override;
  //! The id padded to 3 digits, "-" and the description ("007-BEBIDAS").
  std::string ToString() const override;
  void AssignTo(TActiveRecord& dest) const override;

  //! The group's fields, as one value.
  TDadosGrupoProduto& Dados() { return *this; }
  const TDadosGrupoProduto& Dados() const { return *this; }

  //! The author a save records (the user's name), given by whoever saves; never read from the row.
  std::string Usuario;

 private:
  void Gravar(TActiveRecordState estado);
  void Excluir();
};

// A group was saved or deleted.
class TGrupoProdutoAtualizado : public TEvent {
 public:
  KRO_DECLARE_EVENT_CLASS(TGrupoProdutoAtualizado, TEvent)
  //! `grupo` is not owned and must outlive the delivery.
  TGrupoProdutoAtualizado(TGrupoProduto& grupo, TActiveRecordState estado) : Grupo(grupo), Estado(estado) {}

  TGrupoProduto& Grupo;
  //! The group's state when it was saved: arsIncluindo, arsEditando or arsExcluindo.
  TActiveRecordState Estado;
};
