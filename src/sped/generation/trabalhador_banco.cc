#include "sped/generation/trabalhador_banco.h"

#include <memory>

#include "foundation/data/thread_connection_pool.h"

TTrabalhadorBanco::TTrabalhadorBanco(TThreadConnectionPool& pool)
    : pool_(pool), thread_([this](std::stop_token parar) { Rodar(std::move(parar)); }) {}

void TTrabalhadorBanco::Enfileirar(TTrabalho trabalho) {
  {
    std::lock_guard<std::mutex> guarda(lock_);
    fila_.push_back(std::move(trabalho));
  }
  sinal_.notify_one();
}

void TTrabalhadorBanco::Rodar(std::stop_token parar) {
  // The pool hands this thread a clone of the main connection, which every query and builder made
  // on it without a connection takes too; the thread gives it back before it ends, so the clone is
  // closed by the thread that owns it, however the loop ends.
  std::unique_ptr<TPooledConnection> conexao;
  std::exception_ptr sem_conexao;
  try {
    conexao = std::make_unique<TPooledConnection>(pool_);
  } catch (...) {
    sem_conexao = std::current_exception();
  }
  for (;;) {
    TTrabalho trabalho;
    {
      std::unique_lock<std::mutex> guarda(lock_);
      if (!sinal_.wait(guarda, parar, [this] { return !fila_.empty(); }) || parar.stop_requested()) break;
      trabalho = std::move(fila_.front());
      fila_.pop_front();
    }
    trabalho(sem_conexao);
  }
  // Work never started goes with its promise: its future reports a broken promise, not a hang.
  std::deque<TTrabalho> abandonados;
  {
    std::lock_guard<std::mutex> guarda(lock_);
    abandonados.swap(fila_);
  }
  abandonados.clear();
}
