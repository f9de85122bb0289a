// TContextoErp: what a record of the ERP reads from whoever works for a company: that company's
// parameter registry (the defaults of a new record, the rules of its checks) and the session user,
// the author that the rows it writes record. Neither is owned: the session, or the context of the
// company being processed, owns both and outlives every record it hands them to.
#pragma once

#include "erp/parametros.h"
#include "erp/usuario.h"

struct TContextoErp {
  TParametros& Parametros;
  const TDadosUsuario& Usuario;

  //! The name the ERP records as the author of a change: the login, else the user's name.
  const std::string& Login() const { return Usuario.Usuario.empty() ? Usuario.Nome : Usuario.Usuario; }
};
