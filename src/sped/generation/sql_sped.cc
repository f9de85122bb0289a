/*
 * Holds the SQL text that SPED generation reads its data with, a few functions that build period
 * conditions and the inventory query, and, for each query, a table that ties each result column
 * name to the member of the row struct it fills. The note and item queries stop after their FROM
 * and JOIN clauses, with no WHERE or ORDER BY. The condition functions return a bare condition,
 * and the order strings start with a space, so the pieces can be joined into one statement.
 * kNotasEntrada also holds a %d that has to be replaced, before the text is run, with the largest
 * XML size in bytes to return. A name in a column table has to match the alias or column that its
 * query gives. Every string, table and span here is const.
 */
#include "sped/generation/sql_sped.h"

#include "erp/documento_fiscal.h"
#include "foundation/date_utils.h"
#include "foundation/format.h"
#include "foundation/str_utils.h"
#include "sped/generation/linhas_sped.h"

namespace sql_sped {

// Every join is LEFT, so a person with no city, state or country still comes, with a null
// CodigoIBGE, UF or Pais. The country is reached through the state's Pais code, not through the
// city.
const char* const kClientes =
    "SELECT Cli.IdPessoa AS IdCliente, Cli.Nome, Cli.Pessoa, Cli.CpfCnpj, Cli.RGIE, Cid.CodigoIBGE, Pai.Codigo Pais,\n"
    "       Cli.Endereco, Cli.Numero, Cli.Complemento, Cli.Bairro, Cli.Cep, Cid.UF\n"
    "FROM TGerPessoa Cli\n"
    "LEFT JOIN TGerCidade Cid ON Cid.IdCidade = Cli.IdCidade\n"
    "LEFT JOIN TGerEstados Etd ON Etd.UF = Cid.UF\n"
    "LEFT JOIN TGerPaises Pai ON Pai.Sigla = Etd.Pais";

// Fcd.Tipo is aliased Pessoa, and the other columns take the same names as in kClientes, so a
// supplier row fills TLinhaParticipante just as a client row does, apart from its id column.
const char* const kFornecedores =
    "SELECT Fcd.IdFornecedor, Fcd.Nome, Fcd.Tipo AS Pessoa, Fcd.CpfCnpj, Fcd.RGIE, Cid.CodigoIBGE, Pai.Codigo AS Pais,\n"
    "       Fcd.Endereco, Fcd.Numero, Fcd.Complemento, Fcd.Bairro, Fcd.Cep, Cid.UF\n"
    "FROM TPagFornecedor Fcd\n"
    "LEFT JOIN TGerCidade Cid ON Cid.IdCidade = Fcd.IdCidade\n"
    "LEFT JOIN TGerEstados Etd ON Etd.UF = Cid.UF\n"
    "LEFT JOIN TGerPaises Pai ON Pai.Sigla = Etd.Pais";

// TEstUnidadeMedida is joined twice under two aliases: UMD describes the packaging unit and Und
// describes the taxed unit. Both are LEFT joins, so a product whose unit has no row keeps a null
// description.
const char* const kProdutos =
    "SELECT Pdt.IdProduto, Pdt.Descricao, Pdt.Embalagem, UMD.Descricao AS EmbalagemDescricao, Pdt.UnidadeTributada,\n"
    "       Und.Descricao AS UnidadeTributadaDescricao, Pdt.UndTributadaQtde AS TribQtde, Pdt.CodBarras, Pdt.CodNcm,\n"
    "       Pdt.Matricula,\n"
    "       Grp.IdGrupo AS Grupo_ID, Grp.Descricao AS Grupo_Descricao, Grp.Tipo_Produto as Grupo_Tipo_Produto,\n"
    "       Grp.IdTipo AS Grupo_IdTipo, Grp.Tipo AS Grupo_Tipo, Grp.GrupoBalanca AS Grupo_Balanca\n"
    "FROM TEstProduto Pdt\n"
    "LEFT JOIN TEstSubGrupo Sub ON Sub.IdSubGrupo = Pdt.IdSubGrupo\n"
    "LEFT JOIN TEstGrupo Grp ON Grp.IdGrupo = Sub.IdGrupo\n"
    "LEFT JOIN TEstUnidadeMedida UMD ON UMD.abreviatura = Pdt.Embalagem\n"
    "LEFT JOIN TEstUnidadeMedida Und ON Und.Abreviatura = Pdt.UnidadeTributada";

const char* const kCFOP =
    "Select *\n"
    "From  TGerCFOP";

// Each row gives the CST and CFOP for one combination of operation, group type, ICMS type and
// interstate flag.
const char* const kCompraTributacao =
    "SELECT Ite.IdOperacao, Ite.IdGrupoTipo, Ite.TipoICMS, Ite.Interestadual, Ite.SituacaoTributaria, Ite.CFOP\n"
    "From TNFNOperacaoTributacao Ite";

const char* const kPisCofins =
    "SELECT grp.Empresa, grp.IdGrupoPisCofins, grp.entrada_pis_cst, grp.entrada_pis_aliq, grp.entrada_cofins_cst,\n"
    "       grp.entrada_cofins_aliq, grp.saida_pis_cst, grp.saida_pis_aliq, grp.saida_cofins_cst, grp.saida_cofins_aliq\n"
    "FROM TEstGrupoPisCofins grp";

const char* const kNCM = "SELECT * FROM TEstNCM";

const char* const kGrupoICMS = "SELECT * FROM TEstTributacao";

// IDOPERACAO is aliased COD_NAT here and in kTipoOperacao, so a nature row and an operation type
// row share that column name and value.
const char* const kNatOperacao = "SELECT N.IDNATUREZA, N.IDGRUPOICMS, N.IDOPERACAO COD_NAT FROM TESTNATUREZATIPOOPERACAO N";

const char* const kTipoOperacao = "SELECT T.IDOPERACAO COD_NAT, T.DESCRICAO FROM TESTTIPOOPERACAO T";

// The documents' queries select only what the file takes: the engine sorts a row at the declared width
// of every column it carries, and the error columns of notes and items (2,000 characters each) made a
// large month's sort files gigabytes long.
const char* const kNotasEntrada =
    "SELECT Nta.IdNota, Nta.IdOperacao, Nta.IdFornecedor, Nta.IdSped, Cd1.UF, Cd1.CodigoIBGE Cod_Mun_Dest,\n"
    "       Cd2.CodigoIBGE Cod_Mun_Orig, Nta.Nota AS Numero, Nta.ChaveAcesso, Nta.Modelo, Nta.Serie,\n"
    "       Nta.TipoPagamento, Nta.DataSped, Nta.DataEmissao, Nta.DataChegada, Nta.Descontos, Nta.TotalNota,\n"
    "       Nta.TotalProdutos, Nta.FreteNotaTipo, Nta.FreteNotaValor, Nta.Seguro, Nta.FCPSTRecolhidoValor,\n"
    "       COALESCE(Nta.Outros, 0) + COALESCE(Nta.Despesas, 0) As Outros,\n"
    "       Nta.IcmsCST, Nta.IcmsBaseCalculo, Nta.IcmsAliquota, Nta.IcmsValor, Nta.IcmsSTBaseCalculo,\n"
    "       Nta.IcmsSTValor, Nta.IPIValor, Nta.EntradaSaida, Nta.TIPOLIGACAO, Nta.GRUPOTENSAO,\n"
    "       Nta.SERVICOSNAOTRIBUTADOSICMS, Nta.VALORCOBRADOPARATERCEIROS, Nta.VALORPIS, Nta.VALORCOFINS,\n"
    "       Nta.VALOROPERACAO, Nta.CLASSECONSUMO, Nta.VALORREDUCAOBASECALCULO, Nta.TIPOASSINANTE, Nta.Despesas,\n"
    "       Nta.CFOP, CASE WHEN OCTET_LENGTH(Nta.XML) <= %d THEN Nta.XML END AS XML,\n"
    "       COALESCE(OCTET_LENGTH(Nta.XML), 0) AS TamanhoXML\n"
    "FROM TNFNNota Nta\n"
    "JOIN TPagFornecedor Fcd ON (Fcd.IdFornecedor = Nta.IdFornecedor)\n"
    "JOIN TGerCidade Cd1 ON (Cd1.IdCidade = Fcd.IdCidade)\n"
    "JOIN TNFNOperacao Opr ON (Opr.IdOperacao = Nta.IdOperacao)\n"
    "JOIN TGerEmpresa Emp ON (Emp.Codigo = Nta.Empresa)\n"
    "JOIN TGerCidade Cd2 ON (Cd2.IdCidade = Emp.IdCidade)\n";

// The product-company row is the note's company's: joined on the product alone, an item would come
// once per company that has the product.
const char* const kItensEntrada =
    "SELECT Nta.IdNota, Mvt.IdMovimento, Mvt.IdProduto, Est.IdProdutoPrincipal, Est.Descricao, Pdt.CFOP, Mvt.Qtde,\n"
    "       Mvt.TotalBruto, Mvt.Desconto, Mvt.TotalLiquido, Est.Embalagem, Est.QtdeEmbalagem,\n"
    "       Est.UnidadeTributada AS TribEmbalagem, Est.UndTributadaQtde AS TribQtde, Grp.IdTipo As IdGrupoTipo,\n"
    "       CAST(COALESCE(Est.IdTributacao, Ncm.IdGrupoIcms) AS INTEGER) AS IdGrupoICMS,\n"
    "       CAST(COALESCE(Tr1.Tipo, Tr2.Tipo) AS INTEGER) AS TipoICMS, pro2.IdGrupoPisCofins, Pdt.CSTIcms,\n"
    "       Pdt.IcmsBaseCalculo, Pdt.IcmsAliquota, Pdt.IcmsValor, Pdt.IcmsReducao, Pdt.ICMSpCredSN,\n"
    "       Pdt.ICMSvCredICMSSN, Pdt.IcmsSubBaseCalculo, Pdt.IcmsSubAliquota, Pdt.IcmsSubValor,\n"
    "       Pdt.FCPSTRecolhidoValor, Pdt.IPICST, Pdt.IPIPercentual, Pdt.IPIValor, Mvt.TotalBruto AS IPIBaseCalculo,\n"
    "       Pdt.PisCST, Pdt.PisBaseCalculo, Pdt.PisAliquota, Pdt.PisValor, Pdt.CofinsCST, Pdt.CofinsBaseCalculo,\n"
    "       Pdt.CofinsAliquota, Pdt.CofinsValor, Pdt.Outros, Pdt.Seguro, Pdt.Acrescimo, Pdt.FreteNota, Pdt.XML_NITEM\n"
    "FROM TNFNNota Nta\n"
    "LEFT JOIN TEstProdutoMovimento Mvt ON Nta.Empresa = Mvt.Empresa AND Nta.IdNota = Mvt.IdNotaEntrada\n"
    "LEFT JOIN TNFNProduto Pdt ON Pdt.Empresa = Mvt.Empresa AND Pdt.IdMovimento = Mvt.IdMovimento\n"
    "LEFT JOIN TEstProduto Est ON Est.IdProduto = Mvt.IdProduto\n"
    "LEFT JOIN TEstProdutoEmpresa pro2 ON pro2.IdProduto = Mvt.IdProduto AND pro2.Empresa = Nta.Empresa\n"
    "LEFT JOIN TEstNCM Ncm ON Ncm.Codigo = Est.CodNCM AND Excecao = 0\n"
    "LEFT JOIN TEstSubGrupo Sub ON Sub.IdSubGrupo = Est.IdSubGrupo\n"
    "LEFT JOIN TEstGrupo Grp ON Grp.IdGrupo = Sub.IdGrupo\n"
    "LEFT JOIN TEstTributacao Tr1 ON Tr1.IdTributacao = Est.IdTributacao\n"
    "LEFT JOIN TEstTributacao Tr2 ON Tr2.IdTributacao = Ncm.IdGrupoICMS\n"
    "LEFT JOIN TNFNOperacao Opr ON Opr.IdOperacao = Nta.IdOperacao";

// The note table is read alone. Numero falls back to 0 when nNF is null. TotalBruto adds the note
// value and the discount with each null taken as 0, e.g. TT_VNF 90 and TT_VDesc 10 give 100. Valor
// is TT_VNF as stored, so it stays null when that column is null.
const char* const kNotasEmitidas =
    "SELECT Nta.IdNota, Nta.IdFornecedor, Nta.IdCliente, Nta.IdNatureza, Nta.Data_Emissao AS DataEmissao,\n"
    "       Nta.DataSPED, Nta.Modelo, Nta.Serie, Nta.Chave, COALESCE(Nta.nNF, 0) AS Numero, Nta.Status,\n"
    "       Nta.TT_VPROD, COALESCE(Nta.TT_VNF, 0) + COALESCE(Nta.TT_VDesc, 0) TotalBruto, Nta.TT_VNF AS Valor,\n"
    "       Nta.TT_VDesc AS Desconto, Nta.TT_VFrete, Nta.TT_VSeg, Nta.TT_VOutro, Nta.TT_VBC, Nta.TT_VICMS,\n"
    "       Nta.TT_VBCST, Nta.TT_VST, Nta.TT_VIPI, Nta.TT_VPIS, Nta.TT_VCOFINS, Nta.TipoVenda\n"
    "FROM TNFENota Nta\n";

// The joins to the product, the product master and the tax row are inner, so an item without a
// matching TEstProduto, or without a tax row on company, note and sequence, is not returned.
// IdGrupoICMS and TipoICMS take the product's own taxation first and otherwise the group of its
// NCM row with Excecao = 0. ICMS_CST holds the CSOSN when that is non-zero and the CST otherwise:
// CSOSN 102 gives 102, while CSOSN 0 or null gives the CST.
const char* const kItensEmitidos =
    "SELECT Nta.IdNota, Pdt.Sequencia, Est.IdProduto, Pdt.Qtde, Pdt.TotalBruto, Pdt.Desconto, Pdt.Acrescimo,\n"
    "       Pdt.VSEG, Pdt.VII, Pdt.VFRETE, Pdt.VOUTRO, Est.Descricao, Est.Embalagem, Tri.CFOP,\n"
    "       CAST(COALESCE(Est.IdTributacao, Ncm.IdGrupoIcms) AS INTEGER) AS IdGrupoICMS,\n"
    "       CAST(COALESCE(Tr1.Tipo, Tr2.Tipo) AS INTEGER) AS TipoICMS,\n"
    "       CASE WHEN COALESCE(Tri.ICMS_CSOSN, 0) = 0 THEN Tri.ICMS_CST ELSE Tri.ICMS_CSOSN END AS ICMS_CST,\n"
    "       Tri.ICMS_VBC, Tri.ICMS_PIcms, Tri.ICMS_VIcms, Tri.ICMS_ST_VBCST Icms_VBCST,\n"
    "       Tri.ICMS_ST_PICMSST Icms_PIcmsST, Tri.ICMS_ST_VICMSST Icms_VIcmsST, Tri.IPI_CST, Tri.IPI_VBC,\n"
    "       Tri.PIS_CST, Tri.PIS_VBC, Tri.PIS_VPIS, Tri.COFINS_CST, Tri.COFINS_VBC, Tri.COFINS_VCOFINS\n"
    "FROM TNFENota Nta\n"
    "JOIN TNFEProdutos Pdt ON (Pdt.Empresa = Nta.Empresa AND Pdt.IdNota = Nta.IdNota)\n"
    "JOIN TEstProduto Est ON (Est.IdProduto=Pdt.CodigoProduto)\n"
    "LEFT JOIN TEstNCM Ncm ON Ncm.Codigo = Est.CodNCM AND Excecao = 0\n"
    "LEFT JOIN TEstTributacao Tr1 ON Tr1.IdTributacao = Est.IdTributacao\n"
    "LEFT JOIN TEstTributacao Tr2 ON Tr2.IdTributacao = Ncm.IdGrupoICMS\n"
    "JOIN TestProdutoMovimentoTributos Tri ON (Pdt.Empresa = Tri.Empresa AND Pdt.IdNota = Tri.IdNota AND "
    "Pdt.Sequencia = Tri.IdSeQuencia)";

// A file is the same every time it is made from the same rows: notes, movements and items in a
// fixed order. The purchases are sorted by the engine; the issued notes and their items, the bulk of a
// month, are read unsorted and put in that order in memory, which spares the engine a sort of every
// item through its temporary files.
const char* const kOrdemNotas = " ORDER BY Nta.IdNota";
// Orders purchase items by note and then by movement. Its first key is the one kOrdemNotas sorts
// by, so the items come grouped by note in the same order as the notes.
const char* const kOrdemItensEntrada = " ORDER BY Nta.IdNota, Mvt.IdMovimento";

// A light read of purchase notes: id, number and key only. Opr is joined so that
// CondicaoComprasDoPeriodo, which tests Opr.MovimentaEstoqueContabil, can follow this text.
const char* const kConferenciaNotasEntrada =
    "SELECT Nta.IdNota, Nta.Nota, Nta.ChaveAcesso FROM TNFNNota Nta\n"
    "LEFT JOIN TNFNOperacao Opr ON Opr.IdOperacao = Nta.IdOperacao\n";

// Uses the same note and item join as kItensEmitidos but none of its product or tax joins. An item
// that those inner joins drop is therefore still listed here.
const char* const kConferenciaItensEmitidos =
    "SELECT Pdt.IdNota, Pdt.Sequencia, Pdt.CodigoProduto FROM TNFENota Nta\n"
    "JOIN TNFEProdutos Pdt ON (Pdt.Empresa = Nta.Empresa AND Pdt.IdNota = Nta.IdNota)\n";

// Builds the item query for one inventory of one company. Each inventory row is reported under its
// main product, through Inv.IdProdutoPrincipal. The inner join to the product and the test
// Pdt.Ativo = 'S' drop rows whose product is missing or inactive, so an inventory whose products
// are all inactive returns no rows. uf is quoted as text; empresa and id_inventario are placed as
// integers.
std::string Inventario(std::string_view uf, int empresa, int id_inventario) {
  // AliqIcms is the sale rate of the taxation row for the state uf. The row is found through the
  // product's own taxation or, failing that, its NCM group, and AliqIcms is 0 when no such row
  // exists. TipoICMS falls back the same way, through Tr1 and then Tr2.
  return Format(
      "SELECT Pdt.IdProduto, Pdt.Descricao, Pdt.Embalagem, Pdt.QtdeEmbalagem,\n"
      "       Und.Descricao AS UnidadeTributadaDescricao, Pdt.UnidadeTributada, Pdt.UndTributadaQtde TribQtde,\n"
      "       Pdt.CodBarras, Pdt.CodNCM, Grp.IdGrupo AS Grupo_ID, Grp.Tipo_Produto AS Grupo_Tipo_Produto,\n"
      "       Grp.IdTipo AS Grupo_IdTipo, Grp.Tipo AS Grupo_Tipo, Grp.Descricao AS Grupo_Descricao,\n"
      "       Grp.GrupoBalanca AS Grupo_Balanca, Umd.Descricao AS EmbalagemDescricao, Inv.Qtde, Inv.Custo,\n"
      "       CAST(COALESCE(Tr1.Tipo, Tr2.Tipo) AS INTEGER) AS TipoICMS, COALESCE(Alq.AliqVenda, 0) AS AliqIcms\n"
      "FROM TSPDInventarioProduto Inv\n"
      "JOIN TEstProduto Pdt ON Pdt.IdProduto = Inv.IdProdutoPrincipal\n"
      "LEFT JOIN TEstSubGrupo Sub ON Sub.IdSubGrupo = Pdt.IdSubGrupo\n"
      "LEFT JOIN TEstUnidadeMedida Umd ON Umd.Abreviatura = Pdt.Embalagem\n"
      "LEFT JOIN TEstUnidadeMedida Und ON Und.Abreviatura = Pdt.UnidadeTributada\n"
      "LEFT JOIN TEstGrupo Grp ON Grp.IdGrupo = Sub.IdGrupo\n"
      "LEFT JOIN TEstNCM Ncm ON Ncm.Codigo = Pdt.CodNCM AND Ncm.Excecao = 0\n"
      "LEFT JOIN TEstTributacao Tr1 ON Tr1.IdTributacao = Pdt.IdTributacao\n"
      "LEFT JOIN TEstTributacao Tr2 ON Tr2.IdTributacao = Ncm.IdGrupoICMS\n"
      "LEFT JOIN TEstTributacaoEstados Alq ON Alq.IdTributacao = COALESCE(Pdt.IdTributacao, Ncm.IdGrupoICMS)\n"
      "     AND Alq.Estado = %s\n"
      "WHERE Inv.Empresa = %d AND Inv.IdInventario = %d AND Pdt.Ativo = 'S'",
      QuotedStr(uf), empresa, id_inventario);
}

// Builds a half-open range from midnight of inicio's day to midnight after fim's day, so times on
// the last day count. For example, inicio 01/03 10:00 and fim 31/03 15:30 give coluna >= 01/03 AND
// coluna < 01/04, which takes in 31/03 23:59.
std::string CondicaoPeriodo(std::string_view coluna, TDateTime inicio, TDateTime fim) {
  // A TDateTime counts days as whole units, so DateOf(fim) + 1 is the next day's midnight. DateOf
  // on both ends discards any time of day in the arguments.
  return Format("(%s >= %s AND %s < %s)", coluna, QuotedSQLDate(DateOf(inicio)), coluna,
                QuotedSQLDate(DateOf(fim) + 1));
}

// Selects one company's purchases by their SPED date, keeping only notes whose operation moves
// accounting stock, that are not marked IgnoradaSped and whose situation is CONCLUIDA. It names
// the aliases Nta and Opr, which kNotasEntrada, kItensEntrada and kConferenciaNotasEntrada all
// join.
std::string CondicaoComprasDoPeriodo(int empresa, TDateTime inicio, TDateTime fim) {
  return Format(
      "Nta.Empresa = %d AND Opr.MovimentaEstoqueContabil = 'S' AND Nta.IgnoradaSped = 'N' AND %s AND "
      "Nta.Situacao = 'CONCLUIDA'",
      empresa, CondicaoPeriodo("Nta.DataSPED", inicio, fim));
}

// Selects one company's issued notes by their SPED date whose Status is authorised, cancelled or
// voided. The three situations are turned into the list placed after IN. Only the alias Nta is
// named, which every issued-note query here has.
std::string CondicaoEmitidasDoPeriodo(int empresa, TDateTime inicio, TDateTime fim) {
  using S = TSituacaoDocumento;
  return Format("Nta.Empresa=%d AND %s AND Nta.Status IN %s", empresa, CondicaoPeriodo("Nta.DataSPED", inicio, fim),
                SituacoesParaSQL({S::Autorizada, S::Cancelada, S::Inutilizada}));
}

}  // namespace sql_sped

