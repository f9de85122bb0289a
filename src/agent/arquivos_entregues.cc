#include "agent/arquivos_entregues.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "agent/ftp_client.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/format.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// What marks the file as this record, and the layout it has: a file without them is not ours.
constexpr char kFormato[] = "tessaran-arquivos-entregues";
constexpr int kVersao = 1;
constexpr char kChaveFormato[] = "formato";
constexpr char kChaveVersao[] = "versao";
constexpr char kChaveArquivos[] = "arquivos";
constexpr char kChaveArquivo[] = "arquivo";
constexpr char kChaveTamanho[] = "tamanho";
constexpr char kChaveConfirmado[] = "confirmado";
constexpr char kChaveEmpresa[] = "empresa";
constexpr char kChaveNomeEmpresa[] = "nome_empresa";
constexpr char kChaveDestino[] = "destino";
constexpr char kChaveEntregueEm[] = "entregue_em";
constexpr char kChaveNotas[] = "notas";
constexpr char kChaveIncertoDesde[] = "incerto_desde";
// A thousand archives of 1500 invoices left unmarked take about 110 MB; a larger file is no record
// this program wrote, and reading it whole would only cost memory.
constexpr int64_t kTamanhoMaximo = int64_t{256} << 20;
constexpr size_t kSha256Hex = 64;

bool IsSha256Hex(const std::string& text) {
  return text.size() == kSha256Hex &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Raises std::runtime_error with what is wrong; the caller names the file.
TArquivoEntregue ArquivoDoJson(const json& j) {
  TArquivoEntregue a;
  a.Arquivo = j.at(kChaveArquivo).get<std::string>();
  a.Confirmado = j.at(kChaveConfirmado).get<bool>();
  a.Tamanho = j.at(kChaveTamanho).get<int64_t>();
  a.Empresa = j.at(kChaveEmpresa).get<int>();
  a.NomeEmpresa = j.at(kChaveNomeEmpresa).get<std::string>();
  a.Destino = j.at(kChaveDestino).get<std::string>();
  a.EntregueEm = j.at(kChaveEntregueEm).get<std::string>();
  a.IncertoDesde = j.value(kChaveIncertoDesde, 0.0);
  if (!IsPlainRemoteName(a.Arquivo) || a.Tamanho < 0 || a.Empresa <= 0)
    throw std::runtime_error("arquivo, tamanho ou empresa inválidos");
  for (const json& nota : j.at(kChaveNotas)) {
    TNotaEntregue n{nota.at(0).get<int>(), nota.at(1).get<std::string>(),
                    nota.size() > 2 ? nota.at(2).get<std::string>() : std::string()};
    if (n.IdNota <= 0 || !IsSha256Hex(n.Sha256) || n.Status.size() > 1) throw std::runtime_error("nota inválida");
    a.Notas.push_back(std::move(n));
  }
  if (a.Notas.empty()) throw std::runtime_error("arquivo sem notas");
  return a;
}

json JsonDoArquivo(const TArquivoEntregue& a) {
  json notas = json::array();
  for (const TNotaEntregue& n : a.Notas) notas.push_back(json::array({n.IdNota, n.Sha256, n.Status}));
  return {{kChaveArquivo, a.Arquivo},   {kChaveConfirmado, a.Confirmado}, {kChaveTamanho, a.Tamanho},
          {kChaveEmpresa, a.Empresa},
          {kChaveNomeEmpresa, a.NomeEmpresa}, {kChaveDestino, a.Destino}, {kChaveEntregueEm, a.EntregueEm},
          {kChaveNotas, notas}, {kChaveIncertoDesde, a.IncertoDesde}};
}

// The file's bytes, or why it cannot be this program's record. Read through one descriptor, whose
// owner and mode are those of what was read.
std::string LerProprio(const fs::path& arquivo, std::string& problema) {
  const TDescritor aberto(::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  const int fd = aberto.Fd();
  if (fd < 0) {
    if (errno != ENOENT) problema = Format("não pôde ser aberto (%s)", std::strerror(errno));
    return "";
  }
  std::string bytes;
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    problema = Format("não pôde ser lido (%s)", std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    problema = "não é um arquivo comum";
  } else if (st.st_uid != ::geteuid()) {
    // Another user's file could name any invoice as delivered.
    problema = Format("pertence a outro usuário (uid %d)", static_cast<int>(st.st_uid));
  } else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    problema = "pode ser alterado por outros usuários";
  } else if (st.st_size > kTamanhoMaximo) {
    problema = Format("é grande demais (%d bytes)", static_cast<int64_t>(st.st_size));
  } else {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t lidos = 0;
    while (lidos < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + lidos, bytes.size() - lidos);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        problema = Format("não pôde ser lido (%s)", n < 0 ? std::strerror(errno) : "fim inesperado");
        break;
      }
      lidos += static_cast<size_t>(n);
    }
  }
  return problema.empty() ? bytes : "";
}

}  // namespace

