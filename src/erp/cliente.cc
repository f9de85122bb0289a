/*
 * Implements the customer record. One static table of person columns drives both directions:
 * LoadFromDataSet runs each column's reader on the VCliente row, and GravarPessoa sets each
 * column's writer value on the TGerPessoa builder. Load finds the row first, then empties the
 * fields with Limpar, replaces the tax-profile details and reads the row, the company link and the
 * addresses; a missing row restores the earlier state and throws. Save validates, then writes the
 * person row (taking a new id when inserting), the tax profile, the company link and the addresses
 * inside one transaction scope, and afterwards publishes TClienteAtualizado. Customers subscribed
 * through Initialize copy a saved customer of the same class and id in Handle.
 */
#include "erp/cliente.h"

#include <functional>
#include <typeinfo>
#include <vector>

#include "erp/empresa.h"
#include "erp/parametros.h"
#include "erp/usuario.h"
#include "fiscal/codigos_fiscais.h"
#include "fiscal/dfx_validador.h"
#include "foundation/data/kro_query.h"
#include "foundation/data/transaction_scope.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"

namespace {

// Person documents have 11 characters (CPF); company documents 14 (CNPJ).
constexpr size_t kTamanhoCPF = 11;

// One column of the person row: how it is read from the VCliente row and what is written to
// TGerPessoa. A column read only (DataCadastro, CreditoSaldo) has no Gravar; one written only (the
// principal address's) no Ler. The list is in the order the row is written.
struct TColunaPessoa {
  // The same name is used to find the field in the loaded row and to set the value on the builder,
  // so a column that is both read and written must have one name in VCliente and in TGerPessoa.
  const char* Coluna;
  // Empty for write-only columns; LoadFromDataSet skips them.
  std::function<void(TCliente&, TField&)> Ler;
  // Empty for read-only columns; GravarPessoa skips them, so the column is left out of both the
  // INSERT and the UPDATE.
  std::function<Variant(TCliente&)> Gravar;
};

// Yields a lambda that returns a reference to a member path of the customer, so one accessor
// serves both to assign and to read the field; CAMPO(Limite.Valor) reaches c.Limite.Valor.
#define CAMPO(expr) [](TCliente& c) -> auto& { return c.expr; }

template <class Acesso>
TColunaPessoa Texto(const char* coluna, Acesso campo) {
  return {coluna, [campo](TCliente& c, TField& f) { campo(c) = f.AsString(); },
          [campo](TCliente& c) { return Variant(campo(c)); }};
}

// Only the exact text "S" reads as true; "N", empty text or "s" read as false. Writing goes
// through BoolToSN.
template <class Acesso>
TColunaPessoa Flag(const char* coluna, Acesso campo) {
  return {coluna, [campo](TCliente& c, TField& f) { campo(c) = f.AsString() == "S"; },
          [campo](TCliente& c) { return Variant(BoolToSN(campo(c))); }};
}

// The member is cast to int before it is wrapped, so every integral member is written as an int
// Variant.
template <class Acesso>
TColunaPessoa Inteiro(const char* coluna, Acesso campo) {
  return {coluna, [campo](TCliente& c, TField& f) { campo(c) = f.AsInteger(); },
          [campo](TCliente& c) { return Variant(static_cast<int>(campo(c))); }};
}

template <class Acesso>
TColunaPessoa Real(const char* coluna, Acesso campo) {
  return {coluna, [campo](TCliente& c, TField& f) { campo(c) = f.AsFloat(); },
          [campo](TCliente& c) { return Variant(campo(c)); }};
}

// The stored value is read as a float and turned into Currency with FromDouble; the Currency
// member itself is written.
template <class Acesso>
TColunaPessoa Moeda(const char* coluna, Acesso campo) {
  return {coluna, [campo](TCliente& c, TField& f) { campo(c) = Currency::FromDouble(f.AsFloat()); },
          [campo](TCliente& c) { return Variant(campo(c)); }};
}

template <class Acesso>
TColunaPessoa Data(const char* coluna, Acesso campo) {
  return {coluna, [campo](TCliente& c, TField& f) { campo(c) = f.AsDateTime(); },
          [campo](TCliente& c) { return Variant(campo(c)); }};
}

// Drops the writer of a column built by a helper above, so a save never overwrites the stored
// value (DataCadastro, CreditoSaldo, data_expedicao_doc).
TColunaPessoa SoLeitura(TColunaPessoa coluna) {
  coluna.Gravar = nullptr;
  return coluna;
}

// Write-only columns: the principal address's values go into the person row on save, while loading
// takes the address from the address rows or from the principal address's own LoadFromDataSet.
template <class Gravacao>
TColunaPessoa SoGravacao(const char* coluna, Gravacao gravar) {
  return {coluna, nullptr, gravar};
}

// An unrecognised code gives 0, not the field's default of 1.
uint8_t LerRegimeTributario(const std::string& codigo) {
  TRegimeTributario regime{};
  return StrToRegimeTributario(codigo, regime) ? static_cast<uint8_t>(regime) : 0;
}

// An unrecognised code gives 2, the same as the field's default.
uint8_t LerIndIEDest(const std::string& codigo) {
  TindIEDest indicador{};
  return StrToTindIEDest(codigo, indicador) ? static_cast<uint8_t>(indicador) : 2;
}

// The table is built on the first call and shared by every customer; its lambdas capture no
// customer, and their order is the order in which GravarPessoa sets the values.
const std::vector<TColunaPessoa>& ColunasPessoa() {
  static const std::vector<TColunaPessoa> colunas = {
      {"Pessoa", [](TCliente& c, TField& f) { c.Pessoa = f.AsString() == "F" ? 1 : 0; },
       [](TCliente& c) { return Variant(std::string(c.Pessoa == 1 ? "F" : "J")); }},
      {"Nome", [](TCliente& c, TField& f) { c.Nome = f.AsString(); },
       [](TCliente& c) { return Variant(DefaultIfBlank(Trim(c.Nome), "NAO IDENTIFICADO")); }},
      Texto("Fantasia", CAMPO(Fantasia)),
      Texto("Matricula", CAMPO(Matricula)),
      {"CPFCNPJ", [](TCliente& c, TField& f) { c.CpfCnpj = FormatCpfCnpj(f.AsString()); },
       [](TCliente& c) { return Variant(LetrasEDigitos(c.CpfCnpj)); }},
      Texto("DocIdentificacao", CAMPO(DocIdentificacao)),
      {"RGIE",
       [](TCliente& c, TField& f) {
         // The writer sends RG.Numero for a person (Pessoa 1) and RGIE otherwise, so a person's
         // registration is stored as digits only.
         c.RGIE = f.AsString();
         // For example, RGIE " 12.345.678-9 " gives RG.Numero "123456789".
         c.RG.Numero = OnlyNumbers(Trim(c.RGIE));
       },
       [](TCliente& c) { return Variant(c.Pessoa == 1 ? c.RG.Numero : c.RGIE); }},
      Texto("OrgaoExpedidor", CAMPO(RG.OrgaoExpedidor)),
      SoLeitura(Data("data_expedicao_doc", CAMPO(RG.DataExpedicao))),
      Texto("InscProdutor", CAMPO(InscProdutor)),
      Texto("InscMunicipal", CAMPO(InscMunicipal)),
      Texto("IdEstrangeiro", CAMPO(IdEstrangeiro)),
      SoLeitura(Data("DataCadastro", CAMPO(DataCadastro))),
      {"DataAtualizacao", [](TCliente& c, TField& f) { c.DataAtualizacao = f.AsDateTime(); },
       [](TCliente& c) {
         // Writing also stamps the object: DataAtualizacao takes the value ServerNow returns for
         // the customer's clock, so after a save the in-memory date matches the date written.
         c.DataAtualizacao = ServerNow(c.Relogio());
         return Variant::FromDate(c.DataAtualizacao);
       }},
      Texto("Obs", CAMPO(Obs)),
      Flag("Ativo", CAMPO(Ativo)),
      Flag("PreCadastro", CAMPO(PreCadastro)),
      Texto("CNAE", CAMPO(CNAE)),
      {"RegimeTributario", [](TCliente& c, TField& f) { c.RegimeTributario = LerRegimeTributario(f.AsString()); },
       [](TCliente& c) { return Variant(RegimeTributarioToStr(TRegimeTributario(c.RegimeTributario))); }},
      {"indIEDest", [](TCliente& c, TField& f) { c.IndIEDest = LerIndIEDest(f.AsString()); },
       [](TCliente& c) { return Variant(TindIEDestToStr(TindIEDest(c.IndIEDest))); }},
      Texto("VendedorNome", CAMPO(Vendedor.Nome)),
      Texto("VendedorFoneCom", CAMPO(Vendedor.FoneCom)),
      Texto("VendedorFoneRes", CAMPO(Vendedor.Fone)),
      Texto("VendedorFoneCel", CAMPO(Vendedor.FoneCel)),
      Texto("VendedorEmail", CAMPO(Vendedor.Email)),
      Texto("Contato", CAMPO(Contato.Nome)),
      Texto("ContatoFone", CAMPO(Contato.Fone)),
      SoGravacao("Endereco", [](TCliente& c) { return Variant(c.EnderecoPrincipal().GetEndereco()); }),
      SoGravacao("Numero", [](TCliente& c) { return Variant(c.EnderecoPrincipal().GetNumero()); }),
      SoGravacao("Complemento", [](TCliente& c) { return Variant(c.EnderecoPrincipal().GetComplemento()); }),
      SoGravacao("Bairro", [](TCliente& c) { return Variant(c.EnderecoPrincipal().GetBairro()); }),
      SoGravacao("IdCidade", [](TCliente& c) { return Variant(c.EnderecoPrincipal().IdCidade); }),
      SoGravacao("CEP",
                 [](TCliente& c) {
                   // The address is held by reference, so the GetCidade call acts on the same
                   // object that GetCEP then reads.
                   TEndereco& endereco = c.EnderecoPrincipal();
                   endereco.GetCidade();  // the city's CEP stands in for a missing one
                   return Variant(endereco.GetCEP());
                 }),
      SoGravacao("CaixaPostal", [](TCliente& c) { return Variant(c.EnderecoPrincipal().CaixaPostal); }),
      SoGravacao("Fone", [](TCliente& c) { return Variant(c.EnderecoPrincipal().GetTelefone()); }),
      SoGravacao("Celular", [](TCliente& c) { return Variant(c.EnderecoPrincipal().Celular); }),
      SoGravacao("HomePage", [](TCliente& c) { return Variant(c.EnderecoPrincipal().HomePage); }),
      SoGravacao("Email", [](TCliente& c) { return Variant(c.EnderecoPrincipal().Email); }),
      Inteiro("IdClassificacao", CAMPO(IdClassificacao)),
      Inteiro("IdRegiao", CAMPO(IdRegiao)),
      Texto("Limite", CAMPO(Limite.Limite)),
      Real("LimiteValor", CAMPO(Limite.Valor)),
      Data("LimiteVcto", CAMPO(Limite.Vencimento)),
      Inteiro("ChequeQuantidade", CAMPO(Limite.ChequeQuantidade)),
      SoLeitura(Real("CreditoSaldo", CAMPO(Limite.CreditoSaldo))),
      Flag("DescontoNaVenda", CAMPO(DescontoNaVenda)),
      Moeda("DescontoNaVendaValor", CAMPO(DescontoNaVendaValor)),
      Real("DescontoAplicar", CAMPO(DescontoAplicar)),
      Flag("AcrescimoNaVenda", CAMPO(AcrescimoNaVenda)),
      Moeda("AcrescimoNaVendaValor", CAMPO(AcrescimoNaVendaValor)),
      Flag("GeraComissao", CAMPO(GeraComissao)),
      Flag("VendedorEspecifico", CAMPO(VendedorEspecifico)),
      Inteiro("IdComissionado", CAMPO(IdComissionado)),
      Flag("CondicaoEspecifica", CAMPO(CondicaoEspecifica)),
      Inteiro("IdCondicao", CAMPO(IdCondicao)),
      Flag("FormaCrediario", CAMPO(FormaCrediario)),
      Flag("FormaCheque", CAMPO(FormaCheque)),
      Flag("FormaCartao", CAMPO(FormaCartao)),
      Flag("FormaConvenio", CAMPO(FormaConvenio)),
      Flag("ClubeDesconto", CAMPO(ClubeDesconto)),
      Moeda("Mensalidade", CAMPO(Mensalidade)),
      Flag("Cliente", CAMPO(Cliente)),
      Texto("Usuario", CAMPO(Usuario)),
  };
  return colunas;
}

#undef CAMPO

// The code is zero-padded to six places (IdPessoa 42 gives "000042"). The document shown is the
// customer's own CpfCnpj as typed.
std::string TextoClienteDuplicado(const TClienteRec& encontrado, const std::string& cpf_cnpj) {
  return "Cliente já cadastrado !!!\r\nCódigo..:" + ZeroPad(Variant(encontrado.IdPessoa), 6) +
         "\r\nNome....:" + encontrado.Nome + "\r\nCPF/CNPJ:" + cpf_cnpj;
}

}  // namespace

