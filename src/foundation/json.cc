#include "foundation/json.h"

#include "foundation/date_utils.h"
#include "foundation/text.h"

TJsonWrapper::TJsonWrapper() : document_(nlohmann::ordered_json::object()) {}

void TJsonWrapper::PutObject(std::string_view name, const std::shared_ptr<IJson>& other) {
  const auto* provider = dynamic_cast<const IJsonObjectProvider*>(other.get());
  if (provider == nullptr) return;
  nlohmann::ordered_json copy = provider->JsonObject();  // a builder nested in itself stays finite
  document_[std::string(name)] = std::move(copy);
}

void TJsonWrapper::PutString(std::string_view name, std::string_view value) {
  // The serializer refuses invalid UTF-8; texts from the ERP may still be Windows-1252.
  document_[std::string(name)] = ToUtf8Guess(value);
}

void TJsonWrapper::PutInteger(std::string_view name, long long value) {
  document_[std::string(name)] = value;
}

void TJsonWrapper::PutCurrency(std::string_view name, Currency value) {
  if (value.Raw() % Currency::kScale == 0) {
    document_[std::string(name)] = value.Raw() / Currency::kScale;
  } else {
    document_[std::string(name)] = value.ToDouble();
  }
}

void TJsonWrapper::PutDateTime(std::string_view name, TDateTime value) {
  // The member holds the moment in UTC: the local value is converted, then written with "Z".
  document_[std::string(name)] = DateToISO8601(LocalToUTC(value), true);
}

void TJsonWrapper::PutStringArray(std::string_view name, const std::vector<std::string>& values) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const std::string& value : values) array.push_back(ToUtf8Guess(value));
  document_[std::string(name)] = std::move(array);
}

void TJsonWrapper::Stringify(std::string& out) const { out = document_.dump(); }

std::shared_ptr<IJson> NewJson() { return std::make_shared<TJsonWrapper>(); }
