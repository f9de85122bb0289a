// The items of a document: product with its detail groups, and the taxes of the item.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nfe/reader/nfe_xml_reader.h"
#include "nfe/reader/leitura_campos.h"

namespace {

// The ICMS variants an item may carry, in the order they are tried; when several are present the
// last one wins.
constexpr std::string_view kIcmsGroups[] = {
    "ICMS00",    "ICMS02",    "ICMS10",    "ICMS15",    "ICMS20",    "ICMS30",   "ICMS40",
    "ICMS51",    "ICMS53",    "ICMS60",    "ICMS61",    "ICMS70",    "ICMS90",   "ICMSSN101",
    "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500", "ICMSSN900", "ICMSPart", "ICMSST",
};

// The scale indicator, the manufacturer and the benefit code came with layout 4.00.
constexpr std::string_view kCamposDe400[] = {"indEscala", "CNPJFab", "cBenef"};

// The four variants of PIS and COFINS, of one shape: each fills the fields its kind of taxation
// has. Both taxes' names stand in the lists; each group has only its own.
constexpr std::string_view kSemQuantidade[] = {"qBCProd", "vAliqProd"};
constexpr std::string_view kSemAliquota[] = {"vBC", "pPIS", "pCOFINS"};
constexpr std::string_view kSoCST[] = {"vBC", "pPIS", "pCOFINS", "qBCProd", "vAliqProd", "vPIS", "vCOFINS"};
struct TVariantePISCOFINS {
  std::string_view sufixo;
  std::span<const std::string_view> fora;
};
constexpr TVariantePISCOFINS kVariantesPISCOFINS[] = {
    {"Aliq", kSemQuantidade}, {"Qtde", kSemAliquota}, {"NT", kSoCST}, {"Outr", {}}};

}  // namespace

void TNFeXmlReader::ReadDet(const TDfxXmlNode* node) {
  TDetCollectionItem& item = Destino->Det.New();
  // The position among the items read, not the nItem attribute: the SPED file numbers items so.
  item.Prod.nItem = Destino->Det.Count();
  item.infAdProd = Text(node, "infAdProd");
  ReadProd(Child(node, "prod"), item.Prod);
  ReadImposto(Child(node, "imposto"), item.Imposto);
  if (const TDfxXmlNode* devol = Child(node, "impostoDevol")) {
    item.pDevol = Money(devol, "pDevol");
    if (const TDfxXmlNode* ipi = Child(devol, "IPI")) item.vIPIDevol = Money(ipi, "vIPIDevol");
  }
  if (const TDfxXmlNode* obs = Child(node, "obsItem")) {
    const auto read_obs = [this](const TDfxXmlNode* from, TobsItem& to) {
      if (!from) return;
      if (const TDfxXmlAttribute* campo = from->Attributes().Find("xCampo")) to.xCampo = campo->Value();
      to.xTexto = Text(from, "xTexto");
    };
    read_obs(Child(obs, "obsCont"), item.obsCont);
    read_obs(Child(obs, "obsFisco"), item.obsFisco);
  }
  item.vItem = Money(node, "vItem");
  ReadDFeReferenciado(Child(node, "DFeReferenciado"), item.DFeReferenciado);
}

void TNFeXmlReader::ReadProd(const TDfxXmlNode* node, TProd& prod) {
  if (!node) return;
  ReadFields(node, prod, Versao() >= 4 ? std::span<const std::string_view>() : kCamposDe400);
  if (Versao() >= 4) {
    for (const TDfxXmlNode* cred : node->Children().FindAll("gCred")) {
      TCredPresumidoCollectionItem& item = prod.gCred.New();
      item.cCredPresumido = ReadContent(ChildByLocalName(cred, "cCredPresumido"), nctText).AsString();
      item.pCredPresumido = ReadContent(ChildByLocalName(cred, "pCredPresumido"), nctDec4).AsDouble();
      item.vCredPresumido = ReadContent(ChildByLocalName(cred, "vCredPresumido"), nctDec2).AsDouble();
    }
  }
  for (const TDfxXmlNode* nve : node->Children().FindAll("NVE"))
    prod.NVE.New().NVE = ReadContent(nve, nctText).AsString();
  prod.DI.Clear();
  for (const TDfxXmlNode* di : node->Children().FindAll("DI")) ReadDI(di, prod.DI.New());
  prod.detExport.Clear();
  for (const TDfxXmlNode* exp : node->Children().FindAll("detExport")) {
    TdetExportCollectionItem& item = prod.detExport.New();
    item.nDraw = Text(exp, "nDraw");
    if (const TDfxXmlNode* ind = Child(exp, "exportInd")) {
      item.nRE = Text(ind, "nRE");
      item.chNFe = Text(ind, "chNFe");
      item.qExport = Money(ind, "qExport", nctDec4);
    }
  }
  ReadComb(Child(node, "comb"), prod.comb);
}

