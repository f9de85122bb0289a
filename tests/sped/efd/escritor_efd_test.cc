#include "sped/efd/escritor_efd.h"

#include <atomic>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "foundation/text.h"
#include "sped/efd/sped_file_checker.h"
#include "sped_test_support.h"

namespace {

using ::testing::StartsWith;
using ::testing::ThrowsMessage;

namespace fs = std::filesystem;

void FillEntity(TRegistro0000& r, uint8_t ind_ativ = 1) {
  r.COD_VER = 17;  // "018", the layout of 2024
  r.NOME = "EMPRESA DEMONSTRAÇÃO LTDA";
  r.CNPJ = "11222333000181";
  r.UF = "SP";
  r.IE = "110042490114";
  r.COD_MUN = 3550308;
  r.IND_PERFIL = 0;
  r.IND_ATIV = ind_ativ;
}

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

bool HasLine(const SpedFile& f, const std::string& line) {
  return std::find(f.lines.begin(), f.lines.end(), line) != f.lines.end();
}

TEST(SpedFiscal, GoldenMinimalFileOfJanuary2024) {
  TempDir dir;
  std::vector<std::string> errors;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1, &errors);
  FillEntity(*sped.Bloco_0().Reg0000());
  sped.SalvarArquivoSped();

  const std::vector<std::string> expected = ArquivoVazioJaneiro2024("EMPRESA DEMONSTRAÇÃO LTDA");
  ASSERT_EQ(expected.size(), 45u);
  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  EXPECT_EQ(f.bytes, Utf8ToWin1252(Crlf(expected)));
  EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
  EXPECT_FALSE(fs::exists(dir.File("sped.txt.tmp")));
}

TEST(SpedFiscal, IndustrialFrom2020AddsTheEstablishmentClass) {
  TempDir dir;
  std::vector<std::string> errors;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2020, 1, &errors);
  FillEntity(*sped.Bloco_0().Reg0000(), 0);
  sped.SalvarArquivoSped();
  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  EXPECT_EQ(f.lines.size(), 47u);
  EXPECT_EQ(f.lines[2], "|0002||");
  EXPECT_EQ(f.lines[3], "|0990|4|");
  EXPECT_TRUE(HasLine(f, "|9900|0002|1|"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "(0-0002) Contribuinte Industrial ou equiparado a industrial deve ser informada a classificação do "
            "estabelecimento conforme tabela 4.5.5!");
}

TEST(SpedFiscal, BlocksThatDidNotExistYetAreLeftOut) {
  struct Case {
    int year, month;
    bool b, g, k;
  };
  const Case cases[] = {
      {2010, 12, false, false, false}, {2011, 1, false, true, false}, {2014, 12, false, true, false},
      {2015, 1, false, true, true},    {2015, 6, false, true, true},  {2016, 1, false, true, true},
      {2018, 12, false, true, true},   {2019, 1, true, true, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TDfxSPEDFiscal sped;
    SetUpPeriod(sped, dir, c.year, c.month);
    FillEntity(*sped.Bloco_0().Reg0000());
    sped.Bloco_0().Reg0000()->COD_VER = 3;
    sped.SalvarArquivoSped();
    const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    EXPECT_EQ(HasLine(f, "|B001|1|"), c.b);
    EXPECT_EQ(HasLine(f, "|9900|B990|1|"), c.b);
    EXPECT_EQ(HasLine(f, "|G001|1|"), c.g);
    EXPECT_EQ(HasLine(f, "|K990|2|"), c.k);
    EXPECT_EQ(f.lines.size(), 45u - (c.b ? 0 : 4) - (c.g ? 0 : 4) - (c.k ? 0 : 4));
  }
}

TEST(SpedFiscal, OpeningChecksReportAndTheFileIsStillWritten) {
  TempDir dir;
  std::vector<std::string> errors;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1, &errors);
  sped.SetDT_INI(EncodeDate(2024, 1, 15));
  sped.SetDT_FIN(EncodeDate(2024, 1, 30));
  FillEntity(*sped.Bloco_0().Reg0000());
  sped.SalvarArquivoSped();
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!",
                        "CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!"}));
  EXPECT_TRUE(ReadSpedFile(dir.File("sped.txt")).problems.empty());

  errors.clear();
  sped.SetDT_INI(EncodeDate(2024, 2, 1));
  sped.SetDT_FIN(EncodeDate(2024, 1, 31) + 0.5);  // the last day, whatever its time
  FillEntity(*sped.Bloco_0().Reg0000());
  sped.SalvarArquivoSped();
  EXPECT_EQ(errors, (std::vector<std::string>{"CHECAGEM INICIAL: A data final deve se maior que a data inicial!"}));
}

