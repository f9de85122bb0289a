/* ERP database schema used by the agent, its tests and the demo database.
   Firebird 3, SQL dialect 3; the database is created with DEFAULT CHARACTER SET WIN1252 by whoever
   runs this script (tests/support, scripts/make-demo-db.sh), which also issues CREATE DATABASE.
   ERP Booleans are CHAR(1) holding 'S' or 'N'; money is NUMERIC(15,2); stored XML documents are
   binary blobs so their bytes come back exactly as written (the export packs them byte for byte). */

/* ---------------------------------------------------------------- places */

/* Countries. Read with the city (joined through the state); saved by the city when it is abroad. */
CREATE TABLE TGerPaises (
  Sigla   VARCHAR(3) NOT NULL,
  Nome    VARCHAR(60),
  Codigo  INTEGER,
  DDI     VARCHAR(5),
  CONSTRAINT PK_TGerPaises PRIMARY KEY (Sigla)
);

/* States. Read with the city; the SPED generation reads the company's and participants' UF. */
CREATE TABLE TGerEstados (
  UF          VARCHAR(2) NOT NULL,
  Nome        VARCHAR(60),
  CodigoIBGE  INTEGER,
  Pais        VARCHAR(3),
  Usuario     VARCHAR(30),
  CONSTRAINT PK_TGerEstados PRIMARY KEY (UF)
);

/* Cities. Loaded by every address (company, customer, participant) for its IBGE code and CEP. */
CREATE TABLE TGerCidade (
  IdCidade    INTEGER NOT NULL,
  Nome        VARCHAR(60),
  CodigoIBGE  INTEGER,
  CEP         VARCHAR(8),
  DDD         VARCHAR(3),
  Tipo        VARCHAR(1) DEFAULT 'M',
  IssQn       DOUBLE PRECISION DEFAULT 0,
  UF          VARCHAR(2),
  IdPais      INTEGER,
  Usuario     VARCHAR(30),
  CONSTRAINT PK_TGerCidade PRIMARY KEY (IdCidade)
);

/* ---------------------------------------------------------------- companies and users */

/* Companies. The company loop reads the active ones; the session, the export pass and the SPED
   generation load one with its address; the company record saves it (the agent never does). */
CREATE TABLE TGerEmpresa (
  Codigo                    INTEGER NOT NULL,
  Tipo                      SMALLINT DEFAULT 0,
  RazaoSocial               VARCHAR(100),
  NomeFantasia              VARCHAR(100),
  Pessoa                    CHAR(1) DEFAULT 'J',
  CpfCnpj                   VARCHAR(20),
  RGIE                      VARCHAR(20),
  IMunicipal                VARCHAR(20),
  CNAE                      VARCHAR(10),
  CRT                       VARCHAR(1),
  Ativa                     CHAR(1) DEFAULT 'S',
  CreditoOutorgado          CHAR(1) DEFAULT 'S',
  NumeroUltimoPDV           INTEGER DEFAULT 0,
  SegmentosMercadoria       VARCHAR(500),
  CreditoIcmsLimitado       CHAR(1) DEFAULT 'N',
  CreditoIcmsLimiteMaximo   DOUBLE PRECISION DEFAULT 0,
  CreditoIcmsForcarCalculo  CHAR(1) DEFAULT 'N',
  Atividade                 SMALLINT DEFAULT 0,
  Endereco                  VARCHAR(100),
  Numero                    VARCHAR(10),
  Complemento               VARCHAR(60),
  Bairro                    VARCHAR(60),
  IdCidade                  INTEGER,
  CEP                       VARCHAR(8),
  Telefone                  VARCHAR(20),
  Celular                   VARCHAR(20),
  Fax                       VARCHAR(20),
  CaixaPostal               VARCHAR(20),
  HomePage                  VARCHAR(100),
  Email                     VARCHAR(100),
  Observacao                VARCHAR(500),
  CoordenadaLatitude        VARCHAR(20),
  CoordenadaLongitude       VARCHAR(20),
  Juros_Tipo                INTEGER DEFAULT 0,
  Juros_APartir             INTEGER DEFAULT 0,
  Juros_Juros               DOUBLE PRECISION DEFAULT 0,
  Juros_Multa               DOUBLE PRECISION DEFAULT 0,
  CONSTRAINT PK_TGerEmpresa PRIMARY KEY (Codigo)
);

/* Users and user groups. Loaded by id or by name and saved by the user record; the agent's session
   user is built in memory and never read from here. Senha is stored scrambled. */
CREATE TABLE TGerUsuario (
  IdUsuario      INTEGER NOT NULL,
  Tipo           CHAR(1) DEFAULT 'U',
  Usuario        VARCHAR(30),
  Senha          VARCHAR(60),
  Nome           VARCHAR(60),
  NomeCompleto   VARCHAR(100),
  Ativo          CHAR(1) DEFAULT 'S',
  OperadorCaixa  CHAR(1) DEFAULT 'N',
  ADM            CHAR(1) DEFAULT 'N',
  IdGrupo        INTEGER DEFAULT 0,
  IdConta        INTEGER DEFAULT 0,
  Email          VARCHAR(100),
  CONSTRAINT PK_TGerUsuario PRIMARY KEY (IdUsuario)
);

/* ---------------------------------------------------------------- parameters */

/* ERP settings, one row per parameter name and scope (company, user, station); NULL scope columns
   mean "any". The parameter registry loads the rows of its context and writes back changed values. */
CREATE TABLE TGerParametros (
  IdParametro    INTEGER NOT NULL,
  Parametro      VARCHAR(100) NOT NULL,
  Valor          BLOB SUB_TYPE TEXT,
  Empresa        INTEGER,
  IdUsuario      INTEGER,
  Estacao        VARCHAR(100),
  atualizado_em  TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CONSTRAINT PK_TGerParametros PRIMARY KEY (IdParametro)
);
CREATE INDEX IX_TGerParametros_Parametro ON TGerParametros (Parametro);

/* ---------------------------------------------------------------- people, customers, suppliers */

/* People: customers, acquirers (each acquirer is a person) and the other parties of the ERP. The
   customer record reads it through VCliente and writes it; the SPED generation reads customers as
   participants and finds card acquirers by CPFCNPJ (digits only). */
