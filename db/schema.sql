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

/* ---------------------------------------------------------------- issued NF-e */

/* Electronic invoices issued by the companies. The export pass reads the pending ones of the last
   45 days (Status 'P' authorised or 'C' cancelled, Exportada 'N') and sets Exportada to 'S' once
   their archive is uploaded. XML_NFe may be empty: SP_XML_NFE_EXTERNO then serves the document. */
CREATE TABLE TNFeNota (
  Empresa       INTEGER NOT NULL,
  IdNota        INTEGER NOT NULL,
  Chave         VARCHAR(44),
  XML_NFe       BLOB SUB_TYPE BINARY,
  DataEmissao   DATE,
  Data_Emissao  TIMESTAMP,
  Status        CHAR(1) DEFAULT 'P',
  Exportada     CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_TNFeNota PRIMARY KEY (Empresa, IdNota)
);
CREATE INDEX IX_TNFeNota_Pendentes ON TNFeNota (Empresa, DataEmissao);

/* XML of invoices kept outside TNFeNota (documents received from the ERP's other issuing
   channels). Only SP_XML_NFE_EXTERNO reads it. */
CREATE TABLE TNFeXmlExterno (
  Empresa  INTEGER NOT NULL,
  IdNota   INTEGER NOT NULL,
  XML      BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_TNFeXmlExterno PRIMARY KEY (Empresa, IdNota)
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
