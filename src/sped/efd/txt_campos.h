// The digits of the common fields (whole numbers, money of a plain mask, quantities) written at a
// position and returning the end, and the check of a short text sixteen bytes at once: shared by
// the line builder and by TCursorLinha, which keeps its position in a local.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "sped/efd/txt_class.h"

namespace campos_txt {

// DEL (0x7F) is a control character as much as those below 32.
inline constexpr char kDel = '\x7F';

// "00" to "99": two digits of a number below 100 at once.
inline constexpr std::array<char, 200> kDoisDigitos = [] {
  std::array<char, 200> digits{};
  for (int i = 0; i < 100; ++i) {
    digits[2 * i] = static_cast<char>('0' + i / 10);
    digits[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return digits;
}();

// A whole number at p; returns the end. Amounts are mostly below ten thousand, so those take a
// pair or two from the table and no loop.
[[gnu::always_inline]] inline char* WriteWhole(char* p, uint64_t n) {
  if (n < 100) {
    if (n < 10) {
      *p = static_cast<char>('0' + n);
      return p + 1;
    }
    std::memcpy(p, &kDoisDigitos[2 * n], 2);
    return p + 2;
  }
  if (n < 10000) {
    const uint64_t high = n / 100;
    if (high < 10) {
      *p++ = static_cast<char>('0' + high);
    } else {
      std::memcpy(p, &kDoisDigitos[2 * high], 2);
      p += 2;
    }
    std::memcpy(p, &kDoisDigitos[2 * (n - 100 * high)], 2);
    return p + 2;
  }
  return std::to_chars(p, p + 20, n).ptr;
}

// A magnitude of ten-thousandths at a plain mask of kDecimals decimals: its whole units and the
// decimals kept, the dropped ones rounded half away from zero, as the general mask formatter rounds.
struct Rounded {
  uint64_t whole;
  uint32_t fraction;
};
template <int kDecimals>
[[gnu::always_inline]] constexpr Rounded RoundAt(uint64_t magnitude) {
  constexpr uint64_t kPow10[] = {1, 10, 100, 1000, 10000};
  constexpr uint64_t kScale = kPow10[4 - kDecimals], kUnit = kPow10[kDecimals];
  // Rounded in one step: the ten-thousandths of the whole units are a multiple of kScale, so the
  // carry of a fraction that rounds up to a unit goes into the whole part by itself. A magnitude
  // is at most 2^63: adding half a step cannot overflow.
  const uint64_t units = (magnitude + kScale / 2) / kScale;
  return {units / kUnit, static_cast<uint32_t>(units % kUnit)};
}

inline uint64_t Magnitude(int64_t raw) { return raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw); }

// Calls f with the 0 to 4 decimals of a plain mask as a constant (more than 4 are 4).
template <class F>
[[gnu::always_inline]] inline decltype(auto) WithDecimals(int decimals, F&& f) {
  switch (decimals) {
    case 0:
      return f(std::integral_constant<int, 0>());
    case 1:
      return f(std::integral_constant<int, 1>());
    case 2:
      return f(std::integral_constant<int, 2>());
    case 3:
      return f(std::integral_constant<int, 3>());
    default:
      return f(std::integral_constant<int, 4>());
  }
}

// The exact four decimals of a Currency at a plain mask of kDecimals decimals, the last one rounded
// half away from zero and a zero result without sign: what the general mask formatter gives,
// without its cost. Writes at most 24 bytes at p and returns the end. One flat routine, the
// decimals from the table of pairs: a file has a hundred money fields for every document.
template <int kDecimals>
[[gnu::always_inline]] inline char* WriteCurrencyAt(char* p, int64_t raw) {
  const auto [whole, fraction] = RoundAt<kDecimals>(Magnitude(raw));
  if (raw < 0 && (whole | fraction) != 0) *p++ = '-';
  p = WriteWhole(p, whole);
  if constexpr (kDecimals > 0) {
    *p++ = ',';
    if constexpr (kDecimals == 1) {
      *p = static_cast<char>('0' + fraction);
    } else if constexpr (kDecimals == 2) {
      std::memcpy(p, &kDoisDigitos[2 * fraction], 2);
    } else if constexpr (kDecimals == 3) {
      *p = static_cast<char>('0' + fraction / 100);
      std::memcpy(p + 1, &kDoisDigitos[2 * (fraction % 100)], 2);
    } else {
      std::memcpy(p, &kDoisDigitos[2 * (fraction / 100)], 2);
      std::memcpy(p + 2, &kDoisDigitos[2 * (fraction % 100)], 2);
    }
    p += kDecimals;
  }
  return p;
}

inline constexpr uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr uint64_t kHighs = 0x8080808080808080ULL;

// The high bit of every byte of the word that may not stand in a field as it is: the delimiter
// (`delims`, the delimiter in every byte), a control character (below 32, or DEL) and, when
// kAscii, any byte above 127. Nonzero exactly when the word holds such a byte; which bits are set
// above the first such byte does not matter. Branch-free: every field of the file goes through it.
template <bool kAscii>
[[gnu::always_inline]] inline uint64_t Especiais(uint64_t word, uint64_t delims) {
  const uint64_t d = word ^ delims;
  const uint64_t del = word ^ (kOnes * 0x7F);
  uint64_t hits = ((d - kOnes) & ~d) | ((del - kOnes) & ~del) | ((word - kOnes * 32) & ~word);
  if constexpr (kAscii) hits |= word;
  return hits & kHighs;
}

// Copies a value of n bytes to p as it stands in a field, when it can: without the delimiter and
// control characters (and, when kAscii, only ASCII). False, after a partial copy, when it cannot.
// Whole words at a time, the last one overlapping the one before, and short values through words
// of their first, middle and last bytes: most values are a few bytes long.
template <bool kAscii>
[[gnu::always_inline]] inline bool CopiaCampo(char* p, const char* q, size_t n, uint64_t delims) {
  if (n >= 8) {
    uint64_t word;
    for (size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&word, q + i, 8);
      if (Especiais<kAscii>(word, delims) != 0) return false;
      std::memcpy(p + i, &word, 8);
    }
    std::memcpy(&word, q + n - 8, 8);
    if (Especiais<kAscii>(word, delims) != 0) return false;
    std::memcpy(p + n - 8, &word, 8);
    return true;
  }
  if (n >= 4) {
    uint32_t first, last;
    std::memcpy(&first, q, 4);
    std::memcpy(&last, q + n - 4, 4);
    if (Especiais<kAscii>(first | static_cast<uint64_t>(last) << 32, delims) != 0) return false;
    std::memcpy(p, &first, 4);
    std::memcpy(p + n - 4, &last, 4);
    return true;
  }
  if (n == 0) return true;
  // One to three bytes: the first, the middle and the last (some of them the same byte), the rest
  // of the word a letter.
  const auto byte = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(q[i])); };
  const uint64_t word = (kOnes * 'A' & ~0xFFFFFFULL) | byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
  if (Especiais<kAscii>(word, delims) != 0) return false;
  p[0] = q[0];
  p[n / 2] = q[n / 2];
  p[n - 1] = q[n - 1];
  return true;
}

