/*
 * Loads and saves one company's SPED parameters from three places: a row of TSpdParametros, mapped
 * field by field through kColunas; the per-state ST revenue codes of TSpdReceitaST; and the
 * registry switches, path and generation mode. LerRegistro reads all three, and Save writes the
 * row, as an update or an insert depending on the record's state, then writes the registry
 * entries. A column missing from the database when the row is read goes into ColunasAusentes. Save
 * then leaves it out, so a database not yet brought up to date still loads and saves.
 * TOperacao::IndicePorTipo maps the ERP's ICMS type to the index of the output code pairs.
 */
#include "sped/generation/parametros_sped.h"

#include <algorithm>

#include <variant>

#include "foundation/data/kro_query.h"
#include "foundation/format.h"
#include "foundation/str_utils.h"
#include "foundation/file_system.h"
#include "foundation/text.h"

namespace {

// Where a column of TSpdParametros lives in the object. One list serves the load and the save.
using TRefCampo = std::variant<std::string*, int*, uint8_t*, bool*, TDateTime*>;

struct TColunaParametro {
  const char* Nome;
  // Returns where, in the object it is given, the column's value lives, so the one static table
  // serves every instance for both reading and writing.
  TRefCampo (*Campo)(TParametrosSPED&);
  bool Aparar;  // codes and the account are kept without blanks
};

using O = TOperacao;

// In the order the row is written.
const TColunaParametro kColunas[] = {
    {"Perfil", [](TParametrosSPED& p) -> TRefCampo { return &p.Perfil; }, false},
    {"IdContador", [](TParametrosSPED& p) -> TRefCampo { return &p.IdContador; }, false},
    {"Inicio", [](TParametrosSPED& p) -> TRefCampo { return &p.Inicio; }, false},
    {"SistemaContabil", [](TParametrosSPED& p) -> TRefCampo { return &p.SistemaContabil; }, false},
    {"TipoArquivo", [](TParametrosSPED& p) -> TRefCampo { return &p.TipoArquivo; }, false},
    {"ContaInventario", [](TParametrosSPED& p) -> TRefCampo { return &p.ContaInventario; }, true},
    {"MovimentoCartaoAuto", [](TParametrosSPED& p) -> TRefCampo { return &p.MovimentoCartaoAuto; }, false},
    {"GerarBaseIcmsNormal", [](TParametrosSPED& p) -> TRefCampo { return &p.Entradas.GerarBaseIcmsNormal; }, false},
    {"GerarBaseIcmsSubst", [](TParametrosSPED& p) -> TRefCampo { return &p.Entradas.GerarBaseIcmsSubst; }, false},
    {"ReprocessarPisCofins", [](TParametrosSPED& p) -> TRefCampo { return &p.Entradas.ReprocessarPisCofins; }, false},
    {"CST_IcmsNormal", [](TParametrosSPED& p) -> TRefCampo { return &p.Entradas.Codigos[O::kTT].CST; }, true},
    {"CST_IcmsSubst", [](TParametrosSPED& p) -> TRefCampo { return &p.Entradas.Codigos[O::kFF].CST; }, true},
    {"CST_IPI", [](TParametrosSPED& p) -> TRefCampo { return &p.Entradas.Codigos[O::kIPI].CST; }, true},
    {"Cupom_TT_CST", [](TParametrosSPED& p) -> TRefCampo { return &p.Saidas.Codigos[O::kTT].CST; }, true},
    {"Cupom_TT_CFOP", [](TParametrosSPED& p) -> TRefCampo { return &p.Saidas.Codigos[O::kTT].CFOP; }, true},
    {"Cupom_FF_CST", [](TParametrosSPED& p) -> TRefCampo { return &p.Saidas.Codigos[O::kFF].CST; }, true},
    {"Cupom_FF_CFOP", [](TParametrosSPED& p) -> TRefCampo { return &p.Saidas.Codigos[O::kFF].CFOP; }, true},
    {"Cupom_II_CST", [](TParametrosSPED& p) -> TRefCampo { return &p.Saidas.Codigos[O::kII].CST; }, true},
    {"Cupom_II_CFOP", [](TParametrosSPED& p) -> TRefCampo { return &p.Saidas.Codigos[O::kII].CFOP; }, true},
    {"Cupom_NN_CST", [](TParametrosSPED& p) -> TRefCampo { return &p.Saidas.Codigos[O::kNN].CST; }, true},
    {"Cupom_NN_CFOP", [](TParametrosSPED& p) -> TRefCampo { return &p.Saidas.Codigos[O::kNN].CFOP; }, true},
    {"Saida_CSTUtilizar", [](TParametrosSPED& p) -> TRefCampo { return &p.Saidas.ModoCST; }, false},
    {"Saida_CFOPUtilizar", [](TParametrosSPED& p) -> TRefCampo { return &p.Saidas.ModoCFOP; }, false},
    {"Entrada_CSTUtilizar", [](TParametrosSPED& p) -> TRefCampo { return &p.Entradas.ModoCST; }, false},
    {"Entrada_CFOPUtilizar", [](TParametrosSPED& p) -> TRefCampo { return &p.Entradas.ModoCFOP; }, false},
    {"InventarioMensal", [](TParametrosSPED& p) -> TRefCampo { return &p.InventarioMensal; }, false},
    {"IcmsCodObrigacao", [](TParametrosSPED& p) -> TRefCampo { return &p.IcmsCodObrigacao; }, true},
    {"IcmsCodReceita", [](TParametrosSPED& p) -> TRefCampo { return &p.IcmsCodReceita; }, true},
    {"IcmsDiaVencimento", [](TParametrosSPED& p) -> TRefCampo { return &p.IcmsDiaVencimento; }, false},
    {"IcmsStCodObrigacao", [](TParametrosSPED& p) -> TRefCampo { return &p.IcmsStCodObrigacao; }, true},
    {"IcmsStCodReceita", [](TParametrosSPED& p) -> TRefCampo { return &p.IcmsStCodReceita; }, true},
    {"IcmsStDiaVencimento", [](TParametrosSPED& p) -> TRefCampo { return &p.IcmsStDiaVencimento; }, false},
};

// The Boolean switches of the registry.
struct TChave {
  TParametroEnum Parametro;
  // A pointer to member, applied to `this` with ->* in LerChaves and GravarChaves.
  bool TParametrosSPED::*Campo;
};

// The same list drives LerChaves and GravarChaves, so a switch added here is both read and written
// without further code.
const TChave kChaves[] = {
    {TParametroEnum::SpedGeraEntradas, &TParametrosSPED::SpedGeraEntradas},
    {TParametroEnum::SpedGeraFaturaNotas, &TParametrosSPED::SpedGeraFaturaNotas},
    {TParametroEnum::SpedGeraSaidas, &TParametrosSPED::SpedGeraSaidas},
    {TParametroEnum::SpedGeraItensMod55, &TParametrosSPED::SpedGeraItensMod55},
    {TParametroEnum::SpedGeraItensMod65, &TParametrosSPED::SpedGeraItensMod65},
    {TParametroEnum::SpedGeraInventario, &TParametrosSPED::SpedGeraInventario},
    {TParametroEnum::SpedGeraProdutos, &TParametrosSPED::SpedGeraProdutos},
    {TParametroEnum::SpedGeraCartoes, &TParametrosSPED::SpedGeraCartoes},
    {TParametroEnum::SpedGeraCopiaXML, &TParametrosSPED::SpedGeraCopiaXML},
};

// Merges the lambdas given to it into one overloaded visitor, so std::visit picks the lambda whose
// parameter matches the pointer type held.
template <class... F>
struct Visitante : F... {
  using F::operator()...;
};
// C++20 deduces the aggregate's arguments for gcc, not yet for clang 14.
template <class... F>
Visitante(F...) -> Visitante<F...>;

// The pointer type held by the column chooses the conversion. A Boolean is true only when the
// column holds exactly "S", and any other text reads as false.
void LerColuna(TField& field, const TColunaParametro& coluna, TParametrosSPED& p) {
  std::visit(Visitante{
                 [&](std::string* s) { *s = coluna.Aparar ? Trim(field.AsString()) : field.AsString(); },
                 [&](int* i) { *i = field.AsInteger(); },
                 [&](uint8_t* b) { *b = static_cast<uint8_t>(field.AsInteger()); },
                 [&](bool* b) { *b = field.AsString() == "S"; },
                 [&](TDateTime* d) { *d = field.AsDateTime(); },
             },
             coluna.Campo(p));
}

// The inverse of LerColuna. A Boolean is written through BoolToSN, and a date of 0, which means
// unset, is written as NULL rather than as a date.
Variant ValorColuna(const TColunaParametro& coluna, TParametrosSPED& p) {
  return std::visit(Visitante{
                        [&](std::string* s) { return Variant(coluna.Aparar ? Trim(*s) : *s); },
                        [](int* i) { return Variant(*i); },
                        [](uint8_t* b) { return Variant(static_cast<int>(*b)); },
                        [](bool* b) { return Variant(BoolToSN(*b)); },
                        [](TDateTime* d) { return *d == 0 ? Variant::Null() : Variant::FromDate(*d); },
                    },
                    coluna.Campo(p));
}

}  // namespace