TEST(SpedFiscal, MissingSettingsRaise) {
  TempDir dir;
  struct Case {
    std::function<void(TDfxSPEDFiscal&)> setup;
    std::string message;
  };
  const Case cases[] = {
      {[&](TDfxSPEDFiscal& s) { s.SetDT_FIN(EncodeDate(2024, 1, 31)); },
       "Informe a data inicial das informações contidas no arquivo!"},
      {[&](TDfxSPEDFiscal& s) { s.SetDT_INI(EncodeDate(2024, 1, 1)); },
       "Informe a data final das informações contidas no arquivo!"},
      {[&](TDfxSPEDFiscal& s) {
         s.SetDT_INI(EncodeDate(2024, 1, 1));
         s.SetDT_FIN(EncodeDate(2024, 1, 31));
       },
       "Caminho ou nome do arquivo não informado!"},
      {[&](TDfxSPEDFiscal& s) {
         s.SetDT_INI(EncodeDate(2024, 1, 1));
         s.SetDT_FIN(EncodeDate(2024, 1, 31));
         s.SetArquivo("x.txt");
         s.SetPath("   ");
       },
       "Caminho ou nome do arquivo não informado!"},
  };
  for (const Case& c : cases) {
    TDfxSPEDFiscal sped;
    c.setup(sped);
    EXPECT_THAT([&] { sped.SalvarArquivoSped(); }, ThrowsMessage<EDfxSPEDFiscalException>(c.message));
  }
  TDfxSPEDFiscal sped;
  EXPECT_THROW(sped.SetDelimitador(""), EDfxSPEDFiscalException);
  EXPECT_THROW(sped.SetPath(""), EDfxSPEDFiscalException);
  EXPECT_THAT([&] { sped.SetCurMascara(""); },
              ThrowsMessage<EDfxSPEDFiscalException>("Campo não pode ser vazio! Para deixar sem mascara digite #"));
  EXPECT_THAT([&] { sped.WriteBlock0(); },
              ThrowsMessage<EDfxSPEDFiscalException>("Métodos \"IniciaGeracao\" não foi executado"));
}

TEST(SpedFiscal, PathAndFileNameSetters) {
  TDfxSPEDFiscal sped;
  EXPECT_FALSE(sped.Path().empty());
  EXPECT_EQ(sped.Path().back(), '/');
  EXPECT_EQ(sped.Delimitador(), "|");
  EXPECT_EQ(sped.CurMascara(), "#0.00");
  EXPECT_TRUE(sped.TrimString());
  EXPECT_EQ(sped.LinhasBuffer(), 1000);
  sped.SetArquivo("C:\\out\\x.txt");
  EXPECT_EQ(sped.Arquivo(), "x.txt");
  EXPECT_EQ(sped.Path(), "C:/out/");
  sped.SetArquivo("/srv/sped/y.txt");
  EXPECT_EQ(sped.Arquivo(), "y.txt");
  EXPECT_EQ(sped.Path(), "/srv/sped/");
  sped.SetPath("  /tmp/a  ");
  EXPECT_EQ(sped.Path(), "/tmp/a/");
  EXPECT_EQ(sped.NomeArquivoCompleto(), "/tmp/a/y.txt");
}

TEST(SpedFiscal, WriteBlock9AloneWritesEveryBlockInOrder) {
  TempDir dir;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1);
  FillEntity(*sped.Bloco_0().Reg0000());
  sped.IniciaGeracao();
  sped.WriteBlock9();
  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  EXPECT_EQ(f.lines.size(), 45u);
}

