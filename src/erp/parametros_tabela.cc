// The ERP's parameters as constant data. Descriptions are the texts the ERP's own screens show;
// the agent never displays them, and those the agent does not need are left empty.
#include "erp/parametros_tabela.h"

namespace {

constexpr TPadraoParametro Inteiro(int64_t valor) { return {TOrigemPadrao::Inteiro, valor, ""}; }
constexpr TPadraoParametro Texto(const char* valor) { return {TOrigemPadrao::Texto, 0, valor}; }
constexpr TPadraoParametro Logico(bool valor) { return {TOrigemPadrao::Logico, valor ? 1 : 0, ""}; }
constexpr TPadraoParametro Moeda(int64_t decimos_de_milesimo) { return {TOrigemPadrao::Moeda, decimos_de_milesimo, ""}; }
constexpr TPadraoParametro DataHoraDoRegistro() { return {TOrigemPadrao::DataHoraRegistro, 0, ""}; }
constexpr TPadraoParametro Segredo(int64_t qual) { return {TOrigemPadrao::Segredo, qual, ""}; }

}  // namespace

// name, default, scope, description; the comment is the ordinal.
const std::array<TDefinicaoParametro, ParametroCount> DefinicoesParametros = {{
    {"GerCaixaPadrao", Inteiro(1), epEmpresa, "Código do caixa padrão de trabalho"},  // 0
    {"GerMostraClientesAniversariantes", Inteiro(0), 0, "Exibir aniversariantes ao entrar no sistema"},  // 1
    {"GerZoomCrystal", Inteiro(150), epEstacao, "Tamanho padrão do zoom na Visualização de Relatórios"},  // 2
    {"GerPastaPadraoExportacaoRelatorios", Texto(""), epIdUsuario, "Pasta padrão para exportação de relatórios"},  // 3
    {"GerEstoqueNegativo", Logico(false), epEmpresa, ""},  // 4
    {"EstControlaEstoque", Logico(true), epEmpresa, ""},  // 5
    {"EstSubGrupoPadrao", Inteiro(0), epEmpresa, ""},  // 6
    {"EstClassePadrao", Inteiro(0), epEmpresa, ""},  // 7
    {"EstMarcaPadrao", Inteiro(0), epEmpresa, ""},  // 8
    {"GerControlaEstContabil", Logico(false), epEmpresa, ""},  // 9
    {"GerIdCidadePadrao", Inteiro(0), epEmpresa, "Código da Cidade Padrão"},  // 10
    {"GerPastaArquivos", Texto("C:\\Zerb\\Arquivos"), epEmpresa | epEstacao, "Pasta compartilhada para arquivos"},  // 11
    {"GerIdScriptRelease", Inteiro(0), 0, ""},  // 12
    {"GerVersaoDoRelease", Texto(""), 0, ""},  // 13
    {"GerIntervaloNotificacao", Inteiro(0), epIdUsuario, ""},  // 14
    {"GerMulta", Moeda(0), epEmpresa | epIdUsuario, "Multa cobrada após vencimento"},  // 15
    {"GerJuros", Moeda(0), epEmpresa | epIdUsuario, "Juros cobrado após vencimento"},  // 16
    {"GerJurosCarencia", Inteiro(0), epEmpresa | epIdUsuario, "Dias de carência para cobrança dos juros"},  // 17
    {"GerJurosTipo", Inteiro(0), epEmpresa | epIdUsuario, "Tipo de Juros"},  // 18
    {"GerVersaoTabelaCidade", Inteiro(0), 0, ""},  // 19
    {"GerAtivaNumLock", Texto(""), epEstacao, ""},  // 20
    {"GerConfirmaSaida", Logico(false), epIdUsuario, ""},  // 21
    {"EmailEndereco", Texto(""), epEmpresa | epIdUsuario, ""},  // 22
    {"EmailSenha", Texto(""), epEmpresa | epIdUsuario, ""},  // 23
    {"EmailNome", Texto(""), epEmpresa | epIdUsuario, ""},  // 24
    {"EmailServidor", Texto(""), epEmpresa | epIdUsuario, ""},  // 25
    {"EmailAutentica", Logico(false), epEmpresa | epIdUsuario, ""},  // 26
    {"EmailProtoCript", Texto("T"), epEmpresa, "Protocolo de Criptografia"},  // 27
    {"EmailPorta", Inteiro(0), epEmpresa | epIdUsuario, ""},  // 28
    {"EmailResponderPara", Texto(""), epEmpresa | epIdUsuario, ""},  // 29
    {"EmailAssinatura", Texto(""), epEmpresa | epIdUsuario, ""},  // 30
    {"EmailEnviaCopiaParaMim", Logico(false), epEmpresa | epIdUsuario, ""},  // 31
    {"SHOUltAtualizacaoDeClientes", Texto(""), 0, ""},  // 32
    {"EstAlmoxPadrao", Inteiro(0), epEmpresa, ""},  // 33
    {"CtaDeposito", Inteiro(0), epEmpresa, ""},  // 34
    {"CtaTransfCheque", Inteiro(0), epEmpresa, ""},  // 35
    {"CtaBaixaBoleto", Inteiro(0), epEmpresa, ""},  // 36
    {"CtaDevolucaoCheque", Inteiro(0), epEmpresa, ""},  // 37
    {"CtaRecibo", Inteiro(0), epEmpresa, ""},  // 38
    {"CtaCreditoSolicitaCentroDeCusto", Logico(false), epEmpresa, ""},  // 39
    {"CtaCreditoSolicitaPatrimonio", Logico(false), epEmpresa, ""},  // 40
    {"CtaCreditoSolicitaCliente", Logico(false), epEmpresa, ""},  // 41
    {"CtaCreditoSolicitaOrigem", Logico(false), epEmpresa, ""},  // 42
    {"CtaCreditoSolicitaColaborador", Logico(false), epEmpresa, ""},  // 43
    {"PagOperacaoPadrao", Inteiro(0), epEmpresa, ""},  // 44
    {"PagOperacaoPadraoTroco", Inteiro(0), epEmpresa, ""},  // 45
    {"PagTipoDocumentoPadrao", Inteiro(0), epEmpresa, ""},  // 46
    {"PagChecaDuplicidadeDeDocumento", Logico(false), epEmpresa, ""},  // 47
    {"PagIdMultiplosFornecedores", Inteiro(0), epEmpresa, ""},  // 48
    {"PagPermiteBaixaMultiplosFornecedores", Logico(false), epEmpresa, ""},  // 49
    {"PagLancamentoUnicoColaborador", Logico(false), epEmpresa, ""},  // 50
    {"RecOperacaoPadrao", Inteiro(0), epEmpresa, ""},  // 51
    {"RecOperacaoPadraoTroco", Inteiro(0), epEmpresa, ""},  // 52
    {"RecPelaRegistradora", Logico(false), epEmpresa, ""},  // 53
    {"RecControlaNumAutorizacaoCartao", Logico(false), epEmpresa, ""},  // 54
    {"RecTipoDocumentoPadrao", Inteiro(0), epEmpresa, ""},  // 55
    {"RecClienteCredito", Inteiro(0), epEmpresa, ""},  // 56
    {"RecDescontoMaximoPDV", Moeda(0), epEmpresa | epIdUsuario, ""},  // 57
    {"RecControlaDescontoMaximo", Logico(false), epEmpresa, ""},  // 58
    {"RecDescontoMaximoJurosMultaPadrao", Inteiro(0), epEmpresa, ""},  // 59
    {"RecDescontoMaximoCapitalPadrao", Inteiro(0), epEmpresa, ""},  // 60
    {"RecEditaJurosMulta", Logico(false), epEmpresa, ""},  // 61
    {"RecUtilizaIndice", Logico(false), epEmpresa, ""},  // 62
    {"RecDescontoMaximoEspecial", Moeda(0), epEmpresa, ""},  // 63
    {"RecDescontoMaximoJurosMulta", Moeda(0), epEmpresa, ""},  // 64
    {"RecDescontoMaximoCapital", Moeda(0), epEmpresa, ""},  // 65
    {"RecOperacaoFinanceiraBaixaConciliacao", Inteiro(0), epEmpresa, ""},  // 66
    {"RecOperacaoFinanceiraTaxaConciliacao", Inteiro(0), epEmpresa, ""},  // 67
    {"RecOperacaoFinanceiraTaxaAntecipacao", Inteiro(0), epEmpresa, ""},  // 68
    {"VdaVendedorPadrao", Inteiro(0), epEmpresa | epEstacao | epIdUsuario, "Vendedor padrão utilizado nas Vendas"},  // 69
    {"VdaClienteConsumidor", Inteiro(0), epEmpresa, ""},  // 70
    {"VdaCondicaoPadrao", Inteiro(0), epEmpresa | epEstacao | epIdUsuario, ""},  // 71
    {"VdaNaturezaPadrao", Inteiro(0), epEmpresa | epEstacao | epIdUsuario, ""},  // 72
    {"VdaProdutoGenerico", Inteiro(0), epEmpresa, ""},  // 73
    {"VdaRepetirMesmoItem", Logico(false), epEmpresa, ""},  // 74
    {"VdaModeloFechamento", Inteiro(0), epEmpresa, ""},  // 75
    {"VdaCrediario30Dias", Logico(false), epEmpresa, ""},  // 76
    {"VdaClienteObrigatorio", Logico(false), epEmpresa, ""},  // 77
    {"VdaEditaPrecoProduto", Logico(false), epEmpresa, ""},  // 78
    {"VdaEditaPrecoServico", Logico(false), epEmpresa, ""},  // 79
    {"VdaTamanhoCodigoBalanca", Inteiro(0), epEmpresa, ""},  // 80
    {"VdaUsaProdutoBalanca", Logico(false), epEmpresa, ""},  // 81
    {"VdaUsaBalancaCheckOut", Logico(false), epEmpresa, ""},  // 82
    {"VdaLePesoAutomaticamente", Logico(false), epEmpresa, ""},  // 83
    {"VdaChequeVistaLibComissao", Logico(false), epEmpresa, ""},  // 84
    {"VdaChequePrazoLibComissao", Logico(false), epEmpresa, ""},  // 85
    {"VdaCartaoDebitoLibComissao", Logico(false), epEmpresa, ""},  // 86
    {"VdaCartaoCreditoLibComissao", Logico(false), epEmpresa, ""},  // 87
    {"VdaDescontaComissoes", Logico(false), epEmpresa, ""},  // 88
    {"VdaFocaQuantidadeItem", Logico(false), epEmpresa, ""},  // 89
    {"FidSolicitaDocumento", Logico(false), epEmpresa, ""},  // 90
    {"VdaTipoFidelidade", Texto("N"), epEmpresa, ""},  // 91
    {"VdaPercCreditoVendaVista", Moeda(0), epEmpresa, ""},  // 92
    {"VdaPercCreditoVendaPrazo", Moeda(0), epEmpresa, ""},  // 93
    {"VdaMaxDiasDeAtrasoFidelidade", Inteiro(0), epEmpresa, ""},  // 94
    {"VdaValorDoPontoVendaVista", Inteiro(0), epEmpresa, ""},  // 95
    {"VdaValorDoPontoVendaPrazo", Inteiro(0), epEmpresa, ""},  // 96
    {"VdaCrediarioLibFidelidade", Logico(false), epEmpresa, ""},  // 97
    {"VdaChequeVistaLibFidelidade", Logico(false), epEmpresa, ""},  // 98
    {"VdaChequePrazoLibFidelidade", Logico(false), epEmpresa, ""},  // 99
    {"VdaCartaoDebitoLibFidelidade", Logico(false), epEmpresa, ""},  // 100
    {"VdaCartaoCreditoLibFidelidade", Logico(false), epEmpresa, ""},  // 101
    {"VdaInformarPlaca", Logico(false), epEmpresa, ""},  // 102
    {"VdaProcessoCircular", Logico(false), epEmpresa, ""},  // 103
    {"VdaSolicitaVendedor", Logico(false), epEmpresa, ""},  // 104
    {"VdaSolicitaVendedorExterno", Logico(false), epEmpresa, ""},  // 105
    {"VdaSolicitaComprador", Logico(false), epEmpresa, ""},  // 106
    {"VdaSolicitaEndEntrega", Logico(false), epEmpresa, ""},  // 107
    {"VdaPermiteInformarComissao", Logico(false), epEmpresa, ""},  // 108
    {"VdaRegistraVendaSemFinanceiro", Logico(false), epEmpresa, ""},  // 109
    {"VdaCondicionalSolicitaFinanceiro", Logico(false), epEmpresa, ""},  // 110
    {"VdaCondicionalNatPadraoRetorno", Inteiro(0), epEmpresa, ""},  // 111
    {"VdaCondicionalNatPadraoFaturamento", Inteiro(0), epEmpresa, ""},  // 112
    {"VdaCancelaPedidoAutomatico", Logico(false), epEmpresa, ""},  // 113
    {"VdaEmiteRecibo", Logico(false), epEmpresa, ""},  // 114
    {"VdaEmiteTroca", Logico(false), epEmpresa, ""},  // 115
    {"VdaLimpaDescontoCondicao", Logico(false), epEmpresa, ""},  // 116
    {"VdaDescontoNoItem", Logico(false), epEmpresa, ""},  // 117
    {"VdaMostraCusto", Logico(false), epIdUsuario, ""},  // 118
    {"VdaMostraDesconto", Logico(false), epEmpresa, ""},  // 119
    {"VdaPermiteDescontoServico", Logico(false), epEmpresa, ""},  // 120
    {"VdaPermiteDescontoTerceiros", Logico(false), epEmpresa, ""},  // 121
    {"VdaPermiteDescontoItemPromocao", Logico(false), epEmpresa, ""},  // 122
    {"VdaPermiteAcrescimo", Logico(false), epEmpresa, ""},  // 123
    {"VdaAcrescimoNoItem", Logico(false), epEmpresa, ""},  // 124
    {"VdaAcrescimoIgnoraItemComAcrescimo", Logico(false), epEmpresa, ""},  // 125
    {"VdaControlaPontosFidelidade", Logico(false), epEmpresa, ""},  // 126
    {"VdaValorPontoFidelidade", Moeda(0), epEmpresa, ""},  // 127
    {"VdaAjustarValorUnitario", Inteiro(0), epEmpresa, ""},  // 128
    {"VdaGravaProdutoCancelado", Logico(false), epEmpresa, ""},  // 129
    {"VdaConferenciaComCodBarras", Logico(false), epEmpresa, ""},  // 130
    {"VdaFaixasTermometro", Texto(""), epEmpresa, ""},  // 131
    {"VdaComissaoPorTermometro", Logico(false), epEmpresa, ""},  // 132
    {"EstLocalProduto", Logico(false), epEmpresa, ""},  // 133
    {"EstAtualizaFornecedor", Logico(false), epEmpresa, ""},  // 134
    {"EstValidaCNPJAoDarEntradaNaNota", Logico(false), epEmpresa, ""},  // 135
    {"EstInfoNutricionais", Logico(false), epEmpresa, ""},  // 136
    {"EstPesquisaAplicacaoExtendida", Logico(false), epEmpresa, ""},  // 137
    {"EstSolicitacaoCompraAutomatica", Logico(false), epEmpresa, ""},  // 138
    {"EstProdutoNovo", Logico(false), epEmpresa, ""},  // 139
    {"EstDiasProdutoNovo", Inteiro(0), epEmpresa, ""},  // 140
    {"EstCustoParaPercentualDeAumento", Inteiro(0), epEmpresa, ""},  // 141
    {"EstDiasEstornoNFEntrada", Inteiro(0), epEmpresa, ""},  // 142
    {"EstGrupoICMSPortaPorta", Inteiro(0), epEmpresa, ""},  // 143
    {"EstApenasUmaEtiqueta", Logico(false), epEmpresa, ""},  // 144
    {"EstFotoNaListagem", Logico(false), epEmpresa, ""},  // 145
    {"PROPRIO_BaseDoRemetente", Logico(false), 0, ""},  // 146
    {"ICMSST_IgnoraNEGATIVO", Logico(false), 0, ""},  // 147
    {"NaoAproveitaReducaoMVA", Logico(false), 0, ""},  // 148
    {"CEST_ModoDeSincronismo1", Inteiro(0), 0, ""},  // 149
    {"CEST_ModoDeSincronismo2", Inteiro(0), 0, ""},  // 150
    {"DIFAL_IPIIncluso", Logico(false), 0, ""},  // 151
    {"DIFAL_FreteIncluso", Logico(false), 0, ""},  // 152
    {"DIFAL_UtilizarICMSProprio", Logico(false), 0, ""},  // 153
    {"DIFAL_UtilizarICMS_ST_Recolhido", Logico(false), 0, ""},  // 154
    {"DIFAL_IgnoraNEGATIVO", Logico(false), 0, ""},  // 155
    {"DarEspecReceitaDisponivel", Logico(false), 0, ""},  // 156
    {"DarEspecReceitaDisponivelRO", Logico(false), 0, ""},  // 157
    {"EstLocalizarCEST", Logico(false), 0, ""},  // 158
    {"EstSelecionarPrimeiroCEST", Logico(false), 0, ""},  // 159
    {"EstSelecionarPrimeiroCESTnaLista", Logico(false), 0, ""},  // 160
    {"ClubePromocoesParticipa", Logico(false), epEmpresa, ""},  // 161
    {"ClubePromocoesURLBase", Texto(""), epEmpresa, ""},  // 162
    {"ClubePromocoesURLBaseI", Texto(""), epEmpresa, ""},  // 163
    {"ClubePromocoesURLBaseII", Texto(""), epEmpresa, ""},  // 164
    {"ClubePromocoesTimeOut", Inteiro(0), epEmpresa, ""},  // 165
    {"ClubePromocoesCodigoEmpresa", Inteiro(0), epEmpresa, ""},  // 166
    {"ClubePromocoesIdLocal", Inteiro(0), epEmpresa, ""},  // 167
    {"ClubePromocoesUsuario", Texto(""), epEmpresa, ""},  // 168
    {"ClubePromocoesSenha", Segredo(0), epEmpresa, ""},  // 169
    {"ClubePromocoesIntSincronizacao", Inteiro(0), epEmpresa, ""},  // 170
    {"ClubePromocoesDataInicio", Texto(""), epEmpresa, ""},  // 171
    {"VdaPedidoEmite", Logico(false), epEmpresa, ""},  // 172
    {"VdaPedidoTipoImpressao", Texto("T"), epEmpresa, ""},  // 173
    {"VdaPedidoTermica", Logico(false), epEmpresa | epEstacao, ""},  // 174
    {"VdaPedidoFormulario", Logico(false), epEmpresa | epEstacao, ""},  // 175
    {"VdaPedidoLinhasAvanco", Inteiro(0), epEmpresa, ""},  // 176
    {"VdaPedidoImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, ""},  // 177
    {"VdaPedidoImpressora", Texto(""), epEmpresa | epEstacao, ""},  // 178
    {"VdaPedidoSelecionaImpressora", Logico(false), epEmpresa | epEstacao, ""},  // 179
    {"VdaPedidoConfirmacao", Logico(true), epEmpresa, ""},  // 180
    {"VdaPedidoVisualiza", Logico(true), epEmpresa, ""},  // 181
    {"VdaPedidoImprimeConfissao", Logico(false), epEmpresa, ""},  // 182
    {"VdaPedidoImprimeLimiteDisponivel", Logico(false), epEmpresa, ""},  // 183
    {"VdaPedidoCrediarioEmDuasVias", Logico(false), epEmpresa, ""},  // 184
    {"VdaPedidoCaminho", Texto(""), epEmpresa | epEstacao, ""},  // 185
    {"VdaPedidoImpressoraMarca", Texto(""), epEstacao, ""},  // 186
    {"VdaPedidoImpressoraPorta", Texto(""), epEstacao, ""},  // 187
    {"VdaPedidoImpressoraBaud", Inteiro(0), epEstacao, ""},  // 188
    {"VdaPedidoNaVenda", Logico(false), epEmpresa, ""},  // 189
    {"VdaPedidoSoNoCrediario", Logico(false), epEmpresa, ""},  // 190
    {"VdaPedidoQtdeVias", Inteiro(1), epEmpresa, ""},  // 191
    {"VdaPedidoSelecionaTipoImpressao", Logico(false), epEmpresa, ""},  // 192
    {"VdaOrcamentoEmite", Logico(false), epEmpresa, ""},  // 193
    {"VdaOrcamentoTipoImpressora", Texto("B"), epEmpresa, ""},  // 194
    {"VdaOrcamentoTipoBobina", Logico(false), epEmpresa, ""},  // 195
    {"VdaOrcamentoTipoRazao", Logico(false), epEmpresa, ""},  // 196
    {"VdaOrcamentoCaminho", Texto(""), epEmpresa | epEstacao, ""},  // 197
    {"VdaOrcamentoImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, ""},  // 198
    {"VdaOrcamentoImpressora", Texto(""), epEmpresa | epEstacao, ""},  // 199
    {"VdaOrcamentoSelecionaImpressora", Logico(false), epEmpresa | epEstacao, ""},  // 200
    {"VdaOrcamentoConfirmacao", Logico(true), epEmpresa, ""},  // 201
    {"VdaOrcamentoVisualizaAntes", Logico(true), epEmpresa, ""},  // 202
    {"VdaOrcamentoQtdeVias", Inteiro(1), epEmpresa, ""},  // 203
    {"OrcValidade", Inteiro(0), epEmpresa, ""},  // 204
    {"OrcCancelarApos", Inteiro(0), epEmpresa, ""},  // 205
    {"OrcAtualizaPreco", Logico(false), epEmpresa, ""},  // 206
    {"OrcPergunta", Logico(false), epEmpresa, ""},  // 207
    {"OrcAposExceder", Texto("C"), epEmpresa, ""},  // 208
    {"OrdCondicaoPadrao", Inteiro(0), epEmpresa, ""},  // 209
    {"OrdNaturezaPadrao", Inteiro(0), epEmpresa, ""},  // 210
    {"OrdObjetoPadrao", Inteiro(0), epEmpresa, ""},  // 211
    {"OrdModeloPadrao", Inteiro(0), epEmpresa, ""},  // 212
    {"OrdControlaOperador", Logico(false), epEmpresa, ""},  // 213
    {"OrdApenasGerente", Logico(false), epEmpresa, ""},  // 214
    {"OrdApenasResponsavel", Logico(false), epEmpresa, ""},  // 215
    {"OrdSolicitaMecanico", Logico(false), epEmpresa, ""},  // 216
    {"OrdSolicitaVendedor", Logico(false), epEmpresa, ""},  // 217
    {"OrdSolicitaNatureza", Logico(false), epEmpresa, ""},  // 218
    {"OrdSolicitaObjeto", Logico(false), epEmpresa, ""},  // 219
    {"OrdSolicitaTecnicoAbertura", Logico(false), epEmpresa, ""},  // 220
    {"OrdUtilizaPrisma", Logico(false), epEmpresa, ""},  // 221
    {"OrdAgendaRetorno", Logico(false), epEmpresa, ""},  // 222
    {"OrdCampoPesquisaObjeto", Texto("P"), epEmpresa, ""},  // 223
    {"OrdUsaChecklist", Logico(false), epEmpresa, ""},  // 224
    {"OrdNotificarEncerramento", Logico(false), epIdUsuario, ""},  // 225
    {"OrdMensagemEncerramento", Texto(""), epEmpresa, ""},  // 226
    {"VdaCondicionalEmite", Logico(false), epEmpresa, ""},  // 227
    {"VdaCondicionalCaminho", Texto(""), epEmpresa | epEstacao, ""},  // 228
    {"VdaCondicionalImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, ""},  // 229
    {"VdaCondicionalImpressora", Texto(""), epEmpresa | epEstacao, ""},  // 230
    {"VdaCondicionalSelecionaImpressora", Logico(false), epEmpresa | epEstacao, ""},  // 231
    {"VdaCondicionalConfirmacao", Logico(true), epEmpresa, ""},  // 232
    {"VdaCondicionalVisualizaAntes", Logico(true), epEmpresa, ""},  // 233
    {"VdaCondicionalFormularioRazao", Logico(false), epEmpresa, ""},  // 234
    {"VdaCondicionalQtdeVias", Inteiro(1), epEmpresa, ""},  // 235
    {"VdaFuturaEmite", Logico(false), epEmpresa, ""},  // 236
    {"VdaFuturaCaminho", Texto(""), epEmpresa | epEstacao, ""},  // 237
    {"VdaFuturaImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, ""},  // 238
    {"VdaFuturaImpressora", Texto(""), epEmpresa | epEstacao, ""},  // 239
    {"VdaFuturaSelecionaImpressora", Logico(false), epEmpresa | epEstacao, ""},  // 240
    {"VdaFuturaNaVenda", Logico(false), epEmpresa, ""},  // 241
    {"VdaFuturaConfirmacao", Logico(true), epEmpresa, ""},  // 242
    {"VdaFuturaVisualizaAntes", Logico(true), epEmpresa, ""},  // 243
    {"VdaFuturaQtdeVias", Inteiro(1), epEmpresa, ""},  // 244
    {"VdaTransfEmite", Logico(false), epEmpresa, ""},  // 245
    {"VdaTransfCaminho", Texto(""), epEmpresa | epEstacao, ""},  // 246
    {"VdaTransfImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, ""},  // 247
    {"VdaTransfImpressora", Texto(""), epEmpresa | epEstacao, ""},  // 248
    {"VdaTransfSelecionaImpressora", Logico(false), epEmpresa | epEstacao, ""},  // 249
    {"VdaTransfNaVenda", Logico(false), epEmpresa, ""},  // 250
    {"VdaTransfConfirmacao", Logico(true), epEmpresa, ""},  // 251
    {"VdaTransfVisualizaAntes", Logico(true), epEmpresa, ""},  // 252
    {"VdaTransfQtdeVias", Inteiro(1), epEmpresa, ""},  // 253
    {"OrdImprimeNaAbertura", Logico(false), epEmpresa, ""},  // 254
    {"OrdCaminho1", Texto(""), epEmpresa | epEstacao, ""},  // 255
    {"OrdImpressoraEspecifica1", Logico(false), epEmpresa | epEstacao, ""},  // 256
    {"OrdImpressora1", Texto(""), epEmpresa | epEstacao, ""},  // 257
    {"OrdSelecionaImpressora1", Logico(false), epEmpresa | epEstacao, ""},  // 258
    {"OrdNaAbertura1", Logico(false), epEmpresa, ""},  // 259
    {"OrdConfirmacao1", Logico(false), epEmpresa, ""},  // 260
    {"OrdVisualizaAntes1", Logico(false), epEmpresa, ""},  // 261
    {"OrdQtdeVias1", Inteiro(1), epEmpresa, ""},  // 262
    {"OrdAberturaTipoRazao", Logico(false), epEmpresa, ""},  // 263
    {"OrdImprimeNoFechamento", Logico(false), epEmpresa, ""},  // 264
    {"OrdCaminho2", Texto(""), epEmpresa | epEstacao, ""},  // 265
    {"OrdImpressoraEspecifica2", Logico(false), epEmpresa | epEstacao, ""},  // 266
    {"OrdImpressora2", Texto(""), epEmpresa | epEstacao, ""},  // 267
    {"OrdSelecionaImpressora2", Logico(false), epEmpresa | epEstacao, ""},  // 268
    {"OrdNoEncerramento2", Logico(false), epEmpresa, ""},  // 269
    {"OrdConfirmacao2", Logico(false), epEmpresa, ""},  // 270
    {"OrdVisualizaAntes2", Logico(false), epEmpresa, ""},  // 271
    {"OrdQtdeVias2", Inteiro(1), epEmpresa, ""},  // 272
    {"OrdFechamentoTipoRazao", Logico(false), epEmpresa, ""},  // 273
    {"VdaCarneEmite", Logico(false), epEmpresa, ""},  // 274
    {"VdaCarneCaminho", Texto(""), epEmpresa | epEstacao, ""},  // 275
    {"VdaCarneImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, ""},  // 276
    {"VdaCarneImpressora", Texto(""), epEmpresa | epEstacao, ""},  // 277
    {"VdaCarneSelecionaImpressora", Logico(false), epEmpresa | epEstacao, ""},  // 278
    {"VdaCarneConfirmacao", Logico(true), epEmpresa, ""},  // 279
    {"VdaCarneVisualizaAntes", Logico(true), epEmpresa, ""},  // 280
    {"VdaCarneQtdeVias", Inteiro(1), epEmpresa, ""},  // 281
    {"VdaPedidoCompraEmite", Logico(false), epEmpresa, ""},  // 282
    {"VdaPedidoCompraCaminho", Texto(""), epEmpresa | epEstacao, ""},  // 283
    {"VdaPedidoCompraImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, ""},  // 284
    {"VdaPedidoCompraImpressora", Texto(""), epEmpresa | epEstacao, ""},  // 285
    {"VdaPedidoCompraSelecionaImpressora", Logico(false), epEmpresa | epEstacao, ""},  // 286
    {"VdaPedidoCompraConfirmacao", Logico(true), epEmpresa, ""},  // 287
    {"VdaPedidoCompraVisualizaAntes", Logico(true), epEmpresa, ""},  // 288
    {"VdaPedidoCompraQtdeVias", Inteiro(1), epEmpresa, ""},  // 289
    {"VdaImprimeValorAproxTrib", Logico(false), epEmpresa, ""},  // 290
    {"VdaDevCondicaoPadrao", Inteiro(0), epEmpresa, ""},  // 291
    {"VdaDevNaturezaPadrao", Inteiro(0), epEmpresa, ""},  // 292
    {"VdaEditaServico", Logico(false), epEmpresa, ""},  // 293
    {"VdaEditaProduto", Logico(false), epEmpresa, ""},  // 294
    {"RecControlaLimiteCredito", Logico(false), epEmpresa, ""},  // 295
    {"RecBloqueiaPorAtrazo", Logico(false), epEmpresa, ""},  // 296
    {"RecBloqueiaLimiteVencido", Logico(false), epEmpresa, ""},  // 297
    {"RecBloqueiaCadastroDesatualizado", Logico(false), epEmpresa, ""},  // 298
    {"RecConsideraDesatualizadoApos", Inteiro(0), epEmpresa, ""},  // 299
    {"RecBloquearApos", Inteiro(0), epEmpresa, ""},  // 300
    {"RecControlaDiaUtil", Logico(false), epEmpresa, ""},  // 301
    {"RecAjustaCentavos", Logico(false), epEmpresa, ""},  // 302
    {"RecEmiteRecibo", Logico(false), epEmpresa, ""},  // 303
    {"RecEmiteBoletoPreImpresso", Logico(false), epEmpresa, ""},  // 304
    {"RecEnviaBoletoPorEmailAutomatico", Logico(false), epEmpresa, ""},  // 305
    {"RecEnviaBoletoPorWhatsappAutomatico", Logico(false), epEmpresa, ""},  // 306
    {"RecCondicaoEspecifica", Logico(true), epEmpresa, "Define se informa automaticamente condicão de pagamento específica na inclusão de cliente"},  // 307
    {"RecIdCondicaoEspecifica", Inteiro(3), epEmpresa, "Código da condição de pagamento que será informa a todos os novos clientes"},  // 308
    {"RecAvisaDebitoAtraso", Logico(false), epEmpresa, ""},  // 309
    {"BoletoMostraPercentualJuros", Logico(false), epEmpresa, ""},  // 310
    {"BoletoMostraPercentualMulta", Logico(false), epEmpresa, ""},  // 311
    {"BoletoUrlPdfWhatsapp", Texto(""), epEmpresa, ""},  // 312
    {"BoletoWhatsappTemplate", Texto(""), epEmpresa, ""},  // 313
    {"BoletoWhatsappTemplateLote", Texto(""), epEmpresa, ""},  // 314
    {"BoletoUrlPaginaWhatsapp", Texto(""), epEmpresa, ""},  // 315
    {"DFeMensagemProcon", Texto(""), epEmpresa, ""},  // 316
    {"EcfCupomTipoImpressao", Texto("T"), epEmpresa, ""},  // 317
    {"EcfCupomImpressoraMarca", Texto(""), epEstacao, ""},  // 318
    {"EcfCupomImpressoraPorta", Texto(""), epEstacao, ""},  // 319
    {"EcfCupomImpressoraBaud", Inteiro(0), epEstacao, ""},  // 320
    {"ReqCompraTipoDocumento", Inteiro(0), epEmpresa, ""},  // 321
    {"RegCentralizada", Logico(false), epEmpresa, ""},  // 322
    {"RegPeriodoAbre", Logico(false), epEmpresa, ""},  // 323
    {"RegPeriodoSeleciona", Logico(false), epEmpresa, ""},  // 324
    {"RegUtilizaGAVETA", Logico(false), epEmpresa, ""},  // 325
    {"RegEmiteVinculado", Logico(false), epEmpresa, ""},  // 326
    {"RegOperacaoSaldo", Inteiro(0), epEmpresa, ""},  // 327
    {"RegOperacaoSobra", Inteiro(0), epEmpresa, ""},  // 328
    {"RegOperacaoFalta", Inteiro(0), epEmpresa, ""},  // 329
    {"RegOperacaoSangria", Inteiro(0), epEmpresa, ""},  // 330
    {"RegOperacaoSuprimento", Inteiro(0), epEmpresa, ""},  // 331
    {"RegOperacaoSaldoProximoDia", Inteiro(0), epEmpresa, ""},  // 332
    {"RegRegistradoraPadrao", Inteiro(0), epEmpresa | epEstacao, ""},  // 333
    {"RegTransfereChequeAVista", Logico(false), epEmpresa, ""},  // 334
    {"RegTranfereSaldoUsuarioFechamento", Logico(false), epEmpresa, ""},  // 335
    {"RegAgrupaPedidos", Logico(false), epEmpresa, ""},  // 336
    {"RegUtilizaFechamentoCego", Logico(false), epEmpresa, ""},  // 337
    {"GpcSolicitaDados", Logico(false), epEmpresa, ""},  // 338
    {"GpcIdResponsavel", Inteiro(0), epEmpresa, ""},  // 339
    {"GpcEmail", Texto(""), epEmpresa, ""},  // 340
    {"GpcSenha", Texto(""), epEmpresa, ""},  // 341
    {"GpcLicenca", Texto(""), epEmpresa, ""},  // 342
    {"GpcDataUltInventario", Logico(false), epEmpresa, ""},  // 343
    {"FarReceitaBrancaNumero", Inteiro(0), epEmpresa, ""},  // 344
    {"FarReceitaBrancaNome", Texto(""), epEmpresa, ""},  // 345
    {"FPopularEmail", Texto(""), epEmpresa, ""},  // 346
    {"FPopularSenha", Texto(""), epEmpresa, ""},  // 347
    {"FPopularViasCupom", Texto(""), epEmpresa, ""},  // 348
    {"FPopularAmbiente", Inteiro(0), epEmpresa, ""},  // 349
    {"DocAssociadoABCFarma", Texto(""), 0, ""},  // 350
    {"SenhaAssociadoABCFarma", Texto(""), 0, ""},  // 351
    {"VLinkUtiliza", Logico(false), 0, ""},  // 352
    {"VLinkEnvio", Texto(""), 0, ""},  // 353
    {"VLinkResposta", Texto(""), 0, ""},  // 354
    {"VLinkViasCupom", Inteiro(1), 0, ""},  // 355
    {"TrnCUtiliza", Logico(false), 0, ""},  // 356
    {"TrnCEnvio", Logico(false), 0, ""},  // 357
    {"TrnCResposta", Logico(false), 0, ""},  // 358
    {"TrnCViasCupom", Inteiro(1), 0, ""},  // 359
    {"TrnCCaminhoOperadoras", Texto(""), 0, ""},  // 360
    {"FuncionalCardUtiliza", Logico(false), epEmpresa, ""},  // 361
    {"FuncionalCardViasCupom", Inteiro(1), epEmpresa, ""},  // 362
    {"FuncionalCardAmbiente", Inteiro(0), epEmpresa, ""},  // 363
    {"FuncionalCardURLBase", Texto(""), epEmpresa, ""},  // 364
    {"FuncionalCardUsuario", Texto(""), epEmpresa, ""},  // 365
    {"FuncionalCardSenha", Texto(""), epEmpresa, ""},  // 366
    {"DFeEmiteNFe", Logico(false), epEmpresa, ""},  // 367
    {"DFeEmiteNFCe", Logico(false), epEmpresa, ""},  // 368
    {"DFeEmiteNFCom", Logico(false), epEmpresa, ""},  // 369
    {"DFeLancaFinanceiroEntrada", Logico(false), epEmpresa, ""},  // 370
    {"NFeSemCodMS", Logico(false), epEmpresa, ""},  // 371
    {"NfeCrystal", Logico(false), epEmpresa, ""},  // 372
    {"NfeCaminho", Texto(""), epEmpresa | epEstacao, ""},  // 373
    {"NfeImpressora", Texto(""), epEmpresa | epEstacao, ""},  // 374
    {"NfeImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, ""},  // 375
    {"NfeSelecionaImpressora", Logico(false), epEmpresa | epEstacao, ""},  // 376
    {"NfeConfirmacao", Logico(true), epEmpresa, ""},  // 377
    {"NfeVisualizaAntes", Logico(true), epEmpresa, ""},  // 378
    {"NfeQtdeVias", Inteiro(1), epEmpresa, ""},  // 379
    {"NFeLogomarca", Texto(""), epEmpresa, ""},  // 380
    {"NFEValidaDefensivoAgricola", Logico(false), epEmpresa, ""},  // 381
    {"DFeCertificadoSerie", Texto(""), epEmpresa, ""},  // 382
    {"DFeArquivoPFX", Texto(""), epEmpresa, ""},  // 383
    {"DFeCertificadoSenha", Texto(""), epEmpresa, ""},  // 384
    {"DFeCertificadoVcto", Texto(""), epEmpresa, ""},  // 385
    {"DFeSeparaXMlPorCNPJ", Logico(false), epEmpresa, ""},  // 386
    {"DFeSeparaXMlPorModelo", Logico(false), epEmpresa, ""},  // 387
    {"DFeSeparaXMlPorAnoMes", Logico(false), epEmpresa, ""},  // 388
    {"DFePastaCopiaXMls", Texto(""), epEmpresa, ""},  // 389
    {"DFeMatriculaNoCodigo", Logico(false), epEmpresa, ""},  // 390
    {"DFeContingenciaAutomatica", Logico(false), epEmpresa, ""},  // 391
    {"DFeInutilizaLacunasAutomaticamente", Logico(false), epEmpresa, ""},  // 392
    {"DFeTipoEmissao", Inteiro(0), epEmpresa, ""},  // 393
    {"DFeJustContingencia", Texto(""), epEmpresa, ""},  // 394
    {"DFeDataHoraContingencia", DataHoraDoRegistro(), epEmpresa, "Data e Hora da entrada em contingencia"},  // 395
    {"DFeDarCienciaAutomaticamente", Logico(false), epEmpresa, ""},  // 396
    {"DFeExcluiICMSdoPISeCOFINS", Logico(false), epEmpresa, ""},  // 397
    {"DFeEnvioAutoPorEmail", Logico(false), epEmpresa, ""},  // 398
    {"DFeConfirmacaoEnviarEmail", Logico(false), epEmpresa, ""},  // 399
    {"DFeEnvioAutoPorWhatsApp", Logico(false), epEmpresa, ""},  // 400
    {"DFeEnviaXMLAutoPorWhatsApp", Logico(false), epEmpresa, ""},  // 401
    {"DFeForcaEmissaoPgtoEletro", Logico(false), epEmpresa, ""},  // 402
    {"DFeAutorizacaoDownload", Logico(false), epEmpresa, ""},  // 403
    {"DFeGeraTagsIBSCBS", Logico(false), epEmpresa, ""},  // 404
    {"DFeIdEmitente", Inteiro(0), epEmpresa, ""},  // 405
    {"NfeIdToken", Texto(""), epEmpresa, ""},  // 406
    {"NfeToken", Texto(""), epEmpresa, ""},  // 407
    {"NfeNaturezaEstorno", Inteiro(0), epEmpresa, ""},  // 408
    {"NFeSerie", Inteiro(0), epEmpresa, ""},  // 409
    {"NFeEmiteNFCeEmContingencia", Logico(false), epEmpresa, ""},  // 410
    {"NFeEvioAutomaticoDaNota", Logico(false), epEmpresa, ""},  // 411
    {"NFeMask_qCom", Texto(""), epEmpresa, ""},  // 412
    {"NfeOrigem", Inteiro(0), epEmpresa, ""},  // 413
    {"NfeAmbiente", Inteiro(0), epEmpresa, ""},  // 414
    {"NfeVersao", Texto("4.00"), epEmpresa, ""},  // 415
    {"NfceVersao", Texto("4.00"), epEmpresa, ""},  // 416
    {"NFCeSerie", Inteiro(0), epEmpresa, ""},  // 417
    {"NFCeImprimeDescAcrescItem", Logico(false), epEmpresa, ""},  // 418
    {"NFCeImprimeItemEmUmaLinha", Logico(false), epEmpresa, ""},  // 419
    {"NFCeImprimeEAN", Logico(false), epEmpresa, ""},  // 420
    {"NFCeNomeImpressora", Texto(""), epEmpresa | epEstacao, ""},  // 421
    {"NFCeModeloImpressao", Texto(""), epEmpresa | epEstacao, ""},  // 422
    {"NFCeConfirmacao", Logico(true), epEmpresa, ""},  // 423
    {"NFCeVisualizaAntes", Logico(true), epEmpresa, ""},  // 424
    {"NFCeUsaIdRegistradoraComoSerie", Logico(false), epEmpresa, ""},  // 425
    {"NFCeAgruparItens", Logico(false), epEmpresa, ""},  // 426
    {"NFCeSolicitarCPFCliente", Logico(false), epEmpresa, ""},  // 427
    {"NFCeValorMaxSemIdentificarConsumidor", Inteiro(0), epEmpresa, ""},  // 428
    {"NFeImprimirVlrAproxDosTributos", Logico(false), epEmpresa, ""},  // 429
    {"NFSe_Serie", Texto(""), epEmpresa, ""},  // 430
    {"NFSe_RegimeTributacao", Inteiro(0), epEmpresa, ""},  // 431
    {"NFSe_IncentivadorCutural", Logico(false), epEmpresa, ""},  // 432
    {"NFSe_LogoPrefeitura", Texto(""), epEmpresa, ""},  // 433
    {"NFSe_LogoPrestador", Texto(""), epEmpresa, ""},  // 434
    {"NFSe_NumeroLoteInicial", Inteiro(0), epEmpresa, ""},  // 435
    {"NFSe_Chavedigital", Texto(""), epEmpresa, ""},  // 436
    {"NFSe_CNPJPrefeitura", Texto(""), epEmpresa, ""},  // 437
    {"NFSe_CodAtividadeEcono", Texto(""), epEmpresa, ""},  // 438
    {"NFSe_NaturezaPadrao", Inteiro(0), epEmpresa, ""},  // 439
    {"NFSe_ExigibilidadeISS", Inteiro(0), epEmpresa, ""},  // 440
    {"NFSe_Item", Texto(""), epEmpresa, ""},  // 441
    {"NFSe_CNAE", Texto(""), epEmpresa, ""},  // 442
    {"NFSe_NBS", Texto(""), epEmpresa, ""},  // 443
    {"NFSe_EnviaEmail", Logico(false), epEmpresa, ""},  // 444
    {"NFSe_AdicionaObsPedido", Logico(false), epEmpresa, ""},  // 445
    {"NFSe_ConfirmaImpressao", Logico(false), epEmpresa, ""},  // 446
    {"MDeUltimoNSU", Texto(""), epEmpresa, ""},  // 447
    {"MDeUltimaConsulta", Inteiro(0), epEmpresa, ""},  // 448
    {"MDeSalvaConsulta", Inteiro(0), epEmpresa, ""},  // 449
    {"MDeSalvaRetorno", Inteiro(0), epEmpresa, ""},  // 450
    {"MDePastaXMLs", Texto(""), epEmpresa, ""},  // 451
    {"MDeUF", Texto(""), epEmpresa, ""},  // 452
    {"MDeAmbiente", Inteiro(0), epEmpresa, ""},  // 453
    {"MDeMetodoBusca", Texto("A"), epEmpresa, ""},  // 454
    {"MDeMaxNSU", Inteiro(0), epEmpresa, ""},  // 455
    {"NFComSerie", Inteiro(0), epEmpresa, ""},  // 456
    {"NFComLogomarca", Texto(""), epEmpresa, ""},  // 457
    {"NFComCrystal", Logico(false), epEmpresa, ""},  // 458
    {"NFComCaminho", Texto(""), epEmpresa | epEstacao, ""},  // 459
    {"NFComImpressora", Texto(""), epEmpresa | epEstacao, ""},  // 460
    {"NFComImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, ""},  // 461
    {"NFComSelecionaImpressora", Logico(false), epEmpresa | epEstacao, ""},  // 462
    {"NFComConfirmacao", Logico(true), epEmpresa, ""},  // 463
    {"NFComVisualizaAntes", Logico(true), epEmpresa, ""},  // 464
    {"NFComQtdeVias", Inteiro(1), epEmpresa, ""},  // 465
    {"SpedGeraEntradas", Logico(true), epEmpresa, "Define se as Entradas serão gravadas no arquivo EFD"},  // 466
    {"SpedGeraFaturaNotas", Logico(false), epEmpresa, "Define se as Faturas das Entradas serão gravadas no arquivo EFD"},  // 467
    {"SpedGeraSaidas", Logico(true), epEmpresa, "Define se as Saídas serão gravadas no arquivo EFD"},  // 468
    {"SpedGeraItensMod55", Logico(true), epEmpresa, "Define se os Itens das NF-e serão gravadas no arquivo EFD"},  // 469
    {"SpedGeraItensMod65", Logico(true), epEmpresa, "Define se os Itens das NFC-e serão gravadas no arquivo EFD"},  // 470
    {"SpedGeraInventario", Logico(false), epEmpresa, "Define se irá gerar Inventário do EFD"},  // 471
    {"SpedGeraProdutos", Logico(false), epEmpresa, "Define se irá gravar os dados dos Produtos no arquivo EFD"},  // 472
    {"SpedGeraCartoes", Logico(false), epEmpresa, "Define se irá gravar os Cartões no arquivo EFD"},  // 473
    {"SpedGeraCopiaXML", Logico(false), epEmpresa, "Define se será gerada uma cópia dos XMLs"},  // 474
    {"SpedUsaCodFiscalPredefinido", Logico(false), epEmpresa, "Define irá utilizar os CST/CFOP definidos nos parâmetros do SPED no arquivo EFD"},  // 475
    {"SpedNotificaGeracaoDeSped", Logico(false), epEmpresa, "Exibe notificação caso o SPED mensal não tenha sido gerado"},  // 476
    {"SpedNotificaAlertasFiscais", Logico(false), epEmpresa, "Exibe painel de alertas fiscais e SPED na tela principal (dias 25-31 e dia 1)"},  // 477
    {"SpedCaminhoDoArquivo", Texto(""), epEmpresa | epEstacao, "Pasta onde o arquivo SPED será salvo"},  // 478
    {"SpedFormaDeGeracao", Inteiro(0), epEmpresa | epEstacao, "Forma de geração do arquivo SPED (Detalhada ou Simplificada)"},  // 479
    {"SpedCod_AJ_Apur_ICMS", Texto("MT020001"), epEmpresa | epEstacao, "Código de Ajuste dos Saldos da Apuração do ICMS"},  // 480
    {"SpedDesc_AJ_Apur_ICMS", Texto(""), epEmpresa | epEstacao, "Descrição do Código de Ajuste dos Saldos da Apuração do ICMS"},  // 481
    {"SpedAproveitaCreditoICMS", Logico(false), epEmpresa, "Define se a empresa aproveita ou não credito de ICMS na Apuração do ICMS"},  // 482
    {"SpedCFOPsAproveitaCreditoICMS", Texto("1101;2101;1102;2102"), epEmpresa, "Lista de CFPOs que permitem aproveitamento credito na Apuração do ICMS"},  // 483
    {"SpedCST_CSOSNAproveitaCreditoICMS", Texto("00;10;20;60"), epEmpresa, "Lista de CST/CSOSN que permitem aproveitamento credito na Apuração do ICMS"},  // 484
    {"PagQtdeVias", Inteiro(1), epEmpresa, ""},  // 485
    {"PagQtdeLinhas", Inteiro(0), epEmpresa, ""},  // 486
    {"VeterinarioPadrao", Inteiro(0), epEmpresa, ""},  // 487
    {"PetIdAnimalPadrao", Inteiro(0), epEmpresa, ""},  // 488
    {"PetIdProcedimentoPadrao", Inteiro(0), epEmpresa, ""},  // 489
    {"ContribuicaoPorFuncionario", Inteiro(0), epEmpresa, ""},  // 490
    {"Fluxo_VendaDiariaEstimada", Inteiro(0), epEmpresa, ""},  // 491
    {"Fluxo_Inadimplencia", Inteiro(0), epEmpresa, ""},  // 492
    {"Fluxo_ReceberUltimosXXXDias", Inteiro(0), epEmpresa, ""},  // 493
    {"Fluxo_PagarUltimosXXXDias", Inteiro(0), epEmpresa, ""},  // 494
    {"NumeroFinalMesasCozuma", Inteiro(0), epEmpresa, ""},  // 495
    {"NumeroInicialMesasCozuma", Inteiro(0), epEmpresa, ""},  // 496
    {"CozumaTaxaServicoIdProduto", Inteiro(0), epEmpresa, ""},  // 497
    {"CozumaIdProdutoCouvert", Inteiro(0), epEmpresa, ""},  // 498
    {"CozumaIdProdutoTaxaEntrega", Inteiro(0), epEmpresa, ""},  // 499
    {"CozumaIdProdutoBalanca", Inteiro(0), epEmpresa, ""},  // 500
    {"CozumaImpressoraCaixa", Texto(""), epEmpresa | epEstacao, ""},  // 501
    {"CozumaUltimoPainelUtilizado", Inteiro(0), epEmpresa, ""},  // 502
    {"CozumaIntervaloCartoes1", Inteiro(0), epEmpresa, ""},  // 503
    {"CozumaIntervaloCartoes2", Inteiro(0), epEmpresa, ""},  // 504
    {"CozumaIntervaloPagers1", Inteiro(0), epEmpresa, ""},  // 505
    {"CozumaIntervaloPagers2", Inteiro(0), epEmpresa, ""},  // 506
    {"CozumaIdAtendentePadrao", Inteiro(0), epEmpresa, ""},  // 507
    {"CozumaIdAtendentePadraoPesagem", Inteiro(0), epEmpresa, ""},  // 508
    {"CozumaIconeMesas", Inteiro(0), epEmpresa, ""},  // 509
    {"CozumaIconeCartoes", Inteiro(0), epEmpresa, ""},  // 510
    {"CozumaUsaMobile", Logico(false), epEmpresa, ""},  // 511
    {"CozumaMobilePermiteFaturamento", Logico(false), epEmpresa, ""},  // 512
    {"CozumaMobileFaturarEmDinheito", Logico(false), epEmpresa, ""},  // 513
    {"CozumaMobileFaturarOutros", Logico(false), epEmpresa, ""},  // 514
    {"CozumaMobileDeconto", Logico(false), epEmpresa, ""},  // 515
    {"CozumaMobileAguardandoConferencia", Logico(false), epEmpresa, ""},  // 516
    {"CozumaMobileIdContaPix", Inteiro(0), epEmpresa, ""},  // 517
    {"CozumaMobileEmiteNFCe", Logico(false), epEmpresa, ""},  // 518
    {"CozumaMobileLogoCliente", Texto(""), epEmpresa, ""},  // 519
    {"CozumaInterfaceTouch", Logico(false), epEmpresa, ""},  // 520
    {"CozumaInsereProdutosAntes", Logico(false), epEmpresa, ""},  // 521
    {"CozumaLinhasFinalCupom", Inteiro(0), epEmpresa, ""},  // 522
    {"CozumaAvancoExtrato", Inteiro(0), epEmpresa, ""},  // 523
    {"CozumaViasExtrato", Inteiro(1), epEmpresa, ""},  // 524
    {"CozumaViasComanda", Inteiro(1), epEmpresa, ""},  // 525
    {"CozumaViasFaturamento", Inteiro(1), epEmpresa, ""},  // 526
    {"CozumaViasPedidoEntrega", Inteiro(1), epEmpresa, ""},  // 527
    {"CozumaAvancoComanda", Inteiro(0), epEmpresa, ""},  // 528
    {"CozumaImprimeComanda", Logico(false), epEmpresa, ""},  // 529
    {"CozumaConfirmaImpressaoComanda", Logico(false), epEmpresa, ""},  // 530
    {"CozumaAvancoCabecalhoComanda", Inteiro(0), epEmpresa, ""},  // 531
    {"CozumaFonteProdutoComanda", Inteiro(0), epEmpresa, ""},  // 532
    {"CozumaAgruparProdutos", Logico(false), epEmpresa, ""},  // 533
    {"CozumaCodLctoPdtCozuma", Inteiro(0), epEmpresa, ""},  // 534
    {"CozumaCodNaturezaOpEntrega", Inteiro(0), epEmpresa, ""},  // 535
    {"CozumaValidarDigitoCartao", Logico(false), epEmpresa, ""},  // 536
    {"CozumaLancarOutrosItensNaPesagem", Logico(false), epEmpresa, ""},  // 537
    {"CozumaPermiteAlterarQtde", Logico(false), epEmpresa, ""},  // 538
    {"CozumaUtilizaSenhaDeAtendimento", Logico(false), epEmpresa, ""},  // 539
    {"CozumaTamanhoSenhaDeAtendimento", Inteiro(0), epEmpresa, ""},  // 540
    {"CozumaImprimeIComandaItemCancelado", Logico(false), epEmpresa, ""},  // 541
    {"CozumaSempreSolicitarAtendente", Logico(false), epEmpresa, ""},  // 542
    {"CozumaSempreSolicitarMesaConsumo", Logico(false), epEmpresa, ""},  // 543
    {"CozumaSempreIdentificarCliente", Logico(false), epEmpresa, ""},  // 544
    {"CozumaSempreMostrarDetalhes", Logico(false), epEmpresa, ""},  // 545
    {"CozumaVendaBalcaoRecursiva", Logico(false), epEmpresa, ""},  // 546
    {"CozumaExibeTelaSubtotal", Logico(false), epEmpresa, ""},  // 547
    {"CozumaVendaImprimeFichas", Logico(false), epEmpresa, ""},  // 548
    {"CozumaVendaBalcaoImprimeFichas", Logico(false), epEmpresa, ""},  // 549
    {"CozumaConfirmaImpressaoFichas", Logico(false), epEmpresa, ""},  // 550
    {"CozumaValorCouvert", Inteiro(0), epEmpresa, ""},  // 551
    {"CozumaValorServicosFixo", Inteiro(0), epEmpresa, ""},  // 552
    {"CozumaDeliveryTEntrega", Inteiro(0), epEmpresa, ""},  // 553
    {"CozumaDeliveryTRetirada", Inteiro(0), epEmpresa, ""},  // 554
    {"CozumaDeliveryAceiteAutomatico", Logico(false), epEmpresa, ""},  // 555
    {"ZerbDeliveryToken", Texto(""), epEmpresa, ""},  // 556
    {"ZerbDeliveryCardapio", Texto(""), epEmpresa, ""},  // 557
    {"ZerbDeliveryCategoriaAdicional", Texto(""), epEmpresa, ""},  // 558
    {"iFoodToken", Texto(""), epEmpresa, ""},  // 559
    {"iFoodMerchantId", Texto(""), epEmpresa, ""},  // 560
    {"iFoodCatalogId", Texto(""), epEmpresa, ""},  // 561
    {"iFoodGroupId", Texto(""), epEmpresa, ""},  // 562
    {"iFoodIdCliente", Texto(""), epEmpresa, ""},  // 563
    {"iFoodHoraExpiraToken", Texto(""), epEmpresa, ""},  // 564
    {"iFoodCardapioEntrega", Texto(""), epEmpresa, ""},  // 565
    {"iFoodCardapioNaMesa", Texto(""), epEmpresa, ""},  // 566
    {"aiqFomeToken", Texto(""), epEmpresa, ""},  // 567
    {"aiqFomeRefreshToken", Texto(""), epEmpresa, ""},  // 568
    {"aiqFomeCodigoAutorizacao", Texto(""), epEmpresa, ""},  // 569
    {"aiqFomeMerchantId", Texto(""), epEmpresa, ""},  // 570
    {"aiqFomeCatalogId", Texto(""), epEmpresa, ""},  // 571
    {"aiqFomeGroupId", Texto(""), epEmpresa, ""},  // 572
    {"aiqFomeIdCliente", Texto(""), epEmpresa, ""},  // 573
    {"aiqFomeHoraExpiraToken", Texto(""), epEmpresa, ""},  // 574
    {"DeliveryMuchToken", Texto(""), epEmpresa, ""},  // 575
    {"DeliveryMuchIdLoja", Texto(""), epEmpresa, ""},  // 576
    {"DeliveryMuchIdCliente", Inteiro(0), epEmpresa, ""},  // 577
    {"DeliveryMuchHoraExpiraToken", Texto(""), epEmpresa, ""},  // 578
    {"DeliveryMuchUsuario", Texto(""), epEmpresa, ""},  // 579
    {"DeliveryMuchSenha", Texto(""), epEmpresa, ""},  // 580
    {"DeliveryMuchCardapio", Texto(""), epEmpresa, ""},  // 581
    {"CliCpfCnpjObrigatorio", Logico(false), epEmpresa, ""},  // 582
    {"CliImpedeCpfCnpjDuplicado", Logico(true), epEmpresa, "Impede cadastro de cliente com CPF/CNPJ duplicado"},  // 583
    {"CliCompraNoCheque", Logico(true), epEmpresa, "Novos cadastros poderão comprar no Cheque por padrão"},  // 584
    {"CliCompraNoCartao", Logico(true), epEmpresa, "Novos cadastros poderão comprar no Cartão por padrão"},  // 585
    {"CliCompraNoConvenio", Logico(true), epEmpresa, "Novos cadastros poderão comprar no Convênio por padrão"},  // 586
    {"CliCompraNoCrediario", Logico(true), epEmpresa, "Novos cadastros poderão comprar no Crediário por padrão"},  // 587
    {"ImovelTipoVenda", Texto("N"), epEmpresa, ""},  // 588
    {"ImovelValorTxMinima", Moeda(542000), 0, "Valor da taxa mínima utiliza no cálculo do custo do registro do imóvel"},  // 589
    {"ImovelTetoTxMinima", Moeda(0), 0, ""},  // 590
    {"ImovelValorTxExcedente", Moeda(0), 0, ""},  // 591
    {"ImovelBaseTxExcedente", Inteiro(0), 0, ""},  // 592
    {"ImovelValorTxMaxima", Moeda(0), 0, ""},  // 593
    {"ImovelTaxaJurosPrice", Moeda(0), 0, ""},  // 594
    {"ImovelTaxaRegistroDesconto", Inteiro(0), 0, ""},  // 595
    {"EstContribuinteGrupoPisCofins", Inteiro(1), epEmpresa, "Define o contribuinte de pis/Cofins no cadastro de produto"},  // 596
    {"EstPontoDeEquilibrioComMargemLucro", Logico(false), epEmpresa, ""},  // 597
    {"RecImprimeAgendamento", Logico(false), epEmpresa, ""},  // 598
    {"RecUniFornecedor", Logico(false), epEmpresa, ""},  // 599
    {"RecUniCliente", Logico(false), epEmpresa, ""},  // 600
    {"TriImpostosPrecoVendaTributado", Logico(false), epEmpresa, ""},  // 601
    {"TriImpostosPrecoVendaIsento", Logico(false), epEmpresa, ""},  // 602
    {"TriImpostosPrecoVendaSubstituicao", Texto(""), epEmpresa, ""},  // 603
    {"EstVersaoTabelaNCM", Inteiro(0), 0, ""},  // 604
    {"EstVersaoTabelaCEST", Inteiro(0), 0, ""},  // 605
    {"EstUFTabelaCEST", Texto(""), 0, ""},  // 606
    {"EstVersaoTabelaANP", Inteiro(0), 0, ""},  // 607
    {"EstVersaoTabelaTaxaSelic", Inteiro(0), 0, ""},  // 608
    {"EstVersaoTabelaCClassTrib", Inteiro(0), 0, ""},  // 609
    {"EstProdutoComIdAEscolha", Logico(false), epEmpresa, ""},  // 610
    {"VdaSolicitaSenhaReaberturaPedido", Logico(false), epEmpresa, ""},  // 611
    {"NotificarCertificadoVencendo", Logico(false), epIdUsuario, ""},  // 612
    {"NotificarNotasNaoManifestadas", Logico(false), epIdUsuario, ""},  // 613
    {"NotificarNotasNaoEnviadas", Logico(false), epIdUsuario, ""},  // 614
    {"NotificarAgendamentoDeOS", Logico(false), epIdUsuario, ""},  // 615
    {"NotificarChequesVencidos", Logico(false), epIdUsuario, ""},  // 616
    {"NotificarContasAPagarVencidas", Logico(false), epIdUsuario, ""},  // 617
    {"NotificarContasAReceberVencidas", Logico(false), epIdUsuario, ""},  // 618
    {"NotificarBoletosAVencer", Logico(false), epIdUsuario, ""},  // 619
    {"DiasAntesDoBoletoVencer", Inteiro(0), epEmpresa, ""},  // 620
    {"HorarioEnvioBoleto", Texto(""), epEmpresa, ""},  // 621
    {"NotificarCobrancasAVencer", Logico(false), epIdUsuario, ""},  // 622
    {"HorarioEnvioCobranca", Texto(""), epEmpresa, ""},  // 623
    {"PelvikForcaEmissaoDFe", Logico(false), epEmpresa, ""},  // 624
    {"PelvikForcaEmissaoDFeProdutoEspecifico", Logico(false), epEmpresa, ""},  // 625
    {"PelvikImportaNotasDeEntrada", Logico(false), epEmpresa, ""},  // 626
    {"PelvikCaminhoXmlNotasDeEntrada", Texto("C:\\Zerb\\NFe"), epEmpresa, ""},  // 627
    {"PdvNotaPromissoriaoOuConfissao", Texto("N"), epEmpresa, ""},  // 628
    {"PdvControlaEntradaOperador", Logico(false), epEmpresa, ""},  // 629
    {"PdvUtilizaFechamentoCEGO", Logico(false), epEmpresa, ""},  // 630
    {"PdvOperadorPadrao", Inteiro(0), epEmpresa | epIdUsuario, ""},  // 631
    {"PdvGeraBuscaPreco", Logico(false), epEmpresa, ""},  // 632
    {"PdvBuscaPrecoGertec", Logico(false), epEmpresa, ""},  // 633
    {"PdvBuscaPrecoGenerico", Logico(false), epEmpresa, ""},  // 634
    {"PdvSangriaSuprimentoQtdeVias", Inteiro(1), epEmpresa, ""},  // 635
    {"PdvTrocoSolidario", Logico(false), epEmpresa, ""},  // 636
    {"PdvTrocoSolidarioLimite", Inteiro(0), epEmpresa, ""},  // 637
    {"PdvSolicitaCPFNaAberturaDeCupom", Logico(false), epEmpresa, ""},  // 638
    {"PdvClubeDescontoAtivo", Logico(false), epEmpresa, ""},  // 639
    {"TEFProvedor", Inteiro(0), epEmpresa, ""},  // 640
    {"TEFSolicitaConfirmacaoCliente", Logico(false), epEmpresa, ""},  // 641
    {"TEFImprimeViaCliente", Logico(false), epEmpresa, ""},  // 642
    {"TEFSolicitaConfEstabelecimento", Logico(false), epEmpresa, ""},  // 643
    {"TEFImprimeViaEstabelecimento", Logico(false), epEmpresa, ""},  // 644
    {"TEFPermiteParcelamentoCredito", Logico(false), epEmpresa, ""},  // 645
    {"TEFNaoIniciarNaRetaguarda", Logico(false), epEmpresa, ""},  // 646
    {"PixAmbiente", Inteiro(0), epEmpresa, ""},  // 647
    {"PixTempoExpiracaoCobranca", Inteiro(0), epEmpresa, ""},  // 648
    {"PixExibeQRCodePinpad", Logico(false), epEmpresa | epEstacao, ""},  // 649
    {"VdaPixLibFidelidade", Logico(false), epEmpresa, ""},  // 650
    {"VdaPixImpressora", Texto(""), epEmpresa | epEstacao, ""},  // 651
    {"VdaPixEmSegundoPlano", Logico(false), epEmpresa, ""},  // 652
    {"PayGoSenhaTecnica", Segredo(1), epEmpresa, ""},  // 653
    {"PayGoPDC", Inteiro(0), epEmpresa, ""},  // 654
    {"PayGoServidor", Texto(""), epEmpresa, ""},  // 655
    {"SiTefIpServidor", Texto(""), epEmpresa | epEstacao, ""},  // 656
    {"SiTefCodigoLoja", Texto(""), epEmpresa | epEstacao, ""},  // 657
    {"SiTefNumeroTerminal", Texto(""), epEmpresa | epEstacao, ""},  // 658
    {"SiTefPortaPinpad", Inteiro(0), epEstacao, ""},  // 659
    {"SiTefHabilitaTLS", Logico(false), epEmpresa | epEstacao, ""},  // 660
    {"SiTefTokenRegistroTLS", Texto(""), epEmpresa | epEstacao, ""},  // 661
    {"SiTefTipoProxyTLS", Texto("0"), epEmpresa, ""},  // 662
    {"SiTefEnderecoProxyTLS", Texto(""), epEmpresa, ""},  // 663
    {"RHOperacaoProvento", Inteiro(0), epEmpresa, ""},  // 664
    {"RHOperacaoDesconto", Inteiro(0), epEmpresa, ""},  // 665
    {"RHSalarioMaiorQZero", Logico(false), epEmpresa, ""},  // 666
    {"PetNotificarAgendamento", Logico(false), epIdUsuario, ""},  // 667
    {"PrefPastaArquivos", Texto("C:\\Zerb\\XML"), epEmpresa | epEstacao, "Informe o caminho dos arquivos para importação de dados"},  // 668
    {"PrefArquivoCredores", Texto(""), epEmpresa, ""},  // 669
    {"PrefArquivoEmpenhos", Texto(""), epEmpresa, ""},  // 670
    {"PrefImpressoraPadrao", Texto(""), epEmpresa | epEstacao, ""},  // 671
    {"TelegramApiKey", Texto(""), 0, ""},  // 672
    {"TelegramDefaultChatID", Texto(""), 0, ""},  // 673
    {"SistemaTransmissaoWhatsapp", Inteiro(0), 0, ""},  // 674
    {"SistemaTransmissaoWhatsappPU", Inteiro(0), 0, ""},  // 675
    {"WhatsappGupshupApiKey", Texto(""), 0, ""},  // 676
    {"WhatsappTwilioAccountSID", Texto(""), 0, ""},  // 677
    {"WhatsappTwilioAuthToken", Texto(""), 0, ""},  // 678
    {"WhatsappTwilioSenderNumber", Texto(""), 0, ""},  // 679
    {"WhatsappZenviaApiToken", Texto(""), 0, ""},  // 680
    {"WhatsappZenviaSenderNumber", Texto(""), 0, ""},  // 681
    {"WhatsappOmnieChatServer", Texto(""), 0, ""},  // 682
    {"WhatsappOmnieChatToken", Texto(""), 0, ""},  // 683
    {"WhatsappWhatsGWApiKey", Texto(""), 0, ""},  // 684
    {"WhatsappWhatsGWSenderPhoneNumber", Texto(""), 0, ""},  // 685
    {"WhatsappEvolutionInstance", Texto(""), 0, ""},  // 686
    {"WhatsappEvolutionInstancePU", Texto(""), 0, ""},  // 687
    {"OmniSmartToken", Texto(""), 0, ""},  // 688
    {"OmniSmartBaseURL", Texto(""), 0, ""},  // 689
    {"OmniSmartChannelId", Texto(""), 0, ""},  // 690
    {"NuvemShopClientSecret", Segredo(2), epEmpresa, ""},  // 691
    {"NuvemShopClientId", Texto(""), epEmpresa, ""},  // 692
    {"NuvemShopUserId", Texto(""), epEmpresa, ""},  // 693
    {"NuvemShopAcessToken", Texto(""), epEmpresa, ""},  // 694
    {"NuvemShopContaPadrao", Inteiro(0), epEmpresa, ""},  // 695
    {"NuvemShopOperacaoPixPadrao", Inteiro(0), epEmpresa, ""},  // 696
    {"NuvemShopCatalogo", Texto(""), epEmpresa, ""},  // 697
    {"RotaEntregasApiKey", Texto(""), 0, ""},  // 698
    {"TipoRelatorioContador", Texto("S"), epEmpresa, ""},  // 699
    {"RelatorioContadorLogo", Texto(""), epEmpresa, ""},  // 700
    {"PastaGuiaArrecadacao", Texto(""), epEmpresa, ""},  // 701
    {"PercentualFCPST", Moeda(0), epEmpresa, ""},  // 702
    {"FormaIntegracaoPosIntegrado", Texto("N"), epEmpresa, ""},  // 703
    {"POSControleUsuario", Texto(""), epEmpresa, ""},  // 704
    {"POSControleSenha", Texto(""), epEmpresa, ""},  // 705
    {"POSControleChave", Segredo(3), epEmpresa, ""},  // 706
    {"PosIntegradoIdContaPix", Inteiro(0), epEmpresa, ""},  // 707
    {"PosIntegradoIdAdquirentePadrao", Inteiro(0), epEmpresa, ""},  // 708
    {"ExpIdClassePadrao", Inteiro(0), epEmpresa, ""},  // 709
    {"ExpIdNaturezaPadrao", Inteiro(0), epEmpresa, ""},  // 710
    {"ExpTodosItensParaExpedicao", Logico(false), epEmpresa, ""},  // 711
    {"ExpIdFormaExpedicaoPadrao", Inteiro(0), epEmpresa, ""},  // 712
    {"NotificacoesJson", Texto(""), epEmpresa, ""},  // 713
    {"MenuviaToken", Texto(""), epEmpresa, ""},  // 714
    {"MenuviaCardapio", Texto(""), epEmpresa, ""},  // 715
    {"GerMostraClientesSemCompras", Logico(false), epIdUsuario, ""},  // 716
    {"GerClientesSemComprasDias", Inteiro(0), epEmpresa, ""},  // 717
    {"NFEFormacaoPrecoColCustoFabrica", Inteiro(0), epEmpresa, ""},  // 718
    {"NFEFormacaoPrecoColCustoNota", Inteiro(0), epEmpresa, ""},  // 719
    {"NFEFormacaoPrecoColPontoEquilibrio", Inteiro(0), epEmpresa, ""},  // 720
    {"NFEFormacaoPrecoColPercAumento", Inteiro(0), epEmpresa, ""},  // 721
    {"NotificarClientesSemCompras", Logico(false), epIdUsuario, ""},  // 722
    {"HorarioEnvioClientesSemCompras", Texto(""), epEmpresa, ""},  // 723
    {"DiasClienteSemCompras", Inteiro(0), epEmpresa, ""},  // 724
    {"MensagemClientesSemCompras", Texto(""), epEmpresa, ""},  // 725
    {"CozumaMobileEmiteNFCeDinheiro", Logico(false), epEmpresa, ""},  // 726
    {"CozumaMobileEmiteNFCeCartao", Logico(false), epEmpresa, ""},  // 727
    {"CozumaMobileEmiteNFCePix", Logico(false), epEmpresa, ""},  // 728
}};
