#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>

#include "fiscal/cfop.h"
#include "sped/check/sped_familias_de_regras.h"
#include "sped/check/sped_registros_do_arquivo.h"

// The rules of an EFD ICMS/IPI file that tie records together, as the tax validator applies them:
// every participant, item, unit and nature a record names has its block 0 record (and block 0 holds
// none of the participants, units or natures nobody names), a document's totals are those of its
// analytic records and theirs those of its items, a cancelled or voided document carries only its
// identification, an NFC-e only what its model has, the CFOPs follow the direction of the
// operation, the ICMS apportionment adds up, an inventory's total is its items' and block 1 says
// what it holds.

namespace sped_check::detail {

namespace {

// The records with a code, in file order: the file's lines less the few without the |REG| form,
// whose indexes alone are kept.
class TListaDeRegistros {
 public:
  class TIterador {
   public:
    TIterador(const TListaDeRegistros* lista, size_t i) : lista_(lista), i_(i) {}
    const TRegistro& operator*() const { return (*lista_)[i_]; }
    TIterador& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const TIterador& other) const { return i_ != other.i_; }

   private:
    const TListaDeRegistros* lista_;
    size_t i_;
  };
  explicit TListaDeRegistros(const TLinhas& linhas) : linhas_(linhas) {
    for (size_t i = 0; i < linhas.size(); ++i) {
      if (linhas[i].reg().empty()) sem_codigo_.push_back(i);
    }
  }
  size_t size() const { return linhas_.size() - sem_codigo_.size(); }
  bool empty() const { return size() == 0; }
  const TRegistro& operator[](size_t k) const {
    // The k-th line with a code is k plus the lines without one up to it.
    size_t i = k;
    for (;;) {
      const size_t before = static_cast<size_t>(
          std::upper_bound(sem_codigo_.begin(), sem_codigo_.end(), i) - sem_codigo_.begin());
      if (k + before == i) break;
      i = k + before;
    }
    return linhas_[i];
  }
  TIterador begin() const { return TIterador(this, 0); }
  TIterador end() const { return TIterador(this, size()); }
  // For a walk that acts only on records of some codes: the lines without one are no matter there.
  TLinhas::TPercurso Guardados() const { return linhas_.Guardados(); }
  TLinhas::TPercurso Percurso(std::initializer_list<std::string_view> regs) const { return linhas_.Percurso(regs); }

