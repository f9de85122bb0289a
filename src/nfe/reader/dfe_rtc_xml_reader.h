// TDFeRTCXmlReader: readers of the tax-reform groups (IBS, CBS and the selective tax IS) that the
// electronic documents share. Each reader takes an element that may be absent (then it does nothing)
// and the model object to fill; a code outside its table raises and ends the whole read.
#pragma once

#include <string>
#include <string_view>

#include "foundation/date_time.h"
#include "nfe/nfe_rtc.h"
#include "nfe/reader/dfx_xml_reader.h"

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

 private:
  void ReadgIBSCBS(const TDfxXmlNode* node, TgIBSCBS& value);
  void ReadgIBSUF(const TDfxXmlNode* node, TgIBSUFValores& value);
  void ReadgIBSMun(const TDfxXmlNode* node, TgIBSMunValores& value);
  void ReadgCBS(const TDfxXmlNode* node, TgCBSValores& value);
  void ReadgDif(const TDfxXmlNode* node, TgDif& value);
  void ReadgDevTrib(const TDfxXmlNode* node, TgDevTrib& value);
  void ReadgRed(const TDfxXmlNode* node, TgRed& value);
  void ReadgALCZFMCBS(const TDfxXmlNode* node, TgALCZFMCBS& value);
  void ReadgTribRegular(const TDfxXmlNode* node, TgTribRegular& value);
  void ReadgTribCompraGov(const TDfxXmlNode* node, TgTribCompraGov& value);
  void ReadgIBSCBSMono(const TDfxXmlNode* node, TgIBSCBSMono& value);
  void ReadgIBSMonoAdRem(const TDfxXmlNode* node, TgIBSMonoAdRem& value);
  void ReadgIBSMonoAdValorem(const TDfxXmlNode* node, TgIBSMonoAdValorem& value);
  void ReadgCBSMonoAdRem(const TDfxXmlNode* node, TgCBSMonoAdRem& value);
  void ReadgCBSMonoAdValorem(const TDfxXmlNode* node, TgCBSMonoAdValorem& value);
  void ReadgMonoRetIBS(const TDfxXmlNode* node, TgMonoRetIBS& value);
  void ReadgMonoRetCBS(const TDfxXmlNode* node, TgMonoRetCBS& value);
  void ReadgTransfCred(const TDfxXmlNode* node, TgTransfCred& value);
  void ReadgAjusteCompet(const TDfxXmlNode* node, TgAjusteCompet& value);
  void ReadgEstornoCred(const TDfxXmlNode* node, TgEstornoCred& value);
  void ReadgCredPresOper(const TDfxXmlNode* node, TgCredPresOper& value);
  void ReadgIBSCBSCredPres(const TDfxXmlNode* node, TgIBSCBSCredPres& value);
  void ReadgCredPresIBSZFM(const TDfxXmlNode* node, TCredPresIBSZFM& value);
  void ReadgIBSTot(const TDfxXmlNode* node, TgIBS& value);
  void ReadgCBSTot(const TDfxXmlNode* node, TgCBS& value);
  void ReadgMonoTot(const TDfxXmlNode* node, TgMono& value);
};
