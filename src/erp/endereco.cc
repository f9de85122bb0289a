/*
 * Holds a postal address and keeps an owned TCidade in step with IdCidade. The IBGE code, the text
 * form and GetCidade reload the city for the current IdCidade first, and LoadFromDataSet sets the
 * id through SetIdCidade, so the city is read at once. Optional contact columns are read through
 * TextoOpcional, so rows without them still load. A copy into another address assigns the whole
 * TDadosEndereco value and then copies the loaded city.
 */
#include "erp/endereco.h"

#include "foundation/str_utils.h"

namespace {

// A column the row lacks reads as empty text instead of raising, so one reader serves owners whose
// rows carry different columns.
std::string TextoOpcional(TDataSet& row, const char* column) {
  TField* field = row.FindField(column);
  return field == nullptr ? std::string() : field->AsString();
}

}  // namespace

TEndereco::TEndereco() : TEndereco(1) {
  Endereco = "NÃO INFORMADO";
  Bairro = "NÃO INFORMADO";
  Numero = "S/N";
  // Set directly rather than through SetIdCidade, so the city is not read until something asks for
  // it.
  IdCidade = 3998;
}

TEndereco::TEndereco(uint8_t tipo) : cidade_(Create<TCidade>()) { Tipo = tipo; }

std::string TEndereco::GetNumero() const { return Numero.empty() ? std::string("S/N") : Numero; }

std::string TEndereco::GetCEP() const { return CEP.empty() ? cidade_->Cep : CEP; }

// Allowed in a const method because only the pointed-to city changes, not the pointer.
int TEndereco::GetCodigoIBGE() const {
  cidade_->Load(IdCidade);
  return cidade_->CodigoIBGE;
}

std::string TEndereco::ToString() const {
  cidade_->Load(IdCidade);
  return Endereco + ", " + Numero + ", " + cidade_->ToString();
}

void TEndereco::AssignTo(TActiveRecord& dest) const {
  auto* other = dynamic_cast<TEndereco*>(&dest);
  if (other == nullptr) return TActiveRecord::AssignTo(dest);
  other->Dados() = Dados();
  // The city's loaded state is copied too, so the destination need not reload it for the same
  // IdCidade.
  cidade_->AssignTo(*other->cidade_);
}

void TEndereco::Clear() {
  Limpo = true;
  // The kind says which of the customer's addresses this is; emptying it keeps its place.
  const uint8_t tipo = Tipo;
  Dados() = TDadosEndereco{};
  Tipo = tipo;
  // Loading city 0 keeps the owned city matching the emptied IdCidade of 0.
  cidade_->Load(0);
}

void TEndereco::LoadFromDataSet(TDataSet& dataset) {
  Endereco = dataset.FieldByName("Endereco").AsString();
  Numero = dataset.FieldByName("Numero").AsString();
  CEP = dataset.FieldByName("CEP").AsString();
  Bairro = dataset.FieldByName("Bairro").AsString();
  SetIdCidade(dataset.FieldByName("IdCidade").AsInteger());
  Coordenada.Latitude = TextoOpcional(dataset, "CoordenadaLatitude");
  Coordenada.Longitude = TextoOpcional(dataset, "CoordenadaLongitude");
  // Only digits are kept, for example "(11) 5555-0000" becomes "1155550000".
  Telefone = OnlyNumbers(TextoOpcional(dataset, "Telefone"));
  if (Telefone.empty()) Telefone = OnlyNumbers(TextoOpcional(dataset, "Fone"));
  Celular = OnlyNumbers(TextoOpcional(dataset, "Celular"));
  Fax = OnlyNumbers(TextoOpcional(dataset, "Fax"));
  CaixaPostal = TextoOpcional(dataset, "CaixaPostal");
  HomePage = TextoOpcional(dataset, "HomePage");
  Email = TextoOpcional(dataset, "Email");
  Complemento = TextoOpcional(dataset, "Complemento");
  Observacao = TextoOpcional(dataset, "Observacao");
  MarkLoaded();
}

void TEndereco::AssignCidade(const TCidade& cidade) {
  // Keeps the owned object and copies into it; the address's own CEP is overwritten by the city's.
  cidade.AssignTo(*cidade_);
  IdCidade = cidade_->IdCidade;
  CEP = cidade_->Cep;
}

void TEndereco::SetCidade(std::unique_ptr<TCidade> cidade) {
  // A null city is ignored and the current one stays.
  if (!cidade) return;
  cidade_ = std::move(cidade);
  IdCidade = cidade_->IdCidade;
  CEP = cidade_->Cep;
}

void TEndereco::SetIdCidade(int id) {
  IdCidade = id;
  cidade_->Load(id);
}

TCidade& TEndereco::GetCidade() {
  cidade_->Load(IdCidade);
  return *cidade_;
}

void TEndereco::SetTelefone(const std::string& telefone) { Telefone = OnlyNumbers(telefone); }
