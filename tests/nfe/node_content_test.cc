/*
 * Tests the readers that turn one parsed XML node's text into a Variant of the requested
 * TNodeContentType. The kinds covered are trimmed text, integers that keep only their digits,
 * decimals with either separator, money rounded to four places, dates and times, and booleans.
 * Each case goes through NodeFixture, which wraps the text in a <v> element, so entities and
 * blanks pass through the real parser first. A null node gives the kind's empty value, while
 * malformed dates, times and implied-decimal digits raise EConvertError. The conversion hook,
 * CNPJ/CPF and attribute readers, text normalisation and the XML signature's read and write are
 * covered as well.
 */
#include "nfe/node_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "nfe/signature.h"

namespace {

using ::testing::ThrowsMessage;

// A parsed one-element document whose content is `text`; the document keeps the node alive.
class NodeFixture {
 public:
  // The declaration fixes UTF-8, so non-ASCII cases reach the parser as UTF-8 bytes.
  explicit NodeFixture(const std::string& text) {
    doc_.LoadFromXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?><v>" + text + "</v>");
  }
  // The node is owned by doc_, so the pointer is valid only while the fixture lives; Read keeps
  // its fixture alive until the conversion returns.
  TDfxXmlNode* node() { return doc_.Root(); }

 private:
  TDfxXmlDocument doc_;
};

Variant Read(const std::string& text, TNodeContentType kind) {
  NodeFixture f(text);
  return ReadTypedNodeContent(f.node(), kind);
}

TEST(NodeContent, TextIsTrimmedAndKeptAsWritten) {
  // Both the hex and the decimal character reference decode to ã, and the leading blanks and
  // trailing newline are trimmed away.
  EXPECT_EQ(Read("  Padaria S&#xE3;o Jo&#227;o \n", nctText).AsString(), "Padaria São João");
  EXPECT_EQ(Read(" 0042 ", nctCodeText).AsString(), "0042");
  EXPECT_EQ(ReadTypedNodeContent(nullptr, nctText).AsString(), "");
  EXPECT_TRUE(Read("x", nctText).IsText());
}

TEST(NodeContent, IntegersKeepDigitsOnly) {
  struct Case {
    const char* text;
    int value;
  } const cases[] = {
      {" 0042 ", 42}, {"12a3", 123}, {"-12.5", 125}, {"+5", 5}, {"", 0}, {"abc", 0},
      {"99999999999", 0},  // beyond 32 bits: the default
  };
  // Only the digits count, so signs and separators are dropped: "-12.5" gives 125, not -12. Digits
  // beyond 32 bits fall back to 0 instead of wrapping, and the type is Integer in every case.
  for (const Case& c : cases) {
    const Variant v = Read(c.text, nctInteger);
    EXPECT_EQ(v.AsInt64(), c.value) << c.text;
    EXPECT_EQ(v.Type(), TVarType::Integer) << c.text;
  }
  EXPECT_EQ(Read("35240312345678000190550010000000011000000019", nctInt64).AsInt64(), 0);
  EXPECT_EQ(Read("9.876.543.210", nctInt64).AsInt64(), 9876543210LL);
  EXPECT_EQ(Read("9876543210", nctInt64).Type(), TVarType::Int64);
  EXPECT_EQ(ReadTypedNodeContent(nullptr, nctInteger).AsInt64(), 0);
}

TEST(NodeContent, DecimalsReadBothSeparatorsAndGiveZeroForBadText) {
  struct Case {
    const char* text;
    double value;
  } const cases[] = {
      {"10.50", 10.5},     {"1234.56", 1234.56}, {"1234,56", 1234.56}, {"1.234,56", 1234.56},
      {"1,234.56", 1234.56}, {"-12.5", -12.5},   {"+5", 5},            {"1e3", 1000},
      {"12abc", 0},        {"abc", 0},          {"", 0},              {"inf", 0},
      {"nan", 0},          {"--5", 0},          {".5", 0.5},          {" 7 ", 7},
      {"-", 0},            {".", 0},            {"-.", 0},            {"5.", 5},
      {"-0.25", -0.25},    {"007.50", 7.5},     {"1.2.3", 12.3},      {"-1.234.567,8", -1234567.8},
  };
  // Each text is read at three precisions and must give the same double. When both separators
  // appear the last one is the decimal point, so "1.234,56", "1,234.56" and "1.2.3" give 1234.56,
  // 1234.56 and 12.3. Trailing junk, a bare sign or point, inf and nan give 0 instead of raising.
  for (const Case& c : cases) {
    for (TNodeContentType kind : {nctDec2, nctDec4, nctDec10}) {
      const Variant v = Read(c.text, kind);
      EXPECT_DOUBLE_EQ(v.AsDouble(), c.value) << c.text << " kind " << int(kind);
      EXPECT_EQ(v.Type(), TVarType::Double) << c.text;
    }
  }
  EXPECT_EQ(ReadTypedNodeContent(nullptr, nctDec2).AsDouble(), 0.0);
}

// Money fields take the written decimal to four places, ties to even as the ERP's arithmetic does,
// on the digits as written rather than on their nearest double.
TEST(NodeContent, MoneyRoundsTheWrittenDecimalToFourPlacesTiesToEven) {
  struct Case {
    const char* text;
    int64_t raw;
  } const cases[] = {
      {"1.00005", 10000},   {"1.00015", 10002},       {"1.000050001", 10001}, {"0.12345678", 1235},
      {"1234.5", 12345000}, {"-2.00025", -20002},     {"-2.00035", -20004},   {"1.234,56", 12345600},
      {"12abc", 0},         {"", 0},                  {"1e3", 10000000},      {"+0.00004", 0},
      {"99999999999999999999", 0},
  };
  // Raw is the value times 10000, rounded from the written digits. "1.00005" lies exactly halfway,
  // so ties-to-even keeps 10000; "1.00015" goes up to the even 10002; the trailing digit in
  // "1.000050001" breaks the tie upward to 10001. TolerantStrToCurrency must agree with the node
  // reader on every case, and overflowing digits give 0.
  for (const Case& c : cases) {
    NodeFixture f(c.text);
    EXPECT_EQ(ReadCurrencyContent(f.node(), nctDec10).Raw(), c.raw) << c.text;
    EXPECT_EQ(TolerantStrToCurrency(c.text).Raw(), c.raw) << c.text;
  }
  EXPECT_EQ(ReadCurrencyContent(nullptr, nctDec2).Raw(), 0);
  NodeFixture implied("1050");
  implied.node()->SetImpliedDecimals(true);
  // With implied decimals the kind's places apply first: "1050" under nctDec2 reads as 10.50, raw
  // 105000.
  EXPECT_EQ(ReadCurrencyContent(implied.node(), nctDec2).Raw(), 105000);
}

TEST(NodeContent, ImpliedDecimalsPlaceTheSeparator) {
  struct Case {
    const char* text;
    TNodeContentType kind;
    double value;
  } const cases[] = {
      {"1050", nctDec2, 10.5}, {"5", nctDec3, 0.005}, {"123", nctDec1, 12.3}, {"12345678901", nctDec10, 1.2345678901},
  };
  // The separator goes the kind's number of places from the right: "5" at nctDec3 is 0.005, and
  // the eleven digits at nctDec10 give 1.2345678901.
  for (const Case& c : cases) {
    NodeFixture f(c.text);
    f.node()->SetImpliedDecimals(true);
    EXPECT_DOUBLE_EQ(ReadTypedNodeContent(f.node(), c.kind).AsDouble(), c.value) << c.text;
  }
  NodeFixture bad("12x");
  bad.node()->SetImpliedDecimals(true);
  // Unlike the plain decimal path, which gives 0 for bad text, a non-digit under implied decimals
  // raises.
  EXPECT_THROW(ReadTypedNodeContent(bad.node(), nctDec2), EConvertError);
}

TEST(NodeContent, DatesKeepTheWrittenLocalTimeWithoutZoneShift) {
  const TDateTime day = EncodeDate(2024, 3, 5);
  const TDateTime at = day + EncodeTime(14, 7, 9, 0);
  struct Case {
    const char* text;
    TNodeContentType kind;
    TDateTime value;
  } const cases[] = {
      {"2024-03-05T14:07:09-03:00", nctDateTime, at},
      {"2024-03-05T14:07:09+01:00", nctDateTime, at},
      {"2024-03-05T14:07:09Z", nctDateTime, at},
      {"2024-03-05T14:07:09.123Z", nctDateTime, at},
      {"2024-03-05T14:07:09.5-0300", nctDateTime, at},
      {"2024-03-05 14:07:09", nctDateTime, at},
      {"2024-03-05T14:07", nctDateTime, day + EncodeTime(14, 7, 0, 0)},
      {"2024-03-05", nctDate, day},
      {"2024-03-05", nctDateAlt, day},
      {"202403", nctDate, EncodeDate(2024, 3, 1)},
      {"2024/03", nctDate, EncodeDate(2024, 3, 1)},
      {"03/2024", nctDate, EncodeDate(2024, 3, 1)},
      {"20240305", nctDate, day},
      {"0000-00-00", nctDate, 0},
      {"0000-00-00T00:00:00-03:00", nctDateTime, 0},
      {"000000", nctDate, 0},
      {"", nctDateTime, 0},
      {"05/03/2024", nctDateBR, day},
      {"2024-03-05", nctDateBR, day},
      {"00/00/0000", nctDateBR, 0},
      {"03/05/2024", nctDateUS, day},
      {"05032024", nctDateCompact, day},
  };
  // Any zone offset or Z is dropped rather than applied, so every variant gives the same local
  // 14:07:09, and fractions of a second are dropped too. Year-and-month forms give the first of
  // the month, all-zero or empty text gives 0, and the type is Date in every case.
  for (const Case& c : cases) {
    const Variant v = Read(c.text, c.kind);
    EXPECT_DOUBLE_EQ(v.AsDateTime(), c.value) << c.text;
    EXPECT_EQ(v.Type(), TVarType::Date) << c.text;
  }
  EXPECT_EQ(ReadTypedNodeContent(nullptr, nctDateTime).AsDateTime(), 0.0);
}

TEST(NodeContent, MalformedDatesAndTimesRaise) {
  struct Case {
    const char* text;
    TNodeContentType kind;
  } const cases[] = {
      {"2024-13-05", nctDate},   {"2024-02-30", nctDate},          {"amanhã", nctDate},
      {"2024-03-05X", nctDateTime}, {"2024-03-05T25:00:00", nctDateTime}, {"05/03/2024", nctDate},
      {"31022024", nctDateCompact}, {"ab:07:09", nctTime},         {"24:00:00", nctTime},
      {"14:61", nctTime},         {"14xx09", nctTimeCompact},
  };
  // Out-of-range fields such as month 13, February 30, hour 25 or 24 and minute 61 raise rather
  // than roll over, and a day-first date under plain nctDate raises as well.
  for (const Case& c : cases) EXPECT_THROW(Read(c.text, c.kind), EConvertError) << c.text;
}

TEST(NodeContent, TimesOfDay) {
  struct Case {
    const char* text;
    TNodeContentType kind;
    TDateTime value;
  } const cases[] = {
      {"14:07:09", nctTime, EncodeTime(14, 7, 9, 0)},
      {"14:07", nctTime, EncodeTime(14, 7, 0, 0)},
      {"14:07:xx", nctTime, EncodeTime(14, 7, 0, 0)},
      {"140709", nctTimeCompact, EncodeTime(14, 7, 9, 0)},
      {"", nctTime, 0},
  };
  // A bad seconds field, as in "14:07:xx", reads as zero, unlike a bad hour or minute above, which
  // raises; empty text gives 0.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Read(c.text, c.kind).AsDateTime(), c.value) << c.text;
}

TEST(NodeContent, BooleansAreTrueOnlyForTheWordTrue) {
  struct Case {
    const char* text;
    bool value;
  } const cases[] = {{"true", true}, {"TRUE", true}, {" True ", true}, {"1", false}, {"S", false}, {"", false}};
  // After trimming, only the word true in any letter case is true, so "1" and "S" are false; both
  // boolean kinds read alike.
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.text, nctBoolean).AsBoolean(), c.value) << c.text;
    EXPECT_EQ(Read(c.text, nctBooleanAlt).AsBoolean(), c.value) << c.text;
  }
  EXPECT_EQ(TrueFalseText("tRuE"), "True");
  EXPECT_EQ(TrueFalseText("yes"), "False");
}

