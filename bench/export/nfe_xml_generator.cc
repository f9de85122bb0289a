/*
 * Builds NF-e process XML documents for one issuer. Each document holds the invoice, an XML
 * signature block and an authorization protocol, and the output is fixed for a given generator and
 * invoice number. The constructor seeds a Mersenne Twister from the start of the CNPJ and draws a
 * certificate text once, which is reused for every invoice. Generate seeds a fresh engine from
 * numero alone and draws date, destination, customer, items, carrier and payment in a fixed order,
 * appending everything to one XmlText buffer. WriteItem adds each item's amounts into a shared
 * Totals, which later feeds the total, billing, payment and free-text sections. Engines with fixed
 * seeds keep issuer and carrier data the same on every invoice without using draws from the
 * invoice engine.
 */
#include "nfe_xml_generator.h"

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace {

// ----------------------------------------------------------------------------------------------
// Constant data the invoices are drawn from.

struct City {
  const char* Nome;
  // Seven-digit municipal code written to cMun and, for the issuer, to cMunFG.
  const char* CodigoIbge;
  const char* Uf;
  const char* CepPrefixo;  // five digits; three more are drawn
  // Numeric state code. Generate compares it with the issuer's code to pick same-state CFOPs and
  // the ICMS rate, and the issuer's value starts the access key.
  int CodigoUf;
};

// The issuer's own city comes first: most sales stay in the state.
constexpr City kCities[] = {
    {"São Paulo", "3550308", "SP", "01310", 35},      {"Campinas", "3509502", "SP", "13015", 35},
    {"Santos", "3548500", "SP", "11010", 35},         {"Ribeirão Preto", "3543402", "SP", "14015", 35},
    {"Sorocaba", "3552205", "SP", "18035", 35},       {"São José dos Campos", "3549904", "SP", "12210", 35},
    {"Rio de Janeiro", "3304557", "RJ", "20040", 33}, {"Belo Horizonte", "3106200", "MG", "30130", 31},
    {"Curitiba", "4106902", "PR", "80020", 41},       {"Porto Alegre", "4314902", "RS", "90010", 43},
    {"Florianópolis", "4205407", "SC", "88010", 42},  {"Goiânia", "5208707", "GO", "74015", 52},
    {"Salvador", "2927408", "BA", "40020", 29},
};

// Pick chooses from these tables with a raw modulo, so adding or reordering entries changes every
// invoice produced for the same seeds.
constexpr const char* kStreets[] = {
    "Rua das Palmeiras",  "Avenida Brasil",         "Rua XV de Novembro",   "Avenida Paulista",
    "Rua Sete de Setembro", "Rua Dom Pedro II",     "Avenida Getúlio Vargas", "Rua São Bento",
    "Rua Conselheiro Crispiniano", "Avenida Presidente Vargas", "Rua Barão de Itapetininga",
    "Travessa da Consolação", "Rodovia Anhanguera, Km 104", "Rua Tiradentes", "Alameda Santos",
};

constexpr const char* kDistricts[] = {
    "Centro", "Jardim América", "Vila Mariana", "Santa Efigênia", "Bela Vista", "Distrito Industrial",
    "Boa Vista", "Água Branca", "Vila Nova", "Parque São Jorge",
};

constexpr const char* kFirstNames[] = {
    "José", "Maria", "Antônio", "Ana", "João", "Francisca", "Carlos", "Luíza", "Paulo", "Márcia",
    "Pedro", "Fernanda", "Lucas", "Juliana", "Rafael", "Patrícia", "Sérgio", "Adriana",
};

constexpr const char* kSurnames[] = {
    "Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira", "Lima",
    "Gomes", "Conceição", "Araújo", "Ribeiro", "Carvalho", "Nogueira", "Magalhães",
};

constexpr const char* kBusinessKinds[] = {
    "Construtora", "Materiais de Construção", "Comércio de Ferragens", "Serralheria", "Marcenaria",
    "Elétrica", "Hidráulica", "Manutenção Predial", "Engenharia", "Depósito",
};

constexpr const char* kCompanySuffixes[] = {"Ltda", "Ltda - ME", "Eireli", "S.A.", "& Filhos Ltda", "Ltda - EPP"};

struct Product {
  const char* Descricao;
  const char* Ncm;
  const char* Unidade;
  // Unit list price in centavos; WriteItem raises it by 0 to 8 percent on each invoice.
  int64_t PrecoCentavos;
  bool SubstituicaoTributaria;  // ICMS already collected up the chain
};

// WriteItem also uses an entry's position here to build cProd and the GTIN, so reordering entries
// changes those codes.
constexpr Product kProducts[] = {
    {"PARAFUSO SEXTAVADO ZINCADO M8 X 30MM CX 100", "73181500", "CX", 4590, false},
    {"ARRUELA LISA AÇO CARBONO 8MM CX 500", "73182200", "CX", 1250, false},
    {"CHAVE COMBINADA 13MM CROMO VANÁDIO", "82041100", "PC", 3290, false},
    {"FURADEIRA DE IMPACTO 650W 127V", "84672100", "UN", 28990, false},
    {"DISCO DE CORTE INOX 115 X 1,0MM", "68042211", "UN", 690, false},
    {"TINTA ACRÍLICA FOSCA BRANCO NEVE 18L", "32091010", "GL", 32990, true},
    {"CABO FLEXÍVEL 2,5MM AZUL 750V RL 100M", "85444900", "RL", 21950, true},
    {"LÂMPADA LED BULBO 9W BIVOLT 6500K", "85395000", "UN", 1190, true},
    {"ABRAÇADEIRA NYLON 200MM PCT 100", "39269090", "PC", 2450, false},
    {"LUVA DE VAQUETA CANO CURTO TAM G", "42032100", "PR", 1890, false},
    {"FITA ISOLANTE ANTICHAMA 19MM X 20M", "39191010", "UN", 790, false},
    {"TORNEIRA DE METAL CROMADA 1/2 BICA MÓVEL", "84818019", "UN", 5490, false},
    {"REGISTRO DE GAVETA BRUTO 3/4", "84818095", "UN", 4290, false},
    {"CIMENTO CP II-E-32 SACO 50KG", "25232910", "SC", 3690, true},
    {"ARGAMASSA COLANTE AC-II CINZA 20KG", "32149000", "SC", 2190, true},
    {"TUBO PVC SOLDÁVEL 25MM BARRA 6M", "39172300", "BR", 2790, true},
    {"JOELHO PVC 90 GRAUS SOLDÁVEL 25MM", "39174090", "UN", 110, true},
    {"SERRA COPO BIMETAL 32MM", "82022000", "UN", 3990, false},
    {"BROCA AÇO RÁPIDO 6MM", "82075011", "UN", 850, false},
    {"TRENA EMBORRACHADA 5M X 19MM", "90178010", "UN", 2290, false},
    {"ESCADA DE ALUMÍNIO 6 DEGRAUS", "76169900", "UN", 18990, false},
    {"CADEADO LATÃO 35MM 2 CHAVES", "83011000", "UN", 2890, false},
    {"MANGUEIRA PARA JARDIM 1/2 TRANÇADA 30M", "39173900", "RL", 8990, false},
    {"SILICONE ACÉTICO INCOLOR 280G", "32141010", "UN", 1690, false},
    {"VÁLVULA DE DESCARGA 1.1/2 ACABAMENTO CROMADO", "84818093", "UN", 11990, false},
    {"PINCEL CERDAS GRIS Nº 2", "96034010", "UN", 540, false},
    {"DISJUNTOR TERMOMAGNÉTICO MONOPOLAR 20A", "85362000", "UN", 1490, true},
    {"TOMADA 2P+T 10A BRANCA COM PLACA 4X2", "85366990", "UN", 1090, true},
};

// Generate draws an index over the table size plus one; the extra value means no carrier. The
// index also seeds that carrier's own engine.
constexpr const char* kCarriers[] = {
    "Transportadora Rápido Paulista Ltda", "Expresso Vale do Paraíba Ltda", "Translog Cargas e Encomendas S.A.",
};

// Exactly 64 symbols, matching the Draw(rng, 64) that indexes it.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// ----------------------------------------------------------------------------------------------
// Small helpers.

using Rng = std::mt19937;

// The raw engine output only: distributions differ between standard libraries.
uint32_t Draw(Rng& rng, uint32_t n) { return static_cast<uint32_t>(rng() % n); }

// N comes from the array type, so the index always stays in range for a non-empty table; each call
// uses one engine draw.
template <typename T, size_t N>
const T& Pick(Rng& rng, const T (&table)[N]) {
  return table[Draw(rng, static_cast<uint32_t>(N))];
}

// Uses one draw per digit, each 0..9. The CPF, CNPJ roots and IE numbers all depend on this draw
// order.
std::string Digits(Rng& rng, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + Draw(rng, 10));
  return text;
}

