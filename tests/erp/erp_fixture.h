// An embedded ERP database from db/schema.sql plus the places, companies and users the ERP tests
// read, opened as start-up opens it: the main connection is the thread's and the pool's.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "foundation/database_config.h"
#include "foundation/data/thread_connection_pool.h"
#include "support/temp_dir.h"
#include "support/template_database.h"
#include "support/thread_database.h"
#include "support/test_database.h"

namespace erp_testing {

// Countries, states and cities: 100 São Paulo/SP, 200 Cuiabá/MT (no CEP of its own is missing),
// 300 a city of a state with no row, 400 and 401 odd DDD columns.
// Companies: 1 active with city 100; 2 inactive; 3 with Ativa NULL; 4 active without a city;
// 5 active naming a city that does not exist; 6 active with an unknown CRT; 7 active with city 200.
inline const char* const kFixtureSql = R"SQL(
INSERT INTO TGerPaises (Sigla, Nome, Codigo, DDI) VALUES ('BR', 'Brasil', 1058, '55');
INSERT INTO TGerEstados (UF, Nome, CodigoIBGE, Pais) VALUES ('SP', 'São Paulo', 35, 'BR');
INSERT INTO TGerEstados (UF, Nome, CodigoIBGE, Pais) VALUES ('MT', 'Mato Grosso', 51, 'BR');
INSERT INTO TGerCidade (IdCidade, Nome, CodigoIBGE, CEP, DDD, Tipo, IssQn, UF, Usuario)
  VALUES (100, 'São Paulo', 3550308, '01001000', '11', 'M', 2.5, 'SP', 'ANA');
INSERT INTO TGerCidade (IdCidade, Nome, CodigoIBGE, CEP, DDD, Tipo, UF)
  VALUES (200, 'Cuiabá', 5103403, '78005000', '065', 'M', 'MT');
INSERT INTO TGerCidade (IdCidade, Nome, CodigoIBGE, CEP, DDD, UF) VALUES (300, 'Sem Estado', 1, '', '', 'ZZ');
INSERT INTO TGerCidade (IdCidade, Nome, CodigoIBGE, DDD, UF) VALUES (400, 'DDD Curto', 2, ' 1', 'SP');
INSERT INTO TGerCidade (IdCidade, Nome, CodigoIBGE, DDD, UF) VALUES (401, 'DDD Longo', 3, '123', 'SP');
INSERT INTO TGerEmpresa (Codigo, RazaoSocial, NomeFantasia, Pessoa, CpfCnpj, RGIE, IMunicipal, CNAE, CRT, Ativa,
  CreditoOutorgado, NumeroUltimoPDV, SegmentosMercadoria, CreditoIcmsLimitado, CreditoIcmsLimiteMaximo,
  CreditoIcmsForcarCalculo, Atividade, Tipo, Endereco, Numero, Complemento, Bairro, IdCidade, CEP, Telefone,
  Celular, Fax, Email, Juros_Tipo, Juros_APartir, Juros_Juros, Juros_Multa)
  VALUES (1, 'Loja Um Ltda', 'LOJA UM', 'J', '12.345.678/0001-95', '123456', '998', '4711302', '1', 'S',
  'N', 3, 'A, B,', 'S', 1500.5, 'S', 2, 4, 'Rua Direita', '', 'Sala 2', 'Centro', 100, '',
  '(11) 3456-7890', '(11) 9 8765-4321', '11 3456-0000', 'loja@um.com.br', 2, 5, 1.5, 2.25);
INSERT INTO TGerEmpresa (Codigo, NomeFantasia, CRT, Ativa, IdCidade) VALUES (2, 'INATIVA', '3', 'N', 100);
INSERT INTO TGerEmpresa (Codigo, NomeFantasia, CRT, Ativa, IdCidade) VALUES (3, 'SEM FLAG', '3', NULL, 100);
INSERT INTO TGerEmpresa (Codigo, NomeFantasia, CpfCnpj, CRT, Ativa, Endereco, Numero, Bairro, IdCidade,
  SegmentosMercadoria) VALUES (4, 'SEM CIDADE', '98765432000110', '', 'S', 'Estrada', '10', 'Rural', NULL, '');
INSERT INTO TGerEmpresa (Codigo, NomeFantasia, CRT, Ativa, IdCidade) VALUES (5, 'CIDADE PERDIDA', '3', 'S', 999);
INSERT INTO TGerEmpresa (Codigo, NomeFantasia, CRT, Ativa, IdCidade) VALUES (6, 'CRT ERRADO', '7', 'S', 100);
INSERT INTO TGerEmpresa (Codigo, NomeFantasia, CRT, Ativa, Endereco, Numero, Bairro, IdCidade, CEP)
  VALUES (7, 'LOJA SETE', '2', 'S', 'Av. Getúlio Vargas', '500', 'Centro Norte', 200, '78005100');
INSERT INTO TGerUsuario (IdUsuario, Tipo, Usuario, Nome, NomeCompleto, Ativo, OperadorCaixa, ADM, IdGrupo, IdConta,
  Email) VALUES (7, 'U', '  joao ', 'JOAO', 'João da Silva', 'S', 'S', 'N', 2, 9, 'joao@x.com');
INSERT INTO TGerUsuario (IdUsuario, Tipo, Usuario, Nome, Ativo) VALUES (8, 'G', '', 'GERENTES', 'S');
INSERT INTO TGerUsuario (IdUsuario, Tipo, Usuario, Nome, Ativo) VALUES (9, 'U', 'maria', 'MARIA', 'N');
)SQL";

// The database of `extra_sql` in dir/erp.fdb, copied from a template that is built once per schema
// and fixture text. Running the schema through isql takes seconds, and ctest runs every test in a
// process of its own; a copy takes milliseconds and gives each process the same fresh rows. Rows
// dated from CURRENT_DATE come from a template of today's own; a fixture that reads the time of day
// is built afresh.
inline std::filesystem::path TemplateCopyDatabase(const std::filesystem::path& dir, const std::string& extra_sql) {
  for (const char* clock : {"CURRENT_TIME", "CURRENT_TIMESTAMP", "LOCALTIME", "'NOW'", "'TODAY'"}) {
    if (extra_sql.find(clock) != std::string::npos) return tessaran::testing::CreateTestDatabase(dir, extra_sql);
  }
  std::ostringstream schema;
  schema << std::ifstream(tessaran::testing::SchemaScript(), std::ios::binary).rdbuf();
  std::string key = schema.str() + '\0' + extra_sql;
  if (extra_sql.find("CURRENT_DATE") != std::string::npos) {
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    key += '\0' + std::to_string((today.tm_year + 1900) * 10000 + (today.tm_mon + 1) * 100 + today.tm_mday);
  }
  return tessaran::testing::CopyOfTemplateDatabase(
      "erp", key,
      [&](const std::filesystem::path& file) {
        tessaran::testing::CreateTestDatabase(file.parent_path(), extra_sql, file.filename().string());
      },
      dir / "erp.fdb");
}

// One database for a whole test suite; each suite opens its own connection and pool around it.
class ErpDatabaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new tessaran::testing::TempDir("erp-test");
    path_ = TemplateCopyDatabase(dir_->path(), kFixtureSql).string();
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  void SetUp() override { database_ = std::make_unique<tessaran::testing::ThreadDatabase>(path_); }
  void TearDown() override { database_.reset(); }

  static const std::string& DatabasePath() { return path_; }

 private:
  static inline tessaran::testing::TempDir* dir_ = nullptr;
  static inline std::string path_;
  std::unique_ptr<tessaran::testing::ThreadDatabase> database_;
};

}  // namespace erp_testing
