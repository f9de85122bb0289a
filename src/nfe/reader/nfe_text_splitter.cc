#include "nfe/reader/nfe_text_splitter.h"

#include <string.h>

namespace {

constexpr size_t npos = std::string_view::npos;

constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
// The elements that hold one document each, by local name.
constexpr std::string_view kElementosDocumento[] = {"nfeProc", "procNFe", "NFe"};

bool EhBranco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// string_view::find compares at every position of a long text; memmem skips ahead.
size_t Find(std::string_view texto, std::string_view padrao, size_t from) {
  if (from > texto.size()) return npos;
  const void* at = memmem(texto.data() + from, texto.size() - from, padrao.data(), padrao.size());
  return at ? static_cast<size_t>(static_cast<const char*>(at) - texto.data()) : npos;
}

struct Declaracao {
  std::string_view prefixo;  // empty for the default namespace
  std::string_view uri;
};

struct Aberto {
  std::string_view nome;
  size_t inicio;
  size_t declaracoes;  // namespace declarations in scope before this element
};

// Walks the markup of a text that may hold several documents one after another. It checks what
// splitting needs to be sure of (every construct is closed, end tags match their start tags) and
// leaves the rest of well-formedness to the parser that reads each document. Namespace
// declarations are only followed outside documents: inside one, nothing else is looked for.
class Separador {
 public:
  explicit Separador(std::string_view texto) : texto_(texto) {}

  TSeparacaoNFe Separar() {
    for (size_t pos = 0;;) {
      const void* menor = memchr(texto_.data() + pos, '<', texto_.size() - pos);
      if (menor == nullptr) break;
      const size_t at = static_cast<size_t>(static_cast<const char*>(menor) - texto_.data());
      pos = Construcao(at);
      if (pos == npos) return Falha(at);
    }
    return abertos_.empty() ? std::move(resultado_) : Falha(texto_.size());
  }

 private:
  // The position after the markup that starts at `at`, or npos when it is not well-formed.
  size_t Construcao(size_t at) {
    const std::string_view resto = texto_.substr(at);
    if (resto.size() < 2) return npos;
    switch (resto[1]) {
      case '/':
        return FecharElemento(at);
      case '?':
        return Depois(at + 2, "?>");
      case '!':
        if (resto.starts_with("<!--")) return Depois(at + 4, "-->");
        if (resto.starts_with("<![CDATA[")) return abertos_.empty() ? npos : Depois(at + 9, "]]>");
        if (resto.starts_with("<!DOCTYPE")) return abertos_.empty() ? FimDoctype(at + 9) : npos;
        return npos;
      default:
        return AbrirElemento(at);
    }
  }

  size_t Depois(size_t from, std::string_view fim) const {
    const size_t at = Find(texto_, fim, from);
    return at == npos ? npos : at + fim.size();
  }

  // The internal subset may hold ">" inside brackets and quoted texts.
  size_t FimDoctype(size_t from) const {
    int colchetes = 0;
    for (size_t i = from; i < texto_.size(); ++i) {
      const char c = texto_[i];
      if (c == '"' || c == '\'') {
        i = texto_.find(c, i + 1);
        if (i == npos) return npos;
      } else if (c == '[') {
        ++colchetes;
      } else if (c == ']') {
        --colchetes;
      } else if (c == '>' && colchetes <= 0) {
        return i + 1;
      }
    }
    return npos;
  }

  // The ">" that ends a tag; quoted attribute values may hold ">" themselves.
  size_t FimDeTag(size_t from) const {
    for (size_t i = from; i < texto_.size(); ++i) {
      const char c = texto_[i];
      if (c == '>') return i;
      if (c == '<') return npos;  // a tag cut short, followed by the next one
      if (c == '"' || c == '\'') {
        i = texto_.find(c, i + 1);
        if (i == npos) return npos;
      }
    }
    return npos;
  }

  size_t AbrirElemento(size_t at) {
    size_t nome_fim = at + 1;
    while (nome_fim < texto_.size() && !EhBranco(texto_[nome_fim]) && texto_[nome_fim] != '/' && texto_[nome_fim] != '>')
      ++nome_fim;
    if (nome_fim == at + 1) return npos;
    const size_t maior = FimDeTag(nome_fim);
    if (maior == npos) return npos;
    const bool vazio = texto_[maior - 1] == '/';
    const std::string_view nome = texto_.substr(at + 1, nome_fim - at - 1);
    const size_t declaracoes = declaracoes_.size();
    if (documento_ == npos) {
      if (!LerDeclaracoes(texto_.substr(nome_fim, maior - nome_fim - (vazio ? 1 : 0)))) return npos;
      if (EhElementoDocumento(nome)) {
        if (vazio) {
          resultado_.Documentos.push_back(texto_.substr(at, maior + 1 - at));
        } else {
          documento_ = at;
          nivel_documento_ = abertos_.size();
        }
      }
    }
    if (vazio)
      declaracoes_.resize(declaracoes);
    else
      abertos_.push_back({nome, at, declaracoes});
    return maior + 1;
  }

