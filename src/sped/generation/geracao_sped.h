// TGeracaoSped: the generation of one company's SPED Fiscal (EFD ICMS/IPI) file over its context:
// GerarSped runs the steps in their order (the file and block 0's header, purchases, sales,
// inventory, block E, products, block 1) and writes the file; each step reads the company's data
// through the data module and fills the writer's records. What the file waits for before it is
// written (the stamp of the period's issued notes) is its owner's: AguardarMarcas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/date_utils.h"
#include "foundation/exceptions.h"
#include "sped/generation/contexto_geracao_sped.h"

// A SPED generation that cannot go on (invalid profile, invalid CFOP, unusable output folder).
KRO_DECLARE_EXCEPTION(EErroSped, KroException);

class TProdutoSPED;
class TInventarioSPED;

class TGeracaoSped : public TContextoGeracaoSped {
 public:
  using TContextoGeracaoSped::TContextoGeracaoSped;

  //! Writes the period's file: the company's purchases, sales, inventory, ICMS apportionment,
  //! products and block 1 as the SPED inputs ask, every check message of the writer logged as a
  //! warning. On failure nothing is left under the file's name; a failure of AguardarMarcas is its
  //! failure.
  void GerarSped();
  //! The full name of the file GerarSped writes (folder and name).
  std::string NomeCompletoArquivo() const;
  //! Waits for what the file's documents depend on (their stamp) and raises its failure.
  virtual void AguardarMarcas() = 0;

 protected:
  // ---------------------------------------------------------------- the file and block 0's header
  //! The writer's period, folder and name, then the file is started and 0000, 0001, 0005 and 0100
  //! are filled.
  void ConfigurarComponente();
  //! PastaDoSped of parameter 478, the period and the company, with a "/" at its end.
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
  //! A bill's analytic ICMS into the apportionment; its ST, on an exit in the country, into the ST
  //! debits of its supplier.
  void SomarAnaliticoConta(const std::string& cfop, const std::string& cod_part, Currency icms, Currency icms_st);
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
  //! An item's C170 with the item's values as they are.
  TRegistroC170& AdicionarC170(const TItemNota& item, int numero);
  //! A C190 of one analytic row of the note being written.
  TRegistroC190& AdicionarC190(const TLinhaC190& linha);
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
};
