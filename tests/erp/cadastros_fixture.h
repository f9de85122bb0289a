// Rows for the tests of product groups, customers, card brands, acquirers and card receipts, on top of
// the common ERP rows, and a session's parameters and user for the code that reads them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "erp/parametros.h"
#include "erp/contexto_erp.h"
#include "erp/usuario.h"
#include "erp_fixture.h"
#include "foundation/logging.h"

namespace erp_testing {

// Groups: 7 "rev" weighed, 8 "Con" (its IdTipo column says 1), 9 an unknown code, 10 with a
// sub-group, 11 whose deletion a trigger refuses.
// People: 20 a person with its address in its own row; 21 a company with two address rows, links to
// companies 1 and 7 and a tax profile; 22 a customer with seven active dependents (30 to 36) and an
// inactive one (37). Acquirers' people: 40 CIELO, 41 REDE, 42 STONE.
// Acquirers: company 1 has 40 (custom CSV layout, VISA and MASTERCARD) and 41 (no layout, brand 29);
// company 7 has 40 (ELO) and 42 (a broken layout, no brand).
// Card sales of company 1 in 05/2024 for 40: debit 100.00, credit 200.50 and 50.00 at 18:00 of the
// last day; besides them sales outside the month, invalid, without order, not by card, and 50.00 for
// 41. Company 7 sold 70.00 through 40.
// Card receipts: company 1 has id 1 (41, 04/2024) and 2 (41, 05/2024); company 7 has id 1 (40, 04/2024).
// A trigger refuses any address whose street is "FALHA".
inline const char* const kCadastrosSql = R"SQL(
INSERT INTO TEstGrupo (IdGrupo, Descricao, Tipo_Produto, IdTipo, Tipo, Finalidade, GrupoBalanca)
  VALUES (7, 'BEBIDAS', 2, 1, 'rev', 'REVENDA', 'S');
INSERT INTO TEstGrupo (IdGrupo, Descricao, Tipo_Produto, IdTipo, Tipo, Finalidade, GrupoBalanca)
  VALUES (8, 'LIMPEZA', 0, 1, 'Con', 'USO CONSUMO', 'N');
INSERT INTO TEstGrupo (IdGrupo, Descricao, Tipo_Produto, IdTipo, Tipo, Finalidade, GrupoBalanca)
  VALUES (9, 'ESTRANHO', 0, 3, 'XYZ', '', '1');
INSERT INTO TEstGrupo (IdGrupo, Descricao, IdTipo, Tipo) VALUES (10, 'COM SUB', 1, 'REV');
INSERT INTO TEstGrupo (IdGrupo, Descricao, IdTipo, Tipo) VALUES (11, 'TRAVADO', 1, 'REV');
INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 10, 'SUB');
CREATE EXCEPTION E_GRUPO_TRAVADO 'Grupo travado pelo teste';
CREATE EXCEPTION E_ENDERECO_RECUSADO 'Endereço recusado pelo teste';
SET TERM ^ ;
CREATE TRIGGER TR_GRUPO_TRAVADO FOR TEstGrupo BEFORE DELETE AS
BEGIN
  IF (OLD.IdGrupo = 11) THEN EXCEPTION E_GRUPO_TRAVADO;
END^
CREATE TRIGGER TR_ENDERECO_FALHA FOR TRecClienteEndereco BEFORE INSERT AS
BEGIN
  IF (NEW.Endereco = 'FALHA') THEN EXCEPTION E_ENDERECO_RECUSADO;
END^
SET TERM ; ^

INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, Fantasia, CPFCNPJ, RGIE, Ativo, Endereco, Numero, Bairro, IdCidade,
  CEP, Fone) VALUES (20, 'F', 'MARIA SOUZA', 'MARIA', '52998224725', '12.345.678-9', 'S', 'Rua A', '10', 'Centro',
  100, '01001000', '1133334444');
INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, Fantasia, CPFCNPJ, RGIE, Ativo, RegimeTributario, indIEDest, CNAE,
  Endereco, Numero, Bairro, IdCidade, Mensalidade, DescontoNaVendaValor)
  VALUES (21, 'J', 'ACME LTDA', 'ACME', '11222333000181', 'ISENTO', 'S', '0', '2', '4711302', 'Rua Velha', '1',
  'Velho', 100, 12.34, 1.5);
INSERT INTO TRecClienteEndereco (IdCliente, Tipo, Endereco, Numero, Bairro, IdCidade, CEP)
  VALUES (21, 1, 'Av Principal', '100', 'Centro', 200, '78.005-100');
INSERT INTO TRecClienteEndereco (IdCliente, Tipo, Endereco, Numero, Bairro, IdCidade, CEP)
  VALUES (21, 2, 'Rua Entrega', '5', 'Norte', 100, '01.001-000');
