#include "mesh_files/obj_line_parts.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "mesh_files/work_threads.h"

ChannelTexts::ChannelTexts() {
  for (int byte = 0; byte < 256; ++byte) {
    length[byte] =
        static_cast<uint8_t>(std::snprintf(text[byte], sizeof(text[byte]), "%.4g", byte / 255.0));
  }
}

const ChannelTexts& Channels() {
  static const ChannelTexts channels;
  return channels;
}

char* IndexTexts::Integer(char* at, int64_t value) { return std::to_chars(at, at + 24, value).ptr; }

IndexTexts::IndexTexts(int64_t base, size_t count, int threads) : base_(base) {
  if (base < 1 || base + static_cast<int64_t>(count) > 99999999) return;  // eight digits at most
  texts_.reset(new uint64_t[count]);
  lengths_.reset(new uint8_t[count]);
  count_ = count;
  constexpr size_t kStep = 65536;
  RunInParallel((count + kStep - 1) / kStep, threads, [&](size_t step) {
    for (size_t i = step * kStep; i < std::min(count, (step + 1) * kStep); ++i) {
      char text[24] = {};
      lengths_[i] = static_cast<uint8_t>(Integer(text, base + static_cast<int64_t>(i)) - text);
      std::memcpy(&texts_[i], text, 8);
    }
  });
}