// For example, type 3 gives kFF, and type 4, like any type not listed, gives kTT.
int TOperacao::IndicePorTipo(int tipo_icms) {
  // The ERP's ICMS types: 1 exempt, 2 and 3 substitution, 6 not taxed; the rest are taxed.
  switch (tipo_icms) {
    case 1: return kII;
    case 2:
    case 3: return kFF;
    case 6: return kNN;
    default: return kTT;
  }
}

// The accountant object is created once here and loaded from IdContador only when Contador is
// called.
TParametrosSPED::TParametrosSPED(IEmpresa& empresa, TParametros& registro)
    : empresa_(empresa), registro_(registro), contador_(Create<TContador>()) {}

void TParametrosSPED::Initialize() { LerRegistro(); }

void TParametrosSPED::LerRegistro() {
  // The record starts out as inserting, so a company with no row gets one inserted on Save. It
  // becomes editing only once the row is found.
  SetState(TActiveRecordState::arsIncluindo);
  TSQLQuery& query = GetQuery();
  query.SetSQL(Format("SELECT * FROM TSpdParametros WHERE Empresa=%d", empresa_.GetCodigo()));
  // OpenDataSet tells whether the query returned a row; when none did, every field keeps its
  // default.
  if (OpenDataSet(query)) {
    SetState(TActiveRecordState::arsEditando);
    for (const TColunaParametro& coluna : kColunas) {
      // A column this version added is missing from a database not yet brought up to it: its default
      // stands, and what needs it says which script adds it.
      if (TField* field = query.FindField(coluna.Nome)) {
        LerColuna(*field, coluna, *this);
      } else {
        ColunasAusentes.emplace_back(coluna.Nome);
      }
    }
  }
  FreeQuery();
  // The ST codes and the registry switches are read even when the company has no parameter row.
  LerReceitasST();
  LerChaves();
}

