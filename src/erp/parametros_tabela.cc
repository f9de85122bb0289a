// The ERP's parameters as constant data. Descriptions are the texts the ERP's own screens show; the
// agent never displays them.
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
    {"GerEstoqueNegativo", Logico(false), epEmpresa, "Permite vender produtos com estoque negativo"},  // 4
    {"EstControlaEstoque", Logico(true), epEmpresa, "Controla o estoque dos produtos"},  // 5
    {"EstSubGrupoPadrao", Inteiro(0), epEmpresa, "Subgrupo padrão no cadastro de produtos"},  // 6
    {"EstClassePadrao", Inteiro(0), epEmpresa, "Classe padrão no cadastro de produtos"},  // 7
    {"EstMarcaPadrao", Inteiro(0), epEmpresa, "Marca padrão no cadastro de produtos"},  // 8
    {"GerControlaEstContabil", Logico(false), epEmpresa, "Controla o estoque contábil"},  // 9
    {"GerIdCidadePadrao", Inteiro(0), epEmpresa, "Código da Cidade Padrão"},  // 10
    {"GerPastaArquivos", Texto("C:\\Zerb\\Arquivos"), epEmpresa | epEstacao, "Pasta compartilhada para arquivos"},  // 11
    {"GerIdScriptRelease", Inteiro(0), 0, "Último script de atualização executado"},  // 12
    {"GerVersaoDoRelease", Texto(""), 0, "Versão do release instalado"},  // 13
    {"GerIntervaloNotificacao", Inteiro(0), epIdUsuario, "Intervalo em minutos entre as verificações de notificações"},  // 14
    {"GerMulta", Moeda(0), epEmpresa | epIdUsuario, "Multa cobrada após vencimento"},  // 15
    {"GerJuros", Moeda(0), epEmpresa | epIdUsuario, "Juros cobrado após vencimento"},  // 16
    {"GerJurosCarencia", Inteiro(0), epEmpresa | epIdUsuario, "Dias de carência para cobrança dos juros"},  // 17
    {"GerJurosTipo", Inteiro(0), epEmpresa | epIdUsuario, "Tipo de Juros"},  // 18
    {"GerVersaoTabelaCidade", Inteiro(0), 0, "Versão da tabela de cidades"},  // 19
    {"GerAtivaNumLock", Texto(""), epEstacao, "Ativa o Num Lock ao entrar no sistema"},  // 20
    {"GerConfirmaSaida", Logico(false), epIdUsuario, "Pede confirmação ao sair do sistema"},  // 21
    {"EmailEndereco", Texto(""), epEmpresa | epIdUsuario, "Endereço de e-mail para envio"},  // 22
    {"EmailSenha", Texto(""), epEmpresa | epIdUsuario, "Senha do e-mail para envio"},  // 23
    {"EmailNome", Texto(""), epEmpresa | epIdUsuario, "Nome exibido nos e-mails enviados"},  // 24
    {"EmailServidor", Texto(""), epEmpresa | epIdUsuario, "Servidor SMTP de envio de e-mails"},  // 25
    {"EmailAutentica", Logico(false), epEmpresa | epIdUsuario, "Servidor SMTP exige autenticação"},  // 26
    {"EmailProtoCript", Texto("T"), epEmpresa, "Protocolo de Criptografia"},  // 27
    {"EmailPorta", Inteiro(0), epEmpresa | epIdUsuario, "Porta do servidor SMTP"},  // 28
    {"EmailResponderPara", Texto(""), epEmpresa | epIdUsuario, "Endereço para respostas dos e-mails enviados"},  // 29
    {"EmailAssinatura", Texto(""), epEmpresa | epIdUsuario, "Assinatura dos e-mails enviados"},  // 30
    {"EmailEnviaCopiaParaMim", Logico(false), epEmpresa | epIdUsuario, "Envia cópia dos e-mails para o remetente"},  // 31
    {"SHOUltAtualizacaoDeClientes", Texto(""), 0, "Data da última atualização de clientes"},  // 32
    {"EstAlmoxPadrao", Inteiro(0), epEmpresa, "Almoxarifado padrão"},  // 33
    {"CtaDeposito", Inteiro(0), epEmpresa, "Operação financeira de depósito"},  // 34
    {"CtaTransfCheque", Inteiro(0), epEmpresa, "Operação financeira de transferência de cheque"},  // 35
    {"CtaBaixaBoleto", Inteiro(0), epEmpresa, "Operação financeira de baixa de boleto"},  // 36
    {"CtaDevolucaoCheque", Inteiro(0), epEmpresa, "Operação financeira de devolução de cheque"},  // 37
    {"CtaRecibo", Inteiro(0), epEmpresa, "Operação financeira de recibo"},  // 38
    {"CtaCreditoSolicitaCentroDeCusto", Logico(false), epEmpresa, "Solicita centro de custo nos lançamentos de crédito"},  // 39
    {"CtaCreditoSolicitaPatrimonio", Logico(false), epEmpresa, "Solicita patrimônio nos lançamentos de crédito"},  // 40
    {"CtaCreditoSolicitaCliente", Logico(false), epEmpresa, "Solicita cliente nos lançamentos de crédito"},  // 41
    {"CtaCreditoSolicitaOrigem", Logico(false), epEmpresa, "Solicita origem nos lançamentos de crédito"},  // 42
    {"CtaCreditoSolicitaColaborador", Logico(false), epEmpresa, "Solicita colaborador nos lançamentos de crédito"},  // 43
    {"PagOperacaoPadrao", Inteiro(0), epEmpresa, "Operação padrão do contas a pagar"},  // 44
    {"PagOperacaoPadraoTroco", Inteiro(0), epEmpresa, "Operação padrão de troco no contas a pagar"},  // 45
    {"PagTipoDocumentoPadrao", Inteiro(0), epEmpresa, "Tipo de documento padrão do contas a pagar"},  // 46
    {"PagChecaDuplicidadeDeDocumento", Logico(false), epEmpresa, "Verifica documento duplicado no contas a pagar"},  // 47
    {"PagIdMultiplosFornecedores", Inteiro(0), epEmpresa, "Código do fornecedor usado para múltiplos fornecedores"},  // 48
    {"PagPermiteBaixaMultiplosFornecedores", Logico(false), epEmpresa, "Permite baixa de títulos de múltiplos fornecedores"},  // 49
    {"PagLancamentoUnicoColaborador", Logico(false), epEmpresa, "Lançamento único por colaborador no contas a pagar"},  // 50
    {"RecOperacaoPadrao", Inteiro(0), epEmpresa, "Operação padrão do contas a receber"},  // 51
    {"RecOperacaoPadraoTroco", Inteiro(0), epEmpresa, "Operação padrão de troco no contas a receber"},  // 52
    {"RecPelaRegistradora", Logico(false), epEmpresa, "Recebimentos feitos pela registradora"},  // 53
    {"RecControlaNumAutorizacaoCartao", Logico(false), epEmpresa, "Controla o número de autorização dos cartões"},  // 54
    {"RecTipoDocumentoPadrao", Inteiro(0), epEmpresa, "Tipo de documento padrão do contas a receber"},  // 55
    {"RecClienteCredito", Inteiro(0), epEmpresa, "Cliente usado nos créditos de recebimento"},  // 56
    {"RecDescontoMaximoPDV", Moeda(0), epEmpresa | epIdUsuario, "Desconto máximo permitido no PDV"},  // 57
    {"RecControlaDescontoMaximo", Logico(false), epEmpresa, "Controla o desconto máximo nos recebimentos"},  // 58
    {"RecDescontoMaximoJurosMultaPadrao", Inteiro(0), epEmpresa, "Desconto máximo padrão sobre juros e multa"},  // 59
    {"RecDescontoMaximoCapitalPadrao", Inteiro(0), epEmpresa, "Desconto máximo padrão sobre o capital"},  // 60
    {"RecEditaJurosMulta", Logico(false), epEmpresa, "Permite editar juros e multa no recebimento"},  // 61
    {"RecUtilizaIndice", Logico(false), epEmpresa, "Utiliza índice de correção nos recebimentos"},  // 62
    {"RecDescontoMaximoEspecial", Moeda(0), epEmpresa, "Desconto máximo especial"},  // 63
    {"RecDescontoMaximoJurosMulta", Moeda(0), epEmpresa, "Desconto máximo sobre juros e multa"},  // 64
    {"RecDescontoMaximoCapital", Moeda(0), epEmpresa, "Desconto máximo sobre o capital"},  // 65
    {"RecOperacaoFinanceiraBaixaConciliacao", Inteiro(0), epEmpresa, "Operação financeira de baixa na conciliação"},  // 66
    {"RecOperacaoFinanceiraTaxaConciliacao", Inteiro(0), epEmpresa, "Operação financeira de taxa na conciliação"},  // 67
    {"RecOperacaoFinanceiraTaxaAntecipacao", Inteiro(0), epEmpresa, "Operação financeira de taxa de antecipação"},  // 68
    {"VdaVendedorPadrao", Inteiro(0), epEmpresa | epEstacao | epIdUsuario, "Vendedor padrão utilizado nas Vendas"},  // 69
    {"VdaClienteConsumidor", Inteiro(0), epEmpresa, "Cliente consumidor padrão das vendas"},  // 70
    {"VdaCondicaoPadrao", Inteiro(0), epEmpresa | epEstacao | epIdUsuario, "Condição de pagamento padrão das vendas"},  // 71
    {"VdaNaturezaPadrao", Inteiro(0), epEmpresa | epEstacao | epIdUsuario, "Natureza de operação padrão das vendas"},  // 72
    {"VdaProdutoGenerico", Inteiro(0), epEmpresa, "Produto genérico das vendas"},  // 73
    {"VdaRepetirMesmoItem", Logico(false), epEmpresa, "Permite repetir o mesmo item na venda"},  // 74
    {"VdaModeloFechamento", Inteiro(0), epEmpresa, "Modelo de fechamento da venda"},  // 75
    {"VdaCrediario30Dias", Logico(false), epEmpresa, "Crediário com primeiro vencimento em 30 dias"},  // 76
    {"VdaClienteObrigatorio", Logico(false), epEmpresa, "Cliente obrigatório na venda"},  // 77
    {"VdaEditaPrecoProduto", Logico(false), epEmpresa, "Permite editar o preço do produto na venda"},  // 78
    {"VdaEditaPrecoServico", Logico(false), epEmpresa, "Permite editar o preço do serviço na venda"},  // 79
    {"VdaTamanhoCodigoBalanca", Inteiro(0), epEmpresa, "Tamanho do código de produto da balança"},  // 80
    {"VdaUsaProdutoBalanca", Logico(false), epEmpresa, "Usa produtos de balança"},  // 81
    {"VdaUsaBalancaCheckOut", Logico(false), epEmpresa, "Usa balança no checkout"},  // 82
    {"VdaLePesoAutomaticamente", Logico(false), epEmpresa, "Lê o peso da balança automaticamente"},  // 83
    {"VdaChequeVistaLibComissao", Logico(false), epEmpresa, "Cheque à vista libera comissão"},  // 84
    {"VdaChequePrazoLibComissao", Logico(false), epEmpresa, "Cheque a prazo libera comissão"},  // 85
    {"VdaCartaoDebitoLibComissao", Logico(false), epEmpresa, "Cartão de débito libera comissão"},  // 86
    {"VdaCartaoCreditoLibComissao", Logico(false), epEmpresa, "Cartão de crédito libera comissão"},  // 87
    {"VdaDescontaComissoes", Logico(false), epEmpresa, "Desconta comissões"},  // 88
    {"VdaFocaQuantidadeItem", Logico(false), epEmpresa, "Foca a quantidade ao incluir item"},  // 89
    {"FidSolicitaDocumento", Logico(false), epEmpresa, "Solicita documento na fidelidade"},  // 90
    {"VdaTipoFidelidade", Texto("N"), epEmpresa, "Tipo de fidelidade"},  // 91
    {"VdaPercCreditoVendaVista", Moeda(0), epEmpresa, "Percentual de crédito na venda à vista"},  // 92
    {"VdaPercCreditoVendaPrazo", Moeda(0), epEmpresa, "Percentual de crédito na venda a prazo"},  // 93
    {"VdaMaxDiasDeAtrasoFidelidade", Inteiro(0), epEmpresa, "Máximo de dias de atraso para a fidelidade"},  // 94
    {"VdaValorDoPontoVendaVista", Inteiro(0), epEmpresa, "Valor do ponto na venda à vista"},  // 95
    {"VdaValorDoPontoVendaPrazo", Inteiro(0), epEmpresa, "Valor do ponto na venda a prazo"},  // 96
    {"VdaCrediarioLibFidelidade", Logico(false), epEmpresa, "Crediário libera fidelidade"},  // 97
    {"VdaChequeVistaLibFidelidade", Logico(false), epEmpresa, "Cheque à vista libera fidelidade"},  // 98
    {"VdaChequePrazoLibFidelidade", Logico(false), epEmpresa, "Cheque a prazo libera fidelidade"},  // 99
    {"VdaCartaoDebitoLibFidelidade", Logico(false), epEmpresa, "Cartão de débito libera fidelidade"},  // 100
    {"VdaCartaoCreditoLibFidelidade", Logico(false), epEmpresa, "Cartão de crédito libera fidelidade"},  // 101
    {"VdaInformarPlaca", Logico(false), epEmpresa, "Informar placa na venda"},  // 102
    {"VdaProcessoCircular", Logico(false), epEmpresa, "Processo circular de venda"},  // 103
    {"VdaSolicitaVendedor", Logico(false), epEmpresa, "Solicita vendedor na venda"},  // 104
    {"VdaSolicitaVendedorExterno", Logico(false), epEmpresa, "Solicita vendedor externo na venda"},  // 105
    {"VdaSolicitaComprador", Logico(false), epEmpresa, "Solicita comprador na venda"},  // 106
    {"VdaSolicitaEndEntrega", Logico(false), epEmpresa, "Solicita endereço de entrega na venda"},  // 107
    {"VdaPermiteInformarComissao", Logico(false), epEmpresa, "Permite informar a comissão na venda"},  // 108
    {"VdaRegistraVendaSemFinanceiro", Logico(false), epEmpresa, "Registra venda sem financeiro"},  // 109
    {"VdaCondicionalSolicitaFinanceiro", Logico(false), epEmpresa, "Condicional solicita financeiro"},  // 110
    {"VdaCondicionalNatPadraoRetorno", Inteiro(0), epEmpresa, "Natureza padrão de retorno do condicional"},  // 111
    {"VdaCondicionalNatPadraoFaturamento", Inteiro(0), epEmpresa, "Natureza padrão de faturamento do condicional"},  // 112
    {"VdaCancelaPedidoAutomatico", Logico(false), epEmpresa, "Cancela pedidos automaticamente"},  // 113
    {"VdaEmiteRecibo", Logico(false), epEmpresa, "Emite recibo na venda"},  // 114
    {"VdaEmiteTroca", Logico(false), epEmpresa, "Emite comprovante de troca na venda"},  // 115
    {"VdaLimpaDescontoCondicao", Logico(false), epEmpresa, "Limpa o desconto ao trocar a condição"},  // 116
    {"VdaDescontoNoItem", Logico(false), epEmpresa, "Desconto no item"},  // 117
    {"VdaMostraCusto", Logico(false), epIdUsuario, "Mostra o custo na venda"},  // 118
    {"VdaMostraDesconto", Logico(false), epEmpresa, "Mostra o desconto na venda"},  // 119
    {"VdaPermiteDescontoServico", Logico(false), epEmpresa, "Permite desconto em serviços"},  // 120
    {"VdaPermiteDescontoTerceiros", Logico(false), epEmpresa, "Permite desconto em produtos de terceiros"},  // 121
    {"VdaPermiteDescontoItemPromocao", Logico(false), epEmpresa, "Permite desconto em item em promoção"},  // 122
    {"VdaPermiteAcrescimo", Logico(false), epEmpresa, "Permite acréscimo na venda"},  // 123
    {"VdaAcrescimoNoItem", Logico(false), epEmpresa, "Acréscimo no item"},  // 124
    {"VdaAcrescimoIgnoraItemComAcrescimo", Logico(false), epEmpresa, "Acréscimo ignora itens que já têm acréscimo"},  // 125
    {"VdaControlaPontosFidelidade", Logico(false), epEmpresa, "Controla pontos de fidelidade"},  // 126
    {"VdaValorPontoFidelidade", Moeda(0), epEmpresa, "Valor do ponto de fidelidade"},  // 127
    {"VdaAjustarValorUnitario", Inteiro(0), epEmpresa, "Ajusta o valor unitário na venda"},  // 128
    {"VdaGravaProdutoCancelado", Logico(false), epEmpresa, "Grava produtos cancelados"},  // 129
    {"VdaConferenciaComCodBarras", Logico(false), epEmpresa, "Conferência com código de barras"},  // 130
    {"VdaFaixasTermometro", Texto(""), epEmpresa, "Faixas do termômetro de vendas"},  // 131
    {"VdaComissaoPorTermometro", Logico(false), epEmpresa, "Comissão por termômetro"},  // 132
    {"EstLocalProduto", Logico(false), epEmpresa, "Local do produto"},  // 133
    {"EstAtualizaFornecedor", Logico(false), epEmpresa, "Atualiza o fornecedor do produto na entrada"},  // 134
    {"EstValidaCNPJAoDarEntradaNaNota", Logico(false), epEmpresa, "Valida o CNPJ ao dar entrada na nota"},  // 135
    {"EstInfoNutricionais", Logico(false), epEmpresa, "Informações nutricionais no produto"},  // 136
    {"EstPesquisaAplicacaoExtendida", Logico(false), epEmpresa, "Pesquisa de aplicação estendida"},  // 137
    {"EstSolicitacaoCompraAutomatica", Logico(false), epEmpresa, "Solicitação de compra automática"},  // 138
    {"EstProdutoNovo", Logico(false), epEmpresa, "Destaca produtos novos"},  // 139
    {"EstDiasProdutoNovo", Inteiro(0), epEmpresa, "Dias em que o produto é considerado novo"},  // 140
    {"EstCustoParaPercentualDeAumento", Inteiro(0), epEmpresa, "Custo usado no percentual de aumento"},  // 141
    {"EstDiasEstornoNFEntrada", Inteiro(0), epEmpresa, "Dias para estorno de nota de entrada"},  // 142
    {"EstGrupoICMSPortaPorta", Inteiro(0), epEmpresa, "Grupo de ICMS porta a porta"},  // 143
    {"EstApenasUmaEtiqueta", Logico(false), epEmpresa, "Apenas uma etiqueta por produto"},  // 144
    {"EstFotoNaListagem", Logico(false), epEmpresa, "Foto do produto na listagem"},  // 145
    {"PROPRIO_BaseDoRemetente", Logico(false), 0, "Base do ICMS próprio do remetente"},  // 146
    {"ICMSST_IgnoraNEGATIVO", Logico(false), 0, "ICMS ST ignora valores negativos"},  // 147
    {"NaoAproveitaReducaoMVA", Logico(false), 0, "Não aproveita redução de MVA"},  // 148
    {"CEST_ModoDeSincronismo1", Inteiro(0), 0, "Modo de sincronismo do CEST (1)"},  // 149
    {"CEST_ModoDeSincronismo2", Inteiro(0), 0, "Modo de sincronismo do CEST (2)"},  // 150
    {"DIFAL_IPIIncluso", Logico(false), 0, "IPI incluso na base do DIFAL"},  // 151
    {"DIFAL_FreteIncluso", Logico(false), 0, "Frete incluso na base do DIFAL"},  // 152
    {"DIFAL_UtilizarICMSProprio", Logico(false), 0, "Utiliza o ICMS próprio no DIFAL"},  // 153
    {"DIFAL_UtilizarICMS_ST_Recolhido", Logico(false), 0, "Utiliza o ICMS ST recolhido no DIFAL"},  // 154
    {"DIFAL_IgnoraNEGATIVO", Logico(false), 0, "DIFAL ignora valores negativos"},  // 155
    {"DarEspecReceitaDisponivel", Logico(false), 0, "Receita especial disponível"},  // 156
    {"DarEspecReceitaDisponivelRO", Logico(false), 0, "Receita especial disponível somente leitura"},  // 157
    {"EstLocalizarCEST", Logico(false), 0, "Localiza o CEST no cadastro de produtos"},  // 158
    {"EstSelecionarPrimeiroCEST", Logico(false), 0, "Seleciona o primeiro CEST"},  // 159
    {"EstSelecionarPrimeiroCESTnaLista", Logico(false), 0, "Seleciona o primeiro CEST da lista"},  // 160
    {"ClubePromocoesParticipa", Logico(false), epEmpresa, "Participa do clube de promoções"},  // 161
    {"ClubePromocoesURLBase", Texto(""), epEmpresa, "URL base do clube de promoções"},  // 162
    {"ClubePromocoesURLBaseI", Texto(""), epEmpresa, "URL base alternativa do clube de promoções"},  // 163
    {"ClubePromocoesURLBaseII", Texto(""), epEmpresa, "Segunda URL base alternativa do clube de promoções"},  // 164
    {"ClubePromocoesTimeOut", Inteiro(0), epEmpresa, "Tempo limite do clube de promoções"},  // 165
    {"ClubePromocoesCodigoEmpresa", Inteiro(0), epEmpresa, "Código da empresa no clube de promoções"},  // 166
    {"ClubePromocoesIdLocal", Inteiro(0), epEmpresa, "Código do local no clube de promoções"},  // 167
    {"ClubePromocoesUsuario", Texto(""), epEmpresa, "Usuário do clube de promoções"},  // 168
    {"ClubePromocoesSenha", Segredo(0), epEmpresa, "Senha do clube de promoções"},  // 169
    {"ClubePromocoesIntSincronizacao", Inteiro(0), epEmpresa, "Intervalo de sincronização do clube de promoções"},  // 170
    {"ClubePromocoesDataInicio", Texto(""), epEmpresa, "Data de início no clube de promoções"},  // 171
    {"VdaPedidoEmite", Logico(false), epEmpresa, "Emite pedido"},  // 172
    {"VdaPedidoTipoImpressao", Texto("T"), epEmpresa, "Tipo de impressão do pedido"},  // 173
    {"VdaPedidoTermica", Logico(false), epEmpresa | epEstacao, "Pedido em impressora térmica"},  // 174
    {"VdaPedidoFormulario", Logico(false), epEmpresa | epEstacao, "Pedido em formulário"},  // 175
    {"VdaPedidoLinhasAvanco", Inteiro(0), epEmpresa, "Linhas de avanço do pedido"},  // 176
    {"VdaPedidoImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, "Impressora específica para o pedido"},  // 177
    {"VdaPedidoImpressora", Texto(""), epEmpresa | epEstacao, "Impressora do pedido"},  // 178
    {"VdaPedidoSelecionaImpressora", Logico(false), epEmpresa | epEstacao, "Seleciona a impressora do pedido"},  // 179
    {"VdaPedidoConfirmacao", Logico(true), epEmpresa, "Confirma a impressão do pedido"},  // 180
    {"VdaPedidoVisualiza", Logico(true), epEmpresa, "Visualiza o pedido"},  // 181
    {"VdaPedidoImprimeConfissao", Logico(false), epEmpresa, "Imprime confissão de dívida no pedido"},  // 182
    {"VdaPedidoImprimeLimiteDisponivel", Logico(false), epEmpresa, "Imprime o limite disponível no pedido"},  // 183
    {"VdaPedidoCrediarioEmDuasVias", Logico(false), epEmpresa, "Pedido de crediário em duas vias"},  // 184
    {"VdaPedidoCaminho", Texto(""), epEmpresa | epEstacao, "Caminho do relatório do pedido"},  // 185
    {"VdaPedidoImpressoraMarca", Texto(""), epEstacao, "Marca da impressora do pedido"},  // 186
    {"VdaPedidoImpressoraPorta", Texto(""), epEstacao, "Porta da impressora do pedido"},  // 187
    {"VdaPedidoImpressoraBaud", Inteiro(0), epEstacao, "Velocidade da impressora do pedido"},  // 188
    {"VdaPedidoNaVenda", Logico(false), epEmpresa, "Imprime o pedido na venda"},  // 189
    {"VdaPedidoSoNoCrediario", Logico(false), epEmpresa, "Imprime o pedido só no crediário"},  // 190
    {"VdaPedidoQtdeVias", Inteiro(1), epEmpresa, "Vias do pedido"},  // 191
    {"VdaPedidoSelecionaTipoImpressao", Logico(false), epEmpresa, "Seleciona o tipo de impressão do pedido"},  // 192
    {"VdaOrcamentoEmite", Logico(false), epEmpresa, "Emite orçamento"},  // 193
    {"VdaOrcamentoTipoImpressora", Texto("B"), epEmpresa, "Tipo de impressora do orçamento"},  // 194
    {"VdaOrcamentoTipoBobina", Logico(false), epEmpresa, "Orçamento em bobina"},  // 195
    {"VdaOrcamentoTipoRazao", Logico(false), epEmpresa, "Orçamento em formulário razão"},  // 196
    {"VdaOrcamentoCaminho", Texto(""), epEmpresa | epEstacao, "Caminho do relatório do orçamento"},  // 197
    {"VdaOrcamentoImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, "Impressora específica para o orçamento"},  // 198
    {"VdaOrcamentoImpressora", Texto(""), epEmpresa | epEstacao, "Impressora do orçamento"},  // 199
    {"VdaOrcamentoSelecionaImpressora", Logico(false), epEmpresa | epEstacao, "Seleciona a impressora do orçamento"},  // 200
    {"VdaOrcamentoConfirmacao", Logico(true), epEmpresa, "Confirma a impressão do orçamento"},  // 201
    {"VdaOrcamentoVisualizaAntes", Logico(true), epEmpresa, "Visualiza o orçamento antes de imprimir"},  // 202
    {"VdaOrcamentoQtdeVias", Inteiro(1), epEmpresa, "Vias do orçamento"},  // 203
    {"OrcValidade", Inteiro(0), epEmpresa, "Dias de validade do orçamento"},  // 204
    {"OrcCancelarApos", Inteiro(0), epEmpresa, "Dias para cancelar o orçamento"},  // 205
    {"OrcAtualizaPreco", Logico(false), epEmpresa, "Atualiza o preço do orçamento"},  // 206
    {"OrcPergunta", Logico(false), epEmpresa, "Pergunta ao faturar o orçamento"},  // 207
    {"OrcAposExceder", Texto("C"), epEmpresa, "Ação após exceder a validade do orçamento"},  // 208
    {"OrdCondicaoPadrao", Inteiro(0), epEmpresa, "Condição de pagamento padrão da ordem de serviço"},  // 209
    {"OrdNaturezaPadrao", Inteiro(0), epEmpresa, "Natureza de operação padrão da ordem de serviço"},  // 210
    {"OrdObjetoPadrao", Inteiro(0), epEmpresa, "Objeto padrão da ordem de serviço"},  // 211
    {"OrdModeloPadrao", Inteiro(0), epEmpresa, "Modelo padrão da ordem de serviço"},  // 212
    {"OrdControlaOperador", Logico(false), epEmpresa, "Controla o operador da ordem de serviço"},  // 213
    {"OrdApenasGerente", Logico(false), epEmpresa, "Ordem de serviço apenas pelo gerente"},  // 214
    {"OrdApenasResponsavel", Logico(false), epEmpresa, "Ordem de serviço apenas pelo responsável"},  // 215
    {"OrdSolicitaMecanico", Logico(false), epEmpresa, "Solicita mecânico na ordem de serviço"},  // 216
    {"OrdSolicitaVendedor", Logico(false), epEmpresa, "Solicita vendedor na ordem de serviço"},  // 217
    {"OrdSolicitaNatureza", Logico(false), epEmpresa, "Solicita natureza na ordem de serviço"},  // 218
    {"OrdSolicitaObjeto", Logico(false), epEmpresa, "Solicita objeto na ordem de serviço"},  // 219
    {"OrdSolicitaTecnicoAbertura", Logico(false), epEmpresa, "Solicita técnico na abertura da ordem de serviço"},  // 220
    {"OrdUtilizaPrisma", Logico(false), epEmpresa, "Utiliza prisma na ordem de serviço"},  // 221
    {"OrdAgendaRetorno", Logico(false), epEmpresa, "Agenda retorno da ordem de serviço"},  // 222
    {"OrdCampoPesquisaObjeto", Texto("P"), epEmpresa, "Campo de pesquisa do objeto"},  // 223
    {"OrdUsaChecklist", Logico(false), epEmpresa, "Usa checklist na ordem de serviço"},  // 224
    {"OrdNotificarEncerramento", Logico(false), epIdUsuario, "Notifica o encerramento da ordem de serviço"},  // 225
    {"OrdMensagemEncerramento", Texto(""), epEmpresa, "Mensagem de encerramento da ordem de serviço"},  // 226
    {"VdaCondicionalEmite", Logico(false), epEmpresa, "Emite condicional"},  // 227
    {"VdaCondicionalCaminho", Texto(""), epEmpresa | epEstacao, "Caminho do relatório do condicional"},  // 228
    {"VdaCondicionalImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, "Impressora específica para o condicional"},  // 229
    {"VdaCondicionalImpressora", Texto(""), epEmpresa | epEstacao, "Impressora do condicional"},  // 230
    {"VdaCondicionalSelecionaImpressora", Logico(false), epEmpresa | epEstacao, "Seleciona a impressora do condicional"},  // 231
    {"VdaCondicionalConfirmacao", Logico(true), epEmpresa, "Confirma a impressão do condicional"},  // 232
    {"VdaCondicionalVisualizaAntes", Logico(true), epEmpresa, "Visualiza o condicional antes de imprimir"},  // 233
    {"VdaCondicionalFormularioRazao", Logico(false), epEmpresa, "Condicional em formulário razão"},  // 234
    {"VdaCondicionalQtdeVias", Inteiro(1), epEmpresa, "Vias do condicional"},  // 235
    {"VdaFuturaEmite", Logico(false), epEmpresa, "Emite venda futura"},  // 236
    {"VdaFuturaCaminho", Texto(""), epEmpresa | epEstacao, "Caminho do relatório da venda futura"},  // 237
    {"VdaFuturaImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, "Impressora específica para a venda futura"},  // 238
    {"VdaFuturaImpressora", Texto(""), epEmpresa | epEstacao, "Impressora da venda futura"},  // 239
    {"VdaFuturaSelecionaImpressora", Logico(false), epEmpresa | epEstacao, "Seleciona a impressora da venda futura"},  // 240
    {"VdaFuturaNaVenda", Logico(false), epEmpresa, "Imprime a venda futura na venda"},  // 241
    {"VdaFuturaConfirmacao", Logico(true), epEmpresa, "Confirma a impressão da venda futura"},  // 242
    {"VdaFuturaVisualizaAntes", Logico(true), epEmpresa, "Visualiza a venda futura antes de imprimir"},  // 243
    {"VdaFuturaQtdeVias", Inteiro(1), epEmpresa, "Vias da venda futura"},  // 244
    {"VdaTransfEmite", Logico(false), epEmpresa, "Emite transferência"},  // 245
    {"VdaTransfCaminho", Texto(""), epEmpresa | epEstacao, "Caminho do relatório da transferência"},  // 246
    {"VdaTransfImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, "Impressora específica para a transferência"},  // 247
    {"VdaTransfImpressora", Texto(""), epEmpresa | epEstacao, "Impressora da transferência"},  // 248
    {"VdaTransfSelecionaImpressora", Logico(false), epEmpresa | epEstacao, "Seleciona a impressora da transferência"},  // 249
    {"VdaTransfNaVenda", Logico(false), epEmpresa, "Imprime a transferência na venda"},  // 250
    {"VdaTransfConfirmacao", Logico(true), epEmpresa, "Confirma a impressão da transferência"},  // 251
    {"VdaTransfVisualizaAntes", Logico(true), epEmpresa, "Visualiza a transferência antes de imprimir"},  // 252
    {"VdaTransfQtdeVias", Inteiro(1), epEmpresa, "Vias da transferência"},  // 253
    {"OrdImprimeNaAbertura", Logico(false), epEmpresa, "Imprime a ordem de serviço na abertura"},  // 254
    {"OrdCaminho1", Texto(""), epEmpresa | epEstacao, "Caminho do relatório de abertura da ordem de serviço"},  // 255
    {"OrdImpressoraEspecifica1", Logico(false), epEmpresa | epEstacao, "Impressora específica para a abertura da ordem de serviço"},  // 256
    {"OrdImpressora1", Texto(""), epEmpresa | epEstacao, "Impressora da abertura da ordem de serviço"},  // 257
    {"OrdSelecionaImpressora1", Logico(false), epEmpresa | epEstacao, "Seleciona a impressora da abertura da ordem de serviço"},  // 258
    {"OrdNaAbertura1", Logico(false), epEmpresa, "Imprime na abertura da ordem de serviço"},  // 259
    {"OrdConfirmacao1", Logico(false), epEmpresa, "Confirma a impressão da abertura da ordem de serviço"},  // 260
    {"OrdVisualizaAntes1", Logico(false), epEmpresa, "Visualiza a abertura da ordem de serviço antes de imprimir"},  // 261
    {"OrdQtdeVias1", Inteiro(1), epEmpresa, "Vias da abertura da ordem de serviço"},  // 262
    {"OrdAberturaTipoRazao", Logico(false), epEmpresa, "Abertura da ordem de serviço em formulário razão"},  // 263
    {"OrdImprimeNoFechamento", Logico(false), epEmpresa, "Imprime a ordem de serviço no fechamento"},  // 264
    {"OrdCaminho2", Texto(""), epEmpresa | epEstacao, "Caminho do relatório de fechamento da ordem de serviço"},  // 265
    {"OrdImpressoraEspecifica2", Logico(false), epEmpresa | epEstacao, "Impressora específica para o fechamento da ordem de serviço"},  // 266
    {"OrdImpressora2", Texto(""), epEmpresa | epEstacao, "Impressora do fechamento da ordem de serviço"},  // 267
    {"OrdSelecionaImpressora2", Logico(false), epEmpresa | epEstacao, "Seleciona a impressora do fechamento da ordem de serviço"},  // 268
    {"OrdNoEncerramento2", Logico(false), epEmpresa, "Imprime no encerramento da ordem de serviço"},  // 269
    {"OrdConfirmacao2", Logico(false), epEmpresa, "Confirma a impressão do fechamento da ordem de serviço"},  // 270
    {"OrdVisualizaAntes2", Logico(false), epEmpresa, "Visualiza o fechamento da ordem de serviço antes de imprimir"},  // 271
    {"OrdQtdeVias2", Inteiro(1), epEmpresa, "Vias do fechamento da ordem de serviço"},  // 272
    {"OrdFechamentoTipoRazao", Logico(false), epEmpresa, "Fechamento da ordem de serviço em formulário razão"},  // 273
    {"VdaCarneEmite", Logico(false), epEmpresa, "Emite carnê"},  // 274
    {"VdaCarneCaminho", Texto(""), epEmpresa | epEstacao, "Caminho do relatório do carnê"},  // 275
    {"VdaCarneImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, "Impressora específica para o carnê"},  // 276
    {"VdaCarneImpressora", Texto(""), epEmpresa | epEstacao, "Impressora do carnê"},  // 277
    {"VdaCarneSelecionaImpressora", Logico(false), epEmpresa | epEstacao, "Seleciona a impressora do carnê"},  // 278
    {"VdaCarneConfirmacao", Logico(true), epEmpresa, "Confirma a impressão do carnê"},  // 279
    {"VdaCarneVisualizaAntes", Logico(true), epEmpresa, "Visualiza o carnê antes de imprimir"},  // 280
    {"VdaCarneQtdeVias", Inteiro(1), epEmpresa, "Vias do carnê"},  // 281
    {"VdaPedidoCompraEmite", Logico(false), epEmpresa, "Emite pedido de compra"},  // 282
    {"VdaPedidoCompraCaminho", Texto(""), epEmpresa | epEstacao, "Caminho do relatório do pedido de compra"},  // 283
    {"VdaPedidoCompraImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, "Impressora específica para o pedido de compra"},  // 284
    {"VdaPedidoCompraImpressora", Texto(""), epEmpresa | epEstacao, "Impressora do pedido de compra"},  // 285
    {"VdaPedidoCompraSelecionaImpressora", Logico(false), epEmpresa | epEstacao, "Seleciona a impressora do pedido de compra"},  // 286
    {"VdaPedidoCompraConfirmacao", Logico(true), epEmpresa, "Confirma a impressão do pedido de compra"},  // 287
    {"VdaPedidoCompraVisualizaAntes", Logico(true), epEmpresa, "Visualiza o pedido de compra antes de imprimir"},  // 288
    {"VdaPedidoCompraQtdeVias", Inteiro(1), epEmpresa, "Vias do pedido de compra"},  // 289
    {"VdaImprimeValorAproxTrib", Logico(false), epEmpresa, "Imprime o valor aproximado dos tributos"},  // 290
    {"VdaDevCondicaoPadrao", Inteiro(0), epEmpresa, "Condição de pagamento padrão da devolução"},  // 291
    {"VdaDevNaturezaPadrao", Inteiro(0), epEmpresa, "Natureza de operação padrão da devolução"},  // 292
    {"VdaEditaServico", Logico(false), epEmpresa, "Permite editar serviços na venda"},  // 293
    {"VdaEditaProduto", Logico(false), epEmpresa, "Permite editar produtos na venda"},  // 294
    {"RecControlaLimiteCredito", Logico(false), epEmpresa, "Controla o limite de crédito"},  // 295
    {"RecBloqueiaPorAtrazo", Logico(false), epEmpresa, "Bloqueia cliente por atraso"},  // 296
    {"RecBloqueiaLimiteVencido", Logico(false), epEmpresa, "Bloqueia cliente com limite vencido"},  // 297
    {"RecBloqueiaCadastroDesatualizado", Logico(false), epEmpresa, "Bloqueia cliente com cadastro desatualizado"},  // 298
    {"RecConsideraDesatualizadoApos", Inteiro(0), epEmpresa, "Dias para considerar o cadastro desatualizado"},  // 299
    {"RecBloquearApos", Inteiro(0), epEmpresa, "Dias de atraso para bloquear o cliente"},  // 300
    {"RecControlaDiaUtil", Logico(false), epEmpresa, "Controla dia útil nos vencimentos"},  // 301
    {"RecAjustaCentavos", Logico(false), epEmpresa, "Ajusta os centavos das parcelas"},  // 302
    {"RecEmiteRecibo", Logico(false), epEmpresa, "Emite recibo no recebimento"},  // 303
    {"RecEmiteBoletoPreImpresso", Logico(false), epEmpresa, "Emite boleto pré-impresso"},  // 304
    {"RecEnviaBoletoPorEmailAutomatico", Logico(false), epEmpresa, "Envia boleto por e-mail automaticamente"},  // 305
    {"RecEnviaBoletoPorWhatsappAutomatico", Logico(false), epEmpresa, "Envia boleto por WhatsApp automaticamente"},  // 306
    {"RecCondicaoEspecifica", Logico(true), epEmpresa, "Define se informa automaticamente condicão de pagamento específica na inclusão de cliente"},  // 307
    {"RecIdCondicaoEspecifica", Inteiro(3), epEmpresa, "Código da condição de pagamento que será informa a todos os novos clientes"},  // 308
    {"RecAvisaDebitoAtraso", Logico(false), epEmpresa, "Avisa débito em atraso"},  // 309
    {"BoletoMostraPercentualJuros", Logico(false), epEmpresa, "Mostra o percentual de juros no boleto"},  // 310
    {"BoletoMostraPercentualMulta", Logico(false), epEmpresa, "Mostra o percentual de multa no boleto"},  // 311
    {"BoletoUrlPdfWhatsapp", Texto(""), epEmpresa, "URL do PDF do boleto para WhatsApp"},  // 312
    {"BoletoWhatsappTemplate", Texto(""), epEmpresa, "Modelo de mensagem do boleto no WhatsApp"},  // 313
    {"BoletoWhatsappTemplateLote", Texto(""), epEmpresa, "Modelo de mensagem de boletos em lote no WhatsApp"},  // 314
    {"BoletoUrlPaginaWhatsapp", Texto(""), epEmpresa, "URL da página do boleto para WhatsApp"},  // 315
    {"DFeMensagemProcon", Texto(""), epEmpresa, "Mensagem do Procon nos documentos fiscais"},  // 316
    {"EcfCupomTipoImpressao", Texto("T"), epEmpresa, "Tipo de impressão do cupom"},  // 317
    {"EcfCupomImpressoraMarca", Texto(""), epEstacao, "Marca da impressora do cupom"},  // 318
    {"EcfCupomImpressoraPorta", Texto(""), epEstacao, "Porta da impressora do cupom"},  // 319
    {"EcfCupomImpressoraBaud", Inteiro(0), epEstacao, "Velocidade da impressora do cupom"},  // 320
    {"ReqCompraTipoDocumento", Inteiro(0), epEmpresa, "Tipo de documento da requisição de compra"},  // 321
    {"RegCentralizada", Logico(false), epEmpresa, "Registradora centralizada"},  // 322
    {"RegPeriodoAbre", Logico(false), epEmpresa, "Abre o período da registradora"},  // 323
    {"RegPeriodoSeleciona", Logico(false), epEmpresa, "Seleciona o período da registradora"},  // 324
    {"RegUtilizaGAVETA", Logico(false), epEmpresa, "Utiliza gaveta na registradora"},  // 325
    {"RegEmiteVinculado", Logico(false), epEmpresa, "Emite comprovante vinculado"},  // 326
    {"RegOperacaoSaldo", Inteiro(0), epEmpresa, "Operação de saldo da registradora"},  // 327
    {"RegOperacaoSobra", Inteiro(0), epEmpresa, "Operação de sobra da registradora"},  // 328
    {"RegOperacaoFalta", Inteiro(0), epEmpresa, "Operação de falta da registradora"},  // 329
    {"RegOperacaoSangria", Inteiro(0), epEmpresa, "Operação de sangria da registradora"},  // 330
    {"RegOperacaoSuprimento", Inteiro(0), epEmpresa, "Operação de suprimento da registradora"},  // 331
    {"RegOperacaoSaldoProximoDia", Inteiro(0), epEmpresa, "Operação de saldo para o próximo dia"},  // 332
    {"RegRegistradoraPadrao", Inteiro(0), epEmpresa | epEstacao, "Registradora padrão"},  // 333
    {"RegTransfereChequeAVista", Logico(false), epEmpresa, "Transfere cheques à vista"},  // 334
    {"RegTranfereSaldoUsuarioFechamento", Logico(false), epEmpresa, "Transfere o saldo do usuário no fechamento"},  // 335
    {"RegAgrupaPedidos", Logico(false), epEmpresa, "Agrupa pedidos na registradora"},  // 336
    {"RegUtilizaFechamentoCego", Logico(false), epEmpresa, "Utiliza fechamento cego na registradora"},  // 337
    {"GpcSolicitaDados", Logico(false), epEmpresa, "Solicita dados do SNGPC"},  // 338
    {"GpcIdResponsavel", Inteiro(0), epEmpresa, "Responsável técnico do SNGPC"},  // 339
    {"GpcEmail", Texto(""), epEmpresa, "E-mail do SNGPC"},  // 340
    {"GpcSenha", Texto(""), epEmpresa, "Senha do SNGPC"},  // 341
    {"GpcLicenca", Texto(""), epEmpresa, "Licença do SNGPC"},  // 342
    {"GpcDataUltInventario", Logico(false), epEmpresa, "Data do último inventário do SNGPC"},  // 343
    {"FarReceitaBrancaNumero", Inteiro(0), epEmpresa, "Número da receita branca"},  // 344
    {"FarReceitaBrancaNome", Texto(""), epEmpresa, "Nome na receita branca"},  // 345
    {"FPopularEmail", Texto(""), epEmpresa, "E-mail do Farmácia Popular"},  // 346
    {"FPopularSenha", Texto(""), epEmpresa, "Senha do Farmácia Popular"},  // 347
    {"FPopularViasCupom", Texto(""), epEmpresa, "Vias do cupom do Farmácia Popular"},  // 348
    {"FPopularAmbiente", Inteiro(0), epEmpresa, "Ambiente do Farmácia Popular"},  // 349
    {"DocAssociadoABCFarma", Texto(""), 0, "Documento de associado ABCFarma"},  // 350
    {"SenhaAssociadoABCFarma", Texto(""), 0, "Senha de associado ABCFarma"},  // 351
    {"VLinkUtiliza", Logico(false), 0, "Utiliza o Vidalink"},  // 352
    {"VLinkEnvio", Texto(""), 0, "Pasta de envio do Vidalink"},  // 353
    {"VLinkResposta", Texto(""), 0, "Pasta de resposta do Vidalink"},  // 354
    {"VLinkViasCupom", Inteiro(1), 0, "Vias do cupom do Vidalink"},  // 355
    {"TrnCUtiliza", Logico(false), 0, "Utiliza o TrnCentre"},  // 356
    {"TrnCEnvio", Logico(false), 0, "Pasta de envio do TrnCentre"},  // 357
    {"TrnCResposta", Logico(false), 0, "Pasta de resposta do TrnCentre"},  // 358
    {"TrnCViasCupom", Inteiro(1), 0, "Vias do cupom do TrnCentre"},  // 359
    {"TrnCCaminhoOperadoras", Texto(""), 0, "Pasta das operadoras do TrnCentre"},  // 360
    {"FuncionalCardUtiliza", Logico(false), epEmpresa, "Utiliza o Funcional Card"},  // 361
    {"FuncionalCardViasCupom", Inteiro(1), epEmpresa, "Vias do cupom do Funcional Card"},  // 362
    {"FuncionalCardAmbiente", Inteiro(0), epEmpresa, "Ambiente do Funcional Card"},  // 363
    {"FuncionalCardURLBase", Texto(""), epEmpresa, "URL base do Funcional Card"},  // 364
    {"FuncionalCardUsuario", Texto(""), epEmpresa, "Usuário do Funcional Card"},  // 365
    {"FuncionalCardSenha", Texto(""), epEmpresa, "Senha do Funcional Card"},  // 366
    {"DFeEmiteNFe", Logico(false), epEmpresa, "Emite NF-e"},  // 367
    {"DFeEmiteNFCe", Logico(false), epEmpresa, "Emite NFC-e"},  // 368
    {"DFeEmiteNFCom", Logico(false), epEmpresa, "Emite NFCom"},  // 369
    {"DFeLancaFinanceiroEntrada", Logico(false), epEmpresa, "Lança o financeiro na entrada de notas"},  // 370
    {"NFeSemCodMS", Logico(false), epEmpresa, "NF-e sem código do Ministério da Saúde"},  // 371
    {"NfeCrystal", Logico(false), epEmpresa, "Relatório da DANFE"},  // 372
    {"NfeCaminho", Texto(""), epEmpresa | epEstacao, "Caminho do relatório da DANFE"},  // 373
    {"NfeImpressora", Texto(""), epEmpresa | epEstacao, "Impressora da DANFE"},  // 374
    {"NfeImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, "Impressora específica para a DANFE"},  // 375
    {"NfeSelecionaImpressora", Logico(false), epEmpresa | epEstacao, "Seleciona a impressora da DANFE"},  // 376
    {"NfeConfirmacao", Logico(true), epEmpresa, "Confirma a impressão da DANFE"},  // 377
    {"NfeVisualizaAntes", Logico(true), epEmpresa, "Visualiza a DANFE antes de imprimir"},  // 378
    {"NfeQtdeVias", Inteiro(1), epEmpresa, "Vias da DANFE"},  // 379
    {"NFeLogomarca", Texto(""), epEmpresa, "Logomarca da DANFE"},  // 380
    {"NFEValidaDefensivoAgricola", Logico(false), epEmpresa, "Valida defensivos agrícolas na NF-e"},  // 381
    {"DFeCertificadoSerie", Texto(""), epEmpresa, "Número de série do certificado digital"},  // 382
    {"DFeArquivoPFX", Texto(""), epEmpresa, "Arquivo PFX do certificado digital"},  // 383
    {"DFeCertificadoSenha", Texto(""), epEmpresa, "Senha do certificado digital"},  // 384
    {"DFeCertificadoVcto", Texto(""), epEmpresa, "Vencimento do certificado digital"},  // 385
    {"DFeSeparaXMlPorCNPJ", Logico(false), epEmpresa, "Separa os XMLs por CNPJ"},  // 386
    {"DFeSeparaXMlPorModelo", Logico(false), epEmpresa, "Separa os XMLs por modelo"},  // 387
    {"DFeSeparaXMlPorAnoMes", Logico(false), epEmpresa, "Separa os XMLs por ano e mês"},  // 388
    {"DFePastaCopiaXMls", Texto(""), epEmpresa, "Pasta de cópia dos XMLs"},  // 389
    {"DFeMatriculaNoCodigo", Logico(false), epEmpresa, "Matrícula no código do produto"},  // 390
    {"DFeContingenciaAutomatica", Logico(false), epEmpresa, "Entra em contingência automaticamente"},  // 391
    {"DFeInutilizaLacunasAutomaticamente", Logico(false), epEmpresa, "Inutiliza lacunas de numeração automaticamente"},  // 392
    {"DFeTipoEmissao", Inteiro(0), epEmpresa, "Tipo de emissão dos documentos fiscais"},  // 393
    {"DFeJustContingencia", Texto(""), epEmpresa, "Justificativa da contingência"},  // 394
    {"DFeDataHoraContingencia", DataHoraDoRegistro(), epEmpresa, "Data e Hora da entrada em contingencia"},  // 395
    {"DFeDarCienciaAutomaticamente", Logico(false), epEmpresa, "Dá ciência das notas automaticamente"},  // 396
    {"DFeExcluiICMSdoPISeCOFINS", Logico(false), epEmpresa, "Exclui o ICMS da base do PIS e da COFINS"},  // 397
    {"DFeEnvioAutoPorEmail", Logico(false), epEmpresa, "Envia o documento por e-mail automaticamente"},  // 398
    {"DFeConfirmacaoEnviarEmail", Logico(false), epEmpresa, "Confirma o envio do e-mail"},  // 399
    {"DFeEnvioAutoPorWhatsApp", Logico(false), epEmpresa, "Envia o documento por WhatsApp automaticamente"},  // 400
    {"DFeEnviaXMLAutoPorWhatsApp", Logico(false), epEmpresa, "Envia o XML por WhatsApp automaticamente"},  // 401
    {"DFeForcaEmissaoPgtoEletro", Logico(false), epEmpresa, "Força a emissão com pagamento eletrônico"},  // 402
    {"DFeAutorizacaoDownload", Logico(false), epEmpresa, "Autorização de download do XML"},  // 403
    {"DFeGeraTagsIBSCBS", Logico(false), epEmpresa, "Gera as tags de IBS e CBS"},  // 404
    {"DFeIdEmitente", Inteiro(0), epEmpresa, "Emitente dos documentos fiscais"},  // 405
    {"NfeIdToken", Texto(""), epEmpresa, "Identificador do token da NFC-e"},  // 406
    {"NfeToken", Texto(""), epEmpresa, "Token da NFC-e"},  // 407
    {"NfeNaturezaEstorno", Inteiro(0), epEmpresa, "Natureza de operação de estorno"},  // 408
    {"NFeSerie", Inteiro(0), epEmpresa, "Série da NF-e"},  // 409
    {"NFeEmiteNFCeEmContingencia", Logico(false), epEmpresa, "Emite NFC-e em contingência"},  // 410
    {"NFeEvioAutomaticoDaNota", Logico(false), epEmpresa, "Envio automático da nota"},  // 411
    {"NFeMask_qCom", Texto(""), epEmpresa, "Máscara da quantidade comercial"},  // 412
    {"NfeOrigem", Inteiro(0), epEmpresa, "Origem da NF-e"},  // 413
    {"NfeAmbiente", Inteiro(0), epEmpresa, "Ambiente da NF-e"},  // 414
    {"NfeVersao", Texto("4.00"), epEmpresa, "Versão da NF-e"},  // 415
    {"NfceVersao", Texto("4.00"), epEmpresa, "Versão da NFC-e"},  // 416
    {"NFCeSerie", Inteiro(0), epEmpresa, "Série da NFC-e"},  // 417
    {"NFCeImprimeDescAcrescItem", Logico(false), epEmpresa, "Imprime desconto e acréscimo por item na NFC-e"},  // 418
    {"NFCeImprimeItemEmUmaLinha", Logico(false), epEmpresa, "Imprime o item em uma linha na NFC-e"},  // 419
    {"NFCeImprimeEAN", Logico(false), epEmpresa, "Imprime o EAN na NFC-e"},  // 420
    {"NFCeNomeImpressora", Texto(""), epEmpresa | epEstacao, "Impressora da NFC-e"},  // 421
    {"NFCeModeloImpressao", Texto(""), epEmpresa | epEstacao, "Modelo de impressão da NFC-e"},  // 422
    {"NFCeConfirmacao", Logico(true), epEmpresa, "Confirma a impressão da NFC-e"},  // 423
    {"NFCeVisualizaAntes", Logico(true), epEmpresa, "Visualiza a NFC-e antes de imprimir"},  // 424
    {"NFCeUsaIdRegistradoraComoSerie", Logico(false), epEmpresa, "Usa a registradora como série da NFC-e"},  // 425
    {"NFCeAgruparItens", Logico(false), epEmpresa, "Agrupa itens na NFC-e"},  // 426
    {"NFCeSolicitarCPFCliente", Logico(false), epEmpresa, "Solicita o CPF do cliente na NFC-e"},  // 427
    {"NFCeValorMaxSemIdentificarConsumidor", Inteiro(0), epEmpresa, "Valor máximo sem identificar o consumidor"},  // 428
    {"NFeImprimirVlrAproxDosTributos", Logico(false), epEmpresa, "Imprime o valor aproximado dos tributos na NF-e"},  // 429
    {"NFSe_Serie", Texto(""), epEmpresa, "Série da NFS-e"},  // 430
    {"NFSe_RegimeTributacao", Inteiro(0), epEmpresa, "Regime de tributação da NFS-e"},  // 431
    {"NFSe_IncentivadorCutural", Logico(false), epEmpresa, "Incentivador cultural na NFS-e"},  // 432
    {"NFSe_LogoPrefeitura", Texto(""), epEmpresa, "Logotipo da prefeitura na NFS-e"},  // 433
    {"NFSe_LogoPrestador", Texto(""), epEmpresa, "Logotipo do prestador na NFS-e"},  // 434
    {"NFSe_NumeroLoteInicial", Inteiro(0), epEmpresa, "Número inicial do lote da NFS-e"},  // 435
    {"NFSe_Chavedigital", Texto(""), epEmpresa, "Chave digital da NFS-e"},  // 436
    {"NFSe_CNPJPrefeitura", Texto(""), epEmpresa, "CNPJ da prefeitura"},  // 437
    {"NFSe_CodAtividadeEcono", Texto(""), epEmpresa, "Código da atividade econômica"},  // 438
    {"NFSe_NaturezaPadrao", Inteiro(0), epEmpresa, "Natureza de operação padrão da NFS-e"},  // 439
    {"NFSe_ExigibilidadeISS", Inteiro(0), epEmpresa, "Exigibilidade do ISS"},  // 440
    {"NFSe_Item", Texto(""), epEmpresa, "Item da lista de serviços"},  // 441
    {"NFSe_CNAE", Texto(""), epEmpresa, "CNAE da NFS-e"},  // 442
    {"NFSe_NBS", Texto(""), epEmpresa, "NBS da NFS-e"},  // 443
    {"NFSe_EnviaEmail", Logico(false), epEmpresa, "Envia a NFS-e por e-mail"},  // 444
    {"NFSe_AdicionaObsPedido", Logico(false), epEmpresa, "Adiciona a observação do pedido na NFS-e"},  // 445
    {"NFSe_ConfirmaImpressao", Logico(false), epEmpresa, "Confirma a impressão da NFS-e"},  // 446
    {"MDeUltimoNSU", Texto(""), epEmpresa, "Último NSU consultado na manifestação"},  // 447
    {"MDeUltimaConsulta", Inteiro(0), epEmpresa, "Data da última consulta da manifestação"},  // 448
    {"MDeSalvaConsulta", Inteiro(0), epEmpresa, "Salva a consulta da manifestação"},  // 449
    {"MDeSalvaRetorno", Inteiro(0), epEmpresa, "Salva o retorno da manifestação"},  // 450
    {"MDePastaXMLs", Texto(""), epEmpresa, "Pasta dos XMLs da manifestação"},  // 451
    {"MDeUF", Texto(""), epEmpresa, "UF da manifestação"},  // 452
    {"MDeAmbiente", Inteiro(0), epEmpresa, "Ambiente da manifestação"},  // 453
    {"MDeMetodoBusca", Texto("A"), epEmpresa, "Método de busca da manifestação"},  // 454
    {"MDeMaxNSU", Inteiro(0), epEmpresa, "Maior NSU da manifestação"},  // 455
    {"NFComSerie", Inteiro(0), epEmpresa, "Série da NFCom"},  // 456
    {"NFComLogomarca", Texto(""), epEmpresa, "Logomarca da NFCom"},  // 457
    {"NFComCrystal", Logico(false), epEmpresa, "Relatório da NFCom"},  // 458
    {"NFComCaminho", Texto(""), epEmpresa | epEstacao, "Caminho do relatório da NFCom"},  // 459
    {"NFComImpressora", Texto(""), epEmpresa | epEstacao, "Impressora da NFCom"},  // 460
    {"NFComImpressoraEspecifica", Logico(false), epEmpresa | epEstacao, "Impressora específica para a NFCom"},  // 461
    {"NFComSelecionaImpressora", Logico(false), epEmpresa | epEstacao, "Seleciona a impressora da NFCom"},  // 462
    {"NFComConfirmacao", Logico(true), epEmpresa, "Confirma a impressão da NFCom"},  // 463
    {"NFComVisualizaAntes", Logico(true), epEmpresa, "Visualiza a NFCom antes de imprimir"},  // 464
    {"NFComQtdeVias", Inteiro(1), epEmpresa, "Vias da NFCom"},  // 465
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
    {"PagQtdeVias", Inteiro(1), epEmpresa, "Vias do contas a pagar"},  // 485
    {"PagQtdeLinhas", Inteiro(0), epEmpresa, "Linhas do contas a pagar"},  // 486
    {"VeterinarioPadrao", Inteiro(0), epEmpresa, "Veterinário padrão"},  // 487
    {"PetIdAnimalPadrao", Inteiro(0), epEmpresa, "Animal padrão"},  // 488
    {"PetIdProcedimentoPadrao", Inteiro(0), epEmpresa, "Procedimento padrão"},  // 489
    {"ContribuicaoPorFuncionario", Inteiro(0), epEmpresa, "Contribuição por funcionário"},  // 490
    {"Fluxo_VendaDiariaEstimada", Inteiro(0), epEmpresa, "Venda diária estimada no fluxo de caixa"},  // 491
    {"Fluxo_Inadimplencia", Inteiro(0), epEmpresa, "Inadimplência no fluxo de caixa"},  // 492
    {"Fluxo_ReceberUltimosXXXDias", Inteiro(0), epEmpresa, "Dias de recebimentos considerados no fluxo de caixa"},  // 493
    {"Fluxo_PagarUltimosXXXDias", Inteiro(0), epEmpresa, "Dias de pagamentos considerados no fluxo de caixa"},  // 494
    {"NumeroFinalMesasCozuma", Inteiro(0), epEmpresa, "Número final das mesas"},  // 495
    {"NumeroInicialMesasCozuma", Inteiro(0), epEmpresa, "Número inicial das mesas"},  // 496
    {"CozumaTaxaServicoIdProduto", Inteiro(0), epEmpresa, "Produto da taxa de serviço"},  // 497
    {"CozumaIdProdutoCouvert", Inteiro(0), epEmpresa, "Produto do couvert"},  // 498
    {"CozumaIdProdutoTaxaEntrega", Inteiro(0), epEmpresa, "Produto da taxa de entrega"},  // 499
    {"CozumaIdProdutoBalanca", Inteiro(0), epEmpresa, "Produto da balança"},  // 500
    {"CozumaImpressoraCaixa", Texto(""), epEmpresa | epEstacao, "Impressora do caixa"},  // 501
    {"CozumaUltimoPainelUtilizado", Inteiro(0), epEmpresa, "Último painel utilizado"},  // 502
    {"CozumaIntervaloCartoes1", Inteiro(0), epEmpresa, "Início do intervalo de cartões"},  // 503
    {"CozumaIntervaloCartoes2", Inteiro(0), epEmpresa, "Fim do intervalo de cartões"},  // 504
    {"CozumaIntervaloPagers1", Inteiro(0), epEmpresa, "Início do intervalo de pagers"},  // 505
    {"CozumaIntervaloPagers2", Inteiro(0), epEmpresa, "Fim do intervalo de pagers"},  // 506
    {"CozumaIdAtendentePadrao", Inteiro(0), epEmpresa, "Atendente padrão"},  // 507
    {"CozumaIdAtendentePadraoPesagem", Inteiro(0), epEmpresa, "Atendente padrão da pesagem"},  // 508
    {"CozumaIconeMesas", Inteiro(0), epEmpresa, "Ícone das mesas"},  // 509
    {"CozumaIconeCartoes", Inteiro(0), epEmpresa, "Ícone dos cartões"},  // 510
    {"CozumaUsaMobile", Logico(false), epEmpresa, "Usa o aplicativo móvel"},  // 511
    {"CozumaMobilePermiteFaturamento", Logico(false), epEmpresa, "Aplicativo móvel permite faturamento"},  // 512
    {"CozumaMobileFaturarEmDinheito", Logico(false), epEmpresa, "Aplicativo móvel fatura em dinheiro"},  // 513
    {"CozumaMobileFaturarOutros", Logico(false), epEmpresa, "Aplicativo móvel fatura em outras formas"},  // 514
    {"CozumaMobileDeconto", Logico(false), epEmpresa, "Aplicativo móvel permite desconto"},  // 515
    {"CozumaMobileAguardandoConferencia", Logico(false), epEmpresa, "Aplicativo móvel aguarda conferência"},  // 516
    {"CozumaMobileIdContaPix", Inteiro(0), epEmpresa, "Conta Pix do aplicativo móvel"},  // 517
    {"CozumaMobileEmiteNFCe", Logico(false), epEmpresa, "Aplicativo móvel emite NFC-e"},  // 518
    {"CozumaMobileLogoCliente", Texto(""), epEmpresa, "Logotipo do cliente no aplicativo móvel"},  // 519
    {"CozumaInterfaceTouch", Logico(false), epEmpresa, "Interface de toque"},  // 520
    {"CozumaInsereProdutosAntes", Logico(false), epEmpresa, "Insere os produtos antes"},  // 521
    {"CozumaLinhasFinalCupom", Inteiro(0), epEmpresa, "Linhas no final do cupom"},  // 522
    {"CozumaAvancoExtrato", Inteiro(0), epEmpresa, "Avanço do extrato"},  // 523
    {"CozumaViasExtrato", Inteiro(1), epEmpresa, "Vias do extrato"},  // 524
    {"CozumaViasComanda", Inteiro(1), epEmpresa, "Vias da comanda"},  // 525
    {"CozumaViasFaturamento", Inteiro(1), epEmpresa, "Vias do faturamento"},  // 526
    {"CozumaViasPedidoEntrega", Inteiro(1), epEmpresa, "Vias do pedido de entrega"},  // 527
    {"CozumaAvancoComanda", Inteiro(0), epEmpresa, "Avanço da comanda"},  // 528
    {"CozumaImprimeComanda", Logico(false), epEmpresa, "Imprime a comanda"},  // 529
    {"CozumaConfirmaImpressaoComanda", Logico(false), epEmpresa, "Confirma a impressão da comanda"},  // 530
    {"CozumaAvancoCabecalhoComanda", Inteiro(0), epEmpresa, "Avanço do cabeçalho da comanda"},  // 531
    {"CozumaFonteProdutoComanda", Inteiro(0), epEmpresa, "Fonte dos produtos na comanda"},  // 532
    {"CozumaAgruparProdutos", Logico(false), epEmpresa, "Agrupa produtos"},  // 533
    {"CozumaCodLctoPdtCozuma", Inteiro(0), epEmpresa, "Código de lançamento dos produtos"},  // 534
    {"CozumaCodNaturezaOpEntrega", Inteiro(0), epEmpresa, "Natureza de operação da entrega"},  // 535
    {"CozumaValidarDigitoCartao", Logico(false), epEmpresa, "Valida o dígito do cartão"},  // 536
    {"CozumaLancarOutrosItensNaPesagem", Logico(false), epEmpresa, "Lança outros itens na pesagem"},  // 537
    {"CozumaPermiteAlterarQtde", Logico(false), epEmpresa, "Permite alterar a quantidade"},  // 538
    {"CozumaUtilizaSenhaDeAtendimento", Logico(false), epEmpresa, "Utiliza senha de atendimento"},  // 539
    {"CozumaTamanhoSenhaDeAtendimento", Inteiro(0), epEmpresa, "Tamanho da senha de atendimento"},  // 540
    {"CozumaImprimeIComandaItemCancelado", Logico(false), epEmpresa, "Imprime item cancelado na comanda"},  // 541
    {"CozumaSempreSolicitarAtendente", Logico(false), epEmpresa, "Sempre solicita o atendente"},  // 542
    {"CozumaSempreSolicitarMesaConsumo", Logico(false), epEmpresa, "Sempre solicita a mesa de consumo"},  // 543
    {"CozumaSempreIdentificarCliente", Logico(false), epEmpresa, "Sempre identifica o cliente"},  // 544
    {"CozumaSempreMostrarDetalhes", Logico(false), epEmpresa, "Sempre mostra os detalhes"},  // 545
    {"CozumaVendaBalcaoRecursiva", Logico(false), epEmpresa, "Venda de balcão recursiva"},  // 546
    {"CozumaExibeTelaSubtotal", Logico(false), epEmpresa, "Exibe a tela de subtotal"},  // 547
    {"CozumaVendaImprimeFichas", Logico(false), epEmpresa, "Venda imprime fichas"},  // 548
    {"CozumaVendaBalcaoImprimeFichas", Logico(false), epEmpresa, "Venda de balcão imprime fichas"},  // 549
    {"CozumaConfirmaImpressaoFichas", Logico(false), epEmpresa, "Confirma a impressão das fichas"},  // 550
    {"CozumaValorCouvert", Inteiro(0), epEmpresa, "Valor do couvert"},  // 551
    {"CozumaValorServicosFixo", Inteiro(0), epEmpresa, "Valor fixo de serviços"},  // 552
    {"CozumaDeliveryTEntrega", Inteiro(0), epEmpresa, "Tempo de entrega do delivery"},  // 553
    {"CozumaDeliveryTRetirada", Inteiro(0), epEmpresa, "Tempo de retirada do delivery"},  // 554
    {"CozumaDeliveryAceiteAutomatico", Logico(false), epEmpresa, "Aceite automático do delivery"},  // 555
    {"ZerbDeliveryToken", Texto(""), epEmpresa, "Token do Zerb Delivery"},  // 556
    {"ZerbDeliveryCardapio", Texto(""), epEmpresa, "Cardápio do Zerb Delivery"},  // 557
    {"ZerbDeliveryCategoriaAdicional", Texto(""), epEmpresa, "Categoria de adicionais do Zerb Delivery"},  // 558
    {"iFoodToken", Texto(""), epEmpresa, "Token do iFood"},  // 559
    {"iFoodMerchantId", Texto(""), epEmpresa, "Código do comerciante no iFood"},  // 560
    {"iFoodCatalogId", Texto(""), epEmpresa, "Catálogo do iFood"},  // 561
    {"iFoodGroupId", Texto(""), epEmpresa, "Grupo do iFood"},  // 562
    {"iFoodIdCliente", Texto(""), epEmpresa, "Cliente do iFood"},  // 563
    {"iFoodHoraExpiraToken", Texto(""), epEmpresa, "Hora de expiração do token do iFood"},  // 564
    {"iFoodCardapioEntrega", Texto(""), epEmpresa, "Cardápio de entrega do iFood"},  // 565
    {"iFoodCardapioNaMesa", Texto(""), epEmpresa, "Cardápio na mesa do iFood"},  // 566
    {"aiqFomeToken", Texto(""), epEmpresa, "Token do aiqfome"},  // 567
    {"aiqFomeRefreshToken", Texto(""), epEmpresa, "Token de renovação do aiqfome"},  // 568
    {"aiqFomeCodigoAutorizacao", Texto(""), epEmpresa, "Código de autorização do aiqfome"},  // 569
    {"aiqFomeMerchantId", Texto(""), epEmpresa, "Código do comerciante no aiqfome"},  // 570
    {"aiqFomeCatalogId", Texto(""), epEmpresa, "Catálogo do aiqfome"},  // 571
    {"aiqFomeGroupId", Texto(""), epEmpresa, "Grupo do aiqfome"},  // 572
    {"aiqFomeIdCliente", Texto(""), epEmpresa, "Cliente do aiqfome"},  // 573
    {"aiqFomeHoraExpiraToken", Texto(""), epEmpresa, "Hora de expiração do token do aiqfome"},  // 574
    {"DeliveryMuchToken", Texto(""), epEmpresa, "Token do Delivery Much"},  // 575
    {"DeliveryMuchIdLoja", Texto(""), epEmpresa, "Loja no Delivery Much"},  // 576
    {"DeliveryMuchIdCliente", Inteiro(0), epEmpresa, "Cliente do Delivery Much"},  // 577
    {"DeliveryMuchHoraExpiraToken", Texto(""), epEmpresa, "Hora de expiração do token do Delivery Much"},  // 578
    {"DeliveryMuchUsuario", Texto(""), epEmpresa, "Usuário do Delivery Much"},  // 579
    {"DeliveryMuchSenha", Texto(""), epEmpresa, "Senha do Delivery Much"},  // 580
    {"DeliveryMuchCardapio", Texto(""), epEmpresa, "Cardápio do Delivery Much"},  // 581
    {"CliCpfCnpjObrigatorio", Logico(false), epEmpresa, "CPF/CNPJ obrigatório no cadastro de cliente"},  // 582
    {"CliImpedeCpfCnpjDuplicado", Logico(true), epEmpresa, "Impede cadastro de cliente com CPF/CNPJ duplicado"},  // 583
    {"CliCompraNoCheque", Logico(true), epEmpresa, "Novos cadastros poderão comprar no Cheque por padrão"},  // 584
    {"CliCompraNoCartao", Logico(true), epEmpresa, "Novos cadastros poderão comprar no Cartão por padrão"},  // 585
    {"CliCompraNoConvenio", Logico(true), epEmpresa, "Novos cadastros poderão comprar no Convênio por padrão"},  // 586
    {"CliCompraNoCrediario", Logico(true), epEmpresa, "Novos cadastros poderão comprar no Crediário por padrão"},  // 587
    {"ImovelTipoVenda", Texto("N"), epEmpresa, "Tipo de venda do imóvel"},  // 588
    {"ImovelValorTxMinima", Moeda(542000), 0, "Valor da taxa mínima utiliza no cálculo do custo do registro do imóvel"},  // 589
    {"ImovelTetoTxMinima", Moeda(0), 0, "Teto da taxa mínima do registro do imóvel"},  // 590
    {"ImovelValorTxExcedente", Moeda(0), 0, "Valor da taxa excedente do registro do imóvel"},  // 591
    {"ImovelBaseTxExcedente", Inteiro(0), 0, "Base da taxa excedente do registro do imóvel"},  // 592
    {"ImovelValorTxMaxima", Moeda(0), 0, "Valor da taxa máxima do registro do imóvel"},  // 593
    {"ImovelTaxaJurosPrice", Moeda(0), 0, "Taxa de juros da tabela Price"},  // 594
    {"ImovelTaxaRegistroDesconto", Inteiro(0), 0, "Taxa de desconto do registro do imóvel"},  // 595
    {"EstContribuinteGrupoPisCofins", Inteiro(1), epEmpresa, "Define o contribuinte de pis/Cofins no cadastro de produto"},  // 596
    {"EstPontoDeEquilibrioComMargemLucro", Logico(false), epEmpresa, "Ponto de equilíbrio com margem de lucro"},  // 597
    {"RecImprimeAgendamento", Logico(false), epEmpresa, "Imprime o agendamento no recebimento"},  // 598
    {"RecUniFornecedor", Logico(false), epEmpresa, "Fornecedor único"},  // 599
    {"RecUniCliente", Logico(false), epEmpresa, "Cliente único"},  // 600
    {"TriImpostosPrecoVendaTributado", Logico(false), epEmpresa, "Impostos no preço de venda de produtos tributados"},  // 601
    {"TriImpostosPrecoVendaIsento", Logico(false), epEmpresa, "Impostos no preço de venda de produtos isentos"},  // 602
    {"TriImpostosPrecoVendaSubstituicao", Texto(""), epEmpresa, "Impostos no preço de venda de produtos com substituição"},  // 603
    {"EstVersaoTabelaNCM", Inteiro(0), 0, "Versão da tabela NCM"},  // 604
    {"EstVersaoTabelaCEST", Inteiro(0), 0, "Versão da tabela CEST"},  // 605
    {"EstUFTabelaCEST", Texto(""), 0, "UF da tabela CEST"},  // 606
    {"EstVersaoTabelaANP", Inteiro(0), 0, "Versão da tabela ANP"},  // 607
    {"EstVersaoTabelaTaxaSelic", Inteiro(0), 0, "Versão da tabela da taxa Selic"},  // 608
    {"EstVersaoTabelaCClassTrib", Inteiro(0), 0, "Versão da tabela de classificação tributária"},  // 609
    {"EstProdutoComIdAEscolha", Logico(false), epEmpresa, "Produto com código à escolha"},  // 610
    {"VdaSolicitaSenhaReaberturaPedido", Logico(false), epEmpresa, "Solicita senha para reabrir pedido"},  // 611
    {"NotificarCertificadoVencendo", Logico(false), epIdUsuario, "Notifica certificado digital vencendo"},  // 612
    {"NotificarNotasNaoManifestadas", Logico(false), epIdUsuario, "Notifica notas não manifestadas"},  // 613
    {"NotificarNotasNaoEnviadas", Logico(false), epIdUsuario, "Notifica notas não enviadas"},  // 614
    {"NotificarAgendamentoDeOS", Logico(false), epIdUsuario, "Notifica agendamento de ordem de serviço"},  // 615
    {"NotificarChequesVencidos", Logico(false), epIdUsuario, "Notifica cheques vencidos"},  // 616
    {"NotificarContasAPagarVencidas", Logico(false), epIdUsuario, "Notifica contas a pagar vencidas"},  // 617
    {"NotificarContasAReceberVencidas", Logico(false), epIdUsuario, "Notifica contas a receber vencidas"},  // 618
    {"NotificarBoletosAVencer", Logico(false), epIdUsuario, "Notifica boletos a vencer"},  // 619
    {"DiasAntesDoBoletoVencer", Inteiro(0), epEmpresa, "Dias antes do vencimento do boleto"},  // 620
    {"HorarioEnvioBoleto", Texto(""), epEmpresa, "Horário de envio dos boletos"},  // 621
    {"NotificarCobrancasAVencer", Logico(false), epIdUsuario, "Notifica cobranças a vencer"},  // 622
    {"HorarioEnvioCobranca", Texto(""), epEmpresa, "Horário de envio das cobranças"},  // 623
    {"PelvikForcaEmissaoDFe", Logico(false), epEmpresa, "Força a emissão de documento fiscal"},  // 624
    {"PelvikForcaEmissaoDFeProdutoEspecifico", Logico(false), epEmpresa, "Força a emissão de documento fiscal para produto específico"},  // 625
    {"PelvikImportaNotasDeEntrada", Logico(false), epEmpresa, "Importa as notas de entrada"},  // 626
    {"PelvikCaminhoXmlNotasDeEntrada", Texto("C:\\Zerb\\NFe"), epEmpresa, ""},  // 627
    {"PdvNotaPromissoriaoOuConfissao", Texto("N"), epEmpresa, "Nota promissória ou confissão de dívida no PDV"},  // 628
    {"PdvControlaEntradaOperador", Logico(false), epEmpresa, "Controla a entrada do operador no PDV"},  // 629
    {"PdvUtilizaFechamentoCEGO", Logico(false), epEmpresa, "Utiliza fechamento cego no PDV"},  // 630
    {"PdvOperadorPadrao", Inteiro(0), epEmpresa | epIdUsuario, "Operador padrão do PDV"},  // 631
    {"PdvGeraBuscaPreco", Logico(false), epEmpresa, "Gera arquivo de busca de preço"},  // 632
    {"PdvBuscaPrecoGertec", Logico(false), epEmpresa, "Busca de preço Gertec"},  // 633
    {"PdvBuscaPrecoGenerico", Logico(false), epEmpresa, "Busca de preço genérica"},  // 634
    {"PdvSangriaSuprimentoQtdeVias", Inteiro(1), epEmpresa, "Vias de sangria e suprimento"},  // 635
    {"PdvTrocoSolidario", Logico(false), epEmpresa, "Troco solidário"},  // 636
    {"PdvTrocoSolidarioLimite", Inteiro(0), epEmpresa, "Limite do troco solidário"},  // 637
    {"PdvSolicitaCPFNaAberturaDeCupom", Logico(false), epEmpresa, "Solicita o CPF na abertura do cupom"},  // 638
    {"PdvClubeDescontoAtivo", Logico(false), epEmpresa, "Clube de desconto ativo no PDV"},  // 639
    {"TEFProvedor", Inteiro(0), epEmpresa, "Provedor de TEF"},  // 640
    {"TEFSolicitaConfirmacaoCliente", Logico(false), epEmpresa, "Solicita confirmação do cliente no TEF"},  // 641
    {"TEFImprimeViaCliente", Logico(false), epEmpresa, "Imprime a via do cliente no TEF"},  // 642
    {"TEFSolicitaConfEstabelecimento", Logico(false), epEmpresa, "Solicita confirmação do estabelecimento no TEF"},  // 643
    {"TEFImprimeViaEstabelecimento", Logico(false), epEmpresa, "Imprime a via do estabelecimento no TEF"},  // 644
    {"TEFPermiteParcelamentoCredito", Logico(false), epEmpresa, "Permite parcelamento no crédito pelo TEF"},  // 645
    {"TEFNaoIniciarNaRetaguarda", Logico(false), epEmpresa, "Não inicia o TEF na retaguarda"},  // 646
    {"PixAmbiente", Inteiro(0), epEmpresa, "Ambiente do Pix"},  // 647
    {"PixTempoExpiracaoCobranca", Inteiro(0), epEmpresa, "Tempo de expiração da cobrança Pix"},  // 648
    {"PixExibeQRCodePinpad", Logico(false), epEmpresa | epEstacao, "Exibe o QR Code do Pix no pinpad"},  // 649
    {"VdaPixLibFidelidade", Logico(false), epEmpresa, "Pix libera fidelidade"},  // 650
    {"VdaPixImpressora", Texto(""), epEmpresa | epEstacao, "Impressora do Pix"},  // 651
    {"VdaPixEmSegundoPlano", Logico(false), epEmpresa, "Pix em segundo plano"},  // 652
    {"PayGoSenhaTecnica", Segredo(1), epEmpresa, "Senha técnica do PayGo"},  // 653
    {"PayGoPDC", Inteiro(0), epEmpresa, "PDC do PayGo"},  // 654
    {"PayGoServidor", Texto(""), epEmpresa, "Servidor do PayGo"},  // 655
    {"SiTefIpServidor", Texto(""), epEmpresa | epEstacao, "IP do servidor SiTef"},  // 656
    {"SiTefCodigoLoja", Texto(""), epEmpresa | epEstacao, "Código da loja no SiTef"},  // 657
    {"SiTefNumeroTerminal", Texto(""), epEmpresa | epEstacao, "Número do terminal no SiTef"},  // 658
    {"SiTefPortaPinpad", Inteiro(0), epEstacao, "Porta do pinpad do SiTef"},  // 659
    {"SiTefHabilitaTLS", Logico(false), epEmpresa | epEstacao, "Habilita TLS no SiTef"},  // 660
    {"SiTefTokenRegistroTLS", Texto(""), epEmpresa | epEstacao, "Token de registro TLS do SiTef"},  // 661
    {"SiTefTipoProxyTLS", Texto("0"), epEmpresa, "Tipo de proxy TLS do SiTef"},  // 662
    {"SiTefEnderecoProxyTLS", Texto(""), epEmpresa, "Endereço do proxy TLS do SiTef"},  // 663
    {"RHOperacaoProvento", Inteiro(0), epEmpresa, "Operação de provento"},  // 664
    {"RHOperacaoDesconto", Inteiro(0), epEmpresa, "Operação de desconto"},  // 665
    {"RHSalarioMaiorQZero", Logico(false), epEmpresa, "Salário maior que zero"},  // 666
    {"PetNotificarAgendamento", Logico(false), epIdUsuario, "Notifica agendamentos do pet"},  // 667
    {"PrefPastaArquivos", Texto("C:\\Zerb\\XML"), epEmpresa | epEstacao, "Informe o caminho dos arquivos para importação de dados"},  // 668
    {"PrefArquivoCredores", Texto(""), epEmpresa, "Arquivo de credores"},  // 669
    {"PrefArquivoEmpenhos", Texto(""), epEmpresa, "Arquivo de empenhos"},  // 670
    {"PrefImpressoraPadrao", Texto(""), epEmpresa | epEstacao, "Impressora padrão"},  // 671
    {"TelegramApiKey", Texto(""), 0, "Chave da API do Telegram"},  // 672
    {"TelegramDefaultChatID", Texto(""), 0, "Chat padrão do Telegram"},  // 673
    {"SistemaTransmissaoWhatsapp", Inteiro(0), 0, "Sistema de transmissão do WhatsApp"},  // 674
    {"SistemaTransmissaoWhatsappPU", Inteiro(0), 0, "Sistema de transmissão do WhatsApp para uso pessoal"},  // 675
    {"WhatsappGupshupApiKey", Texto(""), 0, "Chave da API do Gupshup"},  // 676
    {"WhatsappTwilioAccountSID", Texto(""), 0, "SID da conta Twilio"},  // 677
    {"WhatsappTwilioAuthToken", Texto(""), 0, "Token de autenticação Twilio"},  // 678
    {"WhatsappTwilioSenderNumber", Texto(""), 0, "Número de envio Twilio"},  // 679
    {"WhatsappZenviaApiToken", Texto(""), 0, "Token da API Zenvia"},  // 680
    {"WhatsappZenviaSenderNumber", Texto(""), 0, "Número de envio Zenvia"},  // 681
    {"WhatsappOmnieChatServer", Texto(""), 0, "Servidor do OmnieChat"},  // 682
    {"WhatsappOmnieChatToken", Texto(""), 0, "Token do OmnieChat"},  // 683
    {"WhatsappWhatsGWApiKey", Texto(""), 0, "Chave da API WhatsGW"},  // 684
    {"WhatsappWhatsGWSenderPhoneNumber", Texto(""), 0, "Telefone de envio WhatsGW"},  // 685
    {"WhatsappEvolutionInstance", Texto(""), 0, "Instância do Evolution"},  // 686
    {"WhatsappEvolutionInstancePU", Texto(""), 0, "Instância do Evolution para uso pessoal"},  // 687
    {"OmniSmartToken", Texto(""), 0, "Token do OmniSmart"},  // 688
    {"OmniSmartBaseURL", Texto(""), 0, "URL base do OmniSmart"},  // 689
    {"OmniSmartChannelId", Texto(""), 0, "Canal do OmniSmart"},  // 690
    {"NuvemShopClientSecret", Segredo(2), epEmpresa, "Segredo do cliente na Nuvemshop"},  // 691
    {"NuvemShopClientId", Texto(""), epEmpresa, "Código do cliente na Nuvemshop"},  // 692
    {"NuvemShopUserId", Texto(""), epEmpresa, "Usuário na Nuvemshop"},  // 693
    {"NuvemShopAcessToken", Texto(""), epEmpresa, "Token de acesso da Nuvemshop"},  // 694
    {"NuvemShopContaPadrao", Inteiro(0), epEmpresa, "Conta padrão da Nuvemshop"},  // 695
    {"NuvemShopOperacaoPixPadrao", Inteiro(0), epEmpresa, "Operação Pix padrão da Nuvemshop"},  // 696
    {"NuvemShopCatalogo", Texto(""), epEmpresa, "Catálogo da Nuvemshop"},  // 697
    {"RotaEntregasApiKey", Texto(""), 0, "Chave da API de rotas de entrega"},  // 698
    {"TipoRelatorioContador", Texto("S"), epEmpresa, "Tipo do relatório do contador"},  // 699
    {"RelatorioContadorLogo", Texto(""), epEmpresa, "Logotipo do relatório do contador"},  // 700
    {"PastaGuiaArrecadacao", Texto(""), epEmpresa, "Pasta das guias de arrecadação"},  // 701
    {"PercentualFCPST", Moeda(0), epEmpresa, "Percentual do FCP ST"},  // 702
    {"FormaIntegracaoPosIntegrado", Texto("N"), epEmpresa, "Forma de integração do POS integrado"},  // 703
    {"POSControleUsuario", Texto(""), epEmpresa, "Usuário do controle de POS"},  // 704
    {"POSControleSenha", Texto(""), epEmpresa, "Senha do controle de POS"},  // 705
    {"POSControleChave", Segredo(3), epEmpresa, "Chave do controle de POS"},  // 706
    {"PosIntegradoIdContaPix", Inteiro(0), epEmpresa, "Conta Pix do POS integrado"},  // 707
    {"PosIntegradoIdAdquirentePadrao", Inteiro(0), epEmpresa, "Adquirente padrão do POS integrado"},  // 708
    {"ExpIdClassePadrao", Inteiro(0), epEmpresa, "Classe padrão da expedição"},  // 709
    {"ExpIdNaturezaPadrao", Inteiro(0), epEmpresa, "Natureza de operação padrão da expedição"},  // 710
    {"ExpTodosItensParaExpedicao", Logico(false), epEmpresa, "Todos os itens vão para a expedição"},  // 711
    {"ExpIdFormaExpedicaoPadrao", Inteiro(0), epEmpresa, "Forma de expedição padrão"},  // 712
    {"NotificacoesJson", Texto(""), epEmpresa, "Configuração das notificações"},  // 713
    {"MenuviaToken", Texto(""), epEmpresa, "Token do Menuvia"},  // 714
    {"MenuviaCardapio", Texto(""), epEmpresa, "Cardápio do Menuvia"},  // 715
    {"GerMostraClientesSemCompras", Logico(false), epIdUsuario, "Mostra clientes sem compras"},  // 716
    {"GerClientesSemComprasDias", Inteiro(0), epEmpresa, "Dias sem compras dos clientes"},  // 717
    {"NFEFormacaoPrecoColCustoFabrica", Inteiro(0), epEmpresa, "Coluna de custo de fábrica na formação de preço"},  // 718
    {"NFEFormacaoPrecoColCustoNota", Inteiro(0), epEmpresa, "Coluna de custo da nota na formação de preço"},  // 719
    {"NFEFormacaoPrecoColPontoEquilibrio", Inteiro(0), epEmpresa, "Coluna de ponto de equilíbrio na formação de preço"},  // 720
    {"NFEFormacaoPrecoColPercAumento", Inteiro(0), epEmpresa, "Coluna de percentual de aumento na formação de preço"},  // 721
    {"NotificarClientesSemCompras", Logico(false), epIdUsuario, "Notifica clientes sem compras"},  // 722
    {"HorarioEnvioClientesSemCompras", Texto(""), epEmpresa, "Horário de envio da mensagem a clientes sem compras"},  // 723
    {"DiasClienteSemCompras", Inteiro(0), epEmpresa, "Dias sem compras para notificar o cliente"},  // 724
    {"MensagemClientesSemCompras", Texto(""), epEmpresa, "Mensagem aos clientes sem compras"},  // 725
    {"CozumaMobileEmiteNFCeDinheiro", Logico(false), epEmpresa, "Aplicativo móvel emite NFC-e em dinheiro"},  // 726
    {"CozumaMobileEmiteNFCeCartao", Logico(false), epEmpresa, "Aplicativo móvel emite NFC-e em cartão"},  // 727
    {"CozumaMobileEmiteNFCePix", Logico(false), epEmpresa, "Aplicativo móvel emite NFC-e em Pix"},  // 728
}};
