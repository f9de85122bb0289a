// The pending-invoice walk of the NF-e export: one TNotaFiscal per row of the pending query, with
// the XML fetched from the stored procedure when the row's column is empty. The enumerator holds
// only the current invoice's XML.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "agent/export_checks.h"
#include "foundation/data/kro_query.h"

// One invoice of the export pass. The SPED generation has a note of the same name: this one lives in
// a namespace of its own, or the linker would take the two for one class and let one's inline
// constructor build the other's objects (the agent's binary links both).
namespace exportacao {
struct TNotaFiscal {
  int Empresa = 0;
  int IdNota = 0;
  std::string Chave;           // the 44-digit access key
  std::string Status;          // "P" authorised, "C" cancelled: with the XML, what the marking checks
  std::string NomeArquivoXml;  // Chave + "-nfe.xml": the entry name in the archive
  std::string Xml;             // the stored bytes, unconverted
  int64_t TamanhoXmlRecusado = 0;  // the XML's size when above LimiteXml: then Xml is left unread
  int64_t LimiteXml = 0;
};
}  // namespace exportacao

class INotasEnumerator {
 public:
  virtual ~INotasEnumerator() = default;
  virtual bool IsEmpty() = 0;
  virtual bool MoveNext() = 0;
  virtual const exportacao::TNotaFiscal& GetCurrent() const = 0;
  virtual int RecordCount() = 0;
};

class TNotasEnumerator : public INotasEnumerator {
 public:
  using TXmlSource = std::function<std::string(int empresa, int id_nota)>;
  //! Walks `query` (already open); `xml_source` serves invoices whose XML column is empty. An XML
  //! above `limite_xml` bytes is left unread (export_checks.h).
  TNotasEnumerator(IQueryPtr query, TXmlSource xml_source, int64_t limite_xml = kTamanhoMaximoXmlPadrao);

  bool IsEmpty() override { return query_->IsEmpty(); }
  bool MoveNext() override;
  const exportacao::TNotaFiscal& GetCurrent() const override { return current_; }
  int RecordCount() override { return query_->CountRows(); }

 private:
  IQueryPtr query_;
  TXmlSource xml_source_;
  int64_t limite_xml_;
  exportacao::TNotaFiscal current_;
};
