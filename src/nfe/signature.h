// TSignature: the XML-DSig signature of a document as the NF-e carries it (reference URI, digest,
// signature value and certificate), with its reading from a parsed Signature element.
#pragma once

#include <string>

#include "nfe/xml_document.h"

class TSignature {
 public:
  std::string URI;
  std::string DigestValue;
  std::string SignatureValue;
  std::string X509Certificate;
  std::string IdSignature;
  std::string IdSignatureValue;

  //! The fields, listed once, as every group of the model lists its own.
  template <class V>
  static void VisitFields(V& v) {
    v.Field("URI", &TSignature::URI);
    v.Field("DigestValue", &TSignature::DigestValue);
    v.Field("SignatureValue", &TSignature::SignatureValue);
    v.Field("X509Certificate", &TSignature::X509Certificate);
    v.Field("IdSignature", &TSignature::IdSignature);
    v.Field("IdSignatureValue", &TSignature::IdSignatureValue);
  }

  //! Copies the properties of another signature.
  void Assign(const TSignature& source) { *this = source; }
  //! The enveloped-signature template (C14N 1.0, RSA-SHA1, SHA-1 digest) filled with the
  //! properties, on one line; IdSignature and IdSignatureValue are written right after the element
  //! names, so they hold their own leading blank and attribute text.
  std::string GetXml() const;
};

//! Fills URI, DigestValue, SignatureValue and X509Certificate from a Signature element (children
//! found by local name, first match); a null node leaves the signature unchanged. Missing children
//! leave their fields empty.
void ReadSignature(const TDfxXmlNode* node, TSignature& signature);
