// Authorised NF-e 4.00 documents (nfeProc: signed NFe plus protNFe) of one issuing company, for the
// export benchmark. Each invoice has its own key, recipient, items and values, so the archives
// compress as a real month of invoices would; texts are about 10 KB. The same issuer and number
// always give the same text.
#pragma once

#include <string>

struct TGeneratedNfe {
  std::string Chave;  // the 44-digit access key
  std::string Xml;    // UTF-8, no indentation, as authorised documents travel
};

class NfeXmlGenerator {
 public:
  //! Invoices of the issuer with CNPJ `cnpj` (14 digits, check digits included).
  explicit NfeXmlGenerator(std::string cnpj);

  //! The invoice of number `numero` (1 and up).
  TGeneratedNfe Generate(int numero) const;

  //! The check digit of the first 43 digits of an access key (modulus 11, weights 2 to 9).
  static int KeyCheckDigit(const std::string& first43);
  //! A CNPJ of 14 digits made from the first 12 and its two check digits.
  static std::string CompleteCnpj(const std::string& first12);

 private:
  std::string cnpj_;
  // One signing certificate per issuer, repeated in every invoice as in real documents.
  std::string certificate_;
};
