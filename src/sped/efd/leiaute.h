// The layout versions of the EFD ICMS/IPI file and the gate row that says from which version and
// period day a record, or a field of a record, exists in the file.
#pragma once

#include <cstdint>
#include <iterator>

#include "fiscal/leiaute_efd.h"
#include "foundation/date_time.h"

//! Layout versions of the file by the index the writer keeps (record 0000's COD_VER ordinal):
//! "001" is 0 ... "020" is 19, their places in kVersoesLeiauteEFD.
inline constexpr uint8_t kLeiaute001 = 0, kLeiaute002 = 1, kLeiaute003 = 2, kLeiaute004 = 3, kLeiaute005 = 4,
                         kLeiaute006 = 5, kLeiaute007 = 6, kLeiaute008 = 7, kLeiaute009 = 8, kLeiaute010 = 9,
                         kLeiaute011 = 10, kLeiaute012 = 11, kLeiaute013 = 12, kLeiaute014 = 13,
                         kLeiaute015 = 14, kLeiaute016 = 15, kLeiaute017 = 16, kLeiaute018 = 17,
                         kLeiaute019 = 18, kLeiaute020 = 19;

//! The period-date gates of the layout compare the date part only; yyyymmdd 0 passes every date.
inline bool DateFrom(TDateTime value, int year, int month, int day) {
  return static_cast<int64_t>(value) >= static_cast<int64_t>(EncodeDate(year, month, day));
}
inline bool DateFrom(TDateTime value, int yyyymmdd) {
  return yyyymmdd == 0 || DateFrom(value, yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
}

//! From when a record, or a field of a record, exists in the file: a first layout version and a
//! first period day. Every block keeps one table of these, one named row per record or field.
struct TVigencia {
  //! The period date that `desde` is compared with.
  enum TReferencia : uint8_t { kInicio, kFim };
  uint8_t leiaute = kLeiaute001;  // first layout index that has it
  int desde = 0;                  // first period day (yyyymmdd) that has it; 0 every period
  TReferencia referencia = kInicio;
};

static_assert(std::size(kVersoesLeiauteEFD) == kLeiaute020 + 1, "one layout index per version of the table");

//! The layout index of the period that starts on inicio (its COD_VER ordinal); before the second
//! version, "001".
inline uint8_t LeiauteDoPeriodo(TDateTime inicio) {
  uint8_t leiaute = kLeiaute001;
  for (uint8_t indice = 1; indice < std::size(kVersoesLeiauteEFD); ++indice) {
    if (DateFrom(inicio, kVersoesLeiauteEFD[indice].desde)) leiaute = indice;
  }
  return leiaute;
}
