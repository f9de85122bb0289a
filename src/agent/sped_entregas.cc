#include "agent/sped_entregas.h"

#include <openssl/evp.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/format.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Keys of the state file; a file written by one version is read by the next.
constexpr char kChaveEmpresas[] = "empresas";
constexpr char kChavePeriodo[] = "periodo";
constexpr char kChaveNomeRemoto[] = "arquivo_remoto";
constexpr char kChaveSha256[] = "sha256";
constexpr char kChaveEntregueEm[] = "entregue_em";
constexpr char kChaveDestino[] = "destino";

std::string Hex(const unsigned char* bytes, unsigned int size) {
  static constexpr char kDigitos[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    hex += kDigitos[bytes[i] >> 4];
    hex += kDigitos[bytes[i] & 0x0f];
  }
  return hex;
}

TEntregaSped EntregaDoJson(const json& j) {
  TEntregaSped e;
  e.Periodo = j.at(kChavePeriodo).get<std::string>();
  e.NomeRemoto = j.at(kChaveNomeRemoto).get<std::string>();
  e.Sha256 = j.at(kChaveSha256).get<std::string>();
  e.EntregueEm = j.at(kChaveEntregueEm).get<std::string>();
  // A record written before the account was kept names none: its file counts as not delivered.
  e.Destino = j.value(kChaveDestino, std::string());
  return e;
}

}  // namespace

TEntregasSped TEntregasSped::Carregar(const fs::path& arquivo, std::string& aviso) {
  aviso.clear();
  TEntregasSped entregas(arquivo);
  // Read through one descriptor in its checked folder, following a link as the write does.
  std::optional<std::string> lido;
  try {
    lido = ReadOwnFileChecked(arquivo);
  } catch (const std::exception& e) {
    aviso = Format("O registro de entregas do SPED %s não pôde ser lido (%s); os arquivos do período serão enviados "
                   "novamente",
                   arquivo.string(), e.what());
    return entregas;
  }
  if (!lido) return entregas;
  const std::string& texto = *lido;
  // An empty file is one whose first write was interrupted: nothing was recorded yet.
  if (texto.empty()) return entregas;
  const json j = json::parse(texto, nullptr, false);
  try {
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error("formato");
    for (const auto& [codigo, entrega] : j.at(kChaveEmpresas).items())
      entregas.entregas_[std::stoi(codigo)] = EntregaDoJson(entrega);
  } catch (const std::exception&) {
    entregas.entregas_.clear();
    aviso = Format("O registro de entregas do SPED %s está inválido e foi desconsiderado; os arquivos do período "
                   "serão enviados novamente",
                   arquivo.string());
  }
  return entregas;
}

const TEntregaSped* TEntregasSped::DaEmpresa(int codigo) const {
  const auto it = entregas_.find(codigo);
  return it == entregas_.end() ? nullptr : &it->second;
}

bool TEntregasSped::JaEntregue(int codigo, const std::string& periodo, const std::string& nome_remoto,
                               const std::string& sha256, const std::string& destino) const {
  const TEntregaSped* e = DaEmpresa(codigo);
  return e != nullptr && e->Periodo == periodo && e->NomeRemoto == nome_remoto && e->Sha256 == sha256 &&
         !destino.empty() && e->Destino == destino;
}

void TEntregasSped::Registrar(int codigo, TEntregaSped entrega) {
  entregas_[codigo] = std::move(entrega);
  Gravar();
}

void TEntregasSped::Gravar() const {
  json empresas = json::object();
  for (const auto& [codigo, e] : entregas_) {
    empresas[std::to_string(codigo)] = {{kChavePeriodo, e.Periodo},
                                        {kChaveNomeRemoto, e.NomeRemoto},
                                        {kChaveSha256, e.Sha256},
                                        {kChaveEntregueEm, e.EntregueEm},
                                        {kChaveDestino, e.Destino}};
  }
  const json j = {{kChaveEmpresas, empresas}};
  // The record holds no secret, but it says which files a company delivered: like the run lock, it
  // is the agent's own, and a new one is private (WriteFileReplacing's new files are).
  WriteFileReplacing(arquivo_, j.dump(2) + "\n");
}

std::string Sha256DosBytes(std::string_view bytes) {
  return Sha256DosPedacos([bytes](const std::function<void(std::string_view)>& pedaco) { pedaco(bytes); });
}

std::string Sha256DosPedacos(const std::function<void(const std::function<void(std::string_view)>&)>& ler) {
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  const auto falha = [] { throw KroException("Não foi possível calcular o SHA-256 do arquivo SPED"); };
  if (ctx == nullptr || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) falha();
  ler([&](std::string_view pedaco) {
    if (EVP_DigestUpdate(ctx.get(), pedaco.data(), pedaco.size()) != 1) falha();
  });
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &tamanho) != 1) falha();
  return Hex(digest, tamanho);
}
