/*
 * Converts a run's summary to a JSON document and back, and into the text `--estado` prints. Each
 * TSituacaoSped is stored under its key from kSituacoes rather than its enum value, and reading
 * maps the key back. GravarResumo serialises every company through EmpresaJson. LerResumo parses
 * and requires every field, reporting problems through `problema` instead of throwing.
 * MostrarEstado chains LerResumo and TextoDoResumo, writes to `out` or `err`, and returns 0 or 1.
 */
#include "agent/resumo_execucao.h"

#include <nlohmann/json.hpp>

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/format.h"

using json = nlohmann::json;

namespace {

// One row per situation: its name in the file and the words --estado prints before the detail.
struct TSituacaoNome {
  TSituacaoSped Situacao;
  const char* Chave;
  const char* Texto;
};
constexpr TSituacaoNome kSituacoes[] = {
    {TSituacaoSped::NaoDevido, "nao_devido", "não devido nesta execução"},
    {TSituacaoSped::Ignorado, "ignorado", "não gerado (/I)"},
    {TSituacaoSped::Entregue, "entregue", "entregue"},
    {TSituacaoSped::JaEntregue, "ja_entregue", "já entregue antes, igual"},
    {TSituacaoSped::NaoEntregue, "nao_entregue", "NÃO entregue"},
};

// A value missing from the table falls back to the first row, so writing a summary never fails on
// it.
const TSituacaoNome& Situacao(TSituacaoSped s) {
  for (const TSituacaoNome& n : kSituacoes)
    if (n.Situacao == s) return n;
  return kSituacoes[0];
}

// The inverse of Situacao, used while reading. An unknown key throws, and LerResumo's catch turns
// that into its "não é válido" message.
TSituacaoSped SituacaoDaChave(const std::string& chave) {
  for (const TSituacaoNome& n : kSituacoes)
    if (chave == n.Chave) return n.Situacao;
  throw std::runtime_error("situação do SPED desconhecida: " + chave);
}

json EmpresaJson(const TResumoEmpresa& e) {
  return {{"codigo", e.Codigo},
          {"nome", e.Nome},
          {"falhou", e.Falhou},
          {"arquivos_enviados", e.ArquivosEnviados},
          {"notas_enviadas", e.NotasEnviadas},
          {"notas_pendentes", e.NotasPendentes},
          {"sped", Situacao(e.Sped).Chave},
          {"sped_detalhe", e.SpedDetalhe},
          {"erro", e.Erro}};
}

// Every key is required: `at` throws on a missing key and `get` on a wrong type. Either one aborts
// the whole read in LerResumo, so one bad company yields no summary at all.
TResumoEmpresa EmpresaDoJson(const json& j) {
  TResumoEmpresa e;
  e.Codigo = j.at("codigo").get<int>();
  e.Nome = j.at("nome").get<std::string>();
  e.Falhou = j.at("falhou").get<bool>();
  e.ArquivosEnviados = j.at("arquivos_enviados").get<int>();
  e.NotasEnviadas = j.at("notas_enviadas").get<int>();
  e.NotasPendentes = j.at("notas_pendentes").get<int>();
  e.Sped = SituacaoDaChave(j.at("sped").get<std::string>());
  e.SpedDetalhe = j.at("sped_detalhe").get<std::string>();
  e.Erro = j.at("erro").get<std::string>();
  return e;
}

// The exit codes as the administrator reads them (the same words as the manual page's).
const char* SentidoDoCodigo(int codigo) {
  // Codes outside 0 to 3 still print, with a neutral meaning, so a summary is shown whatever exit
  // code it recorded.
  switch (codigo) {
    case 0: return "tudo feito";
    case 1: return "não pôde começar";
    case 2: return "parte do trabalho falhou ou foi interrompida";
    case 3: return "outra execução estava em andamento";
    default: return "código desconhecido";
  }
}

// Example: Nome "Loja 1", not failed, 2 files, 30 notes, 0 pending, SPED Entregue with detail
// "x.txt" gives "Empresa Loja 1: ok; 2 arquivo(s) de XMLs enviado(s) com 30 nota(s); 0 nota(s)
// pendente(s); SPED entregue (x.txt)".
std::string LinhaDaEmpresa(const TResumoEmpresa& e) {
  std::string linha = Format("Empresa %s: %s; %d arquivo(s) de XMLs enviado(s) com %d nota(s); ", e.Nome,
                             e.Falhou ? "COM FALHA" : "ok", e.ArquivosEnviados, e.NotasEnviadas);
  // -1 means the export did not count pending notes, which must not read as 0 pending.
  linha += e.NotasPendentes < 0 ? std::string("notas pendentes não contadas")
                                : Format("%d nota(s) pendente(s)", e.NotasPendentes);
  linha += std::string("; SPED ") + Situacao(e.Sped).Texto;
  // For NaoEntregue the detail is the reason, so it follows a colon. For the other situations the
  // detail goes in parentheses.
  if (!e.SpedDetalhe.empty()) linha += e.Sped == TSituacaoSped::NaoEntregue ? ": " + e.SpedDetalhe : " (" + e.SpedDetalhe + ")";
  // The error the SPED detail already gives is not said twice.
  if (!e.Erro.empty() && e.SpedDetalhe.find(e.Erro) == std::string::npos) linha += "; erro: " + e.Erro;
  return linha;
}

}  // namespace

