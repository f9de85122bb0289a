// When the records and fields of block C whose presence or form depends on the file exist: one
// named row per record or field, read by the block C writers only.
#pragma once

#include "sped/efd/bloco_base.h"

inline constexpr struct {
  // The IND_FRT codes changed twice; IND_PGTO took "2" (other) and lost "9" in July 2012.
  TVigencia C100_IND_FRT_2012{.desde = 20120101};
  TVigencia C100_IND_FRT_2018{.desde = 20180101};
  TVigencia C100_IND_PGTO_2012{.desde = 20120701};
  TVigencia C113_CHV_DOCe{.leiaute = kLeiaute011};
  // The PIS and COFINS percentage rates have four decimals from 2012.
  TVigencia C170_ALIQ_QUATRO_DECIMAIS{.desde = 20120101};
  TVigencia C170_VL_ABAT_NT{.leiaute = kLeiaute013};
  TVigencia C176_ULTIMA_ENTRADA{.desde = 20170101};
  TVigencia C176_VL_UNIT_RES_FCP_ST{.leiaute = kLeiaute013};
  TVigencia C177_COD_INF_ITEM{.leiaute = kLeiaute013};  // before it, the IPI seal
  TVigencia C191{.leiaute = kLeiaute013};
  TVigencia C405_NUM_COO_FIN_NOVE_DIGITOS{.desde = 20131001};
  TVigencia C460_NUM_DOC_NOVE_DIGITOS{.desde = 20131001};
  TVigencia C495_BAHIA_EM_C425{.desde = 20140101};
  TVigencia C500_NF3E{.leiaute = kLeiaute014};
  TVigencia C500_DOC_REF{.leiaute = kLeiaute016};
  TVigencia C855{.leiaute = kLeiaute017};  // and C895, with their C857 and C897
} kVigenciaC;
