/*
 * Formats each byte's fraction of 255 once, on first use, for all callers to share.
 */
#include "mesh_files/obj_line_parts.h"

#include <cstdio>

ChannelTexts::ChannelTexts() {
  for (int byte = 0; byte < 256; ++byte) {
    // The length excludes the NUL: 51 gives "0.2", length 3.
    length[byte] =
        static_cast<uint8_t>(std::snprintf(text[byte], sizeof(text[byte]), "%.4g", byte / 255.0));
  }
}

const ChannelTexts& Channels() {
  static const ChannelTexts channels;
  return channels;
}