TEST(NodeContent, KindOutsideTheEnumerationRaises) {
  NodeFixture f("abc");
  // A value outside the enumeration raises a message that names the node and quotes its raw text.
  EXPECT_THAT([&] { ReadTypedNodeContent(f.node(), static_cast<TNodeContentType>(26)); },
              ThrowsMessage<Exception>("Node <v> com conteúdo inválido. abc"));
}

TEST(NodeContent, HookReplacesTheConversionOnlyWhenItSaysSo) {
  NodeFixture f(" 12 ");
  // The hook receives the already trimmed text and replaces the result only when it sets handled.
  // For other kinds it returns at once and the normal conversion runs, which is why the nctDec2
  // read still gives 12.
  NodeContentHook = [](const TDfxXmlNode*, TNodeContentType kind, const std::string& text, Variant& result,
                       bool& handled) {
    if (kind != nctInteger) return;
    EXPECT_EQ(text, "12");
    result = Variant(99);
    handled = true;
  };
  const Variant hooked = ReadTypedNodeContent(f.node(), nctInteger);
  const Variant untouched = ReadTypedNodeContent(f.node(), nctDec2);
  // The hook is global, so it is cleared right after the two reads; left set, it would change
  // every later conversion in the process.
  NodeContentHook = nullptr;
  EXPECT_EQ(hooked.AsInt64(), 99);
  EXPECT_DOUBLE_EQ(untouched.AsDouble(), 12.0);
}

