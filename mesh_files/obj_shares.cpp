#include "mesh_files/obj_shares.h"

#include <stdint.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "mesh_files/obj_line_parser.h"
#include "mesh_files/progress.h"
#include "mesh_files/work_threads.h"

namespace obj_read {
namespace {

// The file cut into shares of whole lines: share_bytes each, but the last, each ending just
// past a line break.
std::vector<Span> Shares(const char* data, size_t size, size_t share_bytes) {
  std::vector<Span> shares;
  const char* end = data + size;
  const char* at = data;
  while (at < end) {
    const char* cut = static_cast<size_t>(end - at) > share_bytes ? at + share_bytes : end;
    if (cut < end && cut[-1] != '\n') {
      const char* newline = static_cast<const char*>(std::memchr(cut, '\n', end - cut));
      cut = newline != nullptr ? newline + 1 : end;
    }
    shares.push_back({at, cut});
    at = cut;
  }
  return shares;
}

// Whether the shares, put together, make a good file: every negative index names a line before
// it, every positive one a line of the file, and the counts fit. When not, the file is read
// again on one thread, which finds the first error and its line as it always does.
bool SharesFit(const std::vector<ParsedFile>& shares) {
  int64_t before[3] = {0, 0, 0};
  int64_t largest[3] = {-1, -1, -1};
  uint64_t corners = 0, primitives = 0;
  for (const ParsedFile& share : shares) {
    for (const RelativeIndex& index : share.relative) {
      if (before[index.kind] + index.value < 0) return false;
    }
    for (int kind = 0; kind < 3; ++kind) {
      largest[kind] = std::max<int64_t>(largest[kind], share.largest_index[kind]);
    }
    before[0] += static_cast<int64_t>(share.positions.size());
    before[1] += static_cast<int64_t>(share.uvs.size());
    before[2] += share.normal_count;
    corners += share.corner_vertex.size();
    primitives += share.primitives.size();
  }
  for (int kind = 0; kind < 3; ++kind) {
    if (largest[kind] >= before[kind] || before[kind] > INT32_MAX) return false;
  }
  return primitives > 0 && corners <= UINT32_MAX && primitives <= INT32_MAX;
}

// Why a file read in shares is read again on one thread, for --timings; null when it is not.
const char* ReadAgainReason(const std::vector<ParsedFile>& shares, const std::vector<char>& good) {
  if (std::find(good.begin(), good.end(), 0) != good.end() || !SharesFit(shares)) {
    return "an error, found on one thread";
  }
  for (const ParsedFile& share : shares) {
    if (share.read_whole) return "an empty usemtl past the first share";
  }
  return nullptr;
}

}  // namespace

bool ParseInShares(const std::string& name, const char* data, size_t size, int threads,
                   size_t share_bytes, std::ostream* progress_out, std::vector<ParsedFile>& shares,
                   const char*& reason) {
  const std::vector<Span> spans = Shares(data, size, share_bytes);
  shares.resize(spans.size());
  std::vector<char> good(spans.size(), 0);
  ProgressLine progress(progress_out, "reading " + name, size);
  std::atomic<uint64_t> read_bytes{0};
  const std::thread::id caller = std::this_thread::get_id();
  RunInParallel(spans.size(), threads, [&](size_t i) {
    Parser parser(name, shares[i], i == 0 ? Part::kFirstShare : Part::kLaterShare);
    good[i] = parser.RunShare(spans[i].begin, spans[i].end, i == 0 ? size : spans[i].size(),
                              [&](size_t bytes) {
                                const uint64_t total = read_bytes += bytes;
                                // The line is drawn by the calling thread only.
                                if (std::this_thread::get_id() == caller) progress.Update(total);
                              });
  });
  reason = ReadAgainReason(shares, good);
  return reason == nullptr;
}

}  // namespace obj_read
