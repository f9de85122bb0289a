// The session of the running program: the company, user and parameters that the ERP's code reads
// from process-wide variables instead of passing them around. The agent fills them once at
// start-up (for company 1) and clears them at shutdown; they are empty before. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

class IEmpresa;
class TEmpresa;
class TUsuario;

class ISessaoAtiva {
 public:
  virtual ~ISessaoAtiva() = default;
  //! The code of the selected company.
  virtual int IdEmpresa() = 0;
  //! The session user's IdUsuario.
  virtual int IdUsuario() = 0;
  //! The terminal name, computed once when the session was made.
  virtual std::string Terminal() = 0;
  //! Computer name + "-" + the name of the user running the process.
  virtual std::string MontarNomeTerminal() = 0;
  //! Always the empty text.
  virtual std::string TextoVazio() = 0;
  //! The lines "IdUsuario=<id>" and "Terminal=<terminal>".
  virtual std::vector<std::string> InformacoesSessao() = 0;
  //! Rebuilds the session objects for the company of that code.
  virtual void SelecionarEmpresa(int codigo) = 0;
};

// Set by the application; the crash report reads it. Nothing else owns the session.
extern std::shared_ptr<ISessaoAtiva> SessaoAtiva;
// The selected company as IEmpresa and as the object itself, and the session user; owned by the
// session, null when no company is selected.
extern IEmpresa* EmpresaAtiva;
extern TEmpresa* EmpresaSelecionada;
extern TUsuario* UsuarioAtivo;
