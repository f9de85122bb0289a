// The session of the running program: the selected company, the session user and the parameters.
// The application owns the session and hands it to whoever needs the company; the ERP's records
// still read the session user (the author they write) and the parameter registry through the two
// non-owning pointers the session sets while it lives. The session itself is the main thread's; the
// company loop's workers read the user it set and each use a registry of their own company.
#pragma once

#include <string>
#include <vector>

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

// The session user, owned by the session; null when no company is selected. The author column of
// the rows the ERP's records write comes from it. Set on the main thread before the company loop
// starts and never changed while it runs: the loop's workers read it, none writes it.
extern const TUsuario* UsuarioAtivo;
