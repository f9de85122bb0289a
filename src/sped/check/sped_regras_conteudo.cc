// The contents of single records that the tax validator refuses although the line has its form:
// the layout version of the period, the company's and participants' registrations (a participant's
// IE by the state of its municipality) and municipality codes, units and addresses left empty,
// access keys missing or not the document's, entry dates before the issue, a utility's bill whose
// value is not its parts, negative amounts and documents dated after the period.
#include <algorithm>
#include <string_view>

#include "fiscal/dfx_validador.h"
#include "fiscal/leiaute_efd.h"
#include "fiscal/municipios_ibge.h"
#include "foundation/text.h"
#include "sped/check/sped_familias_de_regras.h"
#include "sped/check/sped_registros_do_arquivo.h"

namespace sped_check::detail {

namespace {

// The first two digits of the IBGE code of every municipality of a state.
struct TUfIbge {
  std::string_view uf;
  std::string_view codigo;
};
constexpr TUfIbge kUfsIbge[] = {
    {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
    {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
    {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
    {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"},
};

// Where a document record keeps what its access key repeats, by field index (0 when it has none:
// field 0 is the record's code, never an indicator's value). The key's CNPJ root and state are the
// company's only in its own documents: a third party's key may carry a branch of the participant,
// the tax office of an NF-e avulsa, or the emitter's state in an interstate purchase or freight.
// A referenced document (C113, E113) is checked only for its check digit, series and number.
struct TDocumentoComChave {
  std::string_view reg;
  size_t ind_emit, cod_mod, ser, num_doc;
  size_t chave;      // the document's own key
  size_t chave_ref;  // a key it refers to: only its check digit is the document's business
  std::string_view chave_name, chave_ref_name;
};
constexpr TDocumentoComChave kKeyedDocuments[] = {
    {"C100", 2, 4, 6, 7, 8, 0, "CHV_NFE", ""},
    {"C500", 2, 4, 6, 9, 27, 29, "CHV_DOCe", "CHV_DOCe_REF"},
    {"D100", 2, 4, 6, 8, 9, 13, "CHV_CTE", "CHV_CTE_REF"},
    {"C113", 0, 4, 5, 7, 9, 0, "CHV_DOCe", ""},
    {"E113", 0, 2, 3, 5, 9, 0, "CHV_DOCe", ""},
    // The documents of the adjustments and refunds of blocks E and 1, whose key the guide checks too.
    {"E240", 0, 2, 3, 5, 9, 0, "CHV_DOCe", ""},
    {"E313", 0, 2, 3, 5, 6, 0, "CHV_DOCe", ""},
    {"E531", 0, 2, 3, 5, 9, 0, "CHV_NFE", ""},
    {"1923", 0, 2, 3, 5, 9, 0, "CHV_DOCe", ""},
    {"1105", 0, 1, 2, 3, 4, 0, "CHV_NFE", ""},
};

// The models whose documents carry their access key in every situation but a voided number (COD_SIT
// 05), from the month the key became mandatory; an NFC-e only in the company's own documents.
struct TChaveExigida {
  std::string_view reg, cod_mod;
  bool own_only;
  int desde;  // yyyymmdd
};
constexpr TChaveExigida kKeysRequired[] = {
    {"C100", "55", false, 20120401}, {"C100", "65", true, 20130101}, {"C500", "66", false, 20200101},
    {"D100", "57", false, 20120401}, {"D100", "63", false, 20180101}, {"D100", "67", false, 20170401},
};
constexpr size_t kCodSit = 5;

// The dates of a document that may not fall after the period it is declared in.
struct TDocumentoDatado {
  std::string_view reg;
  size_t field;
  std::string_view name;
};
constexpr TDocumentoDatado kDatedDocuments[] = {
    {"C100", 9, "DT_DOC"},  {"C100", 10, "DT_E_S"}, {"C500", 10, "DT_DOC"}, {"C500", 11, "DT_E_S"},
    {"D100", 10, "DT_DOC"}, {"D100", 11, "DT_A_P"}, {"D500", 9, "DT_DOC"},  {"D500", 10, "DT_A_P"},
    {"C405", 1, "DT_DOC"},
};

// Names of the amounts of the records a person most often has to correct in the ERP, by field
// index; any other field is named by its position.
struct TNomeDeCampo {
  std::string_view reg;
  size_t field;
  std::string_view name;
};
constexpr TNomeDeCampo kNomesDeCampos[] = {
    {"C100", 11, "VL_DOC"},
    {"C100", 13, "VL_DESC"},
    {"C100", 14, "VL_ABAT_NT"},
    {"C100", 15, "VL_MERC"},
    {"C100", 17, "VL_FRT"},
    {"C100", 18, "VL_SEG"},
    {"C100", 19, "VL_OUT_DA"},
    {"C100", 20, "VL_BC_ICMS"},
    {"C100", 21, "VL_ICMS"},
    {"C100", 22, "VL_BC_ICMS_ST"},
    {"C100", 23, "VL_ICMS_ST"},
    {"C100", 24, "VL_IPI"},
    {"C170", 4, "QTD"},
    {"C170", 6, "VL_ITEM"},
    {"C170", 7, "VL_DESC"},
    {"C170", 12, "VL_BC_ICMS"},
    {"C170", 13, "ALIQ_ICMS"},
    {"C170", 14, "VL_ICMS"},
    {"C170", 15, "VL_BC_ICMS_ST"},
    {"C170", 16, "ALIQ_ST"},
    {"C170", 17, "VL_ICMS_ST"},
    {"C170", 21, "VL_BC_IPI"},
    {"C170", 22, "ALIQ_IPI"},
    {"C170", 23, "VL_IPI"},
    {"C190", 3, "ALIQ_ICMS"},
    {"C190", 4, "VL_OPR"},
    {"C190", 5, "VL_BC_ICMS"},
    {"C190", 6, "VL_ICMS"},
    {"C190", 7, "VL_BC_ICMS_ST"},
    {"C190", 8, "VL_ICMS_ST"},
    {"C190", 9, "VL_RED_BC"},
    {"C190", 10, "VL_IPI"},
    {"H010", 3, "QTD"},
    {"H010", 4, "VL_UNIT"},
    {"H010", 5, "VL_ITEM"},
};

std::string NomeDoCampo(std::string_view reg, size_t field) {
  for (const TNomeDeCampo& n : kNomesDeCampos) {
    if (n.reg == reg && n.field == field) return std::string(n.name);
  }
  return NomeNoGuia(reg, field);
}

// Fields of 0000 and 0150.
constexpr size_t k0000Cnpj = 6, k0000Cpf = 7, k0000Uf = 8, k0000Ie = 9, k0000CodMun = 10;
constexpr size_t k0150CodPart = 1, k0150CodPais = 3, k0150Cnpj = 4, k0150Cpf = 5, k0150Ie = 6, k0150CodMun = 7;

std::string Aparado(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string_view PrefixoDaUf(std::string_view uf) {
  for (const TUfIbge& u : kUfsIbge) {
    if (u.uf == uf) return u.codigo;
  }
  return {};
}

bool EhPrefixoDeUf(std::string_view prefix) {
  return std::any_of(std::begin(kUfsIbge), std::end(kUfsIbge), [&](const TUfIbge& u) { return u.codigo == prefix; });
}

// The IBGE check digit of a municipality code: the first six digits weighted 1, 2, 1, 2, 1, 2,
// each product's digits added, and the complement of the sum's last digit to ten.
bool DigitoIbgeValido(std::string_view code) {
  int sum = 0;
  for (size_t i = 0; i < 6; ++i) {
    const int product = (code[i] - '0') * (i % 2 == 0 ? 1 : 2);
    sum += product > 9 ? product - 9 : product;
  }
  return (10 - sum % 10) % 10 == code[6] - '0';
}

// The mod-11 check digit of a 44-position access key, with weights 2 to 9 from the right; a letter
// of an alphanumeric CNPJ counts as its ASCII code less 48, as a digit does.
bool DigitoDaChaveValido(std::string_view key) {
  int sum = 0, weight = 2;
  for (size_t i = 43; i-- > 0;) {
    sum += (key[i] - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int rest = sum % 11;
  const int digit = rest < 2 ? 0 : 11 - rest;
  return key[43] - '0' == digit;
}

// 44 positions: digits, except the twelve base positions of the emitter's CNPJ, which may hold
// capital letters since the alphanumeric CNPJ.
bool ChaveBemFormada(std::string_view key) {
  if (key.size() != 44) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    const bool letter_allowed = i >= 6 && i < 18;
    if (!((c >= '0' && c <= '9') || (letter_allowed && c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

// A number of the file without its leading zeros ("001" and "1" are the same series).
std::string_view SemZerosAEsquerda(std::string_view s) {
  const size_t first = s.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

// The CNPJ or CPF of a company or participant as the 14 positions of an access key write it.
std::string EmitenteDaChave(const std::string& cnpj, const std::string& cpf) {
  if (!cnpj.empty()) return cnpj;
  if (!cpf.empty()) return "000" + cpf;
  return "";
}

class TVerificadorDeConteudo {
 public:
  TVerificadorDeConteudo(const TLinhas& records, const TCabecalho& header, TColetor& sink)
      : records_(records), header_(header), sink_(sink) {}

  void Executar() {
    if (header_.r0000 != nullptr) {
      ChecarVersao(*header_.r0000);
      Checar0000(*header_.r0000);
    }
    for (const TRegistro& r : records_.Guardados()) {
      if (r.reg() == "0150") Checar0150(r);
    }
    for (const TRegistro& r : records_) {
      if (r.reg().empty()) continue;
      ChecarChaves(r);
      ChecarDatas(r);
      if (r.reg() == "C100") ChecarDataDeEntradaSaida(r);
      if (r.reg() == "D100") ChecarMunicipiosDoTransporte(r);
      if (r.reg() == "C500") ChecarContaDeConsumo(r);
      ChecarNegativos(r);
    }
  }

 private:
  void ChecarVersao(const TRegistro& r) {
    if (header_.cod_ver < 1 || header_.dt_ini == 0) return;  // reported with the layout
    // A file must declare the version of its DT_INI.
    const TVersaoLeiauteEFD* in_force = VersaoLeiauteEFD(header_.dt_ini);
    if (in_force == nullptr) {
      sink_.Apontar(kRegraCodVer, r, "DT_INI", r.at(3), "com DT_INI " + r.at(3) + " anterior ao primeiro leiaute da EFD");
      return;
    }
    // A period after the table's last year may declare a newer version than the table knows.
    const int cod_ver = NumeroVersaoEFD(*in_force);
    const bool after_table = in_force == std::end(kVersoesLeiauteEFD) - 1 && header_.dt_ini >= 20270101;
    if (header_.cod_ver == cod_ver || (after_table && header_.cod_ver > cod_ver)) return;
    const std::string expected(in_force->cod_ver);
    sink_.Apontar(kRegraCodVer, r, "COD_VER", r.at(1),
             "com COD_VER " + r.at(1) + ", e o leiaute em vigor para DT_INI " + r.at(3) + " é o " + expected);
  }

  void Checar0000(const TRegistro& r) {
    ChecarInscricao(kRegra0000Cnpj, r, r.at(k0000Cnpj), r.at(k0000Cpf), true);
    const std::string& uf = r.at(k0000Uf);
    const std::string& ie = r.at(k0000Ie);
    if (Aparado(ie).empty()) {
      sink_.Apontar(kRegra0000Ie, r, "IE", ie, "sem inscrição estadual (IE) da empresa");
    } else if (UpperCase(ie) == "ISENTO" || !TDfxValidador::InscEstValida(ie, uf)) {
      sink_.Apontar(kRegra0000Ie, r, "IE", ie, "com a inscrição estadual " + ie + ", que não é válida para a UF " + uf);
    }
    const std::string_view prefix = PrefixoDaUf(uf);
    ChecarMunicipio(kRegra0000CodMun, r, r.at(k0000CodMun), prefix.empty() ? "?" : prefix, "da UF " + uf);
  }

  void Checar0150(const TRegistro& r) {
    ChecarInscricao(kRegra0150Cnpj, r, r.at(k0150Cnpj), r.at(k0150Cpf), false);
    const std::string_view pais = SemZerosAEsquerda(r.at(k0150CodPais));
    // An empty country reads as Brazil (its absence is the mandatory field's finding); "0000" is no
    // country of the table, and the country is what is wrong, not the participant's municipality.
    if (pais.empty() && !r.at(k0150CodPais).empty()) {
      sink_.Apontar(kRegraValores, r, "COD_PAIS", r.at(k0150CodPais),
               "com COD_PAIS " + r.at(k0150CodPais) + ", que não é um código de país da tabela do BACEN");
    }
    if (pais == "1058" || r.at(k0150CodPais).empty()) {
      ChecarMunicipio(kRegra0150CodMun, r, r.at(k0150CodMun), "", "de uma UF");
      ChecarIeDoParticipante(r);
    }
  }

  // The validator reads the participant's state from its municipality and checks the IE against it:
  // an IE of another state fails its rules, and "ISENTO" is no registration (an exempt participant
  // leaves the field empty).
  void ChecarIeDoParticipante(const TRegistro& r) {
    const std::string& ie = r.at(k0150Ie);
    const std::string& cod_mun = r.at(k0150CodMun);
    if (ie.empty() || cod_mun.size() != 7) return;
    const std::string_view prefix = std::string_view(cod_mun).substr(0, 2);
    const std::string_view uf = UfDoPrefixoIbge(prefix);
    if (uf.empty()) return;  // the municipality's own rule reports it
    if (UpperCase(ie) == "ISENTO" || !TDfxValidador::InscEstValida(ie, std::string(uf))) {
      sink_.Apontar(kRegra0150Ie, r, "IE", ie,
               "do participante " + r.at(k0150CodPart) + " com a inscrição estadual " + ie +
                   ", que não é válida para a UF " + std::string(uf) + " do seu município (" + cod_mun + ")");
    }
  }

  // CNPJ and CPF: the check digits of the one filled in (a company declares exactly one).
  void ChecarInscricao(const char* rule, const TRegistro& r, const std::string& cnpj, const std::string& cpf,
                         bool one_required) {
    if (!cnpj.empty() && !TDfxValidador::CNPJValido(cnpj)) {
      sink_.Apontar(rule, r, "CNPJ", cnpj, "com CNPJ " + cnpj + " inválido (dígitos verificadores)");
    }
    if (!cpf.empty() && !TDfxValidador::CPFValido(cpf)) {
      sink_.Apontar(rule, r, "CPF", cpf, "com CPF " + cpf + " inválido (dígitos verificadores)");
    }
    if (one_required && cnpj.empty() == cpf.empty()) {
      sink_.Apontar(rule, r, "CNPJ", cnpj + cpf, cnpj.empty() ? "sem CNPJ nem CPF" : "com CNPJ e CPF ao mesmo tempo");
    }
  }

  // Seven digits, the state's prefix (any state's when prefix is empty), the IBGE check digit, and
  // the IBGE table, which the guide makes binding ("deve existir na Tabela de Municípios do IBGE").
  void ChecarMunicipio(const char* rule, const TRegistro& r, const std::string& code, std::string_view prefix,
                         const std::string& of_state) {
    const std::string subject = "com COD_MUN " + (code.empty() ? std::string("vazio") : code);
    if (code.size() != 7 || !SoDigitos(code)) {
      sink_.Apontar(rule, r, "COD_MUN", code, subject + ", que não é um código IBGE de município (7 dígitos)");
      return;
    }
    const bool listed = IsValidMunicipalityCode(std::stoll(code)) && code != "9999999";
    const bool prefix_ok =
        prefix.empty() ? EhPrefixoDeUf(std::string_view(code).substr(0, 2)) : code.compare(0, 2, prefix) == 0;
    if (!prefix_ok) {
      sink_.Apontar(rule, r, "COD_MUN", code, subject + ", que não é de um município " + of_state);
    } else if (listed) {
      return;  // a few official codes break the check-digit rule; the list holds them as they are
    } else if (!DigitoIbgeValido(code)) {
      sink_.Apontar(rule, r, "COD_MUN", code, subject + ", cujo dígito verificador não confere");
    } else {
      sink_.Apontar(kRegraMunicipioDesconhecido, r, "COD_MUN", code,
               subject + ", que tem a forma e o dígito de um código IBGE mas não existe na tabela de municípios do "
               "IBGE");
    }
  }

  void ChecarChaves(const TRegistro& r) {
    for (const TDocumentoComChave& d : kKeyedDocuments) {
      if (r.reg() != d.reg) continue;
      if (d.chave_ref != 0 && !r.at(d.chave_ref).empty()) ChecarDigitoDaChave(r, r.at(d.chave_ref), d.chave_ref_name);
      const std::string& key = r.at(d.chave);
      if (key.empty()) {
        ChecarChaveObrigatoria(r, d);
        continue;
      }
      if (!ChecarDigitoDaChave(r, key, d.chave_name)) continue;
      ChecarChaveContraORegistro(r, d, key);
    }
  }

  // The guide's table of mandatory fields asks the key of a regular NF-e and CT-e; here are the
  // cancelled and denied ones and the NF3e, which that table leaves to the document's situation.
  void ChecarChaveObrigatoria(const TRegistro& r, const TDocumentoComChave& d) {
    const std::string& situation = r.at(kCodSit);
    if (situation == "05") return;
    if (r.reg() != "C500" && situation != "02" && situation != "03" && situation != "04") return;
    for (const TChaveExigida& k : kKeysRequired) {
      if (k.reg != r.reg() || k.cod_mod != r.at(d.cod_mod) || header_.dt_ini < k.desde) continue;
      if (k.own_only && r.at(d.ind_emit) != "0") continue;
      const std::string name(d.chave_name);
      sink_.Apontar(kRegraChaveObrigatoria, r, name, r.at(d.num_doc),
               "número " + r.at(d.num_doc) + " de modelo " + r.at(d.cod_mod) + " sem a chave de acesso (" + name + ")");
    }
  }

  bool ChecarDigitoDaChave(const TRegistro& r, const std::string& key, std::string_view name) {
    if (!ChaveBemFormada(key)) {
      sink_.Apontar(kRegraChaveDv, r, std::string(name), key,
               "com " + std::string(name) + " " + key + ", que não é uma chave de acesso de 44 dígitos");
      return false;
    }
    if (!DigitoDaChaveValido(key)) {
      sink_.Apontar(kRegraChaveDv, r, std::string(name), key,
               "com " + std::string(name) + " " + key + ", cujo dígito verificador não confere");
      return false;
    }
    return true;
  }

  void ChecarChaveContraORegistro(const TRegistro& r, const TDocumentoComChave& d, const std::string& key) {
    const std::string_view k(key);
    const std::string name(d.chave_name);
    auto differs = [&](const std::string& in_key, const std::string& in_record) {
      sink_.Apontar(kRegraChaveDocumento, r, name, key,
               "com " + name + " " + key + ": a chave traz " + in_key + ", e " + in_record);
    };
    const std::string_view modelo = k.substr(20, 2), serie = k.substr(22, 3), numero = k.substr(25, 9);
    if (modelo != r.at(d.cod_mod)) differs("modelo " + std::string(modelo), "o registro, COD_MOD " + r.at(d.cod_mod));
    if (SemZerosAEsquerda(serie) != SemZerosAEsquerda(r.at(d.ser))) {
      differs("série " + std::string(serie), "o registro, SER " + r.at(d.ser));
    }
    if (SemZerosAEsquerda(numero) != SemZerosAEsquerda(r.at(d.num_doc))) {
      differs("número " + std::string(numero), "o registro, NUM_DOC " + r.at(d.num_doc));
    }
    if (header_.r0000 == nullptr) return;
    if (d.ind_emit == 0 || r.at(d.ind_emit) != "0") return;
    // The root of the CNPJ (eight positions) is the company's; a company without CNPJ has its CPF
    // in the fourteen positions.
    const std::string& cnpj = header_.r0000->at(k0000Cnpj);
    const std::string company = EmitenteDaChave(cnpj, header_.r0000->at(k0000Cpf));
    const size_t length = cnpj.empty() ? 14 : 8;
    const std::string_view in_key = k.substr(6, length);
    // A company registration that is itself wrong (masked, mistyped) is the 0000's one finding, not
    // one more for every key of the month.
    const bool registered =
        cnpj.empty() ? TDfxValidador::CPFValido(header_.r0000->at(k0000Cpf)) : TDfxValidador::CNPJValido(cnpj);
    if (registered && !company.empty() && in_key != std::string_view(company).substr(0, length)) {
      differs((cnpj.empty() ? "emitente " : "CNPJ base ") + std::string(in_key),
              "a empresa (emissão própria) é " + company.substr(0, length));
    }
    const std::string_view uf_code = PrefixoDaUf(header_.r0000->at(k0000Uf));
    if (!uf_code.empty() && k.substr(0, 2) != uf_code) {
      differs("o código de UF " + std::string(k.substr(0, 2)),
              "a UF do 0000 é " + header_.r0000->at(k0000Uf) + " (" + std::string(uf_code) + ")");
    }
  }

  void ChecarDatas(const TRegistro& r) {
    if (header_.dt_fin == 0) return;
    for (const TDocumentoDatado& d : kDatedDocuments) {
      if (r.reg() != d.reg) continue;
      const int date = DataNumerica(r.at(d.field));
      if (date > header_.dt_fin) {
        sink_.Apontar(kRegraDataDocumento, r, std::string(d.name), r.at(d.field),
                 "com " + std::string(d.name) + " " + r.at(d.field) + " posterior ao fim do período (" +
                     Ddmmaaaa(header_.dt_fin) + ")");
      }
    }
  }

  // Where a transport starts and ends: IBGE codes of a state, when given (COD_MUN_ORIG, COD_MUN_DEST),
  // or the guide's codes for abroad (9999999) and for a simplified CT-e or its substitute (9999998).
  void ChecarMunicipiosDoTransporte(const TRegistro& r) {
    for (size_t k : {size_t{23}, size_t{24}}) {
      const std::string& code = r.at(k);
      if (code.empty() || code == "9999999" || code == "9999998") continue;
      ChecarMunicipio(kRegraDocumentoCodMun, r, code, "", "de uma UF");
    }
  }

  // A utility's bill: its value is what it supplies and charges less what it deducts, its entry or
  // exit is on or after its issue, and its destination is an IBGE municipality.
  void ChecarContaDeConsumo(const TRegistro& r) {
    // VL_DOC (13) is VL_FORN (15) + VL_DA (18) + VL_SERV_NT (16) + VL_TERC (17) less VL_DESC (14),
    // ENER_INJET (39) and OUTRAS_DED (40).
    const long long value = Quantia(r.at(14)) + Quantia(r.at(17)) + Quantia(r.at(15)) + Quantia(r.at(16)) -
                            (Quantia(r.at(13)) + Quantia(r.at(38)) + Quantia(r.at(39)));
    if (r.at(5) != "02" && r.at(5) != "03" && Quantia(r.at(12)) != value) {
      sink_.Apontar(kRegraTotaisC100C190, r, "VL_DOC", r.at(12),
               "com VL_DOC " + EmReais(Quantia(r.at(12))) +
                   ", e fornecimento, débitos anteriores, serviços não tributados e terceiros, menos desconto, energia "
                   "injetada e outras deduções, dão " +
                   EmReais(value));
    }
    const int issued = DataNumerica(r.at(10)), entry_exit = DataNumerica(r.at(11));
    if (issued != 0 && entry_exit != 0 && entry_exit < issued) {
      sink_.Apontar(kRegraDataEntradaSaida, r, "DT_E_S", r.at(11),
               "número " + r.at(9) + " com DT_E_S " + r.at(11) + " anterior à emissão (DT_DOC " + r.at(10) + ")");
    }
    if (!r.at(31).empty()) ChecarMunicipio(kRegraDocumentoCodMun, r, r.at(31), "", "de uma UF");
  }

  // The goods enter or leave on or after the day the document is issued.
  // A cancelled, denied or voided document carries only its identification.
  void ChecarDataDeEntradaSaida(const TRegistro& r) {
    const std::string& situation = r.at(kCodSit);
    if (situation == "02" || situation == "03" || situation == "04" || situation == "05") return;
    const std::string& dt_doc = r.at(9);
    const std::string& dt_e_s = r.at(10);
    if (dt_e_s.empty()) return;  // mandatory on entries: the guide's table of fields says so
    // A document of a special regime (08), such as a purchase of sugar cane, may be issued after
    // the goods came in: the validator only warns.
    const int entry_exit = DataNumerica(dt_e_s), issued = DataNumerica(dt_doc);
    if (entry_exit != 0 && issued != 0 && entry_exit < issued && situation != "08") {
      sink_.Apontar(kRegraDataEntradaSaida, r, "DT_E_S", dt_e_s,
               "número " + r.at(7) + " com DT_E_S " + dt_e_s + " anterior à emissão (DT_DOC " + dt_doc + ")");
    }
  }

  // Every amount of the layout is a magnitude: what is owed, credited or counted has its own
  // field, never a sign.
  void ChecarNegativos(const TRegistro& r) {
    const std::string_view forms = FormasDosCampos(r.reg(), header_);
    for (size_t k = 1; k < r.size() && k <= forms.size(); ++k) {
      const char form = forms[k - 1];
      if (form < '0' || form > '8' || r.at(k).empty() || r.at(k).front() != '-') continue;
      const std::string name = NomeDoCampo(r.reg(), k);
      sink_.Apontar(kRegraValorNegativo, r, name, r.at(k), name + " com valor negativo (" + r.at(k) + ")");
    }
  }

  const TLinhas& records_;
  const TCabecalho& header_;
  TColetor& sink_;
};

}  // namespace

bool ChaveDeAcessoValida(std::string_view key) { return ChaveBemFormada(key) && DigitoDaChaveValido(key); }

std::string_view UfDoPrefixoIbge(std::string_view prefix) {
  for (const TUfIbge& u : kUfsIbge) {
    if (u.codigo == prefix) return u.uf;
  }
  return {};
}

void ChecarConteudo(const TLinhas& records, const TCabecalho& header, TColetor& sink) {
  TVerificadorDeConteudo(records, header, sink).Executar();
}

}  // namespace sped_check::detail
