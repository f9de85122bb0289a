#include "agent/archive_workers.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <utility>

#include "agent/seven_zip_archive.h"
#include "foundation/file_system.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace fs = std::filesystem;

namespace {
// How far below the pass's other threads the compressors run (nice steps: 5 gives a thread about a
// third of the share of one at the pass's own priority).
constexpr int kPrioridadeMenorDosCompressores = 5;
}  // namespace

int CompressorThreads(int companies) {
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  return std::max(1, cores / std::max(1, companies));
}

int64_t MemoriaCompressaoPadrao() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGE_SIZE);
  const int64_t ram = pages > 0 && page_size > 0 ? int64_t{pages} * page_size : int64_t{4} << 30;
  return std::max(ram / 4, int64_t{256} << 20);
}

int64_t MemoriaCompressaoDaConfiguracao(const std::string& texto, const std::string& ini_file) {
  constexpr int64_t kMinimoMb = 64;
  constexpr int64_t kMaximoMb = int64_t{1} << 20;
  const std::string valor = Trim(texto);
  if (valor.empty()) return MemoriaCompressaoPadrao();
  int64_t mb = 0;
  const auto [fim, erro] = std::from_chars(valor.data(), valor.data() + valor.size(), mb);
  if (erro != std::errc() || fim != valor.data() + valor.size() || mb < kMinimoMb || mb > kMaximoMb)
    throw KroException(Format("Configuração inválida: [Tessaran] MemoriaCompressao \"%s\" em %s; use um número de "
                              "%d a %d (MB de memória que a compactação dos XMLs pode usar, somadas as empresas "
                              "processadas ao mesmo tempo) ou apague a chave para usar o padrão desta máquina "
                              "(%d, um quarto da memória)",
                              valor, ini_file, static_cast<int>(kMinimoMb), static_cast<int>(kMaximoMb),
                              static_cast<int>(MemoriaCompressaoPadrao() >> 20)));
  return mb << 20;
}

void TPassTimeline::Add(const TSpan& span) {
  const std::lock_guard<std::mutex> lock(mutex_);
  spans_.push_back(span);
}

std::vector<TPassTimeline::TSpan> TPassTimeline::Spans() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return spans_;
}

int64_t BlockTarget(const TBlockPlan& plan) {
  const int64_t largest = std::max<int64_t>(1, plan.block_bytes);
  if (plan.pass_bytes <= 0 || plan.archive_left <= 0) return largest;
  const auto up = [](int64_t a, int64_t b) { return (a + b - 1) / b; };
  const int64_t compressors = std::max(1, plan.compressors);
  const int64_t fewest = up(plan.pass_bytes, largest);
  const int64_t waves = up(fewest, compressors) * compressors;
  const int64_t blocks = std::max(fewest, std::min(waves, plan.pass_bytes / std::max<int64_t>(1, largest / 2)));
  const double size = static_cast<double>(plan.pass_bytes) / static_cast<double>(blocks);
  const int64_t archive_blocks =
      std::max({int64_t{1}, up(plan.archive_left, largest),
                static_cast<int64_t>(std::llround(static_cast<double>(plan.archive_left) / size))});
  return up(plan.archive_left, archive_blocks);
}

int64_t TMemoriaCompressao::Peak() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return peak_;
}

bool TMemoriaCompressao::Take(int64_t memory, const std::function<bool()>& wake) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (compressing_ > 0 && taken_ + memory > bytes_) {
    if (wake && wake()) return false;
    changed_.wait(lock);
  }
  taken_ += memory;
  ++compressing_;
  peak_ = std::max(peak_, taken_);
  return true;
}

void TMemoriaCompressao::Give(int64_t memory, int blocks) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    taken_ -= memory;
    compressing_ -= blocks;
  }
  changed_.notify_all();
}

void TMemoriaCompressao::Notify() {
  // Under the lock, so that a wait that has just tested its `wake` cannot miss the change.
  { const std::lock_guard<std::mutex> lock(mutex_); }
  changed_.notify_all();
}

