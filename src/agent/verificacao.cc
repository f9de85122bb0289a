#include "agent/verificacao.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "agent/direitos_banco.h"
#include "agent/export_pass.h"
#include "agent/ftp_client.h"
#include "agent/pastas_instancia.h"
#include "agent/reservas_no_banco.h"
#include "agent/run_lock.h"
#include "agent/sped_entregas.h"
#include "agent/arquivos_entregues.h"
#include "agent/avisos_diarios.h"
#include "agent/agent_startup.h"
#include "agent/tessaran_app.h"
#include "erp/empresa.h"
#include "erp/parametros.h"
#include "foundation/configuracoes.h"
#include "foundation/data/kro_query.h"
#include "foundation/data/sql_connection.h"
#include "foundation/date_time.h"
#include "foundation/file_system.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"
#include "foundation/time_zone.h"
#include "sped/generation/pasta_sped.h"
#include "sped/generation/parametros_sped.h"

namespace fs = std::filesystem;

namespace {

// How a right of db/grants.sql is tried: as the run uses it, inside a transaction that is rolled
// back. A read fetches a row of the columns it names (Firebird 3 lets "SELECT 1 FROM t WHERE 1 = 0"
// pass without the right, since no column is read); a write names the column it writes and reads
// none (so that a refused SELECT is never taken for a refused UPDATE) on no row, which Firebird
// checks as it prepares the statement. The rights given to a procedure are tried by calling it.
std::string SondaDoDireito(const TDireito& direito, TSQLConnection& connection) {
  const std::string& objeto = direito.Objeto;
  // A column the statement can name: the right's own, else the object's first stored column.
  const auto coluna = [&]() -> std::string {
    if (!direito.Coluna.empty()) return direito.Coluna;
    IQueryPtr query = NewQuery(&connection);
    query->OpenSQL("SELECT FIRST 1 TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                   "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = " +
                   QuotedStr(UpperCase(objeto)) + " AND F.RDB$COMPUTED_BLR IS NULL ORDER BY RF.RDB$FIELD_POSITION");
    if (query->Eof()) throw KroException(Format("a tabela %s não existe no banco de dados", objeto));
    return query->Fields().Fields(0).AsString();
  };
  if (direito.Privilegio == "SELECT")
    return "SELECT FIRST 1 " + (direito.Coluna.empty() ? std::string("*") : direito.Coluna) + " FROM " + objeto;
  if (direito.Privilegio == "EXECUTE") {
    IQueryPtr query = NewQuery(&connection);
    query->OpenSQL("SELECT COUNT(*) FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = " +
                   QuotedStr(UpperCase(objeto)) + " AND RDB$PARAMETER_TYPE = 0");
    std::string argumentos;
    for (int i = query->Fields().Fields(0).AsInteger(); i > 0; --i) argumentos += argumentos.empty() ? "NULL" : ", NULL";
    return "SELECT FIRST 1 * FROM " + objeto + (argumentos.empty() ? "" : "(" + argumentos + ")");
  }
  if (direito.Privilegio == "INSERT")
    return "INSERT INTO " + objeto + " (" + coluna() + ") SELECT NULL FROM RDB$DATABASE WHERE 1 = 0";
  if (direito.Privilegio == "UPDATE") return "UPDATE " + objeto + " SET " + coluna() + " = NULL WHERE 1 = 0";
  if (direito.Privilegio == "DELETE") return "DELETE FROM " + objeto + " WHERE 1 = 0";
  throw KroException("privilégio " + direito.Privilegio + " sem verificação no agente");
}

// Runs the statement that tries a right: a read is opened and its first row fetched.
void TentarDireito(const std::string& sql, TSQLConnection& connection) {
  if (StartsText("SELECT ", sql)) {
    IQueryPtr query = NewQuery(&connection);
    query->OpenSQL(sql);
    (void)query->Eof();
    return;
  }
  connection.ExecuteDirect(sql);
}

// The state files a run reads, each under the rule of ReadOwnFileChecked.
constexpr const char* kArquivosDeEstadoLidos[] = {kSpedEntregasFileName, kArquivosEntreguesFileName, kAvisosFileName};

class TVerificacao {
 public:
  TVerificacao(IAgentStartup& inicio, std::FILE* out) : inicio_(inicio), out_(out) {}

  int Executar() {
    const bool configurada = Configuracao();
    Pastas();
    if (configurada) {
      if (Banco()) {
        Direitos();
        if (Sessao()) Empresas();
      }
      Ftp();
    }
    Linha(problemas_ == 0 ? "Verificação concluída: nenhum problema encontrado"
                          : Format("Verificação concluída: %d problema(s) encontrado(s)", problemas_));
    return problemas_ == 0 ? kExitOk : kExitCouldNotStart;
  }

