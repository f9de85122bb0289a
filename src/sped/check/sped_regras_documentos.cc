// A document's items against the registers of block 0 and against their own tax situation, as the
// validator checks them: the unit of an item that is not the one the stock is kept in needs its
// conversion (0220), an inventory counts in the stock's unit, the tax situation (CST) of an exit
// decides which of base, rate and ICMS are zero, a reduced base has its reduction, and the reduction
// Z's gross sale is its partial totals and those the analytic records of the day.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fiscal/codigos_fiscais.h"
#include "sped/check/sped_familias_de_regras.h"

namespace sped_check::detail {

namespace {

// What the documents need of an item of 0200: its stock unit, its type and the units 0220 converts.
struct TItemDo0200 {
  std::string unid_inv;
  std::string tipo_item;
  std::vector<std::string> conversions;
};

// The tax situation's last two digits (the first is the goods' origin) and what the guide asks of
// the ICMS of an exit in that situation.
enum class TIcmsExigido { kZero, kPositive, kAny };
struct TRegraCst {
  std::string_view cst;
  TIcmsExigido icms;         // VL_BC_ICMS, ALIQ_ICMS and VL_ICMS
  bool aliq_needed;  // ALIQ_ICMS above zero
  bool st_allowed;   // VL_BC_ICMS_ST, ALIQ_ST and VL_ICMS_ST may be above zero
  bool reduction;    // VL_RED_BC of C190 above zero in a regular document
};
// 00, 10 and 70 are taxed in full or with a reduced base: base, rate and ICMS above zero. 20, 51 and
// 90 may be zero. The situations of monophasic fuels (02, 15, 53, 61) came after the guide's rules
// and are left to their own tables.
constexpr TRegraCst kCstRules[] = {
    {"00", TIcmsExigido::kPositive, true, false, false}, {"10", TIcmsExigido::kPositive, true, true, false},
    {"20", TIcmsExigido::kAny, true, false, true},       {"30", TIcmsExigido::kZero, false, true, false},
    {"40", TIcmsExigido::kZero, false, false, false},    {"41", TIcmsExigido::kZero, false, false, false},
    {"50", TIcmsExigido::kZero, false, false, false},    {"51", TIcmsExigido::kAny, false, false, false},
    {"60", TIcmsExigido::kZero, false, false, false},    {"70", TIcmsExigido::kPositive, true, true, true},
    {"90", TIcmsExigido::kAny, false, false, false},
};

// A company of the Simples Nacional writes the CSOSN of its exits in the same three positions. Its
// codes 300, 400 and 500 read as well as origin 3, 4 or 5 with situation 00: the file alone cannot
// tell them apart, so neither reading is imposed on them.
const TRegraCst* RegraDoCst(std::string_view cst) {
  if (cst.size() != 3 || CSOSNValido(cst)) return nullptr;
  for (const TRegraCst& r : kCstRules) {
    if (r.cst == cst.substr(1)) return &r;
  }
  return nullptr;
}

// Other records of exits for which the guide states the ICMS by tax situation as it does for an
// exit's item: by field index, the CST, base, rate and ICMS. C510 counts on an exit's bill only.
struct TIcmsPorSituacao {
  std::string_view reg;
  size_t cst, bc, aliq, icms;
  bool aliquota = true;  // the rate of x20 and x70 above zero too (the CF-e's x20 may be at zero)
};
constexpr TIcmsPorSituacao kIcmsPorSituacao[] = {
    {"C510", 8, 10, 11, 12}, {"C610", 7, 10, 9, 11}, {"D300", 6, 15, 8, 16}, {"D390", 1, 8, 3, 9},
    {"D610", 7, 10, 9, 11},  {"D690", 1, 5, 3, 6},   {"D696", 1, 5, 3, 6},   {"C850", 1, 5, 3, 6, false},
};

// Partial totals of the reduction Z that are not part of the gross sale.
constexpr std::string_view kOutsideGrossSale[] = {"AT", "AS", "OPNF", "DO", "AO", "Can-O", "IOF"};

// The records a reduction Z (C405) holds below it.
constexpr std::string_view kUnderReductionZ[] = {"C410", "C420", "C425", "C430", "C460",
                                                 "C465", "C470", "C480", "C490"};
bool SobReducaoZ(std::string_view reg) {
  for (std::string_view r : kUnderReductionZ) {
    if (r == reg) return true;
  }
  return false;
}

// The rate of a taxed partial total "Tnnnn" or "xxTnnnn" in hundredths of a percent; -1 otherwise.
int AliquotaDoTotalizador(std::string_view code) {
  if (code.size() == 7) code.remove_prefix(2);
  if (code.size() != 5 || code[0] != 'T' || !SoDigitos(code.substr(1))) return -1;
  return (code[1] - '0') * 1000 + (code[2] - '0') * 100 + (code[3] - '0') * 10 + (code[4] - '0');
}

class TRegrasDeDocumentos {
 public:
  TRegrasDeDocumentos(const TLinhas& records, TColetor& sink) : records_(records), sink_(sink) {}

