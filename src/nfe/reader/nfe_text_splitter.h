// Splitting one stored text into the NF-e documents it holds: its markup is walked to find each
// nfeProc, procNFe or bare NFe element by local name and namespace, whatever prefix the issuer's
// system wrote. The walk also tells where the text stops being well-formed, so that a cut text is
// never read in part. Every view handed out points into the text given, which must outlive it.
#pragma once

#include <string_view>
#include <vector>

struct TSeparacaoNFe {
  //! The complete documents in text order: each nfeProc, procNFe or bare NFe element (in the NF-e
  //! namespace or in none) with everything inside it. Text between them is not kept.
  std::vector<std::string_view> Documentos;
  //! Empty when the whole text is well-formed. Otherwise the rest of the text from where the broken
  //! part begins: the document (or other element) that never closed properly, or the broken markup
  //! itself; parsing it raises the parser's own error.
  std::string_view Malformado;
  //! Whether Malformado begins with a document element.
  bool MalformadoEhDocumento = false;
};

//! The documents of a text prepared by PrepararTextoNFe (dfx_nfe.h), and where it stops being
//! well-formed.
TSeparacaoNFe SepararDocumentosNFe(std::string_view texto);
