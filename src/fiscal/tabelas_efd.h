// Code tables of the EFD ICMS/IPI technical note that the guide makes binding and that no other
// module owns: the models of fiscal documents (4.1.1), the partial totals of a reduction Z (4.4.6),
// and the forms of two registrations the guide checks by their digits (SUFRAMA) or by their table's
// structure (CEST). The file check refuses a code outside them; the writer may read them too.
#pragma once

#include <string_view>

//! Whether `cod_mod` is a model of table 4.1.1 (Documentos Fiscais do ICMS): "01", "1B", "55", ...
bool ModeloDocumentoEFD(std::string_view cod_mod);

//! Whether `codigo` is a partial total of table 4.4.6: Tnnnn, xxTnnnn, Snnnn, xxSnnnn (the rate in
//! hundredths, xx the totalizer's number), Fn, In, Nn, FSn, ISn, NSn (n from 1 to 9), OPNF, DT, DS,
//! AT, AS, DO, AO, Can-T, Can-S, Can-O and IOF.
bool TotalizadorParcialECF(std::string_view codigo);

//! Whether a SUFRAMA registration has its nine digits and its check digit: the first eight weighted
//! 9 down to 2, modulo 11, the complement to 11 (0 when that is 10 or 11).
bool InscricaoSUFRAMAValida(std::string_view inscricao);

//! Whether a CEST has the structure of the Convênio ICMS 142/18's table: seven digits, the first
//! two a segment of the table (01 to 28), then the item (never 000) and its subdivision. Whether
//! the code itself is listed is the table's, which the program does not hold.
bool CESTBemFormado(std::string_view cest);