// One block of an archive on its way through the workers.
struct TArchiveWorkers::TBlock {
  TJob* job = nullptr;
  TSevenZipFolder* folder = nullptr;
  int64_t memory = 0;  // counted against the budget until compressed
  int index = 0;       // in its archive
  double queued = 0;   // on the installed timeline
};

class TArchiveWorkers::TJob {
 public:
  std::string name;
  fs::path path;
  int folder = AT_FDCWD;  // where path is created (its name), or the working folder
  TDescritor fd;          // the written archive, from which it is uploaded
  std::vector<std::unique_ptr<TSevenZipFolder>> folders;  // in entry order; the last one filling until Close
  int blocks_left = 0;      // handed to the workers, not compressed yet
  int blocks_handed = 0;
  int entries = 0;   // handed so far
  int expected = 0;  // the entries the pass expects it to take; 0: unknown
  int64_t packed_kept = 0;  // compressed blocks counted until the file is written
  bool closed = false;
  int place = 0;  // in the sending order
  TFinishedArchive result;
};

TArchiveWorkers::TArchiveWorkers(int compressors, TUploader upload, int64_t memory_budget, int64_t block_bytes)
    : TArchiveWorkers(compressors, std::move(upload), std::make_unique<TMemoriaCompressao>(memory_budget), nullptr,
                      block_bytes) {}

TArchiveWorkers::TArchiveWorkers(int compressors, TUploader upload, TMemoriaCompressao& memory, int64_t block_bytes)
    : TArchiveWorkers(compressors, std::move(upload), nullptr, &memory, block_bytes) {}

TArchiveWorkers::TArchiveWorkers(int compressors, TUploader upload, std::unique_ptr<TMemoriaCompressao> own_memory,
                                 TMemoriaCompressao* memory, int64_t block_bytes)
    : compressors_(std::max(1, compressors)),
      upload_(std::move(upload)),
      own_memory_(std::move(own_memory)),
      memory_(memory != nullptr ? *memory : *own_memory_),
      block_bytes_(std::max<int64_t>(1, block_bytes)) {
  // A thread that cannot start leaves those started to the members' destruction: each is stopped
  // through its token and joined.
  for (int i = 0; i < compressors_; ++i)
    threads_.emplace_back([this, i](std::stop_token stop) { CompressorLoop(stop, i); });
  threads_.emplace_back([this](std::stop_token stop) { SenderLoop(stop); });
}

// What blocks never compressed and archives never written still count for goes back to the run's
// budget, which the other companies' passes go on drawing on.
TArchiveWorkers::~TArchiveWorkers() {
  Stop();
  memory_.Give(memory_taken_, blocks_in_flight_);
}

