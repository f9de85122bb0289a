// TSessaoAtiva: the session of the running agent. It owns the session objects (the selected
// company, the user "TESSARAN" and the ERP parameter registry), points the ERP's session user and
// the main thread's parameter registry at them while it lives, and names the terminal it runs on. The
// agent makes one at start-up, selects company 1 and keeps it for the whole run. Main thread only.
// TContextoEmpresa: the ERP context of one company of the loop on the thread that processes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "erp/empresa.h"
#include "erp/parametros.h"
#include "erp/sessao_ativa_intf.h"
#include "erp/usuario.h"

class TSessaoAtiva : public ISessaoAtiva {
 public:
  //! Computes the terminal name and empties the ERP's session pointers (freeing nothing); from now
  //! on the crash report can read the session's facts. `senhas`: the installation's scrambler
  //! settings, for the session's user.
  explicit TSessaoAtiva(const TScramblerSettings& senhas);
  //! Frees the session objects and stops the crash report from reading them.
  ~TSessaoAtiva() override;
  TSessaoAtiva(const TSessaoAtiva&) = delete;
  TSessaoAtiva& operator=(const TSessaoAtiva&) = delete;

  int IdEmpresa() override;
  int IdUsuario() override;
  std::string Terminal() override { return terminal_; }
  std::string MontarNomeTerminal() override;
  std::string TextoVazio() override { return std::string(); }
  std::vector<std::string> InformacoesSessao() override;
  //! Rebuilds the session objects, loads the company of `codigo` (ERecordNotFound when missing),
  //! loads the parameters for that company and the session user, then sets in memory the
  //! company's interest settings and GerIdCidadePadrao (the company's city).
  void SelecionarEmpresa(int codigo) override;

  //! A new company, the user "TESSARAN" (id 0, nothing read) and a registry for the company's
  //! code at this moment; the user and the registry become the ERP's session pointers.
  void CriarObjetosSessao();
  //! The company, the registry and the user are freed, in that order, each pointer cleared first.
  void LiberarObjetosSessao();

  //! The selected company and the session user, owned by the session; null before a selection.
  TEmpresa* Empresa() const { return empresa_.get(); }
  const TUsuario* Usuario() const { return usuario_.get(); }

 private:
  std::string terminal_;
  TScramblerSettings senhas_;
  std::unique_ptr<TEmpresa> empresa_;
  std::unique_ptr<TParametros> parametros_;
  std::unique_ptr<TUsuario> usuario_;
};

//! The company's own values that the ERP keeps in its parameters in memory (interest settings and
//! the default city), over what `parametros` loaded from the database; nothing is written.
void AplicarDadosDaEmpresa(TParametros& parametros, TEmpresa& empresa);

// One company of the loop, on the thread that processes it: a parameter registry loaded for that
// company and the session user (what a parameter read during its processing must give), with the
// company's own values applied, made the thread's ParametrosAtivos while this lives. The session
// stays on its company; two companies processed side by side never share a registry.
class TContextoEmpresa {
 public:
  //! Loads the registry through the calling thread's connection; `empresa` must be loaded.
  TContextoEmpresa(TEmpresa& empresa, int id_usuario);
  TContextoEmpresa(const TContextoEmpresa&) = delete;
  TContextoEmpresa& operator=(const TContextoEmpresa&) = delete;

  TParametros& Parametros() { return *parametros_; }

 private:
  std::unique_ptr<TParametros> parametros_;
  TParametrosEmUso em_uso_;  // after parametros_, which it points the thread at
};
