// Customers against the ERP schema: creation, loading with company link, addresses and tax profile,
// the four validations, the save's single transaction and the refresh of live customers.

#include "erp/cliente.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "cadastros_fixture.h"
#include "erp/parametros.h"
#include "foundation/data/database_errors.h"
#include "foundation/data/kro_query.h"
#include "foundation/data/thread_connection_pool.h"

namespace {

using ::testing::ThrowsMessage;

using P = TParametroEnum;

// The fixture supplies Contexto(), Parametro and Pool, and the stored customers 20, 21 and 22 used
// below.
class ClienteTest : public erp_testing::CadastrosTest {};

// Both helpers run a parameterless scalar query; Texto returns its text and Contar its integer.
std::string Texto(const std::string& sql) { return QueryValue(sql, {}).AsString(); }
int64_t Contar(const std::string& sql) { return QueryValue(sql, {}).AsInt64(); }

// Collects the error codes in order, so a case compares the whole list, and with it the order, at
// once.
std::vector<int> Codigos(TCliente& cliente) {
  std::vector<int> codigos;
  for (int i = 0; i < cliente.GetErrors().Count(); ++i) codigos.push_back(cliente.GetErrors().Items(i).Code);
  return codigos;
}

TEST_F(ClienteTest, CreatedCustomersAreStoredWithTheirKindDocumentAndCompany) {
  struct Caso {
    const char* nome;
    const char* documento;
    const char* pessoa;     // stored
    const char* cpf_cnpj;   // stored
    const char* nome_gravado;
  };
  const Caso casos[] = {
      {"Ana Lima", "123.456.789-01", "F", "12345678901", "Ana Lima"},  // punctuation does not make a company
      {"Bia", "98765432100", "F", "98765432100", "Bia"},
      {"Acme Comércio", "12.345.678/0001-95", "J", "12345678000195", "Acme Comércio"},
      {"   ", "", "F", "", "NAO IDENTIFICADO"},
  };
  for (const Caso& caso : casos) {
    // The company passed to Create, here 7, is the one the customer is linked to, as the link
    // checks below expect.
    auto cliente = Create<TCliente>(Contexto(), 7, caso.nome, caso.documento);
    cliente->Save();
    const int id = cliente->IdCliente;
    EXPECT_GT(id, 42) << caso.nome;
    // After Save the object stays in the editing state, so another Save on it updates instead of
    // inserting.
    EXPECT_EQ(cliente->State(), TActiveRecordState::arsEditando);
    const std::string onde = Format(" FROM TGerPessoa WHERE IdPessoa = %d", id);
    // The expected kind follows the document: 11 digits store "F" and 14 digits store "J", with
    // the punctuation stripped in both; an empty document stores "F".
    EXPECT_EQ(Texto("SELECT Pessoa" + onde), caso.pessoa) << caso.nome;
    EXPECT_EQ(Texto("SELECT CPFCNPJ" + onde), caso.cpf_cnpj) << caso.nome;
    // A blank name is stored as "NAO IDENTIFICADO".
    EXPECT_EQ(Texto("SELECT Nome" + onde), caso.nome_gravado);
    EXPECT_EQ(Texto("SELECT Usuario" + onde), "TESSARAN");
    // The link goes to the customer's own company, not the session's.
    EXPECT_EQ(Contar(Format("SELECT COUNT(*) FROM TRecClienteEmpresa WHERE IdCliente = %d AND Empresa = 7", id)), 1);
    // Exactly one link row exists in total, so no second link to the session's company was
    // written.
    EXPECT_EQ(Contar(Format("SELECT COUNT(*) FROM TRecClienteEmpresa WHERE IdCliente = %d", id)), 1);
  }
}

TEST_F(ClienteTest, LoadReadsTheRowTheCompanyLinkTheAddressesAndTheTaxProfile) {
  // CarregarCliente takes the context, the company and the id, and loads the row, the company
  // link, the addresses and the tax profile.
  auto cliente = TCliente::CarregarCliente(Contexto(), 1, 21);
  ASSERT_NE(cliente, nullptr);
  EXPECT_EQ(cliente->Nome, "ACME LTDA");
  EXPECT_EQ(cliente->Pessoa, 0);
  EXPECT_EQ(cliente->CpfCnpj, "11.222.333/0001-81");
  EXPECT_EQ(cliente->RegimeTributario, 0);
  EXPECT_EQ(cliente->IndIEDest, 1);  // "2": exempt
  EXPECT_EQ(cliente->Mensalidade, Currency::FromDouble(12.34));
  EXPECT_EQ(cliente->DescontoNaVendaValor, Currency::FromDouble(1.5));
  EXPECT_EQ(cliente->IdCentroCusto, 4);
  EXPECT_EQ(cliente->ToString(), "Cliente ACME LTDA (ID: 21)");
  EXPECT_EQ(cliente->EnderecoPrincipal().Endereco, "Av Principal");
  EXPECT_EQ(cliente->EnderecoPrincipal().GetCidade().UF, "MT");
  // The main address keeps its own CEP instead of falling back to its city's.
  EXPECT_EQ(cliente->EnderecoPrincipal().CEP, "78.005-100");  // the address's, not its city's
  // Enderecos holds the address rows other than the main one, here only the delivery address.
  ASSERT_EQ(cliente->Enderecos().Count(), 1);
  EXPECT_EQ(static_cast<TEndereco&>(cliente->Enderecos().Items(0)).Endereco, "Rua Entrega");
  EXPECT_EQ(cliente->Contribuinte().Atividade, 5);
  EXPECT_TRUE(cliente->Contribuinte().SubstitutoTributario);
  EXPECT_TRUE(cliente->Contribuinte().CreditoOutorgado);
  EXPECT_EQ(cliente->Contribuinte().SegmentosMercadoria, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(cliente->Contribuinte().DestinoOperacao, 2);

  // The cost centre belongs to the company link: the same customer under company 7 has 9.
  EXPECT_EQ(TCliente::CarregarCliente(Contexto(), 7, 21)->IdCentroCusto, 9);
  // An unknown id gives null here, whereas Load raises.
  EXPECT_EQ(TCliente::CarregarCliente(Contexto(), 1, 999), nullptr);
}

TEST_F(ClienteTest, ACustomerWithoutAddressRowsShowsTheAddressOfItsOwnRow) {
  auto cliente = TCliente::CarregarCliente(Contexto(), 1, 20);
  ASSERT_NE(cliente, nullptr);
  EXPECT_EQ(cliente->CpfCnpj, "529.982.247-25");
  EXPECT_EQ(cliente->RG.Numero, "123456789");
  // Customer 20 has no address rows, so the main address is read from the columns of its own
  // TGerPessoa row.
  EXPECT_EQ(cliente->EnderecoPrincipal().Endereco, "Rua A");
  EXPECT_EQ(cliente->EnderecoPrincipal().Numero, "10");
  EXPECT_EQ(cliente->EnderecoPrincipal().IdCidade, 100);
  EXPECT_EQ(cliente->EnderecoPrincipal().Telefone, "1133334444");
  EXPECT_EQ(cliente->Enderecos().Count(), 0);
}

TEST_F(ClienteTest, AReusedCustomerKeepsNothingOfTheOneItHeldBefore) {
  // 21 has a cost centre, a fee and a discount for company 1; 20 has none of them.
  auto reusado = Create<TCliente>(Contexto(), 1);
  reusado->Load(21);
  ASSERT_EQ(reusado->IdCentroCusto, 4);
  // Loading 20 into the object that held 21 must clear the link fields 20 lacks; Dados() equality
  // compares it with a fresh load of 20.
  reusado->Load(20);
  auto novo = TCliente::CarregarCliente(Contexto(), 1, 20);
  ASSERT_NE(novo, nullptr);
  EXPECT_EQ(reusado->IdCentroCusto, 0);
  EXPECT_TRUE(reusado->Dados() == novo->Dados());

  // A copy is the same customer, field for field, company included.
  auto copia = Create<TCliente>(Contexto(), 7);
  // Assign copies the company too, so the copy made for company 7 ends up with company 1.
  copia->Assign(*reusado);
  EXPECT_TRUE(copia->Dados() == reusado->Dados());
  EXPECT_EQ(copia->Empresa, 1);
  EXPECT_EQ(copia->EnderecoPrincipal().Endereco, "Rua A");
}

TEST_F(ClienteTest, AMissingCustomerRaisesAndLeavesTheObjectAsItWas) {
  auto cliente = Create<TCliente>(Contexto(), 1);
  cliente->Load(20);
  // Run twice to show that a failed Load does not alter the state the next attempt starts from.
  for (int tentativa = 0; tentativa < 2; ++tentativa) {
    EXPECT_THAT([&] { cliente->Load(999); }, ThrowsMessage<ERecordNotFound>("Cliente 999 não encontrado!"));
    EXPECT_EQ(cliente->IdCliente, 20);
    EXPECT_EQ(cliente->Nome, "MARIA SOUZA");
  }
}

TEST_F(ClienteTest, Validations) {
  struct Caso {
    const char* nome;
    std::function<std::unique_ptr<TCliente>()> cliente;
    bool impede_duplicado;
    std::vector<int> codigos;
  };
  // The city decides which state the IE is checked against: the same SP number passes in city 100
  // and fails with code 1 in city 200, which is in MT.
  auto empresa = [this](const char* ie, uint8_t ind_ie_dest, int cidade) {
    auto cliente = Create<TCliente>(Contexto(), 1, "EMPRESA NOVA", "12.345.678/0001-95");
    cliente->RGIE = ie;
    cliente->IndIEDest = ind_ie_dest;
    cliente->EnderecoPrincipal().SetIdCidade(cidade);
    return cliente;
  };
  // Codes seen below: 1 when the IE fails its check, 2 when an IE is given but the customer is not
  // a contributor, 3 for a document another customer already has, and 4 for deactivating with
  // active dependents.
  const Caso casos[] = {
      {"exempt, declared exempt", [&] { return empresa("ISENTO", 1, 100); }, true, {}},
      {"bad registration of a non-contributor", [&] { return empresa("123", 2, 100); }, true, {1, 2}},
      {"registration of SP, contributor", [&] { return empresa("110.042.490.114", 0, 100); }, true, {}},
      {"registration of SP for a company in MT", [&] { return empresa("110042490114", 0, 200); }, true, {1}},
      {"a person's RG is no state registration",
       [this] {
         auto cliente = Create<TCliente>(Contexto(), 1, "PESSOA", "123.456.789-01");
         cliente->RGIE = "123";
         return cliente;
       },
       true, {}},
      {"another person's CPF", [this] { return Create<TCliente>(Contexto(), 1, "OUTRA", "529.982.247-25"); }, true, {3}},
      {"another person's CPF allowed", [this] { return Create<TCliente>(Contexto(), 1, "OUTRA", "529.982.247-25"); }, false, {}},
      {"its own CPF", [this] { return TCliente::CarregarCliente(Contexto(), 1, 20); }, true, {}},
      {"another person's CNPJ on a stored customer",
       [this] {
         auto cliente = TCliente::CarregarCliente(Contexto(), 1, 20);
         cliente->CpfCnpj = "01.027.058/0001-91";
         return cliente;
       },
       true, {3}},
      {"deactivating a customer with active dependents",
       [this] {
         auto cliente = TCliente::CarregarCliente(Contexto(), 1, 22);
         cliente->Ativo = false;
         return cliente;
       },
       true, {4}},
  };
  for (const Caso& caso : casos) {
    // The parameter is set before each case is built; false lets another customer's CPF through
    // without code 3.
    Parametro(P::CliImpedeCpfCnpjDuplicado).SetValor(Variant(caso.impede_duplicado));
    auto cliente = caso.cliente();
    // Validate returns true exactly when the error list is empty.
    EXPECT_EQ(cliente->Validate(), caso.codigos.empty()) << caso.nome;
    EXPECT_EQ(Codigos(*cliente), caso.codigos) << caso.nome << ": " << cliente->GetErrors().Text();
  }
}

TEST_F(ClienteTest, ValidationMessages) {
  auto duplicado = Create<TCliente>(Contexto(), 1, "OUTRA", "529.982.247-25");
  // Save validates first and throws EValidationError naming the customer already stored, its code
  // padded to six digits and its document as stored digits.
  EXPECT_THAT([&] { duplicado->Save(); },
              ThrowsMessage<EValidationError>(
                  "Cliente já cadastrado !!!\r\nCódigo..:000020\r\nNome....:MARIA SOUZA\r\nCPF/CNPJ:52998224725"));
  // The refused save wrote no row.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM TGerPessoa WHERE Nome = 'OUTRA'"), 0);

  auto empresa = Create<TCliente>(Contexto(), 1, "EMPRESA NOVA", "12.345.678/0001-95");
  empresa->RGIE = "123";
  empresa->EnderecoPrincipal().SetIdCidade(100);
  EXPECT_FALSE(empresa->Validate());
  // rfind with position 0 tests only the prefix: the first message is the IE check's, starting
  // "IE: ".
  EXPECT_EQ(empresa->GetErrors().Items(0).Message.rfind("IE: ", 0), 0u) << empresa->GetErrors().Items(0).Message;
  EXPECT_EQ(empresa->GetErrors().Items(1).Message, "Cliente com Inscrição Estadual deve ser definido como CONTRIBUINTE!");
}

TEST_F(ClienteTest, TheDependentsMessageListsFiveByNameAndCountsTheRest) {
  const std::string esperado =
      "Cliente possui 7 conveniado(s) ativo(s): 31 - ANA, 33 - BRUNO, 35 - CARLA, 36 - DANI, 34 - EVA e mais 2."
      "\r\nInative os conveniados antes de inativar o cliente.";
  // The first five dependents are listed by name, not by id, and the rest are counted: 7 - 5 = 2.
  // A customer with none gives empty text.
  EXPECT_EQ(TCliente::MensagemConveniadosAtivos(22), esperado);
  EXPECT_EQ(TCliente::MensagemConveniadosAtivos(20), "");

  auto cliente = TCliente::CarregarCliente(Contexto(), 1, 22);
  cliente->Ativo = false;
  EXPECT_THAT([&] { cliente->Save(); }, ThrowsMessage<EValidationError>(esperado));
  // The refused deactivation left the stored customer active.
  EXPECT_EQ(Texto("SELECT Ativo FROM TGerPessoa WHERE IdPessoa = 22"), "S");
}

TEST_F(ClienteTest, AFailingAddressInsertLeavesTheStoredCustomerAsItWas) {
  auto cliente = TCliente::CarregarCliente(Contexto(), 1, 21);
  cliente->Nome = "ACME ALTERADA";
  auto recusado = Create<TEndereco>(uint8_t{2});
  recusado->Endereco = "FALHA";
  cliente->Enderecos().Add(std::move(recusado));
  // The database refuses the "FALHA" address, so the whole save, name change included, is rolled
  // back as one transaction.
  EXPECT_THROW(cliente->Save(), EDatabaseError);

  EXPECT_FALSE(ThreadConnection->InTransaction());
  EXPECT_EQ(Texto("SELECT Nome FROM TGerPessoa WHERE IdPessoa = 21"), "ACME LTDA");
  // The main and the delivery addresses are both rows of TRecClienteEndereco, and both survive the
  // failed save.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM TRecClienteEndereco WHERE IdCliente = 21 AND Endereco IN "
                   "('Av Principal', 'Rua Entrega')"),
            2);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM TRecClienteEndereco WHERE IdCliente = 21"), 2);

