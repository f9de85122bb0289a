// Block E of TGeracaoSped: the month's ICMS apportionment (E100/E110 with its adjustment E111 and the
// obligations E116 of what it leaves to pay) and, for the company's state and every state met, the
// apportionment of ICMS withheld by substitution (E200/E210, with the obligations E250 of what it
// leaves to pay), from the totals the purchase and sales steps summed.
#include "erp/parametro_enum.h"
#include "fiscal/apuracao_icms.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/text.h"
#include "sped/generation/regras_sped.h"
#include "sped/generation/geracao_sped.h"

namespace {

constexpr int kUltimoDiaDoMes = 31;

// What the SPED inputs must hold for one kind of obligation (E116, E250), and how the remedy names it.
struct TDadosObrigacao {
  const std::string& cod_or;
  bool (*cod_or_valido)(std::string_view);
  const char* coluna_cod_or;
  const char* codigos_validos;
  const std::string& cod_rec;
  const char* falta_cod_rec;
  int dia;
  const char* falta_dia;
};

// The pieces missing, each in the words the company's remedy uses; empty when nothing is.
std::vector<std::string> FaltasDaObrigacao(const TDadosObrigacao& d) {
  std::vector<std::string> faltas;
  if (!d.cod_or_valido(d.cod_or)) {
    faltas.push_back(Format("o código da obrigação (%s, \"%s\"), um da tabela 5.4: %s", d.coluna_cod_or, d.cod_or,
                            d.codigos_validos));
  }
  if (d.cod_rec.empty()) faltas.push_back(d.falta_cod_rec);
  if (d.dia < 1 || d.dia > kUltimoDiaDoMes) faltas.push_back(d.falta_dia);
  return faltas;
}

// An obligation of the month (E116 of the ICMS, E250 of a state's ICMS-ST; the two records share
// their fields): due on the given day of the next month, with no process behind the month's own tax.
template <class TObrigacao>
void PreencherObrigacao(TObrigacao& r, const std::string& cod_or, Currency valor, int dia, const std::string& cod_rec,
                        TDateTime inicio) {
  r.COD_OR = cod_or;
  r.VL_OR = valor;
  r.DT_VCTO = VencimentoNoMesSeguinte(inicio, dia);
  r.COD_REC = cod_rec;
  r.IND_PROC = TDfxIndicadorProcesso::ipNenhum;
  r.MES_REF = FormatDateTime("mmyyyy", inicio);
}

// An ERP database older than this agent lacks the columns that hold the obligations' data: the
// remedy then starts with the script that adds them.
std::string ColunasACriar(const TParametrosSPED& p) {
  if (p.ColunasAusentes.empty()) return {};
  return Format(". As colunas %s ainda não existem na tabela TSpdParametros deste banco de dados: aplique antes o "
                "script db/atualizacao.sql do agente (instalado em /usr/share/tessaran/ pelo pacote)",
                JoinStrings(p.ColunasAusentes, ", "));
}

// The same for the table of the states' revenue codes of the ICMS-ST.
std::string TabelaACriar(const TParametrosSPED& p) {
  if (!p.TabelaReceitasSTAusente) return {};
  return ". A tabela TSpdReceitaST ainda não existe neste banco de dados: aplique antes o script db/atualizacao.sql "
         "do agente (instalado em /usr/share/tessaran/ pelo pacote)";
}

// Table 5.4 by the state owed: 999 is the ICMS-ST of exits to another state, whatever the company's
// own code says; the company's own state takes its code, one of 001, 002 and 006.
bool CodigoObrigacaoSTDaUFEmpresa(std::string_view cod_or) { return CodigoObrigacaoICMSSTDaUF(cod_or, true); }
bool CodigoObrigacaoSTOutraUF(std::string_view cod_or) { return CodigoObrigacaoICMSSTDaUF(cod_or, false); }

}  // namespace

TTotaisSTPorUF& TGeracaoSped::TotaisSTDaUF(const std::string& uf) {
  for (auto& [codigo, totais] : TotaisST) {
    if (codigo == uf) return totais;
  }
  return TotaisST.emplace_back(uf, TTotaisSTPorUF{}).second;
}

void TGeracaoSped::SomarDebitoST(const std::string& cod_part, Currency valor) {
  if (valor != Currency()) TotaisSTDaUF(UFParticipante(cod_part)).DebitoST += valor;
}

void TGeracaoSped::SomarCreditoST(const std::string& cod_part, Currency valor) {
  if (valor != Currency()) TotaisSTDaUF(UFParticipante(cod_part)).CreditoST += valor;
}

