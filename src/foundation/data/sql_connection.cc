#include "foundation/data/sql_connection.h"

#include <ibase.h>
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <string_view>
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
  const auto attach = [&](const std::string& providers) {
    std::string with_providers = dpb;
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
}

void TSQLConnection::SetConnected(bool value) {
  if (value)
    Open();
  else
    Close();
}

bool TSQLConnection::Connected() const { return db_handle_ != 0; }

void TSQLConnection::Close() {
  if (!Connected()) return;
  ISC_STATUS_ARRAY status;
  if (explicit_tr_ != 0) {
    isc_tr_handle tr = explicit_tr_;
    isc_rollback_transaction(status, &tr);
    explicit_tr_ = 0;
  }
  isc_db_handle handle = db_handle_;
  db_handle_ = 0;
  if (isc_detach_database(status, &handle)) RaiseDatabaseError(status);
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
  if (explicit_tr_ == 0) return;
  ISC_STATUS_ARRAY status;
  isc_tr_handle tr = explicit_tr_;
  if (isc_commit_transaction(status, &tr)) RaiseDatabaseError(status);
  explicit_tr_ = 0;
}

void TSQLConnection::Rollback(const TTransactionDesc&) {
  if (explicit_tr_ == 0) return;
  ISC_STATUS_ARRAY status;
  isc_tr_handle tr = explicit_tr_;
  explicit_tr_ = 0;
  if (isc_rollback_transaction(status, &tr)) RaiseDatabaseError(status);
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
  ISC_STATUS_ARRAY status;
  isc_tr_handle tr = 0;
  isc_db_handle db = db_handle_;
  if (isc_start_transaction(status, &tr, 1, &db, static_cast<unsigned short>(tpb.size()), tpb.data()))
    RaiseDatabaseError(status);
  return tr;
}

void TSQLConnection::RequireConnected() const {
  if (!Connected()) throw EDatabaseError("Conexão com o banco de dados não está aberta");
}
