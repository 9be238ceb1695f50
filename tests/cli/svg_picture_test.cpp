// The picture is well-formed SVG and shows the mesh, what is new, and the plug-in's guides.
#include "cli/svg_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/options.h"
#include "cli_test_support.h"
#include "knife_session/mesh_snapshot.h"
#include "knife_session/view_framing.h"
#include "mini_xml.h"

namespace {

float Attribute(const XmlElement& element, const char* name) {
  auto found = element.attributes.find(name);
  return found == element.attributes.end() ? -1e9f : std::strtof(found->second.c_str(), nullptr);
}

// Press on the apex of the triangle and drag straight down through the base.
//        2            apex at pixel (400, 36), base from (136, 564) to (664, 564)
//       /|\           knife ends at (400, 590)
//      0-X-1
constexpr const char* kTriangle = R"(o Tri
v 0 0 0 1 0 0
v 2 0 0 0 0 1
v 1 2 0 0 1 0
f 1 2 3
o Hidden & <odd>
# kerfmark: hidden
v 0 0 1
v 1 0 1
v 0 1 1
f 4 5 6
)";

TEST(CliSvgPicture, ShowsBeforeAfterNewEdgesAndThePluginsGuides) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kTriangle);
  RunResult run =
      RunInProcess({"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj"), "--svg",
                    dir.Path("out.svg"), "--from-vertex", "2", "--to", "400,590", "--shift"});
  ASSERT_EQ(run.status, kExitCut) << run.err;
  std::string error;
  std::unique_ptr<XmlElement> svg = ParseXml(ReadText(dir.Path("out.svg")), error);
  ASSERT_TRUE(svg) << error;
  EXPECT_EQ(svg->name, "svg");
  EXPECT_EQ(svg->attributes["xmlns"], "http://www.w3.org/2000/svg");

  std::vector<const XmlElement*> before = svg->WithClass("before");
  std::vector<const XmlElement*> after = svg->WithClass("after");
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(after.size(), 1u);
  // Hidden objects are not drawn: one face before, two after.
  EXPECT_EQ(before[0]->WithClass("face").size(), 1u);
  EXPECT_EQ(after[0]->WithClass("face").size(), 2u);
  // Faces are filled with the mean of their corner colours: (255+0+0)/3, 255/3, 255/3.
  EXPECT_EQ(before[0]->WithClass("face")[0]->attributes.at("fill"), "#555555");
  // One new vertex, on the base; one new edge through the face, from it to the apex. The two
  // halves of the base are pieces of an old edge and are not marked.
  std::vector<const XmlElement*> new_vertices = after[0]->WithClass("new-vertex");
  std::vector<const XmlElement*> new_edges = after[0]->WithClass("new-edge");
  ASSERT_EQ(new_vertices.size(), 1u);
  ASSERT_EQ(new_edges.size(), 1u);
  EXPECT_FLOAT_EQ(Attribute(*new_vertices[0], "cx"), 400.0f);
  EXPECT_FLOAT_EQ(Attribute(*new_vertices[0], "cy"), 564.0f);
  EXPECT_FLOAT_EQ(Attribute(*new_edges[0], "x1"), Attribute(*new_edges[0], "x2"));
  EXPECT_TRUE(before[0]->WithClass("new-edge").empty());

  // The guides of the last redraw before the release, in the colours the plug-in set: the
  // point on the vertex under the pointer and the segment from the start to the end point.
  std::vector<const XmlElement*> points = before[0]->WithClass("guide-point");
  std::vector<const XmlElement*> segments = before[0]->WithClass("guide-segment");
  ASSERT_EQ(points.size(), 1u);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(points[0]->attributes.at("fill"), "#ffff00");
  EXPECT_NEAR(Attribute(*points[0], "cx"), 400.0f, 0.01f);
  EXPECT_NEAR(Attribute(*points[0], "cy"), 36.0f, 0.01f);
  EXPECT_EQ(segments[0]->attributes.at("stroke"), "#00ffff");
  EXPECT_NEAR(Attribute(*segments[0], "x1"), 400.0f, 0.01f);
  EXPECT_NEAR(Attribute(*segments[0], "y1"), 36.0f, 0.01f);
  EXPECT_NEAR(Attribute(*segments[0], "x2"), 400.0f, 0.01f);
  EXPECT_NEAR(Attribute(*segments[0], "y2"), 590.0f, 0.01f);
}

