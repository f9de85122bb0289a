// TNFeXmlReader: fills one TNFe from the text of one NF-e document, a bare NFe or an nfeProc /
// procNFe wrapper with its authorisation protocol. Every group of the layout up to 4.00 with the
// tax-reform groups is read; what a group requires follows the document's own layout version.
// The reader catches nothing: a malformed document or a code outside its table raises, and the
// fields read before the failure keep their values.
#pragma once

#include <memory>
#include <string_view>

#include "nfe/nfe.h"
#include "nfe/reader/dfe_rtc_xml_reader.h"

class TNFeXmlReader : public TDFeRTCXmlReader {
 public:
  //! *destino must outlive the reader; it is filled, never owned.
  explicit TNFeXmlReader(TNFe* destino);
  ~TNFeXmlReader() override;

  TNFe* Destino;

  //! Parses Texto and reads it into *Destino; true whenever it returns.
  bool ReadDocument() override;
  //! Parses `texto` (which must outlive the tree) into Documento() as TDfxXmlDocument::LoadFromXml
  //! does, with the same errors, the items' content taken from the parser's events into the
  //! model's form instead of the tree; ReadLoadedDocument then reads them as it reads their nodes.
  void LoadDocument(std::string_view texto);
  //! Reads into *Destino the tree that Documento() already holds (Texto parsed by the caller);
  //! true whenever it returns. The items LoadDocument took are moved into *Destino, so a load is
  //! read once.
  bool ReadLoadedDocument();

 private:
  // Fills the items from the parser's events (nfe_xml_reader_det.cc).
  class TCargaItens;
  std::unique_ptr<TCargaItens> carga_itens_;
  //! The layout version written in `text` ("4.00" is 4, "3,10" is 3.1); EConvertError otherwise.
  static double VersaoDoTexto(const std::string& text);
  //! The item `det` as the items' loader took it, moved into *Destino; false when it took none.
  bool AdoptLoadedDet(const TDfxXmlNode* det);

  // Document walk and header groups.
  void ReadProtocolo(const TDfxXmlNode* protNFe);
  void ReadInfNFeIdentity(const TDfxXmlNode* infNFe);
  void ReadIde(const TDfxXmlNode* node);
  void ReadNFref(const TDfxXmlNode* node);
  void ReadEmit(const TDfxXmlNode* node);
  void ReadAvulsa(const TDfxXmlNode* node);
  void ReadDest(const TDfxXmlNode* node);
  template <typename TLocal>
  void ReadLocal(const TDfxXmlNode* node, TLocal& local);
  //! The street, number, district, city, state, postal code, country and phone of an address group.
  template <typename TEnder>
  void ReadEnderFields(const TDfxXmlNode* node, TEnder& ender);
  void ReadInfNFeSupl(const TDfxXmlNode* node);
  void ReadInfPAA(const TDfxXmlNode* node);

  // Items.
  void ReadDet(const TDfxXmlNode* node);
  void ReadProd(const TDfxXmlNode* node, TProd& prod);
  void ReadDI(const TDfxXmlNode* node, TDICollectionItem& di);
  void ReadComb(const TDfxXmlNode* node, TComb& comb);
  void ReadImposto(const TDfxXmlNode* node, TImposto& imposto);
  void ReadICMS(const TDfxXmlNode* node, TICMS& icms);
  void ReadIPI(const TDfxXmlNode* node, TIPI& ipi);
  //! PIS or COFINS (`imposto`) from whichever of its variants (Aliq, Qtde, NT, Outr) the item has.
  template <class TGrupo>
  void ReadPISCOFINS(const TDfxXmlNode* node, std::string_view imposto, TGrupo& grupo);
  void ReadISSQN(const TDfxXmlNode* node, TISSQN& issqn);

  // Totals, transport, billing and the closing groups.
  void ReadTotal(const TDfxXmlNode* node);
  void ReadTransp(const TDfxXmlNode* node);
  void ReadCobrPag(const TDfxXmlNode* infNFe);
  void ReadDetPag(const TDfxXmlNode* node);
  void ReadInfIntermed(const TDfxXmlNode* node);
  void ReadInfAdic(const TDfxXmlNode* node);
  void ReadExporta(const TDfxXmlNode* node);
  void ReadCompra(const TDfxXmlNode* node);
  void ReadCana(const TDfxXmlNode* node);
  void ReadInfRespTec(const TDfxXmlNode* node);
  void ReadAgropecuario(const TDfxXmlNode* node);

  //! The layout version of the document being read (4.00 reads as 4).
  double Versao() const { return Destino->infNFe.versao; }
};