CREATE TABLE TGerPessoa (
  IdPessoa               INTEGER NOT NULL,
  Pessoa                 CHAR(1) DEFAULT 'F',
  Nome                   VARCHAR(100),
  Fantasia               VARCHAR(100),
  Matricula              VARCHAR(20),
  CPFCNPJ                VARCHAR(20),
  DocIdentificacao       VARCHAR(20),
  RGIE                   VARCHAR(20),
  OrgaoExpedidor         VARCHAR(20),
  data_expedicao_doc     DATE,
  InscProdutor           VARCHAR(20),
  InscMunicipal          VARCHAR(20),
  IdEstrangeiro          VARCHAR(20),
  Obs                    VARCHAR(1000),
  DataCadastro           TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  DataAtualizacao        TIMESTAMP,
  Mensalidade            NUMERIC(15,2) DEFAULT 0,
  CNAE                   VARCHAR(10),
  RegimeTributario       VARCHAR(1),
  indIEDest              VARCHAR(1),
  Contato                VARCHAR(60),
  ContatoFone            VARCHAR(20),
  VendedorNome           VARCHAR(60),
  VendedorFoneCom        VARCHAR(20),
  VendedorFoneRes        VARCHAR(20),
  VendedorFoneCel        VARCHAR(20),
  VendedorEmail          VARCHAR(100),
  Cliente                CHAR(1) DEFAULT 'S',
  IdClassificacao        INTEGER DEFAULT 0,
  IdRegiao               INTEGER DEFAULT 0,
  Limite                 VARCHAR(10) DEFAULT 'UNICO',
  LimiteVcto             DATE,
  LimiteValor            NUMERIC(15,2) DEFAULT 0,
  ChequeQuantidade       INTEGER DEFAULT 0,
  CreditoSaldo           NUMERIC(15,2) DEFAULT 0,
  CondicaoEspecifica     CHAR(1) DEFAULT 'N',
  VendedorEspecifico     CHAR(1) DEFAULT 'N',
  FormaConvenio          CHAR(1) DEFAULT 'S',
  FormaCrediario         CHAR(1) DEFAULT 'S',
  FormaCartao            CHAR(1) DEFAULT 'S',
  FormaCheque            CHAR(1) DEFAULT 'S',
  GeraComissao           CHAR(1) DEFAULT 'S',
  ClubeDesconto          CHAR(1) DEFAULT 'N',
  AcrescimoNaVenda       CHAR(1) DEFAULT 'N',
  AcrescimoNaVendaValor  NUMERIC(15,4) DEFAULT 0,
  DescontoNaVenda        CHAR(1) DEFAULT 'N',
  DescontoNaVendaValor   NUMERIC(15,4) DEFAULT 0,
  DescontoAplicar        DOUBLE PRECISION DEFAULT 0,
  IdCondicao             INTEGER DEFAULT 0,
  IdComissionado         INTEGER DEFAULT 0,
  PreCadastro            CHAR(1) DEFAULT 'N',
  Ativo                  CHAR(1) DEFAULT 'S',
  Usuario                VARCHAR(30),
  Endereco               VARCHAR(100),
  Numero                 VARCHAR(10),
  Complemento            VARCHAR(100),
  Bairro                 VARCHAR(60),
  IdCidade               INTEGER,
  CEP                    VARCHAR(10),
  CaixaPostal            VARCHAR(20),
  Fone                   VARCHAR(20),
  Celular                VARCHAR(20),
  Fax                    VARCHAR(20),
  HomePage               VARCHAR(100),
  Email                  VARCHAR(100),
  CONSTRAINT PK_TGerPessoa PRIMARY KEY (IdPessoa)
);
CREATE INDEX IX_TGerPessoa_CPFCNPJ ON TGerPessoa (CPFCNPJ);

/* The customer record's read form of a person: the person row keyed by IdCliente, address included. */
CREATE VIEW VCliente AS
  SELECT P.IdPessoa AS IdCliente, P.* FROM TGerPessoa P;

/* Customers as the financial module names them; the acquirer loads join it for the acquirer's name
   and CNPJ. */
CREATE VIEW TRecCliente (IdCliente, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, IdCidade, Ativo) AS
  SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, IdCidade, Ativo FROM TGerPessoa;

/* A customer's link to each company (cost centre). Written by the customer record on save. */
CREATE TABLE TRecClienteEmpresa (
  IdCliente      INTEGER NOT NULL,
  Empresa        INTEGER NOT NULL,
  IdCentroCusto  INTEGER DEFAULT 0,
  CONSTRAINT PK_TRecClienteEmpresa PRIMARY KEY (IdCliente, Empresa)
);

/* A customer's addresses, Tipo 1 the principal one. The customer record deletes and re-inserts
   them all on save, so they carry no key of their own. */
CREATE TABLE TRecClienteEndereco (
  IdCliente            INTEGER NOT NULL,
  Tipo                 SMALLINT DEFAULT 1,
  Endereco             VARCHAR(100),
  Numero               VARCHAR(10),
  Complemento          VARCHAR(100),
  Bairro               VARCHAR(60),
  IdCidade             INTEGER,
  CEP                  VARCHAR(10),
  CaixaPostal          VARCHAR(20),
  Fone                 VARCHAR(20),
  Celular              VARCHAR(20),
  HomePage             VARCHAR(100),
  Email                VARCHAR(100),
  Observacao           VARCHAR(500),
  CoordenadaLatitude   VARCHAR(20),
  CoordenadaLongitude  VARCHAR(20)
);
CREATE INDEX IX_TRecClienteEndereco_Cliente ON TRecClienteEndereco (IdCliente);

/* Dependents (conveniados) of a customer; read before a customer is deactivated. */
CREATE TABLE TRecClienteConveniado (
  IdCliente     INTEGER NOT NULL,
  IdConveniado  INTEGER NOT NULL,
  Status        VARCHAR(10) DEFAULT 'Ativo',
  CONSTRAINT PK_TRecClienteConveniado PRIMARY KEY (IdCliente, IdConveniado)
);

