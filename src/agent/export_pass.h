// The NF-e export of one company: the pending invoices of the last 45 days go into 7z archives of
// at most 1500 XML files, each archive is uploaded and, once it sits complete under its final name
// on the server, its invoices are marked exported. Archives are built in a private folder under
// TEMP that the pass removes; a run numbers its archives above those already on the server, so it
// never replaces one the receiving side has not collected yet.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agent/ftp_client.h"
#include "agent/notas_enumerator.h"
#include "foundation/data/kro_query.h"
#include "foundation/exceptions.h"

inline constexpr int kXmlsPorArquivo = 1500;
//! How many days back, counted from today, an invoice's emission date keeps it in the export: an
//! older pending invoice is no longer sent and is reported once a day instead.
inline constexpr int kJanelaExportacaoDias = 45;
//! The most invoices beyond full archives that make no archive of their own: they wait for the next
//! run (which usually brings enough to fill one) rather than travel in an archive of a few XMLs.
inline constexpr int kSobraParaProximaExecucao = 15;

//! A company whose archives cannot be named apart from another's; its step fails.
KRO_DECLARE_EXCEPTION(EExportacaoRecusada, KroException);

//! The pending-invoice query of a company, opened forward-only on the thread's connection: it is
//! walked once.
IQueryPtr QueryPendingNotes(int empresa, bool force_resend);
//! How many archives a count of invoices makes: a remainder of at most kSobraParaProximaExecucao
//! invoices beyond full archives makes none and waits for the next run (1..1515 → 1, of which
//! 1501..1515 leave 1..15 behind; 1516..3015 → 2); a count below one archive still makes one;
//! 0 for no invoice.
int PlannedArchiveCount(int invoices);
//! Marks the invoices of one uploaded archive as exported, committed at once. Ids come from the
//! database as integers, so the list is formatted, never taken from text.
void MarkExported(int empresa, const std::vector<int>& ids);
//! Logs, as an error, that a file did not reach the FTP server and the server's or client's reason;
//! an archive also says what it held.
void LogFalhaEnvio(const std::string& remote_name, const std::string& reason);
void LogFalhaEnvio(const std::string& remote_name, int entries, int64_t size, const std::string& reason);
//! The TEMP folder, or the system's temporary folder when TEMP is not set.
std::filesystem::path TempFolder();

//! Whether an access key can name an archive entry: exactly 44 ASCII digits.
bool IsAccessKey(const std::string& chave);
//! The names of the `count` archives of one run, in the order they are built: numbered above the
//! highest `<n>_xmls_<cpf_cnpj>.7z` among `existing` (the server's files), highest first.
std::vector<std::string> ArchiveNames(const std::string& cpf_cnpj, int count, const std::vector<std::string>& existing);

struct TExportCompany {
  int Codigo = 0;
  std::string NomeFantasia;
  std::string CpfCnpj;  // digits (and letters) only
};

//! Raises EExportacaoRecusada, naming the company, when its CpfCnpj has no digit or is the same as
//! another active company's: their archives would carry one name and replace each other.
void CheckCompanyIdentity(const TExportCompany& empresa);

struct TUploadOutcome {
  bool ok = false;
  std::string reason;
};
//! An archive ready to go: the descriptor it was written through, from which it is read and sent
//! (never reopened by its name, which another user may have redirected), and its path for messages.
struct TArquivoLocal {
  int fd = -1;
  std::filesystem::path path;
  operator const std::filesystem::path&() const { return path; }
};
using TUploader = std::function<TUploadOutcome(const TArquivoLocal& local, const std::string& remote)>;
using TLister = std::function<FtpListResult()>;

//! Where the archives go: the login folder's listing and the upload into it.
struct TFtpDestino {
  TLister listar;
  TUploader enviar;
};
//! The FTP server of `target` as the pass's destination.
TFtpDestino FtpDestino(const FtpTarget& target);

//! What the pass did for one company; each pending invoice left behind is counted under its reason.
struct TExportResult {
  int ArchivesUploaded = 0;
  int ArchivesFailed = 0;
  int InvoicesMarked = 0;
  int InvoicesWithoutXml = 0;
  int InvoicesWithBadKey = 0;        // not 44 digits
  int InvoicesWithRepeatedKey = 0;   // a key already in the same archive
  int InvoicesForNextRun = 0;        // beyond the planned archives (at most kSobraParaProximaExecucao)
  int InvoicesNotSent = 0;           // in archives whose upload failed
  int InvoicesInterrupted = 0;       // left when a stop signal ended the pass
  int64_t BytesUploaded = 0;
};

using TMarcador = std::function<void(int, const std::vector<int>&)>;

//! The whole pass for one company over `notas`; raises on database or archive failures (the
//! private folder and its archives are removed). `mark` defaults to MarkExported.
TExportResult ExportXmls(const TExportCompany& empresa, INotasEnumerator& notas, const TFtpDestino& destino,
                         const std::filesystem::path& temp_folder, const TMarcador& mark = MarkExported);
//! The same pass with the invoices opened by `abrir_notas` only after the company's query line is
//! logged, so that a failing query leaves the company named in the log above the error.
using TAbrirNotas = std::function<std::unique_ptr<INotasEnumerator>()>;
TExportResult ExportXmls(const TExportCompany& empresa, const TAbrirNotas& abrir_notas, const TFtpDestino& destino,
                         const std::filesystem::path& temp_folder, const TMarcador& mark = MarkExported);
