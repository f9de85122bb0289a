#include "sped/generation/marcacao_notas_emitidas.h"

#include <string>
#include <utility>

#include "foundation/data/query_builder.h"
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
  if (trabalhador_ == nullptr) trabalhador_ = std::make_unique<TTrabalhadorBanco>(pool_);
  ao_lado_ = true;
  marca_ = trabalhador_->Executar([marcar = std::move(marcar)] {
    TQueryBuilder builder;  // on the thread's own connection
    marcar(builder);
  });
}

void TMarcacaoNotasEmitidas::Encerrar() noexcept {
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