// ---- creation ----

TCliente::TCliente(const TContextoErp& contexto, int empresa, const TClock& relogio)
    : Empresa(empresa), contexto_(contexto), enderecos_(Create<TEnderecosCliente>()), details_(std::make_unique<TActiveRecordDetails>()),
      relogio_(relogio) {
  // Both dates start from the injected clock, so tests can fix them.
  DataCadastro = relogio_.Now();
  DataAtualizacao = DataCadastro;
  Usuario = contexto_.Login();
}

// Delegates without a clock, so this constructor always dates the customer through SystemClock().
TCliente::TCliente(const TContextoErp& contexto, int empresa, const std::string& nome, const std::string& cpf_cnpj)
    : TCliente(contexto, empresa) {
  Nome = nome;
  Fantasia = nome;
  // Punctuation is stripped so the length test counts only letters and digits:
  // "12.345.678/0001-90" becomes 14 characters, which makes a company.
  CpfCnpj = LetrasEDigitos(cpf_cnpj);
  // The digits decide: a CPF written with its punctuation is longer than 11 characters and still a
  // person's.
  Pessoa = CpfCnpj.size() > kTamanhoCPF ? 0 : 1;
}

TCliente::~TCliente() {
  // Unsubscribes only when Initialize has subscribed, so a customer that was never initialised
  // does not touch the bus.
  if (inscrito_) Connection().Events().Unsubscribe(this);
}

