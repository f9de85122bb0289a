/*
 * Drives the writing of a whole EFD ICMS/IPI file: the component owns a text writer and ten block
 * writers, eight of them built on a reference to block 0, and pushes its settings and period into
 * each block. SalvarArquivoSped validates through IniciaGeracao, then writes the blocks in file
 * order 0, B, C, D, E, G, H, K, 1, 9, and each later WriteBlock first writes an earlier block not
 * yet marked Written. While a block is written, AddRow appends its 9900 rows to block 9's list in
 * file order. All blocks write to one temporary file, which WriteBlock9 renames to the final name;
 * any failure removes it instead.
 */
#include "sped/efd/sped_fiscal.h"

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "foundation/text.h"

namespace {

// How a 9900 row of a block comes out of the block's counter.
enum class Regra {
  kSeHouver,     // the counter, only when above 0
  kSempre,       // the counter, even when 0
  kUm,           // always 1
  // Not a count: AddRows compares record 0000's COD_VER with 16, the layout index of "017", and
  // ignores the row's counter.
  kLeiaute017,   // 1 from layout "017" on
};

// One 9900 row template for a block: its record code, the counter member AddRows reads through the
// block object it is given, and the rule applied to that counter.
template <typename Contadores>
struct Row {
  const char* reg;
  // Member pointer read as bloco.*count, so the block type passed to AddRows must expose these
  // counter members.
  int Contadores::*count;
  Regra regra;
};

// The 9900 rows of each block after its opening row, in file order. A row counts the lines its
// record really has in the file, so records gated by date or layout have rows exactly when they
// have lines (0300, 0305 and 0500 from July 2010, 0600 at any date).
constexpr Row<TContadoresBloco_0> kRows0[] = {
    {"0005", &TContadoresBloco_0::Count0005, Regra::kSeHouver},
    {"0015", &TContadoresBloco_0::Count0015, Regra::kSeHouver},
    {"0100", &TContadoresBloco_0::Count0005, Regra::kUm},
    {"0150", &TContadoresBloco_0::Count0150, Regra::kSeHouver},
    {"0175", &TContadoresBloco_0::Count0175, Regra::kSeHouver},
    {"0190", &TContadoresBloco_0::Count0190, Regra::kSeHouver},
    {"0200", &TContadoresBloco_0::Count0200, Regra::kSeHouver},
    {"0205", &TContadoresBloco_0::Count0205, Regra::kSeHouver},
    {"0206", &TContadoresBloco_0::Count0206, Regra::kSeHouver},
    {"0210", &TContadoresBloco_0::Count0210, Regra::kSeHouver},
    {"0220", &TContadoresBloco_0::Count0220, Regra::kSeHouver},
    {"0221", &TContadoresBloco_0::Count0221, Regra::kSeHouver},
    {"0300", &TContadoresBloco_0::Count0300, Regra::kSeHouver},
    {"0305", &TContadoresBloco_0::Count0305, Regra::kSeHouver},
    {"0400", &TContadoresBloco_0::Count0400, Regra::kSeHouver},
    {"0450", &TContadoresBloco_0::Count0450, Regra::kSeHouver},
    {"0460", &TContadoresBloco_0::Count0460, Regra::kSeHouver},
    {"0500", &TContadoresBloco_0::Count0500, Regra::kSeHouver},
    {"0600", &TContadoresBloco_0::Count0600, Regra::kSeHouver},
};

// Block B rows, added only when the period passes WriteBlockB's date test and B001 says the block
// has data.
constexpr Row<TContadoresBloco_B> kRowsB[] = {
    {"B020", &TContadoresBloco_B::CountB020, Regra::kSeHouver},
    {"B025", &TContadoresBloco_B::CountB025, Regra::kSeHouver},
    {"B030", &TContadoresBloco_B::CountB030, Regra::kSeHouver},
    {"B035", &TContadoresBloco_B::CountB035, Regra::kSeHouver},
    {"B350", &TContadoresBloco_B::CountB350, Regra::kSeHouver},
    {"B420", &TContadoresBloco_B::CountB420, Regra::kSeHouver},
    {"B440", &TContadoresBloco_B::CountB440, Regra::kSeHouver},
    {"B460", &TContadoresBloco_B::CountB460, Regra::kSeHouver},
    {"B470", &TContadoresBloco_B::CountB470, Regra::kSeHouver},
    {"B500", &TContadoresBloco_B::CountB500, Regra::kSeHouver},
    {"B510", &TContadoresBloco_B::CountB510, Regra::kSeHouver},
};

// Block C rows, added once C closes with data; a WriteBlockC(false) call that leaves the block
// open adds none of them.
constexpr Row<TContadoresBloco_C> kRowsC[] = {
    {"C100", &TContadoresBloco_C::CountC100, Regra::kSeHouver},
    {"C101", &TContadoresBloco_C::CountC101, Regra::kSeHouver},
    {"C105", &TContadoresBloco_C::CountC105, Regra::kSeHouver},
    {"C110", &TContadoresBloco_C::CountC110, Regra::kSeHouver},
    {"C111", &TContadoresBloco_C::CountC111, Regra::kSeHouver},
    {"C112", &TContadoresBloco_C::CountC112, Regra::kSeHouver},
    {"C113", &TContadoresBloco_C::CountC113, Regra::kSeHouver},
    {"C114", &TContadoresBloco_C::CountC114, Regra::kSeHouver},
    {"C115", &TContadoresBloco_C::CountC115, Regra::kSeHouver},
    {"C116", &TContadoresBloco_C::CountC116, Regra::kSeHouver},
    {"C120", &TContadoresBloco_C::CountC120, Regra::kSeHouver},
    {"C130", &TContadoresBloco_C::CountC130, Regra::kSeHouver},
    {"C140", &TContadoresBloco_C::CountC140, Regra::kSeHouver},
    {"C141", &TContadoresBloco_C::CountC141, Regra::kSeHouver},
    {"C160", &TContadoresBloco_C::CountC160, Regra::kSeHouver},
    {"C165", &TContadoresBloco_C::CountC165, Regra::kSeHouver},
    {"C170", &TContadoresBloco_C::CountC170, Regra::kSeHouver},
    {"C171", &TContadoresBloco_C::CountC171, Regra::kSeHouver},
    {"C172", &TContadoresBloco_C::CountC172, Regra::kSeHouver},
    {"C173", &TContadoresBloco_C::CountC173, Regra::kSeHouver},
    {"C174", &TContadoresBloco_C::CountC174, Regra::kSeHouver},
    {"C175", &TContadoresBloco_C::CountC175, Regra::kSeHouver},
    {"C176", &TContadoresBloco_C::CountC176, Regra::kSeHouver},
    {"C177", &TContadoresBloco_C::CountC177, Regra::kSeHouver},
    {"C178", &TContadoresBloco_C::CountC178, Regra::kSeHouver},
    {"C179", &TContadoresBloco_C::CountC179, Regra::kSeHouver},
    {"C180", &TContadoresBloco_C::CountC180, Regra::kSeHouver},
    {"C181", &TContadoresBloco_C::CountC181, Regra::kSeHouver},
    {"C185", &TContadoresBloco_C::CountC185, Regra::kSeHouver},
    {"C186", &TContadoresBloco_C::CountC186, Regra::kSeHouver},
    {"C190", &TContadoresBloco_C::CountC190, Regra::kSeHouver},
    {"C191", &TContadoresBloco_C::CountC191, Regra::kSeHouver},
    {"C195", &TContadoresBloco_C::CountC195, Regra::kSeHouver},
    {"C197", &TContadoresBloco_C::CountC197, Regra::kSeHouver},
    {"C300", &TContadoresBloco_C::CountC300, Regra::kSeHouver},
    {"C310", &TContadoresBloco_C::CountC310, Regra::kSeHouver},
    {"C320", &TContadoresBloco_C::CountC320, Regra::kSeHouver},
    {"C321", &TContadoresBloco_C::CountC321, Regra::kSeHouver},
    {"C350", &TContadoresBloco_C::CountC350, Regra::kSeHouver},
    {"C370", &TContadoresBloco_C::CountC370, Regra::kSeHouver},
    {"C390", &TContadoresBloco_C::CountC390, Regra::kSeHouver},
    {"C400", &TContadoresBloco_C::CountC400, Regra::kSeHouver},
    {"C405", &TContadoresBloco_C::CountC405, Regra::kSeHouver},
    {"C410", &TContadoresBloco_C::CountC410, Regra::kSeHouver},
    {"C420", &TContadoresBloco_C::CountC420, Regra::kSeHouver},
    {"C425", &TContadoresBloco_C::CountC425, Regra::kSeHouver},
    {"C460", &TContadoresBloco_C::CountC460, Regra::kSeHouver},
    {"C465", &TContadoresBloco_C::CountC465, Regra::kSeHouver},
    {"C470", &TContadoresBloco_C::CountC470, Regra::kSeHouver},
    {"C490", &TContadoresBloco_C::CountC490, Regra::kSeHouver},
    {"C495", &TContadoresBloco_C::CountC495, Regra::kSeHouver},
    {"C500", &TContadoresBloco_C::CountC500, Regra::kSeHouver},
    {"C510", &TContadoresBloco_C::CountC510, Regra::kSeHouver},
    {"C590", &TContadoresBloco_C::CountC590, Regra::kSeHouver},
    {"C591", &TContadoresBloco_C::CountC591, Regra::kSeHouver},
    {"C595", &TContadoresBloco_C::CountC595, Regra::kSeHouver},
    {"C597", &TContadoresBloco_C::CountC597, Regra::kSeHouver},
    {"C600", &TContadoresBloco_C::CountC600, Regra::kSeHouver},
    {"C601", &TContadoresBloco_C::CountC601, Regra::kSeHouver},
    {"C610", &TContadoresBloco_C::CountC610, Regra::kSeHouver},
    {"C690", &TContadoresBloco_C::CountC690, Regra::kSeHouver},
    {"C700", &TContadoresBloco_C::CountC700, Regra::kSeHouver},
    {"C790", &TContadoresBloco_C::CountC790, Regra::kSeHouver},
    {"C791", &TContadoresBloco_C::CountC791, Regra::kSeHouver},
    {"C800", &TContadoresBloco_C::CountC800, Regra::kSeHouver},
    {"C810", &TContadoresBloco_C::CountC810, Regra::kSeHouver},
    {"C815", &TContadoresBloco_C::CountC810, Regra::kSeHouver},
    {"C850", &TContadoresBloco_C::CountC850, Regra::kSeHouver},
    {"C855", &TContadoresBloco_C::CountC855, Regra::kSeHouver},
    {"C857", &TContadoresBloco_C::CountC857, Regra::kSeHouver},
    {"C860", &TContadoresBloco_C::CountC860, Regra::kSeHouver},
    {"C870", &TContadoresBloco_C::CountC870, Regra::kSeHouver},
    {"C880", &TContadoresBloco_C::CountC870, Regra::kSeHouver},
    {"C890", &TContadoresBloco_C::CountC890, Regra::kSeHouver},
    {"C895", &TContadoresBloco_C::CountC895, Regra::kSeHouver},
    {"C897", &TContadoresBloco_C::CountC897, Regra::kSeHouver},
};

// Block D rows, added by WriteBlockD only when D001 says the block has data; every row here is
// kSeHouver, so a record with no lines gets no row.
constexpr Row<TContadoresBloco_D> kRowsD[] = {
    {"D100", &TContadoresBloco_D::CountD100, Regra::kSeHouver},
    {"D101", &TContadoresBloco_D::CountD101, Regra::kSeHouver},
    {"D110", &TContadoresBloco_D::CountD110, Regra::kSeHouver},
    {"D120", &TContadoresBloco_D::CountD120, Regra::kSeHouver},
    {"D130", &TContadoresBloco_D::CountD130, Regra::kSeHouver},
    {"D140", &TContadoresBloco_D::CountD140, Regra::kSeHouver},
    {"D150", &TContadoresBloco_D::CountD150, Regra::kSeHouver},
    {"D160", &TContadoresBloco_D::CountD160, Regra::kSeHouver},
    {"D161", &TContadoresBloco_D::CountD161, Regra::kSeHouver},
    {"D162", &TContadoresBloco_D::CountD162, Regra::kSeHouver},
    {"D170", &TContadoresBloco_D::CountD170, Regra::kSeHouver},
    {"D180", &TContadoresBloco_D::CountD180, Regra::kSeHouver},
    {"D190", &TContadoresBloco_D::CountD190, Regra::kSeHouver},
    {"D195", &TContadoresBloco_D::CountD195, Regra::kSeHouver},
    {"D197", &TContadoresBloco_D::CountD197, Regra::kSeHouver},
    {"D300", &TContadoresBloco_D::CountD300, Regra::kSeHouver},
    {"D301", &TContadoresBloco_D::CountD301, Regra::kSeHouver},
    {"D310", &TContadoresBloco_D::CountD310, Regra::kSeHouver},
    {"D350", &TContadoresBloco_D::CountD350, Regra::kSeHouver},
    {"D355", &TContadoresBloco_D::CountD355, Regra::kSeHouver},
    {"D360", &TContadoresBloco_D::CountD360, Regra::kSeHouver},
    {"D365", &TContadoresBloco_D::CountD365, Regra::kSeHouver},
    {"D370", &TContadoresBloco_D::CountD370, Regra::kSeHouver},
    {"D390", &TContadoresBloco_D::CountD390, Regra::kSeHouver},
    {"D400", &TContadoresBloco_D::CountD400, Regra::kSeHouver},
    {"D410", &TContadoresBloco_D::CountD410, Regra::kSeHouver},
    {"D411", &TContadoresBloco_D::CountD411, Regra::kSeHouver},
    {"D420", &TContadoresBloco_D::CountD420, Regra::kSeHouver},
    {"D500", &TContadoresBloco_D::CountD500, Regra::kSeHouver},
    {"D510", &TContadoresBloco_D::CountD510, Regra::kSeHouver},
    {"D530", &TContadoresBloco_D::CountD530, Regra::kSeHouver},
    {"D590", &TContadoresBloco_D::CountD590, Regra::kSeHouver},
    {"D600", &TContadoresBloco_D::CountD600, Regra::kSeHouver},
    {"D610", &TContadoresBloco_D::CountD610, Regra::kSeHouver},
    {"D690", &TContadoresBloco_D::CountD690, Regra::kSeHouver},
    {"D695", &TContadoresBloco_D::CountD695, Regra::kSeHouver},
    {"D696", &TContadoresBloco_D::CountD696, Regra::kSeHouver},
    {"D697", &TContadoresBloco_D::CountD697, Regra::kSeHouver},
    {"D700", &TContadoresBloco_D::CountD700, Regra::kSeHouver},
    {"D730", &TContadoresBloco_D::CountD730, Regra::kSeHouver},
    {"D731", &TContadoresBloco_D::CountD731, Regra::kSeHouver},
    {"D735", &TContadoresBloco_D::CountD735, Regra::kSeHouver},
    {"D737", &TContadoresBloco_D::CountD737, Regra::kSeHouver},
    {"D750", &TContadoresBloco_D::CountD750, Regra::kSeHouver},
    {"D760", &TContadoresBloco_D::CountD760, Regra::kSeHouver},
    {"D761", &TContadoresBloco_D::CountD761, Regra::kSeHouver},
};

// Block E rows; E100 and E110 use kSempre, so when E001 has data they get a row even with a count
// of 0, while the rest appear only above 0.
constexpr Row<TContadoresBloco_E> kRowsE[] = {
    {"E100", &TContadoresBloco_E::CountE100, Regra::kSempre},
    {"E110", &TContadoresBloco_E::CountE110, Regra::kSempre},
    {"E111", &TContadoresBloco_E::CountE111, Regra::kSeHouver},
    {"E112", &TContadoresBloco_E::CountE112, Regra::kSeHouver},
    {"E113", &TContadoresBloco_E::CountE113, Regra::kSeHouver},
    {"E115", &TContadoresBloco_E::CountE115, Regra::kSeHouver},
    {"E116", &TContadoresBloco_E::CountE116, Regra::kSeHouver},
    {"E200", &TContadoresBloco_E::CountE200, Regra::kSeHouver},
    {"E210", &TContadoresBloco_E::CountE210, Regra::kSeHouver},
    {"E220", &TContadoresBloco_E::CountE220, Regra::kSeHouver},
    {"E230", &TContadoresBloco_E::CountE230, Regra::kSeHouver},
    {"E240", &TContadoresBloco_E::CountE240, Regra::kSeHouver},
    {"E250", &TContadoresBloco_E::CountE250, Regra::kSeHouver},
    {"E300", &TContadoresBloco_E::CountE300, Regra::kSeHouver},
    {"E310", &TContadoresBloco_E::CountE310, Regra::kSeHouver},
    {"E311", &TContadoresBloco_E::CountE311, Regra::kSeHouver},
    {"E312", &TContadoresBloco_E::CountE312, Regra::kSeHouver},
    {"E313", &TContadoresBloco_E::CountE313, Regra::kSeHouver},
    {"E316", &TContadoresBloco_E::CountE316, Regra::kSeHouver},
    {"E500", &TContadoresBloco_E::CountE500, Regra::kSeHouver},
    {"E510", &TContadoresBloco_E::CountE510, Regra::kSeHouver},
    {"E520", &TContadoresBloco_E::CountE520, Regra::kSeHouver},
    {"E530", &TContadoresBloco_E::CountE530, Regra::kSeHouver},
    {"E531", &TContadoresBloco_E::CountE531, Regra::kSeHouver},
};

// Block G rows, reached only when the period passes WriteBlockG's date test and G001 has data.
constexpr Row<TContadoresBloco_G> kRowsG[] = {
    {"G110", &TContadoresBloco_G::CountG110, Regra::kSeHouver},
    {"G125", &TContadoresBloco_G::CountG125, Regra::kSeHouver},
    {"G126", &TContadoresBloco_G::CountG126, Regra::kSeHouver},
    {"G130", &TContadoresBloco_G::CountG130, Regra::kSeHouver},
    {"G140", &TContadoresBloco_G::CountG140, Regra::kSeHouver},
};

// Block H rows, all kSeHouver, added when H001 says the block has data.
constexpr Row<TContadoresBloco_H> kRowsH[] = {
    {"H005", &TContadoresBloco_H::CountH005, Regra::kSeHouver},
    {"H010", &TContadoresBloco_H::CountH010, Regra::kSeHouver},
    {"H011", &TContadoresBloco_H::CountH011, Regra::kSeHouver},
    {"H020", &TContadoresBloco_H::CountH020, Regra::kSeHouver},
    {"H030", &TContadoresBloco_H::CountH030, Regra::kSeHouver},
};

// Block K rows, behind WriteBlockK's date test; K010 depends on COD_VER alone, so the counter
// value read for it is not used.
constexpr Row<TContadoresBloco_K> kRowsK[] = {
    {"K010", &TContadoresBloco_K::CountK100, Regra::kLeiaute017},
    {"K100", &TContadoresBloco_K::CountK100, Regra::kSeHouver},
    {"K200", &TContadoresBloco_K::CountK200, Regra::kSeHouver},
    {"K210", &TContadoresBloco_K::CountK210, Regra::kSeHouver},
    {"K215", &TContadoresBloco_K::CountK215, Regra::kSeHouver},
    {"K220", &TContadoresBloco_K::CountK220, Regra::kSeHouver},
    {"K230", &TContadoresBloco_K::CountK230, Regra::kSeHouver},
    {"K235", &TContadoresBloco_K::CountK235, Regra::kSeHouver},
    {"K250", &TContadoresBloco_K::CountK250, Regra::kSeHouver},
    {"K255", &TContadoresBloco_K::CountK255, Regra::kSeHouver},
    {"K260", &TContadoresBloco_K::CountK260, Regra::kSeHouver},
    {"K265", &TContadoresBloco_K::CountK265, Regra::kSeHouver},
    {"K270", &TContadoresBloco_K::CountK270, Regra::kSeHouver},
    {"K275", &TContadoresBloco_K::CountK275, Regra::kSeHouver},
    {"K280", &TContadoresBloco_K::CountK280, Regra::kSeHouver},
    {"K290", &TContadoresBloco_K::CountK290, Regra::kSeHouver},
    {"K291", &TContadoresBloco_K::CountK291, Regra::kSeHouver},
    {"K292", &TContadoresBloco_K::CountK292, Regra::kSeHouver},
    {"K300", &TContadoresBloco_K::CountK300, Regra::kSeHouver},
    {"K301", &TContadoresBloco_K::CountK301, Regra::kSeHouver},
    {"K302", &TContadoresBloco_K::CountK302, Regra::kSeHouver},
};

// Block 1 rows, all kSeHouver, added by WriteBlock1 when 1001 says the block has data.
constexpr Row<TContadoresBloco_1> kRows1[] = {
    {"1010", &TContadoresBloco_1::Count1010, Regra::kSeHouver},
    {"1100", &TContadoresBloco_1::Count1100, Regra::kSeHouver},
    {"1105", &TContadoresBloco_1::Count1105, Regra::kSeHouver},
    {"1110", &TContadoresBloco_1::Count1110, Regra::kSeHouver},
    {"1200", &TContadoresBloco_1::Count1200, Regra::kSeHouver},
    {"1210", &TContadoresBloco_1::Count1210, Regra::kSeHouver},
    {"1250", &TContadoresBloco_1::Count1250, Regra::kSeHouver},
    {"1255", &TContadoresBloco_1::Count1255, Regra::kSeHouver},
    {"1300", &TContadoresBloco_1::Count1300, Regra::kSeHouver},
    {"1310", &TContadoresBloco_1::Count1310, Regra::kSeHouver},
    {"1320", &TContadoresBloco_1::Count1320, Regra::kSeHouver},
    {"1350", &TContadoresBloco_1::Count1350, Regra::kSeHouver},
    {"1360", &TContadoresBloco_1::Count1360, Regra::kSeHouver},
    {"1370", &TContadoresBloco_1::Count1370, Regra::kSeHouver},
    {"1390", &TContadoresBloco_1::Count1390, Regra::kSeHouver},
    {"1391", &TContadoresBloco_1::Count1391, Regra::kSeHouver},
    {"1400", &TContadoresBloco_1::Count1400, Regra::kSeHouver},
    {"1500", &TContadoresBloco_1::Count1500, Regra::kSeHouver},
    {"1510", &TContadoresBloco_1::Count1510, Regra::kSeHouver},
    {"1600", &TContadoresBloco_1::Count1600, Regra::kSeHouver},
    {"1601", &TContadoresBloco_1::Count1601, Regra::kSeHouver},
    {"1700", &TContadoresBloco_1::Count1700, Regra::kSeHouver},
    {"1710", &TContadoresBloco_1::Count1710, Regra::kSeHouver},
    {"1800", &TContadoresBloco_1::Count1800, Regra::kSeHouver},
    {"1900", &TContadoresBloco_1::Count1900, Regra::kSeHouver},
    {"1910", &TContadoresBloco_1::Count1910, Regra::kSeHouver},
    {"1920", &TContadoresBloco_1::Count1920, Regra::kSeHouver},
    {"1921", &TContadoresBloco_1::Count1921, Regra::kSeHouver},
    {"1922", &TContadoresBloco_1::Count1922, Regra::kSeHouver},
    {"1923", &TContadoresBloco_1::Count1923, Regra::kSeHouver},
    {"1925", &TContadoresBloco_1::Count1925, Regra::kSeHouver},
    {"1926", &TContadoresBloco_1::Count1926, Regra::kSeHouver},
    {"1960", &TContadoresBloco_1::Count1960, Regra::kSeHouver},
    {"1970", &TContadoresBloco_1::Count1970, Regra::kSeHouver},
    {"1975", &TContadoresBloco_1::Count1975, Regra::kSeHouver},
    {"1980", &TContadoresBloco_1::Count1980, Regra::kSeHouver},
};

// Directory of the running executable with a trailing slash, read from the Linux /proc/self/exe
// link; used as the default output folder.
std::string FolderOfExecutable() {
  std::error_code ec;
  // The error_code overload: a missing or unreadable link sets ec instead of throwing.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Falls back to the current directory, still ending in the slash that file names are appended
  // to.
  if (ec) return "./";
  // Example: a link to /a/b/prog gives "/a/b/".
  return exe.parent_path().string() + "/";
}

}  // namespace