TEST(NodeContent, CnpjOrCpfAndAttributes) {
  TDfxXmlDocument doc;
  doc.LoadFromXml(
      "<r><a><CNPJ> 12345678000190 </CNPJ><CPF>111</CPF></a><b><CNPJ>  </CNPJ><CPF> 12345678909 </CPF></b>"
      "<c Id=\" NFe35 \"/></r>");
  const TDfxXMLNodeList& children = doc.Root()->Children();
  // A non-blank CNPJ wins; a blank one falls back to CPF. Both are trimmed, and a node with
  // neither, or a null node, gives an empty string.
  EXPECT_EQ(ReadCNPJCPF(children.Find("a")), "12345678000190");
  EXPECT_EQ(ReadCNPJCPF(children.Find("b")), "12345678909");
  EXPECT_EQ(ReadCNPJCPF(children.Find("c")), "");
  EXPECT_EQ(ReadCNPJCPF(nullptr), "");
  EXPECT_EQ(ReadAttributeText(children.Find("c")->Attributes().Find("Id")), "NFe35");
  EXPECT_EQ(ReadAttributeText(nullptr), "");
}

TEST(NodeContent, NormalizeWrittenText) {
  struct Case {
    bool collapse;
    const char* text;
    bool clean;
    bool line_breaks;
    const char* line_break;
    const char* expected;
  } const cases[] = {
      {false, " Ação  Çé ", true, false, "", "Acao  Ce"},
      {true, " Ação  Çé ", true, false, "", "Acao Ce"},
      {true, "a    b", false, false, "", "a b"},
      {false, "x\ty€z", true, false, "", "x y z"},
      {false, "a\r\nb\rc\nd", false, true, ";", "a;b;c;d"},
      {false, "a\r\nb\rc", false, true, "\n", "a\nb\nc"},
      {false, "a\r\nb", false, false, ";", "a\r\nb"},
      {false, "  ", false, true, ";", ""},
  };
  // collapse turns runs of blanks into one, and clean strips accents and turns a tab or the euro
  // sign into a space. line_breaks replaces each CRLF, CR or LF with line_break, and the result is
  // trimmed in every case.
  for (const Case& c : cases)
    EXPECT_EQ(NormalizeWrittenText(c.collapse, c.text, c.clean, c.line_breaks, c.line_break), c.expected) << c.text;
}

