#include "agent/archive_workers.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "agent/seven_zip_archive.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;
// The encoder at level 9, as measured: a fixed part, and ten bytes per byte of input up to its
// dictionary, beyond which it grows no more.
constexpr int64_t kEncoderFixed = 50 * kMiB;
constexpr int64_t kEncoderPerInputByte = 10;
constexpr int64_t kLevel9Dictionary = 64 * kMiB;

}  // namespace

int64_t ArchiveMemory(int64_t xml_bytes) {
  return kEncoderFixed + kEncoderPerInputByte * std::min(xml_bytes, kLevel9Dictionary) + xml_bytes;
}

int CompressorThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

class TArchiveWorkers::TJob {
 public:
  std::string name;
  fs::path path;
  int64_t memory = 0;     // counted against the budget while it is compressed
  int64_t xml_bytes = 0;  // handed in so far
  std::deque<std::pair<std::string, std::string>> entries;  // handed in, not taken by the encoder yet
  bool closed = false;
  int place = 0;  // in the sending order
  TFinishedArchive result;
};

TArchiveWorkers::TArchiveWorkers(int compressors, TUploader upload)
    : compressors_(std::max(1, compressors)), upload_(std::move(upload)) {
  try {
    for (int i = 0; i < compressors_; ++i) threads_.emplace_back([this] { CompressorLoop(); });
    threads_.emplace_back([this] { SenderLoop(); });
  } catch (...) {
    Stop();
    throw;
  }
}

TArchiveWorkers::~TArchiveWorkers() { Stop(); }

void TArchiveWorkers::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

std::shared_ptr<TArchiveWorkers::TJob> TArchiveWorkers::Open(const std::string& name, const fs::path& path,
                                                             int64_t expected_bytes, const TFinishedHandler& finished) {
  auto job = std::make_shared<TJob>();
  job->name = name;
  job->path = path;
  job->result.name = name;
  job->memory = ArchiveMemory(expected_bytes);
  std::unique_lock<std::mutex> lock(mutex_);
  // One archive always runs, however large: the budget only keeps others from joining it.
  while (compressing_ > 0 &&
         (compressing_ >= compressors_ || memory_taken_ + job->memory > kMemoriaCompressao)) {
    if (!finished_.empty()) {
      std::vector<std::shared_ptr<TJob>> jobs = TakeFinished();
      lock.unlock();
      Hand(std::move(jobs), finished);
      lock.lock();
      continue;
    }
    changed_.wait(lock);
  }
  job->place = opened_++;
  ++compressing_;
  ++outstanding_;
  memory_taken_ += job->memory;
  to_compress_.push_back(job);
  changed_.notify_all();
  return job;
}

void TArchiveWorkers::Add(TJob& job, int id, const std::string& entry_name, const std::string& content) {
  std::pair<std::string, std::string> entry(entry_name, content);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    job.entries.push_back(std::move(entry));
    job.xml_bytes += static_cast<int64_t>(content.size());
    job.result.ids.push_back(id);
  }
  changed_.notify_all();
}

void TArchiveWorkers::Close(TJob& job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    job.closed = true;
    // From here on the archive counts for what it really holds.
    const int64_t memory = ArchiveMemory(job.xml_bytes);
    memory_taken_ += memory - job.memory;
    job.memory = memory;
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

std::vector<std::shared_ptr<TArchiveWorkers::TJob>> TArchiveWorkers::TakeFinished() {
  std::vector<std::shared_ptr<TJob>> jobs(finished_.begin(), finished_.end());
  finished_.clear();
  outstanding_ -= static_cast<int>(jobs.size());
  return jobs;
}

void TArchiveWorkers::Hand(std::vector<std::shared_ptr<TJob>> jobs, const TFinishedHandler& finished) {
  for (const std::shared_ptr<TJob>& job : jobs) finished(job->result);
}

// The worker's archive from its first entry to its file on disk. A failure leaves no file and is
// handed back with the archive; the entries still coming are taken and dropped until it is closed,
// so that its memory is counted exactly as long as the reading thread feeds it.
void TArchiveWorkers::Compress(TJob& job) {
  std::unique_ptr<SevenZipArchive> archive;
  bool failed = false;
  for (;;) {
    std::deque<std::pair<std::string, std::string>> batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !job.entries.empty() || job.closed; });
      if (stop_) return;
      batch.swap(job.entries);
      if (batch.empty()) break;  // closed, and everything taken
    }
    if (failed) continue;
    try {
      for (const auto& [name, content] : batch) {
        if (!archive) archive = std::make_unique<SevenZipArchive>(job.path);
        archive->AddEntry(name, content);
      }
    } catch (...) {
      job.result.error = std::current_exception();
      failed = true;
      archive.reset();
    }
  }
  try {
    if (archive && !failed) {
      archive->Close();
      job.result.size = static_cast<int64_t>(fs::file_size(job.path));
    }
  } catch (...) {
    job.result.error = std::current_exception();
    failed = true;
  }
  if (failed) {
    archive.reset();
    std::error_code ignored;
    fs::remove(job.path, ignored);
  }
}

void TArchiveWorkers::CompressorLoop() {
  for (;;) {
    std::shared_ptr<TJob> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stop_ || !to_compress_.empty(); });
      if (stop_) return;
      job = to_compress_.front();
      to_compress_.pop_front();
    }
    Compress(*job);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      --compressing_;
      memory_taken_ -= job->memory;
      if (stop_) return;
      // An archive with no entry, or one that could not be built, goes straight back and leaves
      // its place in the sending order empty.
      const bool send = !job->result.error && !job->result.ids.empty();
      if (!send) finished_.push_back(job);
      to_send_[job->place] = send ? job : nullptr;
    }
    changed_.notify_all();
  }
}

// One sender, in the order the archives were opened: one FTP connection at a time, as servers that
// limit a user's connections expect, while the compressors go on.
void TArchiveWorkers::SenderLoop() {
  for (;;) {
    std::shared_ptr<TJob> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stop_ || (!no_more_uploads_ && to_send_.count(next_send_) != 0); });
      if (stop_) return;
      const auto next = to_send_.find(next_send_++);
      job = next->second;
      to_send_.erase(next);
      uploading_ = job != nullptr;
    }
    if (!job) continue;
    try {
      job->result.outcome = upload_(job->path, job->name);
    } catch (const std::exception& e) {
      job->result.outcome = TUploadOutcome{false, e.what()};
    }
    std::error_code ignored;
    fs::remove(job->path, ignored);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finished_.push_back(job);
      uploading_ = false;
    }
    changed_.notify_all();
  }
}
