// What an archive of the export holds (TArquivoEntregue), the record of the archives being sent or on
// the server whose invoices are not marked yet (IRegistroArquivos), and that record as the version
// before kept it: a file beside the run lock (TArquivosEntregues). The agent now keeps it in the ERP's
// database (TReservasNoBanco) and reads the file only to take it over once; a file that cannot be read
// is refused, never taken as empty. Within a run, the workers that export companies side by side share
// one record: each change is made whole under its lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "foundation/date_time.h"

//! The state file's name in the program's folder.
inline constexpr char kArquivosEntreguesFileName[] = "tessaran.arquivos.json";

//! How often an agent refreshes the reservations of the archives it is sending, and how long
//! without it another agent takes the reservation for left by an agent that stopped (killed, its
//! machine off). The refresh comes from the thread that packs the archives, which can wait minutes
//! for the compression and the upload ahead of it; half an hour is far beyond that wait, and short
//! enough that a dead agent's invoices go the same day.
inline constexpr int kPulsoDaReservaSegundos = 60;
inline constexpr int kReservaParadaMinutos = 30;

//! One invoice of a delivered archive: its id, the SHA-256 of the XML the archive holds and the status
//! it had when packed, so that an invoice cancelled or corrected since is not taken as delivered.
struct TNotaEntregue {
  int IdNota = 0;
  std::string Sha256;  // lower-case hex
  std::string Status;  // "P" or "C"; empty in a record of an earlier version, where only the XML counts

  bool operator==(const TNotaEntregue&) const = default;
};

//! One archive complete on the server under its final name, or (not Confirmado) about to be sent:
//! a run killed while it travels leaves it to the next run, which asks the server whether it arrived.
struct TArquivoEntregue {
  std::string Arquivo;      // the name on the FTP server
  bool Confirmado = true;   // the upload ended under the final name
  int64_t Tamanho = 0;      // bytes; 0 when not known (not confirmed, or found on the server later)
  int Empresa = 0;          // the company's code
  std::string NomeEmpresa;  // its NomeFantasia when delivered, for the log
  std::string Destino;      // the FTP account that received it, "user@host[:port]"
  std::string EntregueEm;   // local date and time, "dd/mm/yyyy hh:nn:ss"
  std::vector<TNotaEntregue> Notas;
  //! Not confirmed: when its upload ended without telling whether it arrived (a rename answered with
  //! an error, or not at all); 0 for an upload a kill interrupted.
  TDateTime IncertoDesde = 0;
  //! The agent that recorded it ("máquina H, processo P, pasta S") and when; whether it is this
  //! agent (same machine and state folder), whose earlier runs are over (the run lock).
  std::string Agente;
  TDateTime ReservadoEm = 0;
  bool DesteAgente = true;
  //! Seconds since the agent that sends it last said it was still at it (the reservation's
  //! heartbeat), by the database server's clock; -1 when not known.
  int64_t PulsoHaSegundos = -1;

  //! Whether the agent that reserved it stopped refreshing its reservation (kReservaParadaMinutos):
  //! it is no longer sending it.
  bool ReservaParada() const;

  bool operator==(const TArquivoEntregue&) const = default;
  //! "1_xmls_X.7z (Loja 1, Id: 1)", as the log names it.
  std::string Descricao() const;
};

//! Where the archives being sent, and those on the server whose invoices are not marked yet, are
//! recorded: the ERP's database (TReservasNoBanco), or a file of this machine (TArquivosEntregues,
//! the record of the version before, taken over once). Every change is made whole or not at all.
class IRegistroArquivos {
 public:
  virtual ~IRegistroArquivos() = default;
  //! The archives recorded and not settled, in the order they were recorded.
  virtual std::vector<TArquivoEntregue> Arquivos() const = 0;
  //! The ids of the company's invoices in archives recorded and not settled.
  virtual std::set<int> NotasAguardando(int empresa) const = 0;
  //! The names the archives recorded for `destino` took, settled or not: a run numbers above them.
  virtual std::vector<std::string> NomesUsados(const std::string& destino) const = 0;
  //! Records the archive; raises KroException (naming the other agent when one holds its name or one
  //! of its invoices) when it cannot be recorded, and nothing is then recorded.
  virtual void Registrar(const TArquivoEntregue& arquivo) = 0;
  //! Drops the archive; raises as Registrar does.
  virtual void Remover(const TArquivoEntregue& arquivo) = 0;
  //! Puts `novo` in the place of `antigo` (or adds it).
  virtual void Substituir(const TArquivoEntregue& antigo, const TArquivoEntregue& novo) = 0;
  //! Where the record is, for a message: "em <file>", "no banco de dados (TTessaranArquivo)".
  virtual std::string Onde() const = 0;
  //! Whether the marking of an archive settles its record in the same transaction.
  virtual bool LiquidaNaMarcacao() const { return false; }
  //! Says the archives this process recorded and has not settled are still being sent (their
  //! heartbeat, kPulsoDaReservaSegundos); raises when it cannot be said.
  virtual void Pulsar() {}
};

class TArquivosEntregues : public IRegistroArquivos {
 public:
  //! The record kept in `arquivo`; a missing or empty file is an empty record. A file that cannot be
  //! read, is not this record (another program's, a damaged one), belongs to another user or can be
  //! written by others is refused: Problema() says why and nothing is ever written over it, so that
  //! nobody can have invoices marked that never left, and no record of an archive delivered is lost.
  static TArquivosEntregues Carregar(const std::filesystem::path& arquivo);
  //! Only before the record is shared between threads.
  TArquivosEntregues(TArquivosEntregues&& outro) noexcept;
  TArquivosEntregues& operator=(TArquivosEntregues&& outro) noexcept;

  //! Empty when the record was read; otherwise why it was refused (Portuguese, naming the file).
  const std::string& Problema() const { return problema_; }
  const std::filesystem::path& Caminho() const { return arquivo_; }

  //! The archives recorded, in the order they were delivered (a copy: another thread may add one).
  std::vector<TArquivoEntregue> Arquivos() const override;
  //! The ids of the company's invoices in archives recorded and not marked yet.
  std::set<int> NotasAguardando(int empresa) const override;
  std::vector<std::string> NomesUsados(const std::string& destino) const override;

  //! Adds the archive and writes the whole file at once (temporary name, fsync, rename; a new file
  //! is private to the agent's user). Raises KroException naming the file when it cannot be
  //! written or the record was refused; the record in memory is then unchanged.
  void Registrar(const TArquivoEntregue& arquivo) override;
  //! Drops the archive (the first one equal to it) and writes the file; raises as Registrar does.
  void Remover(const TArquivoEntregue& arquivo) override;
  //! Puts `novo` in the place of the first archive equal to `antigo` (or adds it) and writes the file.
  void Substituir(const TArquivoEntregue& antigo, const TArquivoEntregue& novo) override;
  std::string Onde() const override { return "em " + arquivo_.string(); }

 private:
  explicit TArquivosEntregues(std::filesystem::path arquivo) : arquivo_(std::move(arquivo)) {}
  void Gravar(const std::vector<TArquivoEntregue>& arquivos) const;

  std::filesystem::path arquivo_;
  std::string problema_;
  mutable std::mutex lock_;  // over arquivos_ and the file's writes
  std::vector<TArquivoEntregue> arquivos_;
};
