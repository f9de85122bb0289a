#include "erp/nf_utils.h"

#include "foundation/data/kro_query.h"

std::string ObterXmlNFe(int empresa, int id_nota) {
  IQueryPtr query = OpenQueryFmt("SELECT XML FROM SP_XML_NFE_EXTERNO(%d, %d)", {empresa, id_nota});
  if (query->IsEmpty()) return {};
  // Raw bytes: the document goes into the archive exactly as the ERP stored it.
  return query->DataSet().Fields(0).AsBytes();
}