TEST(SpedFiscal, ASecondFileReplacesTheFirst) {
  TempDir dir;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1);
  FillEntity(*sped.Bloco_0().Reg0000());
  sped.Bloco_0().Reg0001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  sped.Bloco_0().AddRecord0190()->UNID = "UN";
  sped.SalvarArquivoSped();
  const SpedFile first = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(first.problems.empty()) << testing::PrintToString(first.problems);
  EXPECT_TRUE(HasLine(first, "|0190|UN||"));

  // Everything of the first file is gone, record 0000 and its dates included.
  EXPECT_EQ(sped.Bloco_0().Reg0000()->NOME, "");
  EXPECT_EQ(sped.Bloco_0().Reg0000()->DT_INI, 0);
  SetUpPeriod(sped, dir, 2024, 2);
  FillEntity(*sped.Bloco_0().Reg0000());
  sped.SalvarArquivoSped();
  const SpedFile second = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(second.problems.empty()) << testing::PrintToString(second.problems);
  EXPECT_EQ(second.lines.size(), 45u);
  EXPECT_EQ(SpedFile::Fields(second.lines[0])[3], "01022024");
}

// The names in the folder: the file written and nothing else (no temporary file left behind).
std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A generation that fails, before a line was written or halfway through the file (every line
// already on disk), leaves last month's good file exactly as it was.
TEST(SpedFiscal, AFailureLeavesTheEarlierFileAsItWasAndEmptyBlocks) {
  const std::string earlier = "|0000|arquivo anterior|\r\n";
  struct Case {
    const char* where;
    int buffer_lines;
    void (*fail)(TDfxSPEDFiscal&);
  };
  const Case cases[] = {
      {"0200, first block", 1000,
       [](TDfxSPEDFiscal& sped) {
         sped.EventsBloco_0().SetOnWriteRegistro0200([](std::string&) { throw KroException("falhou"); });
       }},
      {"E990, blocks 0 to D on disk", 1,
       [](TDfxSPEDFiscal& sped) {
         sped.EventsBloco_E().SetOnAfterWriteRegistroE990([](std::string&) { throw KroException("falhou"); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TempDir dir;
    std::ofstream(dir.File("sped.txt"), std::ios::binary) << earlier;
    TDfxSPEDFiscal sped;
    SetUpPeriod(sped, dir, 2024, 1);
    sped.SetLinhasBuffer(c.buffer_lines);
    FillEntity(*sped.Bloco_0().Reg0000());
    sped.Bloco_0().Reg0001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
    sped.Bloco_0().AddRecord0200()->COD_ITEM = "000001";
    c.fail(sped);
    EXPECT_THROW(sped.SalvarArquivoSped(), KroException);
    EXPECT_EQ(ReadBytes(dir.File("sped.txt")), earlier);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"sped.txt"});
    EXPECT_EQ(sped.Bloco_0().Reg0001()->Reg0200.Count(), 0);
    EXPECT_EQ(sped.Bloco_9().Reg9900()->Count(), 0);

    // The component is ready for the next file, which replaces the earlier one.
    sped.EventsBloco_0().SetOnWriteRegistro0200(nullptr);
    sped.EventsBloco_E().SetOnAfterWriteRegistroE990(nullptr);
    SetUpPeriod(sped, dir, 2024, 1);
    FillEntity(*sped.Bloco_0().Reg0000());
    sped.SalvarArquivoSped();
    EXPECT_TRUE(ReadSpedFile(dir.File("sped.txt")).problems.empty());
    EXPECT_EQ(Names(dir), std::vector<std::string>{"sped.txt"});
  }
}

// The generation may stop between starting the file and saving it (a query of the ERP fails): the
// component goes away without a temporary file and without touching the earlier file.
TEST(SpedFiscal, AGenerationAbandonedAfterTheStartLeavesTheEarlierFile) {
  TempDir dir;
  std::ofstream(dir.File("sped.txt"), std::ios::binary) << "anterior";
  {
    TDfxSPEDFiscal sped;
    SetUpPeriod(sped, dir, 2024, 1);
    sped.IniciaGeracao();
    EXPECT_EQ(Names(dir).size(), 2u);  // the file and the one being written
  }
  EXPECT_EQ(ReadBytes(dir.File("sped.txt")), "anterior");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"sped.txt"});
}

// The file replaced may be kept from other users (an accountant's group, say): the new one keeps
// its mode and, where the agent may set it, its owner.
TEST(SpedFiscal, ARewrittenFileKeepsTheOwnerAndModeOfTheEarlierOne) {
  TempDir dir;
  const std::string file = dir.File("sped.txt");
  std::ofstream(file, std::ios::binary) << "anterior";
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
  }
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1);
  FillEntity(*sped.Bloco_0().Reg0000());
  sped.SalvarArquivoSped();
  EXPECT_TRUE(ReadSpedFile(file).problems.empty());
  struct stat after{};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(after.st_uid, 4321u);
    EXPECT_EQ(after.st_gid, 4322u);
  }
  EXPECT_EQ(Names(dir), std::vector<std::string>{"sped.txt"});
}