 private:
  const TLinhas& linhas_;
  std::vector<size_t> sem_codigo_;
};

// The registers of block 0 that other records name, by code, and whether one nobody names is an
// error: the guide wants each participant, unit, nature, information (0450) and observation (0460)
// named by another record, and an item (0200) too unless it comes with what the guide lets an item
// stand for alone (kItemSemReferencia).
struct TCadastroDoBloco0 {
  const char* reg;
  const char* what;
  bool must_be_named;
};
constexpr TCadastroDoBloco0 kRegisters[] = {{"0150", "participante", true}, {"0190", "unidade", true},
                                   {"0200", "item", true},         {"0400", "natureza", true},
                                   {"0450", "informação", true},   {"0460", "observação", true},
                                   {"0300", "bem do ativo", false}};
constexpr size_t kRegisterItem = 2;

// The children that let an item no other record names be given, from the period they do so: its
// conversion factor (0220), a change of its description or code (0205), its atomic items (0221).
struct TItemSemReferencia {
  const char* reg;
  int desde;  // yyyymmdd of DT_INI
};
constexpr TItemSemReferencia kItemSemReferencia[] = {{"0220", 20120701}, {"0205", 20210101}, {"0221", 20230101}};

// Where a record names a register of block 0: the record, its field index and the register.
struct TReferenciaAoCadastro {
  const char* reg;
  size_t field;
  const char* target;
};
// A participant named only by a referenced document (C113) or a carrier (C160) is named all the same.
constexpr TReferenciaAoCadastro kReferences[] = {
    {"C100", 3, "0150"},  {"C500", 3, "0150"},  {"D100", 3, "0150"},  {"D500", 3, "0150"}, {"H010", 7, "0150"},
    {"1601", 1, "0150"},  {"1601", 2, "0150"},  {"C113", 3, "0150"},  {"C160", 1, "0150"}, {"C165", 1, "0150"},
    {"E113", 1, "0150"},  {"E240", 1, "0150"},  {"D130", 1, "0150"},  {"D130", 2, "0150"}, {"D170", 1, "0150"},
    {"D170", 2, "0150"},  {"C170", 2, "0200"},  {"H010", 1, "0200"},  {"C197", 3, "0200"}, {"C425", 1, "0200"},
    {"C470", 1, "0200"},  {"E113", 7, "0200"},  {"0200", 5, "0190"},  {"0220", 1, "0190"}, {"C170", 5, "0190"},
    {"H010", 2, "0190"},  {"C425", 3, "0190"},  {"C470", 4, "0190"},  {"C170", 11, "0400"}, {"C110", 1, "0450"},
    {"C190", 11, "0460"}, {"C195", 1, "0460"},  {"C590", 10, "0460"}, {"C490", 7, "0460"}, {"D190", 8, "0460"},
    {"D195", 1, "0460"},  {"D590", 10, "0460"}, {"D100", 21, "0450"}, {"C500", 22, "0450"},
    // The other records of blocks C and D that name a participant, an item, a unit, an information
    // or an observation.
    {"C180", 3, "0190"},  {"C181", 3, "0190"},  {"C185", 2, "0200"},  {"C185", 7, "0190"}, {"C186", 2, "0200"},
    {"C186", 7, "0190"},  {"C320", 8, "0460"},  {"C321", 1, "0200"},  {"C321", 3, "0190"}, {"C330", 3, "0190"},
    {"C370", 2, "0200"},  {"C370", 4, "0190"},  {"C380", 3, "0190"},  {"C390", 8, "0460"}, {"C430", 3, "0190"},
    {"C480", 3, "0190"},  {"C495", 2, "0200"},  {"C495", 5, "0190"},  {"C510", 17, "0150"}, {"C510", 2, "0200"},
    {"C510", 5, "0190"},  {"C595", 1, "0460"},  {"C597", 3, "0200"},  {"C610", 2, "0200"}, {"C610", 4, "0190"},
    {"C690", 10, "0460"}, {"C790", 10, "0460"}, {"C810", 2, "0200"},  {"C810", 4, "0190"}, {"C815", 3, "0190"},
    {"C850", 7, "0460"},  {"C855", 1, "0460"},  {"C857", 3, "0200"},  {"C870", 1, "0200"}, {"C870", 3, "0190"},
    {"C880", 3, "0190"},  {"C890", 7, "0460"},  {"C895", 1, "0460"},  {"C897", 3, "0200"}, {"D110", 2, "0200"},
    {"D140", 1, "0150"},  {"D197", 3, "0200"},  {"D300", 18, "0460"}, {"D390", 10, "0460"}, {"D400", 1, "0150"},
    {"D500", 19, "0450"}, {"D510", 16, "0150"}, {"D510", 2, "0200"},  {"D510", 5, "0190"}, {"D610", 2, "0200"},
    {"D610", 4, "0190"},  {"D690", 10, "0460"}, {"D696", 10, "0460"}, {"D700", 3, "0150"}, {"D700", 18, "0450"},
    {"D730", 8, "0460"},  {"D735", 1, "0460"},  {"D737", 3, "0200"},  {"D760", 8, "0460"},
    // The supplier of the last entry of an item sold with ICMS-ST, and the one who withheld it, may
    // have no document in the month.
    {"C176", 5, "0150"},  {"C176", 20, "0150"},
    // Blocks E, G, K and 1.
    {"E240", 7, "0200"},  {"E313", 1, "0150"},  {"E313", 8, "0200"},  {"E531", 1, "0150"}, {"E531", 7, "0200"},
    {"1923", 1, "0150"},  {"1923", 7, "0200"},  {"G125", 1, "0300"},  {"G130", 2, "0150"}, {"G140", 2, "0200"},
    {"G140", 4, "0190"},  {"K200", 2, "0200"},  {"K200", 5, "0150"},  {"K210", 4, "0200"}, {"K215", 1, "0200"},
    {"K220", 2, "0200"},  {"K220", 3, "0200"},  {"K230", 4, "0200"},  {"K235", 2, "0200"}, {"K250", 2, "0200"},
    {"K255", 2, "0200"},  {"K260", 2, "0200"},  {"K265", 1, "0200"},  {"K270", 4, "0200"}, {"K275", 1, "0200"},
    {"K280", 2, "0200"},  {"K280", 6, "0150"},  {"K291", 1, "0200"},  {"K292", 1, "0200"}, {"K301", 1, "0200"},
    {"K302", 1, "0200"},  {"1105", 6, "0200"},  {"1300", 1, "0200"},  {"1370", 2, "0200"}, {"1391", 17, "0200"},
    {"1600", 1, "0150"},
    // An item's component (0210) and its atomic item (0221) are items of their own that the item names.
    {"0210", 1, "0200"},  {"0221", 1, "0200"},
    {"1500", 3, "0150"},  {"1500", 22, "0450"}, {"1510", 2, "0200"},  {"1510", 5, "0190"}, {"1510", 17, "0150"},
};

// The documents whose analytic records this checker adds up, with the records that belong to each.
struct TTipoDeDocumento {
  const char* reg;
  std::set<std::string> children;
  const char* analytic;
  size_t vl_bc_icms, vl_icms;  // the document's fields matching the analytic record's 5 and 6
};
const TTipoDeDocumento kDocuments[] = {
    {"C100",
     {"C101", "C105", "C110", "C111", "C112", "C113", "C114", "C115", "C116", "C120", "C130",
      "C140", "C141", "C160", "C165", "C170", "C171", "C172", "C173", "C174", "C175", "C176",
      "C177", "C178", "C179", "C180", "C181", "C185", "C186", "C190", "C191", "C195", "C197"},
     "C190",
     20,
     21},
    {"C500", {"C510", "C590", "C591", "C595", "C597"}, "C590", 18, 19},
    {"D100",
     {"D101", "D110", "D120", "D130", "D140", "D150", "D160", "D161", "D162", "D170", "D180", "D190", "D195", "D197"},
     "D190",
     18,
     19},
    {"D500", {"D510", "D530", "D590"}, "D590", 17, 18},
};
// Analytic records: the CFOP is their field 2 and VL_ICMS their field 6.
constexpr size_t kAnalyticCFOP = 2, kAnalyticICMS = 6;

// C100 fields: situation, model, and the totals that are its C190s'.
constexpr size_t kIndOper = 1, kIndEmit = 2, kCodPart = 3, kCodMod = 4, kCodSit = 5, kChave = 8;
struct TTotalDoC190 {
  size_t c100, c190;
  const char* name;
};
constexpr TTotalDoC190 kC100Totals[] = {
    {20, 5, "VL_BC_ICMS"}, {21, 6, "VL_ICMS"}, {22, 7, "VL_BC_ICMS_ST"}, {23, 8, "VL_ICMS_ST"}, {24, 10, "VL_IPI"}};
// C170 fields that add up to their C190's, paired as above, and the C170's CST, CFOP and rate.
constexpr TTotalDoC190 kC170Totals[] = {
    {12, 5, "VL_BC_ICMS"}, {14, 6, "VL_ICMS"}, {15, 7, "VL_BC_ICMS_ST"}, {17, 8, "VL_ICMS_ST"}, {23, 10, "VL_IPI"}};
constexpr size_t kC170CST = 9, kC170CFOP = 10, kC170Aliq = 13;
// The fields a cancelled, denied or voided C100 keeps (besides REG): IND_OPER, IND_EMIT, COD_MOD,
// COD_SIT, SER, NUM_DOC, CHV_NFE.
const std::set<size_t> kCancelledFields = {1, 2, 4, 5, 6, 7, 8};
const std::set<std::string> kCancelledSituations = {"02", "03", "04", "05"};
// Extemporaneous documents count in DEB_ESP, not in the month's debits.
const std::set<std::string> kExtemporaneous = {"01", "07"};
// What an NFC-e leaves empty (COD_PART and the ST, IPI, PIS and COFINS totals) and the records it
// may have under it.
constexpr size_t kNFCeEmpty[] = {3, 22, 23, 24, 25, 26, 27, 28};
// C185 (ICMS-ST refund information) since 2020, where the state asks for it.
const std::set<std::string> kNFCeChildren = {"C185", "C190", "C191", "C195", "C197"};

// E110's fields by index, and the E111 kinds (fourth character of COD_AJ_APUR) that feed them. Debit and
// credit adjustments and reversals come only from E111; special debits have other sources too, so
// there the E111s are a floor. The deductions are added up with the documents' ones apart.
constexpr size_t kE110Fields = 14;
constexpr const char* kE110Names[kE110Fields + 1] = {
    "REG",           "VL_TOT_DEBITOS",     "VL_AJ_DEBITOS",     "VL_TOT_AJ_DEBITOS", "VL_ESTORNOS_CRED",
    "VL_TOT_CREDITOS", "VL_AJ_CREDITOS",   "VL_TOT_AJ_CREDITOS", "VL_ESTORNOS_DEB",  "VL_SLD_CREDOR_ANT",
    "VL_SLD_APURADO", "VL_TOT_DED",        "VL_ICMS_RECOLHER",  "VL_SLD_CREDOR_TRANSPORTAR", "DEB_ESP"};
struct TTotalDeAjustes {
  char kind;
  size_t e110;
  bool only_source;
};
constexpr TTotalDeAjustes kAdjustments[] = {{'0', 3, true}, {'1', 4, true}, {'2', 7, true},
                                            {'3', 8, true}, {'5', 14, false}};
// Analytic records of the other document groups, whose ICMS would count in the debits too: a file
// holding one is not added up here.
const std::set<std::string> kOtherAnalytic = {"C320", "C390", "C490", "C690", "C790", "C850",
                                              "C890", "D300", "D390", "D410", "D690", "D696"};

// The direction of a CFOP is the fiscal leaf's table, the one the generation writes by.
bool CfopDeSaida(const std::string& cfop) { return CFOPDeSaida(cfop); }
bool CfopDeEntrada(const std::string& cfop) { return CFOPDeEntrada(cfop); }

// 1010's indicators by field index and the records of block 1 each answers for.
struct TIndicadorDo1010 {
  size_t field;
  const char* name;
  const char* records[2];
};
constexpr TIndicadorDo1010 kIndicators1010[] = {
    {1, "IND_EXP", {"1100", nullptr}},   {2, "IND_CCRF", {"1200", nullptr}},   {3, "IND_COMB", {"1300", nullptr}},
    {4, "IND_USINA", {"1390", nullptr}}, {5, "IND_VA", {"1400", nullptr}},     {6, "IND_EE", {"1500", nullptr}},
    {7, "IND_CART", {"1601", "1600"}},   {8, "IND_FORM", {"1700", nullptr}},   {9, "IND_AER", {"1800", nullptr}},
    {10, "IND_GIAF1", {"1960", nullptr}}, {11, "IND_GIAF3", {"1970", nullptr}}, {12, "IND_GIAF4", {"1980", nullptr}},
    {13, "IND_REST_RESSARC_COMPL_ICMS", {"1250", nullptr}},
};

class TVerificadorEntreRegistros {
 public:
  TVerificadorEntreRegistros(const TLinhas& records, const TCabecalho& header, TColetor& sink) : records_(records), sink_(sink) {
    if (header.r0000 != nullptr) uf_ = header.r0000->at(8);
    dt_ini_ = header.dt_ini;
  }

