/*
 * Holds the agent's ERP session and the per-company contexts. TSessaoAtiva owns a company, the
 * fixed agent user and a parameter registry. SelecionarEmpresa frees and recreates all three,
 * loads the company, re-targets the registry and overlays the company's own values.
 * TContextoEmpresa builds its own registry for a company it borrows, through the same
 * AplicarDadosDaEmpresa overlay. Both produce crash-report facts.
 */
#include "agent/sessao_ativa.h"

#include "foundation/system_info.h"

TDadosUsuario UsuarioDoAgente() {
  TDadosUsuario usuario;
  usuario.Nome = "TESSARAN";
  return usuario;
}

TSessaoAtiva::TSessaoAtiva(const TScramblerSettings& senhas) : terminal_(MontarNomeTerminal()), senhas_(senhas) {}

TSessaoAtiva::~TSessaoAtiva() { LiberarObjetosSessao(); }

// Before the first selection, both this id and the user's read 0.
int TSessaoAtiva::IdEmpresa() { return empresa_ != nullptr ? empresa_->GetCodigo() : 0; }

int TSessaoAtiva::IdUsuario() { return usuario_ != nullptr ? usuario_->IdUsuario : 0; }

// Both names come cut to 15 characters, the room the ERP has always given them.
std::string NomeDoTerminal() { return ComputerName() + "-" + SystemUserName(); }

std::string TSessaoAtiva::MontarNomeTerminal() { return NomeDoTerminal(); }

std::vector<std::string> TSessaoAtiva::InformacoesSessao() {
  return {"IdUsuario=" + std::to_string(IdUsuario()), "Terminal=" + Terminal()};
}

// Active is set even before a selection; only the company and user fields stay empty then.
TSessionFacts TSessaoAtiva::FatosDoRelatorio() const {
  TSessionFacts facts;
  facts.Active = true;
  if (empresa_ != nullptr) {
    facts.NomeFantasia = empresa_->NomeFantasia;
    facts.RazaoSocial = empresa_->RazaoSocial;
  }
  if (usuario_ != nullptr) facts.Usuario = usuario_->Nome;
  facts.Terminal = terminal_;
  return facts;
}

// Order matters: the registry is built from the company's code and the user's id, so both must
// exist first.
void TSessaoAtiva::CriarObjetosSessao() {
  empresa_ = Create<TEmpresa>();
  usuario_ = Create<TUsuario>(senhas_);
  usuario_->Dados() = UsuarioDoAgente();
  parametros_ = std::make_unique<TParametros>(empresa_->GetCodigo(), usuario_->IdUsuario);
}

// Resetting an empty pointer does nothing, so this serves the first selection and the destructor
// alike.
void TSessaoAtiva::LiberarObjetosSessao() {
  empresa_.reset();
  parametros_.reset();
  usuario_.reset();
}

void TSessaoAtiva::SelecionarEmpresa(int codigo) {
  // Starting from fresh objects means nothing from the previous company survives in the session.
  LiberarObjetosSessao();
  CriarObjetosSessao();
  empresa_->Load(codigo);
  // The registry was created with the new, not yet loaded company's code; this points it at the
  // loaded one.
  parametros_->DefinirContexto(empresa_->Codigo, usuario_->IdUsuario);
  // Applied after the reload that resets every value. The company loop never touches the session's
  // registry: each company it processes reads a registry of its own (TContextoEmpresa).
  AplicarDadosDaEmpresa(*parametros_, *empresa_);
}

void AplicarDadosDaEmpresa(TParametros& parametros, TEmpresa& empresa) {
  parametros.GetItem(TParametroEnum::GerJurosTipo).SetValor(Variant(empresa.JurosTipo));
  parametros.GetItem(TParametroEnum::GerJurosCarencia).SetValor(Variant(empresa.JurosCarencia));
  parametros.GetItem(TParametroEnum::GerJuros).SetValor(Variant(empresa.Juros));
  parametros.GetItem(TParametroEnum::GerMulta).SetValor(Variant(empresa.Multa));
  parametros.GetItem(TParametroEnum::GerIdCidadePadrao).SetValor(Variant(empresa.GetIdCidade()));
}

namespace {

std::unique_ptr<TParametros> ParametrosDaEmpresa(TEmpresa& empresa, int id_usuario) {
  auto parametros = std::make_unique<TParametros>(empresa.GetCodigo(), id_usuario);
  AplicarDadosDaEmpresa(*parametros, empresa);
  return parametros;
}

}  // namespace

// usuario_ is declared before parametros_, so it is already initialised when the registry reads
// its IdUsuario. Reordering the members would make the registry read a moved-from user.
TContextoEmpresa::TContextoEmpresa(TEmpresa& empresa, TDadosUsuario usuario)
    : empresa_(empresa), usuario_(std::move(usuario)), parametros_(ParametrosDaEmpresa(empresa, usuario_.IdUsuario)) {}

// The context keeps no terminal, so the caller supplies it.
TSessionFacts TContextoEmpresa::FatosDoRelatorio(const std::string& terminal) const {
  TSessionFacts facts;
  facts.Active = true;
  facts.NomeFantasia = empresa_.NomeFantasia;
  facts.RazaoSocial = empresa_.RazaoSocial;
  facts.Usuario = usuario_.Nome;
  facts.Terminal = terminal;
  return facts;
}
