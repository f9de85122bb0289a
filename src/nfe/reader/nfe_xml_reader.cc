// The document walk and the header groups: protocol, identity, ide with its references, the
// parties and places, and the groups that close the NFe element.
#include "nfe/reader/nfe_xml_reader.h"

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/text.h"
#include "nfe/reader/xml_char_refs.h"

namespace {

// Removes the first occurrence of `what`, once.
void RemoveFirst(std::string& text, std::string_view what) {
  // Only the first match is erased; an absent marker leaves the text as it was, and a second
  // occurrence stays in place.
  const size_t at = text.find(what);
  if (at != std::string::npos) text.erase(at, what.size());
}

}  // namespace

// The layout version as a number: "." and "," both read as the decimal separator and only the last
// one counts ("4.00" is 4, "3,10" is 3.1). A text that is no number raises.
double TNFeXmlReader::VersaoDoTexto(const std::string& text) {
  // Every comma becomes a dot, and then only the last dot is kept. For example, "1.234,5" becomes
  // "1.234.5", and dropping every dot but the one at index 5 gives "1234.5".
  std::string t = Trim(text);
  for (char& c : t)
    if (c == ',') c = '.';
  // Without any dot, rfind gives npos, which no index equals, so every character is kept: "4"
  // reads as 4.
  const size_t last = t.rfind('.');
  std::string normalised;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] != '.' || i == last) normalised += t[i];
  long double value = 0;
  if (!TryStrToFloat(normalised, value, SQLFormatSettings()))
    throw EConvertError("'" + text + "' não é um valor numérico válido");
  return static_cast<double>(value);
}

bool TNFeXmlReader::ReadDocument() {
  // Both preconditions are checked before parsing, so a missing destination or empty text raises
  // before any tree is built.
  if (!Destino) throw Exception("Destino não informado, informe a classe [TNFe] de destino.");
  if (Texto.empty()) throw Exception("Arquivo xml da Nfe não carregado.");

  // Loading through LoadDocument lets the items loader take the items while parsing;
  // ReadLoadedDocument then adopts them instead of reading their nodes.
  LoadDocument(Texto);
  return ReadLoadedDocument();
}

bool TNFeXmlReader::ReadLoadedDocument() {
  // Checked again because a caller may load the tree itself and call this method directly.
  if (!Destino) throw Exception("Destino não informado, informe a classe [TNFe] de destino.");
  const TDfxXmlNode* root = Documento().Root();
  if (!root) throw Exception("Arquivo xml da Nfe não carregado.");

  const TDfxXmlNode* nfe = root;
  // Only the two wrapper names carry a protocol; any other root is taken as the NFe element
  // itself.
  if (root->Name() == "nfeProc" || root->Name() == "procNFe") {
    ReadProtocolo(Child(root, "protNFe"));
    nfe = Child(root, "NFe");
  }
  if (!nfe) return true;  // a wrapper that holds only its protocol

  const TDfxXmlNode* infNFe = Child(nfe, "infNFe");
  if (!infNFe) throw Exception("Arquivo xml incorreto.");
  // This must come before every group reader: Versao() reads infNFe.versao, which this call sets,
  // and ReadIde and ReadDest choose their fields by it.
  ReadInfNFeIdentity(infNFe);

  // Ide is read before the items because ReadIPI and AdoptLoadedDet take the default IPI CST from
  // Ide.tpNF.
  ReadIde(Child(infNFe, "ide"));
  ReadEmit(Child(infNFe, "emit"));
  ReadAvulsa(Child(infNFe, "avulsa"));
  ReadDest(Child(infNFe, "dest"));
  ReadLocal(Child(infNFe, "retirada"), Destino->Retirada);
  ReadLocal(Child(infNFe, "entrega"), Destino->Entrega);
  // Each autXML element adds one entry, in document order.
  for (const TDfxXmlNode* aut : infNFe->Children().FindAll("autXML"))
    Destino->autXML.New().CNPJCPF = ReadCNPJorCPF(aut);
  // Items run in document order whether adopted or read from the tree, so the count-based nItem
  // stays the position: with three det elements, the third is 3 either way.
  for (const TDfxXmlNode* det : infNFe->Children().FindAll("det"))
    if (!AdoptLoadedDet(det)) ReadDet(det);
  ReadTotal(Child(infNFe, "total"));
  ReadTransp(Child(infNFe, "transp"));
  // This reader gets infNFe itself rather than one child group.
  ReadCobrPag(infNFe);
  ReadInfIntermed(Child(infNFe, "infIntermed"));
  ReadInfAdic(Child(infNFe, "infAdic"));
  ReadExporta(Child(infNFe, "exporta"));
  ReadCompra(Child(infNFe, "compra"));
  ReadCana(Child(infNFe, "cana"));
  ReadInfRespTec(Child(infNFe, "infRespTec"));
  ReadAgropecuario(Child(infNFe, "agropecuario"));

  // These three groups are children of NFe, beside infNFe, not inside it.
  ReadInfNFeSupl(Child(nfe, "infNFeSupl"));
  ReadInfPAA(Child(nfe, "infPAA"));
  ReadSignature(Child(nfe, "Signature"), Destino->Signature);
  return true;
}