void TGeracaoSped::LimparTotaisST() { TotaisST.clear(); }

void TGeracaoSped::SomarICMSApuracao(const std::string& cfop, Currency valor) {
  switch (LadoDaApuracao(cfop)) {
    case TLadoApuracao::kDebito: E110.VL_TOT_DEBITOS += valor; break;
    case TLadoApuracao::kCredito: E110.VL_TOT_CREDITOS += valor; break;
    case TLadoApuracao::kNenhum: break;
  }
}

void TGeracaoSped::GerarBlocoE() {
  Log().Info("SPED - Montando Totalizador ICMS...");
  TBloco_E& bloco = sped_fiscal_->Bloco_E();
  bloco.RegE001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistroE100& e100 = *bloco.AddRecordE100();
  e100.DT_INI = DataINI;
  e100.DT_FIN = DataFIM;

  const Currency zero;
  if (E110.VL_TOT_DEBITOS > zero) {
    TParametros& registro = parametros_->Registro();
    TRegistroE111& ajuste = *bloco.AddRecordE111();
    ajuste.COD_AJ_APUR = registro[TParametroEnum::SpedCod_AJ_Apur_ICMS].AsString();
    ajuste.DESCR_COMPL_AJ = registro[TParametroEnum::SpedDesc_AJ_Apur_ICMS].AsString();
    ajuste.VL_AJ_APUR = E110.VL_TOT_DEBITOS;
    // The adjustment counts in the ledger total its code names, or the E110 would not add up. A code
    // of another state's table, or of no type, is the file check's to refuse, with the company named.
    SomarAjusteE110(E110, ajuste.COD_AJ_APUR, ajuste.VL_AJ_APUR);
  }

  TTotaisE110& t = E110;
  const Currency saldo = t.VL_TOT_DEBITOS + t.VL_AJ_DEBITOS + t.VL_TOT_AJ_DEBITOS + t.VL_ESTORNOS_CRED -
                         (t.VL_TOT_CREDITOS + t.VL_AJ_CREDITOS + t.VL_TOT_AJ_CREDITOS + t.VL_ESTORNOS_DEB +
                          t.VL_SLD_CREDOR_ANT);
  t.VL_ICMS_RECOLHER = saldo - t.VL_TOT_DED;

  TRegistroE110& r = *bloco.RegE110();
  r.VL_TOT_DEBITOS = t.VL_TOT_DEBITOS;
  r.VL_AJ_DEBITOS = t.VL_AJ_DEBITOS;
  r.VL_TOT_AJ_DEBITOS = t.VL_TOT_AJ_DEBITOS;
  r.VL_ESTORNOS_CRED = t.VL_ESTORNOS_CRED;
  r.VL_TOT_CREDITOS = t.VL_TOT_CREDITOS;
  r.VL_AJ_CREDITOS = t.VL_AJ_CREDITOS;
  r.VL_TOT_AJ_CREDITOS = t.VL_TOT_AJ_CREDITOS;
  r.VL_ESTORNOS_DEB = t.VL_ESTORNOS_DEB;
  r.VL_SLD_APURADO = saldo >= zero ? saldo : zero;
  r.VL_TOT_DED = t.VL_TOT_DED;
  r.VL_ICMS_RECOLHER = t.VL_ICMS_RECOLHER >= zero ? t.VL_ICMS_RECOLHER : zero;
  r.VL_SLD_CREDOR_TRANSPORTAR = saldo < zero ? -saldo + t.VL_TOT_DED : zero;
  r.DEB_ESP = t.DEB_ESP;
  // What the month leaves to pay is discriminated by its obligations, which must add up to it.
  if (r.VL_ICMS_RECOLHER + r.DEB_ESP > zero) GerarE116(r.VL_ICMS_RECOLHER + r.DEB_ESP);

  // The company's state always has its ST apportionment, with or without ST in the month.
  const std::string uf_empresa = UFEmpresa();
  GerarE200E210(uf_empresa, TotaisSTDaUF(uf_empresa));
  for (const auto& [uf, totais] : TotaisST) {
    if (uf != uf_empresa) GerarE200E210(uf, totais);
  }
}