  void Executar() {
    LerItens();
    // Of the last C100, and of the C500, D100 or D500 of the analytic records that follow, what
    // their children are judged by: IND_OPER and COD_SIT (their lines are let go as the file is read).
    std::optional<std::pair<std::string, std::string>> c100;
    std::optional<std::string> document;
    const TRegistro* c405 = nullptr;
    for (const TRegistro& r : records_) {
      const std::string& reg = r.reg();
      if (reg.empty()) continue;
      if (reg == "C100") {
        c100.emplace(r.at(1), r.at(5));
      } else if (reg == "C170") {
        ChecarUnidadeDoItem(r);
        if (c100 && c100->first == "1") ChecarItemDeSaida(r, 9, 12, 13, 14, 15, 16, 17);
      } else if (reg == "C190") {
        if (c100) ChecarReducao(r, c100->second);
      } else if (reg == "C500" || reg == "D100" || reg == "D500") {
        document = std::string(r.at(1));
      } else if (document && (reg == "C590" || reg == "D190" || reg == "D590")) {
        ChecarOutroAnalitico(r, *document);
      } else if (reg == "H010") {
        ChecarUnidadeDoInventario(r);
      } else if (reg == "C405") {
        FecharReducaoZ(c405);
        c405 = &r;
      } else if (reg == "C420" && c405 != nullptr) {
        SomarTotalParcial(r);
      } else if (reg == "C490" && c405 != nullptr) {
        ChecarItemDeSaida(r, 1, 5, 3, 6, 0, 0, 0);
        analytic_by_rate_[Aliquota(r.at(3))] += Quantia(r.at(4));
      }
      for (const TIcmsPorSituacao& row : kIcmsPorSituacao) {
        if (row.reg != reg || (reg == "C510" && (!document || *document != "1"))) continue;
        ChecarItemDeSaida(r, row.cst, row.bc, row.aliq, row.icms, 0, 0, 0, true, row.aliquota);
      }
      if (reg != "C405" && !SobReducaoZ(reg)) FecharReducaoZ(c405);
    }
    FecharReducaoZ(c405);
  }

 private:
  void LerItens() {
    TItemDo0200* last = nullptr;
    for (const TRegistro& r : records_) {
      if (r.reg() == "0200") {
        last = &items_[r.at(1)];
        last->unid_inv = r.at(5);
        last->tipo_item = r.at(6);
      } else if (r.reg() == "0220" && last != nullptr) {
        last->conversions.push_back(r.at(1));
      } else if (!r.reg().empty() && r.reg()[0] != '0') {
        break;
      }
    }
  }

  // A document's unit other than the stock's needs the item's conversion, except for goods of use
  // and consumption (TIPO_ITEM 07), which are not kept in stock.
  void ChecarUnidadeDoItem(const TRegistro& r) {
    const auto it = items_.find(r.at(2));
    const std::string& unid = r.at(5);
    // An item without a stock unit is its 0200's own finding.
    if (it == items_.end() || unid.empty() || it->second.unid_inv.empty() || unid == it->second.unid_inv ||
        it->second.tipo_item == "07") {
      return;
    }
    for (const std::string& converted : it->second.conversions) {
      if (converted == unid) return;
    }
    sink_.Apontar(kRegraUnidadeConversao, r, "UNID", unid,
             "do item " + r.at(2) + " na unidade " + unid + ", diferente da unidade de estoque " + it->second.unid_inv +
                 " do 0200, sem o fator de conversão (0220) para " + unid);
  }

