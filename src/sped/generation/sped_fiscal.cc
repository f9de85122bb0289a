#include "sped/generation/sped_fiscal.h"

#include "erp/documento_fiscal.h"
#include "erp/sessao_ativa_intf.h"
#include "erp/usuario.h"
#include "foundation/data/kro_query.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "sped/generation/sql_sped.h"

namespace {

int IdUsuarioAgente() { return UsuarioAtivo != nullptr ? UsuarioAtivo->IdUsuario : 0; }

bool RemoveMarcas(TActiveRecordState estado) {
  return estado == TActiveRecordState::arsEditando || estado == TActiveRecordState::arsExcluindo;
}

}  // namespace

TSpedFiscal::TSpedFiscal(IEmpresa& empresa, std::unique_ptr<TParametrosSPED> parametros)
    : empresa_(empresa), codigo_empresa_(empresa.GetCodigo()), parametros_(std::move(parametros)) {
  if (parametros_ == nullptr) {
    registro_ = std::make_unique<TParametros>(codigo_empresa_, IdUsuarioAgente());
    parametros_ = Create<TParametrosSPED>(empresa_, *registro_);
  }
  repositorio_ = std::make_unique<TRepositorioDadosSped>(*this);
  sped_fiscal_ = std::make_unique<TDfxSPEDFiscal>();
  sped_fiscal_->SetCurMascara("#0.00");
  sped_fiscal_->SetDelimitador("|");
  sped_fiscal_->SetTrimString(true);
  // The writer's checks do not stop the file; each must reach the log, naming its record.
  sped_fiscal_->SetOnError([](const std::string& mensagem) {
    if (Logger != nullptr) Logger->Warn("SPED - " + mensagem);
  });
}

TSpedFiscal::~TSpedFiscal() = default;

std::string TSpedFiscal::UFEmpresa() const { return empresa_.GetEndereco().GetUF(); }

void TSpedFiscal::DefinirPeriodo(TDateTime inicio) {
  DataINI = inicio;
  DataFIM = inicio + 30;
}

bool TSpedFiscal::Save() {
  GravarSped();
  return true;
}

void TSpedFiscal::GravarSped() {
  struct Separador {
    ~Separador() { LogSeparator(); }
  } separador;
  EliminarMarcas();
  GravarRegistroSped();
  MarcarCompras();
  MarcarNotasEmitidas();
}

void TSpedFiscal::EliminarMarcas() {
  Log("SPED - Eliminando dados já gravados anteriormente...");
  if (!RemoveMarcas(State())) return;
  TQueryBuilder& builder = GetQueryBuilder();
  for (const char* tabela : {"TNFNNota", "TNFENota"}) {
    builder.Prepare(TQueryBuilderKind::qbUpdate, tabela,
                    Format("Where Empresa = %d AND IdSped = %d ", codigo_empresa_, IdSped));
    builder.SetValue("IdSped", Variant::Null());
    builder.Execute();
  }
  if (State() == TActiveRecordState::arsExcluindo) {
    builder.Prepare(TQueryBuilderKind::qbDelete, "TSpdSped",
                    Format("Where Empresa = %d AND IdSped = %d", codigo_empresa_, IdSped));
    builder.Execute();
  }
}

void TSpedFiscal::GravarRegistroSped() {
  Log("SPED - Gravando dados...");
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
    builder.SetValue("IdUsuario", Variant(IdUsuarioAgente()));
  }
  builder.SetValue("Data", Variant::FromDate(DateOf(Date())));
  builder.SetValue("DataINI", Variant::FromDate(DataINI));
  builder.SetValue("DataFIM", Variant::FromDate(DataFIM));
  builder.Execute();
}

void TSpedFiscal::MarcarCompras() {
  Log("SPED - Gravando Compras...");
  TSQLQuery& query = GetQuery();
  query.ClearSQL();
  query.AddSQL(Format(
      "UPDATE TNFNNota N SET IdSped = %d WHERE Empresa = %d AND (SELECT Opr.MovimentaEstoqueContabil FROM "
      "TNFNOperacao Opr WHERE Opr.IdOperacao=N.IdOperacao)='S' AND IgnoradaSped = 'N' AND %s AND "
      "Situacao = 'CONCLUIDA'",
      IdSped, codigo_empresa_, sql_sped::CondicaoPeriodo("DataSPED", DataINI, DataFIM)));
  query.ExecSQL();
  FreeQuery();
}

void TSpedFiscal::MarcarNotasEmitidas() {
  using S = TSituacaoDocumento;
  const std::string condicao =
      Format("WHERE Empresa=%d AND %s AND Status IN %s ", codigo_empresa_,
             sql_sped::CondicaoPeriodo("DataSPED", DataINI, DataFIM),
             SituacoesParaSQL({S::Autorizada, S::Cancelada, S::Inutilizada}));
  Log("SPED - Gravando Notas Emitidas...");
  TQueryBuilder& builder = GetQueryBuilder();
  builder.Prepare(TQueryBuilderKind::qbUpdate, "TNFENota", condicao);
  builder.SetValue("IdSped", Variant(IdSped));
  builder.Execute();
}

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