  // Without the refused address the same customer saves, addresses and all.
  cliente->Enderecos().Remove(&cliente->Enderecos().Items(1));
  auto nova = Create<TEndereco>(uint8_t{3});
  nova->Endereco = "Rua Nova";
  nova->CEP = "01001000";
  cliente->Enderecos().Add(std::move(nova));
  cliente->Save();
  auto relido = TCliente::CarregarCliente(Contexto(), 1, 21);
  EXPECT_EQ(relido->Nome, "ACME ALTERADA");
  EXPECT_EQ(relido->EnderecoPrincipal().Endereco, "Av Principal");
  ASSERT_EQ(relido->Enderecos().Count(), 2);
  // The address row stores its CEP masked, unlike the city row, which stores digits.
  EXPECT_EQ(Texto("SELECT CEP FROM TRecClienteEndereco WHERE IdCliente = 21 AND Endereco = 'Rua Nova'"), "01.001-000");
}

TEST_F(ClienteTest, SavingOneLiveCustomerRefreshesTheOthersOfTheSameId) {
  auto um = TCliente::CarregarCliente(Contexto(), 1, 20);
  auto outro = TCliente::CarregarCliente(Contexto(), 1, 20);
  auto diferente = TCliente::CarregarCliente(Contexto(), 1, 21);
  um->Nome = "MARIA ALTERADA";
  um->EnderecoPrincipal().Endereco = "Rua B";
  // Saving one live object refreshes the other live objects of the same id in memory; a different
  // id is left as it was.
  um->Save();
  EXPECT_EQ(outro->Nome, "MARIA ALTERADA");
  EXPECT_EQ(outro->EnderecoPrincipal().Endereco, "Rua B");
  EXPECT_EQ(diferente->Nome, "ACME LTDA");
}

