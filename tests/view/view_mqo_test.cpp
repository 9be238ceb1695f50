// The view on a .mqo document: it opens, the knife cuts it, Save writes it back changed only
// where cut, and an undone cut saves the document as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cut_command.h"
#include "cli/options.h"
#include "host/session.h"
#include "view/view_routes.h"
#include "view/view_session.h"

namespace {

// A triangle, and a locked twin of it that the knife must leave alone.
//        2
//       /:\      the knife: from 2 straight down (:)
//      0-:-1
constexpr const char* kDocument =
    "Metasequoia Document\r\nFormat Text Ver 1.0\r\nScene {\r\n\tpos 0 0 1500\r\n}\r\n"
    "Material 1 {\r\n\t\"red\" col(1.000 0.000 0.000 1.000)\r\n}\r\n"
    "Object \"tri\" {\r\n\tvertex 3 {\r\n\t\t0.0000 0.0000 0.0000\r\n\t\t2.0000 0.0000 0.0000\r\n"
    "\t\t1.0000 2.0000 0.0000\r\n\t}\r\n\tface 1 {\r\n\t\t3 V(2 1 0) M(0)\r\n\t}\r\n}\r\n"
    "Object \"twin\" {\r\n\tlocking 1\r\n\tvertex 3 {\r\n\t\t0 0 0\r\n\t\t2 0 0\r\n\t\t1 2 0\r\n"
    "\t}\r\n\tface 1 {\r\n\t\t3 V(2 1 0) M(0)\r\n\t}\r\n}\r\nEof\r\n";

// Read in binary so that the CRLF line ends survive for the byte-for-byte comparisons. A file that
// cannot be opened gives an empty string.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ViewMqo, TheCutIsSavedAsADocumentAndAnUndoneCutSavesItAsItWas) {
  // A writable array, because mkdtemp puts the name it made in place of the X's.
  char scratch[] = "/tmp/kerfmark-view-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string dir = scratch;
  std::ofstream(dir + "/model.mqo", std::ios::binary) << kDocument;
  ViewSession session;
  ViewFiles files;
  files.input_path = dir + "/model.mqo";
  files.output_path = dir + "/saved.mqo";
  std::string error;
  ASSERT_TRUE(session.Load(files, error)) << error;
  // Built from the input's name, not from the output path saved.mqo.
  EXPECT_EQ(session.DownloadName(), "model-cut.mqo");

  Point3 apex{};
  // Vertex 2 of object 0 is the triangle's apex. Its rounded pixel is where the knife is pressed,
  // so the cut starts on that vertex.
  ASSERT_TRUE(session.ProjectVertex("a", 0, 2, apex));
  const int32_t x = static_cast<int32_t>(std::lround(apex.x));
  const int32_t y = static_cast<int32_t>(std::lround(apex.y));
  int64_t sequence = 0;
  for (const char* kind : {"move", "press", "drag", "release"}) {
    // The button counts as held for press and drag, and is already up in the release event.
    const int32_t buttons =
        std::string(kind) == "press" || std::string(kind) == "drag" ? standin::kLeftButton : 0;
    // Move and press stay on the apex; drag and release keep its x and go down to 590, below the
    // base, so the knife crosses the whole triangle.
    const int32_t to_y = std::string(kind) == "drag" || std::string(kind) == "release" ? 590 : y;
    // The number must rise with each event, as a repeated one is refused with 409.
    EXPECT_EQ(session.Pointer(PagePointer{kind, x, to_y, buttons, "a", ++sequence}).status, 200);
  }
  EXPECT_EQ(session.Save("a").status, 200);
  const std::string saved = Contents(dir + "/saved.mqo");
  const std::string input = kDocument;
  const size_t twin = input.find("Object \"twin\"");
  // The twin has the same coordinates as the cut triangle, so the knife passes over it too; only
  // its lock keeps these bytes as they were.
  EXPECT_EQ(saved.substr(saved.find("Object \"twin\"")), input.substr(twin));
  // The cut from the apex to the base splits the one triangle in two.
  EXPECT_NE(saved.find("\tface 2 {\r\n"), std::string::npos) << saved;
  EXPECT_EQ(session.ObjText(), saved);

