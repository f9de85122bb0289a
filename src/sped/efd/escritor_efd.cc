#include "sped/efd/escritor_efd.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iterator>
#include <thread>

#include "fiscal/leiaute_efd.h"
#include "foundation/file_system.h"
#include "foundation/text.h"

namespace {

constexpr mode_t kModoArquivoSped = 0640;

// The writer of each block of the file (kBlocosEFD: file order, and the first period whose layout
// has the block); each is written, and counted in 9999, from that period on. One date serves both,
// so the file and its total agree. The setters, the preparation and the reset walk this same order;
// none of them writes or fires an event, so the order matters only to the writing.
struct TBlocoArquivo {
  char letra;
  TDfxSPED& (*bloco)(const TDfxSPEDFiscal&);
};
constexpr TBlocoArquivo kBlocos[] = {
    {'0', [](const TDfxSPEDFiscal& s) -> TDfxSPED& { return s.Bloco_0(); }},
    {'B', [](const TDfxSPEDFiscal& s) -> TDfxSPED& { return s.Bloco_B(); }},
    {'C', [](const TDfxSPEDFiscal& s) -> TDfxSPED& { return s.Bloco_C(); }},
    {'D', [](const TDfxSPEDFiscal& s) -> TDfxSPED& { return s.Bloco_D(); }},
    {'E', [](const TDfxSPEDFiscal& s) -> TDfxSPED& { return s.Bloco_E(); }},
    {'G', [](const TDfxSPEDFiscal& s) -> TDfxSPED& { return s.Bloco_G(); }},
    {'H', [](const TDfxSPEDFiscal& s) -> TDfxSPED& { return s.Bloco_H(); }},
    {'K', [](const TDfxSPEDFiscal& s) -> TDfxSPED& { return s.Bloco_K(); }},
    {'1', [](const TDfxSPEDFiscal& s) -> TDfxSPED& { return s.Bloco_1(); }},
    {'9', [](const TDfxSPEDFiscal& s) -> TDfxSPED& { return s.Bloco_9(); }},
};
consteval bool UmEscritorPorBloco() {
  if (std::size(kBlocos) != std::size(kBlocosEFD)) return false;
  for (size_t i = 0; i < std::size(kBlocos); ++i) {
    if (kBlocos[i].letra != kBlocosEFD[i].letra) return false;
  }
  return true;
}
static_assert(UmEscritorPorBloco(), "one writer per block of the layout, in file order");

//! The place of a block in file order; an unknown letter does not compile.
consteval size_t Indice(char letra) {
  for (size_t i = 0; i < std::size(kBlocosEFD); ++i) {
    if (kBlocosEFD[i].letra == letra) return i;
  }
  throw "block not in kBlocosEFD";
}
constexpr size_t kBloco9 = Indice('9');
static_assert(kBloco9 == std::size(kBlocosEFD) - 1, "block 9 closes the file");

[[noreturn]] void FalhaAoGravar(const std::string& arquivo, int erro) {
  throw EDfxSPEDFiscalException(Format("Não foi possível gravar o arquivo \"%s\": %s", arquivo, std::strerror(erro)));
}

}  // namespace