void TNFeXmlReader::ReadProtocolo(const TDfxXmlNode* protNFe) {
  const TDfxXmlNode* node = ChildByLocalName(protNFe, "infProt");
  if (!node) return;
  TProcDFe& proc = Destino->procNFe;
  proc.tpAmb = StrToTDfxTipoAmbienteRaise(Text(node, "tpAmb"));
  proc.verAplic = Text(node, "verAplic");
  proc.chNFe = Text(node, "chNFe");
  proc.dhRecbto = DateTime(node, "dhRecbto", nctDateTime);
  proc.nProt = Text(node, "nProt");
  proc.digVal = Text(node, "digVal");
  proc.cStat = Int(node, "cStat");
  proc.xMotivo = Text(node, "xMotivo");
  proc.cMsg = Int(node, "cMsg");
  proc.xMsg = Text(node, "xMsg");
}

void TNFeXmlReader::ReadInfNFeIdentity(const TDfxXmlNode* infNFe) {
  // Id and versao are both required; either one missing raises before any header group is filled.
  const TDfxXmlAttribute* id = infNFe->Attributes().Find("Id");
  if (!id) throw Exception("Não encontrei o atributo: Id");
  Destino->infNFe.Id = id->Value();
  const TDfxXmlAttribute* versao = infNFe->Attributes().Find("versao");
  if (!versao) throw Exception("Não encontrei o atributo: versao");
  // A versao that is no number raises EConvertError from VersaoDoTexto.
  Destino->infNFe.versao = VersaoDoTexto(std::string(versao->Value()));
}

void TNFeXmlReader::ReadIde(const TDfxXmlNode* node) {
  if (!node) return;
  TIde& ide = Destino->Ide;
  ide.cUF = Int(node, "cUF");
  ide.cNF = Int(node, "cNF");
  if (ide.cNF == 0) ide.cNF = -2;  // an all-zero code stands apart from a real number
  ide.natOp = Text(node, "natOp");
  ide.indPag = StrToTdfxIndicadorPagamento(Text(node, "indPag"));
  ide.mod = Int(node, "mod");
  ide.serie = Int(node, "serie");
  ide.nNF = Int(node, "nNF");
  // From layout 3 on, the dates carry their time (dhEmi, dhSaiEnt). Older layouts split the date
  // from hSaiEnt, so 3.1 reads dhEmi while 2.0 reads dEmi, dSaiEnt and hSaiEnt.
  if (Versao() >= 3) {
    ide.dEmi = DateTime(node, "dhEmi", nctDateTime);
    ide.dSaiEnt = DateTime(node, "dhSaiEnt", nctDateTime);
  } else {
    ide.dEmi = DateTime(node, "dEmi", nctDate);
    ide.dSaiEnt = DateTime(node, "dSaiEnt", nctDate);
    ide.hSaiEnt = DateTime(node, "hSaiEnt", nctTime);
  }
  ide.dPrevEntrega = DateTime(node, "dPrevEntrega", nctDate);
  ide.tpNF = StrToTTipoNFeRaise(Text(node, "tpNF"));
  if (Versao() >= 3) ide.idDest = StrToTidDest(Text(node, "idDest"));
  ide.cMunFG = Int(node, "cMunFG");
  ide.cMunFGIBS = Int(node, "cMunFGIBS");
  ide.tpImp = StrToTDfxTipoImpressaoRaise(Text(node, "tpImp"));
  ide.tpEmis = StrToTDfxTipoEmissaoRaise(Text(node, "tpEmis"));
  ide.cDV = Int(node, "cDV");
  ide.tpAmb = StrToTDfxTipoAmbienteRaise(Text(node, "tpAmb"));
  ide.finNFe = StrToTfinNFe(Text(node, "finNFe"));
  // The debit and credit note types are read only from version 4 on; an older document leaves them
  // untouched.
  if (Versao() >= 4) {
    ide.tpNFDebito = StrToTtpNFDebito(Text(node, "tpNFDebito"));
    ide.tpNFCredito = StrToTtpNFCredito(Text(node, "tpNFCredito"));
  }
  if (Versao() >= 3) {
    ide.indFinal = StrToTindFinal(Text(node, "indFinal"));
    ide.indPres = StrToTindPres(Text(node, "indPres"));
  }
  if (Versao() >= 4) ide.indIntermed = StrToTindIntermed(Text(node, "indIntermed"));
  ide.procEmi = StrToTDfxProcessoEmissaoRaise(Text(node, "procEmi"));
  ide.verProc = Text(node, "verProc");
  ide.dhCont = DateTime(node, "dhCont", nctDateTime);
  ide.xJust = Text(node, "xJust");
  ide.cIndOp = Text(node, "cIndOp");
  // Every NFref element adds one reference, in document order.
  for (const TDfxXmlNode* ref : node->Children().FindAll("NFref")) ReadNFref(ref);
  ReadgCompraGov(Child(node, "gCompraGov"), ide.gCompraGov);
  ReadgPagAntecipado(Child(node, "gPagAntecipado"), ide.gPagAntecipado);
}

