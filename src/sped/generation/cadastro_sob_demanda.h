// TCadastroSobDemanda: the rows of one ERP registry (products, customers, suppliers) that a generation
// names, read by id when the month's documents name them instead of the whole registry, which is
// shared by every company of the database. Rows handed out stay valid until Limpar.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/format.h"

template <class Row>
class TCadastroSobDemanda {
 public:
  using TLeitura = std::function<std::vector<Row>(const std::string& sql)>;

  //! `consulta` is the registry's SELECT without WHERE; its rows are those whose `coluna_id` is in
  //! the ids asked for, read through `ler`; `id` is the member holding that column.
  TCadastroSobDemanda(const char* consulta, const char* coluna_id, int Row::*id, TLeitura ler)
      : consulta_(consulta), coluna_id_(coluna_id), id_(id), ler_(std::move(ler)) {}
  TCadastroSobDemanda(const TCadastroSobDemanda&) = delete;
  TCadastroSobDemanda& operator=(const TCadastroSobDemanda&) = delete;

  //! Forgets every row: the ids are read again when next asked for.
  void Limpar() {
    indice_.clear();
    ausentes_.clear();
    linhas_.clear();
    completo_ = false;
  }

  //! Reads the rows of the ids not known yet, many ids to a statement.
  void Buscar(std::vector<int> ids) {
    if (completo_) return;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::erase_if(ids, [this](int id) { return Conhecido(id); });
    for (size_t inicio = 0; inicio < ids.size(); inicio += kIdsPorConsulta) {
      const size_t fim = std::min(ids.size(), inicio + kIdsPorConsulta);
      std::string lista;
      for (size_t i = inicio; i < fim; ++i) lista += (i == inicio ? "" : ",") + std::to_string(ids[i]);
      Acrescentar(ler_(Format("%s WHERE %s IN (%s)", consulta_, coluna_id_, lista)));
      // An id the registry lacks is remembered, so that it is never asked for again.
      for (size_t i = inicio; i < fim; ++i) {
        if (indice_.count(ids[i]) == 0) ausentes_.insert(ids[i]);
      }
    }
  }

  //! The row of the id, read now when it was not known; nullptr when the registry has none.
  const Row* Localizar(int id) {
    if (!Conhecido(id)) Buscar({id});
    const auto onde = indice_.find(id);
    return onde == indice_.end() ? nullptr : onde->second;
  }

  //! Takes the whole registry, read apart: an id it lacks has no row. Rows known before stay.
  void CarregarTudo(std::vector<Row> linhas) {
    Acrescentar(std::move(linhas));
    ausentes_.clear();
    completo_ = true;
  }
  bool Completo() const { return completo_; }

  //! Every row known, in no particular order.
  std::vector<const Row*> Linhas() const {
    std::vector<const Row*> linhas;
    linhas.reserve(linhas_.size());
    for (const Row& linha : linhas_) linhas.push_back(&linha);
    return linhas;
  }

 private:
  // Firebird 3 takes at most 1,500 values in one IN list; a thousand keeps each text short.
  static constexpr size_t kIdsPorConsulta = 1000;

  bool Conhecido(int id) const { return completo_ || indice_.count(id) != 0 || ausentes_.count(id) != 0; }

  void Acrescentar(std::vector<Row> linhas) {
    for (Row& linha : linhas) {
      if (indice_.count(linha.*id_) != 0) continue;  // the first row read answers, as a search from the top would
      const Row& guardada = linhas_.emplace_back(std::move(linha));
      indice_.emplace(guardada.*id_, &guardada);
    }
  }

  const char* consulta_;
  const char* coluna_id_;
  int Row::*id_;
  TLeitura ler_;
  std::deque<Row> linhas_;  // a deque: rows handed out stay where they are as others arrive
  std::unordered_map<int, const Row*> indice_;
  std::unordered_set<int> ausentes_;
  bool completo_ = false;
};
