// TDFeRTCXmlReader: readers of the tax-reform groups (IBS, CBS and the selective tax IS) that the
// electronic documents share. Each reader takes an element that may be absent (then it does nothing)
// and the model object to fill; a code outside its table raises and ends the whole read. The
// groups read through their field lists (leitura_campos.h gives what the lists do not say).
#pragma once

#include <string>
#include <string_view>

#include "foundation/date_time.h"
#include "nfe/nfe_rtc.h"
#include "nfe/reader/dfx_xml_reader.h"
#include "nfe/reader/leitura_campos.h"

class TDFeRTCXmlReader : public TDfxXmlReader {
 public:
  // Item groups.
  void ReadIBSCBS(const TDfxXmlNode* node, TIBSCBS& value);
  void ReadIS(const TDfxXmlNode* node, TgIS& value);
  void ReadDFeReferenciado(const TDfxXmlNode* node, TDFeReferenciado& value);
  // Total groups.
  void ReadISTot(const TDfxXmlNode* node, TISTot& value);
  void ReadIBSCBSTot(const TDfxXmlNode* node, TIBSCBSTot& value);
  // Identification groups.
  void ReadgCompraGov(const TDfxXmlNode* node, TgCompraGov& value);
  void ReadgPagAntecipado(const TDfxXmlNode* node, TgPagAntecipado& value);

  //! A competence "YYYY-MM" as the first day of that month; EConvertError when it is not one.
  static TDateTime CompetenciaToDate(std::string_view text);
};