// Every thread is asked first and joined after, so that the blocks in compression are all given up
// at once rather than one thread after another.
void TArchiveWorkers::Stop() {
  for (std::jthread& thread : threads_) thread.request_stop();
  for (std::jthread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

std::shared_ptr<TArchiveWorkers::TJob> TArchiveWorkers::Open(const std::string& name, const fs::path& path,
                                                             int folder) {
  auto job = std::make_shared<TJob>();
  job->name = name;
  job->path = path;
  job->folder = folder;
  job->result.name = name;
  if (expected_entries_ > 0)
    job->expected = std::min(entries_per_archive_, std::max(0, expected_entries_ - entries_handed_));
  const std::lock_guard<std::mutex> lock(mutex_);
  job->place = opened_++;
  ++outstanding_;
  open_jobs_[job->place] = job;
  return job;
}

void TArchiveWorkers::Expect(int entries, int per_archive) {
  expected_entries_ = std::max(0, entries);
  entries_per_archive_ = std::max(0, per_archive);
}

bool TArchiveWorkers::BlockFull(const TJob& job, int64_t entry_bytes) const {
  const int64_t bytes = job.folders.back()->Bytes();
  // A block never passes its size unless one entry alone does: a block just over a power of two
  // would get a dictionary half as large again, and an encoder to match.
  if (bytes + entry_bytes > block_bytes_) return true;
  if (bytes == 0 || job.expected == 0 || entries_handed_ == 0) return false;
  const double average = static_cast<double>(bytes_handed_) / entries_handed_;
  const auto still = [average](int entries) { return static_cast<int64_t>(average * std::max(0, entries)); };
  TBlockPlan plan;
  plan.block_bytes = block_bytes_;
  plan.compressors = compressors_;
  plan.pass_bytes = bytes_handed_ + still(expected_entries_ - entries_handed_);
  plan.archive_left = bytes + entry_bytes + still(job.expected - job.entries - 1);
  // Cut where the block comes nearer its share: before the entry when it would pass it by more
  // than its half.
  return bytes + entry_bytes / 2 > BlockTarget(plan);
}

void TArchiveWorkers::Add(TJob& job, int id, const std::string& entry_name, const std::string& content,
                          const TFinishedHandler& finished) {
  // Only this thread fills the archive's last block; the workers never see it before Submit.
  if (job.folders.empty()) {
    job.folders.push_back(std::make_unique<TSevenZipFolder>());
  } else if (BlockFull(job, static_cast<int64_t>(content.size()))) {
    // The next block takes the end of the full one's text before the full one goes to the workers.
    TSevenZipFolder& full = *job.folders.back();
    job.folders.push_back(std::make_unique<TSevenZipFolder>());
    job.folders.back()->ContinueFrom(full);
    Submit(job, full, finished);
  }
  job.folders.back()->Add(entry_name, content);
  job.result.ids.push_back(id);
  ++job.entries;
  ++entries_handed_;
  bytes_handed_ += static_cast<int64_t>(content.size());
}

void TArchiveWorkers::Close(TJob& job, const TFinishedHandler& finished) {
  if (!job.folders.empty()) Submit(job, *job.folders.back(), finished);
  bool done = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    job.closed = true;
    done = job.blocks_left == 0;
  }
  // Every block was compressed already (or there was none): the file is written here.
  if (done) WriteArchive(job);
}

// Hands the archive's filling block to the workers and starts a new one. Blocks queued beyond what
// the workers take next would only hold their text in memory: the reading thread stays two blocks
// per worker ahead. Then the block waits for its memory in the run's budget, handing finished
// archives meanwhile. They are handed one at a time, the queue looked at between them: a marking
// lasts about what a wave of blocks does, and a block that has room goes first.
void TArchiveWorkers::Submit(TJob& job, TSevenZipFolder& folder, const TFinishedHandler& finished) {
  auto block = std::make_shared<TBlock>();
  block->job = &job;
  block->folder = &folder;
  block->memory = folder.CompressionMemory();
  block->index = job.blocks_handed++;
  TPassStamp wait(timeline_, TPassTimeline::TStep::Wait, job.place);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    while (blocks_in_flight_ >= 2 * compressors_) {
      if (!finished_.empty()) {
        std::vector<std::shared_ptr<TJob>> jobs = TakeFinished(1);
        lock.unlock();
        Hand(std::move(jobs), finished);
        lock.lock();
        continue;
      }
      changed_.wait(lock);
    }
  }
  while (!memory_.Take(block->memory, [this] { return finished_waiting_.load(); })) Collect(finished);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++blocks_in_flight_;
    ++job.blocks_left;
    memory_taken_ += block->memory;
    memory_peak_ = std::max(memory_peak_, memory_taken_);
    if (const TPassTimeline* timeline = timeline_) block->queued = timeline->Now();
    to_compress_.push_back(std::move(block));
  }
  changed_.notify_all();
}

void TArchiveWorkers::Collect(const TFinishedHandler& finished) {
  std::vector<std::shared_ptr<TJob>> jobs;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs = TakeFinished();
  }
  Hand(std::move(jobs), finished);
}

