// The records of block C that purchases and sales fill alike: an item's C170 and a C190 from the
// analytic totals of the note being written.
#include "foundation/str_utils.h"
#include "foundation/variant.h"
#include "sped/generation/regras_sped.h"
#include "sped/generation/geracao_sped.h"

// Appends a C170 to block C and fills it wholly from the item; the returned reference lets the
// caller set what the item lacks, and the line's number comes from the caller, not from the item.
TRegistroC170& TGeracaoSped::AdicionarC170(const TItemNota& item, int numero) {
  TRegistroC170& r = *sped_fiscal_->Bloco_C().AddRecordC170();
  // Padded with zeros to three places, so item 7 is written as 007.
  r.NUM_ITEM = ZeroPad(Variant(numero), 3);
  // The product id padded to six places, so 42 becomes 000042.
  r.COD_ITEM = ZeroPad(Variant(item.IdProduto), 6);
  r.DESCR_COMPL = item.Descricao;
  r.QTD = item.Quantidade;
  r.UNID = item.Unidade;
  r.VL_ITEM = item.TotalBruto;
  r.VL_DESC = item.Desconto;
  r.IND_MOV = 0;  // the goods moved
  r.CFOP = item.CFOP;
  r.COD_NAT = item.CodNatureza;
  r.CST_ICMS = item.CST;
  r.VL_BC_ICMS = item.BaseICMS;
  r.ALIQ_ICMS = item.AliquotaICMS;
  r.VL_ICMS = item.ValorICMS;
  r.VL_BC_ICMS_ST = item.BaseICMSST;
  r.ALIQ_ST = item.AliquotaST;
  r.VL_ICMS_ST = item.ValorICMSST;
  r.IND_APUR = 0;  // monthly
  r.CST_IPI = item.CSTIPI;
  r.VL_BC_IPI = item.BaseIPI;
  r.ALIQ_IPI = item.AliquotaIPI;
  r.VL_IPI = item.ValorIPI;
  r.CST_PIS = item.CSTPIS;
  r.VL_BC_PIS = item.BasePIS;
  r.ALIQ_PIS = item.AliquotaPIS;
  r.VL_PIS = item.ValorPIS;
  r.CST_COFINS = item.CSTCOFINS;
  r.VL_BC_COFINS = item.BaseCOFINS;
  r.ALIQ_COFINS = item.AliquotaCOFINS;
  r.VL_COFINS = item.ValorCOFINS;
  return r;
}

// Appends a C190 copied field by field from one analytic line of the note being written, returning
// it for the caller to adjust.
TRegistroC190& TGeracaoSped::AdicionarC190(const TLinhaC190& linha) {
  TRegistroC190& r = *sped_fiscal_->Bloco_C().AddRecordC190();
  r.CST_ICMS = linha.CST;
  r.CFOP = linha.CFOP;
  r.ALIQ_ICMS = linha.ALIQ_ICMS;
  r.VL_OPR = linha.VL_OPR;
  r.VL_BC_ICMS = linha.VL_BC_ICMS;
  r.VL_ICMS = linha.VL_ICMS;
  r.VL_BC_ICMS_ST = linha.VL_BC_ICMS_ST;
  r.VL_ICMS_ST = linha.VL_ICMS_ST;
  r.VL_RED_BC = linha.VL_RED_BC;
  r.VL_IPI = linha.VL_IPI;
  r.COD_OBS = linha.COD_OBS;
  return r;
}