bool TArquivoEntregue::ReservaParada() const {
  return PulsoHaSegundos < 0 || PulsoHaSegundos >= int64_t{kReservaParadaMinutos} * 60;
}

std::string TArquivoEntregue::Descricao() const {
  return Format("%s (%s, Id: %d)", Arquivo, NomeEmpresa.empty() ? std::string("empresa") : NomeEmpresa, Empresa);
}

TArquivosEntregues TArquivosEntregues::Carregar(const fs::path& arquivo) {
  TArquivosEntregues registro(arquivo);
  std::string problema;
  const std::string texto = LerProprio(arquivo, problema);
  // Every write replaces the file whole, so no run of this version leaves it empty: an empty file
  // was cut short, and what it held (archives on the server, invoices unmarked) is unknown.
  if (problema.empty() && texto.empty() && ::access(arquivo.c_str(), F_OK) == 0)
    problema = "está vazio (0 bytes): foi truncado ou danificado, e o que ele registrava não pode ser lido";
  if (problema.empty() && !texto.empty()) {
    const json j = json::parse(texto, nullptr, false);
    try {
      if (j.is_discarded() || !j.is_object()) throw std::runtime_error("JSON");
      if (j.value(kChaveFormato, std::string()) != kFormato || j.value(kChaveVersao, 0) != kVersao)
        throw std::runtime_error("formato");
      for (const json& a : j.at(kChaveArquivos)) registro.arquivos_.push_back(ArquivoDoJson(a));
    } catch (const std::exception&) {
      registro.arquivos_.clear();
      problema = "não é um registro de arquivos entregues deste agente, ou está danificado";
    }
  }
  if (!problema.empty()) registro.problema_ = Format("O registro de arquivos entregues %s %s", arquivo.string(), problema);
  return registro;
}

TArquivosEntregues::TArquivosEntregues(TArquivosEntregues&& outro) noexcept
    : arquivo_(std::move(outro.arquivo_)), problema_(std::move(outro.problema_)), arquivos_(std::move(outro.arquivos_)) {}

TArquivosEntregues& TArquivosEntregues::operator=(TArquivosEntregues&& outro) noexcept {
  arquivo_ = std::move(outro.arquivo_);
  problema_ = std::move(outro.problema_);
  arquivos_ = std::move(outro.arquivos_);
  return *this;
}

std::vector<TArquivoEntregue> TArquivosEntregues::Arquivos() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return arquivos_;
}

std::set<int> TArquivosEntregues::NotasAguardando(int empresa) const {
  const std::lock_guard<std::mutex> guard(lock_);
  std::set<int> ids;
  for (const TArquivoEntregue& a : arquivos_) {
    if (a.Empresa != empresa) continue;
    for (const TNotaEntregue& n : a.Notas) ids.insert(n.IdNota);
  }
  return ids;
}

std::vector<std::string> TArquivosEntregues::NomesUsados(const std::string& destino) const {
  const std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::string> nomes;
  for (const TArquivoEntregue& a : arquivos_)
    if (a.Destino == destino) nomes.push_back(a.Arquivo);
  return nomes;
}

void TArquivosEntregues::Registrar(const TArquivoEntregue& arquivo) {
  const std::lock_guard<std::mutex> guard(lock_);
  std::vector<TArquivoEntregue> novos = arquivos_;
  novos.push_back(arquivo);
  Gravar(novos);
  arquivos_ = std::move(novos);
}

void TArquivosEntregues::Remover(const TArquivoEntregue& arquivo) {
  const std::lock_guard<std::mutex> guard(lock_);
  std::vector<TArquivoEntregue> novos = arquivos_;
  const auto it = std::find(novos.begin(), novos.end(), arquivo);
  if (it == novos.end()) return;
  novos.erase(it);
  Gravar(novos);
  arquivos_ = std::move(novos);
}

void TArquivosEntregues::Substituir(const TArquivoEntregue& antigo, const TArquivoEntregue& novo) {
  const std::lock_guard<std::mutex> guard(lock_);
  std::vector<TArquivoEntregue> novos = arquivos_;
  const auto it = std::find(novos.begin(), novos.end(), antigo);
  if (it == novos.end())
    novos.push_back(novo);
  else
    *it = novo;
  Gravar(novos);
  arquivos_ = std::move(novos);
}

void TArquivosEntregues::Gravar(const std::vector<TArquivoEntregue>& arquivos) const {
  // A refused file stays as it was found, for the person who has to look at it.
  if (!problema_.empty()) throw KroException(problema_);
  json lista = json::array();
  for (const TArquivoEntregue& a : arquivos) lista.push_back(JsonDoArquivo(a));
  const json j = {{kChaveFormato, kFormato}, {kChaveVersao, kVersao}, {kChaveArquivos, lista}};
  // A new file is created private and whole (never empty, which would read as a damaged record);
  // a replaced one keeps its mode.
  WriteFileReplacing(arquivo_, j.dump() + "\n");
}
