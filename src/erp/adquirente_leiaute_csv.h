// The layout of an acquirer's CSV statement files, kept as JSON in TFinAdquirente.EspecificacaoCSV:
// the file's encoding, the leading lines to skip, a line condition and, for twelve data items, the
// column's header, value format and position. Plain values; the agent only stores and reads them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/json.h"
#include "foundation/logging.h"

struct TColunaCSV {
  int32_t posicao = 0;    // 1-based position; 0 when the column is found by its header
  std::string cabecalho;  // the header text, or "#" followed by the position
  std::string formato;    // a date pattern ("dd/mm/yyyy"), "%s" or "%c"
  bool operator==(const TColunaCSV&) const = default;
};

struct TEspecificacaoCSV {
  std::string codificacao_arquivo;
  int32_t linhas_ignorar = 0;
  std::string condicao_por_linha;
  TColunaCSV data;
  TColunaCSV modalidade;
  TColunaCSV autorizacao;
  TColunaCSV bandeira;
  TColunaCSV valor;
  TColunaCSV qtde_parcelas;
  TColunaCSV num_parcela;
  TColunaCSV valor_liquido;
  TColunaCSV taxa_mdr;
  TColunaCSV valor_taxa;
  TColunaCSV desc_antecipacao;
  TColunaCSV categoria;
  bool operator==(const TEspecificacaoCSV&) const = default;
};

// One of the twelve columns: its JSON key, the name shown to people and its member.
struct TColunaEspecificacaoCSV {
  std::string_view Chave;
  std::string_view Nome;
  TColunaCSV TEspecificacaoCSV::*Membro;
};

//! The twelve columns in layout order ("data" ... "categoria").
extern const std::array<TColunaEspecificacaoCSV, 12> ColunasEspecificacaoCSV;
//! The line conditions: "igual", "contem", "!contem".
extern const std::array<std::string_view, 3> CondicoesPorLinhaCSV;

//! A column of that header and format; a header "#n" gives position n (digits 2 to 4; 0 when they
//! are no number).
TColunaCSV NovaColunaCSV(const std::string& cabecalho, const std::string& formato);
//! What a new acquirer starts with: UTF-8, no line skipped, no condition, the default headers.
TEspecificacaoCSV EspecificacaoCSVPadrao();
//! Reads "cabecalho", "formato" and "posicao" of a stored column into `coluna`; a member that is
//! missing or of the wrong kind keeps the value `coluna` had, and its name is appended to
//! `problemas`. An empty header with a position of 1 or more becomes "#" and the position.
void ColunaCSVDoJson(const nlohmann::json& objeto, TColunaCSV& coluna, std::string& problemas);
//! A new builder with "cabecalho", "formato" and "posicao", in this order.
std::shared_ptr<IJson> ColunaCSVParaJson(const TColunaCSV& coluna);
//! Reads a stored layout text into `especificacao`, which callers fill with the default layout first:
//! an empty text changes nothing; a member that is missing or of the wrong kind, or a whole text that
//! is no JSON object, keeps the value the record had and logs one warning to `log`, when given,
//! naming `origem` ("da adquirente 5 da empresa 1"). A bad layout must never stop a company's run.
void EspecificacaoCSVDoTexto(const std::string& texto, TEspecificacaoCSV& especificacao,
                             std::string_view origem = "", TLog* log = nullptr);
//! The JSON text: "codificacao_arquivo", "linhas_ignorar", "condicao_por_linha", then "colunas" with
//! the twelve columns in layout order.
std::string EspecificacaoCSVParaTexto(const TEspecificacaoCSV& especificacao);
