// The periods and balances of block E as the validator adds them up, the inventory's date and the
// CIAP of block G: each apportionment covers the file's period exactly, what is to be paid is what
// the obligations (E116, E250) say, a state whose documents carry ICMS-ST has its own
// apportionment of it with the documents' amounts, the IPI balance adds up, an inventory at the end
// of a period is shown within two months of it, and a CIAP block with movement has its G110.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "fiscal/apuracao_icms.h"
#include "sped/check/sped_familias_de_regras.h"

namespace sped_check::detail {

int DiaSeguinte(int yyyymmdd) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int year = yyyymmdd / 10000, month = yyyymmdd / 100 % 100, day = yyyymmdd % 100;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int length = month == 2 && leap ? 29 : kDays[(month + 11) % 12];
  if (day < length) return yyyymmdd + 1;
  return month == 12 ? (year + 1) * 10000 + 101 : year * 10000 + (month + 1) * 100 + 1;
}

std::string Ddmmaaaa(int yyyymmdd) {
  std::string text = std::to_string(yyyymmdd % 100 + 100).substr(1) +
                     std::to_string(yyyymmdd / 100 % 100 + 100).substr(1) + std::to_string(yyyymmdd / 10000);
  return text;
}

namespace {

// The apportionments whose periods must cover the file's period exactly, by the field that keys
// a group of them (0: one group) and the fields of the period: ICMS-ST and DIFAL per state, IPI
// monthly beside ten-day periods.
struct TApuracao {
  std::string_view reg;
  size_t key, dt_ini, dt_fin;
};
constexpr TApuracao kApuracoes[] = {{"E100", 0, 1, 2}, {"E200", 1, 2, 3}, {"E300", 1, 2, 3}, {"E500", 1, 2, 3}};

// The structure of the adjustment codes of the states' tables: the declarant's UF, then the kind
// of adjustment (third position) and the apportionment it goes to (fourth), then a sequence. The
// documents' codes (table 5.3) have ten positions; those of E220 (ICMS-ST) and E311 (DIFAL, FCP) of
// table 5.1.1 eight, with the tax in the third position, and they are of the state of their
// apportionment (E200, E300), not the declarant's. E111 has rules of its own.
struct TEstruturaDoAjuste {
  std::string_view reg;
  size_t length;
  std::string_view third;   // the values the third position may take
  std::string_view fourth;  // and the fourth
};
constexpr TEstruturaDoAjuste kAjustes[] = {
    {"C197", 10, "0123456789", "012345678"},
    {"C597", 10, "0123456789", "012345678"},
    {"C857", 10, "0123456789", "012345678"},
    {"C897", 10, "0123456789", "012345678"},
    {"D197", 10, "0123456789", "012345678"},
    {"D737", 10, "0123456789", "012345678"},
    {"E220", 8, "1", "012345"},
    {"E311", 8, "23", "012345"},
};

// Returns of ICMS-ST (E210's VL_DEVOL_ST) and refunds (VL_RESSARC_ST) by the CFOP of their entries:
// the entries whose ST is no credit of the apportionment, as the generation sums them.
bool EhDevolucaoSt(std::string_view cfop) { return CFOPSemCreditoST(cfop); }
bool EhRessarcimentoSt(std::string_view cfop) { return cfop == "1603" || cfop == "2603"; }

// The ICMS-ST of a state's documents, as E210 adds it up.
struct TSomasDaSubstituicao {
  long long retention = 0;     // exits (CFOP 5, 6)
  long long returns = 0;       // VL_DEVOL_ST
  long long refunds = 0;       // VL_RESSARC_ST
  long long other_credit = 0;  // other entries (CFOP 1, 2): with E220's other credits, VL_OUT_CRED_ST
  std::optional<TMarca> first;  // the first record of the state's ICMS-ST, and its field 8
  std::string first_value;
};

// The records of exits whose ICMS-ST the state's E210 retains beside C190 and C590 (VL_RETENCAO_ST):
// where their CFOP and amount stand, the record above them that gives the state, and how it gives
// it. C791 is the state of its own line, under the CFOP of its C790.
enum class TOrigemDaUf : uint8_t { kParticipante, kMunicipio, kCampo };
struct TRetencao {
  std::string_view reg, documento;
  size_t cfop_doc_or_own, valor;  // CFOP: of the record, or of `documento` for C791
  bool cfop_do_pai;
  TOrigemDaUf uf_de;
  size_t uf_campo;  // in the document (participant, municipality) or in the record itself (kCampo)
};
constexpr TRetencao kRetencoes[] = {
    {"C690", "C600", 2, 9, false, TOrigemDaUf::kMunicipio, 2},
    {"C791", "C790", 2, 3, true, TOrigemDaUf::kCampo, 1},
    {"D590", "D500", 2, 8, false, TOrigemDaUf::kParticipante, 3},
    {"D690", "D600", 2, 8, false, TOrigemDaUf::kMunicipio, 2},
};

class TRegrasDeApuracao {
 public:
  TRegrasDeApuracao(const TLinhas& records, const TCabecalho& header, TColetor& sink)
      : records_(records), header_(header), sink_(sink) {}

