// The rights of the agent's own database user, as db/grants.sql gives them. The script is built into
// the program and read here, so that the configuration check tries exactly what the script grants
// and a refusal of the database (at the check or midway through a run) is answered with the very
// GRANT the administrator runs: a table the agent starts to use is one line of the script.
#pragma once

#include <string>
#include <string_view>
#include <vector>

//! One privilege of one object: one line of the script's lists ("SELECT, UPDATE (Exportada, IdSped)")
//! is split into one right per privilege and column.
struct TDireito {
  std::string Privilegio;    // SELECT, INSERT, UPDATE, DELETE or EXECUTE, in capitals
  std::string Coluna;        // the column of "UPDATE (Exportada)"; empty for the whole object
  std::string Objeto;        // the table, view or procedure, as the script writes it
  bool Procedimento = false; // ON PROCEDURE
  std::string Procedure;     // TO PROCEDURE <name>: the right of that procedure; empty: of the agent's user

  //! The statement that gives it, as the script writes it, to `usuario` for a right of the agent's
  //! user: "GRANT UPDATE (Exportada) ON TNFeNota TO USER TESSARAN".
  std::string Grant(const std::string& usuario) const;
};

//! The rights of the GRANT statements of `sql` (comments skipped), in the script's order.
//! KroException naming the statement for one this reader does not know.
std::vector<TDireito> LerDireitos(std::string_view sql);
//! The rights of db/grants.sql as built into the program.
std::vector<TDireito> DireitosDoAgente();

//! The right of DireitosDoAgente that a refusal of the database ("no permission for UPDATE access to
//! COLUMN TNFENOTA.EXPORTADA") asks for; nullptr when `mensagem` is no such refusal or the script has
//! no such right.
const TDireito* DireitoRecusado(const std::vector<TDireito>& direitos, std::string_view mensagem);

//! What to do about a refusal of the database in `mensagem`, for a person: "; peça ao administrador
//! do banco que execute: GRANT ... (db/grants.sql ...)". Empty when `mensagem` is no refusal of a right.
std::string RemedioDePermissao(std::string_view mensagem, const std::string& usuario);