TEST(SpedFiscal, AFolderWhereTheFileGoesIsAnErrorAndLeavesNothingBehind) {
  TempDir dir;
  fs::create_directories(dir.File("sped.txt/dentro"));
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1);
  FillEntity(*sped.Bloco_0().Reg0000());
  EXPECT_THAT([&] { sped.SalvarArquivoSped(); },
              ThrowsMessage<EDfxSPEDFiscalException>(
                  StartsWith("Não foi possível gravar o arquivo \"" + dir.File("sped.txt") + "\": ")));
  EXPECT_TRUE(fs::is_directory(dir.File("sped.txt/dentro")));
  EXPECT_EQ(Names(dir), std::vector<std::string>{"sped.txt"});
}

// A handler's lines are lines of the file like any other: the block's xx990, the 9900 row of their
// record code (joined with the block's own row of that code) and 9999 all count them.
TEST(SpedFiscal, LineEventsAddCountedLines) {
  TempDir dir;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1);
  FillEntity(*sped.Bloco_0().Reg0000());
  sped.EventsBloco_0().SetOnWriteRegistro0000([](std::string& l) { l += "X"; });
  sped.EventsBloco_0().SetOnBeforeWriteRegistro0990([](std::string& l) { l = "|0460|1|OBS"; });
  sped.EventsBloco_E().SetOnBeforeWriteRegistroE990([](std::string& l) { l = "  |E001|1  "; });
  EXPECT_TRUE(static_cast<bool>(sped.EventsBloco_0().OnWriteRegistro0000()));
  sped.SalvarArquivoSped();
  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_EQ(f.lines[0].substr(f.lines[0].size() - 4), "|1X|");
  EXPECT_EQ(f.lines[2], "|0460|1|OBS|");
  EXPECT_EQ(f.lines[3], "|0990|4|");
  EXPECT_TRUE(HasLine(f, "|9900|0460|1|"));
  EXPECT_TRUE(HasLine(f, "|9900|E001|2|"));
  EXPECT_EQ(f.LinesOf("E990"), (std::vector<std::string>{"|E990|3|"}));
  EXPECT_TRUE(HasLine(f, "|9999|" + std::to_string(f.lines.size()) + "|"));
  // Every count agrees with the lines: the checker's count rules find nothing.
  for (const sped_check::TAchado& finding : f.report.achados) {
    EXPECT_NE(finding.regra, std::string(sped_check::kRegraContagem)) << sped_check::Descrever(finding);
    EXPECT_NE(finding.regra, std::string(sped_check::kRegra9900)) << sped_check::Descrever(finding);
  }
}

// After a block's closing record a line would belong to no block, and a line without a record code
// to no 9900 row: the writer refuses both rather than write counts that do not describe the file.
TEST(SpedFiscal, EventLinesNoCountCanHoldAreRefused) {
  struct Caso {
    const char* nome;
    std::function<void(TDfxSPEDFiscal&)> evento;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"after the closing record",
       [](TDfxSPEDFiscal& s) { s.EventsBloco_E().SetOnAfterWriteRegistroE990([](std::string& l) { l = "|EVT|1"; }); },
       "Linha EVT acrescentada por evento depois do registro de encerramento do bloco"},
      {"without a record code",
       [](TDfxSPEDFiscal& s) { s.EventsBloco_0().SetOnBeforeWriteRegistro0990([](std::string& l) { l = "sem barra"; }); },
       "Linha acrescentada por evento sem código de registro: \"sem barra\""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TempDir dir;
    TDfxSPEDFiscal sped;
    SetUpPeriod(sped, dir, 2024, 1);
    FillEntity(*sped.Bloco_0().Reg0000());
    caso.evento(sped);
    EXPECT_THAT([&] { sped.SalvarArquivoSped(); },
                testing::ThrowsMessage<EDfxSPEDFiscalException>(testing::HasSubstr(caso.mensagem)));
  }
}

