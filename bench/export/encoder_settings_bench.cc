// Encoder settings for the export's blocks, measured apart from the pass: the generated invoices of
// one archive (in memory, no database, no files) cut into blocks the way the pass cuts them, each
// block after the first starting its encoder with the end of the block before, compressed by a
// number of threads that each take the next block. For each setting it prints the total of the
// blocks' streams against one encoder over the whole text, the CPU of the compressing threads and
// the wall time. A benchmark, not a test: it never fails on time.
//
//   bench_encoder_settings [invoices] [threads]        (1500 and the machine's cores by default)
//
// Every setting is run `kRounds` times in turns and reports its fastest round, so that a busy
// moment of a shared machine falls on all of them alike.
#include <lzma.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "nfe_xml_generator.h"

namespace {

constexpr int kRounds = 3;  // ROUNDS in the environment sets another count (1 under callgrind)

struct TSetting {
  const char* label;
  size_t block = 2u << 20;
  size_t inherited = 256u << 10;
  uint32_t nice_len = 128;
  uint32_t depth = 0;  // 0: level 9's own
  lzma_match_finder mf = LZMA_MF_BT4;
  bool reuse = false;  // one encoder per thread, kept from block to block
  size_t dict = 0;     // 0: the smallest LZMA2 size that holds inherited + block
  bool huge = false;   // the encoder's large tables on huge pages
};

// The encoder's tables of 2 MiB and more aligned to a huge page and marked for huge pages.
void* HugeAlloc(void*, size_t nmemb, size_t size) {
  const size_t bytes = nmemb * size;
  if (bytes < (size_t{2} << 20)) return std::malloc(bytes);
  void* p = nullptr;
  if (posix_memalign(&p, size_t{2} << 20, bytes) != 0) return nullptr;
  madvise(p, bytes & ~size_t{4095}, MADV_HUGEPAGE);
  return p;
}
void HugeFree(void*, void* p) { std::free(p); }
const lzma_allocator kHugeAllocator{HugeAlloc, HugeFree, nullptr};

struct TFigures {
  size_t bytes = 0;
  double cpu = 0;
  double wall = 0;
};

uint32_t DictionaryFor(size_t bytes) {
  for (unsigned p = 0;; ++p) {
    const uint64_t size = uint64_t{2u | (p & 1u)} << (p / 2 + 11);
    if (size >= bytes || size >= (64u << 20)) return static_cast<uint32_t>(size);
  }
}

double ThreadCpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// One block's stream; `stream` is the thread's encoder when it is kept (initialised again for each
// block: liblzma keeps its tables when the sizes match).
size_t Encode(std::string_view text, std::string_view inherited, const TSetting& s, lzma_stream& stream,
              std::string& out) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 9);
  options.dict_size = s.dict != 0 ? static_cast<uint32_t>(s.dict) : DictionaryFor(text.size() + inherited.size());
  options.nice_len = s.nice_len;
  if (s.depth != 0) options.depth = s.depth;
  options.mf = s.mf;
  if (!inherited.empty()) {
    options.preset_dict = reinterpret_cast<const uint8_t*>(inherited.data());
    options.preset_dict_size = static_cast<uint32_t>(inherited.size());
  }
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  stream.allocator = s.huge ? &kHugeAllocator : nullptr;
  if (lzma_raw_encoder(&stream, filters) != LZMA_OK) throw std::runtime_error("encoder");
  out.resize(text.size() + text.size() / 16 + 4096);
  stream.next_in = reinterpret_cast<const uint8_t*>(text.data());
  stream.avail_in = text.size();
  stream.next_out = reinterpret_cast<uint8_t*>(out.data());
  stream.avail_out = out.size();
  const uint64_t before = stream.total_out;
  if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END) throw std::runtime_error("encode");
  return static_cast<size_t>(stream.total_out - before);
}

TFigures Run(const std::vector<std::string>& xmls, const TSetting& s, int threads) {
  // The blocks as the pass cuts them: a block never passes its size unless one entry alone does.
  std::vector<std::string> blocks(1);
  for (const std::string& xml : xmls) {
    if (!blocks.back().empty() && blocks.back().size() + xml.size() > s.block) blocks.emplace_back();
    blocks.back() += xml;
  }
  std::atomic<size_t> next{0}, bytes{0};
  std::vector<double> cpu(static_cast<size_t>(threads));
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      const double cpu0 = ThreadCpu();
      lzma_stream kept = LZMA_STREAM_INIT;
      std::string out;
      for (size_t i; (i = next++) < blocks.size();) {
        std::string_view inherited;
        if (i > 0) {
          inherited = blocks[i - 1];
          inherited = inherited.substr(inherited.size() - std::min(inherited.size(), s.inherited));
        }
        if (s.reuse) {
          bytes += Encode(blocks[i], inherited, s, kept, out);
        } else {
          lzma_stream fresh = LZMA_STREAM_INIT;
          bytes += Encode(blocks[i], inherited, s, fresh, out);
          lzma_end(&fresh);
        }
      }
      lzma_end(&kept);
      cpu[static_cast<size_t>(t)] = ThreadCpu() - cpu0;
    });
  }
  for (std::thread& thread : pool) thread.join();
  TFigures f;
  f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.bytes = bytes;
  for (double c : cpu) f.cpu += c;
  return f;
}