  void ChecarUnidadeDoInventario(const TRegistro& r) {
    const auto it = items_.find(r.at(1));
    if (it == items_.end() || it->second.unid_inv.empty() || r.at(2) == it->second.unid_inv) return;
    sink_.Apontar(
        kRegraH010Unid, r, "UNID", r.at(2),
        "do item " + r.at(1) + " na unidade " + r.at(2) + ", e a unidade de estoque do 0200 é " + it->second.unid_inv);
  }

  // The ICMS of an exit's item (C170) or of a day's analytic record (C490) by its tax situation;
  // a field index 0 is a field the record does not have. `positivos` false judges only the
  // situations without ICMS (an entry without the right to credit has none in any situation);
  // `aliquota` false leaves the rate of a reduced base free.
  void ChecarItemDeSaida(const TRegistro& r, size_t cst, size_t bc, size_t aliq, size_t icms, size_t bc_st, size_t aliq_st,
                     size_t icms_st, bool positivos = true, bool aliquota = true) {
    const TRegraCst* rule = RegraDoCst(r.at(cst));
    if (rule == nullptr) return;
    const size_t own[] = {bc, aliq, icms};
    for (size_t k : own) {
      const long long value = Quantia(r.at(k));
      const bool must_be_positive =
          positivos && (rule->icms == TIcmsExigido::kPositive || (k == aliq && aliquota && rule->aliq_needed));
      const bool wrong = (rule->icms == TIcmsExigido::kZero && value != 0) || (must_be_positive && value <= 0);
      if (!wrong) continue;
      const std::string name = k == bc ? "VL_BC_ICMS" : k == aliq ? "ALIQ_ICMS" : "VL_ICMS";
      sink_.Apontar(kRegraCstValores, r, name, r.at(k),
               "de CST " + r.at(cst) + " com " + name + " " + (r.at(k).empty() ? TCampo(std::string_view("vazio")) : r.at(k)) +
                   (rule->icms == TIcmsExigido::kZero ? ", que deve ser zero nesta situação tributária"
                                              : ", que deve ser maior que zero nesta situação tributária"));
    }
    if (rule->st_allowed || bc_st == 0) return;
    const std::pair<size_t, const char*> st[] = {
        {bc_st, "VL_BC_ICMS_ST"}, {aliq_st, "ALIQ_ST"}, {icms_st, "VL_ICMS_ST"}};
    for (const auto& [k, name] : st) {
      if (k == 0 || Quantia(r.at(k)) == 0) continue;
      sink_.Apontar(kRegraCstValores, r, name, r.at(k),
               "de CST " + r.at(cst) + " com " + name + " " + r.at(k) +
                   ", e só os CST x10, x30 e x70 têm substituição tributária");
    }
  }

  // A reduced base (CST x20, x70) of a regular document says by how much.
  void ChecarReducao(const TRegistro& r, const std::string& situation) {
    const TRegraCst* rule = RegraDoCst(r.at(1));
    if (rule == nullptr || !rule->reduction || (situation != "00" && situation != "01")) return;
    if (Quantia(r.at(9)) > 0) return;
    sink_.Apontar(kRegraCstValores, r, "VL_RED_BC", r.at(9),
             "de CST " + r.at(1) + " (base reduzida) com VL_RED_BC " + (r.at(9).empty() ? TCampo(std::string_view("vazio")) : r.at(9)) +
                 ", que deve ser maior que zero");
  }