// A closing line that a handler empties is in no count either: 9900 and 9999 describe the file.
TEST(SpedFiscal, AnEmptiedClosingLineIsNotCounted) {
  TempDir dir;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1);
  FillEntity(*sped.Bloco_0().Reg0000());
  sped.EventsBloco_0().SetOnWriteRegistro0990([](std::string& l) { l.clear(); });
  sped.EventsBloco_E().SetOnWriteRegistroE990([](std::string& l) { l.clear(); });
  sped.SalvarArquivoSped();
  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(f.LinesOf("0990").empty());
  EXPECT_TRUE(f.LinesOf("E990").empty());
  EXPECT_FALSE(HasLine(f, "|9900|0990|1|"));
  EXPECT_FALSE(HasLine(f, "|9900|E990|1|"));
  EXPECT_TRUE(HasLine(f, "|9900|9900|21|"));
  EXPECT_EQ(f.lines.size(), 41u);
  EXPECT_TRUE(HasLine(f, "|9999|41|"));
}

TEST(SpedFiscal, BlockCMayBeWrittenInBatches) {
  TempDir dir;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1);
  FillEntity(*sped.Bloco_0().Reg0000());
  sped.Bloco_C().RegC001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  sped.IniciaGeracao();
  sped.WriteBlockC(false);
  sped.WriteBlockC(false);
  EXPECT_FALSE(sped.Bloco_C().Written);
  EXPECT_EQ(sped.Bloco_C().RegC990()->QTD_LIN_C, 1);
  sped.SalvarArquivoSped();
  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  EXPECT_EQ(f.LinesOf("C001"), (std::vector<std::string>{"|C001|0|"}));
  EXPECT_TRUE(HasLine(f, "|C990|2|"));
}

TEST(SpedFiscal, BlockKOpensWithK010FromLayout017) {
  for (uint8_t layout : {15, 16}) {
    TempDir dir;
    TDfxSPEDFiscal sped;
    SetUpPeriod(sped, dir, 2024, 1);
    FillEntity(*sped.Bloco_0().Reg0000());
    sped.Bloco_0().Reg0000()->COD_VER = layout;
    sped.Bloco_K().RegK001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
    sped.SalvarArquivoSped();
    const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
    EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
    EXPECT_EQ(HasLine(f, "|K010|0|"), layout == 16);
    EXPECT_EQ(HasLine(f, "|K990|3|"), layout == 16);
  }
}

TEST(SpedFiscal, TheBufferSizeNeverChangesTheFile) {
  std::string reference;
  for (int linhas : {1000, 0, 1, 2, 7}) {
    TempDir dir;
    TDfxSPEDFiscal sped;
    SetUpPeriod(sped, dir, 2024, 1);
    sped.SetLinhasBuffer(linhas);
    FillEntity(*sped.Bloco_0().Reg0000());
    sped.Bloco_0().Reg0001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
    for (int i = 0; i < 25; ++i) {
      TRegistro0200* item = sped.Bloco_0().AddRecord0200();
      item->COD_ITEM = std::to_string(i);
      item->DESCR_ITEM = "ITEM Nº " + std::to_string(i);
    }
    sped.Bloco_H().RegH001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
    sped.Bloco_H().AddRecordH005()->VL_INV = Currency::FromInt(1);
    sped.SalvarArquivoSped();
    const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
    EXPECT_TRUE(f.problems.empty()) << linhas << testing::PrintToString(f.problems);
    if (reference.empty()) reference = f.bytes;
    EXPECT_EQ(f.bytes, reference) << "LinhasBuffer " << linhas;
  }
}

