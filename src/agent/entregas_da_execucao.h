// What the run delivers and what it has to account for: whether a SPED file is due and for which
// month (the SPED account), the record of the SPED files delivered per company and the record of the
// export's archives in the ERP's database. The run makes it whole on its own thread, before any
// worker starts, and keeps it to its end; the workers share it through the references it hands out,
// which never change. Each record guards its own state: every call below may come from any worker,
// except those on the SPED account's tallies, made by the run after the workers ended.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "agent/arquivos_entregues.h"
#include "agent/sped_entregas.h"
#include "agent/sped_step.h"
#include "foundation/date_time.h"
#include "foundation/logging.h"

class TReservasNoBanco;

//! Where the records are and what the run was asked.
struct TOrigemDasEntregas {
  TDateTime UltimoSped = 0;                     // the last SPED upload recorded; 0: none
  bool SemSped = false;                         // /I: no SPED step in this run
  bool Reenviar = false;                        // /F: invoices exported already go again
  std::filesystem::path PastaDeEstado;          // this agent's state folder: who reserves the archives
  std::filesystem::path ArquivoSped;            // the record of the SPED files delivered
  std::filesystem::path ArquivoXmlAnterior;     // the archives' record of the version before, taken over once
};

class TEntregasDaExecucao {
 public:
  //! Decides the SPED account from `relogio` and makes the archives' record on the calling
  //! thread's connection, the record file of the version before taken over then. When the agent's
  //! tables are missing or that file cannot be read, it is said once at ERROR on `log` (the run's)
  //! and there is no archives' record. `relogio` must outlive this object.
  TEntregasDaExecucao(const TClock& relogio, const TOrigemDasEntregas& origem, TLog& log);
  ~TEntregasDaExecucao();
  TEntregasDaExecucao(const TEntregasDaExecucao&) = delete;
  TEntregasDaExecucao& operator=(const TEntregasDaExecucao&) = delete;

  //! The run's SPED account; its tallies are the run's, after the workers.
  TContaSped& ContaSped() { return conta_sped_; }
  const TContaSped& ContaSped() const { return conta_sped_; }

  //! The archives' record; null when there is none (ProblemaXml says why, and no company is exported).
  TReservasNoBanco* Xml() const { return xml_.get(); }
  //! Why there is no archives' record, with the remedy; empty when there is one.
  const std::string& ProblemaXml() const { return problema_xml_; }
  //! Marks the invoices of every archive recorded as delivered and not marked yet, each in its own
  //! transaction with its record's settlement; the others are logged to `log` with the server's
  //! words. `inicio`: the run has not exported anything yet.
  void MarcarArquivosEntregues(bool inicio, TLog& log);
  //! This agent's archives recorded and not settled (another agent's are its own).
  std::vector<TArquivoEntregue> ArquivosNaoLiquidados() const;

  //! When the company's last SPED delivery is this very file (period, name, bytes, FTP account):
  //! the date it was delivered; otherwise nothing. The record is read at its first use, what reading
  //! it says logged to `log`.
  std::optional<std::string> SpedJaEntregueEm(int codigo, const std::string& periodo, const std::string& nome_remoto,
                                              const std::string& sha256, const std::string& destino, TLog& log);
  //! Records the company's SPED delivery; every company's goes into the one file, written whole.
  //! Raises KroException naming the file when it cannot be written.
  void RegistrarSped(int codigo, TEntregaSped entrega, TLog& log);

 private:
  TEntregasSped& RegistroSped(TLog& log);  // under lock_sped_

  TContaSped conta_sped_;
  std::unique_ptr<TReservasNoBanco> xml_;
  std::string problema_xml_;
  std::filesystem::path arquivo_sped_;
  std::mutex lock_sped_;  // over registro_sped_: its reading, its questions and its writes
  std::unique_ptr<TEntregasSped> registro_sped_;
};
