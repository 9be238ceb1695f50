#include "mesh_files/obj_shares.h"

#include <stdint.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <new>
#include <thread>

#include "mesh_files/obj_file_bytes.h"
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

bool ParseInShares(const TextSource& source, int threads, size_t share_bytes,
                   std::ostream* progress_out, std::vector<ParsedFile>& shares,
                   const char*& reason) {
  const size_t size = source.size;
  const bool in_memory = source.fd < 0;
  const std::vector<Span> spans =
      in_memory ? Shares(source.data, size, share_bytes) : std::vector<Span>();
  const size_t count = in_memory ? spans.size() : (size + share_bytes - 1) / share_bytes;
  shares.resize(count);
  std::vector<char> good(count, 0);
  ProgressLine progress(progress_out, "reading " + source.name, size);
  std::atomic<uint64_t> read_bytes{0};
  const std::thread::id caller = std::this_thread::get_id();
  const std::function<void(size_t)> done = [&](size_t bytes) {
    const uint64_t total = read_bytes += bytes;
    // The line is drawn by the calling thread only.
    if (std::this_thread::get_id() == caller) progress.Update(total);
  };
  RunInParallel(count, threads, [&](size_t i) {
    Parser parser(source.name, shares[i], i == 0 ? Part::kFirstShare : Part::kLaterShare);
    std::string read_error;  // the reading again on one thread says it
    const size_t from = i * share_bytes, to = std::min(size, from + share_bytes);
    try {
      parser.Reserve(i == 0 ? size : in_memory ? spans[i].size() : share_bytes);
      good[i] = (in_memory ? parser.Feed(spans[i].begin, spans[i].end, i == 0, done)
                           : ParseFileLines(source.fd, source.name, size, from, to, parser, done,
                                            read_error)) &&
                parser.End();
    } catch (const std::bad_alloc&) {
      shares[i] = ParsedFile();  // read again on the calling thread, which says so
    }
  });
  reason = ReadAgainReason(shares, good);
  return reason == nullptr;
}

}  // namespace obj_read
