/*
 * Defines UsuarioAtivo, a pointer to a TUsuario that starts null.
 */
#include "erp/sessao_ativa_intf.h"

const TUsuario* UsuarioAtivo = nullptr;
