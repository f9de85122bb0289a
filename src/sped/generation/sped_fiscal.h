// TSpedFiscal: the generator of one company's SPED Fiscal (EFD ICMS/IPI) file for one period, and
// the active record of its TSpdSped row. GravarSped records the generation and stamps the period's
// purchase and issued notes with its IdSped; GerarSped reads them with the company's lookups, fills
// the writer's records and writes the file, whose name NomeCompletoArquivo gives. It owns the
// company's SPED inputs (and, when it made them, the company's ERP parameter registry they read),
// its data module and the writer component; the company is the caller's and must outlive it.
// Create, free and use it on one thread.
#pragma once

#include <exception>
#include <future>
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
#include "foundation/data/active_record.h"
#include "foundation/date_time.h"
#include "foundation/date_utils.h"
#include "foundation/exceptions.h"
#include "sped/efd/escritor_efd.h"
#include "sped/generation/parametros_sped.h"
#include "sped/generation/repositorio_dados_sped.h"
#include "sped/generation/totais_sped.h"

// A SPED generation that cannot go on (invalid profile, invalid CFOP, unusable output folder).
KRO_DECLARE_EXCEPTION(EErroSped, KroException);

class TProdutoSPED;
class TInventarioSPED;
class TTrabalhadorBanco;

class TSpedFiscal : public TActiveRecord {
 public:
  //! For `empresa`. Without SPED inputs the generator reads the company's own: its TSpdParametros
  //! row and the switches of an ERP parameter registry loaded for that company (never the
  //! session's), which the generator owns.
  explicit TSpedFiscal(IEmpresa& empresa, std::unique_ptr<TParametrosSPED> parametros = nullptr);
  //! Waits for the issued notes' stamp still running; its failure, when no caller was told, is
  //! logged as an error.
  ~TSpedFiscal() override;

  //! DataINI := inicio and DataFIM := inicio + 30 days; callers that want the month's end set
  //! DataFIM afterwards.
  void DefinirPeriodo(TDateTime inicio);

  //! The TSpdSped row and the stamps: EliminarMarcas, GravarRegistroSped, MarcarCompras,
  //! MarcarNotasEmitidas, then the log separator, also on failure. The issued notes' stamp is
  //! started here and committed in the background (inside the caller's transaction, when the
  //! connection has one, it runs here); the issued notes' reading runs beside it and checks what it
  //! stamped, and AguardarMarcas and GerarSped wait for it.
  void GravarSped();
  //! Waits for the issued notes' stamp GravarSped started, if any; raises its failure, on every
  //! call until the next GravarSped.
  void AguardarMarcas();
  //! Whether the last GravarSped's issued notes' stamp ran on a thread of its own, and so possibly
  //! beside the issued notes' reading.
  bool MarcaAoLado() const { return marca_ao_lado_; }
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

  //! Writes the period's file: the company's purchases, sales, inventory, ICMS apportionment,
  //! products and block 1 as the SPED inputs ask, every check message of the writer logged as a
  //! warning. Run it after GravarSped. On failure nothing is left under the file's name; a failed
  //! stamp of the issued notes is its failure.
  void GerarSped();
  //! The full name of the file GerarSped writes (folder and name).
  std::string NomeCompletoArquivo() const;

  IEmpresa& Empresa() const { return empresa_; }
  int CodigoEmpresa() const { return codigo_empresa_; }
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

  int IdSped = 0;
  int Status = 0;
  int IdUsuario = 0;
  TDateTime Data = 0;
  TDateTime DataFIM = 0;
  TDateTime DataINI = 0;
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
  //! With State arsEditando or arsExcluindo: the stamps of IdSped are removed (and, when excluding,
  //! the row).
  void EliminarMarcas();
  //! UPDATE of the row, or INSERT of a new one with the next IdSped of all companies.
  void GravarRegistroSped();
  //! Stamps the period's purchases with IdSped, including those an earlier row stamped.
  void MarcarCompras();
  //! Stamps the period's authorised, cancelled and voided issued notes with IdSped, including those
  //! an earlier row stamped, so that a new file of the same month reads them all. Started on the
  //! stamp's own thread; AguardarMarcas collects it.
  void MarcarNotasEmitidas();

  // ---------------------------------------------------------------- the file and block 0's header
  //! The writer's period, folder and name, then the file is started and 0000, 0001, 0005 and 0100
  //! are filled.
  void ConfigurarComponente();
  //! Parameter 478 (or the folder above the program's), the period's year and month and the
  //! company's own folder. EErroSped when parameter 478 is not an absolute folder of this machine.
  std::string PastaArquivoSped() const;
  //! "SPED_dd-mm_a_dd-mm_(" + the parts generated + ").txt".
  std::string NomeArquivoSped() const;
  void GerarRegistro0000(IEmpresa& empresa);
  void GerarRegistro0100(TContador& contador);
  void SalvarArquivo();
  //! The E110 inputs and the ST totals back to 0, and no register of block 0 written yet.
  void ZerarTotais();

  // ---------------------------------------------------------------- purchases (blocks C and D)
  void GerarEntradas();
  // One entry document: its C100 to C190, or the record of its other model.
  void GerarEntrada(const TLinhaNotaEntrada& linha, TNotaFiscal& nota);
  void GerarC100Entrada(const TNotaFiscal& nota);
  void GerarC170Entrada(const TLinhaNotaEntrada& linha, const TNotaFiscal& nota);
  void GerarC140Entrada(const TNotaFiscal& nota);
  void GerarC190Entrada();
  void GerarC191Entrada(const TLinhaC190& linha);
  //! Utility bills (C500), communication bills (D500) and freight documents (D100) by model.
  void GerarOutrosModelos(const TLinhaNotaEntrada& linha);
  void GerarC500(const TLinhaNotaEntrada& linha);
  void GerarD500(const TLinhaNotaEntrada& linha);
  void GerarD100(const TLinhaNotaEntrada& linha);
  //! Whether a purchase (an item, or a bill of another model) keeps its ICMS credit: parameter 482,
  //! and its CFOP and the last two characters of its CST in the lists of parameters 483 and 484.
  bool AproveitaCredito(const std::string& cfop, const std::string& cst) const;

