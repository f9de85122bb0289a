/*
 * Reads the open query one row at a time into one reused TNotaFiscal. The XML comes from the row,
 * or from xml_source_ when the column is empty and not refused for size.
 */
#include "agent/notas_enumerator.h"

#include "agent/export_checks.h"

TNotasEnumerator::TNotasEnumerator(IQueryPtr query, TXmlSource xml_source, int64_t limite_xml)
    : query_(std::move(query)), xml_source_(std::move(xml_source)), limite_xml_(limite_xml) {}

bool TNotasEnumerator::MoveNext() {
  if (query_->Eof()) return false;
  current_.Empresa = query_->FieldByName("Empresa").AsInteger();
  current_.IdNota = query_->FieldByName("IdNota").AsInteger();
  current_.Chave = query_->FieldByName("Chave").AsString();
  current_.Status = query_->FieldExists("Status") ? query_->FieldByName("Status").AsString() : std::string();
  current_.NomeArquivoXml = current_.Chave + "-nfe.xml";
  LerXmlDentroDoLimite(query_->FieldByName("XML"), limite_xml_, current_);
  // A refused size also leaves Xml empty; TamanhoXmlRecusado tells the two apart, so an oversize
  // row never reaches xml_source_.
  if (current_.Xml.empty() && current_.TamanhoXmlRecusado == 0 && xml_source_) {
    current_.Xml = xml_source_(current_.Empresa, current_.IdNota);
    ConferirXmlDentroDoLimite(limite_xml_, current_);
  }
  query_->Next();
  return true;
}
