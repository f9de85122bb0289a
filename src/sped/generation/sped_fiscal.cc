#include "sped/generation/sped_fiscal.h"

#include "erp/documento_fiscal.h"
#include "erp/sessao_ativa_intf.h"
#include "erp/usuario.h"
#include "foundation/data/kro_query.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "sped/generation/sql_sped.h"
#include "sped/generation/trabalhador_banco.h"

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

TSpedFiscal::~TSpedFiscal() {
  // The thread is never left behind: a generation that stopped before collecting the stamp waits
  // for it here.
  EncerrarMarcas();
}

std::string TSpedFiscal::UFEmpresa() const { return empresa_.GetEndereco().GetUF(); }

std::string TSpedFiscal::PrefixoEmpresa() const {
  return Format("Empresa %s (Id: %d): ", empresa_.GetNomeFantasia(), codigo_empresa_);
}

void TSpedFiscal::DefinirPeriodo(TDateTime inicio) {
  DataINI = inicio;
  DataFIM = inicio + 30;
}

bool TSpedFiscal::Save() {
  GravarSped();
  AguardarMarcas();
  return true;
}

void TSpedFiscal::GravarSped() {
  struct Separador {
    ~Separador() { LogSeparator(); }
  } separador;
  // An earlier stamp of this object ends before the rows it touches are stamped again; its failure,
  // if any, is superseded by this one.
  EncerrarMarcas();
  falha_marcas_ = nullptr;
  falha_marcas_informada_ = false;
  marca_ao_lado_ = false;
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
  const auto marcar = [condicao, id_sped = IdSped](TQueryBuilder& builder) {
    builder.Prepare(TQueryBuilderKind::qbUpdate, "TNFENota", condicao);
    builder.SetValue("IdSped", Variant(id_sped));
    builder.Execute();
  };
  // Inside the caller's transaction the stamp is part of it (and the rows it may have changed
  // already are locked by it): it runs here.
  if (Connection().InTransaction()) {
    marcar(GetQueryBuilder());
    return;
  }
  // The big UPDATE mostly waits on the database's forced writes: it runs on a thread and connection
  // of its own while the generation reads the lookups and the purchases, which it never touches.
  if (trabalhador_marcas_ == nullptr) trabalhador_marcas_ = std::make_unique<TTrabalhadorBanco>();
  marca_ao_lado_ = true;
  marca_notas_emitidas_ = trabalhador_marcas_->Executar([marcar] {
    TQueryBuilder builder;  // on the thread's own connection
    marcar(builder);
  });
}

void TSpedFiscal::EncerrarMarcas() noexcept {
  const bool informada = falha_marcas_informada_;
  try {
    try {
      AguardarMarcas();
    } catch (const std::exception& e) {
      if (!informada) LogError(std::string("SPED - A marcação das notas emitidas falhou: ") + e.what());
    } catch (...) {
      if (!informada) LogError("SPED - A marcação das notas emitidas falhou por um erro desconhecido");
    }
  } catch (...) {
    // Called from the destructor: nothing may leave it.
  }
}

void TSpedFiscal::AguardarMarcas() {
  if (marca_notas_emitidas_.valid()) {
    try {
      marca_notas_emitidas_.get();
    } catch (...) {
      falha_marcas_ = std::current_exception();
    }
  }
  if (falha_marcas_) {
    falha_marcas_informada_ = true;
    std::rethrow_exception(falha_marcas_);
  }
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
