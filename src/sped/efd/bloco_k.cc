/*
 * Writes block K, the production and stock control: K001 (and K010 from layout 017), then each
 * K100 period with its balances, production orders, corrections and joint production, then K990.
 * Each record is tested against a table of rules before its line is built. The first broken rule
 * raises Exception or EDfxSPEDFiscalException and stops the writing. A TContexto passed down gives
 * the rules the file's period, the enclosing K100 period and, for K235, the parent K230's start.
 * Under a reduced layout kind from layout 018, the records in kForaDoReduzido are skipped with
 * their subtrees, and their counters stay untouched.
 */
#include "sped/efd/bloco_k.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "foundation/text.h"
#include "sped/efd/bloco_0.h"

namespace {

// When the records and fields of block K exist.
constexpr struct {
  // K010 exists from layout 017; EscreveK010 also requires data in K001 and a K010 record before
  // writing it.
  TVigencia K010{.leiaute = kLeiaute017};
  // Quantities took six decimals; stock balances and their corrections kept three.
  TVigencia QTD_SEIS_DECIMAIS{.leiaute = kLeiaute013};
  TVigencia K220_QTD_DEST{.desde = 20180101};
  // A file that declares a layout kind other than the complete one leaves out kForaDoReduzido.
  TVigencia LEIAUTE_REDUZIDO{.leiaute = kLeiaute018};
} kVigencia;

// The records of production orders, consumption and third-party industrialisation that the
// simplified layout and the one restricted to stock balances leave out (their children with them).
constexpr std::string_view kForaDoReduzido[] = {"K210", "K215", "K235", "K255", "K260",
                                                "K265", "K275", "K292", "K302"};

// The 9900 rows of block K between K001 and K990, in file order.
constexpr TLinha9900<TContadoresBloco_K> kLinhas9900[] = {
    {"K100", &TContadoresBloco_K::CountK100},
    {"K200", &TContadoresBloco_K::CountK200},
    {"K210", &TContadoresBloco_K::CountK210},
    {"K215", &TContadoresBloco_K::CountK215},
    {"K220", &TContadoresBloco_K::CountK220},
    {"K230", &TContadoresBloco_K::CountK230},
    {"K235", &TContadoresBloco_K::CountK235},
    {"K250", &TContadoresBloco_K::CountK250},
    {"K255", &TContadoresBloco_K::CountK255},
    {"K260", &TContadoresBloco_K::CountK260},
    {"K265", &TContadoresBloco_K::CountK265},
    {"K270", &TContadoresBloco_K::CountK270},
    {"K275", &TContadoresBloco_K::CountK275},
    {"K280", &TContadoresBloco_K::CountK280},
    {"K290", &TContadoresBloco_K::CountK290},
    {"K291", &TContadoresBloco_K::CountK291},
    {"K292", &TContadoresBloco_K::CountK292},
    {"K300", &TContadoresBloco_K::CountK300},
    {"K301", &TContadoresBloco_K::CountK301},
    {"K302", &TContadoresBloco_K::CountK302},
};

// The class a broken rule raises: the production-order rules of K210 raise the writer's own class,
// the others the general one, as the layout's validation rules were first written.
enum class TClasse : uint8_t { kException, kSpedFiscal };

// What a rule compares its record with, in whole days: the period end carries a time, and a record
// dated on the last day belongs to the period.
struct TContexto {
  // Day numbers as produced by Dia; the efd values come from block 0's DT_INI and DT_FIN in
  // WriteRegistroK001.
  int64_t efd_ini = 0, efd_fin = 0;    // the file's period
  // Zero until K100 fills them for its own subtree.
  int64_t k100_ini = 0, k100_fin = 0;  // the parent K100's period
  // Zero except in the copy made for the K235 list of each K230.
  int64_t k230_ini_op = 0;             // the parent K230's DT_INI_OP, for K235
};

// DateOf drops the time of day, so a period end of 45000.75 and a record dated 45000.0 both give
// day 45000 and compare equal.
int64_t Dia(TDateTime value) { return static_cast<int64_t>(DateOf(value)); }
// A zero date counts as not filled in, and so does any negative one.
bool Informada(TDateTime value) { return value > 0; }
// Both bounds are inside: with ini 45000 and fin 45030, days 45000 and 45030 pass and 45031 is
// out.
bool ForaDe(TDateTime value, int64_t ini, int64_t fin) { return Dia(value) < ini || Dia(value) > fin; }

template <typename R>
struct TRegra {
  // Returns true when the record breaks the rule.
  bool (*quebrada)(const R& r, const TContexto& c);
  TClasse classe;
  const char* mensagem;
};

// The rules of each record in the order they are tested; the first broken one raises.

constexpr TRegra<TRegistroK100> kRegrasK100[] = {
    {[](const TRegistroK100& r, const TContexto& c) { return ForaDe(r.DT_INI, c.efd_ini, c.efd_fin); },
     TClasse::kException, "A data inicial está fora do periodo do EFD!"},
    {[](const TRegistroK100& r, const TContexto& c) { return ForaDe(r.DT_FIN, c.efd_ini, c.efd_fin); },
     TClasse::kException, "A data final está fora do periodo do EFD!"},
};

// K200: the stock date must fall on the K100's last day, and COD_PART is required for every
// IND_EST other than ieProprioEmPoder. Trim makes a blank-only code count as missing.
constexpr TRegra<TRegistroK200> kRegrasK200[] = {
    {[](const TRegistroK200& r, const TContexto& c) { return Dia(r.DT_EST) != c.k100_fin; }, TClasse::kException,
     "A data do estoque deve ser igual à data final do período de apuração – campo DT_FIN do Registro K100"},
    {[](const TRegistroK200& r, const TContexto&) {
       return r.IND_EST != TIndEstoqueK::ieProprioEmPoder && Trim(r.COD_PART).empty();
     },
     TClasse::kException, "O campo COD_PART será obrigatório conforme informação do campo IND_EST"},
};

// An order still open in the period has no DT_FIN_OS: the rules on that date apply once it is set.
constexpr TRegra<TRegistroK210> kRegrasK210[] = {
    {[](const TRegistroK210& r, const TContexto&) {
       // An order code or an end date without a start date breaks this rule. An order with no code
       // and no dates passes every K210 rule.
       return (!r.COD_DOC_OS.empty() || Informada(r.DT_FIN_OS)) && !Informada(r.DT_INI_OS);
     },
     TClasse::kSpedFiscal, "O campo DT_INI_OS será obrigatório quando informado o campo COD_DOC_OS ou DT_FIN_OS"},
    {[](const TRegistroK210& r, const TContexto&) { return Informada(r.DT_INI_OS) && r.COD_DOC_OS.empty(); },
     TClasse::kSpedFiscal, "O campo COD_DOC_OS será obrigatório quando informado o campo DT_INI_OS."},
    {[](const TRegistroK210& r, const TContexto& c) { return !r.COD_DOC_OS.empty() && Dia(r.DT_INI_OS) > c.k100_fin; },
     TClasse::kSpedFiscal, "O campo DT_INI_OS deve ser menor ou igual a DT_FIN do registro K100."},
    {[](const TRegistroK210& r, const TContexto& c) {
       // Only a finished order that has a code gets its end date tested against the K100 period.
       return !r.COD_DOC_OS.empty() && Informada(r.DT_FIN_OS) && ForaDe(r.DT_FIN_OS, c.k100_ini, c.k100_fin);
     },
     TClasse::kSpedFiscal, "O campo DT_FIN_OS deve estar compreendido no período de apuração do Registro K100"},
    {[](const TRegistroK210& r, const TContexto&) {
       // Compared by day, so an order that starts and ends on the same day passes.
       return Informada(r.DT_FIN_OS) && Dia(r.DT_FIN_OS) < Dia(r.DT_INI_OS);
     },
     TClasse::kSpedFiscal, "O campo DT_INI_OS não pode ser maior do que o campo DT_FIN_OS"},
};

// K220: the movement date must lie within the K100 period, bounds included.
constexpr TRegra<TRegistroK220> kRegrasK220[] = {
    {[](const TRegistroK220& r, const TContexto& c) { return ForaDe(r.DT_MOV, c.k100_ini, c.k100_fin); },
     TClasse::kException,
     "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100"},
};

constexpr TRegra<TRegistroK230> kRegrasK230[] = {
    {[](const TRegistroK230& r, const TContexto&) {
       return (!r.COD_DOC_OP.empty() || Informada(r.DT_FIN_OP)) && !Informada(r.DT_INI_OP);
     },
     TClasse::kException, "O campo DT_INI_OS será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP"},
    {[](const TRegistroK230& r, const TContexto&) {
       // Rules are tested in order and the first broken one raises. A K230 with DT_FIN_OP alone
       // therefore raises the start-date rule above, never this one.
       return (Informada(r.DT_INI_OP) || Informada(r.DT_FIN_OP)) && r.COD_DOC_OP.empty();
     },
     TClasse::kException, "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OS ou DT_FIN_OS"},
};

// k230_ini_op is the parent's start day. A parent without DT_INI_OP leaves it at zero, so any exit
// date from day zero on passes.
constexpr TRegra<TRegistroK235> kRegrasK235[] = {
    {[](const TRegistroK235& r, const TContexto& c) { return Dia(r.DT_SAIDA) < c.k230_ini_op; }, TClasse::kException,
     "A data de saída deve ser igual ou posterior ao início da produção, informado em DT_INI_OP do Registro K230"},
};

constexpr TRegra<TRegistroK250> kRegrasK250[] = {
    {[](const TRegistroK250& r, const TContexto& c) { return ForaDe(r.DT_PROD, c.k100_ini, c.k100_fin); },
     TClasse::kException,
     "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100"},
};

// K260: only the upper bound of the exit date is tested, against the K100 end.
constexpr TRegra<TRegistroK260> kRegrasK260[] = {
    {[](const TRegistroK260& r, const TContexto& c) { return Dia(r.DT_SAIDA) > c.k100_fin; }, TClasse::kException,
     "A data de saída deve ser menor ou igual a DT_FIN do Registro K100"},
};

// K280 corrects an earlier period, so a stock date on or after the K100 start raises.
constexpr TRegra<TRegistroK280> kRegrasK280[] = {
    {[](const TRegistroK280& r, const TContexto& c) { return Dia(r.DT_EST) >= c.k100_ini; }, TClasse::kException,
     "A data do estoque que está sendo corrigido deve ser anterior à data informada no campo DT_INI do Registro "
     "K100"},
};

// K290 repeats the two rules of K230, applied to its own order fields.
constexpr TRegra<TRegistroK290> kRegrasK290[] = {
    {[](const TRegistroK290& r, const TContexto&) {
       return (!r.COD_DOC_OP.empty() || Informada(r.DT_FIN_OP)) && !Informada(r.DT_INI_OP);
     },
     TClasse::kException, "O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP"},
    {[](const TRegistroK290& r, const TContexto&) {
       return (Informada(r.DT_INI_OP) || Informada(r.DT_FIN_OP)) && r.COD_DOC_OP.empty();
     },
     TClasse::kException, "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OP ou DT_FIN_OP"},
};

// K300: the production date must lie within the K100 period.
constexpr TRegra<TRegistroK300> kRegrasK300[] = {
    {[](const TRegistroK300& r, const TContexto& c) { return ForaDe(r.DT_PROD, c.k100_ini, c.k100_fin); },
     TClasse::kException,
     "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100"},
};

template <typename R>
constexpr TRegra<R> RegraQtdPositiva(const char* mensagem) {
  // Written as a negated comparison, so a quantity of zero breaks the rule as well as a negative
  // one.
  return {[](const R& r, const TContexto&) { return !(r.QTD > 0); }, TClasse::kException, mensagem};
}
constexpr TRegra<TRegistroK291> kRegrasK291[] = {RegraQtdPositiva<TRegistroK291>(
    "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K291")};
constexpr TRegra<TRegistroK292> kRegrasK292[] = {RegraQtdPositiva<TRegistroK292>(
    "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K292")};
constexpr TRegra<TRegistroK301> kRegrasK301[] = {RegraQtdPositiva<TRegistroK301>(
    "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K301")};
constexpr TRegra<TRegistroK302> kRegrasK302[] = {RegraQtdPositiva<TRegistroK302>(
    "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K302")};

// An empty span, as passed for K215, K255, K265, K270 and K275, never raises. The class of the
// first broken rule picks EDfxSPEDFiscalException or Exception.
template <typename R>
void Verifica(const R& r, const TContexto& c, std::span<const TRegra<R>> regras) {
  for (const TRegra<R>& regra : regras) {
    if (!regra.quebrada(r, c)) continue;
    if (regra.classe == TClasse::kSpedFiscal) throw EDfxSPEDFiscalException(regra.mensagem);
    throw Exception(regra.mensagem);
  }
}

}  // namespace

