// The rules the guide states field by field and record by record, read from its tables
// (sped_leiaute_tabelas.inc) rather than written one by one: a mandatory field left empty, a text
// longer than its size, a value outside its closed list, a record that stands once standing twice,
// a child without its parent before it, and the records a file or a block cannot go without.
// Parents are the layout of any line and run on the writer's partial test files too; mandatory
// fields and records, sizes, closed lists and occurrence judge the data of a file to be delivered.
#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "sped/check/sped_registros_do_arquivo.h"
#include "sped/check/sped_leiaute_tabelas.h"

namespace sped_check::detail {

namespace {

constexpr size_t kRegistros = std::size(kRegistrosLeiaute);

// Fields whose emptiness had a rule of its own before the tables, kept under that id because the
// agent maps it to the ERP register the value comes from.
struct TRegraPropria {
  std::string_view reg, campo;
  const char* regra;
};
constexpr TRegraPropria kRegrasProprias[] = {
    {"0150", "END", kRegra0150End},
    {"0200", "UNID_INV", kRegra0200Unid},
    {"C170", "UNID", kRegraC170Unid},
};

// Closed lists the guide gives by reference to a table of its technical note rather than as
// "Valores válidos": they judge the field as the guide's own lists do.
struct TListaDeTabela {
  std::string_view reg, campo;
  std::string_view valores;
};
// Table 4.2.1, the item's genre: the chapters of the NCM (01 to 97; 77 is reserved) and 00 for a
// service.
// The states of the apportionments of ICMS-ST and of DIFAL (the table of UF).
constexpr std::string_view kUfs = "AC|AL|AM|AP|BA|CE|DF|ES|GO|MA|MG|MS|MT|PA|PB|PE|PI|PR|RJ|RN|RO|RR|RS|SC|SE|SP|TO";
constexpr TListaDeTabela kListasDeTabelas[] = {
    {"E200", "UF", kUfs},
    {"E300", "UF", kUfs},
    {"0200", "COD_GEN",
     "00|01|02|03|04|05|06|07|08|09|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26|27|28|29|30|31|32|33|34|35|"
     "36|37|38|39|40|41|42|43|44|45|46|47|48|49|50|51|52|53|54|55|56|57|58|59|60|61|62|63|64|65|66|67|68|69|70|71|"
     "72|73|74|75|76|78|79|80|81|82|83|84|85|86|87|88|89|90|91|92|93|94|95|96|97"},
};

// Fields that a rule of their own judges whole, emptiness and size included (registrations,
// municipality codes, access keys): the tables leave them to it, so a fault is told once.
struct TCampoJulgado {
  std::string_view reg, campo;
};
constexpr TCampoJulgado kJulgadosPorOutraRegra[] = {
    {"0000", "CNPJ"},     {"0000", "CPF"},          {"0000", "IE"},      {"0000", "COD_MUN"},
    {"0150", "CNPJ"},     {"0150", "CPF"},          {"0150", "COD_MUN"}, {"C100", "CHV_NFE"},
    {"C500", "CHV_DOCe"}, {"C500", "CHV_DOCe_REF"}, {"D100", "CHV_CTE"}, {"D100", "CHV_CTE_REF"},
};

//! Whether the field of kCamposLeiaute at index is left to a rule of its own; decided once.
bool JulgadoPorOutraRegra(size_t indice_campo) {
  static const std::vector<bool> julgados = [] {
    std::vector<bool> out(std::size(kCamposLeiaute));
    for (const TRegistroLeiaute& r : kRegistrosLeiaute) {
      for (size_t k = 1; k < r.campos; ++k) {
        const std::string_view nome = kCamposLeiaute[r.primeiro + k].nome;
        out[r.primeiro + k] = std::any_of(std::begin(kJulgadosPorOutraRegra), std::end(kJulgadosPorOutraRegra),
                                          [&](const TCampoJulgado& j) { return j.reg == r.reg && j.campo == nome; });
      }
    }
    return out;
  }();
  return julgados[indice_campo];
}

// Documents whose situation leaves most of their mandatory fields empty, as the guide's exceptions
// for cancelled, denied, voided, complementary and special-regime documents say: only the fields
// listed stay mandatory. `dispensa` lists instead fields that stop being mandatory (an NFC-e has no
// participant).
struct TExcecao {
  std::string_view reg;
  std::string_view campo;    // the field whose value triggers the exception
  std::string_view valores;  // "02|03|04|05"
  std::string_view somente;  // the mandatory fields left, "REG|IND_OPER|..."; empty: see dispensa
  std::string_view dispensa;
};
constexpr TExcecao kExcecoes[] = {
    {"C100", "COD_SIT", "02|03|04|05", "REG|IND_OPER|IND_EMIT|COD_MOD|COD_SIT|NUM_DOC", ""},
    {"C100", "COD_SIT", "06|07", "REG|IND_EMIT|COD_PART|COD_MOD|COD_SIT|NUM_DOC|DT_DOC", ""},
    {"C100", "COD_SIT", "08", "REG|IND_OPER|IND_EMIT|COD_PART|COD_MOD|COD_SIT|NUM_DOC|DT_DOC", ""},
    {"C100", "COD_MOD", "65", "", "COD_PART"},
    {"C500", "COD_SIT", "02|03|04|05", "REG|IND_OPER|IND_EMIT|COD_MOD|COD_SIT|NUM_DOC", ""},
    {"C460", "COD_SIT", "02", "REG|COD_MOD|COD_SIT|NUM_DOC", ""},
    {"C800", "COD_SIT", "02|03|04|05", "REG|COD_MOD|COD_SIT|NUM_CFE", ""},
    {"D100", "COD_SIT", "02|03|04|05", "REG|IND_OPER|IND_EMIT|COD_MOD|COD_SIT|NUM_DOC", ""},
    {"D100", "COD_SIT", "06|07", "REG|IND_EMIT|COD_PART|COD_MOD|COD_SIT|NUM_DOC|DT_DOC", ""},
    {"D100", "COD_SIT", "08", "REG|IND_OPER|IND_EMIT|COD_PART|COD_MOD|COD_SIT|NUM_DOC|DT_DOC", ""},
    {"D500", "COD_SIT", "02|03|04|05", "REG|IND_OPER|IND_EMIT|COD_MOD|COD_SIT|NUM_DOC", ""},
    {"1500", "COD_SIT", "06|07|08", "REG|IND_OPER|IND_EMIT|COD_PART|COD_MOD|COD_SIT|SER|SUB|NUM_DOC|DT_DOC", ""},
};

// Fields the guide's table marks mandatory and its field notes let be empty: the PIS and COFINS a
// taxpayer of the EFD-Contribuições leaves out ("Apresentar conteúdo VAZIO").
struct TVazioAdmitido {
  std::string_view reg, campo;
};
constexpr TVazioAdmitido kVaziosAdmitidos[] = {
    {"C800", "VL_PIS_ST"},
    {"C800", "VL_COFINS_ST"},
};

// Values of a closed list the guide withdrew: accepted in the periods before `ate` (yyyymmdd), refused
// from it. The denied documents and the voided numbers (COD_SIT 04, 05 of table 4.1.2) of an NF-e or a
// CT-e are not written from January 2023.
struct TValorDescontinuado {
  std::string_view reg, campo, valores;
  int ate;
  std::string_view motivo;
};
constexpr TValorDescontinuado kValoresDescontinuados[] = {
    {"C100", "COD_SIT", "04|05", 20230101,
     "a tabela 4.1.2 não tem mais as situações 04 (denegado) e 05 (numeração inutilizada) a partir de 01/2023: "
     "o documento denegado e a numeração inutilizada não são escriturados"},
    {"D100", "COD_SIT", "04|05", 20230101,
     "a tabela 4.1.2 não tem mais as situações 04 (denegado) e 05 (numeração inutilizada) a partir de 01/2023: "
     "o documento denegado e a numeração inutilizada não são escriturados"},
};

// Fields the guide makes mandatory only for some documents: the access key of an electronic
// document from April 2012, but for a voided number. A cancelled or denied document's key is
// judged with the rest of its situation (the documents' rule); these rows judge the others.
struct TObrigatorioSe {
  std::string_view reg, campo;
  std::string_view se_campo, valores;   // mandatory when se_campo holds one of valores
  std::string_view e_campo, e_valores;  // and e_campo one of e_valores
  int desde;
};
constexpr TObrigatorioSe kObrigatoriosSe[] = {
    {"C100", "CHV_NFE", "COD_MOD", "55|65", "COD_SIT", "00|01|06|07|08", 20120401},
    {"D100", "CHV_CTE", "COD_MOD", "57|63|67", "COD_SIT", "00|01|06|07|08", 20120401},
};

// Records a file cannot go without, from the first period day `desde` (0: always). `sob` names the
// record each one is due under: a block opening whose IND_MOV is 0 (the block says it has data), a
// parent that must hold one (every E100 its E110), or nothing for the whole file. `campo_0000`
// restricts a row to the file whose 0000 has that field at `valor_0000` (0002 for an industry).
struct TObrigatorio {
  std::string_view reg;
  std::string_view sob;
  int desde;
  std::string_view motivo;
  int campo_0000 = 0;
  std::string_view valor_0000 = {};
};
constexpr TObrigatorio kObrigatorios[] = {
    {"0005", "", 0, "os dados complementares da entidade são obrigatórios"},
    {"0100", "", 0, "os dados do contabilista são obrigatórios"},
    {"0002", "", 20230101, "o estabelecimento industrial (IND_ATIV 0) informa a sua classificação", 14, "0"},
    {"1010", "", 20120101, "o registro de obrigatoriedade do bloco 1 é apresentado por todos"},
    {"E100", "E001", 0, "o período de apuração do ICMS é obrigatório"},
    {"E110", "E100", 0, "cada período de apuração tem a sua apuração do ICMS (E110), mesmo sem movimento"},
    {"E210", "E200", 0, "cada período de apuração do ICMS-ST tem a sua apuração (E210)"},
    {"G110", "G001", 0, "o bloco G com IND_MOV 0 informa o ICMS do CIAP (G110)"},
    {"H005", "H001", 0, "o bloco H com IND_MOV 0 informa o inventário (H005)"},
    {"K010", "K001", 20230101, "o bloco K com IND_MOV 0 informa o tipo de leiaute (K010)"},
    {"K100", "K001", 0, "o bloco K com IND_MOV 0 informa o período de apuração (K100)"},
    // Blocks E and G, as the texts of E001, E300 and E500 say.
    {"E500", "", 0, "o estabelecimento industrial ou equiparado (IND_ATIV 0) apura o IPI (E500)", 14, "0"},
    {"E520", "E500", 0, "cada período de apuração do IPI tem a sua apuração (E520)"},
    {"E310", "E300", 0, "cada período de apuração do DIFAL e do FCP tem a sua apuração (E310)"},
};

// Characters of UTF-8 text: the file's Windows-1252 has one byte per character, so a size counts
// an accented letter once.
size_t Caracteres(std::string_view text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool EmBranco(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string Numero(size_t k) { return (k < 9 ? "0" : "") + std::to_string(k + 1); }

const char* RegraDoVazio(std::string_view reg, std::string_view campo) {
  for (const TRegraPropria& r : kRegrasProprias) {
    if (r.reg == reg && r.campo == campo) return r.regra;
  }
  return kRegraObrigatorio;
}

size_t IndiceDe(const TRegistroLeiaute& registro) { return static_cast<size_t>(&registro - kRegistrosLeiaute); }

//! The field's index in the record's row, or 0 when the record has no such field.
size_t CampoPorNome(const TRegistroLeiaute& registro, std::string_view nome) {
  for (size_t k = 1; k < registro.campos; ++k) {
    if (nome == kCamposLeiaute[registro.primeiro + k].nome) return k;
  }
  return 0;
}

class TVerificadorDeTabelas {
 public:
  TVerificadorDeTabelas(const TLinhas& records, const TCabecalho& header, TColetor& sink, bool arquivo_completo)
      : records_(records), header_(header), sink_(sink), completo_(arquivo_completo) {
    vistos_.fill(0);
    pai_visto_.fill(0);
  }

  void Executar() {
    for (const TRegistro& r : records_) {
      if (r.reg().empty()) continue;
      const TRegistroLeiaute* registro = RegistroDoLeiaute(r.reg());
      if (registro == nullptr) {
        // The writer knows a few records the guide does not list; a partial test file may hold them.
        if (completo_) sink_.Apontar(kRegraLinha, r, "REG", r.reg(), "não é um registro do leiaute");
        continue;
      }
      Situar(*registro, r);
      if (completo_ && r.size() == registro->campos && LinhaDoGuiaVale(*registro, header_)) ChecarCampos(*registro, r);
    }
    if (completo_) {
      ChecarRegistrosObrigatorios();
      ChecarInventarioDeFevereiro();
    }
  }

 private:
  // The record's place: its parent open before it, and how many of it stand where it may stand once.
  void Situar(const TRegistroLeiaute& registro, const TRegistro& r) {
    const size_t index = IndiceDe(registro);
    const int nivel = registro.nivel;
    ++vistos_[index];
    // The writer's partial test files repeat data records to show their forms; the file's frame
    // (0000, the blocks' openings and closings, 9999) is never repeated in any file.
    if ((completo_ || nivel <= 1) && registro.ocorrencia == TOcorrencia::kUmPorArquivo && vistos_[index] == 2) {
      sink_.Apontar(kRegraOcorrencia, r, "", r.reg(), "aparece mais de uma vez no arquivo, e o leiaute admite um só");
    }
    if (nivel >= 2 && nivel < kNiveis) {
      const TRegistroLeiaute* pai = PaiDoLeiaute(registro);
      if (pai != nullptr && abertos_[nivel - 1] != pai) {
        sink_.Apontar(kRegraHierarquia, r, "", r.reg(),
                 std::string("sem o registro pai ") + pai->reg + " antes dele (um registro filho segue o seu pai)");
      } else if (pai != nullptr && completo_ && registro.ocorrencia == TOcorrencia::kUmPorPai &&
                 linhas_[nivel - 1] != 0) {
        const long long linha_pai = linhas_[nivel - 1];
        if (pai_visto_[index] == linha_pai) {
          sink_.Apontar(kRegraOcorrencia, r, "", r.reg(),
                   std::string("aparece mais de uma vez sob o mesmo ") + pai->reg + " (linha " +
                       std::to_string(linha_pai) + "), e o leiaute admite um só");
        }
        pai_visto_[index] = linha_pai;
      }
    }
    // Under one parent, records follow the guide's order (C170 before C190, 0150 before 0200).
    if (nivel >= 0 && nivel < kNiveis && abertos_[nivel] != nullptr && IndiceDe(*abertos_[nivel]) > index) {
      sink_.Apontar(kRegraHierarquia, r, "", r.reg(),
               std::string("depois do ") + abertos_[nivel]->reg + ", e o leiaute o põe antes (ordem dos registros)");
    }
    if (nivel >= 0 && nivel < kNiveis) {
      abertos_[nivel] = &registro;
      linhas_[nivel] = r.linha;
      direcoes_[nivel] = SentidoDe(registro, r, nivel);
      for (int k = nivel + 1; k < kNiveis; ++k) {
        abertos_[k] = nullptr;
        linhas_[k] = 0;
      }
    }
  }

  // Entries and exits have their own mandatory fields: the document's IND_OPER says which, and its
  // children follow it. '?' when no record above says.
  char SentidoDe(const TRegistroLeiaute& registro, const TRegistro& r, int nivel) const {
    if (registro.campos > 1 && std::string_view(kCamposLeiaute[registro.primeiro + 1].nome) == "IND_OPER") {
      const std::string& ind = r.at(1);
      return ind == "0" ? 'E' : ind == "1" ? 'S' : '?';
    }
    return nivel > 0 ? direcoes_[nivel - 1] : '?';
  }

  bool Obrigatorio(const TRegistroLeiaute& registro, const TCampoLeiaute& campo, const TRegistro& r, int nivel) const {
    const char direcao = nivel >= 0 && nivel < kNiveis ? direcoes_[nivel] : '?';
    const bool obrigatorio = direcao == 'E'   ? campo.entrada == 'O'
                             : direcao == 'S' ? campo.saida == 'O'
                                              : campo.entrada == 'O' && campo.saida == 'O';
    if (!obrigatorio) return false;
    for (const TVazioAdmitido& v : kVaziosAdmitidos) {
      if (v.reg == registro.reg && v.campo == campo.nome) return false;
    }
    for (const TExcecao& e : kExcecoes) {
      if (e.reg != registro.reg) continue;
      const size_t k = CampoPorNome(registro, e.campo);
      if (k == 0 || !NaLista(e.valores, r.at(k))) continue;
      if (!e.somente.empty() && !NaLista(e.somente, campo.nome)) return false;
      if (!e.dispensa.empty() && NaLista(e.dispensa, campo.nome)) return false;
    }
    return true;
  }

  void ChecarCamposCondicionais(const TRegistroLeiaute& registro, const TRegistro& r) {
    for (const TObrigatorioSe& o : kObrigatoriosSe) {
      if (o.reg != registro.reg || header_.dt_ini < o.desde) continue;
      const size_t k = CampoPorNome(registro, o.campo);
      const size_t se = CampoPorNome(registro, o.se_campo), e = CampoPorNome(registro, o.e_campo);
      if (k == 0 || se == 0 || e == 0 || !EmBranco(r.at(k))) continue;
      if (!NaLista(o.valores, r.at(se)) || !NaLista(o.e_valores, r.at(e))) continue;
      sink_.Apontar(kRegraObrigatorio, r, std::string(o.campo), r.at(k),
               "sem " + std::string(o.campo) + " (campo " + Numero(k) + "), obrigatório para " +
                   std::string(o.se_campo) + " " + r.at(se));
    }
  }

  void ChecarCampos(const TRegistroLeiaute& registro, const TRegistro& r) {
    ChecarCamposCondicionais(registro, r);
    for (size_t k = 1; k < registro.campos; ++k) {
      const TCampoLeiaute& campo = kCamposLeiaute[registro.primeiro + k];
      const std::string& valor = r.at(k);
      if (JulgadoPorOutraRegra(registro.primeiro + k)) continue;
      if (valor.empty() || EmBranco(valor)) {
        if (Obrigatorio(registro, campo, r, registro.nivel)) {
          sink_.Apontar(RegraDoVazio(registro.reg, campo.nome), r, campo.nome, valor,
                   std::string("sem ") + campo.nome + " (campo " + Numero(k) + "), de preenchimento obrigatório");
        }
        continue;
      }
      const size_t tamanho = Caracteres(valor);  // the UTF-8 of the file's Windows-1252 text
      if (campo.tamanho > 0 && (campo.exato ? tamanho != campo.tamanho : tamanho > campo.tamanho)) {
        sink_.Apontar(kRegraTamanho, r, campo.nome, valor,
                 std::string(campo.nome) + " com " + std::to_string(tamanho) + " caracteres, e o leiaute pede " +
                     (campo.exato ? "exatamente " : "no máximo ") + std::to_string(campo.tamanho));
      }
      ChecarValorRetirado(registro, campo, r, valor);
      const std::vector<std::string_view>& valores = ValoresDoCampo(campo);
      if (!valores.empty() && std::find(valores.begin(), valores.end(), valor) == valores.end()) {
        // A list as long as a code table is named, not spelt out.
        std::string lista;
        for (std::string_view v : valores) lista += (lista.empty() ? "" : ", ") + std::string(v);
        if (valores.size() > 12) lista = "os da tabela do campo";
        sink_.Apontar(kRegraValores, r, campo.nome, valor,
                 std::string(campo.nome) + " " + valor + " fora dos valores válidos (" + lista + ")");
      }
    }
  }

  void ChecarValorRetirado(const TRegistroLeiaute& registro, const TCampoLeiaute& campo, const TRegistro& r,
                           const std::string& valor) {
    for (const TValorDescontinuado& d : kValoresDescontinuados) {
      if (d.reg != registro.reg || d.campo != campo.nome || header_.dt_ini < d.ate || !NaLista(d.valores, valor)) {
        continue;
      }
      const int mes = d.ate / 100 % 100;
      sink_.Apontar(kRegraValores, r, campo.nome, valor,
               std::string(campo.nome) + " " + valor + " num arquivo de período a partir de " + (mes < 10 ? "0" : "") +
                   std::to_string(mes) + "/" + std::to_string(d.ate / 10000) + ": " + std::string(d.motivo));
    }
  }

  bool ValeParaOArquivo(const TObrigatorio& o) const {
    if (o.desde != 0 && header_.dt_ini < o.desde) return false;
    if (o.campo_0000 == 0) return true;
    return header_.r0000 != nullptr && header_.r0000->at(static_cast<size_t>(o.campo_0000)) == o.valor_0000;
  }

  void ChecarRegistrosObrigatorios() {
    if (header_.r0000 == nullptr) return;  // a file without its header is refused for that alone
    for (const TObrigatorio& o : kObrigatorios) {
      if (!ValeParaOArquivo(o)) continue;
      const TRegistroLeiaute* registro = RegistroDoLeiaute(o.reg);
      if (registro == nullptr) continue;
      if (o.sob.empty()) {
        if (vistos_[IndiceDe(*registro)] == 0) {
          sink_.NoArquivo(kRegraRegistroObrigatorio, std::string(o.reg),
                     "falta o registro " + std::string(o.reg) + ": " + std::string(o.motivo));
        }
        continue;
      }
      ChecarSob(o, *registro);
    }
  }

  // The inventory of 31 December goes in February's file at the latest (repeated there when an
  // earlier month gave it); the validator only warns when February's file lacks it.
  void ChecarInventarioDeFevereiro() {
    if (header_.dt_ini / 100 % 100 != 2) return;
    const std::string dezembro = "3112" + std::to_string(header_.dt_ini / 10000 - 1);
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "H005" && r.at(1) == dezembro && r.at(3) == "01") return;
    }
    sink_.NoArquivo(kRegraInventarioFevereiro, "H005",
               "o arquivo de fevereiro não tem o H005 do inventário de " + dezembro.substr(0, 2) + "/" +
                   dezembro.substr(2, 2) + "/" + dezembro.substr(4) + " com MOT_INV 01");
  }

  // Each record `sob` (with IND_MOV 0 when it opens a block) has at least one `reg` before the next
  // record of its level or above.
  void ChecarSob(const TObrigatorio& o, const TRegistroLeiaute& filho) {
    const TRegistroLeiaute* pai = RegistroDoLeiaute(o.sob);
    if (pai == nullptr) return;
    const bool abertura = pai->nivel == 1;
    for (size_t i = 0; i < records_.size(); ++i) {
      const TRegistro& r = records_[i];
      if (r.reg() != o.sob || (abertura && r.at(1) != "0")) continue;
      bool achou = false;
      for (size_t j = i + 1; j < records_.size() && !achou; ++j) {
        const TRegistroLeiaute* outro = RegistroDoLeiaute(records_[j].reg());
        if (outro == nullptr) continue;
        if (outro == &filho) achou = true;
        if (outro->nivel <= pai->nivel) break;
      }
      if (!achou) {
        sink_.Apontar(kRegraRegistroObrigatorio, r, "", std::string(o.reg),
                 "sem o registro " + std::string(o.reg) + ": " + std::string(o.motivo));
      }
    }
  }

  static constexpr int kNiveis = 8;
  const TLinhas& records_;
  const TCabecalho& header_;
  TColetor& sink_;
  const bool completo_;
  std::array<int, kRegistros> vistos_;                     // lines of each record so far
  std::array<long long, kRegistros> pai_visto_;            // the line of the parent under which each was last seen
  std::array<const TRegistroLeiaute*, kNiveis> abertos_{};  // the record open at each level
  std::array<long long, kNiveis> linhas_{};  // the line of the record open at each level, 0 for none
  std::array<char, kNiveis> direcoes_{};  // 'E' entry, 'S' exit, '?' not said, by level
};

}  // namespace

const TRegistroLeiaute* RegistroDoLeiaute(std::string_view reg) {
  static const std::unordered_map<std::string_view, const TRegistroLeiaute*> por_codigo = [] {
    std::unordered_map<std::string_view, const TRegistroLeiaute*> m;
    for (const TRegistroLeiaute& r : kRegistrosLeiaute) m.emplace(r.reg, &r);
    return m;
  }();
  const auto it = por_codigo.find(reg);
  return it == por_codigo.end() ? nullptr : it->second;
}

const TRegistroLeiaute* PaiDoLeiaute(const TRegistroLeiaute& registro) {
  static const std::array<const TRegistroLeiaute*, kRegistros> pais = [] {
    std::array<const TRegistroLeiaute*, kRegistros> p{};
    for (size_t i = 0; i < kRegistros; ++i) {
      const int nivel = kRegistrosLeiaute[i].nivel;
      if (nivel < 2) continue;
      for (size_t j = i; j-- > 0;) {
        if (kRegistrosLeiaute[j].reg[0] != kRegistrosLeiaute[i].reg[0]) break;
        if (kRegistrosLeiaute[j].nivel == nivel - 1) {
          p[i] = &kRegistrosLeiaute[j];
          break;
        }
      }
    }
    return p;
  }();
  return pais[IndiceDe(registro)];
}

const std::vector<std::string_view>& ValoresDoCampo(const TCampoLeiaute& campo) {
  static const std::vector<std::vector<std::string_view>> listas = [] {
    std::vector<std::string_view> textos(std::size(kCamposLeiaute));
    for (size_t i = 0; i < textos.size(); ++i) {
      if (kCamposLeiaute[i].valores != nullptr) textos[i] = kCamposLeiaute[i].valores;
    }
    for (const TListaDeTabela& t : kListasDeTabelas) {
      const TRegistroLeiaute* r = RegistroDoLeiaute(t.reg);
      const size_t k = r == nullptr ? 0 : CampoPorNome(*r, t.campo);
      if (k != 0) textos[r->primeiro + k] = t.valores;
    }
    std::vector<std::vector<std::string_view>> out(std::size(kCamposLeiaute));
    for (size_t i = 0; i < out.size(); ++i) {
      if (textos[i].empty()) continue;
      out[i] = ValoresDaLista(textos[i]);
    }
    return out;
  }();
  return listas[static_cast<size_t>(&campo - kCamposLeiaute)];
}

void ChecarTabelas(const TLinhas& records, const TCabecalho& header, TColetor& sink, bool arquivo_completo) {
  TVerificadorDeTabelas(records, header, sink, arquivo_completo).Executar();
}

}  // namespace sped_check::detail
