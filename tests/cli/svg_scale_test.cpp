// The picture at a hundred thousand faces, of any size, stays small and shows the cut; any name
// gives well-formed XML.
#include <gtest/gtest.h>

#include <cmath>

#include "cli/options.h"
#include "cli_test_support.h"
#include "mini_xml.h"

namespace {

std::string Grid(int n) {
  std::string text = "o Grid\n";
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      text += "v " + std::to_string(static_cast<float>(i) / n) + " " +
              std::to_string(static_cast<float>(j) / n) + " 0 " + (i % 2 ? "1 0.5 0" : "0 0.5 1") +
              "\n";
    }
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i + 1;
      text += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
              std::to_string(a + n + 2) + " " + std::to_string(a + n + 1) + "\n";
    }
  }
  return text;
}

TEST(CliSvgScale, AHundredThousandFacesStayUnderTenMegabytesWithACloseUp) {
  ScratchDir dir;
  const int n = 316;
  WriteText(dir.Path("grid.obj"), Grid(n));
  const int row = n / 2;
  RunResult run = RunInProcess({"cut", dir.Path("grid.obj"), "-o", dir.Path("out.obj"), "--svg",
                                dir.Path("out.svg"), "--from-vertex", std::to_string(row * (n + 1)),
                                "--to-point", "1.002," + std::to_string((row + 8.0) / n) + ",0"});
  ASSERT_EQ(run.status, kExitCut) << run.err;
  const std::string picture = ReadText(dir.Path("out.svg"));
  EXPECT_LT(picture.size(), 10u * 1000 * 1000);
  std::string error;
  std::unique_ptr<XmlElement> svg = ParseXml(picture, error);
  ASSERT_TRUE(svg) << error;
  // Sub-pixel faces are merged fills, not a hundred thousand outlines.
  EXPECT_FALSE(svg->WithClass("merged").empty());
  EXPECT_LT(svg->WithClass("face").size(), 1000u);
  // The close-up shows the new vertices and edges, and the plug-in's knife.
  std::vector<const XmlElement*> close_up = svg->WithClass("closeup");
  ASSERT_EQ(close_up.size(), 1u);
  EXPECT_FALSE(close_up[0]->WithClass("new-vertex").empty());
  EXPECT_FALSE(close_up[0]->WithClass("new-edge").empty());
  EXPECT_EQ(close_up[0]->WithClass("guide-segment").size(), 1u);
  EXPECT_FALSE(close_up[0]->WithClass("face").empty());  // large enough there to be drawn whole
}

// A torus of 1.26 * 10^5 faces a few pixels each, most behind others: no more faces drawn one by
// one than the picture can show apart, the rest merged, a few megabytes in all. The knife leaves
// the row of vertices at y = 0, along which it would cut nothing.
TEST(CliSvgScale, ADenseModelOfFacesLargerThanAPixelStaysAFewMegabytes) {
  const int around = 420, across = 300;
  std::string text = "o Torus\n";
  for (int i = 0; i < around; ++i) {
    const double a = 2 * M_PI * i / around;
    for (int j = 0; j < across; ++j) {
      const double b = 2 * M_PI * j / across, ring = 2.0 + 0.7 * std::cos(b);
      text += "v " + std::to_string(ring * std::cos(a)) + " " + std::to_string(ring * std::sin(a)) +
              " " + std::to_string(0.7 * std::sin(b)) + "\n";
    }
  }
  auto index = [&](int i, int j) { return std::to_string((i % around) * across + j % across + 1); };
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < across; ++j) {
      text += "f " + index(i, j) + " " + index(i + 1, j) + " " + index(i + 1, j + 1) + " " +
              index(i, j + 1) + "\n";
    }
  }
  ScratchDir dir;
  WriteText(dir.Path("torus.obj"), text);
  RunResult run =
      RunInProcess({"cut", dir.Path("torus.obj"), "-o", dir.Path("out.obj"), "--svg",
                    dir.Path("out.svg"), "--from-vertex", "0", "--to-point", "0,0.3,0"});
  ASSERT_EQ(run.status, kExitCut) << run.err;
  const std::string picture = ReadText(dir.Path("out.svg"));
  EXPECT_LT(picture.size(), 5u * 1000 * 1000);
  std::string error;
  std::unique_ptr<XmlElement> svg = ParseXml(picture, error);
  ASSERT_TRUE(svg) << error;
  EXPECT_FALSE(svg->WithClass("merged").empty());
  EXPECT_FALSE(svg->WithClass("new-edge").empty());
}

// Lines and points are bound as faces are: a dense wire grid, one long polyline and a cloud of
// points each give a small picture, their pieces merged into cells.
TEST(CliSvgScale, DenseLinesAndPointsStaySmall) {
  const int n = 300;
  std::string vertices = "o Wire\n";
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      vertices += "v " + std::to_string(static_cast<float>(i) / n) + " " +
                  std::to_string(static_cast<float>(j) / n) + " 0\n";
    }
  }
  auto index = [n](int i, int j) { return " " + std::to_string(j * (n + 1) + i + 1); };
  std::string grid = vertices, polyline = vertices + "l", cloud = vertices + "p";
  for (int j = 0; j <= n; ++j) {
    std::string row = "l", column = "l";
    for (int i = 0; i <= n; ++i) row += index(i, j), column += index(j, i);
    grid += row + "\n" + column + "\n";
    for (int i = 0; i <= n; ++i) polyline += index(j % 2 ? n - i : i, j);
  }
  for (int v = 1; v <= (n + 1) * (n + 1); ++v) cloud += " " + std::to_string(v);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {{"wire grid", grid}, {"one polyline", polyline + "\n"}, {"points", cloud + "\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteText(dir.Path("in.obj"), c.text);
    RunResult run = RunInProcess({"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj"), "--svg",
                                  dir.Path("out.svg"), "--from", "100,300", "--to", "700,310"});
    ASSERT_NE(run.status, kExitError) << run.err;
    const std::string picture = ReadText(dir.Path("out.svg"));
    EXPECT_LT(picture.size(), 1000u * 1000);
    std::string error;
    std::unique_ptr<XmlElement> svg = ParseXml(picture, error);
    ASSERT_TRUE(svg) << error;
    EXPECT_FALSE(svg->WithClass("merged").empty());
    EXPECT_LT(svg->WithClass("face-line").size() + svg->WithClass("face-point").size(), 1000u);
  }
}

TEST(CliSvgScale, NamesThatAreNotUtf8StillGiveWellFormedXml) {
  ScratchDir dir;
  // A Latin-1 name, a lone continuation byte, an over-long encoding, and a hidden one.
  WriteText(dir.Path("in.obj"),
            "o Caf\xE9 \x80 \xC0\xAF\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n"
            "o Hid\xFF\n# kerfmark: hidden\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 4 5 6\n");
  RunResult run = RunInProcess({"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj"), "--svg",
                                dir.Path("out.svg"), "--from-vertex", "2", "--to", "400,590"});
  ASSERT_NE(run.status, kExitError) << run.err;
  const std::string picture = ReadText(dir.Path("out.svg"));
  std::string error;
  ASSERT_TRUE(ParseXml(picture, error)) << error;
  EXPECT_NE(picture.find("Hid\xEF\xBF\xBD"), std::string::npos);  // U+FFFD in its place
}

}  // namespace