  void Executar() {
    if (records_.empty()) return;
    ChecarCadastros();
    ChecarDocumentos();
    ChecarApuracao();
    ChecarSubstituicao();
    ChecarInventario();
    ChecarBloco1();
  }

 private:
  void Problema(const char* rule, const TRegistro& r, const std::string& text, std::string field = "",
               std::string value = "") {
    sink_.Apontar(rule, r, std::move(field), std::move(value), text);
  }

  // ---------------------------------------------------------------- block 0 and its references
  // Every line is looked up in both tables: the record codes are compared as integers.
  static uint32_t Codigo4(std::string_view reg) {
    if (reg.size() != 4) return 0;
    return static_cast<uint32_t>(static_cast<unsigned char>(reg[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(reg[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(reg[2])) << 8 | static_cast<unsigned char>(reg[3]);
  }

  void ChecarCadastros() {
    std::array<uint32_t, std::size(kRegisters)> register_codes{};
    std::array<uint32_t, std::size(kReferences)> reference_codes{};
    for (size_t i = 0; i < std::size(kRegisters); ++i) register_codes[i] = Codigo4(kRegisters[i].reg);
    for (size_t i = 0; i < std::size(kReferences); ++i) reference_codes[i] = Codigo4(kReferences[i].reg);
    // By the register's position in kRegisters: the codes defined and the codes named (by records
    // of any block: kept as texts, not as views into lines the reading lets go).
    std::array<std::unordered_set<std::string>, std::size(kRegisters)> defined, named;
    std::unordered_set<std::string> items_alone;  // items whose children let them stand unnamed
    std::string item;                             // the item of the 0200 last read
    auto target = [&](const char* reg) {
      for (size_t i = 0; i < std::size(kRegisters); ++i) {
        if (std::string_view(kRegisters[i].reg) == reg) return i;
      }
      return size_t{0};
    };
    std::array<size_t, std::size(kReferences)> reference_target{};
    for (size_t i = 0; i < std::size(kReferences); ++i) reference_target[i] = target(kReferences[i].target);
    for (size_t k = 0; k < records_.size(); ++k) {
      const TRegistro& r = records_[k];
      const uint32_t code = Codigo4(r.reg());
      for (size_t i = 0; i < std::size(kRegisters); ++i) {
        if (code != register_codes[i]) continue;
        if (!defined[i].insert(r.at(1)).second)
          Problema(kRegraReferencias, r, std::string(kRegisters[i].what) + " repetido: " + r.at(1),
                  NomeNoGuia(r.reg(), 1), r.at(1));
      }
      for (size_t i = 0; i < std::size(kReferences); ++i) {
        if (code != reference_codes[i]) continue;
        const TCampo value = r.at(kReferences[i].field);
        if (!value.empty()) named[reference_target[i]].insert(value);
      }
      if (code == register_codes[kRegisterItem]) item = r.at(1);
      for (const TItemSemReferencia& alone : kItemSemReferencia) {
        if (r.reg() == alone.reg && dt_ini_ >= alone.desde && !item.empty()) items_alone.insert(item);
      }
    }
    for (size_t k = 0; k < records_.size(); ++k) {
      const TRegistro& r = records_[k];
      const uint32_t code = Codigo4(r.reg());
      for (size_t i = 0; i < std::size(kReferences); ++i) {
        const TReferenciaAoCadastro& ref = kReferences[i];
        if (code != reference_codes[i] || r.at(ref.field).empty()) continue;
        if (defined[reference_target[i]].count(std::string(r.at(ref.field))) == 0) {
          Problema(kRegraReferencias, r,
                  NomeNoGuia(r.reg(), ref.field) + " " + r.at(ref.field) + " sem o seu " + ref.target,
                  NomeNoGuia(r.reg(), ref.field), r.at(ref.field));
        }
      }
      for (size_t i = 0; i < std::size(kRegisters); ++i) {
        if (!kRegisters[i].must_be_named || code != register_codes[i] || named[i].count(std::string(r.at(1))) != 0) continue;
        if (i == kRegisterItem) {
          if (items_alone.count(std::string(r.at(1))) != 0) continue;
          Problema(kRegraReferencias, r,
                  "item " + r.at(1) +
                      " que nenhum registro referencia: o 0200 só vai no arquivo com o documento, o inventário ou "
                      "outro registro que cite o item, ou com o seu 0205, 0220 ou 0221",
                  NomeNoGuia(r.reg(), 1), r.at(1));
          continue;
        }
        Problema(kRegraReferencias, r,
                std::string(kRegisters[i].what) + " " + r.at(1) + " que nenhum registro referencia",
                NomeNoGuia(r.reg(), 1), r.at(1));
      }
    }
  }

  // ---------------------------------------------------------------- documents of blocks C and D
  void ChecarDocumentos() {
    std::set<std::string> keys;
    for (size_t i = 0; i < records_.size(); ++i) {
      for (const TTipoDeDocumento& kind : kDocuments) {
        if (records_[i].reg() != kind.reg) continue;
        size_t end = i + 1;
        while (end < records_.size() && kind.children.count(records_[end].reg()) != 0) ++end;
        const TRegistro& doc = records_[i];
        const std::vector<const TRegistro*> children = Ponteiros(i + 1, end);
        ChecarSentido(doc, children);
        if (doc.reg() == "C100") {
          ChecarC100(doc, children);
          if (!keys.insert(ChaveDoC100(doc)).second) Problema(kRegraDocumentos, doc, "repetido (mesma chave de documento)");
        } else {
          if (doc.reg() == "D100") ChecarD100(doc, keys);
          ChecarTotaisAnaliticos(doc, kind, children);
        }
      }
    }
  }

  std::vector<const TRegistro*> Ponteiros(size_t begin, size_t end) const {
    std::vector<const TRegistro*> out;
    for (size_t k = begin; k < end; ++k) out.push_back(&records_[k]);
    return out;
  }

  static std::vector<const TRegistro*> SoOs(const std::vector<const TRegistro*>& records, const std::string& reg) {
    std::vector<const TRegistro*> out;
    for (const TRegistro* r : records) {
      if (r->reg() == reg) out.push_back(r);
    }
    return out;
  }

  // A transport document of a third party is an entry; the validator's key of a D100 counts the
  // participant only in a third party's document.
  void ChecarD100(const TRegistro& doc, std::set<std::string>& keys) {
    if (doc.at(kIndEmit) == "1" && doc.at(kIndOper) != "0") {
      Problema(kRegraDocumentos, doc, "de terceiros (IND_EMIT 1) com IND_OPER " + doc.at(kIndOper) + ": só entrada",
              "IND_OPER", doc.at(kIndOper));
    }
    std::string key = "D100|" + doc.at(kIndEmit) + "|" + doc.at(8) + "|" + doc.at(kCodMod) + "|" + doc.at(6) + "|" +
                      doc.at(7) + "|" + (doc.at(kIndEmit) == "1" ? doc.at(kCodPart) : std::string());
    if (!keys.insert(std::move(key)).second) Problema(kRegraDocumentos, doc, "repetido (mesma chave de documento)");
  }

  // The validator's key of a C100: the participant counts only in a third party's document.
  static std::string ChaveDoC100(const TRegistro& r) {
    std::string key;
    for (size_t k : {kIndOper, kIndEmit, kCodPart, kCodMod, kCodSit, size_t{6}, size_t{7}, kChave}) {
      if (k == kCodPart && r.at(kIndEmit) != "1") continue;
      key += r.at(k) + "|";
    }
    return key;
  }

  // An entry's CFOPs start with 1, 2 or 3, an exit's with 5, 6 or 7.
  void ChecarSentido(const TRegistro& doc, const std::vector<const TRegistro*>& children) {
    const std::string& ind_oper = doc.at(kIndOper);
    char first_item_cfop = 0;
    for (const TRegistro* child : children) {
      size_t field = 0;
      if (child->reg() == "C170") field = kC170CFOP;
      if (child->reg() == "C190" || child->reg() == "C590" || child->reg() == "D190" || child->reg() == "D590") {
        field = kAnalyticCFOP;
      }
      if (field == 0) continue;
      const std::string& cfop = child->at(field);
      if ((ind_oper == "0" && !CfopDeEntrada(cfop)) || (ind_oper == "1" && !CfopDeSaida(cfop))) {
        Problema(kRegraDocumentos, *child, "com CFOP " + cfop + " num documento de IND_OPER " + ind_oper);
      } else if (field == kC170CFOP && !cfop.empty() && first_item_cfop != 0 && cfop[0] != first_item_cfop) {
        // An interstate item among internal ones is a document of two destinations.
        Problema(kRegraDocumentos, *child,
                "com CFOP " + cfop + " de outro grupo (" + std::string(1, cfop[0]) +
                    "xxx) que o do primeiro item do documento (" + std::string(1, first_item_cfop) + "xxx)");
      }
      if (field == kC170CFOP && first_item_cfop == 0 && !cfop.empty()) first_item_cfop = cfop[0];
    }
  }

  void ChecarC100(const TRegistro& doc, const std::vector<const TRegistro*>& children) {
    const std::string& situation = doc.at(kCodSit);
    if ((situation == "04" || situation == "05") && doc.at(kCodMod) != "55" && doc.at(kCodMod) != "65") {
      Problema(kRegraDocumentos, doc,
              "de modelo " + doc.at(kCodMod) + " com COD_SIT " + situation + ", que só existe para NF-e e NFC-e",
              "COD_SIT", situation);
    }
    if (kCancelledSituations.count(situation) != 0) {
      ChecarCancelado(doc, children);
      return;
    }
    if (doc.at(kCodMod) == "65") ChecarNfce(doc, children);
    ChecarEmitente(doc, children);
    const std::vector<const TRegistro*> c190 = SoOs(children, "C190");
    if (c190.empty()) Problema(kRegraTotaisC100C190, doc, "de situação " + situation + " sem C190");
    std::set<std::string> combinations;
    for (const TRegistro* r : c190) {
      if (!combinations.insert(r->at(1) + "|" + r->at(2) + "|" + r->at(3)).second) {
        Problema(kRegraTotaisC100C190, *r,
                "repetido para CST " + r->at(1) + ", CFOP " + r->at(2) + " e alíquota " + r->at(3));
      }
    }
    for (const TTotalDoC190& t : kC100Totals) {
      long long sum = 0;
      for (const TRegistro* r : c190) sum += Quantia(r->at(t.c190));
      if (Quantia(doc.at(t.c100)) != sum) {
        Problema(kRegraTotaisC100C190, doc,
                std::string(t.name) + " " + EmReais(Quantia(doc.at(t.c100))) + " e a soma dos C190 " + EmReais(sum), t.name,
                doc.at(t.c100));
      }
    }
    const std::vector<const TRegistro*> c170 = SoOs(children, "C170");
    ChecarItens(c190, c170);
    ChecarFaturas(children);
    ChecarValorDoDocumento(doc, c190, c170);
  }

  // The document's value is its analytic records' (a difference is only a notice); the goods of a
  // third party's printed note (not an NF-e) in a regular situation are its items'.
  void ChecarValorDoDocumento(const TRegistro& doc, const std::vector<const TRegistro*>& c190,
                          const std::vector<const TRegistro*>& c170) {
    long long operations = 0;
    for (const TRegistro* r : c190) operations += Quantia(r->at(4));
    if (!c190.empty() && Quantia(doc.at(11)) != operations) {
      Problema(kRegraC100VlDoc, doc,
              "VL_DOC " + EmReais(Quantia(doc.at(11))) + " e a soma do VL_OPR dos C190 " + EmReais(operations), "VL_DOC",
              doc.at(11));
    }
    const std::string& situation = doc.at(kCodSit);
    if (c170.empty() || doc.at(kCodMod) == "55" || doc.at(kIndEmit) == "0" || (situation != "00" && situation != "01")) {
      return;
    }
    long long goods = 0;
    for (const TRegistro* r : c170) goods += Quantia(r->at(6));
    if (Quantia(doc.at(15)) != goods) {
      Problema(kRegraTotaisC100C190, doc,
              "VL_MERC " + EmReais(Quantia(doc.at(15))) + " e a soma do VL_ITEM dos C170 " + EmReais(goods), "VL_MERC",
              doc.at(15));
    }
  }

  // A third party's document is an entry, except one a consortium issued for the company under a
  // special regime (08); a referenced document is issued no later than the one that refers to it.
  void ChecarEmitente(const TRegistro& doc, const std::vector<const TRegistro*>& children) {
    if (doc.at(kIndEmit) == "1" && doc.at(kIndOper) != "0" && doc.at(kCodSit) != "08") {
      Problema(kRegraDocumentos, doc, "de terceiros (IND_EMIT 1) com IND_OPER " + doc.at(kIndOper) + ": só entrada",
              "IND_OPER", doc.at(kIndOper));
    }
    const int issued = DataNumerica(doc.at(9));
    for (const TRegistro* r : children) {
      if (r->reg() == "C113" && issued != 0 && DataNumerica(r->at(8)) > issued) {
        Problema(kRegraDocumentos, *r,
                "com DT_DOC " + r->at(8) + " posterior à emissão do documento que o referencia (" + doc.at(9) + ")",
                "DT_DOC", r->at(8));
      }
    }
  }

  void ChecarCancelado(const TRegistro& doc, const std::vector<const TRegistro*>& children) {
    for (size_t k = 1; k < doc.size(); ++k) {
      if (kCancelledFields.count(k) == 0 && !doc.at(k).empty()) {
        Problema(kRegraDocumentos, doc,
                "de situação " + doc.at(kCodSit) + " com " + NomeNoGuia(doc.reg(), k) + " preenchido (" +
                    doc.at(k) + ")",
                NomeNoGuia(doc.reg(), k), doc.at(k));
      }
    }
    // A missing key is the key's own rule.
    if (doc.at(kCodSit) == "05" && !doc.at(kChave).empty()) {
      Problema(kRegraDocumentos, doc, "de numeração inutilizada com chave");
    }
    for (const TRegistro* child : children)
      Problema(kRegraDocumentos, *child, "sob um C100 de situação " + doc.at(kCodSit));
  }

  // An NFC-e sells to the final consumer inside the state: its CFOPs start with 5.
  void ChecarNfce(const TRegistro& doc, const std::vector<const TRegistro*>& children) {
    for (const TRegistro* child : children) {
      if (child->reg() == "C190" && child->at(kAnalyticCFOP).rfind('5', 0) != 0) {
        Problema(kRegraDocumentos, *child, "de NFC-e com CFOP " + child->at(kAnalyticCFOP) + ", que não começa por 5",
                "CFOP", child->at(kAnalyticCFOP));
      }
    }
    for (size_t k : kNFCeEmpty) {
      if (!doc.at(k).empty())
        Problema(kRegraDocumentos, doc, "de NFC-e com " + NomeNoGuia(doc.reg(), k) + " (" + doc.at(k) + ")",
                NomeNoGuia(doc.reg(), k), doc.at(k));
    }
    for (const TRegistro* child : children) {
      if (kNFCeChildren.count(child->reg()) == 0) Problema(kRegraDocumentos, *child, "sob uma NFC-e");
    }
  }

  // With items, each CST, CFOP and rate of an item has its C190 with the items' totals, and no C190
  // stands without items.
  void ChecarItens(const std::vector<const TRegistro*>& c190, const std::vector<const TRegistro*>& c170) {
    if (c170.empty()) return;
    std::map<std::string, std::vector<long long>> sums;
    for (const TRegistro* item : c170) {
      std::vector<long long>& s = sums[item->at(kC170CST) + "|" + item->at(kC170CFOP) + "|" + item->at(kC170Aliq)];
      s.resize(std::size(kC170Totals));
      for (size_t t = 0; t < std::size(kC170Totals); ++t) s[t] += Quantia(item->at(kC170Totals[t].c100));
    }
    for (const TRegistro* r : c190) {
      auto it = sums.find(r->at(1) + "|" + r->at(2) + "|" + r->at(3));
      if (it == sums.end()) {
        Problema(kRegraTotaisC100C190, *r, "sem C170 do mesmo CST, CFOP e alíquota");
        continue;
      }
      for (size_t t = 0; t < std::size(kC170Totals); ++t) {
        if (Quantia(r->at(kC170Totals[t].c190)) != it->second[t]) {
          Problema(kRegraTotaisC100C190, *r,
                  std::string(kC170Totals[t].name) + " " + EmReais(Quantia(r->at(kC170Totals[t].c190))) +
                      " e a soma dos seus C170 " + EmReais(it->second[t]),
                  kC170Totals[t].name, r->at(kC170Totals[t].c190));
        }
      }
      sums.erase(it);
    }
    for (const auto& [combination, s] : sums) {
      Problema(kRegraTotaisC100C190, *c170.front(), "de CST|CFOP|alíquota " + combination + " sem o seu C190");
    }
  }

  // A bill says how many installments follow it; an installment's number has at most two digits.
  void ChecarFaturas(const std::vector<const TRegistro*>& children) {
    const TRegistro* bill = nullptr;
    int installments = 0;
    auto close = [&] {
      if (bill != nullptr && std::atoi(std::string(bill->at(5)).c_str()) != installments) {
        Problema(kRegraDocumentos, *bill,
                "com QTD_PARC " + bill->at(5) + " e " + std::to_string(installments) + " C141");
      }
    };
    for (const TRegistro* r : children) {
      if (r->reg() == "C140") {
        close();
        bill = r;
        installments = 0;
      } else if (r->reg() == "C141") {
        ++installments;
      }
    }
    close();
  }

  void ChecarTotaisAnaliticos(const TRegistro& doc, const TTipoDeDocumento& kind, const std::vector<const TRegistro*>& children) {
    const std::vector<const TRegistro*> analytic = SoOs(children, kind.analytic);
    if (analytic.empty()) Problema(kRegraTotaisC100C190, doc, std::string("sem ") + kind.analytic);
    const std::pair<size_t, size_t> totals[] = {{kind.vl_bc_icms, 5}, {kind.vl_icms, 6}};
    for (const auto& [field, analytic_field] : totals) {
      long long sum = 0;
      for (const TRegistro* r : analytic) sum += Quantia(r->at(analytic_field));
      if (Quantia(doc.at(field)) != sum) {
        Problema(kRegraTotaisC100C190, doc,
                std::string(field == kind.vl_icms ? "VL_ICMS " : "VL_BC_ICMS ") + EmReais(Quantia(doc.at(field))) +
                    " e a soma dos " + kind.analytic + " " + EmReais(sum),
                field == kind.vl_icms ? "VL_ICMS" : "VL_BC_ICMS", doc.at(field));
      }
    }
  }

  // ---------------------------------------------------------------- block E
  // E110: the debits are the ICMS of the analytic records of exits (less 5605, plus 1605); the E111 amounts are in the totals their kind names; the balance adds
  // up. Which analytic records of entries count in the credits is not settled here.
  void ChecarApuracao() {
    const TRegistro* e110 = Achar("E110");
    if (e110 == nullptr || e110->size() <= kE110Fields) return;
    // Several periods of apportionment share the documents by their dates: not added up here.
    int periods = 0;
    for (const TRegistro& r : records_.Guardados()) periods += r.reg() == "E110" ? 1 : 0;
    if (periods > 1) return;
    std::vector<long long> v(kE110Fields + 1, 0);
    for (size_t k = 1; k <= kE110Fields; ++k) v[k] = Quantia(e110->at(k));
    ChecarDebitos(*e110, v[1]);
    ChecarCreditos(*e110, v[5]);
    std::map<char, long long> adjustments;
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "E111" && ChecarCodigoDeAjuste(r)) adjustments[r.at(1)[3]] += Quantia(r.at(3));
    }
    for (const TTotalDeAjustes& a : kAdjustments) {
      const long long sum = adjustments[a.kind];
      if (a.only_source ? v[a.e110] != sum : v[a.e110] < sum) {
        Problema(kRegraE110, *e110,
                std::string(kE110Names[a.e110]) + " " + EmReais(v[a.e110]) + " e os E111 do tipo " + a.kind + " somam " +
                    EmReais(sum),
                kE110Names[a.e110], e110->at(a.e110));
      }
    }
    const long long balance = v[1] + v[2] + v[3] + v[4] - (v[5] + v[6] + v[7] + v[8] + v[9]);
    if (v[10] != std::max(balance, 0LL))
      Problema(kRegraE110, *e110, "VL_SLD_APURADO " + EmReais(v[10]) + " e o saldo " + EmReais(balance), "VL_SLD_APURADO",
              e110->at(10));
    if (v[11] == 0) {  // with deductions the validator's rules on the remainder are not checked here
      if (v[12] != v[10])
        Problema(kRegraE110, *e110, "VL_ICMS_RECOLHER " + EmReais(v[12]) + " e o saldo apurado " + EmReais(v[10]),
                "VL_ICMS_RECOLHER", e110->at(12));
      if (v[13] != std::max(-balance, 0LL)) {
        Problema(kRegraE110, *e110, "VL_SLD_CREDOR_TRANSPORTAR " + EmReais(v[13]) + " e o saldo " + EmReais(balance),
                "VL_SLD_CREDOR_TRANSPORTAR", e110->at(13));
      }
    }
  }

  // COD_AJ_APUR of table 5.1.1 is UF + 0 (ICMS proper) + kind 0 to 5 + a sequence of four: a
  // code of another state or of another tax is refused by the validator whatever its amount.
  bool ChecarCodigoDeAjuste(const TRegistro& r) {
    const std::string& code = r.at(1);
    if (code.size() != 8 || code[2] != '0') {
      Problema(kRegraE111IcmsProprio, r, "com COD_AJ_APUR " + code + ", que não é de um ajuste do ICMS próprio",
              "COD_AJ_APUR", code);
      return false;
    }
    if (code[3] < '0' || code[3] > '5') {
      Problema(kRegraE111Tipo, r,
              "com COD_AJ_APUR " + code + " de tipo " + code[3] + ", que não é um tipo de ajuste da apuração (0 a 5)",
              "COD_AJ_APUR", code);
      return false;
    }
    if (!uf_.empty() && code.compare(0, 2, uf_) != 0) {
      Problema(kRegraE111Uf, r,
              "com COD_AJ_APUR " + code + " de " + code.substr(0, 2) + ", que não é a UF do 0000 (" + uf_ + ")",
              "COD_AJ_APUR", code);
    }
    return true;
  }

  // The validator counts as credits the ICMS of every entry's analytic record (less 1605, plus
  // 5605): an entry without the right to credit is written without ICMS, not left out of the sum.
  void ChecarCreditos(const TRegistro& e110, long long declared) {
    long long credits = 0;
    for (const TRegistro& r : records_) {
      if (kOtherAnalytic.count(r.reg()) != 0) return;
      const bool analytic = r.reg() == "C190" || r.reg() == "C590" || r.reg() == "D190" || r.reg() == "D590";
      if (!analytic) continue;
      const std::string& cfop = r.at(kAnalyticCFOP);
      if ((CfopDeEntrada(cfop) && cfop != "1605") || cfop == "5605") credits += Quantia(r.at(kAnalyticICMS));
    }
    if (declared != credits) {
      Problema(kRegraE110Creditos, e110,
              "VL_TOT_CREDITOS " + EmReais(declared) +
                  " e o ICMS dos registros analíticos de entrada (C190, C590, D190, D590) " + EmReais(credits),
              "VL_TOT_CREDITOS", EmReais(declared));
    }
  }

  void ChecarDebitos(const TRegistro& e110, long long declared) {
    long long debits = 0;
    std::string situation;
    for (const TRegistro& r : records_) {
      if (kOtherAnalytic.count(r.reg()) != 0) return;
      if (r.reg() == "C100") situation = r.at(kCodSit);
      const bool analytic = r.reg() == "C190" || r.reg() == "C590" || r.reg() == "D190" || r.reg() == "D590";
      if (!analytic || (r.reg() == "C190" && kExtemporaneous.count(situation) != 0)) continue;
      const std::string& cfop = r.at(kAnalyticCFOP);
      // Every exit counts, 5929 and 6929 too: the validator sums the ICMS of an NF-e issued for a
      // sale already on a coupon as the company declares it.
      const bool debit = (CfopDeSaida(cfop) && cfop != "5605") || cfop == "1605";
      if (debit) debits += Quantia(r.at(kAnalyticICMS));
    }
    if (declared != debits) {
      Problema(kRegraE110, e110,
              "VL_TOT_DEBITOS " + EmReais(declared) + " e o ICMS dos registros analíticos de saída " + EmReais(debits),
              "VL_TOT_DEBITOS", e110.at(1));
    }
  }

  // E210: one per state, its balance added up.
  void ChecarSubstituicao() {
    std::set<std::string> states;
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "E200" && !states.insert(r.at(1)).second) Problema(kRegraE210, r, "repetido para a UF " + r.at(1), "UF", r.at(1));
      if (r.reg() != "E210" || r.size() < 15) continue;
      std::vector<long long> v(15, 0);
      for (size_t k = 2; k < 15; ++k) v[k] = Quantia(r.at(k));
      const long long balance = v[7] + v[8] + v[9] - (v[2] + v[3] + v[4] + v[5] + v[6]);
      if (v[10] != std::max(balance, 0LL))
        Problema(kRegraE210, r, "VL_SLD_DEV_ANT_ST " + EmReais(v[10]) + " e o saldo " + EmReais(balance), "VL_SLD_DEV_ANT_ST",
                r.at(10));
      if (v[11] == 0) {
        if (v[12] != v[10])
          Problema(kRegraE210, r, "VL_ICMS_RECOL_ST " + EmReais(v[12]) + " e o saldo devedor " + EmReais(v[10]),
                  "VL_ICMS_RECOL_ST", r.at(12));
        if (v[13] != std::max(-balance, 0LL)) {
          Problema(kRegraE210, r, "VL_SLD_CRED_ST_TRANSPORTAR " + EmReais(v[13]) + " e o saldo " + EmReais(balance),
                  "VL_SLD_CRED_ST_TRANSPORTAR", r.at(13));
        }
      }
    }
  }

