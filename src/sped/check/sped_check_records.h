// What the rules of the SPED file checker share: the file read once into records (views into its
// bytes, text as UTF-8), the period of 0000, the file's number and date forms, and the sink that gives
// each finding its rule's severity. Internal to src/sped/check.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sped/check/sped_file_check.h"

namespace sped_check::detail {

//! A field of a record: a view into the line it was read from, valid while the file's lines are.
//! It reads as a text wherever the rules compare, join or keep one.
class TCampo : public std::string_view {
 public:
  constexpr TCampo() = default;
  constexpr explicit TCampo(std::string_view view) : std::string_view(view) {}
  operator std::string() const { return std::string(data(), size()); }
  friend std::string operator+(TCampo a, TCampo b) { return std::string(a).append(b); }
  friend std::string operator+(TCampo a, std::string_view b) { return std::string(a).append(b); }
  friend std::string operator+(std::string_view a, TCampo b) { return std::string(a).append(b); }
  friend std::string operator+(const char* a, TCampo b) { return std::string(a).append(b); }
  friend std::string operator+(TCampo a, const char* b) { return std::string(a).append(b); }
  friend std::string operator+(const std::string& a, TCampo b) { return std::string(a).append(b); }
  friend std::string operator+(std::string&& a, TCampo b) { return std::move(a.append(b)); }
  friend std::string operator+(TCampo a, const std::string& b) { return std::string(a).append(b); }
  friend std::string operator+(char a, TCampo b) { return std::string(1, a).append(b); }
  friend std::string operator+(TCampo a, char b) { return std::string(a) + b; }
};

//! One line of the file: its 1-based number, its text as UTF-8 and its fields. The text is a view
//! into the file as read (or into the line's converted copy, for a line with accents), and the
//! fields are views into the text, their delimiters found when a rule first asks: a month of
//! hundreds of thousands of lines costs little more than its bytes. Made by TLinhas, valid while
//! it is.
class TRegistro {
 public:
  long long line = 0;
  std::string_view text;
  //! The record code ("C100"), or an empty text for a line without the |REG|...| form.
  TCampo reg() const { return TCampo(std::string_view(code_, code_[0] == '\0' ? 0 : 4)); }
  //! The field at index, or an empty text for a short line (the field counts are checked apart).
  TCampo at(size_t index) const;
  //! Fields of the line between its delimiters, its code included: "|0990|4|" has 2.
  size_t size() const;

 private:
  friend class TLinhas;
  uint32_t leitura_ = 0;  // the reading the line belongs to: its delimiters are kept by it
  char code_[4] = {};  // all '\0' for none
};

//! The lines of a file as records, and what their views point into. The bytes given to Add must
//! remain live while this object is in use; records and their fields must not outlive it.
class TLinhas {
 public:
  TLinhas();
  TLinhas(const TLinhas&) = delete;
  TLinhas& operator=(const TLinhas&) = delete;
  //! Reserves room for the lines of `bytes`.
  void Reserve(std::string_view bytes);
  //! Adds a line (without its line end): as it stands, or converted from Windows-1252 to UTF-8
  //! when `convert` and it has a byte above ASCII.
  void Add(long long line, std::string_view raw, bool convert);
  const std::vector<TRegistro>& records() const { return records_; }

