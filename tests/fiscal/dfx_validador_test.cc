/*
 * Exercises TDfxValidador, which checks one document (CNPJ, CPF, UF, CEP or state registration)
 * held in the validator, with the complement carrying the UF that a CEP or a registration must
 * belong to. Tables of cases go through Check, which builds a fresh validator for each case, set
 * not to raise and not to accept blanks, so the boolean from Validar alone gives the verdict. The
 * last two tests keep one validator across several calls. They show that MsgErro reflects the
 * latest call, that an empty document depends on SetPermiteVazio, and that SetRaiseExcept turns a
 * failure into an Exception.
 */
#include "fiscal/dfx_validador.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "foundation/exceptions.h"

namespace {

using ::testing::ThrowsMessage;

// One row of a table: the document kind, the text as typed (dots, dashes, slashes and outer spaces
// are allowed where the validator strips them), the complement (the UF, or empty for kinds that
// take none) and the expected verdict.
struct Case {
  TDfxTipoDocto tipo;
  const char* documento;
  const char* complemento;
  bool valido;
};

// A new validator for each case, so no setting or message carries over between rows. Raising is
// off, so a bad document returns false instead of throwing. Blanks are refused, so an empty
// document counts as invalid.
bool Check(const Case& c) {
  TDfxValidador v;
  v.SetRaiseExcept(false);
  v.SetPermiteVazio(false);
  v.SetTipoDocto(c.tipo);
  v.SetDocumento(c.documento);
  v.SetComplemento(c.complemento);
  return v.Validar();
}

// Walks the half-open range of cases. The failure text shows both the document and the complement,
// because one test holds many rows of the same kind.
void ExpectAll(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c)
    EXPECT_EQ(Check(*c), c->valido) << c->documento << " / " << c->complemento;
}

