// The ERP schema script builds a working database, and the helpers tests rely on behave.

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/free_port.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

namespace tessaran::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Gives each test a fresh folder through its TempDir member, and CreateTestDatabase builds the
// database inside it. The folder goes away with its content when the fixture is destroyed, as
// TempDirTest checks for TempDir itself.
class SchemaTest : public ::testing::Test {
 protected:
  // Tests hand dir_.path() to CreateTestDatabase and look for erp.fdb under dir_ when creation
  // fails.
  TempDir dir_{"schema-test"};
};

// The statements the agent runs, with literal values in place of its format arguments: each must
// prepare and run on an empty database, so every table, column and join it names exists, and no
// bare column name is ambiguous between the tables a statement joins.
struct AgentStatement {
  // A short label printed before the isql error when this statement fails on its own, so the
  // failure message names the statement instead of repeating its whole SQL.
  const char* who;
  // Holds one statement with no terminator; the test appends ';' before handing it to isql. Line
  // breaks and runs of spaces inside some of these strings are part of the text isql receives.
  const char* sql;
};

// In the combined run the statements execute in array order within one script, so the effects of
// writes such as "company save" or "product group save" can be seen by later statements there.
// Bare column names in joins, such as Excecao in "sped purchase items" or DataSPED and Situacao in
// "sped purchase notes", run only while just one of the joined tables has that column. Adding a
// column of the same name to another of those tables therefore makes the statement fail in this
// test.
const AgentStatement kAgentStatements[] = {
    {"company loop", "SELECT Codigo FROM TGerEmpresa WHERE Ativa='S'"},
    {"company load",
     "SELECT Codigo, Tipo, RazaoSocial, NomeFantasia, Pessoa, CpfCnpj, RGIE, IMunicipal, CNAE, CRT, Ativa, "
     "CreditoOutorgado, NumeroUltimoPDV, SegmentosMercadoria, CreditoIcmsLimitado, CreditoIcmsLimiteMaximo, "
     "CreditoIcmsForcarCalculo, Atividade, Endereco, Numero, CEP, Bairro, IdCidade, CoordenadaLatitude, "
     "CoordenadaLongitude, Telefone, Celular, Fax, CaixaPostal, HomePage, Email, Complemento, Observacao, "
     "Juros_Tipo, Juros_APartir, Juros_Juros, Juros_Multa FROM TGerEmpresa WHERE Codigo = 1"},
    {"company save",
     "UPDATE OR INSERT INTO TGerEmpresa (Codigo, RazaoSocial, NomeFantasia, CPFCNPJ, IMunicipal, RGIE, CNAE, CRT, "
     "Pessoa, Endereco, Numero, Bairro, IdCidade, CEP, Telefone, Fax, Tipo, Ativa, NumeroUltimoPDV, "
     "CreditoOutorgado, CreditoIcmsLimitado, CreditoIcmsLimiteMaximo, CreditoIcmsForcarCalculo, Atividade, "
     "SegmentosMercadoria, Juros_Tipo, Juros_APartir, Juros_Juros, Juros_Multa) VALUES (1, 'R', 'F', "
     "'11222333000181', '', '', '', '3', 'J', 'R', 'S/N', 'B', 1, '01001000', '', '', 0, 'S', 0, 'S', 'N', 0, 'N', "
     "0, 'A,B', 0, 0, 0, 0) MATCHING (Codigo)"},
    {"user load", "SELECT * FROM TGerUsuario WHERE Ativo='S' AND (Usuario='X' OR Nome='X')"},
    {"user columns",
     "SELECT IdUsuario, Tipo, Nome, NomeCompleto, Senha, Usuario, Email, IdGrupo, ADM, Ativo, OperadorCAIXA, "
     "IdConta FROM TGerUsuario"},
    {"city load",
     "SELECT Cid.*, Est.UF, Est.Nome AS NomeEstado, Est.CodigoIBGE AS CodIBGEEstado, Pai.Sigla AS SiglaPais, "
     "Pai.Nome AS NomePais, Pai.Codigo AS CodPais FROM TGerCidade Cid LEFT JOIN TGerEstados Est ON "
     "Est.UF=Cid.UF LEFT JOIN TGerPaises Pai ON Pai.Sigla=Est.Pais WHERE IdCidade=1"},
    {"city save", "UPDATE OR INSERT INTO TGerCidade (IdCidade, Nome, CodigoIBGE, CEP, DDD, Tipo, IssQn, UF, IdPais, "
                  "Usuario) VALUES (1, 'X', 1, '1', '11', 'M', 0, 'SP', 1058, 'U') MATCHING (IdCidade)"},
    {"state save", "UPDATE OR INSERT INTO TGerEstados (UF, NOME, CodigoIBGE, Pais, Usuario) "
                   "VALUES ('EX', 'EXTERIOR', 99, 'EXT', 'U') MATCHING (UF)"},
    {"country save", "UPDATE OR INSERT INTO TGerPaises (Sigla, Nome, Codigo) VALUES ('EXT', 'EXTERIOR', 9999) "
                     "MATCHING (Sigla)"},
    {"product group load",
     "SELECT IdGrupo AS Grupo_ID, Tipo_Produto AS Grupo_Tipo_Produto, IdTipo AS Grupo_IdTipo, Tipo AS Grupo_Tipo, "
     "Descricao AS Grupo_Descricao, GrupoBalanca AS Grupo_Balanca FROM TEstGrupo WHERE IdGrupo = 1 "},
    {"product group save",
     "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo, Finalidade, GrupoBalanca, Usuario) "
     "VALUES (1, 'BEBIDAS', 0, 1, 'REV', 'REVENDA', 'N', 'U')"},
    {"parameters load",
     "SELECT Parametro, IdParametro, Valor FROM TGerParametros WHERE (Empresa = 1 OR Empresa IS NULL) AND "
     "(IdUsuario = 0 OR IdUsuario IS NULL) AND (Estacao = 'X' OR Estacao IS NULL) ORDER BY CASE WHEN Empresa   "
     "IS NULL THEN 0 ELSE 1 END, CASE WHEN IdUsuario IS NULL THEN 0 ELSE 1 END, CASE WHEN Estacao   IS NULL THEN "
     "0 ELSE 1 END "},
    {"parameter save",
     "UPDATE OR INSERT INTO TGerParametros (IdParametro, Parametro, atualizado_em, Valor, Empresa, IdUsuario, "
     "Estacao) VALUES (1, 'SPEDGERAENTRADAS', '12.12.2026 10:00:00', '0', 1, 0, 'PC-user') MATCHING (IdParametro)"},
    {"customer load", "SELECT * FROM VCliente WHERE IdCliente=1"},
    {"customer columns",
     "SELECT IdCliente, Matricula, Ativo, Pessoa, Nome, Fantasia, CpfCnpj, DocIdentificacao, RGIE, OrgaoExpedidor, "
     "data_expedicao_doc, InscProdutor, InscMunicipal, IdEstrangeiro, Obs, DataCadastro, DataAtualizacao, "
     "Mensalidade, CNAE, RegimeTributario, indIEDest, Contato, ContatoFone, VendedorNome, VendedorFoneCom, "
     "VendedorFoneRes, VendedorFoneCel, VendedorEmail, Cliente, IdClassificacao, IdRegiao, Limite, LimiteVcto, "
     "LimiteValor, ChequeQuantidade, CreditoSaldo, CondicaoEspecifica, VendedorEspecifico, FormaConvenio, "
     "FormaCrediario, FormaCartao, FormaCheque, GeraComissao, ClubeDesconto, AcrescimoNaVenda, DescontoNaVenda, "
     "IdCondicao, IdComissionado, AcrescimoNaVendaValor, DescontoNaVendaValor, DescontoAplicar, Usuario, "
     "PreCadastro, Endereco, Numero, Complemento, Bairro, IdCidade, CEP, CaixaPostal, Fone, Celular, HomePage, "
     "Email FROM VCliente"},
    {"customer by document", "SELECT IdPessoa, Nome FROM TGerPessoa WHERE CPFCNPJ='12345678901'"},
    {"customer company", "UPDATE OR INSERT INTO TRecClienteEmpresa (IdCliente, Empresa, IdCentroCusto) "
                         "VALUES (1, 1, 0) MATCHING (IdCliente, Empresa)"},
    {"customer addresses", "SELECT * FROM TRecClienteEndereco LEFT JOIN TGerCidade USING (IdCidade) WHERE IdCliente=1"},
    {"customer address save",
     "INSERT INTO TRecClienteEndereco (IdCliente, Tipo, Endereco, Numero, Complemento, Bairro, IdCidade, CEP, "
     "CaixaPostal, Fone, Celular, HomePage, Email, Observacao, CoordenadaLatitude, CoordenadaLongitude) "
     "VALUES (1, 1, 'R', '1', '', 'B', 1, '01.001-000', '', '', '', '', '', '', '', '')"},
    {"customer dependents",
     "SELECT Con.IdConveniado, Cli.Nome FROM TRecClienteConveniado Con JOIN TGerPessoa Cli ON Cli.IdPessoa = "
     "Con.IdConveniado WHERE Con.IdCliente = 1 AND Con.Status = 'Ativo' ORDER BY Cli.Nome"},
    {"taxpayer save",
     "UPDATE OR INSERT INTO TFisContribuinte (IdPessoa, Atividade, SubstitutoTributario, CreditoOutorgado, "
     "CreditoIcmsLimitado, CreditoIcmsLimiteMaximo, CreditoIcmsForcarCalculo, SegmentosMercadoria, ReducaoMVA, "
     "DestinoOperacao) VALUES (1, 0, 'N', 'S', 'N', 0, 'N', 'A,B', 0, 0)"},
    {"brand checks",
     "SELECT FIRST 1 Ban.IdBandeira FROM TFinBandeira Ban JOIN TFinBandeira_Adquirente Fba ON (Fba.IdBandeira = "
     "Ban.IdBandeira) WHERE Ban.IdBandeira = 5 AND Ban.Nome CONTAINING 'VISA'"},
    {"acquirer load",
     "SELECT a.Empresa, a.IdAdquirente, a.IdContaFinanceira, a.debito_dias_compensacao, a.Ativa, c.Nome, "
     "c.CPFCNPJ AS CNPJ, a.FormatoArquivo, a.EspecificacaoCSV FROM TFinAdquirente a JOIN TRecCliente c ON "
     "a.IdAdquirente = c.IdCliente WHERE a.IdAdquirente > 0 AND a.Empresa = 1"},
    {"acquirer brands",
     "SELECT a.Empresa, a.IdBandeiraAdquirente, a.IdBandeira, b.Nome, b.Tipo, a.IdAdquirente, a.Debito, a.Credito, "
     "a.TAXA_DEBITO, a.TAXA_CREDITO FROM TFinBandeira_Adquirente a JOIN TFinBandeira b USING(IdBandeira) WHERE "
     "a.IdAdquirente = 1 AND a.Empresa = 1"},
    {"acquirer financial records", "SELECT 1 FROM TRegRegistroForma WHERE IdAdquirente = 1 AND Empresa = 1"},
    {"card receipt save",
     "INSERT INTO TMovimentoCartao (IdMovimentoCartao, Empresa, IdUsuario, DataLancamento, IdAdquirente, "
     "Competencia, TTDebito, TTCredito) VALUES (1, 1, 0, '12.12.2026', 3, '11/2026', 350.50, 0)"},
    {"card receipt lookup", "SELECT 1 FROM TMovimentoCartao WHERE IdAdquirente=3 AND Competencia='11/2026' AND Empresa=1"},
    {"card sales",
     "SELECT IIF(Frm.TipoValor = 5, 'D', 'C') AS DebitoCredito, SUM(Frm.Valor) AS Valor FROM TRegRegistro Reg "
     "JOIN TRegRegistroForma Frm ON Reg.Empresa = Frm.Empresa AND Reg.IdRegistro = Frm.IdRegistro LEFT JOIN "
     "TGerPessoa pes ON pes.CPFCNPJ = frm.cnpj_adquirente WHERE Reg.Empresa = 1 AND Reg.Valido = 1 AND "
     "Reg.IdPedido IS NOT NULL AND Reg.Data >= '01.05.2024' AND Reg.Data < '01.06.2024' AND pes.IdPessoa = 3 AND "
     "Frm.TipoForma IN (3, 16) GROUP BY DebitoCredito"},
    {"export pending",
     "SELECT Empresa,IdNota,Chave,XML_NFe AS XML FROM TNFeNota WHERE Empresa = 1 AND DataEmissao >= "
     "DATEADD(-45 DAY TO CURRENT_DATE) AND Status IN ('P', 'C')\nAND Exportada = 'N' "},
    {"export external xml", "SELECT XML FROM SP_XML_NFE_EXTERNO(1, 2)"},
    {"export marking", "UPDATE TNFeNota SET Exportada='S' WHERE Empresa=1 AND IdNota IN (1,2,3)"},
    {"sped record", "INSERT INTO TSpdSped (Empresa, IdSped, Status, IdUsuario, Data, DataINI, DataFIM) VALUES "
                    "(1, 1, 0, 0, '01.12.2026', '01.11.2026 00:00:00', '30.11.2026 23:59:59.999')"},
    {"sped later record", "Select IdSped From TSpdSped Where Empresa = 1 AND IdSped > 1"},
    {"sped unmark purchases", "UPDATE TNFNNota SET IdSped = NULL Where Empresa = 1 AND IdSped = 1 "},
    {"sped mark purchases",
     "UPDATE TNFNNota N SET IdSped = 1               WHERE Empresa = 1                                AND (SELECT "
     "Opr.MovimentaEstoqueContabil             FROM  TNFNOperacao Opr                          WHERE "
     "Opr.IdOperacao=N.IdOperacao)='S'   AND IgnoradaSped = 'N'                        AND (DataSPED BETWEEN "
     "'01.11.2026' AND '30.11.2026')                AND Situacao = 'CONCLUIDA'                  "},
    {"sped mark issued", "UPDATE TNFENota SET IdSped = 1 WHERE Empresa=1 AND (DataSPED BETWEEN '01.11.2026' AND "
                         "'30.11.2026') AND (IdSped IS NULL) AND Status IN ('P','C','Z') "},
    {"sped people",
     "SELECT Cli.IdPessoa AS IdCliente, Cli.Nome, Cli.Pessoa, Cli.CpfCnpj, Cli.RGIE, Cid.CodigoIBGE, Pai.Codigo "
     "Pais, Cli.Endereco, Cli.Numero, Cli.Complemento, Cli.Bairro, Cli.Cep FROM TGerPessoa Cli LEFT JOIN "
     "TGerCidade Cid ON Cid.IdCidade = Cli.IdCidade LEFT JOIN TGerEstados Etd ON Etd.UF = Cid.UF LEFT JOIN "
     "TGerPaises Pai ON Pai.Sigla = Etd.Pais ORDER BY Cli.IdPessoa"},
    {"sped suppliers",
     "SELECT Fcd.IdFornecedor, Fcd.Nome, Fcd.Tipo AS Pessoa, Fcd.CpfCnpj, Fcd.RGIE, Cid.CodigoIBGE, Pai.Codigo AS "
     "Pais, Fcd.Endereco, Fcd.Numero, Fcd.Complemento, Fcd.Bairro, Fcd.Cep FROM TPagFornecedor Fcd LEFT JOIN "
     "TGerCidade Cid ON Cid.IdCidade = Fcd.IdCidade LEFT JOIN TGerEstados Etd ON Etd.UF = Cid.UF LEFT JOIN "
     "TGerPaises Pai ON Pai.Sigla = Etd.Pais ORDER BY Fcd.IdFornecedor"},
    {"sped units",
     "SELECT Pdt.Embalagem, CAST(COUNT(*) AS INT) AS \"COUNT\", UMD.descricao FROM TEstProduto Pdt LEFT JOIN "
     "TEstUnidadeMedida UMD ON (UMD.abreviatura = Pdt.Embalagem) GROUP BY Pdt.Embalagem, UMD.descricao"},
    {"sped products",
     "SELECT Pdt.IdProduto, Pdt.Descricao, Pdt.Embalagem, UMD.Descricao AS EmbalagemDescricao, "
     "Pdt.UnidadeTributada, Und.Descricao AS UnidadeTributadaDescricao, Pdt.UndTributadaQtde AS TribQtde, "
     "Pdt.CodBarras, Pdt.CodNcm, Pdt.Matricula, "
     "Grp.IdGrupo AS Grupo_ID, Grp.Descricao AS Grupo_Descricao, Grp.Tipo_Produto as Grupo_Tipo_Produto, "
     "Grp.IdTipo AS Grupo_IdTipo, Grp.Tipo AS Grupo_Tipo, Grp.GrupoBalanca AS Grupo_Balanca FROM TEstProduto Pdt "
     "LEFT JOIN TEstSubGrupo Sub ON Sub.IdSubGrupo = Pdt.IdSubGrupo LEFT JOIN TEstGrupo Grp ON Grp.IdGrupo = "
     "Sub.IdGrupo LEFT JOIN TEstUnidadeMedida UMD ON UMD.abreviatura = Pdt.Embalagem LEFT JOIN TEstUnidadeMedida "
     "Und ON Und.Abreviatura = Pdt.UnidadeTributada"},
    {"sped purchase notes",
     "SELECT Nta.IdNota, Nta.Marcado, Nta.IdOperacao, Nta.IdFornecedor, Nta.IdSped, Nta.IgnoradaSped, Fcd.Nome as "
     "Fornecedor, Fcd.CPFCNPJ, Cd1.UF, Cd1.CodigoIBGE Cod_Mun_Dest, Cd2.CodigoIBGE Cod_Mun_Orig, Nta.Nota AS "
     "Numero, Nta.ChaveAcesso, Nta.Modelo, Nta.Serie, Nta.TipoPagamento, Nta.DataSped, Nta.DataEmissao, "
     "Nta.DataChegada, Nta.Descontos, Nta.TotalNota, Nta.TotalProdutos, Nta.FreteNotaTipo, Nta.FreteNotaValor, "
     "Nta.Seguro, Nta.FCPSTRecolhidoValor, Nta.Outros + Nta.Despesas As Outros, Nta.IcmsCST, Nta.IcmsBaseCalculo, "
     "Nta.IcmsAliquota, Nta.IcmsValor, Nta.IcmsSTBaseCalculo, Nta.IcmsSTValor, Nta.IPIValor, Nta.EntradaSaida, "
     "Nta.Erros, Nta.TIPOLIGACAO, Nta.GRUPOTENSAO, Nta.SERVICOSNAOTRIBUTADOSICMS, Nta.VALORCOBRADOPARATERCEIROS, "
     "Nta.VALORPIS, Nta.VALORCOFINS, Nta.VALOROPERACAO, Nta.CLASSECONSUMO, Nta.VALORREDUCAOBASECALCULO, "
     "Nta.TIPOASSINANTE, Nta.Despesas, Nta.CFOP, Nta.XML FROM TNFNNota Nta JOIN TPagFornecedor Fcd ON "
     "(Fcd.IdFornecedor = Nta.IdFornecedor) JOIN TGerCidade Cd1 ON (Cd1.IdCidade = Fcd.IdCidade) JOIN "
     "TNFNOperacao Opr ON (Opr.IdOperacao = Nta.IdOperacao) JOIN TGerEmpresa Emp ON (Emp.Codigo = Nta.Empresa) "
     "JOIN TGerCidade Cd2 ON (Cd2.IdCidade = Emp.IdCidade)\nWHERE Nta.Empresa = 1                        AND "
     "Opr.MovimentaEstoqueContabil = 'S'    AND Nta.IgnoradaSped = 'N'                AND DataSPED >= "
     "'01.11.2026'                          AND Situacao = 'CONCLUIDA' "},
    {"sped purchase items",
     "SELECT Nta.IdNota, Mvt.IdMovimento, Mvt.IdProduto, Est.IdProdutoPrincipal, Est.Descricao, Est.CodNcm, "
     "Est.CodBarras, Pdt.CFOP, Mvt.Qtde, Mvt.Valor, Mvt.TotalBruto, Mvt.Desconto, Mvt.DescontoPercentual, "
     "Mvt.DescontoEmValor, Mvt.TotalLiquido, Est.Embalagem, Est.QtdeEmbalagem, Est.UnidadeTributada AS "
     "TribEmbalagem, Est.UndTributadaQtde AS TribQtde, Grp.IdTipo As IdGrupoTipo, CAST(COALESCE(Est.IdTributacao, "
     "Ncm.IdGrupoIcms) AS INTEGER) AS IdGrupoICMS, CAST(COALESCE(Tr1.Tipo, Tr2.Tipo) AS INTEGER) AS TipoICMS, "
     "pro2.IdGrupoPisCofins, Pdt.CSTIcms, Pdt.IcmsBaseCalculo, Pdt.IcmsAliquota, Pdt.IcmsValor, Pdt.IcmsReducao, "
     "Pdt.ICMSpCredSN, Pdt.ICMSvCredICMSSN, Pdt.IcmsSubMargem, Pdt.IcmsSubBaseCalculo, Pdt.IcmsSubAliquota, "
     "Pdt.IcmsSubValor, Pdt.GarantidoMargem, Pdt.GarantidoBaseCalculo, Pdt.GarantidoAliquota, Pdt.GarantidoValor, "
     "Pdt.FCPSTRecolhidoValor, Pdt.IPICST, Pdt.IPIPercentual, Pdt.IPIValor, Pdt.IPIEmValor, Mvt.TotalBruto AS "
     "IPIBaseCalculo, Pdt.PisCST, Pdt.PisBaseCalculo, Pdt.PisAliquota, Pdt.PisValor, Pdt.CofinsCST, "
     "Pdt.CofinsBaseCalculo, Pdt.CofinsAliquota, Pdt.CofinsValor, Pdt.BaseIsentas, Pdt.Outros, Pdt.Seguro, "
     "Pdt.Acrescimo, Pdt.Despesas, Pdt.FreteExtra, Pdt.FreteNota, Pdt.FreteNotaAliquota, Pdt.FreteNotaIcms, "
     "Pdt.AbcFarmaCusto, Pdt.AbcFarmaMargem, Pdt.AbcFarmaPreco, CAST('N' AS VARCHAR(1)) AS Editado, Pdt.Marcado, "
     "Pdt.XML_NITEM, Pdt.Erros FROM TNFNNota Nta LEFT JOIN TEstProdutoMovimento Mvt ON Nta.Empresa = Mvt.Empresa "
     "AND Nta.IdNota = Mvt.IdNotaEntrada LEFT JOIN TNFNProduto Pdt ON Pdt.Empresa = Mvt.Empresa AND "
     "Pdt.IdMovimento = Mvt.IdMovimento LEFT JOIN TEstProduto Est ON Est.IdProduto = Mvt.IdProduto LEFT JOIN "
     "TEstProdutoEmpresa pro2 ON pro2.IdProduto = Mvt.IdProduto LEFT JOIN TEstNCM Ncm ON Ncm.Codigo = Est.CodNCM "
     "AND Excecao = 0 LEFT JOIN TEstSubGrupo Sub ON Sub.IdSubGrupo = Est.IdSubGrupo LEFT JOIN TEstGrupo Grp ON "
     "Grp.IdGrupo = Sub.IdGrupo LEFT JOIN TEstTributacao Tr1 ON Tr1.IdTributacao = Est.IdTributacao LEFT JOIN "
     "TEstTributacao Tr2 ON Tr2.IdTributacao = Ncm.IdGrupoICMS LEFT JOIN TNFNOperacao Opr ON Opr.IdOperacao = "
     "Nta.IdOperacao WHERE Nta.Empresa = 1 AND Opr.MovimentaEstoqueContabil = 'S' AND Nta.IgnoradaSped = 'N' AND "
     "DataSPED >= '01.11.2026' AND Mvt.Valido = 'S' "},
    {"sped issued notes",
     "SELECT 0 AS Marcado, Nta.IdNota, Nta.IdFornecedor, Nta.IdCliente, Nta.IdNatureza, Nta.Data_Emissao AS "
     "DataEmissao, Nta.DataSPED, Nta.Modelo, Nta.Serie, Nta.Chave, COALESCE(Nta.nNF, 0) AS Numero, CASE WHEN "
     "Nta.TPNF = 1 THEN 'S' ELSE 'E' END AS Tipo, Nta.Impressa, Nta.Status, Fcd.Nome AS FcdNome, Fcd.Email AS "
     "FcdEmail, Fcd.CpfCnpj AS FcdCNPJ, Cli.Nome AS Cliente, Cli.Email, Cli.CPFCNPJ, Nta.TT_VPROD, Nta.TT_VNF + "
     "Nta.TT_VDesc TotalBruto, Nta.TT_VNF AS Valor, Nta.TT_VDesc AS Desconto, Nta.TT_VFrete, Nta.TT_VSeg, "
     "Nta.TT_VOutro, Nta.TT_VBC, Nta.TT_VICMS, Nta.TT_VBCST, Nta.TT_VST, Nta.TT_VIPI, Nta.TT_VPIS, Nta.TT_VCOFINS, "
     "Nta.ReferenteCupom, Nta.TipoVenda, Nta.VerProc, Nta.RecebimentoStatus, Nta.Erro AS Erros FROM TNFENota Nta "
     "LEFT JOIN TPagFornecedor Fcd ON Fcd.IdFornecedor = Nta.IdFornecedor LEFT JOIN TGerPessoa Cli ON "
     "Cli.IdPessoa = Nta.IdCliente WHERE Nta.Empresa=1 AND (Nta.DataSPED BETWEEN '01.11.2026' AND '30.11.2026') "
     "AND Nta.Status IN ('P','C','Z')  ORDER BY Nta.IdNota"},
    {"sped issued items",
     "SELECT Nta.IdNota, Pdt.sequencia, Est.IdProduto, Est.IdProdutoPrincipal, Pdt.Qtde, Pdt.TotalBruto, "
     "Pdt.Desconto, Pdt.Acrescimo, Pdt.VTOTTRIB, Pdt.VSEG, Pdt.VII, Pdt.VFRETE, Pdt.VOUTRO, (Pdt.TotalBruto - "
     "Pdt.Desconto) AS TotalLiquido, Est.Descricao, Est.Embalagem, Est.CodNcm, Est.CodBarras, Est.IdTributacao, "
     "Tri.CFOP, CAST(COALESCE(Est.IdTributacao, Ncm.IdGrupoIcms) AS INTEGER) AS IdGrupoICMS, "
     "CAST(COALESCE(Tr1.Tipo, Tr2.Tipo) AS INTEGER) AS TipoICMS, Pdt.TribEAN, Pdt.TribEmbalagem, Pdt.TribQtde, "
     "Pdt.TribUnitario, CASE WHEN COALESCE(Tri.ICMS_CSOSN, 0) = 0 THEN Tri.ICMS_CST ELSE Tri.ICMS_CSOSN END AS "
     "ICMS_CST, Tri.ICMS_VBC, Tri.ICMS_PIcms, Tri.ICMS_VIcms, Tri.ICMS_ST_VBCST Icms_VBCST, Tri.ICMS_ST_PICMSST "
     "Icms_PIcmsST, Tri.ICMS_ST_VICMSST Icms_VIcmsST, Tri.IPI_CST, Tri.IPI_CLENQ, Tri.IPI_CENQ, Tri.IPI_VBC, "
     "Tri.PIS_CST, Tri.PIS_VBC, Tri.PIS_VPIS, Tri.COFINS_CST, Tri.COFINS_VBC, Tri.COFINS_VCOFINS, Pdt.Marcado, "
     "Pdt.Erros FROM TNFENota Nta JOIN TNFEProdutos Pdt ON (Pdt.Empresa = Nta.Empresa AND Pdt.IdNota = "
     "Nta.IdNota) JOIN TEstProduto Est ON (Est.IdProduto=Pdt.CodigoProduto) LEFT JOIN TEstNCM Ncm ON Ncm.Codigo = "
     "Est.CodNCM AND Excecao = 0 LEFT JOIN TEstTributacao Tr1 ON Tr1.IdTributacao = Est.IdTributacao LEFT JOIN "
     "TEstTributacao Tr2 ON Tr2.IdTributacao = Ncm.IdGrupoICMS JOIN TestProdutoMovimentoTributos Tri ON "
     "(Pdt.Empresa = Tri.Empresa AND Pdt.IdNota = Tri.IdNota AND Pdt.Sequencia = Tri.IdSeQuencia) WHERE "
     "Nta.Empresa=1 AND (Nta.DataSPED BETWEEN '01.11.2026' AND '30.11.2026') AND Nta.Status IN ('P','C','Z')"},
    {"sped cfop", "Select *\nFrom  TGerCFOP"},
    {"sped purchase rules",
     "SELECT Ite.IdOperacao, Ite.IdGrupoTipo, Ite.TipoICMS, Ite.Interestadual, Ite.SituacaoTributaria, Ite.CFOP "
     "From TNFNOperacaoTributacao Ite"},
    {"sped pis cofins",
     "SELECT grp.Empresa, grp.IdGrupoPisCofins, grp.entrada_pis_cst, grp.entrada_pis_aliq, grp.entrada_cofins_cst, "
     "grp.entrada_cofins_aliq, grp.saida_pis_cst, grp.saida_pis_aliq, grp.saida_cofins_cst, grp.saida_cofins_aliq "
     "FROM TEstGrupoPisCofins grp"},
    {"sped ncm", "SELECT * FROM TEstNCM"},
    {"sped icms groups", "SELECT * FROM TEstTributacao"},
    {"sped natures", "SELECT N.IDNATUREZA, N.IDGRUPOICMS, N.IDOPERACAO COD_NAT FROM TESTNATUREZATIPOOPERACAO N"},
    {"sped operation types", "SELECT T.IDOPERACAO COD_NAT, T.DESCRICAO FROM TESTTIPOOPERACAO T"},
    {"sped inventory",
     "SELECT Pdt.IdProduto, Pdt.Descricao, Pdt.Embalagem, Pdt.QtdeEmbalagem, Und.Descricao AS "
     "UnidadeTributadaDescricao, Pdt.UnidadeTributada, Pdt.UndTributadaQtde TribQtde, Pdt.CodBarras, Pdt.CodNCM, "
     "Grp.IdGrupo AS Grupo_ID, Grp.Tipo_Produto AS Grupo_Tipo_Produto, Grp.IdTipo AS Grupo_IdTipo, Grp.Tipo AS "
     "Grupo_Tipo, Grp.Descricao AS Grupo_Descricao, Grp.GrupoBalanca AS Grupo_Balanca, Umd.Descricao AS "
     "EmbalagemDescricao, Inv.Qtde, Inv.Custo, CAST(COALESCE(Tr1.Tipo, Tr2.Tipo) AS INTEGER) AS TipoICMS, "
     "COALESCE(Alq.AliqVenda, 0) AS AliqIcms FROM TSPDInventarioProduto Inv JOIN TEstProduto Pdt ON Pdt.IdProduto "
     "= Inv.IdProdutoPrincipal LEFT JOIN TEstSubGrupo Sub ON Sub.IdSubGrupo = Pdt.IdSubGrupo LEFT JOIN "
     "TEstUnidadeMedida Umd ON Umd.Abreviatura = Pdt.Embalagem LEFT JOIN TEstUnidadeMedida Und ON Und.Abreviatura "
     "= Pdt.UnidadeTributada LEFT JOIN TEstGrupo Grp ON Grp.IdGrupo = Sub.IdGrupo LEFT JOIN TEstNCM Ncm ON "
     "Ncm.Codigo = Pdt.CodNCM AND Ncm.Excecao = 0 LEFT JOIN TEstTributacao Tr1 ON Tr1.IdTributacao = "
     "Pdt.IdTributacao LEFT JOIN TEstTributacao Tr2 ON Tr2.IdTributacao = Ncm.IdGrupoICMS LEFT JOIN "
     "TEstTributacaoEstados Alq ON Alq.IdTributacao = COALESCE(Pdt.IdTributacao, Ncm.IdGrupoICMS) AND Alq.Estado "
     "= 'SP' WHERE Inv.Empresa = 1 AND Inv.IdInventario = 1 AND Pdt.Ativo = 'S'"},
    {"sped inventories",
     "SELECT IdInventario, Ano, Mes, motivo_inventario FROM TSPDInventario WHERE Empresa = 1 AND Mes BETWEEN 1 AND "
     "12 AND Ano > 0 AND IdInventario = 1 ORDER BY Ano, Mes, IdInventario"},
    {"sped inventory header",
     "SELECT Ano, Mes, TipoArquivo, motivo_inventario, PrecoUtilizado FROM TSPDInventario WHERE Empresa = 1 AND "
     "IdInventario = 1"},
    {"sped inventory save",
     "INSERT INTO TSPDInventario (Empresa, IdInventario, Ano, Mes, IdUsuario, TipoArquivo, motivo_inventario) "
     "VALUES (1, 1, 2026, 11, 0, 0, 2)"},
    {"sped inventory item save",
     "INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo, CustoEditado, "
     "CustoTipo) VALUES (1, 1, 1, 2, 3.5, 'N', 'CUSTOFABRICA')"},
    {"sped inputs",
     "SELECT Empresa, Perfil, Inicio, IdContador, SistemaContabil, TipoArquivo, ContaInventario, "
     "MovimentoCartaoAuto, GerarBaseIcmsNormal, GerarBaseIcmsSubst, ReprocessarPisCofins, CST_IcmsNormal, "
     "CST_IcmsSubst, CST_IPI, Cupom_TT_CST, Cupom_TT_CFOP, Cupom_FF_CST, Cupom_FF_CFOP, Cupom_II_CST, "
     "Cupom_II_CFOP, Cupom_NN_CST, Cupom_NN_CFOP, Saida_CSTUtilizar, Saida_CFOPUtilizar, Entrada_CSTUtilizar, "
     "Entrada_CFOPUtilizar, InventarioMensal, IcmsCodObrigacao, IcmsCodReceita, IcmsDiaVencimento, "
     "IcmsStCodObrigacao, IcmsStCodReceita, IcmsStDiaVencimento FROM "
     "TSpdParametros WHERE Empresa=1"},
    {"sped accountant",
     "SELECT Ctd.IdContador, Ctd.IdUsuario, Ctd.Nome, Ctd.CPF, Ctd.CNPJ, Ctd.CRC, Ctd.Endereco, Ctd.Numero, "
     "Ctd.Complemento, Ctd.Bairro, Ctd.IdCidade, Ctd.CEP, Ctd.Telefone, Ctd.Fax, Ctd.EMail, Ctd.CPFBaixaXML, "
     "Ctd.CnpjBaixaXML, Ctd.NomeSistema FROM TSpdContador Ctd WHERE Ctd.IdContador = 1 "},
};

