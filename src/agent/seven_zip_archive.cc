#include "agent/seven_zip_archive.h"

#include <fcntl.h>
#include <lzma.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

// The 7z container, as 7-Zip's format notes describe it: a fixed start header pointing at the
// header, which lists the packed streams, the blocks and their coders, the entries' sizes and
// CRCs, then the files' names, times and attributes.
constexpr unsigned char kSignature[] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
constexpr unsigned char kFormatMajor = 0;
constexpr unsigned char kFormatMinor = 4;

enum TPropertyId : unsigned char {
  kEnd = 0x00,
  kHeader = 0x01,
  kMainStreamsInfo = 0x04,
  kFilesInfo = 0x05,
  kPackInfo = 0x06,
  kUnpackInfo = 0x07,
  kSubStreamsInfo = 0x08,
  kSize = 0x09,
  kCrc = 0x0A,
  kFolder = 0x0B,
  kCodersUnpackSize = 0x0C,
  kNumUnpackStream = 0x0D,
  kEmptyStream = 0x0E,
  kEmptyFile = 0x0F,
  kName = 0x11,
  kMTime = 0x14,
  kWinAttributes = 0x15,
  kEncodedHeader = 0x17,
};

constexpr unsigned char kLzma2CoderId = 0x21;
// A regular file, "archive" bit set, with its Unix mode (rw-r--r--) in the high half as p7zip and
// 7-Zip on Unix read it back.
constexpr uint32_t kFileAttributes = 0x20u | 0x8000u | (0100644u << 16);
// Seconds from 1601-01-01 (the FILETIME epoch) to 1970-01-01.
constexpr uint64_t kFileTimeEpochOffset = 11644473600ull;
// Level 9's largest dictionary; a smaller block gets the smallest one that holds it whole, which
// finds the same matches with a smaller encoder.
constexpr uint32_t kLevel = 9;
constexpr size_t kInputSlice = size_t{1} << 20;  // how much is fed between looks at a stop

uint32_t DictionarySize(unsigned property) { return (2u | (property & 1u)) << (property / 2 + 11); }

// The dictionary property for a block of `bytes` (the encoder uses exactly the size it names).
uint8_t DictionaryProperty(int64_t bytes) {
  lzma_options_lzma preset;
  lzma_lzma_preset(&preset, kLevel);
  unsigned property = 0;
  while (DictionarySize(property) < preset.dict_size && DictionarySize(property) < static_cast<uint64_t>(bytes))
    ++property;
  return static_cast<uint8_t>(property);
}

lzma_options_lzma EncoderOptions(uint8_t dictionary_property) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, kLevel);
  options.dict_size = DictionarySize(dictionary_property);
  options.nice_len = kComprimentoBom;
  options.depth = kProfundidadeBusca;
  return options;
}

