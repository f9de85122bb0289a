// The places of the ERP: TCidade (a row of TGerCidade), its state TUnidadeFederativa (TGerEstados)
// and the state's country TPais (TGerPaises). A city is loaded with its state and country in one
// joined query; the city owns its state and the state owns its country. Addresses own a city and
// read its postal code, IBGE code and state from it. The interfaces never own what they point to.
#pragma once

#include <memory>
#include <string>

#include "foundation/data/active_record.h"

class IPais {
 public:
  virtual ~IPais() = default;
  virtual std::string GetSigla() const = 0;
  virtual std::string GetNome() const = 0;
  virtual int GetCodigo() const = 0;
  virtual std::string GetDDI() const = 0;
};

class IUnidadeFederativa {
 public:
  virtual ~IUnidadeFederativa() = default;
  virtual std::string GetNome() const = 0;
  virtual std::string GetUF() const = 0;
  virtual int GetCodigoIBGE() const = 0;
  virtual const IPais& GetPais() const = 0;
};

class ICidade {
 public:
  virtual ~ICidade() = default;
  virtual std::string GetNome() const = 0;
  virtual std::string GetCep() const = 0;
  virtual std::string GetDDD() const = 0;
  virtual const IUnidadeFederativa& GetUnidadeFederativa() const = 0;
  //! Nome + " - " + the state's UF.
  virtual std::string ToString() const = 0;
};

//! The first three characters at most, trimmed; a lone character becomes empty.
std::string TrimDDD(const std::string& ddd);

class TPais : public TActiveRecord, public IPais {
 public:
  std::string GetSigla() const override { return Sigla; }
  std::string GetNome() const override { return Nome; }
  int GetCodigo() const override { return Codigo; }
  std::string GetDDI() const override { return DDI; }

  //! Sigla from "SiglaPais", Nome from "NomePais", Codigo from "CodPais", DDI from "DDI" ("55");
  //! a column the row lacks gives the default.
  void LoadFromDataSet(TDataSet& dataset) override;
  //! UPDATE OR INSERT on TGerPaises by Sigla; a record being deleted is deleted by Sigla.
  bool Save() override;
  TPrimaryKey GetPrimaryKey() const override { return MakePrimaryKey({std::string("Sigla"), Sigla}); }
  std::string TableName() const override { return "TGerPaises"; }
  void AssignTo(TActiveRecord& dest) const override;

  std::string Sigla;
  std::string Nome;
  int Codigo = 0;
  std::string DDI = "55";
};

class TUnidadeFederativa : public TActiveRecord, public IUnidadeFederativa {
 public:
  TUnidadeFederativa();

  std::string GetNome() const override { return Nome; }
  std::string GetUF() const override { return UF; }
  int GetCodigoIBGE() const override { return CodigoIBGE; }
  const IPais& GetPais() const override { return *pais_; }
  TPais& PaisObj() { return *pais_; }
  const TPais& PaisObj() const { return *pais_; }

  //! UF from "UF", Nome from "NomeEstado", Pais from "SiglaPais", CodigoIBGE from "CodIBGEEstado",
  //! each with its empty default when the row lacks it; then the country reads the same row.
  void LoadFromDataSet(TDataSet& dataset) override;
  //! UPDATE OR INSERT on TGerEstados by UF with the author's name (Usuario); deletion by UF.
  bool Save() override;
  TPrimaryKey GetPrimaryKey() const override { return MakePrimaryKey({std::string("UF"), UF}); }
  std::string TableName() const override { return "TGerEstados"; }
  void AssignTo(TActiveRecord& dest) const override;

  int CodigoIBGE = 0;
  std::string Nome;
  std::string UF;
  std::string Pais;  // the country's Sigla
  //! The author a save records, given by whoever saves; never read from the row.
  std::string Usuario;

 private:
  std::unique_ptr<TPais> pais_;
};

class TCidade : public TActiveRecord, public ICidade {
 public:
  TCidade();

  std::string GetNome() const override { return Nome; }
  std::string GetCep() const override { return Cep; }
  std::string GetDDD() const override { return DDD; }
  const IUnidadeFederativa& GetUnidadeFederativa() const override { return *unidade_federativa_; }
  TUnidadeFederativa& UnidadeFederativa() { return *unidade_federativa_; }
  const TUnidadeFederativa& UnidadeFederativa() const { return *unidade_federativa_; }
  std::string ToString() const override;

  //! IdCidade 0, texts but UF emptied, CodigoIBGE 0, Tipo "M", IssQn 0.
  virtual void Clear();
  //! Loads the city with its state and country; the id already loaded reads nothing. Id 0 leaves
  //! no city: every field, the UF, the state and the country are reset. No row raises
  //! ERecordNotFound "Cidade não localizada !!! (Id: <id>)".
  void Load(int id) override;
  //! Clear, then the city's columns (Cep masked, DDD through TrimDDD), then the state's.
  void LoadFromDataSet(TDataSet& dataset) override;
  //! INSERT with the next IdCidade when new, UPDATE by IdCidade when persisted; a city abroad
  //! ("EX") first makes sure its state and country rows exist.
  bool Save() override;
  TPrimaryKey GetPrimaryKey() const override { return MakePrimaryKey({std::string("IdCidade"), IdCidade}); }
  std::string TableName() const override { return "TGerCidade"; }
  void AssignTo(TActiveRecord& dest) const override;

  int IdCidade = 0;
  std::string Nome;
  std::string Tipo = "M";
  std::string Cep;  // masked 99.999-999 once loaded
  int CodigoIBGE = 0;
  std::string DDD = "00";
  double IssQn = 0;
  std::string UF;
  std::string Usuario;

 private:
  std::unique_ptr<TUnidadeFederativa> unidade_federativa_;
};

//! Whether TGerEstados has the UF, asked on the record's query.
bool ExisteUF(TActiveRecord& record, const std::string& uf);
//! Whether TGerPaises has the Sigla, asked on the record's query.
bool ExistePais(TActiveRecord& record, const std::string& sigla);
