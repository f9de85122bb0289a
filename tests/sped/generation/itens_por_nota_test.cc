// The issued items' table: rows grouped by note in blocks that are freed as the notes are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sped/generation/linhas_sped.h"

namespace {

struct TItem {
  int IdNota = 0;
  int Sequencia = 0;
};
using TTabela = TItensPorNota<TItem>;
constexpr int kBloco = static_cast<int>(TTabela::kLinhasPorBloco);

struct TPorNotaESequencia {
  bool operator()(const TItem& a, const TItem& b) const {
    return std::tie(a.IdNota, a.Sequencia) < std::tie(b.IdNota, b.Sequencia);
  }
};

// Notes and how many items each has, in the order the engine gives the rows.
using TLeiaute = std::vector<std::pair<int, int>>;

std::vector<TItem> Linhas(const TLeiaute& leiaute, bool sequencia_invertida) {
  std::vector<TItem> linhas;
  for (const auto& [nota, quantos] : leiaute) {
    for (int i = 1; i <= quantos; ++i) linhas.push_back({nota, sequencia_invertida ? quantos + 1 - i : i});
  }
  return linhas;
}

// The rows as the reading puts them into blocks, one by one.
std::vector<TTabela::TBloco> Montar(const std::vector<TItem>& linhas) {
  TTabela::TMontagem montagem;
  for (const TItem& linha : linhas) {
    montagem.Nova() = linha;
    montagem.Completa();
  }
  return std::move(montagem).Blocos();
}

struct TCaso {
  std::string nome;
  TLeiaute leiaute;
  bool sequencia_invertida;
};

// The case's name, so that ctest's list reads as the table does.
void PrintTo(const TCaso& caso, std::ostream* os) { *os << caso.nome; }

class ItensPorNotaTest : public testing::TestWithParam<TCaso> {};

// Every note gets all its items in sequence order, read in id order with the notes before it freed
// as the generation frees them, wherever the blocks' ends fall.
TEST_P(ItensPorNotaTest, EachNoteGetsAllItsItemsWhileTheWrittenOnesAreFreed) {
  const TCaso& caso = GetParam();
  TTabela tabela;
  tabela.Carregar(TTabela::EmOrdem(Montar(Linhas(caso.leiaute, caso.sequencia_invertida)), TPorNotaESequencia()));
  TLeiaute notas = caso.leiaute;
  std::sort(notas.begin(), notas.end());
  size_t total = 0;
  for (const auto& [nota, quantos] : notas) total += static_cast<size_t>(quantos);
  EXPECT_EQ(tabela.Quantidade(), total);
  for (const auto& [nota, quantos] : notas) {
    tabela.LiberarAntesDe(nota);
    const std::span<const TItem> itens = tabela.Itens(nota);
    ASSERT_EQ(itens.size(), static_cast<size_t>(quantos)) << "nota " << nota;
    for (int i = 0; i < quantos; ++i) {
      EXPECT_EQ(itens[static_cast<size_t>(i)].IdNota, nota);
      EXPECT_EQ(itens[static_cast<size_t>(i)].Sequencia, i + 1) << "nota " << nota;
    }
  }
  EXPECT_TRUE(tabela.Itens(notas.empty() ? 1 : notas.back().first + 1).empty());
}

TLeiaute Muitas(int notas, int por_nota) {
  TLeiaute leiaute;
  for (int n = 1; n <= notas; ++n) leiaute.emplace_back(n * 10, por_nota);
  return leiaute;
}

TLeiaute Variadas() {
  TLeiaute leiaute;
  for (int n = 1; n <= 4000; ++n) leiaute.emplace_back(n, n % 7 + 1);  // about 16,000 rows
  return leiaute;
}

INSTANTIATE_TEST_SUITE_P(
    Leiautes, ItensPorNotaTest,
    testing::Values(
        TCaso{"Nenhuma", {}, false},
        TCaso{"UmBlocoSo", Muitas(3, 5), false},
        // A note whose items cross the block's size stays whole in the block.
        TCaso{"NotaNaBordaDoBloco", {{1, kBloco - 2}, {2, 5}, {3, 1}}, false},
        TCaso{"NotaMaiorQueUmBloco", {{1, 3}, {2, kBloco + 500}, {3, 2}}, false},
        TCaso{"VariasNotasDeTamanhosVariados", Variadas(), false},
        // Rows not in order (notes backwards, items last to first) are put in order once.
        TCaso{"ForaDeOrdem", [] { TLeiaute l = Muitas(2000, 5); std::reverse(l.begin(), l.end()); return l; }(), true}),
    [](const testing::TestParamInfo<TCaso>& info) { return info.param.nome; });

TEST(ItensPorNotaLiberacaoTest, AFreedNoteIsAnErrorNotAnEmptyNote) {
  TTabela tabela;
  tabela.Carregar(Montar(Linhas(Muitas(3000, 5), false)));  // 15,000 rows: several blocks
  tabela.LiberarAntesDe(20000);
  EXPECT_THROW(tabela.Itens(10), std::logic_error);
  EXPECT_LT(tabela.Quantidade(), 15000u);
  EXPECT_EQ(tabela.Itens(20000).size(), 5u);
  EXPECT_EQ(tabela.Itens(30000).size(), 5u);
  tabela.Liberar();
  EXPECT_EQ(tabela.Quantidade(), 0u);
  EXPECT_TRUE(tabela.Itens(30000).empty());
}

// The purchases' items come as one array, in the engine's order by note.
TEST(ItensPorNotaLiberacaoTest, AnArrayOfRowsIsGroupedByNoteKeepingTheItemsOrder) {
  TTabela tabela;
  tabela.Carregar(std::vector<TItem>{{2, 1}, {1, 2}, {2, 2}, {1, 1}});
  const std::span<const TItem> nota1 = tabela.Itens(1);
  ASSERT_EQ(nota1.size(), 2u);
  EXPECT_EQ(nota1[0].Sequencia, 2);  // the order within the note is the reading's
  EXPECT_EQ(nota1[1].Sequencia, 1);
  EXPECT_EQ(tabela.Itens(2).size(), 2u);
}

}  // namespace
