// Every series and subseries field of the writer is written as stored: series "1" is not "0001",
// and nothing is filled in where no subseries was given.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sped/efd/sped_file_checker.h"
#include "sped/efd/escritor_efd.h"
#include "sped_test_support.h"

namespace {

// One record kind under test. campo_ser and campo_sub index the result of SpedFile::Fields, where
// index 0 is the record code, so C100's series is the seventh field. preenche adds one record of
// kind reg, with any parents it needs, and stores ser and sub in it.
struct SerieCase {
  const char* reg;
  size_t campo_ser;  // position of SER after the record code
  size_t campo_sub;  // position of SUB, 0 when the record has none
  std::function<void(TDfxSPEDFiscal&, const std::string& ser, const std::string& sub)> preenche;
};

// Sets block C's movement indicator to "with data" before a record is added. It returns the
// opening record, so a lambda can add C600 or C700 straight under it.
TRegistroC001& C001(TDfxSPEDFiscal& sped) {
  TRegistroC001& c001 = *sped.Bloco_C().RegC001();
  c001.IND_MOV = TDfxIndicadorMovimento::imComDados;
  return c001;
}

TRegistroD001& D001(TDfxSPEDFiscal& sped) {
  TRegistroD001& d001 = *sped.Bloco_D().RegD001();
  d001.IND_MOV = TDfxIndicadorMovimento::imComDados;
  return d001;
}

const SerieCase kCasos[] = {
    {"C100", 6, 0,
     [](TDfxSPEDFiscal& s, const std::string& ser, const std::string&) {
       C001(s);
       TRegistroC100* r = s.Bloco_C().AddRecordC100();
       r->COD_MOD = "01";
       r->SER = ser;
     }},
    {"C113", 5, 6,
     [](TDfxSPEDFiscal& s, const std::string& ser, const std::string& sub) {
       C001(s);
       TRegistroC113* r = s.Bloco_C().AddRecordC100()->RegC110.New()->RegC113.New();
       r->SER = ser;
       r->SUB = sub;
     }},
    {"C600", 3, 4,
     [](TDfxSPEDFiscal& s, const std::string& ser, const std::string& sub) {
       TRegistroC600* r = C001(s).RegC600.New();
       r->COD_MOD = "06";
       r->SER = ser;
       r->SUB = sub;
     }},
    {"C700", 2, 0,
     [](TDfxSPEDFiscal& s, const std::string& ser, const std::string&) {
       TRegistroC700* r = C001(s).RegC700.New();
       r->COD_MOD = "06";
       r->SER = ser;
     }},
    {"D100", 6, 7,
     [](TDfxSPEDFiscal& s, const std::string& ser, const std::string& sub) {
       D001(s);
       TRegistroD100* r = s.Bloco_D().AddRecordD100();
       r->COD_MOD = "57";
       r->SER = ser;
       r->SUB = sub;
     }},
    {"D600", 3, 4,
     [](TDfxSPEDFiscal& s, const std::string& ser, const std::string& sub) {
       TRegistroD600* r = D001(s).RegD600.New();
       r->COD_MOD = "21";
       r->SER = ser;
       // D600's SUB is numeric: an empty subseries is stored as 0, and "12" becomes 12 through
       // std::stoi. The loop still expects field 4 to read "" or "12", so the writer must leave a
       // zero empty.
       r->SUB = sub.empty() ? 0 : std::stoi(sub);
     }},
};

TEST(Series, WrittenAsStoredInEveryRecord) {
  struct Valores {
    std::string ser, sub;
  };
  for (const SerieCase& c : kCasos) {
    // A one-digit series that must not be padded, a letter series with no subseries, and a
    // three-digit series with a two-digit subseries.
    for (const Valores& v : {Valores{"1", "2"}, Valores{"U", ""}, Valores{"890", "12"}}) {
      SCOPED_TRACE(std::string(c.reg) + " série \"" + v.ser + "\" subsérie \"" + v.sub + '"');
      ArquivoSped a(2024, 3, kLeiaute018);
      c.preenche(a.sped, v.ser, v.sub);
      const SpedFile f = a.Grava();
      // Stops this record kind when it is not written exactly once, before at() indexes its
      // fields.
      ASSERT_EQ(f.LinesOf(c.reg).size(), 1u);
      const std::vector<std::string> campos = SpedFile::Fields(f.LinesOf(c.reg)[0]);
      EXPECT_EQ(campos.at(c.campo_ser), v.ser);
      // C100 and C700 have campo_sub 0 and no subseries to compare.
      if (c.campo_sub != 0) {
        EXPECT_EQ(campos.at(c.campo_sub), v.sub);
      }
    }
  }
}

}  // namespace
