// The record of the SPED files already delivered, one entry per company: the period, the name on
// the FTP server, the file's SHA-256 and when it was delivered. It lives in a small JSON file in the
// program's folder (beside the run lock), never in the ERP database, so that a run that finds a
// company's file of the month unchanged does not send it again, and one company that keeps failing
// costs only its own retries. Only one run at a time reads and writes it (the run lock).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

//! The state file's name in the program's folder.
inline constexpr char kSpedEntregasFileName[] = "tessaran.sped.json";

//! One company's last delivery.
struct TEntregaSped {
  std::string Periodo;     // the month the file covers, "yyyy-mm"
  std::string NomeRemoto;  // the file's name on the FTP server
  std::string Sha256;      // of the file's bytes, lower-case hex
  std::string EntregueEm;  // local date and time, "dd/mm/yyyy hh:nn:ss"
  std::string Destino;     // the FTP account that received it, "user@host[:port]"

  bool operator==(const TEntregaSped&) const = default;
};

class TEntregasSped {
 public:
  //! The record kept in `arquivo`. A missing file is an empty record; a file that cannot be read
  //! or parsed is also taken as empty and `aviso` says why (the cost is one upload more per company).
  static TEntregasSped Carregar(const std::filesystem::path& arquivo, std::string& aviso);

  //! The company's last delivery, or null when none is recorded.
  const TEntregaSped* DaEmpresa(int codigo) const;
  //! Whether the company's last delivery is this period's file, under this name, with these bytes,
  //! to this FTP account: a server or account changed since then has not received it.
  bool JaEntregue(int codigo, const std::string& periodo, const std::string& nome_remoto, const std::string& sha256,
                  const std::string& destino) const;
  //! Records the company's delivery and writes the whole file at once (temporary name and rename;
  //! a new file is private to the agent's user, an existing one keeps its owner and mode). Raises
  //! KroException naming the file when it cannot be written.
  void Registrar(int codigo, TEntregaSped entrega);

 private:
  explicit TEntregasSped(std::filesystem::path arquivo) : arquivo_(std::move(arquivo)) {}
  void Gravar() const;

  std::filesystem::path arquivo_;
  std::map<int, TEntregaSped> entregas_;
};

//! The SHA-256 of `bytes` as lower-case hex.
std::string Sha256DosBytes(std::string_view bytes);
//! The SHA-256 of what `ler` hands over, piece after piece, as lower-case hex.
std::string Sha256DosPedacos(const std::function<void(const std::function<void(std::string_view)>&)>& ler);
