// A small builder of one JSON object, for the crash report and the acquirer layouts. Members keep
// the order in which they are put; a repeated name replaces the earlier value in its place.
// Builders are shared: NewJson hands out a std::shared_ptr.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/currency.h"
#include "foundation/date_time.h"

class IJson;

//! Implemented by builders that can hand over their document for nesting.
class IJsonObjectProvider {
 public:
  virtual ~IJsonObjectProvider() = default;
  virtual const nlohmann::ordered_json& JsonObject() const = 0;
};

class IJson {
 public:
  virtual ~IJson() = default;
  //! Nests a copy of the other builder's object; a builder without a document adds nothing.
  virtual void PutObject(std::string_view name, const std::shared_ptr<IJson>& other) = 0;
  virtual void PutString(std::string_view name, std::string_view value) = 0;
  virtual void PutInteger(std::string_view name, long long value) = 0;
  //! The money as a number with its four decimals (12.3456).
  virtual void PutCurrency(std::string_view name, Currency value) = 0;
  //! The local date-time as an ISO 8601 text in UTC ("...Z").
  virtual void PutDateTime(std::string_view name, TDateTime value) = 0;
  virtual void PutStringArray(std::string_view name, const std::vector<std::string>& values) = 0;
  virtual void Stringify(std::string& out) const = 0;
};

//! The only builder: a JSON object kept in an nlohmann ordered document.
class TJsonWrapper : public IJson, public IJsonObjectProvider {
 public:
  TJsonWrapper();
  void PutObject(std::string_view name, const std::shared_ptr<IJson>& other) override;
  void PutString(std::string_view name, std::string_view value) override;
  void PutInteger(std::string_view name, long long value) override;
  void PutCurrency(std::string_view name, Currency value) override;
  void PutDateTime(std::string_view name, TDateTime value) override;
  void PutStringArray(std::string_view name, const std::vector<std::string>& values) override;
  void Stringify(std::string& out) const override;
  const nlohmann::ordered_json& JsonObject() const override { return document_; }

 private:
  nlohmann::ordered_json document_;
};

//! A new empty builder.
std::shared_ptr<IJson> NewJson();