void TParametrosSPED::LerReceitasST() {
  IcmsStCodReceitaPorUF.clear();
  TSQLQuery& existe = GetQuery();
  // Asks the database's system catalogue whether the table exists, because a database not yet
  // brought up to date lacks it. Querying the table directly there would fail.
  existe.SetSQL("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TSPDRECEITAST'");
  TabelaReceitasSTAusente = !OpenDataSet(existe);
  FreeQuery();
  // When the table is missing the map stays empty, so CodReceitaST can answer only from the
  // company's general code.
  if (TabelaReceitasSTAusente) return;
  TSQLQuery& query = GetQuery();
  query.SetSQL(Format("SELECT UF, CodReceita FROM TSpdReceitaST WHERE Empresa=%d ORDER BY UF", empresa_.GetCodigo()));
  if (OpenDataSet(query)) {
    for (; !query.Eof(); query.Next()) {
      const std::string codigo = Trim(query.FieldByName("CodReceita").AsString());
      // A blank code is skipped, so its state falls back to the rule in CodReceitaST. Keys are
      // trimmed, and a repeated state keeps the last row read.
      if (!codigo.empty()) IcmsStCodReceitaPorUF[Trim(query.FieldByName("UF").AsString())] = codigo;
    }
  }
  FreeQuery();
}