TEST(SpedFiscal, ARecordTextCannotBreakTheFile) {
  TempDir dir;
  TDfxSPEDFiscal sped;
  SetUpPeriod(sped, dir, 2024, 1);
  FillEntity(*sped.Bloco_0().Reg0000());
  sped.Bloco_0().Reg0000()->NOME = "EMPRESA | COM\r\nQUEBRA";
  sped.SalvarArquivoSped();
  const SpedFile f = ReadSpedFile(dir.File("sped.txt"));
  EXPECT_TRUE(f.problems.empty()) << testing::PrintToString(f.problems);
  EXPECT_EQ(SpedFile::Fields(f.lines[0])[5], "EMPRESA  COM  QUEBRA");
}

// The records live in their writer's arena, nested lists included, and all go back to it with
// the file, whether it was written or failed; another writer's arena is untouched.
TEST(SpedFiscal, TheRecordsLiveInTheWritersArenaAndGoBackWithTheFile) {
  enum class Falha { kNenhuma, kAoEscrever, kAoPorNoLugar };
  struct Case {
    const char* como;
    Falha falha;
  };
  for (const Case c : {Case{"written", Falha::kNenhuma}, Case{"failed while writing", Falha::kAoEscrever},
                       Case{"failed at the rename, its records released meanwhile", Falha::kAoPorNoLugar}}) {
    SCOPED_TRACE(c.como);
    TempDir dir;
    TDfxSPEDFiscal sped, outro;
    SetUpPeriod(sped, dir, 2024, 1);
    FillEntity(*sped.Bloco_0().Reg0000());
    sped.Bloco_0().Reg0001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
    sped.Bloco_0().AddRecord0200()->COD_ITEM = std::string(100, 'X');  // beyond the short-string buffer
    sped.Bloco_0().Reg0001()->Reg0200.Last()->Reg0220.New();
    sped.Bloco_C().RegC001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
    sped.Bloco_C().AddRecordC100();
    sped.Bloco_C().AddRecordC170();
    const size_t cheia = sped.Arena().Vivos();
    EXPECT_GT(cheia, 0u);
    EXPECT_GT(sped.Arena().Reservado(), 0u);
    EXPECT_EQ(outro.Arena().Vivos(), 0u);

    // A batch of block C gives its records back as it is written; block 0's stay until the end.
    sped.IniciaGeracao();
    sped.WriteBlockC(false);
    EXPECT_EQ(sped.Bloco_C().RegC001()->RegC100.Count(), 0);
    EXPECT_EQ(sped.Bloco_0().Reg0001()->Reg0200.Count(), 1);
    switch (c.falha) {
      case Falha::kNenhuma:
        sped.SalvarArquivoSped();
        break;
      case Falha::kAoEscrever:
        sped.EventsBloco_E().SetOnAfterWriteRegistroE990([](std::string&) { throw KroException("falhou"); });
        EXPECT_THROW(sped.SalvarArquivoSped(), KroException);
        break;
      case Falha::kAoPorNoLugar:
        // A folder where the file should go: the complete file cannot take its name.
        std::filesystem::create_directories(std::filesystem::path(dir.File("sped.txt")) / "ocupado");
        EXPECT_THROW(sped.SalvarArquivoSped(), EDfxSPEDFiscalException);
        EXPECT_TRUE(std::filesystem::is_directory(dir.File("sped.txt")));
        break;
    }
    EXPECT_EQ(sped.Arena().Vivos(), 0u);
    EXPECT_EQ(sped.Arena().Reservado(), 0u);
    EXPECT_EQ(sped.Bloco_0().Reg0001()->Reg0200.Count(), 0);

    // The records of the next file come from the same arena.
    sped.Bloco_0().AddRecord0200();
    EXPECT_GT(sped.Arena().Vivos(), 0u);
  }
}

