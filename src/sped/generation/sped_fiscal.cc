#include "sped/generation/sped_fiscal.h"

#include "erp/documento_fiscal.h"
#include "foundation/data/kro_query.h"
#include "foundation/data/lock_conflict.h"
#include "foundation/date_time.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "sped/generation/sql_sped.h"

namespace {

bool RemoveMarcas(TActiveRecordState estado) {
  return estado == TActiveRecordState::arsEditando || estado == TActiveRecordState::arsExcluindo;
}

// The rows a stamp writes, as the person who must free them names them: what the write is for, the
// table, the company and the month.
std::string LinhasDaMarca(const std::string& o_que, IEmpresa& empresa, int codigo, TDateTime inicio) {
  return Format("%s da empresa %s (Id: %d) no período %s", o_que, empresa.GetNomeFantasia(), codigo,
                FormatDateTime("mm/yyyy", inicio));
}

}  // namespace

TSpedFiscal::TSpedFiscal(IEmpresa& empresa, int id_usuario, TThreadConnectionPool& pool, TLog& log,
                         std::unique_ptr<TParametrosSPED> parametros, const TClock& relogio)
    : TGeracaoSped(empresa, id_usuario, log, std::move(parametros), relogio), marcas_(pool, log) {
  repositorio_ = std::make_unique<TRepositorioDadosSped>(*this, pool);
}

// The stamp still running is waited for by its owner, a member: before anything else goes.
TSpedFiscal::~TSpedFiscal() = default;

bool TSpedFiscal::Save() {
  GravarSped();
  AguardarMarcas();
  return true;
}

void TSpedFiscal::GravarSped() {
  struct Separador {
    TLog& log;
    ~Separador() { log.Separator(); }
  } separador{Log()};
  marcas_.Reiniciar();
  EliminarMarcas();
  GravarRegistroSped();
  // Inside the caller's transaction both stamps are part of it (and the rows they may have changed
  // already are locked by it): they run here, one after the other.
  if (Connection().InTransaction()) {
    MarcarCompras();
    MarcarNotasEmitidas();
    return;
  }
  // The issued notes' stamp, the larger one, mostly waits on the database's forced writes: it starts
  // first, on a thread and connection of its own, and runs beside the purchases' stamp, which it
  // never touches. Its commit waits for the purchases' one, and a failed purchases' stamp rolls it
  // back: the stamps are committed in the same order as when they ran one after the other, and a
  // generation stopped by the purchases leaves no issued note stamped.
  IniciarMarcaNotasEmitidas();
  try {
    MarcarCompras();
  } catch (...) {
    marcas_.Desistir();
    throw;
  }
  Log().Info("SPED - Gravando Notas Emitidas...");
  marcas_.Confirmar();
}

void TSpedFiscal::EliminarMarcas() {
  Log().Info("SPED - Eliminando dados já gravados anteriormente...");
  if (!RemoveMarcas(State())) return;
  TQueryBuilder& builder = GetQueryBuilder();
  for (const char* tabela : {"TNFNNota", "TNFENota"}) {
    builder.Prepare(TQueryBuilderKind::qbUpdate, tabela,
                    Format("Where Empresa = %d AND IdSped = %d ", codigo_empresa_, IdSped));
    builder.SetValue("IdSped", Variant::Null());
    ExplainingLockConflicts(
        LinhasDaMarca(Format("a retirada da marca do SPED anterior (IdSped) das notas (%s)", tabela), Empresa(),
                      codigo_empresa_, DataINI),
        "", [&] { builder.Execute(); });
  }
  if (State() == TActiveRecordState::arsExcluindo) {
    builder.Prepare(TQueryBuilderKind::qbDelete, "TSpdSped",
                    Format("Where Empresa = %d AND IdSped = %d", codigo_empresa_, IdSped));
    builder.Execute();
  }
}