// Each connection has its own bus: a customer saved on another thread, through that thread's
// connection, leaves this thread's live customers as they are while this thread may be using them.
TEST_F(ClienteTest, ACustomerSavedOnAnotherThreadLeavesThisThreadsLiveCustomersAlone) {
  auto aqui = TCliente::CarregarCliente(Contexto(), 1, 20);
  // A worker is given the parameters of the company it processes: here the same company's.
  std::jthread([this] {
    const TPooledConnection conexao(Pool());  // the thread's own, as a worker of the company loop takes it
    auto la = TCliente::CarregarCliente(Contexto(), 1, 20);
    la->Nome = "MARIA DE OUTRA THREAD";
    la->Save();
  }).join();
  // The other thread's save reached the database but not this thread's live object, which a fresh
  // load then shows.
  EXPECT_EQ(aqui->Nome, "MARIA SOUZA");
  EXPECT_EQ(TCliente::CarregarCliente(Contexto(), 1, 20)->Nome, "MARIA DE OUTRA THREAD");
}

// Both interfaces read the same customer: a person with its address in its own row and no tax
// profile (the profile's defaults), and a company with address rows and a tax profile.
TEST_F(ClienteTest, TheCustomerInterfacesReadTheLoadedCustomer) {
  // Gives customer 21 non-default credit and registration values, while customer 20 has no tax
  // profile, so its row reads the profile's defaults.
  ExecSQL("UPDATE TFisContribuinte SET CreditoOutorgado = 'N', CreditoIcmsLimitado = 'S', "
          "CreditoIcmsLimiteMaximo = 12.5, CreditoIcmsForcarCalculo = 'S' WHERE IdPessoa = 21");
  ExecSQL("UPDATE TGerPessoa SET InscMunicipal = '778899', InscProdutor = 'PR-55' WHERE IdPessoa = 21");
  struct Caso {
    int id;
    uint8_t pessoa;
    const char* cpf_cnpj;
    const char* rg;
    const char* insc_municipal;
    const char* ie;
    const char* nome;
    const char* endereco;
    const char* cnae;
    uint8_t atividade;
    uint8_t ind_ie_dest;
    uint8_t regime;
    bool credito_outorgado;
    bool substituto;
    TCreditoIcmsLimite limite;
    int destino;
  };
  const Caso casos[] = {
      // No regime in the row reads as 0.
      {20, 1, "529.982.247-25", "123456789", "", "12.345.678-9", "MARIA SOUZA", "Rua A", "", 0, 2, 0, true, false,
       {false, 0, false}, 0},
      {21, 0, "11.222.333/0001-81", "", "778899", "PR-55", "ACME LTDA", "Av Principal", "4711302", 5, 1, 0, false,
       true, {true, 12.5, true}, 2},
  };
  for (const Caso& c : casos) {
    auto cliente = TCliente::CarregarCliente(Contexto(), 1, c.id);
    ASSERT_NE(cliente, nullptr);
    // Both interfaces are views of the same object; the address check further on compares
    // addresses to show they return the same address object.
    IParticipanteCliente& participante = *cliente;
    EXPECT_EQ(participante.GetPessoa(), c.pessoa) << c.id;
    EXPECT_EQ(participante.GetCpfCnpj(), c.cpf_cnpj);
    EXPECT_EQ(participante.GetRG(), c.rg) << c.id;
    EXPECT_EQ(participante.GetInscMunicipal(), c.insc_municipal) << c.id;
    EXPECT_EQ(participante.GetIE(), c.ie) << c.id;
    EXPECT_EQ(participante.GetNome(), c.nome);
    EXPECT_EQ(participante.GetRazaoSocial(), c.nome);
    EXPECT_EQ(participante.GetEndereco().GetEndereco(), c.endereco) << c.id;
    EXPECT_EQ(participante.GetIdCliente(), c.id);

    IClienteFiscal& fiscal = *cliente;
    // Every customer reports participant type 1.
    EXPECT_EQ(fiscal.GetTipoParticipante(), 1);
    EXPECT_EQ(fiscal.GetIdCliente(), c.id);
    EXPECT_EQ(fiscal.GetPessoa(), c.pessoa) << c.id;
    EXPECT_EQ(fiscal.GetNome(), c.nome);
    EXPECT_EQ(fiscal.GetRazaoSocial(), c.nome);
    EXPECT_EQ(fiscal.GetCpfCnpj(), c.cpf_cnpj);
    EXPECT_EQ(fiscal.GetRG(), c.rg) << c.id;
    EXPECT_EQ(fiscal.GetInscMunicipal(), c.insc_municipal) << c.id;
    EXPECT_EQ(fiscal.GetIE(), c.ie) << c.id;
    EXPECT_EQ(&fiscal.GetEndereco(), &participante.GetEndereco()) << c.id;
    EXPECT_EQ(fiscal.GetCNAE(), c.cnae) << c.id;
    EXPECT_EQ(fiscal.GetAtividade(), c.atividade) << c.id;
    EXPECT_EQ(fiscal.GetIndIEDest(), c.ind_ie_dest) << c.id;
    EXPECT_EQ(fiscal.GetRegimeTributario(), c.regime) << c.id;
    EXPECT_EQ(fiscal.GetCreditoOutorgado(), c.credito_outorgado) << c.id;
    EXPECT_EQ(fiscal.GetSubstitutoTributario(), c.substituto) << c.id;
    const TCreditoIcmsLimite limite = fiscal.GetCreditoIcmsLimite();
    EXPECT_EQ(limite.CreditoIcmsLimitado, c.limite.CreditoIcmsLimitado) << c.id;
    EXPECT_EQ(limite.CreditoIcmsLimiteMaximo, c.limite.CreditoIcmsLimiteMaximo) << c.id;
    EXPECT_EQ(limite.CreditoIcmsForcarCalculo, c.limite.CreditoIcmsForcarCalculo) << c.id;
    EXPECT_EQ(fiscal.GetDestinoOperacao(), c.destino) << c.id;
  }
}

