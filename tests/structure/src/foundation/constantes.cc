// Look-alikes the structure check lets pass: constants and tables, declarations, functions, the
// state of one thread, and text that only reads like a definition.
#include <map>
#include <string>

struct TRelogio;
extern TRelogio* Relogio;
struct TLinha {
  const char* nome;
  int valor;
};

constexpr char kNome[] = "x";
const std::string kPadrao = "abc";
static const std::map<std::string, int> kTabela = {{"a", 1}};
const char* const kConsulta = "SELECT 1 FROM RDB$DATABASE";
const TLinha kLinhas[] = {
    {"um", 1},
};
const std::string& kApelido = kPadrao;
thread_local std::string t_rascunho;
std::string Nome(const std::string& x);
std::string Nome(const std::string& x) { return x + kNome; }
struct TAlgo {
  TAlgo& operator=(TAlgo&&) noexcept;
  ~TAlgo();
  int membro = 0;
};
TAlgo::~TAlgo() = default;
TAlgo& TAlgo::operator=(TAlgo&&) noexcept = default;
constexpr char kSql[] = R"SQL(
SELECT A FROM T;
int nao_e_variavel = 0;
)SQL";
/*
int comentado = 0;
*/
void Funcao() {
  static int local_da_funcao = 0;
  int x = local_da_funcao;
  (void)x;
}