TDfxSPEDFiscal::TDfxSPEDFiscal() {
  writer_ = std::make_unique<TDfxTXTClass>();
  writer_->SetLinhasBuffer(kLinhasBufferSped);
  const TArenaRegistros::TEmUso uso(&arena_);
  bloco_0_ = std::make_unique<TBloco_0>(*this);
  bloco_1_ = std::make_unique<TBloco_1>(*bloco_0_);
  bloco_b_ = std::make_unique<TBloco_B>(*bloco_0_);
  bloco_c_ = std::make_unique<TBloco_C>(*this, *bloco_0_);
  bloco_d_ = std::make_unique<TBloco_D>(*this, *bloco_0_);
  bloco_e_ = std::make_unique<TBloco_E>(*this, *bloco_0_);
  bloco_g_ = std::make_unique<TBloco_G>(*bloco_0_);
  bloco_h_ = std::make_unique<TBloco_H>(*bloco_0_);
  bloco_k_ = std::make_unique<TBloco_K>(*bloco_0_);
  bloco_9_ = std::make_unique<TBloco_9>();
  SetPath(AppPath());
  SetDelimitador("|");
  SetReplaceDelimitador(false);
  SetCurMascara("#0.00");
  SetTrimString(true);
  events_0_ = std::make_unique<TEventsBloco_0>(*this);
  events_b_ = std::make_unique<TEventsBloco_B>(*this);
  events_c_ = std::make_unique<TEventsBloco_C>(*this);
  checks_c_ = std::make_unique<TChecksBloco_C>(*this);
  events_d_ = std::make_unique<TEventsBloco_D>(*this);
  events_e_ = std::make_unique<TEventsBloco_E>(*this);
}

TDfxSPEDFiscal::~TDfxSPEDFiscal() = default;

int TDfxSPEDFiscal::TakeDescriptor() noexcept { return descritor_.Release(); }

template <typename F>
void TDfxSPEDFiscal::ForEachBlock(F f) {
  for (const TBlocoArquivo& row : kBlocos) f(row.bloco(*this));
}

void TDfxSPEDFiscal::SetPath(const std::string& value) {
  if (value.empty()) throw EDfxSPEDFiscalException("Campo não pode ser vazio!");
  // The ERP keeps folders in Windows form.
  std::string path = StringReplaceAll(Trim(value), "\\", "/");
  if (!path.empty() && path.back() != '/') path += '/';
  path_ = path;
}

void TDfxSPEDFiscal::SetArquivo(const std::string& value) {
  if (value == arquivo_) return;
  const size_t sep = value.find_last_of("/\\");
  if (sep == std::string::npos) {
    arquivo_ = value;
    return;
  }
  arquivo_ = value.substr(sep + 1);
  SetPath(value.substr(0, sep + 1));
}

void TDfxSPEDFiscal::SetDelimitador(const std::string& value) {
  if (value.empty()) throw EDfxSPEDFiscalException("Campo não pode ser vazio!");
  delimitador_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.SetDelimitador(value); });
}

void TDfxSPEDFiscal::SetReplaceDelimitador(bool value) {
  replace_delimitador_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.SetReplaceDelimitador(value); });
}

void TDfxSPEDFiscal::SetTrimString(bool value) {
  trim_string_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.SetTrimString(value); });
}

void TDfxSPEDFiscal::SetCurMascara(const std::string& value) {
  if (value.empty()) {
    throw EDfxSPEDFiscalException("Campo não pode ser vazio! Para deixar sem mascara digite #");
  }
  cur_mascara_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.SetCurMascara(value); });
}

void TDfxSPEDFiscal::SetOnError(TErrorEvent value) {
  on_error_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.SetOnError(value); });
  writer_->SetOnError(std::move(value));
}

void TDfxSPEDFiscal::SetDT_INI(TDateTime value) {
  dt_ini_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.DT_INI = value; });
  bloco_0_->Reg0000()->DT_INI = value;
}

void TDfxSPEDFiscal::SetDT_FIN(TDateTime value) {
  dt_fin_ = value;
  ForEachBlock([&](TDfxSPED& b) { b.DT_FIN = value; });
  bloco_0_->Reg0000()->DT_FIN = value;
}

void TDfxSPEDFiscal::PrepareBlock(TDfxSPED& block) {
  block.SetNomeArquivo(temporario_->TempPath().string());
  block.SetDestino(temporario_.get());
  block.SetLinhasBuffer(writer_->LinhasBuffer());
  block.Written = false;
  block.ClearBuffer();
}

