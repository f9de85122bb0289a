// The base every block writer of the EFD ICMS/IPI file derives from: the period, the written flag,
// the line-event protocol, the record gates, and what the writer component asks of a block to write
// it and count it; and the writer's exception classes.
//
// A block keeps its own tables in its .cc: one kVigencia struct with a named TVigencia row per record
// or field whose presence depends on the layout or the period, and one kLinhas9900 table of its
// counters in file order, which its Registros9900 hands to AddLinhas9900. Counters grow only for
// lines really added (AddRecordLine tells), so the 9900 rows always describe the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/callback.h"
#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "sped/efd/leiaute.h"
#include "sped/efd/registro_9900.h"
#include "sped/efd/registros.h"
#include "sped/efd/txt_class.h"

KRO_DECLARE_EXCEPTION(EDfxSPEDException, Exception);
KRO_DECLARE_EXCEPTION(EDfxSPEDFiscalException, EDfxSPEDException);

//! Receives a record's line (record code and fields, no closing delimiter) and may change it.
using TWriteRegistroEvent = TCallback<void(std::string& ALinha)>;

//! Base of the block writers: the period, the written flag, the line-event protocol, the record
//! gates, and what the writer component asks of every block to write it and count it.
class TDfxSPED : public TDfxTXTClass {
 public:
  TDateTime DT_INI = 0;
  TDateTime DT_FIN = 0;
  bool Written = false;

  //! After it the block holds what a new block holds: new records, no buffered line, every
  //! counter at 0.
  void ResetRecords() {
    ClearBuffer();
    linhas_eventos_.clear();
    encerrado_ = false;
    CriaRegistros();
  }

  //! Writes the opening record and, when it says the block has data, the block's records.
  virtual void WriteAbertura() {}
  //! Writes the closing record xx990 with the block's line count.
  virtual void WriteEncerramento() {}
  //! The block's 9900 rows in file order, from its opening record to its closing one; asked after
  //! the closing line is written, so that every row counts lines really in the file.
  virtual void Registros9900(const TAdd9900&) const {}
  //! The 9900 rows of the lines that Before/After handlers added, one per record code in the order
  //! the codes first came; the writer merges them with the block's own rows.
  void RegistrosDeEventos9900(const TAdd9900& add) const;
  //! Lines of the block written so far: its xx990 count.
  int QtdLinhas() const { return *qtd_linhas_; }
  //! Sets the xx990 count back to 0 for a new file.
  void ZeraQtdLinhas() { *qtd_linhas_ = 0; }
  //! Whether the opening record says the block has data (IND_MOV 0).
  virtual bool ComDados() const { return false; }
  //! Layout index of the file the block belongs to (record 0000's COD_VER).
  virtual uint8_t Leiaute() const { return kLeiaute001; }

  //! True when the record or field exists in the layout and period of this file.
  bool Vigente(const TVigencia& v) const {
    return Leiaute() >= v.leiaute && DateFrom(v.referencia == TVigencia::kFim ? DT_FIN : DT_INI, v.desde);
  }

 protected:
  //! Releases the block's records and makes the ones a new block holds, its counters at 0; names
  //! through ContaLinhasEm the count of its closing record.
  virtual void CriaRegistros() = 0;
  //! Where the block's lines are counted: the line count of its closing record.
  void ContaLinhasEm(int& qtd) { qtd_linhas_ = &qtd; }

  //! Before/After event: a non-empty line the handler returns is written and counted as a record's
  //! line is, in the block's xx990 count and in the 9900 row of its own record code, so that the
  //! counts still describe the file. A line without a record code, or one after the block's closing
  //! record (it would belong to no block), raises EDfxSPEDFiscalException.
  void FireEventLine(const TWriteRegistroEvent& event);
  //! The one way a block writes a record's line: the OnWrite handler (when assigned) sees it and
  //! may change it, then it is added and counted in the block's xx990 count and in `count`. False
  //! when the handler emptied it: nothing is in the file, so nothing is counted.
  bool Linha(const TLinhaTXT& linha, int& count, const TWriteRegistroEvent& on_write = nullptr) {
    if (!Linha(linha, on_write)) return false;
    ++count;
    return true;
  }
  //! The same for a record counted in the block only (its opening and closing records).
  bool Linha(const TLinhaTXT& linha, const TWriteRegistroEvent& on_write = nullptr) {
    if (on_write ? !EscreveEditada(linha, on_write) : AppendLine(linha.Conteudo(), true) < 0) return false;
    ++*qtd_linhas_;
    return true;
  }
  //! The closing record xx990 with the block's line count, itself included.
  bool LinhaEncerramento(const char* reg, const TWriteRegistroEvent& on_write = nullptr) {
    encerrado_ = true;
    return Linha(TLinhaTXT(*this, reg).Inteiro(*qtd_linhas_ + 1), on_write);
  }

 private:
  bool EscreveEditada(const TLinhaTXT& linha, const TWriteRegistroEvent& on_write);

  int* qtd_linhas_ = nullptr;
  // Lines added by event handlers, per record code, for block 9.
  std::vector<std::pair<std::string, int>> linhas_eventos_;
  // Set when the closing record's line is built: nothing may follow it in the block.
  bool encerrado_ = false;
};