/* A customer's tax profile, keyed like the person. Read and written by the customer record. */
CREATE TABLE TFisContribuinte (
  IdPessoa                  INTEGER NOT NULL,
  Atividade                 SMALLINT DEFAULT 0,
  SubstitutoTributario      CHAR(1) DEFAULT 'N',
  CreditoOutorgado          CHAR(1) DEFAULT 'S',
  CreditoIcmsLimitado       CHAR(1) DEFAULT 'N',
  CreditoIcmsLimiteMaximo   DOUBLE PRECISION DEFAULT 0,
  CreditoIcmsForcarCalculo  CHAR(1) DEFAULT 'N',
  SegmentosMercadoria       VARCHAR(500),
  ReducaoMVA                DOUBLE PRECISION DEFAULT 0,
  DestinoOperacao           INTEGER DEFAULT 0,
  CONSTRAINT PK_TFisContribuinte PRIMARY KEY (IdPessoa)
);

/* Suppliers. The SPED generation reads them as participants of purchases and of the issued notes
   of purchase-like sale types. Tipo is the person kind (F or J). */
CREATE TABLE TPagFornecedor (
  IdFornecedor  INTEGER NOT NULL,
  Nome          VARCHAR(100),
  Tipo          CHAR(1) DEFAULT 'J',
  CpfCnpj       VARCHAR(20),
  RGIE          VARCHAR(20),
  IdCidade      INTEGER,
  Endereco      VARCHAR(100),
  Numero        VARCHAR(10),
  Complemento   VARCHAR(100),
  Bairro        VARCHAR(60),
  Cep           VARCHAR(10),
  Email         VARCHAR(100),
  CONSTRAINT PK_TPagFornecedor PRIMARY KEY (IdFornecedor)
);

/* ---------------------------------------------------------------- card brands, acquirers, receipts */

/* Card brands (1 to 28 are the ERP's pre-registered ones). Saved and checked by the brand record. */
CREATE TABLE TFinBandeira (
  IdBandeira  INTEGER NOT NULL,
  Nome        VARCHAR(40),
  Tipo        SMALLINT DEFAULT 0,
  CONSTRAINT PK_TFinBandeira PRIMARY KEY (IdBandeira)
);

/* Payment acquirers of a company; IdAdquirente is the acquirer's person id. EspecificacaoCSV holds
   the JSON description of the acquirer's statement files. Read by the card receipts and block 1. */
CREATE TABLE TFinAdquirente (
  Empresa                  INTEGER NOT NULL,
  IdAdquirente             INTEGER NOT NULL,
  IdContaFinanceira        INTEGER DEFAULT 0,
  debito_dias_compensacao  INTEGER DEFAULT 0,
  FormatoArquivo           SMALLINT DEFAULT 0,
  EspecificacaoCSV         BLOB SUB_TYPE TEXT,
  Ativa                    CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_TFinAdquirente PRIMARY KEY (Empresa, IdAdquirente)
);

/* Brands an acquirer accepts, with its debit and credit fees. */
CREATE TABLE TFinBandeira_Adquirente (
  Empresa               INTEGER NOT NULL,
  IdBandeiraAdquirente  INTEGER NOT NULL,
  IdAdquirente          INTEGER NOT NULL,
  IdBandeira            INTEGER NOT NULL,
  Debito                CHAR(1) DEFAULT 'S',
  Credito               CHAR(1) DEFAULT 'S',
  TAXA_DEBITO           NUMERIC(15,4) DEFAULT 0,
  TAXA_CREDITO          NUMERIC(15,4) DEFAULT 0,
  CONSTRAINT PK_TFinBandeira_Adquirente PRIMARY KEY (Empresa, IdBandeiraAdquirente)
);

/* Monthly card receipts per acquirer (block 1, record 1601). Competencia is "MM/YYYY"; TTDebito the
   month's debit plus credit total. Computed from the sales and saved by the card-receipt record. */
CREATE TABLE TMovimentoCartao (
  Empresa            INTEGER NOT NULL,
  IdMovimentoCartao  INTEGER NOT NULL,
  IdAdquirente       INTEGER NOT NULL,
  Competencia        VARCHAR(7) NOT NULL,
  DataLancamento     DATE,
  TTDebito           NUMERIC(15,2) DEFAULT 0,
  TTCredito          NUMERIC(15,2) DEFAULT 0,
  IdUsuario          INTEGER DEFAULT 0,
  CONSTRAINT PK_TMovimentoCartao PRIMARY KEY (Empresa, IdMovimentoCartao)
);

/* Cash-register records of the sales (one per sale); Valido 1 marks a record that counts. Data is the
   moment of the sale: a month's card receipts take every sale of its last day, whatever the hour. */
CREATE TABLE TRegRegistro (
  Empresa     INTEGER NOT NULL,
  IdRegistro  INTEGER NOT NULL,
  Data        TIMESTAMP,
  IdPedido    INTEGER,
  Valido      SMALLINT DEFAULT 1,
  CONSTRAINT PK_TRegRegistro PRIMARY KEY (Empresa, IdRegistro)
);

/* Payment lines of a cash-register record. TipoForma 3 and 16 are the card forms, TipoValor 5 a
   debit card; cnpj_adquirente (digits only) names the acquirer. Summed into the card receipts. */
CREATE TABLE TRegRegistroForma (
  Empresa          INTEGER NOT NULL,
  IdRegistro       INTEGER NOT NULL,
  TipoForma        SMALLINT,
  TipoValor        SMALLINT,
  Valor            NUMERIC(15,2) DEFAULT 0,
  cnpj_adquirente  VARCHAR(20),
  IdAdquirente     INTEGER
);
CREATE INDEX IX_TRegRegistroForma_Registro ON TRegRegistroForma (Empresa, IdRegistro);

/* ---------------------------------------------------------------- products and tax tables */

/* Units of measure, keyed by their abbreviation (0190 of the SPED file). */
CREATE TABLE TEstUnidadeMedida (
  Abreviatura  VARCHAR(6) NOT NULL,
  Descricao    VARCHAR(60),
  CONSTRAINT PK_TEstUnidadeMedida PRIMARY KEY (Abreviatura)
);

/* Product groups. Tipo is the purpose code (REV, CON, SER ...), Finalidade its name; the SPED item
   type comes from it. Saved by the product-group record. */
