// TContextoGeracaoSped: the record of one SPED Fiscal generation, one company's file of one period:
// the company and its log (the caller's, which must outlive them), the user it is recorded under,
// its SPED inputs (and, when it made them, the company's ERP parameter registry they read), the period and the TSpdSped row's fields, the data
// module and the writer component, and what the steps gather while the file is written (the E110
// inputs, the ST per state, the registers of block 0 written so far). It runs nothing itself: the
// steps (TGeracaoSped) fill it and the generator (TSpedFiscal) records it.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "erp/empresa_intf.h"
#include "erp/parametros.h"
#include "foundation/date_time.h"
#include "foundation/logging.h"
#include "sped/efd/escritor_efd.h"
#include "sped/generation/parametros_sped.h"
#include "sped/generation/repositorio_dados_sped.h"
#include "sped/generation/totais_sped.h"

class TContextoGeracaoSped {
 public:
  //! For `empresa`, by the user `id_usuario` (the author of the rows the generation writes). The
  //! agent gives the SPED inputs read with the registry of the company being processed; without
  //! them the context reads the company's own: its TSpdParametros row and the switches of an ERP
  //! parameter registry loaded for that company, which the context owns. The writer is made here;
  //! the data module is its owner's to make, as it reads through the generator. Every line of the
  //! generation, whichever of its threads logs it, goes to `log`: the company's. `relogio` dates the
  //! generation; it must outlive the context.
  TContextoGeracaoSped(IEmpresa& empresa, int id_usuario, TLog& log,
                       std::unique_ptr<TParametrosSPED> parametros = nullptr, const TClock& relogio = SystemClock());
  virtual ~TContextoGeracaoSped();
  TContextoGeracaoSped(const TContextoGeracaoSped&) = delete;
  TContextoGeracaoSped& operator=(const TContextoGeracaoSped&) = delete;

  //! DataINI := inicio and DataFIM := inicio + 30 days; callers that want the month's end set
  //! DataFIM afterwards.
  void DefinirPeriodo(TDateTime inicio);

  IEmpresa& Empresa() const { return empresa_; }
  TLog& Log() const { return log_; }
  int CodigoEmpresa() const { return codigo_empresa_; }
  //! The user the generation writes its rows under (TSpdSped, the card receipts it computes).
  int IdUsuarioGeracao() const { return id_usuario_; }
  //! The company's state code.
  std::string UFEmpresa() const;
  //! "Empresa <trade name> (Id: <code>): ", the start of a message about this company.
  std::string PrefixoEmpresa() const;
  //! The state of a participant already in record 0150, from its municipality code; the company's
  //! state for an empty code, a participant not written, without municipality or of no state.
  std::string UFParticipante(const std::string& cod_part) const;
  TParametrosSPED& Parametros() const { return *parametros_; }
  TRepositorioDadosSped& Repositorio() const { return *repositorio_; }
  TDfxSPEDFiscal& SPEDFiscal() const { return *sped_fiscal_; }
  //! Hands each check message of the writer to `destino` instead of the WARN line "SPED - <message>"
  //! the context writes by default (an empty `destino` restores it): who takes them over reports
  //! each one itself, so that none is lost.
  void EncaminharMensagensEscritor(TErrorEvent destino);
  const TClock& Relogio() const { return relogio_; }

  int IdSped = 0;
  int Status = 0;
  int IdUsuario = 0;  // the stored row's author
  TDateTime Data = 0;
  TDateTime DataFIM = 0;
  TDateTime DataINI = 0;
  //! The largest stored XML of a purchase that is read and parsed ([Tessaran] TamanhoMaximoXmlMB, in
  //! bytes): a real NF-e of 990 items holds about 2 MB, while a damaged or hostile row of hundreds of
  //! megabytes, parsed into a tree, would cost the machine gigabytes. One above it is not read: its
  //! purchase goes with the register's values, with a warning.
  int64_t LimiteXml = int64_t{50} << 20;
  bool ExisteSpedPosterior = false;
  //! The only inventory block H may take; unset, any of the company's. Either way an inventory goes
  //! only into the files the guide allows for it (MesesDoInventario). Any stored id names an
  //! inventory, 0 included: nothing keeps a row from being stored under it.
  std::optional<int> IdInventario;
  TTotaisE110 E110;
  //! ICMS ST per state, in the order the states were first met.
  std::vector<std::pair<std::string, TTotaisSTPorUF>> TotaisST;
  //! Nature codes written to 0400 with the default description, sorted, each once.
  std::set<std::string> NaturezasSemCadastro;

 protected:
  //! The registers of block 0 written so far, by code: each is written once per file.
  struct TCadastrosArquivo {
    std::unordered_map<std::string, const TRegistro0150*> Participantes;
    std::unordered_set<std::string> Unidades;
    std::unordered_map<std::string, TRegistro0200*> Itens;
    std::unordered_set<std::string> Naturezas;
  };
  // The purchase credit rule of parameters 482 to 484, read once per file.
  struct TRegraCredito {
    bool Aproveita = false;
    std::vector<std::string> CFOPs;
    std::vector<std::string> CSTs;
  };

  IEmpresa& empresa_;
  TLog& log_;
  int codigo_empresa_;
  int id_usuario_;
  const TClock& relogio_;
  std::unique_ptr<TParametros> registro_;  // before parametros_, which reads it
  std::unique_ptr<TParametrosSPED> parametros_;
  std::unique_ptr<TRepositorioDadosSped> repositorio_;
  std::unique_ptr<TDfxSPEDFiscal> sped_fiscal_;
  TCadastrosArquivo cadastros_;
  TRegraCredito regra_credito_;
  TRegistroC100* c100_atual_ = nullptr;  // the C100 of the purchase being written
  bool aviso_itens_nfce_ = false;         // the warning that NFC-e items are not written was logged
};
