#include "cli/svg_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "knife_session/edge_geometry.h"
#include "mesh_files/color_byte.h"

namespace {

constexpr int kPad = 16;
constexpr int kCaption = 26;
constexpr int kLegend = 24;
constexpr const char* kBackground = "#2b2e35";
constexpr const char* kOutline = "#15171b";
constexpr const char* kNewMark = "#ff3b6b";
constexpr float kMergeBelow = 2.0f;        // faces, lines and points no larger than this, in
                                           // pixels, share cells
constexpr int kCell = 2;                   // merged cells, pixels square
constexpr size_t kMostFacesDrawn = 20000;  // per panel; smaller faces than these share cells
constexpr float kOutlineFrom = 6.0f;       // smaller faces are not outlined: the fill shows
constexpr float kCloseUpBelow = 6.0f;      // new faces smaller than this get a close-up
constexpr float kCloseUpFaceSize = 28.0f;  // what the close-up magnifies them to
constexpr float kUnreachable = 1e29f;      // past this a projection is no place on screen

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value));
  std::string out = text;
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof(text), "#%06x", rgb & 0xFFFFFFu);
  return text;
}

uint32_t Shaded(uint32_t rgb, float shade) {
  if (shade == 1.0f) return rgb & 0xFFFFFFu;  // each channel rounds to itself
  uint32_t out = 0;
  for (int k = 2; k >= 0; --k) {
    const uint32_t channel = (rgb >> (8 * k)) & 0xFFu;
    out = (out << 8) | std::min<uint32_t>(255, static_cast<uint32_t>(std::lround(channel * shade)));
  }
  return out;
}

// The colour the plug-in set on a drawing object, as the host shows it: white when it set none.
std::string GuideColor(const GuideShape& guide) {
  if (!guide.color_enabled) return "#ffffff";
  return Hex((NearestColorByte(guide.color[0]) << 16) | (NearestColorByte(guide.color[1]) << 8) |
             NearestColorByte(guide.color[2]));
}

// The first guide drawn as points only, or null.
const GuideShape* PointGuide(const std::vector<GuideShape>& guides) {
  for (const GuideShape& guide : guides) {
    bool points = !guide.faces.empty();
    for (const std::vector<int32_t>& face : guide.faces) points = points && face.size() == 1;
    if (points) return &guide;
  }
  return nullptr;
}

// The guide KnifeOf takes for the knife, or null.
const GuideShape* SegmentGuide(const std::vector<GuideShape>& guides) {
  const Point3* knife = KnifeOf(guides);
  for (const GuideShape& guide : guides) {
    if (knife != nullptr && guide.world_points.data() == knife) return &guide;
  }
  return nullptr;
}

bool Drawable(Point3 p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
         std::fabs(p.x) < kUnreachable && std::fabs(p.y) < kUnreachable;
}

// Screen to panel: a magnification about a screen point, or none.
struct Zoom {
  float factor = 1.0f;
  float from_x = 0.0f, from_y = 0.0f;  // this screen point...
  float to_x = 0.0f, to_y = 0.0f;      // ...lands here in the panel
  Point3 operator()(Point3 p) const {
    return {(p.x - from_x) * factor + to_x, (p.y - from_y) * factor + to_y, p.z};
  }
};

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

class Picture {
 public:
  Picture(const MeshSnapshot& before, const standin::Document& after, const FramedView& view)
      : before_(before), after_(after), view_(view) {
    // Old vertices are where they were, so one projection serves both panels.
    screen_.resize(after.ObjectCount());
    after_facing_.resize(after.ObjectCount());
    for (int32_t o = 0; o < after.ObjectCount(); ++o) {
      const standin::Object* object = after.GetObject(o);
      if (object == nullptr || !object->visible) continue;
      screen_[o].resize(object->positions.size());
      for (size_t v = 0; v < object->positions.size(); ++v) {
        screen_[o][v] = view.scene.Project(object->positions[v]);
      }
      std::vector<int32_t> flags(object->faces.size());
      view.scene.VisibleFlags(*object, object->FaceCount(), flags.data());
      after_facing_[o].assign(flags.begin(), flags.end());
    }
    FindNewEdges();
  }

  std::string& out() { return out_; }

