// TTrabalhadorBanco: a thread of its own, holding its own connection of a pool, that runs database work
// handed to it in order while the thread that made it goes on. Each piece of work answers through a
// future: its result, or the exception it raised, message and type kept. The work must share nothing
// with its caller but what it captures by value, what it returns and the company's log (TLog), which
// takes lines from any thread into the company's block. Create, use and free it on one thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

class TThreadConnectionPool;

class TTrabalhadorBanco {
 public:
  //! Starts the thread, which takes its own connection from `pool` before the first work; the pool
  //! must outlive the worker.
  explicit TTrabalhadorBanco(TThreadConnectionPool& pool);
  //! Waits for the work being run; work not started yet is dropped (its future says so), then the
  //! connection goes back to the pool and the thread ends (the thread's own stop).
  ~TTrabalhadorBanco() = default;
  TTrabalhadorBanco(const TTrabalhadorBanco&) = delete;
  TTrabalhadorBanco& operator=(const TTrabalhadorBanco&) = delete;

  //! Queues `trabalho` after the work already queued. When the thread could not get a connection,
  //! every work's future raises that failure.
  template <class F>
  std::future<std::invoke_result_t<F>> Executar(F trabalho) {
    using T = std::invoke_result_t<F>;
    auto promessa = std::make_shared<std::promise<T>>();
    std::future<T> futuro = promessa->get_future();
    Enfileirar([promessa, trabalho = std::move(trabalho)](std::exception_ptr sem_conexao) mutable {
      try {
        if (sem_conexao) std::rethrow_exception(sem_conexao);
        if constexpr (std::is_void_v<T>) {
          trabalho();
          promessa->set_value();
        } else {
          promessa->set_value(trabalho());
        }
      } catch (...) {
        promessa->set_exception(std::current_exception());
      }
    });
    return futuro;
  }

 private:
  // One queued work; it receives the failure to get the thread's connection, or nullptr.
  using TTrabalho = std::function<void(std::exception_ptr)>;

  void Enfileirar(TTrabalho trabalho);
  void Rodar(std::stop_token parar);

  TThreadConnectionPool& pool_;
  std::mutex lock_;
  std::condition_variable_any sinal_;
  std::deque<TTrabalho> fila_;
  std::jthread thread_;  // last: started once the members above exist, stopped and joined first
};