void TArchiveWorkers::CollectWhileAhead(const TFinishedHandler& finished) {
  std::vector<std::shared_ptr<TJob>> jobs;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (finished_.empty()) return;
    const bool failed = std::any_of(finished_.begin(), finished_.end(),
                                    [](const std::shared_ptr<TJob>& job) { return job->result.error != nullptr; });
    if (!failed && to_compress_.size() < static_cast<size_t>(compressors_)) return;
    jobs = TakeFinished(failed ? SIZE_MAX : 1);
  }
  Hand(std::move(jobs), finished);
}

bool TArchiveWorkers::Finish(const TFinishedHandler& finished, const std::function<bool()>& stop) {
  // A stop can come while the last archives still travel: it is looked at in short slices, so that
  // no upload starts after it.
  constexpr auto kStopSlice = std::chrono::milliseconds(100);
  for (;;) {
    std::vector<std::shared_ptr<TJob>> jobs;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      while (!changed_.wait_for(lock, kStopSlice, [this] { return !finished_.empty() || outstanding_ == 0; })) {
        if (stop && stop()) return false;
      }
      if (finished_.empty()) return true;
      jobs = TakeFinished();
    }
    Hand(std::move(jobs), finished);
    if (stop && stop()) return false;
  }
}

int TArchiveWorkers::Abandon(const TFinishedHandler& finished) {
  std::vector<std::shared_ptr<TJob>> jobs;
  int left = 0;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    no_more_uploads_ = true;
    changed_.wait(lock, [this] { return !uploading_; });
    jobs = TakeFinished();
    left = outstanding_;
  }
  Hand(std::move(jobs), finished);
  return left;
}

int64_t TArchiveWorkers::PeakMemory() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return memory_peak_;
}

std::vector<std::shared_ptr<TArchiveWorkers::TJob>> TArchiveWorkers::TakeFinished(size_t most) {
  const auto end = finished_.begin() + static_cast<std::ptrdiff_t>(std::min(most, finished_.size()));
  std::vector<std::shared_ptr<TJob>> jobs(finished_.begin(), end);
  finished_.erase(finished_.begin(), end);
  finished_waiting_ = !finished_.empty();
  outstanding_ -= static_cast<int>(jobs.size());
  return jobs;
}

void TArchiveWorkers::Hand(std::vector<std::shared_ptr<TJob>> jobs, const TFinishedHandler& finished) {
  for (const std::shared_ptr<TJob>& job : jobs) {
    const TPassStamp stamp(timeline_, TPassTimeline::TStep::Settle, job->place);
    finished(job->result);
  }
}

// A block that cannot be compressed fails its archive; the archive's other blocks still run (they
// are cheap to let finish and keep the counts simple) and no file of it is written.
void TArchiveWorkers::Compress(TBlock& block, TLzma2Encoder& encoder, std::stop_token stop) {
  try {
    block.folder->Compress(encoder, stop);
  } catch (...) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!block.job->result.error) block.job->result.error = std::current_exception();
  }
}

// Writes the archive once its last block is compressed and hands it on: to the sender, or, with
// no entry or a failure, straight back with its place in the sending order left empty. A failure
// leaves no file of the archive's own.
void TArchiveWorkers::WriteArchive(TJob& job, std::stop_token stop, int lane) {
  if (stop.stop_requested()) return;
  const TPassStamp stamp(timeline_, TPassTimeline::TStep::Write, job.place, lane);
  if (!job.result.error && !job.result.ids.empty()) {
    try {
      std::vector<const TSevenZipFolder*> folders;
      for (const auto& folder : job.folders) folders.push_back(folder.get());
      job.fd = TDescritor(WriteSevenZipAt(job.folder, job.path, folders));
      struct stat st{};
      if (::fstat(job.fd.Fd(), &st) != 0) throw EArchiveError("Falha ao conferir o arquivo compactado (" + job.path.string() + ")");
      job.result.size = static_cast<int64_t>(st.st_size);
    } catch (...) {
      job.result.error = std::current_exception();
    }
  }
  job.folders.clear();
  int64_t freed = 0;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    freed = job.packed_kept;
    memory_taken_ -= job.packed_kept;
    job.packed_kept = 0;
    const bool send = !job.result.error && !job.result.ids.empty();
    const auto open = open_jobs_.find(job.place);
    const std::shared_ptr<TJob> held = open->second;
    open_jobs_.erase(open);
    if (!send) finished_.push_back(held);
    if (!send) finished_waiting_ = true;
    to_send_[job.place] = send ? held : nullptr;
  }
  changed_.notify_all();
  memory_.Give(freed, 0);
}

