// What the rules of the SPED file checker share: the file read once into records (views into its
// bytes, text as UTF-8), the period of 0000, the file's number and date forms, and the sink that gives
// each finding its rule's severity. Internal to src/sped/check.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sped/check/sped_checagem.h"

namespace sped_check::detail {

//! A field of a record: a view into the line it was read from, valid while the file's lines are.
//! It reads as a text wherever the rules compare, join or keep one.
class TCampo : public std::string_view {
 public:
  constexpr TCampo() = default;
  constexpr explicit TCampo(std::string_view view) : std::string_view(view) {}
  operator std::string() const { return std::string(data(), size()); }
  friend std::string operator+(TCampo a, TCampo b) { return std::string(a).append(b); }
  friend std::string operator+(TCampo a, std::string_view b) { return std::string(a).append(b); }
  friend std::string operator+(std::string_view a, TCampo b) { return std::string(a).append(b); }
  friend std::string operator+(const char* a, TCampo b) { return std::string(a).append(b); }
  friend std::string operator+(TCampo a, const char* b) { return std::string(a).append(b); }
  friend std::string operator+(const std::string& a, TCampo b) { return std::string(a).append(b); }
  friend std::string operator+(std::string&& a, TCampo b) { return std::move(a.append(b)); }
  friend std::string operator+(TCampo a, const std::string& b) { return std::string(a).append(b); }
  friend std::string operator+(char a, TCampo b) { return std::string(1, a).append(b); }
  friend std::string operator+(TCampo a, char b) { return std::string(a) + b; }
};

//! One line of the file: its 1-based number, its text as UTF-8 and its fields. The text is a view
//! into the file as read (or into the line's converted copy, for a line with accents), and the
//! fields are views into the text, their delimiters found when a rule first asks. Made by TLinhas,
//! valid while TLinhas keeps it (see there).
class TRegistro {
 public:
  long long linha = 0;
  std::string_view texto;
  //! The record code ("C100"), or an empty text for a line without the |REG|...| form.
  TCampo reg() const { return TCampo(std::string_view(code_, code_[0] == '\0' ? 0 : 4)); }
  //! The field at index, or an empty text for a short line (the field counts are checked apart).
  TCampo at(size_t index) const;
  //! Fields of the line between its delimiters, its code included: "|0990|4|" has 2.
  size_t size() const;
  //! The record's level in the guide's hierarchy, -1 for a code the guide does not have.
  int nivel() const { return nivel_; }
  //! The index (in TLinhas) of the record this one stands under, -1 for none.
  long long pai() const { return pai_; }

 private:
  friend class TLinhas;
  uint32_t leitura_ = 0;  // stamps this making of the line: its delimiters are kept by it
  char code_[4] = {};     // all '\0' for none
  int32_t pai_ = -1;
  int8_t nivel_ = -1;
};

//! Reads the lines of a file once more from any byte: from bytes held in memory, or from the file
//! in chunks. A line is a view valid until Liberar() lets its chunk go or Posicionar() moves.
class TLeitor {
 public:
  //! Over bytes the caller keeps live while this object is in use.
  explicit TLeitor(std::string_view bytes) : bytes_(bytes), em_memoria_(true) {}
  //! Over a file, read `chunk` bytes at a time.
  TLeitor(const std::filesystem::path& file, size_t chunk);
  TLeitor(const TLeitor&) = delete;
  TLeitor& operator=(const TLeitor&) = delete;
  bool ok() const { return em_memoria_ || file_.is_open(); }
  //! The next line from `offset` on.
  void Posicionar(uint64_t offset);
  //! The next line without its LF (a CR before it stays): false at the end. `terminated` says it
  //! ended in LF, `offset` where it starts, `chunk` which chunk holds it.
  bool Proxima(std::string_view& line, bool& terminated, uint64_t& offset, uint64_t& chunk);
  //! Lets go the chunks before `chunk` (the lines in them are no longer read).
  void Liberar(uint64_t chunk);

