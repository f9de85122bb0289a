// A month's SPED Fiscal file of one company, as the SPED step builds it (GravarSped, then
// GerarSped), against the generation's queries alone: the same statements opened on the same rows,
// every field of every row read once, nothing else. Each side runs in a child process of its own,
// so wall time and peak resident memory are measured apart. Two sizes by default (10,000 NFC-e of 5
// items with 1,000 purchases of about 10 KB of stored XML, then twice that; other sizes on the
// command line as "<nfc-e>:<purchases>"); prints both times, their ratio (target at most 1.0x, CPU at most 1.5x) beside
// the ratio measured before, the CPU of both sides and the part of GravarSped, the generation's steps
// as its log announces them, the stamps' time alone (the queries' child stamps the period untimed
// first), and the peaks, to show
// that memory grows with the month's rows only; and the time of the file check
// the agent runs before uploading (ChecarBytesSped on the written bytes) against the generation's
// (target at most a tenth).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "bench_child.h"
#include "erp/empresa.h"
#include "foundation/data/kro_query.h"
#include "foundation/date_time.h"
#include "foundation/format.h"
#include "nfe_xml_generator.h"
#include "sped/check/sped_checagem.h"
#include "foundation/logging.h"
#include "sped/generation/sped_fiscal.h"
#include "sped/generation/sql_sped.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEmpresa = 1;
constexpr int kIdUsuarioAgente = 0;  // the agent's user, "TESSARAN"
constexpr int kProducts = 500;
constexpr int kSuppliers = 20;
constexpr int kItemsPerSale = 5;
constexpr int kItemsPerPurchase = 5;
const TDateTime kInicio = EncodeDate(2025, 9, 1);
const TDateTime kFim = EncodeDateTime(2025, 9, 30, 23, 59, 59, 999);

struct Size {
  int sales = 0;
  int purchases = 0;
};

// The time ratio measured on a quiet machine before the issued notes' stamp and the independent
// reads ran beside the rest of the generation, by the number of NFC-e, printed beside today's.
struct RazaoAnterior {
  int sales;
  double ratio;
};
constexpr RazaoAnterior kRazoesAnteriores[] = {{10000, 1.84}, {20000, 1.86}};
constexpr double kRazaoAlvo = 1.0;
constexpr double kRazaoCpuAlvo = 1.5;
constexpr double kMemoriaPorMbAlvo = 3.0;  // MB of peak above the connected process per MB of values

std::string Anterior(int sales) {
  for (const RazaoAnterior& r : kRazoesAnteriores)
    if (r.sales == sales) return "was " + Fix(r.ratio, 2) + "x; ";
  return {};
}