INSERT INTO TRecClienteEmpresa (IdCliente, Empresa, IdCentroCusto) VALUES (21, 1, 4);
INSERT INTO TRecClienteEmpresa (IdCliente, Empresa, IdCentroCusto) VALUES (21, 7, 9);
INSERT INTO TFisContribuinte (IdPessoa, Atividade, SubstitutoTributario, SegmentosMercadoria, DestinoOperacao)
  VALUES (21, 5, 'S', 'A,B', 2);
INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, CPFCNPJ, Ativo) VALUES (22, 'F', 'TITULAR', '', 'S');
INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (30, 'GABRIEL');
INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (31, 'ANA');
INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (32, 'FABIO');
INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (33, 'BRUNO');
INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (34, 'EVA');
INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (35, 'CARLA');
INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (36, 'DANI');
INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (37, 'AARAO');
INSERT INTO TRecClienteConveniado (IdCliente, IdConveniado, Status) VALUES (22, 30, 'Ativo');
INSERT INTO TRecClienteConveniado (IdCliente, IdConveniado, Status) VALUES (22, 31, 'Ativo');
INSERT INTO TRecClienteConveniado (IdCliente, IdConveniado, Status) VALUES (22, 32, 'Ativo');
INSERT INTO TRecClienteConveniado (IdCliente, IdConveniado, Status) VALUES (22, 33, 'Ativo');
INSERT INTO TRecClienteConveniado (IdCliente, IdConveniado, Status) VALUES (22, 34, 'Ativo');
INSERT INTO TRecClienteConveniado (IdCliente, IdConveniado, Status) VALUES (22, 35, 'Ativo');
INSERT INTO TRecClienteConveniado (IdCliente, IdConveniado, Status) VALUES (22, 36, 'Ativo');
INSERT INTO TRecClienteConveniado (IdCliente, IdConveniado, Status) VALUES (22, 37, 'Inativo');

INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, CPFCNPJ, IdCidade) VALUES (40, 'J', 'CIELO', '01027058000191', 100);
INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, CPFCNPJ, IdCidade) VALUES (41, 'J', 'REDE', '01425787000104', 100);
INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, CPFCNPJ, IdCidade) VALUES (42, 'J', 'STONE', '16301694000137', 100);
INSERT INTO TFinBandeira (IdBandeira, Nome, Tipo) VALUES (1, 'VISA', 0);
INSERT INTO TFinBandeira (IdBandeira, Nome, Tipo) VALUES (2, 'MASTERCARD', 1);
INSERT INTO TFinBandeira (IdBandeira, Nome, Tipo) VALUES (5, 'ELO', 5);
INSERT INTO TFinBandeira (IdBandeira, Nome, Tipo) VALUES (29, 'MINHABANDEIRA', 27);
INSERT INTO TFinBandeira (IdBandeira, Nome, Tipo) VALUES (30, 'SEMUSO', 99);
INSERT INTO TFinAdquirente (Empresa, IdAdquirente, IdContaFinanceira, debito_dias_compensacao, FormatoArquivo,
  EspecificacaoCSV, Ativa) VALUES (1, 40, 3, 2, 1, '{"codificacao_arquivo":"ISO-8859-1","linhas_ignorar":2,
"condicao_por_linha":"contem","colunas":{"valor":{"cabecalho":"","formato":"%s","posicao":5}}}', 'S');
INSERT INTO TFinAdquirente (Empresa, IdAdquirente, Ativa) VALUES (1, 41, 'N');
INSERT INTO TFinAdquirente (Empresa, IdAdquirente, EspecificacaoCSV) VALUES (7, 40, NULL);
INSERT INTO TFinAdquirente (Empresa, IdAdquirente, EspecificacaoCSV) VALUES (7, 42, '{"colunas": [');
INSERT INTO TFinBandeira_Adquirente (Empresa, IdBandeiraAdquirente, IdAdquirente, IdBandeira, Debito, Credito,
  TAXA_DEBITO, TAXA_CREDITO) VALUES (1, 1, 40, 1, 'S', 'S', 1.5, 2.75);
INSERT INTO TFinBandeira_Adquirente (Empresa, IdBandeiraAdquirente, IdAdquirente, IdBandeira, Debito, Credito,
  TAXA_DEBITO, TAXA_CREDITO) VALUES (1, 2, 40, 2, 'S', 'N', 1.25, 0);
INSERT INTO TFinBandeira_Adquirente (Empresa, IdBandeiraAdquirente, IdAdquirente, IdBandeira, Debito, Credito)
  VALUES (1, 3, 41, 29, 'N', 'S');
INSERT INTO TFinBandeira_Adquirente (Empresa, IdBandeiraAdquirente, IdAdquirente, IdBandeira) VALUES (7, 4, 40, 5);

INSERT INTO TRegRegistro (Empresa, IdRegistro, Data, IdPedido, Valido) VALUES (1, 1, '10.05.2024 10:00:00', 1, 1);
INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente)
  VALUES (1, 1, 3, 5, 100.00, '01027058000191');
INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente)
  VALUES (1, 1, 16, 1, 200.50, '01027058000191');
INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente)
  VALUES (1, 1, 1, 0, 999.00, '01027058000191');
INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente)
  VALUES (1, 1, 3, 2, 50.00, '01425787000104');
INSERT INTO TRegRegistro (Empresa, IdRegistro, Data, IdPedido, Valido) VALUES (1, 2, '31.05.2024 18:00:00', 2, 1);
INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente)
  VALUES (1, 2, 3, 3, 50.00, '01027058000191');
INSERT INTO TRegRegistro (Empresa, IdRegistro, Data, IdPedido, Valido) VALUES (1, 3, '01.06.2024 00:00:00', 3, 1);
INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente)
  VALUES (1, 3, 3, 5, 1000.00, '01027058000191');
INSERT INTO TRegRegistro (Empresa, IdRegistro, Data, IdPedido, Valido) VALUES (1, 4, '30.04.2024 23:59:59', 4, 1);
INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente)
  VALUES (1, 4, 3, 5, 1000.00, '01027058000191');
INSERT INTO TRegRegistro (Empresa, IdRegistro, Data, IdPedido, Valido) VALUES (1, 5, '15.05.2024 12:00:00', 5, 0);
INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente)
  VALUES (1, 5, 3, 5, 1000.00, '01027058000191');
INSERT INTO TRegRegistro (Empresa, IdRegistro, Data, IdPedido, Valido) VALUES (1, 6, '15.05.2024 12:00:00', NULL, 1);
INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente)
  VALUES (1, 6, 16, 5, 1000.00, '01027058000191');
INSERT INTO TRegRegistro (Empresa, IdRegistro, Data, IdPedido, Valido) VALUES (7, 1, '10.05.2024 09:00:00', 1, 1);
INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente)
  VALUES (7, 1, 3, 5, 70.00, '01027058000191');

INSERT INTO TMovimentoCartao (Empresa, IdMovimentoCartao, IdAdquirente, Competencia, DataLancamento, TTDebito, IdUsuario)
  VALUES (1, 1, 41, '04/2024', '02.05.2024', 10.00, 3);
INSERT INTO TMovimentoCartao (Empresa, IdMovimentoCartao, IdAdquirente, Competencia, DataLancamento, TTDebito)
  VALUES (1, 2, 41, '05/2024', '03.06.2024', 50.00);
INSERT INTO TMovimentoCartao (Empresa, IdMovimentoCartao, IdAdquirente, Competencia, DataLancamento, TTDebito)
  VALUES (7, 1, 40, '04/2024', '02.05.2024', 20.00);
)SQL";

// A fresh copy of the cadastros database for every test (these tests write), opened as start-up
// opens it, with the session's parameters (company 1, the registry's defaults) and the session user
// "TESSARAN" as the agent's session holds them, handed to the records through Contexto().
class CadastrosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path path =
        TemplateCopyDatabase(dir_.path(), std::string(kFixtureSql) + kCadastrosSql);
    database_ = std::make_unique<tessaran::testing::ThreadDatabase>(path.string());
    usuario_ = Create<TUsuario>(TScramblerSettings::Defaults(), "TESSARAN");
    parametros_ = std::make_unique<TParametros>(1, 0);
  }
  void TearDown() override {
    parametros_.reset();
    usuario_.reset();
    database_.reset();
  }

  TParametro& Parametro(TParametroEnum parametro) { return parametros_->GetItem(parametro); }
  //! The session's registry and user, as a record of the ERP is given them.
  TContextoErp Contexto() const { return {*parametros_, *usuario_}; }
  const TUsuario& Usuario() const { return *usuario_; }
  //! The pool around the test's connection, from which another thread takes its own.
  TThreadConnectionPool& Pool() { return database_->Pool(); }

 private:
  tessaran::testing::TempDir dir_{"erp-cadastros"};
  std::unique_ptr<tessaran::testing::ThreadDatabase> database_;
  std::unique_ptr<TUsuario> usuario_;
  std::unique_ptr<TParametros> parametros_;
};

// Collects the lines logged to its log while it lives.
class LogCapture {
 public:
  LogCapture() : log_(*logs_.GetLogger("teste")) { log_.Logger().AddAppender(std::make_unique<Appender>(lines_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  //! What the code under test is handed to log to.
  TLog& Log() { return log_; }

 private:
  class Appender : public TLogAppender {
   public:
    explicit Appender(std::vector<std::string>& sink) : TLogAppender("captura"), sink_(sink) { Layout = "%p %m"; }
    void Append(const TLogEvent& event) override { sink_.push_back(FormatEvent(event)); }

   private:
    std::vector<std::string>& sink_;
  };

  std::vector<std::string> lines_;
  TLogManager logs_;
  TLog log_;
};

}  // namespace erp_testing