// Tries the whole list as one script first. When that passes, the test ends after a single isql
// start. Only when it throws is the labelled per-statement pass run, and the error of the combined
// run is dropped in favour of the per-statement reports.
TEST_F(SchemaTest, EveryStatementOfTheAgentRunsOnTheSchema) {
  // Builds the database with no fixture rows, so the reads run against empty tables. What gets
  // tested is that every table, column and procedure named exists, and that the literal values the
  // writes supply fit their columns.
  const auto database = CreateTestDatabase(dir_.path());
  std::string all;
  // The ';' and line break keep the statements separate inside one isql input.
  for (const auto& statement : kAgentStatements) all += std::string(statement.sql) + ";\n";
  try {
    // Relies on RunIsql throwing TestDatabaseError for any failing statement, as
    // RunIsqlRaisesOnAFailingStatement checks; if it returned normally instead, broken SQL here
    // would pass.
    RunIsql(database, all);
    // Nothing failed, so there is nothing to name and the fallback loop is skipped.
    return;
  } catch (const TestDatabaseError&) {
    // One isql run per statement below, to name every statement that fails.
  }
  // Gives each statement its own isql run on the same database, so one failure cannot hide
  // another.
  for (const auto& statement : kAgentStatements) {
    try {
      RunIsql(database, std::string(statement.sql) + ";");
    } catch (const TestDatabaseError& error) {
      // ADD_FAILURE marks the test failed but lets the loop go on. A single run thus lists every
      // failing statement, each with its label and the text of the exception.
      ADD_FAILURE() << statement.who << ":\n" << error.what();
    }
  }
}

