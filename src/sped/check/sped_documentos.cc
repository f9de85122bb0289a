// The document a finding belongs to, named as the clerk finds it in the ERP: a fault of an item or
// an analytic record is corrected on its invoice, so the invoice's model, series, number and key
// come with it; block 0's registers are found by their code. The rules never pass the document:
// it is read here from the record's parents in the file, once for every rule.
#include <string>
#include <string_view>
#include <vector>

#include "sped/check/sped_registros_do_arquivo.h"
#include "sped/check/sped_leiaute_tabelas.h"

namespace sped_check::detail {

namespace {

//! One piece of a record's name: `texto` with "{}" where the field's value goes; left out when the
//! field is empty.
struct TParteDoNome {
  std::string_view texto;
  std::string_view campo;
};

//! How a record that stands for a document, a register or a part of one is named.
struct TIdentificacaoDoRegistro {
  std::string_view reg;
  std::string_view nome;
  TParteDoNome partes[5];
};

constexpr TParteDoNome kModelo = {" modelo {}", "COD_MOD"};
constexpr TParteDoNome kSerie = {" série {}", "SER"};
constexpr TParteDoNome kNumero = {" nº {}", "NUM_DOC"};

constexpr TIdentificacaoDoRegistro kIdentificacoes[] = {
    // Block 0: the registers the documents name, by their codes.
    {"0150", "participante", {{" {}", "COD_PART"}, {" ({})", "NOME"}}},
    {"0190", "unidade", {{" {}", "UNID"}}},
    {"0200", "item", {{" {}", "COD_ITEM"}, {" ({})", "DESCR_ITEM"}}},
    {"0300", "bem", {{" {}", "COD_IND_BEM"}}},
    {"0400", "natureza da operação", {{" {}", "COD_NAT"}}},
    {"0450", "informação complementar", {{" {}", "COD_INF"}}},
    {"0460", "observação", {{" {}", "COD_OBS"}}},
    {"0500", "conta contábil", {{" {}", "COD_CTA"}}},
    {"0600", "centro de custos", {{" {}", "COD_CCUS"}}},
    // Block C: the documents and, under them, the item where the fault is.
    {"C100", "nota", {kModelo, kSerie, kNumero, {" chave {}", "CHV_NFE"}, {" do participante {}", "COD_PART"}}},
    {"C170", "item", {{" {}", "NUM_ITEM"}, {" produto {}", "COD_ITEM"}}},
    {"C300",
     "resumo diário",
     {kModelo, kSerie, {" nº {}", "NUM_DOC_INI"}, {" a {}", "NUM_DOC_FIN"}, {" de {}", "DT_DOC"}}},
    {"C350", "nota de venda a consumidor", {{" série {}", "SER"}, kNumero, {" de {}", "DT_DOC"}}},
    {"C400", "ECF", {kModelo, {" fabricação {}", "ECF_FAB"}, {" caixa {}", "ECF_CX"}}},
    {"C405", "redução Z", {{" {}", "CRZ"}, {" de {}", "DT_DOC"}}},
    {"C460", "cupom", {kModelo, kNumero, {" de {}", "DT_DOC"}}},
    {"C470", "item", {{" produto {}", "COD_ITEM"}}},
    {"C500", "nota", {kModelo, kSerie, kNumero, {" chave {}", "CHV_DOCe"}, {" do participante {}", "COD_PART"}}},
    {"C600", "consolidação", {kModelo, {" de {}", "DT_DOC"}}},
    {"C700", "consolidação", {kModelo, kSerie}},
    {"C800", "CF-e", {{" nº {}", "NUM_CFE"}, {" chave {}", "CHV_CFE"}, {" de {}", "DT_DOC"}}},
    {"C860", "SAT", {{" {}", "NR_SAT"}, {" de {}", "DT_DOC"}}},
    // Block D.
    {"D100", "conhecimento", {kModelo, kSerie, kNumero, {" chave {}", "CHV_CTE"}, {" do participante {}", "COD_PART"}}},
    {"D300", "resumo diário", {kModelo, kSerie, {" nº {}", "NUM_DOC_INI"}, {" a {}", "NUM_DOC_FIN"}}},
    {"D350", "ECF", {kModelo, {" fabricação {}", "ECF_FAB"}, {" caixa {}", "ECF_CX"}}},
    {"D400", "resumo de movimento diário", {kModelo, kSerie, kNumero, {" do participante {}", "COD_PART"}}},
    {"D500", "nota", {kModelo, kSerie, kNumero, {" do participante {}", "COD_PART"}}},
    {"D600", "consolidação", {kModelo, kSerie}},
    {"D695", "consolidação", {kModelo, kSerie}},
    {"D700", "nota", {kModelo, kSerie, kNumero, {" chave {}", "CHV_DOCe"}, {" do participante {}", "COD_PART"}}},
    {"D750", "consolidação", {kModelo, kSerie, {" de {}", "DT_DOC"}}},
    // Blocks E, G, H, K and 1: the state, asset, item or document a record is about.
    {"E200", "apuração do ICMS-ST", {{" de {}", "UF"}}},
    {"E300", "apuração do DIFAL/FCP", {{" de {}", "UF"}}},
    {"G125", "bem", {{" {}", "COD_IND_BEM"}}},
    {"G130", "nota", {kModelo, {" série {}", "SERIE"}, kNumero, {" chave {}", "CHV_NFE_CTE"}}},
    {"H005", "inventário", {{" de {}", "DT_INV"}}},
    {"H010", "item", {{" {}", "COD_ITEM"}}},
    {"K200", "estoque", {{" do item {}", "COD_ITEM"}, {" de {}", "DT_EST"}}},
    {"K230", "ordem de produção", {{" {}", "COD_DOC_OP"}, {" do item {}", "COD_ITEM"}}},
    {"K235", "insumo", {{" {}", "COD_ITEM"}}},
    {"K250", "industrialização em terceiros", {{" do item {}", "COD_ITEM"}}},
    {"K280", "correção do estoque", {{" do item {}", "COD_ITEM"}, {" de {}", "DT_EST"}}},
    {"1100", "declaração de exportação", {{" {}", "NRO_DE"}}},
    {"1105", "nota", {kModelo, {" série {}", "SERIE"}, kNumero, {" chave {}", "CHV_NFE"}}},
    {"1300", "movimentação do combustível", {{" {}", "COD_ITEM"}, {" de {}", "DT_FECH"}}},
    {"1600", "participante", {{" {}", "COD_PART"}}},
};

const TIdentificacaoDoRegistro* IdentificacaoDe(std::string_view reg) {
  for (const TIdentificacaoDoRegistro& i : kIdentificacoes) {
    if (i.reg == reg) return &i;
  }
  return nullptr;
}

// A date as a person reads it; any other value as it stands, cut to a size a line can show.
std::string Mostrado(std::string_view campo, const std::string& valor) {
  if (campo.substr(0, 3) == "DT_" && valor.size() == 8 && SoDigitos(valor))
    return valor.substr(0, 2) + "/" + valor.substr(2, 2) + "/" + valor.substr(4);
  return CortarTexto(valor, kValorMostrado);
}

std::string Nome(const TIdentificacaoDoRegistro& id, const TRegistro& r) {
  std::string out(id.nome);
  for (const TParteDoNome& p : id.partes) {
    if (p.campo.empty()) break;
    const size_t k = IndiceNoGuia(r.reg(), p.campo);
    if (k == 0 || r.at(k).empty()) continue;
    const size_t at = p.texto.find("{}");
    out += std::string(p.texto.substr(0, at)) + Mostrado(p.campo, r.at(k)) + std::string(p.texto.substr(at + 2));
  }
  return out;
}

}  // namespace

size_t IndiceNoGuia(std::string_view reg, std::string_view name) {
  const TRegistroLeiaute* registro = RegistroDoLeiaute(reg);
  if (registro == nullptr) return 0;
  for (size_t k = 1; k < registro->campos; ++k) {
    if (name == kCamposLeiaute[registro->primeiro + k].nome) return k;
  }
  return 0;
}

std::string NomeNoGuia(std::string_view reg, size_t index) {
  const TRegistroLeiaute* registro = RegistroDoLeiaute(reg);
  if (registro != nullptr && index > 0 && index < registro->campos)
    return kCamposLeiaute[registro->primeiro + index].nome;
  return "campo " + std::to_string(index + 1);
}

TDocumentos::TDocumentos(const TLinhas& records) : records_(records) {}

// From the record up its parents to its document: the parents of a record still read are still
// kept (its document, or block 0 and the block's opening), so asking never reads the file again.
std::string TDocumentos::De(const TRegistro& r) {
  std::vector<std::string> nomes;  // from the record up to its document
  for (const TRegistro* at = &r; at != nullptr;) {
    if (const TIdentificacaoDoRegistro* id = IdentificacaoDe(at->reg())) nomes.push_back(Nome(*id, *at));
    at = at->pai() < 0 ? nullptr : records_.Guardado(static_cast<size_t>(at->pai()));
  }
  std::string out;
  for (auto it = nomes.rbegin(); it != nomes.rend(); ++it) out += (out.empty() ? "" : ", ") + *it;
  return out;
}

}  // namespace sped_check::detail