CREATE TABLE TEstGrupo (
  IdGrupo       INTEGER NOT NULL,
  Descricao     VARCHAR(60),
  Tipo_Produto  SMALLINT DEFAULT 0,
  IdTipo        SMALLINT DEFAULT 1,
  Tipo          VARCHAR(3) DEFAULT 'REV',
  Finalidade    VARCHAR(40),
  GrupoBalanca  CHAR(1) DEFAULT 'N',
  Usuario       VARCHAR(30),
  CONSTRAINT PK_TEstGrupo PRIMARY KEY (IdGrupo)
);

/* Product sub-groups, each under one group. The foreign key is what refuses deleting a group that
   still has sub-groups (the product-group record turns the violation into its message). */
CREATE TABLE TEstSubGrupo (
  IdSubGrupo  INTEGER NOT NULL,
  IdGrupo     INTEGER,
  Descricao   VARCHAR(60),
  CONSTRAINT PK_TEstSubGrupo PRIMARY KEY (IdSubGrupo),
  CONSTRAINT FK_TEstSubGrupo_Grupo FOREIGN KEY (IdGrupo) REFERENCES TEstGrupo (IdGrupo)
);

/* ICMS groups: Tipo is the ERP's ICMS type 0 to 14 (taxed, exempt, substitution ...). */
CREATE TABLE TEstTributacao (
  IdTributacao  INTEGER NOT NULL,
  Descricao     VARCHAR(60),
  Tipo          SMALLINT DEFAULT 0,
  CONSTRAINT PK_TEstTributacao PRIMARY KEY (IdTributacao)
);

/* Per-state ICMS rates of an ICMS group; the inventory takes the sale rate of the company's state. */
CREATE TABLE TEstTributacaoEstados (
  IdTributacao  INTEGER NOT NULL,
  Estado        VARCHAR(2) NOT NULL,
  AliqVenda     NUMERIC(9,4) DEFAULT 0,
  CONSTRAINT PK_TEstTributacaoEstados PRIMARY KEY (IdTributacao, Estado)
);

/* NCM codes with their exceptions; Excecao 0 is the plain code, whose ICMS group applies to
   products without one. Only this table has a column Excecao: the SPED queries name it bare. */
CREATE TABLE TEstNCM (
  Codigo       VARCHAR(10) NOT NULL,
  Excecao      INTEGER DEFAULT 0 NOT NULL,
  Descricao    VARCHAR(255),
  IdGrupoICMS  INTEGER,
  CONSTRAINT PK_TEstNCM PRIMARY KEY (Codigo, Excecao)
);

/* Products. IdProdutoPrincipal is the product whose code the SPED file writes for a variant. */
CREATE TABLE TEstProduto (
  IdProduto           INTEGER NOT NULL,
  IdProdutoPrincipal  INTEGER,
  Descricao           VARCHAR(120),
  Embalagem           VARCHAR(6),
  QtdeEmbalagem       NUMERIC(15,4) DEFAULT 1,
  UnidadeTributada    VARCHAR(6),
  UndTributadaQtde    NUMERIC(15,4) DEFAULT 0,
  CodBarras           VARCHAR(14),
  CodNcm              VARCHAR(10),
  Matricula           VARCHAR(20),
  IdSubGrupo          INTEGER,
  IdTributacao        INTEGER,
  Ativo               CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_TEstProduto PRIMARY KEY (IdProduto)
);

/* Per-company product settings: the PIS/COFINS group. */
CREATE TABLE TEstProdutoEmpresa (
  IdProduto         INTEGER NOT NULL,
  Empresa           INTEGER NOT NULL,
  IdGrupoPisCofins  INTEGER,
  CONSTRAINT PK_TEstProdutoEmpresa PRIMARY KEY (IdProduto, Empresa)
);

/* PIS/COFINS groups with the entry and exit CST and rates; purchases are reprocessed with them. */
CREATE TABLE TEstGrupoPisCofins (
  Empresa              INTEGER NOT NULL,
  IdGrupoPisCofins     INTEGER NOT NULL,
  Descricao            VARCHAR(60),
  entrada_pis_cst      VARCHAR(2),
  entrada_pis_aliq     NUMERIC(9,4) DEFAULT 0,
  entrada_cofins_cst   VARCHAR(2),
  entrada_cofins_aliq  NUMERIC(9,4) DEFAULT 0,
  saida_pis_cst        VARCHAR(2),
  saida_pis_aliq       NUMERIC(9,4) DEFAULT 0,
  saida_cofins_cst     VARCHAR(2),
  saida_cofins_aliq    NUMERIC(9,4) DEFAULT 0,
  CONSTRAINT PK_TEstGrupoPisCofins PRIMARY KEY (Empresa, IdGrupoPisCofins)
);

/* Operation types (natures of operation) with their descriptions: 0400 of the SPED file. */
CREATE TABLE TEstTipoOperacao (
  IdOperacao  INTEGER NOT NULL,
  Descricao   VARCHAR(100),
  CONSTRAINT PK_TEstTipoOperacao PRIMARY KEY (IdOperacao)
);

/* Which operation type an issued note's nature takes for a given ICMS group. */
CREATE TABLE TEstNaturezaTipoOperacao (
  IdNatureza   INTEGER NOT NULL,
  IdGrupoICMS  INTEGER NOT NULL,
  IdOperacao   INTEGER NOT NULL,
  CONSTRAINT PK_TEstNaturezaTipoOperacao PRIMARY KEY (IdNatureza, IdGrupoICMS)
);

/* CFOP table; the SPED generation reads it whole. */
CREATE TABLE TGerCFOP (
  CFOP       VARCHAR(4) NOT NULL,
  Descricao  VARCHAR(255),
  CONSTRAINT PK_TGerCFOP PRIMARY KEY (CFOP)
);

/* ---------------------------------------------------------------- purchases */

/* Purchase operations; only those that move the fiscal stock go into the SPED file. */
CREATE TABLE TNFNOperacao (
  IdOperacao                INTEGER NOT NULL,
  Descricao                 VARCHAR(60),
  MovimentaEstoqueContabil  CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_TNFNOperacao PRIMARY KEY (IdOperacao)
);