// Pads with leading zeros up to width; longer numbers are returned unchanged, e.g. (7, 2) → "07"
// and (123, 2) → "123".
std::string ZeroPadded(int64_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  return text;
}

// A value held as an integer of 10^-decimals, written with a point: (12345, 2) → "123.45".
std::string Decimal(int64_t scaled, int decimals) {
  // Padding to decimals + 1 guarantees a digit before the point: (5, 2) pads to "005" and becomes
  // "0.05".
  std::string digits = ZeroPadded(scaled, decimals + 1);
  digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
  return digits;
}

// Brazilian form for the free text: (123456, 2) → "1.234,56".
std::string Reais(int64_t cents) {
  std::string whole = std::to_string(cents / 100);
  // Inserts a dot every three digits counting from the right: "1234567" gets dots at 4 and then 1,
  // giving "1.234.567".
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), ".");
  return whole + "," + ZeroPadded(cents % 100, 2);
}

// base * rate rounded half up; rate in hundredths of a percent (18% = 1800).
int64_t Share(int64_t base, int64_t rate) { return (base * rate + 5000) / 10000; }

// The output depends only on engine draws. For 20 bytes there are six full groups plus a two-byte
// tail, giving 28 characters that end in one '='.
std::string RandomBase64(Rng& rng, int bytes) {
  // Whole groups of three bytes give no padding; the tail is padded as base64 wants.
  std::string text;
  for (int i = 0; i < bytes; i += 3) {
    const int take = bytes - i < 3 ? bytes - i : 3;
    // take bytes need take + 1 characters (1 → 2, 2 → 3, 3 → 4); the next loop fills the group to
    // four.
    for (int k = 0; k <= take; ++k) text += kBase64[Draw(rng, 64)];
    for (int k = take; k < 3; ++k) text += '=';
  }
  return text;
}

