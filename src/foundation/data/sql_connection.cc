#include "foundation/data/sql_connection.h"

#include <ibase.h>
#include <langinfo.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/data/sql_query.h"
#include "foundation/data/table_defs.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace {

// Connection character set: the ERP's text is Windows-1252.
constexpr char kCharacterSet[] = "WIN1252";

void AddDpbString(std::string& dpb, char item, const std::string& value) {
  dpb.push_back(item);
  dpb.push_back(static_cast<char>(value.size() > 255 ? 255 : value.size()));
  dpb.append(value, 0, 255);
}

// The client library turns a file name (and the other texts of the attachment) into the system's
// own bytes through the process's character-type locale, and settles on it at its first call. A
// program that never chose a locale runs in "C", which is ASCII: every accented path failed with
// "Cannot transliterate". The program's texts are UTF-8, so the character type becomes UTF-8 when
// the program starts, before anything calls the library. Only the character type changes: numbers
// and dates are never read or written through the locale.
[[maybe_unused]] const bool kUtf8CharacterType = [] {
  if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
  return true;
}();

// A Windows drive letter ("C:\db.fdb") is not a host name.
bool HasHost(const std::string& database) {
  const auto colon = database.find(':');
  return colon != std::string::npos && colon > 1;
}

// The server's own text of a status vector, its lines joined by '\n'.
std::string ServerText(const ISC_STATUS* status) {
  std::string message;
  char buffer[1024];
  const ISC_STATUS* cursor = status;
  while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
    if (!message.empty()) message += "\n";
    message += buffer;
  }
  return ToUtf8Guess(message);
}

// The error codes of a status vector, in order; the arguments between them skipped.
std::vector<ISC_STATUS> ErrorCodes(const ISC_STATUS* status) {
  std::vector<ISC_STATUS> codes;
  for (size_t i = 0; i < ISC_STATUS_LENGTH && status[i] != isc_arg_end;) {
    const ISC_STATUS kind = status[i];
    if (kind == isc_arg_gds) codes.push_back(status[i + 1]);
    i += kind == isc_arg_cstring ? 3 : 2;
  }
  return codes;
}