// Builds the writer and the blocks, then applies default settings through the public setters so
// every block receives them.
TDfxSPEDFiscal::TDfxSPEDFiscal() {
  writer_ = std::make_unique<TDfxTXTClass>();
  // The buffer size PrepareBlock later copies into every block.
  writer_->SetLinhasBuffer(1000);
  // Block 0 is created first because eight of the blocks below take a reference to it.
  bloco_0_ = std::make_unique<TBloco_0>();
  bloco_1_ = std::make_unique<TBloco_1>(*bloco_0_);
  bloco_b_ = std::make_unique<TBloco_B>(*bloco_0_);
  bloco_c_ = std::make_unique<TBloco_C>(*this, *bloco_0_);
  bloco_d_ = std::make_unique<TBloco_D>(*bloco_0_);
  bloco_e_ = std::make_unique<TBloco_E>(*bloco_0_);
  bloco_g_ = std::make_unique<TBloco_G>(*bloco_0_);
  bloco_h_ = std::make_unique<TBloco_H>(*bloco_0_);
  bloco_k_ = std::make_unique<TBloco_K>(*bloco_0_);
  bloco_9_ = std::make_unique<TBloco_9>();
  // The setters run only now, since each walks every block through ForEachBlock and would
  // dereference empty pointers before the blocks exist; output goes next to the executable unless
  // SetPath or SetArquivo changes it.
  SetPath(FolderOfExecutable());
  SetDelimitador("|");
  SetReplaceDelimitador(false);
  SetCurMascara("#0.00");
  SetTrimString(true);
  // The event and check holders take the whole component; only blocks 0, B, C, D and E get an
  // event holder, and C also gets a check holder.
  events_0_ = std::make_unique<TEventsBloco_0>(*this);
  events_b_ = std::make_unique<TEventsBloco_B>(*this);
  events_c_ = std::make_unique<TEventsBloco_C>(*this);
  checks_c_ = std::make_unique<TChecksBloco_C>(*this);
  events_d_ = std::make_unique<TEventsBloco_D>(*this);
  events_e_ = std::make_unique<TEventsBloco_E>(*this);
}