void TCliente::Initialize() {
  // Repeated calls subscribe only once.
  if (inscrito_) return;
  Connection().Events().Subscribe(this, {&TClienteAtualizado::StaticClass()});
  inscrito_ = true;
}

// A non-positive id returns nullptr without querying. Only ERecordNotFound becomes nullptr; any
// other exception from Load propagates.
std::unique_ptr<TCliente> TCliente::CarregarCliente(const TContextoErp& contexto, int empresa, int id) {
  if (id <= 0) return nullptr;
  auto cliente = Create<TCliente>(contexto, empresa);
  try {
    cliente->Load(id);
  } catch (const ERecordNotFound&) {
    return nullptr;
  }
  return cliente;
}

bool TCliente::BuscarPorCpfCnpj(const std::string& cpf_cnpj, TClienteRec& cliente) {
  IQueryPtr query = NewQuery();
  // The ordering makes the lowest id the match when several persons share a document, since only
  // the first row is read.
  query->SQL().SetText("SELECT IdPessoa, Nome FROM TGerPessoa WHERE CPFCNPJ=:Documento ORDER BY IdPessoa");
  query->ParamByName("Documento").SetAsString(cpf_cnpj);
  query->Open();
  if (query->Eof()) return false;
  cliente.IdPessoa = query->FieldByName("IdPessoa").AsInteger();
  cliente.Nome = query->FieldByName("Nome").AsString();
  // The result's CpfCnpj is the searched text, not a column read from the row.
  cliente.CpfCnpj = cpf_cnpj;
  return true;
}

