#include "agent/export_pass.h"

#include <cstdlib>
#include <memory>

#include "agent/seven_zip_archive.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"

namespace fs = std::filesystem;

namespace {

// Removes the archive file when the pass leaves it, normally or by an exception.
class TempFileGuard {
 public:
  explicit TempFileGuard(fs::path path) : path_(std::move(path)) {}
  ~TempFileGuard() {
    std::error_code ec;
    fs::remove(path_, ec);
  }

 private:
  fs::path path_;
};

void LogAt(TLogLevel level, const std::string& message) {
  if (Logger != nullptr) Logger->Log(message, level);
}

}  // namespace

IQueryPtr QueryPendingNotes(int empresa, bool force_resend) {
  IQueryPtr query = NewQuery();
  query->SQL().Clear();
  query->SQL().Add("SELECT Empresa,IdNota,Chave,XML_NFe AS XML FROM TNFeNota WHERE Empresa = " +
                   std::to_string(empresa) + " " + "AND DataEmissao >= DATEADD(-45 DAY TO CURRENT_DATE) " +
                   "AND Status IN ('P', 'C')");
  if (!force_resend) query->SQL().Add("AND Exportada = 'N' ");
  query->Open();
  return query;
}

int PlannedArchiveCount(int invoices) {
  if (invoices <= 0) return 0;
  // Integer form of "count / 1500 rounded up unless the fraction is at most one hundredth".
  const int archives = (invoices + kXmlsPorArquivo - 16) / kXmlsPorArquivo;
  return archives < 1 ? 1 : archives;
}

void MarkExported(int empresa, const std::vector<int>& ids) {
  if (ids.empty()) return;
  std::string list;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) list += ',';
    list += std::to_string(ids[i]);
  }
  ExecSQL("UPDATE TNFeNota SET Exportada='S' WHERE Empresa=" + std::to_string(empresa) +
          " AND IdNota IN (" + list + ")");
}

void LogFalhaEnvio(const std::string& remote_name, const std::string& reason) {
  LogAt(LogLevel::Error, Format("Falha ao enviar o arquivo %s para o FTP: %s", remote_name, reason));
}

fs::path TempFolder() {
  const char* temp = std::getenv("TEMP");
  if (temp != nullptr && *temp != '\0') return fs::path(temp);
  return fs::temp_directory_path();
}

namespace {

void LogConsulta(const TExportCompany& empresa) {
  LogFmt("Consultando notas não transmitidas da empresa %s (Id: %d)", empresa.NomeFantasia, empresa.Codigo);
}

// The pass after the query line: the archives, their uploads and the marks.
TExportResult Empacotar(const TExportCompany& empresa, INotasEnumerator& notas, const TUploader& upload,
                        const fs::path& temp_folder, const std::function<void(int, const std::vector<int>&)>& mark) {
  TExportResult result;
  if (notas.IsEmpty()) {
    Log("Nenhuma nota a transmitir.");
    return result;
  }
  int remaining = PlannedArchiveCount(notas.RecordCount());
  std::vector<int> ids;
  Log("Iniciando empacotamento de XMLs");
  bool exhausted = false;
  while (remaining > 0 && !exhausted) {
    const std::string name = std::to_string(remaining) + "_xmls_" + empresa.CpfCnpj + ".7z";
    const fs::path path = temp_folder / name;
    TempFileGuard guard(path);
    std::unique_ptr<SevenZipArchive> archive;
    ids.clear();
    int in_archive = 0;
    while (in_archive < kXmlsPorArquivo) {
      if (!notas.MoveNext()) {
        exhausted = true;
        break;
      }
      const TNotaFiscal& nota = notas.GetCurrent();
      if (nota.Xml.empty()) {
        // Nothing to send: the invoice stays pending until its XML exists.
        ++result.InvoicesWithoutXml;
        LogAt(LogLevel::Warn, Format("Nota %d (chave %s) sem XML armazenado: não foi empacotada", nota.IdNota,
                                     nota.Chave));
        continue;
      }
      if (!archive) archive = std::make_unique<SevenZipArchive>(path);
      archive->AddEntry(nota.NomeArquivoXml, nota.Xml);
      ids.push_back(nota.IdNota);
      ++in_archive;
      LogFmt("Empacotando XMLs (%d/%d)", in_archive, kXmlsPorArquivo);
    }
    // An archive with no entry is never built or sent.
    if (!archive) break;
    archive->Close();
    archive.reset();
    const TUploadOutcome outcome = upload(path, name);
    if (outcome.ok) {
      mark(empresa.Codigo, ids);
      ++result.ArchivesUploaded;
      result.InvoicesMarked += static_cast<int>(ids.size());
    } else {
      ++result.ArchivesFailed;
      if (!outcome.reason.empty())
        LogFalhaEnvio(name, outcome.reason);
    }
    --remaining;
  }
  return result;
}

}  // namespace

TExportResult ExportXmls(const TExportCompany& empresa, INotasEnumerator& notas, const TUploader& upload,
                         const fs::path& temp_folder,
                         const std::function<void(int, const std::vector<int>&)>& mark) {
  LogConsulta(empresa);
  return Empacotar(empresa, notas, upload, temp_folder, mark);
}

TExportResult ExportXmls(const TExportCompany& empresa, const TAbrirNotas& abrir_notas, const TUploader& upload,
                         const fs::path& temp_folder,
                         const std::function<void(int, const std::vector<int>&)>& mark) {
  LogConsulta(empresa);
  const std::unique_ptr<INotasEnumerator> notas = abrir_notas();
  return Empacotar(empresa, *notas, upload, temp_folder, mark);
}