// Room a quantity of EscreveQuantidade takes: a sign, twelve digits, the comma and six decimals.
inline constexpr size_t kQuantidadeMax = 48;

// A quantity held as a double at its field's decimals (0 to 6), halves away from zero, at p; null
// when it is not written here. Quantities are nearly always a whole count of their last decimal
// or very close to one. Then, below 10^12 of those, the 15 significant digits that the general
// form rounds from are within 0.005 of a decimal, and so is the product below: both round to the
// same whole count, which is written exactly. Anything nearer a half is left to the general form.
[[gnu::always_inline]] inline char* EscreveQuantidade(char* p, double v, int decimais) {
  static constexpr double kEscala[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  if (decimais < 0 || decimais >= static_cast<int>(std::size(kEscala))) return nullptr;
  const double escalado = v * kEscala[decimais];
  if (!(std::fabs(escalado) < 1e12)) return nullptr;
  const auto inteiro = static_cast<int64_t>(escalado + (escalado < 0 ? -0.5 : 0.5));
  if (!(std::fabs(escalado - static_cast<double>(inteiro)) < 0.25)) return nullptr;
  if (inteiro < 0) *p++ = '-';
  const uint64_t magnitude = Magnitude(inteiro);
  const auto unidade = static_cast<uint64_t>(kEscala[decimais]);
  p = WriteWhole(p, magnitude / unidade);
  if (decimais == 0) return p;
  *p++ = ',';
  uint64_t fracao = magnitude % unidade;
  for (int i = decimais - 1; i >= 0; --i, fracao /= 10) p[i] = static_cast<char>('0' + fracao % 10);
  return p + decimais;
}

#ifdef __SSE2__
// Especiais for sixteen bytes at once: bit i of the result is set when byte i is the delimiter, a
// control character (below 32, or DEL) or, when kAscii, above 127.
template <bool kAscii>
[[gnu::always_inline]] inline unsigned EspeciaisSse(__m128i bytes, char delim) {
  const __m128i controle = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(31)), bytes);
  const __m128i del = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kDel));
  const __m128i delimitador = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(delim));
  unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(controle, del), delimitador)));
  if constexpr (kAscii) hits |= static_cast<unsigned>(_mm_movemask_epi8(bytes));
  return hits;
}

