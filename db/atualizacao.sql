/* Brings an existing ERP database up to the columns this version of the agent reads: the SPED
   parameters of the inventory's month (InventarioMensal) and of the obligations of the ICMS (E116)
   and of the ICMS-ST (E250). Safe to run again: a column already there is left as it is.
     isql-fb -user SYSDBA -password <senha> localhost:/var/lib/erp/ERP.FDB -i atualizacao.sql
   Then fill, per company, IcmsCodReceita, IcmsDiaVencimento and, where ICMS-ST is paid,
   IcmsStCodReceita and IcmsStDiaVencimento. */
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE nome VARCHAR(31);
  DECLARE tipo VARCHAR(60);
BEGIN
  FOR SELECT n, t FROM (
        SELECT 'INVENTARIOMENSAL' AS n, 'CHAR(1) DEFAULT ''N''' AS t FROM RDB$DATABASE
        UNION ALL SELECT 'ICMSCODOBRIGACAO', 'VARCHAR(3) DEFAULT ''000''' FROM RDB$DATABASE
        UNION ALL SELECT 'ICMSCODRECEITA', 'VARCHAR(20)' FROM RDB$DATABASE
        UNION ALL SELECT 'ICMSDIAVENCIMENTO', 'SMALLINT DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'ICMSSTCODOBRIGACAO', 'VARCHAR(3) DEFAULT ''999''' FROM RDB$DATABASE
        UNION ALL SELECT 'ICMSSTCODRECEITA', 'VARCHAR(20)' FROM RDB$DATABASE
        UNION ALL SELECT 'ICMSSTDIAVENCIMENTO', 'SMALLINT DEFAULT 0' FROM RDB$DATABASE) INTO :nome, :tipo
  DO
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                    WHERE RDB$RELATION_NAME = 'TSPDPARAMETROS' AND TRIM(RDB$FIELD_NAME) = :nome)) THEN
      EXECUTE STATEMENT 'ALTER TABLE TSpdParametros ADD ' || nome || ' ' || tipo;
END^
SET TERM ; ^
COMMIT;
/* A column added to rows already there holds NULL, not its default: the companies' rows get the
   defaults a new row would. */
UPDATE TSpdParametros SET InventarioMensal = COALESCE(InventarioMensal, 'N'),
  IcmsCodObrigacao = COALESCE(IcmsCodObrigacao, '000'), IcmsDiaVencimento = COALESCE(IcmsDiaVencimento, 0),
  IcmsStCodObrigacao = COALESCE(IcmsStCodObrigacao, '999'), IcmsStDiaVencimento = COALESCE(IcmsStDiaVencimento, 0);
COMMIT;
/* The revenue code of the ICMS-ST each state is owed (COD_REC of E250), per company and state: the
   ICMS-ST owed to another state is written with that state's code, never the company's state's.
   Fill one row per company and state the company pays ICMS-ST to:
     INSERT INTO TSpdReceitaST (Empresa, UF, CodReceita) VALUES (1, 'MT', '100048'); */
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TSPDRECEITAST')) THEN
    EXECUTE STATEMENT 'CREATE TABLE TSpdReceitaST (Empresa INTEGER NOT NULL, UF CHAR(2) NOT NULL, '
      || 'CodReceita VARCHAR(20), CONSTRAINT PK_TSpdReceitaST PRIMARY KEY (Empresa, UF))';
END^
SET TERM ; ^
COMMIT;
/* The agent's own tables: the archives of XMLs it sends to the FTP server (TTessaranArquivo: name,
   FTP account, company, the agent that sent it and whether it is on the server and settled) and the
   invoices each holds with what they went with (TTessaranArquivoNota: the SHA-256 of the XML, the
   status). An archive is recorded before it leaves and settled in the transaction that marks its
   invoices exported; an invoice is held by one unsettled archive at a time, whichever agent sends it.
   A settled archive keeps its row, so that no agent gives its name out again. */
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TTESSARANARQUIVO')) THEN
    EXECUTE STATEMENT 'CREATE TABLE TTessaranArquivo ( Destino VARCHAR(120) NOT NULL, Arquivo VARCHAR(60) NOT NULL, Empresa INTEGER NOT NULL, NomeEmpresa VARCHAR(100), Confirmado CHAR(1) DEFAULT ''N'' NOT NULL, Liquidado CHAR(1) DEFAULT ''N'' NOT NULL, Tamanho BIGINT DEFAULT 0 NOT NULL, EntregueEm VARCHAR(19), IncertoDesde DOUBLE PRECISION DEFAULT 0 NOT NULL, AgenteMaquina VARCHAR(100), AgenteProcesso INTEGER, AgentePasta VARCHAR(250), ReservadoEm TIMESTAMP, CONSTRAINT PK_TTessaranArquivo PRIMARY KEY (Destino, Arquivo))';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TTESSARANARQUIVONOTA')) THEN
    EXECUTE STATEMENT 'CREATE TABLE TTessaranArquivoNota ( Empresa INTEGER NOT NULL, IdNota INTEGER NOT NULL, Destino VARCHAR(120) NOT NULL, Arquivo VARCHAR(60) NOT NULL, Sha256 CHAR(64) NOT NULL, Status CHAR(1), CONSTRAINT PK_TTessaranArquivoNota PRIMARY KEY (Empresa, IdNota))';
END^
SET TERM ; ^
COMMIT;
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_TTESSARANARQUIVONOTA_ARQUIVO')) THEN
    EXECUTE STATEMENT 'CREATE INDEX IX_TTessaranArquivoNota_Arquivo ON TTessaranArquivoNota (Destino, Arquivo)';
END^
SET TERM ; ^
COMMIT;
/* The heartbeat of an archive's reservation (TTessaranArquivo.Pulso, the database server's time):
   the agent sending it refreshes it while it works, so that another agent tells a slow upload from
   one an agent that stopped left behind. */
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TTESSARANARQUIVO' AND RDB$FIELD_NAME = 'PULSO')) THEN
    EXECUTE STATEMENT 'ALTER TABLE TTessaranArquivo ADD Pulso TIMESTAMP';
END^
SET TERM ; ^
COMMIT;
