/*
 * Keeps the ERP's parameters for one context (company, user, station) in memory and keeps them in
 * step with TGerParametros. Carregar reads every applicable row in one query. Registrar then
 * rebuilds each TParametro from its constant definition and default. The rows are applied in
 * order, so the most specific row is applied last. Each TParametro remembers the id and the scope
 * columns of the row it came from, and its Salvar uses them to choose between deleting its own
 * row, rewriting it or writing a row of its exact scope.
 */
#include "erp/parametros.h"

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "erp/parametros_tabela.h"
#include "foundation/currency.h"
#include "foundation/data/kro_query.h"
#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/ini_config.h"
#include "foundation/kro_math.h"
#include "foundation/system_info.h"
#include "foundation/text.h"

namespace {

// EventoRecebido compares incoming names with this; only an exact match triggers a reload.
const char* const kEventoAtualizados = "EVT_PARAMETROS_ATUALIZADOS";
// The INI section that LoadParametrosPadraoSecretos reads the credential defaults from.
const char* const kSecaoPadroes = "Parametros";

// Maps the Numero of a Segredo default to one of the four credential fields; any number other than
// 0, 1 or 2 falls to POSControleChave.
const std::string& PadraoSecreto(const TParametrosPadraoSecretos& s, int64_t qual) {
  switch (qual) {
    case 0: return s.ClubePromocoesSenha;
    case 1: return s.PayGoSenhaTecnica;
    case 2: return s.NuvemShopClientSecret;
    default: return s.POSControleChave;
  }
}

// The Variant type chosen here later decides the parameter's kind through TipoDoValor. Moeda holds
// ten-thousandths, so Numero 15000 is a currency of 1.5. DataHoraRegistro reads the clock at each
// registration, so its default changes on every Carregar.
Variant ValorPadrao(const TPadraoParametro& padrao, const TParametrosPadraoSecretos& secretos, const TClock& relogio) {
  switch (padrao.Origem) {
    case TOrigemPadrao::Inteiro: return Variant(static_cast<int>(padrao.Numero));
    case TOrigemPadrao::Texto: return Variant(std::string(padrao.Texto));
    case TOrigemPadrao::Logico: return Variant(padrao.Numero != 0);
    case TOrigemPadrao::Moeda: return Variant(Currency::FromRaw(padrao.Numero));
    case TOrigemPadrao::DataHoraRegistro: return Variant::FromDate(relogio.Now());
    case TOrigemPadrao::Segredo: return Variant(PadraoSecreto(secretos, padrao.Numero));
  }
  // Reached only when Origem is outside the enumeration; an empty Variant is none of the types
  // TipoDoValor accepts, so registering it throws.
  return Variant();
}

// What a Null assignment in SetValor leaves behind: the zero of each kind.
Variant ValorVazio(TTipoParametro tipo) {
  switch (tipo) {
    case TTipoParametro::tpInteiro: return Variant(0);
    case TTipoParametro::tpTexto: return Variant(std::string());
    case TTipoParametro::tpLogico: return Variant(false);
    case TTipoParametro::tpReal: return Variant(0.0);
  }
  return Variant();
}

// The ERP stores a company or user 0 and an empty station as NULL (its writes go through the query
// builder, which turns them so); the scope columns are read and written the same way here.
Variant ChaveOuNulo(int valor) { return valor != 0 ? Variant(valor) : Variant::Null(); }
Variant ChaveOuNulo(const std::string& valor) { return !valor.empty() ? Variant(valor) : Variant::Null(); }

// The rows that apply to a context, least specific first; rows of equal scope by id, so that the
// winner among duplicates is always the same (the newest).
const char* const kSelectCarregar =
    "SELECT Parametro, IdParametro, Valor, Empresa, IdUsuario, Estacao FROM TGerParametros "
    "WHERE (Empresa = :empresa_id OR Empresa IS NULL) AND (IdUsuario = :usuario_id OR IdUsuario IS NULL) "
    "AND (Estacao = :estacao_nome OR Estacao IS NULL) "
    "ORDER BY CASE WHEN Empresa   IS NULL THEN 0 ELSE 1 END, CASE WHEN IdUsuario IS NULL THEN 0 ELSE 1 END, "
    "CASE WHEN Estacao   IS NULL THEN 0 ELSE 1 END, IdParametro";

// One row read by Carregar.
struct TValorCarregado {
  // Ordinal in DefinicoesParametros, as found by IndiceDoParametro.
  int Indice;
  int IdParametro;
  std::string Valor;
  TEscopoParametro EscopoLinha;  // the scope columns that are not NULL in the row
};

// The same computer under two OS users gives two different station keys.
std::string NomeEstacao() { return ComputerName() + "-" + SystemUserName(); }

}  // namespace