// Writes the lines of the K100 trees: every record is checked against its rules before its line
// is built, and written through the block's Linha.
class TBloco_K::TEscrita {
 public:
  // The layout-dependent choices are read once, when the writer is built, and held for every K100
  // it writes.
  explicit TEscrita(TBloco_K& bloco)
      : b_(bloco),
        decimais_(bloco.Vigente(kVigencia.QTD_SEIS_DECIMAIS) ? 6 : 3),
        reduzido_(bloco.IsReducedLayout()),
        com_qtd_dest_(bloco.Vigente(kVigencia.K220_QTD_DEST)) {}

  // Takes the context by value, so the K100 period it fills in stays within this K100's subtree.
  // The caller's copy keeps zeros for the next K100.
  void K100(const TRegistroK100& r, TContexto c);

 private:
  //! Each record of the list: its rules, its line (REG and the fields campos adds), then sub.
  //! Quantities take decimais_, the decimals of the file's layout, but stock balances and their
  //! corrections keep three in every layout.
  template <typename R, typename Campos, typename Sub>
  void Lista(const char* reg, const TRegistroList<R>& lista, int& contador, const TContexto& c,
             std::span<const TRegra<R>> regras, Campos campos, Sub sub);
  // Lists without children pass a sub that does nothing.
  template <typename R, typename Campos>
  void Lista(const char* reg, const TRegistroList<R>& lista, int& contador, const TContexto& c,
             std::span<const TRegra<R>> regras, Campos campos) {
    Lista(reg, lista, contador, c, regras, campos, [](const R&) {});
  }
  void Saldos(const TRegistroK100& r, const TContexto& c);
  void Producao(const TRegistroK100& r, const TContexto& c);
  void Correcoes(const TRegistroK100& r, const TContexto& c);
  void ProducaoConjunta(const TRegistroK100& r, const TContexto& c);

