/*
 * Turns the SPED check's findings and the file writer's check messages into log lines in
 * Portuguese that name the company, the place in the file, the fault and what to correct in the
 * ERP. A finding's remedy comes from the table of layout rules (kRemediosDoLeiaute) when a row
 * matches its rule, record and field, then from the per-rule table (kRemedios), and otherwise
 * falls back to the agent's own remedy. A writer's message is matched by its leading text against
 * kRemediosEscritor, with a general remedy when no row matches. All tables are searched front to
 * back and the first match wins, so a narrower row must stay above a wider one.
 */
#include "agent/sped_remedios.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "foundation/format.h"

namespace {

// Faults of the file's form (line layout, counts, blocks) are the agent's, not the data's.
constexpr std::string_view kRemedioDoAgente =
    "envie este arquivo ao suporte do agente: a falha não vem de um cadastro do ERP";

// Each rule of the check and what the ERP's user corrects so that the next file passes. `falta`,
// when given, replaces the checker's own description with one that names the ERP's source of the
// value; both texts may use {valor} (the value found) and {uf} (the company's state).
struct TRemedio {
  // Rule identifier, compared for equality with the finding's `regra`.
  std::string_view regra;
  // Empty: DescreverAchado uses the checker's own message instead.
  std::string_view falta;
  // Always filled through Preencher, so it may name any of {valor}, {uf}, {campo} and {registro}.
  std::string_view remedio;
};

// Searched linearly by RemedioDaRegra, so a rule listed twice only ever gets its first row. Every
// text goes through fmt::runtime formatting, so a stray brace or a placeholder other than the four
// Preencher supplies throws fmt::format_error when that finding is described.
constexpr TRemedio kRemedios[] = {
    // The file as a whole: what the agent writes is complete, CR LF and Windows-1252; a file that is
    // not was cut or converted on its way, or written by another program.
    {sped_check::kRegraArquivo, "",
     "gere o arquivo de novo e entregue-o como foi gravado, sem abri-lo num editor nem copiá-lo por FTP em modo "
     "texto (começa no 0000, termina no 9999, linhas em CR LF); se persistir, envie este arquivo ao suporte do "
     "agente"},
    {sped_check::kRegraCodificacao, "",
     "gere o arquivo de novo em Windows-1252 (ANSI), sem BOM, e não o converta ao copiar ou editar; se persistir, "
     "envie este arquivo ao suporte do agente"},
    {sped_check::kRegraE111Uf, "o código de ajuste {valor} do parâmetro 480 (SpedCod_AJ_Apur_ICMS) não é de {uf}",
     "informe um código da tabela 5.1.1 de {uf}"},
    {sped_check::kRegraE111IcmsProprio,
     "o código de ajuste {valor} do parâmetro 480 (SpedCod_AJ_Apur_ICMS) não é de ICMS próprio (terceiro "
     "caractere 0)",
     "informe um código da tabela 5.1.1 de {uf} de ICMS próprio"},
    {sped_check::kRegraE111Tipo,
     "o código de ajuste {valor} do parâmetro 480 (SpedCod_AJ_Apur_ICMS) não indica o tipo de ajuste (quarto "
     "caractere de 0 a 5)",
     "informe um código da tabela 5.1.1 de {uf} com o tipo de ajuste"},
    {sped_check::kRegra0200Unid, "", "informe a unidade tributada ou a embalagem no cadastro do produto"},
    {sped_check::kRegraC170Unid, "", "informe a unidade tributada ou a embalagem no cadastro do produto"},
    {sped_check::kRegra0000Ie, "", "corrija a inscrição estadual (RG/IE) no cadastro da empresa"},
    {sped_check::kRegra0000Cnpj, "", "corrija o CNPJ/CPF no cadastro da empresa"},
    {sped_check::kRegra0000CodMun, "",
     "informe o código IBGE da cidade da empresa no cadastro de cidades (sete dígitos, do estado da empresa)"},
    {sped_check::kRegra0150CodMun, "",
     "informe o código IBGE da cidade do participante no cadastro de cidades (sete dígitos, do estado da cidade)"},
    {sped_check::kRegraMunicipioDesconhecido, "",
     "corrija o código IBGE no cadastro de cidades: o código deve existir na tabela de municípios do IBGE (um "
     "município instalado depois da versão do agente pede a atualização do agente)"},
    {sped_check::kRegra0150Cnpj, "", "corrija o CNPJ/CPF no cadastro do cliente ou fornecedor"},
    {sped_check::kRegra0150End, "", "informe o endereço no cadastro do cliente, fornecedor ou adquirente"},
    {sped_check::kRegraChaveDv, "",
     "corrija a chave de acesso da nota no ERP (a chave da NF-e autorizada, com o dígito verificador)"},
    {sped_check::kRegraChaveDocumento, "",
     "corrija na nota a chave de acesso, o modelo, a série, o número ou o emitente, que devem concordar"},
    {sped_check::kRegraValorNegativo, "",
     "corrija na nota ou no item a quantidade ou o valor negativo (uma devolução é lançada como nota própria)"},
    {sped_check::kRegraDataDocumento, "", "corrija a data de emissão ou de entrada da nota"},
    {sped_check::kRegraCodVer, "", "atualize o agente: a versão do leiaute não é a vigente para o período"},
    {sped_check::kRegraPeriodo, "", "confira o período do SPED e a data do computador"},
    {sped_check::kRegraTotaisC100C190, "", "confira os totais e os tributos dos itens da nota no ERP"},
    {sped_check::kRegraE110, "", "confira os lançamentos de ICMS do período e o parâmetro 480 (SpedCod_AJ_Apur_ICMS)"},
    {sped_check::kRegraE110Creditos, "",
     "confira os créditos de ICMS do período e os parâmetros do SPED de aproveitamento de crédito "
     "(SpedAproveitaCreditoICMS, SpedCFOPsAproveitaCreditoICMS): uma entrada sem crédito vai sem ICMS"},
    {sped_check::kRegraE210, "", "confira o ICMS-ST das notas do período por estado"},
    {sped_check::kRegraInventario, "", "confira o inventário do período (quantidades, custos e motivo)"},
    {sped_check::kRegraBloco1, "", "confira os parâmetros do SPED de cartões (SpedGeraCartoes) e os recebimentos"},
    {sped_check::kRegraReferencias, "",
     "confira os cadastros usados pelas notas do período (participante, "
     "produto, unidade, natureza da operação)"},
    {sped_check::kRegraDocumentos, "", "confira a situação, o modelo e o CFOP das notas do período"},
    // The guide's statements on contents and between records.
    {sped_check::kRegra0150Ie, "",
     "corrija a inscrição estadual (RG/IE) no cadastro do cliente ou fornecedor, ou a cidade dele: a IE deve ser da "
     "UF da cidade; um participante isento fica com a IE em branco, não \"ISENTO\""},
    {sped_check::kRegraChaveObrigatoria, "",
     "informe na nota (NF-e ou CT-e) a chave de acesso de 44 dígitos do documento autorizado"},
    {sped_check::kRegraDataEntradaSaida, "",
     "corrija na nota de entrada a data de entrada, que não pode faltar nem ser anterior à emissão"},
    {sped_check::kRegraCstValores, "",
     "corrija no item da nota ou no cadastro do produto o CST do ICMS, a base, a alíquota ou o ICMS, que devem "
     "concordar (CST x40/x41/x50/x60 sem ICMS; x00/x10/x70 com alíquota; x20/x70 com redução de base)"},
    {sped_check::kRegraUnidadeConversao, "",
     "cadastre no produto a conversão da unidade da nota para a unidade de estoque (fator de conversão) ou "
     "corrija a unidade do item da nota"},
    {sped_check::kRegraH010Unid, "",
     "corrija a unidade do produto no inventário para a unidade de estoque do cadastro"},
    {sped_check::kRegraDataPeriodo, "", "confira o período do SPED: as apurações devem cobrir o mês inteiro"},
    {sped_check::kRegraH005DtInv, "",
     "confira a data e o motivo do inventário nos parâmetros do SPED (SpedGeraInventario): o inventário de fim de "
     "período só vai no arquivo de até dois meses depois da data dele"},
    {sped_check::kRegraInventarioFevereiro, "",
     "cadastre o inventário de 31 de dezembro e ligue a geração do inventário nos parâmetros do SPED "
     "(SpedGeraInventario): o arquivo de fevereiro o apresenta (aceito pelo validador com aviso)"},
    {sped_check::kRegraE116, "",
     "confira as obrigações do ICMS a recolher do período (guia, código de receita e vencimento) na apuração"},
    {sped_check::kRegraE200, "",
     "confira o ICMS-ST das notas e a UF das cidades dos clientes e fornecedores: cada UF com ICMS-ST tem a sua "
     "apuração"},
    {sped_check::kRegraE250, "",
     "confira as obrigações do ICMS-ST a recolher do período por estado (guia, código de receita e vencimento): "
     "o ICMS-ST devido a outra UF tem o código 999 e o código de receita dessa UF (tabela TSpdReceitaST); o da UF "
     "da empresa, o código 001, 002 ou 006 (IcmsStCodObrigacao nos parâmetros do SPED)"},
    {sped_check::kRegraE310, "", "confira o DIFAL e o FCP das notas do período por estado"},
    {sped_check::kRegraE520, "", "confira o IPI das notas do período e os ajustes da apuração do IPI"},
    {sped_check::kRegraC400, "", "confira as reduções Z do período (venda bruta e totalizadores por alíquota)"},
    {sped_check::kRegraG110, "", "confira o CIAP do período (bens do ativo e parcelas apropriadas)"},
    {sped_check::kRegraDocumentoCodMun, "",
     "informe o código IBGE das cidades de origem e destino do frete, ou de destino da conta de energia, no "
     "documento ou no cadastro de cidades"},
    {sped_check::kRegraC100VlDoc, "",
     "confira o valor total da nota e os valores dos itens (aceito pelo validador com aviso)"},
    {sped_check::kRegraCodigoAjuste, "",
     "informe no ajuste da nota um código da tabela 5.3 de {uf} (dez posições, começando por {uf})"},
    // The guide's statements on single fields of blocks 0, C and D.
    {sped_check::kRegraValorPositivo, "",
     "corrija no ERP o dado de onde vem o campo {campo} do registro {registro} (número, quantidade, fator de "
     "conversão ou valor): zero não é aceito"},
    {sped_check::kRegraDataRelacao, "",
     "corrija no ERP a data de onde vem o campo {campo} do registro {registro} (vencimento de parcela, data do "
     "documento referenciado ou de alteração), que deve estar na ordem das datas do documento e do período"},
    {sped_check::kRegraComparacao, "",
     "corrija no ERP os números do registro {registro}: o inicial não passa do final, nem os cancelados do total, "
     "e os itens de uma nota são numerados 1, 2, 3..."},
    {sped_check::kRegraC405GtFin, "",
     "confira o grande total e a venda bruta da redução Z no ERP (aceito pelo validador com aviso se o ECF foi "
     "reiniciado)"},
    {sped_check::kRegraPreenchimento, "",
     "corrija no ERP o dado de onde vem o campo {campo} do registro {registro}: se ele é informado depende de outro "
     "campo (país do participante, atividade da empresa, tipo do item, modelo ou situação do documento, CST)"},
    {sped_check::kRegraSomaRegistros, "",
     "confira os totais e os itens do documento ({registro}) no ERP: o total é a soma dos itens de mesmo CST, CFOP "
     "e alíquota"},
    {sped_check::kRegraCodigoTabela, "",
     "corrija no item da nota, no cadastro do produto ou na natureza de operação o código ({valor}): o CST do ICMS "
     "é a origem (0 a 8) seguida da tributação, os CST do IPI, do PIS e da COFINS são os das suas tabelas, o "
     "CFOP tem quatro dígitos iniciados por 1, 2, 3 (entrada), 5, 6 ou 7 (saída), o modelo do documento é o da "
     "tabela 4.1.1, o totalizador da redução Z o da tabela 4.4.6 e o CEST do produto o da tabela do CEST"},
    {sped_check::kRegraCfopDesconhecido, "",
     "corrija o CFOP {valor} no cadastro de CFOP e na natureza de operação do ERP: o código deve existir na tabela "
     "de CFOP, e os terminados em 00 ou 50 são títulos de grupo, não códigos de operação (um código criado depois "
     "da versão do agente pede a atualização do agente)"},
    {sped_check::kRegraCfopRegistro, "",
     "corrija o CFOP do item ({registro}) no ERP ou na natureza de operação: o grupo (entrada 1/2/3, saída 5/6/7) "
     "é o da operação do documento"},
    {sped_check::kRegraChaveRegistro, "",
     "retire a repetição no ERP: o registro {registro} aparece duas vezes com os mesmos dados ({valor}), como uma "
     "embalagem do produto ou uma parcela da nota lançada duas vezes"},
    {sped_check::kRegraRegistroIndevido, "",
     "confira o perfil nos parâmetros do SPED da empresa e a operação (entrada ou saída) do documento de onde vem o "
     "registro {registro}"},
    {sped_check::kRegraC100Repetido, "",
     "confira no ERP se a nota {valor} foi lançada duas vezes (aceito pelo validador com aviso)"},
    {sped_check::kRegraIdentificacao, "",
     "corrija o CNPJ/CPF, a inscrição estadual, a cidade (código IBGE) ou a UF de onde vem o campo {campo} do "
     "registro {registro} (contabilista, transportador, local de coleta ou entrega)"},
    // The guide's statements on the records of blocks E, G, H, K and 1, field against field.
    {sped_check::kRegraCampoCondicional, "",
     "complete no ERP o dado que o outro campo pede: o cliente ou fornecedor de um item do inventário em poder de "
     "terceiros, a conta contábil do inventário (ContaInventario nos parâmetros do SPED) nos perfis A e B, o "
     "processo de uma guia, a ordem de produção"},
    {sped_check::kRegraDataRegistro, "",
     "corrija no ERP a data do estoque, da produção ou da exportação para dentro do período do SPED"},
    {sped_check::kRegraMesRef, "",
     "corrija o mês de referência da guia de ICMS-ST ou de DIFAL/FCP: não pode ser posterior ao mês do SPED"},
    {sped_check::kRegraAjustesApuracao, "",
     "confira os ajustes da apuração do ICMS-ST ou do DIFAL/FCP do período (códigos e valores)"},
    {sped_check::kRegraE300, "",
     "confira o DIFAL e o FCP das notas interestaduais a consumidor final e a cidade do cliente: cada UF de "
     "destino tem a sua apuração"},
    {sped_check::kRegraE316, "",
     "lance as guias do DIFAL e do FCP a recolher do período por estado (valor, código de receita e vencimento)"},
    {sped_check::kRegraSomasBloco1, "",
     "confira os créditos, os ressarcimentos e complementos do ICMS-ST por motivo, os tanques de combustível e as "
     "apurações em separado do período no ERP"},
    {sped_check::kRegraInventarioSt, "",
     "cadastre o inventário das mercadorias sujeitas à substituição tributária do último dia do mês anterior "
     "(motivo 06) e ligue a geração do inventário nos parâmetros do SPED (SpedGeraInventario)"},
    {sped_check::kRegraItemBlocoK, "",
     "corrija o tipo do item no cadastro do produto (mercadoria, matéria-prima, produto acabado...) ou o "
     "apontamento da produção: um insumo não é o próprio produto"},
    {sped_check::kRegraGiaf, "",
     "confira os valores da GIAF ({registro}) com o decreto concessivo do incentivo e o ajuste de dedução "
     "(E111) da sub-apuração"},
};

// The rules read from the guide's tables name a field; where the value comes from depends on the
// record (for a missing record, on the record missing, which the finding's value names). The
// first row whose rule and record match (an empty field: any field) gives the remedy; a rule with no
// row here falls back to kRemedios. The texts may also use {campo} and {registro}.
struct TRemedioDoLeiaute {
  // Empty: the row applies only to the four rules listed in RemedioDoLeiaute's kRegrasDoLeiaute;
  // otherwise the row applies only to that exact rule.
  std::string_view regra;
  std::string_view registro;  // the finding's record, or its value when it has no record
  std::string_view campo;     // empty: any field
  std::string_view remedio;
};

// Order decides the result. For example, a missing-field finding (kRegraObrigatorio) on 0005 FONE
// skips the kRegraReferencias rows, then matches the empty-rule row {"", "0005", "FONE"} before
// the generic kRegraObrigatorio row at the end. A missing record whose value is "0000" matches
// none of the named kRegraRegistroObrigatorio rows and gets the empty-rule "0000" row. A
// kRegraReferencias finding on C100 with a field not listed here matches nothing, because that
// rule is not a layout rule, and falls back to kRemedios.
constexpr TRemedioDoLeiaute kRemediosDoLeiaute[] = {
    // A code a document names that block 0 does not define: the register is missing or inactive in
    // the ERP. A code of block 0 itself repeated or named by no record is the agent's.
    {sped_check::kRegraReferencias, "0150", "", kRemedioDoAgente},
    {sped_check::kRegraReferencias, "0190", "", kRemedioDoAgente},
    {sped_check::kRegraReferencias, "0200", "", kRemedioDoAgente},
    {sped_check::kRegraReferencias, "", "COD_PART",
     "confira o cliente, fornecedor ou transportador {valor} do documento: deve estar cadastrado no ERP, com CNPJ/CPF "
     "e cidade"},
    {sped_check::kRegraReferencias, "", "COD_ITEM",
     "confira o produto {valor} do documento: deve estar cadastrado no ERP, com unidade e tipo do item"},
    {sped_check::kRegraReferencias, "", "UNID",
     "cadastre a unidade {valor} no cadastro de unidades de medida e confira a unidade do produto"},
    {sped_check::kRegraReferencias, "", "COD_NAT",
     "confira a natureza de operação {valor} da nota no cadastro de naturezas de operação"},
    {sped_check::kRegraValores, "0150", "COD_PAIS",
     "informe o país no cadastro do cliente ou fornecedor, ou da cidade dele: um código da tabela de países do BACEN "
     "(o Brasil é 1058)"},
    {sped_check::kRegraValores, "0000", "IND_PERFIL", "informe o perfil A, B ou C nos parâmetros do SPED da empresa"},
    {sped_check::kRegraValores, "0200", "TIPO_ITEM", "informe o tipo do item (00 a 10 ou 99) no cadastro do produto"},
    {sped_check::kRegraRegistroObrigatorio, "0005", "",
     "complete o endereço da empresa (logradouro, bairro, CEP) no cadastro da empresa"},
    {sped_check::kRegraRegistroObrigatorio, "0100", "",
     "informe o contabilista nos parâmetros do SPED da empresa (cadastro do contador)"},
    // Blocks E and G: the apportionments the company's activity and its documents call for.
    {sped_check::kRegraRegistroObrigatorio, "E500", "",
     "o estabelecimento industrial apura o IPI: confira o tipo de atividade da empresa e o IPI das notas"},
    {sped_check::kRegraRegistroObrigatorio, "E520", "", "confira o IPI das notas do período"},
    {sped_check::kRegraRegistroObrigatorio, "E310", "", "confira o DIFAL e o FCP das notas do período por estado"},
    {sped_check::kRegraRegistroObrigatorio, "H005", "",
     "confira o inventário do período e o parâmetro SPEDGERAINVENTARIO da empresa"},
    {"", "0000", "", "corrija o nome, o CNPJ/CPF, a UF e a inscrição estadual no cadastro da empresa"},
    {"", "0005", "FONE", "corrija o telefone (DDD e número, só dígitos, até 11) no cadastro da empresa"},
    {"", "0005", "", "corrija o nome fantasia, o endereço, o bairro, o CEP e o telefone no cadastro da empresa"},
    {"", "0100", "",
     "corrija o contabilista nos parâmetros do SPED (nome, CPF, CRC, e-mail, endereço e cidade do cadastro do "
     "contador)"},
    {"", "0150", "", "corrija o nome, o endereço, o bairro e os documentos no cadastro do cliente ou fornecedor"},
    {"", "0190", "", "corrija a abreviatura e a descrição no cadastro de unidades de medida"},
    {"", "0200", "", "corrija a descrição, a unidade, o tipo, o NCM e o gênero no cadastro do produto"},
    {"", "0220", "", "corrija as embalagens e os fatores de conversão no cadastro do produto"},
    {"", "C100", "", "confira na nota o participante, as datas, o modelo, a situação e os totais"},
    {"", "C170", "", "confira os itens da nota (produto, unidade, quantidade, CST, CFOP e valores)"},
    {"", "C190", "", "confira os itens da nota (CST, CFOP, alíquota e valores)"},
    {"", "D100", "", "confira o conhecimento de transporte do período (participante, datas, chave e valores)"},
    {"", "H005", "", "confira o inventário do período (data, motivo e valor)"},
    {"", "H010", "", "confira os itens do inventário (produto, unidade, quantidade e valores)"},
    {sped_check::kRegraObrigatorio, "", "",
     "preencha no ERP o dado de onde vem o campo {campo} do registro {registro}"},
    {sped_check::kRegraTamanho, "", "",
     "encurte no ERP o dado de onde vem o campo {campo} do registro {registro} até o tamanho do leiaute"},
    {sped_check::kRegraValores, "", "",
     "corrija no ERP o dado de onde vem o campo {campo} do registro {registro}: {valor} não é um valor aceito"},
};

// The rows of a named rule refine it for any rule; the rows of any rule (an empty `regra`) name a
// record's source only for the rules read from the guide's tables, whose findings say nothing more.
const TRemedioDoLeiaute* RemedioDoLeiaute(const sped_check::TAchado& achado) {
  // The rules whose findings carry only a record and a field, so the record's source in the ERP is
  // the only remedy that can be given.
  static constexpr std::string_view kRegrasDoLeiaute[] = {sped_check::kRegraObrigatorio, sped_check::kRegraTamanho,
                                                          sped_check::kRegraValores,
                                                          sped_check::kRegraRegistroObrigatorio};
  // Decides whether the empty-rule rows of the table may apply to this finding.
  const bool do_leiaute =
      std::find(std::begin(kRegrasDoLeiaute), std::end(kRegrasDoLeiaute), achado.regra) != std::end(kRegrasDoLeiaute);
  // A missing record is named by the finding's value; any other finding by its record.
  const std::string_view onde = achado.regra == sped_check::kRegraRegistroObrigatorio ? achado.valor : achado.registro;
  // First match wins, so the rows of a named rule placed earlier override the empty-rule rows and
  // the generic rows placed later.
  for (const TRemedioDoLeiaute& r : kRemediosDoLeiaute) {
    // An empty-rule row is skipped for any rule outside kRegrasDoLeiaute; a named row is skipped
    // for any other rule.
    if (r.regra.empty() ? !do_leiaute : r.regra != achado.regra) continue;
    // Empty registro or campo in the row works as a wildcard; both conditions must hold.
    if ((r.registro.empty() || r.registro == onde) && (r.campo.empty() || r.campo == achado.campo)) return &r;
  }
  // No row: RemedioDoAchado goes on to kRemedios.
  return nullptr;
}

// The writer's messages start with "(<block>-<record>)"; each record's data comes from one place.
struct TRemedioEscritor {
  // Compared against the start of the message only; "(C-" therefore covers every record of block
  // C.
  std::string_view inicio;  // the message starts with it
  // Searched anywhere in the message, byte for byte and case-sensitive: "Município" would not
  // match "município".
  std::string_view contem;  // and contains it (empty: any)
  std::string_view remedio;
};

// First match wins, so the two narrower "(0-0000)" rows must stay above the catch-all "(0-0000)"
// row. For example, "(0-0000) ENTIDADE: A inscrição estadual ... inválida!" stops at the first
// row.
constexpr TRemedioEscritor kRemediosEscritor[] = {
    {"(0-0000)", "inscrição estadual", "corrija a inscrição estadual (RG/IE) no cadastro da empresa"},
    {"(0-0000)", "município", "informe o código IBGE da cidade da empresa no cadastro de cidades"},
    {"(0-0000)", "", "corrija o CNPJ/CPF, a UF e a inscrição estadual no cadastro da empresa"},
    {"(0-0005)", "", "corrija o endereço e o CEP no cadastro da empresa"},
    {"(0-0015)", "", "corrija a inscrição estadual de substituto tributário da empresa"},
    {"(0-0100)", "", "corrija o contabilista nos parâmetros do SPED (cadastro do contador)"},
    {"(0-0150)", "", "corrija o CNPJ/CPF ou o nome no cadastro do cliente ou fornecedor"},
    {"(0-150)", "", "informe o endereço no cadastro do cliente, fornecedor ou adquirente"},
    {"(0-0200)", "", "corrija o NCM no cadastro do produto"},
    {"(C-", "", "confira as notas do período e o perfil nos parâmetros do SPED"},
    {"(D-", "", "confira os conhecimentos de transporte do período e o perfil nos parâmetros do SPED"},
    {"CHECAGEM INICIAL", "", "confira o período do SPED"},
};

// Used when no row of kRemediosEscritor matches.
constexpr std::string_view kRemedioEscritorPadrao = "confira os cadastros e os parâmetros do SPED da empresa";

// Fills the placeholders of a table text with the finding's value, field and record and the given
// state.
std::string Preencher(std::string_view texto, const sped_check::TAchado& achado, std::string_view uf) {
  // fmt::runtime is needed because the text is not a compile-time literal. All four named
  // arguments are always passed, so any text may use any of them. Braces inside the finding's
  // values are inserted as they are, not read as placeholders.
  return fmt::format(fmt::runtime(texto), fmt::arg("valor", achado.valor), fmt::arg("uf", uf),
                     fmt::arg("campo", achado.campo), fmt::arg("registro", achado.registro));
}

// Linear search over kRemedios; nullptr when the rule has no row.
const TRemedio* RemedioDaRegra(std::string_view regra) {
  for (const TRemedio& r : kRemedios)
    if (r.regra == regra) return &r;
  return nullptr;
}

}  // namespace

