// TUsuario: a user or user group of the ERP, one row of TGerUsuario. The password is plain text in
// memory and scrambled in the table; it never goes into a log or a message.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/data/active_record.h"
#include "foundation/scrambler.h"

// The fields of a user, one value: a user is copied by assigning it and emptied by assigning {};
// a new field is declared here only.
struct TDadosUsuario {
  std::string Usuario;
  std::string Senha;
  std::string Nome;
  std::string NomeCompleto;
  bool Ativo = true;
  bool OperadorCaixa = false;
  bool ADM = false;
  uint8_t Tipo = 0;  // 0 user ("U"), 1 group ("G")
  int IdGrupo = 0;
  int IdConta = 0;
  std::string Email;
  int IdUsuario = 0;
};

class TUsuario : public TActiveRecord, public TDadosUsuario {
 public:
  //! Nome := nome; nothing is read. `senhas`: the installation's scrambler settings, with which the
  //! password column is read and written (TConfigDefaults::Scrambler of the configuration).
  explicit TUsuario(const TScramblerSettings& senhas, std::string nome = "");

  //! Ativo, not a cashier, a user (Tipo 0).
  void Initialize() override;
  //! Id 0 is the ADMINISTRADOR without a query; otherwise the row of the id, or ERecordNotFound
  //! "Usuário <id> não encontrado!".
  void Load(int id) override;
  //! Id, Tipo ("U" is 0, else 1), names, the password unscrambled, the login (trimmed, or the Nome
  //! when empty), e-mail, group, flags and account.
  void LoadFromDataSet(TDataSet& dataset) override;
  //! UPDATE by IdUsuario when persisted, INSERT with the next id when new; the password scrambled.
  bool Save() override;
  TPrimaryKey GetPrimaryKey() const override { return MakePrimaryKey({std::string("IdUsuario"), IdUsuario}); }
  std::string TableName() const override { return "TGerUsuario"; }
  void AssignTo(TActiveRecord& dest) const override;

  //! Extra columns a derived class writes with the others; empty here.
  virtual void PrepararBuilder(TQueryBuilder&) {}
  //! The active user whose login or name is `nome`; an empty name does nothing; none raises
  //! ERecordNotFound "Usuário \"<nome>\" não encontrado".
  virtual void LoadByNome(const std::string& nome);
  //! Back to a new user: every field of TDadosUsuario as declared (ids 0, Ativo, not a cashier nor
  //! an administrator, Tipo 0, every text empty).
  virtual void Clear();

  //! The user's fields, as one value.
  TDadosUsuario& Dados() { return *this; }
  const TDadosUsuario& Dados() const { return *this; }

 private:
  TScramblerSettings senhas_;
};
