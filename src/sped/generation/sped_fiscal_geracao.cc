// The generation sequence of TGeracaoSped: the file's folder and name, the writer's setup, the header
// records of block 0 and the order of the steps.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/file_system.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "foundation/str_utils.h"
#include "foundation/text.h"
#include "sped/generation/regras_sped.h"
#include "sped/generation/geracao_sped.h"
#include "sped/generation/pasta_sped.h"

namespace {

constexpr uint8_t kIndAtivOutros = 1;  // IND_ATIV: not industrial nor equivalent

// The parts of the file the SPED inputs turn on, in the order the name lists them.
struct TParteArquivo {
  bool TParametrosSPED::*Gera;
  const char* Nome;
};
constexpr TParteArquivo kPartes[] = {
    {&TParametrosSPED::SpedGeraEntradas, "ENTRADAS"},
    {&TParametrosSPED::SpedGeraSaidas, "SAIDAS"},
    {&TParametrosSPED::SpedGeraInventario, "INVENTARIO"},
    {&TParametrosSPED::SpedGeraProdutos, "PRODUTOS"},
};

//! A folder the ERP keeps in Windows form: a drive ("D:\Sped", "D:/Sped") or a network share.
bool PastaDoWindows(const std::string& pasta) {
  const bool drive = pasta.size() >= 2 && std::isalpha(static_cast<unsigned char>(pasta[0])) && pasta[1] == ':';
  return drive || StartsText("\\\\", pasta);
}

}  // namespace

void TGeracaoSped::GerarSped() {
  const TMonthYear competencia = MonthYearOf(DataINI);
  Log().Info("SPED - Iniciando...");
  NaturezasSemCadastro.clear();
  struct Separador {
    TLog& log;
    ~Separador() { log.Separator(); }
  } separador{Log()};
  repositorio_->AbrirCadastros();
  ConfigurarComponente();
  ZerarTotais();
  if (parametros_->SpedGeraEntradas) GerarEntradas();
  if (parametros_->SpedGeraSaidas) GerarSaidas();
  if (parametros_->SpedGeraInventario) {
    GerarInventario();
  } else if (MonthYearOf(DataINI).Month == kMesDoInventarioDeFimDeAno) {
    Log().Warn(Format("SPED - %so parâmetro 471 (SpedGeraInventario) está desligado e o arquivo de fevereiro vai sem o "
                      "inventário de 31/12, que o validador pede nele: ligue o parâmetro e cadastre o inventário no ERP",
                      PrefixoEmpresa()));
  }
  ComLinhaDoErro([] { return std::string("SPED - Apuração do ICMS (E110) e do ICMS-ST (E210)"); }, [&] { GerarBlocoE(); });
  if (parametros_->SpedGeraProdutos) GerarProdutos();
  GerarBloco1(competencia);
  if (!NaturezasSemCadastro.empty()) {
    Log().Info("SPED - Naturezas de operação sem cadastro (0400 com descrição padrão): " +
               JoinStrings(std::vector<std::string>(NaturezasSemCadastro.begin(), NaturezasSemCadastro.end()), ","));
  }
  // A file whose notes' stamp failed is no finished file (the sales step waited for it already
  // when it ran).
  AguardarMarcas();
  SalvarArquivo();
}

std::string TGeracaoSped::NomeCompletoArquivo() const { return sped_fiscal_->Path() + sped_fiscal_->Arquivo(); }

void TGeracaoSped::ConfigurarComponente() {
  TDfxSPEDFiscal& sped = *sped_fiscal_;
  sped.SetDT_INI(DataINI);
  sped.SetDT_FIN(DataFIM);
  sped.SetArquivo(NomeArquivoSped());
  const std::string pasta = PastaArquivoSped();
  // The folder is shared with the accountant and may be writable by others: each folder on the way
  // is opened without following links and refused by name when someone else could redirect it.
  TSafeFolder pasta_aberta;
  try {
    // Made for the agent and its group only, as the file itself: the accountant receives it by FTP.
    if (const int erro = pasta_aberta.Open(pasta, 0750)) {
      throw EErroSped(Format("SPED - Não foi possível criar a pasta \"%s\" do arquivo: %s", pasta, std::strerror(erro)));
    }
  } catch (const EPastaInsegura& e) {
    throw EErroSped(Format("SPED - %s", e.what()));
  }
  sped.SetPath(pasta);
  sped.SetLinhasBuffer(kLinhasBufferSped);
  sped.IniciaGeracao();
  GerarRegistro0000(empresa_);
  GerarRegistro0100(parametros_->Contador());
}

std::string TGeracaoSped::PastaArquivoSped() const {
  return PastaDoSped(parametros_->SpedCaminhoDoArquivo, DataINI, codigo_empresa_).string() + "/";
}