void TDfxSPEDFiscal::IniciaGeracao() {
  if (iniciado_) return;
  if (dt_ini_ == 0) {
    throw EDfxSPEDFiscalException("Informe a data inicial das informações contidas no arquivo!");
  }
  if (dt_fin_ == 0) {
    throw EDfxSPEDFiscalException("Informe a data final das informações contidas no arquivo!");
  }
  if (Trim(arquivo_).empty() || Trim(path_).empty()) {
    throw EDfxSPEDFiscalException("Caminho ou nome do arquivo não informado!");
  }
  // The file of an earlier generation stays as it is until the new one is complete and replaces it.
  // It holds the company's tax data: the agent's group may read it, other users may not.
  auto temporario = std::make_unique<TReplacingFile>(path_ + arquivo_, kModoArquivoSped);
  if (const int erro = temporario->Create()) FalhaAoGravar(path_ + arquivo_, erro);
  temporario_ = std::move(temporario);
  writer_->SetNomeArquivo(temporario_->TempPath().string());
  writer_->SetDestino(temporario_.get());
  writer_->ClearBuffer();
  ForEachBlock([&](TDfxSPED& b) { PrepareBlock(b); });

  writer_->CheckCondition(DayOf(dt_ini_) == 1,
                          "CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!");
  writer_->CheckCondition(dt_fin_ >= dt_ini_, "CHECAGEM INICIAL: A data final deve se maior que a data inicial!");
  writer_->CheckCondition(
      DateOf(dt_fin_) == DateOf(EndOfTheMonth(dt_fin_)),
      "CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!");

  for (size_t i = 0; i < kBloco9; ++i) Bloco(i).ZeraQtdLinhas();
  bloco_9_->Reg9990()->QTD_LIN_9 = 0;
  bloco_9_->Reg9999()->QTD_LIN = 0;
  bloco_9_->Reg9900()->Clear();
  iniciado_ = true;
}

void TDfxSPEDFiscal::DescartaTemporario() noexcept {
  // No writer keeps a way to the file once it is gone: a late flush fails instead of writing by name.
  auto solta = [](TDfxTXTClass& w) {
    w.SetDestino(nullptr);
    w.SetNomeArquivo("");
  };
  solta(*writer_);
  ForEachBlock(solta);
  temporario_.reset();
}

void TDfxSPEDFiscal::SalvarArquivoSped() {
  auto encerra = [this] {
    ClearBlocks();
    writer_->ClearBuffer();
    iniciado_ = false;
  };
  try {
    IniciaGeracao();
    WriteBlock0();
    WriteBlockB();
    WriteBlockC(true);
    WriteBlockD();
    WriteBlockE();
    WriteBlockG();
    WriteBlockH();
    WriteBlockK();
    WriteBlock1();
    FechaArquivo(true);
  } catch (...) {
    // A half-written file must never look like a finished one.
    DescartaTemporario();
    encerra();
    throw;
  }
  encerra();
}

void TDfxSPEDFiscal::ClearBlocks() {
  const TArenaRegistros::TEmUso uso(&arena_);
  ForEachBlock([](TDfxSPED& b) { b.ResetRecords(); });
}

void TDfxSPEDFiscal::AddRow(const char* reg, int count) {
  // A record code has one 9900 row: lines an event handler added under the code of a record the
  // block writes itself join that record's row.
  TRegistro9900List& rows = *bloco_9_->Reg9900();
  for (int i = 0; i < rows.Count(); ++i) {
    if (rows.GetItem(i)->REG_BLC == reg) {
      rows.GetItem(i)->QTD_REG_BLC += count;
      return;
    }
  }
  rows.New(reg, count);
}

TDfxSPED& TDfxSPEDFiscal::Bloco(size_t indice) const { return kBlocos[indice].bloco(*this); }

bool TDfxSPEDFiscal::NoLeiaute(size_t indice) const { return DateFrom(dt_ini_, kBlocosEFD[indice].desde); }