std::string TCliente::MensagemConveniadosAtivos(int id) {
  // At most five dependents are named, but the loop walks every row to count them: seven active
  // dependents list five and append " e mais 2".
  constexpr int kListados = 5;
  IQueryPtr query = OpenQuery(Format(
      "SELECT Con.IdConveniado, Cli.Nome FROM TRecClienteConveniado Con JOIN TGerPessoa Cli ON Cli.IdPessoa = "
      "Con.IdConveniado WHERE Con.IdCliente = %d AND Con.Status = 'Ativo' ORDER BY Cli.Nome",
      id));
  std::vector<std::string> listados;
  int total = 0;
  for (; !query->Eof(); query->Next(), ++total) {
    if (total < kListados) {
      listados.push_back(query->FieldByName("IdConveniado").AsString() + " - " + query->FieldByName("Nome").AsString());
    }
  }
  // An empty result means there are no active dependents, and Validate adds no error for it.
  if (total == 0) return std::string();
  std::string lista = JoinStrings(listados, ", ");
  if (total > kListados) lista += Format(" e mais %d", total - kListados);
  return Format("Cliente possui %d conveniado(s) ativo(s): %s.", total, lista) +
         "\r\nInative os conveniados antes de inativar o cliente.";
}

// ---- loading ----

TPrimaryKey TCliente::GetPrimaryKey() const { return MakePrimaryKey({std::string("IdPessoa"), IdCliente}); }