// For example, with no entry for "SP" and a company in "SP", the general IcmsStCodReceita is
// returned. For "RJ" with no entry, the result is an empty string.
std::string TParametrosSPED::CodReceitaST(const std::string& uf, const std::string& uf_empresa) const {
  const auto it = IcmsStCodReceitaPorUF.find(uf);
  if (it != IcmsStCodReceitaPorUF.end()) return it->second;
  return uf == uf_empresa ? IcmsStCodReceita : std::string();
}

void TParametrosSPED::LerChaves() {
  // Each switch is read from the registry entry paired with it in kChaves.
  for (const TChave& chave : kChaves) this->*chave.Campo = registro_[chave.Parametro].AsBoolean();
  SpedCaminhoDoArquivo = registro_[TParametroEnum::SpedCaminhoDoArquivo].AsString();
  SpedFormaDeGeracao = static_cast<uint8_t>(registro_[TParametroEnum::SpedFormaDeGeracao].AsInteger());
}

bool TParametrosSPED::Save() {
  // The base class's result is returned as it stands. The row and the registry are written only
  // when the record is in the inserting or editing state.
  const bool valido = TActiveRecord::Save();
  const TActiveRecordState estado = State();
  if (estado != TActiveRecordState::arsIncluindo && estado != TActiveRecordState::arsEditando) return valido;
  TQueryBuilder& builder = GetQueryBuilder();
  if (estado == TActiveRecordState::arsEditando) {
    // An update touches only this company's row.
    builder.Prepare(TQueryBuilderKind::qbUpdate, "TSpdParametros", Format("WHERE Empresa = %d ", empresa_.GetCodigo()));
  } else {
    builder.Prepare(TQueryBuilderKind::qbInsert, "TSpdParametros");
    // An insert must carry the company key itself, which kColunas does not list.
    builder.SetValue("Empresa", Variant(empresa_.GetCodigo()));
  }
  for (const TColunaParametro& coluna : kColunas) {
    // A column the database lacked at load time is left out, so the statement never names it.
    if (std::find(ColunasAusentes.begin(), ColunasAusentes.end(), coluna.Nome) != ColunasAusentes.end()) continue;
    builder.SetValue(coluna.Nome, ValorColuna(coluna, *this));
  }
  builder.Execute();
  // The row exists now: a second save must update it, not insert it again.
  SetState(TActiveRecordState::arsEditando);
  // The registry is written only after the row has been executed.
  GravarChaves();
  return valido;
}

void TParametrosSPED::GravarChaves() {
  // All values are set first, and only then is each entry saved.
  for (const TChave& chave : kChaves) registro_[chave.Parametro].SetValor(Variant(this->*chave.Campo));
  registro_[TParametroEnum::SpedCaminhoDoArquivo].SetValor(Variant(SpedCaminhoDoArquivo));
  registro_[TParametroEnum::SpedFormaDeGeracao].SetValor(Variant(static_cast<int>(SpedFormaDeGeracao)));
  for (const TChave& chave : kChaves) registro_[chave.Parametro].Salvar();
  registro_[TParametroEnum::SpedCaminhoDoArquivo].Salvar();
  registro_[TParametroEnum::SpedFormaDeGeracao].Salvar();
}

TContador& TParametrosSPED::Contador() {
  // Reloaded on every call from the current IdContador, so a changed accountant id is picked up
  // without rebuilding the object.
  contador_->Carregar(IdContador);
  return *contador_;
}

// When the setting holds anything other than blanks, it is returned as stored, untrimmed.
std::string TParametrosSPED::CaminhoArquivo() const {
  // A value of blanks alone names no folder: it is as good as empty.
  return Trim(SpedCaminhoDoArquivo).empty() ? AppParentFolder() : SpedCaminhoDoArquivo;
}
