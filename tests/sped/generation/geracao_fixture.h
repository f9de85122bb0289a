// A month of fiscal data on top of the SPED fixture (February 2025) for the tests of whole
// generations: company 1 (São Paulo, profile A) with purchases of models 55, 06, 22 and 57, NF-e and
// NFC-e sales with a cancelled and a voided note and a return to a supplier, three inventories and
// two acquirers with card receipts; company 7 (Cuiabá, profile B) with other switches, a sale and
// a purchase but no inventory. Each test gets its own copy of the database and an output folder of its own, which
// parameter 478 names for both companies.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "foundation/data/kro_query.h"
#include "foundation/format.h"
#include "sped/generation/sped_fiscal.h"
#include "sped/generation/sped_fixture.h"
#include "support/test_database.h"

namespace sped_testing {

// Purchases of company 1: 1 an NF-e of supplier 10 on term (its XML, a billed note of three
// installments, is set by the test base), items 100 (ST, CFOP 1403: no credit) and 101 (taxed, CFOP
// 1102: credit); 2 an NF-e of series 890 of supplier 11 (MT), cash, item 101 with ST credit; 3 an
// electricity bill (06); 4 a telephone bill (22); 5 a freight document (57); 6 of the next month.
// Company 7 has purchase 7, which its switches leave out.
// Sales of company 1: 1 an NF-e to customer 21 (MT) with ST; 2 an NFC-e of a consumer; 3 cancelled;
// 4 number voided (not written: table 4.1.2 has no such situation since 2023); 5 a return of goods to
// supplier 10; 6 pending and 7 of the next month, neither in the file. Company 7 has sale 10 to customer 20 (SP).
// Inventories of company 1: 1 of 06/2024, 2 of 12/2024 (motive 01: the year-end one, which February's
// file takes), 3 of 03/2025 and 4 of 02/2025 (motive 02, a change of taxation, in its own month's
// file). Company 7 has the data of its month's ICMS obligation (E116), company 1 that of
// its ICMS-ST (E250): its own state's code and revenue code, and Mato Grosso's revenue code. Acquirers of company 1: 40 CIELO with card sales of 100.00 (debit) and 250.50 (credit)
// in the month, no receipt stored yet; 41 REDE with a receipt of 75.25 stored for 02/2025.
inline const char* const kMesSql = R"SQL(
INSERT INTO TSpdContador (IdContador, Nome, CPF, CRC, Endereco, Numero, Bairro, IdCidade, CEP, Telefone, Email)
  VALUES (1, 'Contábil Exata', '52998224725', '1SP123456', 'Rua do Contador', '10', 'Centro', 100, '01001000',
  '(11) 3333-4444', 'contador@exata.com.br');
INSERT INTO TSpdParametros (Empresa, Perfil, IdContador, ContaInventario, MovimentoCartaoAuto, GerarBaseIcmsNormal,
  GerarBaseIcmsSubst, CST_IPI, IcmsStCodObrigacao, IcmsStCodReceita, IcmsStDiaVencimento) VALUES (1, 'A', 1,
  '1.1.04', 'S', 'S', 'S', '49', '002', '063-2', 9);
INSERT INTO TSpdReceitaST (Empresa, UF, CodReceita) VALUES (1, 'MT', '100048');
INSERT INTO TSpdParametros (Empresa, Perfil, IdContador, MovimentoCartaoAuto, CST_IPI, IcmsCodReceita,
  IcmsDiaVencimento) VALUES (7, 'B', 1, 'S', '03', '1112', 10);
INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (101, 'SPEDGERAFATURANOTAS', 'True', 1);
INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (102, 'SPEDGERAITENSMOD65', 'False', 1);
INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (103, 'SPEDGERAINVENTARIO', 'True', 1);
INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (104, 'SPEDGERAPRODUTOS', 'True', 1);
INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (105, 'SPEDGERACARTOES', 'True', 1);
INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (106, 'SPEDAPROVEITACREDITOICMS', 'True', 1);
INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa)
  VALUES (107, 'SPEDDESC_AJ_APUR_ICMS', 'CRÉDITO OUTORGADO', 1);
INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (201, 'SPEDGERAENTRADAS', 'False', 7);
INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (202, 'SPEDGERAITENSMOD55', 'False', 7);
INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (203, 'SPEDCOD_AJ_APUR_ICMS', 'MT000002', 7);
INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (204, 'SPEDGERAINVENTARIO', 'True', 7);

INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Nota, ChaveAcesso, Modelo, Serie, TipoPagamento,
  DataSPED, DataEmissao, DataChegada, TotalNota, TotalProdutos, Descontos, FreteNotaTipo, FreteNotaValor,
  IcmsBaseCalculo, IcmsValor, IPIValor)
  VALUES (1, 1, 1, 10, 12345, '35251111222333000181550010000123451123456786', '55', '1', 1, '2025-02-03',
  '2025-02-01', '2025-02-03', 1029.06, 1000, 5, 0, 10, 545.81, 65.50, 22.56);
INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdNotaEntrada, IdProduto, Qtde, TotalBruto, Desconto,
  TotalLiquido) VALUES (1, 1, 1, 100, 2, 600, 3, 597);
INSERT INTO TNFNProduto (Empresa, IdMovimento, CFOP, CSTIcms, IcmsSubBaseCalculo, IcmsSubAliquota, IcmsSubValor,
  FCPSTRecolhidoValor, PisCST, CofinsCST, XML_NITEM) VALUES (1, 1, '1403', '060', 700, 18, 18, 2, '70', '70', 1);
INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdNotaEntrada, IdProduto, Qtde, TotalBruto, Desconto,
  TotalLiquido) VALUES (1, 2, 1, 101, 4, 400, 2, 398);
INSERT INTO TNFNProduto (Empresa, IdMovimento, CFOP, CSTIcms, IcmsBaseCalculo, IcmsAliquota, IcmsValor, IPICST,
  IPIPercentual, IPIValor, PisCST, PisBaseCalculo, PisAliquota, PisValor, CofinsCST, CofinsBaseCalculo,
  CofinsAliquota, CofinsValor, XML_NITEM)
  VALUES (1, 2, '1102', '000', 398, 18, 71.64, '50', 5, 20, '50', 398, 1.65, 6.57, '50', 398, 7.6, 30.25, 2);

INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Nota, ChaveAcesso, Modelo, Serie, TipoPagamento,
  DataSPED, DataEmissao, DataChegada, TotalNota, TotalProdutos, IcmsBaseCalculo, IcmsValor, IcmsSTBaseCalculo,
  IcmsSTValor)
  VALUES (1, 2, 1, 11, 777, '51250222333444000150558900000007771000007770', '55', '890', 0, '2025-02-28',
  '2025-02-26', '2025-02-28', 157.20, 150, 150, 18, 200, 7.20);
INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdNotaEntrada, IdProduto, Qtde, TotalBruto, TotalLiquido)
  VALUES (1, 3, 2, 101, 10, 150, 150);
INSERT INTO TNFNProduto (Empresa, IdMovimento, CFOP, CSTIcms, IcmsBaseCalculo, IcmsAliquota, IcmsValor,
  IcmsSubBaseCalculo, IcmsSubAliquota, IcmsSubValor, XML_NITEM)
  VALUES (1, 3, '2102', '010', 150, 12, 18, 200, 18, 7.20, 1);

INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Nota, Modelo, Serie, DataSPED, DataEmissao,
  DataChegada, TotalNota, ValorOperacao, IcmsCST, IcmsBaseCalculo, IcmsAliquota, IcmsValor, ClasseConsumo,
  TipoLigacao, GrupoTensao, CFOP, ValorPIS, ValorCOFINS)
  VALUES (1, 3, 1, 10, 4567, '06', '1', '2025-02-12', '2025-02-05', '2025-02-12', 320.40, 320.40, '000', 320.40,
  18, 57.67, '02', 1, '12', '1253', 2.08, 9.61);
INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Nota, Modelo, Serie, DataSPED, DataEmissao,
  DataChegada, TotalNota, ValorOperacao, IcmsCST, IcmsBaseCalculo, IcmsAliquota, IcmsValor, CFOP, TipoAssinante)
  VALUES (1, 4, 1, 10, 998877, '22', 'U', '2025-02-15', '2025-02-10', '2025-02-15', 199.90, 199.90, '000', 199.90,
  25, 49.98, '1303', 1);
INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Nota, ChaveAcesso, Modelo, Serie, DataSPED,
  DataEmissao, DataChegada, TotalNota, ValorCobradoParaTerceiros, FreteNotaTipo, IcmsCST, IcmsBaseCalculo,
  IcmsAliquota, IcmsValor, ValorOperacao, CFOP)
  VALUES (1, 5, 1, 11, 321, '51250222333444000150570010000003211000003210', '57', '1', '2025-02-20', '2025-02-18',
  '2025-02-20', 85, 85, 1, '000', 85, 12, 10.20, 85, '2353');
INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Nota, Modelo, Serie, DataSPED, TotalNota)
  VALUES (1, 6, 1, 10, 888, '55', '1', '2025-03-01', 10);
INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Nota, Modelo, Serie, DataSPED, TotalNota)
  VALUES (7, 7, 1, 10, 999, '55', '1', '2025-02-10', 10);

INSERT INTO TNFeNota (Empresa, IdNota, Status, Modelo, Serie, nNF, Chave, Data_Emissao, DataSPED, IdCliente,
  IdNatureza, TipoVenda, TT_VPROD, TT_VNF, TT_VBC, TT_VICMS, TT_VBCST, TT_VST, TT_VPIS, TT_VCOFINS)
  VALUES (1, 1, 'P', '55', 1, 1001, '35250212345678000195550010000010011000010014', '2025-02-05 10:30:00',
  '2025-02-05', 21, 1, 1, 300, 312.34, 300, 42, 80, 12.34, 4.95, 22.80);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (1, 1, 1, 100, 2, 200);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_VBC, ICMS_PICMS,
  ICMS_VICMS, ICMS_ST_VBCST, ICMS_ST_PICMSST, ICMS_ST_VICMSST, IPI_CST, PIS_CST, PIS_VBC, PIS_VPIS, COFINS_CST,
  COFINS_VBC, COFINS_VCOFINS) VALUES (1, 1, 1, '6403', 10, 200, 12, 24, 80, 18, 12.34, '53', '01', 200, 3.30, '01',
  200, 15.20);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (1, 1, 2, 101, 1, 100);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_VBC, ICMS_PICMS,
  ICMS_VICMS, IPI_CST, PIS_CST, PIS_VBC, PIS_VPIS, COFINS_CST, COFINS_VBC, COFINS_VCOFINS)
  VALUES (1, 1, 2, '6102', 0, 100, 18, 18, '53', '01', 100, 1.65, '01', 100, 7.60);
INSERT INTO TNFeNota (Empresa, IdNota, Status, Modelo, Serie, nNF, Chave, Data_Emissao, DataSPED, IdCliente,
  TT_VPROD, TT_VNF, TT_VBC, TT_VICMS, TT_VST, TT_VPIS)
  VALUES (1, 2, 'P', '65', 2, 501, '35250212345678000195650020000005011000005012', '2025-02-10 18:00:00',
  '2025-02-10', 0, 50, 50, 30, 5.40, 5, 0.83);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (1, 2, 1, 101, 2, 30);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_VBC, ICMS_PICMS,
  ICMS_VICMS) VALUES (1, 2, 1, '5102', 0, 30, 18, 5.40);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (1, 2, 2, 100, 1, 20);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST) VALUES (1, 2, 2, '5405', 60);
