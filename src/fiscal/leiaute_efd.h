// The layout versions and the blocks of the EFD ICMS/IPI file, by the official tables: the writer
// builds the file from them and the file checker holds a file to them, so both read these lists.
#pragma once

#include <string_view>

//! A layout version (COD_VER) and the first period day (yyyymmdd) it is in force.
struct TVersaoLeiauteEFD {
  std::string_view cod_ver;
  int desde;
};
//! Every version in order; its place is the writer's layout index ("001" is 0). A period takes the
//! last version whose first day is not after the period's start.
inline constexpr TVersaoLeiauteEFD kVersoesLeiauteEFD[] = {
    {"001", 20080101}, {"002", 20090101}, {"003", 20100101}, {"004", 20110101}, {"005", 20120101},
    {"006", 20120701}, {"007", 20130101}, {"008", 20140101}, {"009", 20150101}, {"010", 20160101},
    {"011", 20170101}, {"012", 20180101}, {"013", 20190101}, {"014", 20200101}, {"015", 20210101},
    {"016", 20220101}, {"017", 20230101}, {"018", 20240101}, {"019", 20250101}, {"020", 20260101},
};

//! The version in force for a period starting on `inicio` (yyyymmdd); null before the first.
constexpr const TVersaoLeiauteEFD* VersaoLeiauteEFD(int inicio) {
  const TVersaoLeiauteEFD* em_vigor = nullptr;
  for (const TVersaoLeiauteEFD& v : kVersoesLeiauteEFD) {
    if (v.desde <= inicio) em_vigor = &v;
  }
  return em_vigor;
}
//! The number of a version's COD_VER ("018" is 18).
constexpr int NumeroVersaoEFD(const TVersaoLeiauteEFD& versao) {
  int numero = 0;
  for (const char c : versao.cod_ver) numero = numero * 10 + (c - '0');
  return numero;
}

//! A block of the file, the first period day (yyyymmdd) whose layout has it (0 every period) and
//! the first one whose file cannot go without it.
struct TBlocoEFD {
  char letra;
  int desde;
  int exigido;
};
//! The blocks in file order; block 9, last, closes the file and counts the others. Block K was in
//! the 2015 layout a year before it became mandatory.
inline constexpr TBlocoEFD kBlocosEFD[] = {
    {'0', 0, 0}, {'B', 20190101, 20190101}, {'C', 0, 0}, {'D', 0, 0}, {'E', 0, 0}, {'G', 20110101, 20110101},
    {'H', 0, 0}, {'K', 20150101, 20160101}, {'1', 0, 0}, {'9', 0, 0},
};
//! Whether block `letra` belongs to the layout of a period starting on `inicio` (yyyymmdd): 1 it
//! must be in the file, 0 it must not, -1 either; 1 for a letter that is not a block.
constexpr int BlocoNoLeiauteEFD(char letra, int inicio) {
  for (const TBlocoEFD& b : kBlocosEFD) {
    if (b.letra == letra) return inicio >= b.exigido ? 1 : inicio >= b.desde ? -1 : 0;
  }
  return 1;
}