// ---------------------------------------------------------------- columns of each query

namespace {

using P = TLinhaParticipante;
// Each entry pairs a name that kClientes selects with the TLinhaParticipante member it fills.
// IdCliente fills Id.
const TColuna<P> kColunasClientes[] = {
    {"IdCliente", &P::Id},          {"Nome", &P::Nome},           {"Pessoa", &P::Pessoa},
    {"CpfCnpj", &P::CpfCnpj},       {"RGIE", &P::RGIE},           {"CodigoIBGE", &P::CodigoIBGE},
    {"Pais", &P::Pais},             {"Endereco", &P::Endereco},   {"Numero", &P::Numero},
    {"Complemento", &P::Complemento}, {"Bairro", &P::Bairro},     {"Cep", &P::Cep},
    {"UF", &P::UF},
};
// Fills the same struct as kColunasClientes. It differs only in its first name, IdFornecedor,
// which also fills Id.
const TColuna<P> kColunasFornecedores[] = {
    {"IdFornecedor", &P::Id},       {"Nome", &P::Nome},           {"Pessoa", &P::Pessoa},
    {"CpfCnpj", &P::CpfCnpj},       {"RGIE", &P::RGIE},           {"CodigoIBGE", &P::CodigoIBGE},
    {"Pais", &P::Pais},             {"Endereco", &P::Endereco},   {"Numero", &P::Numero},
    {"Complemento", &P::Complemento}, {"Bairro", &P::Bairro},     {"Cep", &P::Cep},
    {"UF", &P::UF},
};

using Pr = TLinhaProduto;
// These are the fourteen columns that kProdutos and Inventario both select. A macro lets two array
// initialisers share one list, and the #undef below keeps it local to these two tables.
#define COLUNAS_PRODUTO_COMUNS                                                                          \
  {"IdProduto", &Pr::IdProduto}, {"Descricao", &Pr::Descricao}, {"Embalagem", &Pr::Embalagem},          \
      {"EmbalagemDescricao", &Pr::EmbalagemDescricao}, {"UnidadeTributada", &Pr::UnidadeTributada},     \
      {"UnidadeTributadaDescricao", &Pr::UnidadeTributadaDescricao}, {"CodBarras", &Pr::CodBarras},     \
      {"CodNcm", &Pr::CodNcm}, {"Grupo_ID", &Pr::GrupoId}, {"Grupo_Descricao", &Pr::GrupoDescricao},   \
      {"Grupo_Tipo_Produto", &Pr::GrupoTipoProduto}, {"Grupo_IdTipo", &Pr::GrupoIdTipo},               \
      {"Grupo_Tipo", &Pr::GrupoTipo}, {"Grupo_Balanca", &Pr::GrupoBalanca}
// On top of the shared columns, the product list adds Matricula and TribQtde, both selected only
// by kProdutos among these two queries.
const TColuna<Pr> kColunasProdutos[] = {COLUNAS_PRODUTO_COMUNS, {"Matricula", &Pr::Matricula},
                                        {"TribQtde", &Pr::TribQtde}};
// Adds the packaging quantity, the counted quantity and cost, the ICMS type and the state rate
// that Inventario selects. It has no Matricula, which Inventario does not select.
const TColuna<Pr> kColunasInventario[] = {
    COLUNAS_PRODUTO_COMUNS,          {"QtdeEmbalagem", &Pr::QtdeEmbalagem}, {"TribQtde", &Pr::TribQtde},
    {"Qtde", &Pr::Qtde},             {"Custo", &Pr::Custo},                 {"TipoICMS", &Pr::TipoICMS},
    {"AliqIcms", &Pr::AliqIcms},
};
#undef COLUNAS_PRODUTO_COMUNS

using NE = TLinhaNotaEntrada;
// Outros arrives already summed with Despesas by the SQL, and Despesas also comes alone: Outros 5
// and Despesas 3 give Outros 8 and Despesas 3. XML has no entry here. TamanhoXML carries its size
// in bytes, and 0 when it is null.
const TColuna<NE> kColunasNotasEntrada[] = {
    {"IdNota", &NE::IdNota},
    {"IdOperacao", &NE::IdOperacao},
    {"IdFornecedor", &NE::IdFornecedor},
    {"IdSped", &NE::IdSped},
    {"UF", &NE::UF},
    {"Cod_Mun_Dest", &NE::CodMunDest},
    {"Cod_Mun_Orig", &NE::CodMunOrig},
    {"Numero", &NE::Numero},
    {"ChaveAcesso", &NE::ChaveAcesso},
    {"Modelo", &NE::Modelo},
    {"Serie", &NE::Serie},
    {"TipoPagamento", &NE::TipoPagamento},
    {"DataSped", &NE::DataSped},
    {"DataEmissao", &NE::DataEmissao},
    {"DataChegada", &NE::DataChegada},
    {"Descontos", &NE::Descontos},
    {"TotalNota", &NE::TotalNota},
    {"TotalProdutos", &NE::TotalProdutos},
    {"FreteNotaTipo", &NE::FreteNotaTipo},
    {"FreteNotaValor", &NE::FreteNotaValor},
    {"Seguro", &NE::Seguro},
    {"FCPSTRecolhidoValor", &NE::FCPSTRecolhidoValor},
    {"Outros", &NE::Outros},
    {"IcmsCST", &NE::IcmsCST},
    {"IcmsBaseCalculo", &NE::IcmsBaseCalculo},
    {"IcmsAliquota", &NE::IcmsAliquota},
    {"IcmsValor", &NE::IcmsValor},
    {"IcmsSTBaseCalculo", &NE::IcmsSTBaseCalculo},
    {"IcmsSTValor", &NE::IcmsSTValor},
    {"IPIValor", &NE::IPIValor},
    {"EntradaSaida", &NE::EntradaSaida},
    {"TipoLigacao", &NE::TipoLigacao},
    {"GrupoTensao", &NE::GrupoTensao},
    {"ServicosNaoTributadosICMS", &NE::ServicosNaoTributadosICMS},
    {"ValorCobradoParaTerceiros", &NE::ValorCobradoParaTerceiros},
    {"ValorPIS", &NE::ValorPIS},
    {"ValorCOFINS", &NE::ValorCOFINS},
    {"ValorOperacao", &NE::ValorOperacao},
    {"ClasseConsumo", &NE::ClasseConsumo},
    {"ValorReducaoBaseCalculo", &NE::ValorReducaoBaseCalculo},
    {"TipoAssinante", &NE::TipoAssinante},
    {"Despesas", &NE::Despesas},
    {"CFOP", &NE::CFOP},
    {"TamanhoXML", &NE::TamanhoXML},
};

using IE = TLinhaItemEntrada;
// kItensEntrada reaches the movement and item tables through LEFT joins, so a note with no
// movement gives one row whose item members come from nulls. IPIBaseCalculo is the movement's
// TotalBruto, not a stored IPI base.
const TColuna<IE> kColunasItensEntrada[] = {
    {"IdNota", &IE::IdNota},
    {"IdMovimento", &IE::IdMovimento},
    {"IdProduto", &IE::IdProduto},
    {"IdProdutoPrincipal", &IE::IdProdutoPrincipal},
    {"Descricao", &IE::Descricao},
    {"CFOP", &IE::CFOP},
    {"Qtde", &IE::Qtde},
    {"TotalBruto", &IE::TotalBruto},
    {"Desconto", &IE::Desconto},
    {"TotalLiquido", &IE::TotalLiquido},
    {"Embalagem", &IE::Embalagem},
    {"QtdeEmbalagem", &IE::QtdeEmbalagem},
    {"TribEmbalagem", &IE::TribEmbalagem},
    {"TribQtde", &IE::TribQtde},
    {"IdGrupoTipo", &IE::IdGrupoTipo},
    {"IdGrupoICMS", &IE::IdGrupoICMS},
    {"TipoICMS", &IE::TipoICMS},
    {"IdGrupoPisCofins", &IE::IdGrupoPisCofins},
    {"CSTIcms", &IE::CSTIcms},
    {"IcmsBaseCalculo", &IE::IcmsBaseCalculo},
    {"IcmsAliquota", &IE::IcmsAliquota},
    {"IcmsValor", &IE::IcmsValor},
    {"IcmsReducao", &IE::IcmsReducao},
    {"ICMSpCredSN", &IE::ICMSpCredSN},
    {"ICMSvCredICMSSN", &IE::ICMSvCredICMSSN},
    {"IcmsSubBaseCalculo", &IE::IcmsSubBaseCalculo},
    {"IcmsSubAliquota", &IE::IcmsSubAliquota},
    {"IcmsSubValor", &IE::IcmsSubValor},
    {"FCPSTRecolhidoValor", &IE::FCPSTRecolhidoValor},
    {"IPICST", &IE::IPICST},
    {"IPIPercentual", &IE::IPIPercentual},
    {"IPIValor", &IE::IPIValor},
    {"IPIBaseCalculo", &IE::IPIBaseCalculo},
    {"PisCST", &IE::PisCST},
    {"PisBaseCalculo", &IE::PisBaseCalculo},
    {"PisAliquota", &IE::PisAliquota},
    {"PisValor", &IE::PisValor},
    {"CofinsCST", &IE::CofinsCST},
    {"CofinsBaseCalculo", &IE::CofinsBaseCalculo},
    {"CofinsAliquota", &IE::CofinsAliquota},
    {"CofinsValor", &IE::CofinsValor},
    {"Outros", &IE::Outros},
    {"Seguro", &IE::Seguro},
    {"Acrescimo", &IE::Acrescimo},
    {"FreteNota", &IE::FreteNota},
    {"XML_NITEM", &IE::XML_NITEM},
};

using NS = TLinhaNotaEmitida;
// Numero is 0 for a note without nNF, and TotalBruto is the note value plus the discount, both as
// computed in kNotasEmitidas.
const TColuna<NS> kColunasNotasEmitidas[] = {
    {"IdNota", &NS::IdNota},         {"IdFornecedor", &NS::IdFornecedor}, {"IdCliente", &NS::IdCliente},
    {"IdNatureza", &NS::IdNatureza}, {"DataEmissao", &NS::DataEmissao},   {"DataSPED", &NS::DataSPED},
    {"Modelo", &NS::Modelo},         {"Serie", &NS::Serie},               {"Chave", &NS::Chave},
    {"Numero", &NS::Numero},         {"Status", &NS::Status},             {"TipoVenda", &NS::TipoVenda},
    {"TT_VPROD", &NS::TT_VPROD},     {"TotalBruto", &NS::TotalBruto},     {"Valor", &NS::Valor},
    {"Desconto", &NS::Desconto},     {"TT_VFRETE", &NS::TT_VFRETE},       {"TT_VSEG", &NS::TT_VSEG},
    {"TT_VOUTRO", &NS::TT_VOUTRO},   {"TT_VBC", &NS::TT_VBC},             {"TT_VICMS", &NS::TT_VICMS},
    {"TT_VBCST", &NS::TT_VBCST},     {"TT_VST", &NS::TT_VST},             {"TT_VIPI", &NS::TT_VIPI},
    {"TT_VPIS", &NS::TT_VPIS},       {"TT_VCOFINS", &NS::TT_VCOFINS},
};

using IS = TLinhaItemEmitido;
// ICMS_CST may hold a CSOSN, which kItensEmitidos chooses over the CST whenever the CSOSN is
// non-zero.
const TColuna<IS> kColunasItensEmitidos[] = {
    {"IdNota", &IS::IdNota},
    {"Sequencia", &IS::Sequencia},
    {"IdProduto", &IS::IdProduto},
    {"Descricao", &IS::Descricao},
    {"Qtde", &IS::Qtde},
    {"Embalagem", &IS::Embalagem},
    {"IdGrupoICMS", &IS::IdGrupoICMS},
    {"TipoICMS", &IS::TipoICMS},
    {"CFOP", &IS::CFOP},
    {"ICMS_CST", &IS::ICMS_CST},
    {"ICMS_PICMS", &IS::ICMS_PICMS},
    {"ICMS_VBC", &IS::ICMS_VBC},
    {"ICMS_VICMS", &IS::ICMS_VICMS},
    {"ICMS_VBCST", &IS::ICMS_VBCST},
    {"ICMS_PICMSST", &IS::ICMS_PICMSST},
    {"ICMS_VICMSST", &IS::ICMS_VICMSST},
    {"IPI_CST", &IS::IPI_CST},
    {"IPI_VBC", &IS::IPI_VBC},
    {"PIS_CST", &IS::PIS_CST},
    {"PIS_VBC", &IS::PIS_VBC},
    {"PIS_VPIS", &IS::PIS_VPIS},
    {"COFINS_CST", &IS::COFINS_CST},
    {"COFINS_VBC", &IS::COFINS_VBC},
    {"COFINS_VCOFINS", &IS::COFINS_VCOFINS},
    {"TotalBruto", &IS::TotalBruto},
    {"Desconto", &IS::Desconto},
    {"VFRETE", &IS::VFRETE},
    {"VSEG", &IS::VSEG},
    {"VII", &IS::VII},
    {"Acrescimo", &IS::Acrescimo},
    {"VOUTRO", &IS::VOUTRO},
};

using CT = TLinhaCompraTributacao;
// One row for each combination of operation, group type, ICMS type and interstate flag, mapping
// that combination to its CST and CFOP.
const TColuna<CT> kColunasCompraTributacao[] = {
    {"IdOperacao", &CT::IdOperacao},       {"IdGrupoTipo", &CT::IdGrupoTipo},
    {"TipoICMS", &CT::TipoICMS},           {"Interestadual", &CT::Interestadual},
    {"SituacaoTributaria", &CT::SituacaoTributaria}, {"CFOP", &CT::CFOP},
};

using PC = TLinhaPisCofins;
// Each PIS/COFINS group row carries a separate CST and rate for entries and for outputs, for each
// company.
const TColuna<PC> kColunasPisCofins[] = {
    {"Empresa", &PC::Empresa},
    {"IdGrupoPisCofins", &PC::IdGrupoPisCofins},
    {"entrada_pis_cst", &PC::EntradaPisCST},
    {"entrada_pis_aliq", &PC::EntradaPisAliq},
    {"entrada_cofins_cst", &PC::EntradaCofinsCST},
    {"entrada_cofins_aliq", &PC::EntradaCofinsAliq},
    {"saida_pis_cst", &PC::SaidaPisCST},
    {"saida_pis_aliq", &PC::SaidaPisAliq},
    {"saida_cofins_cst", &PC::SaidaCofinsCST},
    {"saida_cofins_aliq", &PC::SaidaCofinsAliq},
};

using NO = TLinhaNatOperacao;
// Ties a nature to its ICMS group and, through COD_NAT, to the operation type that
// kColunasTipoOperacao describes.
const TColuna<NO> kColunasNatOperacao[] = {
    {"IdNatureza", &NO::IdNatureza}, {"IdGrupoICMS", &NO::IdGrupoICMS}, {"COD_NAT", &NO::CodNat}};

using TO = TLinhaTipoOperacao;
// COD_NAT is the alias of IDOPERACAO, so it matches the value that kColunasNatOperacao reads.
const TColuna<TO> kColunasTipoOperacao[] = {{"COD_NAT", &TO::CodNat}, {"Descricao", &TO::Descricao}};

using CC = TLinhaConferenciaCompra;
// Reads the three columns of kConferenciaNotasEntrada: id, number and access key.
const TColuna<CC> kColunasConferenciaCompras[] = {
    {"IdNota", &CC::IdNota}, {"Nota", &CC::Nota}, {"ChaveAcesso", &CC::ChaveAcesso}};

using CI = TLinhaConferenciaItem;
// Reads the three columns of kConferenciaItensEmitidos. CodigoProduto is the item's raw product
// code, not joined to TEstProduto.
const TColuna<CI> kColunasConferenciaItensEmitidos[] = {
    {"IdNota", &CI::IdNota}, {"Sequencia", &CI::Sequencia}, {"CodigoProduto", &CI::CodigoProduto}};

}  // namespace