// A list draws from the arena in use where it was built, and a record's own lists from the arena
// of the list that made it, wherever they are filled; every record's destructor runs when its
// list goes, and the arena is left empty. The arena's slots hold the records and the lists' arrays.
TEST(SpedFiscal, ListsDrawFromTheArenaTheyWereBuiltIn) {
  static int destruidos = 0;
  struct TFilho : TRegistro {
    std::string texto = std::string(64, 'f');
    ~TFilho() override { ++destruidos; }
  };
  struct TPai : TRegistro {
    TRegistroList<TFilho> filhos;
    ~TPai() override { ++destruidos; }
  };
  destruidos = 0;
  TArenaRegistros arena;
  {
    std::unique_ptr<TRegistroList<TPai>> pais;
    {
      const TArenaRegistros::TEmUso uso(&arena);
      pais = std::make_unique<TRegistroList<TPai>>();
    }
    EXPECT_EQ(TArenaRegistros::EmUso(), nullptr);
    TRegistroList<TPai> fora;  // built outside any scope: the general allocator
    fora.New()->filhos.New();
    EXPECT_EQ(arena.Vivos(), 0u);

    TPai* pai = pais->New();
    pai->filhos.New();
    pai->filhos.New();
    EXPECT_EQ(arena.Vivos(), 5u);  // three records, the parents' array and the children's
    pais->Consume([](TPai& p) { EXPECT_EQ(p.filhos.Count(), 2); });
    EXPECT_EQ(destruidos, 3);
    EXPECT_EQ(arena.Vivos(), 1u);  // the parents' array, kept for the next batch
    pais->New()->filhos.New();
    EXPECT_EQ(arena.Vivos(), 4u);
  }
  EXPECT_EQ(destruidos, 3 + 2 + 2);
  EXPECT_EQ(arena.Vivos(), 0u);
  EXPECT_EQ(arena.Reservado(), 0u);
}

// A long list consumed while its written records are released on another thread: every record is
// seen once, in order, with its children; every one is released; and when the writing fails, the
// records written before stay released and the rest stay in the list, whole, for the next try.
TEST(SpedFiscal, ALongListReleasesItsWrittenRecordsAlongsideTheWriting) {
  static std::atomic<int> destruidos = 0;
  struct TFilho : TRegistro {
    std::string texto = std::string(64, 'f');
    ~TFilho() override { ++destruidos; }
  };
  struct TPai : TRegistro {
    int numero = 0;
    TRegistroList<TFilho> filhos;
    ~TPai() override { ++destruidos; }
  };
  constexpr int kPais = 5000;
  for (const int falha : {-1, 3210}) {
    SCOPED_TRACE(falha < 0 ? "written" : "failed");
    destruidos = 0;
    TArenaRegistros arena;
    {
      std::unique_ptr<TRegistroList<TPai>> pais;
      {
        const TArenaRegistros::TEmUso uso(&arena);
        pais = std::make_unique<TRegistroList<TPai>>();
      }
      for (int i = 0; i < kPais; ++i) {
        TPai* pai = pais->New();
        pai->numero = i;
        pai->filhos.New();
        pai->filhos.New();
      }
      int vistos = 0;
      auto escreve = [&](TPai& p) {
        if (p.numero == falha) throw KroException("falhou");
        EXPECT_EQ(p.numero, vistos);
        EXPECT_EQ(p.filhos.Count(), 2);
        ++vistos;
        // The writer may draw from the arena meanwhile (an event that adds a record).
        if (p.numero % 1000 == 0) p.filhos.New();
      };
      if (falha < 0) {
        pais->ConsumeLiberandoAoLado(escreve);
        EXPECT_EQ(vistos, kPais);
        EXPECT_EQ(destruidos, kPais * 3 + kPais / 1000);
        EXPECT_EQ(pais->Count(), 0);
        EXPECT_EQ(arena.Vivos(), 0u);  // the parents' array, this long, is not in the arena
      } else {
        EXPECT_THROW(pais->ConsumeLiberandoAoLado(escreve), KroException);
        EXPECT_EQ(vistos, falha);
        EXPECT_EQ(destruidos, falha * 3 + (falha + 999) / 1000);
        ASSERT_EQ(pais->Count(), kPais - falha);
        EXPECT_EQ(pais->GetItem(0)->numero, falha);
        EXPECT_EQ(pais->GetItem(0)->filhos.Count(), 2);
      }
    }
    EXPECT_EQ(arena.Vivos(), 0u);
    EXPECT_EQ(arena.Reservado(), 0u);
  }
}

}  // namespace