void TNFeXmlReader::ReadDI(const TDfxXmlNode* node, TDICollectionItem& di) {
  di.nDI = Text(node, "nDI");
  di.dDI = DateTime(node, "dDI", nctDate);
  di.xLocDesemb = Text(node, "xLocDesemb");
  di.UFDesemb = Text(node, "UFDesemb");
  di.dDesemb = DateTime(node, "dDesemb", nctDate);
  // Through the number, so that "07" and "7" are the same code.
  di.tpViaTransp = StrToTtpViaTransp(std::to_string(Int(node, "tpViaTransp")));
  di.vAFRMM = Money(node, "vAFRMM");
  di.tpIntermedio = StrToTtpIntermedio(std::to_string(Int(node, "tpIntermedio")));
  di.CNPJCPF = ReadCNPJorCPF(node);
  di.UFTerceiro = Text(node, "UFTerceiro");
  di.cExportador = Text(node, "cExportador");
  di.adi.Clear();
  for (const TDfxXmlNode* a : node->Children().FindAll("adi")) {
    TAdiCollectionItem& adi = di.adi.New();
    adi.nAdicao = Int(a, "nAdicao");
    adi.nSeqAdic = Int(a, "nSeqAdic");
    adi.cFabricante = Text(a, "cFabricante");
    adi.vDescDI = Money(a, "vDescDI");
    adi.nDraw = Text(a, "nDraw");
  }
}

void TNFeXmlReader::ReadComb(const TDfxXmlNode* node, TComb& comb) {
  ReadFields(node, comb);
  if (const TDfxXmlNode* g = Child(node, "ICMSCons")) comb.ICMSCons.UFcons = Text(g, "UFCons");
}

void TNFeXmlReader::ReadImposto(const TDfxXmlNode* node, TImposto& imposto) {
  if (!node) return;
  imposto.vTotTrib = Money(node, "vTotTrib");
  if (const TDfxXmlNode* icms = Child(node, "ICMS")) {
    for (std::string_view name : kIcmsGroups)
      if (const TDfxXmlNode* group = Child(icms, name)) ReadICMS(group, imposto.ICMS);
    // The sharing (partilha) and repass variants carry the plain CST codes; the group tells them apart.
    TCSTIcms& cst = imposto.ICMS.CST;
    if (ChildByLocalName(icms, "ICMSPart")) {
      if (cst == StrToTCSTIcmsRaise("10")) cst = StrToTCSTIcmsRaise("10part");
      else if (cst == StrToTCSTIcmsRaise("90")) cst = StrToTCSTIcmsRaise("90part");
    } else if (ChildByLocalName(icms, "ICMSST")) {
      if (cst == StrToTCSTIcmsRaise("41")) cst = StrToTCSTIcmsRaise("41rep");
      else if (cst == StrToTCSTIcmsRaise("60")) cst = StrToTCSTIcmsRaise("60rep");
    }
  }
  ReadFields(Child(node, "ICMSUFDest"), imposto.ICMSUFDest);
  ReadIPI(Child(node, "IPI"), imposto.IPI);
  ReadFields(Child(node, "II"), imposto.II);
  ReadPISCOFINS(Child(node, "PIS"), "PIS", imposto.PIS);
  ReadFields(Child(node, "PISST"), imposto.PISST);
  ReadPISCOFINS(Child(node, "COFINS"), "COFINS", imposto.COFINS);
  ReadFields(Child(node, "COFINSST"), imposto.COFINSST);
  ReadISSQN(Child(node, "ISSQN"), imposto.ISSQN);
  ReadIS(Child(node, "IS"), imposto.IS);
  ReadIBSCBS(Child(node, "IBSCBS"), imposto.IBSCBS);
}

void TNFeXmlReader::ReadICMS(const TDfxXmlNode* g, TICMS& icms) {
  ReadFields(g, icms);
  // The reason for the reduced rate exists only together with a reduction.
  if (!icms.pRedAdRem.IsZero()) icms.motRedAdRem = StrToTmotRedAdRem(Text(g, "motRedAdRem"));
  // Compared as text and never refused: only "1" and "0" carry a meaning.
  const std::string deduz = Text(g, "indDeduzDeson");
  icms.indDeduzDeson = StrToTIndicadorExRaise(deduz == "1" || deduz == "0" ? deduz : "");
}