// The header's integers: the count of leading one bits of the first byte says how many bytes
// follow (little-endian); the first byte's remaining bits are the value's highest.
void PutNumber(std::string& out, uint64_t value) {
  int extra = 0;
  while (extra < 8 && value >= (uint64_t{1} << (7 * (extra + 1)))) ++extra;
  unsigned char first = static_cast<unsigned char>(0xFF00u >> extra);
  if (extra < 8) first |= static_cast<unsigned char>(value >> (8 * extra));
  out.push_back(static_cast<char>(first));
  for (int i = 0; i < extra; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutUInt32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutUInt64(std::string& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutByte(std::string& out, unsigned char value) { out.push_back(static_cast<char>(value)); }

// A bit per item, the first in the highest bit of the first byte.
std::string BitVector(const std::vector<bool>& bits) {
  std::string out((bits.size() + 7) / 8, '\0');
  for (size_t i = 0; i < bits.size(); ++i) {
    if (bits[i]) out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
  }
  return out;
}

// Names are UTF-16LE, each ended by a zero unit; a byte that is no UTF-8 becomes U+FFFD.
void PutUtf16Name(std::string& out, const std::string& name) {
  auto unit = [&out](uint32_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>((u >> 8) & 0xFF));
  };
  for (size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    uint32_t code = 0xFFFD;
    if (length == 1) {
      code = lead;
    } else if (length > 1 && i + static_cast<size_t>(length) <= name.size()) {
      code = lead & (0x7Fu >> length);
      for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(name[i + static_cast<size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
          code = 0xFFFD;
          break;
        }
        code = (code << 6) | (next & 0x3Fu);
      }
    }
    i += length == 0 || code == 0xFFFD ? 1 : static_cast<size_t>(length);
    if (code >= 0x10000) {
      code -= 0x10000;
      unit(0xD800 | (code >> 10));
      unit(0xDC00 | (code & 0x3FF));
    } else {
      unit(code);
    }
  }
  unit(0);
}

// One coder: LZMA2 with its dictionary property.
void PutLzma2Folder(std::string& out, uint8_t dictionary_property) {
  PutNumber(out, 1);            // coders
  PutByte(out, 0x20 | 1);       // simple coder, with properties, a one-byte id
  PutByte(out, kLzma2CoderId);
  PutNumber(out, 1);            // property bytes
  PutByte(out, dictionary_property);
}

// Compresses `size` bytes at `data` into one LZMA2 stream with the encoder `stream` (started again
// here), its dictionary starting with `inherited` (then the stream's first chunk keeps the
// dictionary the decoder holds); false when a stop was requested first. On a stop or an error the
// caller ends the encoder.
bool Lzma2Encode(lzma_stream& stream, const char* data, size_t size, uint8_t dictionary_property, std::string& packed,
                 const std::stop_token& stop, std::string_view inherited = {}) {
  lzma_options_lzma options = EncoderOptions(dictionary_property);
  if (!inherited.empty()) {
    options.preset_dict = reinterpret_cast<const uint8_t*>(inherited.data());
    options.preset_dict_size = static_cast<uint32_t>(inherited.size());
  }
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_ret ret = lzma_raw_encoder(&stream, filters);
  if (ret != LZMA_OK) {
    throw EArchiveError(ret == LZMA_MEM_ERROR ? "Memória insuficiente para compactar os XMLs"
                                              : "Falha ao iniciar a compactação dos XMLs");
  }
  packed.resize(size / 4 + 4096);
  size_t fed = 0;
  const uint64_t out_before = stream.total_out;
  stream.next_in = nullptr;
  stream.avail_in = 0;
  stream.next_out = reinterpret_cast<uint8_t*>(packed.data());
  stream.avail_out = packed.size();
  for (;;) {
    if (stream.avail_in == 0 && fed < size) {
      if (stop.stop_requested()) return false;
      const size_t slice = std::min(kInputSlice, size - fed);
      stream.next_in = reinterpret_cast<const uint8_t*>(data + fed);
      stream.avail_in = slice;
      fed += slice;
    }
    if (stream.avail_out == 0) {
      const size_t used = packed.size();
      packed.resize(used + used / 2 + 4096);
      stream.next_out = reinterpret_cast<uint8_t*>(packed.data() + used);
      stream.avail_out = packed.size() - used;
    }
    ret = lzma_code(&stream, fed == size ? LZMA_FINISH : LZMA_RUN);
    if (ret == LZMA_STREAM_END) break;
    if (ret != LZMA_OK) {
      throw EArchiveError(ret == LZMA_MEM_ERROR ? "Memória insuficiente para compactar os XMLs"
                                                : "Falha ao compactar os XMLs");
    }
  }
  packed.resize(static_cast<size_t>(stream.total_out - out_before));
  packed.shrink_to_fit();
  return true;
}

// The same with an encoder of its own, whose memory goes back however the call ends.
bool Lzma2Encode(const char* data, size_t size, uint8_t dictionary_property, std::string& packed,
                 const std::stop_token& stop) {
  struct TEncoder {
    lzma_stream stream = LZMA_STREAM_INIT;
    ~TEncoder() { lzma_end(&stream); }
  } encoder;
  return Lzma2Encode(encoder.stream, data, size, dictionary_property, packed, stop);
}

uint32_t Crc32(std::string_view bytes, uint32_t crc = 0) {
  return lzma_crc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), crc);
}

uint64_t FileTimeNow() {
  return (static_cast<uint64_t>(std::time(nullptr)) + kFileTimeEpochOffset) * 10'000'000ull;
}

int CreateArchiveFile(const std::filesystem::path& path, int folder = AT_FDCWD) {
  // Never through a link or over a file someone else put there first. Open for reading too: the
  // upload reads what was written through this same descriptor.
  const std::string name = folder == AT_FDCWD ? path.string() : path.filename().string();
  const int fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw EArchiveError("Falha ao criar o arquivo compactado (" + path.string() + "): " + std::strerror(errno));
  }
  return fd;
}

void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      throw EArchiveError("Falha ao gravar o arquivo compactado (" + path.string() + "): " +
                          std::strerror(n < 0 ? errno : ENOSPC));
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