void TCliente::Load(int id) {
  // A repeated id is skipped only while the record is being edited; in any other state the same id
  // is read again.
  if (id == 0 || (id == IdCliente && State() == TActiveRecordState::arsEditando)) return;
  // Kept so that a missing row can put the object back in its earlier state after the base Load.
  const TActiveRecordState anterior = State();
  TActiveRecord::Load(id);
  TSQLQuery& query = GetQuery();
  query.SetSQL(Format("SELECT * FROM VCliente WHERE IdCliente=%d", id));
  if (!OpenDataSet(query)) {
    // The object stays the customer it was: with the new id it would pass for a customer loaded.
    FreeQuery();
    SetState(anterior);
    throw ERecordNotFound(Format("Cliente %d não encontrado!", id));
  }
  // Limpar runs only once the row is found, so a failed load leaves the fields as they were. It
  // also resets the addresses and applies the parameter defaults, which the row's values then
  // overwrite.
  Limpar();
  IdCliente = id;
  // A tax profile read for the customer held before must never be saved under this one's key.
  details_ = std::make_unique<TActiveRecordDetails>();
  LoadFromDataSet(query);
  FreeQuery();
}

void TCliente::LoadFromDataSet(TDataSet& dataset) {
  // IdCliente is read first because the company link and the addresses below are looked up by it.
  IdCliente = dataset.FieldByName("IdCliente").AsInteger();
  for (const TColunaPessoa& coluna : ColunasPessoa()) {
    // Every column that has a reader is looked up by name, so the dataset must carry all of them.
    if (coluna.Ler) coluna.Ler(*this, dataset.FieldByName(coluna.Coluna));
  }
  CarregarVinculoEmpresa();
  if (!enderecos_->Carregar(IdCliente)) enderecos_->Principal().LoadFromDataSet(dataset);
  // Called last, after the company link and the addresses are read.
  MarkLoaded();
}

void TCliente::CarregarVinculoEmpresa() {
  // Uses its own query, because during Load the record's query still holds the open customer row
  // that LoadFromDataSet is reading.
  IQueryPtr query = NewQuery(&Connection());
  query->OpenSQL(
      Format("SELECT * FROM TRecClienteEmpresa WHERE Empresa=%d AND IdCliente = %d ", Empresa, IdCliente));
  // Without a link row for this company, IdCentroCusto keeps its previous value, which is 0 after
  // Limpar.
  if (!query->Eof()) IdCentroCusto = query->FieldByName("IdCentroCusto").AsInteger();
}

void TCliente::Limpar() {
  // Resets every TDadosCliente field in one assignment, IdCliente included. Empresa is not part of
  // TDadosCliente, so it survives.
  Dados() = TDadosCliente{};
  enderecos_->Clear();
  // A cleared customer's principal address starts at the session's default city.
  enderecos_->Principal().IdCidade = contexto_.Parametros.GetItem(TParametroEnum::GerIdCidadePadrao).AsInteger();
  // The session's defaults for a customer being typed in.
  GeraComissao = true;
  CondicaoEspecifica = contexto_.Parametros.GetItem(TParametroEnum::RecCondicaoEspecifica).AsBoolean();
  // The condition id comes from the parameter only when the condition flag is on; otherwise it is
  // 0.
  IdCondicao = CondicaoEspecifica ? contexto_.Parametros.GetItem(TParametroEnum::RecIdCondicaoEspecifica).AsInteger() : 0;
  FormaCheque = contexto_.Parametros.GetItem(TParametroEnum::CliCompraNoCheque).AsBoolean();
  FormaCartao = contexto_.Parametros.GetItem(TParametroEnum::CliCompraNoCartao).AsBoolean();
  FormaConvenio = contexto_.Parametros.GetItem(TParametroEnum::CliCompraNoConvenio).AsBoolean();
  FormaCrediario = contexto_.Parametros.GetItem(TParametroEnum::CliCompraNoCrediario).AsBoolean();
}