void TNFeXmlReader::ReadIPI(const TDfxXmlNode* node, TIPI& ipi) {
  if (!node) return;
  ipi.clEnq = Text(node, "clEnq");
  ipi.CNPJProd = Text(node, "CNPJProd");
  ipi.cSelo = Text(node, "cSelo");
  ipi.qSelo = Int(node, "qSelo");
  ipi.cEnq = Text(node, "cEnq");
  // Until IPITrib or IPINT says otherwise, the item is not taxed by IPI: "03" is the CST of an
  // untaxed entry, "53" that of an untaxed exit.
  ipi.CST = StrToTCSTIpi(Destino->Ide.tpNF == StrToTTipoNFeRaise("0") ? "03" : "53");
  if (const TDfxXmlNode* trib = Child(node, "IPITrib")) {
    ipi.CST = StrToTCSTIpi(Text(trib, "CST"));
    ipi.vBC = Money(trib, "vBC");
    ipi.qUnid = Money(trib, "qUnid", nctDec4);
    ipi.vUnid = Money(trib, "vUnid", nctDec4);
    ipi.pIPI = Money(trib, "pIPI");
    ipi.vIPI = Money(trib, "vIPI");
  }
  if (const TDfxXmlNode* nt = Child(node, "IPINT")) ipi.CST = StrToTCSTIpi(Text(nt, "CST"));
}

template <class TGrupo>
void TNFeXmlReader::ReadPISCOFINS(const TDfxXmlNode* node, std::string_view imposto, TGrupo& grupo) {
  if (!node) return;
  // Each present variant fills its fields, the last present one winning the CST. The variant's tag
  // is the tax's name and its suffix, built in one short buffer.
  std::string tag(imposto);
  for (const TVariantePISCOFINS& variante : kVariantesPISCOFINS) {
    tag.resize(imposto.size());
    tag += variante.sufixo;
    ReadFields(Child(node, tag), grupo, variante.fora);
  }
}

void TNFeXmlReader::ReadISSQN(const TDfxXmlNode* node, TISSQN& issqn) {
  // The incentive indicator came with layout 3.10; a 2.00 service item has none to require.
  static constexpr std::string_view kCamposDe310[] = {"indIncentivo"};
  ReadFields(node, issqn, Versao() >= 3 ? std::span<const std::string_view>() : kCamposDe310);
}

// The items filled from the parser's events ---------------------------------------------------------
//
// An item is most of a document (its product and tax groups are four out of five elements of a
// typical NF-e), and building its nodes only to read them again field by field cost more than the
// reading itself. So the items of the common shape (the product's values, one ICMS variant, IPI,
// PIS and COFINS with one variant each) are filled while the text is parsed: each element's name,
// as the parser's dictionary hands it over, leads to its field, and each group is converted when it
// closes, by the same readings the tree's road uses, from elements made on the spot for its fields.
// Anything else inside an item (another group, a repeated or unknown element, a comment, a prefix
// never declared) or any value that fails to convert gives the document up to the tree's road,
// which reads it from the start as always: what the tree's road would refuse, read in part or fill
// in a particular order is never decided here. The converted items wait until the reader reaches
// them, after the header groups, and are moved into the document then, in their place.

namespace {

// What an element inside an item is, by where it stands.
enum class TNivel : uint8_t {
  Det, Prod, Rastro, Med, GCred, Imposto, Icms, IcmsVariante, Ipi, IpiTrib, IpiNT, Pis, PisVariante, Cofins,
  CofinsVariante, ImpostoDevol, DevolIpi, ObsItem, ObsCont, ObsFisco, Folha, Count
};

constexpr std::string_view kCamposDet[] = {"infAdProd", "vItem"};
constexpr std::string_view kCamposImposto[] = {"vTotTrib"};
constexpr std::string_view kCamposIpi[] = {"clEnq", "CNPJProd", "cSelo", "qSelo", "cEnq"};
constexpr std::string_view kCamposIpiTrib[] = {"CST", "vBC", "qUnid", "vUnid", "pIPI", "vIPI"};
constexpr std::string_view kCamposIpiNT[] = {"CST"};
constexpr std::string_view kCamposGCred[] = {"cCredPresumido", "pCredPresumido", "vCredPresumido"};
constexpr std::string_view kCamposImpostoDevol[] = {"pDevol"};
constexpr std::string_view kCamposDevolIpi[] = {"vIPIDevol"};
constexpr std::string_view kCamposObs[] = {"xTexto"};
// A leaf of the product that is an NVE code, an element of a list of its own.
constexpr uint16_t kNve = 0xFFFF;

}  // namespace

class TNFeXmlReader::TCargaItens final : public IDfxXmlContentReader {
 public:
  explicit TCargaItens(TNFeXmlReader& leitor) : leitor_(leitor) {}

  //! The items taken in the load numbered `load`, or none when that load gave them up.
  bool Valida(uint64_t load) const { return valida_ && load_ == load; }
  void Confirma(uint64_t load) {
    load_ = load;
    valida_ = true;
  }

  //! The item taken for `det`, with whether its IPI awaits the document's direction; null if none.
  std::unique_ptr<TDetCollectionItem> Toma(const TDfxXmlNode* det, bool& ipi_padrao) {
    for (size_t volta = 0; volta < 2; ++volta) {
      for (; proximo_ < itens_.size(); ++proximo_)
        if (itens_[proximo_].det == det && itens_[proximo_].item) {
          ipi_padrao = itens_[proximo_].ipi_padrao;
          return std::move(itens_[proximo_++].item);
        }
      proximo_ = 0;
    }
    return nullptr;
  }

