#include "cli/mesh_panel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cli/merged_cells.h"
#include "cli/svg_text.h"

namespace {

constexpr const char* kOutline = "#15171b";
constexpr float kMergeBelow = 2.0f;        // faces, lines and points no larger than this, in
                                           // pixels, share cells
constexpr size_t kMostFacesDrawn = 20000;  // per panel; smaller faces than these share cells
constexpr float kOutlineFrom = 6.0f;       // smaller faces are not outlined: the fill shows
constexpr float kBackShade = 0.45f;        // of a back face's fill

// Each channel of 0xRRGGBB times shade, rounded and held to 255.
uint32_t Shaded(uint32_t rgb, float shade) {
  if (shade == 1.0f) return rgb & 0xFFFFFFu;  // each channel rounds to itself
  uint32_t out = 0;
  for (int k = 2; k >= 0; --k) {
    const uint32_t channel = (rgb >> (8 * k)) & 0xFFu;
    out = (out << 8) | std::min<uint32_t>(255, static_cast<uint32_t>(std::lround(channel * shade)));
  }
  return out;
}

// One face as a panel draws it.
struct FaceView {
  int32_t object, face, count;
  uint32_t first_corner;
  uint32_t fill;
  bool facing;
};

// A face on a panel: its mean depth, its size and box on screen (pixels), what it draws.
struct Item {
  float depth, extent;
  float box[4];  // low x, low y, high x, high y
  FaceView face;
};

// The faces of one panel's mesh.
template <typename Visit>
void ForEachFace(const ScreenMesh& mesh, bool after, Visit visit) {
  for (int32_t o = 0; o < mesh.after.ObjectCount(); ++o) {
    const standin::Object* object = mesh.after.GetObject(o);
    if (object == nullptr || !object->visible ||
        static_cast<size_t>(o) >= mesh.before.objects.size()) {
      continue;
    }
    const ObjectState& state = mesh.before.objects[o];
    if (!state.visible && !after) continue;
    const size_t slots = after ? object->faces.size() : state.point_counts.size();
    for (size_t f = 0; f < slots; ++f) {
      const standin::Object::FaceSlot& slot = object->faces[f];
      const int32_t n = after ? slot.point_count : state.point_counts[f];
      if (n == 0) continue;
      const bool facing = after ? mesh.after_facing[o][f] != 0 : state.facing[f] != 0;
      // The after panel's fills are worked out only for the faces drawn (Items).
      const uint32_t fill = after ? 0 : state.fills[f];
      visit(FaceView{o, static_cast<int32_t>(f), n, slot.first_corner, fill, facing});
    }
  }
}

// The faces that show in the panel, with their boxes and depths.
std::vector<Item> Items(const ScreenMesh& mesh, bool after, const Zoom& zoom, int width,
                        int height) {
  std::vector<Item> items;
  ForEachFace(mesh, after, [&](FaceView face) {
    const std::vector<Point3>& screen = mesh.screen[face.object];
    const int32_t* corners =
        mesh.after.GetObject(face.object)->corner_vertices.data() + face.first_corner;
    Item item{0.0f, 0.0f, {1e30f, 1e30f, -1e30f, -1e30f}, face};
    float* box = item.box;
    for (int32_t c = 0; c < face.count; ++c) {
      const int32_t v = corners[c];
      if (v < 0 || v >= static_cast<int32_t>(screen.size()) || !Drawable(screen[v])) return;
      const Point3 p = zoom(screen[v]);
      box[0] = std::min(box[0], p.x), box[2] = std::max(box[2], p.x);
      box[1] = std::min(box[1], p.y), box[3] = std::max(box[3], p.y);
      item.depth += p.z;
    }
    if (box[2] < 0.0f || box[3] < 0.0f || box[0] > width || box[1] > height) return;
    item.depth /= face.count;
    item.extent = std::max(box[2] - box[0], box[3] - box[1]);
    if (after) {
      const standin::Object& object = *mesh.after.GetObject(face.object);
      item.face.fill = MeanCornerColor(object, object.faces[face.face]);
    }
    items.push_back(item);
  });
  return items;
}

// The size up to which items share cells: however dense the mesh, no more faces are drawn one by
// one than the picture can show apart.
float MergeBelow(const std::vector<Item>& items) {
  if (items.size() <= kMostFacesDrawn) return kMergeBelow;
  std::vector<float> extents;
  extents.reserve(items.size());
  for (const Item& item : items) extents.push_back(item.extent);
  const size_t rank = extents.size() - kMostFacesDrawn;
  std::nth_element(extents.begin(), extents.begin() + rank, extents.end());
  return std::max(kMergeBelow, extents[rank]);
}

void DrawFace(const ScreenMesh& mesh, const FaceView& face, const Zoom& zoom, std::string& out) {
  const std::vector<Point3>& screen = mesh.screen[face.object];
  const int32_t* corners =
      mesh.after.GetObject(face.object)->corner_vertices.data() + face.first_corner;
  if (face.count == 1) {
    const Point3 p = zoom(screen[corners[0]]);
    out += "<circle class=\"face-point\" cx=\"" + SvgNumber(p.x) + "\" cy=\"" + SvgNumber(p.y) +
           "\" r=\"2\" fill=\"" + SvgColor(face.fill) + "\"/>\n";
    return;
  }
  if (face.count == 2) {
    const Point3 a = zoom(screen[corners[0]]), b = zoom(screen[corners[1]]);
    out += "<line class=\"face-line\" x1=\"" + SvgNumber(a.x) + "\" y1=\"" + SvgNumber(a.y) +
           "\" x2=\"" + SvgNumber(b.x) + "\" y2=\"" + SvgNumber(b.y) + "\" stroke=\"" +
           SvgColor(face.fill) + "\" stroke-width=\"1.5\"/>\n";
    return;
  }
  out += std::string("<polygon class=\"face") + (face.facing ? "" : " back") + "\" points=\"";
  float low_x = 1e30f, low_y = 1e30f, high_x = -1e30f, high_y = -1e30f;
  for (int32_t c = 0; c < face.count; ++c) {
    const Point3 p = zoom(screen[corners[c]]);
    low_x = std::min(low_x, p.x), high_x = std::max(high_x, p.x);
    low_y = std::min(low_y, p.y), high_y = std::max(high_y, p.y);
    out += (c ? " " : "") + SvgNumber(p.x) + "," + SvgNumber(p.y);
  }
  out += "\" fill=\"" + SvgColor(Shaded(face.fill, face.facing ? 1.0f : kBackShade)) + "\"";
  if (std::max(high_x - low_x, high_y - low_y) >= kOutlineFrom) {
    out += std::string(" stroke=\"") + kOutline + "\" stroke-width=\"1\" stroke-linejoin=\"round\"";
  }
  out += "/>\n";
}

}  // namespace

void DrawPanelMesh(const ScreenMesh& mesh, bool after, const Zoom& zoom, int width, int height,
                   std::string& out) {
  const bool far_larger = mesh.view.far_has_larger_depth;
  std::vector<Item> items = Items(mesh, after, zoom, width, height);
  const float merge_below = MergeBelow(items);
  MergedCells cells(width, height, far_larger);
  size_t kept = 0;
  for (const Item& item : items) {
    if (item.extent > merge_below) {
      items[kept++] = item;
      continue;
    }
    // As DrawFace draws them: lines and points unshaded.
    const FaceView& face = item.face;
    cells.Add(item.box, item.depth,
              Shaded(face.fill, face.count < 3 || face.facing ? 1.0f : kBackShade));
  }
  items.resize(kept);
  cells.Draw(out);
  std::stable_sort(items.begin(), items.end(), [far_larger](const Item& a, const Item& b) {
    return far_larger ? a.depth > b.depth : a.depth < b.depth;
  });
  for (const Item& item : items) DrawFace(mesh, item.face, zoom, out);
}