  TBloco_K& b_;
  const int decimais_;
  const bool reduzido_;
  const bool com_qtd_dest_;
};

template <typename R, typename Campos, typename Sub>
void TBloco_K::TEscrita::Lista(const char* reg, const TRegistroList<R>& lista, int& contador, const TContexto& c,
                               std::span<const TRegra<R>> regras, Campos campos, Sub sub) {
  // std::find compares the const char* with each string_view by content. Returning here also skips
  // the children, since sub is never called, and leaves the counter untouched, so a skipped
  // record's 9900 row reads zero.
  if (reduzido_ && std::find(std::begin(kForaDoReduzido), std::end(kForaDoReduzido), reg) !=
                       std::end(kForaDoReduzido)) {
    return;
  }
  for (const auto& r : lista) {
    // A record that breaks a rule raises before its line is built, so neither its line nor any of
    // its children is written.
    Verifica(*r, c, regras);
    TLinhaTXT l(b_, reg);
    campos(l, *r);
    b_.Linha(l, contador);
    // Children are written right after their parent's line, which is the file order.
    sub(*r);
  }
}

void TBloco_K::TEscrita::K100(const TRegistroK100& r, TContexto c) {
  Verifica(r, c, std::span<const TRegra<TRegistroK100>>(kRegrasK100));
  // K100's own rules compare only with the file period. The K100 period enters the context after
  // the line is written, for use by its children.
  b_.Linha(TLinhaTXT(b_, "K100").Data(r.DT_INI).Data(r.DT_FIN), b_.CountK100);
  // With DT_INI 45000.0 and DT_FIN 45030.9, the children see k100_ini 45000 and k100_fin 45030.
  c.k100_ini = Dia(r.DT_INI);
  c.k100_fin = Dia(r.DT_FIN);
  // The four groups are called in the order their records appear under K100 in the file.
  Saldos(r, c);
  Producao(r, c);
  Correcoes(r, c);
  ProducaoConjunta(r, c);
}

