#include "cli/svg_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace {

constexpr int kPad = 16;
constexpr int kCaption = 26;
constexpr int kLegend = 24;
constexpr const char* kBackground = "#2b2e35";
constexpr const char* kOutline = "#15171b";
constexpr const char* kNewMark = "#ff3b6b";

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value));
  std::string out = text;
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters are not allowed in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

std::string Hex(int r, int g, int b) {
  char text[8];
  std::snprintf(text, sizeof(text), "#%02x%02x%02x", std::clamp(r, 0, 255), std::clamp(g, 0, 255),
                std::clamp(b, 0, 255));
  return text;
}

std::string FaceFill(const FaceCopy& face, float shade) {
  int64_t sum[3] = {0, 0, 0};
  for (uint32_t color : face.colors) {
    for (int c = 0; c < 3; ++c) sum[c] += (color >> (8 * c)) & 0xFFu;
  }
  int64_t n = std::max<int64_t>(1, static_cast<int64_t>(face.colors.size()));
  auto channel = [&](int c) { return static_cast<int>(std::lround(sum[c] / double(n) * shade)); };
  return Hex(channel(0), channel(1), channel(2));
}

bool Finite(Point3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

struct Projected {
  std::vector<std::vector<Point3>> objects;  // screen position of every vertex
};

Projected ProjectAll(const MeshSnapshot& mesh, const standin::Scene& scene) {
  Projected projected;
  for (const ObjectCopy& object : mesh.objects) {
    projected.objects.emplace_back();
    for (Point3 p : object.positions) projected.objects.back().push_back(scene.Project(p));
  }
  return projected;
}

using EdgeSet = std::set<std::pair<int32_t, int32_t>>;

EdgeSet Edges(const ObjectCopy& object) {
  EdgeSet edges;
  for (const FaceCopy& face : object.faces) {
    size_t n = face.points.size();
    if (n < 2) continue;
    size_t edge_count = n == 2 ? 1 : n;
    for (size_t c = 0; c < edge_count; ++c) {
      int32_t a = face.points[c], b = face.points[(c + 1) % n];
      edges.insert({std::min(a, b), std::max(a, b)});
    }
  }
  return edges;
}

// Whether point lies on the segment from a to b, away from its ends, within float noise.
bool OnSegment(Point3 point, Point3 a, Point3 b) {
  const double e[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
  const double d[3] = {double(point.x) - a.x, double(point.y) - a.y, double(point.z) - a.z};
  const double ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
  if (!(ee > 0.0)) return false;
  const double t = (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / ee;
  if (!(t > 0.0 && t < 1.0)) return false;
  double off = 0.0;
  for (int k = 0; k < 3; ++k) off += (d[k] - t * e[k]) * (d[k] - t * e[k]);
  return off <= 1e-8 * ee;
}

// The edges of after that before lacks, less the pieces of old edges that a new vertex split:
// what the knife drew through the faces.
std::vector<std::pair<int32_t, int32_t>> DrawnEdges(const ObjectCopy& after,
                                                    const ObjectCopy* before) {
  EdgeSet old_edges = before ? Edges(*before) : EdgeSet();
  const int32_t old_count = before ? static_cast<int32_t>(before->positions.size()) : 0;
  std::multimap<int32_t, int32_t> old_neighbours;
  for (const std::pair<int32_t, int32_t>& edge : old_edges) {
    old_neighbours.insert({edge.first, edge.second});
    old_neighbours.insert({edge.second, edge.first});
  }
  auto position = [&](int32_t v) { return after.positions[v]; };
  std::vector<std::pair<int32_t, int32_t>> drawn;
  for (const std::pair<int32_t, int32_t>& edge : Edges(after)) {
    if (old_edges.count(edge)) continue;
    if (edge.first < 0 || edge.second >= static_cast<int32_t>(after.positions.size())) continue;
    bool piece = false;
    const bool first_old = edge.first < old_count, second_old = edge.second < old_count;
    if (first_old != second_old) {
      const int32_t old_end = first_old ? edge.first : edge.second;
      const int32_t new_end = first_old ? edge.second : edge.first;
      auto range = old_neighbours.equal_range(old_end);
      for (auto it = range.first; it != range.second && !piece; ++it) {
        if (it->second < static_cast<int32_t>(after.positions.size())) {
          piece = OnSegment(position(new_end), position(old_end), position(it->second));
        }
      }
    }
    if (!piece) drawn.push_back(edge);
  }
  return drawn;
}

class Writer {
 public:
  Writer(const FramedView& view) : view_(view) {}

  void Mesh(const MeshSnapshot& mesh, const MeshSnapshot* before) {
    Projected projected = ProjectAll(mesh, view_.scene);
    struct Item {
      float depth;
      size_t object, face;
    };
    std::vector<Item> items;
    for (size_t o = 0; o < mesh.objects.size(); ++o) {
      const ObjectCopy& object = mesh.objects[o];
      if (!object.visible) continue;
      for (size_t f = 0; f < object.faces.size(); ++f) {
        float depth = 0.0f;
        bool ok = true;
        for (int32_t v : object.faces[f].points) {
          ok = ok && v >= 0 && v < static_cast<int32_t>(projected.objects[o].size()) &&
               Finite(projected.objects[o][v]);
          if (ok) depth += projected.objects[o][v].z;
        }
        if (ok) items.push_back({depth / object.faces[f].points.size(), o, f});
      }
    }
    const bool far_larger = view_.far_has_larger_depth;
    std::stable_sort(items.begin(), items.end(), [far_larger](const Item& a, const Item& b) {
      return far_larger ? a.depth > b.depth : a.depth < b.depth;
    });
    for (const Item& item : items) {
      const FaceCopy& face = mesh.objects[item.object].faces[item.face];
      const std::vector<Point3>& screen = projected.objects[item.object];
      if (face.points.size() == 1) {
        Point3 p = screen[face.points[0]];
        out_ += "<circle class=\"face-point\" cx=\"" + Number(p.x) + "\" cy=\"" + Number(p.y) +
                "\" r=\"2\" fill=\"" + FaceFill(face, 1.0f) + "\"/>\n";
      } else if (face.points.size() == 2) {
        Point3 a = screen[face.points[0]], b = screen[face.points[1]];
        out_ += "<line class=\"face-line\" x1=\"" + Number(a.x) + "\" y1=\"" + Number(a.y) +
                "\" x2=\"" + Number(b.x) + "\" y2=\"" + Number(b.y) + "\" stroke=\"" +
                FaceFill(face, 1.0f) + "\" stroke-width=\"1.5\"/>\n";
      } else {
        out_ += std::string("<polygon class=\"face") + (face.visible ? "" : " back") +
                "\" points=\"";
        for (size_t c = 0; c < face.points.size(); ++c) {
          Point3 p = screen[face.points[c]];
          out_ += (c ? " " : "") + Number(p.x) + "," + Number(p.y);
        }
        out_ += "\" fill=\"" + FaceFill(face, face.visible ? 1.0f : 0.45f) + "\" stroke=\"" +
                kOutline + "\" stroke-width=\"1\" stroke-linejoin=\"round\"/>\n";
      }
    }
    if (before != nullptr) NewElements(mesh, *before, projected);
  }

  void Guides(const std::vector<GuideShape>& guides) {
    out_ += "<g class=\"guides\">\n";
    for (const GuideShape& guide : guides) {
      std::string color = guide.visibility == 1 ? "#ffff00" : guide.visibility == 2 ? "#00ffff" : "#ffffff";
      if (guide.color_enabled) {
        color = Hex(static_cast<int>(std::lround(guide.color[0] * 255.0f)),
                    static_cast<int>(std::lround(guide.color[1] * 255.0f)),
                    static_cast<int>(std::lround(guide.color[2] * 255.0f)));
      }
      std::vector<Point3> screen;
      for (Point3 p : guide.world_points) screen.push_back(view_.scene.Project(p));
      for (const std::vector<int32_t>& face : guide.faces) {
        bool ok = !face.empty();
        for (int32_t v : face) {
          ok = ok && v >= 0 && v < static_cast<int32_t>(screen.size()) && Finite(screen[v]);
        }
        if (!ok) continue;
        if (face.size() == 1) {
          Point3 p = screen[face[0]];
          out_ += "<circle class=\"guide guide-point\" cx=\"" + Number(p.x) + "\" cy=\"" +
                  Number(p.y) + "\" r=\"6\" fill=\"" + color +
                  "\" stroke=\"#000000\" stroke-width=\"1.5\"/>\n";
        } else if (face.size() == 2) {
          Point3 a = screen[face[0]], b = screen[face[1]];
          out_ += "<line class=\"guide guide-segment\" x1=\"" + Number(a.x) + "\" y1=\"" +
                  Number(a.y) + "\" x2=\"" + Number(b.x) + "\" y2=\"" + Number(b.y) +
                  "\" stroke=\"" + color + "\" stroke-width=\"2.5\" stroke-linecap=\"round\"/>\n";
        } else {
          out_ += "<polygon class=\"guide\" points=\"";
          for (size_t c = 0; c < face.size(); ++c) {
            out_ += (c ? " " : "") + Number(screen[face[c]].x) + "," + Number(screen[face[c]].y);
          }
          out_ += "\" fill=\"none\" stroke=\"" + color + "\" stroke-width=\"2\"/>\n";
        }
      }
    }
    out_ += "</g>\n";
  }

  std::string& out() { return out_; }

 private:
  void NewElements(const MeshSnapshot& after, const MeshSnapshot& before,
                   const Projected& projected) {
    std::string edges, vertices;
    for (size_t o = 0; o < after.objects.size(); ++o) {
      const ObjectCopy& object = after.objects[o];
      if (!object.visible) continue;
      const ObjectCopy* old = o < before.objects.size() ? &before.objects[o] : nullptr;
      const std::vector<Point3>& screen = projected.objects[o];
      for (const std::pair<int32_t, int32_t>& edge : DrawnEdges(object, old)) {
        Point3 a = screen[edge.first], b = screen[edge.second];
        if (!Finite(a) || !Finite(b)) continue;
        edges += "<line class=\"new-edge\" x1=\"" + Number(a.x) + "\" y1=\"" + Number(a.y) +
                 "\" x2=\"" + Number(b.x) + "\" y2=\"" + Number(b.y) + "\"/>\n";
      }
      size_t first_new = old ? old->positions.size() : 0;
      for (size_t v = first_new; v < screen.size(); ++v) {
        if (!Finite(screen[v])) continue;
        vertices += "<circle class=\"new-vertex\" cx=\"" + Number(screen[v].x) + "\" cy=\"" +
                    Number(screen[v].y) + "\" r=\"3.5\"/>\n";
      }
    }
    out_ += std::string("<g class=\"new-edges\" stroke=\"") + kNewMark +
            "\" stroke-width=\"2.5\" stroke-linecap=\"round\">\n" + edges + "</g>\n";
    out_ += std::string("<g class=\"new-vertices\" fill=\"") + kNewMark +
            "\" stroke=\"#ffffff\" stroke-width=\"1\">\n" + vertices + "</g>\n";
  }

  const FramedView& view_;
  std::string out_;
};

}  // namespace

std::string DrawCutPicture(const MeshSnapshot& before, const MeshSnapshot& after,
                           const FramedView& view, const std::vector<GuideShape>& guides,
                           const std::string& before_caption, const std::string& after_caption) {
  const int w = view.scene.width(), h = view.scene.height();
  const int total_w = 3 * kPad + 2 * w;
  const int total_h = 2 * kPad + kCaption + h + kLegend;
  Writer writer(view);
  std::string& out = writer.out();
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(total_w) +
         "\" height=\"" + std::to_string(total_h) + "\" viewBox=\"0 0 " +
         std::to_string(total_w) + " " + std::to_string(total_h) + "\">\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#1c1e22\"/>\n";
  out += "<defs><clipPath id=\"view\"><rect width=\"" + std::to_string(w) + "\" height=\"" +
         std::to_string(h) + "\"/></clipPath></defs>\n";
  const char* font = "font-family=\"sans-serif\" font-size=\"14\" fill=\"#e6e6e6\"";
  for (int panel = 0; panel < 2; ++panel) {
    const int x = kPad + panel * (w + kPad);
    const int y = kPad + kCaption;
    out += std::string("<text x=\"") + std::to_string(x) + "\" y=\"" + std::to_string(kPad + 16) +
           "\" " + font + ">" + Escaped(panel == 0 ? before_caption : after_caption) + "</text>\n";
    out += std::string("<g class=\"panel ") + (panel == 0 ? "before" : "after") +
           "\" transform=\"translate(" + std::to_string(x) + "," + std::to_string(y) + ")\">\n";
    out += "<rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" fill=\"" + kBackground + "\"/>\n";
    out += "<g clip-path=\"url(#view)\">\n";
    if (panel == 0) {
      writer.Mesh(before, nullptr);
      writer.Guides(guides);
    } else {
      writer.Mesh(after, &before);
    }
    out += "</g>\n</g>\n";
  }
  // Legend.
  const int ly = 2 * kPad + kCaption + h + 4;
  const std::string small = "font-family=\"sans-serif\" font-size=\"12\" fill=\"#bdbdbd\"";
  int lx = kPad;
  auto label = [&](const std::string& mark, const std::string& text) {
    out += mark;
    out += "<text x=\"" + std::to_string(lx + 14) + "\" y=\"" + std::to_string(ly + 4) + "\" " +
           small + ">" + Escaped(text) + "</text>\n";
    lx += 14 + 8 * static_cast<int>(text.size()) + 18;
  };
  std::string cy = std::to_string(ly);
  label("<circle cx=\"" + std::to_string(lx + 5) + "\" cy=\"" + cy +
            "\" r=\"5\" fill=\"#ffff00\" stroke=\"#000000\"/>\n",
        "vertex under the pointer (plug-in guide)");
  label("<line x1=\"" + std::to_string(lx) + "\" y1=\"" + cy + "\" x2=\"" + std::to_string(lx + 10) +
            "\" y2=\"" + cy + "\" stroke=\"#00ffff\" stroke-width=\"2.5\"/>\n",
        "knife segment (plug-in guide)");
  label("<line x1=\"" + std::to_string(lx) + "\" y1=\"" + cy + "\" x2=\"" + std::to_string(lx + 10) +
            "\" y2=\"" + cy + "\" stroke=\"" + kNewMark + "\" stroke-width=\"2.5\"/>\n",
        "new edges through the faces, new vertices");
  out += "</svg>\n";
  return out;
}