  void Executar() {
    if (header_.r0000 == nullptr || header_.dt_ini == 0 || header_.dt_fin == 0) return;
    uf_ = header_.r0000->at(8);
    ChecarPeriodos();
    ChecarDatasDoInventario();
    ChecarObrigacoes();
    ChecarAjustesDosDocumentos();
    ChecarSubstituicao();
    ChecarIpi();
    ChecarDifal();
    ChecarCiap();
    ChecarCodigosDeAjuste();
  }

 private:
  // ---------------------------------------------------------------- periods
  void ChecarPeriodos() {
    std::vector<std::tuple<std::string, int, int, const TRegistro*>> periods;
    for (const TRegistro& r : records_.Guardados()) {
      for (const TApuracao& a : kApuracoes) {
        if (r.reg() != a.reg) continue;
        const int ini = DataNumerica(r.at(a.dt_ini)), fin = DataNumerica(r.at(a.dt_fin));
        if (ini == 0 || fin == 0) continue;  // the field's form is reported with the layout
        if (ini < header_.dt_ini || fin > header_.dt_fin || ini > fin) {
          sink_.Apontar(kRegraDataPeriodo, r, "DT_INI", r.at(a.dt_ini),
                   "com o período de " + r.at(a.dt_ini) + " a " + r.at(a.dt_fin) + " fora do período do arquivo (" +
                       Ddmmaaaa(header_.dt_ini) + " a " + Ddmmaaaa(header_.dt_fin) + ")");
          continue;
        }
        periods.emplace_back(std::string(a.reg) + (a.key == 0 ? "" : " " + r.at(a.key)), ini, fin, &r);
      }
    }
    std::stable_sort(periods.begin(), periods.end(), [](const auto& a, const auto& b) {
      return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (size_t i = 0; i < periods.size(); ++i) {
      const auto& [group, ini, fin, r] = periods[i];
      const bool first = i == 0 || std::get<0>(periods[i - 1]) != group;
      const bool last = i + 1 == periods.size() || std::get<0>(periods[i + 1]) != group;
      const int expected = first ? header_.dt_ini : DiaSeguinte(std::get<2>(periods[i - 1]));
      if (ini != expected) {
        sink_.Apontar(kRegraDataPeriodo, *r, "DT_INI", r->at(r->reg() == "E100" ? 1 : 2),
                 (ini > expected ? "deixa de fora os dias desde " : "sobrepõe os dias desde ") +
                     Ddmmaaaa(std::min(ini, expected)) + " no período de apuração " + group);
      }
      if (last && fin != header_.dt_fin) {
        sink_.Apontar(kRegraDataPeriodo, *r, "DT_FIN", Ddmmaaaa(fin),
                 "termina em " + Ddmmaaaa(fin) + ", antes do fim do período do arquivo (" + Ddmmaaaa(header_.dt_fin) +
                     "): falta apuração " + group + " para os últimos dias");
      }
    }
  }

  // An inventory is of a day up to the period's end; one of the end of a period (MOT_INV 01) is
  // shown at the latest in the file of the second month after it.
  void ChecarDatasDoInventario() {
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() != "H005") continue;
      const int dt_inv = DataNumerica(r.at(1));
      if (dt_inv == 0) continue;
      if (dt_inv > header_.dt_fin) {
        sink_.Apontar(kRegraH005DtInv, r, "DT_INV", r.at(1),
                 "com DT_INV " + r.at(1) + " posterior ao fim do período (" + Ddmmaaaa(header_.dt_fin) + ")");
        continue;
      }
      const int months =
          (header_.dt_ini / 10000 * 12 + header_.dt_ini / 100 % 100) - (dt_inv / 10000 * 12 + dt_inv / 100 % 100);
      if (r.at(3) == "01" && months > 2) {
        sink_.Apontar(kRegraH005DtInv, r, "DT_INV", r.at(1),
                 "com o inventário de " + r.at(1) + " (MOT_INV 01) num arquivo de " + Ddmmaaaa(header_.dt_ini) +
                     ": só pode ser apresentado até o 2º mês seguinte à data do inventário");
      }
    }
  }

