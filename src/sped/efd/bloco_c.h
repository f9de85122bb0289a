// TBloco_C: block C of the EFD ICMS/IPI file, the goods documents (C100 tree, consumer-sale
// summaries, utility bills, fiscal coupons). The generation fills C100 with its C140, C141, C170,
// C190 and C191, and C500 with its C590, through the accessors, which add under the newest parent;
// the block owns every record. The top-level lists are emptied as soon as they are written, so the
// block may be written in several passes with one C001 line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sped/efd/bloco_c_registros.h"
#include "sped/efd/bloco_base.h"

class TBloco_0;
class TRegistro0000;
class TDfxSPEDFiscal;

//! The per-record counters of block C, each the number of lines of its record in the file. C815
//! and C880 have none: each C810 has one C815 and each C870 one C880.
struct TContadoresBloco_C {
#define REGISTRO_C(codigo) int Count##codigo = 0;
#define LINHA_C(codigo, contador)
#include "sped/efd/bloco_c_contadores.def"
#undef LINHA_C
#undef REGISTRO_C
};

class TBloco_C : public TDfxSPED, public TContadoresBloco_C {
 public:
  //! The referenced objects must outlive the block; the writers read the block C events and
  //! checks from the owner each time they fire them.
  TBloco_C(TDfxSPEDFiscal& owner, TBloco_0& bloco_0) : owner_(&owner), bloco_0_(bloco_0) { CriaRegistros(); }
  ~TBloco_C() override { owner_ = nullptr; }

  TRegistroC001* RegC001() const { return regC001_.get(); }
  TRegistroC990* RegC990() const { return regC990_.get(); }

  // Each adds a record under the newest parent and returns it (owned by the block). Without that
  // parent they raise EListError "List index out of bounds (-1)" and add nothing.
  TRegistroC100* AddRecordC100();
  TRegistroC140* AddRecordC140();
  TRegistroC141* AddRecordC141();
  TRegistroC170* AddRecordC170();
  TRegistroC190* AddRecordC190();
  TRegistroC191* AddRecordC191();
  TRegistroC500* AddRecordC500();
  TRegistroC590* AddRecordC590();

  //! C001 once per file and, with IND_MOV 0, the record trees it holds (emptied after writing).
  void WriteRegistroC001();
  void WriteRegistroC990();
  //! The C170 lines of one C100 with their children, between the C170 Before and After events.
  virtual void WriteRegistroC170(const TRegistroC100& c100);

  // What the writer component asks of every block.
  void WriteAbertura() override { WriteRegistroC001(); }
  void WriteEncerramento() override { WriteRegistroC990(); }
  void Registros9900(const TAdd9900& add) const override;
  bool ComDados() const override { return regC001_->ComDados(); }
  uint8_t Leiaute() const override;

 private:
  void CriaRegistros() override;
  const TRegistro0000& Reg0000() const;

  // C100 tree.
  void WriteRegistroC100();
  void WriteUmC100(TRegistroC100& r);
  void WriteFilhosC100(const TRegistroC100& r);
  //! What the layout and period settle for the C170 items: the PIS and COFINS rate mask and whether
  //! VL_ABAT_NT exists. Worked out once per document rather than once per item.
  struct TFormaC170 {
    TMascaraMoeda mascara_aliq;
    int decimais_aliq;
    bool vl_abat_nt;
  };
  TFormaC170 FormaC170() const;
  void WriteUmC170(const TRegistroC100& c100, const TRegistroC170& r, const TFormaC170& forma);
  void WriteRegistroC101(const TRegistroC100& c100);
  void WriteRegistroC105(const TRegistroC100& c100);
  void WriteRegistroC110(const TRegistroC100& c100);
  void WriteRegistroC111(const TRegistroC110& c110);
  void WriteRegistroC112(const TRegistroC110& c110);
  void WriteRegistroC113(const TRegistroC110& c110);
  void WriteRegistroC114(const TRegistroC110& c110);
  void WriteRegistroC115(const TRegistroC110& c110);
  void WriteRegistroC116(const TRegistroC110& c110);
  void WriteRegistroC120(const TRegistroC100& c100);
  void WriteRegistroC130(const TRegistroC100& c100);
  void WriteRegistroC140(const TRegistroC100& c100);
  void WriteRegistroC141(const TRegistroC140& c140);
  void WriteRegistroC160(const TRegistroC100& c100);
  void WriteRegistroC165(const TRegistroC100& c100);
  void WriteRegistroC171(const TRegistroC170& c170);
  void WriteRegistroC172(const TRegistroC170& c170);
  void WriteRegistroC173(const TRegistroC170& c170);
  void WriteRegistroC174(const TRegistroC170& c170);
  void WriteRegistroC175(const TRegistroC170& c170);
  void WriteRegistroC176(const TRegistroC170& c170);
  void WriteRegistroC177(const TRegistroC170& c170);
  void WriteRegistroC178(const TRegistroC170& c170);
  void WriteRegistroC179(const TRegistroC170& c170);
  void WriteRegistroC180(const TRegistroC100& c100, const TRegistroC170& c170);
  void WriteRegistroC181(const TRegistroC100& c100, const TRegistroC170& c170);
  void WriteRegistroC185(const TRegistroC100& c100);
  void WriteRegistroC186(const TRegistroC100& c100);
  void WriteRegistroC190(const TRegistroC100& c100);
  void WriteRegistroC191(const TRegistroC190& c190);
  void WriteRegistroC195(const TRegistroC100& c100);
  void WriteRegistroC197(const TRegistroC195& c195);