  void BeginDocument(uint64_t names_epoch) override {
    o_ = &Oficina();
    valida_ = false;
    itens_.clear();
    proximo_ = 0;
    infnfe_ = nullptr;
    if (names_epoch != o_->epoca_) {
      o_->cache_.fill({});
      o_->usados_ = 0;
      o_->epoca_ = names_epoch;
    }
  }

  void AbandonDocument() override {
    valida_ = false;
    itens_.clear();
  }

  bool TakeContent(const TDfxXmlNode& element, const TDfxXmlNode* parent) override {
    if (parent == nullptr || element.Name() != "det" || parent->Name() != "infNFe" || NodeContentHook) return false;
    if (parent != infnfe_) {
      // The version decides which fields a product has; a text that is no version leaves the items
      // to the tree, where the reader raises on it.
      infnfe_ = parent;
      versao_valida_ = false;
      if (const TDfxXmlAttribute* versao = parent->Attributes().Find("versao")) {
        try {
          versao_ = VersaoDoTexto(std::string(versao->Value()));
          versao_valida_ = true;
        } catch (...) {
        }
      }
    }
    if (!versao_valida_) return false;
    itens_.push_back({&element, std::make_unique<TDetCollectionItem>(), false});
    o_->textos_.clear();
    o_->pilha_.clear();
    o_->nves_.clear();
    Abre(TNivel::Det);
    return true;
  }

  bool StartElement(const char* local_name, const char* prefix, const char* uri,
                    std::span<const TDfxXmlAttribute> attributes) override {
    if (prefix != nullptr && uri == nullptr) return false;  // the tree names it "prefix:name"
    const TNivel nivel = o_->pilha_.back().nivel;
    if (nivel == TNivel::Folha) return false;
    const TPasso& passo = Passo(nivel, local_name);
    if (passo.acao == TAcao::Desiste) return false;
    TQuadro& pai = o_->pilha_.back();
    if (passo.acao == TAcao::Grupo) {
      // A group is read from the first element of its name; a second one is left to the tree.
      const uint32_t bit = uint32_t{1} << static_cast<unsigned>(passo.grupo);
      if (!passo.lista) {
        if (pai.grupos & bit) return false;
      } else if (passo.grupo != TNivel::GCred) {
        // The product's list is read by its list field, which must find it present.
        ForEachFieldIndex<TProd>(passo.grupo == TNivel::Rastro ? "rastro" : "med", [&](size_t index) {
          o_->achados_[static_cast<size_t>(TNivel::Prod)][index] = {0, 0, true};
        });
      }
      pai.grupos |= bit;
      Abre(passo.grupo, passo.variante);
      if (passo.grupo == TNivel::ObsCont || passo.grupo == TNivel::ObsFisco) {
        TobsItem& obs = passo.grupo == TNivel::ObsCont ? itens_.back().item->obsCont : itens_.back().item->obsFisco;
        for (const TDfxXmlAttribute& attribute : attributes)
          if (attribute.Name() == "xCampo") {
            obs.xCampo = attribute.Value();
            break;
          }
      }
      return true;
    }
    if (passo.acao == TAcao::Nve) {
      o_->pilha_.push_back({TNivel::Folha, 0, nivel, kNve, kNve, static_cast<uint32_t>(o_->textos_.size())});
      return true;
    }
    std::vector<TTexto>& achados = o_->achados_[static_cast<size_t>(nivel)];
    for (int i = 0; i < passo.indices; ++i)
      if (achados[passo.indice[i]].presente) return false;
    const TQuadro folha{TNivel::Folha, 0, nivel, passo.indice[0],
                        passo.indices > 1 ? passo.indice[1] : passo.indice[0], static_cast<uint32_t>(o_->textos_.size())};
    o_->pilha_.push_back(folha);
    return true;
  }

  bool Characters(std::string_view text) override {
    if (o_->pilha_.back().nivel == TNivel::Folha) o_->textos_.append(text);
    return true;
  }

  bool OtherContent() override { return false; }

  bool EndElement() override {
    const TQuadro quadro = o_->pilha_.back();
    o_->pilha_.pop_back();
    if (quadro.nivel == TNivel::Folha) {
      if (quadro.indice == kNve) {
        o_->nves_.push_back({quadro.inicio, static_cast<uint32_t>(o_->textos_.size() - quadro.inicio), true});
        return true;
      }
      std::vector<TTexto>& achados = o_->achados_[static_cast<size_t>(quadro.dono)];
      const TTexto texto{quadro.inicio, static_cast<uint32_t>(o_->textos_.size() - quadro.inicio), true};
      achados[quadro.indice] = texto;
      achados[quadro.indice2] = texto;
      return true;
    }
    return Fecha(quadro);
  }

  bool EndContent() override {
    const TQuadro quadro = o_->pilha_.back();
    o_->pilha_.pop_back();
    return Fecha(quadro);
  }

