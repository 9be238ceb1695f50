// The page's files, built into the program so that it serves everything itself, offline.
#pragma once

#include <stddef.h>

struct WebAsset {
  const char* path;  // as requested, "/app.js"
  const char* content_type;
  const unsigned char* data;
  size_t size;
};

// Null for a path that is no asset.
const WebAsset* FindWebAsset(const char* path);