TEnderecosCliente& TCliente::Enderecos() {
  // Reads only when the list's owner id differs from IdCliente, so repeated calls load once per
  // customer.
  if (enderecos_->IdCliente != IdCliente) enderecos_->Carregar(IdCliente);
  return *enderecos_;
}

TEndereco& TCliente::EnderecoPrincipal() { return Enderecos().Principal(); }

// The profile is kept under the current IdPessoa key; Load replaces details_, so a profile is
// never shared between ids.
TContribuinte& TCliente::Contribuinte() { return details_->Detail<TContribuinte>(GetPrimaryKey()); }

TCreditoIcmsLimite TCliente::GetCreditoIcmsLimite() {
  const TContribuinte& perfil = Contribuinte();
  return {perfil.CreditoIcmsLimitado, perfil.CreditoIcmsLimiteMaximo, perfil.CreditoIcmsForcarCalculo};
}

// ---- validation ----

bool TCliente::Validate() {
  TErrorList& errors = GetErrors();
  errors.Clear();
  // Only a company with a non-empty RGIE is checked. The validator takes the UF of the principal
  // address's city as its complement.
  if (Pessoa == 0 && !RGIE.empty()) {
    // One check-digit implementation for the whole system: the SPED writer's.
    TDfxValidador validador;
    validador.SetTipoDocto(docInscEst);
    validador.SetDocumento(RGIE);
    validador.SetComplemento(EnderecoPrincipal().GetCidade().UF);
    if (!validador.Validar()) errors.AddError(1, "IE: " + validador.MsgErro());
    // Any registration other than "ISENTO" (trimmed, case-insensitive) requires IndIEDest 0, the
    // contributor code.
    if (!SameText(Trim(RGIE), "ISENTO") && IndIEDest != 0) {
      errors.AddError(2, "Cliente com Inscrição Estadual deve ser definido como CONTRIBUINTE!");
    }
  }
  // Compared in the letters-and-digits form that GravarPessoa stores, so a masked document and an
  // unmasked one match.
  const std::string documento = LetrasEDigitos(CpfCnpj);
  if (!documento.empty() && contexto_.Parametros.GetItem(TParametroEnum::CliImpedeCpfCnpjDuplicado).AsBoolean()) {
    TClienteRec encontrado;
    if (BuscarPorCpfCnpj(documento, encontrado) &&
        (State() == TActiveRecordState::arsIncluindo || encontrado.IdPessoa != IdCliente)) {
      errors.AddError(3, TextoClienteDuplicado(encontrado, CpfCnpj));
    }
  }
  // Checked only on a change from active to inactive: the stored Ativo must still be "S", so
  // saving an already inactive customer again is not refused.
  if (!Ativo && State() == TActiveRecordState::arsEditando &&
      QueryValue("SELECT Ativo FROM TGerPessoa WHERE IdPessoa=:Id", {Variant(IdCliente)}).AsString() == "S") {
    const std::string mensagem = MensagemConveniadosAtivos(IdCliente);
    if (!mensagem.empty()) errors.AddError(4, mensagem);
  }
  return errors.Count() == 0;
}

// ---- saving ----

bool TCliente::Save() {
  // Validation errors raise before anything is written.
  if (!Validate()) throw EValidationError(GetErrors().Text());
  // Rows are written only while including or editing; in any other state the save goes straight to
  // the base Save.
  if (State() == TActiveRecordState::arsIncluindo || State() == TActiveRecordState::arsEditando) {
    Enderecos();  // this customer's addresses are in memory before its id may change
    // Commit comes only after all four writes; an exception in any of them leaves the scope
    // without reaching Commit.
    TTransactionScope transacao(Connection());
    // The recorded author is the login at save time, replacing the author set at creation or
    // loaded from the row.
    Usuario = contexto_.Login();
    GravarPessoa();
    GravarVinculoEmpresa();
    // Set again because GravarPessoa may have given the customer a new id.
    enderecos_->IdCliente = IdCliente;
    enderecos_->Salvar();
    AposGravarEnderecos();
    transacao.Commit();
  }
  // After a save the record is in the editing state, so a second Save updates by IdCliente instead
  // of inserting.
  SetState(TActiveRecordState::arsEditando);
  const bool valido = TActiveRecord::Save();
  // Published after the base save and outside the transaction; live customers of the same id copy
  // this one in Handle.
  Connection().Events().Publish(std::make_unique<TClienteAtualizado>(*this));
  return valido;
}