TDfxSPEDFiscal::~TDfxSPEDFiscal() = default;

// Calls f on every block in the fixed order 0, 1, B, C, D, E, G, H, K, 9, which is not file order;
// it serves settings, preparation and resets, while writing goes through the WriteBlock chain.
template <typename F>
void TDfxSPEDFiscal::ForEachBlock(F f) {
  const std::initializer_list<TDfxSPED*> blocks = {bloco_0_.get(), bloco_1_.get(), bloco_b_.get(), bloco_c_.get(),
                                                   bloco_d_.get(), bloco_e_.get(), bloco_g_.get(), bloco_h_.get(),
                                                   bloco_k_.get(), bloco_9_.get()};
  for (TDfxSPED* block : blocks) f(*block);
}

// Normalizes an output folder: throws on an empty value, trims it, turns backslashes into slashes
// and appends a trailing slash, so " C:\out " becomes "C:/out/".
void TDfxSPEDFiscal::SetPath(const std::string& value) {
  if (value.empty()) throw EDfxSPEDFiscalException("Campo não pode ser vazio!");
  // The ERP keeps folders in Windows form.
  std::string path = StringReplaceAll(Trim(value), "\\", "/");
  // A value of only spaces trims to empty and stays empty, so path_ is empty and IniciaGeracao
  // later reports the missing path.
  if (!path.empty() && path.back() != '/') path += '/';
  path_ = path;
}