  EXPECT_EQ(session.Undo("a").status, 200);
  EXPECT_EQ(session.Save("a").status, 200);
  // The second Save replaces the cut file, and the whole document must match, not just the faces.
  EXPECT_EQ(Contents(dir + "/saved.mqo"), input);
  session.Close();
  std::filesystem::remove_all(dir);
}

// Saved as OBJ, the document's material looks go to a library beside it, as `kerfmark cut` writes
// them: both files the same to the byte.
TEST(ViewMqo, SavedAsObjItsMaterialsGoToALibraryAsTheCommandWritesThem) {
  char scratch[] = "/tmp/kerfmark-view-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string dir = scratch;
  std::ofstream(dir + "/model.mqo", std::ios::binary) << kDocument;
  std::filesystem::create_directory(dir + "/page");
  std::filesystem::create_directory(dir + "/cli");
  ViewSession session;
  ViewFiles files;
  files.input_path = dir + "/model.mqo";
  files.output_path = dir + "/page/out.obj";
  std::string error;
  ASSERT_TRUE(session.Load(files, error)) << error;
  EXPECT_EQ(session.Save("a").status, 200);
  EXPECT_NE(session.State("a")["status"].dump().find("saved " + dir + "/page/out.obj and " + dir +
                                                     "/page/out.mtl"),
            std::string::npos);
  session.Close();

  std::ostringstream out, err;
  EXPECT_EQ(RunKerfmark({"cut", dir + "/model.mqo", "-o", dir + "/cli/out.obj", "--from", "0,0",
                         "--to", "5,5", "-q"},
                        out, err),
            kExitNothingCut)
      << err.str();
  for (const char* name : {"out.obj", "out.mtl"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Contents(dir + "/page/" + name), Contents(dir + "/cli/" + name));
  }
  EXPECT_NE(Contents(dir + "/page/out.mtl").find("newmtl red\nKd 1 0 0\n"), std::string::npos)
      << Contents(dir + "/page/out.mtl");
  std::filesystem::remove_all(dir);
}

// Names are the file's bytes, most often Shift-JIS: the page still gets its state, with each
// byte that is not UTF-8 as U+FFFD.
// A document's names are Shift-JIS unless it says otherwise: the page shows them as text; bytes
// that are no text in it either still reach the page, as U+FFFD. The download keeps the bytes.
TEST(ViewMqo, ANameThatIsNotUtf8StillReachesThePage) {
  char scratch[] = "/tmp/kerfmark-view-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string dir = scratch;
  std::string document = kDocument;
  document.replace(document.find("\"tri\""), 5, "\"\x83\x65\"");
  document.replace(document.find("\"twin\""), 6, "\"\xFF\xFE\"");
  std::ofstream(dir + "/model.mqo", std::ios::binary) << document;
  ViewSession session;
  ViewFiles files;
  files.input_path = dir + "/model.mqo";
  std::string error;
  ASSERT_TRUE(session.Load(files, error)) << error;
  const std::string token(32, 't');
  ViewRoutes routes(session, {"127.0.0.1:8000"}, SecretForPort(token, 8000));
  HttpRequest request;
  request.headers.method = "GET";
  request.headers.host = "127.0.0.1:8000";
  request.authorization = "Bearer " + token;
  request.target = "/api/state";
  const HttpAnswer answer = routes.Answer(request);
  EXPECT_EQ(answer.status, 200) << answer.body;
  request.target = "/api/obj";
  const HttpAnswer download = routes.Answer(request);
  EXPECT_EQ(download.Body(), document);
  EXPECT_EQ(download.content_type, "application/octet-stream");
  EXPECT_NE(answer.body.find("\"name\":\"\xE3\x83\x86\""), std::string::npos) << answer.body;
  EXPECT_NE(answer.body.find("\"name\":\"\xEF\xBF\xBD\xEF\xBF\xBD\""), std::string::npos)
      << answer.body;
  session.Close();
  std::filesystem::remove_all(dir);
}

}  // namespace