  // ---------------------------------------------------------------- obligations
  // What E110 leaves to be paid, with the special debits, is what its obligations (E116) say.
  // Each E110 with the obligations (E116) that follow it, up to the next period's apportionment.
  void ChecarObrigacoes() {
    const TRegistro* e110 = nullptr;
    long long obligations = 0;
    auto close = [&] {
      if (e110 == nullptr) return;
      // VL_ICMS_RECOLHER is field 13 and DEB_ESP field 15 of the record.
      const long long owed = Quantia(e110->at(12)) + Quantia(e110->at(14));
      if (owed != obligations) {
        sink_.Apontar(kRegraE116, *e110, "VL_ICMS_RECOLHER", e110->at(12),
                 "com VL_ICMS_RECOLHER " + EmReais(Quantia(e110->at(12))) + " e DEB_ESP " + EmReais(Quantia(e110->at(14))) +
                     (obligations == 0 ? ", sem as obrigações a recolher (E116) que somem " + EmReais(owed)
                                       : ", e as obrigações a recolher (E116) somam " + EmReais(obligations)));
      }
      e110 = nullptr;
      obligations = 0;
    };
    for (const TRegistro& r : records_.Guardados()) {
      const std::string& reg = r.reg();
      if (reg == "E100" || reg == "E110" || reg == "E200" || reg == "E990") close();
      if (reg == "E110") e110 = &r;
      if (reg == "E116") {
        obligations += Quantia(r.at(2));
        ChecarMesDeReferencia(r);
      }
    }
    close();
  }

  // The documents' adjustments of the ICMS proper (C197, C597, D197: fourth position 0, or 3 to 8
  // for a separate apportionment) are E110's adjustments of debit (third position 3 to 5) and of
  // credit (0 to 2); an extemporaneous document's debits go to DEB_ESP instead.
  void ChecarAjustesDosDocumentos() {
    const TRegistro* e110 = nullptr;
    long long debits = 0, credits = 0;
    std::string situation;
    for (const TRegistro& r : records_) {
      const std::string& reg = r.reg();
      if (reg == "C100" || reg == "C500" || reg == "D100") situation = r.at(5);
      if (reg == "E110" && e110 != nullptr) return;  // several periods share the documents by date
      if (reg == "E110") e110 = &r;
      if (reg != "C197" && reg != "C597" && reg != "D197") continue;
      const std::string& code = r.at(1);
      if (code.size() < 4 || (code[3] != '0' && (code[3] < '3' || code[3] > '8'))) continue;
      if (code[2] >= '3' && code[2] <= '5' && situation != "01" && situation != "07") debits += Quantia(r.at(6));
      if (code[2] >= '0' && code[2] <= '2') credits += Quantia(r.at(6));
    }
    if (e110 == nullptr) return;
    const std::pair<size_t, long long> sums[] = {{2, debits}, {6, credits}};
    for (const auto& [field, sum] : sums) {
      if (Quantia(e110->at(field)) == sum) continue;
      const std::string name = field == 2 ? "VL_AJ_DEBITOS" : "VL_AJ_CREDITOS";
      sink_.Apontar(kRegraE110, *e110, name, e110->at(field),
               name + " " + EmReais(Quantia(e110->at(field))) + " e os ajustes dos documentos (C197, C597, D197) somam " +
                   EmReais(sum));
    }
  }

  // An obligation refers to the file's month or an earlier one (MES_REF, mmyyyy), never a later one.
  void ChecarMesDeReferencia(const TRegistro& r) {
    const std::string& mes_ref = r.at(9);
    if (mes_ref.size() != 6 || !SoDigitos(mes_ref)) return;
    const int month = std::stoi(mes_ref.substr(2)) * 100 + std::stoi(mes_ref.substr(0, 2));
    if (month <= header_.dt_ini / 100) return;
    sink_.Apontar(kRegraE116, r, "MES_REF", mes_ref,
             "com MES_REF " + mes_ref + " posterior ao mês do arquivo (" + Ddmmaaaa(header_.dt_ini).substr(2) + ")");
  }