// The export pass reads SP_XML_NFE_EXTERNO with "SELECT ... FROM", which needs a selectable
// procedure, so this asks the system table RDB$PROCEDURES for the procedure's type.
TEST_F(SchemaTest, CreatesTheProcedureTheExportPassCalls) {
  const auto database = CreateTestDatabase(dir_.path());
  // SET LIST ON makes isql print each column as a name and value pair, which IsqlListValue reads
  // back by the alias TIPO. If the procedure were missing the query would return no row, and the
  // check would fail.
  const std::string output = RunIsql(database,
                                     "SET LIST ON;\nSELECT RDB$PROCEDURE_TYPE AS TIPO FROM RDB$PROCEDURES "
                                     "WHERE RDB$PROCEDURE_NAME = 'SP_XML_NFE_EXTERNO';");
  EXPECT_EQ(IsqlListValue(output, "TIPO"), "1");  // 1: selectable, so "SELECT XML FROM ..." works
}

// Checks that the filter of "export pending" finds a freshly stored invoice. The fixture row has
// DataEmissao set to CURRENT_DATE, Status 'P' and Exportada 'N', so it falls inside the 45-day
// window on every filter.
TEST_F(SchemaTest, ExportQueryColumnsAcceptAPendingInvoice) {
  // Fills both DataEmissao and Data_Emissao: the export query filters on the first, while "sped
  // issued notes" reads the second.
  const auto database = CreateTestDatabase(
      dir_.path(),
      "INSERT INTO TNFeNota (Empresa, IdNota, Chave, XML_NFe, DataEmissao, Data_Emissao, Status, Exportada)\n"
      "VALUES (1, 7, '35261212345678000195550010000000071000000070', '<nfeProc/>', CURRENT_DATE,\n"
      "        CURRENT_TIMESTAMP, 'P', 'N');");
  // Repeats the WHERE clause of "export pending", with COUNT(*) in place of the selected columns,
  // so the two must be changed together for this test to keep covering that query.
  const std::string output = RunIsql(database,
                                     "SET LIST ON;\n"
                                     "SELECT COUNT(*) AS PENDENTES FROM TNFeNota WHERE Empresa = 1 "
                                     "AND DataEmissao >= DATEADD(-45 DAY TO CURRENT_DATE) "
                                     "AND Status IN ('P', 'C') AND Exportada = 'N';");
  // Exactly one row was inserted, so "1" shows that this single row passes every condition of the
  // filter.
  EXPECT_EQ(IsqlListValue(output, "PENDENTES"), "1");
}

