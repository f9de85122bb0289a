// Checks a whole EFD ICMS/IPI file as the tax authority's validator does before it accepts one:
// the layout of each line and block, the counts, the records that must agree with each other, and
// the contents the validator refuses (codes of another state, missing units, invalid registrations,
// access keys that do not match their document). Each finding carries the validator's severity:
// an error means the validator refuses the file, a warning that it accepts it with a notice.
// Depends on nothing of the ERP or the database: it reads the bytes as written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sped_check {

enum class TSeveridade { kErro, kAdvertencia };  // error: the validator refuses the file; warning: accepts with a notice

//! One broken rule at one place of the file.
struct TAchado {
  TSeveridade severidade;
  std::string regra;     // stable rule id, one of the constants below (kRegraE111Uf, ...)
  std::string registro;   // "E111"; empty when the finding is about the whole file
  long long linha = 0;   // 1-based line number in the file; 0 for the whole file
  std::string campo;    // "COD_AJ_APUR"; empty when no single field is at fault
  std::string valor;    // the offending value as UTF-8
  std::string mensagem;  // Portuguese, what is wrong (no ERP remedy: the caller adds that)
  // What the clerk looks up in the ERP: the document the record belongs to (or is), from its
  // parents in the file: "nota modelo 55 série 1 nº 123 chave 3524..., item 2 produto 000001", the
  // participant or item code of block 0; empty for a record of no document.
  std::string documento{};
  long long vezes = 1;             // lines with this same finding, folded into this one
  std::vector<long long> linhas{};  // the first of them (at most kPrimeirasLinhas), `line` first
};

//! How many lines of a repeated finding are named, and how many characters of a value are echoed:
//! a field of megabytes is shown by its start and its size.
inline constexpr std::size_t kPrimeirasLinhas = 5;
inline constexpr std::size_t kValorMostrado = 100;

struct TRelatorio {
  std::vector<TAchado> achados;  // in the order of the file's lines, rule by rule
  std::string uf;                 // the company's state as 0000 gives it (the remedies name its tables)
  std::size_t Erros() const;
  std::size_t Advertencias() const;
};

