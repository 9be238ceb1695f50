/*
 * Builds the SVG as one string that the helpers append to in document order, so later shapes paint
 * over earlier ones: the mesh first, then guides or marks on top. DrawCutPicture projects the mesh
 * into one ScreenMesh shared by the panels, finds the new edges and looks for a close-up before it
 * writes the head, because the page size depends on the answer. Panel contents go between
 * OpenPanel and ClosePanel, which must be paired. The legend and the closing tag come last.
 */
#include "cli/svg_picture.h"

#include <cstdio>

#include "cli/close_up.h"
#include "cli/mesh_panel.h"
#include "cli/new_marks.h"
#include "cli/picture_guides.h"
#include "cli/screen_mesh.h"
#include "cli/svg_text.h"

namespace {

constexpr int kPad = 16;
constexpr int kCaption = 26;
constexpr int kLegend = 24;
constexpr const char* kBackground = "#2b2e35";
constexpr const char* kFont = "font-family=\"sans-serif\" font-size=\"14\" fill=\"#e6e6e6\"";
constexpr const char* kSmallFont = "font-family=\"sans-serif\" font-size=\"12\" fill=\"#bdbdbd\"";

// The document's head: its size, the background, and the clip every panel's view keeps to.
void OpenPicture(int total_w, int total_h, int w, int h, std::string& out) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(total_w) +
         "\" height=\"" + std::to_string(total_h) + "\" viewBox=\"0 0 " + std::to_string(total_w) +
         " " + std::to_string(total_h) + "\">\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#1c1e22\"/>\n";
  // The clip rectangle starts at 0,0 and has the size of one panel. It is applied inside a panel's
  // translated group, so this single definition fits every panel wherever it stands.
  out += "<defs><clipPath id=\"view\"><rect width=\"" + std::to_string(w) + "\" height=\"" +
         std::to_string(h) + "\"/></clipPath></defs>\n";
}

// A panel of w x h at (x, y) under its caption; what it draws goes inside until ClosePanel.
void OpenPanel(const char* kind, int x, int y, int w, int h, const std::string& caption,
               std::string& out) {
  // The caption's baseline lies in the strip above the panel: for y = 42 it is 42 - 26 + 16 = 32,
  // ten units above the panel's top edge.
  out += std::string("<text x=\"") + std::to_string(x) + "\" y=\"" +
         std::to_string(y - kCaption + 16) + "\" " + kFont + ">" + XmlText(caption) + "</text>\n";
  out += std::string("<g class=\"panel ") + kind + "\" transform=\"translate(" + std::to_string(x) +
         "," + std::to_string(y) + ")\">\n";
  out += "<rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" +
         kBackground + "\"/>\n";
  out += "<g clip-path=\"url(#view)\">\n";
}

// Closes the two groups OpenPanel left open, the clipped one and then the translated one.
void ClosePanel(std::string& out) { out += "</g>\n</g>\n"; }

std::string CloseUpCaption(const Zoom& close_up) {
  char caption[160];
  std::snprintf(
      caption, sizeof(caption),
      "close-up after the cut: %.4g times, around the new vertex at %.0f,%.0f nearest the press",
      static_cast<double>(close_up.factor), static_cast<double>(close_up.from_x),
      static_cast<double>(close_up.from_y));
  return caption;
}

// What the marks mean, at height ly: the guides' marks in the colours the plug-in gave them, for
// the guides it drew, then the cut's own.
void Legend(const std::vector<GuideShape>& guides, int ly, std::string& out) {
  int lx = kPad;
  // Captures lx by reference and moves it on after writing. The caller builds its mark from lx
  // before the call, so mark and text share one position and the next entry starts to the right.
  // The width is estimated at 8 units a character: a 29-character text moves lx by 14 + 232 + 18 =
  // 264.
  auto label = [&](const std::string& mark, const std::string& text) {
    out += mark;
    out += "<text x=\"" + std::to_string(lx + 14) + "\" y=\"" + std::to_string(ly + 4) + "\" " +
           kSmallFont + ">" + XmlText(text) + "</text>\n";
    lx += 14 + 8 * static_cast<int>(text.size()) + 18;
  };
  const std::string cy = std::to_string(ly);
  // An entry appears only when such a guide was drawn; a missing one takes no room, as lx is left
  // alone.
  if (const GuideShape* point = PointGuide(guides)) {
    label("<circle class=\"legend-point\" cx=\"" + std::to_string(lx + 5) + "\" cy=\"" + cy +
              "\" r=\"5\" fill=\"" + GuideColor(*point) + "\" stroke=\"#000000\"/>\n",
          "vertex under the pointer (plug-in guide)");
  }
  if (const GuideShape* segment = KnifeGuide(guides)) {
    label("<line class=\"legend-segment\" x1=\"" + std::to_string(lx) + "\" y1=\"" + cy +
              "\" x2=\"" + std::to_string(lx + 10) + "\" y2=\"" + cy + "\" stroke=\"" +
              GuideColor(*segment) + "\" stroke-width=\"2.5\"/>\n",
          "knife segment (plug-in guide)");
  }
  label("<line x1=\"" + std::to_string(lx) + "\" y1=\"" + cy + "\" x2=\"" +
            std::to_string(lx + 10) + "\" y2=\"" + cy + "\" stroke=\"" + kNewMark +
            "\" stroke-width=\"2.5\"/>\n",
        "new edges through the faces, new vertices");
}

}  // namespace

std::string DrawCutPicture(const MeshSnapshot& before, const standin::Document& after,
                           const FramedView& view, const std::vector<GuideShape>& guides,
                           const std::string& before_caption, const std::string& after_caption,
                           const ScreenPixel* press) {
  const int w = view.scene.width(), h = view.scene.height();
  const ScreenMesh mesh(before, after, view);
  const std::vector<NewEdge> new_edges = FindNewEdges(before, after);
  Zoom close_up;
  // close_up is read only when this answers true; otherwise the page has one row.
  const bool has_close_up = FindCloseUp(mesh, press, w, h, close_up);
  // A row is the padding, the caption strip and the view. With a 640 by 480 view, row is 16 + 26 +
  // 480 = 522, and the page is 3 * 16 + 2 * 640 = 1328 wide and 522 + 16 + 24 = 562 high, or 1084
  // high with a close-up.
  const int row = kPad + kCaption + h;
  std::string out;
  OpenPicture(3 * kPad + 2 * w, (has_close_up ? 2 : 1) * row + kPad + kLegend, w, h, out);
  const Zoom none;
  const int y = kPad + kCaption;
  OpenPanel("before", kPad, y, w, h, before_caption, out);
  DrawPanelMesh(mesh, false, none, w, h, out);
  DrawGuides(view, guides, none, out);
  ClosePanel(out);
  OpenPanel("after", 2 * kPad + w, y, w, h, after_caption, out);
  DrawPanelMesh(mesh, true, none, w, h, out);
  DrawNewMarks(mesh, new_edges, none, w, h, out);
  ClosePanel(out);
  if (has_close_up) {
    // The close-up sits one row below the before panel, and the same mesh, marks and guides are
    // drawn again through its magnification.
    OpenPanel("closeup", kPad, row + y, w, h, CloseUpCaption(close_up), out);
    DrawPanelMesh(mesh, true, close_up, w, h, out);
    DrawNewMarks(mesh, new_edges, close_up, w, h, out);
    DrawGuides(view, guides, close_up, out);
    ClosePanel(out);
  }
  Legend(guides, (has_close_up ? 2 : 1) * row + kPad + 4, out);
  out += "</svg>\n";
  return out;
}
