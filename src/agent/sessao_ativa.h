// TSessaoAtiva: the session of the running agent. It owns the session objects (the selected
// company, the user "TESSARAN" and the ERP parameter registry) and names the terminal it runs on; it
// hands them to whoever asks and publishes none. The agent makes one at start-up, selects company 1
// and keeps it for the whole run. Main thread only.
// TContextoEmpresa: one company of the loop on the thread that processes it, with what its work reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "erp/contexto_erp.h"
#include "erp/empresa.h"
#include "erp/parametros.h"
#include "erp/sessao_ativa_intf.h"
#include "erp/usuario.h"
#include "foundation/data/exception_handler.h"

//! The agent's user as the ERP knows it: "TESSARAN", id 0, nothing read from the database.
TDadosUsuario UsuarioDoAgente();
//! This machine's terminal name: the computer's name, "-" and the name of the user running the process.
std::string NomeDoTerminal();

class TSessaoAtiva : public ISessaoAtiva {
 public:
  //! Computes the terminal name; no company is selected yet. `senhas`: the installation's
  //! scrambler settings, for the session's user.
  explicit TSessaoAtiva(const TScramblerSettings& senhas);
  //! Frees the session objects.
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
  //! code at this moment.
  void CriarObjetosSessao();
  //! The company, the registry and the user are freed, in that order.
  void LiberarObjetosSessao();

  //! The selected company, the session user and the session's registry, owned by the session; null
  //! before a selection.
  TEmpresa* Empresa() const { return empresa_.get(); }
  const TUsuario* Usuario() const { return usuario_.get(); }
  TParametros* Parametros() const { return parametros_.get(); }
  //! What a crash report outside a company's processing tells: the session's company, user and
  //! terminal (inactive before a selection).
  TSessionFacts FatosDoRelatorio() const;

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

// One company of the loop, on the thread that processes it: the company, a parameter registry loaded
// for it with the company's own values applied, and the session user. Whatever its work reads or
// writes in the ERP's name is handed from here (Erp()), so two companies processed side by side
// never share a registry and the session stays on its company.
class TContextoEmpresa {
 public:
  //! Loads the registry through the calling thread's connection; `empresa` must be loaded and
  //! outlive this object.
  TContextoEmpresa(TEmpresa& empresa, TDadosUsuario usuario);
  TContextoEmpresa(const TContextoEmpresa&) = delete;
  TContextoEmpresa& operator=(const TContextoEmpresa&) = delete;

  TEmpresa& Empresa() const { return empresa_; }
  TParametros& Parametros() const { return *parametros_; }
  const TDadosUsuario& Usuario() const { return usuario_; }
  //! The registry and the user, as the ERP's records take them.
  TContextoErp Erp() const { return {*parametros_, usuario_}; }
  //! What a crash report during this company's processing tells: this company, the user and
  //! `terminal`.
  TSessionFacts FatosDoRelatorio(const std::string& terminal) const;

 private:
  TEmpresa& empresa_;
  TDadosUsuario usuario_;
  std::unique_ptr<TParametros> parametros_;
};
