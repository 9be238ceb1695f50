/*
 * Turns the plug-in's guides into SVG shapes drawn over a panel. DrawGuides projects a guide's
 * world points once, then checks its faces against the projected points and passes the usable ones
 * to DrawGuideFace, which picks the shape by corner count. GuideColor and PointGuide also serve
 * the legend, so its marks match the drawn ones.
 */
#include "cli/picture_guides.h"

#include "cli/svg_text.h"
#include "mesh_files/color_byte.h"

std::string GuideColor(const GuideShape& guide) {
  if (!guide.color_enabled) return "#ffffff";
  // The three channel bytes are packed red highest: 255, 128 and 0 make 0xFF8000, which SvgColor
  // writes as "#ff8000".
  return SvgColor((NearestColorByte(guide.color[0]) << 16) |
                  (NearestColorByte(guide.color[1]) << 8) | NearestColorByte(guide.color[2]));
}

const GuideShape* PointGuide(const std::vector<GuideShape>& guides) {
  for (const GuideShape& guide : guides) {
    // Starting from non-empty keeps a guide without faces from passing as points, since the loop
    // below would find nothing against it.
    bool points = !guide.faces.empty();
    for (const std::vector<int32_t>& face : guide.faces) points = points && face.size() == 1;
    if (points) return &guide;
  }
  return nullptr;
}

namespace {

// One face of a guide: a point, a segment or a polygon over its projected vertices.
void DrawGuideFace(const std::vector<Point3>& screen, const std::vector<int32_t>& face,
                   const std::string& color, const Zoom& zoom, std::string& out) {
  if (face.size() == 1) {
    const Point3 p = zoom(screen[face[0]]);
    out += "<circle class=\"guide guide-point\" cx=\"" + SvgNumber(p.x) + "\" cy=\"" +
           SvgNumber(p.y) + "\" r=\"6\" fill=\"" + color +
           "\" stroke=\"#000000\" stroke-width=\"1.5\"/>\n";
  } else if (face.size() == 2) {
    const Point3 a = zoom(screen[face[0]]), b = zoom(screen[face[1]]);
    out += "<line class=\"guide guide-segment\" x1=\"" + SvgNumber(a.x) + "\" y1=\"" +
           SvgNumber(a.y) + "\" x2=\"" + SvgNumber(b.x) + "\" y2=\"" + SvgNumber(b.y) +
           "\" stroke=\"" + color + "\" stroke-width=\"2.5\" stroke-linecap=\"round\"/>\n";
  } else {
    out += "<polygon class=\"guide\" points=\"";
    for (size_t c = 0; c < face.size(); ++c) {
      const Point3 p = zoom(screen[face[c]]);
      out += (c ? " " : "") + SvgNumber(p.x) + "," + SvgNumber(p.y);
    }
    out += "\" fill=\"none\" stroke=\"" + color + "\" stroke-width=\"2\"/>\n";
  }
}

}  // namespace

void DrawGuides(const FramedView& view, const std::vector<GuideShape>& guides, const Zoom& zoom,
                std::string& out) {
  out += "<g class=\"guides\">\n";
  for (const GuideShape& guide : guides) {
    const std::string color = GuideColor(guide);
    std::vector<Point3> screen;
    for (Point3 p : guide.world_points) screen.push_back(view.scene.Project(p));
    for (const std::vector<int32_t>& face : guide.faces) {
      // The range tests come before screen[v] is read, and && stops at the first failure. One bad
      // or undrawable vertex drops the whole face, so DrawGuideFace can index without checks.
      bool ok = !face.empty();
      for (int32_t v : face) {
        ok = ok && v >= 0 && v < static_cast<int32_t>(screen.size()) && Drawable(screen[v]);
      }
      if (ok) DrawGuideFace(screen, face, color, zoom, out);
    }
  }
  out += "</g>\n";
}