 private:
  enum class TAcao : uint8_t { Desiste, Folha, Grupo, Nve };
  struct TPasso {
    TAcao acao = TAcao::Desiste;
    TNivel grupo = TNivel::Det;
    bool lista = false;  // a group that may repeat
    uint16_t variante = 0;  // of PIS and COFINS
    int indices = 0;
    uint16_t indice[2] = {};
  };
  struct TEntrada {
    const char* nome = nullptr;
    TNivel nivel = TNivel::Det;
    TPasso passo;
  };
  struct TTexto {
    uint32_t inicio = 0;
    uint32_t tamanho = 0;
    bool presente = false;
  };
  struct TQuadro {
    TNivel nivel;
    uint32_t grupos;  // the groups already opened inside this one, one bit per level
    TNivel dono;      // a leaf's group
    uint16_t indice;  // a leaf's field (and its second, when the list names its tag twice); a variant's number
    uint16_t indice2;
    uint32_t inicio;  // where a leaf's text starts in o_->textos_
  };

  static size_t CamposDe(TNivel nivel) {
    switch (nivel) {
      case TNivel::Det: return std::size(kCamposDet);
      case TNivel::Prod: return FieldCount<TProd>();
      case TNivel::Rastro: return FieldCount<TRastroCollectionItem>();
      case TNivel::Med: return FieldCount<TMedCollectionItem>();
      case TNivel::GCred: return std::size(kCamposGCred);
      case TNivel::ImpostoDevol: return std::size(kCamposImpostoDevol);
      case TNivel::DevolIpi: return std::size(kCamposDevolIpi);
      case TNivel::ObsCont:
      case TNivel::ObsFisco: return std::size(kCamposObs);
      case TNivel::Imposto: return std::size(kCamposImposto);
      case TNivel::IcmsVariante: return FieldCount<TICMS>();
      case TNivel::Ipi: return std::size(kCamposIpi);
      case TNivel::IpiTrib: return std::size(kCamposIpiTrib);
      case TNivel::IpiNT: return std::size(kCamposIpiNT);
      case TNivel::PisVariante: return FieldCount<TPIS>();
      case TNivel::CofinsVariante: return FieldCount<TCOFINS>();
      default: return 0;
    }
  }

  void Abre(TNivel nivel, uint16_t variante = 0) {
    o_->pilha_.push_back({nivel, 0, nivel, variante, 0, 0});
    for (TTexto& texto : o_->achados_[static_cast<size_t>(nivel)]) texto.presente = false;
  }

  // What `nome` is inside a group of `nivel`, looked up once per name and parse by its address.
  // A full table (a text of invented names) answers the rest without keeping them.
  const TPasso& Passo(TNivel nivel, const char* nome) {
    const auto chave = reinterpret_cast<uintptr_t>(nome) + static_cast<uintptr_t>(nivel);
    for (size_t slot = static_cast<size_t>((chave >> 3) * 0x9E3779B97F4A7C15ULL >> (64 - kCacheBits));;
         slot = (slot + 1) % kCacheSlots) {
      TEntrada& entrada = o_->cache_[slot];
      if (entrada.nome == nome && entrada.nivel == nivel) [[likely]]
        return entrada.passo;
      if (entrada.nome == nullptr) {
        if (o_->usados_ >= kCacheSlots * 3 / 4) {
          avulso_ = Resolve(nivel, nome);
          return avulso_;
        }
        ++o_->usados_;
        entrada = {nome, nivel, Resolve(nivel, nome)};
        return entrada.passo;
      }
    }
  }

  static TPasso Folha(std::span<const std::string_view> campos, std::string_view nome) {
    TPasso passo;
    for (size_t i = 0; i < campos.size(); ++i)
      if (campos[i] == nome) {
        passo.acao = TAcao::Folha;
        passo.indices = 1;
        passo.indice[0] = static_cast<uint16_t>(i);
        break;
      }
    return passo;
  }

  // A value of T's list; `proprios`: also one the group's reader takes itself.
  template <class T>
  static TPasso FolhaDaLista(std::string_view nome, bool proprios) {
    TPasso passo;
    bool valido = true;
    ForEachFieldIndex<T>(nome, [&](size_t index) {
      if (!FieldIsValue<T>(index, proprios) || passo.indices == 2) {
        valido = false;
        return;
      }
      passo.indice[passo.indices++] = static_cast<uint16_t>(index);
    });
    if (valido && passo.indices > 0) passo.acao = TAcao::Folha;
    return passo;
  }

  static TPasso Grupo(TNivel nivel, uint16_t variante = 0) {
    TPasso passo;
    passo.acao = TAcao::Grupo;
    passo.grupo = nivel;
    passo.variante = variante;
    return passo;
  }
  static TPasso Lista(TNivel nivel) {
    TPasso passo = Grupo(nivel);
    passo.lista = true;
    return passo;
  }