  // The faces of one panel's mesh.
  template <typename Visit>
  void ForEachFace(bool after, Visit visit) const {
    for (int32_t o = 0; o < after_.ObjectCount(); ++o) {
      const standin::Object* object = after_.GetObject(o);
      if (object == nullptr || !object->visible ||
          static_cast<size_t>(o) >= before_.objects.size()) {
        continue;
      }
      const ObjectState& state = before_.objects[o];
      if (!state.visible && !after) continue;
      const size_t slots = after ? object->faces.size() : state.point_counts.size();
      for (size_t f = 0; f < slots; ++f) {
        const standin::Object::FaceSlot& slot = object->faces[f];
        const int32_t n = after ? slot.point_count : state.point_counts[f];
        if (n == 0) continue;
        const bool facing = after ? after_facing_[o][f] != 0 : state.facing[f] != 0;
        // The after panel's fills are worked out only for the faces drawn (Mesh).
        const uint32_t fill = after ? 0 : state.fills[f];
        visit(FaceView{o, static_cast<int32_t>(f), n, slot.first_corner, fill, facing});
      }
    }
  }

  void Mesh(bool after, const Zoom& zoom, int width, int height) {
    const bool far_larger = view_.far_has_larger_depth;
    std::vector<Item> items;
    ForEachFace(after, [&](FaceView face) {
      const std::vector<Point3>& screen = screen_[face.object];
      const int32_t* corners =
          after_.GetObject(face.object)->corner_vertices.data() + face.first_corner;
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
        const standin::Object& object = *after_.GetObject(face.object);
        item.face.fill = MeanCornerColor(object, object.faces[face.face]);
      }
      items.push_back(item);
    });
    // Lines and points too: a wire mesh or a cloud of them stays as small as faces do. However
    // dense the mesh, no more faces are drawn one by one than the picture can show apart: the
    // smallest of the rest share cells too.
    float merge_below = kMergeBelow;
    if (items.size() > kMostFacesDrawn) {
      std::vector<float> extents;
      extents.reserve(items.size());
      for (const Item& item : items) extents.push_back(item.extent);
      const size_t rank = extents.size() - kMostFacesDrawn;
      std::nth_element(extents.begin(), extents.begin() + rank, extents.end());
      merge_below = std::max(merge_below, extents[rank]);
    }
    const int cells_x = (width + kCell - 1) / kCell, cells_y = (height + kCell - 1) / kCell;
    std::vector<float> cell_depth;
    std::vector<uint32_t> cell_fill;
    auto nearer = [far_larger](float a, float b) { return far_larger ? a < b : a > b; };
    size_t kept = 0;
    for (const Item& item : items) {
      if (item.extent > merge_below) {
        items[kept++] = item;
        continue;
      }
      if (cell_depth.empty()) {
        cell_depth.assign(static_cast<size_t>(cells_x) * cells_y, 0.0f);
        cell_fill.assign(cell_depth.size(), 0xFFFFFFFFu);
      }
      const int x0 = std::max(0, static_cast<int>(item.box[0]) / kCell);
      const int x1 = std::min(cells_x - 1, static_cast<int>(item.box[2]) / kCell);
      const int y0 = std::max(0, static_cast<int>(item.box[1]) / kCell);
      const int y1 = std::min(cells_y - 1, static_cast<int>(item.box[3]) / kCell);
      // As Face draws them: lines and points unshaded.
      const FaceView& face = item.face;
      const uint32_t fill = Shaded(face.fill, face.count < 3 || face.facing ? 1.0f : 0.45f);
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const size_t cell = static_cast<size_t>(y) * cells_x + x;
          if (cell_fill[cell] == 0xFFFFFFFFu || nearer(item.depth, cell_depth[cell])) {
            cell_fill[cell] = fill;
            cell_depth[cell] = item.depth;
          }
        }
      }
    }
    items.resize(kept);
    if (!cell_fill.empty()) MergedCells(cell_fill, cells_x, cells_y);
    std::stable_sort(items.begin(), items.end(), [far_larger](const Item& a, const Item& b) {
      return far_larger ? a.depth > b.depth : a.depth < b.depth;
    });
    for (const Item& item : items) Face(item.face, zoom);
  }

  // The new edges and vertices of the after mesh.
  void NewElements(const Zoom& zoom, int width, int height) {
    std::string edges, vertices;
    auto inside = [&](Point3 p) {
      return p.x >= -8 && p.y >= -8 && p.x <= width + 8 && p.y <= height + 8;
    };
    for (const auto& edge : new_edges_) {
      const std::vector<Point3>& screen = screen_[edge.first];
      const int32_t a = static_cast<int32_t>(edge.second >> 32),
                    b = static_cast<int32_t>(edge.second & 0xFFFFFFFFu);
      if (!Drawable(screen[a]) || !Drawable(screen[b])) continue;
      const Point3 p = zoom(screen[a]), q = zoom(screen[b]);
      if (!inside(p) && !inside(q) && zoom.factor > 1.0f) continue;
      edges += "<line class=\"new-edge\" x1=\"" + Number(p.x) + "\" y1=\"" + Number(p.y) +
               "\" x2=\"" + Number(q.x) + "\" y2=\"" + Number(q.y) + "\"/>\n";
    }
    for (size_t o = 0; o < screen_.size() && o < before_.objects.size(); ++o) {
      for (size_t v = before_.objects[o].vertex_count; v < screen_[o].size(); ++v) {
        if (!Drawable(screen_[o][v])) continue;
        const Point3 p = zoom(screen_[o][v]);
        if (!inside(p)) continue;
        vertices += "<circle class=\"new-vertex\" cx=\"" + Number(p.x) + "\" cy=\"" + Number(p.y) +
                    "\" r=\"3.5\"/>\n";
      }
    }
    out_ += std::string("<g class=\"new-edges\" stroke=\"") + kNewMark +
            "\" stroke-width=\"2.5\" stroke-linecap=\"round\">\n" + edges + "</g>\n";
    out_ += std::string("<g class=\"new-vertices\" fill=\"") + kNewMark +
            "\" stroke=\"#ffffff\" stroke-width=\"1\">\n" + vertices + "</g>\n";
  }

  void Guides(const std::vector<GuideShape>& guides, const Zoom& zoom) {
    out_ += "<g class=\"guides\">\n";
    for (const GuideShape& guide : guides) {
      const std::string color = GuideColor(guide);
      std::vector<Point3> screen;
      for (Point3 p : guide.world_points) screen.push_back(view_.scene.Project(p));
      for (const std::vector<int32_t>& face : guide.faces) {
        bool ok = !face.empty();
        for (int32_t v : face) {
          ok = ok && v >= 0 && v < static_cast<int32_t>(screen.size()) && Drawable(screen[v]);
        }
        if (!ok) continue;
        if (face.size() == 1) {
          const Point3 p = zoom(screen[face[0]]);
          out_ += "<circle class=\"guide guide-point\" cx=\"" + Number(p.x) + "\" cy=\"" +
                  Number(p.y) + "\" r=\"6\" fill=\"" + color +
                  "\" stroke=\"#000000\" stroke-width=\"1.5\"/>\n";
        } else if (face.size() == 2) {
          const Point3 a = zoom(screen[face[0]]), b = zoom(screen[face[1]]);
          out_ += "<line class=\"guide guide-segment\" x1=\"" + Number(a.x) + "\" y1=\"" +
                  Number(a.y) + "\" x2=\"" + Number(b.x) + "\" y2=\"" + Number(b.y) +
                  "\" stroke=\"" + color + "\" stroke-width=\"2.5\" stroke-linecap=\"round\"/>\n";
        } else {
          out_ += "<polygon class=\"guide\" points=\"";
          for (size_t c = 0; c < face.size(); ++c) {
            const Point3 p = zoom(screen[face[c]]);
            out_ += (c ? " " : "") + Number(p.x) + "," + Number(p.y);
          }
          out_ += "\" fill=\"none\" stroke=\"" + color + "\" stroke-width=\"2\"/>\n";
        }
      }
    }
    out_ += "</g>\n";
  }

  // Where a close-up should look and how much it magnifies: false when the new faces are large
  // enough to see, or there are none.
  bool CloseUp(const ScreenPixel* press, int width, int height, Zoom& zoom) const {
    std::vector<float> sizes;
    for (int32_t o = 0; o < after_.ObjectCount(); ++o) {
      const standin::Object* object = after_.GetObject(o);
      if (object == nullptr || !object->visible || static_cast<size_t>(o) >= before_.objects.size())
        continue;
      for (size_t f = before_.objects[o].point_counts.size(); f < object->faces.size(); ++f) {
        const standin::Object::FaceSlot& slot = object->faces[f];
        if (slot.point_count < 3) continue;
        float low_x = 1e30f, low_y = 1e30f, high_x = -1e30f, high_y = -1e30f;
        bool ok = true;
        for (int32_t c = 0; c < slot.point_count && ok; ++c) {
          const int32_t v = object->corner_vertices[slot.first_corner + c];
          ok = v >= 0 && v < static_cast<int32_t>(screen_[o].size()) && Drawable(screen_[o][v]);
          if (!ok) break;
          const Point3 p = screen_[o][v];
          low_x = std::min(low_x, p.x), high_x = std::max(high_x, p.x);
          low_y = std::min(low_y, p.y), high_y = std::max(high_y, p.y);
        }
        if (ok) sizes.push_back(std::max(high_x - low_x, high_y - low_y));
      }
    }
    if (sizes.empty()) return false;
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    const float median = sizes[sizes.size() / 2];
    if (!(median < kCloseUpBelow)) return false;
    // Centre on the new vertex nearest the press.
    const float press_x = press ? static_cast<float>(press->x) : width * 0.5f;
    const float press_y = press ? static_cast<float>(press->y) : height * 0.5f;
    float best = -1.0f;
    for (size_t o = 0; o < screen_.size() && o < before_.objects.size(); ++o) {
      for (size_t v = before_.objects[o].vertex_count; v < screen_[o].size(); ++v) {
        const Point3 p = screen_[o][v];
        if (!Drawable(p)) continue;
        const float d = (p.x - press_x) * (p.x - press_x) + (p.y - press_y) * (p.y - press_y);
        if (best < 0.0f || d < best) {
          best = d;
          zoom.from_x = p.x;
          zoom.from_y = p.y;
        }
      }
    }
    if (best < 0.0f) return false;
    zoom.factor = std::min(1e4f, kCloseUpFaceSize / std::max(median, 1e-3f));
    // The new vertex sits a quarter in from the left, where a cut from the press would start.
    zoom.to_x = width * 0.25f;
    zoom.to_y = height * 0.5f;
    return true;
  }

 private:
  void Face(const FaceView& face, const Zoom& zoom) {
    const std::vector<Point3>& screen = screen_[face.object];
    const int32_t* corners =
        after_.GetObject(face.object)->corner_vertices.data() + face.first_corner;
    if (face.count == 1) {
      const Point3 p = zoom(screen[corners[0]]);
      out_ += "<circle class=\"face-point\" cx=\"" + Number(p.x) + "\" cy=\"" + Number(p.y) +
              "\" r=\"2\" fill=\"" + Hex(face.fill) + "\"/>\n";
    } else if (face.count == 2) {
      const Point3 a = zoom(screen[corners[0]]), b = zoom(screen[corners[1]]);
      out_ += "<line class=\"face-line\" x1=\"" + Number(a.x) + "\" y1=\"" + Number(a.y) +
              "\" x2=\"" + Number(b.x) + "\" y2=\"" + Number(b.y) + "\" stroke=\"" +
              Hex(face.fill) + "\" stroke-width=\"1.5\"/>\n";
    } else {
      out_ += std::string("<polygon class=\"face") + (face.facing ? "" : " back") + "\" points=\"";
      float low_x = 1e30f, low_y = 1e30f, high_x = -1e30f, high_y = -1e30f;
      for (int32_t c = 0; c < face.count; ++c) {
        const Point3 p = zoom(screen[corners[c]]);
        low_x = std::min(low_x, p.x), high_x = std::max(high_x, p.x);
        low_y = std::min(low_y, p.y), high_y = std::max(high_y, p.y);
        out_ += (c ? " " : "") + Number(p.x) + "," + Number(p.y);
      }
      out_ += "\" fill=\"" + Hex(Shaded(face.fill, face.facing ? 1.0f : 0.45f)) + "\"";
      if (std::max(high_x - low_x, high_y - low_y) >= kOutlineFrom) {
        out_ += std::string(" stroke=\"") + kOutline +
                "\" stroke-width=\"1\" stroke-linejoin=\"round\"";
      }
      out_ += "/>\n";
    }
  }

  // Cells of one fill, as one path per colour (four bits a channel) of runs along each row.
  void MergedCells(const std::vector<uint32_t>& fill, int cells_x, int cells_y) {
    std::map<uint32_t, std::string> paths;
    auto quantised = [](uint32_t rgb) {
      uint32_t short_rgb = 0;
      for (int k = 2; k >= 0; --k)
        short_rgb = (short_rgb << 4) | ((((rgb >> (8 * k)) & 0xFFu) * 15 + 127) / 255);
      return short_rgb;
    };
    for (int y = 0; y < cells_y; ++y) {
      int x = 0;
      while (x < cells_x) {
        const uint32_t cell = fill[static_cast<size_t>(y) * cells_x + x];
        if (cell == 0xFFFFFFFFu) {
          ++x;
          continue;
        }
        const uint32_t color = quantised(cell);
        int end = x + 1;
        while (end < cells_x) {
          const uint32_t next = fill[static_cast<size_t>(y) * cells_x + end];
          if (next == 0xFFFFFFFFu || quantised(next) != color) break;
          ++end;
        }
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
      out_ += std::string("<path class=\"merged\" fill=\"") + color + "\" d=\"" + path.second +
              "\"/>\n";
    }
  }

  // The edges of the new faces that no old face had, less the pieces of old edges that a new
  // vertex split: what the knife drew through the faces.
  void FindNewEdges() {
    for (int32_t o = 0; o < after_.ObjectCount(); ++o) {
      const standin::Object* object = after_.GetObject(o);
      if (object == nullptr || !object->visible || static_cast<size_t>(o) >= before_.objects.size())
        continue;
      const ObjectState& state = before_.objects[o];
      const int32_t old_count = state.vertex_count;
      const int32_t count = object->VertexCount();
      auto each_edge = [&](size_t from, size_t to, bool old, auto visit) {
        for (size_t f = from; f < to; ++f) {
          const standin::Object::FaceSlot& slot = object->faces[f];
          const int32_t n = old ? state.point_counts[f] : slot.point_count;
          if (n < 2) continue;
          const int32_t* corners = object->corner_vertices.data() + slot.first_corner;
          for (int32_t c = 0; c < (n == 2 ? 1 : n); ++c) visit(corners[c], corners[(c + 1) % n]);
        }
      };
      std::unordered_set<uint64_t> candidates;
      std::vector<uint8_t> touched(old_count, 0);
      each_edge(state.point_counts.size(), object->faces.size(), false, [&](int32_t a, int32_t b) {
        if (a < 0 || b < 0 || a >= count || b >= count || a == b) return;
        candidates.insert(EdgeKey(a, b));
        if (a < old_count) touched[a] = 1;
        if (b < old_count) touched[b] = 1;
      });
      if (candidates.empty()) continue;
      std::unordered_set<uint64_t> old_edges;
      std::unordered_map<int32_t, std::vector<int32_t>> old_neighbours;
      each_edge(0, state.point_counts.size(), true, [&](int32_t a, int32_t b) {
        if (a < 0 || b < 0 || a >= old_count || b >= old_count || !touched[a] || a == b) return;
        if (!old_edges.insert(EdgeKey(a, b)).second) return;
        old_neighbours[a].push_back(b);
        old_neighbours[b].push_back(a);
      });
      std::vector<uint64_t> sorted(candidates.begin(), candidates.end());
      std::sort(sorted.begin(), sorted.end());
      for (uint64_t key : sorted) {
        if (old_edges.count(key)) continue;
        const int32_t a = static_cast<int32_t>(key >> 32),
                      b = static_cast<int32_t>(key & 0xFFFFFFFFu);
        bool piece = false;
        if ((a < old_count) != (b < old_count)) {
          const int32_t old_end = a < old_count ? a : b, new_end = a < old_count ? b : a;
          auto found = old_neighbours.find(old_end);
          if (found != old_neighbours.end()) {
            for (int32_t other : found->second) {
              if (OnSegment(object->positions[new_end], object->positions[old_end],
                            object->positions[other])) {
                piece = true;
                break;
              }
            }
          }
        }
        if (!piece) new_edges_.push_back({o, key});
      }
    }
  }

  const MeshSnapshot& before_;
  const standin::Document& after_;
  const FramedView& view_;
  std::vector<std::vector<Point3>> screen_;              // per object, per vertex of after
  std::vector<std::vector<uint8_t>> after_facing_;       // per object, per face slot of after
  std::vector<std::pair<int32_t, uint64_t>> new_edges_;  // object, edge key
  std::string out_;
};