// The company (São Paulo, normal regime), its SPED inputs, the products, the suppliers and the
// operations the documents refer to; the file folder is set per run.
std::string Registrations(const fs::path& sped_folder) {
  std::string sql =
      "INSERT INTO TGerPaises (Sigla, Nome, Codigo, DDI) VALUES ('BR', 'BRASIL', 1058, '55');\n"
      "INSERT INTO TGerEstados (UF, Nome, CodigoIBGE, Pais) VALUES ('SP', 'SÃO PAULO', 35, 'BR');\n"
      "INSERT INTO TGerCidade (IdCidade, Nome, CodigoIBGE, CEP, UF) VALUES (1, 'SÃO PAULO', 3550308, '01001000', "
      "'SP');\n"
      "INSERT INTO TGerEmpresa (Codigo, RazaoSocial, NomeFantasia, Pessoa, CpfCnpj, RGIE, CRT, Ativa, Endereco, "
      "Numero, Bairro, IdCidade, CEP) VALUES (1, 'Supermercado Medida Ltda', 'Supermercado Medida', 'J', "
      "'11222333000181', '110042490114', '3', 'S', 'Rua das Flores', '10', 'Centro', 1, '01001000');\n"
      "INSERT INTO TSpdParametros (Empresa, Perfil) VALUES (1, 'A');\n"
      "INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (1, 'SpedCaminhoDoArquivo', '" +
      sped_folder.string() + "', 1);\n"
      "INSERT INTO TNFNOperacao (IdOperacao, Descricao, MovimentaEstoqueContabil) VALUES (1, 'COMPRA', 'S');\n"
      "INSERT INTO TEstUnidadeMedida (Abreviatura, Descricao) VALUES ('UN', 'Unidade');\n"
      "INSERT INTO TEstGrupo (IdGrupo, Descricao, IdTipo, Tipo) VALUES (1, 'REVENDA', 1, 'REV');\n"
      "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'MERCEARIA');\n"
      "INSERT INTO TEstTributacao (IdTributacao, Descricao, Tipo) VALUES (1, 'TRIBUTADO', 0);\n"
      "INSERT INTO TEstNCM (Codigo, Excecao, Descricao, IdGrupoICMS) VALUES ('21069090', 0, 'Alimentos', 1);\n"
      "INSERT INTO TEstTipoOperacao (IdOperacao, Descricao) VALUES (5102, 'VENDA DE MERCADORIA');\n"
      "INSERT INTO TEstNaturezaTipoOperacao (IdNatureza, IdGrupoICMS, IdOperacao) VALUES (1, 1, 5102);\n";
  // Products with their barcodes (EAN-13, check digit included), in one statement.
  sql += "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE p INTEGER = 1; DECLARE b VARCHAR(12); DECLARE s INTEGER; "
         "DECLARE k INTEGER; BEGIN WHILE (p <= " + std::to_string(kProducts) + ") DO BEGIN "
         "b = '789' || LPAD(p, 9, '0'); s = 0; k = 1; "
         "WHILE (k <= 12) DO BEGIN s = s + CAST(SUBSTRING(b FROM k FOR 1) AS INTEGER) * IIF(MOD(k, 2) = 0, 3, 1); "
         "k = k + 1; END "
         "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, "
         "UnidadeTributada, UndTributadaQtde, CodBarras, CodNcm, IdSubGrupo, IdTributacao, Ativo) VALUES (:p, :p, "
         "'PRODUTO DE MERCEARIA ' || :p, 'UN', 1, 'UN', 1, :b || MOD(10 - MOD(:s, 10), 10), '21069090', 1, 1, 'S'); "
         "p = p + 1; END END^\nSET TERM ; ^\n";
  for (int f = 1; f <= kSuppliers; ++f) {
    sql += "INSERT INTO TPagFornecedor (IdFornecedor, Nome, Tipo, CpfCnpj, IdCidade, Endereco, Numero, Bairro, Cep) "
           "VALUES (" + std::to_string(f) + ", 'Distribuidora " + std::to_string(f) + " Ltda', 'J', '" +
           NfeXmlGenerator::CompleteCnpj("6" + std::to_string(10000000000 + f)) +
           "', 1, 'Avenida do Estado', '100', 'Cambuci', '01516000');\n";
  }
  return sql;
}

// The NFC-e of the month and their items, generated by the database itself: every item in
// São Paulo at 18%, every 200th note cancelled.
std::string Sales(int count) {
  return "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE s INTEGER; DECLARE p INTEGER; "
         "DECLARE d DATE; DECLARE q NUMERIC(15,4); DECLARE v NUMERIC(15,2); DECLARE t NUMERIC(15,2); "
         "DECLARE k VARCHAR(44); BEGIN WHILE (i <= " + std::to_string(count) + ") DO BEGIN "
         "d = DATEADD(MOD(i, 30) DAY TO DATE '2025-09-01'); t = 0; s = 1; "
         "WHILE (s <= " + std::to_string(kItemsPerSale) + ") DO BEGIN "
         "p = 1 + MOD(i * 7 + s * 13, " + std::to_string(kProducts) + "); q = 1 + MOD(i + s, 4); "
         "v = q * (2.5 + MOD(p, 40)); "
         "INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES "
         "(1, :i, :s, :p, :q, :v); "
         "INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_VBC, "
         "ICMS_PICMS, ICMS_VICMS, PIS_CST, PIS_VBC, PIS_VPIS, COFINS_CST, COFINS_VBC, COFINS_VCOFINS) VALUES "
         "(1, :i, :s, '5102', 0, :v, 18, :v * 0.18, '01', :v, :v * 0.0165, '01', :v, :v * 0.076); "
         "t = t + v; s = s + 1; END "
         "INSERT INTO TNFeNota (Empresa, IdNota, DataEmissao, Data_Emissao, DataSPED, Status, Exportada, IdCliente, "
         "IdNatureza, Modelo, Serie, nNF, TT_VPROD, TT_VNF, TT_VBC, TT_VICMS) VALUES (1, :i, :d, "
         "DATEADD(MOD(:i, 600) MINUTE TO CAST(:d AS TIMESTAMP) + 0.3), :d, IIF(MOD(:i, 200) = 0, 'C', 'P'), 'S', 0, 1, "
         "'65', 1, :i, :t, :t, :t, :t * 0.18); "
         "i = i + 1; END END^\nSET TERM ; ^\n";
}

