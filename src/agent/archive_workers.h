// The archives of one company's pass built side by side: each archive's entries are gathered into
// blocks of kBytesPorBloco, and a pool of worker threads (the pass's share of the cores) compresses the blocks of
// every archive as they fill, so that two archives keep eight cores busy and the tenth archive does
// not run alone. The worker that finishes an archive's last block writes its file, and one sender
// thread uploads each archive as soon as it is complete and the archives opened before it are sent
// (the run's order, highest number first, holds on the server). The thread that reads the invoices
// hands every entry to its archive, in order, and takes the finished archives back to mark their
// invoices on its own database connection: no worker touches the database.
#pragma once

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "agent/export_pass.h"
#include "agent/seven_zip_archive.h"

//! Memory that the blocks compressed or waiting at one time may take together, with the compressed
//! blocks of archives not written yet, where no budget of the run is given (a pass alone, the
//! tools). One LZMA2 encoder at level 9 with its dictionary cut to a 2 MiB block and what it
//! inherits (3 MiB) takes 37.6 MiB (liblzma's own count), beside the block's text and stream: eight
//! at once stay near 340 MiB. Each block is counted for its encoder as liblzma gives it, so blocks
//! of very large XML (a single XML past 2 MiB makes a block of its own, up to level 9's 64 MiB
//! dictionary: 673 MiB) still run two or three at a time, on a machine that also serves the ERP.
inline constexpr int64_t kMemoriaCompressao = int64_t{2} << 30;
//! The run's budget without [Tessaran] MemoriaCompressao: a quarter of the machine's memory, which
//! leaves the rest to the ERP's server and its users beside the agent; at least 256 MiB.
int64_t MemoriaCompressaoPadrao();
//! The budget `texto` ([Tessaran] MemoriaCompressao as written in `ini_file`, in MB) asks for;
//! empty: MemoriaCompressaoPadrao(). Raises KroException naming the key, the file and the remedy
//! for anything but a whole number of MB from 64 to 1048576.
int64_t MemoriaCompressaoDaConfiguracao(const std::string& texto, const std::string& ini_file);

//! The memory the compressions of a whole run may take at once, shared by the passes of the
//! companies exported side by side: without it each pass had a budget of its own, and four
//! companies could take four budgets. Thread-safe; it must outlive the passes that draw on it.
class TMemoriaCompressao {
 public:
  explicit TMemoriaCompressao(int64_t bytes) : bytes_(bytes) {}
  TMemoriaCompressao(const TMemoriaCompressao&) = delete;
  TMemoriaCompressao& operator=(const TMemoriaCompressao&) = delete;

  int64_t Bytes() const { return bytes_; }
  //! The most taken at one time so far.
  int64_t Peak();

 private:
  friend class TArchiveWorkers;
  // Takes `memory` for a block about to be compressed, waiting while blocks in compression hold
  // the budget. With no block in compression anywhere in the run a block goes whatever it counts
  // for: memory held by compressed blocks is freed only when their archives' other blocks are
  // compressed, so waiting then could wait for ever. Returns false, having taken nothing, as soon
  // as `wake` (tested under the budget's lock) is true.
  bool Take(int64_t memory, const std::function<bool()>& wake);
  // Gives back `memory`, with `blocks` taken blocks whose compression ended (or never will).
  void Give(int64_t memory, int blocks);
  // Wakes the waits of Take, for them to test `wake` again.
  void Notify();

  const int64_t bytes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t taken_ = 0;
  int64_t peak_ = 0;
  int compressing_ = 0;  // blocks taken and not compressed yet, in every pass
};

//! How many blocks one company's pass compresses at once: its share of the machine's cores among
//! the `companies` exported at once, at least one. Four companies each with a thread per core kept
//! 32 compressors on 8 cores, each with its encoder's memory, all fighting for the same cores.
int CompressorThreads(int companies = 1);

//! When each step of an export pass ran, and on which thread, on one clock: the export benchmark
//! reads a pass's critical path from it. Nothing is stamped unless the pass is given one, and then a
//! step costs two clock reads and a lock.
class TPassTimeline {
 public:
  enum class TStep {
    Read,    // the reading thread takes the next invoice from the query, its XML with it
    Wait,    // the reading thread waits for the workers to take a block (queue or memory full)
    Block,   // a compressor compresses one block
    Write,   // an archive's file is assembled from its compressed blocks
    Upload,  // the sender sends an archive
    Settle,  // the reading thread takes an archive back: records it, marks its invoices
  };
  struct TSpan {
    TStep step = TStep::Read;
    int archive = -1;    // its place in the sending order; -1: none
    int block = -1;      // the block's number in its archive
    int lane = -1;       // the compressor; -1: the reading thread; -2: the sender
    int64_t bytes = 0;   // a block's text
    double queued = 0;   // a block: when the reading thread handed it to the workers
    double start = 0;    // seconds since the timeline was made
    double end = 0;
  };

