// TDfxXmlReader: the base of the document readers. It owns the parsed XML tree of the text it is
// given and turns element content into typed values, so that every reader converts a tag the same
// way. Node pointers handed to the helpers belong to the tree and live until the next parse.
#pragma once

#include <string>
#include <string_view>

#include "foundation/currency.h"
#include "foundation/date_time.h"
#include "foundation/variant.h"
#include "nfe/node_content.h"
#include "nfe/xml_document.h"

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

 private:
  TDfxXmlDocument documento_;
};