  static TPasso Resolve(TNivel nivel, const char* nome_c) {
    const std::string_view nome(nome_c);
    switch (nivel) {
      case TNivel::Det:
        if (nome == "prod") return Grupo(TNivel::Prod);
        if (nome == "imposto") return Grupo(TNivel::Imposto);
        if (nome == "impostoDevol") return Grupo(TNivel::ImpostoDevol);
        if (nome == "obsItem") return Grupo(TNivel::ObsItem);
        return Folha(kCamposDet, nome);
      case TNivel::Prod:
        if (nome == "rastro") return Lista(TNivel::Rastro);
        if (nome == "med") return Lista(TNivel::Med);
        if (nome == "gCred") return Lista(TNivel::GCred);
        if (nome == "NVE") {
          TPasso passo;
          passo.acao = TAcao::Nve;
          return passo;
        }
        return FolhaDaLista<TProd>(nome, false);
      case TNivel::Rastro: return FolhaDaLista<TRastroCollectionItem>(nome, false);
      case TNivel::Med: return FolhaDaLista<TMedCollectionItem>(nome, false);
      case TNivel::GCred: return Folha(kCamposGCred, nome);
      case TNivel::ImpostoDevol:
        if (nome == "IPI") return Grupo(TNivel::DevolIpi);
        return Folha(kCamposImpostoDevol, nome);
      case TNivel::DevolIpi: return Folha(kCamposDevolIpi, nome);
      case TNivel::ObsItem:
        if (nome == "obsCont") return Grupo(TNivel::ObsCont);
        if (nome == "obsFisco") return Grupo(TNivel::ObsFisco);
        return {};
      case TNivel::ObsCont:
      case TNivel::ObsFisco: return Folha(kCamposObs, nome);
      case TNivel::Imposto:
        if (nome == "ICMS") return Grupo(TNivel::Icms);
        if (nome == "IPI") return Grupo(TNivel::Ipi);
        if (nome == "PIS") return Grupo(TNivel::Pis);
        if (nome == "COFINS") return Grupo(TNivel::Cofins);
        return Folha(kCamposImposto, nome);
      case TNivel::Icms:
        // The sharing and repass variants change the CST by the group: the tree reads them.
        for (std::string_view variante : kIcmsGroups)
          if (nome == variante && variante != "ICMSPart" && variante != "ICMSST") return Grupo(TNivel::IcmsVariante);
        return {};
      // The reduction's reason and the deduction flag are the ICMS reader's own.
      case TNivel::IcmsVariante: return FolhaDaLista<TICMS>(nome, true);
      case TNivel::Ipi:
        if (nome == "IPITrib") return Grupo(TNivel::IpiTrib);
        if (nome == "IPINT") return Grupo(TNivel::IpiNT);
        return Folha(kCamposIpi, nome);
      case TNivel::IpiTrib: return Folha(kCamposIpiTrib, nome);
      case TNivel::IpiNT: return Folha(kCamposIpiNT, nome);
      case TNivel::Pis:
      case TNivel::Cofins: {
        const std::string_view imposto = nivel == TNivel::Pis ? "PIS" : "COFINS";
        if (nome.substr(0, imposto.size()) != imposto) return {};
        for (size_t at = 0; at < std::size(kVariantesPISCOFINS); ++at)
          if (nome.substr(imposto.size()) == kVariantesPISCOFINS[at].sufixo)
            return Grupo(nivel == TNivel::Pis ? TNivel::PisVariante : TNivel::CofinsVariante, static_cast<uint16_t>(at));
        return {};
      }
      case TNivel::PisVariante: return FolhaDaLista<TPIS>(nome, false);
      case TNivel::CofinsVariante: return FolhaDaLista<TCOFINS>(nome, false);
      default: return {};
    }
  }

  // The element found for field `index` of a group, made on the spot; null when absent.
  const TDfxXmlNode* Elemento(TNivel nivel, size_t index, std::string_view nome) {
    const TTexto& texto = o_->achados_[static_cast<size_t>(nivel)][index];
    if (!texto.presente) return nullptr;
    return o_->folhas_[o_->proxima_folha_++ % kFolhas].Set(nome, std::string_view(o_->textos_).substr(texto.inicio, texto.tamanho));
  }
  const TDfxXmlNode* Elemento(TNivel nivel, std::span<const std::string_view> campos, size_t index) {
    return Elemento(nivel, index, campos[index]);
  }

  //! Reads a group of a field list from what was found for it, as ReadFields would.
  template <class T>
  void LerLista(TNivel nivel, T& grupo, std::span<const std::string_view> fora) {
    const size_t count = FieldCount<T>();
    const std::vector<TTexto>& textos = o_->achados_[static_cast<size_t>(nivel)];
    o_->proxima_folha_ = 0;
    for (size_t index = 0; index < count; ++index)
      o_->elementos_[index] = textos[index].presente ? Elemento(nivel, index, FieldTag<T>(index)) : nullptr;
    // Each group read here is new: a new item's, or a new element of its list.
    leitor_.ReadFoundFields(grupo, fora, o_->elementos_.data(), true);
  }