// Splits a full name at its last slash or backslash: "dir\a.txt" stores "a.txt" and sends "dir\"
// to SetPath; a bare name replaces only arquivo_ and keeps the current path.
void TDfxSPEDFiscal::SetArquivo(const std::string& value) {
  // An unchanged value returns before the path is touched.
  if (value == arquivo_) return;
  const size_t sep = value.find_last_of("/\\");
  if (sep == std::string::npos) {
    arquivo_ = value;
    return;
  }
  // A value ending in a separator leaves arquivo_ empty, which IniciaGeracao rejects.
  arquivo_ = value.substr(sep + 1);
  SetPath(value.substr(0, sep + 1));
}

// Every block takes the same delimiter, so all lines of the file share it; an empty one is
// refused.
void TDfxSPEDFiscal::SetDelimitador(const std::string& value) {
  if (value.empty()) throw EDfxSPEDFiscalException("Campo não pode ser vazio!");
  delimitador_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.SetDelimitador(value); });
}

void TDfxSPEDFiscal::SetReplaceDelimitador(bool value) {
  replace_delimitador_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.SetReplaceDelimitador(value); });
}

void TDfxSPEDFiscal::SetTrimString(bool value) {
  trim_string_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.SetTrimString(value); });
}

// An empty mask is refused; the message points callers to "#" for values without a mask.
void TDfxSPEDFiscal::SetCurMascara(const std::string& value) {
  if (value.empty()) {
    throw EDfxSPEDFiscalException("Campo não pode ser vazio! Para deixar sem mascara digite #");
  }
  cur_mascara_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.SetCurMascara(value); });
}