// K200 to K220: stock balances, production orders of repackaging and reclassifications.
void TBloco_K::TEscrita::Saldos(const TRegistroK100& k100, const TContexto& c) {
  Lista<TRegistroK200>("K200", k100.RegK200, b_.CountK200, c, kRegrasK200, [&](TLinhaTXT& l, const TRegistroK200& r) {
    // The K200 quantity keeps three decimals in every layout.
    l.Data(r.DT_EST).Texto(r.COD_ITEM).Decimal(r.QTD, 3).Inteiro(static_cast<int>(r.IND_EST)).Texto(r.COD_PART);
  });
  Lista<TRegistroK210>(
      "K210", k100.RegK210, b_.CountK210, c, kRegrasK210,
      [&](TLinhaTXT& l, const TRegistroK210& r) {
        l.Data(r.DT_INI_OS).Data(r.DT_FIN_OS).Texto(r.COD_DOC_OS).Texto(r.COD_ITEM_ORI).Decimal(r.QTD_ORI, decimais_);
      },
      [&](const TRegistroK210& k210) {
        // K215 has no rules of its own; under the reduced layout it is skipped together with K210.
        Lista<TRegistroK215>("K215", k210.RegK215, b_.CountK215, c, {}, [&](TLinhaTXT& l, const TRegistroK215& r) {
          l.Texto(r.COD_ITEM_DES).Decimal(r.QTD_DES, decimais_);
        });
      });
  Lista<TRegistroK220>("K220", k100.RegK220, b_.CountK220, c, kRegrasK220, [&](TLinhaTXT& l, const TRegistroK220& r) {
    l.Data(r.DT_MOV).Texto(r.COD_ITEM_ORI).Texto(r.COD_ITEM_DEST).Decimal(r.QTD_ORI, decimais_);
    // QTD_DEST is added only where K220_QTD_DEST applies; otherwise the line ends at QTD_ORI.
    if (com_qtd_dest_) l.Decimal(r.QTD_DEST, decimais_);
  });
}

