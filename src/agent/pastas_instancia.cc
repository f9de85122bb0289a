#include "agent/pastas_instancia.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/format.h"

namespace fs = std::filesystem;

namespace {

// systemd passes a colon-separated list when a unit names several folders; the first is ours.
fs::path PastaDoAmbiente(const char* variavel) {
  const char* value = std::getenv(variavel);
  if (value == nullptr || *value == '\0') return {};
  const std::string text(value);
  const fs::path first = text.substr(0, text.find(':'));
  return first.is_absolute() ? first.lexically_normal() : fs::path();
}

std::string UsuarioEfetivo() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  return Format("uid %d", static_cast<int>(::geteuid()));
}

}  // namespace

TPastasInstancia TPastasInstancia::Da(const fs::path& ini_file) {
  TPastasInstancia pastas;
  pastas.Configuracao = fs::absolute(ini_file).lexically_normal();
  const fs::path beside = pastas.Configuracao.parent_path();
  // The package's own INI file has the package's folders, whoever starts the run (the timer, cron,
  // an administrator by hand): /etc is no place for state or logs.
  const bool do_sistema = pastas.Configuracao == fs::path(kIniDoSistema);
  pastas.Estado = PastaDoAmbiente("STATE_DIRECTORY");
  if (pastas.Estado.empty()) pastas.Estado = do_sistema ? fs::path(kEstadoDoSistema) : beside;
  pastas.Logs = PastaDoAmbiente("LOGS_DIRECTORY");
  if (pastas.Logs.empty()) pastas.Logs = do_sistema ? fs::path(kLogsDoSistema) : beside / "Logs";
  return pastas;
}

fs::path IniPadrao() {
  // The package's program has no file of its own beside it; any other copy (a manual install, a
  // test's) keeps to its own folder, whatever the machine has in /etc.
  if (AppPath() == kProgramaDoSistema) return kIniDoSistema;
  return PathCombine({AppPath(), "Zerb.ini"});
}

fs::path ArquivoDePadroes() {
  const fs::path beside = PathCombine({AppPath(), "tessaran.defaults.ini"});
  const fs::path shared = (fs::path(AppPath()).parent_path().parent_path() / "share" / "tessaran" /
                           "tessaran.defaults.ini").lexically_normal();
  std::error_code ec;
  return !fs::exists(beside, ec) && fs::exists(shared, ec) ? shared : beside;
}

void CriarEstadoPrivado(const fs::path& arquivo) {
  if (const TDescritor fd(::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      fd.Fd() >= 0)
    return;
  if (errno == EEXIST) return;
  throw KroException(Format("Não foi possível gravar o arquivo %s: %s", arquivo.string(), std::strerror(errno)));
}

void ExigirPastaGravavel(const fs::path& pasta, std::string_view para_que, std::string_view alternativa) {
  const std::string remedio =
      "crie-a e dê a esse usuário permissão de escrita nela (no serviço do systemd, ReadWritePaths=)" +
      (alternativa.empty() ? std::string() : ", ou " + std::string(alternativa)) + "; nada foi feito";
  // The rules of every folder the agent writes in, as the run applies them when it opens one: no
  // link on the way, no folder of another user, none that others may write without the sticky bit.
  TSafeFolder aberta;
  int error = 0;
  try {
    error = aberta.Open(pasta);
  } catch (const EPastaInsegura& e) {
    throw KroException(Format("A pasta de %s %s não pode ser usada: %s; nada foi feito", std::string(para_que),
                              pasta.string(), e.what()));
  }
  // The effective ids decide, as they will for the files themselves; a read-only mount (the unit's
  // sandbox over a folder it does not list) answers EROFS even to root.
  if (error == 0 && ::faccessat(aberta.Fd(), ".", W_OK | X_OK, AT_EACCESS) != 0) error = errno;
  if (error == 0) return;
  const std::string motivo = error == ENOTDIR ? "não é uma pasta" : std::strerror(error);
  throw KroException(Format("A pasta de %s %s não pode ser gravada pelo usuário %s (%s): %s", std::string(para_que),
                            pasta.string(), UsuarioEfetivo(), motivo, remedio));
}

fs::path PrimeiraPastaExistente(const fs::path& pasta) {
  fs::path existente = pasta.lexically_normal();
  std::error_code ec;
  // symlink_status: a link on the way is the folder to check (and refuse), not what it leads to.
  while (!fs::exists(fs::symlink_status(existente, ec)) && existente.has_parent_path() &&
         existente != existente.parent_path())
    existente = existente.parent_path();
  return existente;
}
