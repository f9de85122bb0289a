// The 7z archives of the export: entries gathered into blocks that are compressed apart, each at
// LZMA2 level 9, so that the blocks of one archive can be compressed on several cores at once. A
// block that continues the one before it is compressed with the tail of that block's text as its
// encoder's dictionary, and its stream carries on the block before's without resetting the
// dictionary: the blocks of an archive then make one solid stream ("folder") that any 7z reader
// decodes in one pass, nearly as small as one encoder over the whole text. The archive file is
// written once every block is compressed, with its header (names, sizes, CRCs, times) compressed
// too. 7-Zip and libarchive read it, and `7z t` checks each entry's CRC.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/exceptions.h"

KRO_DECLARE_EXCEPTION(EArchiveError, KroException);

//! How much XML one block takes before the next block starts. Blocks are compressed apart, so a
//! smaller block lets more cores work on one archive and a larger one finds more repeats. On 1500
//! generated invoices of 10.6 KB (15.6 MB), against one encoder over all of it: with a fresh
//! dictionary per block, 2 MiB blocks +8.0 % archive size, 4 MiB +4.8 %, 8 MiB +2.5 %; each block
//! continuing the one before (kDicionarioHerdado) and the encoder's matches up to kComprimentoBom,
//! 2 MiB blocks come to 0.985x liblzma's one stream at level 9 and 0.968x `7z a -mx9`'s archive, for
//! the same CPU. 2 MiB gives one archive of 1500 invoices eight blocks for eight cores, and the
//! reading thread hands the first block over after 2 MiB instead of 4.
inline constexpr int64_t kBytesPorBloco = int64_t{2} << 20;
//! How much of the block before a continuing block's encoder starts with as its dictionary. The
//! encoder reads it in before its own text, so it costs time as it pays in size: on the invoices
//! above with 4 MiB blocks, 256 KiB saves 1.9 % of the archive for no CPU that rose above the noise
//! of a shared machine, 1 MiB 2.5 % for about 15 % more CPU, the whole 4 MiB 3.3 % for 70 % more.
//! Figures in the export benchmark's README.
inline constexpr int64_t kDicionarioHerdado = int64_t{256} << 10;
//! The match length at which the encoder stops looking for a longer one (liblzma's nice_len; 64 at
//! level 9). Invoices repeat whole runs of tags and addresses much longer than 64 bytes: 128 makes
//! archives 6 % smaller for about the same CPU (273 saves 2 % more for 40 % more CPU).
inline constexpr uint32_t kComprimentoBom = 128;
//! How many earlier positions the match finder compares at each byte before it takes the best match
//! found (liblzma's depth; level 9 derives 80 from kComprimentoBom). With matches of 128 bytes the
//! search mostly ends on a match that long before it gets deep: 24 makes the same archives (0.01 %
//! larger) for 2.5 % fewer instructions (callgrind); 16 and 12 cost 0.5 % and 1.4 % of size. Figures
//! in the export benchmark's README.
inline constexpr uint32_t kProfundidadeBusca = 24;

//! An LZMA2 encoder that a thread keeps from one block to the next. Started again for each block,
//! it keeps its match finder's tables (some 35 MB at a 3 MiB dictionary) when the block asks for a
//! dictionary of the same size, instead of mapping fresh memory for every block and having the
//! kernel zero it and fault it in page by page. Not thread-safe: one per thread.
class TLzma2Encoder {
 public:
  TLzma2Encoder();
  ~TLzma2Encoder();
  TLzma2Encoder(const TLzma2Encoder&) = delete;
  TLzma2Encoder& operator=(const TLzma2Encoder&) = delete;
  //! Gives the encoder's memory back; the next block maps it anew.
  void Release();

 private:
  friend class TSevenZipFolder;
  struct TState;
  std::unique_ptr<TState> state_;
};

//! One block of entries: gathered, then compressed once, after which it holds only the
//! compressed stream and what the header says of each entry.
class TSevenZipFolder {
 public:
  //! Makes this empty block continue `previous` (not compressed yet) in one solid stream: its
  //! encoder starts with up to `inherited` bytes of the end of `previous`'s text.
  void ContinueFrom(const TSevenZipFolder& previous, int64_t inherited = kDicionarioHerdado);
  //! Appends one regular-file entry holding `content` byte for byte.
  void Add(const std::string& name, std::string_view content);
  //! The bytes of the entries added so far (before compression).
  int64_t Bytes() const { return unpacked_; }
  int Entries() const { return static_cast<int>(entries_.size()); }
  //! Compresses the entries and drops their text. Gives up, raising, once a stop is requested
  //! through `stop`.
  void Compress(std::stop_token stop = {});
  //! The same with `encoder`, kept by the calling thread; a failure or a stop releases it.
  void Compress(TLzma2Encoder& encoder, std::stop_token stop = {});
  //! The compressed stream's size (0 before Compress).
  int64_t PackedBytes() const { return static_cast<int64_t>(packed_.size()); }
  //! Memory the compression of `bytes` of entries takes at most: the encoder, the text and the
  //! stream it is turned into.
  static int64_t CompressionMemory(int64_t bytes);
  //! The same for this block's entries, with the dictionary it inherits.
  int64_t CompressionMemory() const;

 private:
  friend class TSevenZipWriter;
  struct TFileEntry {
    std::string name;
    uint64_t size = 0;
    uint32_t crc = 0;
  };
  std::vector<TFileEntry> entries_;
  std::string text_;    // the entries one after another, until compressed
  std::string packed_;  // the LZMA2 stream
  std::string inherited_;  // the end of the block before's text, until compressed
  bool continues_ = false;  // one stream with the block before
  int64_t unpacked_ = 0;
  uint8_t dictionary_property_ = 0;
  bool compressed_ = false;
};

//! Writes compressed blocks as one 7z archive at `path`, created readable by its owner only; a file
//! or link already at `path` is never opened or replaced: it raises, as does any failure to write
//! (a partial file is left to the caller).
void WriteSevenZip(const std::filesystem::path& path, const std::vector<const TSevenZipFolder*>& folders);
//! The same archive, created as the name of `path` in the folder open at `folder` (or at `path`
//! itself with AT_FDCWD); returns the descriptor it was written through, open for reading, which the
//! caller closes: the archive is read back from it, never reopened by its name.
int WriteSevenZipAt(int folder, const std::filesystem::path& path, const std::vector<const TSevenZipFolder*>& folders);

//! An archive built entry by entry on the calling thread, a block compressed as soon as it is full:
//! for a caller that has no workers to share the blocks with. Creates its file when constructed,
//! with the same rules as WriteSevenZip.
class TSevenZipArchive {
 public:
  explicit TSevenZipArchive(const std::filesystem::path& path);
  ~TSevenZipArchive();
  TSevenZipArchive(const TSevenZipArchive&) = delete;
  TSevenZipArchive& operator=(const TSevenZipArchive&) = delete;

  //! Adds one regular-file entry holding `content` byte for byte.
  void AddEntry(const std::string& name, std::string_view content);
  //! Finishes the archive on disk; the object cannot take entries afterwards.
  void Close();
  int EntryCount() const { return entries_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::vector<std::unique_ptr<TSevenZipFolder>> folders_;
  TLzma2Encoder encoder_;
  int entries_ = 0;
  bool closed_ = false;
};
