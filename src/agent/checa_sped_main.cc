// tessaran-checa-sped: checks SPED Fiscal files as the agent does before it delivers one, and prints
// each finding and the counts per file, or with --json one document for tools. Exit code 0 when no
// file has an error (warnings alone pass, as the validator accepts them), 1 when one has, 2 on wrong
// use or a file that cannot be read (--help alone exits 0). The demo runs it on the files the agent
// wrote.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "agent/sped_remedios.h"
#include "foundation/file_system.h"
#include "sped/check/sped_checagem.h"

namespace {

constexpr char kUso[] =
    "uso: tessaran-checa-sped [--json] <arquivo SPED> [<arquivo SPED> ...]\n"
    "  --json   um documento JSON com todos os achados de cada arquivo\n"
    "  --help   esta ajuda\n"
    "  saída 0: nenhum arquivo com erro; 1: algum arquivo com erro; 2: uso incorreto ou arquivo ilegível\n";

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

const char* SeverityName(sped_check::TSeveridade severity) {
  return severity == sped_check::TSeveridade::kErro ? "erro" : "aviso";
}

// A file that cannot be read was named wrong: a usage fault, not a file the validator refuses. Why
// it cannot be read decides what the person does (fix the name, or the rights), so the reason is
// told: empty when the file opens for reading.
std::string UnreadableReason(const std::string& file) {
  const TDescritor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Fd() < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return "arquivo não encontrado: " + file + " (confira o nome e a pasta)";
    if (error == EACCES || error == EPERM) {
      return "sem permissão de leitura: " + file + " (o usuário que executa o comando não pode ler o arquivo)";
    }
    return "arquivo ilegível: " + file + " (" + std::strerror(error) + ")";
  }
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return "não é um arquivo, é uma pasta: " + file;
  if (!std::filesystem::is_regular_file(file, ec)) return "não é um arquivo comum: " + file;
  return "";
}

nlohmann::ordered_json ToJson(const std::string& file, const std::string& unreadable,
                              const sped_check::TRelatorio& report) {
  nlohmann::ordered_json findings = nlohmann::ordered_json::array();
  for (const sped_check::TAchado& f : report.achados) {
    findings.push_back({{"regra", f.regra},
                        {"severidade", SeverityName(f.severidade)},
                        {"registro", f.registro},
                        {"linha", f.linha},
                        {"documento", f.documento},
                        {"campo", f.campo},
                        {"valor", f.valor},
                        {"mensagem", f.mensagem},
                        {"remedio", RemedioDoAchado(f, report.uf)},
                        {"ocorrencias", f.vezes},
                        {"linhas", f.linhas}});
  }
  nlohmann::ordered_json out = {{"arquivo", file}, {"legivel", unreadable.empty()}};
  if (!unreadable.empty()) out["motivo"] = unreadable;
  out.update(nlohmann::ordered_json{
          {"erros", report.Erros()},
          {"avisos", report.Advertencias()},
          {"achados", std::move(findings)}});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUso, stdout);
      return 0;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--") {
      for (++i; i < argc; ++i) files.emplace_back(argv[i]);
    } else if (arg.size() > 1 && arg.front() == '-') {
      std::fprintf(stderr, "opção desconhecida: %s\n%s", argv[i], kUso);
      return 2;
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) {
    std::fputs(kUso, stderr);
    return 2;
  }
  int exit_code = 0;
  nlohmann::ordered_json document = {{"arquivos", nlohmann::ordered_json::array()}};
  for (const std::string& file : files) {
    const std::string unreadable = UnreadableReason(file);
    const sped_check::TRelatorio report = unreadable.empty() ? sped_check::ChecarArquivoSped(file) : sped_check::TRelatorio{};
    exit_code = std::max(exit_code, !unreadable.empty() ? 2 : report.Erros() > 0 ? 1 : 0);
    if (json) {
      document["arquivos"].push_back(ToJson(file, unreadable, report));
      continue;
    }
    if (!unreadable.empty()) {
      std::fprintf(stderr, "%s\n", unreadable.c_str());
      continue;
    }
    for (const sped_check::TAchado& finding : report.achados) {
      Print(std::string(finding.severidade == sped_check::TSeveridade::kErro ? "ERRO " : "AVISO ") +
            sped_check::Descrever(finding));
      // The agent's log gives the same remedy: a person reads what to correct under each finding.
      Print("  o que corrigir: " + RemedioDoAchado(finding, report.uf));
    }
    Print(file + ": " + std::to_string(report.Erros()) + " erro(s), " + std::to_string(report.Advertencias()) +
          " aviso(s)");
  }
  if (json) {
    document["saida"] = exit_code;
    // Invalid UTF-8 cannot come from the checker (it converts the file's Windows-1252), but a file
    // name may hold any byte: replace rather than throw.
    Print(document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
  std::fflush(stdout);
  return exit_code;
}