void TDfxSPEDFiscal::WriteBlock(size_t indice, bool fechar) {
  TDfxSPED& bloco = Bloco(indice);
  if (bloco.Written) return;
  if (indice == 0) {
    if (!iniciado_) throw EDfxSPEDFiscalException("Métodos \"IniciaGeracao\" não foi executado");
  } else if (!Bloco(indice - 1).Written) {
    WriteBlock(indice - 1, true);
  }
  if (!NoLeiaute(indice)) {
    bloco.Written = true;
    return;
  }
  bloco.WriteAbertura();
  if (!fechar && bloco.ComDados()) {
    // Left open for the caller's next batch: no rows and no closing line yet.
    bloco.FlushToFile();
    bloco.ClearBuffer();
    return;
  }
  bloco.WriteEncerramento();
  bloco.Registros9900([this](const char* reg, int count) { AddRow(reg, count); });
  bloco.RegistrosDeEventos9900([this](const char* reg, int count) { AddRow(reg, count); });
  bloco.FlushToFile();
  bloco.ClearBuffer();
  bloco.Written = true;
}

void TDfxSPEDFiscal::WriteBlock0() { WriteBlock(Indice('0'), true); }
void TDfxSPEDFiscal::WriteBlockB() { WriteBlock(Indice('B'), true); }
void TDfxSPEDFiscal::WriteBlockC(bool Close) { WriteBlock(Indice('C'), Close); }
void TDfxSPEDFiscal::WriteBlockD() { WriteBlock(Indice('D'), true); }
void TDfxSPEDFiscal::WriteBlockE() { WriteBlock(Indice('E'), true); }
void TDfxSPEDFiscal::WriteBlockG() { WriteBlock(Indice('G'), true); }
void TDfxSPEDFiscal::WriteBlockH() { WriteBlock(Indice('H'), true); }
void TDfxSPEDFiscal::WriteBlockK() { WriteBlock(Indice('K'), true); }
void TDfxSPEDFiscal::WriteBlock1() { WriteBlock(Indice('1'), true); }

void TDfxSPEDFiscal::WriteBlock9() { FechaArquivo(false); }

void TDfxSPEDFiscal::FechaArquivo(bool liberar_registros) {
  if (bloco_9_->Written) return;
  WriteBlock(kBloco9 - 1, true);
  TBloco_9& b = *bloco_9_;
  AddRow("9001", 1);
  b.WriteRegistro9001();
  TRegistro9900List& rows = *b.Reg9900();
  TRegistro9900* row9900 = rows.New("9900", 0);
  // 9900 counts its own rows: every row so far plus the 9990 and 9999 rows still to come.
  row9900->QTD_REG_BLC = rows.Count() + 2;
  AddRow("9990", 1);
  AddRow("9999", 1);
  b.WriteRegistro9900();
  b.WriteRegistro9990();

  int total = b.Reg9990()->QTD_LIN_9;
  for (size_t i = 0; i < kBloco9; ++i) {
    if (NoLeiaute(i)) total += Bloco(i).QtdLinhas();
  }
  b.Reg9999()->QTD_LIN = total;
  b.WriteRegistro9999();
  b.FlushToFile();
  b.ClearBuffer();
  b.Written = true;

  int erro = EBADF;
  std::exception_ptr falha_liberacao;
  {
    // Every record is written: a large file's records take a good while to release, and so do the
    // fsync and the rename, which need none of them. Until it is joined, the thread alone draws
    // from and returns to the arena.
    std::jthread liberacao;
    if (liberar_registros) {
      liberacao = std::jthread([this, &falha_liberacao] {
        try {
          ClearBlocks();
        } catch (...) {
          falha_liberacao = std::current_exception();
        }
      });
    }
    if (temporario_ != nullptr) erro = temporario_->Commit();
  }
  if (erro == 0) descritor_ = TDescritor(temporario_->TakeDescriptor());
  DescartaTemporario();
  if (erro != 0) FalhaAoGravar(path_ + arquivo_, erro);
  if (falha_liberacao) std::rethrow_exception(falha_liberacao);
}