 private:
  struct TPedaco {
    uint64_t id = 0;
    uint64_t offset = 0;  // of its first byte in the file
    std::unique_ptr<char[]> data;
    size_t size = 0, capacity = 0;
    std::string_view bytes() const { return std::string_view(data.get(), size); }
  };
  bool Encher();
  // Buffers of chunks let go, used again: a chunk is read into memory not cleared first, not given
  // back to the system and taken again at every chunk.
  std::vector<TPedaco> livres_;
  std::string_view bytes_;
  bool em_memoria_ = false;
  std::ifstream file_;
  size_t chunk_ = 0;
  uint64_t pos_ = 0;  // in bytes_, or in the file
  std::deque<TPedaco> pedacos_;
  size_t no_pedaco_ = 0;  // position in the last chunk
  uint64_t proximo_id_ = 0;
  bool fim_ = false;
};

//! The lines of a file as records, read as the rules ask for them: each rule walks the file by
//! index, and only what it can still reach is kept. A record stays for the whole check when it is
//! not part of a document of blocks C and D (block 0's registers, the block openings and closings,
//! blocks E to 9, which later records name or add up); the records of a document of blocks C and D
//! stay while their document or the next one is being read. A reference to such a record, or a
//! field of it, is valid only until a record two documents further on is asked for; asking for an
//! earlier record than those kept reads the file again from the nearest record kept before it.
class TLinhas {
 public:
  //! The `count` lines of the reader from `offset` on, numbered from `first_line`; converted from
  //! Windows-1252 to UTF-8 when `convert` and a line has a byte above ASCII. *leitor must remain
  //! live while this object is in use.
  TLinhas(TLeitor& leitor, uint64_t offset, long long first_line, size_t count, bool convert);
  TLinhas(const TLinhas&) = delete;
  TLinhas& operator=(const TLinhas&) = delete;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TRegistro;
    using difference_type = std::ptrdiff_t;
    using pointer = const TRegistro*;
    using reference = const TRegistro&;
    Iterator() = default;
    Iterator(const TLinhas* linhas, size_t i) : linhas_(linhas), i_(i) {}
    const TRegistro& operator*() const { return (*linhas_)[i_]; }
    const TRegistro* operator->() const { return &(*linhas_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++i_;
      return before;
    }
    bool operator!=(const Iterator& other) const { return i_ != other.i_; }
    bool operator==(const Iterator& other) const { return i_ == other.i_; }

   private:
    const TLinhas* linhas_ = nullptr;
    size_t i_ = 0;
  };

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const TRegistro& operator[](size_t i) const;
  const TRegistro& front() const { return (*this)[0]; }
  const TRegistro& back() const { return (*this)[count_ - 1]; }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, count_); }
  //! The record at `i` when it is kept, without reading; nullptr otherwise.
  const TRegistro* Guardado(size_t i) const;
  //! The line number of the record at `i`.
  long long LinhaDe(size_t i) const { return first_line_ + static_cast<long long>(i); }
  //! The index of a record of these lines.
  size_t IndiceDe(const TRegistro& r) const { return static_cast<size_t>(r.linha - first_line_); }
  //! How many times the lines were read again from an earlier record (for the benchmark).
  size_t Releituras() const { return releituras_; }

  //! The records a walk goes through, in the file's order: all of them, or only those kept for the
  //! whole check (every record but those of the documents of blocks C and D). A walk that acts only
  //! on kept records (blocks 0, E to 9, the blocks' openings and closings) goes through those instead
  //! of the file, which it would otherwise read again from the top; their references stay valid for
  //! the whole check. In a file whose documents are out of their blocks' place (a record of a
  //! document after block E, a record of block E under a document) a walk of the kept records would
  //! see its records in another context than the file gives them: such a file is walked whole.
  class TPercurso {
   public:
    class Iterator {
     public:
      Iterator(const TPercurso* percurso, size_t i) : percurso_(percurso), i_(i) {}
      const TRegistro& operator*() const {
        return percurso_->guardados_ != nullptr ? *(*percurso_->guardados_)[i_] : (*percurso_->linhas_)[i_];
      }
      Iterator& operator++() {
        ++i_;
        return *this;
      }
      bool operator!=(const Iterator& other) const { return i_ != other.i_; }

     private:
      const TPercurso* percurso_;
      size_t i_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, guardados_ != nullptr ? guardados_->size() : linhas_->size()); }

   private:
    friend class TLinhas;
    TPercurso(const TLinhas* linhas, const std::vector<const TRegistro*>* guardados)
        : linhas_(linhas), guardados_(guardados) {}
    const TLinhas* linhas_;
    const std::vector<const TRegistro*>* guardados_;  // nullptr: every record
  };
  //! Only the records kept for the whole check (every record, in a file of documents out of place).
  TPercurso Guardados() const;
  //! Every record, read again from the top.
  TPercurso Todos() const { return TPercurso(this, nullptr); }
  //! The records kept when no code of `regs` stands in a document of blocks C and D (a walk that
  //! acts only on records of those codes, and on the records above them); every record otherwise.
  TPercurso Percurso(std::initializer_list<std::string_view> regs) const;
  //! Whether a record of this code stands in a document of blocks C and D, and so is not kept for
  //! the whole check; false for a code the guide does not have.
  static bool DeDocumento(std::string_view reg);

 private:
  struct TFixo {  // a record kept for the whole check, and where reading resumes after it
    TRegistro registro;
    std::string texto;
    uint64_t seguinte = 0;  // offset of the next line
    std::array<int32_t, 8> abertos{};
  };
  struct TNaJanela {
    TRegistro registro;
    std::string convertido;
    const TRegistro* fixo = nullptr;
    uint64_t chunk = 0;
  };
  void LerProximo() const;
  void Recomecar(size_t i) const;
  void Podar(size_t keep_from) const;

  TLeitor& leitor_;
  const uint64_t offset_;
  const long long first_line_;
  const size_t count_;
  const bool convert_;
  mutable std::map<size_t, TFixo> fixos_;
  mutable std::deque<TNaJanela> janela_;
  mutable size_t inicio_ = 0;   // index of the first record of the window
  mutable size_t proximo_ = 0;  // index of the next record to read
  mutable uint64_t posicao_ = 0;
  mutable std::array<int32_t, 8> abertos_{};  // the record open at each level, -1 for none
  mutable std::deque<size_t> documentos_;     // where the last documents of the window begin
  mutable size_t releituras_ = 0;
  mutable long long ultimo_documento_ = -1;  // index of the last record of a document
  mutable long long primeiro_de_e_a_9_ = -1;  // index of the first record of blocks E to 9
  mutable bool guardado_sob_documento_ = false;  // a kept record stands under a document's
  mutable bool lidas_ = false;  // every line was read once: fixos_ holds every record kept
  mutable std::vector<const TRegistro*> guardados_;
};

