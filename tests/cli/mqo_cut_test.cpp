// The program on the host's .mqo documents: cut in place of the format, converted to and from
// OBJ, and refused whole when bad.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "cli/options.h"
#include "cli_test_support.h"
#include "mesh_files/mqo_reader.h"
#include "mqo_fixture.h"

namespace {

// Press on tri's apex and drag straight down through the middle of its base, ten pixels a unit
// so that the knife meets the base exactly at (1, 0).
const std::vector<std::string> kThroughTri = {"--from-vertex", "tri:2", "--to-point", "1,-1,0",
                                              "--scale",       "10",    "--center",   "1,1,0"};

// Returns the text from the first from up to, but without, the next to. A missing from leaves
// begin at npos, where the second search finds nothing either, so both failures end in the marker
// and a failed comparison, not in an exception from substr.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t begin = text.find(from);
  const size_t end = text.find(to, begin);
  if (begin == std::string::npos || end == std::string::npos) return "<missing>";
  return text.substr(begin, end - begin);
}

TEST(CliMqoCut, OnlyTheCutObjectChangesAndTheCompanionFileIsLeftAlone) {
  ScratchDir dir;
  const std::string input = FeatureDocument("\r\n");
  WriteText(dir.Path("model.mqo"), input);
  WriteText(dir.Path("model.mqx"), "<MetasequoiaDocument/>\n");
  std::vector<std::string> args = {"cut", dir.Path("model.mqo"), "-o", dir.Path("cut.mqo")};
  args.insert(args.end(), kThroughTri.begin(), kThroughTri.end());
  RunResult run = RunInProcess(args);
  ASSERT_EQ(run.status, kExitCut) << run.err;
  // The knife adds one vertex on the base and makes two faces of one: 24 + 1 vertices and 8 - 1 +
  // 2 faces.
  EXPECT_EQ(run.out.substr(0, run.out.find(';')),
            "cut 1 of 7 objects: 24 -> 25 vertices, 8 -> 9 faces");
  // What the companion holds per vertex (bone weights) is not given to the new vertex: said.
  EXPECT_NE(run.err.find("kerfmark: note: model.mqx beside the document is left as it was: "
                         "whatever it holds per vertex (such as bone weights) is not given to "
                         "the new vertices of 'tri'\n"),
            std::string::npos)
      << run.err;
  const std::string output = ReadText(dir.Path("cut.mqo"));
  // Everything before tri's geometry and everything after tri is as it was: the twins that
  // are hidden and locked lie under the knife too.
  const size_t tri_geometry = input.find("\tvertex 3 {");
  EXPECT_EQ(output.substr(0, tri_geometry), input.substr(0, tri_geometry));
  const size_t after_tri = input.find("Object \"bin\"");
  // Behind tri's grown geometry the offsets no longer agree, so the next object is looked up in
  // each text separately.
  EXPECT_EQ(output.substr(output.find("Object \"bin\"")), input.substr(after_tri));
  // The file lists corners in the reverse of the host's order. New vertex 3 lies halfway along the
  // base: its UV 0.5 1 is midway between 0 1 and 1 1, and its COL 4286578816 (0xFF800080) is
  // midway between 4278190335 (0xFF0000FF) and 4294901760 (0xFFFF0000).
  EXPECT_EQ(Between(output, "\tface 2 {", "}"),
            "\tface 2 {\r\n"
            "\t\t3 V(0 2 3) M(0) UV(0 1 0.5 0 0.5 1) COL(4278190335 4278255360 4286578816) "
            "UID(6)\r\n"
            "\t\t3 V(2 1 3) M(0) UV(0.5 0 1 1 0.5 1) COL(4278255360 4294901760 4286578816) "
            "UID(7)\r\n\t");
  EXPECT_EQ(ReadText(dir.Path("model.mqx")), "<MetasequoiaDocument/>\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"cut.mqo", "model.mqo", "model.mqx"}));
}

// A locked object is neither picked nor cut, and the notes say that it is locked: a press on its
// vertex alone, a --from-vertex of it that picks another object's vertex at the same pixel, a
// knife across its faces only.
//   2 (locked:2 = open:0) on top of the locked triangle, far off to the right
TEST(CliMqoCut, ALockedObjectIsNeitherPickedNorCut) {
  const std::string locked =
      MqoText({"Metasequoia Document", "Format Text Ver 1.0", "Object \"locked\" {", "\tlocking 1",
               "\tvertex 3 {", "\t\t0 0 0", "\t\t2 0 0", "\t\t1 2 0", "\t}", "\tface 1 {",
               "\t\t3 V(2 1 0)", "\t}", "}", "Eof"},
              "\n");
  // Takes off the closing Eof so that more objects can follow; it is put back after them.
  std::string three = locked.substr(0, locked.find("Eof"));
  // Each piece starts inside the quoted name and stops after the last vertex; the loop body
  // supplies what goes before and after. open:0 lies at (1, 2), exactly on locked:2.
  for (const char* object : {"open\" {\n\tvertex 3 {\n\t\t1 2 0\n\t\t3 2 0\n\t\t2 4 0\n",
                             "far\" {\n\tvertex 3 {\n\t\t10 0 0\n\t\t12 0 0\n\t\t11 2 0\n"}) {
    three += std::string("Object \"") + object + "\t}\n\tface 1 {\n\t\t3 V(2 1 0)\n\t}\n}\n";
  }
  three += "Eof\n";
  // In the second case the press lands on locked:2 and open:0 at once and takes open:0, then the
  // knife runs from (1, 2) down to (1, -1) through the locked triangle alone. In the third it
  // starts at (10, 0) and passes x = 1 at a height of about 0.82, inside the locked triangle and
  // below open, whose lowest vertices are at 2.
  const struct Case {
    const std::string* input;
    const char* from;
    const char* to;
    std::vector<std::string> notes;  // after "kerfmark: note: "
  } cases[] = {
      {&locked,
       "2",
       "1,-1,0",
       {"the press at 400,36 is on a vertex of the locked object 'locked' only, and a locked "
        "object is neither picked nor cut"}},
      {&three,
       "locked:2",
       "1,-1,0",
       {"the press picked open:0, not locked:2 of --from-vertex: its object is locked, and the "
        "knife neither picks nor cuts a locked object",
        "nothing was cut: the knife crossed only faces of locked objects, and a locked object is "
        "neither picked nor cut"}},
      {&three,
       "far:0",
       "-1,1,0",
       {"nothing was cut: the knife crossed only faces of locked objects, and a locked object is "
        "neither picked nor cut"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    ScratchDir dir;
    WriteText(dir.Path("in.mqo"), *c.input);
    RunResult run = RunInProcess({"cut", dir.Path("in.mqo"), "-o", dir.Path("out.mqo"),
                                  "--from-vertex", c.from, "--to-point", c.to, "-q"});
    EXPECT_EQ(run.status, kExitNothingCut) << run.err;
    std::vector<std::string> notes;
    // The prefix "kerfmark: note: " is 16 characters long. substr throws on a shorter line, so
    // this counts on run.err holding notes and nothing else.
    for (const std::string& line : Lines(run.err)) notes.push_back(line.substr(16));
    EXPECT_EQ(notes, c.notes);
    // With nothing cut the output is still written, byte for byte the input.
    EXPECT_EQ(ReadText(dir.Path("out.mqo")), *c.input);
  }
}

TEST(CliMqoCut, ConvertingNamesOnceWhatTheOtherFormatCannotHold) {
  // In the third input one corner colour is 16777215, or 0x00FFFFFF: its top byte, the alpha, is 0
  // where the other corners have 255, and that one corner is enough to bring the note.
  const struct Case {
    const char* name;
    const char* input_name;
    std::string input;
    const char* output_name;
    const char* note;  // "" for none
  } cases[] = {
      {"a document to OBJ", "in.mqo", FeatureDocument("\n"), "out.obj",
       "kerfmark: note: OBJ has no place for IncludeXml, Thumbnail, Scene, BackImage, material "
       "settings (shader, dif, amb, vcol), MaterialEx2, Widget, object keys, vertexattr, face ids "
       "(UID), face attribute "
       "CRS, locked objects, Blob; they are not written\n"},
      {"OBJ to a document", "in.obj",
       "mtllib m.mtl\no a\"b\nv 0 0 0\nv 2 0 0\nv 1 2 0\np 1\nf 1 2 3\n", "out.mqo",
       "kerfmark: note: .mqo has no place for one-point faces (p), quotes in names (written as "
       "'); they are not written\n"},
      {"colours that are not opaque, to OBJ", "in.mqo",
       MqoText({"Metasequoia Document", "Format Text Ver 1.0", "Object \"tri\" {", "\tvertex 3 {",
                "\t\t0 0 0", "\t\t2 0 0", "\t\t1 2 0", "\t}", "\tface 1 {",
                "\t\t3 V(2 1 0) COL(4294967295 16777215 4294967295)", "\t}", "}", "Eof"},
               "\n"),
       "out.obj",
       "kerfmark: note: OBJ has no place for colour alpha (COL); they are not written\n"},
      {"a document named otherwise, known by its first line", "in.txt", FeatureDocument("\n"),
       "out.MQO", ""},
      {"a plain document to OBJ", "in.mqo",
       MqoText({"Metasequoia Document", "Format Text Ver 1.0", "Object \"tri\" {", "\tvertex 3 {",
                "\t\t0 0 0", "\t\t2 0 0", "\t\t1 2 0", "\t}", "\tface 1 {", "\t\t3 V(2 1 0)", "\t}",
                "}", "Eof"},
               "\r\n"),
       "out.obj", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteText(dir.Path(c.input_name), c.input);
    std::vector<std::string> args = {"cut",
                                     dir.Path(c.input_name),
                                     "-o",
                                     dir.Path(c.output_name),
                                     "--from-vertex",
                                     "2",
                                     "--to-point",
                                     "1,-1,0",
                                     "-q"};
    RunResult run = RunInProcess(args);
    EXPECT_EQ(run.status, kExitCut) << run.err;
    // The first note is compared whole, from its prefix through its line end. Where there is none
    // the result is empty, as the cases with an empty note expect.
    const size_t report = run.err.find("kerfmark: note: ");
    EXPECT_EQ(report == std::string::npos
                  ? ""
                  : run.err.substr(report, run.err.find('\n', report) + 1 - report),
              c.note);
    const std::string output = ReadText(dir.Path(c.output_name));
    // The format expected follows from the output's name: out.MQO contains no .obj and counts as a
    // document, capitals and all. The bytes written must agree.
    const bool document = std::string(c.output_name).find(".obj") == std::string::npos;
    EXPECT_EQ(StartsLikeMqo(output.data(), output.size()), document);
  }
}

TEST(CliMqoCut, ABadDocumentWritesNothing) {
  const struct Case {
    const char* name;
    std::string input;
    const char* err;
  } cases[] = {
      {"counts disagree",
       MqoText({"Metasequoia Document", "Format Text Ver 1.0", "Object \"a\" {", "\tvertex 2 {",
                "\t\t0 0 0", "\t}", "}", "Eof"},
               "\r\n"),
       ":4: the count 2 disagrees with the 1 vertices given\n"},
      {"per-vertex data the cut cannot extend",
       MqoText({"Metasequoia Document", "Format Text Ver 1.0", "Object \"tri\" {",
                "@BVERTEX 0 0 0  2 0 0  1 2 0", "\tvertexattr {", "\t\tweit {", "\t\t\t0 0.5",
                "\t\t}", "\t}", "\tface 1 {", "\t\t3 V(2 1 0)", "\t}", "}", "Eof"},
               "\n"),
       "out.mqo: object 'tri' holds per-vertex data (vertexattr weit) that cannot be given to the "
       "cut's new vertices\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteText(dir.Path("in.mqo"), c.input);
    RunResult run = RunInProcess({"cut", dir.Path("in.mqo"), "-o", dir.Path("out.mqo"),
                                  "--from-vertex", "2", "--to-point", "1,-1,0", "-q"});
    EXPECT_EQ(run.status, kExitError);
    EXPECT_EQ(run.out, "");
    // The scratch directory's path stands before this text, so only the end of the message is
    // compared. The first line end must also be the last character, which holds the message to one
    // line.
    const std::string suffix = c.err;
    EXPECT_TRUE(run.err.size() > suffix.size() &&
                run.err.compare(run.err.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                run.err.find('\n') == run.err.size() - 1)
        << run.err;
    // No output is left behind, not even a partial or temporary one.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.mqo"}));
  }
}

TEST(CliMqoCut, OnlyARegularFileIsRead) {
  ScratchDir dir;
  // Opening a FIFO for reading normally blocks until a writer opens it, and here none does:
  // without a check of the file's kind the run would hang, not fail.
  ASSERT_EQ(mkfifo(dir.Path("in.mqo").c_str(), 0600), 0);
  RunResult run = RunInProcess({"cut", dir.Path("in.mqo"), "-o", dir.Path("out.mqo"),
                                "--from-vertex", "0", "--to-vertex", "1"});
  EXPECT_EQ(run.status, kExitError);
  EXPECT_EQ(run.err, "kerfmark: " + dir.Path("in.mqo") + ": cannot read: not a regular file\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.mqo"}));
}

}  // namespace

// A document with a byte order mark, or with CR alone ending its lines, is read and cut as the
// same document with LF: the output is the LF one's, its mark and line ends as the input had them.
TEST(CliMqoCut, AByteOrderMarkAndCrLineEndsAreRead) {
  // Each call has its own scratch directory, so no output can come from an earlier call. The
  // status is checked with EXPECT because ASSERT returns without a value, which a lambda returning
  // a string cannot do.
  auto cut = [](const std::string& input) {
    ScratchDir dir;
    WriteText(dir.Path("in.mqo"), input);
    RunResult run = RunInProcess({"cut", dir.Path("in.mqo"), "-o", dir.Path("out.mqo"),
                                  "--from-vertex", "2", "--to-point", "1,-1,0", "-q"});
    EXPECT_EQ(run.status, kExitCut) << run.err;
    return ReadText(dir.Path("out.mqo"));
  };
  const std::string lf = cut(FeatureDocument("\n"));
  // If lf were empty, cr would be empty too, and a CR document that gave no output would pass.
  ASSERT_NE(lf, "");
  const std::string bom = "\xEF\xBB\xBF";
  std::string cr = lf;
  // This runs over the raw bytes of the binary vertices as well, so the expected text is right
  // only while none of them is 0x0A.
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  EXPECT_EQ(cut(bom + FeatureDocument("\n")), bom + lf);
  EXPECT_EQ(cut(FeatureDocument("\r")), cr);
  EXPECT_EQ(cut(bom + FeatureDocument("\r")), bom + cr);
}