void TCliente::GravarPessoa() {
  TQueryBuilder& builder = GetQueryBuilder();
  // Editing updates the row of the current id; otherwise a new id is taken and the row is inserted
  // with it.
  if (State() == TActiveRecordState::arsEditando) {
    builder.Prepare(TQueryBuilderKind::qbUpdate, "TGerPessoa", Format("WHERE IdPessoa=%d ", IdCliente));
  } else {
    NovoIdCliente();
    enderecos_->IdCliente = IdCliente;  // the addresses in memory are the new customer's
    builder.Prepare(TQueryBuilderKind::qbInsert, "TGerPessoa");
    builder.SetValue("IdPessoa", Variant(IdCliente));
  }
  for (const TColunaPessoa& coluna : ColunasPessoa()) {
    if (coluna.Gravar) builder.SetValue(coluna.Coluna, coluna.Gravar(*this));
  }
  // Subclass columns are added after the table's columns and before the statement runs.
  AntesDeExecutar(builder);
  builder.Execute();
  // The tax profile is saved under the key NovoIdCliente may have just changed.
  details_->Save(GetPrimaryKey());
}

void TCliente::GravarVinculoEmpresa() {
  TQueryBuilder& builder = GetQueryBuilder();
  // Update-or-insert matched on IdCliente and Empresa, so a customer has one link row per company.
  builder.Prepare(TQueryBuilderKind::qbUpdateOrInsert, "TRecClienteEmpresa", "IdCliente, Empresa");
  builder.SetValue("Empresa", Variant(Empresa));
  builder.SetValue("IdCliente", Variant(IdCliente));
  builder.SetValue("IdCentroCusto", Variant(IdCentroCusto));
  builder.Execute();
}

int TCliente::NovoIdCliente() {
  bool tomado = false;
  // A new customer's preset id is kept when TGerPessoa does not hold it yet: 500 stays 500 if
  // free, and becomes the next id from NextIdFor if taken. Id 0 always takes the next id.
  if (IdCliente != 0) {
    TSQLQuery& query = GetQuery();
    query.Close();
    query.SetSQL(Format("SELECT 1 FROM TGerPessoa WHERE IdPessoa=%d", IdCliente));
    query.Open();
    tomado = !query.IsEmpty();
  }
  if (IdCliente == 0 || tomado) IdCliente = NextIdFor("TGerPessoa", "IdPessoa", 0);
  FreeQuery();
  return IdCliente;
}

// ---- copies ----

void TCliente::AssignTo(TActiveRecord& dest) const {
  // Any other record type falls back to the base copy.
  auto* other = dynamic_cast<TCliente*>(&dest);
  if (other == nullptr) return TActiveRecord::AssignTo(dest);
  if (other == this) return;
  other->Empresa = Empresa;
  other->Dados() = Dados();
  // The list, then the principal address, then the owner id are copied, so the owner id matches
  // the copied IdCliente and Enderecos() on the copy does not reload.
  other->enderecos_->Assign(enderecos_.get());
  other->enderecos_->Principal().Assign(enderecos_->Principal());
  other->enderecos_->IdCliente = enderecos_->IdCliente;
  other->details_->Assign(*details_);
  // The state is copied last, so the copy saves the way the source would, inserting or updating.
  other->SetState(State());
}

void TCliente::Handle(TEvent& event) {
  if (!event.ClassType().InheritsFrom(TClienteAtualizado::StaticClass())) return;
  TCliente& salvo = static_cast<TClienteAtualizado&>(event).Cliente;
  // Skips its own publication, customers of another dynamic class and other ids: a customer saved
  // with id 12 refreshes only other live objects of the same class holding id 12.
  if (&salvo == this || typeid(salvo) != typeid(*this) || salvo.IdCliente != IdCliente) return;
  Assign(salvo);
}

// Nome "ANA" with id 7 gives "Cliente ANA (ID: 7)".
std::string TCliente::ToString() const { return Format("%s %s (ID: %d)", "Cliente", Nome, IdCliente); }
