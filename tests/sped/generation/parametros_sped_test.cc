// The SPED inputs of a company, its accountant and its stored inventories: what they read and save.
#include "sped/generation/parametros_sped.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/data/client_dataset.h"
#include "foundation/file_system.h"
#include "foundation/format.h"
#include "sped/generation/inventario_sped.h"
#include "sped/generation/sped_fixture.h"

namespace {

using ::testing::ThrowsMessage;

using sped_testing::SpedDatabaseTest;

TEST(TOperacaoTest, TheIcmsTypeChoosesTheCodes) {
  TOperacao saidas;
  // The five slots get distinct CFOPs, so each expected value names the slot an ICMS type reads.
  // Each CST is its CFOP with a "C" in front, so the test also checks that CST and CFOP come from
  // the same slot.
  const char* const cfops[] = {"5101", "5405", "5103", "5949", "5000"};
  for (int i = 0; i < 5; ++i) {
    saidas.Codigos[i].CFOP = cfops[i];
    saidas.Codigos[i].CST = std::string("C") + cfops[i];
  }
  // Traced: type 0 reads slot 0 ("5101") and 1 reads slot 2 ("5103"). Types 2 and 3 share slot 1
  // ("5405"), and 6 reads slot 3 ("5949"). Types 5, 14 and -1 fall back to slot 0, and none of
  // these types picks slot 4 ("5000").
  const std::pair<int, const char*> casos[] = {{0, "5101"}, {1, "5103"}, {2, "5405"}, {3, "5405"},
                                               {5, "5101"}, {6, "5949"}, {14, "5101"}, {-1, "5101"}};
  for (auto [tipo, cfop] : casos) {
    EXPECT_EQ(saidas.CFOPPorTipo(tipo), cfop) << tipo;
    EXPECT_EQ(saidas.CSTPorTipo(tipo), std::string("C") + cfop) << tipo;
  }
}

// Each test gets company 1 and a TParametros for it on the database the base fixture prepares.
class ParametrosSpedTest : public SpedDatabaseTest {
 protected:
  void SetUp() override {
    SpedDatabaseTest::SetUp();
    empresa_ = Empresa(1);
    registro_ = std::make_unique<TParametros>(1, 0);
  }
  void TearDown() override {
    // Releases the objects in the reverse order of SetUp, so neither outlives the database fixture
    // torn down after them.
    registro_.reset();
    empresa_.reset();
    SpedDatabaseTest::TearDown();
  }
  // Builds a fresh TParametrosSPED on each call. General parameters inserted by a test are only
  // seen after registro_ is reloaded, as the second test does before reading.
  std::unique_ptr<TParametrosSPED> Ler() { return Create<TParametrosSPED>(*empresa_, *registro_); }

