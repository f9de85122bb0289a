// The record of the export's archives kept in the ERP's database, beside the invoices it is about:
// an archive is reserved (its name, company, FTP account and each invoice with the hash of the XML
// and the status it went with) and committed before any byte of it leaves, and settled in the same
// transaction that marks its invoices. An invoice reserved by an archive not settled is reserved by
// no other, whichever agent (machine, state folder) asks: the table's key says so. The settled
// archives keep their row, so that no agent gives a name out twice.
//
// Every operation runs on the calling thread's connection, in a short transaction of its own.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "agent/arquivos_entregues.h"
#include "foundation/logging.h"

//! The archives' table and their invoices' table (db/atualizacao.sql creates them).
inline constexpr char kTabelaReservas[] = "TTessaranArquivo";
inline constexpr char kTabelaReservasNotas[] = "TTessaranArquivoNota";

//! How long another agent's archive names stay taken after it settled them: its files may not be in
//! this agent's listing yet.
inline constexpr int kNomesDeOutroAgenteHoras = 1;
//! How long the row of a settled archive is kept.
inline constexpr int kDiasDasReservasLiquidadas = 30;

//! Who this agent is in a reservation: the machine, the process and the state folder.
struct TAgenteReserva {
  std::string Maquina;
  int Processo = 0;
  std::string Pasta;
  //! This process on this machine, with `pasta` its state folder.
  static TAgenteReserva Este(const std::filesystem::path& pasta);
};

//! Why the agent's tables cannot be used through the calling thread's connection (missing, or not
//! readable), with the remedy; empty when they can. For the configuration check too.
//! `tentar_direitos` false: only whether the tables exist (the configuration check tries every right
//! of db/grants.sql on its own, naming each GRANT).
std::string ProblemaDasTabelasDeReserva(bool tentar_direitos = true);

class TReservasNoBanco : public IRegistroArquivos {
 public:
  //! `agente`: who reserves; `agora`: the clock of the reservations' dates (must outlive this).
  //! `reenviar` (/F): invoices marked exported already may be reserved and sent again.
  TReservasNoBanco(TAgenteReserva agente, const TClock& agora, bool reenviar);

  std::vector<TArquivoEntregue> Arquivos() const override;
  std::set<int> NotasAguardando(int empresa) const override;
  std::vector<std::string> NomesUsados(const std::string& destino) const override;
  //! Raises EExportacaoRecusada-like KroException naming the agent that holds the name or one of the
  //! invoices, or saying which invoices another run marked exported since they were read.
  void Registrar(const TArquivoEntregue& arquivo) override;
  void Remover(const TArquivoEntregue& arquivo) override;
  void Substituir(const TArquivoEntregue& antigo, const TArquivoEntregue& novo) override;
  std::string Onde() const override;
  bool LiquidaNaMarcacao() const override { return true; }

  //! Takes over the record file of the version before: each archive it holds is reserved here (one
  //! already here is left), then the file is renamed aside (`.importado`). A file that cannot be
  //! read is left as it is and its problem returned; empty when done or when there was none.
  std::string ImportarArquivoAntigo(const std::filesystem::path& arquivo, TLog& log);
  //! This agent still sends the archives it reserved and has not settled: their heartbeat is
  //! refreshed, in a transaction of its own.
  void Pulsar() override;
  //! Drops the rows of archives settled more than kDiasDasReservasLiquidadas days ago.
  void Podar();

  //! The archive was marked and its reservation settled (by MarcarELiquidar).
  void Liquidado(const TArquivoEntregue& arquivo);
  //! What this process recorded and has not settled, known without the database: for the closing
  //! line of a run whose database went away.
  std::vector<TArquivoEntregue> DesteProcesso() const;
  //! Adds `arquivo` to what DesteProcesso gives (an archive of an earlier run read here).
  void Lembrar(const TArquivoEntregue& arquivo);

 private:
  void Inserir(const TArquivoEntregue& arquivo, bool verificar_exportadas);

  TAgenteReserva agente_;
  const TClock& agora_;
  bool reenviar_;
  mutable std::mutex lock_;  // over deste_processo_: the workers share the record
  std::vector<TArquivoEntregue> deste_processo_;
};

//! What the administrator says of an archive of uncertain delivery (--confirmar-entrega,
//! --liberar-entrega): it reached the receiving side, or it did not.
enum class TAcertoDeEntrega { Entregue, NaoEntregue };

//! Settles by hand the archive named `arquivo` (its name on the FTP server) that `reservas` holds as
//! being sent: Entregue marks its invoices as exported, each still as it went (MarcarELiquidar);
//! NaoEntregue frees them for the next run, keeping its name taken. What was done goes to `log`.
//! Raises KroException, with the reason and nothing changed, when no such archive waits, when it is
//! on the server already and NaoEntregue is asked, or when it is another agent's that is still
//! refreshing its reservation.
void AcertarEntrega(TReservasNoBanco& reservas, const std::string& arquivo, TAcertoDeEntrega acerto, TLog& log);