// Stable ids of the rules. Callers map them to remedies, so an id never changes once published.
inline constexpr char kRegraArquivo[] = "ARQUIVO";                             // unreadable, empty, not CR LF
inline constexpr char kRegraCodificacao[] = "CODIFICACAO";  // binary bytes, a BOM, UTF-8 where Windows-1252 is due
inline constexpr char kRegraLinha[] = "LINHA";                                 // a line without the |REG|...| form
inline constexpr char kRegraCampos[] = "CAMPOS";                               // number of fields of a record
inline constexpr char kRegraFormato[] = "FORMATO";                             // digits, dates, decimals of a field
inline constexpr char kRegraBlocos[] = "BLOCOS";                               // block order, opening, closing, IND_MOV
inline constexpr char kRegraContagem[] = "CONTAGEM";                           // xx990 and 9999 line counts
inline constexpr char kRegra9900[] = "9900";                                   // record counts of block 9
inline constexpr char kRegraPeriodo[] = "0000_PERIODO";                        // DT_INI and DT_FIN of 0000
inline constexpr char kRegraCodVer[] = "0000_COD_VER";                         // layout version in force for DT_INI
inline constexpr char kRegra0000Cnpj[] = "0000_CNPJ";                          // CNPJ or CPF of the company
inline constexpr char kRegra0000Ie[] = "0000_IE";                              // IE valid for the company's state
inline constexpr char kRegra0000CodMun[] = "0000_COD_MUN";                     // IBGE code of the company's state
inline constexpr char kRegra0150CodMun[] = "0150_COD_MUN";                     // IBGE code of the participant's state
inline constexpr char kRegraMunicipioDesconhecido[] = "COD_MUN_DESCONHECIDO";  // well formed, not in the list
inline constexpr char kRegra0150Cnpj[] = "0150_CNPJ";                          // CNPJ or CPF of a participant
inline constexpr char kRegra0150End[] = "0150_END";                            // participant's address
inline constexpr char kRegra0200Unid[] = "0200_UNID";                          // item's unit
inline constexpr char kRegraC170Unid[] = "C170_UNID";                          // document item's unit
inline constexpr char kRegraReferencias[] = "REFERENCIAS";            // 0150, 0190, 0200, 0400 named and defined
inline constexpr char kRegraDocumentos[] = "DOCUMENTOS";              // situation, NFC-e, CFOP direction, bills
inline constexpr char kRegraTotaisC100C190[] = "TOTAIS_C100_C190";    // document and items against analytic records
inline constexpr char kRegraChaveDv[] = "CHAVE_DV";                   // check digit of an access key
inline constexpr char kRegraChaveDocumento[] = "CHAVE_DOCUMENTO";     // key against model, series, number, emitter
inline constexpr char kRegraValorNegativo[] = "VALOR_NEGATIVO";       // a negative amount the layout forbids
inline constexpr char kRegraDataDocumento[] = "DATA_DOCUMENTO";       // a document dated after DT_FIN
inline constexpr char kRegraE110[] = "E110";                          // debits, adjustments and balance
inline constexpr char kRegraE110Creditos[] = "E110_CREDITOS";         // credits over C190, C590, D190, D590
inline constexpr char kRegraE111Uf[] = "E111_UF";                     // COD_AJ_APUR of another state
inline constexpr char kRegraE111IcmsProprio[] = "E111_ICMS_PROPRIO";  // third character 0
inline constexpr char kRegraE111Tipo[] = "E111_TIPO";                 // fourth character 0 to 5
inline constexpr char kRegraE210[] = "E210";                          // ICMS-ST balance per state
inline constexpr char kRegraInventario[] = "INVENTARIO";              // H005 total and H020 by motive
inline constexpr char kRegraBloco1[] = "BLOCO_1";                     // 1010 indicators against block 1
// The rules read from the guide's tables of records and fields.
inline constexpr char kRegraObrigatorio[] = "OBRIGATORIO";                    // a mandatory field left empty
inline constexpr char kRegraTamanho[] = "TAMANHO";                            // a field longer (or shorter) than its size
inline constexpr char kRegraValores[] = "VALORES";                            // a value outside the field's closed list
inline constexpr char kRegraOcorrencia[] = "OCORRENCIA";                      // a record twice where it stands once
inline constexpr char kRegraHierarquia[] = "HIERARQUIA";                      // a child without its parent, or out of order
inline constexpr char kRegraRegistroObrigatorio[] = "REGISTRO_OBRIGATORIO";  // a record the file or block needs
inline constexpr char kRegraInventarioFevereiro[] = "H005_FEVEREIRO";  // February without the 31/12 inventory
// The guide's statements on contents and between records that real ERP data breaks most.
inline constexpr char kRegra0150Ie[] = "0150_IE";                     // IE valid for the participant's state
inline constexpr char kRegraChaveObrigatoria[] = "CHAVE_OBRIGATORIA";  // NF-e and CT-e without access key
inline constexpr char kRegraDataEntradaSaida[] = "C100_DT_E_S";       // DT_E_S before DT_DOC
inline constexpr char kRegraCstValores[] = "CST_VALORES";             // CST against base, rate, ICMS, reduction
inline constexpr char kRegraUnidadeConversao[] = "C170_UNID_0220";    // document unit without its 0220
inline constexpr char kRegraH010Unid[] = "H010_UNID";                 // inventory unit other than UNID_INV
inline constexpr char kRegraDataPeriodo[] = "DATA_PERIODO";           // E100, E200, E300, E500 within 0000
inline constexpr char kRegraH005DtInv[] = "H005_DT_INV";              // inventory date and when it may be shown
inline constexpr char kRegraE116[] = "E116";                          // obligations against E110
inline constexpr char kRegraE200[] = "E200";                          // an E200 for each state with ICMS-ST
inline constexpr char kRegraE250[] = "E250";                          // ICMS-ST obligations against E210
inline constexpr char kRegraE310[] = "E310";                          // DIFAL/FCP balance
inline constexpr char kRegraE520[] = "E520";                          // IPI balance
inline constexpr char kRegraC400[] = "C400_TOTAIS";                   // reduction Z totals
inline constexpr char kRegraG110[] = "G110";                          // CIAP: G001 with movement and G110 sums
inline constexpr char kRegraDocumentoCodMun[] = "DOCUMENTO_COD_MUN";  // IBGE codes in D100 and C500
inline constexpr char kRegraC100VlDoc[] = "C100_VL_DOC";              // VL_DOC against C190's VL_OPR (warning)
inline constexpr char kRegraCodigoAjuste[] = "COD_AJ";                // adjustment codes of the document records
// The guide's statements on single fields of blocks 0, C and D (amounts above zero and keys of the
// other blocks too).
inline constexpr char kRegraValorPositivo[] = "VALOR_POSITIVO";       // a number or amount that must be above zero
inline constexpr char kRegraDataRelacao[] = "DATA_RELACAO";           // a date before DT_INI or out of order with another
inline constexpr char kRegraComparacao[] = "COMPARACAO";              // a range's start after its end, a part above its whole
inline constexpr char kRegraC405GtFin[] = "C405_GT_FIN";              // grand total below the day's sale (warning)
inline constexpr char kRegraPreenchimento[] = "PREENCHIMENTO_CONDICIONAL";  // a field filled or empty by another
inline constexpr char kRegraSomaRegistros[] = "SOMA_REGISTROS";       // a total against its children or items
inline constexpr char kRegraCfopRegistro[] = "CFOP_REGISTRO";         // a CFOP the record or its document does not take
inline constexpr char kRegraChaveRegistro[] = "CHAVE_REGISTRO";       // a record twice with the same key
inline constexpr char kRegraRegistroIndevido[] = "REGISTRO_INDEVIDO";  // a record of another operation or profile
inline constexpr char kRegraIdentificacao[] = "IDENTIFICACAO";        // CNPJ, CPF, IE, municipality, UF of other records
inline constexpr char kRegraC100Repetido[] = "C100_REPETIDO";         // two printed notes of one number (warning)
// The guide's statements on the records of blocks E, G, H, K and 1, field against field.
inline constexpr char kRegraCampoCondicional[] = "CAMPO_CONDICIONAL";  // a field another one asks for or forbids
inline constexpr char kRegraDataRegistro[] = "DATA_REGISTRO";          // dates against 0000, K100 or the record
inline constexpr char kRegraMesRef[] = "MES_REF";                      // E250, E316, 1926 month of reference
inline constexpr char kRegraAjustesApuracao[] = "AJUSTES_APURACAO";    // E210 and E310 totals of E220 and E311
inline constexpr char kRegraE300[] = "E300";                           // DIFAL/FCP of C101, D101 by state
inline constexpr char kRegraE316[] = "E316";                           // DIFAL/FCP obligations against E310
inline constexpr char kRegraSomasBloco1[] = "SOMAS_BLOCO_1";           // block 1 totals of their children
inline constexpr char kRegraInventarioSt[] = "INVENTARIO_ST";          // H005 of motive 06 for ICMS-ST refunds
inline constexpr char kRegraItemBlocoK[] = "K_ITEM";                   // kind of item of block K, item of its parent
inline constexpr char kRegraCodigoTabela[] = "CODIGO_TABELA";          // a CST outside its table, a CFOP of no CFOP's form
inline constexpr char kRegraCfopDesconhecido[] = "CFOP_DESCONHECIDO";  // well formed, not in the table, or a title
inline constexpr char kRegraGiaf[] = "GIAF";                         // incentives' guides (1960, 1970, 1975, 1980)