/* Purchase CST/CFOP rules by operation, product-group type, ICMS type and interstate flag. */
CREATE TABLE TNFNOperacaoTributacao (
  IdOperacao          INTEGER NOT NULL,
  IdGrupoTipo         SMALLINT NOT NULL,
  TipoICMS            SMALLINT NOT NULL,
  Interestadual       CHAR(1) NOT NULL,
  SituacaoTributaria  VARCHAR(3),
  CFOP                VARCHAR(4),
  CONSTRAINT PK_TNFNOperacaoTributacao PRIMARY KEY (IdOperacao, IdGrupoTipo, TipoICMS, Interestadual)
);

/* Purchase notes (goods, utility bills, CT-e). The SPED generation stamps those of its period with
   its IdSped and reads them back by it, with the stored XML for the bill and the ICMS relief.
   DataSPED is the fiscal entry date; it is a DATE so a period condition holds whole days. */
CREATE TABLE TNFNNota (
  Empresa                    INTEGER NOT NULL,
  IdNota                     INTEGER NOT NULL,
  Marcado                    SMALLINT DEFAULT 0,
  IdOperacao                 INTEGER,
  IdFornecedor               INTEGER,
  IdSped                     INTEGER,
  IgnoradaSped               CHAR(1) DEFAULT 'N',
  Situacao                   VARCHAR(20) DEFAULT 'CONCLUIDA',
  Nota                       INTEGER,
  ChaveAcesso                VARCHAR(44),
  Modelo                     VARCHAR(2) DEFAULT '55',
  Serie                      VARCHAR(3),
  TipoPagamento              SMALLINT DEFAULT 0,
  DataSPED                   DATE,
  DataEmissao                DATE,
  DataChegada                DATE,
  EntradaSaida               VARCHAR(10) DEFAULT 'ENTRADA',
  CFOP                       VARCHAR(4),
  Descontos                  NUMERIC(15,2) DEFAULT 0,
  TotalNota                  NUMERIC(15,2) DEFAULT 0,
  TotalProdutos              NUMERIC(15,2) DEFAULT 0,
  FreteNotaTipo              SMALLINT DEFAULT 9,
  FreteNotaValor             NUMERIC(15,2) DEFAULT 0,
  Seguro                     NUMERIC(15,2) DEFAULT 0,
  Outros                     NUMERIC(15,2) DEFAULT 0,
  Despesas                   NUMERIC(15,2) DEFAULT 0,
  FCPSTRecolhidoValor        NUMERIC(15,2) DEFAULT 0,
  IcmsCST                    VARCHAR(3),
  IcmsBaseCalculo            NUMERIC(15,2) DEFAULT 0,
  IcmsAliquota               NUMERIC(9,4) DEFAULT 0,
  IcmsValor                  NUMERIC(15,2) DEFAULT 0,
  IcmsSTBaseCalculo          NUMERIC(15,2) DEFAULT 0,
  IcmsSTValor                NUMERIC(15,2) DEFAULT 0,
  IPIValor                   NUMERIC(15,2) DEFAULT 0,
  TipoLigacao                SMALLINT,
  GrupoTensao                VARCHAR(2),
  ClasseConsumo              VARCHAR(2),
  TipoAssinante              SMALLINT,
  ServicosNaoTributadosICMS  NUMERIC(15,2) DEFAULT 0,
  ValorCobradoParaTerceiros  NUMERIC(15,2) DEFAULT 0,
  ValorPIS                   NUMERIC(15,2) DEFAULT 0,
  ValorCOFINS                NUMERIC(15,2) DEFAULT 0,
  ValorOperacao              NUMERIC(15,2) DEFAULT 0,
  ValorReducaoBaseCalculo    NUMERIC(15,2) DEFAULT 0,
  Erros                      VARCHAR(2000),
  XML                        BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_TNFNNota PRIMARY KEY (Empresa, IdNota)
);
CREATE INDEX IX_TNFNNota_Sped ON TNFNNota (Empresa, IdSped);

/* Stock movements; a purchase item is the movement of its note (IdNotaEntrada). Valido 'S' counts. */
CREATE TABLE TEstProdutoMovimento (
  Empresa             INTEGER NOT NULL,
  IdMovimento         INTEGER NOT NULL,
  IdNotaEntrada       INTEGER,
  IdProduto           INTEGER,
  Qtde                NUMERIC(15,4) DEFAULT 0,
  Valor               NUMERIC(15,4) DEFAULT 0,
  TotalBruto          NUMERIC(15,2) DEFAULT 0,
  Desconto            NUMERIC(15,2) DEFAULT 0,
  DescontoPercentual  NUMERIC(9,4) DEFAULT 0,
  DescontoEmValor     CHAR(1) DEFAULT 'S',
  TotalLiquido        NUMERIC(15,2) DEFAULT 0,
  Valido              CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_TEstProdutoMovimento PRIMARY KEY (Empresa, IdMovimento)
);
CREATE INDEX IX_TEstProdutoMovimento_Nota ON TEstProdutoMovimento (Empresa, IdNotaEntrada);

/* Tax values of a purchase item, one per stock movement. XML_NITEM is the item's nItem in the
   note's XML (the ICMS relief is taken from there). */