// Each span views one of the namespace-scope arrays above, which have static storage, and carries
// its element count, so callers get the column list without the array type.
const std::span<const TColuna<TLinhaParticipante>> ColunasClientes(kColunasClientes);
const std::span<const TColuna<TLinhaParticipante>> ColunasFornecedores(kColunasFornecedores);
const std::span<const TColuna<TLinhaProduto>> ColunasProdutos(kColunasProdutos);
const std::span<const TColuna<TLinhaProduto>> ColunasInventario(kColunasInventario);
const std::span<const TColuna<TLinhaNotaEntrada>> ColunasNotasEntrada(kColunasNotasEntrada);
const std::span<const TColuna<TLinhaItemEntrada>> ColunasItensEntrada(kColunasItensEntrada);
const std::span<const TColuna<TLinhaNotaEmitida>> ColunasNotasEmitidas(kColunasNotasEmitidas);
const std::span<const TColuna<TLinhaItemEmitido>> ColunasItensEmitidos(kColunasItensEmitidos);
const std::span<const TColuna<TLinhaCompraTributacao>> ColunasCompraTributacao(kColunasCompraTributacao);
const std::span<const TColuna<TLinhaPisCofins>> ColunasPisCofins(kColunasPisCofins);
const std::span<const TColuna<TLinhaNatOperacao>> ColunasNatOperacao(kColunasNatOperacao);
const std::span<const TColuna<TLinhaTipoOperacao>> ColunasTipoOperacao(kColunasTipoOperacao);
const std::span<const TColuna<TLinhaConferenciaCompra>> ColunasConferenciaCompras(kColunasConferenciaCompras);
const std::span<const TColuna<TLinhaConferenciaItem>> ColunasConferenciaItensEmitidos(
    kColunasConferenciaItensEmitidos);
