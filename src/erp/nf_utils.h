// Invoice helpers of the ERP that reach the database: the XML of an invoice kept outside TNFeNota.
#pragma once

#include <string>

//! The XML the procedure SP_XML_NFE_EXTERNO serves for the invoice, byte for byte as stored; empty
//! when it serves no row.
std::string ObterXmlNFe(int empresa, int id_nota);