// Two external XML rows share IdNota 40, under companies 2 and 1. Asking for (2, 40) must return
// the company-2 document, so the procedure has to match on both keys. Asking for (2, 41) finds
// nothing, and the procedure must then return no row at all.
TEST_F(SchemaTest, ExternalXmlProcedureServesTheStoredBytesOrNoRow) {
  // "ç" and "ã" must come back as their UTF-8 bytes: the archive holds the document as stored.
  const auto database = CreateTestDatabase(
      dir_.path(),
      "INSERT INTO TNFeNota (Empresa, IdNota, Chave, Status, Exportada, DataEmissao)\n"
      "VALUES (2, 40, '35261212345678000195550010000000401000000400', 'P', 'N', CURRENT_DATE);\n"
      "INSERT INTO TNFeXmlExterno (Empresa, IdNota, XML) VALUES (2, 40, '<xNome>Ação</xNome>');\n"
      "INSERT INTO TNFeXmlExterno (Empresa, IdNota, XML) VALUES (1, 40, '<outra/>');");
  // Casting to CHARACTER SET OCTETS makes isql show the raw stored bytes in hex. The check
  // therefore compares bytes, not text converted to the connection's character set.
  const std::string output = RunIsql(
      database,
      "SET LIST ON;\n"
      "SELECT CAST(XML AS VARCHAR(100) CHARACTER SET OCTETS) AS XML_HEX FROM SP_XML_NFE_EXTERNO(2, 40);\n"
      "SELECT COUNT(*) AS SEM_XML FROM SP_XML_NFE_EXTERNO(2, 41);");
  // "<xNome>Ação</xNome>" in UTF-8.
  EXPECT_EQ(IsqlListValue(output, "XML_HEX"), "3C784E6F6D653E41C3A7C3A36F3C2F784E6F6D653E");
  // COUNT(*) over the procedure is 0 only when it returns no row at all; a row carrying a NULL XML
  // would count as 1.
  EXPECT_EQ(IsqlListValue(output, "SEM_XML"), "0");
}

