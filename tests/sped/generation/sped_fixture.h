// A small company's ERP for the SPED generation tests: the ERP fixture's places and companies
// (company 1 in São Paulo/SP, company 7 in Cuiabá/MT) plus suppliers, customers, products, tax
// groups, natures and purchase rules. Each test gets its own copy of the database, made from one
// template, opened as the thread's connection; documents are added by the tests themselves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "erp/empresa.h"
#include "erp/erp_fixture.h"
#include "foundation/data/kro_query.h"
#include "foundation/date_time.h"
#include "sped/generation/sped_fiscal.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/thread_database.h"

namespace sped_testing {

// Suppliers: 10 in SP, 11 in MT, 12 without a city. Customers: 20 in SP, 21 in MT.
// Operations: 1 moves the fiscal stock, 2 does not. Groups: 1 resale (type 1), 2 consumption (type 2).
// ICMS groups: 1 taxed (type 0; 18% in SP, 17% in MT), 2 substitution (type 2), 3 not taxed (type 6).
// Products: 100 in boxes of 12 with substitution through its NCM; 101 taxed, half a taxable unit per
// unit; 102 inactive. PIS/COFINS group 5 of company 1 has 1.65% and 7.6%; group 5 of company 7 and
// group 1 (the default group of parameter 596) of company 1 have other values; group 7 of company 1
// has PIS at 1% and no COFINS.
inline const char* const kSpedFixtureSql = R"SQL(
INSERT INTO TPagFornecedor (IdFornecedor, Nome, Tipo, CpfCnpj, RGIE, IdCidade, Endereco, Numero, Bairro, Cep)
  VALUES (10, 'Distribuidora Paulista', 'J', '11.222.333/0001-81', '110.042.490.114', 100, 'Rua A', '1', 'Centro', '01001000');
INSERT INTO TPagFornecedor (IdFornecedor, Nome, Tipo, CpfCnpj, IdCidade) VALUES (11, 'Atacado Cuiabá', 'J', '22333444000150', 200);
INSERT INTO TPagFornecedor (IdFornecedor, Nome, Tipo, CpfCnpj, IdCidade) VALUES (12, 'Sem Cidade', 'J', '33444555000120', NULL);
INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, CPFCNPJ, IdCidade) VALUES (20, 'F', 'Cliente Paulista', '52998224725', 100);
INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, CPFCNPJ, IdCidade) VALUES (21, 'J', 'Cliente Cuiabano', '44555666000181', 200);
INSERT INTO TNFNOperacao (IdOperacao, Descricao, MovimentaEstoqueContabil) VALUES (1, 'Compra', 'S');
INSERT INTO TNFNOperacao (IdOperacao, Descricao, MovimentaEstoqueContabil) VALUES (2, 'Transferência', 'N');
INSERT INTO TEstUnidadeMedida (Abreviatura, Descricao) VALUES ('CX', 'Caixa');
INSERT INTO TEstUnidadeMedida (Abreviatura, Descricao) VALUES ('UN', 'Unidade');
INSERT INTO TEstGrupo (IdGrupo, Descricao, IdTipo, Tipo) VALUES (1, 'Revenda', 1, 'REV');
INSERT INTO TEstGrupo (IdGrupo, Descricao, IdTipo, Tipo) VALUES (2, 'Consumo', 2, 'CON');
INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'Bebidas');
INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (2, 2, 'Escritório');
INSERT INTO TEstTributacao (IdTributacao, Descricao, Tipo) VALUES (1, 'Tributado', 0);
INSERT INTO TEstTributacao (IdTributacao, Descricao, Tipo) VALUES (2, 'Substituição', 2);
INSERT INTO TEstTributacao (IdTributacao, Descricao, Tipo) VALUES (3, 'Não tributado', 6);
INSERT INTO TEstTributacaoEstados (IdTributacao, Estado, AliqVenda) VALUES (1, 'SP', 18);
INSERT INTO TEstTributacaoEstados (IdTributacao, Estado, AliqVenda) VALUES (1, 'MT', 17);
INSERT INTO TEstNCM (Codigo, Excecao, Descricao, IdGrupoICMS) VALUES ('22021000', 0, 'Refrigerantes', 2);
INSERT INTO TEstNCM (Codigo, Excecao, Descricao, IdGrupoICMS) VALUES ('22021000', 1, 'Exceção', 3);
INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, UnidadeTributada,
  UndTributadaQtde, CodBarras, CodNcm, IdSubGrupo, IdTributacao, Ativo)
  VALUES (100, 100, 'Refrigerante 2L', 'CX', 12, '', 0, '7891000100103', '22021000', 1, NULL, 'S');
INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, UnidadeTributada,
  UndTributadaQtde, CodBarras, CodNcm, IdSubGrupo, IdTributacao, Ativo)
  VALUES (101, 101, 'Caneta azul', 'UN', 1, 'UN', 0.5, '', '96081000', 2, 1, 'S');
INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, CodNcm, IdSubGrupo,
  IdTributacao, Ativo) VALUES (102, 102, 'Fora de linha', 'UN', 1, '96081000', 2, 1, 'N');
