#include "sped/generation/marcacao_notas_emitidas.h"

#include <string>
#include <utility>

#include "foundation/data/query_builder.h"
#include "foundation/data/thread_connection_pool.h"
#include "foundation/data/transaction_scope.h"
#include "foundation/logging.h"
#include "sped/generation/trabalhador_banco.h"

TMarcacaoNotasEmitidas::TMarcacaoNotasEmitidas(TThreadConnectionPool& pool, TLog& log) : pool_(pool), log_(log) {}

TMarcacaoNotasEmitidas::~TMarcacaoNotasEmitidas() {
  // The thread is never left behind: a generation that stopped before collecting the stamp waits
  // for it here.
  Encerrar();
}

void TMarcacaoNotasEmitidas::Reiniciar() {
  // An earlier stamp ends before the rows it touches are stamped again; its failure, if any, is
  // superseded by the new one.
  Encerrar();
  falha_ = nullptr;
  falha_informada_ = false;
  ao_lado_ = false;
}

void TMarcacaoNotasEmitidas::Iniciar(TMarcar marcar) {
  Desistir();
  if (trabalhador_ == nullptr) trabalhador_ = std::make_unique<TTrabalhadorBanco>(pool_);
  confirmacao_ = std::promise<bool>();
  confirmacao_pendente_ = true;
  ao_lado_ = true;
  marca_ = trabalhador_->Executar([marcar = std::move(marcar), confirmacao = confirmacao_.get_future().share()] {
    // The stamp's rows stay locked by this transaction while it waits: the ERP's sessions that edit
    // one of them wait for the word as they would for the stamp itself.
    TTransactionScope transacao(RequireThreadConnection());
    TQueryBuilder builder;  // on the thread's own connection
    marcar(builder);
    if (confirmacao.get()) transacao.Commit();
    // Given up: the scope rolls the stamp back.
  });
}

void TMarcacaoNotasEmitidas::Confirmar() {
  if (!confirmacao_pendente_) return;
  confirmacao_pendente_ = false;
  confirmacao_.set_value(true);
}

void TMarcacaoNotasEmitidas::Desistir() noexcept {
  if (!confirmacao_pendente_) return;
  confirmacao_pendente_ = false;
  try {
    confirmacao_.set_value(false);
  } catch (...) {
    // A promise set once only; nothing else can fail here.
  }
  // Whatever the stamp met before it was given up (a lock among them) is no one's answer: the writes
  // it was to follow failed first, and their failure is the caller's.
  try {
    if (marca_.valid()) marca_.get();
  } catch (...) {
  }
  falha_ = nullptr;
  falha_informada_ = false;
  ao_lado_ = false;
}

void TMarcacaoNotasEmitidas::Encerrar() noexcept {
  Desistir();
  const bool informada = falha_informada_;
  try {
    try {
      Aguardar();
    } catch (const std::exception& e) {
      if (!informada) log_.Error(std::string("SPED - A marcação das notas emitidas falhou: ") + e.what());
    } catch (...) {
      if (!informada) log_.Error("SPED - A marcação das notas emitidas falhou por um erro desconhecido");
    }
  } catch (...) {
    // Called from destructors: nothing may leave it.
  }
}

void TMarcacaoNotasEmitidas::Aguardar() {
  if (marca_.valid()) {
    try {
      marca_.get();
    } catch (...) {
      falha_ = std::current_exception();
    }
  }
  if (falha_) {
    falha_informada_ = true;
    std::rethrow_exception(falha_);
  }
}