// Purchase items, five per note, from the database; their notes come with their XML from the client.
std::string PurchaseItems(int count) {
  return "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE n INTEGER = 1; DECLARE s INTEGER; DECLARE m INTEGER = 1; "
         "DECLARE p INTEGER; DECLARE q NUMERIC(15,4); DECLARE v NUMERIC(15,2); BEGIN WHILE (n <= " +
         std::to_string(count) + ") DO BEGIN s = 1; WHILE (s <= " + std::to_string(kItemsPerPurchase) +
         ") DO BEGIN p = 1 + MOD(n * 11 + s * 17, " + std::to_string(kProducts) + "); q = 12 * (1 + MOD(n + s, 5)); "
         "v = q * (1.9 + MOD(p, 30)); "
         "INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdNotaEntrada, IdProduto, Qtde, Valor, TotalBruto, "
         "TotalLiquido, Valido) VALUES (1, :m, :n, :p, :q, :v / :q, :v, :v, 'S'); "
         "INSERT INTO TNFNProduto (Empresa, IdMovimento, CFOP, CSTIcms, IcmsBaseCalculo, IcmsAliquota, IcmsValor, "
         "PisCST, CofinsCST, XML_NITEM) VALUES (1, :m, '1102', '000', :v, 18, :v * 0.18, '50', '50', :s); "
         "m = m + 1; s = s + 1; END n = n + 1; END END^\nSET TERM ; ^\n";
}

// The purchase notes with their stored XML (about 10 KB each), in one transaction.
void InsertPurchases(BenchDatabase& db, int count) {
  std::vector<NfeXmlGenerator> suppliers;
  for (int f = 1; f <= kSuppliers; ++f)
    suppliers.emplace_back(NfeXmlGenerator::CompleteCnpj("6" + std::to_string(10000000000 + f)));
  db.connection().StartTransaction(TTransactionDesc{});
  IQueryPtr insert = NewQuery(&db.connection());
  insert->SQL().Add(
      "INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Situacao, Nota, ChaveAcesso, Modelo, Serie, "
      "TipoPagamento, DataSPED, DataEmissao, DataChegada, CFOP, TotalNota, TotalProdutos, IcmsBaseCalculo, IcmsValor, "
      "XML) VALUES (1, :IdNota, 1, :IdFornecedor, 'CONCLUIDA', :Nota, :Chave, '55', '1', 0, :Data, :Data, :Data, "
      "'1102', 1000, 1000, 1000, 180, :XML)");
  for (int n = 1; n <= count; ++n) {
    const int supplier = 1 + n % kSuppliers;
    const TGeneratedNfe nfe = suppliers[static_cast<size_t>(supplier - 1)].Generate(n);
    insert->ParamByName("IdNota").SetAsInteger(n);
    insert->ParamByName("IdFornecedor").SetAsInteger(supplier);
    insert->ParamByName("Nota").SetAsInteger(n);
    insert->ParamByName("Chave").SetAsString(nfe.Chave);
    insert->ParamByName("Data").SetValue(Variant::FromDate(kInicio + n % 30));
    insert->ParamByName("XML").SetAsBlob(nfe.Xml);
    insert->ExecSQL();
  }
  db.connection().Commit(TTransactionDesc{});
}

// The untimed setup, in a child so the parent never loads the database engine. Returns the bytes of
// purchase XML stored.
std::string Prepare(const Size& size, const fs::path& folder) {
  const fs::path database = tessaran::testing::CreateTestDatabase(
      folder, Registrations(folder / "sped") + Sales(size.sales) + PurchaseItems(size.purchases));
  BenchDatabase db(database);
  InsertPurchases(db, size.purchases);
  return std::to_string(
      QueryValueNoParams("SELECT SUM(OCTET_LENGTH(XML)) FROM TNFNNota").AsInt64());
}

