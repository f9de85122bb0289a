/*
 * Converts an acquirer's CSV layout between the TEspecificacaoCSV record and its stored JSON text,
 * and builds the default layout. Reading runs from EspecificacaoCSVDoTexto through LerColunas and
 * LerColuna down to LerTexto and LerInteiro. Each of these writes a member only when the stored
 * value has the right kind; otherwise it appends the member's dotted path to one shared problemas
 * text, which is logged once at the end. The ColunasEspecificacaoCSV table drives every walk over
 * the twelve columns through its member pointers, so reading, writing and the default all visit
 * them in the same order.
 */
#include "erp/adquirente_leiaute_csv.h"

#include <limits>

#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/text.h"

// Order matters: EspecificacaoCSVPadrao pairs entry i with kColunasPadrao[i], and
// EspecificacaoCSVParaTexto writes the columns in this order.
const std::array<TColunaEspecificacaoCSV, 12> ColunasEspecificacaoCSV = {{
    {"data", "Data", &TEspecificacaoCSV::data},
    {"modalidade", "Modalidade", &TEspecificacaoCSV::modalidade},
    {"autorizacao", "Cód. Autorização", &TEspecificacaoCSV::autorizacao},
    {"bandeira", "Bandeira", &TEspecificacaoCSV::bandeira},
    {"valor", "Valor", &TEspecificacaoCSV::valor},
    {"qtde_parcelas", "Qtde Parcelas", &TEspecificacaoCSV::qtde_parcelas},
    {"num_parcela", "Núm. Parcela", &TEspecificacaoCSV::num_parcela},
    {"valor_liquido", "Valor Líquido", &TEspecificacaoCSV::valor_liquido},
    {"taxa_mdr", "Taxa MDR", &TEspecificacaoCSV::taxa_mdr},
    {"valor_taxa", "Valor Taxa", &TEspecificacaoCSV::valor_taxa},
    {"desc_antecipacao", "Desconto por Antecipação", &TEspecificacaoCSV::desc_antecipacao},
    {"categoria", "Categoria", &TEspecificacaoCSV::categoria},
}};

// The reader stores condicao_por_linha as given; it does not check the text against this list.
const std::array<std::string_view, 3> CondicoesPorLinhaCSV = {"igual", "contem", "!contem"};

namespace {

// Header and format of each column of the default layout, in layout order. The headers are the
// ERP's own texts, "Modadidade" included: acquirers configured from them keep matching.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kColunasPadrao = {{
    {"Data", "dd/mm/yyyy"},
    {"Modadidade", "%c"},
    {"Autorizacao", "%s"},
    {"Bandeira", "%s"},
    {"Valor", "%s"},
    {"Qtde Parcelas", "%s"},
    {"Núm. Parcela", "%s"},
    {"Valor Líquido", "%s"},
    {"Taxa MDR", "%s"},
    {"Valor da Taxa", "%s"},
    {"Desconto", "%s"},
    {"Categoria", "%s"},
}};

// Builds the comma-separated list the warning shows, for example "linhas_ignorar,
// colunas.data.posicao".
void AnotarProblema(std::string& problemas, std::string_view membro) {
  if (!problemas.empty()) problemas += ", ";
  problemas += membro;
}

// The member as text when it is one; otherwise the target stays and the member is noted.
void LerTexto(const nlohmann::json& objeto, const char* nome, std::string& destino, std::string& problemas,
              std::string_view prefixo) {
  const auto it = objeto.find(nome);
  if (it != objeto.end() && it->is_string()) {
    destino = it->get<std::string>();
  } else {
    AnotarProblema(problemas, std::string(prefixo) + nome);
  }
}

// A count or a position: an integer from 0 to the largest 32-bit value.
void LerInteiro(const nlohmann::json& objeto, const char* nome, int32_t& destino, std::string& problemas,
                std::string_view prefixo) {
  const auto it = objeto.find(nome);
  // Both bounds are checked on the 64-bit value before narrowing. Values such as -1, 3000000000 or
  // 2.5 are rejected and noted, and the target keeps its value.
  if (it != objeto.end() && it->is_number_integer() && it->get<int64_t>() >= 0 &&
      it->get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
    destino = static_cast<int32_t>(it->get<int64_t>());
  } else {
    AnotarProblema(problemas, std::string(prefixo) + nome);
  }
}

void LerColuna(const nlohmann::json& objeto, TColunaCSV& coluna, std::string& problemas,
               std::string_view prefixo) {
  LerTexto(objeto, "cabecalho", coluna.cabecalho, problemas, prefixo);
  LerTexto(objeto, "formato", coluna.formato, problemas, prefixo);
  LerInteiro(objeto, "posicao", coluna.posicao, problemas, prefixo);
  // A stored empty header with posicao 3 becomes "#3", the form NovaColunaCSV reads a position
  // from. When "cabecalho" is missing rather than empty, the header the record already had is
  // kept.
  if (coluna.cabecalho.empty() && coluna.posicao >= 1) coluna.cabecalho = "#" + std::to_string(coluna.posicao);
}