TEST(Signature, ReadsReferenceDigestValueAndCertificate) {
  TDfxXmlDocument doc;
  doc.LoadFromXml(
      "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
      "<SignedInfo><Reference URI=\" #NFe3524 \"><DigestValue> abc= </DigestValue></Reference></SignedInfo>"
      "<SignatureValue>c2ln</SignatureValue><KeyInfo><X509Data><X509Certificate>MIIC\n</X509Certificate>"
      "</X509Data></KeyInfo></Signature></NFe>");
  TSignature signature;
  // IdSignature is not read from XML, so a value set beforehand survives ReadSignature; the URI
  // and DigestValue are trimmed, and the certificate loses its trailing newline.
  signature.IdSignature = " Id=\"kept\"";
  // FindByLocalName finds Signature even though it sits in its own namespace.
  ReadSignature(doc.Root()->Children().FindByLocalName("Signature"), signature);
  EXPECT_EQ(signature.URI, "#NFe3524");
  EXPECT_EQ(signature.DigestValue, "abc=");
  EXPECT_EQ(signature.SignatureValue, "c2ln");
  EXPECT_EQ(signature.X509Certificate, "MIIC");
  EXPECT_EQ(signature.IdSignature, " Id=\"kept\"");

  TSignature untouched;
  untouched.URI = "x";
  // A null node leaves the target as it was rather than clearing it.
  ReadSignature(nullptr, untouched);
  EXPECT_EQ(untouched.URI, "x");

  TSignature copy;
  // Assign copies IdSignature along with the values read from XML.
  copy.Assign(signature);
  EXPECT_EQ(copy.X509Certificate, "MIIC");
  EXPECT_EQ(copy.IdSignature, signature.IdSignature);
}