  // ---------------------------------------------------------------- sales (block C)
  void GerarSaidas();
  void GerarC100Saida(const TNotaFiscal& nota);
  void GerarC170Saida(const TNotaFiscal& nota);
  void GerarC190Saida();
  void GerarParticipanteNota(const TNotaFiscal& nota);
  //! COD_PART of the last C100, or empty.
  std::string ParticipanteUltimoC100() const;

  // ---------------------------------------------------------------- block E
  TTotaisSTPorUF& TotaisSTDaUF(const std::string& uf);
  void SomarDebitoST(const std::string& cod_part, Currency valor);
  void SomarCreditoST(const std::string& cod_part, Currency valor);
  void LimparTotaisST();
  //! An analytic record's ICMS into the E110 total its CFOP names (LadoDaApuracao).
  void SomarICMSApuracao(const std::string& cfop, Currency valor);
  void GerarBlocoE();
  //! The E116 of the month's ICMS to pay, from the SPED inputs; EErroSped naming what the ERP lacks.
  void GerarE116(Currency valor);
  void GerarE200E210(const std::string& uf, const TTotaisSTPorUF& totais);
  //! The E250 of the ICMS-ST the state's E210 leaves to pay, from the SPED inputs; EErroSped naming
  //! what the ERP lacks.
  void GerarE250(TRegistroE210& e210, const std::string& uf, Currency valor);

  // ---------------------------------------------------------------- registers, inventory, block 1
  void GerarParticipanteFornecedor(int id_fornecedor);
  void GerarParticipanteCliente(int id_cliente);
  //! The 0150 of a card acquirer; true only when it was appended now, with its code.
  bool GerarParticipanteAdquirente(int id_adquirente, std::string& cod_part);
  //! The item's product (0200 with its unit's 0190), when the product exists, and the 0190 of the
  //! unit the item names.
  void GerarProdutoItem(const TItemNota& item);
  //! The item's 0200 (with its unit's 0190), written now or before.
  TRegistro0200& GerarRegistro0200(const TProdutoSPED& produto);
  //! The 0220 of a unit other than the item's stock unit, once per item and unit.
  void GerarRegistro0220(TRegistro0200& item, const TLinhaProduto& produto, const std::string& unidade);
  void GerarRegistro0190(const std::string& unidade, const std::string& descricao);
  //! EConvertError for a code that is not a number.
  void GerarNatureza0400(const std::string& cod_nat);
  //! Block H: the inventories whose file this period's is, and in February the year-end one.
  void GerarInventario();
  //! One H005 with its items; false, and nothing written, for an inventory without items.
  bool GerarBlocoH(int id_inventario);
  void GerarProdutos();
  void GerarBloco1(const TMonthYear& competencia);
  void ProcessarMovimentoCartoes(const TMonthYear& competencia);

 private:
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

  //! An item's C170 with the item's values as they are.
  TRegistroC170& AdicionarC170(const TItemNota& item, int numero);
  //! A C190 of one analytic row of the note being written.
  TRegistroC190& AdicionarC190(const TLinhaC190& linha);
  //! AguardarMarcas for the destructor and a new GravarSped: a failure no caller was told of is
  //! logged as an error instead of raised.
  void EncerrarMarcas() noexcept;
  //! A new 0150 when none of the code exists; nullptr when it does.
  TRegistro0150* NovoParticipante(const std::string& cod_part);
  // A stored inventory: its month (IndiceMes) and 0-based motive.
  struct TInventarioArmazenado {
    int Id = 0;
    int Mes = 0;
    uint8_t Motivo = 0;
  };
  //! The company's inventories (only IdInventario when set), oldest first.
  std::vector<TInventarioArmazenado> InventariosDaEmpresa();
  //! Whether the company presents its inventory every month: its SPED inputs say so, or its CNAE.
  bool InventarioMensal() const;
  //! Whether block H has an H005 of that day and 0-based motive.
  bool TemInventario(TDateTime dia, uint8_t motivo) const;
  //! February's H005 of 31 December of `ano`, of value zero and with a warning, when no inventory
  //! of that day was written.
  void GerarInventarioDeFimDeAno(int ano);
  void GerarItemInventario(const TLinhaProduto& linha, const TInventarioSPED& inventario, int numero);
  void GerarRecebimentos1601(const TMonthYear& competencia);

  IEmpresa& empresa_;
  int codigo_empresa_;
  // The issued notes' stamp running on its own thread and connection; what the stamp shares with
  // this object is its future alone. The failure it ended with stays until the next GravarSped.
  std::unique_ptr<TTrabalhadorBanco> trabalhador_marcas_;
  std::future<void> marca_notas_emitidas_;
  std::exception_ptr falha_marcas_;
  bool falha_marcas_informada_ = false;
  bool marca_ao_lado_ = false;
  std::unique_ptr<TParametros> registro_;  // before parametros_, which reads it
  std::unique_ptr<TParametrosSPED> parametros_;
  std::unique_ptr<TRepositorioDadosSped> repositorio_;
  std::unique_ptr<TDfxSPEDFiscal> sped_fiscal_;
  TCadastrosArquivo cadastros_;
  TRegraCredito regra_credito_;
  TRegistroC100* c100_atual_ = nullptr;  // the C100 of the purchase being written
  bool aviso_itens_nfce_ = false;         // the warning that NFC-e items are not written was logged
};
