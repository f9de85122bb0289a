// The NF-e export of one company: the pending invoices of the last 45 days go into 7z archives of
// at most 1500 XML files, each archive is uploaded and, once it sits complete under its final name
// on the server, its invoices are marked exported. Archives are built in a private folder under
// TEMP that the pass removes; a run numbers its archives above those already on the server, so it
// never replaces one the receiving side has not collected yet.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agent/arquivos_entregues.h"
#include "agent/ftp_client.h"
#include "agent/leftovers.h"
#include "agent/notas_enumerator.h"
#include "foundation/data/kro_query.h"
#include "foundation/exceptions.h"
#include "foundation/logging.h"

class TAvisosDiarios;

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
IQueryPtr ConsultarNotasPendentes(int empresa, bool force_resend);
//! How many archives a count of invoices makes: a remainder of at most kSobraParaProximaExecucao
//! invoices beyond full archives makes none and waits for the next run (1..1515 → 1, of which
//! 1501..1515 leave 1..15 behind; 1516..3015 → 2); a count below one archive still makes one;
//! 0 for no invoice.
int PlannedArchiveCount(int invoices);
//! How long a marking waits for a row that an ERP session holds (an invoice being edited and not
//! committed) before it fails with Firebird's words: long enough for a quick edit to end, short
//! enough that a session left open costs the run seconds per archive, not minutes; the archive
//! stays recorded and its marking is tried again.
inline constexpr int kEsperaPorTravaSegundos = 5;
//! How long, once the run is asked to stop, a call of a marking may still run before it is
//! cancelled: the archive is on the server already, and a marking cut short leaves it delivered and
//! unmarked until the next run. Room for a loaded server reading and hashing 1500 XMLs, while the run
//! still ends within seconds of the signal.
inline constexpr std::chrono::seconds kMarcacaoAposParada{4};

//! How long an archive of uncertain delivery (its rename answered with an error or not at all, and
//! the server then showing it under neither name) is only warned about before it is an error of the
//! run: a listing lags seconds behind a rename, and a server down for maintenance is back within a
//! working day; past that, only the administrator can tell (the hand settlement, --confirmar-entrega
//! or --liberar-entrega). Its invoices are never sent again blind meanwhile.
inline constexpr int kEntregaIncertaHoras = 24;

//! Marks the invoices of one uploaded archive as exported, committed at once, waiting at most
//! kEsperaPorTravaSegundos for a locked row. Ids come from the database as integers, so the list is
//! formatted, never taken from text. Raises EDatabaseError with the server's words; a wait that ends,
//! ERowLocked naming the invoices (lock_conflict.h).
void MarcarExportadas(int empresa, const std::vector<int>& ids);

//! An exception's words as the reason inside a log line that goes on: the secrets of `log`'s manager
//! masked, no closing period of its own.
std::string MotivoDaFalha(const std::exception& e, const TLog& log);

//! An invoice found changed when its archive was marked: its status or XML is no longer what went.
struct TNotaAlterada {
  int IdNota = 0;
  std::string Chave;   // printable, for the log
  std::string Status;  // the status it has now

  bool operator==(const TNotaAlterada&) const = default;
};
//! What marking an archive found.
struct TMarcacaoEntregue {
  int Marcadas = 0;                     // invoices marked now (or found marked already)
  std::vector<TNotaAlterada> Alteradas;  // no longer as delivered: left pending, to go again
  int Ausentes = 0;                     // no longer in the database
};
//! Marks the invoices of an archive on the server, in one transaction: each invoice's row is locked
//! (waiting at most kEsperaPorTravaSegundos) and marked only while its status and XML are still
//! those the archive holds. A wait that ends raises ERowLocked (lock_conflict.h) naming the invoice held and the statement; any other
//! failure EDatabaseError with the server's words; nothing is then marked.
TMarcacaoEntregue MarcarArquivoEntregue(const TArquivoEntregue& arquivo);
//! MarcarArquivoEntregue, and in the same transaction the archive's reservation in the agent's tables
//! (TReservasNoBanco) is settled: whatever the marking found, the archive is done with.
TMarcacaoEntregue MarcarELiquidar(const TArquivoEntregue& arquivo);
//! "IdNota 5 (chave ..., agora cancelada), ...": the invoices a marking left pending, for the log.
std::string DescreverAlteradas(const std::vector<TNotaAlterada>& alteradas);
//! Logs to `log`, as an error, that a file did not reach the FTP server and the server's or client's
//! reason; an archive also says what it held.
void LogFalhaEnvio(const std::string& remote_name, const std::string& reason, TLog& log);
void LogFalhaEnvio(const std::string& remote_name, int entries, int64_t size, const std::string& reason, TLog& log);
//! The TEMP folder, or the system's temporary folder when TEMP is not set.
std::filesystem::path TempFolder();

