#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

#include "fiscal/leiaute_efd.h"
#include "sped/check/sped_registros_do_arquivo.h"
#include "sped/check/sped_leiaute_tabelas.h"

namespace sped_check::detail {

namespace {

int OrdemDoBloco(char block) {
  for (size_t i = 0; i < std::size(kBlocosEFD); ++i) {
    if (kBlocosEFD[i].letra == block) return static_cast<int>(i);
  }
  return -1;
}

// Fields of each record, its code included, where the guide's table cannot give them: records
// whose field table its text garbles or lacks (C191, C591), each count checked by hand against the
// layout. Every other record's count is its guide row's, or CamposPorVersao's where it changed.
struct TContagemDeCampos {
  const char* reg;
  size_t fields;
};
constexpr TContagemDeCampos kFixedFields[] = {
    {"C191", 4}, {"C591", 3}, {"D690", 11}, {"K270", 8}, {"1110", 10}, {"1800", 10},
};

// Forms of the records the guide's table does not serve, written by hand from the layout: those
// whose guide text the generator cannot read whole (D100, C500, E313, ...), those newer than the
// guide (1310 of 2026) and the older forms of records whose fields changed with the version. C text,
// N digits, J a CNPJ (digits, and capital letters in an alphanumeric one), K an access key
// (likewise, since the key holds its emitter's CNPJ), D a ddmmyyyy date, 0 to 8 a number with a
// decimal comma and at most that many decimals. An empty field always passes (optional fields).
// Only records whose older forms are a prefix of the current one are listed, so a shorter line is
// checked field by field as far as it goes.
struct TFormasDosCampos {
  const char* reg;
  const char* forms;
};
constexpr TFormasDosCampos kFormasForaDaTabela[] = {
    {"0200", "CCCCCNCCNC2N"}, {"0220", "C6C"}, {"G130", "CCCCNNDC"}, {"G140", "NC5C2222"}, {"H005", "D2C"},
    {"H010", "CC362CCCC2"}, {"K220", "DCC66"}, {"K270", "DDCC66C"}, {"1110", "CCCNDNN3C"},
    {"1310", "C33333333N"}, {"1391", "D22222222222222CCN2222"}, {"1800", "222622222"},
    {"C113", "NNCCCNNDN"}, {"C170", "NCC5C22NNNC222222NCC222N24342N24342C2"}, {"C191", "222"},
    {"C176", "CNCDC333NN222323NNNCCNNCC2"}, {"C500", "NNCCNCCNNDD2222222222C22NNKNKNNCNCCNN22"}, {"C591", "22"},
    {"D100", "CCCCNCCNKDDNK22C2222CCNN"}, {"D690", "NN2222222C"}, {"D700", "CCCCNCNDD22222222C22NNNCNCCNNN2"},
    {"D750", "CCDNN22222222222"}, {"E116", "C2DCCCCCN"}, {"E240", "CCCCNDC2N"}, {"E250", "C2DCCCCCN"},
    {"E310", "N222222222222222222222"},
};
// Quantities of block K had three decimals before layout "013" (stock balances and their
// corrections keep three in every layout).
constexpr TFormasDosCampos kFieldFormsBefore013[] = {
    {"K210", "DDCC3"}, {"K215", "C3"}, {"K220", "DCC33"}, {"K230", "DDCC3"}, {"K235", "DC3C"},
    {"K250", "DC3"}, {"K255", "DC3C"}, {"K260", "CCD3D3"}, {"K265", "C33"}, {"K270", "DDCC33C"},
    {"K275", "C33C"}, {"K291", "C3"}, {"K292", "C3"}, {"K301", "C3"}, {"K302", "C3"},
};
// G110 and G125 took their present form in layout "004", and E113 had its key after DT_DOC in
// "003"; the forms of "003" are not checked.
constexpr TFormasDosCampos kFieldFormsFrom004[] = {
    {"G110", "DD2222822"}, {"G125", "CDC2222N2"}, {"E113", "CCCCNDC2N"}};

// Fields of the records whose form follows the period or the version (0 when not checked here).
size_t CamposPorVersao(std::string_view reg, const TCabecalho& h) {
  if (reg == "0200") return h.dt_ini >= 20170101 ? 13 : 12;  // COD_CEST
  if (reg == "0220") return h.cod_ver >= 16 ? 4 : 3;          // COD_BARRA
  if (reg == "G110" || reg == "G125") return h.cod_ver >= 4 ? 10 : 0;
  if (reg == "G130") return h.cod_ver >= 14 ? 9 : 8;          // NUM_DA
  if (reg == "G140") return h.cod_ver >= 14 ? 9 : 3;          // quantities and applied ICMS
  // MOT_INV from July 2012; before layout "005" the writer follows the profile, not checked here.
  if (reg == "H005") return h.cod_ver >= 5 ? (h.dt_fin >= 20120701 ? 4 : 3) : 0;
  if (reg == "H010") return h.dt_ini >= 20150101 ? 11 : 10;   // VL_ITEM_IR
  if (reg == "K220") return h.dt_ini >= 20180101 ? 6 : 5;     // QTD_DEST
  // The indicators of Pernambuco's GIAF, then that of ICMS-ST refunds and complements.
  if (reg == "1010") return h.cod_ver >= 14 ? 14 : h.cod_ver >= 13 ? 13 : 10;
  if (reg == "1310") return h.dt_ini >= 20260101 ? 11 : 10;
  if (reg == "1391") return h.cod_ver >= 18 ? 23 : h.cod_ver >= 14 ? 20 : 17;  // residues
  if (reg == "C113") return h.cod_ver >= 11 ? 10 : 9;         // CHV_DOCe
  if (reg == "C170") return h.cod_ver >= 13 ? 38 : 37;        // VL_ABAT_NT
  if (reg == "C176") return h.dt_ini < 20170101 ? 9 : h.cod_ver >= 13 ? 27 : 26;
  if (reg == "C177") return h.cod_ver >= 13 ? 2 : 3;          // the IPI seal, then COD_INF_ITEM
  if (reg == "C500") return h.cod_ver >= 16 ? 40 : h.cod_ver >= 14 ? 33 : 27;
  if (reg == "D100") return h.dt_ini >= 20180101 ? 25 : 23;   // COD_MUN_ORIG, COD_MUN_DEST
  if (reg == "D700") return h.cod_ver >= 19 ? 32 : 31;        // DED
  if (reg == "D750") return h.cod_ver >= 19 ? 17 : 16;        // DED
  if (reg == "E113") return h.cod_ver == 3 ? 10 : h.dt_ini >= 20170101 ? 10 : 9;  // CHV_DOCe
  if (reg == "E116" || reg == "E250") return h.cod_ver >= 4 ? 10 : 9;  // MES_REF
  if (reg == "E240") return h.cod_ver >= 5 ? 10 : 9;          // CHV_DOCe
  if (reg == "E310") return h.dt_fin >= 20170101 ? 22 : 14;   // the poverty fund's own apportionment
  return 0;
}

// Digits, or capital letters too: the twelve base positions of an alphanumeric CNPJ.
bool SoDigitosOuMaiusculas(std::string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

bool CampoTemForma(std::string_view value, char form) {
  if (value.empty() || form == 'C') return true;
  if (form == 'N') return SoDigitos(value);
  if (form == 'J' || form == 'K') return SoDigitosOuMaiusculas(value);
  if (form == 'D') return DataNumerica(value) != 0;
  const size_t max_decimals = static_cast<size_t>(form - '0');
  const std::string_view digits = value.front() == '-' ? value.substr(1) : value;
  const size_t comma = digits.find(',');
  if (comma == std::string_view::npos) return SoDigitos(digits);
  const std::string_view decimals = digits.substr(comma + 1);
  return max_decimals > 0 && SoDigitos(digits.substr(0, comma)) && SoDigitos(decimals) &&
         decimals.size() <= max_decimals;
}

// The record code of a line as the layout reads it, even for a line that is otherwise malformed.
std::string_view CodigoDe(const TRegistro& r) {
  return r.texto.size() >= 5 ? std::string_view(r.texto).substr(1, 4) : std::string_view();
}
// A blank or short line belongs to no block; it is reported by the line shapes.
char BlocoDe(const TRegistro& r) { return r.texto.size() > 1 ? r.texto[1] : '\0'; }

int CampoInteiro(const TRegistro& r, size_t index) {
  const std::string& value = r.at(index);
  if (!SoDigitos(value) || value.size() > 9) return -1;
  return std::stoi(value);
}

class TVerificadorDeLeiaute {
 public:
  TVerificadorDeLeiaute(const TLinhas& records, TCabecalho& header, TColetor& sink)
      : records_(records), header_(header), sink_(sink) {}

  void Executar() {
    ChecarFormaDasLinhas();
    LerCabecalho();
    ChecarContagemDeCampos();
    ChecarFormasDosCampos();
    ChecarBlocos();
    ChecarPresencaDosBlocos();
    Checar9900();
    Checar9999();
  }

 private:
  void ChecarFormaDasLinhas() {
    for (const TRegistro& r : records_) {
      const std::string_view line = r.texto;
      if (line.size() < 7 || line.front() != '|' || line.back() != '|' || line[5] != '|') {
        sink_.Apontar(kRegraLinha, r, "", std::string(line), "não tem a forma |REG|...|");
        continue;
      }
      if (OrdemDoBloco(line[1]) < 0) sink_.Apontar(kRegraLinha, r, "", std::string(line), "de bloco desconhecido");
      ++counts_[std::string(CodigoDe(r))];
    }
  }

  void LerCabecalho() {
    const TRegistro& first = records_.front();
    if (first.reg() != "0000" || first.size() < 5) return;
    header_.r0000 = &first;
    if (first.at(1).size() == 3 && SoDigitos(first.at(1))) header_.cod_ver = std::stoi(first.at(1));
    header_.dt_ini = DataNumerica(first.at(3));
    header_.dt_fin = DataNumerica(first.at(4));
    if (header_.cod_ver < 1) {
      sink_.Apontar(kRegraCodVer, first, "COD_VER", first.at(1), "com COD_VER inválido: " + first.at(1));
    }
    if (header_.dt_ini == 0 || header_.dt_fin == 0 || header_.dt_fin < header_.dt_ini) {
      sink_.Apontar(kRegraPeriodo, first, "DT_INI", first.at(3) + " " + first.at(4),
               "com datas inválidas: " + first.at(3) + " " + first.at(4));
    } else if (header_.dt_fin / 100 != header_.dt_ini / 100) {
      // A file covers one month at most: the validator checks DT_FIN in DT_INI's month and year.
      sink_.Apontar(kRegraPeriodo, first, "DT_FIN", first.at(4),
               "com DT_FIN " + first.at(4) + " fora do mês de DT_INI " + first.at(3));
    }
  }

  void ChecarContagemDeCampos() {
    for (const TRegistro& r : records_) {
      if (r.reg().empty()) continue;
      const size_t expected = CamposNoLeiaute(r.reg(), header_);
      if (expected == 0 || r.size() == expected) continue;
      sink_.Apontar(kRegraCampos, r, "", std::to_string(r.size()),
               "tem " + std::to_string(r.size()) + " campos e o leiaute pede " + std::to_string(expected));
    }
  }

  void ChecarFormasDosCampos() {
    for (const TRegistro& r : records_) {
      if (r.reg().empty()) continue;
      const std::string_view forms = FormasDosCampos(r.reg(), header_);
      for (size_t k = 1; k < r.size() && k <= forms.size(); ++k) {
        const char form = forms[k - 1];
        if (CampoTemForma(r.at(k), form)) continue;
        // A form older than the guide's keeps its fields' places: the names hold up to its last field.
        const std::string field = NomeNoGuia(r.reg(), k);
        const std::string wanted = form == 'N'   ? "só dígitos"
                                   : form == 'J' ? "um CNPJ"
                                   : form == 'K' ? "uma chave de acesso"
                                   : form == 'D' ? "uma data ddmmyyyy"
                                                 : std::string("um número com até ") + form + " decimais";
        sink_.Apontar(kRegraFormato, r, field, r.at(k), field + " (" + r.at(k) + ") deveria ser " + wanted);
      }
    }
  }

  // Every block of the period's layout is there, and none that the layout does not have yet.
  void ChecarPresencaDosBlocos() {
    if (header_.dt_ini == 0) return;
    for (const TBlocoEFD& b : kBlocosEFD) {
      const char block = b.letra;
      const bool present = counts_.count(std::string(1, block) + "001") != 0;
      const int required = BlocoNoLeiauteEFD(block, header_.dt_ini);
      if (required == 1 && !present) sink_.NoArquivo(kRegraBlocos, std::string("falta o bloco ") + block);
      if (required == 0 && present) {
        sink_.NoArquivo(kRegraBlocos, std::string("bloco ") + block + " não existe no leiaute do período");
      }
    }
  }

  void ChecarBlocos() {
    if (records_.front().reg() != "0000") {
      sink_.Apontar(kRegraBlocos, records_.front(), "", "", "a primeira linha não é 0000");
    }
    int last_rank = -1;
    size_t i = 0;
    const size_t n = records_.size();
    while (i < n) {
      const char block = BlocoDe(records_[i]);
      const int rank = OrdemDoBloco(block);
      if (rank <= last_rank) {
        sink_.Apontar(kRegraBlocos, records_[i], "", "", std::string("bloco ") + block + " fora de ordem ou repetido");
      }
      last_rank = rank;
      size_t end = i;
      while (end < n && BlocoDe(records_[end]) == block) ++end;
      ChecarUmBloco(block, i, end);
      i = end;
    }
  }

  void ChecarUmBloco(char block, size_t begin, size_t end) {
    const std::string prefix(1, block);
    const std::string open = prefix + "001";
    const std::string close = prefix + "990";
    size_t first = begin;
    if (block == '0') ++first;  // 0000 precedes 0001
    if (first >= end || CodigoDe(records_[first]) != open) {
      sink_.Apontar(kRegraBlocos, records_[std::min(first, end - 1)], "", "", "bloco " + prefix + " não abre com " + open);
    } else {
      ChecarIndicadorDeMovimento(block, first, begin, end);
    }
    size_t last = end - 1;
    if (block == '9') {
      if (CodigoDe(records_[last]) != "9999") sink_.NoArquivo(kRegraBlocos, "o arquivo não termina com 9999");
      if (last == begin) return;
      --last;
    }
    if (CodigoDe(records_[last]) != close) {
      sink_.Apontar(kRegraBlocos, records_[last], "", "", "bloco " + prefix + " não fecha com " + close);
      return;
    }
    const int declared = CampoInteiro(records_[last], 1);
    const int real = static_cast<int>(end - begin);
    if (declared != real) {
      sink_.Apontar(kRegraContagem, records_[last], "QTD_LIN_" + prefix, records_[last].at(1),
               "declara " + std::to_string(declared) + " linhas e o bloco tem " + std::to_string(real));
    }
    for (size_t k = begin; k < end; ++k) {
      const std::string_view reg = CodigoDe(records_[k]);
      if ((reg == open || reg == close) && k != first && k != last) {
        sink_.Apontar(kRegraBlocos, records_[k], "", "", "repetido");
      }
    }
  }

  // IND_MOV 1 says the block has nothing between its opening and closing lines (block 0 keeps its
  // 0000 and the establishment class 0002); block 9 always has its 9900 lines.
  void ChecarIndicadorDeMovimento(char block, size_t open, size_t begin, size_t end) {
    const TRegistro& r = records_[open];
    const std::string& ind_mov = r.at(1);
    if (ind_mov != "0" && ind_mov != "1") {
      sink_.Apontar(kRegraBlocos, r, "IND_MOV", ind_mov, "com IND_MOV inválido: " + ind_mov);
      return;
    }
    if (block == '9' && ind_mov != "0") sink_.Apontar(kRegraBlocos, r, "IND_MOV", ind_mov, "deve ter IND_MOV 0");
    if (ind_mov != "1") return;
    const std::string close = std::string(1, block) + "990";
    for (size_t k = begin; k < end; ++k) {
      const std::string_view reg = CodigoDe(records_[k]);
      if (k == open || reg == close || (block == '0' && (reg == "0000" || reg == "0002"))) continue;
      sink_.Apontar(kRegraBlocos, r, "IND_MOV", ind_mov, "declara IND_MOV 1 e o bloco tem " + std::string(reg));
    }
  }

  void Checar9900() {
    std::map<std::string, int> declared;
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() != "9900") continue;
      if (r.size() != 3 || r.at(1).size() != 4 || CampoInteiro(r, 2) < 0) {
        sink_.Apontar(kRegra9900, r, "", std::string(r.texto), "malformado: " + std::string(r.texto));
        continue;
      }
      if (declared.count(r.at(1))) sink_.Apontar(kRegra9900, r, "REG_BLC", r.at(1), "repetido para " + r.at(1));
      declared[r.at(1)] = CampoInteiro(r, 2);
      lines_9900_[r.at(1)] = &r;
    }
    for (const auto& [reg, count] : counts_) {
      auto it = declared.find(reg);
      if (it == declared.end()) {
        sink_.NoArquivo(kRegra9900, "falta o 9900 de " + reg);
      } else if (it->second != count) {
        sink_.Apontar(kRegra9900, *lines_9900_[reg], "QTD_REG_BLC", std::to_string(it->second),
                 "de " + reg + " declara " + std::to_string(it->second) + " e o arquivo tem " + std::to_string(count));
      }
    }
    for (const auto& [reg, count] : declared) {
      if (!counts_.count(reg)) {
        sink_.Apontar(kRegra9900, *lines_9900_[reg], "REG_BLC", reg, "de " + reg + " sem nenhuma linha " + reg);
      }
    }
  }