// Applies the same OCTETS cast to fixture text. The literal is written in UTF-8 in this source,
// but the stored value must be the single-byte form the expected hex shows. The external XML
// above, by contrast, keeps its UTF-8 bytes.
TEST_F(SchemaTest, FixtureTextIsStoredAsWindows1252) {
  const auto database = CreateTestDatabase(
      dir_.path(), "INSERT INTO TGerEstados (UF, Nome, CodigoIBGE, Pais) VALUES ('SP', 'São Paulo', 35, 'BR');");
  const std::string output = RunIsql(
      database, "SET LIST ON;\nSELECT CAST(Nome AS VARCHAR(20) CHARACTER SET OCTETS) AS NOME_HEX FROM TGerEstados;");
  EXPECT_EQ(IsqlListValue(output, "NOME_HEX"), "53E36F205061756C6F");  // "São Paulo", ã as the single byte E3
}

// A fixture that names a missing table must make creation throw TestDatabaseError carrying isql's
// message. The name appears upper-cased because SQL folds unquoted identifiers to upper case. The
// failed creation must also leave no erp.fdb file behind in dir_.
TEST_F(SchemaTest, FailingFixtureRaisesWithIsqlMessageAndLeavesNoDatabase) {
  EXPECT_THAT([&] { CreateTestDatabase(dir_.path(), "INSERT INTO TabelaQueNaoExiste (X) VALUES (1);"); },
              ThrowsMessage<TestDatabaseError>(HasSubstr("TABELAQUENAOEXISTE")));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "erp.fdb"));
}