// One 7z folder: a block, or several blocks that continue one another, their streams one after
// another with the end mark of all but the last left out.
struct TSolidStream {
  std::vector<const TSevenZipFolder*> blocks;
  uint64_t packed = 0;
  uint64_t unpacked = 0;
  uint8_t dictionary_property = 0;
};

class TSevenZipWriter {
 public:
  // The archive at `fd`: the start header, the blocks' streams, the compressed header.
  static void Write(int fd, const std::filesystem::path& path, const std::vector<const TSevenZipFolder*>& folders) {
    std::vector<TSolidStream> streams;  // of the folders that hold bytes; the others add empty files only
    uint64_t packed_total = 0;
    for (const TSevenZipFolder* folder : folders) {
      if (!folder->compressed_) throw EArchiveError("Bloco não compactado no arquivo " + path.string());
      if (folder->unpacked_ == 0) continue;
      if (!folder->continues_ || streams.empty()) streams.emplace_back();
      TSolidStream& stream = streams.back();
      if (!stream.blocks.empty()) {
        if (stream.blocks.back()->packed_.empty() || stream.blocks.back()->packed_.back() != '\0')
          throw EArchiveError("Bloco sem fim de fluxo no arquivo " + path.string());
        --stream.packed;  // the end mark of the block before
      }
      stream.blocks.push_back(folder);
      stream.packed += folder->packed_.size();
      stream.unpacked += static_cast<uint64_t>(folder->unpacked_);
      stream.dictionary_property = std::max(stream.dictionary_property, folder->dictionary_property_);
    }
    for (TSolidStream& stream : streams) {
      // The decoder's dictionary holds every match any of the encoders made.
      stream.dictionary_property = std::max(stream.dictionary_property,
                                            DictionaryProperty(static_cast<int64_t>(stream.unpacked)));
      packed_total += stream.packed;
    }
    const std::string header = Header(folders, streams);
    // The header itself travels compressed, as 7-Zip writes it: the entries' names repeat a lot.
    std::string packed_header;
    const uint8_t header_property = DictionaryProperty(static_cast<int64_t>(header.size()));
    Lzma2Encode(header.data(), header.size(), header_property, packed_header, {});
    std::string encoded;
    PutByte(encoded, kEncodedHeader);
    PutByte(encoded, kPackInfo);
    PutNumber(encoded, packed_total);  // where the header's stream starts, after the blocks'
    PutNumber(encoded, 1);
    PutByte(encoded, kSize);
    PutNumber(encoded, packed_header.size());
    PutByte(encoded, kEnd);
    PutByte(encoded, kUnpackInfo);
    PutByte(encoded, kFolder);
    PutNumber(encoded, 1);
    PutByte(encoded, 0);  // not external
    PutLzma2Folder(encoded, header_property);
    PutByte(encoded, kCodersUnpackSize);
    PutNumber(encoded, header.size());
    PutByte(encoded, kCrc);
    PutByte(encoded, 1);  // all defined
    PutUInt32(encoded, Crc32(header));
    PutByte(encoded, kEnd);
    PutByte(encoded, kEnd);

    std::string start(kSignature, kSignature + sizeof kSignature);
    PutByte(start, kFormatMajor);
    PutByte(start, kFormatMinor);
    std::string next;
    PutUInt64(next, packed_total + packed_header.size());
    PutUInt64(next, encoded.size());
    PutUInt32(next, Crc32(encoded));
    PutUInt32(start, Crc32(next));
    start += next;
    WriteAll(fd, start, path);
    for (const TSolidStream& stream : streams) {
      for (size_t i = 0; i < stream.blocks.size(); ++i) {
        std::string_view packed = stream.blocks[i]->packed_;
        if (i + 1 < stream.blocks.size()) packed.remove_suffix(1);
        WriteAll(fd, packed, path);
      }
    }
    WriteAll(fd, packed_header, path);
    WriteAll(fd, encoded, path);
  }

 private:
  static std::string Header(const std::vector<const TSevenZipFolder*>& folders, const std::vector<TSolidStream>& streams) {
    std::string h;
    PutByte(h, kHeader);
    if (!streams.empty()) {
      PutByte(h, kMainStreamsInfo);
      PutStreams(h, streams);
      PutByte(h, kEnd);
    }
    PutFiles(h, folders);
    PutByte(h, kEnd);
    return h;
  }