  void Checar9999() {
    const TRegistro* only = nullptr;
    int rows = 0;
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "9999") {
        only = &r;
        ++rows;
      }
    }
    if (rows != 1) {
      sink_.NoArquivo(kRegraContagem, "o arquivo deve ter exatamente um 9999");
      return;
    }
    const int declared = CampoInteiro(*only, 1);
    if (declared != static_cast<int>(records_.size())) {
      sink_.Apontar(kRegraContagem, *only, "QTD_LIN", only->at(1),
               "declara " + std::to_string(declared) + " linhas e o arquivo tem " + std::to_string(records_.size()));
    }
  }

  const TLinhas& records_;
  TCabecalho& header_;
  TColetor& sink_;
  std::map<std::string, int> counts_;  // lines per record code, of the lines with the |REG| form
  std::map<std::string, const TRegistro*> lines_9900_;
};

}  // namespace

size_t CamposNoLeiaute(std::string_view reg, const TCabecalho& h) {
  static const std::unordered_map<std::string_view, size_t> fixed = [] {
    std::unordered_map<std::string_view, size_t> m;
    for (const TContagemDeCampos& fc : kFixedFields) m[fc.reg] = fc.fields;
    return m;
  }();
  const auto it = fixed.find(reg);
  if (it != fixed.end()) return it->second;
  if (const size_t by_version = CamposPorVersao(reg, h); by_version != 0) return by_version;
  // A record whose form changed, in a version the checker does not count, stays uncounted.
  static const TCabecalho latest{.cod_ver = 99, .dt_ini = 99991201, .dt_fin = 99991231};
  if (CamposPorVersao(reg, latest) != 0) return 0;
  const TRegistroLeiaute* registro = RegistroDoLeiaute(reg);
  return registro != nullptr && registro->campos > 1 ? registro->campos : 0;
}