CREATE TABLE TNFNProduto (
  Empresa               INTEGER NOT NULL,
  IdMovimento           INTEGER NOT NULL,
  CFOP                  VARCHAR(4),
  CSTIcms               VARCHAR(3),
  IcmsBaseCalculo       NUMERIC(15,2) DEFAULT 0,
  IcmsAliquota          NUMERIC(9,4) DEFAULT 0,
  IcmsValor             NUMERIC(15,2) DEFAULT 0,
  IcmsReducao           NUMERIC(15,2) DEFAULT 0,
  ICMSpCredSN           NUMERIC(9,4) DEFAULT 0,
  ICMSvCredICMSSN       NUMERIC(15,2) DEFAULT 0,
  IcmsSubMargem         NUMERIC(9,4) DEFAULT 0,
  IcmsSubBaseCalculo    NUMERIC(15,2) DEFAULT 0,
  IcmsSubAliquota       NUMERIC(9,4) DEFAULT 0,
  IcmsSubValor          NUMERIC(15,2) DEFAULT 0,
  GarantidoMargem       NUMERIC(9,4) DEFAULT 0,
  GarantidoBaseCalculo  NUMERIC(15,2) DEFAULT 0,
  GarantidoAliquota     NUMERIC(9,4) DEFAULT 0,
  GarantidoValor        NUMERIC(15,2) DEFAULT 0,
  FCPSTRecolhidoValor   NUMERIC(15,2) DEFAULT 0,
  IPICST                VARCHAR(2),
  IPIPercentual         NUMERIC(9,4) DEFAULT 0,
  IPIValor              NUMERIC(15,2) DEFAULT 0,
  IPIEmValor            CHAR(1) DEFAULT 'N',
  PisCST                VARCHAR(2),
  PisBaseCalculo        NUMERIC(15,2) DEFAULT 0,
  PisAliquota           NUMERIC(9,4) DEFAULT 0,
  PisValor              NUMERIC(15,2) DEFAULT 0,
  CofinsCST             VARCHAR(2),
  CofinsBaseCalculo     NUMERIC(15,2) DEFAULT 0,
  CofinsAliquota        NUMERIC(9,4) DEFAULT 0,
  CofinsValor           NUMERIC(15,2) DEFAULT 0,
  BaseIsentas           NUMERIC(15,2) DEFAULT 0,
  Outros                NUMERIC(15,2) DEFAULT 0,
  Seguro                NUMERIC(15,2) DEFAULT 0,
  Acrescimo             NUMERIC(15,2) DEFAULT 0,
  Despesas              NUMERIC(15,2) DEFAULT 0,
  FreteExtra            NUMERIC(15,2) DEFAULT 0,
  FreteNota             NUMERIC(15,2) DEFAULT 0,
  FreteNotaAliquota     NUMERIC(9,4) DEFAULT 0,
  FreteNotaIcms         NUMERIC(15,2) DEFAULT 0,
  AbcFarmaCusto         NUMERIC(15,4) DEFAULT 0,
  AbcFarmaMargem        NUMERIC(9,4) DEFAULT 0,
  AbcFarmaPreco         NUMERIC(15,4) DEFAULT 0,
  Marcado               SMALLINT DEFAULT 0,
  XML_NITEM             INTEGER DEFAULT 0,
  Erros                 VARCHAR(2000),
  CONSTRAINT PK_TNFNProduto PRIMARY KEY (Empresa, IdMovimento)
);

/* ---------------------------------------------------------------- issued NF-e */

/* Electronic invoices (NF-e model 55, NFC-e model 65) issued by the companies.
   Export pass: reads the pending ones of the last 45 days by DataEmissao (Status 'P' authorised or
   'C' cancelled, Exportada 'N') and sets Exportada to 'S' once their archive is uploaded; XML_NFe may
   be empty, SP_XML_NFE_EXTERNO then serves the document.
   SPED generation: stamps the period's notes (by DataSPED, statuses P, C, Z) with its IdSped and
   reads their headers, issue date-time Data_Emissao and totals (TT_*). DataSPED is a DATE so a
   period condition holds whole days. Status letters: G T P R D C Z E N A. */
CREATE TABLE TNFeNota (
  Empresa            INTEGER NOT NULL,
  IdNota             INTEGER NOT NULL,
  Chave              VARCHAR(44),
  XML_NFe            BLOB SUB_TYPE BINARY,
  DataEmissao        DATE,
  Data_Emissao       TIMESTAMP,
  DataSPED           DATE,
  Status             CHAR(1) DEFAULT 'G',
  Exportada          CHAR(1) DEFAULT 'N',
  IdSped             INTEGER,
  IdFornecedor       INTEGER DEFAULT 0,
  IdCliente          INTEGER DEFAULT 0,
  IdNatureza         INTEGER DEFAULT 0,
  Modelo             VARCHAR(2) DEFAULT '55',
  Serie              INTEGER DEFAULT 1,
  nNF                INTEGER,
  TPNF               SMALLINT DEFAULT 1,
  TipoVenda          SMALLINT DEFAULT 1,
  Impressa           CHAR(1) DEFAULT 'N',
  ReferenteCupom     CHAR(1) DEFAULT 'N',
  VerProc            VARCHAR(20),
  RecebimentoStatus  VARCHAR(20),
  Erro               VARCHAR(2000),
  TT_VPROD           NUMERIC(15,2) DEFAULT 0,
  TT_VNF             NUMERIC(15,2) DEFAULT 0,
  TT_VDESC           NUMERIC(15,2) DEFAULT 0,
  TT_VFRETE          NUMERIC(15,2) DEFAULT 0,
  TT_VSEG            NUMERIC(15,2) DEFAULT 0,
  TT_VOUTRO          NUMERIC(15,2) DEFAULT 0,
  TT_VBC             NUMERIC(15,2) DEFAULT 0,
  TT_VICMS           NUMERIC(15,2) DEFAULT 0,
  TT_VBCST           NUMERIC(15,2) DEFAULT 0,
  TT_VST             NUMERIC(15,2) DEFAULT 0,
  TT_VIPI            NUMERIC(15,2) DEFAULT 0,
  TT_VPIS            NUMERIC(15,2) DEFAULT 0,
  TT_VCOFINS         NUMERIC(15,2) DEFAULT 0,
  CONSTRAINT PK_TNFeNota PRIMARY KEY (Empresa, IdNota)
);
CREATE INDEX IX_TNFeNota_Emissao ON TNFeNota (Empresa, DataEmissao);
CREATE INDEX IX_TNFeNota_Sped ON TNFeNota (Empresa, DataSPED);