  size_t FecharElemento(size_t at) {
    size_t nome_fim = at + 2;
    while (nome_fim < texto_.size() && !EhBranco(texto_[nome_fim]) && texto_[nome_fim] != '>') ++nome_fim;
    size_t maior = nome_fim;
    while (maior < texto_.size() && EhBranco(texto_[maior])) ++maior;
    if (maior >= texto_.size() || texto_[maior] != '>') return npos;
    if (abertos_.empty() || abertos_.back().nome != texto_.substr(at + 2, nome_fim - at - 2)) return npos;
    declaracoes_.resize(abertos_.back().declaracoes);
    abertos_.pop_back();
    if (documento_ != npos && abertos_.size() == nivel_documento_) {
      resultado_.Documentos.push_back(texto_.substr(documento_, maior + 1 - documento_));
      documento_ = npos;
    }
    return maior + 1;
  }

  // Adds the namespace declarations among a start tag's attributes; false when they cannot be read.
  bool LerDeclaracoes(std::string_view atributos) {
    if (Find(atributos, "xmlns", 0) == npos) return true;
    for (size_t i = 0;;) {
      while (i < atributos.size() && EhBranco(atributos[i])) ++i;
      if (i >= atributos.size()) return true;
      const size_t nome_inicio = i;
      while (i < atributos.size() && atributos[i] != '=' && !EhBranco(atributos[i])) ++i;
      const std::string_view nome = atributos.substr(nome_inicio, i - nome_inicio);
      while (i < atributos.size() && EhBranco(atributos[i])) ++i;
      if (i >= atributos.size() || atributos[i] != '=') return false;
      ++i;
      while (i < atributos.size() && EhBranco(atributos[i])) ++i;
      if (i >= atributos.size() || (atributos[i] != '"' && atributos[i] != '\'')) return false;
      const size_t fim = atributos.find(atributos[i], i + 1);
      if (fim == npos) return false;
      const std::string_view valor = atributos.substr(i + 1, fim - i - 1);
      i = fim + 1;
      if (nome == "xmlns")
        declaracoes_.push_back({{}, valor});
      else if (nome.starts_with("xmlns:"))
        declaracoes_.push_back({nome.substr(6), valor});
    }
  }

  // A document element in the NF-e namespace, or in none as some issuers write it. An element of
  // that name in another namespace is something else and is passed over.
  bool EhElementoDocumento(std::string_view nome) const {
    const size_t dois_pontos = nome.find(':');
    const std::string_view prefixo = dois_pontos == npos ? std::string_view() : nome.substr(0, dois_pontos);
    const std::string_view local = dois_pontos == npos ? nome : nome.substr(dois_pontos + 1);
    bool documento = false;
    for (std::string_view elemento : kElementosDocumento) documento = documento || local == elemento;
    if (!documento) return false;
    std::string_view uri;
    for (auto it = declaracoes_.rbegin(); it != declaracoes_.rend(); ++it) {
      if (it->prefixo == prefixo) {
        uri = it->uri;
        break;
      }
    }
    return uri.empty() || uri == kNamespaceNFe;
  }

  // The broken part starts with the document being read, else with the outermost element still
  // open, else with the broken markup itself.
  TSeparacaoNFe Falha(size_t at) {
    size_t inicio = at;
    if (documento_ != npos) {
      inicio = documento_;
      resultado_.MalformadoEhDocumento = true;
    } else if (!abertos_.empty()) {
      inicio = abertos_.front().inicio;
    }
    resultado_.Malformado = texto_.substr(inicio);
    return std::move(resultado_);
  }

  std::string_view texto_;
  std::vector<Aberto> abertos_;
  std::vector<Declaracao> declaracoes_;
  size_t documento_ = npos;  // where the document being walked starts
  size_t nivel_documento_ = 0;
  TSeparacaoNFe resultado_;
};

}  // namespace

TSeparacaoNFe SepararDocumentosNFe(std::string_view texto) { return Separador(texto).Separar(); }