// Dates count as text, so date defaults are compared and stored by their text.
TTipoParametro TipoDoValor(const Variant& padrao) {
  switch (padrao.Type()) {
    case TVarType::SmallInt: case TVarType::Integer: case TVarType::Int64: case TVarType::Byte:
    case TVarType::Word: case TVarType::LongWord: case TVarType::UInt64:
      return TTipoParametro::tpInteiro;
    case TVarType::String: case TVarType::UString: case TVarType::Date:
      return TTipoParametro::tpTexto;
    case TVarType::Boolean:
      return TTipoParametro::tpLogico;
    case TVarType::Single: case TVarType::Double: case TVarType::Currency:
      return TTipoParametro::tpReal;
    default:
      throw Exception("Tipo de parâmetro não suportado!");
  }
}

int IndiceDoParametro(const std::string& nome) {
  // Built once, on the first call, from the constant definitions. Keys are upper-cased so the
  // lookup ignores case. If a name appears twice, emplace keeps the first ordinal.
  static const std::unordered_map<std::string, int> indices = [] {
    std::unordered_map<std::string, int> m;
    for (int i = 0; i < ParametroCount; ++i) m.emplace(UpperCase(DefinicoesParametros[i].Nome), i);
    return m;
  }();
  const auto it = indices.find(UpperCase(nome));
  return it == indices.end() ? -1 : it->second;
}

int ProximoIdParametro() {
  // Ids run across the whole table, not per parameter: an empty table gives 1, and a largest id of
  // 41 gives 42.
  return static_cast<int>(QueryValueNoParams("SELECT COALESCE(MAX(IdParametro), 0) FROM TGerParametros").AsInt64()) + 1;
}

// ---------------------------------------------------------------------------------------------- TParametro

void TParametro::SetValor(const Variant& valor) {
  // A Null resets the value without marking it changed, so a later Salvar writes nothing for it.
  if (valor.IsNull()) {
    valor_ = ValorVazio(tipo_);
    return;
  }
  const std::string texto = valor.AsString();
  // The comparison is by text, so 1 and "1" count as equal and mark no change.
  if (texto == valor_.AsString()) return;
  // An integer parameter with default 30 that is given "" becomes 30 again, and it is still marked
  // changed.
  valor_ = tipo_ == TTipoParametro::tpInteiro && texto.empty() ? padrao_ : valor;
  alterado_ = true;
}

std::string TParametro::AsString() const {
  std::string texto = valor_.AsString();
  // Only the text form falls back to the default; AsInteger and AsFloat read valor_ itself, so an
  // emptied integer reads 0 there.
  if (texto.empty()) return padrao_.AsString();
  return texto;
}

// Text that is not a whole number, such as "1,5", gives 0.
int TParametro::AsInteger() const { return StrToIntDef(valor_.AsString(), 0); }

bool TParametro::AsBoolean() const {
  // For the other kinds, truth is a non-zero integer reading, so a text parameter holding "S" is
  // false.
  if (tipo_ != TTipoParametro::tpLogico) return AsInteger() != 0;
  if (valor_.Type() == TVarType::Boolean) return valor_.AsBoolean();
  if (valor_.IsInteger() || valor_.IsFloat()) return valor_.AsDouble() != 0;
  // Rows hold "1"/"0" (this registry's writes) or "True"/"False"; anything unreadable is false
  // rather than an error that would stop the company's run.
  const std::string texto = Trim(valor_.AsString());
  if (SameText(texto, "true")) return true;
  if (SameText(texto, "false")) return false;
  long double numero = 0;
  // The last resort is a number in Brazilian notation: "0,0" is false and "2" is true.
  return TryStrToFloat(texto, numero, BrazilianSettings()) && numero != 0;
}

double TParametro::AsFloat() const {
  if (valor_.IsFloat() || valor_.IsInteger()) return valor_.AsDouble();
  // After Carregar, valor_ holds the row's text, so this is the usual path for loaded values; any
  // other Variant kind gives 0.
  if (valor_.IsText()) return static_cast<double>(StrToFloatLocal(valor_.AsString()));
  return 0;
}