  // ---------------------------------------------------------------- ICMS-ST by state
  // The state of a document's ICMS-ST is its participant's (a return of a sale to another state is
  // credited in that state's apportionment); a document without one is the company's state's.
  void ChecarSubstituicao() {
    std::unordered_map<std::string, std::string> uf_of_part;
    std::map<std::string, TSomasDaSubstituicao> by_uf;
    // Of the C100 or C500 the analytic records hang on: its participant, and a C500's COD_MUN_DEST.
    struct Documento {
      std::string cod_part, cod_mun_dest;
      bool c500 = false;
    };
    std::optional<Documento> document;
    // Of the last record of each code a retention hangs on: its CFOP and state fields.
    struct Acima {
      std::string cfop, uf;
    };
    std::map<std::string_view, std::optional<Acima>> above;
    for (const TRegistro& r : records_) {
      const std::string& reg = r.reg();
      if (reg == "0150") {
        const std::string& cod_mun = r.at(7);
        if (cod_mun.size() == 7)
          uf_of_part[r.at(1)] = std::string(UfDoPrefixoIbge(std::string_view(cod_mun).substr(0, 2)));
      } else if (reg == "C100" || reg == "C500") {
        document = Documento{r.at(3), reg == "C500" ? std::string(r.at(31)) : std::string(), reg == "C500"};
      } else if ((reg == "C190" || reg == "C590") && document) {
        const long long st = Quantia(r.at(8));  // VL_ICMS_ST of C190 and of C590
        if (st == 0) continue;
        const std::string& cfop = r.at(2);
        if (cfop.empty()) continue;
        // The participant's state; a bill of a utility without one, its destination's.
        std::string uf = uf_;
        const auto it = uf_of_part.find(document->cod_part);
        if (it != uf_of_part.end() && !it->second.empty()) {
          uf = it->second;
        } else if (document->c500 && document->cod_mun_dest.size() == 7) {
          const std::string_view dest = UfDoPrefixoIbge(std::string_view(document->cod_mun_dest).substr(0, 2));
          if (!dest.empty()) uf = std::string(dest);
        }
        TSomasDaSubstituicao& s = by_uf[uf];
        if (!s.first) {
          s.first = sink_.Marcar(r);
          s.first_value = r.at(8);
        }
        if (cfop[0] == '5' || cfop[0] == '6') {
          s.retention += st;
        } else if (EhDevolucaoSt(cfop)) {
          s.returns += st;
        } else if (EhRessarcimentoSt(cfop)) {
          s.refunds += st;
        } else if (cfop[0] == '1' || cfop[0] == '2') {
          s.other_credit += st;
        }
      } else if (!reg.empty() && reg[0] != 'C') {
        document.reset();
      }
      for (const TRetencao& row : kRetencoes) {
        if (reg == row.documento) above[row.documento] = Acima{r.at(row.cfop_doc_or_own), r.at(row.uf_campo)};
        if (reg != row.reg || !above[row.documento]) continue;
        const Acima& doc = *above[row.documento];
        const std::string cfop = row.cfop_do_pai ? doc.cfop : std::string(r.at(row.cfop_doc_or_own));
        const long long st = Quantia(r.at(row.valor));
        if (st == 0 || cfop.empty() || (cfop[0] != '5' && cfop[0] != '6')) continue;
        std::string uf = uf_;
        if (row.uf_de == TOrigemDaUf::kCampo) {
          uf = r.at(row.uf_campo);
        } else if (row.uf_de == TOrigemDaUf::kParticipante) {
          const auto it = uf_of_part.find(doc.uf);
          if (it != uf_of_part.end() && !it->second.empty()) uf = it->second;
        } else if (doc.uf.size() == 7) {
          const std::string_view of_mun = UfDoPrefixoIbge(std::string_view(doc.uf).substr(0, 2));
          if (!of_mun.empty()) uf = std::string(of_mun);
        }
        TSomasDaSubstituicao& s = by_uf[uf];
        if (!s.first) {
          s.first = sink_.Marcar(r);
          s.first_value = r.at(8);
        }
        s.retention += st;
      }
    }
    std::map<std::string, const TRegistro*> e200;
    const TRegistro* current = nullptr;
    long long e250 = 0, e220_credits = 0;
    const TRegistro* e210 = nullptr;
    auto close = [&] {
      if (e210 == nullptr) return;
      ChecarSomasDaSubstituicao(*e210, current->at(1), by_uf[current->at(1)], e220_credits);
      const long long owed = Quantia(e210->at(12)) + Quantia(e210->at(14));
      if (owed != e250) {
        sink_.Apontar(kRegraE250, *e210, "VL_ICMS_RECOL_ST", e210->at(12),
                 "da UF " + current->at(1) + " com VL_ICMS_RECOL_ST e DEB_ESP_ST somando " + EmReais(owed) +
                     ", e as obrigações a recolher (E250) somam " + EmReais(e250));
      }
      e210 = nullptr;
      e250 = 0;
      e220_credits = 0;
    };
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "E200") {
        close();
        current = &r;
        e200.emplace(r.at(1), &r);
      } else if (r.reg() == "E210" && current != nullptr) {
        e210 = &r;
      } else if (r.reg() == "E220" && e210 != nullptr) {
        // Other credits (2) and reversals of debits (3) of the ICMS-ST (1) are part of VL_OUT_CRED_ST.
        const std::string& code = r.at(1);
        if (code.size() >= 4 && code[2] == '1' && (code[3] == '2' || code[3] == '3')) e220_credits += Quantia(r.at(3));
      } else if (r.reg() == "E250") {
        e250 += Quantia(r.at(2));
        if (current != nullptr) ChecarCodigoDaObrigacao(r, current->at(1));
      }
    }
    close();
    for (const auto& [uf, sums] : by_uf) {
      if (!sums.first || e200.count(uf) != 0) continue;
      sink_.Apontar(kRegraE200, *sums.first, "VL_ICMS_ST", sums.first_value,
               "com ICMS-ST da UF " + uf + ", e o bloco E não tem a apuração do ICMS-ST dessa UF (E200 e E210)");
    }
  }

  void ChecarSomasDaSubstituicao(const TRegistro& e210, const std::string& uf, const TSomasDaSubstituicao& s,
                             long long e220_credits) {
    struct TSomaDoE210 {
      size_t field;
      const char* name;
      long long expected;
      const char* source;
    };
    const TSomaDoE210 sums[] = {
        {3, "VL_DEVOL_ST", s.returns, "o ICMS-ST das devoluções (C190 de CFOP 1410, 1411, 1414, 1415, 1660 a 1662 e "
                                      "os de 2xxx iguais) soma "},
        {4, "VL_RESSARC_ST", s.refunds, "o ICMS-ST dos ressarcimentos (C190 de CFOP 1603 e 2603) soma "},
        {5, "VL_OUT_CRED_ST", s.other_credit + e220_credits,
         "o ICMS-ST das demais entradas (C190 de CFOP 1xxx e 2xxx) e os outros créditos e estornos de débito dos E220 "
         "somam "},
        {7, "VL_RETENCAO_ST", s.retention,
         "o ICMS-ST das saídas (C190, C590, C690, C791, D590 e D690 de CFOP 5xxx e 6xxx) soma "}};
    for (const TSomaDoE210& sum : sums) {
      const long long declared = Quantia(e210.at(sum.field));
      if (declared == sum.expected) continue;
      sink_.Apontar(kRegraE210, e210, sum.name, e210.at(sum.field),
               "da UF " + uf + " com " + sum.name + " " + EmReais(declared) + ", e " + sum.source + EmReais(sum.expected));
    }
  }

  // Table 5.4 tells the ICMS-ST owed to the company's own state (001 by the entries, 002 by the
  // exits, 006 the poverty fund) from the ICMS-ST of exits to another state (999): the code is the
  // state's of the E200 the obligation stands under. A code outside the table is the closed list's.
  void ChecarCodigoDaObrigacao(const TRegistro& e250, const std::string& uf) {
    const std::string& cod_or = e250.at(1);
    if (!CodigoObrigacaoICMSST(cod_or) || uf.empty() || uf_.empty()) return;
    const bool own = uf == uf_;
    if (CodigoObrigacaoICMSSTDaUF(cod_or, own)) return;
    sink_.Apontar(kRegraE250, e250, "COD_OR", cod_or,
             own ? "com COD_OR " + cod_or + " na apuração do ICMS-ST de " + uf +
                       ", a UF da empresa: 999 é o ICMS-ST das saídas para outra UF, e para a UF do 0000 a tabela 5.4 "
                       "dá 001 (entradas), 002 (saídas) ou 006 (FCP)"
                 : "com COD_OR " + cod_or + " na apuração do ICMS-ST de " + uf + ", outra UF que a do 0000 (" + uf_ +
                       "): o ICMS-ST devido a outra UF tem o código 999 na tabela 5.4 (ou 006 para o FCP)");
  }

  // ---------------------------------------------------------------- IPI
  // Each IPI period (E500): debits and credits are its E510s', adjustments its E530s', and the
  // balance adds up.
  void ChecarIpi() {
    long long debits = 0, credits = 0, other_debits = 0, other_credits = 0;
    for (const TRegistro& r : records_.Guardados()) {
      const std::string& reg = r.reg();
      if (reg == "E500") {
        debits = credits = other_debits = other_credits = 0;
      } else if (reg == "E510") {
        const char c = r.at(1).empty() ? ' ' : r.at(1)[0];
        if (c == '5' || c == '6') debits += Quantia(r.at(5));
        if (c == '1' || c == '2' || c == '3') credits += Quantia(r.at(5));
      } else if (reg == "E530") {
        (r.at(1) == "0" ? other_debits : other_credits) += Quantia(r.at(2));
      } else if (reg == "E520") {
        const long long v[] = {Quantia(r.at(1)), Quantia(r.at(2)), Quantia(r.at(3)), Quantia(r.at(4)),
                               Quantia(r.at(5)), Quantia(r.at(6)), Quantia(r.at(7))};
        const std::pair<long long, long long> pairs[] = {
            {v[1], debits}, {v[2], credits}, {v[3], other_debits}, {v[4], other_credits}};
        const char* names[] = {"VL_DEB_IPI", "VL_CRED_IPI", "VL_OD_IPI", "VL_OC_IPI"};
        const char* sources[] = {"o IPI das saídas nos E510", "o IPI das entradas nos E510",
                                 "os ajustes a débito (E530)", "os ajustes a crédito (E530)"};
        for (size_t k = 0; k < 4; ++k) {
          if (pairs[k].first == pairs[k].second) continue;
          sink_.Apontar(kRegraE520, r, names[k], r.at(k + 2),
                   std::string("com ") + names[k] + " " + EmReais(pairs[k].first) + ", e " + sources[k] + " somam " +
                       EmReais(pairs[k].second));
        }
        const long long balance = v[1] + v[3] - (v[0] + v[2] + v[4]);
        if (v[5] != std::max(-balance, 0LL) || v[6] != std::max(balance, 0LL)) {
          sink_.Apontar(kRegraE520, r, "VL_SD_IPI", r.at(7),
                   "com VL_SC_IPI " + EmReais(v[5]) + " e VL_SD_IPI " + EmReais(v[6]) + ", e o saldo apurado é " +
                       EmReais(balance));
        }
      }
    }
  }

  // ---------------------------------------------------------------- adjustment codes
  void ChecarCodigosDeAjuste() {
    std::string apportionment_uf;
    for (const TRegistro& r : records_) {
      if (r.reg() == "E200" || r.reg() == "E300") apportionment_uf = r.at(1);
      if (r.reg().empty() || (r.reg()[0] != 'C' && r.reg()[0] != 'D' && r.reg()[0] != 'E')) continue;
      for (const TEstruturaDoAjuste& a : kAjustes) {
        if (r.reg() != a.reg) continue;
        const std::string& code = r.at(1);
        std::string fault;
        if (code.size() != a.length || !SoDigitos(std::string_view(code).substr(2))) {
          fault = "que não tem " + std::to_string(a.length) + " posições (UF e " + std::to_string(a.length - 2) +
                  " dígitos)";
        } else if (const bool own_uf = r.reg()[0] != 'E'; code.compare(0, 2, own_uf ? uf_ : apportionment_uf) != 0) {
          fault = "de " + code.substr(0, 2) + ", que não é a UF " +
                  (own_uf ? "do 0000 (" + uf_ + ")" : "da apuração (" + apportionment_uf + ")");
        } else if (a.third.find(code[2]) == std::string_view::npos ||
                   a.fourth.find(code[3]) == std::string_view::npos) {
          fault = "cujo terceiro e quarto caracteres não são de um ajuste deste registro";
        }
        if (!fault.empty())
          sink_.Apontar(kRegraCodigoAjuste, r, "COD_AJ", code, "com o código de ajuste " + code + ", " + fault);
      }
    }
  }

  // ---------------------------------------------------------------- DIFAL and FCP
  // E310 since 2017 keeps the DIFAL and the FCP apart, each with its balance: debits less credits
  // is the balance owed, and what is paid is that less the deductions.
  void ChecarDifal() {
    struct TApuracaoDoE310 {
      const char* tax;
      size_t previous_credit, debits, other_debits, credits, other_credits, owed, deductions, paid;
    };
    static constexpr TApuracaoDoE310 kParts[] = {{"DIFAL", 2, 3, 4, 5, 6, 7, 8, 9},
                                               {"FCP", 12, 13, 14, 15, 16, 17, 18, 19}};
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() != "E310" || r.size() < 22) continue;
      for (const TApuracaoDoE310& a : kParts) {
        const long long balance =
            Quantia(r.at(a.debits)) + Quantia(r.at(a.other_debits)) -
            (Quantia(r.at(a.previous_credit)) + Quantia(r.at(a.credits)) + Quantia(r.at(a.other_credits)));
        const long long owed = Quantia(r.at(a.owed));
        if (owed != std::max(balance, 0LL)) {
          sink_.Apontar(kRegraE310, r, std::string("VL_SLD_DEV_ANT_") + a.tax, r.at(a.owed),
                   std::string("com o saldo devedor do ") + a.tax + " " + EmReais(owed) +
                       ", e débitos menos créditos dão " + EmReais(balance));
        } else if (Quantia(r.at(a.paid)) != std::max(owed - Quantia(r.at(a.deductions)), 0LL)) {
          sink_.Apontar(kRegraE310, r, std::string("VL_RECOL_") + a.tax, r.at(a.paid),
                   std::string("com o ") + a.tax + " a recolher " + EmReais(Quantia(r.at(a.paid))) +
                       ", e o saldo devedor menos as deduções é " +
                       EmReais(std::max(owed - Quantia(r.at(a.deductions)), 0LL)));
        }
      }
    }
  }

  // ---------------------------------------------------------------- CIAP
  void ChecarCiap() {
    const TRegistro* g001 = nullptr;
    const TRegistro* g110 = nullptr;
    bool any_g110 = false;
    long long parcels = 0, other_credits = 0;
    auto close = [&] {
      if (g110 == nullptr) return;
      if (Quantia(g110->at(4)) != parcels) {
        sink_.Apontar(kRegraG110, *g110, "SOM_PARC", g110->at(4),
                 "com SOM_PARC " + EmReais(Quantia(g110->at(4))) + ", e as parcelas dos G125 somam " + EmReais(parcels));
      }
      if (Quantia(g110->at(9)) != other_credits) {
        sink_.Apontar(kRegraG110, *g110, "SOM_ICMS_OC", g110->at(9),
                 "com SOM_ICMS_OC " + EmReais(Quantia(g110->at(9))) + ", e os G126 somam " + EmReais(other_credits));
      }
      if (Quantia(g110->at(5)) > Quantia(g110->at(6))) {
        sink_.Apontar(kRegraG110, *g110, "VL_TRIB_EXP", g110->at(5), "com VL_TRIB_EXP maior que VL_TOTAL");
      }
      g110 = nullptr;
    };
    for (const TRegistro& r : records_.Guardados()) {
      const std::string& reg = r.reg();
      if (reg == "G001") g001 = &r;
      if (reg == "G110") {
        close();
        g110 = &r;
        any_g110 = true;
        parcels = other_credits = 0;
      } else if (reg == "G125") {
        parcels += Quantia(r.at(9));
      } else if (reg == "G126") {
        other_credits += Quantia(r.at(8));
      }
    }
    close();
    // A G001 with movement and no G110 is the table of mandatory records' finding.
    (void)g001;
    (void)any_g110;
  }

  const TLinhas& records_;
  const TCabecalho& header_;
  TColetor& sink_;
  std::string uf_;
};

}  // namespace

void ChecarRegrasDeApuracao(const TLinhas& records, const TCabecalho& header, TColetor& sink) {
  TRegrasDeApuracao(records, header, sink).Executar();
}

}  // namespace sped_check::detail