TEST(Signature, TemplateParsesBackToTheSameValues) {
  TSignature signature;
  signature.URI = "#NFe1";
  signature.DigestValue = "ZGln";
  signature.SignatureValue = "c2ln";
  signature.X509Certificate = "Y2VydA==";
  signature.IdSignatureValue = " Id=\"sv\"";
  // GetXml writes the whole template on one line and puts IdSignatureValue as written into the
  // SignatureValue start tag.
  const std::string xml = signature.GetXml();
  EXPECT_EQ(xml.find('\n'), std::string::npos);
  EXPECT_NE(xml.find("<SignatureValue Id=\"sv\">c2ln</SignatureValue>"), std::string::npos);
  EXPECT_NE(xml.find("<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"), std::string::npos);

  TDfxXmlDocument doc;
  // Parsing the template back shows it is well formed and that ReadSignature recovers each value
  // GetXml wrote.
  doc.LoadFromXml(xml);
  EXPECT_EQ(doc.Root()->NamespaceURI(), "http://www.w3.org/2000/09/xmldsig#");
  TSignature back;
  ReadSignature(doc.Root(), back);
  EXPECT_EQ(back.URI, "#NFe1");
  EXPECT_EQ(back.DigestValue, "ZGln");
  EXPECT_EQ(back.SignatureValue, "c2ln");
  EXPECT_EQ(back.X509Certificate, "Y2VydA==");
}

}  // namespace
