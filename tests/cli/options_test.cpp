// The command line: what each form asks for, and what is refused.
#include "cli/options.h"

#include <gtest/gtest.h>

namespace {

// Checks how ParseCommandLine turns a list of words, the command first and no program name, into a
// ParsedCommand: a kind, plus the options of a cut or the error text of a refusal. Args builds the
// owned strings that the parser is given from literals. The first two tests read one cut command
// each, one with nearly everything set and one with little, and look at the fields. The last two
// run tables of command lines, comparing the kind and, for refusals, part of the message.
std::vector<std::string> Args(std::initializer_list<const char*> words) {
  return std::vector<std::string>(words.begin(), words.end());
}

// Mixes both ways of giving a value, as the next word and after an equals sign, with flags that
// take none. The input path is the one word that belongs to no option.
TEST(CliOptions, AFullCutCommandIsReadIntoItsFields) {
  ParsedCommand parsed = ParseCommandLine(Args({"cut",        "in.obj",         "--output=out.obj",
                                                "--view",     "top-front-left", "--perspective",
                                                "--size",     "640x480",        "--from-vertex",
                                                "Lid:Box:3",  "--via",          "10,-20",
                                                "--via=+5,6", "--to",           "300,200",
                                                "--shift",    "--snap",         "--current",
                                                "Lid",        "--current-only", "--svg",
                                                "pic.svg",    "--plugin",       "/p/kerfmark.so",
                                                "--scale",    "25.5",           "--center",
                                                "1,-2,3.5"}));
  // ASSERT leaves the test on any other kind, so the fields below are read only from an accepted
  // command; the parser's error is printed to show why it was refused.
  ASSERT_EQ(parsed.kind, CommandKind::kCut) << parsed.error;
  const CutOptions& o = parsed.options;
  EXPECT_EQ(o.input_path, "in.obj");
  EXPECT_EQ(o.output_path, "out.obj");
  EXPECT_EQ(o.svg_path, "pic.svg");
  EXPECT_EQ(o.plugin_path, "/p/kerfmark.so");
  EXPECT_TRUE(o.view.perspective);
  EXPECT_EQ(o.view.axis_count, 3);
  // The direction is the sum of the named sides, not scaled to unit length: top gives +y, front +z
  // and left -x, so top-front-left is (-1, 1, 1).
  EXPECT_EQ(o.view.toward_eye.x, -1.0f);
  EXPECT_EQ(o.view.toward_eye.y, 1.0f);
  EXPECT_EQ(o.view.toward_eye.z, 1.0f);
  EXPECT_EQ(o.view.width, 640);
  EXPECT_EQ(o.view.height, 480);
  EXPECT_TRUE(o.view.has_scale);
  // Exact comparison works for 25.5, as for 3.5 below, because both have exact binary forms.
  EXPECT_EQ(o.view.scale, 25.5f);
  EXPECT_TRUE(o.view.has_center);
  EXPECT_EQ(o.view.center.z, 3.5f);
  // The object part ends at the last colon, so names may hold colons.
  EXPECT_TRUE(o.gesture.from.is_vertex);
  EXPECT_EQ(o.gesture.from.object, "Lid:Box");
  EXPECT_EQ(o.gesture.from.vertex, 3);
  // Each --via adds a point, in command-line order. The size is asserted first because the next
  // lines index the list. The two values also show that a minus sign (-20) and a single plus sign
  // (+5) are accepted.
  ASSERT_EQ(o.gesture.via.size(), 2u);
  EXPECT_EQ(o.gesture.via[0].y, -20);
  EXPECT_EQ(o.gesture.via[1].x, 5);
  EXPECT_FALSE(o.gesture.to.is_vertex);
  EXPECT_EQ(o.gesture.to.pixel.x, 300);
  EXPECT_TRUE(o.gesture.shift);
  EXPECT_TRUE(o.gesture.snap);
  EXPECT_EQ(o.current, "Lid");
  EXPECT_TRUE(o.current_only);
}

TEST(CliOptions, DefaultsAreAFramedFrontViewOf800By600) {
  // Here the input path stands between options and the output uses the short -o, so neither
  // position nor spelling may matter.
  ParsedCommand parsed = ParseCommandLine(
      Args({"cut", "-o", "out.obj", "--from", "1,2", "in.obj", "--to-vertex", "7"}));
  ASSERT_EQ(parsed.kind, CommandKind::kCut) << parsed.error;
  const CutOptions& o = parsed.options;
  EXPECT_EQ(o.input_path, "in.obj");
  EXPECT_EQ(o.view.single, standin::ViewDirection::kFront);
  EXPECT_EQ(o.view.axis_count, 1);
  EXPECT_FALSE(o.view.perspective);
  EXPECT_EQ(o.view.width, 800);
  EXPECT_EQ(o.view.height, 600);
  EXPECT_FALSE(o.view.has_scale);
  EXPECT_FALSE(o.view.has_center);
  EXPECT_TRUE(o.gesture.to.is_vertex);
  // The bare index 7 has no colon, so no object is named and the name stays empty.
  EXPECT_EQ(o.gesture.to.object, "");
  EXPECT_FALSE(o.gesture.shift || o.gesture.snap || o.current_only);
  EXPECT_TRUE(o.svg_path.empty() && o.plugin_path.empty() && o.current.empty());
}

// The rows with cut would be refused without their last word: one has an unknown option, the other
// no output or gesture. An error met earlier must therefore not end the search for --help or
// --version.
TEST(CliOptions, HelpAndVersionWinOverEverythingElse) {
  struct Case {
    std::vector<std::string> args;
    CommandKind kind;
  } cases[] = {
      {Args({"--help"}), CommandKind::kHelp},
      {Args({"-h"}), CommandKind::kHelp},
      {Args({"help"}), CommandKind::kHelp},
      {Args({"cut", "--bogus", "--help"}), CommandKind::kHelp},
      {Args({"--version"}), CommandKind::kVersion},
      {Args({"cut", "x.obj", "--version"}), CommandKind::kVersion},
  };
  for (const Case& c : cases) {
    // The last word is the one that decides each case, and no list is empty, so back() is valid.
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(ParseCommandLine(c.args).kind, c.kind);
  }
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the version itself open.
  EXPECT_EQ(std::string(VersionText()).rfind("kerfmark ", 0), 0u);
}

TEST(CliOptions, MistakesAreUsageErrorsThatSayWhat) {
  // A command complete but for its gesture, so a row that uses it needs to add only the points and
  // the mistake under test.
  const std::vector<std::string> base = {"cut", "in.obj", "-o", "out.obj"};
  struct Case {
    std::vector<std::string> extra;
    // False where the row is the whole command line, as it must be to leave out the command, the
    // input or the output.
    bool with_base;
    // A part of the expected error, not all of it; the offending value is checked only in rows
    // that quote it.
    const char* message;
  } cases[] = {
      {{}, false, "no command given"},
      {{"slice"}, false, "unknown command 'slice'"},
      {{"--frob"}, false, "unknown option '--frob'"},
      {{"cut", "-o", "out.obj", "--from", "1,1", "--to", "2,2"}, false, "no input mesh given"},
      {{"cut", "in.obj", "--from", "1,1", "--to", "2,2"}, false, "no output given"},
      {{"--to", "2,2"}, true, "no press point given"},
      {{"--from", "1,1"}, true, "no end point given"},
      {{"--from", "1,1", "--to", "2,2", "other.obj"}, true, "more than one input file"},
      {{"--from", "1,1", "--from-vertex", "2", "--to", "2,2"}, true, "from point is given twice"},
      {{"--from", "1;1", "--to", "2,2"}, true, "bad --from '1;1'"},
      {{"--from", "1,1", "--to", "2,2.5"}, true, "bad --to"},
      {{"--from", "+-1,1", "--to", "2,2"}, true, "bad --from '+-1,1'"},
      {{"--from", "1,1", "--to", "2,2", "--center", "+-1,0,0"}, true, "bad --center"},
      {{"--from", "1,1", "--to", "2,2", "--svg", "out.obj"}, true, "are both 'out.obj'"},
      {{"--from", "1,1", "--via", "x,2", "--to", "2,2"}, true, "bad --via"},
      {{"--from-vertex", "Box:", "--to", "2,2"}, true, "bad --from-vertex 'Box:'"},
      {{"--from-vertex", "-1", "--to", "2,2"}, true, "bad --from-vertex"},
      {{"--from", "1,1", "--to-vertex", ":3"}, true, "bad --to-vertex"},
      {{"--from", "1,1", "--to", "2,2", "--view", "sideways"}, true, "unknown view 'sideways'"},
      {{"--from", "1,1", "--to", "2,2", "--view", "top", "--view", "top"},
       true,
       "--view given twice"},
      {{"--from", "1,1", "--to", "2,2", "--size", "8x8"}, true, "bad --size '8x8'"},
      {{"--from", "1,1", "--to", "2,2", "--size", "800x"}, true, "bad --size"},
      {{"--from", "1,1", "--to", "2,2", "--scale", "-3"}, true, "bad --scale"},
      {{"--from", "1,1", "--to", "2,2", "--center", "1,2"}, true, "bad --center"},
      {{"--from", "1,1", "--to", "2,2", "--toward", "1,2"}, true, "bad --toward"},
      {{"--from", "1,1", "--to", "2,2", "--toward", "0,-2,0"}, true, "looks straight up or down"},
      {{"--from", "1,1", "--to", "2,2", "--svg"}, true, "option '--svg' needs a value"},
      {{"--from", "1,1", "--to", "2,2", "--snap=yes"}, true, "option '--snap' takes no value"},
      {{"--from", "1,1", "--to", "2,2", "--shift=yes"}, true, "option '--shift' takes no value"},
      {{"--from", "1,1", "--to", "2,2", "--weld="}, true, "option '--weld' takes no value"},
      {{"--from", "1,1", "--to", "2,2", "--plugin", ""}, true, "empty plug-in path"},
      {{"--from", "1,1", "--to", "2,2", "--plugin="}, true, "empty plug-in path"},
      {{"--from", "1,1", "--to", "2,2", "-o"}, true, "option '-o' needs a value"},
      {{"--from", "1,1", "--to", "2,2", "--threads", "0"}, true, "bad --threads '0'"},
      {{"--from", "1,1", "--to", "2,2", "--threads", "1025"}, true, "bad --threads '1025'"},
      {{"--from", "1,1", "--to", "2,2", "--threads", "two"}, true, "bad --threads 'two'"},
      {{"--from", "1,1", "--to", "2,2", "--threads", "2", "--threads", "2"},
       true,
       "--threads given twice"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.with_base ? base : std::vector<std::string>();
    // The row's words go last, so a closing -o or --svg really has no word after it, and other.obj
    // comes as the second input after in.obj.
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    SCOPED_TRACE(c.message);
    ParsedCommand parsed = ParseCommandLine(args);
    // EXPECT lets the message check and the remaining rows run even when this one fails.
    EXPECT_EQ(parsed.kind, CommandKind::kUsageError);
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
  }
}

}  // namespace
