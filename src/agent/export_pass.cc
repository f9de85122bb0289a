#include "agent/export_pass.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>

#include "agent/archive_workers.h"
#include "agent/avisos_diarios.h"
#include "agent/export_checks.h"
#include "agent/leftovers.h"
#include "agent/seven_zip_archive.h"
#include "agent/sped_entregas.h"
#include "agent/stop_signals.h"
#include "erp/empresa.h"
#include "erp/nf_utils.h"
#include "foundation/data/database_errors.h"
#include "foundation/data/lock_conflict.h"
#include "foundation/data/thread_connection_pool.h"
#include "foundation/data/transaction_scope.h"
#include "foundation/date_time.h"
#include "foundation/file_system.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"

using exportacao::TNotaFiscal;

namespace fs = std::filesystem;

namespace {

constexpr char kArchiveInfix[] = "_xmls_";
constexpr char kArchiveExtension[] = ".7z";
constexpr size_t kAccessKeyLength = 44;
// Where the emitter's CNPJ stands in the key (after the state and the year and month), and how many
// of its characters may be letters: all but the two check digits.
constexpr size_t kKeyCnpjStart = 6;
constexpr size_t kKeyCnpjLetterPlaces = 12;
// The most digits an archive number read from the server may have: a billion archives per company
// is more than any installation sends, and the sum with a run's archives stays far from overflowing.
constexpr size_t kArchiveNumberDigits = 9;

// A folder of the pass's own under TEMP (mode 0700, a name nobody can guess in advance), so that
// another local user can neither plant a link where an archive will be written nor read one;
// removed with whatever is left in it when the pass ends. TEMP itself is checked as every folder the
// agent writes in, and everything below it is reached through descriptors: a TEMP that others can
// write without the sticky bit (where the private folder could be swapped for a link) is refused.
class TPrivateFolder {
 public:
  explicit TPrivateFolder(const TPrivateTemp& temp) {
    const fs::path& parent = temp.Folder;
    try {
      if (const int error = parent_.Open(parent)) Refuse(parent, std::strerror(error));
    } catch (const EPastaInsegura& e) {
      Refuse(parent, e.what());
    }
    for (int attempt = 0; attempt < kAttempts && fd_.Fd() < 0; ++attempt) {
      name_ = temp.Prefix + RandomSuffix();
      if (::mkdirat(parent_.Fd(), name_.c_str(), 0700) != 0) {
        if (errno == EEXIST) continue;
        Refuse(parent, std::strerror(errno));
      }
      fd_ = TDescritor(::openat(parent_.Fd(), name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      struct stat st{};
      if (fd_.Fd() < 0 || ::fstat(fd_.Fd(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        Refuse(parent, "a pasta criada não é do usuário que executa o agente");
    }
    if (fd_.Fd() < 0) Refuse(parent, std::strerror(EEXIST));
    path_ = parent / name_;
  }
  ~TPrivateFolder() {
    if (fd_.Fd() < 0) return;
    // Whatever the workers left (archives of a stopped pass), then the folder, all by descriptor.
    TDescritor listing(::dup(fd_.Fd()));
    if (DIR* dir = listing.Fd() >= 0 ? ::fdopendir(listing.Fd()) : nullptr) {
      listing.Release();  // the listing's now: closedir closes it
      while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
          ::unlinkat(fd_.Fd(), entry->d_name, 0);
      ::closedir(dir);
    }
    fd_ = TDescritor();
    ::unlinkat(parent_.Fd(), name_.c_str(), AT_REMOVEDIR);
  }
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;
  const fs::path& path() const { return path_; }
  //! The folder itself, where the archives are created by name.
  int Fd() const { return fd_.Fd(); }

 private:
  static constexpr int kAttempts = 16;
  // Six letters and digits, as mkdtemp gives: the leftovers of a killed run are known by them.
  static std::string RandomSuffix() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
      throw EArchiveError(std::string("Não foi possível sortear o nome da pasta temporária: ") + std::strerror(errno));
    std::string suffix;
    for (unsigned char r : random) suffix += kChars[r % (sizeof kChars - 1)];
    return suffix;
  }
  [[noreturn]] void Refuse(const fs::path& parent, const std::string& reason) {
    fd_ = TDescritor();
    throw EArchiveError("Não foi possível criar uma pasta temporária em " + parent.string() + ": " + reason +
                        "; os arquivos de XMLs não foram montados (TEMP indica a pasta)");
  }

  TSafeFolder parent_;
  std::string name_;
  TDescritor fd_;
  fs::path path_;
};

// The first day of the export's window, as Firebird computes it from today.
std::string InicioDaJanelaSql() { return Format("DATEADD(-%d DAY TO CURRENT_DATE)", kJanelaExportacaoDias); }

// A key or a server's file name as the log may show it: what is not printable ASCII (a NUL, a line
// break) becomes "?", and an endless name is cut.
std::string Printable(const std::string& text) {
  std::string shown = text.substr(0, 64);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
  }
  return shown;
}

}  // namespace

IQueryPtr ConsultarNotasPendentes(int empresa, bool force_resend) {
  IQueryPtr query = NewQuery();
  query->SQL().Clear();
  query->SQL().Add("SELECT Empresa,IdNota,Chave,Status,XML_NFe AS XML FROM TNFeNota WHERE Empresa = " +
                   std::to_string(empresa) + " " + "AND DataEmissao >= " + InicioDaJanelaSql() + " " +
                   "AND Status IN ('P', 'C')");
  if (!force_resend) query->SQL().Add("AND Exportada = 'N' ");
  // The pass walks the invoices once, each XML read as its row comes: none is kept behind the walk.
  query->Query().SetForwardOnly(true);
  query->Open();
  return query;
}

int PlannedArchiveCount(int invoices) {
  if (invoices <= 0) return 0;
  // Integer form of "count / 1500 rounded up unless the fraction is at most one hundredth".
  const int archives = (invoices + kXmlsPorArquivo - 1 - kSobraParaProximaExecucao) / kXmlsPorArquivo;
  return archives < 1 ? 1 : archives;
}

namespace {

// The connection the markings run on, with the short wait for a locked row for the transactions it
// starts meanwhile and the longer grace after a stop; the settings it had come back after.
class TConexaoDeMarcacao {
 public:
  TConexaoDeMarcacao() : connection_(Required(ThreadConnection)), grace_(*connection_, kMarcacaoAposParada) {
    previous_ = connection_->LockTimeout;
    connection_->LockTimeout = kEsperaPorTravaSegundos;
  }
  ~TConexaoDeMarcacao() { connection_->LockTimeout = previous_; }
  TConexaoDeMarcacao(const TConexaoDeMarcacao&) = delete;
  TConexaoDeMarcacao& operator=(const TConexaoDeMarcacao&) = delete;
  TSQLConnection& operator*() const { return *connection_; }
  TSQLConnection* operator->() const { return connection_; }

 private:
  static TSQLConnection* Required(TSQLConnection* connection) {
    if (connection == nullptr) throw EDatabaseError("Conexão com o banco de dados não está aberta");
    return connection;
  }
  TSQLConnection* connection_;
  TSQLConnection::TGraceAfterStop grace_;
  int previous_ = 0;
};

// A marking that waited for a row and lost it to the session holding it, because that session
// committed meanwhile (Firebird 3 does not read the row again for a read-committed write), is tried
// once more at once, in a new transaction that reads the committed row; one that waited the whole
// time, or failed for another reason, fails.
template <typename Work>
auto AgainAfterALostWait(const Work& work) {
  const auto started = std::chrono::steady_clock::now();
  try {
    return work();
  } catch (const EDatabaseError& e) {
    const bool waited_whole = std::chrono::steady_clock::now() - started >=
                              std::chrono::seconds(kEsperaPorTravaSegundos) - std::chrono::milliseconds(500);
    if (waited_whole || !IsDeadlockMessage(e.what())) throw;
  }
  return work();
}

std::string IdList(const std::vector<int>& ids) {
  std::string list;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) list += ',';
    list += std::to_string(ids[i]);
  }
  return list;
}

// The sorted `ids` as conditions on IdNota, each covering the next slice of them in order and naming
// at most kTermosPorComando runs: a run of consecutive ids is one BETWEEN (the key is (Empresa,
// IdNota), so it takes exactly those rows), a lone id goes in an IN list. Firebird prepared one
// statement listing an archive's 1500 ids several times as slowly as the same rows asked for this way,
// and a statement per row is one prepare per row.
std::vector<std::string> IdConditions(const std::vector<int>& ids) {
  constexpr int kTermosPorComando = 100;
  std::vector<std::string> conditions;
  std::string ranges;
  std::string lone;
  int terms = 0;
  const auto flush = [&] {
    if (terms == 0) return;
    std::string condition = ranges;
    if (!lone.empty()) condition += (condition.empty() ? "" : " OR ") + std::string("IdNota IN (") + lone + ")";
    conditions.push_back("(" + condition + ")");
    ranges.clear();
    lone.clear();
    terms = 0;
  };
  for (size_t i = 0; i < ids.size();) {
    size_t end = i + 1;
    while (end < ids.size() && static_cast<int64_t>(ids[end]) == static_cast<int64_t>(ids[end - 1]) + 1) ++end;
    if (end - i > 1) {
      ranges += (ranges.empty() ? "" : " OR ") + Format("IdNota BETWEEN %d AND %d", ids[i], ids[end - 1]);
    } else {
      lone += (lone.empty() ? "" : ",") + std::to_string(ids[i]);
    }
    if (++terms == kTermosPorComando) flush();
    i = end;
  }
  flush();
  return conditions;
}

}  // namespace

void MarcarExportadas(int empresa, const std::vector<int>& ids) {
  if (ids.empty()) return;
  const TConexaoDeMarcacao connection;
  const std::string sql =
      "UPDATE TNFeNota SET Exportada='S' WHERE Empresa=" + std::to_string(empresa) + " AND IdNota IN (" + IdList(ids) + ")";
  // Straight to the connection: a failure keeps Firebird's own words (which lock, which conflict).
  AgainAfterALostWait([&] {
    return ExplainingLockConflicts(
        Format("a marcação como exportadas das notas %s (TNFeNota) da empresa %d", IdList(ids), empresa), sql,
        [&] { return connection->ExecuteDirect(sql); });
  });
}

namespace {

// The invoice whose row a lock conflict was about: the rows are locked in the order of their ids,
// so it is the first of the archive's ids after the last one locked.
int HeldInvoice(const std::vector<int>& sorted_ids, int last_locked) {
  const auto next = std::upper_bound(sorted_ids.begin(), sorted_ids.end(), last_locked);
  return next != sorted_ids.end() ? *next : 0;
}

// A lock wait that ran out is explained as every stamp's is (lock_conflict.h), naming the invoice an
// ERP session holds, with the statement and Firebird's words; any other failure goes as it came.
[[noreturn]] void RaiseMarkingFailure(const EDatabaseError& e, const TArquivoEntregue& arquivo, int held,
                                      const std::string& statement) {
  if (held == 0 || !IsLockConflict(e) || IsCancelled(e)) throw;
  std::string chave;
  try {
    IQueryPtr row =
        OpenQueryFmt("SELECT Chave FROM TNFeNota WHERE Empresa = %d AND IdNota = %d", {arquivo.Empresa, held});
    if (!row->Eof()) chave = Format(", chave %s", Printable(row->FieldByName("Chave").AsString()));
  } catch (const std::exception&) {
    // The key only helps to find the invoice: its id names it already.
  }
  throw ERowLocked(ExplainLockConflict(e,
                                       Format("a marcação como exportada da nota %d (TNFeNota%s) da empresa %s (Id: "
                                              "%d), do arquivo %s",
                                              held, chave, arquivo.NomeEmpresa, arquivo.Empresa, arquivo.Arquivo),
                                       statement),
                   e.SqlCode(), e.GdsCode());
}

// The archive's reservation in the agent's tables is settled with the marking: its invoices are
// reserved no more, and its row (which keeps its name taken) says it is done.
void SettleReservation(const TArquivoEntregue& arquivo) {
  for (const char* sql : {"DELETE FROM TTessaranArquivoNota WHERE Destino = :Destino AND Arquivo = :Arquivo",
                          "UPDATE TTessaranArquivo SET Liquidado = 'S', Confirmado = 'S' WHERE Destino = :Destino AND "
                          "Arquivo = :Arquivo"}) {
    IQueryPtr settle = NewQuery();
    settle->SQL().SetText(sql);
    settle->ParamByName("Destino").SetAsString(arquivo.Destino);
    settle->ParamByName("Arquivo").SetAsString(arquivo.Arquivo);
    settle->ExecSQL();
  }
}

TMarcacaoEntregue MarkDeliveredOnce(const TArquivoEntregue& arquivo, bool settle) {
  std::map<int, const TNotaEntregue*> delivered;
  std::vector<int> ids;
  for (const TNotaEntregue& nota : arquivo.Notas) {
    delivered[nota.IdNota] = &nota;
    ids.push_back(nota.IdNota);
  }
  std::sort(ids.begin(), ids.end());
  TMarcacaoEntregue result;
  const TConexaoDeMarcacao connection;
  TTransactionScope transaction(*connection);
  std::vector<int> same;
  int last_locked = 0;
  std::string locking;
  if (!ids.empty()) try {
    // Each row is locked as it is read, so that the status and XML compared are those marked; the
    // slices go in the order of the ids, so the rows are locked in that order across them.
    for (const std::string& condition : IdConditions(ids)) {
      locking = "SELECT IdNota, Chave, Status, XML_NFe AS XML FROM TNFeNota WHERE Empresa = " +
                std::to_string(arquivo.Empresa) + " AND " + condition + " ORDER BY IdNota FOR UPDATE WITH LOCK";
      IQueryPtr rows = OpenQuery(locking);
      for (; !rows->Eof(); rows->Next()) {
        const int id = rows->FieldByName("IdNota").AsInteger();
        last_locked = id;
        const auto found = delivered.find(id);
        if (found == delivered.end()) continue;
        std::string xml = rows->FieldByName("XML").AsBytes();
        if (xml.empty()) xml = ObterXmlNFe(arquivo.Empresa, id);
        const std::string status = rows->FieldByName("Status").AsString();
        const TNotaEntregue& sent = *found->second;
        // A cancellation or a correction stored since the archive was packed did not travel in it.
        if (Sha256DosBytes(xml) == sent.Sha256 && (sent.Status.empty() || sent.Status == status))
          same.push_back(id);
        else
          result.Alteradas.push_back({id, Printable(rows->FieldByName("Chave").AsString()), status});
        delivered.erase(found);
      }
    }
  } catch (const EDatabaseError& e) {
    RaiseMarkingFailure(e, arquivo, HeldInvoice(ids, last_locked), locking);
  }
  result.Ausentes = static_cast<int>(delivered.size());
  // The rows are this transaction's already: no marking waits for a lock.
  for (const std::string& condition : IdConditions(same))
    connection->ExecuteDirect("UPDATE TNFeNota SET Exportada='S' WHERE Empresa = " + std::to_string(arquivo.Empresa) +
                              " AND " + condition);
  if (settle) SettleReservation(arquivo);
  transaction.Commit();
  result.Marcadas = static_cast<int>(same.size());
  return result;
}

}  // namespace

TMarcacaoEntregue MarcarArquivoEntregue(const TArquivoEntregue& arquivo) {
  return AgainAfterALostWait([&] { return MarkDeliveredOnce(arquivo, false); });
}

TMarcacaoEntregue MarcarELiquidar(const TArquivoEntregue& arquivo) {
  return AgainAfterALostWait([&] { return MarkDeliveredOnce(arquivo, true); });
}

std::string DescreverAlteradas(const std::vector<TNotaAlterada>& alteradas) {
  std::string text;
  for (const TNotaAlterada& nota : alteradas) {
    const char* agora = nota.Status == "C" ? ", agora cancelada" : nota.Status == "P" ? "" : ", agora com outro status";
    text += Format("%sIdNota %d (chave %s%s)", text.empty() ? "" : ", ", nota.IdNota, nota.Chave, agora);
  }
  return text;
}

std::string MotivoDaFalha(const std::exception& e, const TLog& log) {
  std::string motivo = log.MaskSecrets(e.what());
  while (!motivo.empty() && (motivo.back() == '.' || static_cast<unsigned char>(motivo.back()) <= ' ')) motivo.pop_back();
  return motivo;
}

int ContarNotasPendentes(const TResultadoExportacao& r) {
  return r.NotasParaProximaExecucao + r.NotasNaoEnviadas + r.NotasSemXml + r.NotasComChaveInvalida +
         r.NotasComChaveRepetida + r.NotasInterrompidas + r.NotasNaoMarcadas + r.NotasNaoLiquidadas +
         r.NotasJaEntregues;
}

void LogFalhaEnvio(const std::string& remote_name, const std::string& reason, TLog& log) {
  // The reason carries the server's reply and the configured host, where a password may stand.
  log.Error(Format("Falha ao enviar o arquivo %s para o FTP: %s", remote_name, log.MaskSecrets(reason)));
}

void LogFalhaEnvio(const std::string& remote_name, int entries, int64_t size, const std::string& reason, TLog& log) {
  LogFalhaEnvio(remote_name + Format(" (%d XMLs, %d bytes)", entries, size), reason, log);
}

fs::path TempFolder() {
  const char* temp = std::getenv("TEMP");
  if (temp != nullptr && *temp != '\0') return fs::path(temp);
  return fs::temp_directory_path();
}

bool EhChaveDeAcesso(const std::string& chave) {
  if (chave.size() != kAccessKeyLength) return false;
  for (size_t i = 0; i < chave.size(); ++i) {
    const char c = chave[i];
    // Since July 2026 the emitter's CNPJ (its first twelve characters) may hold upper-case letters;
    // every other place of the key is a digit.
    const bool letter_allowed = i >= kKeyCnpjStart && i < kKeyCnpjStart + kKeyCnpjLetterPlaces;
    if (!(c >= '0' && c <= '9') && !(letter_allowed && c >= 'A' && c <= 'Z')) return false;
  }
  return true;
}

std::vector<std::string> ArchiveNames(const std::string& cpf_cnpj, int count, const std::vector<std::string>& existing,
                                      TLog* log) {
  const std::string suffix = kArchiveInfix + cpf_cnpj + kArchiveExtension;
  long long highest = 0;
  std::string highest_name;
  for (const std::string& name : existing) {
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string_view digits(name.data(), name.size() - suffix.size());
    // Only names of the form the run writes count.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    // Anyone who can write to the server can leave a number there: one past the numbering is no
    // name this program writes, so no archive of a run can ever take its name.
    if (digits.size() > kArchiveNumberDigits) {
      if (log != nullptr)
        log->Warn(Format("Arquivo %s no FTP ignorado na numeração: o número passa de %d dígitos", Printable(name),
                         static_cast<int>(kArchiveNumberDigits)));
      continue;
    }
    long long number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (number > highest) {
      highest = number;
      highest_name = name;
    }
  }
  // Numbers below the highest may be free, but the receiving side takes a higher number for a later
  // archive: the company stops with the file to remove named, rather than reuse or pass one.
  if (count < 0 || highest > kArchiveNumberMax - count) {
    throw EExportacaoRecusada(Format(
        "A numeração dos arquivos de XMLs do CNPJ/CPF %s chegou ao fim: o arquivo %s no FTP tem o número %d e "
        "não sobram números acima dele para %d arquivo(s) (o limite é %d). Remova ou renomeie esse arquivo na "
        "pasta do FTP (e os de números próximos a ele) para que as notas sejam enviadas",
        cpf_cnpj, Printable(highest_name), highest, count, kArchiveNumberMax));
  }
  std::vector<std::string> names;
  for (long long n = highest + count; n > highest; --n) names.push_back(std::to_string(n) + suffix);
  return names;
}

void ConferirIdentidadeDaEmpresa(const TEmpresaExportada& empresa) {
  const std::string own = NormalizarCpfCnpj(empresa.CpfCnpj);
  if (std::none_of(own.begin(), own.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    throw EExportacaoRecusada(Format("A empresa %s (Id: %d) não tem CNPJ/CPF no cadastro: suas notas não serão "
                                     "exportadas até que ele seja informado",
                                     empresa.NomeFantasia, empresa.Codigo));
  }
  ConferirDocumentoDaEmpresa(empresa);
  IQueryPtr others = OpenQueryFmt(
      "SELECT Codigo, NomeFantasia, CpfCnpj FROM TGerEmpresa WHERE Ativa = 'S' AND Codigo <> %d ORDER BY Codigo",
      {empresa.Codigo});
  for (; !others->Eof(); others->Next()) {
    if (NormalizarCpfCnpj(others->FieldByName("CpfCnpj").AsString()) != own) continue;
    throw EExportacaoRecusada(Format(
        "A empresa %s (Id: %d) tem o mesmo CNPJ/CPF %s da empresa ativa %s (Id: %d): os arquivos de uma "
        "substituiriam os da outra no FTP, e suas notas não serão exportadas até que o cadastro seja corrigido",
        empresa.NomeFantasia, empresa.Codigo, empresa.CpfCnpj, others->FieldByName("NomeFantasia").AsString(),
        others->FieldByName("Codigo").AsInteger()));
  }
}

TFtpDestino FtpDestino(TFtpSession& session, TLog* log) {
  return {[&session] { return session.List(); },
          [&session, log](const TArquivoLocal& local, const std::string& remote) {
            const TFtpUploadResult r = session.UploadFd(local.fd, remote, TFtpExisting::Keep, log);
            return TUploadOutcome{r.ok, r.reason, r.uncertain};
          },
          [&session, log](const std::string& temporary, const std::string& remote, int64_t size) {
            const TFtpUploadResult r = session.FinishUpload(temporary, remote, size, log);
            return TUploadOutcome{r.ok, r.reason, r.uncertain};
          }};
}

TFtpDestino FtpDestino(const TFtpTarget& target) {
  auto session = std::make_shared<TFtpSession>(target);
  return {[session] { return session->List(); },
          [session](const TArquivoLocal& local, const std::string& remote) {
            const TFtpUploadResult r = session->UploadFd(local.fd, remote);
            return TUploadOutcome{r.ok, r.reason, r.uncertain};
          },
          [session](const std::string& temporary, const std::string& remote, int64_t size) {
            const TFtpUploadResult r = session->FinishUpload(temporary, remote, size);
            return TUploadOutcome{r.ok, r.reason, r.uncertain};
          }};
}

namespace {

void LogConsulta(const TEmpresaExportada& empresa, TLog& log) {
  log.Info("Consultando notas não transmitidas da empresa %s (Id: %d)", empresa.NomeFantasia, empresa.Codigo);
}

// The walk over the pending invoices, shared by the archives of one pass: hands out the invoices
// that can go into an archive and counts, with a warning each, those that cannot.
class TCaminhadaDasNotas {
 public:
  //! `delivered`: invoices of archives recorded as delivered and not marked yet, left out.
  TCaminhadaDasNotas(INotasEnumerator& notas, TResultadoExportacao& result, std::set<int> delivered, TLog& log,
                     TPassTimeline* timeline)
      : notas_(notas), result_(result), delivered_(std::move(delivered)), log_(log), timeline_(timeline) {}

  //! The next invoice for an archive that already holds `names`; nullptr at the end of the rows.
  const TNotaFiscal* Next(const std::unordered_set<std::string>& names) {
    const TPassStamp stamp(timeline_, TPassTimeline::TStep::Read);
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
    // Already on the server in an archive whose marking is still to be finished: sent once is enough.
    if (delivered_.count(nota.IdNota) != 0) {
      ++result_.NotasJaEntregues;
      log_.Debug(Format("Nota %d já entregue em arquivo ainda não marcado: não foi empacotada", nota.IdNota));
      return false;
    }
    if (XmlAcimaDoLimite(nota, log_)) {
      ++result_.NotasGrandesDemais;
      return false;
    }
    if (nota.Xml.empty()) {
      ++result_.NotasSemXml;
      log_.Warn(Format("Nota %d (chave %s) sem XML armazenado: não foi empacotada", nota.IdNota,
                       Printable(nota.Chave)));
      return false;
    }
    // The key names the entry: anything but a key's 44 characters could be a path outside the receiving
    // side's folder, or a name that another invoice shares.
    if (!EhChaveDeAcesso(nota.Chave)) {
      ++result_.NotasComChaveInvalida;
      log_.Warn(Format("Nota %d com chave de acesso inválida (\"%s\", são exigidos 44 dígitos, com letras maiúsculas só no CNPJ do emitente): não "
                       "foi empacotada",
                       nota.IdNota, Printable(nota.Chave)));
      return false;
    }
    if (names.count(nota.NomeArquivoXml) != 0) {
      ++result_.NotasComChaveRepetida;
      log_.Warn(Format("Nota %d repete a chave %s de outra nota do mesmo arquivo: não foi empacotada "
                       "e segue para a próxima execução",
                       nota.IdNota, nota.Chave));
      return false;
    }
    return true;
  }

  INotasEnumerator& notas_;
  TResultadoExportacao& result_;
  const std::set<int> delivered_;
  TLog& log_;
  TPassTimeline* const timeline_;
  int rows_read_ = 0;
  bool exhausted_ = false;
};

// What the reading thread does with an archive handed back: logs its outcome and, once it is on the
// server, records it as delivered and marks its invoices on the thread's own connection; the record
// goes once the marking commits. The first archive that could not be built is kept to be raised
// once the others are settled.
class TArchiveSettler {
 public:
  TArchiveSettler(const TEmpresaExportada& empresa, const TMarcador& mark, const TRegistroEntregas& registro,
                 TResultadoExportacao& result, TLog& log)
      : empresa_(empresa), mark_(mark), registro_(registro), result_(result), log_(log) {}

  //! What an invoice goes with (its XML and status): the marking checks the row is still so.
  void Packed(const TNotaFiscal& nota) { packed_[nota.IdNota] = {nota.IdNota, Sha256DosBytes(nota.Xml), nota.Status}; }

  //! The archive `name` holds these invoices and goes to the sender now: recorded as being sent
  //! first, so that after a kill before its upload is known to have ended the next run asks the
  //! server whether it arrived, instead of sending its invoices again blindly. A record that cannot
  //! be written raises: the archive is not handed to the sender, and nothing more of the company goes.
  void Sending(const std::string& name, const std::vector<int>& ids) {
    if (registro_.entregues == nullptr) return;
    const TArquivoEntregue record = Record(name, false, ids);
    try {
      registro_.entregues->Registrar(record);
    } catch (const EOperationCancelled&) {
      // A stop cancelled the record's write: nothing was recorded or sent, and the company is
      // interrupted, not failed.
      throw;
    } catch (const KroException& e) {
      // The record's own refusal (another agent holds the name or an invoice) says it all.
      throw EExportacaoRecusada(e.what());
    } catch (const std::exception& e) {
      throw EExportacaoRecusada(Format(
          "O arquivo %s não pôde ser registrado antes do envio (%s): nenhum arquivo de XMLs da empresa %s (Id: %d) "
          "é enviado sem esse registro, e suas notas seguem pendentes. Libere espaço ou corrija a permissão da pasta "
          "de estado e execute de novo",
          name, MotivoDaFalha(e, log_), empresa_.NomeFantasia, empresa_.Codigo));
    }
    sending_[name] = record;
  }

  void operator()(TFinishedArchive& archive) {
    if (archive.error) {
      Forget(archive.name);
      DropPacked(archive.ids);
      if (!error_) error_ = archive.error;
      return;
    }
    const int count = static_cast<int>(archive.ids.size());
    if (!archive.outcome.ok && archive.outcome.uncertain && Unsettled(archive)) return;
    if (!archive.outcome.ok) {
      Forget(archive.name);
      DropPacked(archive.ids);
      ++result_.ArchivesFailed;
      result_.NotasNaoEnviadas += count;
      LogFalhaEnvio(archive.name, count, archive.size,
                    archive.outcome.reason.empty() ? "motivo não informado" : archive.outcome.reason, log_);
      return;
    }
    ++result_.ArchivesUploaded;
    result_.BytesUploaded += archive.size;
    TArquivoEntregue sent = Record(archive.name, true, archive.ids);
    DropPacked(archive.ids);
    sent.Tamanho = archive.size;
    sent.EntregueEm = FormatDateTime("dd/mm/yyyy hh:nn:ss", registro_.relogio->Now());
    const std::optional<TArquivoEntregue> recorded = Confirm(sent);
    log_.Info("Arquivo %s enviado: %d XMLs, %d bytes", archive.name, count, archive.size);
    TMarcacaoEntregue marcacao;
    try {
      marcacao = mark_(sent);
    } catch (const std::exception& e) {
      ++result_.ArchivesUnmarked;
      result_.NotasNaoMarcadas += count;
      // Cut short by the stop, a marking whose archive is recorded is no fault: the next run marks
      // what the record holds. Said as the stop's doing, not as a failure to fix.
      if (recorded && dynamic_cast<const EOperationCancelled*>(&e) != nullptr) {
        log_.Warn(Format("Arquivo %s entregue no FTP; a marcação de suas %d nota(s) como exportadas foi interrompida "
                         "pelo sinal %s. O arquivo fica registrado %s, e a próxima execução marca as notas sem "
                         "enviá-las outra vez",
                         archive.name, count, StopSignalName(), registro_.entregues->Onde()));
        return;
      }
      log_.Error(
            Format("Arquivo %s entregue no FTP, mas suas %d nota(s) não foram marcadas como exportadas "
                   "(TNFeNota.Exportada): %s. %s",
                   archive.name, count, MotivoDaFalha(e, log_),
                   recorded ? "O arquivo fica registrado " + registro_.entregues->Onde() +
                                  "; a marcação é tentada de novo no fim desta execução e no início da próxima, "
                                  "sem enviar as notas outra vez"
                            : std::string("As notas seguem pendentes e serão enviadas de novo")));
      return;
    }
    result_.NotasMarcadas += marcacao.Marcadas;
    result_.NotasAlteradas += static_cast<int>(marcacao.Alteradas.size());
    if (!marcacao.Alteradas.empty())
      log_.Warn(Format("Arquivo %s: %d nota(s) mudaram no banco depois de empacotadas (cancelamento ou correção) e não "
                       "foram marcadas: %s. Seguem pendentes e vão com o XML atual no próximo arquivo",
                       archive.name, static_cast<int>(marcacao.Alteradas.size()),
                       DescreverAlteradas(marcacao.Alteradas)));
    // Left in the record, the archive is only marked again by the next run: no harm.
    if (recorded && !registro_.entregues->LiquidaNaMarcacao())
      Write([&] { registro_.entregues->Remover(*recorded); }, archive.name);
  }
  //! The archives recorded as being sent that were never handed back (a stop, a failure): none of
  //! them left, and their invoices stay pending.
  void ForgetUnsent() {
    while (!sending_.empty()) Forget(sending_.begin()->first);
  }
  //! Refreshes, at most every kPulsoDaReservaSegundos, the heartbeat of the archives this process is
  //! sending, so that another agent does not take them for left behind. A refresh that fails only
  //! costs that: the reservation stays, and the next refresh tries again.
  void Beat() {
    if (registro_.entregues == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_beat_ < std::chrono::seconds(kPulsoDaReservaSegundos)) return;
    last_beat_ = now;
    try {
      registro_.entregues->Pulsar();
    } catch (const std::exception& e) {
      log_.Debug(Format("O pulso das reservas de arquivos não foi atualizado: %s", MotivoDaFalha(e, log_)));
    }
  }
  bool Failed() const { return static_cast<bool>(error_); }
  void RaiseIfFailed() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  // Past the claim, a record that cannot be updated leaves the one written before, which the next
  // run settles: the log says so.
  bool Write(const std::function<void()>& write, const std::string& name) {
    try {
      write();
      return true;
    } catch (const std::exception& e) {
      log_.Warn(Format("O registro de arquivos entregues não pôde ser atualizado para o arquivo %s (%s); "
                       "a próxima execução o confere no FTP",
                       name, MotivoDaFalha(e, log_)));
      return false;
    }
  }
  // An archive that may be on the server keeps its record as being sent: the next run settles it
  // from the server's listing, as it does an archive a kill interrupted, and its invoices are neither
  // marked nor packed again meanwhile. False when it has no record, which leaves them to be sent again.
  bool Unsettled(const TFinishedArchive& archive) {
    const auto it = sending_.find(archive.name);
    if (it == sending_.end()) return false;
    TArquivoEntregue uncertain = it->second;
    uncertain.IncertoDesde = registro_.relogio->Now();
    // With its size, a later run that finds it whole under its temporary name finishes its rename.
    uncertain.Tamanho = archive.size;
    // Dated, so that a later listing that still lacks it is not taken at once for its absence.
    Write([&] { registro_.entregues->Substituir(it->second, uncertain); }, archive.name);
    sending_.erase(it);
    DropPacked(archive.ids);
    const int count = static_cast<int>(archive.ids.size());
    ++result_.ArchivesFailed;
    result_.NotasNaoLiquidadas += count;
    LogFalhaEnvio(archive.name, count, archive.size, archive.outcome.reason, log_);
    log_.Error(
          Format("Arquivo %s: não se sabe se ele chegou completo ao FTP com o nome final. Ele fica registrado %s "
                 "e a próxima execução confere a pasta do FTP: se estiver lá, suas %d nota(s) são marcadas sem novo "
                 "envio; se não, vão de novo",
                 archive.name, registro_.entregues->Onde(), count));
    return true;
  }
  void Forget(const std::string& name) {
    const auto it = sending_.find(name);
    if (it == sending_.end()) return;
    const TArquivoEntregue record = it->second;
    sending_.erase(it);
    Write([&] { registro_.entregues->Remover(record); }, name);
  }
  void DropPacked(const std::vector<int>& ids) {
    for (int id : ids) packed_.erase(id);
  }
  // The archive's record with what its invoices went with.
  TArquivoEntregue Record(const std::string& name, bool confirmed, const std::vector<int>& ids) const {
    TArquivoEntregue record;
    record.Arquivo = name;
    record.Confirmado = confirmed;
    record.Empresa = empresa_.Codigo;
    record.NomeEmpresa = empresa_.NomeFantasia;
    record.Destino = registro_.destino;
    for (int id : ids) {
      const auto found = packed_.find(id);
      record.Notas.push_back(found != packed_.end() ? found->second : TNotaEntregue{id, "", ""});
    }
    return record;
  }
  // Before the database is told: what is on the server is never sent again, whatever happens to
  // the marking. What the record holds of the archive now: the confirmation, or, when it cannot be
  // written, the claim written before the upload, which the next run settles from the server's
  // listing; nothing without a record.
  std::optional<TArquivoEntregue> Confirm(const TArquivoEntregue& confirmed) {
    if (registro_.entregues == nullptr) return std::nullopt;
    std::optional<TArquivoEntregue> before;
    if (const auto it = sending_.find(confirmed.Arquivo); it != sending_.end()) {
      before = it->second;
      sending_.erase(it);
    }
    const bool written = Write(
        [&] { registro_.entregues->Substituir(before.value_or(TArquivoEntregue{}), confirmed); }, confirmed.Arquivo);
    return written ? std::optional<TArquivoEntregue>(confirmed) : before;
  }

  const TEmpresaExportada& empresa_;
  const TMarcador& mark_;
  const TRegistroEntregas& registro_;
  TResultadoExportacao& result_;
  TLog& log_;
  std::map<int, TNotaEntregue> packed_;  // by invoice id, until its archive is recorded
  std::map<std::string, TArquivoEntregue> sending_;  // recorded as being sent, by name
  std::exception_ptr error_;
  std::chrono::steady_clock::time_point last_beat_ = std::chrono::steady_clock::now();
};

// Hands up to 1500 invoices, in the walk's order, to a new archive at `path`; false when the walk
// had none left (no archive is started). The limit is tested before an invoice is read, so none is
// read without being added. Archives finished meanwhile are settled between invoices while the
// compressors have blocks enough waiting, and in the waits for them.
bool FillArchive(TCaminhadaDasNotas& walk, TArchiveWorkers& workers, const std::string& name, const TPrivateFolder& folder,
                 TArchiveSettler& settle, TLog& log) {
  std::unordered_set<std::string> names;
  const TNotaFiscal* nota = walk.Next(names);
  if (nota == nullptr) return false;
  const std::shared_ptr<TArchiveWorkers::TJob> archive = workers.Open(name, folder.path() / name, folder.Fd());
  const TFinishedHandler settle_ref = std::ref(settle);
  std::vector<int> ids;
  for (int count = 1;; ++count) {
    settle.Packed(*nota);
    ids.push_back(nota->IdNota);
    workers.Add(*archive, nota->IdNota, nota->NomeArquivoXml, nota->Xml, settle_ref);
    names.insert(nota->NomeArquivoXml);
    log.Debug(Format("Empacotando XMLs (%d/%d)", count, kXmlsPorArquivo));
    workers.CollectWhileAhead(settle_ref);
    settle.Beat();
    // A stop while the archive fills: it is not on its way yet, so it is neither recorded nor sent,
    // and its invoices stay pending. Recording it would be a database write begun after the stop,
    // which the stop cancels once it outlasts its grace.
    if (StopRequested()) return false;
    if (count == kXmlsPorArquivo || (nota = walk.Next(names)) == nullptr) break;
  }
  // Recorded before its file can be written, so before any byte of it can reach the server.
  settle.Sending(name, ids);
  workers.Close(*archive, settle_ref);
  return true;
}

// Pending invoices that left the window unexported are never sent by a later run: said
// once a day per company (the same lines on every run would bury the rest of the log), with what
// the administrator can do about them.
void ReportExpiredPending(const TEmpresaExportada& empresa, TAvisosDiarios* avisos, TDateTime agora, TLog& log) {
  const std::string inicio = InicioDaJanelaSql();
  IQueryPtr expired = OpenQueryFmt(
      "SELECT COUNT(*) AS Quantas, MIN(DataEmissao) AS MaisAntiga, " + inicio + " AS Limite FROM TNFeNota " +
          "WHERE Empresa = %d AND DataEmissao < " + inicio + " AND Status IN ('P', 'C') AND Exportada = 'N'",
      {empresa.Codigo});
  const int count = expired->FieldByName("Quantas").AsInteger();
  if (count == 0) return;
  const std::string message = Format(
      "%d nota(s) da empresa %s (Id: %d) saíram da janela de %d dias sem ter sido exportadas (a mais antiga "
      "emitida em %s): não serão mais enviadas automaticamente. Para enviá-las, exporte os XMLs pelo ERP e "
      "entregue-os à contabilidade; para encerrar este aviso, marque-as como exportadas no banco de dados: "
      "UPDATE TNFeNota SET Exportada = 'S' WHERE Empresa = %d AND Exportada = 'N' AND Status IN ('P', 'C') AND "
      "DataEmissao < '%s'",
      count, empresa.NomeFantasia, empresa.Codigo, kJanelaExportacaoDias,
      FormatDateTime("dd/mm/yyyy", expired->FieldByName("MaisAntiga").AsDateTime()), empresa.Codigo,
      FormatDateTime("dd.mm.yyyy", expired->FieldByName("Limite").AsDateTime()));
  if (AvisoDoDia(avisos, "notas-fora-da-janela." + std::to_string(empresa.Codigo), agora, &log))
    log.Warn(message);
  else
    log.Debug(message + " (já avisado hoje)");
}

void LogSummary(const TEmpresaExportada& empresa, const TResultadoExportacao& r, TLog& log) {
  const std::pair<int, const char*> reasons[] = {
      {r.NotasParaProximaExecucao, "para a próxima execução"}, {r.NotasNaoEnviadas, "em arquivos não enviados"},
      {r.NotasSemXml, "sem XML"},                  {r.NotasComChaveInvalida, "com chave inválida"},
      {r.NotasGrandesDemais, "com XML acima do limite de tamanho"},
      {r.NotasComChaveRepetida, "com chave repetida"}, {r.NotasInterrompidas, "por causa da interrupção"},
      {r.NotasAlteradas, "alteradas depois de empacotadas, para o próximo arquivo"},
      {r.NotasNaoMarcadas, "entregues e não marcadas"},
      {r.NotasNaoLiquidadas, "em arquivos de entrega incerta, conferidos na próxima execução"},
      {r.NotasJaEntregues, "entregues antes e ainda não marcadas"},
  };
  const int pending = ContarNotasPendentes(r);
  std::string why;
  for (const auto& [count, reason] : reasons) {
    if (count == 0) continue;
    why += (why.empty() ? " (" : ", ") + std::to_string(count) + " " + reason;
  }
  if (!why.empty()) why += ")";
  log.Info("Empresa %s (Id: %d): %d arquivo(s) enviado(s), %d com falha; %d nota(s) marcada(s) como exportada(s); "
           "%d nota(s) pendente(s)%s",
           empresa.NomeFantasia, empresa.Codigo, r.ArchivesUploaded, r.ArchivesFailed, r.NotasMarcadas, pending, why);
}

// Archives recorded as being sent and not settled, by a run that was killed or whose rename ended
// without an answer, asked of the server by both their names. Under the final name: it arrived, and
// its invoices wait for their marking (at the end of the run). Under its temporary name with the whole
// size and not under the final one: the rename did not happen, and it is done now. Under neither: one
// a kill interrupted before its rename never arrived, and its invoices go in this pass; one whose
// rename went unanswered may still show up (a lagging listing) or may have been collected already,
// so it stays, its invoices claimed, until a listing or the administrator settles it.
void ResolveInterrupted(const TEmpresaExportada& empresa, const TFtpDestino& destino, const TRegistroEntregas& registro,
                        const std::vector<std::string>& listing, TLog& log) {
  if (registro.entregues == nullptr) return;
  const std::vector<TArquivoEntregue> arquivos = registro.entregues->Arquivos();
  const TDateTime agora = registro.relogio->Now();
  const auto listed = [&](const std::string& name) {
    return std::find(listing.begin(), listing.end(), name) != listing.end();
  };
  for (const TArquivoEntregue& a : arquivos) {
    if (a.Confirmado || a.Empresa != empresa.Codigo) continue;
    // Another agent's archive is on its way while that agent shows signs of life.
    if (!a.DesteAgente && !a.ReservaParada()) {
      log.Info("Arquivo %s está sendo enviado por outro agente (%s, ativo há %d s): suas %d nota(s) ficam com ele",
               a.Arquivo, a.Agente, static_cast<int>(a.PulsoHaSegundos), static_cast<int>(a.Notas.size()));
      continue;
    }
    const std::string de_quem =
        a.DesteAgente ? std::string("que uma execução interrompida enviava")
                      : "que o agente " + a.Agente + " enviava e deixou de atualizar (parado ou encerrado)";
    TArquivoEntregue resolved = a;
    resolved.Confirmado = true;
    resolved.EntregueEm = FormatDateTime("dd/mm/yyyy hh:nn:ss", agora);
    const auto settle = [&](const std::string& how) {
      registro.entregues->Substituir(a, resolved);
      log.Info("Arquivo %s, %s, %s: suas %d nota(s) não serão enviadas de novo e são marcadas no fim desta execução",
               a.Arquivo, de_quem, how, static_cast<int>(a.Notas.size()));
    };
    try {
      if (listed(a.Arquivo)) {
        settle("está completo no FTP");
        continue;
      }
      std::string temporary;
      for (const std::string& name : listing)
        if (UploadTemporaryTarget(name) == a.Arquivo) temporary = name;
      bool partial = false;
      if (!temporary.empty() && a.Tamanho > 0 && destino.concluir) {
        const TUploadOutcome done = destino.concluir(temporary, a.Arquivo, a.Tamanho);
        if (done.ok) {
          settle("estava completo no FTP com o nome provisório " + temporary + " e foi renomeado agora");
          continue;
        }
        partial = !done.uncertain;
        log.Warn(Format("Arquivo %s: o envio com o nome provisório %s não pôde ser concluído (%s)", a.Arquivo,
                        temporary, log.MaskSecrets(done.reason)));
      }
      // Never answered, or gone from under both names: no listing tells it was not delivered.
      if (a.IncertoDesde > 0 && !partial) {
        const double horas = (agora - a.IncertoDesde) * 24.0;
        const std::string message = Format(
            "Arquivo %s, de entrega incerta desde %s, não aparece na pasta do FTP com o nome final nem com o "
            "provisório: suas %d nota(s) não são enviadas de novo sem que se saiba se ele chegou. Se a "
            "contabilidade recebeu o arquivo, confirme com tessaran --confirmar-entrega %s (as notas são "
            "marcadas como exportadas); se não, libere-o com tessaran --liberar-entrega %s (as notas vão na "
            "próxima execução)",
            a.Descricao(), FormatDateTime("dd/mm/yyyy hh:nn:ss", a.IncertoDesde), static_cast<int>(a.Notas.size()),
            a.Arquivo, a.Arquivo);
        if (horas >= kEntregaIncertaHoras)
          log.Error(message + Format(" (há mais de %d horas sem resposta do FTP)", kEntregaIncertaHoras));
        else
          log.Warn(message);
        continue;
      }
      registro.entregues->Remover(a);
      log.Info("Arquivo %s, %s, não chegou ao FTP%s: suas %d nota(s) seguem nesta exportação", a.Arquivo, de_quem,
               partial ? " inteiro" : "", static_cast<int>(a.Notas.size()));
    } catch (const std::exception& e) {
      log.Warn(Format("O registro do arquivo %s não pôde ser atualizado (%s)", a.Arquivo, MotivoDaFalha(e, log)));
    }
  }
}

bool HasInterrupted(const TEmpresaExportada& empresa, const TRegistroEntregas& registro) {
  if (registro.entregues == nullptr) return false;
  const std::vector<TArquivoEntregue>& arquivos = registro.entregues->Arquivos();
  return std::any_of(arquivos.begin(), arquivos.end(),
                     [&](const TArquivoEntregue& a) { return !a.Confirmado && a.Empresa == empresa.Codigo; });
}

// The archives of one pass, named in order and filled by one walk over the invoices; their blocks
// compressed on the pass's share of the cores while the finished archives are uploaded, and each
// archive's invoices marked as soon as its own upload succeeded.
void PackAndSend(const TEmpresaExportada& empresa, INotasEnumerator& notas, const TFtpDestino& destino,
                 const TPrivateTemp& temp, const TMarcador& mark, const TRegistroEntregas& registro,
                 int empresas_ao_mesmo_tempo, TMemoriaCompressao* memoria, TPassTimeline* linha_do_tempo,
                 TResultadoExportacao& result, TLog& log) {
  const int count = notas.RecordCount();
  const int planned = PlannedArchiveCount(count);
  log.Info("Iniciando empacotamento de XMLs");
  const TFtpListResult listing = destino.listar();
  if (!listing.ok) {
    // Without the server's list no name is known to be free: nothing is built or sent, and no
    // archive name is given out, as none was.
    log.Error(
          Format("Nenhum arquivo de XMLs da empresa %s (Id: %d) foi enviado: %s. As %d nota(s) pendente(s) (%d "
                 "arquivo(s) previsto(s)) não foram empacotadas e seguem para a próxima execução",
                 empresa.NomeFantasia, empresa.Codigo, log.MaskSecrets(listing.reason), count, planned));
    result.ArchivesFailed += planned;
    result.NotasNaoEnviadas += count;
    return;
  }
  ResolveInterrupted(empresa, destino, registro, listing.names, log);
  // Above the names any agent took for this account too, even one not on the server yet (or no
  // longer): two agents never give out one name.
  std::vector<std::string> taken = listing.names;
  if (registro.entregues != nullptr) {
    const std::vector<std::string> used = registro.entregues->NomesUsados(registro.destino);
    taken.insert(taken.end(), used.begin(), used.end());
  }
  const std::vector<std::string> names = ArchiveNames(empresa.CpfCnpj, planned, taken, &log);
  const TPrivateFolder folder(temp);
  std::set<int> delivered;
  if (registro.entregues != nullptr && !registro.reenviar) delivered = registro.entregues->NotasAguardando(empresa.Codigo);
  TCaminhadaDasNotas walk(notas, result, std::move(delivered), log, linha_do_tempo);
  TArchiveSettler settle(empresa, mark, registro, result, log);
  {
    TMemoriaCompressao memoria_da_passagem(kMemoriaCompressao);
    TArchiveWorkers workers(CompressorThreads(empresas_ao_mesmo_tempo), destino.enviar,
                            memoria != nullptr ? *memoria : memoria_da_passagem);
    workers.Expect(std::min(count, planned * kXmlsPorArquivo), kXmlsPorArquivo);
    workers.Trace(linha_do_tempo);
    try {
      for (const std::string& name : names) {
        if (settle.Failed() || StopRequested() || !FillArchive(walk, workers, name, folder, settle, log))
          break;
      }
    } catch (...) {
      // The reading failed (the database lost, say): an upload in flight still ends, and an archive
      // it put on the server is recorded and its marking tried, never left to be sent again unknown.
      workers.Abandon(std::ref(settle));
      settle.ForgetUnsent();
      throw;
    }
    if (StopRequested() || !workers.Finish(std::ref(settle), [&settle] {
          settle.Beat();
          return StopRequested();
        })) {
      // A stop leaves the archives that are not on their way yet; the one travelling arrives and is marked.
      workers.Abandon(std::ref(settle));
      settle.ForgetUnsent();
      const int accounted = result.NotasMarcadas + result.NotasNaoEnviadas + result.NotasSemXml +
                            result.NotasComChaveInvalida + result.NotasComChaveRepetida + result.NotasJaEntregues +
                            result.NotasNaoMarcadas + result.NotasNaoLiquidadas + result.NotasAlteradas +
                            result.NotasGrandesDemais;
      result.NotasInterrompidas = std::max(0, count - accounted);
      log.Warn(
            Format("Empresa %s (Id: %d): exportação interrompida pelo sinal %s; %d arquivo(s) não enviado(s), %d "
                   "nota(s) ficam pendentes para a próxima execução",
                   empresa.NomeFantasia, empresa.Codigo, StopSignalName(),
                   planned - result.ArchivesUploaded - result.ArchivesFailed, result.NotasInterrompidas));
    }
  }
  settle.RaiseIfFailed();
  if (!walk.Exhausted() && !StopRequested()) {
    result.NotasParaProximaExecucao = std::max(0, count - walk.RowsRead());
    if (result.NotasParaProximaExecucao > 0)
      log.Info("%d nota(s) além dos arquivos de %d XMLs ficaram para a próxima execução", result.NotasParaProximaExecucao,
               kXmlsPorArquivo);
  }
}

// The pass after the query line.
TResultadoExportacao Empacotar(const TEmpresaExportada& empresa, INotasEnumerator& notas, const TFtpDestino& destino,
                        const TPrivateTemp& temp, TLog& log, const TMarcador& mark,
                        const TRegistroEntregas& registro, int empresas_ao_mesmo_tempo, TMemoriaCompressao* memoria,
                        TPassTimeline* linha_do_tempo) {
  TResultadoExportacao result;
  if (notas.IsEmpty()) {
    log.Info("Nenhuma nota a transmitir.");
    // What a killed run was sending is still settled: its invoices may have left the pending ones.
    if (HasInterrupted(empresa, registro)) {
      const TFtpListResult listing = destino.listar();
      if (listing.ok) ResolveInterrupted(empresa, destino, registro, listing.names, log);
    }
    ReportExpiredPending(empresa, registro.avisos, registro.relogio->Now(), log);
    return result;
  }
  PackAndSend(empresa, notas, destino, temp, mark, registro, empresas_ao_mesmo_tempo, memoria, linha_do_tempo, result,
              log);
  ReportExpiredPending(empresa, registro.avisos, registro.relogio->Now(), log);
  LogSummary(empresa, result, log);
  return result;
}

}  // namespace

TResultadoExportacao ExportarXmls(const TEmpresaExportada& empresa, INotasEnumerator& notas, const TFtpDestino& destino,
                         const TPrivateTemp& temp, TLog& log, const TMarcador& mark,
                         const TRegistroEntregas& registro, int empresas_ao_mesmo_tempo, TMemoriaCompressao* memoria,
                         TPassTimeline* linha_do_tempo) {
  LogConsulta(empresa, log);
  ConferirIdentidadeDaEmpresa(empresa);
  return Empacotar(empresa, notas, destino, temp, log, mark, registro, empresas_ao_mesmo_tempo, memoria, linha_do_tempo);
}

TResultadoExportacao ExportarXmls(const TEmpresaExportada& empresa, const TAbrirNotas& abrir_notas, const TFtpDestino& destino,
                         const TPrivateTemp& temp, TLog& log, const TMarcador& mark,
                         const TRegistroEntregas& registro, int empresas_ao_mesmo_tempo, TMemoriaCompressao* memoria,
                         TPassTimeline* linha_do_tempo) {
  LogConsulta(empresa, log);
  ConferirIdentidadeDaEmpresa(empresa);
  const std::unique_ptr<INotasEnumerator> notas = abrir_notas();
  return Empacotar(empresa, *notas, destino, temp, log, mark, registro, empresas_ao_mesmo_tempo, memoria,
                   linha_do_tempo);
}