// The rows show that punctuation and surrounding spaces are stripped before the check digits are
// computed. Letters pass only in upper case and only before the two check digits, which must be
// digits. Length must be exactly fourteen characters once stripped.
TEST(DfxValidador, CNPJByTheReceitaCheckDigits) {
  const Case cases[] = {
      {docCNPJ, "11222333000181", "", true},
      {docCNPJ, "11.222.333/0001-81", "", true},
      {docCNPJ, " 11222333000181 ", "", true},
      // Alphanumeric CNPJ: letters count as their code minus 48.
      {docCNPJ, "12ABC34501DE35", "", true},
      {docCNPJ, "12.ABC.345/01DE-35", "", true},
      {docCNPJ, "11222333000182", "", false},  // second digit wrong
      {docCNPJ, "11222333000191", "", false},  // first digit wrong
      {docCNPJ, "12ABC34501DE36", "", false},
      {docCNPJ, "12abc34501de35", "", false},  // letters are upper case only
      {docCNPJ, "12ABC34501DE3A", "", false},  // check digits are digits
      {docCNPJ, "00000000000000", "", false},  // passes the arithmetic, never issued
      {docCNPJ, "1122233300018", "", false},
      {docCNPJ, "112223330001810", "", false},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

// Besides the two check digits, a number made of one repeated digit is refused even when its
// digits add up. A letter anywhere, first or last, fails.
TEST(DfxValidador, CPFByTheReceitaCheckDigits) {
  const Case cases[] = {
      {docCPF, "52998224725", "", true},
      {docCPF, "529.982.247-25", "", true},
      {docCPF, "12345678909", "", true},
      {docCPF, "52998224724", "", false},
      {docCPF, "52998224735", "", false},
      {docCPF, "11111111111", "", false},  // passes the arithmetic, never issued
      {docCPF, "00000000000", "", false},
      {docCPF, "5299822472", "", false},
      {docCPF, "5299822472A", "", false},
      {docCPF, "A2998224725", "", false},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

// Only these twenty-seven codes pass, and only as exactly two upper-case letters. Lower case, one
// or three characters, an inner space and the foreign code "EX" are all refused.
TEST(DfxValidador, UFIsOneOfTheTwentySevenInUpperCase) {
  for (const char* uf : {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                         "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"})
    EXPECT_TRUE(Check({docUF, uf, "", true})) << uf;
  // Check returns only what Validar says and ignores the valido field, so the expectation for
  // these rows is carried by EXPECT_FALSE itself.
  for (const char* uf : {"EX", "sp", "XX", "S", "SPP", "S P"}) EXPECT_FALSE(Check({docUF, uf, "", false})) << uf;
}

// The complement is the UF whose CEP ranges are checked. The same CEP passes for one state and
// fails for its neighbour: 49000-000 is SE and not BA, 72800-000 is GO and not DF, 68900-000 is AP
// and not PA. A foreign or empty UF refuses every CEP. The dash is optional, but the eight digits
// are not.
TEST(DfxValidador, CEPInTheRangesOfItsUF) {
  const Case cases[] = {
      {docCEP, "01310-100", "SP", true},   {docCEP, "01310100", "SP", true},
      {docCEP, "01310-100", "RJ", false},  {docCEP, "00999-999", "SP", false},
      {docCEP, "19999-999", "SP", true},   {docCEP, "20040-020", "RJ", true},
      {docCEP, "30130-010", "MG", true},   {docCEP, "40000-000", "BA", true},
      {docCEP, "49000-000", "BA", false},  {docCEP, "49000-000", "SE", true},
      {docCEP, "69300-000", "RR", true},   {docCEP, "69300-000", "AM", false},
      {docCEP, "69400-000", "AM", true},   {docCEP, "69900-000", "AC", true},
      {docCEP, "73000-000", "DF", true},   {docCEP, "72800-000", "DF", false},
      {docCEP, "72800-000", "GO", true},   {docCEP, "73700-000", "GO", true},
      {docCEP, "76800-000", "RO", true},   {docCEP, "76800-000", "GO", false},
      {docCEP, "77000-000", "TO", true},   {docCEP, "78899-999", "MT", true},
      {docCEP, "68899-999", "PA", true},   {docCEP, "68900-000", "AP", true},
      {docCEP, "68900-000", "PA", false},  {docCEP, "80010-000", "PR", true},
      {docCEP, "88010-000", "SC", true},   {docCEP, "99999-999", "RS", true},
      {docCEP, "0131010", "SP", false},    {docCEP, "01310-10A", "SP", false},
      {docCEP, "01310-100", "EX", false},  {docCEP, "01310-100", "", false},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

// Each state's own rule is covered by a valid number and by the same number with a changed check
// digit. Where the rule needs it, a number with a right digit but a prefix or company type foreign
// to that state is included too. Punctuation is stripped as for the CNPJ. Some states take more
// than one length: the older PE and RO numbers, nine or ten digits in RN, and MT written with or
// without its leading zeros. The SP rural producer form starts with "P" and has its own layout, so
// the plain-digit version of it fails.
TEST(DfxValidador, StateRegistrationsOfEachStateRule) {
  const Case cases[] = {
      {docInscEst, "0100482300112", "AC", true},
      {docInscEst, "01.004.823/001-12", "AC", true},
      {docInscEst, "0100482300113", "AC", false},
      {docInscEst, "240000048", "AL", true},
      {docInscEst, "240000049", "AL", false},
      {docInscEst, "241000041", "AL", false},  // right digit, but 1 is no company type
      {docInscEst, "999999990", "AM", true},
      {docInscEst, "999999991", "AM", false},
      {docInscEst, "030123459", "AP", true},   // first range: 5 added to the sum
      {docInscEst, "030123458", "AP", false},
      {docInscEst, "030170011", "AP", true},   // second range: 9 added
      {docInscEst, "030170071", "AP", true},   // second range: a digit of 11 becomes 1
      {docInscEst, "030170070", "AP", false},
      {docInscEst, "030200008", "AP", true},   // third range: nothing added
      {docInscEst, "12345663", "BA", true},    // modulus 10
      {docInscEst, "123456-63", "BA", true},
      {docInscEst, "12345664", "BA", false},
      {docInscEst, "61234557", "BA", true},    // modulus 11
      {docInscEst, "61234558", "BA", false},
      {docInscEst, "100000306", "BA", true},   // nine digits
      {docInscEst, "100000316", "BA", false},
      {docInscEst, "060000015", "CE", true},
      {docInscEst, "060000016", "CE", false},
      {docInscEst, "0730000100109", "DF", true},
      {docInscEst, "0730000100108", "DF", false},
      {docInscEst, "999999990", "ES", true},
      {docInscEst, "109876547", "GO", true},
      {docInscEst, "10.987.654-7", "GO", true},
      {docInscEst, "109876548", "GO", false},
      {docInscEst, "129876542", "GO", false},  // right digit, prefix 12 is not of Goiás
      {docInscEst, "101031051", "GO", true},   // remainder 1 inside the published range gives 1
      {docInscEst, "101031050", "GO", false},
      {docInscEst, "102000000", "GO", true},   // remainder 1 outside it gives 0
      {docInscEst, "102000001", "GO", false},
      {docInscEst, "110944020", "GO", true},
      {docInscEst, "110944021", "GO", true},
      {docInscEst, "120000385", "MA", true},
      {docInscEst, "120000386", "MA", false},
      {docInscEst, "0623079040081", "MG", true},
      {docInscEst, "062.307.904/0081", "MG", true},
      {docInscEst, "0623079040082", "MG", false},
      {docInscEst, "0623079040091", "MG", false},
      {docInscEst, "281234566", "MS", true},
      {docInscEst, "281234567", "MS", false},
      {docInscEst, "00130000019", "MT", true},
      {docInscEst, "0013000001-9", "MT", true},
      {docInscEst, "130000019", "MT", true},   // written without the leading zeros
      {docInscEst, "00130000018", "MT", false},
      {docInscEst, "159999995", "PA", true},
      {docInscEst, "159999996", "PA", false},
      {docInscEst, "060000015", "PB", true},
      {docInscEst, "032141840", "PE", true},
      {docInscEst, "032141841", "PE", false},
      {docInscEst, "18100100000049", "PE", true},  // older 14-digit number
      {docInscEst, "18100100000048", "PE", false},
      {docInscEst, "012345679", "PI", true},
      {docInscEst, "012345678", "PI", false},
      {docInscEst, "1234567850", "PR", true},
      {docInscEst, "123.45678-50", "PR", true},
      {docInscEst, "1234567851", "PR", false},
      {docInscEst, "1234567840", "PR", false},
      {docInscEst, "99999993", "RJ", true},
      {docInscEst, "99.999.99-3", "RJ", true},
      {docInscEst, "99999994", "RJ", false},
      {docInscEst, "200400401", "RN", true},
      {docInscEst, "2000400400", "RN", true},  // ten digits
      {docInscEst, "200400402", "RN", false},
      {docInscEst, "00000000625213", "RO", true},
      {docInscEst, "0000000062521-3", "RO", true},
      {docInscEst, "00000000625214", "RO", false},
      {docInscEst, "101625213", "RO", true},   // older nine-digit number
      {docInscEst, "101625214", "RO", false},
      {docInscEst, "240066281", "RR", true},
      {docInscEst, "240066282", "RR", false},
      {docInscEst, "250066283", "RR", false},  // right digit, prefix 25 is not of Roraima
      {docInscEst, "2243658792", "RS", true},
      {docInscEst, "224/3658792", "RS", true},
      {docInscEst, "2243658793", "RS", false},
      {docInscEst, "251040852", "SC", true},
      {docInscEst, "251.040.852", "SC", true},
      {docInscEst, "251040853", "SC", false},
      {docInscEst, "271234563", "SE", true},
      {docInscEst, "271234564", "SE", false},
      {docInscEst, "110042490114", "SP", true},
      {docInscEst, "110.042.490.114", "SP", true},
      {docInscEst, "110042490115", "SP", false},
      {docInscEst, "110042491114", "SP", false},
      {docInscEst, "P-01100424.3/002", "SP", true},  // rural producer
      {docInscEst, "P011004244002", "SP", false},
      {docInscEst, "11004249011A", "SP", false},
      {docInscEst, "29010227836", "TO", true},   // older number with company type 01
      {docInscEst, "29040227836", "TO", false},  // same digits, 04 is no company type
      {docInscEst, "290227836", "TO", true},
      {docInscEst, "290227837", "TO", false},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

// These rules hold in every state. "ISENTO" is accepted in any letter case, but only with a real
// UF. A number is checked by the rule of the UF given and of no other. The UF must be in upper
// case, and a registration of all zeros is refused even though its digits add up.
TEST(DfxValidador, StateRegistrationEdges) {
  const Case cases[] = {
      {docInscEst, "ISENTO", "SP", true},
      {docInscEst, "isento", "MG", true},
      {docInscEst, "ISENTO", "XX", false},       // still needs a real UF
      {docInscEst, "110042490114", "MG", false},  // a São Paulo number is not of Minas Gerais
      {docInscEst, "110042490114", "", false},
      {docInscEst, "110042490114", "sp", false},
      {docInscEst, "00000000", "RJ", false},      // passes the arithmetic, never issued
      {docInscEst, "000000000", "CE", false},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

// A document of only spaces counts as empty. With SetPermiteVazio(true) it passes and leaves no
// message. With SetPermiteVazio(false) it fails, and the message names the document kind.
TEST(DfxValidador, EmptyDocumentFollowsPermiteVazio) {
  TDfxValidador v;
  v.SetTipoDocto(docCNPJ);
  v.SetDocumento("   ");
  v.SetPermiteVazio(true);
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "");
  v.SetPermiteVazio(false);
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "CNPJ não informado");
}

// No SetRaiseExcept call comes before the first failures, and they return false, so raising is off
// by default. A state registration with an unknown UF puts that UF, quoted, after the general
// complaint.
TEST(DfxValidador, MessagesAndRaiseExcept) {
  TDfxValidador v;
  v.SetTipoDocto(docCPF);
  v.SetDocumento("52998224724");
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "CPF inválido");
  v.SetDocumento("52998224725");
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "");  // a success clears the previous complaint

  v.SetTipoDocto(docInscEst);
  v.SetDocumento("110042490114");
  v.SetComplemento("XX");
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "Inscrição Estadual inválida: UF \"XX\" inválida");

  // With raising on, a failing call throws an Exception whose message is exactly the general
  // complaint, with no detail after it. A passing call still returns true.
  v.SetRaiseExcept(true);
  v.SetComplemento("MG");
  EXPECT_THAT([&] { v.Validar(); }, ThrowsMessage<Exception>("Inscrição Estadual inválida"));
  v.SetComplemento("SP");
  EXPECT_TRUE(v.Validar());
}

}  // namespace