 private:
  void Linha(const std::string& texto) {
    // Server and database texts may carry a password.
    const std::string line = inicio_.LogManager().MaskSecrets(texto) + "\n";
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
  }
  void Ok(const std::string& texto) { Linha("OK   " + texto); }
  void Erro(const std::string& texto) {
    ++problemas_;
    Linha("ERRO " + texto);
  }
  std::string Ini() const { return inicio_.Pastas().Configuracao.string(); }
  // A right the database refused, with the GRANT of db/grants.sql that gives it.
  std::string ComRemedio(const std::string& mensagem) const {
    return mensagem + RemedioDePermissao(mensagem, inicio_.Configuration()->DatabaseConfig().UserName());
  }

  // The INI file, the zone and the FTP host, read as a run reads them (nothing is written).
  bool Configuracao() {
    try {
      inicio_.LoadConfiguration();
    } catch (const std::exception& e) {
      Erro(Format("Configuração %s: %s", Ini(), e.what()));
      return false;
    }
    Ok("Configuração " + Ini());
    TConfiguracoes& config = *inicio_.Configuration();
    Ok(Format("Fuso horário: %s%s", FusoHorarioAtual(config.FusoHorario),
              config.FusoHorario.empty() ? " (da máquina)" : ""));
    return true;
  }

  // The instance's folders and state files under the run's own rules (pastas_instancia.h,
  // run_lock.h, ReadOwnFileChecked): what the check calls OK, the run accepts.
  void Pastas() {
    const TPastasInstancia& pastas = inicio_.Pastas();
    Tentar([&] {
      ExigirPastaGravavel(pastas.Estado, "estado", kOutraPastaDaInstancia);
      TRunLock::Conferir(pastas.ArquivoDeEstado(kRunLockFileName));
      for (const char* nome : kArquivosDeEstadoLidos) (void)ReadOwnFileChecked(pastas.ArquivoDeEstado(nome));
      Ok("Pasta de estado (bloqueio, registros de entregas e de avisos): " + pastas.Estado.string());
    });
    // The archives are built in a private folder made there.
    Tentar([&] {
      ExigirPastaGravavel(TempFolder(), "arquivos temporários", "aponte TEMP para uma pasta gravável");
      Ok("Pasta de arquivos temporários (TEMP): " + TempFolder().string());
    });
    // The run creates Logs/ when it is missing; then it is its parent that must take it.
    Tentar([&] {
      ExigirPastaGravavel(PrimeiraPastaExistente(pastas.Logs), "log", kOutraPastaDaInstancia);
      Ok("Pasta de log: " + pastas.Logs.string());
    });
  }

  // An ERRO line for what `verificar` raises.
  void Tentar(const std::function<void()>& verificar) {
    try {
      verificar();
    } catch (const std::exception& e) {
      Erro(OneLine(e.what()));
    }
  }

  bool Banco() {
    const std::string banco = inicio_.Configuration()->DatabaseConfig().Database();
    try {
      inicio_.OpenDatabase();
    } catch (const std::exception& e) {
      Erro(Format("Banco de dados %s: %s; confira [Dados] DataBase, UserName e Password em %s (use /E para cifrar "
                  "usuário e senha) e se o servidor Firebird está no ar e aceita este usuário",
                  banco, OneLine(e.what()), Ini()));
      return false;
    }
    Ok("Banco de dados " + banco);
    return true;
  }

  // The run's session on company 1, which the walk over the companies needs.
  bool Sessao() {
    try {
      inicio_.OpenSession();
    } catch (const std::exception& e) {
      Erro("Sessão do agente na empresa 1: " + OneLine(ComRemedio(e.what())) +
           "; o agente abre sua sessão na empresa de código 1, que precisa existir no ERP e ser legível por este "
           "usuário do banco de dados");
      return false;
    }
    return true;
  }

  // Each right of db/grants.sql inside one transaction that is rolled back: nothing the statements
  // could have done stays, and no write touches a row. A refusal names the GRANT of the script.
  void Direitos() {
    // The agent's own tables come with the update script, not with the ERP.
    if (const std::string falta = ProblemaDasTabelasDeReserva(false); !falta.empty()) Erro(falta);
    TSQLConnection& connection = *inicio_.MainConnection();
    const std::string usuario = inicio_.Configuration()->DatabaseConfig().UserName();
    const std::vector<TDireito> direitos = DireitosDoAgente();
    const TTransactionDesc transacao{};
    int negados = 0;
    int tentados = 0;
    connection.StartTransaction(transacao);
    for (const TDireito& direito : direitos) {
      // A procedure's own right is tried by the call of that procedure, the right of the user.
      if (!direito.Procedure.empty()) continue;
      ++tentados;
      try {
        TentarDireito(SondaDoDireito(direito, connection), connection);
      } catch (const std::exception& e) {
        ++negados;
        // The refusal may name another right than the one tried (the procedure's own, say).
        const TDireito* recusado = DireitoRecusado(direitos, e.what());
        Erro(Format("Permissão no banco de dados: %s | %s; peça ao administrador do banco que execute esse GRANT "
                    "(db/grants.sql, instalado em /usr/share/tessaran/grants.sql, concede tudo o que o agente usa)",
                    OneLine(e.what()), (recusado != nullptr ? *recusado : direito).Grant(usuario)));
      }
    }
    connection.Rollback(transacao);
    if (negados == 0)
      Ok(Format("Permissões no banco de dados: as %d leituras e gravações do agente são aceitas para o usuário %s",
                tentados, usuario));
  }

