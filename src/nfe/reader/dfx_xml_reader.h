// TDfxXmlReader: the base of the document readers. It owns the parsed XML tree of the text it is
// given and turns element content into typed values, so that every reader converts a tag the same
// way. Node pointers handed to the helpers belong to the tree and live until the next parse.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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
  std::string Text(const TDfxXmlNode* parent, std::string_view tag, TNodeContentType kind = nctText) {
    return TextOf(Child(parent, tag), kind);
  }
  int Int(const TDfxXmlNode* parent, std::string_view tag) { return IntOf(Child(parent, tag)); }
  //! Money: the decimal read by `kind`, held with four decimals; EConvertError beyond money's range.
  Currency Money(const TDfxXmlNode* parent, std::string_view tag, TNodeContentType kind = nctDec2) {
    return MoneyOf(Child(parent, tag), kind);
  }
  double Float(const TDfxXmlNode* parent, std::string_view tag, TNodeContentType kind = nctDec2) {
    return FloatOf(Child(parent, tag), kind);
  }
  TDateTime DateTime(const TDfxXmlNode* parent, std::string_view tag, TNodeContentType kind) {
    return DateTimeOf(Child(parent, tag), kind);
  }

  // The same readings of an element already found (null reads as absent).
  std::string TextOf(const TDfxXmlNode* node, TNodeContentType kind = nctText);
  int IntOf(const TDfxXmlNode* node);
  Currency MoneyOf(const TDfxXmlNode* node, TNodeContentType kind = nctDec2);
  double FloatOf(const TDfxXmlNode* node, TNodeContentType kind = nctDec2);
  TDateTime DateTimeOf(const TDfxXmlNode* node, TNodeContentType kind);
  //! The code in `node` read by `ler` (StrTo<T>Raise); an absent element reads as the empty code.
  template <class E>
  void CodeOf(const TDfxXmlNode* node, E& value);

  //! Reads `group` from the children of `node` through the group's VisitFields list, in its order:
  //! each value by its type (a code through LerCodigo), a sub-group from its element when present,
  //! a list from every element of its tag. Fields that kLeituraCampos marks as the group's own, and
  //! those named in `fora` (at any depth: a version's absent fields, a variant's unused ones), are
  //! left to the caller. Nothing when `node` is null.
  template <class T>
  void ReadFields(const TDfxXmlNode* node, T& group, std::span<const std::string_view> fora = {});

  // For a reader that finds a group's elements itself (from the parser's events): the fields of
  // group T are numbered in the order of its list, and ReadFoundFields reads them as ReadFields
  // reads them once the children's walk has found `achados[index]` (null: absent) for each.
  // Every found element must be a value's (FieldIsValue) or a list's that the caller has read
  // itself (left as it is); a group is read as absent.
  template <class T>
  static size_t FieldCount() { return TTabela<T>::Get().Size(); }
  template <class T>
  static std::string_view FieldTag(size_t index) { return TTabela<T>::Get().Campo(index).tag; }
  //! Calls `action(index)` for every field of T named `name`.
  template <class T, class F>
  static void ForEachFieldIndex(std::string_view name, F&& action) { TTabela<T>::Get().ForEachIndex(name, action); }
  //! A value or date (not a group nor a list) that the list itself reads; with `own_too`, also one
  //! that the group's reader takes itself.
  template <class T>
  static bool FieldIsValue(size_t index, bool own_too = false) {
    const auto& campo = TTabela<T>::Get().Campo(index);
    return campo.valor && (own_too || !(campo.leitura && campo.leitura->proprio));
  }
  //! `novo`: the group holds its defaults, so an absent value whose default is what it would read
  //! as is left alone.
  template <class T>
  void ReadFoundFields(T& group, std::span<const std::string_view> fora, const TDfxXmlNode* const* achados,
                       bool novo = false);

 private:
  template <class T>
  class TTabela;
  template <class T>
  class TCampos;

  TDfxXmlDocument documento_;
};

// The fields of group T in the order of its list, with how each reads, and its tags indexed by name
// hash. A group's children are then walked once, each element going to its field, instead of one
// search of the children per field: an ICMS group lists some sixty tags and its element holds a
// handful, so nearly every search of the field-by-field walk was for an absent tag.
template <class T>
class TDfxXmlReader::TTabela {
 public:
  struct TCampo {
    std::string_view tag;
    //! Null for a field that reads plainly.
    const TLeituraCampo* leitura;
    //! A value or a date, not a group nor a list.
    bool valor;
    //! A value whose default in a new group is what an absent element reads as.
    bool vazio_padrao = false;
  };

  static const TTabela& Get() {
    static const TTabela tabela;
    return tabela;
  }

  size_t Size() const { return campos_.size(); }
  const TCampo& Campo(size_t index) const { return campos_[index]; }