  // The analytic records of energy, water and gas bills (C590), of transport (D190) and of
  // communication (D590): a base reduction only with CST x20 or x70, above zero in D590; the services'
  // CST has origin 0; the ICMS of an exit follows its CST as an item's does.
  void ChecarOutroAnalitico(const TRegistro& r, const std::string& ind_oper) {
    const std::string& reg = r.reg();
    const std::string& cst = r.at(1);
    const size_t red_bc = reg == "D190" ? 7 : 9;
    const TRegraCst* rule = RegraDoCst(cst);
    const bool reduced = rule != nullptr && rule->reduction;
    if (!reduced && Quantia(r.at(red_bc)) != 0) {
      sink_.Apontar(kRegraCstValores, r, "VL_RED_BC", r.at(red_bc),
               "de CST " + cst + " com VL_RED_BC " + r.at(red_bc) + ": só os CST x20 e x70 têm redução de base");
    } else if (reduced && reg == "D590" && Quantia(r.at(red_bc)) <= 0) {
      sink_.Apontar(kRegraCstValores, r, "VL_RED_BC", r.at(red_bc),
               "de CST " + cst + " (base reduzida) com VL_RED_BC " + (r.at(red_bc).empty() ? TCampo(std::string_view("vazio")) : r.at(red_bc)) +
                   ", que deve ser maior que zero");
    }
    if (reg != "C590" && cst.size() == 3 && cst[0] != '0') {
      sink_.Apontar(kRegraCstValores, r, "CST_ICMS", cst,
               "com CST " + cst + ": a origem (primeiro dígito) de um serviço é 0");
    }
    // C590's rules of the situation hold for entries and exits alike; an entry without the right to
    // credit carries no ICMS whatever its situation, so only the situations without ICMS judge it.
    if (reg == "C590") ChecarItemDeSaida(r, 1, 5, 3, 6, 7, 0, 8, ind_oper == "1");
  }

  static int Aliquota(const std::string& aliq) { return static_cast<int>(Quantia(aliq) / 10000); }

  void SomarTotalParcial(const TRegistro& r) {
    const std::string& code = r.at(1);
    bool outside = false;
    for (std::string_view o : kOutsideGrossSale) outside = outside || code == o;
    if (!outside) partial_sum_ += Quantia(r.at(2));
    const int rate = AliquotaDoTotalizador(code);
    if (rate >= 0) partial_by_rate_.emplace_back(&r, rate);
  }

  // The day's gross sale is its partial totals; a taxed partial total is the day's analytic records
  // (C490) of its rate.
  void FecharReducaoZ(const TRegistro*& c405) {
    if (c405 == nullptr) return;
    const long long gross = Quantia(c405->at(6));
    if (gross != partial_sum_) {
      sink_.Apontar(kRegraC400, *c405, "VL_BRT", c405->at(6),
               "de " + c405->at(1) + " com VL_BRT " + EmReais(gross) + ", e os totalizadores parciais (C420) somam " +
                   EmReais(partial_sum_));
    }
    for (const auto& [c420, rate] : partial_by_rate_) {
      long long analytic = 0;
      for (const auto& [r, sum] : analytic_by_rate_) {
        if (r == rate) analytic += sum;
      }
      if (Quantia(c420->at(2)) != analytic) {
        sink_.Apontar(kRegraC400, *c420, "VLR_ACUM_TOT", c420->at(2),
                 "do totalizador " + c420->at(1) + " com " + EmReais(Quantia(c420->at(2))) +
                     ", e os C490 da alíquota somam " + EmReais(analytic));
      }
    }
    c405 = nullptr;
    partial_sum_ = 0;
    partial_by_rate_.clear();
    analytic_by_rate_.clear();
  }

  const TLinhas& records_;
  TColetor& sink_;
  std::unordered_map<std::string, TItemDo0200> items_;
  long long partial_sum_ = 0;
  std::vector<std::pair<const TRegistro*, int>> partial_by_rate_;
  std::unordered_map<int, long long> analytic_by_rate_;
};

}  // namespace

void ChecarRegrasDosDocumentos(const TLinhas& records, const TCabecalho&, TColetor& sink) {
  TRegrasDeDocumentos(records, sink).Executar();
}

}  // namespace sped_check::detail