// Figures a measured child hands back.
struct Figures {
  double seconds = 0;
  double cpu_seconds = 0;  // user plus system of the whole child (engine threads included)
  // The generation's two parts: GravarSped (the row, the purchases' stamp, and the issued notes'
  // stamp started, which commits in the background) and GerarSped (the file built, the wait for that
  // stamp included).
  double gravar_seconds = 0;
  double gravar_cpu_seconds = 0;
  long rss_before_kb = 0;  // after connecting, before the measured work
  long long rows = 0;
  long long bytes = 0;  // of the values read (queries) or of the file written (generation)
  // The generation's child also checks the file it wrote, as the agent does before uploading it.
  double check_seconds = 0;
  long long check_errors = 0;
  long long check_warnings = 0;
  // The queries' child stamps the period untimed before reading: GravarSped with its stamps waited
  // for, alone, no reading beside them.
  double stamps_alone_seconds = 0;
};

// User plus system time of this process so far, every thread's.
double SelfCpuSeconds() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return CpuSeconds(usage);
}

// The figures, then any text the child adds (the generation's steps).
std::string Pack(const Figures& f, const std::string& text = {}) {
  return std::string(reinterpret_cast<const char*>(&f), sizeof f) + text;
}
Figures Unpack(const std::string& bytes) {
  Figures f;
  if (bytes.size() >= sizeof f) std::memcpy(&f, bytes.data(), sizeof f);
  return f;
}
std::string UnpackText(const std::string& bytes) { return bytes.size() > sizeof(Figures) ? bytes.substr(sizeof(Figures)) : ""; }

double ThreadCpuSeconds() {
  struct rusage usage {};
  getrusage(RUSAGE_THREAD, &usage);
  return CpuSeconds(usage);
}

// The generation's steps as its log announces them: each step line marks the end of the step before,
// with the wall time, the process's CPU (every thread's) and the main thread's own CPU at that moment.
// The per-note lines are DEBUG and never reach it.
class TPassos : public TLogAppender {
 public:
  TPassos() : TLogAppender("passos") { Threshold = LogLevel::Info; }
  void Append(const TLogEvent& event) override { Marcar(event.Message); }
  void Marcar(const std::string& passo) {
    if (passo == kLogSeparator) return;
    marcas_.push_back({passo, std::chrono::steady_clock::now(), SelfCpuSeconds(), ThreadCpuSeconds()});
  }
  //! One line per step that took at least 1% of the wall time or of the CPU, from `inicio`.
  std::string Relatorio(std::chrono::steady_clock::time_point inicio, double cpu_inicio, double cpu_thread_inicio) const {
    std::string out;
    const double total = marcas_.empty() ? 0 : std::chrono::duration<double>(marcas_.back().quando - inicio).count();
    const double cpu_total = marcas_.empty() ? 0 : marcas_.back().cpu - cpu_inicio;
    auto antes = inicio;
    double cpu = cpu_inicio, cpu_thread = cpu_thread_inicio;
    std::string passo = "(start)";
    for (const TMarca& m : marcas_) {
      const double s = std::chrono::duration<double>(m.quando - antes).count();
      if (s >= total / 100 || m.cpu - cpu >= cpu_total / 100) {
        out += Format("      %-58s %6s s  CPU %6s s (main thread %6s s)\n", passo.substr(0, 58), Fix(s, 3),
                      Fix(m.cpu - cpu, 3), Fix(m.cpu_thread - cpu_thread, 3));
      }
      antes = m.quando;
      cpu = m.cpu;
      cpu_thread = m.cpu_thread;
      passo = m.passo;
    }
    return out;
  }

 private:
  struct TMarca {
    std::string passo;
    std::chrono::steady_clock::time_point quando;
    double cpu;
    double cpu_thread;
  };
  std::vector<TMarca> marcas_;
};

