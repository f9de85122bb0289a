// Look-alikes the structure check lets pass: the pool held by its owner, handed as a parameter and
// returned by a function, and one named in a comment.
#pragma once

#include <memory>

class TThreadConnectionPool;

class TDono {
 public:
  TThreadConnectionPool& Pool() { return *pool_; }

 private:
  std::unique_ptr<TThreadConnectionPool> pool_;
  TThreadConnectionPool* emprestado_ = nullptr;
};

TThreadConnectionPool& PoolDoDono(TDono& dono);
TThreadConnectionPool* TDono_Pool(const TDono& dono);
void Trabalhar(TThreadConnectionPool& pool, int workers);
// TThreadConnectionPool* ConnectionPool = nullptr; was the process's pool before the owner passed it.
