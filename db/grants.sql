/* The privileges of the agent's own database user, TESSARAN: what one run reads and writes, nothing
   more. Run it once as SYSDBA (or the database's owner) after creating the user on the server,
   from the repository's folder:
     isql-fb -user SYSDBA localhost:/var/lib/erp/ERP.FDB
     SQL> CREATE USER TESSARAN PASSWORD '<a password of its own>';
     SQL> INPUT 'db/grants.sql';
   and give the user and its password, scrambled with "tessaran /E", in [Dados] of Zerb.ini. */

/* Read: the companies and their registrations, the invoices and their items, the SPED inputs. */
GRANT SELECT ON TGerPaises TO USER TESSARAN;
GRANT SELECT ON TGerEstados TO USER TESSARAN;
GRANT SELECT ON TGerCidade TO USER TESSARAN;
GRANT SELECT ON TGerEmpresa TO USER TESSARAN;
GRANT SELECT ON TGerPessoa TO USER TESSARAN;
GRANT SELECT ON VCliente TO USER TESSARAN;
GRANT SELECT ON TRecCliente TO USER TESSARAN;
GRANT SELECT ON TRecClienteEmpresa TO USER TESSARAN;
GRANT SELECT ON TRecClienteEndereco TO USER TESSARAN;
GRANT SELECT ON TRecClienteConveniado TO USER TESSARAN;
GRANT SELECT ON TFisContribuinte TO USER TESSARAN;
GRANT SELECT ON TPagFornecedor TO USER TESSARAN;
GRANT SELECT ON TFinBandeira TO USER TESSARAN;
GRANT SELECT ON TFinAdquirente TO USER TESSARAN;
GRANT SELECT ON TFinBandeira_Adquirente TO USER TESSARAN;
GRANT SELECT ON TRegRegistro TO USER TESSARAN;
GRANT SELECT ON TRegRegistroForma TO USER TESSARAN;
GRANT SELECT ON TEstUnidadeMedida TO USER TESSARAN;
GRANT SELECT ON TEstGrupo TO USER TESSARAN;
GRANT SELECT ON TEstSubGrupo TO USER TESSARAN;
GRANT SELECT ON TEstTributacao TO USER TESSARAN;
GRANT SELECT ON TEstTributacaoEstados TO USER TESSARAN;
GRANT SELECT ON TEstNCM TO USER TESSARAN;
GRANT SELECT ON TEstProduto TO USER TESSARAN;
GRANT SELECT ON TEstProdutoEmpresa TO USER TESSARAN;
GRANT SELECT ON TEstGrupoPisCofins TO USER TESSARAN;
GRANT SELECT ON TEstTipoOperacao TO USER TESSARAN;
GRANT SELECT ON TEstNaturezaTipoOperacao TO USER TESSARAN;
GRANT SELECT ON TGerCFOP TO USER TESSARAN;
GRANT SELECT ON TNFNOperacao TO USER TESSARAN;
GRANT SELECT ON TNFNOperacaoTributacao TO USER TESSARAN;
GRANT SELECT ON TEstProdutoMovimento TO USER TESSARAN;
GRANT SELECT ON TNFNProduto TO USER TESSARAN;
GRANT SELECT ON TNFEProdutos TO USER TESSARAN;
GRANT SELECT ON TEstProdutoMovimentoTributos TO USER TESSARAN;
GRANT SELECT ON TSpdParametros TO USER TESSARAN;
GRANT SELECT ON TSpdReceitaST TO USER TESSARAN;
GRANT SELECT ON TSPDInventario TO USER TESSARAN;
GRANT SELECT ON TSPDInventarioProduto TO USER TESSARAN;

/* The stored XML of an invoice, read through the ERP's own procedure. */
GRANT EXECUTE ON PROCEDURE SP_XML_NFE_EXTERNO TO USER TESSARAN;
GRANT SELECT ON TNFeXmlExterno TO PROCEDURE SP_XML_NFE_EXTERNO;

/* Written: of an invoice, its export flag and the SPED file that covered it, nothing else. */
GRANT SELECT, UPDATE (Exportada, IdSped) ON TNFeNota TO USER TESSARAN;
/* The SPED file of a month: its record, the stamp on the purchase documents it covers, the
   accountant's row, the card receipts of the month and the SPED parameters the ERP keeps. */
GRANT SELECT, INSERT, UPDATE, DELETE ON TSpdSped TO USER TESSARAN;
GRANT SELECT, UPDATE (IdSped) ON TNFNNota TO USER TESSARAN;
GRANT SELECT, INSERT, UPDATE ON TSpdContador TO USER TESSARAN;
GRANT SELECT, INSERT, UPDATE ON TMovimentoCartao TO USER TESSARAN;
GRANT SELECT, INSERT, UPDATE ON TGerParametros TO USER TESSARAN;

COMMIT;

/* The agent's own tables (db/atualizacao.sql creates them): the archives it sends and the invoices
   each holds, recorded before they leave and settled with the marking. */
GRANT SELECT, INSERT, UPDATE, DELETE ON TTessaranArquivo TO USER TESSARAN;
GRANT SELECT, INSERT, UPDATE, DELETE ON TTessaranArquivoNota TO USER TESSARAN;

COMMIT;