// Forms the weighted digit sum mod 11, maps remainders 0 and 1 to 0 and any other remainder to 11
// minus it. weights needs at least as many entries as digits. For example, "12" with {3, 2} sums
// to 7, giving 4.
int ModulusElevenDigit(std::string_view digits, const std::vector<int>& weights) {
  int sum = 0;
  for (size_t i = 0; i < digits.size(); ++i) sum += (digits[i] - '0') * weights[i];
  const int rest = sum % 11;
  return rest < 2 ? 0 : 11 - rest;
}

// Appends two check digits. The second round includes the first check digit, so the weights run
// 10..2 and then 11..2. The final % 10 turns a result of 10 into 0.
std::string CompleteCpf(const std::string& first9) {
  std::string cpf = first9;
  for (int round = 0; round < 2; ++round) {
    int sum = 0;
    const int top = static_cast<int>(cpf.size()) + 1;
    for (size_t i = 0; i < cpf.size(); ++i) sum += (cpf[i] - '0') * (top - static_cast<int>(i));
    cpf += static_cast<char>('0' + (sum * 10) % 11 % 10);
  }
  return cpf;
}

// Builds 12 digits from the product index, then adds a check digit. For index 0 the body is
// "789004417000"; alternating weights 1 and 3 give a sum of 66, so the check digit is 4.
std::string Gtin13(int product) {
  std::string code = "789" + ZeroPadded(4417000 + product * 37, 9);
  int sum = 0;
  for (size_t i = 0; i < code.size(); ++i) sum += (code[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return code + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Builds the text without indentation, escaping element content.
class XmlText {
 public:
  // Reserves the buffer up front to avoid regrowth; Generate asks for 12 KiB per invoice.
  explicit XmlText(size_t reserve) { text_.reserve(reserve); }
  // Raw text and the attributes of Open are appended unescaped, so callers must pass finished
  // markup.
  void Raw(std::string_view raw) { text_ += raw; }
  void Open(std::string_view tag, std::string_view attributes = {}) {
    text_ += '<';
    text_ += tag;
    if (!attributes.empty()) {
      text_ += ' ';
      text_ += attributes;
    }
    text_ += '>';
  }
  void Close(std::string_view tag) {
    text_ += "</";
    text_ += tag;
    text_ += '>';
  }
  // Escapes only &, < and >; quotes pass through, which is valid in element content.
  void Leaf(std::string_view tag, std::string_view value) {
    Open(tag);
    for (char c : value) {
      switch (c) {
        case '&': text_ += "&amp;"; break;
        case '<': text_ += "&lt;"; break;
        case '>': text_ += "&gt;"; break;
        default: text_ += c;
      }
    }
    Close(tag);
  }
  // Moves the buffer out, so call it once, after the last Close.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

struct Address {
  std::string Logradouro, Numero, Bairro, Cep, Fone;
  // Points into kCities. WriteAddress dereferences it, so an Address must come from DrawAddress.
  const City* Cidade = nullptr;
};

// Draws in a fixed order: street, number, district, CEP digits, then phone. Whether the result
// repeats across invoices depends on which engine the caller passes.
Address DrawAddress(Rng& rng, const City& city) {
  Address a;
  a.Logradouro = Pick(rng, kStreets);
  // House numbers run from 1 to 3800.
  a.Numero = std::to_string(1 + Draw(rng, 3800));
  a.Bairro = Pick(rng, kDistricts);
  a.Cep = std::string(city.CepPrefixo) + Digits(rng, 3);
  // Always prefixed "11", followed by a number from 30000000 to 99999998.
  a.Fone = "11" + std::to_string(30000000 + Draw(rng, 69999999));
  a.Cidade = &city;
  return a;
}

void WriteAddress(XmlText& x, const char* tag, const Address& a) {
  x.Open(tag);
  x.Leaf("xLgr", a.Logradouro);
  x.Leaf("nro", a.Numero);
  x.Leaf("xBairro", a.Bairro);
  x.Leaf("cMun", a.Cidade->CodigoIbge);
  x.Leaf("xMun", a.Cidade->Nome);
  x.Leaf("UF", a.Cidade->Uf);
  x.Leaf("CEP", a.Cep);
  x.Leaf("cPais", "1058");
  x.Leaf("xPais", "BRASIL");
  x.Leaf("fone", a.Fone);
  x.Close(tag);
}

// Running sums in centavos. vBC and vICMS grow only for ICMS00 items; the other fields grow for
// every item.
struct Totals {
  int64_t vBC = 0, vICMS = 0, vProd = 0, vDesc = 0, vPIS = 0, vCOFINS = 0, vTotTrib = 0;
};

// One item: product, quantity, discount and the taxes of a retailer under the real-profit regime.
void WriteItem(XmlText& x, Rng& rng, int n_item, bool same_state, int icms_rate, const std::string& pedido,
               Totals& t) {
  // Draws come in a fixed order: product, quantity, price step, discount, barcode, then tax
  // estimate. Changing that order shifts every later draw of the invoice.
  const int index = static_cast<int>(Draw(rng, std::size(kProducts)));
  const Product& p = kProducts[index];
  // Quantity runs from 1 to 48.
  const int64_t quantity = 1 + Draw(rng, 48);
  // The list price moves a little from invoice to invoice (negotiated prices).
  const int64_t unit = p.PrecoCentavos + static_cast<int64_t>(Draw(rng, 9)) * (p.PrecoCentavos / 100);
  // For example, price 4590 with step 3 gives unit 4590 + 3 * 45 = 4725, and quantity 3 gives
  // gross 14175.
  const int64_t gross = quantity * unit;
  // One item in four gets a 5% discount. For gross 14175 the discount is 709 (708.75 rounded up),
  // leaving base 13466.
  const int64_t discount = Draw(rng, 4) == 0 ? Share(gross, 500) : 0;
  const int64_t base = gross - discount;
  // One item in six has no barcode; cEAN and cEANTrib carry the same value.
  const std::string ean = Draw(rng, 6) == 0 ? "SEM GTIN" : Gtin13(index);

  x.Open("det", "nItem=\"" + std::to_string(n_item) + "\"");
  x.Open("prod");
  // Derived from the table position, e.g. index 2 → "010034".
  x.Leaf("cProd", ZeroPadded(10000 + index * 17, 6));
  x.Leaf("cEAN", ean);
  x.Leaf("xProd", p.Descricao);
  x.Leaf("NCM", p.Ncm);
  // The CFOP depends on tax substitution and destination: 5xxx codes inside the state, 6xxx codes
  // to another state.
  const char* cfop = p.SubstituicaoTributaria ? (same_state ? "5405" : "6404") : (same_state ? "5102" : "6102");
  x.Leaf("CFOP", cfop);
  x.Leaf("uCom", p.Unidade);
  // Writes four decimals, so 3 → "3.0000".
  x.Leaf("qCom", Decimal(quantity * 10000, 4));
  // Scales centavos by 10^8 and writes ten decimals, so 4725 → "47.2500000000".
  x.Leaf("vUnCom", Decimal(unit * 100000000, 10));
  x.Leaf("vProd", Decimal(gross, 2));
  x.Leaf("cEANTrib", ean);
  x.Leaf("uTrib", p.Unidade);
  x.Leaf("qTrib", Decimal(quantity * 10000, 4));
  x.Leaf("vUnTrib", Decimal(unit * 100000000, 10));
  if (discount > 0) x.Leaf("vDesc", Decimal(discount, 2));
  x.Leaf("indTot", "1");
  x.Leaf("xPed", pedido);
  x.Leaf("nItemPed", std::to_string(n_item));
  x.Close("prod");

  // Estimates taxes at 31.20% to 39.19% of the base. The result is summed into vTotTrib and quoted
  // in infCpl.
  const int64_t approximate_taxes = Share(base, 3120 + static_cast<int64_t>(Draw(rng, 800)));
  x.Open("imposto");
  x.Leaf("vTotTrib", Decimal(approximate_taxes, 2));
  x.Open("ICMS");
  // Substituted items report zero retained amounts and add nothing to the ICMS totals.
  if (p.SubstituicaoTributaria) {
    x.Open("ICMS60");
    x.Leaf("orig", "0");
    x.Leaf("CST", "60");
    x.Leaf("vBCSTRet", "0.00");
    x.Leaf("pST", "0.0000");
    x.Leaf("vICMSSTRet", "0.00");
    x.Close("ICMS60");
  } else {
    // icms_rate is in hundredths of a percent; 1800 on base 13466 gives 2424 (2423.88 rounded).
    const int64_t icms = Share(base, icms_rate);
    x.Open("ICMS00");
    x.Leaf("orig", "0");
    x.Leaf("CST", "00");
    x.Leaf("modBC", "3");
    x.Leaf("vBC", Decimal(base, 2));
    // 1800 * 100 = 180000 written with four decimals gives "18.0000".
    x.Leaf("pICMS", Decimal(icms_rate * 100, 4));
    x.Leaf("vICMS", Decimal(icms, 2));
    x.Close("ICMS00");
    t.vBC += base;
    t.vICMS += icms;
  }
  x.Close("ICMS");
  x.Open("IPI");
  x.Leaf("cEnq", "999");
  x.Open("IPINT");
  x.Leaf("CST", "53");
  x.Close("IPINT");
  x.Close("IPI");
  // Applies 1.65% and 7.60% to every item's base, matching the fixed rates written below.
  const int64_t pis = Share(base, 165);
  const int64_t cofins = Share(base, 760);
  x.Open("PIS");
  x.Open("PISAliq");
  x.Leaf("CST", "01");
  x.Leaf("vBC", Decimal(base, 2));
  x.Leaf("pPIS", "1.6500");
  x.Leaf("vPIS", Decimal(pis, 2));
  x.Close("PISAliq");
  x.Close("PIS");
  x.Open("COFINS");
  x.Open("COFINSAliq");
  x.Leaf("CST", "01");
  x.Leaf("vBC", Decimal(base, 2));
  x.Leaf("pCOFINS", "7.6000");
  x.Leaf("vCOFINS", Decimal(cofins, 2));
  x.Close("COFINSAliq");
  x.Close("COFINS");
  x.Close("imposto");
  x.Close("det");

  t.vProd += gross;
  t.vDesc += discount;
  t.vPIS += pis;
  t.vCOFINS += cofins;
  t.vTotTrib += approximate_taxes;
}

}  // namespace

// The seed comes from the first eight characters of the CNPJ, and std::stoull throws if they do
// not start with a number. The certificate text is drawn once here and reused by every Generate
// call.
NfeXmlGenerator::NfeXmlGenerator(std::string cnpj) : cnpj_(std::move(cnpj)) {
  Rng rng(static_cast<uint32_t>(std::stoull(cnpj_.substr(0, 8))));
  // A DER certificate of about 1.7 KB, as ICP-Brasil A1 certificates are.
  certificate_ = RandomBase64(rng, 1692);
}

// Weights 2 to 9 repeat, starting from the rightmost digit, and remainders 0 and 1 give 0. For
// "12", 2·2 + 1·3 = 7, so the digit is 4.
int NfeXmlGenerator::KeyCheckDigit(const std::string& first43) {
  int sum = 0;
  int weight = 2;
  for (size_t i = first43.size(); i-- > 0;) {
    sum += (first43[i] - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int rest = sum % 11;
  return rest < 2 ? 0 : 11 - rest;
}

// The second pass covers 13 digits, including the first check digit, which is why its weight list
// is one entry longer.
std::string NfeXmlGenerator::CompleteCnpj(const std::string& first12) {
  std::string cnpj = first12;
  cnpj += static_cast<char>('0' + ModulusElevenDigit(cnpj, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  cnpj += static_cast<char>('0' + ModulusElevenDigit(cnpj, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  return cnpj;
}

TGeneratedNfe NfeXmlGenerator::Generate(int numero) const {
  // The seed depends only on numero, so an invoice's draws do not depend on earlier calls.
  // Multiplication binds before ^.
  Rng rng(0x9E3779B9u ^ static_cast<uint32_t>(numero) * 2654435761u);
  const City& home = kCities[0];
  // Keeps the day between 1 and 28, so the same day is valid in each due-date month below.
  const int day = 1 + numero % 28;
  const int hour = 8 + static_cast<int>(Draw(rng, 10));
  const int minute = static_cast<int>(Draw(rng, 60));
  const std::string date = "2026-11-" + ZeroPadded(day, 2);
  const std::string time = ZeroPadded(hour, 2) + ":" + ZeroPadded(minute, 2) + ":" + ZeroPadded(Draw(rng, 60), 2);

  // Two sales in three stay in the state.
  const City& city = Draw(rng, 3) != 0 ? kCities[Draw(rng, 6)] : kCities[6 + Draw(rng, std::size(kCities) - 6)];
  // The first six table entries are all SP, so the two-in-three branch always gives a same-state
  // sale; the other branch picks indexes 6 to 12.
  const bool same_state = city.CodigoUf == home.CodigoUf;
  // Codes 31 to 43 cover MG, RJ, SP, PR, SC and RS from the table; GO (52) and BA (29) fall
  // outside.
  const bool south_southeast = city.CodigoUf >= 31 && city.CodigoUf <= 43;
  // Rates are in hundredths of a percent for Share: 18% inside the state, 12% or 7% across states.
  const int icms_rate = same_state ? 1800 : (south_southeast ? 1200 : 700);
  // One customer in five is a person. This switches CPF versus CNPJ, indIEDest, billing and
  // payment type.
  const bool person = Draw(rng, 5) == 0;

  // Always eight digits, from 10000000 to 99999998.
  const std::string cnf = ZeroPadded(10000000 + Draw(rng, 89999999), 8);
  // With a 14-digit CNPJ the parts add to 2+4+14+2+3+9+1+8 = 43 digits before the check digit. A
  // numero longer than nine digits lengthens the key.
  std::string key = std::to_string(home.CodigoUf) + "2611" + cnpj_ + "55" + "001" + ZeroPadded(numero, 9) + "1" + cnf;
  // The same digit goes into cDV and into the key's last position.
  const int dv = KeyCheckDigit(key);
  key += static_cast<char>('0' + dv);

  XmlText x(12 * 1024);
  x.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  x.Open("nfeProc", "xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"");
  x.Open("NFe", "xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
  x.Open("infNFe", "Id=\"NFe" + key + "\" versao=\"4.00\"");

  x.Open("ide");
  x.Leaf("cUF", std::to_string(home.CodigoUf));
  x.Leaf("cNF", cnf);
  x.Leaf("natOp", "VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS");
  x.Leaf("mod", "55");
  x.Leaf("serie", "1");
  x.Leaf("nNF", std::to_string(numero));
  x.Leaf("dhEmi", date + "T" + time + "-03:00");
  x.Leaf("dhSaiEnt", date + "T" + time + "-03:00");
  x.Leaf("tpNF", "1");
  x.Leaf("idDest", same_state ? "1" : "2");
  x.Leaf("cMunFG", home.CodigoIbge);
  x.Leaf("tpImp", "1");
  x.Leaf("tpEmis", "1");
  x.Leaf("cDV", std::to_string(dv));
  x.Leaf("tpAmb", "1");
  x.Leaf("finNFe", "1");
  x.Leaf("indFinal", person ? "1" : "0");
  x.Leaf("indPres", "1");
  x.Leaf("indIntermed", "0");
  x.Leaf("procEmi", "0");
  x.Leaf("verProc", "Tessaran ERP 4.12");
  x.Close("ide");

  // Seed 7 gives the same issuer address on every invoice and takes no draws from the invoice
  // engine.
  Rng issuer_rng(7);  // the issuer's data is the same on every invoice
  x.Open("emit");
  x.Leaf("CNPJ", cnpj_);
  x.Leaf("xNome", "Casa das Ferramentas Comércio de Materiais Ltda");
  x.Leaf("xFant", "Casa das Ferramentas");
  WriteAddress(x, "enderEmit", DrawAddress(issuer_rng, home));
  x.Leaf("IE", "110042490114");
  x.Leaf("CRT", "3");
  x.Close("emit");

  x.Open("dest");
  if (person) {
    // Nine drawn digits, then two computed check digits.
    x.Leaf("CPF", CompleteCpf(Digits(rng, 9)));
    std::string name = Pick(rng, kFirstNames);
    name += std::string(" ") + Pick(rng, kSurnames);
    name += std::string(" ") + Pick(rng, kSurnames);
    x.Leaf("xNome", name);
  } else {
    // Eight drawn root digits, branch 0001, then two check digits.
    x.Leaf("CNPJ", CompleteCnpj(Digits(rng, 8) + "0001"));
    std::string name = Pick(rng, kBusinessKinds);
    name += std::string(" ") + Pick(rng, kSurnames);
    name += std::string(" ") + Pick(rng, kCompanySuffixes);
    x.Leaf("xNome", name);
  }
  // Drawn after the name, so the address values depend on how many draws the person or company
  // branch used.
  WriteAddress(x, "enderDest", DrawAddress(rng, city));
  if (person) {
    x.Leaf("indIEDest", "9");
  } else {
    x.Leaf("indIEDest", "1");
    // Only companies get a 12-digit IE.
    x.Leaf("IE", Digits(rng, 12));
  }
  x.Leaf("email", "compras" + std::to_string(Draw(rng, 900)) + "@cliente.com.br");
  x.Close("dest");

  Totals totals;
  // The order number is shared by every item's xPed and by infCpl.
  const std::string pedido = std::to_string(40000 + numero * 3 + static_cast<int>(Draw(rng, 3)));
  // Three to seven items.
  const int items = 3 + static_cast<int>(Draw(rng, 5));
  for (int i = 1; i <= items; ++i) WriteItem(x, rng, i, same_state, icms_rate, pedido, totals);

  // vNF is products minus discounts; freight, insurance, IPI and other charges are written as
  // zero.
  const int64_t total = totals.vProd - totals.vDesc;
  x.Open("total");
  x.Open("ICMSTot");
  x.Leaf("vBC", Decimal(totals.vBC, 2));
  x.Leaf("vICMS", Decimal(totals.vICMS, 2));
  for (const char* zero : {"vICMSDeson", "vFCP", "vBCST", "vST", "vFCPST", "vFCPSTRet"}) x.Leaf(zero, "0.00");
  x.Leaf("vProd", Decimal(totals.vProd, 2));
  x.Leaf("vFrete", "0.00");
  x.Leaf("vSeg", "0.00");
  x.Leaf("vDesc", Decimal(totals.vDesc, 2));
  for (const char* zero : {"vII", "vIPI", "vIPIDevol"}) x.Leaf(zero, "0.00");
  x.Leaf("vPIS", Decimal(totals.vPIS, 2));
  x.Leaf("vCOFINS", Decimal(totals.vCOFINS, 2));
  x.Leaf("vOutro", "0.00");
  x.Leaf("vNF", Decimal(total, 2));
  x.Leaf("vTotTrib", Decimal(totals.vTotTrib, 2));
  x.Close("ICMSTot");
  x.Close("total");

  // Draws over the table size plus one: 0 to 2 name a carrier, and 3 means no carrier and modFrete
  // 9.
  const int carrier = static_cast<int>(Draw(rng, std::size(kCarriers) + 1));
  x.Open("transp");
  x.Leaf("modFrete", carrier < static_cast<int>(std::size(kCarriers)) ? "0" : "9");
  if (carrier < static_cast<int>(std::size(kCarriers))) {
    // A per-carrier seed keeps each carrier's CNPJ, IE and street the same on every invoice.
    Rng carrier_rng(100 + static_cast<uint32_t>(carrier));
    x.Open("transporta");
    x.Leaf("CNPJ", CompleteCnpj(Digits(carrier_rng, 8) + "0001"));
    x.Leaf("xNome", kCarriers[carrier]);
    x.Leaf("IE", Digits(carrier_rng, 12));
    x.Leaf("xEnder", std::string(Pick(carrier_rng, kStreets)) + ", " + std::to_string(100 + carrier * 211));
    x.Leaf("xMun", home.Nome);
    x.Leaf("UF", home.Uf);
    x.Close("transporta");
    // Net weight is in thousandths; gross adds 5%, so 20000 → 21000, written as "21.000".
    const int64_t net_weight = 1000 + Draw(rng, 60000);
    x.Open("vol");
    x.Leaf("qVol", std::to_string(1 + Draw(rng, 12)));
    x.Leaf("esp", "CAIXA");
    x.Leaf("pesoL", Decimal(net_weight, 3));
    x.Leaf("pesoB", Decimal(net_weight + net_weight / 20, 3));
    x.Close("vol");
  }
  x.Close("transp");

  // Companies pay by bank slip in one to three instalments; people pay at the counter.
  if (!person) {
    // One to three instalments.
    const int instalments = 1 + static_cast<int>(Draw(rng, 3));
    x.Open("cobr");
    x.Open("fat");
    x.Leaf("nFat", std::to_string(numero));
    x.Leaf("vOrig", Decimal(total, 2));
    x.Leaf("vDesc", "0.00");
    x.Leaf("vLiq", Decimal(total, 2));
    x.Close("fat");
    int64_t left = total;
    for (int i = 1; i <= instalments; ++i) {
      // Every instalment but the last is total / instalments, and the last takes the remainder so
      // the parts add up: 10001 over 3 gives 3333, 3333, 3335.
      const int64_t part = i == instalments ? left : total / instalments;
      left -= part;
      x.Open("dup");
      x.Leaf("nDup", ZeroPadded(i, 3));
      // The due month follows the instalment number, and the day matches the emission day.
      x.Leaf("dVenc", (i == 3 ? "2027-02-" : i == 2 ? "2027-01-" : "2026-12-") + ZeroPadded(day, 2));
      x.Leaf("vDup", Decimal(part, 2));
      x.Close("dup");
    }
    x.Close("cobr");
  }
  x.Open("pag");
  x.Open("detPag");
  x.Leaf("indPag", person ? "0" : "1");
  // Persons get 01 or 17 at random and companies get 15. Only persons take a draw here, which
  // shifts all later draws.
  x.Leaf("tPag", person ? (Draw(rng, 2) == 0 ? "01" : "17") : "15");
  x.Leaf("vPag", Decimal(total, 2));
  x.Close("detPag");
  x.Close("pag");

  x.Open("infAdic");
  // The seller's first name is drawn here, before the digest and signature draws.
  x.Leaf("infCpl", "Pedido " + pedido + "; vendedor " + Pick(rng, kFirstNames) + "; " +
                       "Val Aprox Tributos R$ " + Reais(totals.vTotTrib) + " Fonte: IBPT. " +
                       "Mercadoria entregue em " + city.Nome + "/" + city.Uf + ".");
  x.Close("infAdic");

  x.Open("infRespTec");
  // Computes the check digits from a fixed 12-digit root on each call.
  x.Leaf("CNPJ", CompleteCnpj("112223330001"));
  x.Leaf("xContato", "Suporte Tessaran");
  x.Leaf("email", "suporte@tessaran.com.br");
  x.Leaf("fone", "1140028922");
  x.Close("infRespTec");
  x.Close("infNFe");

  // Drawn before SignatureValue. The same text is written to DigestValue and to the protocol's
  // digVal, so the two always match.
  const std::string digest = RandomBase64(rng, 20);
  x.Open("Signature", "xmlns=\"http://www.w3.org/2000/09/xmldsig#\"");
  x.Open("SignedInfo");
  x.Raw("<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
        "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>");
  x.Open("Reference", "URI=\"#NFe" + key + "\"");
  x.Raw("<Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
        "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
        "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>");
  x.Leaf("DigestValue", digest);
  x.Close("Reference");
  x.Close("SignedInfo");
  // 256 bytes give 85 full groups plus a one-byte tail: 344 characters ending in "==".
  x.Leaf("SignatureValue", RandomBase64(rng, 256));
  x.Open("KeyInfo");
  x.Open("X509Data");
  // Every invoice from this generator carries the same certificate text.
  x.Leaf("X509Certificate", certificate_);
  x.Close("X509Data");
  x.Close("KeyInfo");
  x.Close("Signature");
  x.Close("NFe");

  x.Open("protNFe", "versao=\"4.00\"");
  x.Open("infProt");
  x.Leaf("tpAmb", "1");
  x.Leaf("verAplic", "SP_NFE_PL009_V4");
  x.Leaf("chNFe", key);
  // Reuses the emission hour and minute with seconds fixed at 59, so the receipt time is never
  // earlier than the emission time.
  x.Leaf("dhRecbto", date + "T" + ZeroPadded(hour, 2) + ":" + ZeroPadded(minute, 2) + ":59-03:00");
  // A fixed prefix followed by a ten-digit value derived from numero.
  x.Leaf("nProt", "13526" + ZeroPadded(400000000 + numero * 7, 10));
  x.Leaf("digVal", digest);
  x.Leaf("cStat", "100");
  x.Leaf("xMotivo", "Autorizado o uso da NF-e");
  x.Close("infProt");
  x.Close("protNFe");
  x.Close("nfeProc");
  // Returns the access key with the finished text; x is not used after Take.
  return {key, x.Take()};
}