//! Whether an access key can name an archive entry: exactly 44 ASCII characters, digits but for the
//! emitter's CNPJ, whose first twelve places may hold upper-case letters (an alphanumeric CNPJ).
bool EhChaveDeAcesso(const std::string& chave);
//! The highest archive number a run gives out: names of at most nine digits.
inline constexpr long long kArchiveNumberMax = 999'999'999;
//! The names of the `count` archives of one run, in the order they are built: numbered above the
//! highest `<n>_xmls_<cpf_cnpj>.7z` among `existing` (the server's files) that a run could have
//! written, highest first, so that none is a name the server holds. A number past the numbering
//! (more than nine digits) is ignored with a warning: no run writes one. When the numbers left
//! above the highest do not suffice, raises EExportacaoRecusada naming that file, to be removed.
std::vector<std::string> ArchiveNames(const std::string& cpf_cnpj, int count, const std::vector<std::string>& existing,
                                      TLog* log = nullptr);

struct TEmpresaExportada {
  int Codigo = 0;
  std::string NomeFantasia;
  std::string CpfCnpj;  // digits (and letters) only
};

//! Raises EExportacaoRecusada, naming the company, when its CpfCnpj has no digit or is the same as
//! another active company's: their archives would carry one name and replace each other.
void ConferirIdentidadeDaEmpresa(const TEmpresaExportada& empresa);

struct TUploadOutcome {
  bool ok = false;
  std::string reason;
  bool uncertain = false;  // failed, but the archive may be on the server under its name (TFtpUploadResult)
};
//! An archive ready to go: the descriptor it was written through, from which it is read and sent
//! (never reopened by its name, which another user may have redirected), and its path for messages.
struct TArquivoLocal {
  int fd = -1;
  std::filesystem::path path;
  operator const std::filesystem::path&() const { return path; }
};
using TUploader = std::function<TUploadOutcome(const TArquivoLocal& local, const std::string& remote)>;
using TLister = std::function<TFtpListResult()>;

//! Where the archives go: the login folder's listing and the upload into it.
//! Finishes an upload left under its temporary name (`temporary`) with `size` bytes: TFtpSession::FinishUpload.
using TConcluirEnvio =
    std::function<TUploadOutcome(const std::string& temporary, const std::string& remote, int64_t size)>;

//! Where the archives go: the login folder's listing and the upload into it; `concluir`, when given,
//! renames an archive whose upload arrived whole and whose rename did not happen.
struct TFtpDestino {
  TLister listar;
  TUploader enviar;
  TConcluirEnvio concluir{};
};
//! The FTP server of `session` as the pass's destination; the session must outlive it, and so must
//! `log`, where the uploads' warnings go.
TFtpDestino FtpDestino(TFtpSession& session, TLog* log = nullptr);
//! The FTP server of `target` as the pass's destination, in a session of its own.
TFtpDestino FtpDestino(const TFtpTarget& target);