/* Items of the issued notes, by sequence. CodigoProduto is the product id. */
CREATE TABLE TNFEProdutos (
  Empresa        INTEGER NOT NULL,
  IdNota         INTEGER NOT NULL,
  Sequencia      INTEGER NOT NULL,
  CodigoProduto  INTEGER,
  Qtde           NUMERIC(15,4) DEFAULT 0,
  TotalBruto     NUMERIC(15,2) DEFAULT 0,
  Desconto       NUMERIC(15,2) DEFAULT 0,
  Acrescimo      NUMERIC(15,2) DEFAULT 0,
  VTOTTRIB       NUMERIC(15,2) DEFAULT 0,
  VSEG           NUMERIC(15,2) DEFAULT 0,
  VII            NUMERIC(15,2) DEFAULT 0,
  VFRETE         NUMERIC(15,2) DEFAULT 0,
  VOUTRO         NUMERIC(15,2) DEFAULT 0,
  TribEAN        VARCHAR(14),
  TribEmbalagem  VARCHAR(6),
  TribQtde       NUMERIC(15,4) DEFAULT 0,
  TribUnitario   NUMERIC(15,4) DEFAULT 0,
  Marcado        SMALLINT DEFAULT 0,
  Erros          VARCHAR(2000),
  CONSTRAINT PK_TNFEProdutos PRIMARY KEY (Empresa, IdNota, Sequencia)
);

/* Tax groups of an issued item (same key as the item, the sequence named IdSequencia). ICMS_CST
   holds origin and CST as a number (60 = "060"); ICMS_CSOSN the Simples Nacional code, NULL or 0
   when the item has a CST: the SPED query picks one of the two numerically. */
CREATE TABLE TEstProdutoMovimentoTributos (
  Empresa          INTEGER NOT NULL,
  IdNota           INTEGER NOT NULL,
  IdSequencia      INTEGER NOT NULL,
  CFOP             VARCHAR(4),
  ICMS_CST         SMALLINT,
  ICMS_CSOSN       SMALLINT,
  ICMS_VBC         NUMERIC(15,2) DEFAULT 0,
  ICMS_PICMS       NUMERIC(9,4) DEFAULT 0,
  ICMS_VICMS       NUMERIC(15,2) DEFAULT 0,
  ICMS_ST_VBCST    NUMERIC(15,2) DEFAULT 0,
  ICMS_ST_PICMSST  NUMERIC(9,4) DEFAULT 0,
  ICMS_ST_VICMSST  NUMERIC(15,2) DEFAULT 0,
  IPI_CST          VARCHAR(2),
  IPI_CLENQ        VARCHAR(5),
  IPI_CENQ         VARCHAR(3),
  IPI_VBC          NUMERIC(15,2) DEFAULT 0,
  PIS_CST          VARCHAR(2),
  PIS_VBC          NUMERIC(15,2) DEFAULT 0,
  PIS_VPIS         NUMERIC(15,2) DEFAULT 0,
  COFINS_CST       VARCHAR(2),
  COFINS_VBC       NUMERIC(15,2) DEFAULT 0,
  COFINS_VCOFINS   NUMERIC(15,2) DEFAULT 0,
  CONSTRAINT PK_TEstProdutoMovimentoTributos PRIMARY KEY (Empresa, IdNota, IdSequencia)
);

/* XML of invoices kept outside TNFeNota (documents the ERP received from its other issuing
   channels). Only SP_XML_NFE_EXTERNO reads it. */
CREATE TABLE TNFeXmlExterno (
  Empresa  INTEGER NOT NULL,
  IdNota   INTEGER NOT NULL,
  XML      BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_TNFeXmlExterno PRIMARY KEY (Empresa, IdNota)
);

/* ---------------------------------------------------------------- SPED */

/* One row per generated SPED Fiscal file; IdSped is unique over all companies (highest plus 1).
   Written by the SPED step before the file is built; the notes of the period carry its IdSped. */
CREATE TABLE TSpdSped (
  Empresa    INTEGER NOT NULL,
  IdSped     INTEGER NOT NULL,
  Status     INTEGER DEFAULT 0,
  IdUsuario  INTEGER DEFAULT 0,
  Data       DATE,
  DataINI    TIMESTAMP,
  DataFIM    TIMESTAMP,
  CONSTRAINT PK_TSpdSped PRIMARY KEY (Empresa, IdSped)
);

/* A company's SPED inputs: profile, accountant, inventory account and the CST/CFOP substitutions
   (the *Utilizar modes: 0 none, 1 configured codes, 2 purchase rules). Read by the generation.
   InventarioMensal 'S': the stock inventory (motive 01) goes in the file of its own month. The
   month's ICMS to pay (E116): obligation code of table 5.4, the state's revenue code and the day of
   the next month on which it is due. The ICMS-ST a state's apportionment leaves to pay (E250): the
   same three for ST (999, the default, the ST of exits to another state), one set per company. */
CREATE TABLE TSpdParametros (
  Empresa               INTEGER NOT NULL,
  Perfil                VARCHAR(1),
  Inicio                DATE,
  IdContador            INTEGER DEFAULT 0,
  SistemaContabil       VARCHAR(60),
  TipoArquivo           VARCHAR(20),
  ContaInventario       VARCHAR(60),
  MovimentoCartaoAuto   CHAR(1) DEFAULT 'N',
  GerarBaseIcmsNormal   CHAR(1) DEFAULT 'S',
  GerarBaseIcmsSubst    CHAR(1) DEFAULT 'S',
  ReprocessarPisCofins  CHAR(1) DEFAULT 'N',
  CST_IcmsNormal        VARCHAR(3),
  CST_IcmsSubst         VARCHAR(3),
  CST_IPI               VARCHAR(3),
  Cupom_TT_CST          VARCHAR(3),
  Cupom_TT_CFOP         VARCHAR(4),
  Cupom_FF_CST          VARCHAR(3),
  Cupom_FF_CFOP         VARCHAR(4),
  Cupom_II_CST          VARCHAR(3),
  Cupom_II_CFOP         VARCHAR(4),
  Cupom_NN_CST          VARCHAR(3),
  Cupom_NN_CFOP         VARCHAR(4),
  Saida_CSTUtilizar     SMALLINT DEFAULT 0,
  Saida_CFOPUtilizar    SMALLINT DEFAULT 0,
  Entrada_CSTUtilizar   SMALLINT DEFAULT 0,
  Entrada_CFOPUtilizar  SMALLINT DEFAULT 0,
  InventarioMensal      CHAR(1) DEFAULT 'N',
  IcmsCodObrigacao      VARCHAR(3) DEFAULT '000',
  IcmsCodReceita        VARCHAR(20),
  IcmsDiaVencimento     SMALLINT DEFAULT 0,
  IcmsStCodObrigacao    VARCHAR(3) DEFAULT '999',
  IcmsStCodReceita      VARCHAR(20),
  IcmsStDiaVencimento   SMALLINT DEFAULT 0,
  CONSTRAINT PK_TSpdParametros PRIMARY KEY (Empresa)
);

