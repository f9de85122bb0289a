// The analytic totals (C190) of the note being written: one row per CST, CFOP and ICMS rate as the
// file writes them (the rate at its two decimals), in the order the combinations first appear. The
// purchase and sales steps empty it before each note, add every item and turn its rows into C190
// (and C191) records.
#pragma once

#include <string>
#include <vector>

#include "foundation/currency.h"
#include "sped/generation/nota_fiscal.h"

//! An item's share of the operation value of its document and of its C190: the gross total with ST,
//! freight, insurance, additions, other charges, IPI and FCP ST retained, less discount and ICMS
//! relief (the import tax is not part of it): an exact sum.
Currency ValorOperacaoItem(const TItemNota& item);

struct TLinhaC190 {
  std::string CST;   // 3 characters
  std::string CFOP;  // 4 characters
  Currency ALIQ_ICMS;  // as the file writes it: two decimals
  Currency VL_OPR;
  Currency VL_BC_ICMS;
  Currency VL_ICMS;
  Currency VL_BC_ICMS_ST;
  Currency VL_ICMS_ST;
  Currency VL_RED_BC;
  Currency VL_IPI;
  Currency VL_FCP_RET;
  Currency VL_FCP_ST;  // nothing accumulates it: 0
  Currency VL_FCP_OP;  // nothing accumulates it: 0
  std::string COD_OBS;
};

class TAcumuladorC190 {
 public:
  void Limpar();
  //! Adds the item to the row of its CST, CFOP and written rate, appending the row when it is the
  //! first of its kind; the row keeps the written rate and the exact sums. The operation value is
  //! the gross total with ST, freight, insurance, additions, other charges, IPI and FCP ST retained,
  //! less discount and ICMS relief.
  void Acumular(const TItemNota& item);
  const std::vector<TLinhaC190>& Linhas() const { return linhas_; }

 private:
  std::vector<TLinhaC190> linhas_;
};
