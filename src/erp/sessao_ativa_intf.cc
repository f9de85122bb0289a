#include "erp/sessao_ativa_intf.h"

TUsuario* UsuarioAtivo = nullptr;
