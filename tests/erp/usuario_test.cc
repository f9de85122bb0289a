// The ERP user record against the ERP schema.

#include "erp/usuario.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "erp_fixture.h"
#include "foundation/data/kro_query.h"
#include "foundation/scrambler.h"

namespace {

using ::testing::ThrowsMessage;

// The installation's settings as the shipped defaults file holds them.
const TScramblerSettings kSenhas = TScramblerSettings::Defaults();

class UsuarioTest : public erp_testing::ErpDatabaseTest {
 protected:
  void SetUp() override {
    ErpDatabaseTest::SetUp();
    // Stores user 7's password scrambled with the same settings the tests pass to Create, so Load
    // can decode it back.
    ExecSQL(FormatSQL("UPDATE TGerUsuario SET Senha = ? WHERE IdUsuario = 7", {EncodeScrambled("segredo1", kSenhas)}));
  }
};

TEST_F(UsuarioTest, IdZeroIsTheAdministratorWithoutAQuery) {
  auto usuario = Create<TUsuario>(kSenhas, "QUALQUER");
  // Id 0 gives the administrator whatever name the record was created with.
  usuario->Load(0);
  EXPECT_EQ(usuario->Nome, "ADMINISTRADOR");
  EXPECT_EQ(usuario->Usuario, "ADMINISTRADOR");
  EXPECT_EQ(usuario->IdUsuario, 0);
  EXPECT_TRUE(usuario->Ativo);
}

TEST_F(UsuarioTest, TheAdministratorKeepsNothingOfTheUserLoadedBefore) {
  auto usuario = Create<TUsuario>(kSenhas);
  usuario->Load(7);  // a cashier with a group, an account and an e-mail
  // ADM is set by hand so the check below shows that Load(0) resets it rather than keeping it.
  usuario->ADM = true;
  usuario->Load(0);
  EXPECT_EQ(usuario->Nome, "ADMINISTRADOR");
  EXPECT_EQ(usuario->IdUsuario, 0);
  EXPECT_EQ(usuario->IdGrupo, 0);
  EXPECT_EQ(usuario->IdConta, 0);
  EXPECT_FALSE(usuario->ADM);
  EXPECT_FALSE(usuario->OperadorCaixa);
  EXPECT_EQ(usuario->Email, "");
  EXPECT_EQ(usuario->Senha, "");
}

TEST_F(UsuarioTest, AnAssignedUserIsTheSameUser) {
  auto lido = Create<TUsuario>(kSenhas);
  lido->Load(7);
  auto copia = Create<TUsuario>(kSenhas, "OUTRO");
  // Assign copies every field, including the id under Dados(), and replaces the name given at
  // creation.
  copia->Assign(*lido);
  EXPECT_EQ(copia->Dados().IdUsuario, 7);
  EXPECT_EQ(copia->Nome, "JOAO");
  EXPECT_EQ(copia->Usuario, "joao");
  EXPECT_EQ(copia->Senha, "SEGREDO1");
  EXPECT_EQ(copia->IdConta, 9);
  EXPECT_EQ(copia->IdGrupo, 2);
  EXPECT_TRUE(copia->OperadorCaixa);
  EXPECT_EQ(copia->Email, "joao@x.com");
}

TEST_F(UsuarioTest, LoadsTheRowWithTheLoginTrimmedAndThePasswordInPlainUpperCase) {
  auto usuario = Create<TUsuario>(kSenhas);
  usuario->Load(7);
  EXPECT_EQ(usuario->IdUsuario, 7);
  EXPECT_EQ(usuario->Tipo, 0);
  EXPECT_EQ(usuario->Usuario, "joao");
  EXPECT_EQ(usuario->Nome, "JOAO");
  EXPECT_EQ(usuario->NomeCompleto, "João da Silva");
  // The password comes back decoded and upper-cased, not as it was typed.
  EXPECT_EQ(usuario->Senha, "SEGREDO1");
  EXPECT_TRUE(usuario->Ativo);
  EXPECT_TRUE(usuario->OperadorCaixa);
  EXPECT_FALSE(usuario->ADM);
  EXPECT_EQ(usuario->IdGrupo, 2);
  EXPECT_EQ(usuario->IdConta, 9);
  EXPECT_EQ(usuario->Email, "joao@x.com");
  EXPECT_EQ(usuario->State(), TActiveRecordState::arsEditando);

  // For this group the login reads as GERENTES, and the password and e-mail are empty.
  usuario->Load(8);  // a group with an empty login
  EXPECT_EQ(usuario->Tipo, 1);
  EXPECT_EQ(usuario->Usuario, "GERENTES");
  EXPECT_EQ(usuario->Senha, "");
  EXPECT_EQ(usuario->Email, "");
}

TEST_F(UsuarioTest, MissingUsersRaise) {
  auto usuario = Create<TUsuario>(kSenhas);
  // The message names the id that was looked up.
  EXPECT_THAT([&] { usuario->Load(55); }, ThrowsMessage<ERecordNotFound>("Usuário 55 não encontrado!"));
  // maria is inactive
  EXPECT_THAT([&] { usuario->LoadByNome("maria"); },
              ThrowsMessage<ERecordNotFound>("Usuário \"maria\" não encontrado"));
}

TEST_F(UsuarioTest, LoadByNomeFindsTheActiveUserByLoginOrName) {
  // Surrounding blanks are trimmed, and either the login or the name finds user 7.
  for (const char* nome : {"  joao ", "JOAO"}) {
    auto usuario = Create<TUsuario>(kSenhas);
    usuario->LoadByNome(nome);
    EXPECT_EQ(usuario->IdUsuario, 7) << nome;
  }
  auto usuario = Create<TUsuario>(kSenhas);
  // The text is passed as a parameter, so it matches no user and raises instead of matching every
  // row.
  EXPECT_THROW(usuario->LoadByNome("x' OR '1'='1"), ERecordNotFound);  // a name is a value, never SQL
}

TEST_F(UsuarioTest, EmptyNameReadsNothing) {
  auto usuario = Create<TUsuario>(kSenhas, "TESSARAN");
  // An empty name leaves the record as it was created, with its name and id unchanged.
  usuario->LoadByNome("");
  EXPECT_EQ(usuario->Nome, "TESSARAN");
  EXPECT_EQ(usuario->IdUsuario, 0);
}

// Has no SetUp of its own, so user 7's password is not rewritten for these tests.
class UsuarioSaveTest : public erp_testing::ErpDatabaseTest {};

TEST_F(UsuarioSaveTest, NewUserIsInsertedWithTheNextIdAndReadsBackTheSame) {
  auto novo = Create<TUsuario>(kSenhas, "CAIXA1");
  novo->Usuario = "caixa";
  novo->Senha = "abc";
  novo->OperadorCaixa = true;
  ASSERT_TRUE(novo->Save());
  // The insert takes the next free id, 10.
  EXPECT_EQ(novo->IdUsuario, 10);
  // The stored password is scrambled, never the plain text.
  EXPECT_NE(QueryValueNoParams("SELECT Senha FROM TGerUsuario WHERE IdUsuario = 10").AsString(), "abc");

  auto lido = Create<TUsuario>(kSenhas);
  lido->Load(10);
  EXPECT_EQ(lido->Nome, "CAIXA1");
  EXPECT_EQ(lido->Usuario, "caixa");  // the login survives a save
  EXPECT_EQ(lido->Senha, "ABC");
  EXPECT_TRUE(lido->OperadorCaixa);
  EXPECT_EQ(lido->Tipo, 0);

  lido->Email = "caixa@loja";
  lido->Save();
  // The second Save updates row 10 instead of inserting, so the table grows by one row, not two.
  EXPECT_EQ(QueryValueNoParams("SELECT COUNT(*) FROM TGerUsuario").AsInt64(), 4);
  EXPECT_EQ(QueryValueNoParams("SELECT Email FROM TGerUsuario WHERE IdUsuario = 10").AsString(), "caixa@loja");
}

// An installation whose defaults file holds other scrambler numbers: the user's password is written
// and read with those, the ones its ERP uses, never with the shipped ones.
TEST_F(UsuarioSaveTest, ThePasswordGoesThroughTheSettingsTheUserWasGiven) {
  TScramblerSettings outras = kSenhas;
  outras.Multiplier = 4097;
  outras.PasswordKey = 777;
  auto novo = Create<TUsuario>(outras, "CAIXA2");
  novo->Senha = "abc";
  ASSERT_TRUE(novo->Save());
  // The stored value matches scrambling with the settings the user was given, not the defaults.
  EXPECT_EQ(QueryValueNoParams("SELECT Senha FROM TGerUsuario WHERE IdUsuario = 10").AsString(),
            EncodeScrambled("abc", outras));

  auto lido = Create<TUsuario>(outras);
  lido->Load(10);
  EXPECT_EQ(lido->Senha, "ABC");
  auto com_as_de_fabrica = Create<TUsuario>(kSenhas);
  com_as_de_fabrica->Load(10);
  // Decoding with the default settings does not give back the password, so the settings used at
  // save time matter.
  EXPECT_NE(com_as_de_fabrica->Senha, "ABC");
}

TEST_F(UsuarioSaveTest, ToStringNamesTheClassAndAddress) {
  auto usuario = Create<TUsuario>(kSenhas);
  const std::string text = usuario->ToString();
  // rfind from position 0 only matches at the start, so this checks the prefix.
  EXPECT_EQ(text.rfind("<TUsuario instance at $", 0), 0u) << text;
  EXPECT_EQ(text.back(), '>');
}

}  // namespace
