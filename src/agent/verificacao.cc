#include "agent/verificacao.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "agent/export_pass.h"
#include "agent/ftp_client.h"
#include "agent/pastas_instancia.h"
#include "agent/reservas_no_banco.h"
#include "agent/tessaran_app.h"
#include "erp/empresa.h"
#include "erp/parametros.h"
#include "foundation/configuracoes.h"
#include "foundation/data/sql_connection.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"
#include "foundation/time_zone.h"
#include "sped/generation/parametros_sped.h"

namespace fs = std::filesystem;

namespace {

// What the run reads and writes in the ERP database, one statement each, run so that no row is
// touched: a right the database refuses shows up here as it would midway through a run. The same
// rights as db/grants.sql gives the agent's user; a table the run starts to use is a row in both.
struct TDireito {
  const char* sql;
  const char* direito;  // the GRANT that lets it run
};
constexpr TDireito kDireitos[] = {
    // The companies, their parameters and the invoices of the export.
    {"SELECT 1 FROM TGerEmpresa WHERE 1 = 0", "SELECT ON TGerEmpresa"},
    {"SELECT 1 FROM TGerParametros WHERE 1 = 0", "SELECT ON TGerParametros"},
    {"SELECT 1 FROM TNFeNota WHERE 1 = 0", "SELECT ON TNFeNota"},
    {"SELECT XML FROM SP_XML_NFE_EXTERNO(0, 0) WHERE 1 = 0", "EXECUTE ON PROCEDURE SP_XML_NFE_EXTERNO"},
    {"UPDATE TNFeNota SET Exportada = Exportada, IdSped = IdSped WHERE 1 = 0", "UPDATE ON TNFeNota"},
    // What the SPED file is built from.
    {"SELECT 1 FROM TGerPaises WHERE 1 = 0", "SELECT ON TGerPaises"},
    {"SELECT 1 FROM TGerEstados WHERE 1 = 0", "SELECT ON TGerEstados"},
    {"SELECT 1 FROM TGerCidade WHERE 1 = 0", "SELECT ON TGerCidade"},
    {"SELECT 1 FROM TGerPessoa WHERE 1 = 0", "SELECT ON TGerPessoa"},
    {"SELECT 1 FROM TGerCFOP WHERE 1 = 0", "SELECT ON TGerCFOP"},
    {"SELECT 1 FROM TFisContribuinte WHERE 1 = 0", "SELECT ON TFisContribuinte"},
    {"SELECT 1 FROM TEstGrupo WHERE 1 = 0", "SELECT ON TEstGrupo"},
    {"SELECT 1 FROM TEstGrupoPisCofins WHERE 1 = 0", "SELECT ON TEstGrupoPisCofins"},
    {"SELECT 1 FROM TEstSubGrupo WHERE 1 = 0", "SELECT ON TEstSubGrupo"},
    {"SELECT 1 FROM TEstNCM WHERE 1 = 0", "SELECT ON TEstNCM"},
    {"SELECT 1 FROM TEstProduto WHERE 1 = 0", "SELECT ON TEstProduto"},
    {"SELECT 1 FROM TEstProdutoEmpresa WHERE 1 = 0", "SELECT ON TEstProdutoEmpresa"},
    {"SELECT 1 FROM TEstProdutoMovimento WHERE 1 = 0", "SELECT ON TEstProdutoMovimento"},
    {"SELECT 1 FROM TEstProdutoMovimentoTributos WHERE 1 = 0", "SELECT ON TEstProdutoMovimentoTributos"},
    {"SELECT 1 FROM TEstNaturezaTipoOperacao WHERE 1 = 0", "SELECT ON TEstNaturezaTipoOperacao"},
    {"SELECT 1 FROM TEstTipoOperacao WHERE 1 = 0", "SELECT ON TEstTipoOperacao"},
    {"SELECT 1 FROM TEstTributacao WHERE 1 = 0", "SELECT ON TEstTributacao"},
    {"SELECT 1 FROM TEstTributacaoEstados WHERE 1 = 0", "SELECT ON TEstTributacaoEstados"},
    {"SELECT 1 FROM TEstUnidadeMedida WHERE 1 = 0", "SELECT ON TEstUnidadeMedida"},
    {"SELECT 1 FROM TFinAdquirente WHERE 1 = 0", "SELECT ON TFinAdquirente"},
    {"SELECT 1 FROM TFinBandeira WHERE 1 = 0", "SELECT ON TFinBandeira"},
    {"SELECT 1 FROM TFinBandeira_Adquirente WHERE 1 = 0", "SELECT ON TFinBandeira_Adquirente"},
    {"SELECT 1 FROM TMovimentoCartao WHERE 1 = 0", "SELECT ON TMovimentoCartao"},
    {"SELECT 1 FROM TNFeProdutos WHERE 1 = 0", "SELECT ON TNFeProdutos"},
    {"SELECT 1 FROM TNFNNota WHERE 1 = 0", "SELECT ON TNFNNota"},
    {"SELECT 1 FROM TNFNOperacao WHERE 1 = 0", "SELECT ON TNFNOperacao"},
    {"SELECT 1 FROM TNFNOperacaoTributacao WHERE 1 = 0", "SELECT ON TNFNOperacaoTributacao"},
    {"SELECT 1 FROM TNFNProduto WHERE 1 = 0", "SELECT ON TNFNProduto"},
    {"SELECT 1 FROM TPagFornecedor WHERE 1 = 0", "SELECT ON TPagFornecedor"},
    {"SELECT 1 FROM TRecCliente WHERE 1 = 0", "SELECT ON TRecCliente"},
    {"SELECT 1 FROM TRecClienteConveniado WHERE 1 = 0", "SELECT ON TRecClienteConveniado"},
    {"SELECT 1 FROM TRecClienteEmpresa WHERE 1 = 0", "SELECT ON TRecClienteEmpresa"},
    {"SELECT 1 FROM TRecClienteEndereco WHERE 1 = 0", "SELECT ON TRecClienteEndereco"},
    {"SELECT 1 FROM VCliente WHERE 1 = 0", "SELECT ON VCliente"},
    {"SELECT 1 FROM TRegRegistro WHERE 1 = 0", "SELECT ON TRegRegistro"},
    {"SELECT 1 FROM TRegRegistroForma WHERE 1 = 0", "SELECT ON TRegRegistroForma"},
    {"SELECT 1 FROM TSpdContador WHERE 1 = 0", "SELECT ON TSpdContador"},
    {"SELECT 1 FROM TSpdInventario WHERE 1 = 0", "SELECT ON TSpdInventario"},
    {"SELECT 1 FROM TSpdInventarioProduto WHERE 1 = 0", "SELECT ON TSpdInventarioProduto"},
    {"SELECT 1 FROM TSpdParametros WHERE 1 = 0", "SELECT ON TSpdParametros"},
    {"SELECT 1 FROM TSpdReceitaST WHERE 1 = 0", "SELECT ON TSpdReceitaST"},
    // The record of each generation and the stamps of the documents it took.
    {"SELECT 1 FROM TSpdSped WHERE 1 = 0", "SELECT ON TSpdSped"},
    {"INSERT INTO TSpdSped (Empresa, IdSped) SELECT 0, 0 FROM RDB$DATABASE WHERE 1 = 0", "INSERT ON TSpdSped"},
    {"UPDATE TSpdSped SET Status = Status WHERE 1 = 0", "UPDATE ON TSpdSped"},
    {"DELETE FROM TSpdSped WHERE 1 = 0", "DELETE ON TSpdSped"},
    {"UPDATE TNFNNota SET IdSped = IdSped WHERE 1 = 0", "UPDATE ON TNFNNota"},
    // The accountant's row, the month's card receipts and the SPED parameters the ERP keeps.
    {"INSERT INTO TSpdContador (IdContador) SELECT 0 FROM RDB$DATABASE WHERE 1 = 0", "INSERT ON TSpdContador"},
    {"UPDATE TSpdContador SET Nome = Nome WHERE 1 = 0", "UPDATE ON TSpdContador"},
    {"INSERT INTO TMovimentoCartao (Empresa, IdMovimentoCartao, IdAdquirente) SELECT 0, 0, 0 FROM RDB$DATABASE "
     "WHERE 1 = 0",
     "INSERT ON TMovimentoCartao"},
    {"UPDATE TMovimentoCartao SET IdAdquirente = IdAdquirente WHERE 1 = 0", "UPDATE ON TMovimentoCartao"},
    {"INSERT INTO TGerParametros (IdParametro, Parametro) SELECT 0, '' FROM RDB$DATABASE WHERE 1 = 0",
     "INSERT ON TGerParametros"},
    {"UPDATE TGerParametros SET Valor = Valor WHERE 1 = 0", "UPDATE ON TGerParametros"},
};

class TVerificacao {
 public:
  TVerificacao(TTessaranApp& app, std::FILE* out) : app_(app), out_(out) {}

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
    const std::string line = app_.LogManager().MaskSecrets(texto) + "\n";
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
  }
  void Ok(const std::string& texto) { Linha("OK   " + texto); }
  void Erro(const std::string& texto) {
    ++problemas_;
    Linha("ERRO " + texto);
  }
  std::string Ini() const { return app_.Pastas().Configuracao.string(); }