namespace {

// Versions in which a record had the guide's number of fields in another order.
struct TOutraOrdem {
  std::string_view reg;
  int cod_ver;
};
constexpr TOutraOrdem kOutraOrdem[] = {{"E113", 3}};  // CHV_DOCe after DT_DOC

}  // namespace

bool LinhaDoGuiaVale(const TRegistroLeiaute& registro, const TCabecalho& h) {
  for (const TOutraOrdem& o : kOutraOrdem) {
    if (o.reg == registro.reg && o.cod_ver == h.cod_ver) return false;
  }
  return registro.campos > 1 && CamposNoLeiaute(registro.reg, h) == registro.campos;
}

namespace {

// The form of a field of the guide's table: a date is a numeric field of eight named DT_; a CNPJ and
// an access key may hold capitals since the alphanumeric CNPJ.
char FormaDo(const TCampoLeiaute& campo) {
  const std::string_view nome = campo.nome;
  if (campo.tipo != 'N') return 'C';
  if (campo.decimais >= 0) return static_cast<char>('0' + std::min<int>(campo.decimais, 8));
  if (nome.substr(0, 3) == "DT_" && campo.tamanho == 8) return 'D';
  if (nome.find("CNPJ") != std::string_view::npos) return 'J';
  if (nome.substr(0, 4) == "CHV_") return 'K';
  return 'N';
}

}  // namespace