// The keys written here are exactly the ones LerResumo and EmpresaDoJson require, so renaming one
// on either side breaks reading older files.
void GravarResumo(const std::filesystem::path& arquivo, const TResumoExecucao& resumo) {
  json empresas = json::array();
  for (const TResumoEmpresa& e : resumo.Empresas) empresas.push_back(EmpresaJson(e));
  const json j = {{"inicio", resumo.Inicio},
                  {"fim", resumo.Fim},
                  {"codigo_saida", resumo.CodigoSaida},
                  {"data_ultimo_sped", resumo.DataUltimoSped},
                  {"empresas", empresas}};
  // Company names from the ERP are kept as they are; a byte that is not UTF-8 is replaced rather
  // than losing the whole summary.
  WriteFileReplacing(arquivo, j.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

std::optional<TResumoExecucao> LerResumo(const std::filesystem::path& arquivo, std::string& problema) {
  // Cleared first so that "no result with an empty `problema`" can only mean there was no summary,
  // which MostrarEstado relies on.
  problema.clear();
  std::optional<std::string> lido;
  try {
    lido = ReadFileChecked(arquivo);
  } catch (const std::exception& e) {
    problema = Format("O resumo da última execução %s não pôde ser lido: %s", arquivo.string(), e.what());
    return std::nullopt;
  }
  // Nothing read counts as "no summary yet" and leaves `problema` empty. A throw above means a
  // file was there but could not be read.
  if (!lido) return std::nullopt;
  // With exceptions off, bad syntax gives a discarded value instead of a throw, so syntax errors
  // and a wrong structure end in the same catch below.
  const json j = json::parse(*lido, nullptr, false);
  try {
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error("não é um documento JSON");
    TResumoExecucao resumo;
    resumo.Inicio = j.at("inicio").get<std::string>();
    resumo.Fim = j.at("fim").get<std::string>();
    resumo.CodigoSaida = j.at("codigo_saida").get<int>();
    resumo.DataUltimoSped = j.at("data_ultimo_sped").get<std::string>();
    for (const json& e : j.at("empresas")) resumo.Empresas.push_back(EmpresaDoJson(e));
    return resumo;
  } catch (const std::exception& e) {
    problema = Format("O resumo da última execução %s não é válido (%s); a próxima execução o grava de novo",
                      arquivo.string(), e.what());
    return std::nullopt;
  }
}

std::string TextoDoResumo(const TResumoExecucao& r) {
  std::string texto = Format("Última execução: de %s a %s, código de saída %d (%s)\n", r.Inicio, r.Fim, r.CodigoSaida,
                             SentidoDoCodigo(r.CodigoSaida));
  texto += "Último envio do SPED de todas as empresas: " +
           (r.DataUltimoSped.empty() ? std::string("nenhum registrado") : r.DataUltimoSped) + "\n";
  // An empty company list is explained by the exit code: 1 means the run stopped before reaching
  // the companies, and any other code means none were active.
  if (r.Empresas.empty())
    texto += r.CodigoSaida == 1 ? "A execução não chegou às empresas: veja o motivo no log (journalctl -u "
                                  "tessaran.service, ou o arquivo de log da execução)\n"
                                : "Nenhuma empresa ativa foi processada\n";
  for (const TResumoEmpresa& e : r.Empresas) texto += LinhaDaEmpresa(e) + "\n";
  return texto;
}

int MostrarEstado(const std::filesystem::path& arquivo, std::FILE* out, std::FILE* err) {
  std::string problema;
  const std::optional<TResumoExecucao> resumo = LerResumo(arquivo, problema);
  // No summary with an empty `problema` is the case where no run has finished yet. Otherwise the
  // reader's message is shown as it is. Both cases go to `err` and return 1.
  if (!resumo) {
    const std::string texto =
        (problema.empty() ? Format("Nenhuma execução registrada em %s: o agente ainda não terminou nenhuma execução "
                                   "com este arquivo de configuração e esta pasta de estado (confira o usuário: "
                                   "runuser -u tessaran -- tessaran --estado)",
                                   arquivo.string())
                          : problema) +
        "\n";
    std::fwrite(texto.data(), 1, texto.size(), err);
    return 1;
  }
  const std::string texto = TextoDoResumo(*resumo) + Format("(%s)\n", arquivo.string());
  std::fwrite(texto.data(), 1, texto.size(), out);
  std::fflush(out);
  return 0;
}