  // The INI file, the zone and the FTP host, read as a run reads them (nothing is written).
  bool Configuracao() {
    try {
      app_.LoadConfigurationForCheck();
    } catch (const std::exception& e) {
      Erro(Format("Configuração %s: %s", Ini(), e.what()));
      return false;
    }
    Ok("Configuração " + Ini());
    TConfiguracoes& config = *app_.Configuration();
    Ok(Format("Fuso horário: %s%s", FusoHorarioAtual(config.FusoHorario),
              config.FusoHorario.empty() ? " (da máquina)" : ""));
    return true;
  }

  void Pastas() {
    const TPastasInstancia& pastas = app_.Pastas();
    try {
      ExigirPastaGravavel(pastas.Estado, "estado", kOutraPastaDaInstancia);
      Ok("Pasta de estado (bloqueio, registros de entregas e de avisos): " + pastas.Estado.string());
    } catch (const std::exception& e) {
      Erro(e.what());
    }
    // The archives are built in a private folder made there.
    try {
      ExigirPastaGravavel(TempFolder(), "arquivos temporários", "aponte TEMP para uma pasta gravável");
      Ok("Pasta de arquivos temporários (TEMP): " + TempFolder().string());
    } catch (const std::exception& e) {
      Erro(e.what());
    }
    // The run creates Logs/ when it is missing; then it is its parent that must take it.
    const fs::path logs = fs::exists(pastas.Logs) ? pastas.Logs : pastas.Logs.parent_path();
    try {
      ExigirPastaGravavel(logs, "log", kOutraPastaDaInstancia);
      Ok("Pasta de log: " + pastas.Logs.string());
    } catch (const std::exception& e) {
      Erro(e.what());
    }
  }

