// The NF-e component and its document set: the door through which stored NF-e XML becomes TNFe
// documents. TDfxNFe owns its configuration and its set; the set owns its entries, each entry its
// document and its reader. Documents handed out live until the set is cleared or destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nfe/dfe_conversao.h"
#include "nfe/dfx_exception.h"
#include "nfe/nfe.h"
#include "nfe/nfe_conversao.h"
#include "nfe/reader/nfe_text_splitter.h"
#include "nfe/reader/nfe_xml_reader.h"

KRO_DECLARE_EXCEPTION(EDfxNFeException, EDfxException);

enum TdfxVersaoQrCode : uint8_t { veqr000, veqr100, veqr200, veqr300 };
enum TForcarGeracaoTag : uint8_t { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };

//! The general NF-e settings; every new document entry takes its model, version, environment and
//! emission type from here.
struct TGeralConfNFe {
  TdfxModeloDF ModeloDF = moNFe;
  int ModeloDFCodigo = 55;
  TdfxVersaoDF VersaoDF = ve400;
  bool AtualizarXMLCancelado = false;
  std::string IdCSC;
  std::string CSC;
  TdfxVersaoQrCode VersaoQRCode = veqr200;
  bool CamposFatObrigatorios = true;
  TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
  TForcarGeracaoTag ForcarGerarTagRejeicao906 = fgtNunca;
  TDfxTipoEmissao FormaEmissao = teNormal;
};

struct TWebServicesConf {
  TDfxTipoAmbiente Ambiente = taHomologacao;
  std::string NomeRecursoServicos = "DfxNFeServicos";
};

class TConfiguracoesNFe {
 public:
  TGeralConfNFe Geral;
  TWebServicesConf WebServices;
  std::string SecaoIni = "NFe";
};

class TDfxNFe;
class TNotasFiscais;

//! One document of the set: its text (UTF-8 with declaration), the parsed TNFe and the reader.
class NotaFiscal {
 public:
  //! A new entry whose document holds the defaults of `configuracoes` (which must outlive it).
  explicit NotaFiscal(const TConfiguracoesNFe& configuracoes);
  NotaFiscal(const NotaFiscal&) = delete;
  NotaFiscal& operator=(const NotaFiscal&) = delete;

  TNFe& NFe() { return *nfe_; }
  const std::string& TextoXML() const { return texto_xml_; }
  //! TextoXML when the document is signed, else empty.
  const std::string& TextoXMLAssinado() const;

  //! Keeps the text and reads it into NFe(); the reader's failures pass through. True when it returns.
  bool InterpretarXML(std::string_view texto);
  //! Keeps a document's text as UTF-8 with the UTF-8 declaration in front.
  void GuardarTextoXML(std::string_view texto);

 private:
  friend class TNotasFiscais;
  //! InterpretarXML for a document the set has already turned into UTF-8 without declaration.
  void InterpretarDocumento(std::string_view documento);
  //! InterpretarDocumento for a whole text the splitter has not walked: false, with nothing read,
  //! when the text is not one well-formed document element of the NF-e namespace (or of none).
  bool InterpretarTextoUnico(std::string_view texto);
  void GuardarDocumento(std::string_view documento);
  void GuardarAssinado();

  std::unique_ptr<TNFe> nfe_;
  std::unique_ptr<TNFeXmlReader> leitor_;
  const TConfiguracoesNFe& configuracoes_;
  std::string texto_xml_;
  bool assinado_ = false;
};

class TNotasFiscais {
 public:
  //! *owner must outlive the set (the component owns it).
  explicit TNotasFiscais(TDfxNFe& owner);
  TNotasFiscais(const TNotasFiscais&) = delete;
  TNotasFiscais& operator=(const TNotasFiscais&) = delete;
  ~TNotasFiscais();

  int Count() const { return static_cast<int>(items_.size()); }
  //! The entry at a 0-based index; EListError "List index out of bounds (n)" outside the set.
  NotaFiscal& Items(int index);
  NotaFiscal& GetItem(int index) { return Items(index); }
  //! A new entry with an empty document, appended at the end.
  NotaFiscal& Add();
  //! Frees every entry, the last one first.
  void Clear();

  //! Appends one entry per NF-e document of `texto` (nfeProc, procNFe or bare NFe, found by local
  //! name and namespace), in text order, and reads each. Returns Count() > 0. A text holding no
  //! document appends nothing. A text that is not well-formed raises the parser's error with its
  //! position, and one that holds a code outside its table the reader's; the entries appended
  //! before the failure, the failing document's included, stay. Regeneration of the XML is not
  //! available here: `regerar` must be false.
  bool CarregarDeTexto(std::string_view texto, bool regerar = false);

 private:
  [[noreturn]] void RecusarMalformado(const TSeparacaoNFe& separacao);
  TDfxNFe& owner_;
  std::vector<std::unique_ptr<NotaFiscal>> items_;
};

//! The NF-e component: configuration and document set.
class TDfxNFe {
 public:
  TDfxNFe();
  TDfxNFe(const TDfxNFe&) = delete;
  TDfxNFe& operator=(const TDfxNFe&) = delete;
  ~TDfxNFe();

  TConfiguracoesNFe& Configuracoes() { return *configuracoes_; }
  TNotasFiscais& Notas() { return *notas_; }

 private:
  std::unique_ptr<TConfiguracoesNFe> configuracoes_;
  std::unique_ptr<TNotasFiscais> notas_;
};

//! The text prepared for splitting: without a byte-order mark and the first declaration, in UTF-8.
//! Text that is valid UTF-8 is taken as UTF-8 whatever it declares; any other text is Windows-1252.
//! The result views `texto` or `armazenamento` (filled when a converted or edited copy is needed).
std::string_view PrepararTextoNFe(std::string_view texto, std::string& armazenamento);
