#include "sped/efd/txt_class.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <limits>
#include <string_view>
#include <type_traits>

#include "foundation/text.h"
#include "sped/efd/txt_campos.h"
#include "sped_test_support.h"

namespace {

using ::testing::ThrowsMessage;

class FormatterTest : public ::testing::Test {
 protected:
  FormatterTest() {
    w.SetDelimitador("|");
    w.SetCurMascara("#0.00");
    w.SetTrimString(true);
  }
  TDfxTXTClass w;
};

struct TextCase {
  std::string value;
  int size;
  bool nulo;
  bool trim;
  std::string expected;
};

TEST_F(FormatterTest, TextCutsFillsAndKeepsTheLineFormat) {
  const TextCase cases[] = {
      {"60", 3, false, true, "|060"},
      {"", 8, false, true, "|00000000"},
      {"", 0, true, true, "|"},
      {"", 0, false, true, "|"},
      {"", 3, true, true, "|"},
      {"  x  ", 0, false, true, "|x"},
      {"  x  ", 3, false, true, "|00x"},
      {"  x  ", 0, false, false, "|  x  "},
      {"ABCDE", 3, false, true, "|ABC"},
      // Widths count characters, never the bytes of an accented letter.
      {"AÇÃO", 3, false, true, "|AÇÃ"},
      {"São", 5, false, true, "|00São"},
      {"ÉÉÉÉ", 4, false, true, "|ÉÉÉÉ"},
      // Neither a line break nor the delimiter can split a record.
      {"Rua A\r\nBloco 2", 0, false, true, "|Rua A  Bloco 2"},
      {"linha\n", 0, false, true, "|linha"},
      {"ABC|D", 0, false, true, "|ABCD"},
      {"|x|", 2, false, true, "|0x"},
      {"ABCDEFGHIJ|KLMNOPQRSTUVWXYZ\nÁ", 0, false, true, "|ABCDEFGHIJKLMNOPQRSTUVWXYZ Á"},
      {"ABCDEFGHIJKLMNOPQRSTUVWX\r", 0, false, false, "|ABCDEFGHIJKLMNOPQRSTUVWX "},
      // Nor any other control character: each becomes a blank, in the fast scan and the tail.
      {"COD\tA\x01" "B\x1F", 0, false, false, "|COD A B "},
      {"ABCDEFGH\x02IJKLMNOP\x1bQRSTUVWX\tY", 0, false, true, "|ABCDEFGH IJKLMNOP QRSTUVWX Y"},
      {"\tx\x0b", 0, false, true, "|x"},
      // DEL is one too, wherever it stands in the value.
      {"A\x7F" "B", 0, false, false, "|A B"},
      {"ABCDEFGHIJ\x7FKLMNOP", 0, false, false, "|ABCDEFGHIJ KLMNOP"},
      {"\x7FX\x7F", 0, false, true, "|X"},
  };
  for (const TextCase& c : cases) {
    w.SetTrimString(c.trim);
    EXPECT_EQ(w.FormataTexto(c.value, c.size, '0', c.nulo), c.expected) << "value \"" << c.value << '"';
  }
}

TEST_F(FormatterTest, DocumentsLoseTheirMaskAndKeepTheirLetters) {
  const struct {
    std::string value;
    int size;
    std::string expected;
  } cases[] = {
      {"11.222.333/0001-81", 0, "|11222333000181"},
      {"12.ABC.345/01DE-35", 0, "|12ABC34501DE35"},  // an alphanumeric CNPJ
      {"111.444.777-35", 0, "|11144477735"},
      {"01310-100", 8, "|01310100"},  // cut to 8 as it is, a CEP would lose its last digit
      {" 110.042.490.114 ", 0, "|110042490114"},
      {"P-01100424.3/002", 0, "|P011004243002"},  // a state registration with a letter
      {"ISENTO", 0, "|ISENTO"},
      {"", 8, "|00000000"},
      {"", 0, "|"},
  };
  for (const auto& c : cases) EXPECT_EQ(w.FormataDocumento(c.value, c.size), c.expected) << c.value;
}

TEST_F(FormatterTest, DelimiterNeverSurvivesWhateverReplaceSays) {
  for (bool replace : {false, true}) {
    w.SetReplaceDelimitador(replace);
    EXPECT_EQ(w.FormataTexto("ABC|D"), "|ABCD") << replace;
  }
  w.SetDelimitador(";;");
  EXPECT_EQ(w.FormataTexto("a;;b;c"), ";;ab;c");
}

TEST_F(FormatterTest, Integers) {
  struct Case {
    int64_t value;
    int size;
    bool nulo;
    std::string expected;
  };
  const Case cases[] = {
      {0, 0, true, "|"},
      {0, 1, false, "|0"},
      {0, 0, false, "|0"},
      {12345678, 7, false, "|1234567"},
      {25, 0, false, "|25"},
      {7, 3, true, "|007"},
      {-5, 3, false, "|0-5"},
      {3550308, 7, false, "|3550308"},
      {std::numeric_limits<int64_t>::min(), 0, false, "|-9223372036854775808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(w.FormataInteiro(c.value, c.size, c.nulo), c.expected) << c.value;
  }
}

struct MoneyCase {
  long double value;
  std::string mask;
  int decimais;
  bool nulo;
  std::string expected;
};

TEST_F(FormatterTest, MoneyRoundsToFourDecimalsHalfEvenThenTheMaskHalfAway) {
  const MoneyCase cases[] = {
      {1234.5L, "", 2, false, "|1234,50"},
      {0.125L, "", 2, false, "|0,13"},
      {1.005, "", 2, false, "|1,01"},
      {2.675, "", 2, false, "|2,68"},
      {-2.675, "", 2, false, "|-2,68"},
      // 0.00495 becomes 0.0050 first, which the mask then takes up to 0.01.
      {0.00495, "", 2, false, "|0,01"},
      // An exact tie at the fifth decimal goes to the even ten-thousandth.
      {0.03125L, "#0.0000", 2, false, "|0,0312"},
      {0.09375L, "#0.0000", 2, false, "|0,0938"},
      {0, "", 2, false, "|0,00"},
      {0, "", 2, true, "|"},
      {-0.001, "", 2, false, "|0,00"},
      {-0.004, "", 2, false, "|0,00"},
      {-0.005, "", 2, false, "|-0,01"},
      {1234567.891, "#,##0.00", 2, false, "|1.234.567,89"},
      // The mask "#": digits without the decimal comma.
      {12.5L, "#", 2, false, "|1250"},
      {12.5L, "#", 0, false, "|13"},
      {-12.5L, "#", 2, false, "|-1250"},
      {0.001, "#", 2, true, "|"},
      {0.5, "#", 2, true, "|50"},
  };
  for (const MoneyCase& c : cases) {
    EXPECT_EQ(w.FormataMoeda(c.value, 0, c.decimais, c.mask, '0', c.nulo), c.expected)
        << static_cast<double>(c.value) << " mask \"" << c.mask << '"';
  }
}

// Without a mask ("#" or none) a Currency is written from its exact ten-thousandths: ties at the
// last decimal go away from zero, and the amounts a double cannot hold keep every digit.
TEST_F(FormatterTest, MoneyWithoutMaskKeepsEveryDigitOfTheAmount) {
  struct Case {
    int64_t raw;
    int decimais;
    int size;
    bool nulo;
    const char* expected;
  };
  const Case cases[] = {
      {10050, 2, 0, false, "|101"},    // 1.005
      {-10050, 2, 0, false, "|-101"},  // -1.005
      {26750, 2, 0, false, "|268"},    // 2.675, which a double holds as 2.67499...
      {10049, 2, 0, false, "|100"},
      {12345, 3, 0, false, "|1235"},   // 1.2345 at three decimals
      {12345, 4, 0, false, "|12345"},
      {12345, 6, 0, false, "|1234500"},
      {5000, 0, 0, false, "|1"},
      {-49, 2, 0, false, "|000"},      // rounds to zero: no sign
      {-50, 2, 0, false, "|-001"},
      {0, 2, 0, true, "|"},
      {-49, 2, 0, true, "|"},
      {150, 2, 5, false, "|00002"},
      {150, 2, 5, true, "|00002"},
      // Past a double's 15 or 16 digits.
      {INT64_C(9223372036854775807), 2, 0, false, "|92233720368547758"},
      {INT64_C(-9223372036854775807), 4, 0, false, "|-9223372036854775807"},
      {INT64_C(1234567890123456785), 3, 0, false, "|123456789012345679"},
      {INT64_C(1234567890123456785), 3, 0, true, "|123456789012345679"},
  };
  for (const char* mask : {"#", ""}) {
    TDfxTXTClass sem;
    sem.SetDelimitador("|");
    sem.SetCurMascara("#0.00");
    for (const Case& c : cases) {
      const Currency valor = Currency::FromRaw(c.raw);
      // An explicit "#", or none with "#" as the writer's mask.
      if (*mask == '\0') sem.SetCurMascara("#");
      EXPECT_EQ(sem.FormataMoeda(valor, c.size, c.decimais, mask, '0', c.nulo), c.expected)
          << c.raw << " at " << c.decimais << " mask \"" << mask << '"';
    }
  }
}

TEST_F(FormatterTest, MoneyFromCurrencyAndVariant) {
  EXPECT_EQ(w.FormataMoeda(Currency::FromRaw(1250)), "|0,13");
  EXPECT_EQ(w.FormataMoeda(Currency::FromRaw(-10)), "|0,00");
  EXPECT_EQ(w.FormataMoeda(Currency::FromRaw(0), 0, 2, "", '0', true), "|");
  EXPECT_EQ(w.FormataMoedaVariant(Variant()), "|");
  EXPECT_EQ(w.FormataMoedaVariant(Variant::Null()), "|");
  EXPECT_EQ(w.FormataMoedaVariant(Variant(18)), "|18,00");
  EXPECT_EQ(w.FormataMoedaVariant(Variant(0.125)), "|0,13");
  EXPECT_EQ(w.FormataMoedaVariant(Variant(Currency::FromRaw(123456))), "|12,35");
  EXPECT_EQ(w.FormataMoedaVariant(Variant(0)), "|0,00");
  EXPECT_THAT([&] { w.FormataMoedaVariant(Variant("12")); },
              ThrowsMessage<EDfxTXTClassErro>("Parâmetro \"Value\" não possui um valor numérico."));
}

TEST_F(FormatterTest, PlainMasksAgreeWithTheGeneralMaskFormatter) {
  // Plain masks take a shorter path; it must give what the general formatter gives.
  const int64_t raws[] = {0, 1, 4, 5, 49, 50, 51, 99, 149, 150, 151, 4999, 5000, 5001, 9999, 10000,
                          12345, 123456789, 999995000, INT64_C(922337203685477)};
  for (const char* mask : {"#0.00", "0.00", "#0.000", "0.0000", "#0.0", "#0", "0"}) {
    for (int64_t raw : raws) {
      for (int64_t sign : {1, -1}) {
        const Currency c = Currency::FromRaw(sign * raw);
        EXPECT_EQ(w.FormataMoeda(c, 0, 2, mask), "|" + FormatCurr(mask, c)) << mask << " " << sign * raw;
      }
    }
  }
}

// Amounts grouped by their written form are grouped by MoedaEscrita: it must give what the field
// shows, ties and near-ties of every plain mask included, and nothing past the mask's decimals.
TEST_F(FormatterTest, TheWrittenAmountIsWhatItsFieldShows) {
  const int64_t raws[] = {0, 1, 4, 5, 6, 49, 50, 51, 499, 500, 501, 4999, 5000, 5001, 9949, 9950, 9999,
                          120000, 120040, 120049, 120050, 120051, 999995000, INT64_C(922337203685470000)};
  constexpr int64_t kPasso[] = {10000, 1000, 100, 10, 1};
  for (int decimais = 0; decimais <= 4; ++decimais) {
    const std::string mask = decimais == 0 ? "#0" : "#0." + std::string(static_cast<size_t>(decimais), '0');
    for (int64_t raw : raws) {
      for (int64_t sign : {1, -1}) {
        const Currency valor = Currency::FromRaw(sign * raw);
        const Currency escrita = MoedaEscrita(valor, decimais);
        EXPECT_EQ(w.FormataMoeda(escrita, 0, 2, mask), w.FormataMoeda(valor, 0, 2, mask)) << mask << " " << sign * raw;
        EXPECT_EQ(escrita.Raw() % kPasso[decimais], 0) << mask << " " << sign * raw;
      }
    }
  }
  // The two rates of one analytic row, and the next one that the field shows apart.
  EXPECT_EQ(MoedaEscrita(Currency::FromRaw(120040), 2), Currency::FromInt(12));
  EXPECT_EQ(MoedaEscrita(Currency::FromRaw(120050), 2), Currency::FromRaw(120100));
  EXPECT_EQ(MoedaEscrita(Currency::FromRaw(-120050), 2), Currency::FromRaw(-120100));
  // The ends of the range: the most negative amount is kept, a rounding past the largest raises.
  const Currency menor = Currency::FromRaw(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(MoedaEscrita(menor, 4), menor);
  EXPECT_THROW(MoedaEscrita(Currency::FromRaw(std::numeric_limits<int64_t>::max()), 0), ECurrencyRangeError);
}

TEST_F(FormatterTest, FloatingMoneyTakesTheCurrencyRounding) {
  // Ties at the fifth decimal (exact in binary), near-ties, and plain values, both signs.
  const long double values[] = {0.03125L, 0.09375L, 0.15625L, 1.00005, 2.00015, 0.12345, 1.23455,
                                1e-5, 0.000049999, 123456789.98765, 2.675, 0.5, 0.00005L};
  for (long double v : values) {
    for (long double sign : {1.0L, -1.0L}) {
      EXPECT_EQ(w.FormataMoeda(sign * v, 0, 2, "#0.0000"),
                w.FormataMoeda(Currency::FromDouble(sign * v), 0, 2, "#0.0000"))
          << static_cast<double>(sign * v);
    }
  }
}

TEST_F(FormatterTest, DecimalsRoundHalfAwayFromZero) {
  struct Case {
    double value;
    int decimais;
    bool nulo;
    std::string expected;
  };
  const Case cases[] = {
      {2.5, 0, false, "|3"},        {2.5, 6, false, "|2,500000"}, {1.5, 3, false, "|1,500"},
      {0.125, 2, false, "|0,13"},   {1.005, 2, false, "|1,01"},   {-2.5, 0, false, "|-3"},
      {-0.001, 2, false, "|0,00"},  {0, 2, false, "|0,00"},       {0, 2, true, "|"},
      {1234567.5, 1, false, "|1234567,5"}, {3.0, -1, false, "|3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(w.FormataDecimal(c.value, c.decimais, c.nulo), c.expected) << c.value;
  }
  EXPECT_EQ(w.FormataDecimal(Variant::Null(), 2), "|");
  EXPECT_EQ(w.FormataDecimal(Variant(0), 2), "|0,00");
  EXPECT_EQ(w.FormataDecimal(Variant(2.5), 0), "|3");
  EXPECT_THROW(w.FormataDecimal(Variant("x"), 2), EConvertError);
}

TEST_F(FormatterTest, Dates) {
  EXPECT_EQ(w.FormataData("ddmmyyyy", 0, true), "|");
  EXPECT_EQ(w.FormataData("ddmmyyyy", EncodeDate(2024, 1, 31), true), "|31012024");
  EXPECT_EQ(w.FormataData("ddmmyyyy", EncodeDate(2009, 12, 5) + 0.75, false), "|05122009");
  EXPECT_EQ(w.FormataData("ddmmyyyy", 0, false), "|30121899");
}

TEST_F(FormatterTest, AppendLineTrimsClosesAndSkipsEmptyLines) {
  EXPECT_EQ(w.AppendLine("  |0990|25  "), 0);
  EXPECT_EQ(w.AppendLine("   \t "), -1);
  EXPECT_EQ(w.AppendLine(""), -1);
  EXPECT_EQ(w.AppendLine("|X", false), 1);
  ASSERT_EQ(w.Buffer().size(), 2u);
  EXPECT_EQ(w.Buffer()[0], "|0990|25|");
  EXPECT_EQ(w.Buffer()[1], "|X");
}

TEST_F(FormatterTest, ChecksReportOnlyThroughOnError) {
  w.CheckCondition(false, "sem handler");  // must not raise
  std::vector<std::string> got;
  w.SetOnError([&](const std::string& m) { got.push_back(m); });
  w.CheckCondition(true, "não");
  w.CheckCondition(false, "O CNPJ \"%s\" tem %d dígitos", std::string("123"), 3);
  w.CheckCondition(false, "simples");
  EXPECT_EQ(got, (std::vector<std::string>{"O CNPJ \"123\" tem 3 dígitos", "simples"}));
}

TEST(TxtClassFile, FlushWritesWindows1252WithCrLfAndAppends) {
  TempDir dir;
  TDfxTXTClass w;
  w.SetDelimitador("|");
  w.SetNomeArquivo(dir.File("a.txt"));
  w.AppendLine(w.FormataTexto("0150") + w.FormataTexto("JOÃO ÇÉ €") + w.FormataTexto("日本"));
  w.FlushToFile();
  // With LinhasBuffer 0 the buffer keeps its lines: a second flush appends them again.
  EXPECT_EQ(w.Buffer().size(), 1u);
  w.ClearBuffer();
  w.AppendLine("|9999|2");
  w.FlushToFile();
  EXPECT_EQ(ReadBytes(dir.File("a.txt")), "|0150|JO\xC3\x4F \xC7\xC9 \x80|??|\r\n|9999|2|\r\n");
}

// The flush converts the Latin-1 letters itself: every sequence, well formed or not, must come out
// as the general conversion gives it.
TEST(TxtClassFile, FlushConvertsAsTheGeneralConversion) {
  const std::string linhas[] = {
      "|0200|PRODUTO DE DEMONSTRAÇÃO NÚMERO 1|ª º ¿ ÿ À",  // two-byte Latin-1 letters and signs
      "|A|\xC2\xA0|\xC2\x80|\xC2\x81|\xC2\x9F",              // no-break space, C1 controls
      "|€ ‰ Œ|日本|😀",                                     // Windows-1252 specials, no equivalent
      "|\xC3|\xC3\xC3\xA9|\x80\xBF|\xC1\x81|\xE2\x82|é\xC3",   // malformed sequences
  };
  TempDir dir;
  TDfxTXTClass w;
  w.SetDelimitador("|");
  w.SetNomeArquivo(dir.File("a.txt"));
  std::string esperado;
  for (const std::string& linha : linhas) {
    w.AppendLine(linha);
    esperado += Utf8ToWin1252(linha) + "|\r\n";
  }
  w.FlushToFile();
  EXPECT_EQ(ReadBytes(dir.File("a.txt")), esperado);
}

TEST(TxtClassFile, AutomaticFlushAtLinhasBuffer) {
  TempDir dir;
  TDfxTXTClass w;
  w.SetDelimitador("|");
  w.SetLinhasBuffer(3);
  w.SetNomeArquivo(dir.File("a.txt"));
  w.AppendLine("|A");
  w.AppendLine("|B");
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.txt")));
  w.AppendLine("|C");
  EXPECT_TRUE(w.Buffer().empty());
  EXPECT_EQ(ReadBytes(dir.File("a.txt")), "|A|\r\n|B|\r\n|C|\r\n");
  w.AppendLine("|D");
  w.FlushToFile();
  EXPECT_EQ(ReadBytes(dir.File("a.txt")), "|A|\r\n|B|\r\n|C|\r\n|D|\r\n");
  w.SetLinhasBuffer(-4);
  EXPECT_EQ(w.LinhasBuffer(), 0);
}

TEST(TxtClassFile, FlushErrorsKeepTheBuffer) {
  TempDir dir;
  TDfxTXTClass w;
  w.SetDelimitador("|");
  w.AppendLine("|A");
  EXPECT_THAT([&] { w.FlushToFile(); }, ThrowsMessage<EDfxTXTClassErro>("\"NomeArquivo\" não especificado"));
  w.SetNomeArquivo(dir.File("falta/a.txt"));
  EXPECT_THROW(w.FlushToFile(), EDfxTXTClassErro);
  EXPECT_EQ(w.Buffer().size(), 1u);
}

TEST(TxtClassFile, RestartRemovesTheOldFileOrRaises) {
  TempDir dir;
  TDfxTXTClass w;
  w.SetDelimitador("|");
  w.SetNomeArquivo(dir.File("a.txt"));
  w.AppendLine("|A");
  w.Restart();  // no file yet: only the buffer goes
  EXPECT_TRUE(w.Buffer().empty());
  std::ofstream(dir.File("a.txt")) << "velho";
  w.Restart();
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.txt")));
  // Something that cannot be removed must stop the file, never be appended to.
  std::filesystem::create_directories(dir.File("a.txt/x"));
  EXPECT_THROW(w.Restart(), EDfxTXTClassErro);
}

// The line builder writes the common forms itself: for every delimiter, trim setting and default
// mask, each field must be what the writer's general formatters give.
TEST(LinhaTXT, FieldsAgreeWithTheFormatters) {
  const std::string textos[] = {"",      "1102",  "  UN ", "ABC|D",   "A\tB", "AÇÃO", "ABCDEFGHIJKLMNOPQRST",
                                "60",    " ",     "x<>y",  "12345678", "|",    "\r\n",
                                " PRODUTO DE DEMONSTRAÇÃO NÚMERO 1 ", "DEMONSTRAÇÃO|X", "NÚMERO 12\nX",
                                "ÇÃO<>ÇÃO", "\xC3", "ABCDEFGH|", "ABCD\tE", "Ç|", "A\x7F" "B",
                                "ABCDEFGHIJ\x7FK", "\x7F", "AÇ\x7F",
                                // A special or a blank at each end and in the middle of the short,
                                // the four-to-seven and the whole-word lengths.
                                "A|B", "AB|", "|AB", "A\x01", "\x1F" "B", "A ", " 1", "0 1", "AB\x7F", "A|CD",
                                "ABCDEF\t", "ABCDEFGHIJKLMNO|", "ABCDEFGHIJKLMNOP\n", "ABCDEFGHIJ ", "ABCDEFGH", "Ç"};
  const int64_t inteiros[] = {0, 1, 9, 10, -5, 12345678, std::numeric_limits<int64_t>::min()};
  const int64_t raws[] = {0,        1,         49,       50,       5000,      12345,    -50,       -51,
                          -12345,   999995000, 99995,    -99995,   1234567,   99999950, 100000000, 999999949,
                          INT64_C(922337203685477)};
  // Halves at each number of decimals, values a hair off a half, the largest counts of a decimal
  // the short road takes, and zeros with and without sign.
  const double decimais[] = {0,          1.5,         2.675,         -0.001,         1234567.5,
                             0.1 + 0.2,  1e300,       -3.25,         0.000005,       -0.000005,
                             1.000005,   0.0000005,   2.0000049999,  123456.123455,  99999999.999995,
                             999999.9999995, 1e-7,    -1e-7,         -0.0,           0.0625,
                             5e11 + 0.5, 1e12,        -999999999999.5, std::nan("")};
  for (const char* delim : {"|", "<>", "\t"}) {
    for (const bool trim : {true, false}) {
      for (const char* mascara : {"#0.00", "#0.0000", "#", "#,##0.00"}) {
        TDfxTXTClass w;
        w.SetDelimitador(delim);
        w.SetTrimString(trim);
        w.SetCurMascara(mascara);
        const std::string contexto = std::string("delimiter \"") + delim + "\" trim " + (trim ? "on" : "off") +
                                     " mask " + mascara;
        const std::string inicio = w.FormataTexto("X");
        // Each field through the line and, where it takes one, through a cursor over a line of its
        // own: both must agree.
        auto campo = [&](auto preenche) {
          TLinhaTXT l(w, "X");
          preenche(l);
          std::string pela_linha(l.Conteudo());
          if constexpr (std::is_invocable_v<decltype(preenche), TCursorLinha&>) {
            TLinhaTXT outra(w, "X");
            TCursorLinha c(outra);
            preenche(c);
            EXPECT_EQ(std::string(c.Fim().Conteudo()), pela_linha) << contexto;
          }
          return pela_linha;
        };
        for (const std::string& t : textos) {
          for (int size : {0, 3, 16, 17}) {
            for (bool nulo : {false, true}) {
              EXPECT_EQ(campo([&](auto& l) { l.Texto(t, size, nulo); }), inicio + w.FormataTexto(t, size, '0', nulo))
                  << contexto << " text \"" << t << "\" size " << size;
              EXPECT_EQ(campo([&](auto& l) { l.Texto(std::string_view(t), size, nulo); }),
                        inicio + w.FormataTexto(t, size, '0', nulo))
                  << contexto << " text \"" << t << "\" size " << size;
            }
          }
        }
        for (int64_t v : inteiros) {
          for (int size : {0, 3}) {
            EXPECT_EQ(campo([&](auto& l) { l.Inteiro(v, size, false); }), inicio + w.FormataInteiro(v, size))
                << contexto << " integer " << v;
          }
        }
        for (int64_t raw : raws) {
          const Currency c = Currency::FromRaw(raw);
          for (bool nulo : {false, true}) {
            EXPECT_EQ(campo([&](auto& l) { l.Moeda(c, nulo, 6, 2); }), inicio + w.FormataMoeda(c, 6, 2, "", '0', nulo))
                << contexto << " money " << raw;
            EXPECT_EQ(campo([&](auto& l) { l.Mascara(c, "#0.000", 3, nulo); }),
                      inicio + w.FormataMoeda(c, 0, 3, "#0.000", '0', nulo))
                << contexto << " money " << raw;
          }
        }
        for (double v : decimais) {
          for (int casas : {0, 3, 5, 6}) {
            EXPECT_EQ(campo([&](auto& l) { l.Decimal(v, casas); }), inicio + w.FormataDecimal(v, casas))
                << contexto << " decimal " << v;
            // A quantity past the money range is an error on both roads, never a wrapped number.
            if (std::isnan(v)) continue;
            if (std::fabs(v) > 9e14) {
              EXPECT_THROW(campo([&](auto& l) { l.Mascara(v, "#0.0000", 4, true); }), ECurrencyRangeError);
              EXPECT_THROW(w.FormataMoeda(static_cast<long double>(v), 0, 4, "#0.0000", '0', true), ECurrencyRangeError);
              continue;
            }
            EXPECT_EQ(campo([&](auto& l) { l.Mascara(v, "#0.0000", 4, true); }),
                      inicio + w.FormataMoeda(static_cast<long double>(v), 0, 4, "#0.0000", '0', true))
                << contexto << " quantity " << v;
          }
        }
        const Variant variantes[] = {Variant(),          Variant::Null(), Variant(18.0),
                                     Variant(2.675),     Variant(-0.00005), Variant(7),
                                     Variant(INT64_C(-123456789)), Variant(Currency::FromRaw(-12345))};
        for (size_t i = 0; i < std::size(variantes); ++i) {
          EXPECT_EQ(campo([&](TLinhaTXT& l) { l.MoedaVariant(variantes[i], 0, 2); }),
                    inicio + w.FormataMoedaVariant(variantes[i], 0, 2))
              << contexto << " variant " << i;
        }
        EXPECT_THROW(campo([&](TLinhaTXT& l) { l.MoedaVariant(Variant(std::string("x")), 0, 2); }), EDfxTXTClassErro);
        // Repeated and alternating dates: a line keeps no digits of the date before.
        for (TDateTime d : {0.0, EncodeDate(2024, 1, 31), EncodeDate(2024, 1, 31), EncodeDate(2009, 12, 5) + 0.75,
                            EncodeDate(2024, 1, 31), 0.0, EncodeDate(2024, 2, 1)}) {
          EXPECT_EQ(campo([&](auto& l) { l.Data(d); }), inicio + w.FormataData("ddmmyyyy", d, true))
              << contexto << " date " << d;
        }
      }
    }
  }
}

// Quantities as the generation fills them (sums and products of a few decimals) and the values
// either side of every half of a last decimal: the line's short road for a quantity near a whole
// count of its last decimal must agree with the general form digit for digit.
TEST(LinhaTXT, QuantitiesAgreeWithTheGeneralFormAcrossTheirRange) {
  TDfxTXTClass w;
  w.SetDelimitador("|");
  const std::string inicio = w.FormataTexto("X");
  auto campo = [&](double v, int casas) {
    TLinhaTXT l(w, "X");
    l.Decimal(v, casas);
    return std::string(l.Conteudo());
  };
  for (int casas : {2, 3, 5, 6}) {
    const double passo = std::pow(10.0, -casas);
    for (int64_t n : {INT64_C(0), INT64_C(1), INT64_C(7), INT64_C(123), INT64_C(99999), INT64_C(1234567),
                      INT64_C(987654321), INT64_C(99999999999)}) {
      for (double v : {static_cast<double>(n) * passo, (static_cast<double>(n) + 0.5) * passo,
                       std::nextafter((static_cast<double>(n) + 0.5) * passo, 0.0),
                       std::nextafter((static_cast<double>(n) + 0.5) * passo, 1e300),
                       (static_cast<double>(n) + 0.2499) * passo, (static_cast<double>(n) + 0.2501) * passo}) {
        for (double s : {v, -v}) {
          EXPECT_EQ(campo(s, casas), inicio + w.FormataDecimal(s, casas)) << s << " at " << casas;
        }
      }
    }
    for (int i = 1; i <= 3000; ++i) {
      const double soma = i * 0.1 + i * 1.5 / 7, produto = i * 0.15 * 3;
      for (double s : {soma, produto, -soma, soma / 1000}) {
        EXPECT_EQ(campo(s, casas), inicio + w.FormataDecimal(s, casas)) << s << " at " << casas;
      }
    }
  }
}

// A field longer than the storage lent to the line, and a line built while another is open.
TEST(LinhaTXT, LongFieldsAndNestedLines) {
  TDfxTXTClass w;
  w.SetDelimitador("|");
  w.SetCurMascara("#0.00");
  const std::string longo(5000, 'x');
  TLinhaTXT externa(w, "A");
  externa.Texto(longo);
  {
    TLinhaTXT interna(w, "B");
    interna.Moeda(Currency::FromInt(7));
    EXPECT_EQ(interna.Conteudo(), "|B|7,00");
  }
  externa.Inteiro(42);
  EXPECT_EQ(externa.Conteudo(), "|A|" + longo + "|42");
  EXPECT_EQ(w.AppendLine(externa.Conteudo()), 0);
  EXPECT_EQ(w.Buffer(), (std::vector<std::string>{"|A|" + longo + "|42|"}));
}

// A cursor grows its line whenever a field needs more room than is left, from any field (short
// ones written by the cursor itself, long ones through the line), whether the line stands in the
// writer's buffer or in storage of its own.
TEST(CursorLinha, LinesPastTheirStorageAreWholeInPlaceAndApart) {
  TDfxTXTClass w;
  w.SetDelimitador("|");
  w.SetCurMascara("#0.00");
  const std::string longo(700, 'z');
  const Currency grande = Currency::FromRaw(INT64_C(-922337203685477));
  // The same fields through the line and through a cursor.
  auto preenche = [&](auto& l) {
    for (int i = 0; i < 60; ++i) {
      l.Moeda(grande).Texto(std::string("ABCDEFGHIJKLMNO")).Inteiro(i % 10).Texto("0", 4).Decimal(123456.78901, 5);
      if (i % 20 == 7) l.Texto(longo).Data(EncodeDate(2024, 2, 29));
    }
  };
  TLinhaTXT esperada(w, "A");
  preenche(esperada);
  const std::string texto(esperada.Conteudo());
  ASSERT_GT(texto.size(), 5000u);
  EXPECT_EQ(w.AppendLine(texto), 0);
  {
    TLinhaTXT direta(w, "A");  // in the writer's buffer
    {
      TCursorLinha c(direta);
      preenche(c);
      c.Fim();
    }
    {
      TLinhaTXT apart(w, "A");  // begun while the other is open: storage of its own
      TCursorLinha d(apart);
      preenche(d);
      EXPECT_EQ(w.AppendLine(d.Fim().Conteudo()), 1);  // added first: the other one moves
    }
    TCursorLinha c(direta);  // and goes on where it was moved
    preenche(c);
    EXPECT_EQ(w.AppendLine(c.Fim().Conteudo()), 2);
  }
  EXPECT_EQ(w.Buffer(), (std::vector<std::string>{texto + "|", texto + "|", texto + texto.substr(2) + "|"}));
}

// A line is built right after the buffered ones, and whatever comes between its start and its
// AppendLine — another line built and added first, a line added as text, its own trimming, a
// buffer that grows and moves, a line never added — leaves every added line whole and in the order
// of the AppendLine calls.
TEST(LinhaTXT, LinesBuiltInPlaceKeepTheirOrderWhateverComesBetween) {
  TDfxTXTClass w;
  w.SetDelimitador("|");
  w.SetCurMascara("#0.00");
  w.SetTrimString(true);
  const std::string longo(3000, 'y');  // beyond the room kept after the buffered lines
  EXPECT_EQ(w.AppendLine("|0000|inicio"), 0);
  {
    TLinhaTXT primeira(w, "A");
    primeira.Inteiro(1);
    {
      TLinhaTXT segunda(w, "B");  // begun while the first is open: storage of its own
      segunda.Texto(longo);
      EXPECT_EQ(w.AppendLine(segunda.Conteudo()), 1);  // added first: the first one moves
    }
    primeira.Texto(longo).Moeda(Currency::FromInt(2));
    EXPECT_EQ(w.AppendLine("|T|texto"), 2);
    EXPECT_EQ(w.AppendLine(primeira.Conteudo()), 3);
  }
  {
    TLinhaTXT abandonada(w, "Z");  // never added
    abandonada.Texto(longo);
  }
  {
    TLinhaTXT aparada(w, "C");
    aparada.Texto("fim");
    // The line in place, trimmed of its delimiter: added as the text it is, not where it stands.
    EXPECT_EQ(w.AppendLine(aparada.Conteudo().substr(1), false), 4);
  }
  {
    TLinhaTXT ultima(w, "D");
    ultima.Texto(longo).Texto(longo).Inteiro(9);
    EXPECT_EQ(w.AppendLine(ultima.Conteudo()), 5);
  }
  EXPECT_EQ(w.Buffer(), (std::vector<std::string>{"|0000|inicio|", "|B|" + longo + "|", "|T|texto|",
                                                  "|A|1|" + longo + "|2,00|", "C|fim",
                                                  "|D|" + longo + "|" + longo + "|9|"}));
  w.ClearBuffer();
  TLinhaTXT depois(w, "E");
  EXPECT_EQ(w.AppendLine(depois.Inteiro(0).Conteudo()), 0);
  EXPECT_EQ(w.Buffer(), std::vector<std::string>{"|E|0|"});
}

}  // namespace

// A mask is read once, where the layout declares it: its plain forms and the masks left to the
// general formatter.
TEST(MascaraMoeda, PlainFormsAndTheRest) {
  const struct {
    const char* mascara;
    int decimais;
  } casos[] = {{"#0.00", 2}, {"0.00", 2}, {"#0", 0}, {"0", 0}, {"#0.0000", 4}, {"#0.0", 1},
               {"#0.00000", -1}, {"#", -1}, {"", -1}, {"#,##0.00", -1}, {"#0.", -1}, {"#0.0#", -1}, {"##0.00", -1}};
  for (const auto& c : casos) {
    const TMascaraMoeda m(c.mascara);
    EXPECT_EQ(m.Decimais(), c.decimais) << c.mascara;
    EXPECT_EQ(m.Texto(), c.mascara);
  }
  static_assert(TMascaraMoeda("#0.000").Decimais() == 3, "read when the program is built");
}
