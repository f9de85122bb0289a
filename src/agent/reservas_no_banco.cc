/*
 * Keeps the reservations of the export's archives in two tables of the ERP's database, always
 * through the calling thread's connection. Registrar and Substituir reach Inserir, which writes
 * the archive's row and its invoices' rows in one transaction under a short lock wait; a duplicate
 * key or a deadlock there means another agent holds the name or an invoice, and the refusal names
 * it from what that agent committed. Remover and AcertarEntrega settle an archive, Pulsar
 * refreshes the heartbeat of this process's rows, and Arquivos, NotasAguardando and NomesUsados
 * read what waits. Beside the tables, a list guarded by a mutex mirrors what this process
 * recorded; Lembrar adds to it and Liquidado drops from it, always after the database changed.
 */
#include "agent/reservas_no_banco.h"

#include <unistd.h>

#include <map>
#include <system_error>
#include <utility>

#include "agent/export_pass.h"
#include "foundation/data/kro_query.h"
#include "foundation/data/sql_connection.h"
#include "foundation/data/thread_connection_pool.h"
#include "foundation/data/transaction_scope.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"

namespace fs = std::filesystem;

namespace {

// A parameter's name and value for the brace lists of Preparar, Executar and Abrir; the name must
// be one of the ":Name" parameters of the statement's text.
struct TValor {
  const char* nome;
  Variant valor;
};

// The text is set before the parameters, which are then looked up by name and given their values
// in list order.
IQueryPtr Preparar(const std::string& sql, std::initializer_list<TValor> valores) {
  IQueryPtr query = NewQuery();
  query->SQL().SetText(sql);
  for (const TValor& v : valores) query->ParamByName(v.nome).SetValue(v.valor);
  return query;
}

// The count of rows affected is what lets Substituir tell whether the archive's row still waited
// unsettled.
int64_t Executar(const std::string& sql, std::initializer_list<TValor> valores) {
  IQueryPtr query = Preparar(sql, valores);
  query->ExecSQL();
  return query->RowsAffected();
}

// For SELECTs: the caller reads the rows with Eof and Next, and Eof is true at once when there is
// none.
IQueryPtr Abrir(const std::string& sql, std::initializer_list<TValor> valores) {
  IQueryPtr query = Preparar(sql, valores);
  query->Open();
  return query;
}

// Firebird's words for a second row under a key: the name, or one of the invoices, is taken.
std::string OneLineOf(std::string text) {
  // The database's message may span several lines; spaces keep it inside the one-line problem text
  // of ProblemaDasTabelasDeReserva.
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

// Decided by the message text alone: any exception whose text holds this phrase counts, whatever
// the table or key.
bool ChaveRepetida(const std::exception& e) {
  return std::string(e.what()).find("PRIMARY or UNIQUE KEY") != std::string::npos;
}

// The same wording serves the reservations listed by Arquivos and the other agent named by
// QuemReservou.
std::string DescreverAgente(const std::string& maquina, int processo, const std::string& pasta) {
  return Format("máquina %s, processo %d, pasta de estado %s", maquina, processo, pasta);
}

// The other agent's reservation that holds `arquivo`'s name or one of its invoices, as a person
// reads it: whose it is and since when.
std::string QuemReservou(const TArquivoEntregue& arquivo) {
  // Invoice ids joined for an IN list: invoices 7 and 12 give "7,12". They are integers, put
  // straight into the statement.
  std::string ids;
  for (const TNotaEntregue& n : arquivo.Notas) ids += (ids.empty() ? "" : ",") + std::to_string(n.IdNota);
  // First an unsettled archive that holds any of these invoices of the same company; FIRST 1 keeps
  // a single holder when there are several.
  IQueryPtr outro = OpenQuery(
      "SELECT FIRST 1 a.Arquivo, a.AgenteMaquina, a.AgenteProcesso, a.AgentePasta, a.ReservadoEm FROM TTessaranArquivo a "
      "WHERE a.Liquidado = 'N' AND (EXISTS (SELECT 1 FROM TTessaranArquivoNota n WHERE n.Destino = a.Destino AND "
      "n.Arquivo = a.Arquivo AND n.Empresa = " + std::to_string(arquivo.Empresa) + " AND n.IdNota IN (" + ids + ")))");
  // No invoice matched, so the conflict was on the name: the row under this account and name is
  // read, settled or not.
  if (outro->Eof()) {
    IQueryPtr nome = Abrir("SELECT Arquivo, AgenteMaquina, AgenteProcesso, AgentePasta, ReservadoEm FROM TTessaranArquivo "
                           "WHERE Destino = :Destino AND Arquivo = :Arquivo",
                           {{"Destino", arquivo.Destino}, {"Arquivo", arquivo.Arquivo}});
    // When neither query finds a row, the holder is only called "another agent".
    if (nome->Eof()) return "por outro agente";
    outro = nome;
  }
  // The date reads day/month/year with the time, in the refusal's text.
  return Format("pelo arquivo %s do agente da %s, reservado em %s", outro->FieldByName("Arquivo").AsString(),
                DescreverAgente(outro->FieldByName("AgenteMaquina").AsString(),
                                static_cast<int>(outro->FieldByName("AgenteProcesso").AsInteger()),
                                outro->FieldByName("AgentePasta").AsString()),
                FormatDateTime("dd/mm/yyyy hh:nn:ss", outro->FieldByName("ReservadoEm").AsDateTime()));
}

// The record's own reason with what it means for the archive.
[[noreturn]] void Recusar(const TArquivoEntregue& arquivo, const std::string& motivo) {
  // Every refusal ends with the same consequence for the company, whatever the reason given first.
  throw KroException(Format("%s; nenhum arquivo da empresa %s (Id: %d) é enviado agora, e as notas seguem pendentes",
                            motivo, arquivo.NomeEmpresa, arquivo.Empresa));
}

// A reservation waits for a row another agent is writing at most as a marking does.
class TEsperaCurta {
 public:
  // Saves the connection's lock timeout and sets kEsperaPorTravaSegundos; the destructor puts the
  // old one back. With no connection it throws here, so the destructor never meets a null pointer.
  // Copies are deleted so the timeout is restored once.
  TEsperaCurta() : connection_(ThreadConnection) {
    if (connection_ == nullptr) throw EDatabaseError("Conexão com o banco de dados não está aberta");
    anterior_ = connection_->LockTimeout;
    connection_->LockTimeout = kEsperaPorTravaSegundos;
  }
  ~TEsperaCurta() { connection_->LockTimeout = anterior_; }
  TEsperaCurta(const TEsperaCurta&) = delete;
  TEsperaCurta& operator=(const TEsperaCurta&) = delete;
  TSQLConnection& Conexao() const { return *connection_; }

 private:
  TSQLConnection* connection_;
  int anterior_ = 0;
};

}  // namespace

TAgenteReserva TAgenteReserva::Este(const fs::path& pasta) {
  // A zeroed buffer, and one byte less given to gethostname, keep a terminating zero even when the
  // name is cut short.
  char nome[256] = {};
  // A failed call leaves the name empty, and the agent is then recorded as "?".
  if (::gethostname(nome, sizeof nome - 1) != 0) nome[0] = '\0';
  return {nome[0] != '\0' ? nome : "?", static_cast<int>(::getpid()), pasta.string()};
}

// faltam counts the missing tables, 0 to 2, or is -1 when both exist but the Pulso column is
// missing; an empty string means the tables can be used.
std::string ProblemaDasTabelasDeReserva(bool tentar_direitos) {
  int faltam = 0;
  try {
    IQueryPtr tabelas = OpenQuery(
        "SELECT COUNT(*) AS Achadas FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('TTESSARANARQUIVO', "
        "'TTESSARANARQUIVONOTA')");
    // Only one of the two tables found gives faltam = 1.
    faltam = 2 - static_cast<int>(tabelas->FieldByName("Achadas").AsInteger());
    // Released before the next query is opened.
    tabelas.reset();
    // A column a later version added: the update script was run before it.
    if (faltam == 0) {
      IQueryPtr colunas = OpenQuery(
          "SELECT COUNT(*) AS Achadas FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TTESSARANARQUIVO' AND "
          "RDB$FIELD_NAME = 'PULSO'");
      if (colunas->FieldByName("Achadas").AsInteger() == 0) faltam = -1;
    }
    // Each right the run uses, by statements that touch no row.
    if (faltam == 0 && tentar_direitos)
      for (const char* tabela : {kTabelaReservas, kTabelaReservasNotas}) {
        // Every statement below reads at most one row or has WHERE 1 = 0, so each tries its right
        // (SELECT, INSERT, UPDATE, DELETE) without changing data; a missing right raises and ends
        // in the catch below.
        const std::string t(tabela);
        OpenQuery("SELECT FIRST 1 Arquivo FROM " + t);
        // The invoices' table has two more columns, IdNota and Sha256, which the INSERT lists only
        // for it.
        ExecSQL("INSERT INTO " + t + " (Destino, Arquivo, Empresa" +
                (t == kTabelaReservas ? std::string() : ", IdNota, Sha256") + ") SELECT Destino, Arquivo, Empresa" +
                (t == kTabelaReservas ? std::string() : ", IdNota, Sha256") + " FROM " + t + " WHERE 1 = 0");
        ExecSQL("UPDATE " + t + " SET Arquivo = Arquivo WHERE 1 = 0");
        ExecSQL("DELETE FROM " + t + " WHERE 1 = 0");
      }
  } catch (const std::exception& e) {
    // Any failure here, a missing right or a lost connection alike, gives this message with the
    // database's words on one line.
    return Format("As tabelas %s e %s do agente não podem ser lidas ou gravadas (%s): execute db/grants.sql "
                  "(instalado em /usr/share/tessaran/grants.sql) no banco de dados do ERP",
                  kTabelaReservas, kTabelaReservasNotas, OneLineOf(e.what()));
  }
  if (faltam == 0) return "";
  if (faltam < 0)
    return Format("A tabela %s do agente é de uma versão anterior (falta a coluna Pulso): execute db/atualizacao.sql "
                  "(instalado em /usr/share/tessaran) no banco de dados do ERP; até lá nenhum arquivo de XMLs é enviado",
                  kTabelaReservas);
  return Format("As tabelas %s e %s, em que o agente registra os arquivos de XMLs que envia, não existem no banco de "
                "dados do ERP: execute db/atualizacao.sql e db/grants.sql (instalados em /usr/share/tessaran) nesse "
                "banco; até lá nenhum arquivo de XMLs é enviado",
                kTabelaReservas, kTabelaReservasNotas);
}

// The clock is kept by reference and read on each reservation, so it must outlive this object.
TReservasNoBanco::TReservasNoBanco(TAgenteReserva agente, const TClock& agora, bool reenviar)
    : agente_(std::move(agente)), agora_(agora), reenviar_(reenviar) {}

std::string TReservasNoBanco::Onde() const {
  return Format("no banco de dados do ERP (%s)", kTabelaReservas);
}

// Two queries: the invoices first, grouped by account and archive name, then the unsettled
// archives with their groups attached.
std::vector<TArquivoEntregue> TReservasNoBanco::Arquivos() const {
  std::map<std::pair<std::string, std::string>, std::vector<TNotaEntregue>> notas;
  // Ordered by IdNota, so each archive's invoices come in ascending order; rows only stay while
  // their archive is unsettled, since settling deletes them.
  IQueryPtr n = OpenQuery("SELECT Destino, Arquivo, IdNota, Sha256, Status FROM TTessaranArquivoNota ORDER BY IdNota");
  for (; !n->Eof(); n->Next())
    notas[{n->FieldByName("Destino").AsString(), n->FieldByName("Arquivo").AsString()}].push_back(
        {static_cast<int>(n->FieldByName("IdNota").AsInteger()), Trim(n->FieldByName("Sha256").AsString()),
         Trim(n->FieldByName("Status").AsString())});
  // The first query is released before the second one opens.
  n.reset();
  std::vector<TArquivoEntregue> arquivos;
  // PulsoIdade: seconds since the last heartbeat, or since the reservation when no heartbeat was
  // written, -1 when both are null; a heartbeat 90 s old gives 90.
  IQueryPtr a = OpenQuery(
      "SELECT Destino, Arquivo, Empresa, NomeEmpresa, Confirmado, Tamanho, EntregueEm, IncertoDesde, AgenteMaquina, "
      "AgenteProcesso, AgentePasta, ReservadoEm, COALESCE(DATEDIFF(SECOND FROM COALESCE(Pulso, ReservadoEm) TO "
      "CURRENT_TIMESTAMP), -1) AS PulsoIdade FROM TTessaranArquivo WHERE Liquidado = 'N' ORDER BY ReservadoEm, Arquivo");
  for (; !a->Eof(); a->Next()) {
    TArquivoEntregue arquivo;
    arquivo.Destino = a->FieldByName("Destino").AsString();
    arquivo.Arquivo = a->FieldByName("Arquivo").AsString();
    arquivo.Empresa = static_cast<int>(a->FieldByName("Empresa").AsInteger());
    arquivo.NomeEmpresa = a->FieldByName("NomeEmpresa").AsString();
    // The flags are stored as 'S' or 'N'; anything else reads as false.
    arquivo.Confirmado = a->FieldByName("Confirmado").AsString() == "S";
    arquivo.Tamanho = a->FieldByName("Tamanho").AsInteger();
    arquivo.EntregueEm = a->FieldByName("EntregueEm").AsString();
    arquivo.IncertoDesde = a->FieldByName("IncertoDesde").AsFloat();
    const std::string maquina = a->FieldByName("AgenteMaquina").AsString();
    const std::string pasta = a->FieldByName("AgentePasta").AsString();
    arquivo.Agente = DescreverAgente(maquina, static_cast<int>(a->FieldByName("AgenteProcesso").AsInteger()), pasta);
    arquivo.ReservadoEm = a->FieldByName("ReservadoEm").AsDateTime();
    // Machine and state folder decide, not the process: a later run of the same instance owns an
    // earlier run's archives.
    arquivo.DesteAgente = maquina == agente_.Maquina && pasta == agente_.Pasta;
    arquivo.PulsoHaSegundos = a->FieldByName("PulsoIdade").AsInteger();
    const auto achadas = notas.find({arquivo.Destino, arquivo.Arquivo});
    // An archive with no invoice rows keeps an empty Notas.
    if (achadas != notas.end()) arquivo.Notas = achadas->second;
    arquivos.push_back(std::move(arquivo));
  }
  return arquivos;
}

std::set<int> TReservasNoBanco::NotasAguardando(int empresa) const {
  std::set<int> ids;
  // Every invoice row of the company, whichever archive or agent holds it.
  IQueryPtr n = OpenQuery("SELECT IdNota FROM TTessaranArquivoNota WHERE Empresa = " + std::to_string(empresa));
  for (; !n->Eof(); n->Next()) ids.insert(static_cast<int>(n->FieldByName("IdNota").AsInteger()));
  return ids;
}

// The names of archives not settled, and those another agent settled lately: its listing may not
// show them yet to this one. This agent's own settled names are free again once the receiving side
// collected the files, as the folder's listing tells.
std::vector<std::string> TReservasNoBanco::NomesUsados(const std::string& destino) const {
  std::vector<std::string> nomes;
  IQueryPtr a = Abrir("SELECT Arquivo, Liquidado, AgenteMaquina, AgentePasta, ReservadoEm FROM TTessaranArquivo "
                      "WHERE Destino = :Destino",
                      {{"Destino", destino}});
  // Hours turn into a fraction of a day for TDateTime: with 1 hour, 1/24 ≈ 0.0417 day before now.
  const TDateTime recente = agora_.Now() - kNomesDeOutroAgenteHoras / 24.0;
  for (; !a->Eof(); a->Next()) {
    const bool deste = a->FieldByName("AgenteMaquina").AsString() == agente_.Maquina &&
                       a->FieldByName("AgentePasta").AsString() == agente_.Pasta;
    // Any unsettled name stays taken; a settled one only when another agent reserved it within the
    // last kNomesDeOutroAgenteHoras hours.
    if (a->FieldByName("Liquidado").AsString() == "N" || (!deste && a->FieldByName("ReservadoEm").AsDateTime() > recente))
      nomes.push_back(a->FieldByName("Arquivo").AsString());
  }
  return nomes;
}

void TReservasNoBanco::Registrar(const TArquivoEntregue& arquivo) {
  // The check for invoices marked exported meanwhile is skipped only under /F.
  Inserir(arquivo, !reenviar_);
  Lembrar(arquivo);
}

void TReservasNoBanco::Lembrar(const TArquivoEntregue& arquivo) {
  // Workers share the list, so each access takes the mutex; an entry with the same account and
  // name is replaced, else appended.
  const std::lock_guard<std::mutex> guard(lock_);
  for (TArquivoEntregue& a : deste_processo_)
    if (a.Destino == arquivo.Destino && a.Arquivo == arquivo.Arquivo) {
      a = arquivo;
      return;
    }
  deste_processo_.push_back(arquivo);
}

void TReservasNoBanco::Liquidado(const TArquivoEntregue& arquivo) {
  const std::lock_guard<std::mutex> guard(lock_);
  // Matched by account and name only, like Lembrar.
  std::erase_if(deste_processo_, [&](const TArquivoEntregue& a) {
    return a.Destino == arquivo.Destino && a.Arquivo == arquivo.Arquivo;
  });
}

std::vector<TArquivoEntregue> TReservasNoBanco::DesteProcesso() const {
  const std::lock_guard<std::mutex> guard(lock_);
  // A copy made under the lock, which callers may read without it.
  return deste_processo_;
}

// The archive's row and each invoice's in one transaction. The invoices' key is the company and the
// invoice: one another agent reserved meanwhile fails the whole reservation. Read after the rows are
// in (and after any wait for another agent's transaction), an invoice marked exported since the
// pass read it was delivered by someone else: the archive does not go.
void TReservasNoBanco::Inserir(const TArquivoEntregue& arquivo, bool verificar_exportadas) {
  // Declared before the transaction's block, the short lock wait covers every statement and is
  // restored only after the transaction ends, also when Recusar throws.
  const TEsperaCurta espera;
  bool reservado_por_outro = false;
  {
  // The block ends this scope before the refusal below reads, so the failed transaction is already
  // gone when QuemReservou looks.
  TTransactionScope transacao(espera.Conexao());
  try {
    // A name settled before and free again (NomesUsados: this agent's own, collected from the
    // server since; another agent's of long ago) gives its row to the new archive.
    Executar("DELETE FROM TTessaranArquivo WHERE Destino = :Destino AND Arquivo = :Arquivo AND Liquidado = 'S' AND "
             "((AgenteMaquina = :Maquina AND AgentePasta = :Pasta) OR ReservadoEm < :Recente)",
             {{"Destino", arquivo.Destino},
              {"Arquivo", arquivo.Arquivo},
              {"Maquina", agente_.Maquina},
              {"Pasta", agente_.Pasta},
              {"Recente", Variant::FromDate(agora_.Now() - kNomesDeOutroAgenteHoras / 24.0)}});
    // Pulso starts at the reservation, so a fresh archive counts as live at once; NomeEmpresa is
    // cut to its first 100 characters.
    Executar("INSERT INTO TTessaranArquivo (Destino, Arquivo, Empresa, NomeEmpresa, Confirmado, Liquidado, Tamanho, "
             "EntregueEm, IncertoDesde, AgenteMaquina, AgenteProcesso, AgentePasta, ReservadoEm, Pulso) VALUES (:Destino, "
             ":Arquivo, :Empresa, :NomeEmpresa, :Confirmado, 'N', :Tamanho, :EntregueEm, :IncertoDesde, :Maquina, "
             ":Processo, :Pasta, :ReservadoEm, CURRENT_TIMESTAMP)",
             {{"Destino", arquivo.Destino},
              {"Arquivo", arquivo.Arquivo},
              {"Empresa", arquivo.Empresa},
              {"NomeEmpresa", Copy(arquivo.NomeEmpresa, 1, 100)},
              {"Confirmado", arquivo.Confirmado ? "S" : "N"},
              {"Tamanho", static_cast<int64_t>(arquivo.Tamanho)},
              {"EntregueEm", arquivo.EntregueEm},
              {"IncertoDesde", static_cast<double>(arquivo.IncertoDesde)},
              {"Maquina", agente_.Maquina},
              {"Processo", agente_.Processo},
              {"Pasta", agente_.Pasta},
              {"ReservadoEm", Variant::FromDate(agora_.Now())}});
    // Each invoice's row goes in the same transaction; a key conflict on any one fails the whole
    // reservation.
    for (const TNotaEntregue& nota : arquivo.Notas)
      Executar("INSERT INTO TTessaranArquivoNota (Destino, Arquivo, Empresa, IdNota, Sha256, Status) VALUES "
               "(:Destino, :Arquivo, :Empresa, :IdNota, :Sha256, :Status)",
               {{"Destino", arquivo.Destino},
                {"Arquivo", arquivo.Arquivo},
                {"Empresa", arquivo.Empresa},
                {"IdNota", nota.IdNota},
                {"Sha256", nota.Sha256},
                {"Status", nota.Status}});
  } catch (const std::exception& e) {
    // Any other error propagates and the uncommitted transaction does not keep the rows; a
    // deadlock is taken as another agent's reservation too.
    if (!ChaveRepetida(e) && !IsDeadlockMessage(e.what())) throw;
    reservado_por_outro = true;
  }
  // Skipped when another agent already holds the archive, under /F, or for an archive with no
  // invoices.
  if (!reservado_por_outro && verificar_exportadas && !arquivo.Notas.empty()) {
    std::string ids;
    for (const TNotaEntregue& n : arquivo.Notas) ids += (ids.empty() ? "" : ",") + std::to_string(n.IdNota);
    // Invoices 7 and 12 with 12 marked give Quantas 1 and Primeira 12.
    IQueryPtr marcadas = OpenQuery("SELECT COUNT(*) AS Quantas, MIN(IdNota) AS Primeira FROM TNFeNota WHERE Empresa = " +
                                   std::to_string(arquivo.Empresa) + " AND Exportada = 'S' AND IdNota IN (" + ids + ")");
    const int quantas = static_cast<int>(marcadas->FieldByName("Quantas").AsInteger());
    if (quantas > 0) {
      const int primeira = static_cast<int>(marcadas->FieldByName("Primeira").AsInteger());
      // The query is released before Recusar throws.
      marcadas.reset();
      // Thrown inside the transaction's scope, so the reservation is never committed.
      Recusar(arquivo, Format("O arquivo %s não foi reservado: %d das suas notas (a primeira, IdNota %d) foram marcadas "
                              "como exportadas por outro agente ou pelo ERP depois de lidas por esta execução",
                              arquivo.Arquivo, quantas, primeira));
    }
  }
  if (!reservado_por_outro) {
    // The only path that commits: nothing conflicted and no invoice was found marked.
    transacao.Commit();
    return;
  }
  }
  // Read outside the transaction that failed, which is rolled back: what the other agent committed.
  Recusar(arquivo, Format("O arquivo %s não pôde ser reservado no banco de dados: o nome dele ou notas dele já estão "
                          "reservados %s. Dois agentes não devem exportar o mesmo banco de dados; se o outro "
                          "agente ainda existe, deixe um só",
                          arquivo.Arquivo, QuemReservou(arquivo)));
}

// The invoices' rows always go, which frees them for other archives; the archive's row is kept or
// deleted according to Confirmado.
void TReservasNoBanco::Remover(const TArquivoEntregue& arquivo) {
  TTransactionScope transacao(*ThreadConnection);
  const std::initializer_list<TValor> chave = {{"Destino", arquivo.Destino}, {"Arquivo", arquivo.Arquivo}};
  Executar("DELETE FROM TTessaranArquivoNota WHERE Destino = :Destino AND Arquivo = :Arquivo", chave);
  // An archive that never reached the server gives its name back; one on it keeps the row.
  if (arquivo.Confirmado)
    Executar("UPDATE TTessaranArquivo SET Liquidado = 'S' WHERE Destino = :Destino AND Arquivo = :Arquivo", chave);
  else
    Executar("DELETE FROM TTessaranArquivo WHERE Destino = :Destino AND Arquivo = :Arquivo", chave);
  // The in-memory list changes only after the commit: a failed commit leaves the archive in
  // DesteProcesso.
  transacao.Commit();
  Liquidado(arquivo);
}

void TReservasNoBanco::Substituir(const TArquivoEntregue& antigo, const TArquivoEntregue& novo) {
  // No earlier name means no reservation yet: a full insert, without the check for invoices marked
  // exported.
  if (antigo.Arquivo.empty()) {
    Inserir(novo, false);
    Lembrar(novo);
    return;
  }
  // Only the delivery fields of the unsettled row change; its invoices' rows are left as they are.
  const int64_t mudadas = Executar(
      "UPDATE TTessaranArquivo SET Confirmado = :Confirmado, Tamanho = :Tamanho, EntregueEm = :EntregueEm, "
      "IncertoDesde = :IncertoDesde WHERE Destino = :Destino AND Arquivo = :Arquivo AND Liquidado = 'N'",
      {{"Confirmado", novo.Confirmado ? "S" : "N"},
       {"Tamanho", static_cast<int64_t>(novo.Tamanho)},
       {"EntregueEm", novo.EntregueEm},
       {"IncertoDesde", static_cast<double>(novo.IncertoDesde)},
       {"Destino", antigo.Destino},
       {"Arquivo", antigo.Arquivo}});
  // No unsettled row under the old name: the new archive is reserved afresh, and Inserir may first
  // remove a settled row it can reuse.
  if (mudadas == 0) Inserir(novo, false);
  Lembrar(novo);
}

void TReservasNoBanco::Pulsar() {
  TTransactionScope transacao(*ThreadConnection);
  // The process id is matched too, so an earlier run's rows of the same instance stop getting
  // heartbeats and their PulsoIdade grows.
  Executar("UPDATE TTessaranArquivo SET Pulso = CURRENT_TIMESTAMP WHERE Liquidado = 'N' AND AgenteMaquina = :Maquina "
           "AND AgenteProcesso = :Processo AND AgentePasta = :Pasta",
           {{"Maquina", agente_.Maquina}, {"Processo", agente_.Processo}, {"Pasta", agente_.Pasta}});
  transacao.Commit();
}

void TReservasNoBanco::Podar() {
  // The limit subtracts kDiasDasReservasLiquidadas straight as days from now; it runs without a
  // transaction scope of its own.
  Executar("DELETE FROM TTessaranArquivo WHERE Liquidado = 'S' AND ReservadoEm < :Limite",
           {{"Limite", Variant::FromDate(agora_.Now() - kDiasDasReservasLiquidadas)}});
}

std::string TReservasNoBanco::ImportarArquivoAntigo(const fs::path& arquivo, TLog& log) {
  std::error_code ec;
  // symlink_status counts a link as present even when it leads nowhere; only a missing path
  // returns empty at once.
  if (!fs::exists(fs::symlink_status(arquivo, ec))) return "";
  const TArquivosEntregues antigo = TArquivosEntregues::Carregar(arquivo);
  if (!antigo.Problema().empty()) return antigo.Problema();
  // The names already reserved are read once, before any insert.
  const std::set<std::pair<std::string, std::string>> ja = [&] {
    std::set<std::pair<std::string, std::string>> nomes;
    for (const TArquivoEntregue& a : Arquivos()) nomes.insert({a.Destino, a.Arquivo});
    return nomes;
  }();
  for (const TArquivoEntregue& a : antigo.Arquivos()) {
    if (ja.count({a.Destino, a.Arquivo}) != 0) continue;
    // A conflict makes Inserir raise: the file stays unrenamed, the archives inserted before it
    // stay committed, and a later import skips them through ja.
    Inserir(a, false);
    log.Info("Arquivo %s, do registro %s, passa ao banco de dados do ERP (%d nota(s), %s)", a.Descricao(),
             arquivo.string(), static_cast<int>(a.Notas.size()),
             a.Confirmado ? "entregue e ainda sem marcação" : "de entrega a conferir no FTP");
  }
  // The suffix is appended to the whole name: x.json becomes x.json.importado.
  const fs::path aposentado = arquivo.string() + ".importado";
  // The error code form keeps the rename's failure as a message naming both paths, raised only
  // after every archive went in.
  fs::rename(arquivo, aposentado, ec);
  if (ec)
    throw KroException(Format("O registro %s foi passado ao banco de dados do ERP, mas não pôde ser renomeado para %s "
                              "(%s): renomeie-o ou remova-o",
                              arquivo.string(), aposentado.string(), ec.message()));
  log.Info("O registro %s foi passado ao banco de dados do ERP e renomeado para %s", arquivo.string(),
           aposentado.string());
  return "";
}

void AcertarEntrega(TReservasNoBanco& reservas, const std::string& arquivo, TAcertoDeEntrega acerto, TLog& log) {
  std::vector<TArquivoEntregue> achados;
  // Matched by name alone across every FTP account, hence the check for more than one below.
  for (TArquivoEntregue& a : reservas.Arquivos())
    if (a.Arquivo == arquivo) achados.push_back(std::move(a));
  if (achados.empty())
    throw KroException(Format("Nenhum arquivo de XMLs chamado %s está registrado como em envio no banco de dados "
                              "(%s): nada foi alterado. Confira o nome no log da execução que o enviou",
                              arquivo, kTabelaReservas));
  if (achados.size() > 1) {
    std::string contas;
    for (const TArquivoEntregue& a : achados) contas += (contas.empty() ? "" : ", ") + a.Destino;
    throw KroException(Format("Há %d arquivos de XMLs chamados %s em envio, um para cada conta do FTP (%s): "
                              "nada foi alterado; acerte-os no banco de dados (%s)",
                              static_cast<int>(achados.size()), arquivo, contas, kTabelaReservas));
  }
  TArquivoEntregue a = achados.front();
  // Another agent's archive may be settled by hand only once ReservaParada says its heartbeat
  // stopped.
  if (!a.DesteAgente && !a.ReservaParada())
    throw KroException(Format("O arquivo %s está sendo enviado pelo agente da %s, que atualizou sua reserva há %d "
                              "s: nada foi alterado. Espere esse envio terminar ou encerre aquele agente",
                              a.Descricao(), a.Agente, static_cast<int>(a.PulsoHaSegundos)));
  if (acerto == TAcertoDeEntrega::NaoEntregue) {
    // An archive complete on the server cannot be released: its invoices are to be marked, not
    // sent again.
    if (a.Confirmado)
      throw KroException(Format("O arquivo %s está registrado como completo no FTP (entregue em %s): nada foi "
                                "alterado; suas notas são marcadas como exportadas na próxima execução",
                                a.Descricao(), a.EntregueEm));
    {
      // Deleting the invoices' rows and settling the name happen in one transaction, before the
      // in-memory list drops the archive.
      TTransactionScope transacao(*ThreadConnection);
      const std::initializer_list<TValor> chave = {{"Destino", a.Destino}, {"Arquivo", a.Arquivo}};
      Executar("DELETE FROM TTessaranArquivoNota WHERE Destino = :Destino AND Arquivo = :Arquivo", chave);
      // The name stays taken: should the file show up after all, no later archive takes its place.
      Executar("UPDATE TTessaranArquivo SET Liquidado = 'S' WHERE Destino = :Destino AND Arquivo = :Arquivo", chave);
      transacao.Commit();
    }
    reservas.Liquidado(a);
    log.Warn(Format("Arquivo %s dado como não entregue pelo administrador (--liberar-entrega): suas %d nota(s) "
                    "voltam a pendentes e vão na próxima execução",
                    a.Descricao(), static_cast<int>(a.Notas.size())));
    return;
  }
  // Set on this local copy only: MarcarELiquidar then treats the archive as delivered.
  a.Confirmado = true;
  const TMarcacaoEntregue marcacao = MarcarELiquidar(a);
  // After MarcarELiquidar settled the reservation, the in-memory list follows.
  reservas.Liquidado(a);
  log.Warn(Format("Arquivo %s dado como entregue pelo administrador (--confirmar-entrega): %d nota(s) marcada(s) "
                  "como exportada(s)",
                  a.Descricao(), marcacao.Marcadas));
  // Invoices changed since packing are left unmarked by MarcarELiquidar and reported separately.
  if (!marcacao.Alteradas.empty())
    log.Warn(Format("Arquivo %s: %d nota(s) mudaram no banco depois de empacotadas (cancelamento ou correção) e não "
                    "foram marcadas: %s. Seguem pendentes e vão com o XML atual na próxima exportação",
                    a.Descricao(), static_cast<int>(marcacao.Alteradas.size()), DescreverAlteradas(marcacao.Alteradas)));
}
