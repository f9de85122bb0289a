/*
 * Turns the time spans stamped during one export pass into indented report lines.
 * DescribePassTimeline first totals the reading thread's spans, then lists each archive's blocks
 * and its last write, upload and settle span, then measures how busy the compressor lanes were.
 * Last it prints the critical path that CriticalPath builds, along with that path's seconds summed
 * by kind. CriticalPath walks backwards from the latest settle span, through uploads, the write
 * and the compressed blocks, to the reading thread. Every helper looks up spans through Last,
 * which picks the latest-ending span of a step.
 */
#include "pass_timeline_report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "bench_child.h"

namespace {

using TStep = TPassTimeline::TStep;
using TSpan = TPassTimeline::TSpan;

// Two stamps this close are one moment: the lock and the clock reads between them.
constexpr double kSameMoment = 0.002;

std::string S(double seconds) { return Fix(seconds, 3); }

// Archive and block are shown one-based, so archive 0, block 2 prints as "1.3".
std::string BlockName(const TSpan& b) { return std::to_string(b.archive + 1) + "." + std::to_string(b.block + 1); }

// One link of the critical path.
struct TLink {
  double start = 0;
  double end = 0;
  std::string what;
  std::string kind;  // for the totals by kind
};

// An archive of -2, the default, matches any archive. On equal ends the first span found is kept,
// because the test is strict. The result is empty when no span matches.
std::optional<TSpan> Last(const std::vector<TSpan>& spans, TStep step, int archive = -2) {
  std::optional<TSpan> last;
  for (const TSpan& s : spans) {
    if (s.step != step || (archive != -2 && s.archive != archive)) continue;
    if (!last || s.end > last->end) last = s;
  }
  return last;
}

// The reading thread's time from `from` to `to`: reading invoices, waiting for the workers, and
// settling archives.
std::string ReaderBetween(const std::vector<TSpan>& spans, double from, double to) {
  double read = 0, wait = 0, settle = 0;
  for (const TSpan& s : spans) {
    // Each span is clipped to [from, to]. A span from 1.0 to 3.0 with to = 2.0 counts 1.0 s, and a
    // span wholly outside the window counts 0.
    const double overlap = std::max(0.0, std::min(s.end, to) - std::max(s.start, from));
    if (s.step == TStep::Read) read += overlap;
    if (s.step == TStep::Wait) wait += overlap;
    if (s.step == TStep::Settle) settle += overlap;
  }
  return "reading " + S(read) + " s, waiting for the workers " + S(wait) + " s, settling " + S(settle) + " s";
}

// Links are pushed from the end backwards, alternating a step's own span with the gap before the
// step that follows it; the gaps have kind "handing". With no settle span the result is empty.
std::vector<TLink> CriticalPath(const std::vector<TSpan>& spans, double pass_end) {
  std::vector<TLink> path;  // from the end backwards
  const std::optional<TSpan> settle = Last(spans, TStep::Settle);
  if (!settle) return path;
  path.push_back({settle->end, pass_end, "after the last archive was settled (summary, expired-invoice check)", "after"});
  path.push_back({settle->start, settle->end, "archive " + std::to_string(settle->archive + 1) + " settled (record, marking)",
                  "settle"});
  // The upload, behind the one before it (one sender) or behind its own file.
  std::optional<TSpan> upload = Last(spans, TStep::Upload, settle->archive);
  double to = settle->start;
  std::optional<TSpan> write;
  while (upload) {
    path.push_back({upload->end, to, "handed back to the reading thread", "handing"});
    path.push_back({upload->start, upload->end, "archive " + std::to_string(upload->archive + 1) + " uploaded", "upload"});
    to = upload->start;
    write = Last(spans, TStep::Write, upload->archive);
    std::optional<TSpan> before;
    for (const TSpan& s : spans) {
      // Another archive's upload that ended by this upload's start, within kSameMoment, is one
      // this upload may have queued behind. The latest-ending such upload is taken.
      if (s.step == TStep::Upload && s.end <= upload->start + kSameMoment && s.archive != upload->archive &&
          (!before || s.end > before->end))
        before = s;
    }
    // The chain follows the earlier upload only if it ended after this archive's write ended. For
    // example, a write ending at 4.0 and an earlier upload ending at 4.5 means the sender was the
    // wait; otherwise the upload waited for its own file.
    if (before && (!write || before->end > write->end)) {
      upload = before;
      continue;
    }
    break;
  }
  if (!write) return path;
  // At this point `write` belongs to the last upload followed.
  path.push_back({write->end, to, "to the sender", "handing"});
  path.push_back({write->start, write->end, "archive " + std::to_string(write->archive + 1) + " written", "write"});
  // The archive's last block, then the block before it on the same compressor as long as the block
  // waited for that compressor rather than for the reading thread.
  std::optional<TSpan> block = Last(spans, TStep::Block, write->archive);
  to = write->start;
  while (block) {
    path.push_back({block->end, to, "", "handing"});
    path.push_back({block->start, block->end,
                    "compressor " + std::to_string(block->lane + 1) + ": block " + BlockName(*block) + " (" +
                        Fix(static_cast<double>(block->bytes) / 1048576.0, 2) + " MiB, queued at " + S(block->queued) +
                        ")",
                    "compress"});
    to = block->start;
    std::optional<TSpan> before;
    for (const TSpan& s : spans) {
      // This finds the block that ended latest on the same compressor before this block started.
      if (s.step == TStep::Block && s.lane == block->lane && s.end <= block->start + kSameMoment &&
          (!before || s.end > before->end))
        before = s;
    }
    // A block waited for its compressor when the previous block on that lane ended at or after the
    // moment this block was queued. With a block queued at 2.0 and the previous one ending at 2.5,
    // the chain follows that previous block. With the previous block ending at 1.0, the chain ends
    // at the reading thread instead.
    if (before && before->end + kSameMoment >= block->queued) {
      // The compressor that ended an archive's last block writes that archive before its next block.
      for (const TSpan& s : spans) {
        // Only writes on this lane that lie between the previous block's end and this block's
        // start are inserted.
        if (s.step != TStep::Write || s.lane != block->lane || s.start + kSameMoment < before->end ||
            s.end > block->start + kSameMoment)
          continue;
        path.push_back({s.end, to, "", "handing"});
        path.push_back({s.start, s.end, "compressor " + std::to_string(s.lane + 1) + ": archive " +
                                            std::to_string(s.archive + 1) + " written", "write"});
        to = s.start;
      }
      block = before;
      continue;
    }
    path.push_back({block->queued, block->start, "waiting for a compressor", "handing"});
    path.push_back({0, block->queued,
                    "reading thread until block " + BlockName(*block) + " was handed over (" +
                        ReaderBetween(spans, 0, block->queued) + ")",
                    "reading"});
    break;
  }
  // Reversing puts the path in time order, from the pass's start to its end.
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

std::string DescribePassTimeline(const std::vector<TSpan>& spans, double pass_end, int compressors) {
  std::string out = "  timeline of that round (seconds from the pass's start, which ended at " + S(pass_end) + "):\n";
  // The extremes start inverted so that min and max find the real range. With no read spans, they
  // print as pass_end and 0.
  double first_read = pass_end, last_read = 0, read = 0, wait = 0;
  for (const TSpan& s : spans) {
    if (s.step == TStep::Read) {
      first_read = std::min(first_read, s.start);
      last_read = std::max(last_read, s.end);
      read += s.end - s.start;
    }
    if (s.step == TStep::Wait) wait += s.end - s.start;
  }
  out += "    reading     : first invoice asked for at " + S(first_read) + ", last row at " + S(last_read) + "; " +
         S(read) + " s reading, " + S(wait) + " s waiting for the workers to take a block\n";
  int archives = 0;
  // The archive count comes from the highest zero-based archive index that appears.
  for (const TSpan& s : spans) archives = std::max(archives, s.archive + 1);
  for (int a = 0; a < archives; ++a) {
    int blocks = 0;
    double queued_first = pass_end, queued_last = 0, start = pass_end, end = 0, smallest = 1e18;
    for (const TSpan& s : spans) {
      if (s.step != TStep::Block || s.archive != a) continue;
      ++blocks;
      queued_first = std::min(queued_first, s.queued);
      queued_last = std::max(queued_last, s.queued);
      start = std::min(start, s.start);
      end = std::max(end, s.end);
      smallest = std::min(smallest, static_cast<double>(s.bytes));
    }
    out += "    archive " + std::to_string(a + 1) + "   : " + std::to_string(blocks) + " blocks (smallest " +
           Fix(smallest / 1048576.0, 2) + " MiB) handed over " + S(queued_first) + "-" + S(queued_last) +
           ", compressed " + S(start) + "-" + S(end);
    // Steps with no span for this archive are left out of the line.
    for (const auto& [step, name] : {std::pair{TStep::Write, "written"}, std::pair{TStep::Upload, "uploaded"},
                                     std::pair{TStep::Settle, "settled"}}) {
      if (const std::optional<TSpan> s = Last(spans, step, a)) out += "; " + std::string(name) + " " + S(s->start) + "-" + S(s->end);
    }
    out += "\n";
  }
  // The compressors: busy, and idle before their first block, between blocks and after their last.
  std::map<int, std::vector<TSpan>> lanes;
  double window_start = pass_end, window_end = 0, busy = 0;
  for (const TSpan& s : spans) {
    if (s.step != TStep::Block) continue;
    lanes[s.lane].push_back(s);
    window_start = std::min(window_start, s.start);
    window_end = std::max(window_end, s.end);
    busy += s.end - s.start;
  }
  double head = 0, between = 0, tail = 0;
  for (auto& [lane, blocks] : lanes) {
    // Blocks are sorted by start so that each gap between consecutive blocks counts as idle time.
    std::sort(blocks.begin(), blocks.end(), [](const TSpan& x, const TSpan& y) { return x.start < y.start; });
    // Idle time before a lane's first block is counted from the pass's start at 0.
    head += blocks.front().start;
    tail += window_end - blocks.back().end;
    for (size_t i = 1; i < blocks.size(); ++i) between += blocks[i].start - blocks[i - 1].end;
  }
  // Lanes that never got a block count as idle for the whole window. With 4 compressors, 3 lanes
  // and window_end 10, this adds 10 s.
  head += (compressors - static_cast<int>(lanes.size())) * window_end;  // a compressor that never got a block
  // The 1e-9 floor keeps the percentage finite when no block span exists.
  out += "    compressors : " + std::to_string(compressors) + ", busy " + S(busy) + " s of " +
         std::to_string(compressors) + " x " + S(window_end) + " s from the start to the last block's end (" +
         Fix(100.0 * busy / (compressors * std::max(window_end, 1e-9)), 1) + " %); idle before their first block " +
         S(head) + " s, between blocks " + S(between) + " s, after their last block " + S(tail) + " s\n";
  out += "    critical path:\n";
  std::map<std::string, double> by_kind;
  for (const TLink& link : CriticalPath(spans, pass_end)) {
    // Every link counts toward its kind's total, including short unnamed links that are not
    // printed.
    by_kind[link.kind] += link.end - link.start;
    if (link.what.empty() && link.end - link.start < kSameMoment) continue;
    out += "      " + S(link.start) + "-" + S(link.end) + " (" + S(link.end - link.start) + ") " +
           (link.what.empty() ? "handed on" : link.what) + "\n";
  }
  out += "    critical path by kind:";
  // The kinds come out in the map's alphabetical order.
  for (const auto& [kind, seconds] : by_kind) out += " " + kind + " " + S(seconds) + " s;";
  out += "\n";
  return out;
}