// The handler goes to every block and to the writer; it is copied into each block and moved into
// writer_ only after the loop, so no block receives a moved-from value.
void TDfxSPEDFiscal::SetOnError(TErrorEvent value) {
  on_error_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.SetOnError(value); });
  writer_->SetOnError(std::move(value));
}

// The period start feeds each block's DT_INI, which its Vigencia gates read, and record 0000; the
// WriteBlock date tests read dt_ini_ instead.
void TDfxSPEDFiscal::SetDT_INI(TDateTime value) {
  dt_ini_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.DT_INI = value; });
  // Record 0000 holds its own copy of the date, separate from the block field.
  bloco_0_->Reg0000()->DT_INI = value;
}

// Same as SetDT_INI for the period end; Vigencia rows with referencia kFim compare with this date.
void TDfxSPEDFiscal::SetDT_FIN(TDateTime value) {
  dt_fin_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.DT_FIN = value; });
  bloco_0_->Reg0000()->DT_FIN = value;
}

// Readies one block for a new file: its lines go to the shared temporary file, its buffer size
// follows writer_, and Written is cleared so the WriteBlock chain writes it again.
void TDfxSPEDFiscal::PrepareBlock(TDfxSPED& block) {
  block.SetNomeArquivo(temporario_);
  block.SetLinhasBuffer(writer_->LinhasBuffer());
  block.Written = false;
  block.ClearBuffer();
}

