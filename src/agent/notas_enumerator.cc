#include "agent/notas_enumerator.h"

TNotasEnumerator::TNotasEnumerator(IQueryPtr query, TXmlSource xml_source)
    : query_(std::move(query)), xml_source_(std::move(xml_source)) {}

bool TNotasEnumerator::MoveNext() {
  if (query_->Eof()) return false;
  current_.Empresa = query_->FieldByName("Empresa").AsInteger();
  current_.IdNota = query_->FieldByName("IdNota").AsInteger();
  current_.Chave = query_->FieldByName("Chave").AsString();
  current_.Status = query_->FieldExists("Status") ? query_->FieldByName("Status").AsString() : std::string();
  current_.NomeArquivoXml = current_.Chave + "-nfe.xml";
  current_.Xml = query_->FieldByName("XML").AsBytes();
  if (current_.Xml.empty() && xml_source_) current_.Xml = xml_source_(current_.Empresa, current_.IdNota);
  query_->Next();
  return true;
}
