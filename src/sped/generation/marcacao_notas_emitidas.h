// TMarcacaoNotasEmitidas: the stamp of a period's issued notes run on a thread and connection of its
// own (TTrabalhadorBanco) while the generation goes on, and the failure it ended with. The stamp runs
// in a transaction of its own whose commit waits for the caller's word (Confirmar), so that it may
// start before the writes that must be committed ahead of it and be rolled back when they fail
// (Desistir). What the stamp shares with the generation is its futures alone. Create, use and free it
// on one thread.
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
  //! Starts `marcar` on the thread (made on first use), in a transaction that is committed only once
  //! Confirmar is called, and rolled back after Desistir.
  void Iniciar(TMarcar marcar);
  //! Lets the stamp started commit once it has stamped; what it stamped is committed after every write
  //! the caller committed before this call.
  void Confirmar();
  //! Makes the stamp started, if it is still waiting for Confirmar, roll back everything it stamped,
  //! and waits for it: the stamp is then as if never started (no failure is kept, AoLado is false).
  //! Called by Encerrar for a stamp nobody confirmed.
  void Desistir() noexcept;
  //! Waits for the stamp started, if any; raises its failure, on every call until Reiniciar. The stamp
  //! must have been confirmed (or given up): otherwise it would wait for ever.
  void Aguardar();
  //! Aguardar for a destructor and a new stamp: a stamp never confirmed is given up (Desistir); a
  //! failure no caller was told of is logged as an error instead of raised.
  void Encerrar() noexcept;
  //! Whether the last stamp ran on the thread, and so possibly beside the generation's reading.
  bool AoLado() const { return ao_lado_; }

 private:
  TThreadConnectionPool& pool_;
  TLog& log_;
  std::unique_ptr<TTrabalhadorBanco> trabalhador_;
  std::future<void> marca_;
  // The caller's word to the stamp waiting to commit: true commits, false rolls back. Set once per stamp.
  std::promise<bool> confirmacao_;
  bool confirmacao_pendente_ = false;
  std::exception_ptr falha_;
  bool falha_informada_ = false;
  bool ao_lado_ = false;
};