/* The revenue code (COD_REC of E250) of the ICMS-ST each state is owed, per company: a code belongs to
   the state that receives it. The company's own state may have its row here or take
   TSpdParametros.IcmsStCodReceita. */
CREATE TABLE TSpdReceitaST (
  Empresa       INTEGER NOT NULL,
  UF            CHAR(2) NOT NULL,
  CodReceita    VARCHAR(20),
  CONSTRAINT PK_TSpdReceitaST PRIMARY KEY (Empresa, UF)
);

/* Accountants named by the SPED inputs (0100 of the SPED file). CPF and CNPJ are digits only. */
CREATE TABLE TSpdContador (
  IdContador    INTEGER NOT NULL,
  IdUsuario     INTEGER DEFAULT 0,
  Nome          VARCHAR(100),
  CPF           VARCHAR(11),
  CNPJ          VARCHAR(14),
  CRC           VARCHAR(20),
  Endereco      VARCHAR(100),
  Numero        VARCHAR(10),
  Complemento   VARCHAR(100),
  Bairro        VARCHAR(60),
  IdCidade      INTEGER,
  CEP           VARCHAR(10),
  Telefone      VARCHAR(20),
  Fax           VARCHAR(20),
  Email         VARCHAR(100),
  CPFBaixaXml   CHAR(1) DEFAULT 'N',
  CnpjBaixaXml  CHAR(1) DEFAULT 'N',
  NomeSistema   VARCHAR(60),
  CONSTRAINT PK_TSpdContador PRIMARY KEY (IdContador)
);

/* Stock inventories for block H; motivo_inventario is 1-based (1 = code 01). */
CREATE TABLE TSPDInventario (
  Empresa            INTEGER NOT NULL,
  IdInventario       INTEGER NOT NULL,
  Ano                SMALLINT,
  Mes                SMALLINT,
  IdUsuario          INTEGER DEFAULT 0,
  TipoArquivo        SMALLINT DEFAULT 0,
  motivo_inventario  SMALLINT DEFAULT 1,
  PrecoUtilizado     VARCHAR(30),
  CONSTRAINT PK_TSPDInventario PRIMARY KEY (Empresa, IdInventario)
);

/* Items of an inventory, by main product. */
CREATE TABLE TSPDInventarioProduto (
  Empresa             INTEGER NOT NULL,
  IdInventario        INTEGER NOT NULL,
  IdProdutoPrincipal  INTEGER NOT NULL,
  Qtde                NUMERIC(15,4) DEFAULT 0,
  Custo               NUMERIC(15,4) DEFAULT 0,
  CustoEditado        CHAR(1) DEFAULT 'N',
  CustoTipo           VARCHAR(20),
  CONSTRAINT PK_TSPDInventarioProduto PRIMARY KEY (Empresa, IdInventario, IdProdutoPrincipal)
);

SET TERM ^ ;

/* The XML of an invoice whose XML_NFe column is empty: one row with the side table's document,
   or no row when there is none. The export pass reads the first column of the first row. */
CREATE PROCEDURE SP_XML_NFE_EXTERNO (EMPRESA INTEGER, IDNOTA INTEGER)
RETURNS (XML BLOB SUB_TYPE BINARY)
AS
BEGIN
  FOR SELECT X.XML FROM TNFeXmlExterno X
      WHERE X.Empresa = :EMPRESA AND X.IdNota = :IDNOTA
      INTO :XML
  DO
    SUSPEND;
END^

SET TERM ; ^

COMMIT;

/* The agent's own tables: the archives of XMLs it sends to the FTP server (TTessaranArquivo: name,
   FTP account, company, the agent that sent it and whether it is on the server and settled) and the
   invoices each holds with what they went with (TTessaranArquivoNota: the SHA-256 of the XML, the
   status). An archive is recorded before it leaves and settled in the transaction that marks its
   invoices exported; an invoice is held by one unsettled archive at a time, whichever agent sends it.
   A settled archive keeps its row, so that no agent gives its name out again. */
CREATE TABLE TTessaranArquivo (
  Destino        VARCHAR(120) NOT NULL,
  Arquivo        VARCHAR(60) NOT NULL,
  Empresa        INTEGER NOT NULL,
  NomeEmpresa    VARCHAR(100),
  Confirmado     CHAR(1) DEFAULT 'N' NOT NULL,
  Liquidado      CHAR(1) DEFAULT 'N' NOT NULL,
  Tamanho        BIGINT DEFAULT 0 NOT NULL,
  EntregueEm     VARCHAR(19),
  IncertoDesde   DOUBLE PRECISION DEFAULT 0 NOT NULL,
  AgenteMaquina  VARCHAR(100),
  AgenteProcesso INTEGER,
  AgentePasta    VARCHAR(250),
  ReservadoEm    TIMESTAMP,
  CONSTRAINT PK_TTessaranArquivo PRIMARY KEY (Destino, Arquivo)
);

CREATE TABLE TTessaranArquivoNota (
  Empresa        INTEGER NOT NULL,
  IdNota         INTEGER NOT NULL,
  Destino        VARCHAR(120) NOT NULL,
  Arquivo        VARCHAR(60) NOT NULL,
  Sha256         CHAR(64) NOT NULL,
  Status         CHAR(1),
  CONSTRAINT PK_TTessaranArquivoNota PRIMARY KEY (Empresa, IdNota)
);

CREATE INDEX IX_TTessaranArquivoNota_Arquivo ON TTessaranArquivoNota (Destino, Arquivo);

/* The heartbeat of an archive's reservation (the database server's time): the agent sending it
   refreshes it while it works, so that another agent tells a slow upload from one an agent that
   stopped left behind. */
ALTER TABLE TTessaranArquivo ADD Pulso TIMESTAMP;

COMMIT;
