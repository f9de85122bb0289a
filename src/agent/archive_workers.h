// The archives of one company's pass built side by side: a few compressed at a time on worker
// threads, each worker owning its archive from its first entry to its file on disk, and each
// archive uploaded by one sender thread as soon as it is complete and the archives opened before it
// are sent (the run's order, highest number first, holds on the server). The thread that reads the
// invoices hands every entry to its archive, in order, and takes the finished archives back to
// mark their invoices on its own database connection: no worker touches the database.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "agent/export_pass.h"

//! Memory that the archives compressed at one time may take together. One LZMA2 encoder at level 9
//! (64 MiB dictionary, bt4 match finder) was measured at about 50 MiB plus ten times its input while
//! the input is smaller than the dictionary, and 690 MiB once it is larger (peak RSS: 200 MiB for an
//! archive of 1500 invoices of 10 KB, 15 MB of XML; 690 MiB for 100 MB); an archive also holds its
//! XML until its encoder takes it. 2 GiB lets eight archives of typical invoices run at once and still
//! two of the largest possible ones, on a machine that also serves the ERP.
inline constexpr int64_t kMemoriaCompressao = int64_t{2} << 30;
//! What one archive of `xml_bytes` of XML is counted for against that budget.
int64_t ArchiveMemory(int64_t xml_bytes);
//! How many archives are compressed at once: at most the machine's cores, at least one.
int CompressorThreads();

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
  //! Up to `compressors` archives compressed at once within kMemoriaCompressao; `upload` sends one.
  TArchiveWorkers(int compressors, TUploader upload);
  //! Stops the threads: archives not uploaded yet are dropped (their files are left to the caller's
  //! folder), an upload in progress ends first.
  ~TArchiveWorkers();
  TArchiveWorkers(const TArchiveWorkers&) = delete;
  TArchiveWorkers& operator=(const TArchiveWorkers&) = delete;

  //! Starts the archive `name` at `path`, expected to hold about `expected_bytes` of XML; waits
  //! while the compressors or the memory are taken, handing finished archives to `finished`.
  std::shared_ptr<TJob> Open(const std::string& name, const std::filesystem::path& path, int64_t expected_bytes,
                             const TFinishedHandler& finished);
  //! Hands one entry of invoice `id` to the archive.
  void Add(TJob& job, int id, const std::string& entry_name, const std::string& content);
  //! The archive gets no more entries; from now on it counts for the XML it was given.
  void Close(TJob& job);
  //! Hands every archive finished so far to `finished`, without waiting.
  void Collect(const TFinishedHandler& finished);
  //! Waits until every archive opened is finished, handing each to `finished`. Returns false,
  //! without waiting further, as soon as `stop` (when given) says so: the caller then abandons.
  bool Finish(const TFinishedHandler& finished, const std::function<bool()>& stop = {});
  //! Starts no further upload: waits for the upload in progress, if any, and hands it and every
  //! archive finished so far to `finished`. The archives not handed back are never sent; the
  //! number of them is returned.
  int Abandon(const TFinishedHandler& finished);

 private:
  void Stop();
  void Compress(TJob& job);
  void CompressorLoop();
  void SenderLoop();
  // Takes the finished archives out under the lock; the handler runs without it.
  std::vector<std::shared_ptr<TJob>> TakeFinished();
  void Hand(std::vector<std::shared_ptr<TJob>> jobs, const TFinishedHandler& finished);

  const int compressors_;
  const TUploader upload_;
  std::mutex mutex_;
  std::condition_variable changed_;  // any change of the queues, of a job's entries or of stop_
  std::deque<std::shared_ptr<TJob>> to_compress_, finished_;
  std::map<int, std::shared_ptr<TJob>> to_send_;  // by the order opened; none for one not to send
  int opened_ = 0;     // archives opened so far: the next one's place in the sending order
  int next_send_ = 0;  // the place of the next archive to send
  int compressing_ = 0;       // opened and not compressed yet
  int64_t memory_taken_ = 0;  // what those archives count for
  int outstanding_ = 0;       // opened and not handed back yet
  bool stop_ = false;
  bool no_more_uploads_ = false;  // Abandon: the sender takes no further archive
  bool uploading_ = false;        // the sender holds an archive it took
  std::vector<std::thread> threads_;
};