// EveryStatementOfTheAgentRunsOnTheSchema depends on this behaviour: if RunIsql returned normally
// on an unknown column, broken statements there would go unnoticed.
TEST_F(SchemaTest, RunIsqlRaisesOnAFailingStatement) {
  const auto database = CreateTestDatabase(dir_.path());
  EXPECT_THROW(RunIsql(database, "SELECT Coluna_Inexistente FROM TNFeNota;"), TestDatabaseError);
}

// Two default-constructed TempDirs must get different paths. The nested a/b folders check that
// removal also takes a non-empty tree.
TEST(TempDirTest, FolderExistsWhileAliveAndIsRemovedWithItsContent) {
  std::filesystem::path kept;
  {
    TempDir first;
    TempDir second;
    // Copies the path out, because both TempDirs are destroyed at the closing brace before the
    // final check.
    kept = first.path();
    EXPECT_TRUE(std::filesystem::is_directory(kept));
    EXPECT_NE(first.path(), second.path());
    std::filesystem::create_directories(first / "a" / "b");
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

// Binding the returned port straight away must succeed, which shows that FreeTcpPort released it
// and nothing else holds it on 127.0.0.1.
TEST(FreeTcpPortTest, PortCanBeBoundOnLoopback) {
  const int port = FreeTcpPort();
  ASSERT_GT(port, 0);
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // htons puts the port into network byte order, the order sin_port holds; the cast narrows the
  // int to the 16 bits of a TCP port.
  address.sin_port = htons(static_cast<uint16_t>(port));
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
}

}  // namespace
}  // namespace tessaran::testing