  TPassTimeline() : origin_(std::chrono::steady_clock::now()) {}
  //! Seconds since the timeline was made.
  double Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
  }
  void Add(const TSpan& span);
  std::vector<TSpan> Spans();

 private:
  const std::chrono::steady_clock::time_point origin_;
  std::mutex mutex_;
  std::vector<TSpan> spans_;
};
//! One step stamped into `timeline`, if any, from construction to destruction.
class TPassStamp {
 public:
  TPassStamp(TPassTimeline* timeline, TPassTimeline::TStep step, int archive = -1, int lane = -1)
      : timeline_(timeline) {
    if (timeline_ == nullptr) return;
    span_.step = step;
    span_.archive = archive;
    span_.lane = lane;
    span_.start = timeline_->Now();
  }
  ~TPassStamp() {
    if (timeline_ == nullptr) return;
    span_.end = timeline_->Now();
    timeline_->Add(span_);
  }
  TPassStamp(const TPassStamp&) = delete;
  TPassStamp& operator=(const TPassStamp&) = delete;
  TPassTimeline::TSpan& Span() { return span_; }

 private:
  TPassTimeline* const timeline_;
  TPassTimeline::TSpan span_;
};

//! What the cut of an archive's next block depends on, in bytes of text.
struct TBlockPlan {
  int64_t block_bytes = kBytesPorBloco;  // the most one block takes
  int compressors = 1;
  int64_t pass_bytes = 0;    // the whole pass's text: handed over so far and still expected
  int64_t archive_left = 0;  // the archive's text from the block being filled on, that block's included
};
//! How much text the archive's block being filled takes before the next one starts. Blocks of
//! block_bytes each left every archive with one short block and the pass's last wave of blocks
//! uneven: with two archives of 1500 invoices, eight compressors ended on two blocks under half size
//! while the others had nothing left. The pass is cut instead into blocks of one size, as many as a
//! whole number of waves of the compressors (never under half of block_bytes, which would cost
//! archive size for time that the compressors no longer lack), and each archive into blocks of that
//! size: the compressors then end together. Without an estimate of the pass (pass_bytes or
//! archive_left 0) a block takes block_bytes.
int64_t BlockTarget(const TBlockPlan& plan);

//! One archive handed back to the reading thread: uploaded, failed, or never built (an error).
struct TFinishedArchive {
  std::string name;
  std::vector<int> ids;
  int64_t size = 0;
  TUploadOutcome outcome;
  std::exception_ptr error;  // the archive could not be built; nothing of it was sent
};
using TFinishedHandler = std::function<void(TFinishedArchive&)>;

class TArchiveWorkers {
 public:
  class TJob;
  //! `compressors` threads compress the blocks within `memory`, the run's budget, which must outlive
  //! the workers; `upload` sends one archive. Blocks take at most `block_bytes` of entries each,
  //! unless one entry alone is larger.
  TArchiveWorkers(int compressors, TUploader upload, TMemoriaCompressao& memory, int64_t block_bytes = kBytesPorBloco);
  //! The same with a budget of the workers' own of `memory_budget` bytes.
  TArchiveWorkers(int compressors, TUploader upload, int64_t memory_budget = kMemoriaCompressao,
                  int64_t block_bytes = kBytesPorBloco);
  //! Stops the threads: a block being compressed is given up within a moment, archives not
  //! uploaded yet are dropped (their files are left to the caller's folder), an upload in progress
  //! ends first.
  ~TArchiveWorkers();
  TArchiveWorkers(const TArchiveWorkers&) = delete;
  TArchiveWorkers& operator=(const TArchiveWorkers&) = delete;

