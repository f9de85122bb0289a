/*
 * Turns a TSignature into the text of an enveloped XML-DSig Signature element, and fills one from
 * a parsed element. GetXml writes a fixed template and slots in the six properties. ReadSignature
 * walks SignedInfo/Reference and KeyInfo/X509Data/X509Certificate with a null-tolerant child
 * lookup, so a missing level just carries null down the chain.
 */
#include "nfe/signature.h"

#include "nfe/node_content.h"

namespace {

// A null parent gives null, which lets lookups chain without a check at each level.
const TDfxXmlNode* ChildByLocalName(const TDfxXmlNode* parent, std::string_view name) {
  return parent ? parent->Children().FindByLocalName(name) : nullptr;
}

std::string TextOf(const TDfxXmlNode* node) { return ReadTypedNodeContent(node, nctText).AsString(); }

// Digests, certificates and URIs never hold markup characters; escaping keeps a stray one from
// breaking the document instead of changing any real value.
std::string Escaped(const std::string& value) {
  // Example: "a<b" becomes "a&lt;b".
  std::string out;
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string TSignature::GetXml() const {
  constexpr const char* kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
  // Only URI, DigestValue, SignatureValue and X509Certificate pass through Escaped; the two Id
  // properties are inserted as written.
  return std::string("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"") + IdSignature + ">" +
         "<SignedInfo>" + "<CanonicalizationMethod Algorithm=\"" + kC14N + "\" />" +
         "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />" +
         "<Reference URI=\"" + Escaped(URI) + "\">" + "<Transforms>" +
         "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />" +
         "<Transform Algorithm=\"" + kC14N + "\" />" + "</Transforms>" +
         "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>" + "<DigestValue>" +
         Escaped(DigestValue) + "</DigestValue>" + "</Reference>" + "</SignedInfo>" + "<SignatureValue" +
         IdSignatureValue + ">" + Escaped(SignatureValue) + "</SignatureValue>" + "<KeyInfo><X509Data>" +
         "<X509Certificate>" + Escaped(X509Certificate) + "</X509Certificate>" + "</X509Data></KeyInfo>" +
         "</Signature>";
}

void ReadSignature(const TDfxXmlNode* node, TSignature& signature) {
  if (!node) return;
  const TDfxXmlNode* reference = ChildByLocalName(ChildByLocalName(node, "SignedInfo"), "Reference");
  signature.URI = ReadAttributeText(reference ? reference->Attributes().Find("URI") : nullptr);
  signature.DigestValue = TextOf(ChildByLocalName(reference, "DigestValue"));
  // SignatureValue is a direct child of Signature, not of SignedInfo.
  signature.SignatureValue = TextOf(ChildByLocalName(node, "SignatureValue"));
  signature.X509Certificate =
      TextOf(ChildByLocalName(ChildByLocalName(ChildByLocalName(node, "KeyInfo"), "X509Data"), "X509Certificate"));
}
