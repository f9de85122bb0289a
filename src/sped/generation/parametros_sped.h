// TParametrosSPED: a company's SPED inputs, one row of TSpdParametros (profile, accountant, inventory
// account, the CST/CFOP substitutions of entries and exits) plus the SPED switches of the ERP
// parameter registry it is given. It owns its two TOperacao and its TContador; the registry is the
// caller's and must outlive it. Create it with Create<TParametrosSPED>(empresa, registro), which reads
// the row and the switches.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "erp/empresa_intf.h"
#include "erp/parametros.h"
#include "foundation/data/active_record.h"
#include "foundation/date_time.h"
#include "sped/generation/contador.h"

struct TCodigosTrib {
  std::string CFOP;
  std::string CST;
};

// The substitution modes of a CST or CFOP.
inline constexpr uint8_t kModoNenhum = 0;
inline constexpr uint8_t kModoCodigosConfigurados = 1;
inline constexpr uint8_t kModoRegrasCompra = 2;

// The codes of one direction. Exits: one TCodigosTrib per ICMS kind taxed (TT), substitution (FF),
// exempt (II) and not taxed (NN); entries: the first holds the normal CST, the second the ST CST and
// the fifth the IPI CST.
class TOperacao {
 public:
  static constexpr int kTT = 0, kFF = 1, kII = 2, kNN = 3, kIPI = 4;

  //! The CFOP of the codes the ERP's ICMS type selects (1 exempt, 2 and 3 substitution, 6 not taxed,
  //! any other taxed).
  const std::string& CFOPPorTipo(int tipo_icms) const { return Codigos[IndicePorTipo(tipo_icms)].CFOP; }
  const std::string& CSTPorTipo(int tipo_icms) const { return Codigos[IndicePorTipo(tipo_icms)].CST; }
  static int IndicePorTipo(int tipo_icms);

  std::array<TCodigosTrib, 5> Codigos;
  bool GerarBaseIcmsNormal = false;
  bool GerarBaseIcmsSubst = false;
  bool ReprocessarPisCofins = false;
  uint8_t ModoCST = kModoNenhum;
  uint8_t ModoCFOP = kModoNenhum;
};

class TParametrosSPED : public TActiveRecord {
 public:
  //! Keeps both; `registro` must outlive this object. Use Create<TParametrosSPED>.
  TParametrosSPED(IEmpresa& empresa, TParametros& registro);

  //! LerRegistro.
  void Initialize() override;
  //! The row of the company (State arsEditando when it exists, arsIncluindo otherwise), then the
  //! switches from the registry, row or not.
  virtual void LerRegistro();
  //! The row (UPDATE or INSERT by State) with every column, then the switches into the registry.
  bool Save() override;
  std::string TableName() const override { return "TSpdParametros"; }

  //! The accountant of IdContador, loaded on first use (and again when the id changes).
  TContador& Contador();
  //! Parameter 478 when set, else the folder above the executable's folder.
  std::string CaminhoArquivo() const;
  //! The registry the switches come from: the generated company's.
  TParametros& Registro() const { return registro_; }
  IEmpresa& Empresa() const { return empresa_; }

  std::string Perfil;
  TDateTime Inicio = 0;
  TOperacao Saidas;
  TOperacao Entradas;
  int IdContador = 0;
  std::string SistemaContabil;
  std::string TipoArquivo;
  uint8_t CodFinalidade = 0;  // COD_FIN of 0000: nothing sets it
  std::string ContaInventario;
  //! The company presents its stock inventory (motive 01) every month, in the file of the month it
  //! was taken, besides the year-end one in February's.
  bool InventarioMensal = false;
  //! The month's ICMS to pay (E116): obligation code of table 5.4 (the column's default, 000, is the
  //! month's own ICMS), the state's revenue code and the day of the next month it is due; 0 when the
  //! ERP holds no day.
  std::string IcmsCodObrigacao = "000";
  std::string IcmsCodReceita;
  int IcmsDiaVencimento = 0;
  //! The ICMS-ST a state's apportionment leaves to pay (E250). The obligation code of the company's
  //! own state (001 by the entries, 002 by the exits, 006 the poverty fund; the column's default,
  //! 999, is the ST of exits to another state, which another state's E250 takes whatever this says),
  //! the revenue code of the company's own state and the due day.
  std::string IcmsStCodObrigacao = "999";
  std::string IcmsStCodReceita;
  int IcmsStDiaVencimento = 0;
  //! The revenue code of the ICMS-ST each state is owed (TSpdReceitaST, by UF): a code belongs to the
  //! state that receives it. The company's own state takes its row here when it has one, else
  //! IcmsStCodReceita; another state only its row.
  std::map<std::string, std::string> IcmsStCodReceitaPorUF;
  //! The database has no TSpdReceitaST yet (older than db/atualizacao.sql).
  bool TabelaReceitasSTAusente = false;
  //! The revenue code of the ICMS-ST owed to `uf`, the company's own state being `uf_empresa`;
  //! empty when the inputs have none.
  std::string CodReceitaST(const std::string& uf, const std::string& uf_empresa) const;
  //! Columns of this agent's version that the company's database does not have yet (an ERP
  //! database older than db/atualizacao.sql): read as their defaults, named where they are needed.
  std::vector<std::string> ColunasAusentes;
  std::string SpedCaminhoDoArquivo;
  bool MovimentoCartaoAuto = false;
  bool SpedGeraCopiaXML = false;
  bool SpedGeraProdutos = false;
  bool SpedGeraFaturaNotas = false;
  bool SpedGeraEntradas = true;
  bool SpedGeraSaidas = true;
  bool SpedGeraInventario = false;
  bool SpedGeraCartoes = false;
  bool SpedGeraItensMod55 = true;
  bool SpedGeraItensMod65 = true;
  uint8_t SpedFormaDeGeracao = 0;

 private:
  void LerChaves();
  void LerReceitasST();
  void GravarChaves();

  IEmpresa& empresa_;
  TParametros& registro_;
  std::unique_ptr<TContador> contador_;
};