// The length of the UTF-8 sequence at text[i], or 0 when it is not one a document may hold.
size_t Utf8Length(const std::string& text, size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (length == 0 || c > 0xF4 || i + length > text.size()) return 0;
  uint32_t code = c & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
      code == 0xFFFE || code == 0xFFFF) {
    return 0;
  }
  return length;
}

}  // namespace

std::string XmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const size_t length = Utf8Length(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    if (length > 1) {
      out.append(text, i, length);
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
      out += c;  // other control characters are not allowed in XML 1.0
    }
    i += length;
  }
  return out;
}

std::string DrawCutPicture(const MeshSnapshot& before, const standin::Document& after,
                           const FramedView& view, const std::vector<GuideShape>& guides,
                           const std::string& before_caption, const std::string& after_caption,
                           const ScreenPixel* press) {
  const int w = view.scene.width(), h = view.scene.height();
  Picture picture(before, after, view);
  Zoom close_up;
  const bool has_close_up = picture.CloseUp(press, w, h, close_up);
  const int total_w = 3 * kPad + 2 * w;
  const int row = kPad + kCaption + h;
  const int total_h = (has_close_up ? 2 : 1) * row + kPad + kLegend;
  std::string& out = picture.out();
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(total_w) +
         "\" height=\"" + std::to_string(total_h) + "\" viewBox=\"0 0 " + std::to_string(total_w) +
         " " + std::to_string(total_h) + "\">\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#1c1e22\"/>\n";
  out += "<defs><clipPath id=\"view\"><rect width=\"" + std::to_string(w) + "\" height=\"" +
         std::to_string(h) + "\"/></clipPath></defs>\n";
  const char* font = "font-family=\"sans-serif\" font-size=\"14\" fill=\"#e6e6e6\"";
  const Zoom none;
  auto panel = [&](const char* kind, int x, int y, const std::string& caption) {
    out += std::string("<text x=\"") + std::to_string(x) + "\" y=\"" +
           std::to_string(y - kCaption + 16) + "\" " + font + ">" + XmlText(caption) + "</text>\n";
    out += std::string("<g class=\"panel ") + kind + "\" transform=\"translate(" +
           std::to_string(x) + "," + std::to_string(y) + ")\">\n";
    out += "<rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" fill=\"" + kBackground + "\"/>\n";
    out += "<g clip-path=\"url(#view)\">\n";
  };
  const int y = kPad + kCaption;
  panel("before", kPad, y, before_caption);
  picture.Mesh(false, none, w, h);
  picture.Guides(guides, none);
  out += "</g>\n</g>\n";
  panel("after", 2 * kPad + w, y, after_caption);
  picture.Mesh(true, none, w, h);
  picture.NewElements(none, w, h);
  out += "</g>\n</g>\n";
  if (has_close_up) {
    char caption[160];
    std::snprintf(
        caption, sizeof(caption),
        "close-up after the cut: %.4g times, around the new vertex at %.0f,%.0f nearest the press",
        static_cast<double>(close_up.factor), static_cast<double>(close_up.from_x),
        static_cast<double>(close_up.from_y));
    panel("closeup", kPad, row + y, caption);
    picture.Mesh(true, close_up, w, h);
    picture.NewElements(close_up, w, h);
    picture.Guides(guides, close_up);
    out += "</g>\n</g>\n";
  }
  // Legend.
  const int ly = (has_close_up ? 2 : 1) * row + kPad + 4;
  const std::string small = "font-family=\"sans-serif\" font-size=\"12\" fill=\"#bdbdbd\"";
  int lx = kPad;
  auto label = [&](const std::string& mark, const std::string& text) {
    out += mark;
    out += "<text x=\"" + std::to_string(lx + 14) + "\" y=\"" + std::to_string(ly + 4) + "\" " +
           small + ">" + XmlText(text) + "</text>\n";
    lx += 14 + 8 * static_cast<int>(text.size()) + 18;
  };
  std::string cy = std::to_string(ly);
  // The guides' marks in the colours the plug-in gave them, for the guides it drew.
  if (const GuideShape* point = PointGuide(guides)) {
    label("<circle class=\"legend-point\" cx=\"" + std::to_string(lx + 5) + "\" cy=\"" + cy +
              "\" r=\"5\" fill=\"" + GuideColor(*point) + "\" stroke=\"#000000\"/>\n",
          "vertex under the pointer (plug-in guide)");
  }
  if (const GuideShape* segment = SegmentGuide(guides)) {
    label("<line class=\"legend-segment\" x1=\"" + std::to_string(lx) + "\" y1=\"" + cy +
              "\" x2=\"" + std::to_string(lx + 10) + "\" y2=\"" + cy + "\" stroke=\"" +
              GuideColor(*segment) + "\" stroke-width=\"2.5\"/>\n",
          "knife segment (plug-in guide)");
  }
  label("<line x1=\"" + std::to_string(lx) + "\" y1=\"" + cy + "\" x2=\"" +
            std::to_string(lx + 10) + "\" y2=\"" + cy + "\" stroke=\"" + kNewMark +
            "\" stroke-width=\"2.5\"/>\n",
        "new edges through the faces, new vertices");
  out += "</svg>\n";
  return out;
}