  // A group closes: it is converted now, as the tree's road would read it. A failure gives up.
  bool Fecha(const TQuadro& quadro) {
    try {
      Converte(quadro);
      return true;
    } catch (...) {
      return false;
    }
  }

  void Converte(const TQuadro& quadro) {
    const TNivel nivel = quadro.nivel;
    TItem& atual = itens_.back();
    TDetCollectionItem& item = *atual.item;
    TImposto& imposto = item.Imposto;
    o_->proxima_folha_ = 0;
    switch (nivel) {
      case TNivel::Det:
        item.infAdProd = leitor_.TextOf(Elemento(nivel, kCamposDet, 0));
        item.vItem = leitor_.MoneyOf(Elemento(nivel, kCamposDet, 1));
        break;
      case TNivel::Prod: {
        TProd& prod = item.Prod;
        LerLista(nivel, prod, ForaDoProduto());
        for (const TTexto& nve : o_->nves_) {
          o_->proxima_folha_ = 0;
          prod.NVE.New().NVE = leitor_.ReadContent(o_->folhas_[0].Set("NVE", Texto(nve)), nctText).AsString();
        }
        o_->nves_.clear();
        break;
      }
      case TNivel::Rastro:
        LerLista(nivel, item.Prod.rastro.New(), ForaDoProduto());
        break;
      case TNivel::Med:
        LerLista(nivel, item.Prod.med.New(), ForaDoProduto());
        break;
      case TNivel::GCred: {
        // The presumed credits came with layout 4.00; an older text's are not read.
        if (versao_ < 4) break;
        TCredPresumidoCollectionItem& cred = item.Prod.gCred.New();
        cred.cCredPresumido = leitor_.ReadContent(Elemento(nivel, kCamposGCred, 0), nctText).AsString();
        cred.pCredPresumido = leitor_.ReadContent(Elemento(nivel, kCamposGCred, 1), nctDec4).AsDouble();
        cred.vCredPresumido = leitor_.ReadContent(Elemento(nivel, kCamposGCred, 2), nctDec2).AsDouble();
        break;
      }
      case TNivel::ImpostoDevol:
        item.pDevol = leitor_.MoneyOf(Elemento(nivel, kCamposImpostoDevol, 0));
        if (quadro.grupos & (uint32_t{1} << static_cast<unsigned>(TNivel::DevolIpi)))
          item.vIPIDevol = leitor_.MoneyOf(Elemento(TNivel::DevolIpi, kCamposDevolIpi, 0));
        break;
      case TNivel::ObsCont:
        item.obsCont.xTexto = leitor_.TextOf(Elemento(nivel, kCamposObs, 0));
        break;
      case TNivel::ObsFisco:
        item.obsFisco.xTexto = leitor_.TextOf(Elemento(nivel, kCamposObs, 0));
        break;
      case TNivel::Imposto:
        imposto.vTotTrib = leitor_.MoneyOf(Elemento(nivel, kCamposImposto, 0));
        break;
      case TNivel::IcmsVariante: {
        TICMS& icms = imposto.ICMS;
        LerLista(nivel, icms, {});
        o_->proxima_folha_ = 0;
        if (!icms.pRedAdRem.IsZero())
          icms.motRedAdRem = StrToTmotRedAdRem(leitor_.TextOf(ElementoPorNome<TICMS>(nivel, "motRedAdRem")));
        const std::string deduz = leitor_.TextOf(ElementoPorNome<TICMS>(nivel, "indDeduzDeson"));
        icms.indDeduzDeson = StrToTIndicadorExRaise(deduz == "1" || deduz == "0" ? deduz : "");
        break;
      }
      case TNivel::Ipi: {
        TIPI& ipi = imposto.IPI;
        ipi.clEnq = leitor_.TextOf(Elemento(nivel, kCamposIpi, 0));
        ipi.CNPJProd = leitor_.TextOf(Elemento(nivel, kCamposIpi, 1));
        ipi.cSelo = leitor_.TextOf(Elemento(nivel, kCamposIpi, 2));
        ipi.qSelo = leitor_.IntOf(Elemento(nivel, kCamposIpi, 3));
        ipi.cEnq = leitor_.TextOf(Elemento(nivel, kCamposIpi, 4));
        const bool trib = quadro.grupos & (uint32_t{1} << static_cast<unsigned>(TNivel::IpiTrib));
        const bool nt = quadro.grupos & (uint32_t{1} << static_cast<unsigned>(TNivel::IpiNT));
        // Until IPITrib or IPINT says otherwise the CST is the untaxed one of the document's
        // direction, which the header gives when the reader reaches the item.
        atual.ipi_padrao = !trib && !nt;
        if (trib) {
          const TNivel t = TNivel::IpiTrib;
          ipi.CST = StrToTCSTIpi(leitor_.TextOf(Elemento(t, kCamposIpiTrib, 0)));
          ipi.vBC = leitor_.MoneyOf(Elemento(t, kCamposIpiTrib, 1));
          ipi.qUnid = leitor_.MoneyOf(Elemento(t, kCamposIpiTrib, 2), nctDec4);
          ipi.vUnid = leitor_.MoneyOf(Elemento(t, kCamposIpiTrib, 3), nctDec4);
          ipi.pIPI = leitor_.MoneyOf(Elemento(t, kCamposIpiTrib, 4));
          ipi.vIPI = leitor_.MoneyOf(Elemento(t, kCamposIpiTrib, 5));
        }
        if (nt) ipi.CST = StrToTCSTIpi(leitor_.TextOf(Elemento(TNivel::IpiNT, kCamposIpiNT, 0)));
        break;
      }
      case TNivel::PisVariante:
        LerLista(nivel, imposto.PIS, kVariantesPISCOFINS[quadro.indice].fora);
        break;
      case TNivel::CofinsVariante:
        LerLista(nivel, imposto.COFINS, kVariantesPISCOFINS[quadro.indice].fora);
        break;
      default:
        break;
    }
  }