// K230 to K265: own production and production by third parties, with what they consumed.
void TBloco_K::TEscrita::Producao(const TRegistroK100& k100, const TContexto& c) {
  Lista<TRegistroK230>(
      "K230", k100.RegK230, b_.CountK230, c, kRegrasK230,
      [&](TLinhaTXT& l, const TRegistroK230& r) {
        l.Data(r.DT_INI_OP).Data(r.DT_FIN_OP).Texto(r.COD_DOC_OP).Texto(r.COD_ITEM).Decimal(r.QTD_ENC, decimais_);
      },
      [&](const TRegistroK230& k230) {
        // c is const and is shared with the K250 and K260 lists, so each K230 gets its own copy
        // carrying its start day for the K235 rule.
        TContexto ck = c;
        ck.k230_ini_op = Dia(k230.DT_INI_OP);
        Lista<TRegistroK235>("K235", k230.RegK235, b_.CountK235, ck, kRegrasK235,
                             [&](TLinhaTXT& l, const TRegistroK235& r) {
                               l.Data(r.DT_SAIDA).Texto(r.COD_ITEM).Decimal(r.QTD, decimais_).Texto(r.COD_INS_SUBST);
                             });
      });
  Lista<TRegistroK250>(
      "K250", k100.RegK250, b_.CountK250, c, kRegrasK250,
      [&](TLinhaTXT& l, const TRegistroK250& r) { l.Data(r.DT_PROD).Texto(r.COD_ITEM).Decimal(r.QTD, decimais_); },
      [&](const TRegistroK250& k250) {
        Lista<TRegistroK255>("K255", k250.RegK255, b_.CountK255, c, {}, [&](TLinhaTXT& l, const TRegistroK255& r) {
          l.Data(r.DT_CONS).Texto(r.COD_ITEM).Decimal(r.QTD, decimais_).Texto(r.COD_INS_SUBST);
        });
      });
  Lista<TRegistroK260>(
      "K260", k100.RegK260, b_.CountK260, c, kRegrasK260,
      [&](TLinhaTXT& l, const TRegistroK260& r) {
        l.Texto(r.COD_OP_OS).Texto(r.COD_ITEM).Data(r.DT_SAIDA).Decimal(r.QTD_SAIDA, decimais_).Data(r.DT_RET);
        l.Decimal(r.QTD_RET, decimais_);
      },
      [&](const TRegistroK260& k260) {
        Lista<TRegistroK265>("K265", k260.RegK265, b_.CountK265, c, {}, [&](TLinhaTXT& l, const TRegistroK265& r) {
          l.Texto(r.COD_INS_SUBST).Decimal(r.QTD_CONS, decimais_).Decimal(r.QTD_RET, decimais_);
        });
      });
}