// Company and user are formatted into the SQL as integers; only the name and the station are
// bound. With escopo_ = epEmpresa|epEstacao, company 3 and an empty station, the result is
// "Parametro = :parametro AND Empresa = 3 AND IdUsuario IS NULL AND Estacao IS NULL".
std::string TParametro::CondicaoEscopo() const {
  std::string condicao = "Parametro = :parametro";
  condicao += (escopo_ & epEmpresa) && empresa_ != 0 ? Format(" AND Empresa = %d", empresa_)
                                                      : std::string(" AND Empresa IS NULL");
  condicao += (escopo_ & epIdUsuario) && id_usuario_ != 0 ? Format(" AND IdUsuario = %d", id_usuario_)
                                                           : std::string(" AND IdUsuario IS NULL");
  condicao += (escopo_ & epEstacao) && !estacao_.empty() ? std::string(" AND Estacao = :estacao")
                                                         : std::string(" AND Estacao IS NULL");
  return condicao;
}

int TParametro::IdLinhaDoEscopo() const {
  IQueryPtr query = NewQuery();
  // Newest first, so duplicates of one scope resolve to the highest id: the same row that Carregar
  // applies last.
  query->SQL().SetText("SELECT IdParametro FROM TGerParametros WHERE " + CondicaoEscopo() +
                       " ORDER BY IdParametro DESC");
  query->ParamByName("parametro").SetAsString(nome_);
  // The :estacao marker exists only when CondicaoEscopo used the station, so it is looked up
  // rather than required.
  if (TParam* estacao = query->Params().FindParam("estacao")) estacao->SetAsString(estacao_);
  query->Open();
  return query->IsEmpty() ? 0 : query->FieldByName("IdParametro").AsInteger();
}

int TParametro::GetIdParametro() {
  // Zero means no row is known yet. The found or fresh id is cached, and escopo_linha_ is set as
  // though that row held exactly the parameter's scope.
  if (id_parametro_ == 0) {
    const int id = IdLinhaDoEscopo();
    id_parametro_ = id != 0 ? id : ProximoIdParametro();
    escopo_linha_ = escopo_;
  }
  return id_parametro_;
}

bool TParametro::LinhaCobreEscopo() const {
  // A context value of 0 or "" is kept as NULL, so such a column needs no value in the row.
  TEscopoParametro exigido = escopo_;
  if (empresa_ == 0) exigido &= ~epEmpresa;
  if (id_usuario_ == 0) exigido &= ~epIdUsuario;
  if (estacao_.empty()) exigido &= ~epEstacao;
  // With scope epEmpresa|epIdUsuario and user 0, only epEmpresa is required, so a company-only row
  // (escopo_linha_ = 1) counts as the parameter's own.
  return (escopo_linha_ & exigido) == exigido;
}

void TParametro::Gravar(int id) {
  std::string colunas = "IdParametro, Parametro, atualizado_em, Valor";
  std::string valores = ":id, :parametro, :atualizado_em, :valor";
  // Only the scope's columns are listed, so on an update any other columns keep what the row held.
  if (escopo_ & epEmpresa) colunas += ", Empresa", valores += ", :empresa";
  if (escopo_ & epIdUsuario) colunas += ", IdUsuario", valores += ", :id_usuario";
  if (escopo_ & epEstacao) colunas += ", Estacao", valores += ", :estacao";
  IQueryPtr query = NewQuery();
  // Firebird's upsert: the row with this id is replaced if it exists and inserted otherwise.
  query->SQL().SetText("UPDATE OR INSERT INTO TGerParametros (" + colunas + ") VALUES (" + valores +
                       ") MATCHING (IdParametro)");
  query->ParamByName("id").SetAsInteger(id);
  query->ParamByName("parametro").SetAsString(nome_);
  query->ParamByName("atualizado_em").SetValue(Variant::FromDate(relogio_->Now()));
  // Booleans are stored as 1 and 0, the form every reader of the table understands.
  const std::string texto = valor_.Type() == TVarType::Boolean ? (valor_.AsBoolean() ? "1" : "0") : valor_.AsString();
  // An empty text is written as NULL rather than as an empty memo.
  if (texto.empty()) {
    query->ParamByName("valor").Clear();
  } else {
    query->ParamByName("valor").SetAsMemo(texto);
  }
  // A zero company or user and an empty station go in as NULL, matching how CondicaoEscopo and
  // Carregar treat them.
  if (escopo_ & epEmpresa) query->ParamByName("empresa").SetValue(ChaveOuNulo(empresa_));
  if (escopo_ & epIdUsuario) query->ParamByName("id_usuario").SetValue(ChaveOuNulo(id_usuario_));
  if (escopo_ & epEstacao) query->ParamByName("estacao").SetValue(ChaveOuNulo(estacao_));
  query->ExecSQL();
  // Writing to a different row drops the old row's columns. On the same id, the columns the UPDATE
  // did not list stay in the row, so their bits stay too. The written scope is then added.
  if (id != id_parametro_) escopo_linha_ = 0;
  escopo_linha_ |= escopo_;
  id_parametro_ = id;
}