std::string_view FormasDosCampos(std::string_view reg, const TCabecalho& h) {
  using TFormasPorRegistro = std::unordered_map<std::string_view, std::string_view>;
  static const TFormasPorRegistro by_hand = [] {
    TFormasPorRegistro m;
    for (const TFormasDosCampos& ff : kFormasForaDaTabela) m[ff.reg] = ff.forms;
    return m;
  }();
  // Built once from the guide's table: the forms of the fields after REG, by record.
  static const std::vector<std::string> from_table = [] {
    std::vector<std::string> out(std::size(kRegistrosLeiaute));
    for (size_t i = 0; i < out.size(); ++i) {
      const TRegistroLeiaute& r = kRegistrosLeiaute[i];
      for (size_t k = 1; k < r.campos; ++k) out[i] += FormaDo(kCamposLeiaute[r.primeiro + k]);
    }
    return out;
  }();
  if (h.cod_ver >= 4) {
    for (const TFormasDosCampos& ff : kFieldFormsFrom004) {
      if (reg == ff.reg) return ff.forms;
    }
  }
  if (h.cod_ver < 13) {
    for (const TFormasDosCampos& ff : kFieldFormsBefore013) {
      if (reg == ff.reg) return ff.forms;
    }
  }
  const TRegistroLeiaute* registro = RegistroDoLeiaute(reg);
  if (registro != nullptr && LinhaDoGuiaVale(*registro, h)) {
    return from_table[static_cast<size_t>(registro - kRegistrosLeiaute)];
  }
  auto it = by_hand.find(reg);
  return it == by_hand.end() ? std::string_view() : it->second;
}

void ChecarLeiaute(const TLinhas& records, TCabecalho& header, TColetor& sink) {
  TVerificadorDeLeiaute(records, header, sink).Executar();
}

}  // namespace sped_check::detail
