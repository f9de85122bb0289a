/*
 * Builds and stores the monthly card-receipt entries in TMovimentoCartao, one per acquirer,
 * company and competence month. GerarRecebimentos loads the company's acquirers and skips those
 * that already have an entry for the month. For each remaining acquirer,
 * TRecPorMeioEletronico::Gerar totals its card sales into a new record. TRecebimentos owns the
 * records and saves them in turn; each Save goes through the base class first and then inserts or
 * updates according to the record's state. Carregar reloads a month's existing entries as editable
 * records.
 */
#include "erp/rec_por_meio_eletronico.h"

#include <set>

#include "erp/adquirente.h"
#include "erp/usuario.h"
#include "foundation/data/kro_query.h"
#include "foundation/format.h"
#include "foundation/str_utils.h"

namespace {

// The payment lines of a card: forms 3 and 16. Type value 5 is a debit card; every other value
// counts as credit.
constexpr char kSqlVendasCartao[] =
    "SELECT IIF(Frm.TipoValor = 5, 'D', 'C') AS DebitoCredito, SUM(Frm.Valor) AS Valor "
    "FROM TRegRegistro Reg "
    "JOIN TRegRegistroForma Frm ON Reg.Empresa = Frm.Empresa AND Reg.IdRegistro = Frm.IdRegistro "
    "LEFT JOIN TGerPessoa pes ON pes.CPFCNPJ = frm.cnpj_adquirente "
    "WHERE Reg.Empresa = %d AND Reg.Valido = 1 AND Reg.IdPedido IS NOT NULL "
    "AND Reg.Data >= %s AND Reg.Data < %s "
    "AND pes.IdPessoa = %d AND Frm.TipoForma IN (3, 16) "
    "GROUP BY DebitoCredito";

// 'MM/YYYY', as the column holds the competence.
std::string CompetenciaSQL(const TMonthYear& competencia) { return QuotedStr(MonthYearToStr(competencia)); }

}  // namespace

// ---- TRecPorMeioEletronico ----

TRecPorMeioEletronico::TRecPorMeioEletronico(int empresa, int id_usuario, const TClock& relogio)
    : Empresa(empresa), DataLancamento(relogio.Date()), IdUsuario(id_usuario), relogio_(relogio) {}

// The competence is compared as quoted 'MM/YYYY' text; any matching row is enough.
bool TRecPorMeioEletronico::Existe(int empresa, int id_adquirente, const TMonthYear& competencia) {
  IQueryPtr query = OpenQuery(Format("SELECT 1 FROM TMovimentoCartao WHERE IdAdquirente=%d AND Competencia=%s AND Empresa=%d",
                                     id_adquirente, CompetenciaSQL(competencia), empresa));
  return !query->Eof();
}

std::unique_ptr<TRecPorMeioEletronico> TRecPorMeioEletronico::Gerar(int empresa, int id_adquirente,
                                                                    const TMonthYear& competencia, int id_usuario,
                                                                    const TClock& relogio) {
  // Whole days, whatever the column's type: a sale at 18:00 of the last day is in the month.
  const TDateTime inicio = MonthYearFirstDay(competencia, relogio.Date());
  // The range is half-open: from the first day of the month up to, but not including, the first
  // day of the next.
  IQueryPtr query = OpenQuery(Format(kSqlVendasCartao, empresa, QuotedSQLDate(inicio),
                                     QuotedSQLDate(IncMonth(inicio, 1)), id_adquirente));
  // No card sale for the acquirer in the month gives no record, so the caller adds nothing.
  if (query->Eof()) return nullptr;
  Currency total;
  // The debit and credit groups are summed together, so TTDebito holds the whole card total and
  // TTCredito is written as 0 on insert.
  for (; !query->Eof(); query->Next()) total += query->FieldByName("Valor").AsCurrency();
  // The new record gets its IdMovimentoCartao only when Save inserts it.
  auto recebimento = Create<TRecPorMeioEletronico>(empresa, id_usuario, relogio);
  recebimento->IdAdquirente = id_adquirente;
  recebimento->Competencia = competencia;
  recebimento->TTDebito = total;
  return recebimento;
}

TPrimaryKey TRecPorMeioEletronico::GetPrimaryKey() const {
  return MakePrimaryKey({std::string("Empresa"), Empresa, std::string("IdMovimentoCartao"), IdMovimentoCartao});
}

bool TRecPorMeioEletronico::Validate() {
  TErrorList& errors = GetErrors();
  errors.Clear();
  if (IdAdquirente == 0) errors.Add("Instituição não informada para o Recebimento Eletrônico!");
  // Month 0 marks a competence that was never set.
  if (Competencia.Month == 0) errors.Add("Competência não definida para o movimento!");
  // Duplicates are checked only while inserting, so an edited entry is not flagged against its own
  // row.
  if (State() == TActiveRecordState::arsIncluindo && Existe(Empresa, IdAdquirente, Competencia)) {
    errors.Add(Format("Já existe um lançamento para a instituição de pagamento %d com competência %s", IdAdquirente,
                      MonthYearToStr(Competencia)));
  }
  return errors.Count() == 0;
}

