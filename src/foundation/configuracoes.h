// TConfiguracoes: the agent's own keys of the INI file (FTP server and credentials, folders, the date
// of the last SPED upload). Start-up loads it once; the application owns it for the whole run.
#pragma once

#include <memory>
#include <string>

#include "foundation/date_time.h"
#include "foundation/ini_config.h"
#include "foundation/logging_appenders.h"

class TConfiguracoes : public TIniConfig {
 public:
  std::string Host;       // FTP server
  std::string PastaXML;
  std::string UserName;   // FTP user
  std::string PastaFTP;
  std::string Password;   // FTP password
  std::string TlsFtp;     // [FTP] TLS as written: "nao" (plain FTP, the default) or "exigido"
  std::string CaFtp;      // [FTP] CA: a PEM file of the authorities the server's certificate may come from
  TDateTime DataUltimoSped = 0;  // as read at start-up; 0 when none or invalid
  std::string DataUltimoSpedTexto;  // the stored text, for a warning that names it
  std::string DataUltimoSpedArquivo;  // the file it was read from: this one, or the instance's state file
  bool TransmiteSPED = true;
  std::string FusoHorario;  // [Tessaran] FusoHorario, an IANA zone name; empty: the machine's zone
  std::string Trabalhadores;  // [Tessaran] Trabalhadores as written: companies processed at once; empty: the default
  std::string MemoriaCompressao;  // [Tessaran] MemoriaCompressao as written: MB the run's compressions share; empty: the default
  std::string TamanhoMaximoXmlMB;  // [Tessaran] TamanhoMaximoXmlMB as written: the largest XML exported; empty: the default

  //! Reads the agent's keys; writes nothing.
  void Load() override;

 protected:
  friend class TIniConfig;
  using TIniConfig::TIniConfig;
};

//! The log files' retention without [Tessaran] LogDias and LogTamanhoMB: ten days, 100 MiB.
inline constexpr int kLogDiasPadrao = 10;
inline constexpr int kLogTamanhoMBPadrao = 100;
inline constexpr int kLogDiasMaximo = 3660;
inline constexpr int kLogTamanhoMBMaximo = 1048576;
//! [Tessaran] LogDias (days a log file is kept, 1 to kLogDiasMaximo) and LogTamanhoMB (MiB the log
//! folder's files may take together, 0 for no limit) of `file_name`, read before the rest of the
//! configuration, since the log opens first. KroException naming the key, the file and the remedy
//! when one is no whole number in its range.
TLogRetention RetencaoDosLogs(const std::string& file_name);

//! The database name that defaults PastaFTP: the file name of the path without folder and extension
//! ("srv:/dados/erp.fdb" gives "erp").
std::string NomeBancoDeDados(const std::string& database);
//! A dd/mm/yyyy text (two-digit years taken as 20yy) as a date; 0 when missing or invalid.
TDateTime StrToDateIni(const std::string& text);

//! Checks the DataUltimoSped read at load against today (`agora`, in the companies' zone): a stored
//! text that is no valid dd/mm/yyyy date, or a date after today, is taken as no upload recorded
//! (0: the previous month's file is due) and the returned warning names the value and says so.
//! Empty when the value is sound or absent.
std::string ConferirDataUltimoSped(TConfiguracoes& config, TDateTime agora);

//! Loads `file_name` (".\Zerb.ini" or the name given with /C), with the built-in values of
//! `defaults`; the configuration keeps them, the scrambler settings among them (Defaults()). The
//! passwords are registered as secrets of the log's manager, and the configuration warns to `log`,
//! which must outlive it. Raises KroException when the INI names no FTP host or no database, so the
//! run stops with a clear message instead of failing later.
std::unique_ptr<TConfiguracoes> CarregarConfiguracoes(const std::string& file_name, const TConfigDefaults& defaults,
                                                      TLog& log);
