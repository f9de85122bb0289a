// The NF-e export of one company: the pending invoices of the last 45 days go into 7z archives of
// at most 1500 XML files, each archive is uploaded and, once uploaded, its invoices are marked
// exported. Archives are built in the TEMP folder and removed whatever the upload's outcome.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agent/notas_enumerator.h"
#include "foundation/data/kro_query.h"

inline constexpr int kXmlsPorArquivo = 1500;

//! The pending-invoice query of a company, opened on the thread's connection.
IQueryPtr QueryPendingNotes(int empresa, bool force_resend);
//! How many archives a count of invoices makes: a remainder of at most 15 invoices rides along in
//! the last archive (1..1515 → 1, 1516..3015 → 2); 0 for no invoice.
int PlannedArchiveCount(int invoices);
//! Marks the invoices of one uploaded archive as exported, committed at once. Ids come from the
//! database as integers, so the list is formatted, never taken from text.
void MarkExported(int empresa, const std::vector<int>& ids);
//! Logs, as an error, that a file did not reach the FTP server and the server's or client's reason.
void LogFalhaEnvio(const std::string& remote_name, const std::string& reason);
//! The TEMP folder, or the system's temporary folder when TEMP is not set.
std::filesystem::path TempFolder();

struct TExportCompany {
  int Codigo = 0;
  std::string NomeFantasia;
  std::string CpfCnpj;  // digits (and letters) only
};

struct TUploadOutcome {
  bool ok = false;
  std::string reason;
};
using TUploader = std::function<TUploadOutcome(const std::filesystem::path& local, const std::string& remote)>;

struct TExportResult {
  int ArchivesUploaded = 0;
  int ArchivesFailed = 0;
  int InvoicesMarked = 0;
  int InvoicesWithoutXml = 0;
};

//! The whole pass for one company over `notas`; raises on database or archive failures (the
//! interrupted archive is removed). `mark` defaults to MarkExported.
TExportResult ExportXmls(const TExportCompany& empresa, INotasEnumerator& notas, const TUploader& upload,
                         const std::filesystem::path& temp_folder,
                         const std::function<void(int, const std::vector<int>&)>& mark = MarkExported);
//! The same pass with the invoices opened by `abrir_notas` only after the company's query line is
//! logged, so that a failing query leaves the company named in the log above the error.
using TAbrirNotas = std::function<std::unique_ptr<INotasEnumerator>()>;
TExportResult ExportXmls(const TExportCompany& empresa, const TAbrirNotas& abrir_notas, const TUploader& upload,
                         const std::filesystem::path& temp_folder,
                         const std::function<void(int, const std::vector<int>&)>& mark = MarkExported);