// Validates the settings and readies every block; it runs once per file, since iniciado_ makes
// later calls return at once until SalvarArquivoSped resets it.
void TDfxSPEDFiscal::IniciaGeracao() {
  if (iniciado_) return;
  // Missing dates and names throw here, while the calendar checks further on go through
  // writer_->CheckCondition.
  if (dt_ini_ == 0) {
    throw EDfxSPEDFiscalException("Informe a data inicial das informações contidas no arquivo!");
  }
  if (dt_fin_ == 0) {
    throw EDfxSPEDFiscalException("Informe a data final das informações contidas no arquivo!");
  }
  if (Trim(arquivo_).empty() || Trim(path_).empty()) {
    throw EDfxSPEDFiscalException("Caminho ou nome do arquivo não informado!");
  }
  // writer_ is pointed at the final name and restarted before any block writes.
  writer_->SetNomeArquivo(path_ + arquivo_);
  writer_->Restart();
  // All blocks append to this one temporary file, renamed to the final name only at the end of
  // WriteBlock9.
  temporario_ = path_ + arquivo_ + ".tmp";
  TDfxTXTClass sobra;  // a temporary file left by an interrupted run
  sobra.SetNomeArquivo(temporario_);
  // Restart runs on the temporary name before PrepareBlock points the blocks at it.
  sobra.Restart();
  // PrepareBlock needs temporario_, so it runs only after the name is set.
  ForEachBlock([&](TDfxSPED& b) { PrepareBlock(b); });

  // Example: a start on day 15 of a month fails this check, since DayOf looks at the day only.
  writer_->CheckCondition(DayOf(dt_ini_) == 1,
                          "CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!");
  writer_->CheckCondition(dt_fin_ >= dt_ini_, "CHECAGEM INICIAL: A data final deve se maior que a data inicial!");
  // DateOf drops the time of day, so a last-day value with any clock time passes, and day 30 of a
  // 31-day month fails.
  writer_->CheckCondition(
      DateOf(dt_fin_) == DateOf(EndOfTheMonth(dt_fin_)),
      "CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!");

  // Closing counts and the 9900 list start from zero, so a second file from the same component
  // does not add to the first one's totals.
  bloco_0_->Reg0990()->QTD_LIN_0 = 0;
  bloco_b_->RegB990()->QTD_LIN_B = 0;
  bloco_c_->RegC990()->QTD_LIN_C = 0;
  bloco_d_->RegD990()->QTD_LIN_D = 0;
  bloco_e_->RegE990()->QTD_LIN_E = 0;
  bloco_g_->RegG990()->QTD_LIN_G = 0;
  bloco_h_->RegH990()->QTD_LIN_H = 0;
  bloco_k_->RegK990()->QTD_LIN_K = 0;
  bloco_1_->Reg1990()->QTD_LIN_1 = 0;
  bloco_9_->Reg9990()->QTD_LIN_9 = 0;
  bloco_9_->Reg9999()->QTD_LIN = 0;
  bloco_9_->Reg9900()->Clear();
  // Set last: a throw above leaves iniciado_ false, so the next call validates everything again.
  iniciado_ = true;
}

// Removes the temporary file without throwing, since it runs inside a catch handler; an empty name
// means IniciaGeracao never set one.
void TDfxSPEDFiscal::DescartaTemporario() noexcept {
  if (temporario_.empty()) return;
  std::error_code ec;
  // The error_code overload: a file already gone, or a failed removal, is ignored.
  std::filesystem::remove(temporario_, ec);
}

