/*
 * Reads the GRANT statements of the script built into the program into one TDireito per privilege
 * and column, and matches Firebird's refusal messages against those rights. The text is flattened
 * by SemComentarios and cut at each ';'. Each GRANT is then matched whole by a regex, its
 * privilege list is split by Privilegios and its column lists by Colunas. DireitoRecusado picks
 * the best-fitting right for a refusal, and RemedioDePermissao turns that right into the GRANT a
 * person runs.
 */
#include "agent/direitos_banco.h"

#include <regex>

#include "agent/grants_sql.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace {

// The script with its comments gone and every run of blanks one space: statements on one line each.
std::string SemComentarios(std::string_view sql) {
  std::string text;
  for (size_t i = 0; i < sql.size();) {
    if (sql.compare(i, 2, "/*") == 0) {
      const size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
      text += ' ';
    } else if (sql.compare(i, 2, "--") == 0) {
      // The '\n' that ends a line comment is kept and then folded like any other blank.
      const size_t end = sql.find('\n', i);
      i = end == std::string_view::npos ? sql.size() : end;
    } else {
      const char c = sql[i++];
      const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
      if (!blank) text += c;
      else if (!text.empty() && text.back() != ' ') text += ' ';
    }
  }
  return text;
}

// "SELECT, UPDATE (Exportada, IdSped)" → "SELECT", "UPDATE (Exportada, IdSped)".
std::vector<std::string> Privilegios(const std::string& lista) {
  // Starts with one empty part, so an empty list gives one empty privilege, which the privilege
  // regex then rejects with KroException.
  std::vector<std::string> partes(1);
  int nivel = 0;
  for (char c : lista) {
    // The depth of parentheses keeps the commas of "UPDATE (Exportada, IdSped)" from splitting the
    // list.
    if (c == '(') ++nivel;
    if (c == ')') --nivel;
    if (c == ',' && nivel == 0) {
      partes.emplace_back();
      continue;
    }
    partes.back() += c;
  }
  for (std::string& parte : partes) parte = Trim(parte);
  return partes;
}

// A plain split at each comma with each piece trimmed: "Exportada, IdSped" gives "Exportada" and
// "IdSped".
std::vector<std::string> Colunas(const std::string& lista) {
  std::vector<std::string> colunas;
  size_t inicio = 0;
  for (size_t virgula; (virgula = lista.find(',', inicio)) != std::string::npos; inicio = virgula + 1)
    colunas.push_back(Trim(lista.substr(inicio, virgula - inicio)));
  colunas.push_back(Trim(lista.substr(inicio)));
  return colunas;
}

// An identifier as the script writes them, unquoted: it goes into statements as it is.
constexpr char kNome[] = "([A-Za-z][A-Za-z0-9_$]*)";

}  // namespace

// With Procedure set, the grantee is that procedure and `usuario` is ignored. A right with
// Procedimento gives "GRANT EXECUTE ON PROCEDURE X TO USER u".
std::string TDireito::Grant(const std::string& usuario) const {
  return "GRANT " + Privilegio + (Coluna.empty() ? "" : " (" + Coluna + ")") + " ON " +
         (Procedimento ? "PROCEDURE " : "") + Objeto + " TO " +
         (Procedure.empty() ? "USER " + usuario : "PROCEDURE " + Procedure);
}

