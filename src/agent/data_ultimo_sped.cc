/*
 * Keeps the date of the last SPED delivery under [Tessaran] DataUltimoSPED in the state file. At
 * load that date takes the place of the configuration's own.
 */
#include "agent/data_ultimo_sped.h"

#include "foundation/configuracoes.h"
#include "foundation/format.h"
#include "foundation/ini_config.h"
#include "foundation/text.h"

namespace {

constexpr char kSecao[] = "Tessaran";
constexpr char kChave[] = "DataUltimoSPED";

}  // namespace

std::string DataUltimoSpedGravada(const std::filesystem::path& estado) {
  // A missing file or key gives the empty default, and a blank value trims to empty.
  return Trim(TIniFile(estado.string()).ReadString(kSecao, kChave, ""));
}

void AssumirDataUltimoSped(TConfiguracoes& config, const std::filesystem::path& estado, TLog& log) {
  const std::string gravada = DataUltimoSpedGravada(estado);
  if (gravada.empty()) return;  // the INI file's date, if any, holds until a run records one here
  const std::string do_ini = Trim(config.DataUltimoSpedTexto);
  // The notice appears only when the INI file has a non-empty date that differs from the recorded
  // one.
  if (!do_ini.empty() && do_ini != gravada)
    log.Info(Format("[Tessaran] DataUltimoSPED em %s (%s) não é mais usada: a data do último envio do SPED fica em "
                    "%s (%s); a chave pode ser apagada do arquivo de configuração",
                    config.FileName(), do_ini, estado.string(), gravada));
  // All three fields are set, so later code reports the state file as where the date came from.
  config.DataUltimoSpedTexto = gravada;
  config.DataUltimoSped = StrToDateIni(gravada);
  config.DataUltimoSpedArquivo = estado.string();
}

void GravarDataUltimoSped(const std::filesystem::path& estado, const std::string& data) {
  TIniFile(estado.string()).WriteString(kSecao, kChave, data);
}