void TSpedFiscal::GravarRegistroSped() {
  Log().Info("SPED - Gravando dados...");
  TQueryBuilder& builder = GetQueryBuilder();
  if (State() != TActiveRecordState::arsIncluindo) {
    builder.Prepare(TQueryBuilderKind::qbUpdate, "TSpdSped",
                    Format("WHERE Empresa = %d AND IdSped = %d ", codigo_empresa_, IdSped));
  } else {
    // One numbering for every company's rows.
    IdSped = NextIdFor("TSpdSped", "IdSped", 0);
    FreeQuery();
    builder.Prepare(TQueryBuilderKind::qbInsert, "TSpdSped");
    builder.SetValue("Empresa", Variant(codigo_empresa_));
    builder.SetValue("IdSped", Variant(IdSped));
    builder.SetValue("Status", Variant(Status));
    builder.SetValue("IdUsuario", Variant(id_usuario_));
  }
  builder.SetValue("Data", Variant::FromDate(relogio_.Date()));
  builder.SetValue("DataINI", Variant::FromDate(DataINI));
  builder.SetValue("DataFIM", Variant::FromDate(DataFIM));
  ExplainingLockConflicts(LinhasDaMarca("o registro da geração do SPED (TSpdSped)", Empresa(), codigo_empresa_, DataINI),
                          "", [&] { builder.Execute(); });
}

void TSpedFiscal::MarcarCompras() {
  Log().Info("SPED - Gravando Compras...");
  TSQLQuery& query = GetQuery();
  query.ClearSQL();
  query.AddSQL(Format(
      "UPDATE TNFNNota N SET IdSped = %d WHERE Empresa = %d AND (SELECT Opr.MovimentaEstoqueContabil FROM "
      "TNFNOperacao Opr WHERE Opr.IdOperacao=N.IdOperacao)='S' AND IgnoradaSped = 'N' AND %s AND "
      "Situacao = 'CONCLUIDA'",
      IdSped, codigo_empresa_, sql_sped::CondicaoPeriodo("DataSPED", DataINI, DataFIM)));
  ExplainingLockConflicts(
      LinhasDaMarca("a marca do SPED (IdSped) nas notas de compra (TNFNNota)", Empresa(), codigo_empresa_, DataINI),
      query.SQL().Text(), [&] { query.ExecSQL(); });
  FreeQuery();
}

TMarcacaoNotasEmitidas::TMarcar TSpedFiscal::MarcaNotasEmitidas() {
  using S = TSituacaoDocumento;
  const std::string condicao =
      Format("WHERE Empresa=%d AND %s AND Status IN %s ", codigo_empresa_,
             sql_sped::CondicaoPeriodo("DataSPED", DataINI, DataFIM),
             SituacoesParaSQL({S::Autorizada, S::Cancelada, S::Inutilizada}));
  const std::string linhas =
      LinhasDaMarca("a marca do SPED (IdSped) nas notas emitidas (TNFeNota)", Empresa(), codigo_empresa_, DataINI);
  return [condicao, linhas, id_sped = IdSped](TQueryBuilder& builder) {
    builder.Prepare(TQueryBuilderKind::qbUpdate, "TNFENota", condicao);
    builder.SetValue("IdSped", Variant(id_sped));
    ExplainingLockConflicts(linhas, "", [&] { builder.Execute(); });
  };
}

void TSpedFiscal::MarcarNotasEmitidas() {
  Log().Info("SPED - Gravando Notas Emitidas...");
  MarcaNotasEmitidas()(GetQueryBuilder());
}

void TSpedFiscal::IniciarMarcaNotasEmitidas() { marcas_.Iniciar(MarcaNotasEmitidas()); }

void TSpedFiscal::AguardarMarcas() { marcas_.Aguardar(); }

void TSpedFiscal::Carregar(int id) {
  IdSped = 0;
  ExisteSpedPosterior = false;
  if (id == 0) return;
  IdSped = id;
  LerRegistro();
}

void TSpedFiscal::LerRegistro() {
  TSQLQuery& query = GetQuery();
  query.SetSQL(Format("Select * From TSpdSped Spd Where Empresa = %d AND Spd.IdSped = %d ", codigo_empresa_, IdSped));
  const bool achou = OpenDataSet(query);
  if (achou) {
    Data = query.FieldByName("Data").AsDateTime();
    DefinirPeriodo(query.FieldByName("DataINI").AsDateTime());
    DataFIM = query.FieldByName("DataFIM").AsDateTime();
    Status = query.FieldByName("Status").AsInteger();
    IdUsuario = query.FieldByName("IdUsuario").AsInteger();
  }
  FreeQuery();
  if (achou) VerificarSpedPosterior();
}

void TSpedFiscal::VerificarSpedPosterior() {
  ExisteSpedPosterior = false;
  if (IdSped == 0) return;
  IQueryPtr query = OpenQueryFmt("Select IdSped From TSpdSped Where Empresa = %d AND IdSped > %d",
                                 {codigo_empresa_, IdSped});
  ExisteSpedPosterior = !query->Eof();
}