// For example, Nome "LOJA UM" and Codigo 1 give "Empresa LOJA UM (Id: 1): ". The trailing space
// lets callers append the rest directly.
std::string PrefixoEmpresa(const TEmpresaSped& empresa) {
  return Format("Empresa %s (Id: %d): ", empresa.Nome, empresa.Codigo);
}

// The layout table is tried before the per-rule table, so a matching layout row overrides the
// rule's general remedy. A rule found in neither table is reported as the agent's fault, not the
// data's.
std::string RemedioDoAchado(const sped_check::TAchado& achado, std::string_view uf) {
  if (const TRemedioDoLeiaute* l = RemedioDoLeiaute(achado)) return Preencher(l->remedio, achado, uf);
  if (const TRemedio* r = RemedioDaRegra(achado.regra)) return Preencher(r->remedio, achado, uf);
  return std::string(kRemedioDoAgente);
}

// The rule's row is looked up here only for its `falta` text; the remedy is chosen separately by
// RemedioDoAchado, which may pick a layout row instead.
std::string DescreverAchado(const sped_check::TAchado& achado, const TEmpresaSped& empresa) {
  const TRemedio* r = RemedioDaRegra(achado.regra);
  // Location text: record, line and document, each only when present.
  std::string onde;
  if (!achado.registro.empty()) onde = achado.registro + " ";
  // A line of 0 or less is unknown and left out.
  if (achado.linha > 0) onde += "linha " + std::to_string(achado.linha);
  if (!onde.empty() && onde.back() == ' ') onde.pop_back();
  // For example, document "nota modelo 55 série 1 nº 12, item 1" gives "C170 linha 57, nota modelo
  // 55 série 1 nº 12, item 1".
  if (!achado.documento.empty()) onde += ", " + achado.documento;
  // The rule's own description names the ERP source of the value and is filled with the company's
  // state. Without one, the checker's message is used as it stands.
  std::string falta = r != nullptr && !r->falta.empty() ? Preencher(r->falta, achado, empresa.UF) : achado.mensagem;
  // Only a finding repeated more than once gets the count, for example " (3 vezes)".
  if (achado.vezes > 1) falta += " (" + std::to_string(achado.vezes) + " vezes)";
  // The ": " after the location is added only when there is a location, so a finding with none
  // reads "Empresa ...: <fault>; <remedy>".
  return PrefixoEmpresa(empresa) + (onde.empty() ? "" : onde + ": ") + falta + "; " +
         RemedioDoAchado(achado, empresa.UF);
}

// The writer's message is kept whole; only the remedy is chosen.
std::string DescreverMensagemEscritor(const std::string& mensagem, const TEmpresaSped& empresa) {
  std::string_view remedio = kRemedioEscritorPadrao;
  for (const TRemedioEscritor& r : kRemediosEscritor) {
    // rfind with position 0 tests only whether the message starts with `inicio`.
    if (mensagem.rfind(r.inicio, 0) == 0 && (r.contem.empty() || mensagem.find(r.contem) != std::string::npos)) {
      remedio = r.remedio;
      break;
    }
  }
  // The message is followed directly by " O que corrigir no ERP: ", so it needs no trailing
  // separator of its own.
  return PrefixoEmpresa(empresa) + mensagem + " O que corrigir no ERP: " + std::string(remedio);
}
