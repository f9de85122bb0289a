// TSpedFiscal: the generator of one company's SPED Fiscal (EFD ICMS/IPI) file for one period, and
// the active record of its TSpdSped row. GravarSped records the generation and stamps the period's
// purchase and issued notes with its IdSped. It owns the company's SPED inputs (and, when it made
// them, the company's ERP parameter registry they read), its data module and the writer component;
// the company is the caller's and must outlive it. Create, free and use it on one thread.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "erp/empresa_intf.h"
#include "erp/parametros.h"
#include "foundation/data/active_record.h"
#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "sped/efd/sped_fiscal.h"
#include "sped/generation/parametros_sped.h"
#include "sped/generation/repositorio_dados_sped.h"

// A SPED generation that cannot go on (invalid profile, invalid CFOP).
KRO_DECLARE_EXCEPTION(EErroSped, KroException);

// The inputs of record E110 that the generation sums.
struct TTotaisE110 {
  double VL_TOT_DEBITOS = 0;
  double VL_AJ_DEBITOS = 0;
  double VL_TOT_AJ_DEBITOS = 0;
  double VL_ESTORNOS_CRED = 0;
  double VL_TOT_CREDITOS = 0;
  double VL_AJ_CREDITOS = 0;
  double VL_TOT_AJ_CREDITOS = 0;
  double VL_ESTORNOS_DEB = 0;
  double VL_SLD_CREDOR_ANT = 0;
  double VL_TOT_DED = 0;
  double VL_ICMS_RECOLHER = 0;
};

class TSpedFiscal : public TActiveRecord {
 public:
  //! For `empresa`. Without SPED inputs the generator reads the company's own: its TSpdParametros
  //! row and the switches of an ERP parameter registry loaded for that company (never the
  //! session's), which the generator owns.
  explicit TSpedFiscal(IEmpresa& empresa, std::unique_ptr<TParametrosSPED> parametros = nullptr);
  ~TSpedFiscal() override;

  //! DataINI := inicio and DataFIM := inicio + 30 days; callers that want the month's end set
  //! DataFIM afterwards.
  void DefinirPeriodo(TDateTime inicio);

  //! The TSpdSped row and the stamps: EliminarMarcas, GravarRegistroSped, MarcarCompras,
  //! MarcarNotasEmitidas, then the log separator, also on failure.
  void GravarSped();
  bool Save() override;
  //! IdSped := id and LerRegistro; with id 0 only clears IdSped and ExisteSpedPosterior.
  void Carregar(int id);
  void Load(int id) override { Carregar(id); }
  //! The row of the company and IdSped, when there is one, and VerificarSpedPosterior.
  virtual void LerRegistro();
  //! Whether the company has a TSpdSped row of a higher id (false without a query while IdSped is 0).
  void VerificarSpedPosterior();
  std::string TableName() const override { return "TSpdSped"; }

  IEmpresa& Empresa() const { return empresa_; }
  int CodigoEmpresa() const { return codigo_empresa_; }
  //! The company's state code.
  std::string UFEmpresa() const;
  TParametrosSPED& Parametros() const { return *parametros_; }
  TRepositorioDadosSped& Repositorio() const { return *repositorio_; }
  TDfxSPEDFiscal& SPEDFiscal() const { return *sped_fiscal_; }

  int IdSped = 0;
  int Status = 0;
  int IdUsuario = 0;
  TDateTime Data = 0;
  TDateTime DataFIM = 0;
  TDateTime DataINI = 0;
  bool ExisteSpedPosterior = false;
  int IdInventario = 0;  // the inventory of block H; nothing in the agent sets it
  TTotaisE110 E110;
  //! Nature codes written to 0400 with the default description, sorted, each once.
  std::set<std::string> NaturezasSemCadastro;

 protected:
  //! With State arsEditando or arsExcluindo: the stamps of IdSped are removed (and, when excluding,
  //! the row).
  void EliminarMarcas();
  //! UPDATE of the row, or INSERT of a new one with the next IdSped of all companies.
  void GravarRegistroSped();
  //! Stamps the period's purchases with IdSped, including those an earlier row stamped.
  void MarcarCompras();
  //! Stamps the period's authorised, cancelled and voided issued notes with IdSped, including those
  //! an earlier row stamped, so that a new file of the same month reads them all.
  void MarcarNotasEmitidas();

 private:
  IEmpresa& empresa_;
  int codigo_empresa_;
  std::unique_ptr<TParametros> registro_;  // before parametros_, which reads it
  std::unique_ptr<TParametrosSPED> parametros_;
  std::unique_ptr<TRepositorioDadosSped> repositorio_;
  std::unique_ptr<TDfxSPEDFiscal> sped_fiscal_;
};
