/*
 * Runs the `view` command in-process with bad options or a bad token in the environment. Each run
 * must return kExitUsage and write one exact message, followed by the help hint, to the error
 * stream. RunView takes its arguments and both streams as parameters, so no process has to be
 * started.
 */
#include "view/view_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>

#include "knife_session/exit_status.h"

namespace {

TEST(ViewCommand, BadOptionsAreUsageErrorsAndStartNothing) {
  struct Case {
    std::vector<std::string> args;
    // Only the first line of the message; the loop adds the help hint. A repeated option is named
    // as it was spelled the second time: `--output=x.obj -o y.obj` complains of -o. The token
    // ending in "/" is 32 long, so its character is what gets it refused.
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
      {{"view", "a.obj", "--token", "short"},
       "kerfmark: --token: 5 characters; a token has 32 to 256\n"},
      {{"view", "a.obj", "--token", std::string(31, 'a') + "/"},
       "kerfmark: --token: a token has only letters, digits and - . _ ~\n"},
      {{"view", "a.obj", "--token", std::string(32, 'a'), "--token", std::string(32, 'b')},
       "kerfmark: --token given twice\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::ostringstream out, err;
    // No test here creates a.obj, so the usage error has to come before the mesh is opened.
    EXPECT_EQ(RunView(c.args, out, err), kExitUsage);
    EXPECT_EQ(err.str(), std::string(c.error) + "Try 'kerfmark view --help'.\n");
    EXPECT_EQ(out.str(), "");
  }
}

// The token from the environment is held to the same rules, named by its variable.
TEST(ViewCommand, ATokenFromTheEnvironmentIsCheckedAlike) {
  // The value breaks both rules, with its spaces and its 24 characters; the message expected below
  // shows that length is judged first.
  setenv("KERFMARK_VIEW_TOKEN", "with space and too short", 1);
  std::ostringstream out, err;
  EXPECT_EQ(RunView({"view", "a.obj"}, out, err), kExitUsage);
  EXPECT_EQ(err.str(),
            "kerfmark: KERFMARK_VIEW_TOKEN: 24 characters; a token has 32 to 256\n"
            "Try 'kerfmark view --help'.\n");
  // The environment belongs to the whole process, so a value left behind would reach later tests.
  unsetenv("KERFMARK_VIEW_TOKEN");
}

}  // namespace