void TParametro::Salvar() {
  if (!alterado_) return;
  // The comparison is by text against padrao_.
  const bool no_padrao = valor_.AsString() == padrao_.AsString();
  // A row that other contexts share (a company-wide row read by a user's parameter, say) is never
  // rewritten nor deleted here: the value goes to the parameter's own row, which wins on load.
  const bool linha_propria = id_parametro_ > 0 && LinhaCobreEscopo();
  // The value is back at its default with no shared row beneath it. The own row, if there is one,
  // is deleted and the id forgotten, so a later change looks the row up again. Without an own row
  // nothing is written.
  if (no_padrao && !sob_linha_compartilhada_) {
    if (linha_propria) {
      DeleteWhere("TGerParametros", Format("IdParametro=%d", id_parametro_));
      id_parametro_ = 0;
    }
  } else if (linha_propria) {
    // Over a shared row even the default is written: deleting the own row would bring the shared
    // row's value back on the next load.
    Gravar(id_parametro_);
  } else {
    // No own row is in hand: the newest row of exactly this scope is reused when one exists, or
    // else a new id is taken, so repeated saves do not pile up rows.
    const int id = IdLinhaDoEscopo();
    Gravar(id != 0 ? id : ProximoIdParametro());
  }
  // Cleared on every branch, including the one that writes nothing.
  alterado_ = false;
}

// --------------------------------------------------------------------------------------------- TParametros

TParametrosPadraoSecretos LoadParametrosPadraoSecretos(const std::string& file_name) {
  // Backslashes become slashes only for the existence check; the INI is opened with the name as
  // given.
  if (!std::filesystem::exists(StringReplaceAll(file_name, "\\", "/")))
    throw KroException(Format("Arquivo de valores padrão não encontrado: %s", file_name));
  const TIniFile ini(file_name);
  // A key that exists with an empty value is accepted; only an absent key throws.
  auto required = [&](const char* key) {
    if (!ini.ValueExists(kSecaoPadroes, key))
      throw KroException(Format("Valor padrão [%s] %s ausente em %s", kSecaoPadroes, key, file_name));
    return ini.ReadString(kSecaoPadroes, key, "");
  };
  TParametrosPadraoSecretos valores;
  valores.ClubePromocoesSenha = required("ClubePromocoesSenha");
  valores.PayGoSenhaTecnica = required("PayGoSenhaTecnica");
  valores.NuvemShopClientSecret = required("NuvemShopClientSecret");
  valores.POSControleChave = required("POSControleChave");
  return valores;
}

TParametros::TParametros(int empresa, int id_usuario, TParametrosPadraoSecretos padroes_secretos, const TClock& relogio)
    : estacao_(NomeEstacao()), padroes_secretos_(std::move(padroes_secretos)), relogio_(relogio) {
  // Loads at once, so constructing the registry queries the database.
  DefinirContexto(empresa, id_usuario);
}

TParametros::~TParametros() = default;

void TParametros::DefinirContexto(int empresa, int id_usuario) {
  empresa_ = empresa;
  id_usuario_ = id_usuario;
  estacao_ = NomeEstacao();
  Carregar();
}

TParametro& TParametros::GetItem(int ordinal) {
  // An ordinal in range whose slot is empty also throws; every Carregar fills all the slots
  // through Registrar.
  if (ordinal < 0 || ordinal >= ParametroCount || !itens_[ordinal])
    throw KroInvalidArgument(Format("Parâmetro %d inexistente", ordinal));
  return *itens_[ordinal];
}

