#include "agent/arquivos_entregues.h"
#include "agent/sped_entregas.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/exceptions.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TArquivoEntregue Arquivo(const std::string& nome, int empresa, std::vector<int> ids) {
  TArquivoEntregue a;
  a.Arquivo = nome;
  a.Tamanho = 1234;
  a.Empresa = empresa;
  a.NomeEmpresa = "Loja " + std::to_string(empresa);
  a.Destino = "agente@127.0.0.1:21";
  a.EntregueEm = "13/12/2026 06:30:00";
  for (int id : ids) a.Notas.push_back({id, Sha256DosBytes("<nfeProc>" + std::to_string(id) + "</nfeProc>"), "P"});
  return a;
}

std::string Conteudo(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Two archives of one company recorded, read back by the next run, and the first dropped once its
// marking committed: the other stays, with the invoices it holds.
TEST(ArquivosEntreguesTest, ArchivesRecordedAreReadBackPrivateAndDroppedOneByOne) {
  tessaran::testing::TempDir dir("tessaran-arquivos");
  const fs::path file = dir.path() / kArquivosEntreguesFileName;
  TArquivosEntregues registro = TArquivosEntregues::Carregar(file);
  ASSERT_EQ(registro.Problema(), "");
  const TArquivoEntregue um = Arquivo("2_xmls_11222333000181.7z", 1, {22, 23});
  const TArquivoEntregue dois = Arquivo("1_xmls_11222333000181.7z", 1, {24});
  registro.Registrar(um);
  registro.Registrar(dois);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  TArquivosEntregues lido = TArquivosEntregues::Carregar(file);
  ASSERT_EQ(lido.Problema(), "");
  EXPECT_EQ(lido.Arquivos(), (std::vector<TArquivoEntregue>{um, dois}));
  EXPECT_EQ(lido.NotasAguardando(1), (std::set<int>{22, 23, 24}));
  EXPECT_TRUE(lido.NotasAguardando(2).empty());
  lido.Remover(um);
  EXPECT_EQ(TArquivosEntregues::Carregar(file).Arquivos(), std::vector<TArquivoEntregue>{dois});

  // No write leaves an empty file: one found empty was cut short, and is never read as no archive.
  std::ofstream(file, std::ios::trunc).flush();
  EXPECT_NE(TArquivosEntregues::Carregar(file).Problema().find("está vazio"), std::string::npos);
}

// A file that is not this record, or that someone else could have written, is refused: it could
// name invoices that never left, or hide archives that did. It is never written over.
TEST(ArquivosEntreguesTest, AForeignOrDamagedFileIsRefusedAndLeftAsItIs) {
  tessaran::testing::TempDir dir("tessaran-arquivos");
  const fs::path file = dir.path() / kArquivosEntreguesFileName;
  TArquivosEntregues::Carregar(file).Registrar(Arquivo("1_xmls_1.7z", 1, {5}));
  const std::string valido = Conteudo(file);
  struct Case {
    std::string name, content;
    fs::perms mode;
    uid_t owner;
    std::string why;
  };
  const fs::perms privado = fs::perms::owner_read | fs::perms::owner_write;
  const Case cases[] = {
      {"cortado", valido.substr(0, valido.size() / 2), privado, geteuid(), "está danificado"},
      {"registro do SPED", R"({"empresas":{}})", privado, geteuid(), "não é um registro de arquivos entregues"},
      {"outra versão", R"({"formato":"tessaran-arquivos-entregues","versao":2,"arquivos":[]})", privado, geteuid(),
       "não é um registro"},
      {"nota sem SHA-256", R"({"formato":"tessaran-arquivos-entregues","versao":1,"arquivos":[{"arquivo":"1_xmls_1.7z",)"
                           R"("tamanho":9,"empresa":1,"nome_empresa":"x","destino":"","entregue_em":"","notas":[[5,""]]}]})",
       privado, geteuid(), "está danificado"},
      {"gravável pelo grupo", valido, privado | fs::perms::group_write, geteuid(), "pode ser alterado por outros"},
      {"de outro usuário", valido, privado, 65534, "pertence a outro usuário"},
  };
  for (const Case& c : cases) {
    if (c.owner != geteuid() && geteuid() != 0) continue;  // only root can give a file away
    std::ofstream(file, std::ios::trunc | std::ios::binary) << c.content;
    fs::permissions(file, c.mode);
    ASSERT_EQ(chown(file.c_str(), c.owner, static_cast<gid_t>(-1)), 0) << c.name;
    TArquivosEntregues registro = TArquivosEntregues::Carregar(file);
    EXPECT_NE(registro.Problema().find("O registro de arquivos entregues " + file.string()), std::string::npos) << c.name;
    EXPECT_NE(registro.Problema().find(c.why), std::string::npos) << c.name << ": " << registro.Problema();
    EXPECT_TRUE(registro.Arquivos().empty()) << c.name;
    EXPECT_THROW(registro.Registrar(Arquivo("2_xmls_1.7z", 1, {6})), KroException) << c.name;
    EXPECT_EQ(Conteudo(file), c.content) << c.name;
    ASSERT_EQ(chown(file.c_str(), geteuid(), static_cast<gid_t>(-1)), 0);
  }
}

}  // namespace