//! What the pass did for one company; each pending invoice left behind is counted under its reason.
struct TResultadoExportacao {
  int ArchivesUploaded = 0;
  int ArchivesFailed = 0;
  int NotasMarcadas = 0;
  int NotasAlteradas = 0;           // cancelled or corrected after they were packed: not marked, to go again
  int NotasSemXml = 0;
  int NotasGrandesDemais = 0;          // an XML above the size limit (export_checks.h), left unread
  int NotasComChaveInvalida = 0;        // not a 44-character key (EhChaveDeAcesso)
  int NotasComChaveRepetida = 0;   // a key already in the same archive
  int NotasParaProximaExecucao = 0;        // beyond the planned archives (at most kSobraParaProximaExecucao)
  int NotasNaoEnviadas = 0;           // in archives whose upload failed
  int NotasNaoLiquidadas = 0;         // in archives whose upload failed uncertain (counted in ArchivesFailed):
                                     // the next run's listing says whether they were delivered
  int NotasInterrompidas = 0;       // left when a stop signal ended the pass
  int NotasJaEntregues = 0;         // in archives an earlier pass delivered and could not mark: not packed
  int ArchivesUnmarked = 0;          // uploaded (counted in ArchivesUploaded) and not marked
  int NotasNaoMarcadas = 0;          // their invoices
  int64_t BytesUploaded = 0;
};

//! The invoices a pass left not exported, whatever the reason (the counts above that leave an
//! invoice pending).
int ContarNotasPendentes(const TResultadoExportacao& r);

//! Where the pass records each archive it delivered before marking it, and which invoices it leaves
//! out as delivered already. Without a record an archive whose marking fails leaves its invoices
//! pending, to be sent again.
struct TRegistroEntregas {
  IRegistroArquivos* entregues = nullptr;
  std::string destino;   // the FTP account, for the record
  bool reenviar = false;  // /F: the invoices of recorded archives are sent again too
  //! The run's daily warnings (not owned); without them every warning of the pass is due.
  TAvisosDiarios* avisos = nullptr;
  //! The run's clock (not owned), which dates the deliveries and the daily warnings.
  const TClock* relogio = &SystemClock();
};

class TMemoriaCompressao;
class TPassTimeline;

//! Marks the invoices of an archive on the server (what each went with, to be checked row by row).
using TMarcador = std::function<TMarcacaoEntregue(const TArquivoEntregue&)>;

//! The whole pass for one company over `notas`, logged to `log` (the company's), its archives built
//! in a private folder made in `temp.Folder` under a name that starts with `temp.Prefix`; raises on
//! database or archive failures (the private folder and its archives are removed). `mark` defaults to
//! MarcarArquivoEntregue. The archives are compressed on the pass's share of the cores among
//! `empresas_ao_mesmo_tempo` companies, within `memoria`, the run's budget shared by those companies
//! (none: a budget of the pass's own). `linha_do_tempo`, when given, gets the pass's steps stamped
//! (the export benchmark's).
TResultadoExportacao ExportarXmls(const TEmpresaExportada& empresa, INotasEnumerator& notas, const TFtpDestino& destino,
                         const TPrivateTemp& temp, TLog& log, const TMarcador& mark = MarcarArquivoEntregue,
                         const TRegistroEntregas& registro = {}, int empresas_ao_mesmo_tempo = 1,
                         TMemoriaCompressao* memoria = nullptr, TPassTimeline* linha_do_tempo = nullptr);
//! The same pass with the invoices opened by `abrir_notas` only after the company's query line is
//! logged, so that a failing query leaves the company named in the log above the error.
using TAbrirNotas = std::function<std::unique_ptr<INotasEnumerator>()>;
TResultadoExportacao ExportarXmls(const TEmpresaExportada& empresa, const TAbrirNotas& abrir_notas, const TFtpDestino& destino,
                         const TPrivateTemp& temp, TLog& log, const TMarcador& mark = MarcarArquivoEntregue,
                         const TRegistroEntregas& registro = {}, int empresas_ao_mesmo_tempo = 1,
                         TMemoriaCompressao* memoria = nullptr, TPassTimeline* linha_do_tempo = nullptr);
