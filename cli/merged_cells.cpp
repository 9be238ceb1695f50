/*
 * Writes the filled cells as SVG paths, one for each reduced colour. Add, inline in the header,
 * leaves the nearest item's fill in each cell and allocates the grid on first use; Draw then joins
 * neighbours in a row into rectangles.
 */
#include "cli/merged_cells.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr uint32_t kEmpty = MergedCells::kEmptyCell;

// Rounds each channel from eight bits to four: 0x80 gives (128 * 15 + 127) / 255 = 8, so 0xFF8000
// becomes 0xf80.
uint32_t Quantised(uint32_t rgb) {
  uint32_t short_rgb = 0;
  for (int k = 2; k >= 0; --k)
    short_rgb = (short_rgb << 4) | ((((rgb >> (8 * k)) & 0xFFu) * 15 + 127) / 255);
  return short_rgb;
}

}  // namespace

// Rounds up so a partial cell at the edge is kept: 5 pixels need 3 cells.
MergedCells::MergedCells(int width, int height, bool far_larger)
    : cells_x_((width + kCell - 1) / kCell),
      cells_y_((height + kCell - 1) / kCell),
      far_larger_(far_larger) {}

void MergedCells::Allocate() {
  depth_.assign(static_cast<size_t>(cells_x_) * cells_y_, 0.0f);
  fill_.assign(depth_.size(), kEmpty);
}

void MergedCells::Draw(std::string& out) const {
  if (fill_.empty()) return;
  std::map<uint32_t, std::string> paths;
  for (int y = 0; y < cells_y_; ++y) {
    const uint32_t* row = fill_.data() + static_cast<size_t>(y) * cells_x_;
    int x = 0;
    while (x < cells_x_) {
      if (row[x] == kEmpty) {
        ++x;
        continue;
      }
      const uint32_t color = Quantised(row[x]);
      // Runs compare reduced colours, so slightly different fills join. Cells 2 to 4 of row 1 give
      // "M4 2h6v2h-6z".
      int end = x + 1;
      while (end < cells_x_ && row[end] != kEmpty && Quantised(row[end]) == color) ++end;
      char text[64];
      const int length = std::snprintf(text, sizeof(text), "M%d %dh%dv%dh-%dz", x * kCell,
                                       y * kCell, (end - x) * kCell, kCell, (end - x) * kCell);
      paths[color].append(text, static_cast<size_t>(length));
      x = end;
    }
  }
  for (const auto& path : paths) {
    char color[8];
    std::snprintf(color, sizeof(color), "#%03x", path.first);
    out +=
        std::string("<path class=\"merged\" fill=\"") + color + "\" d=\"" + path.second + "\"/>\n";
  }
}
