// What the stamps of one export pass say: when each archive's blocks were handed over and
// compressed, written, uploaded and settled, how busy the compressors were, and the critical path,
// the chain of steps each of which waited for the one before it, from the pass's start to its end.
#pragma once

#include <string>
#include <vector>

#include "agent/archive_workers.h"

//! The report of the spans of one pass that ended at `pass_end` (on the timeline's clock) with
//! `compressors` compressor threads, as indented lines.
std::string DescribePassTimeline(const std::vector<TPassTimeline::TSpan>& spans, double pass_end, int compressors);