INSERT INTO TNFeNota (Empresa, IdNota, Status, Modelo, Serie, nNF, Chave, Data_Emissao, DataSPED, IdCliente, TT_VNF)
  VALUES (1, 3, 'C', '55', 1, 1002, '35250212345678000195550010000010021000010020', '2025-02-11 08:00:00',
  '2025-02-11', 20, 99);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (1, 3, 1, 101, 1, 99);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_VBC, ICMS_PICMS,
  ICMS_VICMS) VALUES (1, 3, 1, '5102', 0, 99, 18, 17.82);
INSERT INTO TNFeNota (Empresa, IdNota, Status, Modelo, Serie, nNF, Chave, DataSPED)
  VALUES (1, 4, 'Z', '55', 1, 1003, '35250212345678000195550010000010031000010035', '2025-02-12');
INSERT INTO TNFeNota (Empresa, IdNota, Status, Modelo, Serie, nNF, Chave, Data_Emissao, DataSPED, IdFornecedor,
  IdNatureza, TipoVenda, TT_VPROD, TT_VNF, TT_VBC, TT_VICMS)
  VALUES (1, 5, 'P', '55', 1, 1004, '35250212345678000195550010000010041000010040', '2025-02-25 09:00:00',
  '2025-02-26', 10, 2, 8, 50, 50, 50, 9);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (1, 5, 1, 101, 1, 50);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_VBC, ICMS_PICMS,
  ICMS_VICMS, IPI_CST) VALUES (1, 5, 1, '5202', 0, 50, 18, 9, '53');
INSERT INTO TNFeNota (Empresa, IdNota, Status, Modelo, nNF, DataSPED) VALUES (1, 6, 'G', '55', 1005, '2025-02-27');
INSERT INTO TNFeNota (Empresa, IdNota, Status, Modelo, nNF, DataSPED) VALUES (1, 7, 'P', '55', 1006, '2025-03-01');
INSERT INTO TNFeNota (Empresa, IdNota, Status, Modelo, Serie, nNF, Chave, Data_Emissao, DataSPED, IdCliente,
  IdNatureza, TT_VPROD, TT_VNF, TT_VBC, TT_VICMS)
  VALUES (7, 10, 'P', '55', 1, 70, '51250212345678000195550010000000701000000708', '2025-02-14 11:00:00',
  '2025-02-14', 20, 1, 80, 80, 80, 9.60);
INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (7, 10, 1, 101, 4, 80);
INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_VBC, ICMS_PICMS,
  ICMS_VICMS) VALUES (7, 10, 1, '6102', 0, 80, 12, 9.60);

INSERT INTO TSPDInventario (Empresa, IdInventario, Ano, Mes, motivo_inventario) VALUES (1, 1, 2024, 6, 1);
INSERT INTO TSPDInventario (Empresa, IdInventario, Ano, Mes, motivo_inventario) VALUES (1, 2, 2024, 12, 1);
INSERT INTO TSPDInventario (Empresa, IdInventario, Ano, Mes, motivo_inventario) VALUES (1, 3, 2025, 3, 1);
INSERT INTO TSPDInventario (Empresa, IdInventario, Ano, Mes, motivo_inventario) VALUES (1, 4, 2025, 2, 2);
INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo) VALUES (1, 1, 100, 99, 1);
INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo) VALUES (1, 2, 100, 10, 5.5);
INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo) VALUES (1, 2, 101, 3, 2);
INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo) VALUES (1, 2, 102, 1, 1);
INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo) VALUES (1, 3, 100, 99, 1);
INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo) VALUES (1, 4, 100, 8, 5.5);
INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo) VALUES (1, 4, 101, 4, 2);

INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, CPFCNPJ, RGIE, IdCidade, Numero, Bairro)
  VALUES (40, 'J', 'CIELO S.A.', '01.027.058/0001-91', '110.042.490.114', 100, '100', 'Alphaville');
INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, CPFCNPJ, IdCidade, Endereco, Numero, Bairro)
  VALUES (41, 'J', 'REDE S.A.', '01425787000104', 200, 'Av. das Nações', '2', 'Centro');
INSERT INTO TFinAdquirente (Empresa, IdAdquirente) VALUES (1, 40);
INSERT INTO TFinAdquirente (Empresa, IdAdquirente) VALUES (1, 41);
INSERT INTO TFinAdquirente (Empresa, IdAdquirente) VALUES (7, 40);
INSERT INTO TRegRegistro (Empresa, IdRegistro, Data, IdPedido, Valido) VALUES (1, 1, '2025-02-10 10:00:00', 1, 1);
INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente)
  VALUES (1, 1, 3, 5, 100.00, '01.027.058/0001-91');
INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente)
  VALUES (1, 1, 16, 1, 250.50, '01.027.058/0001-91');
INSERT INTO TRegRegistro (Empresa, IdRegistro, Data, IdPedido, Valido) VALUES (7, 1, '2025-02-10 10:00:00', 1, 1);
INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente)
  VALUES (7, 1, 3, 5, 70.00, '01.027.058/0001-91');
INSERT INTO TMovimentoCartao (Empresa, IdMovimentoCartao, IdAdquirente, Competencia, DataLancamento, TTDebito)
  VALUES (1, 1, 41, '02/2025', '2025-03-01', 75.25);
)SQL";

//! The contents of a file of the sources, byte for byte.
inline std::string LerArquivoFonte(const std::string& caminho) {
  std::ifstream file(tessaran::testing::SourceDir() / caminho, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class GeracaoTest : public SpedDatabaseTest {
 protected:
  void SetUp() override {
    SpedDatabaseTest::SetUp();
    IQueryPtr xml = NewQuery();
    xml->Query().SetSQL("UPDATE TNFNNota SET XML = :XML WHERE Empresa = 1 AND IdNota = 1");
    xml->ParamByName("XML").SetAsBlob(LerArquivoFonte("tests/nfe/reader/fixtures/nfeproc_400.xml"));
    xml->ExecSQL();
    DefinirPasta(Saida());
  }
  std::string Sql() const override { return FixtureSql() + kMesSql; }

  //! The folder the files go to.
  std::string Saida() const { return (Pasta() / "sped").string(); }
  //! Parameter 478 of both companies.
  static void DefinirPasta(const std::string& pasta) {
    ExecSQL("DELETE FROM TGerParametros WHERE Parametro = 'SPEDCAMINHODOARQUIVO'");
    for (int empresa : {1, 7}) {
      ExecSQL(FormatSQL("INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (?, "
                        "'SPEDCAMINHODOARQUIVO', ?, ?)",
                        {900 + empresa, pasta, empresa}));
    }
  }
  //! February 2025 of the company, as the SPED step runs it: the row and stamps, then the file.
  //! Returns the file's full name.
  std::string Gerar(int codigo) {
    auto empresa = Empresa(codigo);
    auto gerador = Gerador(*empresa);
    gerador->GravarSped();
    gerador->GerarSped();
    return gerador->NomeCompletoArquivo();
  }
  //! The same, with the switches of `registro`, the company's registry, as the agent gives them.
  std::string Gerar(int codigo, TParametros& registro) {
    auto empresa = Empresa(codigo);
    TSpedFiscal gerador(*empresa, kIdUsuarioAgente, Pool(), registro_.Log(),
                        Create<TParametrosSPED>(*empresa, registro));
    gerador.DefinirPeriodo(InicioPeriodo());
    gerador.DataFIM = FimPeriodo();
    gerador.GravarSped();
    gerador.GerarSped();
    return gerador.NomeCompletoArquivo();
  }
};

}  // namespace sped_testing