//! The bytes read from a file at a time: the check keeps a few of them, whatever the file's size.
inline constexpr size_t kPedacoDeLeitura = 1 << 20;
//! Checks a file read `chunk` bytes at a time (ChecarArquivoSped reads kPedacoDeLeitura).
TRelatorio ChecarArquivoEmPedacos(const std::filesystem::path& file, size_t chunk);

//! The period and layout version that 0000 declares (0 where 0000 does not give a valid one).
struct TCabecalho {
  int cod_ver = 0;  // "018" is 18
  int dt_ini = 0;   // yyyymmdd
  int dt_fin = 0;
  const TRegistro* r0000 = nullptr;
};

//! A ddmmyyyy date field as yyyymmdd, 0 when it is not one.
int DataNumerica(std::string_view ddmmyyyy);
//! True for one or more decimal digits and nothing else.
bool SoDigitos(std::string_view s);
//! The values of a list written "a|b|c", as the rule tables write them; "" gives one empty value.
std::vector<std::string_view> ValoresDaLista(std::string_view list);
//! Whether `value` is one of the values of such a list.
bool NaLista(std::string_view list, std::string_view value);
//! An amount of the file in millionths (no field has more than six decimals); empty reads as 0.
long long Quantia(std::string_view text);
//! Millionths as the file writes money: "-18,01".
std::string EmReais(long long millionths);

//! The forms of a record's fields after its code, by the layout of the header's version: C text,
//! N digits, J a CNPJ, K an access key, D a ddmmyyyy date, 0 to 8 a number with at most that many decimals; empty
//! for a record whose fields are not typed here.
std::string_view FormasDosCampos(std::string_view reg, const TCabecalho& h);

//! Fields of a record, its code included, in the layout of the header's version; 0 when the
//! checker does not count them.
size_t CamposNoLeiaute(std::string_view reg, const TCabecalho& h);

