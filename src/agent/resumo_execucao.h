// The last run's result, per company, kept in tessaran.resumo.json in the instance's state folder:
// written whole at the end of each run that came to the companies (a run that could not start leaves
// the last one's, and its log says why), read by `tessaran --estado`, so
// that an administrator sees what went and what did not without reading the logs. It is a report,
// never a decision: no run reads it to choose what to send.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

//! The summary's name in the instance's state folder.
inline constexpr char kResumoFileName[] = "tessaran.resumo.json";

//! What became of a company's SPED file in the run.
enum class TSituacaoSped {
  NaoDevido,      // no file was due in this run
  Ignorado,       // /I
  Entregue,       // uploaded in this run
  JaEntregue,     // the very file an earlier run delivered: not sent again
  NaoEntregue,    // built and refused by the check, or not built, or its upload failed (Motivo says)
};

struct TResumoEmpresa {
  int Codigo = 0;
  std::string Nome;             // "Loja 1 (Id: 1)"
  bool Falhou = false;          // the company counts as failed in the closing line
  int ArquivosEnviados = 0;     // XML archives uploaded in this run
  int NotasEnviadas = 0;        // their invoices marked exported
  int NotasPendentes = -1;      // left not exported after the export; -1 when the export did not count them
  TSituacaoSped Sped = TSituacaoSped::NaoDevido;
  std::string SpedDetalhe;      // the name on the server when delivered; why not, otherwise
  std::string Erro;             // the company's first error, as logged; empty when none

  bool operator==(const TResumoEmpresa&) const = default;
};

struct TResumoExecucao {
  std::string Inicio;           // local "dd/mm/yyyy hh:nn:ss"
  std::string Fim;
  int CodigoSaida = 0;
  std::string DataUltimoSped;   // as recorded at the run's end; empty when none
  std::vector<TResumoEmpresa> Empresas;  // in the walk's order; companies a stop kept out included

  bool operator==(const TResumoExecucao&) const = default;
};

//! Writes the summary whole (temporary name and rename; a new file private to the agent's user).
//! Raises KroException naming the file when it cannot.
void GravarResumo(const std::filesystem::path& arquivo, const TResumoExecucao& resumo);

//! The summary in `arquivo`; nothing when there is none, and `problema` says why when one is there
//! and cannot be read or is not a summary.
std::optional<TResumoExecucao> LerResumo(const std::filesystem::path& arquivo, std::string& problema);

//! What `tessaran --estado` prints: a line for the run, then one per company.
std::string TextoDoResumo(const TResumoExecucao& resumo);

//! `tessaran --estado`: prints the summary kept in `arquivo` to `out`, or says on `err` that there is
//! none (no run has ended yet) or why it cannot be read. 0 when printed, 1 otherwise.
int MostrarEstado(const std::filesystem::path& arquivo, std::FILE* out, std::FILE* err);
