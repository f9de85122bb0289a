// Mutable state at namespace scope that the structure check refuses, each on its line.
#include <functional>
#include <map>
#include <string>
#include <vector>

struct TUsuario;
struct TConfig {
  static TConfig padrao_;
};
void Nada() {}

std::string g_pasta;
std::function<void()> g_gancho;
static int contador = 0;
const TUsuario* UsuarioAtual = nullptr;
void (*Passo)() = Nada;
TConfig TConfig::padrao_{};
namespace {
std::map<std::string, std::vector<int>> g_mapa;
}  // namespace
constinit int g_iniciado = 0;
char g_buffer[64];
inline std::string ultima_pasta = "/tmp";