struct TRegistroLeiaute;
//! Whether the guide's row of the record is the form of the header's version: its field count is
//! the version's, or the record's form never changed.
bool LinhaDoGuiaVale(const TRegistroLeiaute& registro, const TCabecalho& h);

//! The text as it stands when it has at most `max` characters, else its first `max` characters and
//! its size: "ABC… (62914560 caracteres)".
std::string CortarTexto(std::string_view text, size_t max);

//! The index of the field named so in the guide's row of the record ("UNID" of C170 is 6); 0 when
//! the record or the field is not in the guide.
size_t IndiceNoGuia(std::string_view reg, std::string_view name);
//! The name of the record's field at index in the guide's row ("UNID" for C170's 6); "campo 7"
//! only for a record or an index the guide does not have.
std::string NomeNoGuia(std::string_view reg, size_t index);

//! Names the document (or register of block 0) each record belongs to, from its parents in the
//! file, as TAchado::document says. *records must remain live while this object is in use.
class TDocumentos {
 public:
  explicit TDocumentos(const TLinhas& records);
  TDocumentos(const TDocumentos&) = delete;
  TDocumentos& operator=(const TDocumentos&) = delete;
  //! The record's document, "nota modelo 55 série 1 nº 123, item 2 produto 000001"; empty for a
  //! record of no document or not among the records.
  std::string De(const TRegistro& r);

 private:
  const TLinhas& records_;
};

//! What a finding needs of a record the reading has let go: its code, line and document, taken
//! while the record was still read (TColetor::Marcar).
struct TMarca {
  std::string registro;
  long long linha = 0;
  std::string documento;
};

//! Collects findings; the severity of each comes from the rule table, the document of each from
//! the records given to Documentos(), and an echoed value is cut to kValorMostrado characters.
class TColetor {
 public:
  explicit TColetor(std::vector<TAchado>& out) : out_(out) {}
  //! The file's records, whose findings then name their documents. *records must remain live
  //! while this sink is in use.
  void Documentos(const TLinhas& records) { documentos_ = std::make_unique<TDocumentos>(records); }
  //! A finding at a record: its line, code and document come from it.
  void Apontar(const char* rule, const TRegistro& r, std::string field, std::string value, std::string message);
  //! What a finding at the record will need after the record is let go.
  TMarca Marcar(const TRegistro& r) const;
  //! A finding at a record taken by Marcar.
  void Apontar(const char* rule, const TMarca& r, std::string field, std::string value, std::string message);
  //! A finding about the whole file.
  void NoArquivo(const char* rule, std::string message);
  //! A finding about the whole file that names a value (the record a file lacks).
  void NoArquivo(const char* rule, std::string value, std::string message);
  //! A finding about the whole file found at many lines (line ends): how many, and the first.
  void EmLinhas(const char* rule, std::string message, long long count, std::vector<long long> first);

 private:
  std::vector<TAchado>& out_;
  std::unique_ptr<TDocumentos> documentos_;
};

//! Lines and blocks: forms, field counts, block order and counts, 9900, 9999. Fills the header.
void ChecarLeiaute(const TLinhas& records, TCabecalho& header, TColetor& sink);
//! The rules that tie records together: references, documents' totals, block E, H and 1.
void ChecarEntreRegistros(const TLinhas& records, const TCabecalho& header, TColetor& sink);
//! The rules of the guide's tables: mandatory fields, sizes, closed lists, occurrence, parents and
//! the mandatory records (the mandatory fields and records only for a whole file).
void ChecarTabelas(const TLinhas& records, const TCabecalho& header, TColetor& sink, bool arquivo_completo);
//! The contents the validator refuses in single records: version, registrations, municipality
//! codes, units, addresses, access keys, negative amounts, dates after the period.
void ChecarConteudo(const TLinhas& records, const TCabecalho& header, TColetor& sink);
//! The code fields every record shares (CST_ICMS, CST_IPI, CST_PIS, CST_COFINS, CFOP) against the
//! fiscal leaf's tables.
void ChecarCodigos(const TLinhas& records, const TCabecalho& header, TColetor& sink);

}  // namespace sped_check::detail