void TNFeXmlReader::ReadNFref(const TDfxXmlNode* node) {
  // The item is created before its children are looked at, so an NFref holding none of the known
  // references still adds an empty entry.
  TNFrefCollectionItem& item = Destino->Ide.NFref.New();
  item.refNFe = Text(node, "refNFe");
  item.refNFeSig = Text(node, "refNFeSig");
  if (const TDfxXmlNode* ref = Child(node, "refNF")) {
    item.refNF.cUF = Int(ref, "cUF");
    item.refNF.AAMM = Text(ref, "AAMM", nctCodeText);
    item.refNF.CNPJ = Text(ref, "CNPJ");
    item.refNF.mod = Int(ref, "mod");
    item.refNF.serie = Int(ref, "serie");
    item.refNF.nNF = Int(ref, "nNF");
  }
  if (const TDfxXmlNode* ref = Child(node, "refNFP")) {
    item.refNFP.cUF = Int(ref, "cUF");
    item.refNFP.AAMM = Text(ref, "AAMM", nctCodeText);
    item.refNFP.CNPJCPF = ReadCNPJorCPF(ref);
    item.refNFP.IE = Text(ref, "IE", nctCodeText);
    // mod goes through Int, so "04" is stored as "4".
    item.refNFP.mod = std::to_string(Int(ref, "mod"));
    item.refNFP.serie = Int(ref, "serie");
    item.refNFP.nNF = Int(ref, "nNF");
  }
  item.refCTe = Text(node, "refCTe");
  if (const TDfxXmlNode* ref = Child(node, "refECF")) {
    item.refECF.mod = StrToTmodECF(Text(ref, "mod"));
    item.refECF.nECF = Text(ref, "nECF");
    item.refECF.nCOO = Text(ref, "nCOO");
  }
}

namespace {

// The layout lets an address in Brazil leave its country out.
template <typename TEndereco>
void DefaultCountry(TEndereco& ender) {
  // Only an empty code or name is filled: a country written in the address is kept.
  if (ender.cPais == 0) ender.cPais = 1058;
  if (ender.xPais.empty()) ender.xPais = "BRASIL";
}

}  // namespace

void TNFeXmlReader::ReadEmit(const TDfxXmlNode* node) {
  if (!node) return;
  TEmit& emit = Destino->Emit;
  emit.CNPJCPF = ReadCNPJorCPF(node);
  emit.xNome = Text(node, "xNome");
  emit.xFant = Text(node, "xFant");
  emit.IE = Text(node, "IE");
  emit.IEST = Text(node, "IEST");
  emit.IM = Text(node, "IM");
  emit.CNAE = Text(node, "CNAE");
  emit.CRT = StrToCRT(Text(node, "CRT"));
  emit.ISUFEmit = Text(node, "ISUFEmit");
  if (const TDfxXmlNode* ender = Child(node, "enderEmit")) {
    ReadEnderFields(ender, emit.enderEmit);
    // This runs after ReadEnderFields so that the defaults only fill what the address left empty.
    DefaultCountry(emit.enderEmit);
  }
}