// K270 and K280: corrections of earlier periods.
void TBloco_K::TEscrita::Correcoes(const TRegistroK100& k100, const TContexto& c) {
  Lista<TRegistroK270>(
      "K270", k100.RegK270, b_.CountK270, c, {},
      [&](TLinhaTXT& l, const TRegistroK270& r) {
        l.Data(r.DT_INI_AP).Data(r.DT_FIN_AP).Texto(r.COD_OP_OS).Texto(r.COD_ITEM);
        l.Decimal(r.QTD_COR_POS, decimais_, true).Decimal(r.QTD_COR_NEG, decimais_, true).Texto(r.ORIGEM);
      },
      [&](const TRegistroK270& k270) {
        Lista<TRegistroK275>("K275", k270.RegK275, b_.CountK275, c, {}, [&](TLinhaTXT& l, const TRegistroK275& r) {
          l.Texto(r.COD_ITEM).Decimal(r.QTD_COR_POS, decimais_, true).Decimal(r.QTD_COR_NEG, decimais_, true);
          l.Texto(r.COD_INS_SUBST);
        });
      });
  Lista<TRegistroK280>("K280", k100.RegK280, b_.CountK280, c, kRegrasK280, [&](TLinhaTXT& l, const TRegistroK280& r) {
    // Stock corrections keep three decimals in every layout, unlike the quantities of K270 and
    // K275.
    l.Data(r.DT_EST).Texto(r.COD_ITEM).Decimal(r.QTD_COR_POS, 3, true).Decimal(r.QTD_COR_NEG, 3, true);
    l.Inteiro(r.IND_EST).Texto(r.COD_PART);
  });
}

