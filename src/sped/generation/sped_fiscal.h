// TSpedFiscal: the generator of one company's SPED Fiscal (EFD ICMS/IPI) file for one period, and
// the active record of its TSpdSped row. GravarSped records the generation and stamps the period's
// purchase and issued notes with its IdSped; GerarSped (TGeracaoSped) reads them with the company's
// lookups, fills the writer's records and writes the file, whose name NomeCompletoArquivo gives. The
// generation's record is its context (TContextoGeracaoSped), the steps are TGeracaoSped's, and the
// issued notes' stamp runs beside them on a thread TMarcacaoNotasEmitidas owns; this class makes the
// data module, which reads through it, and ties the three together. The company and the pool whose
// connections the read-ahead and stamp threads take are the caller's and must outlive it. It reads on
// the calling thread's connection. Create, free and use it on one thread.
#pragma once

#include <memory>
#include <string>

#include "erp/empresa_intf.h"
#include "foundation/data/active_record.h"
#include "sped/generation/geracao_sped.h"
#include "sped/generation/marcacao_notas_emitidas.h"

class TThreadConnectionPool;

class TSpedFiscal : public TActiveRecord, public TGeracaoSped {
 public:
  //! For `empresa`, by the user `id_usuario`. Without SPED inputs the generator reads the company's
  //! own: its TSpdParametros row and the switches of an ERP parameter registry loaded for that
  //! company, which the generator owns. Its own threads (read-ahead, stamp) take their connections
  //! from `pool`. `log`: the company's, as for TContextoGeracaoSped. `relogio` dates the generation;
  //! it must outlive the generator.
  TSpedFiscal(IEmpresa& empresa, int id_usuario, TThreadConnectionPool& pool, TLog& log,
              std::unique_ptr<TParametrosSPED> parametros = nullptr, const TClock& relogio = SystemClock());
  //! Waits for the issued notes' stamp still running; its failure, when no caller was told, is
  //! logged as an error.
  ~TSpedFiscal() override;

  //! The TSpdSped row and the stamps: EliminarMarcas, GravarRegistroSped, MarcarCompras,
  //! MarcarNotasEmitidas, then the log separator, also on failure. The issued notes' stamp is
  //! started before the purchases' stamp and runs beside it, committing only after it and rolled
  //! back when it fails; it goes on in the background (inside the caller's transaction, when the
  //! connection has one, both run here, one after the other); the issued notes' reading runs beside
  //! it and checks what it stamped, and AguardarMarcas and GerarSped wait for it.
  void GravarSped();
  //! Waits for the issued notes' stamp GravarSped started, if any; raises its failure, on every
  //! call until the next GravarSped.
  void AguardarMarcas() override;
  //! Whether the last GravarSped's issued notes' stamp ran on a thread of its own, and so possibly
  //! beside the issued notes' reading.
  bool MarcaAoLado() const { return marcas_.AoLado(); }
  //! GravarSped with every stamp committed.
  bool Save() override;
  //! IdSped := id and LerRegistro; with id 0 only clears IdSped and ExisteSpedPosterior.
  void Carregar(int id);
  void Load(int id) override { Carregar(id); }
  //! The row of the company and IdSped, when there is one, and VerificarSpedPosterior.
  virtual void LerRegistro();
  //! Whether the company has a TSpdSped row of a higher id (false without a query while IdSped is 0).
  void VerificarSpedPosterior();
  std::string TableName() const override { return "TSpdSped"; }

 protected:
  //! With State arsEditando or arsExcluindo: the stamps of IdSped are removed (and, when excluding,
  //! the row).
  void EliminarMarcas();
  //! UPDATE of the row, or INSERT of a new one with the next IdSped of all companies.
  void GravarRegistroSped();
  //! Stamps the period's purchases with IdSped, including those an earlier row stamped.
  void MarcarCompras();
  //! Stamps the period's authorised, cancelled and voided issued notes with IdSped, including those
  //! an earlier row stamped, so that a new file of the same month reads them all; here, on the
  //! connection's transaction.
  void MarcarNotasEmitidas();
  //! The same stamp started on the stamp's own thread, its commit held until GravarSped confirms it
  //! (the purchases' stamp committed) or gives it up; AguardarMarcas collects it.
  void IniciarMarcaNotasEmitidas();

  //! The issued notes' stamp of this period and IdSped, for whichever connection runs it.
  virtual TMarcacaoNotasEmitidas::TMarcar MarcaNotasEmitidas();

 private:
  TMarcacaoNotasEmitidas marcas_;
};