void TNFeXmlReader::ReadAvulsa(const TDfxXmlNode* node) {
  if (!node) return;
  TAvulsa& a = Destino->Avulsa;
  a.CNPJ = Text(node, "CNPJ");
  a.xOrgao = Text(node, "xOrgao");
  a.matr = Text(node, "matr");
  a.xAgente = Text(node, "xAgente");
  a.fone = Text(node, "fone");
  a.UF = Text(node, "UF");
  a.nDAR = Text(node, "nDAR");
  a.dEmi = DateTime(node, "dEmi", nctDate);
  a.vDAR = Money(node, "vDAR");
  a.repEmi = Text(node, "repEmi");
  a.dPag = DateTime(node, "dPag", nctDate);
}

void TNFeXmlReader::ReadDest(const TDfxXmlNode* node) {
  TDest& dest = Destino->Dest;
  if (!node) {
    // No recipient (a consumer's NFC-e): a non-contributor.
    dest.indIEDest = StrToTindIEDestRaise("9");
    return;
  }
  // This and the text fields below are read as written, while xNome below goes through
  // DecodeXmlCharRefs, as a local's name does.
  dest.CNPJCPF = ReadCNPJorCPF(node);
  // idEstrangeiro, indIEDest and IM are read only from layout 3 on.
  if (Versao() >= 3) dest.idEstrangeiro = Text(node, "idEstrangeiro");
  dest.xNome = DecodeXmlCharRefs(Text(node, "xNome"));
  if (Versao() >= 3) dest.indIEDest = StrToTindIEDestRaise(Text(node, "indIEDest"));
  dest.IE = Text(node, "IE");
  dest.ISUF = Text(node, "ISUF");
  if (Versao() >= 3) dest.IM = Text(node, "IM");
  dest.email = Text(node, "email");
  if (const TDfxXmlNode* ender = Child(node, "enderDest")) {
    ReadEnderFields(ender, dest.enderDest);
    DefaultCountry(dest.enderDest);
  }
}

template <typename TEnder>
void TNFeXmlReader::ReadEnderFields(const TDfxXmlNode* node, TEnder& e) {
  // Every field is read from the node given: for ReadLocal that is the local group itself, whose
  // address fields stand flat beside CNPJ or CPF.
  e.xLgr = Text(node, "xLgr");
  e.nro = Text(node, "nro");
  e.xCpl = Text(node, "xCpl");
  e.xBairro = Text(node, "xBairro");
  e.cMun = Int(node, "cMun");
  e.xMun = Text(node, "xMun");
  e.UF = Text(node, "UF");
  e.CEP = Int(node, "CEP");
  e.cPais = Int(node, "cPais");
  e.xPais = Text(node, "xPais");
  e.fone = Text(node, "fone");
}

template <typename TLocal>
void TNFeXmlReader::ReadLocal(const TDfxXmlNode* node, TLocal& local) {
  if (!node) return;
  local.CNPJCPF = ReadCNPJorCPF(node);
  local.xNome = DecodeXmlCharRefs(Text(node, "xNome"));
  // The address is read from the same node as the name, since retirada and entrega have no inner
  // address group.
  ReadEnderFields(node, local);
  local.email = Text(node, "email");
  local.IE = Text(node, "IE");
}

void TNFeXmlReader::ReadInfNFeSupl(const TDfxXmlNode* node) {
  if (!node) return;
  std::string qr = Text(node, "qrCode");
  // Some issuers escape the CDATA section, so its markers reach the parsed text.
  RemoveFirst(qr, "<![CDATA[");
  // Each marker is removed once, so a code that only opens a CDATA section loses only that
  // opening.
  RemoveFirst(qr, "]]>");
  Destino->infNFeSupl.qrCode = std::move(qr);
  Destino->infNFeSupl.urlChave = Text(node, "urlChave");
}

void TNFeXmlReader::ReadInfPAA(const TDfxXmlNode* node) {
  if (!node) return;
  TinfPAA& paa = Destino->infPAA;
  paa.CNPJPAA = Text(node, "CNPJPAA");
  // The signature value and key are read only through PAASignature and then RSAKeyValue; when
  // either is absent, the fields under it keep their values.
  if (const TDfxXmlNode* sig = Child(node, "PAASignature")) {
    paa.SignatureValue = Text(sig, "SignatureValue");
    if (const TDfxXmlNode* key = Child(sig, "RSAKeyValue")) {
      paa.Modulus = Text(key, "Modulus");
      paa.Exponent = Text(key, "Exponent");
    }
  }
}