bool TRecPorMeioEletronico::Save() {
  // A false result from the base Save becomes a KroException carrying the error texts, so this
  // method never returns false.
  if (!TActiveRecord::Save()) throw KroException(GetErrors().Text());
  TQueryBuilder& builder = GetQueryBuilder();
  if (State() == TActiveRecordState::arsIncluindo) {
    // The id is numbered per company and taken only at insert time.
    IdMovimentoCartao = NextIdFor("TMovimentoCartao", "IdMovimentoCartao", Empresa);
    FreeQuery();
    builder.Prepare(TQueryBuilderKind::qbInsert, "TMovimentoCartao");
    builder.SetValue("IdMovimentoCartao", Variant(IdMovimentoCartao));
    builder.SetValue("Empresa", Variant(Empresa));
    builder.SetValue("IdUsuario", Variant(IdUsuario));
    builder.SetValue("DataLancamento", Variant(DataLancamento));
    builder.SetValue("IdAdquirente", Variant(IdAdquirente));
    builder.SetValue("Competencia", Variant(MonthYearToStr(Competencia)));
    builder.SetValue("TTDebito", Variant(TTDebito));
    builder.SetValue("TTCredito", Variant(0));
  } else if (State() == TActiveRecordState::arsEditando) {
    // Empresa and IdMovimentoCartao form the key and are not rewritten.
    builder.Prepare(TQueryBuilderKind::qbUpdate, "TMovimentoCartao",
                    Format("WHERE Empresa=%d AND IdMovimentoCartao=%d", Empresa, IdMovimentoCartao));
    builder.SetValue("IdAdquirente", Variant(IdAdquirente));
    builder.SetValue("Competencia", Variant(MonthYearToStr(Competencia)));
    builder.SetValue("TTDebito", Variant(TTDebito));
    builder.SetValue("IdUsuario", Variant(IdUsuario));
    builder.SetValue("DataLancamento", Variant(DataLancamento));
  } else {
    // Any other state writes nothing and still reports success.
    return true;
  }
  builder.Execute();
  return true;
}

void TRecPorMeioEletronico::Load(int id) {
  // An id of 0, or the id already held, loads nothing, so repeated loads of the same entry do not
  // query again.
  if (id == 0 || id == IdMovimentoCartao) return;
  TSQLQuery& query = GetQuery();
  query.Close();
  query.SetSQL("SELECT * FROM TMovimentoCartao WHERE Empresa = :Empresa AND IdMovimentoCartao = :Id");
  query.ParamByName("Empresa").SetAsInteger(Empresa);
  query.ParamByName("Id").SetAsInteger(id);
  query.Open();
  if (query.IsEmpty()) {
    // The query is released before the throw so that it is not left open.
    FreeQuery();
    throw Exception("Movimento de cartões não encontrado!");
  }
  LoadFromDataSet(query);
  TActiveRecord::Load(id);  // persisted now; frees the query
}

void TRecPorMeioEletronico::LoadFromDataSet(TDataSet& dataset) {
  Empresa = dataset.FieldByName("Empresa").AsInteger();
  IdMovimentoCartao = dataset.FieldByName("IdMovimentoCartao").AsInteger();
  IdAdquirente = dataset.FieldByName("IdAdquirente").AsInteger();
  Competencia = StrToMonthYear(dataset.FieldByName("Competencia").AsString(), relogio_.Date());
  TTDebito = dataset.FieldByName("TTDebito").AsCurrency();
  IdUsuario = dataset.FieldByName("IdUsuario").AsInteger();
  DataLancamento = dataset.FieldByName("DataLancamento").AsDateTime();
  MarkLoaded();
}

// ---- TRecebimentos ----

int TRecebimentos::Add(std::unique_ptr<TRecPorMeioEletronico> recebimento) {
  itens_.push_back(std::move(recebimento));
  // The index of the record just added.
  return Count() - 1;
}

int TRecebimentos::Carregar(int empresa, const TMonthYear& competencia) {
  // Records from any earlier call are discarded.
  itens_.clear();
  // In id order, so that the same month gives the same file.
  IQueryPtr query = OpenQuery(Format("SELECT * FROM TMovimentoCartao WHERE Empresa=%d AND Competencia=%s ORDER BY "
                                     "IdMovimentoCartao",
                                     empresa, CompetenciaSQL(competencia)));
  for (; !query->Eof(); query->Next()) {
    // The row's own author replaces this one.
    auto recebimento = Create<TRecPorMeioEletronico>(empresa, 0);
    recebimento->LoadFromDataSet(query->DataSet());
    // Marked as editing so that Save updates the loaded row instead of inserting a duplicate.
    recebimento->SetState(TActiveRecordState::arsEditando);
    Add(std::move(recebimento));
  }
  return Count();
}

void TRecebimentos::Salvar() {
  // Stops at the first Save that throws; the records saved before it stay saved.
  for (const auto& recebimento : itens_) recebimento->Save();
}

std::unique_ptr<TRecebimentos> GerarRecebimentos(int empresa, const TMonthYear& competencia, int id_usuario,
                                                 TLog* log, const TClock& relogio) {
  auto recebimentos = std::make_unique<TRecebimentos>();
  const std::unique_ptr<TAdquirentes> adquirentes = TAdquirentes::CarregarTodos(empresa, log);
  // A company without acquirers gets an empty collection.
  if (adquirentes->GetCount() == 0) return recebimentos;
  std::set<int> com_lancamento;
  IQueryPtr query = OpenQuery(Format("SELECT * FROM TMovimentoCartao WHERE Competencia=%s AND Empresa=%d",
                                     CompetenciaSQL(competencia), empresa));
  // The acquirers that already have an entry for the month; Gerar is not called for them, so no
  // duplicate is proposed.
  for (; !query->Eof(); query->Next()) com_lancamento.insert(query->FieldByName("IdAdquirente").AsInteger());
  for (int i = 0; i < adquirentes->GetCount(); ++i) {
    const int id = adquirentes->GetItem(i).IdAdquirente;
    if (com_lancamento.count(id) != 0) continue;
    if (auto recebimento = TRecPorMeioEletronico::Gerar(empresa, id, competencia, id_usuario, relogio))
      recebimentos->Add(std::move(recebimento));
  }
  return recebimentos;
}
