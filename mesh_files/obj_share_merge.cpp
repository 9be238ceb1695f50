#include "mesh_files/obj_share_merge.h"

#include <stdint.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "mesh_files/resident_room.h"
#include "mesh_files/work_threads.h"

namespace obj_read {
namespace {

// The file's number of each name the shares meet (materials, smoothing texts, groups), given in
// the order the file first meets them.
class FileNumbering {
 public:
  explicit FileNumbering(std::vector<std::string>& names) : names_(names) {
    for (size_t i = 0; i < names.size(); ++i) index_.emplace(names[i], static_cast<int32_t>(i));
  }
  // For one share: [0] the number in force at its start, then one per name of its own; in_force
  // becomes the number in force after its last line.
  std::vector<int32_t> Place(const std::vector<std::string>& local, int32_t at_end,
                             int32_t& in_force) {
    std::vector<int32_t> numbers;
    numbers.reserve(local.size() + 1);
    numbers.push_back(in_force);
    for (const std::string& name : local) {
      auto found = index_.emplace(name, static_cast<int32_t>(names_.size()));
      if (found.second) names_.push_back(name);
      numbers.push_back(found.first->second);
    }
    in_force = Number(numbers, at_end);
    return numbers;
  }
  static int32_t Number(const std::vector<int32_t>& numbers, int32_t local) {
    return local == kInherited ? numbers[0] : local < 0 ? -1 : numbers[local + 1];
  }

