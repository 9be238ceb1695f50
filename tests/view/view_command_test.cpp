/*
 * Feeds RunView bad command lines and compares the exit code, the whole error text and the empty
 * normal output. The arguments begin with the subcommand's own name. The test creates none of the
 * meshes or plug-ins it names, so each message has to come from checking the arguments.
 */
#include "view/view_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/options.h"

namespace {

TEST(ViewCommand, BadOptionsAreUsageErrorsAndStartNothing) {
  struct Case {
    std::vector<std::string> args;
    // The first line of the error output. A repeated option is named as it was spelled the second
    // time: `-o` then `--output` reports `--output`, and `--output=` then `-o` reports `-o`.
    const char* error;
  } cases[] = {
      {{"view", "a.obj", "-o", "x.obj", "--output", "y.obj"}, "kerfmark: --output given twice\n"},
      {{"view", "a.obj", "--port", "1", "--port", "2"}, "kerfmark: --port given twice\n"},
      {{"view", "a.obj", "--host", "::1", "--host", "127.0.0.1"}, "kerfmark: --host given twice\n"},
      {{"view", "a.obj", "--plugin", "p.so", "--plugin", "q.so"},
       "kerfmark: --plugin given twice\n"},
      {{"view", "a.obj", "--port", "65536"}, "kerfmark: --port: '65536' is not a port number\n"},
      {{"view", "a.obj", "--port", "8x"}, "kerfmark: --port: '8x' is not a port number\n"},
      {{"view", "a.obj", "b.obj"}, "kerfmark: more than one mesh given: 'b.obj'\n"},
      // Both spellings of a value, as for `kerfmark cut`.
      {{"view", "a.obj", "--port=70000"}, "kerfmark: --port: '70000' is not a port number\n"},
      {{"view", "a.obj", "--port=1", "--port", "2"}, "kerfmark: --port given twice\n"},
      {{"view", "a.obj", "--output=x.obj", "-o", "y.obj"}, "kerfmark: -o given twice\n"},
      {{"view", "a.obj", "--open=yes"}, "kerfmark: option '--open' takes no value\n"},
      {{"view", "a.obj", "--plugin", ""},
       "kerfmark: empty plug-in path (leave --plugin out for the default)\n"},
      {{"view", "a.obj", "--port"}, "kerfmark: option '--port' needs a value\n"},
      {{"view"}, "kerfmark: view needs a mesh: kerfmark view MESH.obj\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::ostringstream out, err;
    EXPECT_EQ(RunView(c.args, out, err), kExitUsage);
    // Compared whole, so a second complaint or a missing hint fails as well.
    EXPECT_EQ(err.str(), std::string(c.error) + "Try 'kerfmark view --help'.\n");
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