// Writes the whole file in block order; encerra frees the records, clears writer_'s buffer and
// resets iniciado_ after success and failure alike, so the component is ready for the next file.
void TDfxSPEDFiscal::SalvarArquivoSped() {
  auto encerra = [this] {
    ClearBlocks();
    writer_->ClearBuffer();
    iniciado_ = false;
  };
  try {
    // Each WriteBlock call then finds its predecessor already Written, so the chains inside them
    // do no extra work here.
    IniciaGeracao();
    WriteBlock0();
    WriteBlockB();
    // Close true: block C is always closed here, with its 9900 rows and C990.
    WriteBlockC(true);
    WriteBlockD();
    WriteBlockE();
    WriteBlockG();
    WriteBlockH();
    WriteBlockK();
    WriteBlock1();
    // WriteBlock9 also renames the temporary file; a failed rename lands in the catch below like
    // any other error.
    WriteBlock9();
  } catch (...) {
    // A half-written file must never look like a finished one.
    DescartaTemporario();
    // Cleanup runs after the removal, then the exception goes on to the caller unchanged.
    encerra();
    throw;
  }
  encerra();
}

// ResetRecords frees and recreates every block's records and clears its buffer; the Written flags
// stay as they are until PrepareBlock clears them for the next file.
void TDfxSPEDFiscal::ClearBlocks() {
  ForEachBlock([](TDfxSPED& b) { b.ResetRecords(); });
}

// Appends one 9900 row to block 9's list; call order is line order, so each block adds its rows
// while it is being written, in file order.
void TDfxSPEDFiscal::AddRow(const char* reg, int count) { bloco_9_->Reg9900()->New(reg, count); }

// Turns a block's table into 9900 rows: with a counter of 0, kSeHouver adds nothing and kSempre
// adds a row with 0; with 3, both add 3; kUm adds 1 whatever the counter.
template <typename Bloco, typename Rows>
void TDfxSPEDFiscal::AddRows(const Bloco& bloco, const Rows& rows) {
  for (const auto& row : rows) {
    // Read for every row, though kUm and kLeiaute017 ignore it.
    const int count = bloco.*row.count;
    switch (row.regra) {
      case Regra::kSeHouver:
        if (count > 0) AddRow(row.reg, count);
        break;
      case Regra::kSempre:
        AddRow(row.reg, count);
        break;
      case Regra::kUm:
        AddRow(row.reg, 1);
        break;
      case Regra::kLeiaute017:
        // 16 is the index of layout "017" (kLeiaute017), so this row appears from that version on.
        if (bloco_0_->Reg0000()->COD_VER >= 16) AddRow(row.reg, 1);
        break;
    }
  }
}

// Ends a block: its buffered lines go to the temporary file, the buffer is emptied, and Written
// makes later WriteBlock calls for it return early.
void TDfxSPEDFiscal::Conclui(TDfxSPED& block) {
  block.FlushToFile();
  block.ClearBuffer();
  block.Written = true;
}

// Every chain of WriteBlock calls ends here, so the check that IniciaGeracao ran lives in this
// method and guards every block.
void TDfxSPEDFiscal::WriteBlock0() {
  // Already written: calls reaching it through another block's chain are no-ops.
  if (bloco_0_->Written) return;
  if (!iniciado_) throw EDfxSPEDFiscalException("Métodos \"IniciaGeracao\" não foi executado");
  TBloco_0& b = *bloco_0_;
  AddRow("0000", 1);
  b.WriteRegistro0000();
  b.WriteRegistro0001();
  AddRow("0001", 1);
  // The 0002 row needs a period passing this date test and IND_ATIV 0; it has no counter behind
  // it.
  if (DateFrom(dt_ini_, 2020, 1, 1) && b.Reg0000()->IND_ATIV == 0) AddRow("0002", 1);
  // The table rows follow only when 0001 says the block has data; otherwise the block's rows are
  // just 0000, 0001, 0990 and possibly 0002.
  if (b.Reg0001()->ComDados()) AddRows(b, kRows0);
  AddRow("0990", 1);
  b.WriteRegistro0990();
  Conclui(b);
}

// Block B exists only for periods passing the date test; earlier periods get neither lines nor
// 9900 rows, yet Written is set so the chain moves on.
void TDfxSPEDFiscal::WriteBlockB() {
  if (bloco_b_->Written) return;
  // Writes block 0 first when a caller starts here.
  if (!bloco_0_->Written) WriteBlock0();
  TBloco_B& b = *bloco_b_;
  if (DateFrom(dt_ini_, 2019, 1, 1)) {
    b.WriteRegistroB001();
    AddRow("B001", 1);
    if (b.RegB001()->ComDados()) AddRows(b, kRowsB);
    AddRow("B990", 1);
    b.WriteRegistroB990();
    // Flushes and clears inline instead of calling Conclui, because Written is set below for both
    // outcomes.
    b.FlushToFile();
    b.ClearBuffer();
  }
  b.Written = true;
}

// Close false leaves a block that has data open: the C001 line is flushed but Written stays false,
// so no rows and no C990 are added, and the next WriteBlockC or WriteBlockD call runs the block
// again.
void TDfxSPEDFiscal::WriteBlockC(bool Close) {
  if (bloco_c_->Written) return;
  if (!bloco_b_->Written) WriteBlockB();
  TBloco_C& b = *bloco_c_;
  b.WriteRegistroC001();
  // A block without data is always closed, whatever Close says.
  if (!Close && b.RegC001()->ComDados()) {
    // Left open for the caller's next batch: no rows and no C990 yet.
    b.FlushToFile();
    b.ClearBuffer();
    return;
  }
  // C001's own row is added only when the block closes, so an open block leaves no row behind.
  AddRow("C001", 1);
  if (b.RegC001()->ComDados()) AddRows(b, kRowsC);
  AddRow("C990", 1);
  b.WriteRegistroC990();
  Conclui(b);
}

// Opening line and its row, the table rows when D001 has data, then D990 and its row, then
// Conclui.
void TDfxSPEDFiscal::WriteBlockD() {
  if (bloco_d_->Written) return;
  // Closes C when it was left open, so D never follows an unclosed C.
  if (!bloco_c_->Written) WriteBlockC(true);
  TBloco_D& b = *bloco_d_;
  b.WriteRegistroD001();
  AddRow("D001", 1);
  if (b.RegD001()->ComDados()) AddRows(b, kRowsD);
  AddRow("D990", 1);
  b.WriteRegistroD990();
  Conclui(b);
}

