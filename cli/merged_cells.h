// Faces, lines and points too small to draw apart, merged into square cells of one fill each:
// the nearest item's in each cell, written as one path per colour (four bits a channel) of runs
// along each row. However dense the mesh, the picture stays the size of its cells.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

class MergedCells {
 public:
  static constexpr uint32_t kEmptyCell = 0xFFFFFFFFu;
  static constexpr int kCell = 2;  // pixels square

  // A panel of width x height; far_larger: how the scene's depth orders near and far.
  MergedCells(int width, int height, bool far_larger);

  // An item of box (low x, low y, high x, high y, pixels) at depth, filled 0xRRGGBB. Inline: it
  // runs for every small face of a dense mesh.
  void Add(const float box[4], float depth, uint32_t fill);
  // The paths, appended to out; nothing when nothing was added.
  void Draw(std::string& out) const;

 private:
  void Allocate();

  int cells_x_, cells_y_;
  bool far_larger_;
  std::vector<float> depth_;  // allocated with the first item
  std::vector<uint32_t> fill_;
};

inline void MergedCells::Add(const float box[4], float depth, uint32_t fill) {
  if (depth_.empty()) Allocate();
  const int x0 = std::max(0, static_cast<int>(box[0]) / kCell);
  const int x1 = std::min(cells_x_ - 1, static_cast<int>(box[2]) / kCell);
  const int y0 = std::max(0, static_cast<int>(box[1]) / kCell);
  const int y1 = std::min(cells_y_ - 1, static_cast<int>(box[3]) / kCell);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const size_t cell = static_cast<size_t>(y) * cells_x_ + x;
      const bool nearer = far_larger_ ? depth < depth_[cell] : depth > depth_[cell];
      if (fill_[cell] == kEmptyCell || nearer) {
        fill_[cell] = fill;
        depth_[cell] = depth;
      }
    }
  }
}
