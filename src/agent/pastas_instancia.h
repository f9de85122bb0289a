// Where an instance of the agent keeps what it writes, apart from the program: the program's files
// (the binary, its defaults) may belong to root and stay read-only for the user that runs it, while
// the configuration, the run lock, the state files and the logs belong to the instance.
//
// The rule: the state files and the lock go into the folder systemd passes as STATE_DIRECTORY (the
// unit's StateDirectory=), else, for the package's /etc/tessaran/Zerb.ini, into /var/lib/tessaran,
// else beside the INI file in use; the logs into LOGS_DIRECTORY (the unit's LogsDirectory=), else
// /var/log/tessaran for the package's INI file, else Logs/ beside the INI file. The manual install
// (the program's folder with Zerb.ini beside it) thus keeps everything in the program's folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

//! The INI file of a package's installation, used when the program's folder holds no Zerb.ini.
inline constexpr char kIniDoSistema[] = "/etc/tessaran/Zerb.ini";
//! The package's folders for the state and the logs of the instance of kIniDoSistema.
inline constexpr char kEstadoDoSistema[] = "/var/lib/tessaran";
inline constexpr char kLogsDoSistema[] = "/var/log/tessaran";

struct TPastasInstancia {
  std::filesystem::path Configuracao;  // the INI file in use, absolute
  std::filesystem::path Estado;        // the run lock and the state files
  std::filesystem::path Logs;          // the log files

  //! The folders of the instance whose INI file is `ini_file` (relative to the working folder),
  //! from the environment as the rule above says.
  static TPastasInstancia Da(const std::filesystem::path& ini_file);
  //! A state file of the instance (tessaran.sped.json, tessaran.avisos ...): every state file goes
  //! through here, so that they all move together.
  std::filesystem::path ArquivoDeEstado(std::string_view nome) const { return Estado / nome; }
};

//! The folder of the package's program.
inline constexpr char kProgramaDoSistema[] = "/usr/bin/";

//! The INI file a run without /C reads: kIniDoSistema for the package's program (in
//! kProgramaDoSistema), else Zerb.ini in the program's folder.
std::filesystem::path IniPadrao();

//! The built-in values: tessaran.defaults.ini beside the program (a manual install, the build), else
//! in ../share/tessaran/ (a package's /usr/share/tessaran for /usr/bin/tessaran).
std::filesystem::path ArquivoDePadroes();

//! Creates the state file `arquivo` empty and private to this user (0600) when it is missing, so that
//! the rewrites that keep a file's mode keep it private. Raises KroException naming the file when it
//! cannot be created.
void CriarEstadoPrivado(const std::filesystem::path& arquivo);

//! The rule of every folder the agent writes in (state, log, TEMP, SPED), for the run and the
//! configuration check alike: raises KroException naming the folder, the user and what to do when
//! the process cannot create and replace files in `pasta` (missing, not a folder, no write
//! permission, a read-only system or sandbox) or when the way to it is refused as TSafeFolder
//! refuses it (a link, a folder of another user, one others may write without the sticky bit).
//! `para_que` says what the folder holds, for the message ("estado", "log"); `alternativa` another
//! remedy, when there is one.
void ExigirPastaGravavel(const std::filesystem::path& pasta, std::string_view para_que,
                         std::string_view alternativa = "");
//! `pasta` when it exists, else its first existing parent (a link counts as existing): the folder
//! that must take a folder the run makes when missing.
std::filesystem::path PrimeiraPastaExistente(const std::filesystem::path& pasta);

//! The other remedy of a state or log folder: the environment that moves it.
inline constexpr char kOutraPastaDaInstancia[] =
    "aponte STATE_DIRECTORY (estado) ou LOGS_DIRECTORY (log) para uma pasta gravável";