 private:
  uint32_t leitura_;
  std::vector<TRegistro> records_;
  std::deque<std::string> converted_;
};

//! The period and layout version that 0000 declares (0 where 0000 does not give a valid one).
struct TCabecalho {
  int cod_ver = 0;  // "018" is 18
  int dt_ini = 0;   // yyyymmdd
  int dt_fin = 0;
  const TRegistro* r0000 = nullptr;
};

//! A ddmmyyyy date field as yyyymmdd, 0 when it is not one.
int DateKey(std::string_view ddmmyyyy);
//! True for one or more decimal digits and nothing else.
bool AllDigits(std::string_view s);
//! The values of a list written "a|b|c", as the rule tables write them; "" gives one empty value.
std::vector<std::string_view> ListValues(std::string_view list);
//! Whether `value` is one of the values of such a list.
bool InList(std::string_view list, std::string_view value);
//! An amount of the file in millionths (no field has more than six decimals); empty reads as 0.
long long Amount(std::string_view text);
//! Millionths as the file writes money: "-18,01".
std::string Money(long long millionths);

//! The forms of a record's fields after its code, by the layout of the header's version: C text,
//! N digits, J a CNPJ, K an access key, D a ddmmyyyy date, 0 to 8 a number with at most that many decimals; empty
//! for a record whose fields are not typed here.
std::string_view FieldFormsOf(std::string_view reg, const TCabecalho& h);

//! Fields of a record, its code included, in the layout of the header's version; 0 when the
//! checker does not count them.
size_t FieldsOf(std::string_view reg, const TCabecalho& h);

struct RegistroLeiaute;
//! Whether the guide's row of the record is the form of the header's version: its field count is
//! the version's, or the record's form never changed.
bool TableApplies(const RegistroLeiaute& registro, const TCabecalho& h);

//! The text as it stands when it has at most `max` characters, else its first `max` characters and
//! its size: "ABC… (62914560 caracteres)".
std::string CutText(std::string_view text, size_t max);

//! The index of the field named so in the guide's row of the record ("UNID" of C170 is 6); 0 when
//! the record or the field is not in the guide.
size_t FieldIndex(std::string_view reg, std::string_view name);
//! The name of the record's field at index in the guide's row ("UNID" for C170's 6); "campo 7"
//! only for a record or an index the guide does not have.
std::string FieldName(std::string_view reg, size_t index);

//! Names the document (or register of block 0) each record belongs to, from its parents in the
//! file, as TAchado::document says. *records must remain live while this object is in use.
class TDocumentos {
 public:
  explicit TDocumentos(const std::vector<TRegistro>& records);
  TDocumentos(const TDocumentos&) = delete;
  TDocumentos& operator=(const TDocumentos&) = delete;
  //! The record's document, "nota modelo 55 série 1 nº 123, item 2 produto 000001"; empty for a
  //! record of no document or not among the records.
  std::string Of(const TRegistro& r);

 private:
  size_t IndexOf(const TRegistro& r) const;
  void BuildParents();
  const std::vector<TRegistro>& records_;
  std::vector<int32_t> parents_;  // index of each record's parent, -1 for none; built at the first question
};

//! Collects findings; the severity of each comes from the rule table, the document of each from
//! the records given to Documents(), and an echoed value is cut to kValorMostrado characters.
class TColetor {
 public:
  explicit TColetor(std::vector<TAchado>& out) : out_(out) {}
  //! The file's records, whose findings then name their documents. *records must remain live
  //! while this sink is in use.
  void Documents(const std::vector<TRegistro>& records) { documentos_ = std::make_unique<TDocumentos>(records); }
  //! A finding at a record: its line, code and document come from it.
  void At(const char* rule, const TRegistro& r, std::string field, std::string value, std::string message);
  //! A finding about the whole file.
  void File(const char* rule, std::string message);
  //! A finding about the whole file that names a value (the record a file lacks).
  void File(const char* rule, std::string value, std::string message);
  //! A finding about the whole file found at many lines (line ends): how many, and the first.
  void Lines(const char* rule, std::string message, long long count, std::vector<long long> first);

 private:
  std::vector<TAchado>& out_;
  std::unique_ptr<TDocumentos> documentos_;
};

//! Lines and blocks: forms, field counts, block order and counts, 9900, 9999. Fills the header.
void CheckLayout(const std::vector<TRegistro>& records, TCabecalho& header, TColetor& sink);
//! The rules that tie records together: references, documents' totals, block E, H and 1.
void CheckCrossRecords(const std::vector<TRegistro>& records, const TCabecalho& header, TColetor& sink);
//! The rules of the guide's tables: mandatory fields, sizes, closed lists, occurrence, parents and
//! the mandatory records (the mandatory fields and records only for a whole file).
void CheckTables(const std::vector<TRegistro>& records, const TCabecalho& header, TColetor& sink, bool arquivo_completo);
//! The contents the validator refuses in single records: version, registrations, municipality
//! codes, units, addresses, access keys, negative amounts, dates after the period.
void CheckContents(const std::vector<TRegistro>& records, const TCabecalho& header, TColetor& sink);
//! The code fields every record shares (CST_ICMS, CST_IPI, CST_PIS, CST_COFINS, CFOP) against the
//! fiscal leaf's tables.
void CheckCodes(const std::vector<TRegistro>& records, const TCabecalho& header, TColetor& sink);

}  // namespace sped_check::detail
