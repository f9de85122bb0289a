// The record of the export's archives that reached the FTP server and whose invoices are not marked
// exported yet. An archive is written here, durably, before its invoices are marked, and dropped
// once the marking commits: a marking that fails (a row an ERP session holds, a lost connection, a
// stopped server, a kill) is finished later from this record, and those invoices are never packed
// again. It lives beside the run lock, never in the ERP database (the database is what failed), and
// only one run at a time reads and writes it (the run lock). Within the run, the workers that export
// companies side by side share the one record: each change is made and written whole under its lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

//! The state file's name in the program's folder.
inline constexpr char kArquivosEntreguesFileName[] = "tessaran.arquivos.json";

//! One invoice of a delivered archive: its id and the SHA-256 of the XML the archive holds, so that
//! an invoice whose XML changed since is not taken as delivered.
struct TNotaEntregue {
  int IdNota = 0;
  std::string Sha256;  // lower-case hex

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

  bool operator==(const TArquivoEntregue&) const = default;
  //! "1_xmls_X.7z (Loja 1, Id: 1)", as the log names it.
  std::string Descricao() const;
};

class TArquivosEntregues {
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
  std::vector<TArquivoEntregue> Arquivos() const;
  //! The ids of the company's invoices in archives recorded and not marked yet.
  std::set<int> NotasAguardando(int empresa) const;

  //! Adds the archive and writes the whole file at once (temporary name, fsync, rename; a new file
  //! is private to the agent's user). Raises KroException naming the file when it cannot be
  //! written or the record was refused; the record in memory is then unchanged.
  void Registrar(const TArquivoEntregue& arquivo);
  //! Drops the archive (the first one equal to it) and writes the file; raises as Registrar does.
  void Remover(const TArquivoEntregue& arquivo);
  //! Puts `novo` in the place of the first archive equal to `antigo` (or adds it) and writes the file.
  void Substituir(const TArquivoEntregue& antigo, const TArquivoEntregue& novo);

 private:
  explicit TArquivosEntregues(std::filesystem::path arquivo) : arquivo_(std::move(arquivo)) {}
  void Gravar(const std::vector<TArquivoEntregue>& arquivos) const;

  std::filesystem::path arquivo_;
  std::string problema_;
  mutable std::mutex lock_;  // over arquivos_ and the file's writes
  std::vector<TArquivoEntregue> arquivos_;
};
