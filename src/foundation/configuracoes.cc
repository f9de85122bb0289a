/*
 * Loads the agent's own INI keys into TConfiguracoes, checks what a run cannot do without, and
 * reads the log retention before the rest. CarregarConfiguracoes creates the configuration,
 * attaches the log, registers every password form as a log secret, then raises when the database
 * or the FTP host is blank. Load fills the fields from the FTP and Tessaran sections, with
 * Defaults() and the database name as fallbacks. The SPED date is parsed at load, keeping its text
 * and file, so that ConferirDataUltimoSped can later compare it with today and warn with the
 * stored value.
 */
#include "foundation/configuracoes.h"

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/text.h"


std::string NomeBancoDeDados(const std::string& database) {
  // Forward slashes become backslashes first, so one search finds the last folder or drive
  // separator: "srv:/dados/erp.fdb" becomes "srv:\dados\erp.fdb", the name starts after the last
  // backslash, "erp.fdb", and only the last extension is cut, giving "erp"; a text with no
  // separator is kept whole.
  const std::string path = StringReplaceAll(database, "/", "\\");
  std::string name = path.substr(path.find_last_of("\\:") == std::string::npos ? 0 : path.find_last_of("\\:") + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

TDateTime StrToDateIni(const std::string& text) {
  const std::string t = Trim(text);
  const size_t first = t.find('/');
  const size_t second = first == std::string::npos ? first : t.find('/', first + 1);
  // Fewer than two slashes, as in "12/2024", give 0.
  if (second == std::string::npos) return 0;
  // An unparsable day or month becomes -1 and is left to TryEncodeDate.
  const int day = StrToIntDef(t.substr(0, first), -1);
  const int month = StrToIntDef(t.substr(first + 1, second - first - 1), -1);
  const std::string year_text = t.substr(second + 1);
  int year = StrToIntDef(year_text, -1);
  // A year text that is empty, longer than four characters or not a non-negative number gives 0.
  if (year < 0 || year_text.empty() || year_text.size() > 4) return 0;
  // "5/3/24" gives day 5, month 3 and year 24 + 2000 = 2024; "5/3/2024" keeps 2024.
  if (year_text.size() <= 2) year += 2000;
  TDateTime date = 0;
  return TryEncodeDate(year, month, day, date) ? date : 0;
}

void TConfiguracoes::Load() {
  // Read first because it is the default of PastaFTP; with no Database key that default is
  // "INDEFINIDO".
  const std::string banco = NomeBancoDeDados(ReadString("Dados", "Database", "INDEFINIDO"));
  UserName = ReadString("FTP", "UserName", Defaults().FtpUserName);
  Password = ReadString("FTP", "Password", Defaults().FtpPassword);
  Host = ReadString("FTP", "Host", Defaults().FtpHost);
  TlsFtp = ReadString("FTP", "TLS", "");
  CaFtp = ReadString("FTP", "CA", "");
  PastaFTP = ReadString("FTP", "PastaFTP", banco);
  PastaXML = ReadString("FTP", "PastaXML", "C:\\Zerb\\NFe\\NotasEletronicas");
  TransmiteSPED = ReadBool("Tessaran", "TransmiteSPED", true);
  FusoHorario = ReadString("Tessaran", "FusoHorario", "");
  Trabalhadores = ReadString("Tessaran", "Trabalhadores", "");
  MemoriaCompressao = ReadString("Tessaran", "MemoriaCompressao", "");
  TamanhoMaximoXmlMB = ReadString("Tessaran", "TamanhoMaximoXmlMB", "");
  DataUltimoSpedTexto = ReadString("Tessaran", "DataUltimoSped", "");
  // An invalid or missing text leaves 0 here, while the text itself is kept for the warning of
  // ConferirDataUltimoSped.
  DataUltimoSped = StrToDateIni(DataUltimoSpedTexto);
  DataUltimoSpedArquivo = FileName();
  // Writing the flag back would only add a key the administrator never wrote, on every start, even
  // one that fails afterwards: the file changes only when one of its values does.
}

namespace {

// Shared reader of the whole-number [Tessaran] keys. A missing or blank key gives `padrao`.
int ChaveInteira(const TIniFile& ini, const char* chave, int padrao, int minimo, int maximo, const char* sentido) {
  const std::string texto = Trim(ini.ReadString("Tessaran", chave, ""));
  if (texto.empty()) return padrao;
  // Text that is not a number parses as minimo - 1, so it falls below the range and raises like
  // any other out-of-range value: LogDias "abc" gives 0 < 1, and LogTamanhoMB "x" gives -1 < 0.
  const int valor = StrToIntDef(texto, minimo - 1);
  if (valor < minimo || valor > maximo)
    throw KroException(Format("Configuração inválida: [Tessaran] %s \"%s\" em %s; use um número de %d a %d (%s) ou "
                              "apague a chave para usar o padrão (%d)",
                              chave, texto, ini.FileName(), minimo, maximo, sentido, padrao));
  return valor;
}

}  // namespace

TLogRetention RetencaoDosLogs(const std::string& file_name) {
  const TIniFile ini(file_name);
  TLogRetention retencao;
  // A separate TIniFile is read here because the log opens before the configuration exists.
  retencao.Days = ChaveInteira(ini, "LogDias", kLogDiasPadrao, 1, kLogDiasMaximo, "dias que um arquivo de log é mantido");
  // The cast comes before the multiplications, so they run in 64 bits: the maximum of 1048576 MiB
  // gives 2^40 bytes, and the default of 100 gives 104857600.
  retencao.MaxBytes = static_cast<std::uint64_t>(ChaveInteira(ini, "LogTamanhoMB", kLogTamanhoMBPadrao, 0,
                                                              kLogTamanhoMBMaximo,
                                                              "MiB que os arquivos de log podem ocupar juntos; 0: sem "
                                                              "limite")) *
                      1024 * 1024;
  return retencao;
}

std::string ConferirDataUltimoSped(TConfiguracoes& config, TDateTime agora) {
  const std::string texto = Trim(config.DataUltimoSpedTexto);
  // No stored text means no upload recorded and nothing to warn about.
  if (texto.empty()) return "";
  // A zero date with text present means the text failed to parse at load; the field is already 0.
  if (config.DataUltimoSped == 0)
    return Format("[Tessaran] DataUltimoSPED \"%s\" em %s não é uma data válida no formato dd/mm/aaaa: tratada "
                  "como nenhum envio registrado, e o SPED do mês anterior é gerado nesta execução",
                  texto, config.DataUltimoSpedArquivo);
  // A date still to come was never an upload: kept, it would hold the file back for up to 15 days.
  if (DateOf(config.DataUltimoSped) > DateOf(agora)) {
    // Zeroed so the rest of the run treats it as no upload; DateOf compares whole days only, so a
    // date of today is not in the future.
    config.DataUltimoSped = 0;
    return Format("[Tessaran] DataUltimoSPED \"%s\" em %s está no futuro (hoje é %s): tratada como nenhum envio "
                  "registrado, e o SPED do mês anterior é gerado nesta execução",
                  texto, config.DataUltimoSpedArquivo, FormatDateTime("dd/mm/yyyy", agora));
  }
  return "";
}

std::unique_ptr<TConfiguracoes> CarregarConfiguracoes(const std::string& file_name, const TConfigDefaults& defaults,
                                                      TLog& log) {
  std::unique_ptr<TConfiguracoes> config = TIniConfig::Create<TConfiguracoes>(file_name, defaults);
  // The log is attached and the passwords are registered before the checks below can raise.
  config->LogTo(log);
  TLogManager& segredos = log.Manager();
  segredos.AddSecret(config->DatabaseConfig().Password());
  segredos.AddSecret(config->ReadString("Dados", "Password", ""));  // the stored, scrambled form
  segredos.AddSecret(config->Password);
  // A blank or whitespace-only value counts as missing.
  if (Trim(config->DatabaseConfig().Database()).empty())
    throw KroException(Format("Banco de dados não configurado: informe [Dados] DataBase em %s", file_name));
  if (Trim(config->Host).empty())
    throw KroException(Format("Servidor FTP não configurado: informe [FTP] Host em %s", file_name));
  return config;
}