  // The entries of a folder that have a stream of their own (an empty entry has none).
  static std::vector<const TSevenZipFolder::TFileEntry*> Substreams(const TSolidStream& stream) {
    std::vector<const TSevenZipFolder::TFileEntry*> entries;
    for (const TSevenZipFolder* block : stream.blocks) {
      for (const TSevenZipFolder::TFileEntry& e : block->entries_) {
        if (e.size > 0) entries.push_back(&e);
      }
    }
    return entries;
  }

  static void PutStreams(std::string& h, const std::vector<TSolidStream>& streams) {
    PutByte(h, kPackInfo);
    PutNumber(h, 0);
    PutNumber(h, streams.size());
    PutByte(h, kSize);
    for (const TSolidStream& stream : streams) PutNumber(h, stream.packed);
    PutByte(h, kEnd);

    PutByte(h, kUnpackInfo);
    PutByte(h, kFolder);
    PutNumber(h, streams.size());
    PutByte(h, 0);  // not external
    for (const TSolidStream& stream : streams) PutLzma2Folder(h, stream.dictionary_property);
    PutByte(h, kCodersUnpackSize);
    for (const TSolidStream& stream : streams) PutNumber(h, stream.unpacked);
    PutByte(h, kEnd);

    // An empty entry has no stream: it is listed among the files only.
    std::vector<std::vector<const TSevenZipFolder::TFileEntry*>> substreams;
    for (const TSolidStream& stream : streams) substreams.push_back(Substreams(stream));
    PutByte(h, kSubStreamsInfo);
    PutByte(h, kNumUnpackStream);
    bool several = false;
    for (const auto& entries : substreams) {
      PutNumber(h, entries.size());
      several = several || entries.size() > 1;
    }
    if (several) {
      PutByte(h, kSize);
      for (const auto& entries : substreams) {
        for (size_t i = 0; i + 1 < entries.size(); ++i) PutNumber(h, entries[i]->size);  // every size but the last
      }
    }
    PutByte(h, kCrc);
    PutByte(h, 1);  // all defined
    for (const auto& entries : substreams) {
      for (const TSevenZipFolder::TFileEntry* e : entries) PutUInt32(h, e->crc);
    }
    PutByte(h, kEnd);
  }

  static void PutProperty(std::string& h, TPropertyId id, const std::string& body) {
    PutByte(h, id);
    PutNumber(h, body.size());
    h += body;
  }

  static void PutFiles(std::string& h, const std::vector<const TSevenZipFolder*>& folders) {
    std::vector<const TSevenZipFolder::TFileEntry*> files;
    for (const TSevenZipFolder* folder : folders) {
      for (const TSevenZipFolder::TFileEntry& e : folder->entries_) files.push_back(&e);
    }
    PutByte(h, kFilesInfo);
    PutNumber(h, files.size());
    std::vector<bool> empty;
    for (const auto* e : files) empty.push_back(e->size == 0);
    const auto empties = static_cast<size_t>(std::count(empty.begin(), empty.end(), true));
    if (empties > 0) {
      PutProperty(h, kEmptyStream, BitVector(empty));
      // Every entry without a stream is a file, not a folder.
      PutProperty(h, kEmptyFile, BitVector(std::vector<bool>(empties, true)));
    }
    std::string names(1, '\0');  // not external
    for (const auto* e : files) PutUtf16Name(names, e->name);
    PutProperty(h, kName, names);
    const uint64_t now = FileTimeNow();
    std::string times{'\1', '\0'};  // all defined, not external
    for (size_t i = 0; i < files.size(); ++i) PutUInt64(times, now);
    PutProperty(h, kMTime, times);
    std::string attributes{'\1', '\0'};
    for (size_t i = 0; i < files.size(); ++i) PutUInt32(attributes, kFileAttributes);
    PutProperty(h, kWinAttributes, attributes);
    PutByte(h, kEnd);
  }
};

void TSevenZipFolder::ContinueFrom(const TSevenZipFolder& previous, int64_t inherited) {
  if (previous.compressed_ || !entries_.empty()) throw EArchiveError("Bloco de continuação fora de ordem");
  continues_ = true;
  // Any length will do: the encoder and the decoders count the positions LZMA codes from the
  // chunk that resets the state, which the continuing block's stream starts with.
  const int64_t size = std::min(inherited, previous.unpacked_);
  if (size > 0) inherited_.assign(previous.text_, static_cast<size_t>(previous.unpacked_ - size), static_cast<size_t>(size));
}

