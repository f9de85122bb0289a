// TBloco_0: block 0 of the EFD ICMS/IPI file (entity, participants, units, items, natures...) as a
// record tree that the generation fills through the accessors and the component writes once per
// file. The block owns every record; the pointers its accessors return live until ResetRecords.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/variant.h"
#include "sped/efd/bloco_base.h"

class TDfxSPEDFiscal;
class TEventsBloco_0;

class TRegistro0000 : public TRegistro {
 public:
  uint8_t COD_VER = 0;  // layout index: 0 is "001" ... 19 is "020"
  uint8_t COD_FIN = 0;
  TDateTime DT_INI = 0;
  TDateTime DT_FIN = 0;
  std::string NOME, CNPJ, CPF, UF, IE;
  int COD_MUN = 0;
  std::string IM, SUFRAMA;
  uint8_t IND_PERFIL = 0;  // 0 A, 1 B, 2 C, 3 D
  uint8_t IND_ATIV = 0;    // 0 industrial or equivalent, 1 other
};

class TRegistro0002 : public TRegistro {
 public:
  std::string CLAS_ESTAB_IND;
};

class TRegistro0005 : public TRegistro {
 public:
  std::string FANTASIA, CEP, END, NUM, COMPL, BAIRRO, FONE, FAX, EMAIL;
};

class TRegistro0015 : public TRegistro {
 public:
  std::string UF_ST, IE_ST;
};
using TRegistro0015List = TRegistroList<TRegistro0015>;

class TRegistro0100 : public TRegistro {
 public:
  std::string NOME, CPF, CRC, CNPJ, CEP, END, NUM, COMPL, BAIRRO, FONE, FAX, EMAIL;
  int COD_MUN = 0;
};

class TRegistro0175 : public TRegistro {
 public:
  TDateTime DT_ALT = 0;
  std::string NR_CAMPO, CONT_ANT;
};
using TRegistro0175List = TRegistroList<TRegistro0175>;

class TRegistro0150 : public TRegistro {
 public:
  std::string COD_PART, NOME, COD_PAIS, CNPJ, CPF, IE;
  int COD_MUN = 0;
  std::string SUFRAMA, END, NUM, COMPL, BAIRRO;
  TRegistro0175List Reg0175;
};

class TRegistro0150List : public TRegistroList<TRegistro0150> {
 public:
  //! A 14-character key is a CNPJ, an 11-character key a CPF, any other a COD_PART.
  bool Find(const std::string& key) const;
};

class TRegistro0190 : public TRegistro {
 public:
  std::string UNID, DESCR;
};
class TRegistro0190List : public TRegistroList<TRegistro0190> {
 public:
  bool Find(const std::string& unid) const;
};

class TRegistro0205 : public TRegistro {
 public:
  std::string DESCR_ANT_ITEM;
  TDateTime DT_INI = 0;
  TDateTime DT_FIM = 0;
  std::string COD_ANT_ITEM;
};
class TRegistro0206 : public TRegistro {
 public:
  std::string COD_COMB;
};
class TRegistro0210 : public TRegistro {
 public:
  std::string COD_ITEM_COMP;
  double PERDA = 0;
  double QTD_COMP = 0;
};
class TRegistro0220 : public TRegistro {
 public:
  std::string UNID_CONV;
  double FAT_CONV = 0;
  std::string COD_BARRA;
};
class TRegistro0221 : public TRegistro {
 public:
  std::string COD_ITEM_ATOMICO;
  double QTD_CONTIDA = 0;
};
using TRegistro0205List = TRegistroList<TRegistro0205>;
using TRegistro0206List = TRegistroList<TRegistro0206>;
using TRegistro0210List = TRegistroList<TRegistro0210>;
using TRegistro0220List = TRegistroList<TRegistro0220>;
using TRegistro0221List = TRegistroList<TRegistro0221>;

class TRegistro0200 : public TRegistro {
 public:
  std::string COD_ITEM, DESCR_ITEM, COD_BARRA, COD_ANT_ITEM, UNID_INV;
  uint8_t TIPO_ITEM = 0;  // 0..10 are "00".."10", 11 is "99"
  std::string COD_NCM, EX_IPI, COD_GEN, COD_LST;
  Variant ALIQ_ICMS;
  std::string COD_CEST;
  TRegistro0205List Reg0205;
  TRegistro0206List Reg0206;
  TRegistro0210List Reg0210;
  TRegistro0220List Reg0220;
  TRegistro0221List Reg0221;
};
class TRegistro0200List : public TRegistroList<TRegistro0200> {
 public:
  bool Find(const std::string& cod_item) const;
};

class TRegistro0305 : public TRegistro {
 public:
  std::string COD_CCUS, FUNC;
  int VIDA_UTIL = 0;
};
class TRegistro0300 : public TRegistro {
 public:
  std::string COD_IND_BEM;
  int IDENT_MERC = 0;
  std::string DESCR_ITEM, COD_PRNC, COD_CTA;
  double NR_PARC = 0;
  std::unique_ptr<TRegistro0305> Reg0305 = std::make_unique<TRegistro0305>();
};
using TRegistro0300List = TRegistroList<TRegistro0300>;

class TRegistro0400 : public TRegistro {
 public:
  std::string COD_NAT, DESCR_NAT;
};
class TRegistro0400List : public TRegistroList<TRegistro0400> {
 public:
  bool Find(const std::string& cod_nat) const;
};

