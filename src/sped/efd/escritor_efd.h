// TDfxSPEDFiscal: the component through which one EFD ICMS/IPI file is written. It owns the ten
// block writers with their record trees, the settings they share and the event sub-components;
// the caller fills the records through the block accessors and calls SalvarArquivoSped.
// The records live in the component's own arena and go back to it together, once the file is
// written or the blocks are cleared. One component serves one thread at a time.
// The file is written under a temporary name in its folder and renamed when complete: an earlier
// file of the same name stays whole until then, also when the generation fails.
#pragma once

#include <memory>
#include <string>

#include "foundation/file_system.h"
#include "sped/efd/bloco_0.h"
#include "sped/efd/bloco_1.h"
#include "sped/efd/bloco_9.h"
#include "sped/efd/bloco_b.h"
#include "sped/efd/bloco_c.h"
#include "sped/efd/bloco_d.h"
#include "sped/efd/bloco_e.h"
#include "sped/efd/bloco_events.h"
#include "sped/efd/bloco_g.h"
#include "sped/efd/bloco_h.h"
#include "sped/efd/bloco_k.h"

class TReplacingFile;

class TDfxSPEDFiscal {
 public:
  TDfxSPEDFiscal();
  TDfxSPEDFiscal(const TDfxSPEDFiscal&) = delete;
  TDfxSPEDFiscal& operator=(const TDfxSPEDFiscal&) = delete;
  ~TDfxSPEDFiscal();

  // Settings; each is copied into every block.
  const std::string& Path() const { return path_; }
  //! Trimmed, backslashes turned into "/", closed by "/"; EDfxSPEDFiscalException when empty.
  void SetPath(const std::string& value);
  const std::string& Arquivo() const { return arquivo_; }
  //! Keeps the file-name part; a folder part goes to SetPath.
  void SetArquivo(const std::string& value);
  int LinhasBuffer() const { return writer_->LinhasBuffer(); }
  void SetLinhasBuffer(int value) { writer_->SetLinhasBuffer(value); }
  const std::string& Delimitador() const { return delimitador_; }
  void SetDelimitador(const std::string& value);
  bool ReplaceDelimitador() const { return replace_delimitador_; }
  void SetReplaceDelimitador(bool value);
  bool TrimString() const { return trim_string_; }
  void SetTrimString(bool value);
  const std::string& CurMascara() const { return cur_mascara_; }
  void SetCurMascara(const std::string& value);
  const TErrorEvent& OnError() const { return on_error_; }
  void SetOnError(TErrorEvent value);
  TDateTime DT_INI() const { return dt_ini_; }
  //! Also sets every block's period start and record 0000's DT_INI.
  void SetDT_INI(TDateTime value);
  TDateTime DT_FIN() const { return dt_fin_; }
  void SetDT_FIN(TDateTime value);

  TEventsBloco_0& EventsBloco_0() const { return *events_0_; }
  TEventsBloco_B& EventsBloco_B() const { return *events_b_; }
  TEventsBloco_C& EventsBloco_C() const { return *events_c_; }
  TChecksBloco_C& ChecksBloco_C() const { return *checks_c_; }
  TEventsBloco_D& EventsBloco_D() const { return *events_d_; }
  TEventsBloco_E& EventsBloco_E() const { return *events_e_; }

  TBloco_0& Bloco_0() const { return *bloco_0_; }
  TBloco_B& Bloco_B() const { return *bloco_b_; }
  TBloco_C& Bloco_C() const { return *bloco_c_; }
  TBloco_D& Bloco_D() const { return *bloco_d_; }
  TBloco_E& Bloco_E() const { return *bloco_e_; }
  TBloco_G& Bloco_G() const { return *bloco_g_; }
  TBloco_H& Bloco_H() const { return *bloco_h_; }
  TBloco_K& Bloco_K() const { return *bloco_k_; }
  TBloco_1& Bloco_1() const { return *bloco_1_; }
  TBloco_9& Bloco_9() const { return *bloco_9_; }