  //! Calls `action(index)` for every field named `name` (a list may name a tag twice).
  template <class F>
  void ForEachIndex(std::string_view name, F&& action) const {
    const uint8_t hash = XmlNameHash(name);
    for (uint16_t at = inicio_[hash]; at < inicio_[hash + 1]; ++at)
      if (SameTag(campos_[ordem_[at]].tag, name)) action(ordem_[at]);
  }

 private:
  // A tag is a few letters long: compared in place, not through a call to memcmp.
  static bool SameTag(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

  struct TColetor {
    std::vector<TCampo>& campos;
    const T& padrao;
    template <class M>
    void Field(std::string_view tag, M T::*member) {
      Add(tag, true);
      const M& value = padrao.*member;
      if constexpr (std::is_same_v<M, std::string>)
        campos.back().vazio_padrao = value.empty();
      else if constexpr (std::is_same_v<M, Currency>)
        campos.back().vazio_padrao = value.IsZero();
      else if constexpr (std::is_same_v<M, int> || std::is_same_v<M, double>)
        campos.back().vazio_padrao = value == 0;
    }
    void Date(std::string_view tag, TDateTime T::*member) {
      Add(tag, true);
      campos.back().vazio_padrao = padrao.*member == 0;
    }
    template <class G>
    void Group(std::string_view tag, G T::*) { Add(tag, false); }
    template <class L>
    void List(std::string_view tag, L T::*) { Add(tag, false); }
    void Add(std::string_view tag, bool valor) {
      const TLeituraCampo* leitura = nullptr;
      for (const TLeituraCampo& campo : kLeituraCampos<T>)
        if (campo.tag == tag) {
          leitura = &campo;
          break;
        }
      campos.push_back({tag, leitura, valor});
    }
  };

  TTabela() {
    const T padrao{};
    TColetor coletor{campos_, padrao};
    T::VisitFields(coletor);
    uint16_t por_hash[65] = {};
    for (const TCampo& campo : campos_) ++por_hash[XmlNameHash(campo.tag) + 1];
    for (size_t hash = 0; hash < 64; ++hash) inicio_[hash + 1] = static_cast<uint16_t>(inicio_[hash] + por_hash[hash + 1]);
    ordem_.resize(campos_.size());
    uint16_t proximo[64];
    std::copy(inicio_, inicio_ + 64, proximo);
    for (size_t index = 0; index < campos_.size(); ++index)
      ordem_[proximo[XmlNameHash(campos_[index].tag)]++] = static_cast<uint16_t>(index);
  }

  std::vector<TCampo> campos_;
  uint16_t inicio_[65] = {};  // the fields of hash h are ordem_[inicio_[h] .. inicio_[h + 1])
  std::vector<uint16_t> ordem_;
};

// Visits T's fields in the order of its list, the same order TTabela<T> numbered them in, and reads
// each from the element the walk of the children found for it.
template <class T>
class TDfxXmlReader::TCampos {
 public:
  TCampos(TDfxXmlReader& reader, const TDfxXmlNode* node, T& group, std::span<const std::string_view> fora,
          const TTabela<T>& tabela, const TDfxXmlNode* const* achados, const bool* fora_marcados, bool novo = false)
      : reader_(reader), node_(node), group_(group), fora_(fora), tabela_(tabela), achados_(achados), fora_marcados_(fora_marcados),
        novo_(novo && !NodeContentHook) {}

  template <class M>
  void Field(std::string_view, M T::*member) {
    const size_t index = proximo_++;
    if (Proprio(index) || Intocado(index)) return;
    Ler(achados_[index], tabela_.Campo(index).leitura, group_.*member);
  }
  void Date(std::string_view, TDateTime T::*member) {
    const size_t index = proximo_++;
    if (Proprio(index) || Intocado(index)) return;
    const TLeituraCampo* leitura = tabela_.Campo(index).leitura;
    group_.*member = reader_.DateTimeOf(achados_[index], leitura ? leitura->kind : nctDate);
  }
  template <class G>
  void Group(std::string_view, G T::*member) {
    const size_t index = proximo_++;
    if (!Proprio(index)) reader_.ReadFields(achados_[index], group_.*member, fora_);
  }
  template <class L>
  void List(std::string_view tag, L T::*member) {
    const size_t index = proximo_++;
    if (Proprio(index)) return;
    L& list = group_.*member;
    // Without the group's element (ReadFoundFields) a found list is one its caller has read.
    if (!node_ && achados_[index]) return;
    list.Clear();
    // Lists are seldom present; the search for their other elements runs only when one is.
    if (!achados_[index]) return;
    for (const TDfxXmlNode* item : node_->Children().FindAll(tag)) reader_.ReadFields(item, list.New(), fora_);
  }

 private:
  // An absent field of a new group that would read as the default it already holds.
  bool Intocado(size_t index) const { return novo_ && !achados_[index] && tabela_.Campo(index).vazio_padrao; }

