// The SPED step of the company loop: when the monthly SPED Fiscal file is due, the month it covers,
// the company's file built and named for the FTP server, and the run's account of which companies
// had theirs uploaded. The due rule reads one date for the whole installation, kept in the INI file:
// that of the last run in which every company's file reached the server.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agent/export_checks.h"
#include "foundation/date_time.h"
#include "foundation/file_system.h"
#include "foundation/logging.h"

class IEmpresa;
class TThreadConnectionPool;
struct TContextoErp;

//! Due on the month's first business day, or when the last upload is 15 or more whole days away
//! (either direction) from `now`; a missing last date (0) is always far enough.
bool SpedDevido(TDateTime now, TDateTime data_ultimo_sped);

struct TPeriodoSped {
  TDateTime Inicio = 0;  // first day of the previous month, 00:00
  TDateTime Fim = 0;     // last day of that month, 23:59:59.999
};
//! The calendar month before `now` (a run on 31 March covers February).
TPeriodoSped PeriodoDoMesAnterior(TDateTime now);

//! The file's name on the FTP server: the company's CPF/CNPJ (NormalizarCpfCnpj: the letters of an
//! alphanumeric CNPJ kept, so that two companies never share a name), "-" and the file's own name.
std::string NomeRemotoDoSped(const std::string& cpf_cnpj, const std::filesystem::path& arquivo);

//! The month a period covers as the delivery record keeps it: "yyyy-mm".
std::string PeriodoDaEntrega(const TPeriodoSped& periodo);

struct TArquivoSped {
  std::filesystem::path Caminho;  // where the generator wrote it; for messages and the remote name
  // The file as written, open for reading: counted, checked, hashed and sent through it, never
  // reopened by its name in a folder that others may share.
  std::shared_ptr<const TDescritor> Aberto;
  long long Linhas = 0;           // the file's lines, one per record
  std::vector<std::string> MensagensEscritor;  // the writer's check messages, in the order given
  //! Every byte of the file as written.
  std::string Bytes() const { return ReadAllFromDescriptor(Aberto->Fd(), Caminho); }
  //! The file as written, a piece at a time.
  void Pedacos(const std::function<void(std::string_view)>& pedaco) const {
    ReadChunksFromDescriptor(Aberto->Fd(), Caminho, pedaco);
  }
};
//! Builds the company's file of the period as the ERP does: records the generation and stamps the
//! period's notes with it, then reads them and writes the file, with the switches of the company's
//! parameter registry and under the user of `contexto`. The writer's check messages are returned with
//! the file, not logged, so that the caller tells them with the company and the remedy. Reads on the
//! calling thread's connection; the generation's own threads take theirs from `pool`. Its lines, its
//! threads' included, go to `log`: the company's. `relogio` dates the generation. A purchase's XML
//! above `limite_xml` bytes ([Tessaran] TamanhoMaximoXmlMB) is not read: the purchase is written
//! with the register's values, with a warning. Raises what the generation raises.
TArquivoSped GerarArquivoSped(IEmpresa& empresa, const TPeriodoSped& periodo, const TContextoErp& contexto,
                              TThreadConnectionPool& pool, TLog& log, const TClock& relogio = SystemClock(),
                              int64_t limite_xml = kTamanhoMaximoXmlPadrao);

struct TEmpresaSped;
//! Checks the file before it leaves: each of the writer's check messages and each warning of the
//! check is logged at WARN, each error at ERROR, all with the company and what to correct in the
//! ERP, then one line with the counts, to `log`. Whether the file may be delivered (no error).
bool VerificarArquivoSped(const TArquivoSped& arquivo, const TEmpresaSped& empresa, TLog& log);

//! The SPED side of one run. Whether a file is due, and for which month, is decided once, when the
//! run starts walking the companies, so every company of the run gets the same answer. The date of
//! the last upload may be recorded only when every company walked had its file delivered (now or by
//! an earlier run): a company whose generation, check or upload failed (or whose earlier steps
//! stopped it) makes the next run try again.
class TContaSped {
 public:
  //! `skipped`: the SPED step does not run (/I).
  TContaSped(TDateTime now, TDateTime data_ultimo_sped, bool pulado);

  bool Devido() const { return devido_; }
  const TPeriodoSped& Periodo() const { return periodo_; }

  //! A company of the loop, whatever becomes of it.
  void EmpresaAlcancada() { ++empresas_; }
  //! The company's file went to the server in this run.
  void ArquivoEntregue(const std::string& empresa) { entregues_.push_back(empresa); }
  //! The company's file of the period is byte for byte the one an earlier run delivered.
  void ArquivoJaEntregue(const std::string& empresa) { ja_entregues_.push_back(empresa); }
  //! The company's SPED step failed: generation, check or upload.
  void ArquivoFalhou(const std::string& empresa) { com_falha_.push_back(empresa); }

  int Empresas() const { return empresas_; }
  //! Companies whose file is on the server, sent now or before.
  int Enviados() const { return static_cast<int>(entregues_.size() + ja_entregues_.size()); }
  //! The companies' names, in the order of the loop, for the run's closing account.
  const std::vector<std::string>& Entregues() const { return entregues_; }
  const std::vector<std::string>& JaEntregues() const { return ja_entregues_; }
  const std::vector<std::string>& ComFalha() const { return com_falha_; }

  //! A file was due and every company reached has it on the server.
  bool TodosOsArquivosEnviados() const { return devido_ && empresas_ > 0 && Enviados() == empresas_; }

 private:
  bool devido_;
  TPeriodoSped periodo_;
  int empresas_ = 0;
  std::vector<std::string> entregues_;
  std::vector<std::string> ja_entregues_;
  std::vector<std::string> com_falha_;
};