  // C300 to C495.
  void WriteRegistroC300();
  void WriteRegistroC310(const TRegistroC300& c300);
  void WriteRegistroC320(const TRegistroC300& c300);
  void WriteRegistroC321(const TRegistroC320& c320);
  void WriteRegistroC330(const TRegistroC321& c321);
  void WriteRegistroC350();
  void WriteRegistroC370(const TRegistroC350& c350);
  void WriteRegistroC380(const TRegistroC370& c370);
  void WriteRegistroC390(const TRegistroC350& c350);
  void WriteRegistroC400();
  void WriteRegistroC405(const TRegistroC400& c400);
  void WriteRegistroC410(const TRegistroC405& c405);
  void WriteRegistroC420(const TRegistroC405& c405);
  void WriteRegistroC425(const TRegistroC420& c420);
  void WriteRegistroC430(const TRegistroC425& c425);
  void WriteRegistroC460(const TRegistroC405& c405);
  void WriteRegistroC465(const TRegistroC460& c460);
  void WriteRegistroC470(const TRegistroC460& c460);
  void WriteRegistroC480(const TRegistroC470& c470);
  void WriteRegistroC490(const TRegistroC405& c405);
  void WriteRegistroC495();

  // C500 to C690.
  void WriteRegistroC500();
  void WriteUmC500(const TRegistroC500& r);
  void WriteRegistroC510(const TRegistroC500& c500);
  void WriteRegistroC590(const TRegistroC500& c500);
  void WriteRegistroC591(const TRegistroC590& c590);
  void WriteRegistroC595(const TRegistroC500& c500);
  void WriteRegistroC597(const TRegistroC595& c595);
  void WriteRegistroC600();
  void WriteRegistroC601(const TRegistroC600& c600);
  void WriteRegistroC610(const TRegistroC600& c600);
  void WriteRegistroC690(const TRegistroC600& c600);

  // C700 to C897.
  void WriteRegistroC700();
  void WriteRegistroC790(const TRegistroC700& c700);
  void WriteRegistroC791(const TRegistroC790& c790);
  void WriteRegistroC800();
  void WriteUmC800(TRegistroC800& r);
  void WriteRegistroC810(const TRegistroC800& c800);
  void WriteRegistroC815(const TRegistroC815& r);
  void WriteRegistroC850(const TRegistroC800& c800);
  void WriteRegistroC855(const TRegistroC800& c800);
  void WriteRegistroC857(const TRegistroC855& c855);
  void WriteRegistroC860();
  void WriteRegistroC870(const TRegistroC860& c860);
  void WriteRegistroC880(const TRegistroC880& r);
  void WriteRegistroC890(const TRegistroC860& c860);
  void WriteRegistroC895(const TRegistroC860& c860);
  void WriteRegistroC897(const TRegistroC895& c895);

  // The shapes several records share.
  void WriteAjustes(const TRegistroC197List& list, const char* reg, int& count);
  void WriteResumoC490(const TRegistroC490List& list, const char* reg, int& count);
  void WriteRestituicao(const TRegistroC330& r, const char* reg, int& count, const std::string* cst_cfop);
  void WriteRestituicaoCupom(const TRegistroC815& r, const char* reg);
  //! The profile check of a record list ("O RegistroC300, não deve ser gerado ...").
  void CheckPerfil(bool vazio, bool perfil_proibido, const char* texto, const char* perfil);

  // Read each time an event or check is about to fire: the handlers live on the component.
  TDfxSPEDFiscal* owner_;
  TBloco_0& bloco_0_;
  std::unique_ptr<TRegistroC001> regC001_;
  std::unique_ptr<TRegistroC990> regC990_;
};