class TRegistro0450 : public TRegistro {
 public:
  std::string COD_INF, TXT;
};
class TRegistro0460 : public TRegistro {
 public:
  std::string COD_OBS, TXT;
};
class TRegistro0500 : public TRegistro {
 public:
  TDateTime DT_ALT = 0;
  std::string COD_NAT_CC, IND_CTA, NIVEL, COD_CTA, NOME_CTA;
};
class TRegistro0600 : public TRegistro {
 public:
  TDateTime DT_ALT = 0;
  std::string COD_CCUS, CCUS;
};
using TRegistro0450List = TRegistroList<TRegistro0450>;
using TRegistro0460List = TRegistroList<TRegistro0460>;
using TRegistro0500List = TRegistroList<TRegistro0500>;
using TRegistro0600List = TRegistroList<TRegistro0600>;

class TRegistro0001 : public TOpenBlocos {
 public:
  TRegistro0190List Reg0190;
  TRegistro0200List Reg0200;
  std::unique_ptr<TRegistro0100> Reg0100 = std::make_unique<TRegistro0100>();
  std::unique_ptr<TRegistro0005> Reg0005 = std::make_unique<TRegistro0005>();
  TRegistro0150List Reg0150;
  TRegistro0015List Reg0015;
  TRegistro0300List Reg0300;
  TRegistro0600List Reg0600;
  TRegistro0400List Reg0400;
  TRegistro0500List Reg0500;
  TRegistro0460List Reg0460;
  TRegistro0450List Reg0450;
};

class TRegistro0990 : public TRegistro {
 public:
  int QTD_LIN_0 = 0;
};

//! The per-record counters of block 0, each the number of lines of its record written.
struct TContadoresBloco_0 {
  int Count0005 = 0, Count0015 = 0, Count0150 = 0, Count0175 = 0, Count0190 = 0, Count0200 = 0,
      Count0205 = 0, Count0206 = 0, Count0210 = 0, Count0220 = 0, Count0221 = 0, Count0400 = 0,
      Count0300 = 0, Count0305 = 0, Count0450 = 0, Count0460 = 0, Count0500 = 0, Count0600 = 0;
};

class TBloco_0 : public TDfxSPED, public TContadoresBloco_0 {
 public:
  //! The owner must outlive the block; the writers read the block 0 events from it each time they
  //! fire them.
  explicit TBloco_0(TDfxSPEDFiscal& owner) : owner_(&owner) { CriaRegistros(); }
  ~TBloco_0() override { owner_ = nullptr; }

  TRegistro0000* Reg0000() const { return reg0000_.get(); }
  TRegistro0001* Reg0001() const { return reg0001_.get(); }
  TRegistro0002* Reg0002() const { return reg0002_.get(); }
  TRegistro0990* Reg0990() const { return reg0990_.get(); }
  TRegistro0005* Reg0005() const { return reg0001_->Reg0005.get(); }
  TRegistro0100* Reg0100() const { return reg0001_->Reg0100.get(); }
  TRegistro0150* AddRecord0150() { return reg0001_->Reg0150.New(); }
  TRegistro0190* AddRecord0190() { return reg0001_->Reg0190.New(); }
  TRegistro0200* AddRecord0200() { return reg0001_->Reg0200.New(); }
  TRegistro0400* AddRecord0400() { return reg0001_->Reg0400.New(); }

  void WriteRegistro0000();
  //! 0001, the 0002 when its gate holds, and the whole tree when IND_MOV is 0.
  void WriteRegistro0001();
  void WriteRegistro0990();

  //! Whether the file carries 0002: an industrial establishment, from 2020 on.
  bool Escreve0002() const;

  // What the writer component asks of every block.
  void WriteAbertura() override;
  void WriteEncerramento() override { WriteRegistro0990(); }
  void Registros9900(const TAdd9900& add) const override;
  bool ComDados() const override { return reg0001_->ComDados(); }
  uint8_t Leiaute() const override { return reg0000_->COD_VER; }

 private:
  void CriaRegistros() override;
  const TEventsBloco_0& Events() const;
  void WriteRegistro0002();
  void WriteRegistro0005();
  void WriteRegistro0015();
  void WriteRegistro0100();
  void WriteRegistro0150();
  void WriteRegistro0175(const TRegistro0150& reg0150);
  void WriteRegistro0190();
  void WriteRegistro0200();
  void WriteRegistro0205(const TRegistro0200& reg0200);
  void WriteRegistro0206(const TRegistro0200& reg0200);
  void WriteRegistro0210(const TRegistro0200& reg0200);
  void WriteRegistro0220(const TRegistro0200& reg0200);
  void WriteRegistro0221(const TRegistro0200& reg0200);
  void WriteRegistro0300();
  void WriteRegistro0305(const TRegistro0300& reg0300);
  void WriteRegistro0400();
  void WriteRegistro0450();
  void WriteRegistro0460();
  void WriteRegistro0500();
  void WriteRegistro0600();

  // Read each time an event is about to fire: the handlers live on the component.
  TDfxSPEDFiscal* owner_;
  std::unique_ptr<TRegistro0000> reg0000_;
  std::unique_ptr<TRegistro0001> reg0001_;
  std::unique_ptr<TRegistro0002> reg0002_;
  std::unique_ptr<TRegistro0990> reg0990_;
  int count0000_ = 0;  // the 0000 and 0990 lines in the file: 0 when a handler emptied them
  int count0990_ = 0;
};