  //! Starts the archive `name`, to be written at `path` (the name of `path` in the folder open at
  //! `folder`, when one is given); it takes the next place in the sending order. The archive is
  //! uploaded from the descriptor it was written through and removed from the folder afterwards.
  std::shared_ptr<TJob> Open(const std::string& name, const std::filesystem::path& path, int folder = AT_FDCWD);
  //! The pass is to hand about `entries` entries in all, in archives of at most `per_archive`: its
  //! blocks are cut even from then on (BlockTarget). Without it every block takes block_bytes.
  void Expect(int entries, int per_archive);
  //! Stamps the workers' steps into `timeline` (nullptr: none), which must outlive them; before the
  //! first Open.
  void Trace(TPassTimeline* timeline) { timeline_ = timeline; }
  //! Hands one entry of invoice `id` to the archive. When the entry does not fit in the block being
  //! filled, a block that continues it is started and the full one goes to the workers; while blocks already waiting or being compressed
  //! hold the memory budget, this waits, handing finished archives to `finished`.
  void Add(TJob& job, int id, const std::string& entry_name, const std::string& content,
           const TFinishedHandler& finished);
  //! The archive gets no more entries: its last block goes to the workers (waiting as Add does).
  void Close(TJob& job, const TFinishedHandler& finished);
  //! Hands every archive finished so far to `finished`, without waiting.
  void Collect(const TFinishedHandler& finished);
  //! The same while the reading is ahead of the compressors: only with a wave of blocks (one for
  //! each compressor) waiting for them, so that the time `finished` takes (an archive's marking) never
  //! leaves a compressor without a block; at once for an archive that could not be built, which stops
  //! the pass. Otherwise the archives wait for the next wait of Add or Close, or for Finish.
  void CollectWhileAhead(const TFinishedHandler& finished);
  //! Waits until every archive opened is finished, handing each to `finished`. Returns false,
  //! without waiting further, as soon as `stop` (when given) says so: the caller then abandons.
  bool Finish(const TFinishedHandler& finished, const std::function<bool()>& stop = {});
  //! Starts no further upload: waits for the upload in progress, if any, and hands it and every
  //! archive finished so far to `finished`. The archives not handed back are never sent; the
  //! number of them is returned.
  int Abandon(const TFinishedHandler& finished);
  //! The most memory this pass's blocks and its compressed archives not written yet were counted
  //! for at one time.
  int64_t PeakMemory();

 private:
  struct TBlock;
  TArchiveWorkers(int compressors, TUploader upload, std::unique_ptr<TMemoriaCompressao> own_memory,
                  TMemoriaCompressao* memory, int64_t block_bytes);
  void Stop();
  // Whether `entry_bytes` more would pass what the archive's block being filled takes.
  bool BlockFull(const TJob& job, int64_t entry_bytes) const;
  void Submit(TJob& job, TSevenZipFolder& folder, const TFinishedHandler& finished);
  void Compress(TBlock& block, TLzma2Encoder& encoder, std::stop_token stop);
  // Writes nothing once `stop` is requested: the workers are going away.
  void WriteArchive(TJob& job, std::stop_token stop = {}, int lane = -1);
  void CompressorLoop(std::stop_token stop, int lane);
  void SenderLoop(std::stop_token stop);
  // Takes the finished archives out under the lock; the handler runs without it.
  std::vector<std::shared_ptr<TJob>> TakeFinished(size_t most = SIZE_MAX);
  void Hand(std::vector<std::shared_ptr<TJob>> jobs, const TFinishedHandler& finished);

  const int compressors_;
  const TUploader upload_;
  std::unique_ptr<TMemoriaCompressao> own_memory_;  // when no budget of the run was given
  TMemoriaCompressao& memory_;
  const int64_t block_bytes_;
  // What the pass expects to hand and has handed: the reading thread's own.
  int expected_entries_ = 0;
  int entries_per_archive_ = 0;
  int entries_handed_ = 0;
  int64_t bytes_handed_ = 0;
  std::atomic<TPassTimeline*> timeline_{nullptr};
  std::mutex mutex_;
  std::condition_variable_any changed_;  // any change of the queues or of the memory; a stop request
  std::deque<std::shared_ptr<TBlock>> to_compress_;
  std::deque<std::shared_ptr<TJob>> finished_;
  std::map<int, std::shared_ptr<TJob>> open_jobs_;  // by the order opened, until written
  std::map<int, std::shared_ptr<TJob>> to_send_;  // by the order opened; none for one not to send
  int opened_ = 0;     // archives opened so far: the next one's place in the sending order
  int next_send_ = 0;  // the place of the next archive to send
  int blocks_in_flight_ = 0;  // handed to the workers and not compressed yet
  int64_t memory_taken_ = 0;  // what those blocks, and the compressed blocks kept, count for
  int64_t memory_peak_ = 0;
  std::atomic<bool> finished_waiting_{false};  // finished_ holds archives: a wait for memory hands them
  int outstanding_ = 0;       // opened and not handed back yet
  bool no_more_uploads_ = false;  // Abandon: the sender takes no further archive
  bool uploading_ = false;        // the sender holds an archive it took
  // Last, so that the threads end before anything they use: a stop request reaches each through its
  // token (its waits and the block it compresses).
  std::vector<std::jthread> threads_;
};