std::string Load() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

}  // namespace

int main(int argc, char** argv) {
  const int invoices = argc > 1 ? std::atoi(argv[1]) : 1500;
  const int threads = argc > 2 ? std::atoi(argv[2]) : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const NfeXmlGenerator generator(NfeXmlGenerator::CompleteCnpj("123456780001"));
  std::vector<std::string> xmls;
  std::string whole;
  for (int id = 1; id <= invoices; ++id) {
    xmls.push_back(generator.Generate(id).Xml);
    whole += xmls.back();
  }
  TSetting one{"one stream, level 9 (reference)"};
  one.block = whole.size() + 1;
  one.inherited = 0;
  one.nice_len = 64;
  std::vector<TSetting> settings;
  auto add = [&settings](TSetting s) { settings.push_back(s); };
  add({"2 MiB, 256 KiB, nice 128 (the pass before)"});
  add({"2 MiB, 256 KiB, nice 128, encoder kept", 2u << 20, 256u << 10, 128, 0, LZMA_MF_BT4, true, 3u << 20});
  add({"2 MiB, 256 KiB, nice 96, encoder kept", 2u << 20, 256u << 10, 96, 0, LZMA_MF_BT4, true, 3u << 20});
  add({"2 MiB, 256 KiB, nice 64, encoder kept", 2u << 20, 256u << 10, 64, 0, LZMA_MF_BT4, true, 3u << 20});
  add({"2 MiB, 128 KiB, nice 128, encoder kept", 2u << 20, 128u << 10, 128, 0, LZMA_MF_BT4, true, 3u << 20});
  add({"2 MiB, 256 KiB, nice 128, hc4, kept", 2u << 20, 256u << 10, 128, 0, LZMA_MF_HC4, true, 3u << 20});
  add({"1 MiB, 256 KiB, nice 128, encoder kept", 1u << 20, 256u << 10, 128, 0, LZMA_MF_BT4, true, 2u << 20});
  for (const uint32_t depth : {32u, 24u, 16u, 12u, 8u, 4u}) {
    static std::deque<std::string> labels;  // the settings point at their labels until the end
    labels.push_back("2 MiB, 256 KiB, nice 128, depth " + std::to_string(depth) + ", kept");
    add({labels.back().c_str(), 2u << 20, 256u << 10, 128, depth, LZMA_MF_BT4, true, 3u << 20});
  }
  for (const uint32_t depth : {16u, 8u}) {
    static std::deque<std::string> labels;
    labels.push_back("2 MiB, 256 KiB, nice 96, depth " + std::to_string(depth) + ", kept");
    add({labels.back().c_str(), 2u << 20, 256u << 10, 96, depth, LZMA_MF_BT4, true, 3u << 20});
  }
  add({"2 MiB, 512 KiB, nice 128, depth 8, kept", 2u << 20, 512u << 10, 128, 8, LZMA_MF_BT4, true, 3u << 20});
  add({"1 MiB, 256 KiB, nice 128, depth 8, kept", 1u << 20, 256u << 10, 128, 8, LZMA_MF_BT4, true, 2u << 20});
  add({"2 MiB, 256 KiB, nice 128, depth 24, kept, huge pages", 2u << 20, 256u << 10, 128, 24, LZMA_MF_BT4, true,
       3u << 20, true});
  add({"2 MiB, 256 KiB, nice 128, depth 24, fresh, huge pages", 2u << 20, 256u << 10, 128, 24, LZMA_MF_BT4, false,
       3u << 20, true});
  if (const char* only = std::getenv("SETTINGS")) {
    // A comma-separated list of the settings' numbers, to try a few again.
    std::vector<TSetting> chosen;
    for (const char* p = only; *p != '\0';) {
      char* end = nullptr;
      const long n = std::strtol(p, &end, 10);
      if (end == p) break;
      if (n >= 1 && n <= static_cast<long>(settings.size())) chosen.push_back(settings[static_cast<size_t>(n - 1)]);
      p = *end == ',' ? end + 1 : end;
    }
    settings = chosen;
  }
  std::printf("%d invoices, %.1f MB of XML, %d threads; load average %s\n", invoices, whole.size() / 1048576.0,
              threads, Load().c_str());
  const TFigures reference = Run(xmls, one, 1);
  std::printf("%-44s %10zu bytes, CPU %6.2f s\n", one.label, reference.bytes, reference.cpu);
  std::vector<TFigures> best(settings.size());
  const int rounds = std::getenv("ROUNDS") != nullptr ? std::max(1, std::atoi(std::getenv("ROUNDS"))) : kRounds;
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < settings.size(); ++i) {
      const TFigures f = Run(xmls, settings[i], threads);
      if (round == 0 || f.wall < best[i].wall) best[i] = f;
    }
  }
  for (size_t i = 0; i < settings.size(); ++i) {
    const TFigures& f = best[i];
    std::printf("%2zu %-41s %10zu bytes (%.3fx), CPU %6.2f s (%.2fx the first), wall %5.2f s (%.2fx the first)\n",
                i + 1, settings[i].label, f.bytes, static_cast<double>(f.bytes) / static_cast<double>(reference.bytes),
                f.cpu, f.cpu / best[0].cpu, f.wall, f.wall / best[0].wall);
  }
  std::printf("load average at the end %s\n", Load().c_str());
  return 0;
}
