// TBloco_B: block B of the EFD ICMS/IPI file, the ISS bookkeeping kept only by establishments in the
// Distrito Federal. Records are appended to the lists of RegB001 directly; the block owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/currency.h"
#include "sped/efd/bloco_base.h"

// Declares the records of block B as plain field holders, and the TBloco_B writer that emits them.
// Records nest by ownership: B001 holds the top-level lists, each B020 document holds its B025
// lines, each B030 summary its B035 lines, and each B500 its B510 rows. B035 reuses the B025 type.
// TBloco_B inherits one counter per record code from TContadoresBloco_B and the line-event and
// 9900 protocol from TDfxSPED. The writer component calls WriteAbertura, which writes B001 and its
// tree, then WriteEncerramento for B990, then Registros9900. The constructor calls CriaRegistros,
// so regB001_ exists before ComDados dereferences it.
class TBloco_0;

// B025 and, through the alias below, B035 share these fields, so a field added here appears in the
// lines of both records.
class TRegistroB025 : public TRegistro {
 public:
  Currency VL_CONT_P, VL_BC_ISS_P, ALIQ_ISS, VL_ISS_P, VL_ISNT_ISS_P;
  std::string COD_SERV;
};
using TRegistroB025List = TRegistroList<TRegistroB025>;
using TRegistroB035 = TRegistroB025;
using TRegistroB035List = TRegistroList<TRegistroB035>;

class TRegistroB020 : public TRegistro {
 public:
  uint8_t IND_OPER = 0, IND_EMIT = 0;
  std::string COD_PART, COD_MOD;
  uint8_t COD_SIT = 0;
  std::string SER, NUM_DOC, CHV_NFE;
  TDateTime DT_DOC = 0;
  std::string COD_MUN_SERV;
  Currency VL_CONT, VL_MAT_TERC, VL_SUB, VL_ISNT_ISS, VL_DED_BC, VL_BC_ISS, VL_BC_ISS_RT, VL_ISS_RT, VL_ISS;
  std::string COD_INF_OBS;
  // The B025 detail lines of this document are owned by it.
  TRegistroB025List RegB025;
};
using TRegistroB020List = TRegistroList<TRegistroB020>;

class TRegistroB030 : public TRegistro {
 public:
  std::string COD_MOD, SER, NUM_DOC_INI, NUM_DOC_FIN;
  TDateTime DT_DOC = 0;
  Currency QTD_CANC, VL_CONT, VL_ISNT_ISS, VL_BC_ISS, VL_ISS;
  std::string COD_INF_OBS;
  // The B035 lines of this summary, kept in the B025 list type because both records share it.
  TRegistroB035List RegB035;
};
using TRegistroB030List = TRegistroList<TRegistroB030>;

class TRegistroB350 : public TRegistro {
 public:
  std::string COD_CTD, CTA_ISS, CTA_COSIF;
  Currency QTD_OCOR;
  std::string COD_SERV;
  Currency VL_CONT, VL_BC_ISS, ALIQ_ISS, VL_ISS;
  std::string COD_INF_OBS;
};
using TRegistroB350List = TRegistroList<TRegistroB350>;

class TRegistroB420 : public TRegistro {
 public:
  Currency VL_CONT, VL_BC_ISS, ALIQ_ISS, VL_ISNT_ISS, VL_ISS;
  std::string COD_SERV;
};
using TRegistroB420List = TRegistroList<TRegistroB420>;

class TRegistroB440 : public TRegistro {
 public:
  uint8_t IND_OPER = 0;
  std::string COD_PART;
  Currency VL_CONT_RT, VL_BC_ISS_RT, VL_ISS_RT;
};
using TRegistroB440List = TRegistroList<TRegistroB440>;

class TRegistroB460 : public TRegistro {
 public:
  uint8_t IND_DED = 0;
  Currency VL_DED;
  std::string NUM_PROC;
  uint8_t IND_PROC = 0;
  std::string PROC, COD_INF_OBS;
  uint8_t IND_OBR = 0;
};
using TRegistroB460List = TRegistroList<TRegistroB460>;

class TRegistroB470 : public TRegistro {
 public:
  Currency VL_CONT, VL_MAT_TERC, VL_MAT_PROP, VL_SUB, VL_ISNT, VL_DED_BC, VL_BC_ISS, VL_BC_ISS_RT, VL_ISS,
      VL_ISS_RT, VL_DED, VL_ISS_REC, VL_ISS_ST, VL_ISS_FIL;
};
using TRegistroB470List = TRegistroList<TRegistroB470>;

class TRegistroB510 : public TRegistro {
 public:
  std::string IND_PROF, IND_ESC, IND_SOC, CPF, NOME;
};
using TRegistroB510List = TRegistroList<TRegistroB510>;

class TRegistroB500 : public TRegistro {
 public:
  Currency VL_REC, QTD_PROF, VL_OR;
  TRegistroB510List RegB510;
};
using TRegistroB500List = TRegistroList<TRegistroB500>;

// Root of the record tree: TBloco_B::ComDados forwards to this record's ComDados, which it
// inherits from TOpenBlocos.
class TRegistroB001 : public TOpenBlocos {
 public:
  TRegistroB020List RegB020;
  TRegistroB030List RegB030;
  TRegistroB350List RegB350;
  TRegistroB420List RegB420;
  TRegistroB440List RegB440;
  TRegistroB460List RegB460;
  TRegistroB470List RegB470;
  TRegistroB500List RegB500;
};

class TRegistroB990 : public TRegistro {
 public:
  int QTD_LIN_B = 0;
};

struct TContadoresBloco_B {
  // B025 and B035 keep separate counters although they share a type; WriteRegistroB025 takes the
  // record code and the counter to increase, so one writer serves both.
  int CountB020 = 0, CountB025 = 0, CountB030 = 0, CountB035 = 0, CountB350 = 0, CountB420 = 0,
      CountB440 = 0, CountB460 = 0, CountB470 = 0, CountB500 = 0, CountB510 = 0;
};

class TBloco_B : public TDfxSPED, public TContadoresBloco_B {
 public:
  //! bloco_0 must outlive this block; it gives record 0000's UF.
  explicit TBloco_B(TBloco_0& bloco_0) : bloco_0_(bloco_0) { CriaRegistros(); }

  // Non-owning views; ownership stays with regB001_ and regB990_.
  TRegistroB001* RegB001() const { return regB001_.get(); }
  TRegistroB990* RegB990() const { return regB990_.get(); }

  //! B001 (once per file) and, in the Distrito Federal with IND_MOV 0, the tree.
  void WriteRegistroB001();
  void WriteRegistroB990();

  // What the writer component asks of every block.
  void WriteAbertura() override { WriteRegistroB001(); }
  void WriteEncerramento() override { WriteRegistroB990(); }
  void Registros9900(const TAdd9900& add) const override;
  bool ComDados() const override { return regB001_->ComDados(); }
  uint8_t Leiaute() const override;

 private:
  void CriaRegistros() override;
  void WriteRegistroB020();
  void WriteRegistroB025(const TRegistroB025List& list, const char* reg, int& count);
  void WriteRegistroB030();
  void WriteRegistroB350();
  void WriteRegistroB420();
  void WriteRegistroB440();
  void WriteRegistroB460();
  void WriteRegistroB470();
  void WriteRegistroB500();

  TBloco_0& bloco_0_;
  std::unique_ptr<TRegistroB001> regB001_;
  std::unique_ptr<TRegistroB990> regB990_;
};