  std::span<const std::string_view> ForaDoProduto() const {
    return versao_ >= 4 ? std::span<const std::string_view>() : kCamposDe400;
  }
  std::string_view Texto(const TTexto& texto) const { return std::string_view(o_->textos_).substr(texto.inicio, texto.tamanho); }

  template <class T>
  const TDfxXmlNode* ElementoPorNome(TNivel nivel, std::string_view nome) {
    const TDfxXmlNode* achado = nullptr;
    ForEachFieldIndex<T>(nome, [&](size_t index) {
      if (!achado) achado = Elemento(nivel, index, nome);
    });
    return achado;
  }

  TNFeXmlReader& leitor_;
  TPasso avulso_;
  struct TItem {
    const TDfxXmlNode* det;
    std::unique_ptr<TDetCollectionItem> item;
    bool ipi_padrao;
  };
  std::vector<TItem> itens_;
  size_t proximo_ = 0;
  bool valida_ = false;
  uint64_t load_ = 0;
  const TDfxXmlNode* infnfe_ = nullptr;
  bool versao_valida_ = false;
  double versao_ = 0;
  // The working memory of the parse, kept for the thread's next document: its name table above all,
  // whose addresses stay good while the parser keeps its dictionary (one names' epoch).
  static constexpr size_t kFolhas = 128;
  static constexpr int kCacheBits = 10;
  static constexpr size_t kCacheSlots = size_t{1} << kCacheBits;
  struct TOficina {
    std::vector<TQuadro> pilha_;
    std::string textos_;
    std::vector<TTexto> nves_;
    std::array<std::vector<TTexto>, static_cast<size_t>(TNivel::Count)> achados_;
    std::vector<const TDfxXmlNode*> elementos_;
    TDfxXmlLeaf folhas_[kFolhas];
    size_t proxima_folha_ = 0;
    std::array<TEntrada, kCacheSlots> cache_{};
    size_t usados_ = 0;
    uint64_t epoca_ = 0;
    TOficina() {
      textos_.reserve(4096);
      size_t maior = 0;
      for (size_t nivel = 0; nivel < static_cast<size_t>(TNivel::Count); ++nivel) {
        achados_[nivel].resize(CamposDe(static_cast<TNivel>(nivel)));
        maior = std::max(maior, achados_[nivel].size());
      }
      elementos_.resize(maior);
    }
  };
  static TOficina& Oficina() {
    thread_local TOficina oficina;
    return oficina;
  }
  // The thread's, taken again for every parse: a reader may move between threads.
  TOficina* o_ = &Oficina();
};

TNFeXmlReader::TNFeXmlReader(TNFe* destino) : Destino(destino), carga_itens_(std::make_unique<TCargaItens>(*this)) {}

TNFeXmlReader::~TNFeXmlReader() = default;

void TNFeXmlReader::LoadDocument(std::string_view texto) {
  Documento().LoadFromXml(texto, carga_itens_.get());
  carga_itens_->Confirma(Documento().LoadNumber());
}

bool TNFeXmlReader::AdoptLoadedDet(const TDfxXmlNode* det) {
  if (!carga_itens_->Valida(Documento().LoadNumber())) return false;
  bool ipi_padrao = false;
  std::unique_ptr<TDetCollectionItem> item = carga_itens_->Toma(det, ipi_padrao);
  if (!item) return false;
  TDetCollectionItem& adotado = Destino->Det.Adopt(std::move(item));
  // The position among the items read, not the nItem attribute: the SPED file numbers items so.
  adotado.Prod.nItem = Destino->Det.Count();
  if (ipi_padrao) adotado.Imposto.IPI.CST = StrToTCSTIpi(Destino->Ide.tpNF == StrToTTipoNFeRaise("0") ? "03" : "53");
  return true;
}