// The generation as the SPED step runs it: the record and its stamps, then the file.
std::string Generate(const fs::path& database) {
  BenchDatabase db(database);
  auto empresa = Create<TEmpresa>();
  empresa->Load(kEmpresa);
  Figures f;
  f.rss_before_kb = SelfMaxRssKb();
  const double cpu_start = SelfCpuSeconds();
  const double cpu_thread_start = ThreadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::string arquivo;
  TPassos* passos = nullptr;
  std::string relatorio_passos;
  {
    TLogManager registros;  // only the steps' marks: the generation's lines are not the figure
    auto appender = std::make_unique<TPassos>();
    passos = appender.get();
    registros.Root().AddAppender(std::move(appender));
    TLog log(registros.Root());
    TSpedFiscal gerador(*empresa, kIdUsuarioAgente, db.pool(), log);
    gerador.DefinirPeriodo(kInicio);
    gerador.DataFIM = kFim;
    gerador.GravarSped();
    f.gravar_seconds = SecondsSince(start);
    f.gravar_cpu_seconds = SelfCpuSeconds() - cpu_start;
    gerador.GerarSped();
    arquivo = gerador.NomeCompletoArquivo();
    passos->Marcar("(end)");
    relatorio_passos = passos->Relatorio(start, cpu_start, cpu_thread_start);
  }
  f.seconds = SecondsSince(start);
  f.cpu_seconds = SelfCpuSeconds() - cpu_start;
  std::ifstream in(arquivo, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  f.rows = std::count(bytes.begin(), bytes.end(), '\n');
  f.bytes = static_cast<long long>(bytes.size());
  // The file's bytes are in memory already: the check is timed alone, as the agent runs it.
  const auto check_start = std::chrono::steady_clock::now();
  const sped_check::TRelatorio report = sped_check::ChecarBytesSped(bytes);
  f.check_seconds = SecondsSince(check_start);
  f.check_errors = static_cast<long long>(report.Erros());
  f.check_warnings = static_cast<long long>(report.Advertencias());
  return Pack(f, relatorio_passos);
}

// A statement a generation opens, and the registry ids it names in which column.
struct Statement {
  std::string sql;
  const char* produto = nullptr;  // the column naming products
  const char* cliente = nullptr;
  const char* fornecedor = nullptr;
};

// The statements a generation of the period opens, completed as its data module completes them. The
// registries' rows come after, for the ids these name.
std::vector<Statement> GenerationQueries(int id_sped, int64_t limite_xml) {
  using namespace sql_sped;
  const std::string compras = Format("Nta.Empresa = %d AND Nta.IdSped = %d", kEmpresa, id_sped);
  const std::string emitidas = CondicaoEmitidasDoPeriodo(kEmpresa, kInicio, kFim);
  return {{kCFOP},
          {kNCM},
          {kCompraTributacao},
          {kPisCofins},
          {kGrupoICMS},
          {kNatOperacao},
          {kTipoOperacao},
          {Format(kNotasEntrada, limite_xml) + "WHERE " + compras + kOrdemNotas, nullptr, nullptr, "IdFornecedor"},
          {std::string(kItensEntrada) + " WHERE " + compras + " AND Mvt.Valido = 'S'" + kOrdemItensEntrada,
           "IdProdutoPrincipal"},
          {std::string(kConferenciaNotasEntrada) + "WHERE " + compras + kOrdemNotas},
          {std::string(kNotasEmitidas) + "WHERE " + emitidas, nullptr, "IdCliente", "IdFornecedor"},
          {std::string(kItensEmitidos) + " WHERE " + emitidas, "IdProduto"},
          {std::string(kConferenciaItensEmitidos) + "WHERE " + emitidas}};
}

// The registry's rows of the ids, a thousand to a statement, as the data module reads them.
std::vector<std::string> RegistryQueries(const char* sql, const char* column, const std::set<int>& ids) {
  std::vector<std::string> out;
  std::string list;
  int n = 0;
  for (int id : ids) {
    list += (n == 0 ? "" : ",") + std::to_string(id);
    if (++n == 1000) {
      out.push_back(Format("%s WHERE %s IN (%s)", sql, column, list));
      list.clear();
      n = 0;
    }
  }
  if (n > 0) out.push_back(Format("%s WHERE %s IN (%s)", sql, column, list));
  return out;
}

// Reads every row of `sql`, each field's value taken once; adds the ids of `named` columns to their sets.
void ReadAll(const std::string& sql, Figures& f, const std::vector<std::pair<const char*, std::set<int>*>>& named = {}) {
  IQueryPtr query = NewQuery();
  query->Query().SetForwardOnly(true);  // read once, as the data module reads it
  query->OpenSQL(sql);
  TDataSet& rows = query->Fields();
  for (; !query->Eof(); query->Next()) {
    ++f.rows;
    for (int i = 0; i < rows.FieldCount(); ++i) f.bytes += static_cast<long long>(rows.Fields(i).AsBytes().size());
    for (const auto& [column, ids] : named) ids->insert(rows.FieldByName(column).AsInteger());
  }
}

// The queries alone: the period stamped first (not timed), then every row of every statement read,
// each field's value taken once, and the registries' rows of the ids the documents name.
Figures QueriesOnly(const fs::path& database) {
  BenchDatabase db(database);
  auto empresa = Create<TEmpresa>();
  empresa->Load(kEmpresa);
  int id_sped = 0;
  int64_t limite_xml = 0;  // the size above which a stored XML is not read, as the generation reads it
  const auto stamps_start = std::chrono::steady_clock::now();
  {
    TLogManager registros;  // no appender: the generation's lines are not the figure
    TLog log(registros.Root());
    TSpedFiscal gerador(*empresa, kIdUsuarioAgente, db.pool(), log);
    gerador.DefinirPeriodo(kInicio);
    gerador.DataFIM = kFim;
    gerador.GravarSped();
    id_sped = gerador.IdSped;
    limite_xml = gerador.LimiteXml;
  }  // the generator's end waits for the issued notes' stamp
  const double stamps_alone = SecondsSince(stamps_start);
  Figures f;
  f.stamps_alone_seconds = stamps_alone;
  f.rss_before_kb = SelfMaxRssKb();
  const double cpu_start = SelfCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::set<int> produtos, clientes, fornecedores;
  for (const Statement& s : GenerationQueries(id_sped, limite_xml)) {
    std::vector<std::pair<const char*, std::set<int>*>> named;
    if (s.produto != nullptr) named.emplace_back(s.produto, &produtos);
    if (s.cliente != nullptr) named.emplace_back(s.cliente, &clientes);
    if (s.fornecedor != nullptr) named.emplace_back(s.fornecedor, &fornecedores);
    ReadAll(s.sql, f, named);
  }
  for (const std::string& sql : RegistryQueries(sql_sped::kProdutos, "Pdt.IdProduto", produtos)) ReadAll(sql, f);
  for (const std::string& sql : RegistryQueries(sql_sped::kClientes, "Cli.IdPessoa", clientes)) ReadAll(sql, f);
  for (const std::string& sql : RegistryQueries(sql_sped::kFornecedores, "Fcd.IdFornecedor", fornecedores)) {
    ReadAll(sql, f);
  }
  f.seconds = SecondsSince(start);
  f.cpu_seconds = SelfCpuSeconds() - cpu_start;
  return f;
}

struct Outcome {
  bool ok = false;
  long generation_peak_kb = 0;
  long generation_base_kb = 0;  // after connecting
  long queries_peak_kb = 0;
  long queries_base_kb = 0;
  long long row_bytes = 0;
};

Outcome RunOnce(const Size& size) {
  tessaran::testing::TempDir run("sped-bench");
  const ChildCost setup = RunInChild([&] { return Prepare(size, run.path()); });
  if (!setup.ok) {
    std::fprintf(stderr, "setup failed\n");
    return {};
  }
  const fs::path database = run.path() / "erp.fdb";
  std::printf("\n%d NFC-e of %d items and %d purchases with %s MB of stored XML (setup %s s, not timed)\n",
              size.sales, kItemsPerSale, size.purchases, Fix(std::atoll(setup.report.c_str()) / 1048576.0, 1).c_str(),
              Fix(setup.seconds, 1).c_str());
  // The queries twice around the generation: the first warms the page cache for both sides.
  RunInChild([&] { return Pack(QueriesOnly(database)); });
  const ChildCost generation = RunInChild([&] { return Generate(database); });
  const ChildCost queries = RunInChild([&] { return Pack(QueriesOnly(database)); });
  if (!generation.ok || !queries.ok) {
    std::fprintf(stderr, "a measured child failed\n");
    return {};
  }
  const Figures g = Unpack(generation.report), q = Unpack(queries.report);
  std::printf("  GravarSped + GerarSped : %7s s   peak RSS %10s (%s after connecting)   file of %lld lines, %s MB\n",
              Fix(g.seconds, 2).c_str(), Mb(generation.max_rss_kb).c_str(), Mb(g.rss_before_kb).c_str(), g.rows,
              Fix(g.bytes / 1048576.0, 1).c_str());
  std::printf("  the queries alone      : %7s s   peak RSS %10s (%s after connecting)   %lld rows, %s MB of values\n",
              Fix(q.seconds, 2).c_str(), Mb(queries.max_rss_kb).c_str(), Mb(q.rss_before_kb).c_str(), q.rows,
              Fix(q.bytes / 1048576.0, 1).c_str());
  std::printf("    of which GravarSped  : %7s s   CPU %s s (the row and the purchases' stamp; the issued notes' stamp "
              "goes on beside GerarSped)\n",
              Fix(g.gravar_seconds, 2).c_str(), Fix(g.gravar_cpu_seconds, 2).c_str());
  std::printf("    the stamps alone     : %7s s   (GravarSped and the issued notes' stamp waited for, untimed in the "
              "queries' child, nothing read beside them)\n",
              Fix(q.stamps_alone_seconds, 2).c_str());
  std::printf("  generation / queries   : time %sx (%starget at most %sx); CPU %sx (%s s against %s s; target at "
              "most %sx)\n",
              Fix(g.seconds / q.seconds, 2).c_str(), Anterior(size.sales).c_str(), Fix(kRazaoAlvo, 2).c_str(),
              Fix(g.cpu_seconds / q.cpu_seconds, 2).c_str(), Fix(g.cpu_seconds, 2).c_str(),
              Fix(q.cpu_seconds, 2).c_str(), Fix(kRazaoCpuAlvo, 2).c_str());
  std::printf("  GerarSped / queries    : time %sx, CPU %sx (the file, with the issued notes' stamp it waits for)\n",
              Fix((g.seconds - g.gravar_seconds) / q.seconds, 2).c_str(),
              Fix((g.cpu_seconds - g.gravar_cpu_seconds) / q.cpu_seconds, 2).c_str());
  std::printf("    the generation's steps (wall time, CPU of every thread, CPU of the main thread; those of 1%% "
              "or more):\n%s",
              UnpackText(generation.report).c_str());
  std::printf("  ChecarBytesSped         : %7s s   %lld errors, %lld warnings; check / generation %sx (target at most "
              "0.1x)\n",
              Fix(g.check_seconds, 3).c_str(), g.check_errors, g.check_warnings,
              Fix(g.check_seconds / g.seconds, 3).c_str());
  return {true, generation.max_rss_kb, g.rss_before_kb, queries.max_rss_kb, q.rss_before_kb, q.bytes};
}

bool ParseSize(const char* text, Size& size) {
  return std::sscanf(text, "%d:%d", &size.sales, &size.purchases) == 2 && size.sales > 0 && size.purchases > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Size> sizes;
  for (int i = 1; i < argc; ++i) {
    Size size;
    if (!ParseSize(argv[i], size)) {
      std::fprintf(stderr, "usage: %s [<nfc-e>:<purchases> ...]\n", argv[0]);
      return 2;
    }
    sizes.push_back(size);
  }
  if (sizes.empty()) sizes = {{10000, 1000}, {20000, 2000}};
  std::printf("A month's SPED Fiscal file (GravarSped + GerarSped) against its queries alone\n");
  std::vector<Outcome> outcomes;
  for (const Size& size : sizes) outcomes.push_back(RunOnce(size));
  // Memory that follows the month's rows stays the same per MB of them from size to size.
  std::printf("\nmemory by size: peak RSS above the memory after connecting, per MB of the month's values read "
              "(target for the generation: at most %s MB per MB)\n",
              Fix(kMemoriaPorMbAlvo, 1).c_str());
  for (size_t i = 0; i < sizes.size(); ++i) {
    const Outcome& o = outcomes[i];
    if (!o.ok) continue;
    const double values_mb = static_cast<double>(o.row_bytes) / 1048576.0;
    const double generation = (o.generation_peak_kb - o.generation_base_kb) / 1024.0 / values_mb;
    const double queries = (o.queries_peak_kb - o.queries_base_kb) / 1024.0 / values_mb;
    std::printf("  %6d NFC-e, %5d purchases: %7s MB of values; generation %10s (%s MB per MB), queries alone %10s "
                "(%s MB per MB)\n",
                sizes[i].sales, sizes[i].purchases, Fix(values_mb, 1).c_str(), Mb(o.generation_peak_kb).c_str(),
                Fix(generation, 1).c_str(), Mb(o.queries_peak_kb).c_str(), Fix(queries, 1).c_str());
  }
  for (const Outcome& o : outcomes)
    if (!o.ok) return 1;
  return 0;
}