INSERT INTO TEstProdutoEmpresa (IdProduto, Empresa, IdGrupoPisCofins) VALUES (100, 1, 5);
INSERT INTO TEstProdutoEmpresa (IdProduto, Empresa, IdGrupoPisCofins) VALUES (100, 7, 6);
INSERT INTO TEstGrupoPisCofins (Empresa, IdGrupoPisCofins, Descricao, entrada_pis_cst, entrada_pis_aliq,
  entrada_cofins_cst, entrada_cofins_aliq) VALUES (7, 5, 'Outra empresa', '73', 0, '73', 0);
INSERT INTO TEstGrupoPisCofins (Empresa, IdGrupoPisCofins, Descricao, entrada_pis_cst, entrada_pis_aliq,
  entrada_cofins_cst, entrada_cofins_aliq) VALUES (1, 5, 'Tributado', '50', 1.65, '50', 7.6);
INSERT INTO TEstGrupoPisCofins (Empresa, IdGrupoPisCofins, Descricao, entrada_pis_cst, entrada_pis_aliq,
  entrada_cofins_cst, entrada_cofins_aliq) VALUES (1, 1, 'Padrão', '70', 0, '70', 0);
INSERT INTO TEstGrupoPisCofins (Empresa, IdGrupoPisCofins, Descricao, entrada_pis_cst, entrada_pis_aliq,
  entrada_cofins_cst, entrada_cofins_aliq) VALUES (1, 7, 'Só PIS', '50', 1, '70', 0);
INSERT INTO TEstTipoOperacao (IdOperacao, Descricao) VALUES (5405, 'Venda com substituição');
INSERT INTO TEstNaturezaTipoOperacao (IdNatureza, IdGrupoICMS, IdOperacao) VALUES (1, 2, 5405);
INSERT INTO TGerCFOP (CFOP, Descricao) VALUES ('5102', 'Venda de mercadoria');
INSERT INTO TNFNOperacaoTributacao (IdOperacao, IdGrupoTipo, TipoICMS, Interestadual, SituacaoTributaria, CFOP)
  VALUES (1, 1, 2, 'N', '60', '1403');
INSERT INTO TNFNOperacaoTributacao (IdOperacao, IdGrupoTipo, TipoICMS, Interestadual, SituacaoTributaria, CFOP)
  VALUES (1, 1, 2, 'S', '10', '2403');
INSERT INTO TNFNOperacaoTributacao (IdOperacao, IdGrupoTipo, TipoICMS, Interestadual, SituacaoTributaria, CFOP)
  VALUES (1, 2, 0, 'N', '', '');
)SQL";

//! The fixture database: schema, the ERP fixture and the SPED rows above.
inline std::string FixtureSql() { return std::string(erp_testing::kFixtureSql) + kSpedFixtureSql; }

// February 2025, as the SPED step sets it: the first day at 00:00 to the last at 23:59:59.999.
// The agent's user, "TESSARAN": the author of the rows a generation writes.
inline constexpr int kIdUsuarioAgente = 0;

inline TDateTime InicioPeriodo() { return EncodeDate(2025, 2, 1); }
inline TDateTime FimPeriodo() { return EncodeDateTime(2025, 2, 28, 23, 59, 59, 999); }

class SpedDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<tessaran::testing::TempDir>("sped-generation");
    database_ = std::make_unique<tessaran::testing::ThreadDatabase>(
        erp_testing::TemplateCopyDatabase(dir_->path(), Sql()).string());
  }
  void TearDown() override {
    database_.reset();
    dir_.reset();
  }

  //! What the database holds besides the schema; a test class with more rows adds them here.
  virtual std::string Sql() const { return FixtureSql(); }
  //! The test's own temporary folder.
  const std::filesystem::path& Pasta() const { return dir_->path(); }

  //! Company `codigo`, loaded.
  static std::unique_ptr<TEmpresa> Empresa(int codigo) {
    auto empresa = Create<TEmpresa>();
    empresa->Load(codigo);
    return empresa;
  }
  //! The pool around the test's database, which generators hand their threads.
  TThreadConnectionPool& Pool() { return database_->Pool(); }
  //! A generator of the company for February 2025, as the SPED step makes it, logging to Registro.
  std::unique_ptr<TSpedFiscal> Gerador(TEmpresa& empresa, const TClock& relogio = SystemClock()) {
    auto gerador = std::make_unique<TSpedFiscal>(empresa, kIdUsuarioAgente, Pool(), registro_.Log(), nullptr, relogio);
    gerador->DefinirPeriodo(InicioPeriodo());
    gerador->DataFIM = FimPeriodo();
    return gerador;
  }
  //! The log the test's generators write to, emptied: what the test reads from here on.
  tessaran::testing::LogCapture& Registro() {
    registro_.Clear();
    return registro_;
  }
  //! The first column of the first row of `sql` as text; "<none>" without a row, "<null>" for NULL.
  static std::string Valor(const std::string& sql) {
    IQueryPtr query = OpenQuery(sql);
    if (query->Eof()) return "<none>";
    TField& field = query->Fields().Fields(0);
    return field.IsNull() ? "<null>" : field.AsString();
  }

 protected:
  tessaran::testing::LogCapture registro_;  // first: it outlives the generators of the derived fixtures

 private:
  std::unique_ptr<tessaran::testing::TempDir> dir_;
  std::unique_ptr<tessaran::testing::ThreadDatabase> database_;
};

}  // namespace sped_testing