bool Has(const std::vector<ISC_STATUS>& codes, ISC_STATUS code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The codes that say an attachment is gone, with the server's words for each where they are
// particular enough to be told from the text alone (an error passed on as a message).
struct TConnectionLostSign {
  ISC_STATUS code;
  const char* words;  // lowercase; nullptr where the text is not particular enough
};
constexpr TConnectionLostSign kConnectionLostSigns[] = {
    {isc_network_error, "unable to complete network request to host"},
    {isc_net_read_err, "error reading data from the connection"},
    {isc_net_write_err, "error writing data to the connection"},
    {isc_lost_db_connection, "connection lost to database"},
    {isc_conn_lost, "connection lost to pipe server"},
    {isc_att_shutdown, "connection shutdown"},  // an administrator deleted it from MON$ATTACHMENTS
    {isc_shutdown, nullptr},                    // the database was shut down
    {isc_net_server_shutdown, nullptr},
};

// The beginning of EConnectionLost's text, which the text classification recognises too.
constexpr char kConnectionLostText[] = "Conexão com o banco de dados perdida";

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// An attachment to a server, as the watch over calls that wait too long knows it.
struct TAttachmentWatch::TWatched {
  const TSQLConnection* connection;
  const std::atomic<int64_t>* busy_since_ms;
  const std::atomic<int64_t>* grace_after_stop_ms;
  isc_db_handle handle;
  int64_t server_id;     // the server's MON$ATTACHMENT_ID of it; 0 in-process: never asked about
  std::string database;  // and how to reach the server again, for the question
  std::string dpb;
  int64_t cancelled_ms = 0;  // when its call was last cancelled for a stop
  int64_t asked_ms = 0;
  int64_t asked_for_call = 0;  // the call (by its start) the answers below were about
  int idle_answers = 0;        // answers in a row that the server does nothing for the call
  std::shared_ptr<std::atomic<bool>> asking{};  // set while a question is on its way
  // Held while the attachment is being cancelled; `gone` once its owner detaches it.
  struct Cancel {
    std::mutex mutex;
    bool gone = false;
  };
  std::shared_ptr<Cancel> cancel = std::make_shared<Cancel>();
};

namespace {

// What the server says of an attachment while the agent waits for its answer.
enum class TAttachmentState { kUnknown, kGone, kIdle, kWorking };

// Asked on an attachment of the watch's own, which gives up connecting after a while; any failure
// to ask is no answer.
TAttachmentState AskServer(const std::string& database, std::string dpb, int64_t id) {
  constexpr int kConnectTimeoutSeconds = 10;
  dpb.push_back(static_cast<char>(isc_dpb_connect_timeout));
  dpb.push_back(4);
  for (int shift = 0; shift < 32; shift += 8) dpb.push_back(static_cast<char>((kConnectTimeoutSeconds >> shift) & 0xFF));
  // Made before the attachment, which nothing past this point can leave open.
  const std::string sql = "SELECT COALESCE(MAX(MON$STATE), -1) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " +
                          std::to_string(id);
  ISC_STATUS_ARRAY status;
  isc_db_handle db = 0;
  if (isc_attach_database(status, static_cast<short>(database.size()), database.c_str(), &db,
                          static_cast<short>(dpb.size()), dpb.data()))
    return TAttachmentState::kUnknown;
  int64_t state = -2;
  short null = 0;
  XSQLDA out{};
  out.version = SQLDA_VERSION1;
  out.sqln = 1;
  out.sqld = 1;
  out.sqlvar[0].sqltype = SQL_INT64 | 1;
  out.sqlvar[0].sqllen = sizeof state;
  out.sqlvar[0].sqldata = reinterpret_cast<char*>(&state);
  out.sqlvar[0].sqlind = &null;
  isc_tr_handle tr = 0;
  const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
  bool answered = false;
  if (isc_start_transaction(status, &tr, 1, &db, static_cast<unsigned short>(sizeof tpb), tpb) == 0) {
    answered = isc_dsql_exec_immed2(status, &db, &tr, 0, sql.c_str(), 3, nullptr, &out) == 0 && null == 0;
    isc_commit_transaction(status, &tr);
  }
  isc_detach_database(status, &db);
  if (!answered) return TAttachmentState::kUnknown;
  return state == -1 ? TAttachmentState::kGone : state == 0 ? TAttachmentState::kIdle : TAttachmentState::kWorking;
}

// The question on a thread of its own: a server that stopped answering leaves that thread waiting
// (it is abandoned, and no other question about the same attachment starts while it waits), and the
// watch takes the silence as an answer that the server does nothing for the call.
TAttachmentState AskServerWithin(const TAttachmentWatch::TWatched& item, std::chrono::seconds limit,
                                std::stop_token stop) {
  struct Answer {
    std::mutex mutex;
    std::condition_variable_any ready;
    std::optional<TAttachmentState> state;
  };
  auto answer = std::make_shared<Answer>();
  // Detached, the one kind of thread here that is: it may wait in the client for ever, and a
  // thread that cannot be joined must not keep the process from ending.
  std::thread([answer, asking = item.asking, database = item.database, dpb = item.dpb, id = item.server_id] {
    const TAttachmentState state = AskServer(database, dpb, id);
    const std::lock_guard<std::mutex> guard(answer->mutex);
    answer->state = state;
    *asking = false;
    answer->ready.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(answer->mutex);
  answer->ready.wait_for(lock, stop, limit, [&] { return answer->state.has_value(); });
  return answer->state.value_or(TAttachmentState::kUnknown);
}

}  // namespace

// The watch's thread asks about the attachments whose calls run longer than the probe's time. A call
// is given up when the server no longer has its attachment, or twice in a row does nothing for it
// (MON$STATE idle, or no answer at all) while the call still waits: its answer will not come. A
// server at work for the call (a long query, a lock wait) starts the count again.
struct TAttachmentWatch::TImpl {
  explicit TImpl(std::chrono::milliseconds after) : probe_after_ms(after.count()) {}

  void Add(TAttachmentWatch::TWatched attachment) {
    const std::lock_guard<std::mutex> guard(mutex_);
    items_.push_back(std::move(attachment));
    if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
  }

  // Called before the attachment is detached: the watch never touches a handle being freed (a
  // cancel under way ends first).
  void Remove(const TSQLConnection* connection) {
    std::vector<std::shared_ptr<TAttachmentWatch::TWatched::Cancel>> removed;
    {
      const std::lock_guard<std::mutex> guard(mutex_);
      for (const TAttachmentWatch::TWatched& item : items_)
        if (item.connection == connection) removed.push_back(item.cancel);
      std::erase_if(items_, [&](const TAttachmentWatch::TWatched& item) { return item.connection == connection; });
    }
    for (const auto& cancel : removed) {
      const std::lock_guard<std::mutex> guard(cancel->mutex);
      cancel->gone = true;
    }
  }

  const int64_t probe_after_ms;

  void CancelCallsAfter(std::chrono::milliseconds grace) {
    const std::lock_guard<std::mutex> guard(mutex_);
    if (cancel_from_ms_ != 0) return;
    cancel_from_ms_ = SteadyMs();
    cancel_grace_ms_ = grace.count();
    canceller_ = std::jthread([this](std::stop_token stop) { CancelCalls(stop); });
  }

 private:
  // A stop cancels with the kind "raise": the server ends the call with an error and keeps the
  // attachment, so the rollbacks and the detach that follow are answered as usual. A cancel that
  // came between two requests of a call is taken by the next one; one that came to nothing is sent
  // again after the grace.
  void CancelCalls(std::stop_token stop) {
    while (!stop.stop_requested()) {
      std::vector<std::pair<isc_db_handle, std::shared_ptr<TAttachmentWatch::TWatched::Cancel>>> due;
      {
        std::unique_lock<std::mutex> guard(mutex_);
        if (wake_.wait_for(guard, stop, std::chrono::milliseconds(50), [&] { return stop.stop_requested(); })) break;
        const int64_t now = SteadyMs();
        for (TAttachmentWatch::TWatched& item : items_) {
          const int64_t busy_since = item.busy_since_ms->load();
          if (busy_since == 0) continue;
          const int64_t since = std::max({busy_since, cancel_from_ms_, item.cancelled_ms});
          if (now - since < std::max(cancel_grace_ms_, item.grace_after_stop_ms->load())) continue;
          item.cancelled_ms = now;
          due.emplace_back(item.handle, item.cancel);
        }
      }
      for (auto& [handle, cancel] : due) {
        const std::lock_guard<std::mutex> guard(cancel->mutex);
        if (cancel->gone) continue;
        ISC_STATUS_ARRAY status;
        fb_cancel_operation(status, &handle, fb_cancel_raise);
      }
    }
  }

  void Run(std::stop_token stop) {
    while (!stop.stop_requested()) {
      const int64_t after = probe_after_ms;
      std::vector<TAttachmentWatch::TWatched> due;
      {
        std::unique_lock<std::mutex> guard(mutex_);
        if (wake_.wait_for(guard, stop, std::chrono::milliseconds(std::clamp<int64_t>(after / 4, 10, 1000)),
                           [&] { return stop.stop_requested(); }))
          break;
        const int64_t now = SteadyMs();
        for (TAttachmentWatch::TWatched& item : items_) {
          const int64_t busy_since = item.busy_since_ms->load();
          if (item.server_id == 0) continue;
          if (busy_since == 0 || now - busy_since < after || now - item.asked_ms < after / 2) continue;
          if (item.asking && *item.asking) continue;
          item.asking = std::make_shared<std::atomic<bool>>(true);
          if (item.asked_for_call != busy_since) item.idle_answers = 0;
          item.asked_for_call = busy_since;
          item.asked_ms = now;
          due.push_back(item);
        }
      }
      for (const TAttachmentWatch::TWatched& asked : due) {
        constexpr std::chrono::seconds kAnswerLimit{15};
        const TAttachmentState state = AskServerWithin(asked, kAnswerLimit, stop);
        if (stop.stop_requested()) return;
        const std::lock_guard<std::mutex> guard(mutex_);
        for (TAttachmentWatch::TWatched& item : items_) {
          if (item.connection != asked.connection || item.server_id != asked.server_id ||
              item.busy_since_ms->load() != asked.asked_for_call)
            continue;
          item.idle_answers = state == TAttachmentState::kWorking ? 0 : item.idle_answers + 1;
          if (state == TAttachmentState::kGone || item.idle_answers >= 2) Abort(item);
        }
      }
    }
  }

  // The cancel of kind "abort" closes the attachment's socket here, and the waiting call returns
  // with a network error, which abandons the attachment. On a thread of its own, outside the
  // watch's lock: should the client hold it back behind the waiting call, neither the watch nor the
  // other connections wait with it.
  static void Abort(const TAttachmentWatch::TWatched& item) {
    // Detached for the same reason as the question: the cancel may wait behind the stuck call.
    std::thread([cancel = item.cancel, handle = item.handle]() mutable {
      const std::lock_guard<std::mutex> guard(cancel->mutex);
      if (cancel->gone) return;
      ISC_STATUS_ARRAY status;
      fb_cancel_operation(status, &handle, fb_cancel_abort);
    }).detach();
  }

  std::mutex mutex_;
  std::condition_variable_any wake_;  // only a stop wakes the thread early
  std::vector<TAttachmentWatch::TWatched> items_;
  int64_t cancel_from_ms_ = 0;  // when calls began to be cancelled; 0 while they are not
  int64_t cancel_grace_ms_ = 0;
  // Last: stopped and joined before what they read is gone.
  std::jthread thread_;
  std::jthread canceller_;
};

TAttachmentWatch::TAttachmentWatch(std::chrono::milliseconds probe_after)
    : impl_(std::make_unique<TImpl>(probe_after)) {}

TAttachmentWatch::~TAttachmentWatch() = default;

void TAttachmentWatch::Add(TWatched attachment) { impl_->Add(std::move(attachment)); }

void TAttachmentWatch::Remove(const TSQLConnection* connection) { impl_->Remove(connection); }

void TAttachmentWatch::CancelCallsAfter(std::chrono::milliseconds grace) { impl_->CancelCallsAfter(grace); }

namespace {

// Nothing listens where this machine's server would (the port of the client's firebird.conf, 3050
// by default): the only failure of the local server that lets the file be opened in-process.
bool NoServerAnswered(const std::vector<ISC_STATUS>& codes) {
  return !codes.empty() && codes[0] == isc_network_error &&
         (Has(codes, isc_net_connect_err) || Has(codes, isc_net_lookup_err));
}

// What a person does about a failed attachment, in Portuguese; empty when the server's text says
// it well enough. The configured user and password are never part of it.
std::string AttachAdvice(const std::string& database, TSQLConnection::TRoute route,
                         const std::vector<ISC_STATUS>& codes, const std::string& server_text) {
  const bool in_process = route == TSQLConnection::TRoute::kInProcess;
  if (in_process && server_text.find("engine instance, incompatible") != std::string::npos)
    return Format("O arquivo %s já está aberto por um servidor Firebird desta máquina, e o agente não o abre ao "
                  "lado dele: informe [Dados] DataBase=localhost:%s",
                  database, database);
  if (in_process && (Has(codes, isc_sys_request) || Has(codes, isc_lock_dir_access)))
    return Format("O usuário que executa o agente não pode usar a pasta de travas do Firebird (/tmp/firebird, ou "
                  "FIREBIRD_LOCK) para abrir %s no próprio processo: use o servidor, informando [Dados] "
                  "DataBase=localhost:%s, ou inclua esse usuário no grupo firebird",
                  database, database);
  if (route == TSQLConnection::TRoute::kLocalServer && !codes.empty() && codes[0] == isc_network_error)
    return Format("O servidor Firebird desta máquina, pelo qual %s foi aberto nesta execução, não respondeu; o "
                  "agente não abre o arquivo no próprio processo em seu lugar. Confira se ele está em execução",
                  database);
  if (route == TSQLConnection::TRoute::kLocalServer)
    return Format("Um servidor Firebird atende nesta máquina e recusou abrir %s; o agente não abre o arquivo no "
                  "próprio processo ao lado de um servidor. Informe [Dados] DataBase=localhost:%s com um usuário "
                  "do servidor (UserName e Password)",
                  database, database);
  if (Has(codes, isc_login))
    return Format("O servidor Firebird recusou o usuário ou a senha de [Dados] ao abrir %s: confira UserName e "
                  "Password", database);
  if (!codes.empty() && codes[0] == isc_io_error)
    return Format("O arquivo do banco de dados %s não pôde ser aberto: confira o caminho em [Dados] DataBase e se o "
                  "servidor Firebird (o usuário firebird) pode ler e gravar esse arquivo", database);
  if (!codes.empty() && codes[0] == isc_network_error)
    return Format("O servidor Firebird de %s não respondeu: confira se ele está em execução e o endereço em [Dados] "
                  "DataBase", database);
  return "";
}

}  // namespace

void RaiseDatabaseError(const intptr_t* status) {
  std::string message = ServerText(status);
  if (message.empty()) message = "Falha desconhecida no banco de dados";
  const int sql_code = static_cast<int>(isc_sqlcode(status));
  const long gds_code = status[0] == 1 ? static_cast<long>(status[1]) : 0;
  if (Has(ErrorCodes(status), isc_cancelled))
    throw EOperationCancelled("Operação no banco de dados cancelada porque a execução está sendo encerrada; o que ela "
                              "faria fica para a próxima execução. Mensagem do Firebird: " +
                                  StringReplaceAll(message, "\n", " | "),
                              sql_code, gds_code);
  throw EDatabaseError(message, sql_code, gds_code);
}

// The advice first, then the server's own words, which stay whole for whoever classifies them.
[[noreturn]] void RaiseAttachError(const std::string& database, TSQLConnection::TRoute route,
                                   const intptr_t* status) {
  const std::string server_text = ServerText(status);
  const std::string advice = AttachAdvice(database, route, ErrorCodes(status), server_text);
  if (advice.empty()) RaiseDatabaseError(status);
  throw EDatabaseError(advice + ". Mensagem do Firebird: " + StringReplaceAll(server_text, "\n", " | "),
                       static_cast<int>(isc_sqlcode(status)), status[0] == 1 ? static_cast<long>(status[1]) : 0);
}

bool StatusSaysConnectionLost(const intptr_t* status) {
  const std::vector<ISC_STATUS> codes = ErrorCodes(status);
  for (const TConnectionLostSign& sign : kConnectionLostSigns)
    if (Has(codes, sign.code)) return true;
  return false;
}

bool TextSaysConnectionLost(const std::string& text) {
  const std::string lower = LowerCase(text);
  for (const TConnectionLostSign& sign : kConnectionLostSigns)
    if (sign.words != nullptr && lower.find(sign.words) != std::string::npos) return true;
  return text.find(kConnectionLostText) != std::string::npos;
}

std::string TConnectionParams::Values(const std::string& name) const {
  for (const auto& [key, value] : items_)
    if (SameText(key, name)) return value;
  return {};
}

void TConnectionParams::SetValue(const std::string& name, const std::string& value) {
  for (auto& item : items_)
    if (SameText(item.first, name)) {
      item.second = value;
      return;
    }
  items_.emplace_back(name, value);
}

TSQLConnection::TSQLConnection() = default;

TTableList& TSQLConnection::Tables() {
  if (tables_ == nullptr) tables_ = std::make_unique<TTableList>();
  return *tables_;
}

TSQLConnection::~TSQLConnection() {
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; the attachment is gone either way.
  }
}

void TSQLConnection::Open() {
  if (Connected()) return;
  const std::string database = Params.Values("database");
  if (Trim(database).empty())
    throw EDatabaseError("Banco de dados não informado: configure o caminho do banco de dados");
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  // The file name, user and password below are UTF-8, as every text of the program.
  dpb.push_back(static_cast<char>(isc_dpb_utf8_filename));
  dpb.push_back(0);
  const std::string user = Params.Values("user_name");
  if (!user.empty()) AddDpbString(dpb, isc_dpb_user_name, user);
  const std::string password = Params.Values("password");
  if (!password.empty()) AddDpbString(dpb, isc_dpb_password, password);
  AddDpbString(dpb, isc_dpb_lc_ctype, kCharacterSet);
  const int dialect = StrToIntDef(Params.Values("SQLDialect"), 3);
  dpb.push_back(static_cast<char>(isc_dpb_sql_dialect));
  dpb.push_back(1);
  dpb.push_back(static_cast<char>(dialect));

  ISC_STATUS_ARRAY status;
  isc_db_handle handle = 0;
  std::string with_providers;
  const auto attach = [&](const std::string& providers) {
    with_providers = dpb;
    if (!providers.empty()) AddDpbString(with_providers, isc_dpb_config, "Providers=" + providers);
    return isc_attach_database(status, static_cast<short>(database.size()), database.c_str(), &handle,
                               static_cast<short>(with_providers.size()), with_providers.data()) == 0;
  };
  if (HasHost(database)) {
    route_ = TRoute::kServer;
    if (!attach("")) RaiseAttachError(database, route_, status);
  } else {
    // The ERP's machine serves the file to its desktops all day. Opened in-process beside that
    // server, the file either refuses them ("Database already opened with engine instance") or, with
    // a Classic server and separate lock folders, is written by two engines at once. So a plain path
    // asks the machine's own server first, and only where none answers is the file this process's.
    route_ = followed_route_.value_or(TRoute::kLocalServer);
    if (route_ == TRoute::kInProcess) {
      if (!attach("Engine12")) RaiseAttachError(database, route_, status);
    } else if (!attach("Loopback")) {
      if (followed_route_ || !NoServerAnswered(ErrorCodes(status))) RaiseAttachError(database, route_, status);
      route_ = TRoute::kInProcess;
      if (!attach("Engine12")) RaiseAttachError(database, route_, status);
    }
  }
  db_handle_ = handle;
  ++attachment_;
  lost_ = false;
  lost_message_.clear();
  if (Watch != nullptr) StartWatch(with_providers);
}

// The engine in this process answers every call: only a server's attachment is ever asked about;
// an in-process one is there to be cancelled.
void TSQLConnection::StartWatch(const std::string& dpb) {
  if (route_ == TRoute::kInProcess) {
    Watch->Add({this, &busy_since_ms_, &grace_after_stop_ms_, db_handle_, 0, "", ""});
    watched_by_ = Watch;
    return;
  }
  ISC_STATUS_ARRAY status;
  const char item = isc_info_attachment_id;
  char buffer[32];
  isc_db_handle db = db_handle_;
  if (isc_database_info(status, &db, 1, &item, sizeof buffer, buffer) || buffer[0] != isc_info_attachment_id) return;
  const short length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
  const int64_t id = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(buffer + 3), length);
  Watch->Add({this, &busy_since_ms_, &grace_after_stop_ms_, db_handle_, id, Params.Values("database"), dpb});
  watched_by_ = Watch;
}

void TSQLConnection::Unwatch() {
  if (watched_by_ != nullptr) watched_by_->Remove(this);
  watched_by_ = nullptr;
}

TSQLConnection::TCall::TCall(TSQLConnection& connection) : connection_(connection) {
  if (connection_.call_depth_++ == 0) connection_.busy_since_ms_ = SteadyMs();
}

TSQLConnection::TCall::~TCall() {
  if (--connection_.call_depth_ == 0) connection_.busy_since_ms_ = 0;
}

TSQLConnection::TGraceAfterStop::TGraceAfterStop(TSQLConnection& connection, std::chrono::milliseconds grace)
    : connection_(connection), previous_ms_(connection.grace_after_stop_ms_.exchange(grace.count())) {}

TSQLConnection::TGraceAfterStop::~TGraceAfterStop() { connection_.grace_after_stop_ms_ = previous_ms_; }

void TSQLConnection::SetConnected(bool value) {
  if (value)
    Open();
  else
    Close();
}

bool TSQLConnection::Connected() const { return db_handle_ != 0; }

void TSQLConnection::Close() {
  if (!Connected()) return;
  const TCall call(*this);
  ISC_STATUS_ARRAY status;
  if (explicit_tr_ != 0) {
    isc_tr_handle tr = explicit_tr_;
    explicit_tr_ = 0;
    if (isc_rollback_transaction(status, &tr) && AbandonIfLost(status)) return;
  }
  Unwatch();
  isc_db_handle handle = db_handle_;
  if (isc_detach_database(status, &handle) == 0 || AbandonIfLost(status)) {
    db_handle_ = 0;
    return;
  }
  db_handle_ = 0;
  RaiseDatabaseError(status);
}

int64_t TSQLConnection::ExecuteDirect(const std::string& sql) {
  TSQLQuery query(*this);
  query.SetParamCheck(false);
  query.SetSQL(sql);
  query.ExecSQL(true);
  return query.RowsAffected();
}

bool TSQLConnection::InTransaction() const { return explicit_tr_ != 0; }

void TSQLConnection::StartTransaction(const TTransactionDesc&) {
  RequireConnected();
  if (explicit_tr_ != 0) throw EDatabaseError("Transação já iniciada nesta conexão");
  explicit_tr_ = StartOwnTransaction(false);
}

void TSQLConnection::Commit(const TTransactionDesc&) {
  if (lost_) RequireConnected();
  if (explicit_tr_ == 0) return;
  const TCall call(*this);
  ISC_STATUS_ARRAY status;
  isc_tr_handle tr = explicit_tr_;
  if (isc_commit_transaction(status, &tr)) RaiseError(status);
  explicit_tr_ = 0;
}

// After a loss the transaction died with the attachment: nothing is left to undo.
void TSQLConnection::Rollback(const TTransactionDesc&) {
  if (explicit_tr_ == 0) return;
  const TCall call(*this);
  ISC_STATUS_ARRAY status;
  isc_tr_handle tr = explicit_tr_;
  explicit_tr_ = 0;
  if (isc_rollback_transaction(status, &tr)) RaiseError(status);
}

unsigned int* TSQLConnection::DatabaseHandle() {
  RequireConnected();
  return &db_handle_;
}

unsigned int* TSQLConnection::ExplicitTransactionHandle() { return &explicit_tr_; }

unsigned int TSQLConnection::StartOwnTransaction(bool read_only) {
  RequireConnected();
  std::string tpb{static_cast<char>(isc_tpb_version3),
                  static_cast<char>(read_only ? isc_tpb_read : isc_tpb_write),
                  static_cast<char>(isc_tpb_read_committed), static_cast<char>(isc_tpb_rec_version)};
  if (LockTimeout > 0) {
    tpb.push_back(static_cast<char>(isc_tpb_wait));
    tpb.push_back(static_cast<char>(isc_tpb_lock_timeout));
    tpb.push_back(4);
    for (int shift = 0; shift < 32; shift += 8) tpb.push_back(static_cast<char>((LockTimeout >> shift) & 0xFF));
  } else {
    tpb.push_back(static_cast<char>(LockTimeout == 0 ? isc_tpb_nowait : isc_tpb_wait));
  }
  const TCall call(*this);
  ISC_STATUS_ARRAY status;
  isc_tr_handle tr = 0;
  isc_db_handle db = db_handle_;
  if (isc_start_transaction(status, &tr, 1, &db, static_cast<unsigned short>(tpb.size()), tpb.data()))
    RaiseError(status);
  return tr;
}

void TSQLConnection::RaiseError(const intptr_t* status) {
  if (!AbandonIfLost(status)) RaiseDatabaseError(status);
  throw EConnectionLost(lost_message_, static_cast<int>(isc_sqlcode(status)),
                        status[0] == 1 ? static_cast<long>(status[1]) : 0);
}

bool TSQLConnection::AbandonIfLost(const intptr_t* status) {
  if (!StatusSaysConnectionLost(status)) return false;
  Abandon(status);
  return true;
}

// A server that ended an attachment does not always answer what is sent over it afterwards: a
// rollback or a detach then waits in the client for ever, the server idle, and a worker never comes
// back (seen with several attachments ended at once). So nothing more is sent: the cancel of kind
// "abort" closes the attachment's socket here without a word to the server, after which the detach
// only frees the client's own records (and fails at once, which says nothing new). The server
// rolls back what the attachment left open when it ends it.
void TSQLConnection::Abandon(const intptr_t* status) {
  lost_ = true;
  lost_message_ = Format("%s: o servidor Firebird de %s encerrou a conexão do agente (um administrador, ou o "
                         "servidor parado) ou deixou de responder. Confira se o servidor está em execução; o que "
                         "não foi gravado segue na próxima execução. Mensagem do Firebird: %s",
                         kConnectionLostText, Params.Values("database"),
                         StringReplaceAll(ServerText(status), "\n", " | "));
  explicit_tr_ = 0;
  isc_db_handle handle = db_handle_;
  db_handle_ = 0;
  if (handle == 0) return;
  Unwatch();
  ISC_STATUS_ARRAY ignored;
  fb_cancel_operation(ignored, &handle, fb_cancel_abort);
  isc_detach_database(ignored, &handle);
}

void TSQLConnection::RequireConnected() const {
  if (lost_) throw EConnectionLost(lost_message_);
  if (!Connected()) throw EDatabaseError("Conexão com o banco de dados não está aberta");
}