  // A field named in fora_, or one its group reads itself.
  bool Proprio(size_t index) const {
    if (fora_marcados_ && fora_marcados_[index]) return true;
    const TLeituraCampo* leitura = tabela_.Campo(index).leitura;
    return leitura && leitura->proprio;
  }
  static TNodeContentType Kind(const TLeituraCampo* leitura, TNodeContentType plain) {
    return leitura ? leitura->kind : plain;
  }

  void Ler(const TDfxXmlNode* node, const TLeituraCampo* leitura, std::string& value) {
    value = reader_.TextOf(node, Kind(leitura, nctText));
  }
  void Ler(const TDfxXmlNode* node, const TLeituraCampo*, int& value) { value = reader_.IntOf(node); }
  void Ler(const TDfxXmlNode* node, const TLeituraCampo* leitura, Currency& value) {
    value = reader_.MoneyOf(node, Kind(leitura, nctDec2));
  }
  void Ler(const TDfxXmlNode* node, const TLeituraCampo* leitura, double& value) {
    value = reader_.FloatOf(node, Kind(leitura, nctDec2));
  }
  template <class E>
    requires std::is_enum_v<E>
  void Ler(const TDfxXmlNode* node, const TLeituraCampo*, E& value) {
    reader_.CodeOf(node, value);
  }

  TDfxXmlReader& reader_;
  const TDfxXmlNode* node_;
  T& group_;
  std::span<const std::string_view> fora_;
  const TTabela<T>& tabela_;
  const TDfxXmlNode* const* achados_;
  const bool* fora_marcados_;
  bool novo_;
  size_t proximo_ = 0;
};

template <class T>
void TDfxXmlReader::ReadFields(const TDfxXmlNode* node, T& group, std::span<const std::string_view> fora) {
  if (!node) return;
  const TTabela<T>& tabela = TTabela<T>::Get();
  const size_t count = tabela.Size();
  // Every group of the layout fits on the stack; a longer list would take the heap.
  constexpr size_t kNaPilha = 96;
  const TDfxXmlNode* achados_na_pilha[kNaPilha];
  bool fora_na_pilha[kNaPilha];
  std::unique_ptr<const TDfxXmlNode*[]> achados_no_heap;
  std::unique_ptr<bool[]> fora_no_heap;
  const TDfxXmlNode** achados = achados_na_pilha;
  bool* fora_marcados = fora.empty() ? nullptr : fora_na_pilha;
  if (count > kNaPilha) {
    achados_no_heap = std::make_unique<const TDfxXmlNode*[]>(count);
    achados = achados_no_heap.get();
    if (fora_marcados) fora_marcados = (fora_no_heap = std::make_unique<bool[]>(count)).get();
  }
  std::fill_n(achados, count, nullptr);
  // The first element of each tag is the field's, as a search from the first child would find it.
  const TDfxXMLNodeList& children = node->Children();
  for (int at = 0; at < children.Count(); ++at) {
    const TDfxXmlNode& child = children.Item(at);
    if (child.IsElement())
      tabela.ForEachIndex(child.Name(), [&](size_t index) {
        if (!achados[index]) achados[index] = &child;
      });
  }
  if (fora_marcados) {
    std::fill_n(fora_marcados, count, false);
    for (std::string_view name : fora) tabela.ForEachIndex(name, [&](size_t index) { fora_marcados[index] = true; });
  }
  TCampos<T> campos(*this, node, group, fora, tabela, achados, fora_marcados);
  T::VisitFields(campos);
}

template <class T>
void TDfxXmlReader::ReadFoundFields(T& group, std::span<const std::string_view> fora, const TDfxXmlNode* const* achados,
                                    bool novo) {
  const TTabela<T>& tabela = TTabela<T>::Get();
  constexpr size_t kNaPilha = 96;
  bool fora_na_pilha[kNaPilha];
  std::unique_ptr<bool[]> fora_no_heap;
  bool* fora_marcados = nullptr;
  if (!fora.empty()) {
    fora_marcados = fora_na_pilha;
    if (tabela.Size() > kNaPilha) fora_marcados = (fora_no_heap = std::make_unique<bool[]>(tabela.Size())).get();
    std::fill_n(fora_marcados, tabela.Size(), false);
    for (std::string_view name : fora) tabela.ForEachIndex(name, [&](size_t index) { fora_marcados[index] = true; });
  }
  // No list is found here, so the walk never asks for the group's element.
  TCampos<T> campos(*this, nullptr, group, fora, tabela, achados, fora_marcados, novo);
  T::VisitFields(campos);
}

template <class E>
void TDfxXmlReader::CodeOf(const TDfxXmlNode* node, E& value) {
  if (NodeContentHook) {
    LerCodigo(TextOf(node, nctText), value);
    return;
  }
  // The code is only looked up: its text is read in place.
  std::string storage;
  LerCodigo(TrimmedContent(node, storage), value);
}