// Each thread keeps its encoder while blocks wait for it, and gives its memory back when none does:
// an idle encoder would hold memory no block counts for in the budget.
void TArchiveWorkers::CompressorLoop(std::stop_token stop, int lane) {
  // Below the reading thread and the sender, which the whole pass waits for: with the compressors
  // at its priority, the reading thread had a ninth of the pass's share of the cores, so the
  // compressors' first blocks came late and the markings took longer. The compressors lose
  // nothing over the pass (their work waits for them), and the ERP's users go before them too.
  // Lowering one's own priority needs no right; a refusal leaves the thread as it was.
  const id_t thread = static_cast<id_t>(::gettid());
  errno = 0;
  const int priority = ::getpriority(PRIO_PROCESS, thread);
  if (errno == 0) ::setpriority(PRIO_PROCESS, thread, std::min(priority + kPrioridadeMenorDosCompressores, 19));
  TLzma2Encoder encoder;
  for (;;) {
    std::shared_ptr<TBlock> block;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Stopped, a thread takes no further block even when some wait.
      changed_.wait(lock, stop, [this] { return !to_compress_.empty(); });
      if (stop.stop_requested()) return;
      block = to_compress_.front();
      to_compress_.pop_front();
    }
    {
      TPassStamp stamp(timeline_, TPassTimeline::TStep::Block, block->job->place, lane);
      stamp.Span().block = block->index;
      stamp.Span().bytes = block->folder->Bytes();
      stamp.Span().queued = block->queued;
      Compress(*block, encoder, stop);
    }
    bool last = false;
    // What stays of the block until its archive is written is the compressed stream.
    const int64_t freed = block->memory - block->folder->PackedBytes();
    bool idle = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      idle = to_compress_.empty();
    }
    // Given back before the block's memory, so that the encoder never outlives what it counted for.
    if (idle) encoder.Release();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      --blocks_in_flight_;
      memory_taken_ -= freed;
      block->job->packed_kept += block->folder->PackedBytes();
      last = --block->job->blocks_left == 0 && block->job->closed;
    }
    changed_.notify_all();
    memory_.Give(freed, 1);
    if (last) WriteArchive(*block->job, stop, lane);
  }
}

// One sender, in the order the archives were opened: one FTP connection at a time, as servers that
// limit a user's connections expect, while the compressors go on.
void TArchiveWorkers::SenderLoop(std::stop_token stop) {
  for (;;) {
    std::shared_ptr<TJob> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, stop, [this] { return !no_more_uploads_ && to_send_.count(next_send_) != 0; });
      if (stop.stop_requested()) return;  // no upload starts after a stop, ready or not
      const auto next = to_send_.find(next_send_++);
      job = next->second;
      to_send_.erase(next);
      uploading_ = job != nullptr;
    }
    if (!job) continue;
    try {
      const TPassStamp stamp(timeline_, TPassTimeline::TStep::Upload, job->place, -2);
      job->result.outcome = upload_(TArquivoLocal{job->fd.Fd(), job->path}, job->name);
    } catch (const std::exception& e) {
      job->result.outcome = TUploadOutcome{false, e.what()};
    }
    ::unlinkat(job->folder, (job->folder == AT_FDCWD ? job->path : job->path.filename()).c_str(), 0);
    job->fd = TDescritor();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finished_.push_back(job);
      finished_waiting_ = true;
      uploading_ = false;
    }
    changed_.notify_all();
    memory_.Notify();
  }
}
