// What keeps a company or a document out of the NF-e export before anything of it is packed: a
// company whose CNPJ/CPF is not one (its archives would carry a made-up name) and an XML too big to
// be held and packed (a damaged or hostile row would cost the machine its memory).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/logging.h"

struct TEmpresaExportada;
namespace exportacao {
struct TNotaFiscal;
}  // namespace exportacao
class TField;

//! The largest stored XML the export reads, in megabytes, unless [Tessaran] TamanhoMaximoXmlMB says
//! otherwise: an authorised NF-e of 990 items holds about 2 MB, so this leaves room for any real
//! document and keeps a few workers' documents well within a small server's memory.
inline constexpr int64_t kTamanhoMaximoXmlMBPadrao = 50;
inline constexpr int64_t kTamanhoMaximoXmlPadrao = kTamanhoMaximoXmlMBPadrao * 1024 * 1024;
//! The most [Tessaran] TamanhoMaximoXmlMB accepts: beyond it one document could exhaust the memory.
inline constexpr int64_t kTamanhoMaximoXmlMBMaximo = 1024;

//! The limit in bytes from the setting as written (`texto`, empty: the default). Raises KroException
//! naming the setting, the file `ini_file` and the accepted range for anything else.
int64_t TamanhoMaximoXmlDaConfiguracao(const std::string& texto, const std::string& ini_file);

//! Raises EExportacaoRecusada, naming the company and the field (TGerEmpresa.CpfCnpj), when its
//! CpfCnpj is neither a CNPJ (numeric or alphanumeric) nor a CPF with right check digits.
void ConferirDocumentoDaEmpresa(const TEmpresaExportada& empresa);

//! Fills the invoice's XML from `campo` when its stored size is within `limite` bytes; otherwise
//! the XML is left unread (and empty) and the invoice records its size and the limit.
void LerXmlDentroDoLimite(const TField& campo, int64_t limite, exportacao::TNotaFiscal& nota);
//! The same for an XML already read (one a stored procedure handed over): one above the limit is dropped.
void ConferirXmlDentroDoLimite(int64_t limite, exportacao::TNotaFiscal& nota);
//! Whether the invoice's XML was left out for its size; then a WARN to `log` names the invoice, its
//! size and the setting, and the invoice stays pending.
bool XmlAcimaDoLimite(const exportacao::TNotaFiscal& nota, TLog& log);
