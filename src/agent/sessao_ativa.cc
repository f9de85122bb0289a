#include "agent/sessao_ativa.h"

#include "foundation/data/exception_handler.h"
#include "foundation/system_info.h"

TSessaoAtiva::TSessaoAtiva() : terminal_(MontarNomeTerminal()) {
  UsuarioAtivo = nullptr;
  ParametrosAtivos = nullptr;
  ActiveSessionFacts = [this] {
    TSessionFacts facts;
    facts.Active = true;
    if (empresa_ != nullptr) {
      facts.NomeFantasia = empresa_->NomeFantasia;
      facts.RazaoSocial = empresa_->RazaoSocial;
    }
    if (usuario_ != nullptr) facts.Usuario = usuario_->Nome;
    facts.Terminal = terminal_;
    return facts;
  };
}

TSessaoAtiva::~TSessaoAtiva() {
  ActiveSessionFacts = nullptr;
  LiberarObjetosSessao();
}

int TSessaoAtiva::IdEmpresa() { return empresa_ != nullptr ? empresa_->GetCodigo() : 0; }

int TSessaoAtiva::IdUsuario() { return usuario_ != nullptr ? usuario_->IdUsuario : 0; }

// Both names come cut to 15 characters, the room the ERP has always given them.
std::string TSessaoAtiva::MontarNomeTerminal() { return ComputerName() + "-" + SystemUserName(); }

std::vector<std::string> TSessaoAtiva::InformacoesSessao() {
  return {"IdUsuario=" + std::to_string(IdUsuario()), "Terminal=" + Terminal()};
}

void TSessaoAtiva::CriarObjetosSessao() {
  empresa_ = Create<TEmpresa>();
  usuario_ = Create<TUsuario>("TESSARAN");
  UsuarioAtivo = usuario_.get();
  parametros_ = std::make_unique<TParametros>(empresa_->GetCodigo(), usuario_->IdUsuario);
  ParametrosAtivos = parametros_.get();
}

void TSessaoAtiva::LiberarObjetosSessao() {
  empresa_.reset();
  ParametrosAtivos = nullptr;
  parametros_.reset();
  UsuarioAtivo = nullptr;
  usuario_.reset();
}

void TSessaoAtiva::SelecionarEmpresa(int codigo) {
  LiberarObjetosSessao();
  CriarObjetosSessao();
  empresa_->Load(codigo);
  parametros_->DefinirContexto(empresa_->Codigo, usuario_->IdUsuario);
  // The interest settings of the session's own company, applied after the reload that resets
  // every value. Only the session writes them: the company loop's rows never touch the session's
  // parameters, so whatever reads them sees the selected company's values all run long.
  parametros_->GetItem(TParametroEnum::GerJurosTipo).SetValor(Variant(empresa_->JurosTipo));
  parametros_->GetItem(TParametroEnum::GerJurosCarencia).SetValor(Variant(empresa_->JurosCarencia));
  parametros_->GetItem(TParametroEnum::GerJuros).SetValor(Variant(empresa_->Juros));
  parametros_->GetItem(TParametroEnum::GerMulta).SetValor(Variant(empresa_->Multa));
  parametros_->GetItem(TParametroEnum::GerIdCidadePadrao).SetValor(Variant(empresa_->GetIdCidade()));
}