  //! Where the records of the blocks live: empty again once the file is written or the blocks
  //! cleared.
  const TArenaRegistros& Arena() const { return arena_; }

  //! Full name of the file being written (Path + Arquivo).
  std::string NomeArquivoCompleto() const { return path_ + arquivo_; }

  //! Checks the settings, creates the temporary file the blocks write to and prepares them; does
  //! nothing when already started.
  void IniciaGeracao();
  //! Writes the whole file and releases every record, also when a step raises.
  void SalvarArquivoSped();
  //! After SalvarArquivoSped: the descriptor the file was written through, open for reading and now
  //! the caller's to close (-1 when none or already taken). The file is counted, checked, hashed and
  //! sent from it, never reopened by its name in a folder others may share.
  int TakeDescriptor() noexcept;
  void WriteBlock0();
  void WriteBlockB();
  //! Writes what block C holds; closes it only with Close or when C001 says it has no data.
  void WriteBlockC(bool Close);
  void WriteBlockD();
  void WriteBlockE();
  void WriteBlockG();
  void WriteBlockH();
  void WriteBlockK();
  void WriteBlock1();
  //! Closes the file: block 9 with every 9900 row, 9990 and 9999, then the rename over the file
  //! of the same name, whose owner and mode the new one keeps.
  void WriteBlock9();
  void ClearBlocks();

 private:
  template <typename F>
  void ForEachBlock(F f);
  void PrepareBlock(TDfxSPED& block);
  void AddRow(const char* reg, int count);
  //! WriteBlock9; with `liberar_registros`, every record is also released while the file is
  //! flushed to the disk and renamed.
  void FechaArquivo(bool liberar_registros);
  //! The block of that index in file order.
  TDfxSPED& Bloco(size_t indice) const;
  //! Whether the layout of the period has the block of that index in file order.
  bool NoLeiaute(size_t indice) const;
  //! Writes one block once, after every block before it; without fechar block C stays open.
  void WriteBlock(size_t indice, bool fechar);
  void DescartaTemporario() noexcept;

  std::unique_ptr<TDfxTXTClass> writer_;
  std::string path_;
  std::string arquivo_;
  std::string delimitador_;
  bool replace_delimitador_ = false;
  bool trim_string_ = false;
  std::string cur_mascara_;
  TErrorEvent on_error_;
  TDateTime dt_ini_ = 0;
  TDateTime dt_fin_ = 0;
  bool iniciado_ = false;
  TDescritor descritor_;  // the file saved last, until taken
  std::unique_ptr<TReplacingFile> temporario_;  // the file being written; removed unless it replaced Path + Arquivo

  // Where the blocks' records live; declared before the blocks, so that it outlives them.
  TArenaRegistros arena_;

  std::unique_ptr<TBloco_0> bloco_0_;
  std::unique_ptr<TBloco_1> bloco_1_;
  std::unique_ptr<TBloco_B> bloco_b_;
  std::unique_ptr<TBloco_C> bloco_c_;
  std::unique_ptr<TBloco_D> bloco_d_;
  std::unique_ptr<TBloco_E> bloco_e_;
  std::unique_ptr<TBloco_G> bloco_g_;
  std::unique_ptr<TBloco_H> bloco_h_;
  std::unique_ptr<TBloco_K> bloco_k_;
  std::unique_ptr<TBloco_9> bloco_9_;

  std::unique_ptr<TEventsBloco_0> events_0_;
  std::unique_ptr<TEventsBloco_B> events_b_;
  std::unique_ptr<TEventsBloco_C> events_c_;
  std::unique_ptr<TChecksBloco_C> checks_c_;
  std::unique_ptr<TEventsBloco_D> events_d_;
  std::unique_ptr<TEventsBloco_E> events_e_;
};