void TParametros::RegistrarParametro(int ordinal) {
  const TDefinicaoParametro& definicao = DefinicoesParametros[ordinal];
  // The object is created once and reused on later loads, so references from GetItem stay valid
  // across reloads.
  if (!itens_[ordinal]) itens_[ordinal] = std::make_unique<TParametro>();
  TParametro& p = *itens_[ordinal];
  const Variant padrao = ValorPadrao(definicao.Padrao, padroes_secretos_, relogio_);
  p.indice_ = ordinal;
  p.relogio_ = &relogio_;
  p.nome_ = UpperCase(definicao.Nome);
  p.descricao_ = definicao.Descricao;
  // The kind comes from the raw default, before the true-to-1 change below, so a Boolean default
  // stays tpLogico.
  p.tipo_ = TipoDoValor(padrao);
  // A true Boolean default is kept as the integer 1: its text then differs from a true value's,
  // and the ERP's saves rely on that (a true value is written, not deleted).
  p.padrao_ = padrao.Type() == TVarType::Boolean && padrao.AsBoolean() ? Variant(1) : padrao;
  p.escopo_ = definicao.Escopo;
  p.carregado_ = false;
  p.empresa_ = empresa_;
  p.estacao_.clear();
  p.valor_ = padrao;
  p.alterado_ = false;
  // The row tracking is cleared so that rows from the previous context carry nothing over.
  p.id_parametro_ = 0;
  p.escopo_linha_ = 0;
  p.sob_linha_compartilhada_ = false;
  if (p.escopo_ & epEstacao) p.estacao_ = estacao_;
  if (p.escopo_ & epIdUsuario) p.id_usuario_ = id_usuario_;
}

void TParametros::Registrar() {
  for (int i = 0; i < ParametroCount; ++i) RegistrarParametro(i);
}

void TParametros::Carregar() {
  // Rows are gathered first and applied after Registrar, which resets every parameter to its
  // default.
  std::vector<TValorCarregado> linhas;
  {
    IQueryPtr query = NewQuery();
    query->SQL().SetText(kSelectCarregar);
    query->ParamByName("empresa_id").SetAsInteger(empresa_);
    query->ParamByName("usuario_id").SetAsInteger(id_usuario_);
    query->ParamByName("estacao_nome").SetAsString(estacao_);
    query->Open();
    for (; !query->Eof(); query->Next()) {
      const int indice = IndiceDoParametro(query->FieldByName("Parametro").AsString());
      // Names that the ERP's definitions do not contain are skipped.
      if (indice < 0) continue;
      TEscopoParametro escopo = 0;
      if (!query->FieldByName("Empresa").IsNull()) escopo |= epEmpresa;
      if (!query->FieldByName("IdUsuario").IsNull()) escopo |= epIdUsuario;
      if (!query->FieldByName("Estacao").IsNull()) escopo |= epEstacao;
      linhas.push_back({indice, query->FieldByName("IdParametro").AsInteger(),
                        query->FieldByName("Valor").AsString(), escopo});
    }
  }
  Registrar();
  for (const TValorCarregado& linha : linhas) {
    TParametro& p = *itens_[linha.Indice];
    // Rows arrive least specific first, so each later row overwrites the earlier ones. A company
    // row "5" followed by a company-and-user row "8" leaves 8, with that row's id and columns.
    p.SetValor(Variant(linha.Valor));
    p.id_parametro_ = linha.IdParametro;
    p.escopo_linha_ = linha.EscopoLinha;
    // SetValor marks a replacement as changed, but a loaded value is not a change.
    p.alterado_ = false;
    // Once any applied row is shared the flag stays set, even when a later own row overrides it;
    // only Registrar clears it.
    if (!p.LinhaCobreEscopo()) p.sob_linha_compartilhada_ = true;
  }
  for (auto& p : itens_) p->carregado_ = true;
}

void TParametros::Salvar() {
  // Every slot is filled after Carregar, so the dereference needs no check.
  for (auto& p : itens_) p->Salvar();
}

void TParametros::EventoRecebido(const std::string& evento) {
  // Other names are ignored. A reload drops any unsaved changes, since Registrar resets every
  // value.
  if (evento == kEventoAtualizados) Carregar();
}

