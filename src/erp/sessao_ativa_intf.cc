#include "erp/sessao_ativa_intf.h"

std::shared_ptr<ISessaoAtiva> SessaoAtiva;
IEmpresa* EmpresaAtiva = nullptr;
TEmpresa* EmpresaSelecionada = nullptr;
TUsuario* UsuarioAtivo = nullptr;
