#include "agent/export_pass.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "agent/seven_zip_archive.h"
#include "erp/empresa.h"
#include "foundation/date_time.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"

namespace fs = std::filesystem;

namespace {

constexpr char kArchiveInfix[] = "_xmls_";
constexpr char kArchiveExtension[] = ".7z";
constexpr size_t kAccessKeyLength = 44;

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

// A folder of the pass's own under TEMP (mode 0700, a name nobody can guess in advance), so that
// another local user can neither plant a link where an archive will be written nor read one;
// removed with whatever is left in it when the pass ends.
class PrivateFolder {
 public:
  explicit PrivateFolder(const fs::path& parent) {
    std::string pattern = (parent / "tessaran-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw EArchiveError("Não foi possível criar uma pasta temporária em " + parent.string() + ": " +
                          std::strerror(errno));
    }
    path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void LogAt(TLogLevel level, const std::string& message) {
  if (Logger != nullptr) Logger->Log(message, level);
}

// A key as the log may show it: what is not printable ASCII (a NUL, a line break) becomes "?".
std::string Printable(const std::string& text) {
  std::string shown = text.substr(0, 64);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
  }
  return shown;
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

bool IsAccessKey(const std::string& chave) {
  return chave.size() == kAccessKeyLength &&
         std::all_of(chave.begin(), chave.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> ArchiveNames(const std::string& cpf_cnpj, int count, const std::vector<std::string>& existing) {
  const std::string suffix = kArchiveInfix + cpf_cnpj + kArchiveExtension;
  long long highest = 0;
  for (const std::string& name : existing) {
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const char* first = name.data();
    const char* last = name.data() + name.size() - suffix.size();
    long long number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    // Only names of the form the run writes count; one too long to read is no name it could write.
    if (error == std::errc() && end == last && *first != '-' && *first != '+') highest = std::max(highest, number);
  }
  std::vector<std::string> names;
  for (long long n = highest + count; n > highest; --n) names.push_back(std::to_string(n) + suffix);
  return names;
}

void CheckCompanyIdentity(const TExportCompany& empresa) {
  const std::string own = UpperCase(empresa.CpfCnpj);
  if (std::none_of(own.begin(), own.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    throw EExportacaoRecusada(Format("A empresa %s (Id: %d) não tem CNPJ/CPF no cadastro: suas notas não serão "
                                     "exportadas até que ele seja informado",
                                     empresa.NomeFantasia, empresa.Codigo));
  }
  IQueryPtr others = OpenQueryFmt(
      "SELECT Codigo, NomeFantasia, CpfCnpj FROM TGerEmpresa WHERE Ativa = 'S' AND Codigo <> %d ORDER BY Codigo",
      {empresa.Codigo});
  for (; !others->Eof(); others->Next()) {
    if (UpperCase(LetrasEDigitos(others->FieldByName("CpfCnpj").AsString())) != own) continue;
    throw EExportacaoRecusada(Format(
        "A empresa %s (Id: %d) tem o mesmo CNPJ/CPF %s da empresa ativa %s (Id: %d): os arquivos de uma "
        "substituiriam os da outra no FTP, e suas notas não serão exportadas até que o cadastro seja corrigido",
        empresa.NomeFantasia, empresa.Codigo, empresa.CpfCnpj, others->FieldByName("NomeFantasia").AsString(),
        others->FieldByName("Codigo").AsInteger()));
  }
}

TFtpDestino FtpDestino(const FtpTarget& target) {
  return {[target] { return FtpList(target); },
          [target](const fs::path& local, const std::string& remote) {
            const FtpUploadResult r = FtpUpload(target, local, remote);
            return TUploadOutcome{r.ok, r.reason};
          }};
}

namespace {

void LogConsulta(const TExportCompany& empresa) {
  LogFmt("Consultando notas não transmitidas da empresa %s (Id: %d)", empresa.NomeFantasia, empresa.Codigo);
}

// The walk over the pending invoices, shared by the archives of one pass: hands out the invoices
// that can go into an archive and counts, with a warning each, those that cannot.
class InvoiceWalk {
 public:
  InvoiceWalk(INotasEnumerator& notas, TExportResult& result) : notas_(notas), result_(result) {}

  //! The next invoice for an archive that already holds `names`; nullptr at the end of the rows.
  const TNotaFiscal* Next(const std::unordered_set<std::string>& names) {
    while (notas_.MoveNext()) {
      ++rows_read_;
      const TNotaFiscal& nota = notas_.GetCurrent();
      if (Acceptable(nota, names)) return &nota;
    }
    exhausted_ = true;
    return nullptr;
  }
  int RowsRead() const { return rows_read_; }
  bool Exhausted() const { return exhausted_; }

 private:
  // An invoice left out stays pending and is not marked.
  bool Acceptable(const TNotaFiscal& nota, const std::unordered_set<std::string>& names) {
    if (nota.Xml.empty()) {
      ++result_.InvoicesWithoutXml;
      LogAt(LogLevel::Warn, Format("Nota %d (chave %s) sem XML armazenado: não foi empacotada", nota.IdNota,
                                   Printable(nota.Chave)));
      return false;
    }
    // The key names the entry: anything but 44 digits could be a path outside the receiving
    // side's folder, or a name that another invoice shares.
    if (!IsAccessKey(nota.Chave)) {
      ++result_.InvoicesWithBadKey;
      LogAt(LogLevel::Warn, Format("Nota %d com chave de acesso inválida (\"%s\", são exigidos 44 dígitos): não "
                                   "foi empacotada",
                                   nota.IdNota, Printable(nota.Chave)));
      return false;
    }
    if (names.count(nota.NomeArquivoXml) != 0) {
      ++result_.InvoicesWithRepeatedKey;
      LogAt(LogLevel::Warn, Format("Nota %d repete a chave %s de outra nota do mesmo arquivo: não foi empacotada "
                                   "e segue para a próxima execução",
                                   nota.IdNota, nota.Chave));
      return false;
    }
    return true;
  }

  INotasEnumerator& notas_;
  TExportResult& result_;
  int rows_read_ = 0;
  bool exhausted_ = false;
};

// Fills the archive at `path` with up to 1500 invoices; returns their ids, none (and no file) when
// the walk had nothing left. The limit is tested before an invoice is read, so none is read
// without being added.
std::vector<int> FillArchive(InvoiceWalk& walk, const fs::path& path) {
  std::unique_ptr<SevenZipArchive> archive;
  std::unordered_set<std::string> names;
  std::vector<int> ids;
  while (ids.size() < static_cast<size_t>(kXmlsPorArquivo)) {
    const TNotaFiscal* nota = walk.Next(names);
    if (nota == nullptr) break;
    if (!archive) archive = std::make_unique<SevenZipArchive>(path);
    archive->AddEntry(nota->NomeArquivoXml, nota->Xml);
    names.insert(nota->NomeArquivoXml);
    ids.push_back(nota->IdNota);
    LogFmt("Empacotando XMLs (%d/%d)", static_cast<int>(ids.size()), kXmlsPorArquivo);
  }
  if (archive) archive->Close();
  return ids;
}

// Uploads one archive and, once it is on the server, marks its invoices.
void SendArchive(const TExportCompany& empresa, const std::string& name, const fs::path& path,
                 const std::vector<int>& ids, const TFtpDestino& destino, const TMarcador& mark,
                 TExportResult& result) {
  const int64_t size = static_cast<int64_t>(fs::file_size(path));
  const TUploadOutcome outcome = destino.enviar(path, name);
  if (!outcome.ok) {
    ++result.ArchivesFailed;
    result.InvoicesNotSent += static_cast<int>(ids.size());
    LogFalhaEnvio(name, outcome.reason.empty() ? "motivo não informado" : outcome.reason);
    return;
  }
  LogFmt("Arquivo %s enviado: %d XMLs, %d bytes", name, static_cast<int>(ids.size()), size);
  mark(empresa.Codigo, ids);
  ++result.ArchivesUploaded;
  result.InvoicesMarked += static_cast<int>(ids.size());
  result.BytesUploaded += size;
}

// Pending invoices that left the 45-day window unexported are never sent by a later run: said
// once per company, so that someone sends them by hand.
void ReportExpiredPending(const TExportCompany& empresa) {
  IQueryPtr expired = OpenQueryFmt(
      "SELECT COUNT(*) AS Quantas, MIN(DataEmissao) AS MaisAntiga FROM TNFeNota WHERE Empresa = %d "
      "AND DataEmissao < DATEADD(-45 DAY TO CURRENT_DATE) AND Status IN ('P', 'C') AND Exportada = 'N'",
      {empresa.Codigo});
  const int count = expired->FieldByName("Quantas").AsInteger();
  if (count == 0) return;
  LogAt(LogLevel::Warn,
        Format("%d nota(s) da empresa %s (Id: %d) saíram da janela de 45 dias sem ter sido exportadas (a mais "
               "antiga emitida em %s): não serão mais enviadas automaticamente",
               count, empresa.NomeFantasia, empresa.Codigo,
               FormatDateTime("dd/mm/yyyy", expired->FieldByName("MaisAntiga").AsDateTime())));
}

void LogSummary(const TExportCompany& empresa, const TExportResult& r) {
  const std::pair<int, const char*> reasons[] = {
      {r.InvoicesForNextRun, "para a próxima execução"}, {r.InvoicesNotSent, "em arquivos não enviados"},
      {r.InvoicesWithoutXml, "sem XML"},                  {r.InvoicesWithBadKey, "com chave inválida"},
      {r.InvoicesWithRepeatedKey, "com chave repetida"},
  };
  int pending = 0;
  std::string why;
  for (const auto& [count, reason] : reasons) {
    if (count == 0) continue;
    pending += count;
    why += (why.empty() ? " (" : ", ") + std::to_string(count) + " " + reason;
  }
  if (!why.empty()) why += ")";
  LogFmt("Empresa %s (Id: %d): %d arquivo(s) enviado(s), %d com falha; %d nota(s) marcada(s) como exportada(s); "
         "%d nota(s) pendente(s)%s",
         empresa.NomeFantasia, empresa.Codigo, r.ArchivesUploaded, r.ArchivesFailed, r.InvoicesMarked, pending, why);
}

// The archives of one pass, named and built in order, each uploaded (and its invoices marked)
// before the next is read.
void PackAndSend(const TExportCompany& empresa, INotasEnumerator& notas, const TFtpDestino& destino,
                 const fs::path& temp_folder, const TMarcador& mark, TExportResult& result) {
  const int count = notas.RecordCount();
  const int planned = PlannedArchiveCount(count);
  Log("Iniciando empacotamento de XMLs");
  const FtpListResult listing = destino.listar();
  if (!listing.ok) {
    // Without the server's list no name is known to be free: nothing is built or sent.
    for (const std::string& name : ArchiveNames(empresa.CpfCnpj, planned, {})) LogFalhaEnvio(name, listing.reason);
    result.ArchivesFailed += planned;
    result.InvoicesNotSent += count;
    return;
  }
  const PrivateFolder folder(temp_folder);
  InvoiceWalk walk(notas, result);
  for (const std::string& name : ArchiveNames(empresa.CpfCnpj, planned, listing.names)) {
    const fs::path path = folder.path() / name;
    const TempFileGuard guard(path);
    const std::vector<int> ids = FillArchive(walk, path);
    // An archive with no entry is never built or sent.
    if (ids.empty()) break;
    SendArchive(empresa, name, path, ids, destino, mark, result);
  }
  if (!walk.Exhausted()) {
    result.InvoicesForNextRun = std::max(0, count - walk.RowsRead());
    if (result.InvoicesForNextRun > 0)
      LogFmt("%d nota(s) além dos arquivos de %d XMLs ficaram para a próxima execução", result.InvoicesForNextRun,
             kXmlsPorArquivo);
  }
}

// The pass after the query line.
TExportResult Empacotar(const TExportCompany& empresa, INotasEnumerator& notas, const TFtpDestino& destino,
                        const fs::path& temp_folder, const TMarcador& mark) {
  TExportResult result;
  if (notas.IsEmpty()) {
    Log("Nenhuma nota a transmitir.");
    ReportExpiredPending(empresa);
    return result;
  }
  PackAndSend(empresa, notas, destino, temp_folder, mark, result);
  ReportExpiredPending(empresa);
  LogSummary(empresa, result);
  return result;
}

}  // namespace

TExportResult ExportXmls(const TExportCompany& empresa, INotasEnumerator& notas, const TFtpDestino& destino,
                         const fs::path& temp_folder, const TMarcador& mark) {
  LogConsulta(empresa);
  CheckCompanyIdentity(empresa);
  return Empacotar(empresa, notas, destino, temp_folder, mark);
}

TExportResult ExportXmls(const TExportCompany& empresa, const TAbrirNotas& abrir_notas, const TFtpDestino& destino,
                         const fs::path& temp_folder, const TMarcador& mark) {
  LogConsulta(empresa);
  CheckCompanyIdentity(empresa);
  const std::unique_ptr<INotasEnumerator> notas = abrir_notas();
  return Empacotar(empresa, *notas, destino, temp_folder, mark);
}
