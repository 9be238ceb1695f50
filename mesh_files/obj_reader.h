// Reading a Wavefront OBJ file into a document.
#pragma once

#include <stddef.h>

#include <ostream>
#include <string>

#include "host/document.h"
#include "mesh_files/obj_materials.h"

// How a file is read. threads: 0 for one per core this process may run on. range_bytes: when
// nonzero, the size each thread's share of the file aims at instead of an equal split (tests put
// range boundaries everywhere with it); files too small to be worth splitting are read whole.
struct ObjReadOptions {
  int threads = 0;
  size_t range_bytes = 0;
};

// Appends the objects of the OBJ file at path to document (which should be empty) and fills
// materials. Every line is checked, so a bad file changes nothing and gives one line of error,
// "PATH:LINE: what" or "PATH: what". An object is an `o` block; faces before the first `o` make
// an object named "default". Each object gets the vertices declared in its block, in order, then
// those of other blocks that its faces name, in file order. Only regular files are read; a UTF-8
// byte order mark is skipped. With progress set, a long read shows a progress line there.
bool ReadObj(const std::string& path, standin::Document& document, ObjMaterials& materials,
             std::string& error, std::ostream* progress = nullptr,
             const ObjReadOptions& options = ObjReadOptions());

// The same for the bytes of a file already in memory; name stands for the file in messages.
bool ReadObjBytes(const std::string& name, const char* data, size_t size,
                  standin::Document& document, ObjMaterials& materials, std::string& error,
                  std::ostream* progress = nullptr,
                  const ObjReadOptions& options = ObjReadOptions());
