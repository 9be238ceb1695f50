// Faces, lines and points too small to draw apart, merged into square cells of one fill each:
// the nearest item's in each cell, written as one path per colour (four bits a channel) of runs
// along each row. However dense the mesh, the picture stays the size of its cells.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

class MergedCells {
 public:
  static constexpr int kCell = 2;  // pixels square

  // A panel of width x height; far_larger: how the scene's depth orders near and far.
  MergedCells(int width, int height, bool far_larger);

  // An item of box (low x, low y, high x, high y, pixels) at depth, filled 0xRRGGBB.
  void Add(const float box[4], float depth, uint32_t fill);
  // The paths, appended to out; nothing when nothing was added.
  void Draw(std::string& out) const;

 private:
  int cells_x_, cells_y_;
  bool far_larger_;
  std::vector<float> depth_;  // allocated with the first item
  std::vector<uint32_t> fill_;
};