// The E001 and E990 rows always appear; the table adds the rest when E001 has data.
void TDfxSPEDFiscal::WriteBlockE() {
  if (bloco_e_->Written) return;
  if (!bloco_d_->Written) WriteBlockD();
  TBloco_E& b = *bloco_e_;
  b.WriteRegistroE001();
  AddRow("E001", 1);
  if (b.RegE001()->ComDados()) AddRows(b, kRowsE);
  AddRow("E990", 1);
  b.WriteRegistroE990();
  Conclui(b);
}

// Block G is written only for periods passing the date test; otherwise it adds nothing and is
// still marked Written.
void TDfxSPEDFiscal::WriteBlockG() {
  if (bloco_g_->Written) return;
  if (!bloco_e_->Written) WriteBlockE();
  TBloco_G& b = *bloco_g_;
  if (DateFrom(dt_ini_, 2011, 1, 1)) {
    b.WriteRegistroG001();
    AddRow("G001", 1);
    if (b.RegG001()->ComDados()) AddRows(b, kRowsG);
    AddRow("G990", 1);
    b.WriteRegistroG990();
    b.FlushToFile();
    b.ClearBuffer();
  }
  b.Written = true;
}

// Block H is written for every period: opening line, table rows when H001 has data, H990, then
// Conclui.
void TDfxSPEDFiscal::WriteBlockH() {
  if (bloco_h_->Written) return;
  if (!bloco_g_->Written) WriteBlockG();
  TBloco_H& b = *bloco_h_;
  b.WriteRegistroH001();
  AddRow("H001", 1);
  if (b.RegH001()->ComDados()) AddRows(b, kRowsH);
  AddRow("H990", 1);
  b.WriteRegistroH990();
  Conclui(b);
}

// Block K is gated by the period start like B and G, and its table includes K010 from layout 017
// on.
void TDfxSPEDFiscal::WriteBlockK() {
  if (bloco_k_->Written) return;
  if (!bloco_h_->Written) WriteBlockH();
  TBloco_K& b = *bloco_k_;
  if (DateFrom(dt_ini_, 2016, 1, 1)) {
    b.WriteRegistroK001();
    AddRow("K001", 1);
    if (b.RegK001()->ComDados()) AddRows(b, kRowsK);
    AddRow("K990", 1);
    b.WriteRegistroK990();
    b.FlushToFile();
    b.ClearBuffer();
  }
  b.Written = true;
}

// Block 1 is written for every period; its rows come from kRows1 when 1001 has data.
void TDfxSPEDFiscal::WriteBlock1() {
  if (bloco_1_->Written) return;
  if (!bloco_k_->Written) WriteBlockK();
  TBloco_1& b = *bloco_1_;
  b.WriteRegistro1001();
  AddRow("1001", 1);
  if (b.Reg1001()->ComDados()) AddRows(b, kRows1);
  AddRow("1990", 1);
  b.WriteRegistro1990();
  Conclui(b);
}

// Closes the file: writes 9001, the 9900 list, 9990, and 9999 with the sum of the blocks' closing
// counts, then renames the temporary file to the final name.
void TDfxSPEDFiscal::WriteBlock9() {
  if (bloco_9_->Written) return;
  if (!bloco_1_->Written) WriteBlock1();
  TBloco_9& b = *bloco_9_;
  // 9001's row is added first so it sits in the list ahead of 9900's own row.
  AddRow("9001", 1);
  b.WriteRegistro9001();
  TRegistro9900List& rows = *b.Reg9900();
  // The row for record 9900 is made directly rather than through AddRow, so its count can be
  // filled in once the list size is known.
  TRegistro9900* row9900 = rows.New("9900", 0);
  // 9900 counts its own rows: every row so far plus the 9990 and 9999 rows still to come.
  row9900->QTD_REG_BLC = rows.Count() + 2;
  // Added after 9900's own row, which already counted them.
  AddRow("9990", 1);
  AddRow("9999", 1);
  // Every row is in the list now, so the 9900 lines are written once, after all other blocks.
  b.WriteRegistro9900();
  b.WriteRegistro9990();

  // Blocks 0, 1, C, D, E, H and 9 always have lines, so their counts are always summed.
  int total = bloco_0_->Reg0990()->QTD_LIN_0 + bloco_1_->Reg1990()->QTD_LIN_1 + bloco_c_->RegC990()->QTD_LIN_C +
              bloco_d_->RegD990()->QTD_LIN_D + bloco_e_->RegE990()->QTD_LIN_E + bloco_h_->RegH990()->QTD_LIN_H +
              b.Reg9990()->QTD_LIN_9;
  // B, G and K count only for periods passing these date tests; a block skipped by its gate keeps
  // the 0 set in IniciaGeracao.
  if (DateFrom(b.DT_INI, 2019, 1, 1)) total += bloco_b_->RegB990()->QTD_LIN_B;
  if (DateFrom(b.DT_INI, 2011, 1, 1)) total += bloco_g_->RegG990()->QTD_LIN_G;
  if (DateFrom(b.DT_INI, 2015, 1, 1)) total += bloco_k_->RegK990()->QTD_LIN_K;
  // QTD_LIN is set before WriteRegistro9999 writes it.
  b.Reg9999()->QTD_LIN = total;
  b.WriteRegistro9999();
  // Flushes 9999 before the rename, so the final file holds every line.
  Conclui(b);

  const std::string final_name = path_ + arquivo_;
  std::error_code ec;
  // std::filesystem::rename replaces an existing file of that name; with the error_code overload a
  // failure sets ec instead of throwing.
  std::filesystem::rename(temporario_, final_name, ec);
  // The message carries the system reason; SalvarArquivoSped's catch then removes the temporary
  // file.
  if (ec) {
    throw EDfxSPEDFiscalException(
        Format("Não foi possível gravar o arquivo \"%s\": %s", final_name, ec.message()));
  }
}
