// TDfxXmlReader: the base of the document readers. It owns the parsed XML tree of the text it is
// given and turns element content into typed values, so that every reader converts a tag the same
// way. Node pointers handed to the helpers belong to the tree and live until the next parse.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/currency.h"
#include "foundation/date_time.h"
#include "foundation/variant.h"
#include "nfe/node_content.h"
#include "nfe/xml_document.h"

//! How one field of a group reads where its type's plain reading (text, integer, two decimals) is not
//! the layout's: a number with other decimal places, a code kept as written, or a field the group's
//! reader takes itself (a position, a default of its own, a tag that differs from the field's name).
struct TLeituraCampo {
  std::string_view tag;
  TNodeContentType kind = nctText;
  bool proprio = false;
};

//! The fields of group T that do not read plainly; empty for most groups. The model's field lists
//! carry names and types only, so the readers specialise this for the groups that need it.
template <class T>
inline constexpr std::span<const TLeituraCampo> kLeituraCampos{};

class TDfxXmlReader {
 public:
  TDfxXmlReader() = default;
  virtual ~TDfxXmlReader() = default;
  TDfxXmlReader(const TDfxXmlReader&) = delete;
  TDfxXmlReader& operator=(const TDfxXmlReader&) = delete;

  //! The XML text to read: UTF-8 with its declaration.
  std::string Texto;

  //! Reads Texto into the reader's destination; raises on any failure.
  virtual bool ReadDocument() = 0;
  //! The typed content of `node` (an absent node reads as the kind's empty value).
  virtual Variant ReadContent(const TDfxXmlNode* node, TNodeContentType kind);

  //! The content of the child "CNPJ"; when that is empty after trimming, that of the child "CPF".
  std::string ReadCNPJorCPF(const TDfxXmlNode* node);

  TDfxXmlDocument& Documento() { return documento_; }

 protected:
  //! The first child element of `parent` named exactly `name`; null when either is missing.
  static const TDfxXmlNode* Child(const TDfxXmlNode* parent, std::string_view name);
  //! The first child element whose local name is `name`; null when either is missing.
  static const TDfxXmlNode* ChildByLocalName(const TDfxXmlNode* parent, std::string_view name);

  // Typed reading of the child `tag` of `parent`; a missing child gives the empty value.
  std::string Text(const TDfxXmlNode* parent, std::string_view tag, TNodeContentType kind = nctText);
  int Int(const TDfxXmlNode* parent, std::string_view tag);
  //! Money: the decimal read by `kind`, held with four decimals; EConvertError beyond money's range.
  Currency Money(const TDfxXmlNode* parent, std::string_view tag, TNodeContentType kind = nctDec2);
  double Float(const TDfxXmlNode* parent, std::string_view tag, TNodeContentType kind = nctDec2);
  TDateTime DateTime(const TDfxXmlNode* parent, std::string_view tag, TNodeContentType kind);

  //! Reads `group` from the children of `node` through the group's VisitFields list, in its order:
  //! each value by its type (a code through LerCodigo), a sub-group from its element when present,
  //! a list from every element of its tag. Fields that kLeituraCampos marks as the group's own, and
  //! those named in `fora` (at any depth: a version's absent fields, a variant's unused ones), are
  //! left to the caller. Nothing when `node` is null.
  template <class T>
  void ReadFields(const TDfxXmlNode* node, T& group, std::span<const std::string_view> fora = {});

 private:
  template <class T>
  class TCampos;

  TDfxXmlDocument documento_;
};

template <class T>
class TDfxXmlReader::TCampos {
 public:
  TCampos(TDfxXmlReader& reader, const TDfxXmlNode* node, T& group, std::span<const std::string_view> fora)
      : reader_(reader), node_(node), group_(group), fora_(fora) {}

  template <class M>
  void Field(std::string_view tag, M T::*member) {
    if (const TLeituraCampo* leitura = Leitura(tag); !leitura || !leitura->proprio) Ler(tag, leitura, group_.*member);
  }
  void Date(std::string_view tag, TDateTime T::*member) {
    const TLeituraCampo* leitura = Leitura(tag);
    if (!leitura || !leitura->proprio) group_.*member = reader_.DateTime(node_, tag, leitura ? leitura->kind : nctDate);
  }
  template <class G>
  void Group(std::string_view tag, G T::*member) {
    if (const TLeituraCampo* leitura = Leitura(tag); !leitura || !leitura->proprio)
      reader_.ReadFields(Child(node_, tag), group_.*member, fora_);
  }
  template <class L>
  void List(std::string_view tag, L T::*member) {
    if (const TLeituraCampo* leitura = Leitura(tag); leitura && leitura->proprio) return;
    L& list = group_.*member;
    list.Clear();
    for (const TDfxXmlNode* item : node_->Children().FindAll(tag)) reader_.ReadFields(item, list.New(), fora_);
  }

 private:
  // Null for a field that reads plainly; a field named in fora_ reads as the group's own.
  const TLeituraCampo* Leitura(std::string_view tag) const {
    static constexpr TLeituraCampo kFora{{}, nctText, true};
    for (std::string_view name : fora_)
      if (name == tag) return &kFora;
    for (const TLeituraCampo& leitura : kLeituraCampos<T>)
      if (leitura.tag == tag) return &leitura;
    return nullptr;
  }
  static TNodeContentType Kind(const TLeituraCampo* leitura, TNodeContentType plain) {
    return leitura ? leitura->kind : plain;
  }

  void Ler(std::string_view tag, const TLeituraCampo* leitura, std::string& value) {
    value = reader_.Text(node_, tag, Kind(leitura, nctText));
  }
  void Ler(std::string_view tag, const TLeituraCampo*, int& value) { value = reader_.Int(node_, tag); }
  void Ler(std::string_view tag, const TLeituraCampo* leitura, Currency& value) {
    value = reader_.Money(node_, tag, Kind(leitura, nctDec2));
  }
  void Ler(std::string_view tag, const TLeituraCampo* leitura, double& value) {
    value = reader_.Float(node_, tag, Kind(leitura, nctDec2));
  }
  template <class E>
    requires std::is_enum_v<E>
  void Ler(std::string_view tag, const TLeituraCampo*, E& value) {
    LerCodigo(reader_.Text(node_, tag), value);
  }

  TDfxXmlReader& reader_;
  const TDfxXmlNode* node_;
  T& group_;
  std::span<const std::string_view> fora_;
};

template <class T>
void TDfxXmlReader::ReadFields(const TDfxXmlNode* node, T& group, std::span<const std::string_view> fora) {
  if (!node) return;
  TCampos<T> campos(*this, node, group, fora);
  T::VisitFields(campos);
}
