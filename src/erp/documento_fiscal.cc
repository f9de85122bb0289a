/*
 * Holds the status names and letters, the document models and the screen name tables, and turns a
 * status set into an SQL IN list. SituacoesParaSQL walks the set's bits and asks LetraSituacao for
 * each letter. LetraSituacao falls back to the pending letter for any ordinal it does not map.
 */
#include "erp/documento_fiscal.h"

const std::array<TSituacaoDocumentoRec, kSituacoesDocumento> SituacoesDocumento = {{
    {"Pendente", 'G'},  {"Transmitida", 'T'}, {"Autorizada", 'P'}, {"Rejeitada", 'R'}, {"Denegada", 'D'},
    {"Cancelada", 'C'}, {"Inutilizada", 'Z'}, {"Estornada", 'E'},  {"Ignorada", 'N'},  {"Aguardando", 'A'},
}};

const std::array<TModeloDFeRec, 12> ModelosDFe = {{
    {"01", "Nota Fiscal (Modelo: 1 e 1A)"},
    {"1B", "Nota Fiscal Avulsa"},
    {"04", "Nota Fiscal de Produtor"},
    {"06", "Nota Fiscal/Conta de Energia Elétrica"},
    {"21", "Nota Fiscal de Serviço de Comunicação"},
    {"22", "Nota Fiscal de Serviço de Telecomunicação"},
    {"28", "Nota Fiscal/Conta de Fornecimento de Gás Canalizado"},
    {"29", "Nota Fiscal/Conta de Fornecimento de Água Canalizada"},
    {"55", "Nota Fiscal Eletrônica"},
    {"57", "Conhecimento de Transporte Eletrônico CT-e"},
    {"62", "Nota Fiscal de Comunicação"},
    {"65", "Nota Fiscal de Consumidor Eletrônica"},
}};

const std::array<std::string_view, 9> NomesTipoEmissao = {
    "Normal", "Contingência", "SCAN", "DPEC", "FSDA", "SVCAN", "SVCRS", "SVCSP", "Contingência OffLine"};

const std::array<std::string_view, 7> NomesPresencaComprador = {
    "Não se aplica (ex: Nota Fiscal Complementar ou de Ajuste)",
    "Operação presencial",
    "Operação não presencial, pela Internet",
    "Operação não presencial, Teleatendimento",
    "Entrega a domicílio",
    "Operação presencial, fora do estabelecimento",
    "Operação não presencial, outros"};

const std::array<std::string_view, 3> NomesDestinoDocumento = {"Interna", "Interestadual", "Exterior"};

char LetraSituacao(TSituacaoDocumento situacao) {
  const int ordinal = static_cast<int>(situacao);
  // A value read from a damaged row must not index past the table: it counts as pending.
  if (ordinal < 1 || ordinal >= kSituacoesDocumento) return 'G';
  return SituacoesDocumento[ordinal].Letra;
}

std::string SituacoesParaSQL(const TSituacoesDocumento& situacoes) {
  // Without this check the list below would stay empty, and pop_back would run on an empty string.
  if (situacoes.Empty()) throw EInvalidArgument("Nenhuma situação informada!");
  std::string list;
  // The whole 16-bit word: a stray bit past the statuses reads as pending, like any letter lookup.
  for (int ordinal = 0; ordinal < 16; ++ordinal) {
    // Walking the ordinals upward gives the list its increasing order: {Cancelada, Autorizada}
    // yields 2 then 5, so the result is "('P','C')".
    const auto situacao = static_cast<TSituacaoDocumento>(ordinal);
    if (!situacoes.Contains(situacao)) continue;
    list += '\'';
    list += LetraSituacao(situacao);
    list += "',";
  }
  // Drops the comma after the last quoted letter. The set is known to hold at least one bit within
  // the 16 walked, so the list is never empty here.
  list.pop_back();
  return "(" + list + ")";
}