// Whether a string's value can be read as its inline storage's sixteen bytes: a short string keeps
// its characters inside the object, in storage of at least sixteen bytes, so those are read whole
// whatever lies past the value. A value with a blank at either end is left to the general form,
// which trims it; so is a delimiter of more than one character (`delim` 0).
[[gnu::always_inline]] inline bool CurtoPorSse(const std::string& v, char delim, bool aparar) {
  const size_t n = v.size();
  const uintptr_t dentro = reinterpret_cast<uintptr_t>(v.data()) - reinterpret_cast<uintptr_t>(&v);
  return delim != 0 && n < 16 && dentro <= sizeof(std::string) - 16 &&
         (!aparar || n == 0 || (v.front() != ' ' && v.back() != ' '));
}
#endif


}  // namespace campos_txt

//! Writes the fields of a line with its position kept in a local. Every byte stored through a char*
//! may alias a member of the line, so a line that holds its own position reloads it, its end and
//! the writer's settings after every store; this object, whose address never leaves the function
//! that builds the line, keeps them in registers. The common forms (short text, indicators, money
//! of the default mask and of a plain mask, quantities, dates) are written here; the others, and
//! every field under a delimiter of more than one character, through the line's own fields. Takes
//! the line where it stands; Fim() hands it back with the fields written. Meanwhile no field may
//! be added to the line but through this cursor, and no line added to the writer: either may move
//! the line.
class TCursorLinha {
 public:
  [[gnu::always_inline]] explicit TCursorLinha(TLinhaTXT& linha)
      : l_(linha),
        p_(linha.cursor_),
        limite_(linha.limite_),
        delims_(linha.w_.delimitadores_),
        delim_(linha.delim_),
        aparar_(linha.aparar_),
        centavos_(linha.w_.cur_mascara_decimais_ == 2) {}
  TCursorLinha(const TCursorLinha&) = delete;
  TCursorLinha& operator=(const TCursorLinha&) = delete;

  //! The line, with every field written through this cursor.
  [[gnu::always_inline]] TLinhaTXT& Fim() {
    l_.cursor_ = p_;
    return l_;
  }

  [[gnu::always_inline]] TCursorLinha& Vazio() {
    if (delim_ == 0) return Geral([](TLinhaTXT& l) { l.Vazio(); });
    p_ = Campo(0);
    return *this;
  }

  //! A text: a short constant (a code of a table) checked and copied as it stands.
  [[gnu::always_inline]] TCursorLinha& Texto(std::string_view v, int size = 0, bool nulo = false) {
    if (v.empty() && (nulo || size <= 0)) return Vazio();
    const size_t n = v.size();
    if (delim_ != 0 && size <= 0 && n <= 8 && (!aparar_ || (v.front() != ' ' && v.back() != ' '))) {
      // No width to count characters for: UTF-8 keeps its bytes, as in the general form.
      char* p = Campo(n);
      if (campos_txt::CopiaCampo<false>(p, v.data(), n, delims_)) {
        p_ = p + n;
        return *this;
      }
    }
    return Geral([&](TLinhaTXT& l) { l.TextoPreenchido(v, size, nulo); });
  }
  [[gnu::always_inline]] TCursorLinha& Texto(const char* v, int size = 0, bool nulo = false) {
    return Texto(std::string_view(v), size, nulo);
  }
  //! A record's own string: a short one is checked and copied from the string's inline storage,
  //! sixteen bytes at once, as the line does.
  [[gnu::always_inline]] TCursorLinha& Texto(const std::string& v, int size = 0, bool nulo = false) {
    if (v.empty() && (nulo || size <= 0)) return Vazio();
#ifdef __SSE2__
    const size_t n = v.size();
    if (campos_txt::CurtoPorSse(v, delim_, aparar_)) {
      const __m128i valor = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.data()));
      const unsigned bytes = (1u << n) - 1;
      if (size <= 0) {
        // No width to count characters for: UTF-8 keeps its bytes, as in the general form.
        if ((campos_txt::EspeciaisSse<false>(valor, delim_) & bytes) == 0) {
          char* p = Campo(16);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(p), valor);
          p_ = p + n;
          return *this;
        }
      } else if (const size_t width = static_cast<size_t>(size); width <= 16 && n <= width) {
        // Left-filled with zeros to the width: ASCII only, where bytes are characters.
        if ((campos_txt::EspeciaisSse<true>(valor, delim_) & bytes) == 0) {
          char* p = Campo(width + 16);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_set1_epi8('0'));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(p + width - n), valor);
          p_ = p + width;
          return *this;
        }
      }
    }