void TGeracaoSped::GerarE116(Currency valor) {
  const TParametrosSPED& p = *parametros_;
  const std::vector<std::string> faltas = FaltasDaObrigacao(
      {p.IcmsCodObrigacao, CodigoObrigacaoICMS, "IcmsCodObrigacao", "000 para o ICMS do período", p.IcmsCodReceita,
       "o código de receita do ICMS na UF da empresa (IcmsCodReceita)", p.IcmsDiaVencimento,
       "o dia do mês seguinte em que o ICMS vence (IcmsDiaVencimento, de 1 a 31)"});
  if (!faltas.empty()) {
    throw EErroSped(Format("SPED - %so período deixa ICMS a recolher de R$ %s (E110), que o registro E116 "
                           "discrimina, e faltam nos parâmetros do SPED da empresa (TSpdParametros): %s. Informe-os "
                           "no ERP e gere o arquivo de novo%s",
                           PrefixoEmpresa(), FormatCurr("#,##0.00", valor), JoinStrings(faltas, "; "),
                           ColunasACriar(p)));
  }
  PreencherObrigacao(*sped_fiscal_->Bloco_E().RegE110()->RegE116.New(), p.IcmsCodObrigacao, valor,
                     p.IcmsDiaVencimento, p.IcmsCodReceita, DataINI);
}

void TGeracaoSped::GerarE200E210(const std::string& uf, const TTotaisSTPorUF& totais) {
  TBloco_E& bloco = sped_fiscal_->Bloco_E();
  TRegistroE200& e200 = *bloco.AddRecordE200();
  e200.UF = uf;
  e200.DT_INI = DataINI;
  e200.DT_FIN = DataFIM;

  const Currency zero;
  const Currency saldo = totais.DebitoST - totais.CreditoST;
  TRegistroE210& r = *bloco.AddRecordE210();
  r.IND_MOV_ST = totais.DebitoST > zero ? 1 : 0;
  r.VL_RETENCAO_ST = totais.DebitoST;
  r.VL_OUT_CRED_ST = totais.CreditoST;
  r.VL_SLD_DEV_ANT_ST = saldo > zero ? saldo : zero;
  r.VL_ICMS_RECOL_ST = r.VL_SLD_DEV_ANT_ST;
  r.VL_SLD_CRED_ST_TRANSPORTAR = saldo > zero ? zero : -saldo;
  // What the state's apportionment leaves to pay is discriminated by its obligations, which must add
  // up to it.
  const Currency a_recolher = r.VL_ICMS_RECOL_ST + r.DEB_ESP_ST;
  if (a_recolher > zero) GerarE250(r, uf, a_recolher);
}

// The obligation and the revenue code belong to the state owed: the company's own state takes the
// company's code of table 5.4 and its revenue code; another state the code 999 and the revenue code
// of its own row, never the company's state's.
void TGeracaoSped::GerarE250(TRegistroE210& e210, const std::string& uf, Currency valor) {
  const TParametrosSPED& p = *parametros_;
  const std::string uf_empresa = UFEmpresa();
  const bool propria = uf == uf_empresa;
  static const std::string kOutraUF = "999";
  const std::string& cod_or = propria ? p.IcmsStCodObrigacao : kOutraUF;
  const std::string cod_rec = p.CodReceitaST(uf, uf_empresa);
  const std::string falta_cod_rec =
      propria ? Format("o código de receita do ICMS-ST da UF da empresa (IcmsStCodReceita, ou a linha de %s na "
                       "tabela TSpdReceitaST)",
                       uf)
              : Format("o código de receita do ICMS-ST devido a %s (a linha da empresa e da UF %s na tabela "
                       "TSpdReceitaST: o código de outra UF não serve)",
                       uf, uf);
  const std::vector<std::string> faltas = FaltasDaObrigacao(
      {cod_or, propria ? CodigoObrigacaoSTDaUFEmpresa : CodigoObrigacaoSTOutraUF, "IcmsStCodObrigacao",
       "001 (pelas entradas), 002 (pelas saídas) ou 006 (FCP) para o ICMS-ST devido à UF da empresa; 999 é o das "
       "saídas para outra UF, que o agente usa para as outras UFs",
       cod_rec, falta_cod_rec.c_str(), p.IcmsStDiaVencimento,
       "o dia do mês seguinte em que o ICMS-ST vence (IcmsStDiaVencimento, de 1 a 31)"});
  if (!faltas.empty()) {
    throw EErroSped(Format("SPED - %so período deixa ICMS-ST a recolher de R$ %s para a UF %s (E210), que o registro "
                           "E250 discrimina, e faltam nos parâmetros do SPED da empresa (TSpdParametros): %s. "
                           "Informe-os no ERP e gere o arquivo de novo%s%s",
                           PrefixoEmpresa(), FormatCurr("#,##0.00", valor), uf, JoinStrings(faltas, "; "),
                           ColunasACriar(p), TabelaACriar(p)));
  }
  PreencherObrigacao(*e210.RegE250.New(), cod_or, valor, p.IcmsStDiaVencimento, cod_rec, DataINI);
}