TEST(CliSvgPicture, AGestureThatCutNothingStillPicturesItsGuides) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kTriangle);
  // Snap to a neighbouring corner: the shared face is a triangle, so nothing is cut.
  RunResult run =
      RunInProcess({"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj"), "--svg",
                    dir.Path("out.svg"), "--from-vertex", "0", "--to-vertex", "1", "--snap"});
  ASSERT_EQ(run.status, kExitNothingCut) << run.err;
  std::string error;
  std::unique_ptr<XmlElement> svg = ParseXml(ReadText(dir.Path("out.svg")), error);
  ASSERT_TRUE(svg) << error;
  EXPECT_TRUE(svg->WithClass("new-edge").empty());
  EXPECT_TRUE(svg->WithClass("new-vertex").empty());
  std::vector<const XmlElement*> segments = svg->WithClass("guide-segment");
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_NEAR(Attribute(*segments[0], "x1"), 136.0f, 0.01f);
  EXPECT_NEAR(Attribute(*segments[0], "x2"), 664.0f, 0.01f);
}

// Guides are drawn, and named in the legend, in the colours set on them: none is the tool's.
TEST(CliSvgPicture, GuidesAndTheirLegendTakeTheColoursSetOnThem) {
  standin::Document document;
  standin::Object* object = document.AddObject("Tri");
  for (Point3 p : {Point3{0, 0, 0}, Point3{2, 0, 0}, Point3{1, 2, 0}}) object->AddVertex(p);
  object->AddFace({0, 1, 2});
  ViewSetup setup;
  const FramedView view = FrameView(setup, document);
  const MeshSnapshot before = TakeSnapshot(document, view.scene);
  GuideShape point, segment, unset;
  point.color_enabled = segment.color_enabled = 1;
  point.color[1] = point.color[2] = 0.0f;      // red
  segment.color[0] = segment.color[2] = 0.0f;  // green
  point.world_points = {{1, 2, 0}};
  point.faces = {{0}};
  segment.world_points = {{1, 2, 0}, {1, -1, 0}};
  segment.faces = {{0, 1}};
  unset.world_points = {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}};
  unset.faces = {{0, 1, 2}};
  const std::string text =
      DrawCutPicture(before, document, view, {point, segment, unset}, "a", "b");
  std::string error;
  std::unique_ptr<XmlElement> svg = ParseXml(text, error);
  ASSERT_TRUE(svg) << error;
  const struct {
    const char* element_class;
    const char* attribute;
    const char* color;
  } cases[] = {
      {"guide-point", "fill", "#ff0000"},  {"guide-segment", "stroke", "#00ff00"},
      {"guide", "stroke", "#ffffff"},  // the polygon of the guide that set no colour
      {"legend-point", "fill", "#ff0000"}, {"legend-segment", "stroke", "#00ff00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element_class);
    std::vector<const XmlElement*> found = svg->WithClass(c.element_class);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.back()->attributes.at(c.attribute), c.color);
  }
}

TEST(CliSvgPicture, TheXmlCheckRejectsWhatIsNotWellFormed) {
  const char* bad[] = {
      "<svg><g></svg></g>",
      "<svg a=1/>",
      "<svg a=\"1\" a=\"2\"/>",
      "<svg>&nbsp;</svg>",
      "<svg>a & b</svg>",
      "<svg/><svg/>",
      "<svg>",
      "<svg a=\"<\"/>",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(ParseXml(text, error));
  }
  std::string error;
  EXPECT_TRUE(
      ParseXml("<?xml version=\"1.0\"?>\n<svg a='x &amp; y'><!-- c --><g/>t</svg>\n", error))
      << error;
}

}  // namespace
