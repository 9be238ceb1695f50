// The end of a parsed file: the objects of a file of groups only, made of the runs of groups
// that share vertices.
#include <algorithm>

#include "mesh_files/obj_parsed_file.h"

namespace obj_read {
namespace {

// For each block, one past the last block of its run: the least span of consecutive blocks
// such that no face uses a vertex declared outside its run. A block of neither vertices nor
// faces joins the next.
std::vector<size_t> GroupRuns(const ParsedFile& file, const std::vector<Block>& blocks) {
  std::vector<int32_t> firsts;
  for (const Block& block : blocks) firsts.push_back(block.first_vertex);
  // reach[b]: the last block that a face of b, or of a block that uses b's vertices, reaches.
  std::vector<size_t> reach(blocks.size());
  for (size_t b = 0; b < blocks.size(); ++b) reach[b] = b;
  for (size_t b = 0; b < blocks.size(); ++b) {
    const Block& block = blocks[b];
    if (block.vertex_count == 0 && block.primitive_count == 0 && b + 1 < blocks.size()) {
      reach[b] = b + 1;
    }
    auto reach_from = [&](const PrimitivePiece& piece, size_t from, size_t to) {
      for (size_t p = from; p < to; ++p) {
        const Primitive& primitive = piece.primitives[p];
        for (int32_t c = 0; c < primitive.corner_count; ++c) {
          const int32_t vertex = piece.corner_vertex[primitive.first_corner + c];
          if (vertex >= block.first_vertex && vertex < block.first_vertex + block.vertex_count) {
            continue;
          }
          const size_t owner = static_cast<size_t>(
              std::upper_bound(firsts.begin(), firsts.end(), vertex) - firsts.begin() - 1);
          reach[std::min(owner, b)] = std::max(reach[std::min(owner, b)], std::max(owner, b));
        }
      }
    };
    VisitPrimitives(file, block.first_primitive, block.primitive_count, reach_from);
  }
  std::vector<size_t> run_end(blocks.size());
  for (size_t b = 0; b < blocks.size();) {
    size_t end = reach[b] + 1;
    for (size_t inside = b; inside < end; ++inside) end = std::max(end, reach[inside] + 1);
    run_end[b] = end;
    b = end;
  }
  return run_end;
}

// Groups and no objects: groups that share vertices make one object (an exporter writes one
// object's vertices under its first group and its faces under a group per material), named
// by its first group; what comes before the first group is the default object, or joins the
// groups that use its vertices.
void ObjectsOfGroups(ParsedFile& file) {
  std::vector<Block> blocks;
  blocks.push_back(std::move(file.blocks[0]));
  for (Block& block : file.group_blocks) blocks.push_back(std::move(block));
  file.group_blocks.clear();
  const int32_t vertex_end = static_cast<int32_t>(file.positions.size());
  const uint32_t primitive_end = static_cast<uint32_t>(file.primitive_total);
  for (size_t b = 0; b < blocks.size(); ++b) {
    const bool last = b + 1 == blocks.size();
    Block& block = blocks[b];
    block.vertex_count = (last ? vertex_end : blocks[b + 1].first_vertex) - block.first_vertex;
    block.primitive_count =
        (last ? primitive_end : blocks[b + 1].first_primitive) - block.first_primitive;
  }
  const std::vector<size_t> run_end = GroupRuns(file, blocks);
  file.blocks.clear();
  for (size_t b = 0; b < blocks.size(); b = run_end[b]) {
    Block run = std::move(blocks[b]);
    for (size_t other = b + 1; other < run_end[b]; ++other) {
      const Block& next = blocks[other];
      if (!run.named) {
        run.name = next.name;
        run.named = true;
        run.group = next.group;
      }
      run.hidden = run.hidden || next.hidden;
      run.vertex_count += next.vertex_count;
      run.primitive_count += next.primitive_count;
    }
    file.blocks.push_back(std::move(run));
  }
  // The default block stays first, even when it holds nothing and is skipped.
  if (file.blocks[0].named) {
    file.blocks.insert(file.blocks.begin(), Block());
    file.blocks[0].named = false;
  }
  file.materials.groups_are_objects = true;
}

}  // namespace

void FinishParsed(ParsedFile& file) {
  if (file.pieces.empty()) {
    PrimitivePiece whole;
    whole.primitives = file.primitives.data();
    whole.count = file.primitives.size();
    whole.corner_vertex = file.corner_vertex.data();
    whole.corner_uv = file.corner_uv.data();
    whole.corner_normal = file.has_normals ? file.corner_normal.data() : nullptr;
    file.pieces.push_back(whole);
    file.primitive_total = file.primitives.size();
  }
  if (!file.color_text_starts.empty()) {
    file.color_text_starts.push_back(static_cast<uint32_t>(file.color_texts.size()));
  }
  if (!file.saw_object && !file.group_blocks.empty()) ObjectsOfGroups(file);
}

}  // namespace obj_read