void LerColunas(const nlohmann::json& colunas, TEspecificacaoCSV& especificacao, std::string& problemas) {
  for (const TColunaEspecificacaoCSV& coluna : ColunasEspecificacaoCSV) {
    const std::string chave(coluna.Chave);
    const auto it = colunas.find(chave);
    // A column that is missing or is not an object keeps its whole default. It is noted once, as
    // for example "colunas.bandeira", without its three member paths.
    if (it != colunas.end() && it->is_object()) {
      // The prefix makes a bad member read as, for example, "colunas.valor.formato" in the
      // warning.
      LerColuna(*it, especificacao.*coluna.Membro, problemas, "colunas." + chave + ".");
    } else {
      AnotarProblema(problemas, "colunas." + chave);
    }
  }
}

}  // namespace

TColunaCSV NovaColunaCSV(const std::string& cabecalho, const std::string& formato) {
  TColunaCSV coluna;
  coluna.cabecalho = cabecalho;
  // Copy is 1-based: "#12" gives "12" and position 12, "#ab" gives 0, and a header without "#"
  // keeps position 0.
  if (StartsText("#", cabecalho)) coluna.posicao = StrToIntDef(Copy(cabecalho, 2, 3), 0);
  coluna.formato = formato;
  return coluna;
}

TEspecificacaoCSV EspecificacaoCSVPadrao() {
  TEspecificacaoCSV especificacao;
  especificacao.codificacao_arquivo = "UTF-8";
  // Index i of both tables names the same column, so each default header and format lands in its
  // own member.
  for (size_t i = 0; i < ColunasEspecificacaoCSV.size(); ++i) {
    especificacao.*ColunasEspecificacaoCSV[i].Membro =
        NovaColunaCSV(std::string(kColunasPadrao[i].first), std::string(kColunasPadrao[i].second));
  }
  return especificacao;
}

void ColunaCSVDoJson(const nlohmann::json& objeto, TColunaCSV& coluna, std::string& problemas) {
  // With an empty prefix, problems are named by the bare member, for example "posicao".
  LerColuna(objeto, coluna, problemas, "");
}

std::shared_ptr<IJson> ColunaCSVParaJson(const TColunaCSV& coluna) {
  std::shared_ptr<IJson> json = NewJson();
  json->PutString("cabecalho", coluna.cabecalho);
  json->PutString("formato", coluna.formato);
  json->PutInteger("posicao", coluna.posicao);
  return json;
}

void EspecificacaoCSVDoTexto(const std::string& texto, TEspecificacaoCSV& especificacao, std::string_view origem,
                             TLog* log) {
  // An empty text returns before parsing, so it neither logs nor changes anything.
  if (texto.empty()) return;
  // Parsing without exceptions: bad JSON comes back as a discarded value instead of throwing, so a
  // broken layout only warns. A valid document that is not an object, such as "[]" or "5", is
  // refused the same way.
  const nlohmann::json documento = nlohmann::json::parse(texto, nullptr, false);
  if (documento.is_discarded() || !documento.is_object()) {
    if (log != nullptr)
      log->Warn(Format("Especificação CSV%s%s inválida (o texto não é um objeto JSON): usado o leiaute padrão",
                       origem.empty() ? "" : " ", std::string(origem)));
    return;
  }
  std::string problemas;
  LerTexto(documento, "codificacao_arquivo", especificacao.codificacao_arquivo, problemas, "");
  LerInteiro(documento, "linhas_ignorar", especificacao.linhas_ignorar, problemas, "");
  LerTexto(documento, "condicao_por_linha", especificacao.condicao_por_linha, problemas, "");
  const auto colunas = documento.find("colunas");
  if (colunas != documento.end() && colunas->is_object()) {
    LerColunas(*colunas, especificacao, problemas);
  } else {
    AnotarProblema(problemas, "colunas");
  }
  // Members that read well are already written to the record even when others failed; only the
  // failed ones keep their prior values.
  if (!problemas.empty() && log != nullptr) {
    log->Warn(Format("Especificação CSV%s%s incompleta ou inválida: usado o valor padrão de %s",
                     origem.empty() ? "" : " ", std::string(origem), problemas));
  }
}

std::string EspecificacaoCSVParaTexto(const TEspecificacaoCSV& especificacao) {
  std::shared_ptr<IJson> colunas = NewJson();
  for (const TColunaEspecificacaoCSV& coluna : ColunasEspecificacaoCSV) {
    colunas->PutObject(coluna.Chave, ColunaCSVParaJson(especificacao.*coluna.Membro));
  }
  std::shared_ptr<IJson> json = NewJson();
  json->PutString("codificacao_arquivo", especificacao.codificacao_arquivo);
  json->PutInteger("linhas_ignorar", especificacao.linhas_ignorar);
  json->PutString("condicao_por_linha", especificacao.condicao_por_linha);
  json->PutObject("colunas", colunas);
  std::string texto;
  // This text is the one EspecificacaoCSVDoTexto reads back, member for member.
  json->Stringify(texto);
  return texto;
}
