// The layout versions of the EFD ICMS/IPI file and the gate row that says from which version and
// period day a record, or a field of a record, exists in the file.
#pragma once

#include <cstdint>

#include "foundation/date_time.h"

//! Layout versions of the file by the index the writer keeps (record 0000's COD_VER ordinal):
//! "001" is 0 ... "020" is 19. Each version took effect on the first day of a period.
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


//! From when each layout version is in force, by the official table of versions: a period takes
//! the last version whose first day is not after its start; before the second, "001" (2008).
inline constexpr TVigencia kVigenciaLeiautes[] = {
    {.leiaute = kLeiaute002, .desde = 20090101}, {.leiaute = kLeiaute003, .desde = 20100101},
    {.leiaute = kLeiaute004, .desde = 20110101}, {.leiaute = kLeiaute005, .desde = 20120101},
    {.leiaute = kLeiaute006, .desde = 20120701}, {.leiaute = kLeiaute007, .desde = 20130101},
    {.leiaute = kLeiaute008, .desde = 20140101}, {.leiaute = kLeiaute009, .desde = 20150101},
    {.leiaute = kLeiaute010, .desde = 20160101}, {.leiaute = kLeiaute011, .desde = 20170101},
    {.leiaute = kLeiaute012, .desde = 20180101}, {.leiaute = kLeiaute013, .desde = 20190101},
    {.leiaute = kLeiaute014, .desde = 20200101}, {.leiaute = kLeiaute015, .desde = 20210101},
    {.leiaute = kLeiaute016, .desde = 20220101}, {.leiaute = kLeiaute017, .desde = 20230101},
    {.leiaute = kLeiaute018, .desde = 20240101}, {.leiaute = kLeiaute019, .desde = 20250101},
    {.leiaute = kLeiaute020, .desde = 20260101},
};

//! The layout index of the period that starts on inicio (its COD_VER ordinal).
inline uint8_t LeiauteDoPeriodo(TDateTime inicio) {
  uint8_t leiaute = kLeiaute001;
  for (const TVigencia& versao : kVigenciaLeiautes) {
    if (DateFrom(inicio, versao.desde)) leiaute = versao.leiaute;
  }
  return leiaute;
}
