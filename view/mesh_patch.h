// The mesh as the page reads it, in one little-endian binary block of 32-bit words, so that the
// page views it as typed arrays without parsing:
//
//   "KMP1", kind (0 all, 1 change), revision, object slots, patch count, then per patch:
//   object, flags (1 visible, 2 starts afresh), vertex_from, n, n * 3 floats (new positions),
//   removed count, removed face slots, slot_from, m, m point counts (0 = empty slot),
//   corner count c, c vertex indices, c colours (RGBA bytes, material or corner colour), and
//   with flag 4, c * 3 floats: each corner's smooth normal (NaN x: the face is flat).
//
// A cut only appends vertices and faces and empties face slots, so its change is small.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "host/document.h"

struct ObjectPatch {
  int32_t object = 0;
  bool from_scratch = true;            // the page drops what it had of this object
  int32_t vertex_from = 0;             // positions from this index on are sent
  int32_t slot_from = 0;               // face slots from this index on are sent
  std::vector<int32_t> removed_slots;  // earlier slots that are now empty
};

constexpr uint32_t kMeshMagic = 0x31504D4Bu;  // "KMP1"
// A face with no colour of its own and no known material.
constexpr uint32_t kPlainGrey = 0xFFB4B4B4u;

// The smooth normals of object slot's corners from face slot_from on, one per corner in order;
// empty when the object has none.
using CornerNormalSource =
    std::function<std::vector<Point3>(const standin::Object& object, int32_t slot, int32_t from)>;

// Corner colours that are opaque white show the face's material colour instead.
std::string EncodeMesh(const standin::Document& document, const std::vector<ObjectPatch>& patches,
                       bool is_change, int64_t revision,
                       const std::vector<uint32_t>& material_colors,
                       const CornerNormalSource& normals = nullptr);

// Every object, from scratch.
std::vector<ObjectPatch> WholeDocument(const standin::Document& document);