  bool Banco() {
    const std::string banco = app_.Configuration()->DatabaseConfig().Database();
    try {
      app_.OpenDatabaseForCheck();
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
      app_.OpenSessionForCheck();
    } catch (const std::exception& e) {
      Erro("Sessão do agente na empresa 1: " + OneLine(e.what()) +
           "; o agente abre sua sessão na empresa de código 1, que precisa existir no ERP e ser legível por este "
           "usuário do banco de dados");
      return false;
    }
    return true;
  }

  // Each right inside one transaction that is rolled back: nothing the statements could have done
  // stays, and none of them touches a row.
  void Direitos() {
    // The agent's own tables come with the update script, not with the ERP.
    if (const std::string falta = ProblemaDasTabelasDeReserva(); !falta.empty()) Erro(falta);
    TSQLConnection& connection = *app_.MainConnection();
    const std::string usuario = app_.Configuration()->DatabaseConfig().UserName();
    const TTransactionDesc transacao{};
    int negados = 0;
    connection.StartTransaction(transacao);
    for (const TDireito& direito : kDireitos) {
      try {
        connection.ExecuteDirect(direito.sql);
      } catch (const std::exception& e) {
        ++negados;
        Erro(Format("Permissão no banco de dados: %s | GRANT %s TO %s; peça ao administrador do banco que "
                    "execute esse GRANT (db/grants.sql, instalado em /usr/share/tessaran/grants.sql, concede todas)",
                    OneLine(e.what()), direito.direito, usuario));
      }
    }
    connection.Rollback(transacao);
    if (negados == 0)
      Ok(Format("Permissões no banco de dados: as %d leituras e gravações do agente são aceitas para o usuário %s",
                static_cast<int>(std::size(kDireitos)), usuario));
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
              Erro(Format("Empresa (Id: %d): %s", codigo, OneLine(e.what())));
            }
          });
    } catch (const std::exception& e) {
      Erro("Empresas ativas: " + OneLine(e.what()));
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
      pasta = PastaSped(*parametros);
    } catch (const std::exception& e) {
      problema += (problema.empty() ? "" : "; ") + OneLine(e.what());
    }
    if (!problema.empty()) {
      Erro(nome + ": " + problema);
      return;
    }
    Ok(Format("%s: CNPJ/CPF %s; pasta do SPED %s", nome, cnpj, pasta));
  }

  // The folder the company's SPED files go under, as the generation takes it, and whether this user
  // may create them there. A folder still missing is made by the run: its first existing parent
  // must then take it.
  static std::string PastaSped(const TParametrosSPED& parametros) {
    const std::string configurada = Trim(parametros.SpedCaminhoDoArquivo);
    const std::string base = StringReplaceAll(Trim(parametros.CaminhoArquivo()), "\\", "/");
    const bool windows = base.size() >= 2 && (base[1] == ':' || base.substr(0, 2) == "//");
    if (windows || !fs::path(base).is_absolute())
      throw KroException(Format("o parâmetro 478 (SpedCaminhoDoArquivo) indica a pasta \"%s\", que não é uma pasta "
                                "absoluta desta máquina; informe uma (por exemplo /var/sped) no ERP",
                                configurada));
    fs::path existente = fs::path(base).lexically_normal();
    while (!fs::exists(existente) && existente.has_parent_path() && existente != existente.parent_path())
      existente = existente.parent_path();
    if (::faccessat(AT_FDCWD, existente.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
      throw KroException(Format("a pasta do SPED %s%s não pode ser gravada por este usuário (%s); dê a ele permissão "
                                "de escrita nela (no serviço do systemd, inclua-a em ReadWritePaths=) ou informe "
                                "outra pasta no parâmetro 478 (SpedCaminhoDoArquivo)",
                                base, configurada.empty() ? " (o parâmetro 478 está vazio)" : "",
                                std::strerror(errno)));
    return base + (configurada.empty() ? " (parâmetro 478 vazio: a pasta acima da do programa)" : "");
  }

  void Ftp() {
    // The run's own destination: the same login, the same TLS and certificate authorities.
    const FtpTarget target = app_.Ftp();
    const std::string conta = target.user_name + "@" + target.host +
                              (target.tls == FtpTls::Exigido ? " (TLS)" : " (sem TLS: senha e arquivos em claro)");
    const FtpListResult listing = FtpList(target);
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

  TTessaranApp& app_;
  std::FILE* out_;
  int problemas_ = 0;
};

}  // namespace

int VerificarConfiguracao(TTessaranApp& app, std::FILE* out) { return TVerificacao(app, out).Executar(); }
