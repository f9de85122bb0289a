// TMarcacaoNotasEmitidas: the stamp of a period's issued notes run on a thread and connection of its
// own (TTrabalhadorBanco) while the generation goes on, and the failure it ended with. What the stamp
// shares with the generation is its future alone. Create, use and free it on one thread.
#pragma once

#include <exception>
#include <functional>
#include <future>
#include <memory>

#include "foundation/logging.h"

class TThreadConnectionPool;
class TTrabalhadorBanco;
class TQueryBuilder;

class TMarcacaoNotasEmitidas {
 public:
  //! The stamp: an update built on the builder it receives (of the thread's own connection).
  using TMarcar = std::function<void(TQueryBuilder&)>;

  //! The stamp's thread takes its connection from `pool`; a failure no caller was told of is logged
  //! to `log`. Both must outlive the object.
  TMarcacaoNotasEmitidas(TThreadConnectionPool& pool, TLog& log);
  //! Waits for the stamp still running (Encerrar).
  ~TMarcacaoNotasEmitidas();
  TMarcacaoNotasEmitidas(const TMarcacaoNotasEmitidas&) = delete;
  TMarcacaoNotasEmitidas& operator=(const TMarcacaoNotasEmitidas&) = delete;

  //! Ends an earlier stamp (Encerrar) and forgets its failure: a new stamp supersedes it.
  void Reiniciar();
  //! Starts `marcar` on the thread (made on first use).
  void Iniciar(TMarcar marcar);
  //! Waits for the stamp started, if any; raises its failure, on every call until Reiniciar.
  void Aguardar();
  //! Aguardar for a destructor and a new stamp: a failure no caller was told of is logged as an
  //! error instead of raised.
  void Encerrar() noexcept;
  //! Whether the last stamp ran on the thread, and so possibly beside the generation's reading.
  bool AoLado() const { return ao_lado_; }

 private:
  TThreadConnectionPool& pool_;
  TLog& log_;
  std::unique_ptr<TTrabalhadorBanco> trabalhador_;
  std::future<void> marca_;
  std::exception_ptr falha_;
  bool falha_informada_ = false;
  bool ao_lado_ = false;
};