  void Empresas() {
    std::map<std::string, std::string> cnpjs;  // normalised CNPJ/CPF → the company that has it
    int empresas = 0;
    try {
      ParaCadaEmpresa(
          [&](TEmpresa& empresa) {
            ++empresas;
            Empresa(empresa, cnpjs);
          },
          [&](int codigo, const std::function<void()>& passo) {
            try {
              passo();
            } catch (const std::exception& e) {
              Erro(Format("Empresa (Id: %d): %s", codigo, OneLine(ComRemedio(e.what()))));
            }
          });
    } catch (const std::exception& e) {
      Erro("Empresas ativas: " + OneLine(ComRemedio(e.what())));
      return;
    }
    if (empresas == 0)
      Erro("Empresas ativas: nenhuma empresa com Ativa = 'S' no banco de dados; o agente não teria o que enviar");
  }

  void Empresa(TEmpresa& empresa, std::map<std::string, std::string>& cnpjs) {
    const std::string nome = Format("Empresa %s (Id: %d)", empresa.NomeFantasia, empresa.GetCodigo());
    const std::string cnpj = NormalizarCpfCnpj(empresa.CpfCnpj);
    std::string problema;
    if (cnpj.empty()) {
      problema = "sem CNPJ/CPF; informe-o no cadastro da empresa no ERP";
    } else if (const auto [outra, nova] = cnpjs.emplace(cnpj, nome); !nova) {
      problema = Format("o CNPJ/CPF %s é também o da %s; corrija o cadastro de uma delas no ERP ou desative a que "
                        "não é usada",
                        cnpj, outra->second);
    }
    std::string pasta;
    try {
      TParametros registro(empresa.GetCodigo(), 0);
      const std::unique_ptr<TParametrosSPED> parametros = Create<TParametrosSPED>(empresa, registro);
      pasta = PastaSped(*parametros, empresa.GetCodigo());
    } catch (const std::exception& e) {
      problema += (problema.empty() ? "" : "; ") + OneLine(ComRemedio(e.what()));
    }
    if (!problema.empty()) {
      Erro(nome + ": " + problema);
      return;
    }
    Ok(Format("%s: CNPJ/CPF %s; pasta do SPED %s", nome, cnpj, pasta));
  }

  // The folder the company's SPED files of the month now due go under, as the generation takes it,
  // and whether this user may create them there under the run's folder rules. A folder still
  // missing is made by the run: its first existing parent must then take it.
  std::string PastaSped(const TParametrosSPED& parametros, int codigo) const {
    const TDateTime mes_anterior = IncMonth(StartOfTheMonth(SystemClock().Now()), -1);
    const fs::path pasta = PastaDoSped(parametros.SpedCaminhoDoArquivo, mes_anterior, codigo);
    ExigirPastaGravavel(PrimeiraPastaExistente(pasta), "arquivos SPED",
                        "informe no ERP outra pasta no parâmetro 478 (SpedCaminhoDoArquivo)");
    const fs::path base = PastaBaseDoSped(parametros.SpedCaminhoDoArquivo);
    return base.string() +
           (Trim(parametros.SpedCaminhoDoArquivo).empty() ? " (parâmetro 478 vazio: a pasta acima da do programa)" : "");
  }

  void Ftp() {
    // The run's own destination: the same login, the same TLS and certificate authorities.
    const TFtpTarget target = inicio_.Ftp();
    const std::string conta = target.user_name + "@" + target.host +
                              (target.tls == TFtpTls::Exigido ? " (TLS)" : " (sem TLS: senha e arquivos em claro)");
    const TFtpListResult listing = FtpList(target);
    if (!listing.ok) {
      Erro(Format("FTP %s: %s; confira [FTP] Host, UserName, Password, TLS e CA em %s e se o servidor aceita "
                  "conexões desta máquina",
                  conta, listing.reason, Ini()));
      return;
    }
    Ok(Format("FTP %s: login aceito e pasta listada (%d arquivo(s))", conta, static_cast<int>(listing.names.size())));
  }

  // A database message of several lines, as the log writes it: its parts joined by " | ".
  static std::string OneLine(const std::string& text) {
    std::string line;
    size_t start = 0;
    while (start <= text.size()) {
      const size_t end = std::min(text.find('\n', start), text.size());
      const std::string part = Trim(text.substr(start, end - start));
      if (!part.empty()) line += (line.empty() ? "" : " | ") + part;
      start = end + 1;
    }
    return line;
  }

  IAgentStartup& inicio_;
  std::FILE* out_;
  int problemas_ = 0;
};

}  // namespace

int VerificarConfiguracao(IAgentStartup& inicio, std::FILE* out) { return TVerificacao(inicio, out).Executar(); }