// K290 to K302: joint production, by own means and by third parties.
void TBloco_K::TEscrita::ProducaoConjunta(const TRegistroK100& k100, const TContexto& c) {
  // Takes the shared base TRegistroKItemQtd, so one lambda builds the fields of K291, K292, K301
  // and K302.
  auto item = [&](TLinhaTXT& l, const TRegistroKItemQtd& r) { l.Texto(r.COD_ITEM).Decimal(r.QTD, decimais_); };
  Lista<TRegistroK290>(
      "K290", k100.RegK290, b_.CountK290, c, kRegrasK290,
      [&](TLinhaTXT& l, const TRegistroK290& r) { l.Data(r.DT_INI_OP).Data(r.DT_FIN_OP).Texto(r.COD_DOC_OP); },
      [&](const TRegistroK290& k290) {
        Lista<TRegistroK291>("K291", k290.RegK291, b_.CountK291, c, kRegrasK291, item);
        Lista<TRegistroK292>("K292", k290.RegK292, b_.CountK292, c, kRegrasK292, item);
      });
  Lista<TRegistroK300>(
      "K300", k100.RegK300, b_.CountK300, c, kRegrasK300,
      [&](TLinhaTXT& l, const TRegistroK300& r) { l.Data(r.DT_PROD); },
      [&](const TRegistroK300& k300) {
        Lista<TRegistroK301>("K301", k300.RegK301, b_.CountK301, c, kRegrasK301, item);
        Lista<TRegistroK302>("K302", k300.RegK302, b_.CountK302, c, kRegrasK302, item);
      });
}

void TBloco_K::CriaRegistros() {
  regK001_ = std::make_unique<TRegistroK001>();
  regK990_ = std::make_unique<TRegistroK990>();
  // Assigning a fresh counter struct to the base subobject zeroes every counter without touching
  // the TDfxSPED part.
  static_cast<TContadoresBloco_K&>(*this) = TContadoresBloco_K{};
  // It is handed a field of the K990 just made, so this call must follow the creation of regK990_.
  ContaLinhasEm(regK990_->QTD_LIN_K);
}

TTipoLeiauteK TBloco_K::LayoutKind() const {
  // Without a K001, or without its K010, the complete kind is assumed, so the reduced layout never
  // applies.
  return regK001_ && regK001_->RegK010 ? regK001_->RegK010->IND_TP_LEIAUTE : TTipoLeiauteK::tlCompleto;
}

bool TBloco_K::IsReducedLayout() const {
  // True from layout 018 when IND_TP_LEIAUTE is any kind other than complete; TEscrita then skips
  // the records of kForaDoReduzido.
  return Vigente(kVigencia.LEIAUTE_REDUZIDO) && LayoutKind() != TTipoLeiauteK::tlCompleto;
}

bool TBloco_K::EscreveK010() const {
  // Shared with Registros9900, so the K010 row of 9900 is counted exactly when the K010 line is
  // written.
  return regK001_->ComDados() && Vigente(kVigencia.K010) && regK001_->RegK010;
}

void TBloco_K::WriteRegistroK001() {
  if (!regK001_) return;
  Linha(TLinhaTXT(*this, "K001").Inteiro(static_cast<int>(regK001_->IND_MOV)));
  // With no data only K001 goes out; K010 and the K100 trees are skipped.
  if (!regK001_->ComDados()) return;
  if (EscreveK010()) {
    Linha(TLinhaTXT(*this, "K010").Inteiro(static_cast<int>(regK001_->RegK010->IND_TP_LEIAUTE)));
  }
  // The file's period, in days, for the K100 rules.
  TContexto c;
  c.efd_ini = Dia(bloco_0_.DT_INI);
  c.efd_fin = Dia(bloco_0_.DT_FIN);
  // One writer serves every K100, so the layout choices stay the same across the block.
  TEscrita escrita(*this);
  for (const auto& k100 : regK001_->RegK100) escrita.K100(*k100, c);
}

void TBloco_K::WriteRegistroK990() {
  if (!regK990_) return;
  LinhaEncerramento("K990");
}

uint8_t TBloco_K::Leiaute() const { return bloco_0_.Reg0000()->COD_VER; }

void TBloco_K::Registros9900(const TAdd9900& add) const {
  add("K001", 1);
  if (EscreveK010()) add("K010", 1);
  // Rows for K100 to K302 appear only when the block has data; K001 and K990 are always counted
  // once.
  if (regK001_->ComDados()) AddLinhas9900(add, kLinhas9900, *this);
  add("K990", 1);
}