std::vector<TDireito> LerDireitos(std::string_view sql) {
  // The groups are 1 the privilege list, 2 "PROCEDURE " after ON, 3 the object, 4 the TO keyword
  // with its space, and 5 the grantee. The match must cover the whole statement, so any text after
  // the grantee raises.
  const std::regex grant(std::string("GRANT (.+) ON (PROCEDURE )?") + kNome + " TO (USER |PROCEDURE )?" + kNome,
                         std::regex::icase);
  // Group 1 is the privilege and group 3 the column list inside the parentheses; the space before
  // "(" is optional.
  const std::regex privilegio(std::string("(SELECT|INSERT|UPDATE|DELETE|EXECUTE) ?(\\((.*)\\))?"), std::regex::icase);
  std::vector<TDireito> direitos;
  const std::string texto = SemComentarios(sql);
  size_t inicio = 0;
  // Text after the last ';' is never read as a statement.
  for (size_t fim; (fim = texto.find(';', inicio)) != std::string::npos; inicio = fim + 1) {
    const std::string comando = Trim(texto.substr(inicio, fim - inicio));
    if (!StartsText("GRANT ", comando)) continue;
    std::smatch partes;
    if (!std::regex_match(comando, partes, grant))
      throw KroException("Comando de db/grants.sql que o agente não sabe ler: " + comando);
    // Group 4 carries its trailing space, hence the Trim. A grantee after TO USER, or after no
    // keyword, is dropped: Grant names the user it is given.
    const bool procedure = SameText(Trim(partes[4].str()), "PROCEDURE");
    for (const std::string& item : Privilegios(partes[1].str())) {
      std::smatch p;
      if (!std::regex_match(item, p, privilegio))
        throw KroException("Privilégio de db/grants.sql que o agente não sabe ler: " + item + " (" + comando + ")");
      TDireito direito;
      // Upper-cased so that "select" in the script is stored as "SELECT".
      direito.Privilegio = UpperCase(p[1].str());
      direito.Objeto = partes[3].str();
      direito.Procedimento = partes[2].matched;
      direito.Procedure = procedure ? partes[5].str() : "";
      if (!p[3].matched) {
        direitos.push_back(direito);
        continue;
      }
      // Copies the same right once per column, so "UPDATE (Exportada, IdSped)" yields two rights
      // that differ only in Coluna.
      for (const std::string& coluna : Colunas(p[3].str())) {
        if (!std::regex_match(coluna, std::regex(kNome)))
          throw KroException("Coluna de db/grants.sql que o agente não sabe ler: " + coluna + " (" + comando + ")");
        direito.Coluna = coluna;
        direitos.push_back(direito);
      }
    }
  }
  return direitos;
}

std::vector<TDireito> DireitosDoAgente() { return LerDireitos(kGrantsSql); }

// Privilege, object and column are compared ignoring case, so Firebird's "TNFENOTA" matches the
// script's "TNFeNota". The object kind (TABLE, COLUMN, VIEW) is read but never compared.
const TDireito* DireitoRecusado(const std::vector<TDireito>& direitos, std::string_view mensagem) {
  // Firebird's words: "no permission for SELECT access to TABLE TESTPRODUTO", "... to COLUMN
  // TNFENOTA.EXPORTADA", "... to VIEW VCLIENTE", "... to PROCEDURE SP_XML_NFE_EXTERNO".
  const std::regex recusa(
      "no permission for ([A-Za-z]+) access to ([A-Za-z]+) \"?([A-Za-z0-9_$]+)\"?(\\.\"?([A-Za-z0-9_$]+)\"?)?");
  const std::string texto(mensagem);
  std::smatch m;
  if (!std::regex_search(texto, m, recusa)) return nullptr;
  const std::string privilegio = m[1].str(), objeto = m[3].str(), coluna = m[5].str();
  // The column's own right first, then the whole object's; the user's before a procedure's.
  const TDireito* achado = nullptr;
  int melhor = 0;
  for (const TDireito& d : direitos) {
    if (!SameText(d.Privilegio, privilegio) || !SameText(d.Objeto, objeto)) continue;
    // A refusal without a column has an empty coluna, so every column-specific right is skipped
    // for it.
    if (!d.Coluna.empty() && !SameText(d.Coluna, coluna)) continue;
    // A column's right for the user scores 5 and for a procedure 4; a whole object's scores 3 and
    // 2. Because every score is above 0, any fit is taken; on a tie the earlier row stays.
    const int nota = (d.Coluna.empty() ? 1 : 2) * 2 + (d.Procedure.empty() ? 1 : 0);
    if (nota > melhor) {
      melhor = nota;
      achado = &d;
    }
  }
  return achado;
}

std::string RemedioDePermissao(std::string_view mensagem, const std::string& usuario) {
  // The script is parsed again on each call, and the pointer from DireitoRecusado points into this
  // local vector, so it is used before the return.
  const std::vector<TDireito> direitos = DireitosDoAgente();
  const TDireito* direito = DireitoRecusado(direitos, mensagem);
  if (direito == nullptr) return "";
  // The text starts with "; " so it can be appended to the database's own message.
  return Format("; peça ao administrador do banco que execute: %s (db/grants.sql, instalado em "
                "/usr/share/tessaran/grants.sql, concede tudo o que o agente usa)",
                direito->Grant(usuario));
}