void TSevenZipFolder::Add(const std::string& name, std::string_view content) {
  if (compressed_) throw EArchiveError("Bloco já compactado: " + name);
  entries_.push_back({name, content.size(), Crc32(content)});
  text_.append(content.data(), content.size());
  unpacked_ += static_cast<int64_t>(content.size());
}

struct TLzma2Encoder::TState {
  lzma_stream stream = LZMA_STREAM_INIT;
};

TLzma2Encoder::TLzma2Encoder() : state_(std::make_unique<TState>()) {}

TLzma2Encoder::~TLzma2Encoder() { Release(); }

void TLzma2Encoder::Release() {
  lzma_end(&state_->stream);
  state_->stream = LZMA_STREAM_INIT;
}

void TSevenZipFolder::Compress(std::stop_token stop) {
  TLzma2Encoder encoder;
  Compress(encoder, stop);
}

void TSevenZipFolder::Compress(TLzma2Encoder& encoder, std::stop_token stop) {
  if (compressed_) return;
  dictionary_property_ = DictionaryProperty(static_cast<int64_t>(inherited_.size()) + unpacked_);
  if (unpacked_ > 0) {
    bool done = false;
    try {
      done = Lzma2Encode(encoder.state_->stream, text_.data(), text_.size(), dictionary_property_, packed_, stop,
                         inherited_);
    } catch (...) {
      encoder.Release();
      throw;
    }
    if (!done) {
      encoder.Release();
      throw EArchiveError("Compactação interrompida");
    }
  }
  std::string().swap(text_);
  std::string().swap(inherited_);
  compressed_ = true;
}

int64_t TSevenZipFolder::CompressionMemory(int64_t bytes) {
  lzma_options_lzma options = EncoderOptions(DictionaryProperty(bytes));
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  const uint64_t encoder = lzma_raw_encoder_memusage(filters);
  // The text, and the stream, which at worst is the text with LZMA2's chunk headers.
  return static_cast<int64_t>(encoder == UINT64_MAX ? 0 : encoder) + 2 * bytes + bytes / 64 + 4096;
}

int64_t TSevenZipFolder::CompressionMemory() const {
  // The inherited text counts as text too: it is held beside the encoder's copy of it.
  return CompressionMemory(static_cast<int64_t>(inherited_.size()) + unpacked_);
}

void WriteSevenZip(const std::filesystem::path& path, const std::vector<const TSevenZipFolder*>& folders) {
  const int fd = WriteSevenZipAt(AT_FDCWD, path, folders);
  if (close(fd) != 0) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    throw EArchiveError("Falha ao finalizar o arquivo compactado (" + path.string() + ")");
  }
}

int WriteSevenZipAt(int folder, const std::filesystem::path& path, const std::vector<const TSevenZipFolder*>& folders) {
  const int fd = CreateArchiveFile(path, folder);
  try {
    TSevenZipWriter::Write(fd, path, folders);
  } catch (...) {
    // The file is this call's own: nothing partial of it stays behind.
    close(fd);
    const std::string name = folder == AT_FDCWD ? path.string() : path.filename().string();
    unlinkat(folder, name.c_str(), 0);
    throw;
  }
  return fd;
}

TSevenZipArchive::TSevenZipArchive(const std::filesystem::path& path) : path_(path), fd_(CreateArchiveFile(path)) {}

TSevenZipArchive::~TSevenZipArchive() {
  if (fd_ >= 0) close(fd_);
}

void TSevenZipArchive::AddEntry(const std::string& name, std::string_view content) {
  if (closed_) throw EArchiveError("Arquivo compactado já fechado: " + path_.string());
  if (folders_.empty() || folders_.back()->Bytes() + static_cast<int64_t>(content.size()) > kBytesPorBloco) {
    folders_.push_back(std::make_unique<TSevenZipFolder>());
    if (folders_.size() > 1) {
      TSevenZipFolder& full = *folders_[folders_.size() - 2];
      folders_.back()->ContinueFrom(full);
      full.Compress(encoder_);
    }
  }
  folders_.back()->Add(name, content);
  ++entries_;
}

void TSevenZipArchive::Close() {
  if (closed_) return;
  closed_ = true;
  std::vector<const TSevenZipFolder*> folders;
  for (const auto& folder : folders_) {
    folder->Compress(encoder_);
    folders.push_back(folder.get());
  }
  encoder_.Release();
  TSevenZipWriter::Write(fd_, path_, folders);
  const bool ok = close(fd_) == 0;
  fd_ = -1;
  if (!ok) throw EArchiveError("Falha ao finalizar o arquivo compactado (" + path_.string() + ")");
}
