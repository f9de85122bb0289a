// The session of the running program: the selected company, the session user and the parameters.
// The application owns the session and hands what it holds to whoever needs it: a record that reads
// a parameter or writes its author is given the registry and the user (TContextoErp), never reads
// them from the process. The session itself is the main thread's; each company of the loop is
// processed with a registry of its own company.
#pragma once

#include <string>
#include <vector>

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