  std::unique_ptr<TEmpresa> empresa_;
  std::unique_ptr<TParametros> registro_;
};

TEST_F(ParametrosSpedTest, ACompanyWithoutRowHasAnEmptyProfileNoModesAndTheDefaultSwitches) {
  auto p = Ler();
  // Without a row the record starts in the including state, so its first Save inserts.
  EXPECT_EQ(p->State(), TActiveRecordState::arsIncluindo);
  EXPECT_EQ(p->Perfil, "");
  EXPECT_EQ(p->Entradas.ModoCST + p->Entradas.ModoCFOP + p->Saidas.ModoCST + p->Saidas.ModoCFOP, 0);
  EXPECT_EQ(p->CodFinalidade, 0);
  EXPECT_TRUE(p->SpedGeraEntradas && p->SpedGeraSaidas && p->SpedGeraItensMod55 && p->SpedGeraItensMod65);
  EXPECT_FALSE(p->SpedGeraFaturaNotas || p->SpedGeraInventario || p->SpedGeraProdutos || p->SpedGeraCartoes ||
               p->SpedGeraCopiaXML);
  EXPECT_EQ(p->SpedFormaDeGeracao, 0);
  // With no folder parameter the path falls back to the program's parent folder.
  EXPECT_EQ(p->CaminhoArquivo(), AppParentFolder());
}

TEST_F(ParametrosSpedTest, TheRowIsReadWithTrimmedCodesAndFlags) {
  // The padded values ' 1.1.3 ', ' 90' and '60 ' check trimming. 'S' and 'N' become true and
  // false, and the output modes are 1 while the input modes are 2.
  ExecSQL("INSERT INTO TSpdParametros (Empresa, Perfil, Inicio, IdContador, SistemaContabil, TipoArquivo, "
          "ContaInventario, MovimentoCartaoAuto, GerarBaseIcmsNormal, GerarBaseIcmsSubst, ReprocessarPisCofins, "
          "CST_IcmsNormal, CST_IcmsSubst, CST_IPI, Cupom_TT_CST, Cupom_TT_CFOP, Cupom_NN_CFOP, Saida_CSTUtilizar, "
          "Saida_CFOPUtilizar, Entrada_CSTUtilizar, Entrada_CFOPUtilizar) VALUES (1, 'B', '2020-01-01', 3, 'Dominio', "
          "'TXT', ' 1.1.3 ', 'S', 'N', 'S', 'S', ' 90', '60 ', '49', '000', '5102', '5949', 1, 1, 2, 2)");
  // The folder lives in the general parameters of company 1, not in TSpdParametros.
  ExecSQL("INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (1, 'SPEDCAMINHODOARQUIVO', "
          "'C:\\Zerb\\Sped', 1)");
  registro_->Carregar();
  auto p = Ler();
  EXPECT_EQ(p->State(), TActiveRecordState::arsEditando);
  EXPECT_EQ(p->Perfil, "B");
  EXPECT_EQ(p->Inicio, EncodeDate(2020, 1, 1));
  EXPECT_EQ(p->IdContador, 3);
  EXPECT_EQ(p->ContaInventario, "1.1.3");
  EXPECT_TRUE(p->MovimentoCartaoAuto);
  EXPECT_FALSE(p->Entradas.GerarBaseIcmsNormal);
  EXPECT_TRUE(p->Entradas.GerarBaseIcmsSubst && p->Entradas.ReprocessarPisCofins);
  // The input CSTs come from CST_IcmsNormal, CST_IcmsSubst and CST_IPI, in the slots kTT, kFF and
  // kIPI.
  EXPECT_EQ(p->Entradas.Codigos[TOperacao::kTT].CST + "|" + p->Entradas.Codigos[TOperacao::kFF].CST + "|" +
                p->Entradas.Codigos[TOperacao::kIPI].CST,
            "90|60|49");
  // The output kNN CFOP is read from Cupom_NN_CFOP.
  EXPECT_EQ(p->Saidas.Codigos[TOperacao::kNN].CFOP, "5949");
  EXPECT_EQ(p->Saidas.ModoCFOP, 1);
  EXPECT_EQ(p->Entradas.ModoCFOP, 2);
  EXPECT_EQ(p->CaminhoArquivo(), "C:\\Zerb\\Sped");
}

// Two saves must leave one row holding the second profile. The padded " 49 " is stored as "49",
// and GerarBaseIcmsNormal, never set, is stored as 'N'.
TEST_F(ParametrosSpedTest, SaveInsertsThenUpdatesTheRowAndWritesTheSwitchesOfTheCompany) {
  auto p = Ler();
  p->Perfil = "A";
  p->Entradas.Codigos[TOperacao::kIPI].CST = " 49 ";
  p->Saidas.ModoCFOP = 1;
  p->SpedGeraInventario = true;
  p->SpedCaminhoDoArquivo = "/srv/sped";
  p->Save();
  p->Perfil = "C";
  p->Save();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TSpdParametros"), "1");
  EXPECT_EQ(Valor("SELECT Perfil || '|' || CST_IPI || '|' || Saida_CFOPUtilizar || '|' || GerarBaseIcmsNormal "
                  "FROM TSpdParametros WHERE Empresa = 1"),
            "C|49|1|N");
  EXPECT_EQ(Valor("SELECT Empresa FROM TGerParametros WHERE Parametro = 'SPEDGERAINVENTARIO'"), "1");

  // A new TParametros rereads the general parameters, showing the switch and the folder were
  // written through rather than held in memory.
  TParametros outro(1, 0);
  auto relido = Create<TParametrosSPED>(*empresa_, outro);
  EXPECT_TRUE(relido->SpedGeraInventario);
  EXPECT_EQ(relido->CaminhoArquivo(), "/srv/sped");
  EXPECT_EQ(relido->Saidas.ModoCFOP, 1);
}

// A folder parameter of blanks alone names no folder: the default one is used, not the program's.
TEST_F(ParametrosSpedTest, AFolderOfBlanksIsEmpty) {
  auto p = Ler();
  // A tab counts as a blank, as the third case shows.
  for (const char* blanks : {"", "   ", " \t "}) {
    p->SpedCaminhoDoArquivo = blanks;
    EXPECT_EQ(p->CaminhoArquivo(), AppParentFolder()) << '"' << blanks << '"';
  }
}

TEST_F(ParametrosSpedTest, TheAccountantIsReadOnceWithMasksAndSavedAsDigits) {
  ExecSQL("INSERT INTO TSpdContador (IdContador, Nome, CPF, CNPJ, CRC, Endereco, Numero, IdCidade, CEP, "
          "CPFBaixaXml, NomeSistema) VALUES (3, 'Ana Contadora', '52998224725', '11222333000181', 'SP-123', "
          "'Rua B', '9', 100, '01001000', 'S', 'Contábil')");
  auto p = Ler();
  p->IdContador = 3;
  // Contador() loads the accountant of IdContador and returns a reference to one cached object.
  TContador& contador = p->Contador();
  EXPECT_EQ(contador.Nome, "Ana Contadora");
  // The stored digits are read with their masks: CPF, CNPJ and CEP.
  EXPECT_EQ(contador.CPF, "529.982.247-25");
  EXPECT_EQ(contador.CNPJ, "11.222.333/0001-81");
  EXPECT_EQ(contador.Endereco().CEP, "01.001-000");
  // The IBGE code comes through the city with IdCidade 100 in the fixture's database.
  EXPECT_EQ(contador.Endereco().GetCodigoIBGE(), 3550308);
  EXPECT_TRUE(contador.CPFBaixaXml);
  // The same id is not read again.
  ExecSQL("UPDATE TSpdContador SET Nome = 'Outro nome'");
  EXPECT_EQ(p->Contador().Nome, "Ana Contadora");

  contador.CRC = "SP-999";
  // Saving strips the masks again, so CPF and CEP go back to bare digits.
  contador.Save();
  EXPECT_EQ(Valor("SELECT CPF || '|' || CEP || '|' || CRC || '|' || Nome FROM TSpdContador WHERE IdContador = 3"),
            "52998224725|01001000|SP-999|Ana Contadora");
  auto novo = Create<TContador>();
  novo->Nome = "Beto";
  novo->CPF = "111.444.777-35";
  novo->Save();
  // The new id is the next after the existing 3.
  EXPECT_EQ(novo->IdContador, 4);
  EXPECT_EQ(Valor("SELECT CPF FROM TSpdContador WHERE IdContador = 4"), "11144477735");
  // In the excluding state Save deletes the row, leaving only accountant 3.
  novo->SetState(TActiveRecordState::arsExcluindo);
  novo->Save();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TSpdContador"), "1");
}

// With IdContador left unset, Contador() yields an empty record whose city code is 0.
TEST_F(ParametrosSpedTest, WithoutAccountantTheAccountantIsEmptyAndHasNoCity) {
  auto p = Ler();
  TContador& contador = p->Contador();
  EXPECT_EQ(contador.Nome, "");
  EXPECT_EQ(contador.Endereco().Endereco, "");
  EXPECT_EQ(contador.Endereco().GetCodigoIBGE(), 0);
}

TEST_F(ParametrosSpedTest, AnInventoryReadsItsZeroBasedMotiveAndSavesItsItemsWithQuantity) {
  ExecSQL("INSERT INTO TSPDInventario (Empresa, IdInventario, Ano, Mes, motivo_inventario) VALUES (1, 4, 2024, 12, 2)");
  ExecSQL("INSERT INTO TSPDInventario (Empresa, IdInventario, Ano, Mes, motivo_inventario) VALUES (1, 5, 2024, 12, 0)");
  ExecSQL("INSERT INTO TSPDInventario (Empresa, IdInventario) VALUES (7, 9)");
  TInventarioSPED inventario(1);
  inventario.Carregar(4);
  // Stored code 2 reads as 1, while stored 0 reads as 0 (checked below).
  EXPECT_EQ(inventario.MotivoInventario, 1);  // code 02
  EXPECT_EQ(inventario.Ano, 2024);
  inventario.Carregar(5);
  EXPECT_EQ(inventario.MotivoInventario, 0);
  // Carregar only finds inventories of the company given to the constructor. Id 9 belongs to
  // company 7, so it throws.
  EXPECT_THAT([&] { inventario.Carregar(9); },  // another company's
              ThrowsMessage<ERecordNotFound>("Inventário 9 não encontrado !!!"));

  TClientDataSet itens;
  itens.AddFieldDef("IdProduto", TFieldType::ftInteger);
  itens.AddFieldDef("Qtde", TFieldType::ftFloat);
  itens.AddFieldDef("Custo", TFieldType::ftFloat);
  itens.AddFieldDef("CustoOriginal", TFieldType::ftFloat);
  itens.CreateDataSet();
  // Product 101 has quantity 0 and is not saved. Product 102 costs 4 against an original 3, so it
  // is marked as edited ('S'), while product 100's equal costs give 'N'.
  const double linhas[][4] = {{100, 2, 3.5, 3.5}, {101, 0, 1, 1}, {102, 1, 4, 3}};
  for (const auto& l : linhas) {
    itens.Append();
    for (int i = 0; i < 4; ++i) itens.Fields(i).SetValue(i == 0 ? Variant(static_cast<int>(l[i])) : Variant(l[i]));
    itens.Post();
  }
  TInventarioSPED novo(1);
  novo.Itens = &itens;
  novo.MotivoInventario = 1;
  novo.Save();
  // The new id is 6, one past company 1's highest id 5, even though id 9 exists for company 7.
  EXPECT_EQ(novo.IdInventario, 6);
  // Saving reverses the read shift: motive 1 is stored as 2.
  EXPECT_EQ(Valor("SELECT motivo_inventario FROM TSPDInventario WHERE Empresa = 1 AND IdInventario = 6"), "2");
  EXPECT_EQ(Valor("SELECT LIST(IdProdutoPrincipal || ':' || CustoEditado || ':' || CustoTipo, ' ') FROM "
                  "(SELECT * FROM TSPDInventarioProduto WHERE IdInventario = 6 ORDER BY IdProdutoPrincipal)"),
            "100:N:CUSTOFABRICA 102:S:CUSTOFABRICA");
  novo.Save();  // an edit replaces the items
  // The count stays 2, so the old items were removed before the same two were written again.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TSPDInventarioProduto WHERE IdInventario = 6"), "2");
}

}  // namespace