 private:
  std::vector<std::string>& names_;
  std::unordered_map<std::string, int32_t> index_;
};

// Where a share goes in the file, and the file's numbers of its names.
struct Placement {
  size_t vertex = 0, uv = 0, normal = 0, primitive = 0, color_text = 0;
  std::vector<int32_t> materials, smoothing, groups;
};

// The later shares' blocks, group blocks, names, libraries and dropped kinds put after the
// first share's, in file order, with the places of their arrays: what one thread does.
std::vector<Placement> PlaceShares(std::vector<ParsedFile>& shares) {
  ParsedFile& file = shares[0];
  std::vector<Placement> placements(shares.size());
  FileNumbering materials(file.materials.names), smoothing(file.materials.smoothing_texts),
      groups(file.materials.group_names);
  int32_t material = file.material_at_end, smooth = file.smoothing_at_end,
          group = file.group_at_end;
  bool after_group = file.after_group_at_end == 1;
  Placement next;
  for (size_t r = 0; r < shares.size(); ++r) {
    ParsedFile& share = shares[r];
    Placement& at = placements[r];
    at = next;
    next.vertex += share.positions.size();
    next.uv += share.uvs.size();
    next.normal += share.normals.size();
    next.primitive += share.primitives.size();
    next.color_text += share.color_texts.size();
    if (r == 0) continue;
    at.materials = materials.Place(share.materials.names, share.material_at_end, material);
    at.smoothing = smoothing.Place(share.materials.smoothing_texts, share.smoothing_at_end, smooth);
    at.groups = groups.Place(share.materials.group_names, share.group_at_end, group);
    Block& going_on = file.blocks.back();
    going_on.vertex_count += share.blocks[0].vertex_count;
    going_on.primitive_count += share.blocks[0].primitive_count;
    going_on.hidden =
        going_on.hidden || share.blocks[0].hidden || (share.hidden_if_objects && file.saw_object);
    if (share.leading_hidden) {
      (after_group && !file.saw_object ? file.group_blocks.back() : going_on).hidden = true;
    }
    for (size_t b = 1; b < share.blocks.size(); ++b) {
      file.blocks.push_back(std::move(share.blocks[b]));
      file.blocks.back().first_vertex += static_cast<int32_t>(at.vertex);
      file.blocks.back().first_primitive += static_cast<uint32_t>(at.primitive);
    }
    for (Block& block : share.group_blocks) {
      block.first_vertex += static_cast<int32_t>(at.vertex);
      block.first_primitive += static_cast<uint32_t>(at.primitive);
      block.group = FileNumbering::Number(at.groups, block.group);
      file.group_blocks.push_back(std::move(block));
    }
    if (share.after_group_at_end >= 0) after_group = share.after_group_at_end == 1;
    file.saw_object = file.saw_object || share.saw_object;
    file.has_normals = file.has_normals || share.has_normals;
    for (std::string& library : share.materials.libraries) {
      file.materials.libraries.push_back(std::move(library));
    }
    std::vector<std::string>& dropped = file.materials.dropped;
    for (const std::string& what : share.materials.dropped) {
      if (std::find(dropped.begin(), dropped.end(), what) == dropped.end()) dropped.push_back(what);
    }
  }
  placements[0].vertex = next.vertex;  // the first share's entry holds the file's totals
  placements[0].uv = next.uv;
  placements[0].normal = next.normal;
  placements[0].primitive = next.primitive;
  placements[0].color_text = next.color_text;
  return placements;
}

// A later share's positions, colours, coordinates, normals and colour texts copied into their
// places in the file's arrays.
void CopyPoints(const ParsedFile& share, const Placement& at, ParsedFile& file) {
  auto copy = [](auto& to, size_t place, const auto& from) {
    if (!from.empty()) std::memcpy(&to[place], from.data(), from.size() * sizeof(from[0]));
  };
  copy(file.positions, at.vertex, share.positions);
  copy(file.colors, at.vertex, share.colors);
  copy(file.uvs, at.uv, share.uvs);
  copy(file.normals, at.normal, share.normals);
  if (file.color_text_starts.empty()) return;
  uint32_t* starts = file.color_text_starts.data() + at.vertex;
  const uint32_t base = static_cast<uint32_t>(at.color_text);
  if (share.color_text_starts.empty()) {
    std::fill_n(starts, share.positions.size(), base);
  } else {
    for (size_t v = 0; v < share.positions.size(); ++v) {
      starts[v] = base + share.color_text_starts[v];
    }
  }
  copy(file.color_texts, at.color_text, share.color_texts);
}

// A later share's primitives and corners put in the file's terms where they are: the names'
// numbers and the negative indices.
void PlaceCorners(ParsedFile& share, const Placement& at) {
  for (Primitive& primitive : share.primitives) {
    primitive.material = FileNumbering::Number(at.materials, primitive.material);
    primitive.smoothing = FileNumbering::Number(at.smoothing, primitive.smoothing);
    primitive.group = FileNumbering::Number(at.groups, primitive.group);
  }
  for (const RelativeIndex& index : share.relative) {
    if (index.kind == 0) share.corner_vertex[index.corner] += static_cast<int32_t>(at.vertex);
    if (index.kind == 1) share.corner_uv[index.corner] += static_cast<int32_t>(at.uv);
    if (index.kind == 2) share.corner_normal[index.corner] += static_cast<int32_t>(at.normal);
  }
}

// A share's primitives as a piece of the file's, from the file's primitive first on.
PrimitivePiece PieceOf(const ParsedFile& share, size_t first) {
  PrimitivePiece piece;
  piece.primitives = share.primitives.data();
  piece.count = share.primitives.size();
  piece.first_primitive = first;
  piece.corner_vertex = share.corner_vertex.data();
  piece.corner_uv = share.corner_uv.data();
  piece.corner_normal = share.corner_normal.empty() ? nullptr : share.corner_normal.data();
  return piece;
}

}  // namespace

void MergeShares(std::vector<ParsedFile>& shares, int threads) {
  ParsedFile& file = shares[0];
  const size_t first_vertices = file.positions.size();
  const bool colored = std::any_of(shares.begin(), shares.end(), [](const ParsedFile& share) {
    return !share.color_text_starts.empty();
  });
  const std::vector<Placement> placements = PlaceShares(shares);
  const Placement& total = placements[0];
  if (colored && file.color_text_starts.empty()) file.color_text_starts.assign(first_vertices, 0);
  GrowTo(file.positions, total.vertex, threads);
  GrowTo(file.colors, total.vertex, threads);
  GrowTo(file.uvs, total.uv, threads);
  GrowTo(file.normals, total.normal, threads);
  if (colored) GrowTo(file.color_text_starts, total.vertex, threads);
  GrowTo(file.color_texts, total.color_text, threads);
  file.normal_count = static_cast<int32_t>(total.normal);
  RunInParallel(shares.size() - 1, threads, [&](size_t i) {
    CopyPoints(shares[i + 1], placements[i + 1], file);
    PlaceCorners(shares[i + 1], placements[i + 1]);
  });
  file.pieces.push_back(PieceOf(file, 0));
  for (size_t r = 1; r < shares.size(); ++r) {
    file.pieces.push_back(PieceOf(shares[r], placements[r].primitive));
  }
  file.primitive_total = total.primitive;
  FinishParsed(file);
}

}  // namespace obj_read
