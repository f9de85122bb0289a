#include "nfe/reader/dfx_nfe.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "foundation/text.h"
#include "nfe/xml_document.h"

namespace {

constexpr std::string_view kDeclaracaoUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
// The elements that hold one document each, by local name (as the splitter finds them).
constexpr std::string_view kElementosDocumento[] = {"nfeProc", "procNFe", "NFe"};

bool EhBrancoXml(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A stored text is nearly always one document and nothing else around it. Such a text is read
// straight away: the parse of the document checks all of it, so the splitter's walk over the same
// markup is spared. This returns the text without its surrounding blanks when it starts with a
// document element's start tag and ends with that element's end tag; otherwise (a prolog left,
// other elements, a cut) empty, and the text goes to the splitter. Whether it really is one
// well-formed document, in the right namespace, only its parse can tell.
std::string_view CandidatoDocumentoUnico(std::string_view texto) {
  while (!texto.empty() && EhBrancoXml(texto.front())) texto.remove_prefix(1);
  while (!texto.empty() && EhBrancoXml(texto.back())) texto.remove_suffix(1);
  if (texto.size() < 4 || texto[0] != '<' || texto.back() != '>') return {};
  size_t fim_nome = 1;
  while (fim_nome < texto.size() && !EhBrancoXml(texto[fim_nome]) && texto[fim_nome] != '/' && texto[fim_nome] != '>' &&
         texto[fim_nome] != '<')
    ++fim_nome;
  const std::string_view nome = texto.substr(1, fim_nome - 1);
  const size_t dois_pontos = nome.find(':');
  const std::string_view local = dois_pontos == std::string_view::npos ? nome : nome.substr(dois_pontos + 1);
  bool documento = false;
  for (std::string_view elemento : kElementosDocumento) documento = documento || local == elemento;
  if (!documento) return {};
  // The end tag: "</" name, blanks allowed before its ">".
  size_t fim = texto.size() - 1;
  while (fim > 0 && EhBrancoXml(texto[fim - 1])) --fim;
  if (fim < nome.size() + 2 + fim_nome || texto.substr(fim - nome.size() - 2, 2) != "</" ||
      texto.substr(fim - nome.size(), nome.size()) != nome)
    return {};
  return texto;
}

// Whether the text's own declaration (within its first 50 characters) names UTF-8.
bool DeclaraUtf8(std::string_view texto) {
  const std::string inicio = LowerCase(texto.substr(0, 50));
  const size_t encoding = inicio.find("encoding");
  const size_t utf8 = inicio.find("utf-8");
  return encoding != std::string::npos && utf8 != std::string::npos && encoding < utf8;
}

// Whether the bytes are UTF-8. A multi-byte sequence holds no ASCII byte, so only the stretches
// between ASCII bytes need checking, and the ASCII runs are skipped eight bytes at a time.
bool EhUtf8(std::string_view texto) {
  const char* p = texto.data();
  const char* const fim = p + texto.size();
  while (p < fim) {
    while (fim - p >= 8) {
      uint64_t bloco;
      std::memcpy(&bloco, p, 8);
      if (bloco & 0x8080808080808080ULL) break;
      p += 8;
    }
    while (p < fim && static_cast<unsigned char>(*p) < 0x80) ++p;
    const char* inicio = p;
    while (p < fim && static_cast<unsigned char>(*p) >= 0x80) ++p;
    if (p != inicio && !utf8::IsValid(std::string_view(inicio, static_cast<size_t>(p - inicio)))) return false;
  }
  return true;
}

// Removes the text's first processing instruction ("<?" up to the first "?>" after it).
void RemoverDeclaracaoDe(std::string& texto) {
  const size_t inicio = texto.find("<?");
  if (inicio == std::string::npos) return;
  const size_t fim = texto.find("?>", inicio + 2);
  if (fim != std::string::npos) texto.erase(inicio, fim + 2 - inicio);
}

std::string RemoverDeclaracao(std::string_view texto) {
  std::string out(texto);
  RemoverDeclaracaoDe(out);
  return out;
}

// Whether the text holds a signature element, in any letter case. Every tag's "<" is a candidate,
// and a document has thousands: they are found eight bytes at a time instead of one call each. The
// walk runs from the end, where a signed document keeps its signature (only the protocol follows
// it), so a signed text is answered after its last kilobyte or two.
bool Assinado(std::string_view texto) {
  constexpr std::string_view kAssinatura = "<signature";
  const auto assinatura_em = [&](size_t at) {
    return texto[at] == '<' && texto.size() - at >= kAssinatura.size() && (texto[at + 1] | 0x20) == 's' &&
           SameText(texto.substr(at, kAssinatura.size()), kAssinatura);
  };
  constexpr uint64_t kUns = 0x0101010101010101ULL;
  size_t fim = texto.size();
  for (; fim >= 8; fim -= 8) {
    const size_t at = fim - 8;
    uint64_t bloco;
    std::memcpy(&bloco, texto.data() + at, 8);
    const uint64_t x = bloco ^ (kUns * '<');
    // A high bit for each byte that is "<" (and perhaps some after one, which the check refuses).
    for (uint64_t menores = (x - kUns) & ~x & (kUns << 7); menores != 0; menores &= menores - 1)
      if (assinatura_em(at + static_cast<size_t>(std::countr_zero(menores) >> 3))) return true;
  }
  for (size_t at = 0; at < fim; ++at)
    if (assinatura_em(at)) return true;
  return false;
}

}  // namespace

std::string_view PrepararTextoNFe(std::string_view texto, std::string& armazenamento) {
  if (texto.size() > 2 && texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  // Decoded once: valid UTF-8 stays as it is whatever the declaration says, so that a document
  // without one is not taken for Windows-1252 and converted a second time.
  std::string_view preparado = texto;
  if (!EhUtf8(texto)) {
    armazenamento = Win1252ToUtf8(texto);
    preparado = armazenamento;
  }
  const size_t inicio = preparado.find("<?");
  if (inicio == std::string_view::npos) return preparado;
  const size_t fim = preparado.find("?>", inicio + 2);
  if (fim == std::string_view::npos) return preparado;
  if (inicio == 0) return preparado.substr(fim + 2);  // the usual place: no copy needed
  if (preparado.data() != armazenamento.data()) armazenamento = std::string(preparado);
  armazenamento.erase(inicio, fim + 2 - inicio);
  return armazenamento;
}

// NotaFiscal -----------------------------------------------------------------------------------------

NotaFiscal::NotaFiscal(const TConfiguracoesNFe& configuracoes)
    : nfe_(std::make_unique<TNFe>()),
      leitor_(std::make_unique<TNFeXmlReader>(nfe_.get())),
      configuracoes_(configuracoes) {
  TNFe& nfe = *nfe_;
  nfe.Ide.tpNF = StrToTTipoNFeRaise("1");
  nfe.Ide.indPag = StrToTdfxIndicadorPagamento("0");
  nfe.Ide.verProc = "DfxNFe";
  nfe.Emit.enderEmit.xPais = "BRASIL";
  nfe.Emit.enderEmit.cPais = 1058;
  nfe.Emit.enderEmit.nro = "SEM NUMERO";
  nfe.Dest.enderDest.xPais = "BRASIL";
  nfe.Dest.enderDest.cPais = 1058;
  nfe.Ide.mod = StrToIntDef(TdfxModeloDFToStr(configuracoes_.Geral.ModeloDF), 0);
  nfe.infNFe.versao = TdfxVersaoDFToDbl(configuracoes_.Geral.VersaoDF);
  nfe.Ide.tpAmb = configuracoes_.WebServices.Ambiente;
  nfe.Ide.tpEmis = configuracoes_.Geral.FormaEmissao;
}

bool NotaFiscal::InterpretarXML(std::string_view texto) {
  GuardarTextoXML(texto);
  leitor_->Texto = texto_xml_;
  leitor_->ReadDocument();
  return true;
}

void NotaFiscal::GuardarTextoXML(std::string_view texto) {
  if (!EhUtf8(texto)) {
    texto_xml_ = std::string(kDeclaracaoUtf8) + Win1252ToUtf8(RemoverDeclaracao(texto));
  } else if (DeclaraUtf8(texto)) {
    texto_xml_ = std::string(texto);
  } else {
    texto_xml_ = std::string(kDeclaracaoUtf8) + RemoverDeclaracao(texto);
  }
  GuardarAssinado();
}

void NotaFiscal::GuardarAssinado() { assinado_ = Assinado(texto_xml_); }

const std::string& NotaFiscal::TextoXMLAssinado() const {
  static const std::string kVazio;
  return assinado_ ? texto_xml_ : kVazio;
}

void NotaFiscal::GuardarDocumento(std::string_view documento) {
  // The set has already decoded the text and removed its declaration: only the prefix is missing.
  texto_xml_.reserve(kDeclaracaoUtf8.size() + documento.size());
  texto_xml_.assign(kDeclaracaoUtf8);
  texto_xml_.append(documento);
  GuardarAssinado();
}

void NotaFiscal::InterpretarDocumento(std::string_view documento) {
  GuardarDocumento(documento);
  leitor_->Texto = texto_xml_;
  leitor_->ReadDocument();
}

bool NotaFiscal::InterpretarTextoUnico(std::string_view texto) {
  GuardarDocumento(texto);
  // Parsed from the entry's own text, which lives as long as the reader's tree: no copy for the reader.
  TDfxXmlDocument& arvore = leitor_->Documento();
  try {
    leitor_->LoadDocument(texto_xml_);
  } catch (const EDfxXmlException&) {
    return false;
  }
  // An element of that name in another namespace is no document: the splitter looks inside it.
  const std::string_view uri = arvore.Root()->NamespaceURI();
  if (!uri.empty() && uri != kNamespaceNFe) return false;
  leitor_->ReadLoadedDocument();
  return true;
}

// TNotasFiscais --------------------------------------------------------------------------------------

TNotasFiscais::TNotasFiscais(TDfxNFe& owner) : owner_(owner) {}

TNotasFiscais::~TNotasFiscais() { Clear(); }

NotaFiscal& TNotasFiscais::Items(int index) {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *items_[static_cast<size_t>(index)];
}

NotaFiscal& TNotasFiscais::Add() {
  items_.push_back(std::make_unique<NotaFiscal>(owner_.Configuracoes()));
  return *items_.back();
}

void TNotasFiscais::Clear() {
  while (!items_.empty()) items_.pop_back();
}

bool TNotasFiscais::CarregarDeTexto(std::string_view texto, bool regerar) {
  if (regerar) throw EDfxNFeException("Regeneração do XML não disponível neste sistema.");
  std::string armazenamento;
  const std::string_view preparado = PrepararTextoNFe(texto, armazenamento);
  const std::string_view unico = CandidatoDocumentoUnico(preparado);
  if (!unico.empty()) {
    if (Add().InterpretarTextoUnico(unico)) return true;
    items_.pop_back();  // not one document after all: nothing of it was read
  }
  const TSeparacaoNFe separacao = SepararDocumentosNFe(preparado);
  for (std::string_view documento : separacao.Documentos) Add().InterpretarDocumento(documento);
  if (!separacao.Malformado.empty()) RecusarMalformado(separacao);
  return Count() > 0;
}

// A text cut short or otherwise broken is never read in part: the parser is given the broken part so
// that it names what is wrong and where. A broken document gets its entry, as a document that fails
// in the reader does.
void TNotasFiscais::RecusarMalformado(const TSeparacaoNFe& separacao) {
  if (separacao.MalformadoEhDocumento) {
    Add().InterpretarDocumento(separacao.Malformado);
  } else {
    TDfxXmlDocument documento;
    documento.LoadFromXml(separacao.Malformado);
  }
  throw EDfxXmlException("Documento XML incompleto ou mal formado.");
}

// TDfxNFe --------------------------------------------------------------------------------------------

TDfxNFe::TDfxNFe()
    : configuracoes_(std::make_unique<TConfiguracoesNFe>()),
      notas_(std::make_unique<TNotasFiscais>(*this)) {}

TDfxNFe::~TDfxNFe() { notas_.reset(); }