//! One row of the rule table: its id, the severity its findings carry and what it checks.
struct TRegra {
  const char* id;
  TSeveridade severidade;
  const char* descricao;  // Portuguese, one line
};

// Warnings are what the validator accepts with a notice: a document whose value is not its analytic
// records' operations, a February without the inventory of 31 December, a reduction Z whose grand
// total is below its day's sale (a printer restarted), and two printed notes of one number. A code
// outside a table the guide makes binding (municipalities, CFOP) is an error: the table is the
// program's data, kept current.
inline constexpr TRegra kRegras[] = {
    {kRegraArquivo, TSeveridade::kErro,
     "arquivo legível e completo, do 0000 na primeira linha ao 9999, com linhas que terminam em CR LF"},
    {kRegraCodificacao, TSeveridade::kErro, "arquivo de texto em Windows-1252, sem BOM, sem UTF-8 e sem bytes binários"},
    {kRegraLinha, TSeveridade::kErro, "linha sem a forma |REG|...| ou de bloco desconhecido"},
    {kRegraCampos, TSeveridade::kErro, "número de campos do registro no leiaute do período"},
    {kRegraFormato, TSeveridade::kErro, "forma do campo: dígitos, data ddmmyyyy, decimais"},
    {kRegraBlocos, TSeveridade::kErro, "blocos do leiaute, na ordem, abertos e fechados, com IND_MOV coerente"},
    {kRegraContagem, TSeveridade::kErro, "linhas declaradas nos registros xx990 e 9999"},
    {kRegra9900, TSeveridade::kErro, "quantidade de linhas de cada registro no 9900"},
    {kRegraPeriodo, TSeveridade::kErro, "DT_INI e DT_FIN do 0000"},
    {kRegraCodVer, TSeveridade::kErro, "COD_VER do 0000 é o do leiaute em vigor em DT_INI"},
    {kRegra0000Cnpj, TSeveridade::kErro, "CNPJ ou CPF do 0000 com dígitos verificadores válidos"},
    {kRegra0000Ie, TSeveridade::kErro, "IE do 0000 válida para a UF do 0000"},
    {kRegra0000CodMun, TSeveridade::kErro, "COD_MUN do 0000: código IBGE de 7 dígitos da UF, dígito válido"},
    {kRegra0150CodMun, TSeveridade::kErro, "COD_MUN do 0150: código IBGE de 7 dígitos de uma UF, dígito válido"},
    {kRegraMunicipioDesconhecido, TSeveridade::kErro, "COD_MUN bem formado que não está na tabela de municípios do IBGE"},
    {kRegra0150Cnpj, TSeveridade::kErro, "CNPJ ou CPF do 0150 com dígitos verificadores válidos"},
    {kRegra0150End, TSeveridade::kErro, "END do 0150 preenchido"},
    {kRegra0200Unid, TSeveridade::kErro, "UNID_INV do 0200 preenchida"},
    {kRegraC170Unid, TSeveridade::kErro, "UNID do C170 preenchida"},
    {kRegraReferencias, TSeveridade::kErro, "participantes, unidades, itens e naturezas citados existem no bloco 0"},
    {kRegraDocumentos, TSeveridade::kErro, "situação, modelo, CFOP e faturas coerentes com o documento"},
    {kRegraTotaisC100C190, TSeveridade::kErro, "totais do documento iguais aos dos registros analíticos e itens"},
    {kRegraChaveDv, TSeveridade::kErro, "chave de acesso de 44 posições com dígito verificador válido"},
    {kRegraChaveDocumento, TSeveridade::kErro, "chave de acesso com modelo, série, número e emitente do registro"},
    {kRegraValorNegativo, TSeveridade::kErro, "valor negativo em campo que o leiaute não admite negativo"},
    {kRegraDataDocumento, TSeveridade::kErro, "data do documento posterior a DT_FIN do 0000"},
    {kRegraE110, TSeveridade::kErro, "débitos, ajustes e saldos do E110"},
    {kRegraE110Creditos, TSeveridade::kErro,
     "VL_TOT_CREDITOS do E110 e o ICMS das entradas de C190, C590, D190 e D590"},
    {kRegraE111Uf, TSeveridade::kErro, "COD_AJ_APUR do E111 da UF do 0000"},
    {kRegraE111IcmsProprio, TSeveridade::kErro, "COD_AJ_APUR do E111 de ICMS próprio (terceiro caractere 0)"},
    {kRegraE111Tipo, TSeveridade::kErro, "COD_AJ_APUR do E111 de tipo 0 a 5 (quarto caractere)"},
    {kRegraE210, TSeveridade::kErro, "um E200 por UF e saldos do E210"},
    {kRegraInventario, TSeveridade::kErro, "total do H005 e H020 pelo motivo do inventário"},
    {kRegraBloco1, TSeveridade::kErro, "indicadores do 1010 coerentes com o bloco 1"},
    // The rules read from the guide's tables of records and fields.
    {kRegraObrigatorio, TSeveridade::kErro, "campo obrigatório do registro preenchido"},
    {kRegraTamanho, TSeveridade::kErro, "campo dentro do tamanho do leiaute (exato ou máximo, em caracteres)"},
    {kRegraValores, TSeveridade::kErro, "campo com um dos valores válidos que o leiaute enumera"},
    {kRegraOcorrencia, TSeveridade::kErro, "registro que o leiaute admite uma vez no arquivo ou sob o pai uma só vez"},
    {kRegraHierarquia, TSeveridade::kErro, "registro filho depois do seu registro pai, na ordem do leiaute"},
    {kRegraRegistroObrigatorio, TSeveridade::kErro, "registros obrigatórios do arquivo e de cada bloco com dados"},
    {kRegraInventarioFevereiro, TSeveridade::kAdvertencia,
     "arquivo de fevereiro com o H005 do inventário de 31/12 do ano anterior, motivo 01 (advertência do validador)"},
    // The guide's statements on contents and between records that real ERP data breaks most.
    {kRegra0150Ie, TSeveridade::kErro, "IE do 0150 válida para a UF do município do participante"},
    {kRegraChaveObrigatoria, TSeveridade::kErro,
     "chave de acesso da NF-e, NFC-e e CT-e cancelados ou denegados e da NF3e"},
    {kRegraDataEntradaSaida, TSeveridade::kErro,
     "DT_E_S do C100 e do C500 igual ou posterior a DT_DOC"},
    {kRegraCstValores, TSeveridade::kErro,
     "CST do ICMS coerente com base, alíquota e ICMS (C170 de saída, C490) e com VL_RED_BC (C190)"},
    {kRegraUnidadeConversao, TSeveridade::kErro,
     "unidade do C170 (e dos C180 a C880 que citam um item) diferente da UNID_INV do item com o seu 0220 (exceto uso e "
     "consumo)"},
    {kRegraH010Unid, TSeveridade::kErro, "UNID do H010 igual à UNID_INV do 0200 do item"},
    {kRegraDataPeriodo, TSeveridade::kErro,
     "períodos do E100, E200, E300 e E500 dentro do 0000, sem lacuna nem sobreposição"},
    {kRegraH005DtInv, TSeveridade::kErro,
     "DT_INV do H005 até DT_FIN, e inventário de MOT_INV 01 até o 2º mês seguinte a DT_INV"},
    {kRegraE116, TSeveridade::kErro, "soma do VL_OR dos E116 igual a VL_ICMS_RECOLHER + DEB_ESP do E110"},
    {kRegraE200, TSeveridade::kErro, "um E200 para cada UF com ICMS-ST nos registros analíticos"},
    {kRegraE250, TSeveridade::kErro, "soma do VL_OR dos E250 igual a VL_ICMS_RECOL_ST + DEB_ESP_ST do E210"},
    {kRegraE310, TSeveridade::kErro, "saldos da apuração do DIFAL/FCP no E310"},
    {kRegraE520, TSeveridade::kErro, "débitos, créditos e saldos da apuração do IPI no E520"},
    {kRegraC400, TSeveridade::kErro, "VL_BRT do C405 e totalizadores do C420 iguais às suas parcelas"},
    {kRegraG110, TSeveridade::kErro, "G001 com movimento tem G110; somas do G110"},
    {kRegraDocumentoCodMun, TSeveridade::kErro,
     "COD_MUN_ORIG e COD_MUN_DEST do D100, COD_MUN_DEST do C500: códigos IBGE de 7 dígitos"},
    {kRegraC100VlDoc, TSeveridade::kAdvertencia, "VL_DOC do C100 e a soma do VL_OPR dos seus C190"},
    {kRegraCodigoAjuste, TSeveridade::kErro, "COD_AJ dos ajustes de documento na estrutura da tabela 5.3 da UF do 0000"},
    // The guide's statements on single fields of blocks 0, C and D.
    {kRegraValorPositivo, TSeveridade::kErro, "número, quantidade ou valor que o leiaute exige maior que zero"},
    {kRegraDataRelacao, TSeveridade::kErro,
     "data não anterior a DT_INI do 0000 ou na ordem de outra data (vencimento, documento, intervalo)"},
    {kRegraComparacao, TSeveridade::kErro,
     "início de intervalo até o fim, cancelados até o total, GT_FIN até VL_BRT, itens numerados em sequência"},
    {kRegraC405GtFin, TSeveridade::kAdvertencia,
     "GT_FIN do C405 menor que VL_BRT, aceito se o ECF reiniciou (advertência do validador)"},
    {kRegraPreenchimento, TSeveridade::kErro,
     "campo preenchido ou vazio conforme outro campo do registro, do registro pai ou do 0000"},
    {kRegraSomaRegistros, TSeveridade::kErro,
     "total do registro igual à soma dos filhos, e registro analítico igual aos itens do mesmo CST, CFOP e alíquota"},
    {kRegraCfopRegistro, TSeveridade::kErro, "CFOP do grupo que o registro ou o seu documento admite"},
    {kRegraChaveRegistro, TSeveridade::kErro, "registro uma só vez para a sua chave, no arquivo ou sob o pai"},
    {kRegraRegistroIndevido, TSeveridade::kErro,
     "registro que a operação do documento (entrada, saída) ou o perfil do 0000 não apresenta"},
    {kRegraIdentificacao, TSeveridade::kErro,
     "CNPJ, CPF, IE, município e UF dos registros além do 0000 e do 0150 (contabilista, coleta, entrega, transporte)"},
    {kRegraC100Repetido, TSeveridade::kAdvertencia,
     "dois C100 de modelo que não 55 ou 65 com IND_EMIT, COD_SIT, COD_PART, SER e NUM_DOC iguais (advertência do "
     "validador)"},
    // The guide's statements on the records of blocks E, G, H, K and 1, field against field.
    {kRegraCampoCondicional, TSeveridade::kErro,
     "campo que outro campo torna obrigatório ou proíbe (H010 COD_PART com IND_PROP 1 ou 2, processos, ordens)"},
    {kRegraDataRegistro, TSeveridade::kErro,
     "datas dos blocos K e 1 dentro do período do 0000 ou do K100, ou antes do seu início"},
    {kRegraMesRef, TSeveridade::kErro, "MES_REF do E250, E316 e 1926 até o mês do arquivo"},
    {kRegraAjustesApuracao, TSeveridade::kErro, "totais de ajustes do E210 e do E310 iguais aos E220 e E311"},
    {kRegraE300, TSeveridade::kErro,
     "um E300 para cada UF com DIFAL ou FCP de destino nos C101 e D101, e os totais do E310 desses documentos"},
    {kRegraE316, TSeveridade::kErro, "soma do VL_OR dos E316 igual ao DIFAL e ao FCP a recolher do E310"},
    {kRegraSomasBloco1, TSeveridade::kErro,
     "totais do 1200, 1250, 1300 e 1920 iguais aos dos seus registros filhos, o 1255 aos ressarcimentos e "
     "complementos do bloco C do seu motivo, e o 1920 aos ajustes dos documentos da sub-apuração"},
    {kRegraInventarioSt, TSeveridade::kErro,
     "inventário de motivo 06 do dia anterior ao período quando há ressarcimento ou complementação do ICMS-ST"},
    {kRegraItemBlocoK, TSeveridade::kErro,
     "tipo do item (0200) que o registro do bloco K admite, e insumo diferente do produto resultante"},
    {kRegraCodigoTabela, TSeveridade::kErro,
     "CST_ICMS, CST_IPI, CST_PIS e CST_COFINS das suas tabelas, CFOP de quatro dígitos iniciado por 1, 2, 3, 5, 6 ou 7, "
     "COD_MOD da tabela 4.1.1, COD_TOT_PAR da tabela 4.4.6 e CEST da estrutura da sua tabela"},
    {kRegraCfopDesconhecido, TSeveridade::kErro,
     "CFOP bem formado que não está na tabela de CFOP (Ajuste SINIEF 07/01) ou é o título de um grupo dela"},
    {kRegraGiaf, TSeveridade::kErro,
     "GIAF (1960, 1970, 1975, 1980): parcelas até o seu total, créditos presumidos até o percentual, deduções e "
     "saldos, e a dedução igual ao ajuste do E111 da sub-apuração"},
};

//! Every rule the checker applies, one row each (the rows of kRegras).
const std::vector<TRegra>& Regras();

//! Which rules run: the layout of lines and blocks only (a writer's test file that fills only
//! some records), or every rule (a file to be delivered).
enum class TEscopo { kLeiaute, kArquivoCompleto };

//! Checks a whole file as written (Windows-1252, CR LF). Never throws for bad content.
TRelatorio ChecarBytesSped(std::string_view bytes);
//! The same, with only the rules of the scope.
TRelatorio ChecarBytesSped(std::string_view bytes, TEscopo scope);
//! Reads and checks a file; a missing/unreadable file is an error finding.
TRelatorio ChecarArquivoSped(const std::filesystem::path& file);

//! One line for a person: "linha 57, nota modelo 55 série 1 nº 123, item 1: C170 <message>
//! [campo UNID, valor "CX"] (3 vezes, linhas 57, 60, 63)"; the message alone for the whole file.
std::string Descrever(const TAchado& finding);

}  // namespace sped_check