std::filesystem::path PastaBaseDoSped(const std::string& configurada) {
  const std::string valor = Trim(configurada);
  if (PastaDoWindows(valor)) {
    throw EErroSped(Format(
        "SPED - O parâmetro 478 (SpedCaminhoDoArquivo) indica a pasta \"%s\", que é um caminho do Windows: "
        "informe uma pasta absoluta desta máquina (por exemplo /srv/sped)",
        valor));
  }
  // A value of blanks alone names no folder: it is as good as empty.
  const std::string base = valor.empty() ? AppParentFolder() : StringReplaceAll(valor, "\\", "/");
  if (!std::filesystem::path(base).is_absolute()) {
    throw EErroSped(Format(
        "SPED - O parâmetro 478 (SpedCaminhoDoArquivo) indica a pasta \"%s\", que não é um caminho absoluto: "
        "informe uma pasta absoluta desta máquina (por exemplo /srv/sped)",
        valor));
  }
  const std::filesystem::path pasta = std::filesystem::path(base).lexically_normal();
  if (const std::string sistema = PastaDoSistema(pasta); !sistema.empty()) {
    const std::string indicada =
        valor.empty() ? Format("está vazio, e a pasta padrão (a que fica acima da pasta do programa) é %s", pasta.string())
                      : Format("indica a pasta \"%s\"", valor);
    throw EErroSped(Format("SPED - O parâmetro 478 (SpedCaminhoDoArquivo) %s, que fica em %s, uma pasta do sistema, "
                           "onde o agente não grava: informe no ERP uma pasta para os arquivos SPED (por exemplo "
                           "/srv/sped) e, no serviço do systemd, inclua-a em ReadWritePaths=",
                           indicada, sistema));
  }
  return pasta;
}

std::filesystem::path PastaDoSped(const std::string& configurada, TDateTime inicio, int codigo_empresa) {
  // Each company has a folder of its own: files of two companies never meet.
  return PastaBaseDoSped(configurada) / FormatDateTime("yyyy", inicio) / FormatDateTime("yyyy-mm", inicio) /
         Format("Empresa_%d", codigo_empresa);
}

std::string TGeracaoSped::NomeArquivoSped() const {
  std::string partes;
  for (const TParteArquivo& parte : kPartes) {
    if (!((*parametros_).*parte.Gera)) continue;
    if (!partes.empty()) partes += ",";
    partes += parte.Nome;
  }
  return "SPED_" + FormatDateTime("dd-mm", DataINI) + "_a_" + FormatDateTime("dd-mm", DataFIM) + "_(" + partes +
         ").txt";
}

void TGeracaoSped::GerarRegistro0000(IEmpresa& empresa) {
  Log().Info("SPED - Montando dados da Empresa...");
  TBloco_0& bloco = sped_fiscal_->Bloco_0();
  const IEndereco& endereco = empresa.GetEndereco();
  TRegistro0000& r = *bloco.Reg0000();
  r.COD_VER = VersaoLeiautePorData(sped_fiscal_->DT_INI());
  r.COD_FIN = parametros_->CodFinalidade;
  r.NOME = empresa.GetRazaoSocial();
  r.CNPJ = FiltrarCNPJ(empresa.GetCpfCnpj());
  r.CPF = FiltrarCPF(empresa.GetCpfCnpj());
  r.IE = OnlyNumbers(empresa.GetRGIE());
  r.IM = OnlyNumbers(empresa.GetIMunicipal());
  r.UF = endereco.GetUF();
  r.COD_MUN = endereco.GetCodigoIBGE();
  r.SUFRAMA.clear();
  r.IND_PERFIL = IndicadorPerfil(parametros_->Perfil);
  r.IND_ATIV = kIndAtivOutros;

  bloco.Reg0001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  TRegistro0005& r0005 = *bloco.Reg0005();
  r0005.FANTASIA = empresa.GetNomeFantasia();
  r0005.CEP = OnlyNumbers(endereco.GetCEP());
  r0005.END = endereco.GetEndereco();
  r0005.NUM = endereco.GetNumero();
  r0005.COMPL.clear();
  r0005.BAIRRO = endereco.GetBairro();
  r0005.FONE = OnlyNumbers(endereco.GetTelefone());
  r0005.FAX = OnlyNumbers(endereco.GetFax());
  r0005.EMAIL.clear();
}

void TGeracaoSped::GerarRegistro0100(TContador& contador) {
  contador.LerRegistro();
  Log().Info("SPED - Montando dados do Contador...");
  const TEndereco& endereco = contador.Endereco();
  TRegistro0100& r = *sped_fiscal_->Bloco_0().Reg0100();
  r.NOME = contador.Nome;
  r.CPF = FiltrarCPF(contador.CPF);
  r.CRC = contador.CRC;
  r.CNPJ.clear();
  r.CEP = OnlyNumbers(endereco.GetCEP());
  r.END = endereco.GetEndereco();
  r.NUM = endereco.GetNumero();
  r.COMPL = endereco.GetComplemento();
  r.BAIRRO = endereco.GetBairro();
  r.FONE = OnlyNumbers(endereco.GetTelefone());
  r.FAX = OnlyNumbers(endereco.GetFax());
  r.EMAIL = endereco.Email;
  r.COD_MUN = endereco.GetCodigoIBGE();
}

void TGeracaoSped::SalvarArquivo() {
  Log().Info("SPED - Salvando arquivo texto...");
  sped_fiscal_->SalvarArquivoSped();
}

void TGeracaoSped::ZerarTotais() {
  E110 = TTotaisE110{};
  LimparTotaisST();
  cadastros_ = TCadastrosArquivo{};
  c100_atual_ = nullptr;
  aviso_itens_nfce_ = false;
}