  // ---------------------------------------------------------------- blocks H and 1
  // An inventory's value is its items'; the motives 02 to 05 give each item its ICMS (H020).
  void ChecarInventario() {
    const TRegistro* h005 = nullptr;
    long long items = 0;
    const TRegistro* item = nullptr;
    bool item_has_icms = false;
    // A change of taxation (02) gives H020 only to the items whose taxation changed, and at least to
    // one: an inventory of that motive is taken because some item's taxation changed.
    bool any_icms = false;
    auto close_item = [&] {
      const bool needs_icms = h005 != nullptr && h005->at(3) >= "03" && h005->at(3) <= "05";
      if (item != nullptr && needs_icms && !item_has_icms)
        Problema(kRegraInventario, *item, "sem H020 num inventário de motivo " + h005->at(3), "COD_ITEM", item->at(1));
      item = nullptr;
    };
    auto close = [&] {
      close_item();
      if (h005 != nullptr && h005->at(3) == "02" && Quantia(h005->at(2)) != 0 && !any_icms) {
        Problema(kRegraInventario, *h005,
                "de MOT_INV 02 (mudança da tributação do ICMS) sem nenhum H020: os itens cuja tributação mudou "
                "informam o seu ICMS no H020",
                "MOT_INV", h005->at(3));
      }
      if (h005 != nullptr && Quantia(h005->at(2)) != items) {
        Problema(kRegraInventario, *h005, "VL_INV " + EmReais(Quantia(h005->at(2))) + " e a soma dos H010 " + EmReais(items),
                "VL_INV", h005->at(2));
      }
    };
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "H005") {
        close();
        h005 = &r;
        items = 0;
        any_icms = false;
      } else if (r.reg() == "H010") {
        close_item();
        if (h005 != nullptr && Quantia(h005->at(2)) == 0 && items == 0) {
          Problema(kRegraInventario, r, "num inventário de valor zero (VL_INV 0 é inventário sem estoque, sem itens)");
        }
        items += Quantia(r.at(5));
        item = &r;
        item_has_icms = false;
      } else if (r.reg() == "H020") {
        item_has_icms = true;
        any_icms = true;
      }
    }
    close();
  }

  // 1010 answers, record by record of block 1, whether the company must present it: an "S" asks for
  // the record. IND_CART also says the receipts (1600, 1601) are not there when it is "N".
  void ChecarBloco1() {
    const TRegistro* r1010 = Achar("1010");
    if (r1010 == nullptr) return;
    for (const TIndicadorDo1010& ind : kIndicators1010) {
      const std::string& answer = r1010->at(ind.field);
      bool present = false;
      for (const char* reg : ind.records) present = present || (reg != nullptr && Achar(reg) != nullptr);
      const bool both_ways = ind.field == 7;
      if ((answer == "S" && !present) || (both_ways && answer == "N" && present)) {
        Problema(kRegraBloco1, *r1010,
                "com " + std::string(ind.name) + " " + answer + (present ? " e o registro " : " e sem o registro ") +
                    ind.records[0] + (ind.records[1] != nullptr ? std::string(" ou ") + ind.records[1] : ""),
                ind.name, answer);
      }
    }
  }

  const TRegistro* Achar(const std::string& reg) const {
    for (const TRegistro& r : records_.Percurso({reg})) {
      if (r.reg() == reg) return &r;
    }
    return nullptr;
  }

  TListaDeRegistros records_;
  std::string uf_;  // UF of 0000
  int dt_ini_ = 0;  // yyyymmdd
  TColetor& sink_;
};

}  // namespace

void ChecarEntreRegistros(const TLinhas& records, const TCabecalho& header, TColetor& sink) {
  TVerificadorEntreRegistros(records, header, sink).Executar();
  ChecarRegrasDosDocumentos(records, header, sink);
  ChecarRegrasDeApuracao(records, header, sink);
  ChecarEnunciados(records, header, sink);
  ChecarRegrasDosBlocos(records, header, sink);
}

}  // namespace sped_check::detail