#endif
    return Geral([&](TLinhaTXT& l) { l.TextoPreenchido(v, size, nulo); });
  }

  [[gnu::always_inline]] TCursorLinha& Inteiro(int64_t v, int size = 0, bool nulo = false) {
    if (nulo && v == 0) return Vazio();
    if (delim_ != 0 && size <= 0 && v >= 0 && v <= 9) {  // the indicators
      char* p = Campo(1);
      *p = static_cast<char>('0' + v);
      p_ = p + 1;
      return *this;
    }
    return Geral([&](TLinhaTXT& l) { l.Inteiro(v, size, nulo); });
  }

  //! Money with the writer's default mask (Size and Decimais matter only when that mask is "#").
  [[gnu::always_inline]] TCursorLinha& Moeda(Currency v, bool nulo = false, int size = 0, int decimais = 2) {
    if (delim_ == 0 || !centavos_) return Geral([&](TLinhaTXT& l) { l.Moeda(v, nulo, size, decimais); });
    // Most money fields of a file are zero.
    if (v.IsZero()) {
      if (nulo) return Vazio();
      char* p = Campo(4);
      std::memcpy(p, "0,00", 4);
      p_ = p + 4;
      return *this;
    }
    p_ = campos_txt::WriteCurrencyAt<2>(Campo(TLinhaTXT::kMoedaMax), v.Raw());
    return *this;
  }

  [[gnu::always_inline]] TCursorLinha& Mascara(Currency v, TMascaraMoeda mascara, int decimais, bool nulo = false) {
    if (nulo && v.IsZero()) return Vazio();
    if (delim_ != 0 && mascara.Decimais() >= 0) {
      char* p = Campo(TLinhaTXT::kMoedaMax);
      p_ = campos_txt::WithDecimals(mascara.Decimais(), [&](auto d) {
        return campos_txt::WriteCurrencyAt<decltype(d)::value>(p, v.Raw());
      });
      return *this;
    }
    return Geral([&](TLinhaTXT& l) { l.Mascara(v, mascara, decimais, nulo); });
  }
  //! A quantity through a money mask.
  [[gnu::always_inline]] TCursorLinha& Mascara(double v, TMascaraMoeda mascara, int decimais, bool nulo = false) {
    if (nulo && v == 0) return Vazio();
    return Geral([&](TLinhaTXT& l) { l.Mascara(v, mascara, decimais, nulo); });
  }

  //! The line's MoedaVariant field.
  [[gnu::always_inline]] TCursorLinha& MoedaVariant(const Variant& v, int size = 0, int decimais = 2) {
    return Geral([&](TLinhaTXT& l) { l.MoedaVariant(v, size, decimais); });
  }

  //! A quantity with its own decimals, halves away from zero.
  [[gnu::always_inline]] TCursorLinha& Decimal(double v, int decimais, bool nulo = false) {
    if (nulo && v == 0) return Vazio();
    if (delim_ != 0) {
      if (char* end = campos_txt::EscreveQuantidade(Campo(campos_txt::kQuantidadeMax), v, decimais)) {
        p_ = end;
        return *this;
      }
    }
    return Geral([&](TLinhaTXT& l) { l.Decimal(v, decimais, nulo); });
  }

  //! A date; a zero date is an empty field.
  [[gnu::always_inline]] TCursorLinha& Data(TDateTime v) {
    if (v == 0) return Vazio();
    if (delim_ == 0) return Geral([&](TLinhaTXT& l) { l.Data(v); });
    p_ = l_.EscreveData(Campo(8), v);
    return *this;
  }

 private:
  // Room for a one-character delimiter and n more bytes, the delimiter written; the position
  // after it. The position moves only when the field is complete.
  [[gnu::always_inline]] char* Campo(size_t n) {
    if (static_cast<size_t>(limite_ - p_) <= n) {
      l_.cursor_ = p_;
      l_.Cresce(n + 1);
      p_ = l_.cursor_;
      limite_ = l_.limite_;
    }
    *p_ = delim_;
    return p_ + 1;
  }
  // A field through the line's own formatters, from where this cursor stands.
  template <class F>
  [[gnu::always_inline]] TCursorLinha& Geral(F&& campo) {
    l_.cursor_ = p_;
    campo(l_);
    p_ = l_.cursor_;
    limite_ = l_.limite_;
    return *this;
  }

  TLinhaTXT& l_;
  char* p_;
  char* limite_;
  const uint64_t delims_;  // the delimiter in each of the eight bytes of a word
  const char delim_;
  const bool aparar_;
  const bool centavos_;  // the writer's default mask is "#0.00"
};