// The tax profile is read when first asked for, not when the customer is loaded: a customer loaded
// before its profile changed reads the profile as it is then.
TEST_F(ClienteTest, TheFiscalInterfaceLoadsTheTaxProfileOnFirstRequest) {
  auto cliente = TCliente::CarregarCliente(Contexto(), 1, 21);
  // The profile changes after the load but before the first request, so the first read sees 7.
  ExecSQL("UPDATE TFisContribuinte SET Atividade = 7, DestinoOperacao = 3 WHERE IdPessoa = 21");
  IClienteFiscal& fiscal = *cliente;
  EXPECT_EQ(fiscal.GetAtividade(), 7);
  ExecSQL("UPDATE TFisContribuinte SET Atividade = 8 WHERE IdPessoa = 21");
  // Once read, the profile is kept: the later change to 8 is not seen, and DestinoOperacao comes
  // from that same first read.
  EXPECT_EQ(fiscal.GetAtividade(), 7);
  EXPECT_EQ(fiscal.GetDestinoOperacao(), 3);
}

// The document set through the interface is what the next save writes, letters and digits only.
TEST_F(ClienteTest, TheDocumentSetThroughTheParticipantIsSaved) {
  auto cliente = TCliente::CarregarCliente(Contexto(), 1, 20);
  IParticipanteCliente& participante = *cliente;
  participante.SetCpfCnpj("111.444.777-35");
  // The interface keeps the document as it was given, punctuation included, until the save.
  EXPECT_EQ(participante.GetCpfCnpj(), "111.444.777-35");
  cliente->Save();
  // The save writes digits only, and a reload shows the document masked again.
  EXPECT_EQ(Texto("SELECT CPFCNPJ FROM TGerPessoa WHERE IdPessoa = 20"), "11144477735");
  EXPECT_EQ(TCliente::CarregarCliente(Contexto(), 1, 20)->GetCpfCnpj(), "111.444.777-35");
}

}  // namespace
