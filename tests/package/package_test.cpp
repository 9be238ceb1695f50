// The release package as a user unpacks it: the fixture unpacks the zip into package_unpacked/
// beside this program, and everything here reads or loads the files from there, never the
// build tree's.
#include <stdint.h>
#include <stdio.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <bcrypt.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "host/session.h"
#include "tests/tool/tool_fixture.h"

namespace {

const char kVersion[] = KERFMARK_PROJECT_VERSION;

std::string Unpacked(const std::string& name) {
  return standin::BesideExecutable("package_unpacked\\" + name);
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char buffer[65536];
  size_t got;
  while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, got);
  fclose(file);
  return bytes;
}

// Lower-case hex SHA-256, by the system's own implementation; empty when it fails.
std::string Sha256(const std::string& bytes) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  unsigned char digest[32];
  bool ok = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
            BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0 &&
            BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                           static_cast<ULONG>(bytes.size()), 0) == 0 &&
            BCryptFinishHash(hash, digest, sizeof(digest), 0) == 0;
  if (hash != nullptr) BCryptDestroyHash(hash);
  if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!ok) return std::string();
  std::string hex;
  for (unsigned char byte : digest) {
    char two[3];
    snprintf(two, sizeof(two), "%02x", byte);
    hex += two;
  }
  return hex;
}

// Words separated by single spaces, so that text wrapped anywhere still matches.
std::string Words(const std::string& text) {
  std::string words;
  for (char c : text) {
    const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!space) {
      words += c;
    } else if (!words.empty() && words.back() != ' ') {
      words += ' ';
    }
  }
  return words;
}

// Path in one spelling: backslashes, lower case.
std::string Normalised(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  std::transform(path.begin(), path.end(), path.begin(),
                 [](char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); });
  return path;
}

TEST(PackageFiles, AreTheDllTheDocumentsAndTheChecksumsOfThemAll) {
  std::set<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(Unpacked("*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE) << Unpacked("*");
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.insert(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  EXPECT_EQ(names, (std::set<std::string>{"CHANGES.md", "INSTALL.txt", "LICENSE", "SHA256SUMS",
                                          "kerfmark.dll"}));

  // The format `sha256sum -c` reads, one line per other file, in name order.
  std::string expected;
  for (const std::string name : {"CHANGES.md", "INSTALL.txt", "LICENSE", "kerfmark.dll"}) {
    const std::string bytes = ReadFile(Unpacked(name));
    EXPECT_FALSE(bytes.empty()) << name;
    expected += Sha256(bytes) + "  " + name + "\n";
  }
  EXPECT_EQ(ReadFile(Unpacked("SHA256SUMS")), expected);
}

TEST(PackageFiles, LicenceIsMitForTheKerfmarkDevelopers) {
  const std::string licence = ReadFile(Unpacked("LICENSE"));
  EXPECT_EQ(licence.rfind("MIT License\n", 0), 0u);
  EXPECT_NE(licence.find("Copyright (c) 2026 The Kerfmark developers\n"), std::string::npos);
}

TEST(PackageVersion, ChangesBeginWithTheProjectVersion) {
  const std::string changes = ReadFile(Unpacked("CHANGES.md"));
  const size_t heading = changes.find("\n## ");
  ASSERT_NE(heading, std::string::npos);
  const size_t start = heading + 4;
  const std::string top = changes.substr(start, changes.find_first_of(" \n", start) - start);
  EXPECT_EQ(top, kVersion);
}

// The DLL's version resource, as Windows shows it in the file's properties.
TEST(PackageVersion, DllResourceCarriesTheProjectVersionAndIdentity) {
  const std::string path = Unpacked("kerfmark.dll");
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version resource in " << path;
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(sscanf(kVersion, "%u.%u.%u", &major, &minor, &patch), 3);
  EXPECT_EQ(fixed->dwFileVersionMS, (major << 16) | minor);
  EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, (major << 16) | minor);
  EXPECT_EQ(fixed->dwProductVersionLS, patch << 16);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  const struct {
    const char* key;
    std::string text;
    bool exact;  // else: contains
  } cases[] = {
      {"FileVersion", kVersion, true},
      {"ProductVersion", kVersion, true},
      {"ProductName", "Kerfmark", true},
      {"OriginalFilename", "kerfmark.dll", true},
      {"FileDescription", "Kerfmark", false},
      {"LegalCopyright", "The Kerfmark developers", false},
      // The two DLLs share their name: the description says which kind this one is, and only
      // this program's kind can load it.
      {"FileDescription", "(" + std::to_string(sizeof(void*) * 8) + "-bit)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    char* text = nullptr;
    UINT chars = 0;
    const std::string query = std::string("\\StringFileInfo\\040904B0\\") + c.key;
    ASSERT_TRUE(
        VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &chars));
    if (c.exact) {
      EXPECT_EQ(std::string(text), c.text);
    } else {
      EXPECT_NE(std::string(text).find(c.text), std::string::npos) << text;
    }
  }
}

// The packaged DLL in the stand-in host, loaded the way the modeller loads it.
class PackagedModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (session_ == nullptr) {
      session_ = new standin::Session();  // kept loaded for the whole program
      loaded_ = session_->Load(Unpacked("kerfmark.dll"));
    }
  }
  void SetUp() override { ASSERT_TRUE(loaded_) << session_->error(); }

  static standin::Session& session() { return *session_; }
  template <typename Fn>
  static Fn Export(const char* name) {
    return reinterpret_cast<Fn>(session_->Symbol(name));
  }

  // The loaded image: its headers and directories, at the addresses they are mapped to.
  static const unsigned char* Image() {
    HMODULE module = nullptr;
    GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        static_cast<LPCSTR>(session_->Symbol("MQOnEvent")), &module);
    return reinterpret_cast<const unsigned char*>(module);
  }
  // In the layout of this program's own kind (32- or 64-bit), which is the only kind of DLL it
  // can load.
  static const IMAGE_NT_HEADERS& HeadersOf(const unsigned char* image) {
    return *reinterpret_cast<const IMAGE_NT_HEADERS*>(
        image + reinterpret_cast<const IMAGE_DOS_HEADER*>(image)->e_lfanew);
  }
  static const IMAGE_NT_HEADERS& Headers() { return HeadersOf(Image()); }
  template <typename T>
  static const T* Directory(int entry) {
    const IMAGE_DATA_DIRECTORY& d = Headers().OptionalHeader.DataDirectory[entry];
    return d.VirtualAddress == 0 ? nullptr : reinterpret_cast<const T*>(Image() + d.VirtualAddress);
  }

 private:
  static standin::Session* session_;
  static bool loaded_;
};
standin::Session* PackagedModule::session_ = nullptr;
bool PackagedModule::loaded_ = false;

// The headers read below are the layout the image has: same machine as this program, and the
// optional header's magic for this program's pointer size.
TEST_F(PackagedModule, IsAnImageForThisProgramsMachine) {
  const IMAGE_NT_HEADERS& program =
      HeadersOf(reinterpret_cast<const unsigned char*>(GetModuleHandleA(nullptr)));
  EXPECT_EQ(Headers().Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
  EXPECT_EQ(Headers().FileHeader.Machine, program.FileHeader.Machine);
  EXPECT_EQ(Headers().OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR_MAGIC);
  EXPECT_NE(Headers().FileHeader.Characteristics & IMAGE_FILE_DLL, 0);
}

TEST_F(PackagedModule, ComesFromThePackageNotTheBuildTree) {
  EXPECT_EQ(Normalised(standin::ModulePathOf(session().Symbol("MQOnEvent"))),
            Normalised(Unpacked("kerfmark.dll")));
}

TEST_F(PackagedModule, PlaysAWholeGestureThatCuts) {
  standin::Document document;
  standin::Scene scene = tooltest::PixelScene();
  standin::Object* strip = tooltest::AddStrip(document, "strip", 3);
  standin::TheHost().Reset();
  session().Activate(document, 0);
  session().OpenDocument(document);
  session().Activate(document, 1);
  session().Move(document, scene, 21, 119);
  session().Draw(document, scene);
  session().Press(document, scene, 20, 120);
  session().Drag(document, scene, 90, 110);
  session().Draw(document, scene);
  session().Drag(document, scene, 150, 100);
  session().Release(document, scene, 150, 100);
  // From the corner across all three quads: one new vertex on each of three edges.
  EXPECT_EQ(strip->VertexCount(), 8 + 3);
  EXPECT_GT(strip->LiveFaceCount(), 3);
  EXPECT_EQ(standin::TheHost().edit_done_count, 1);
  session().Activate(document, 0);
  session().Exit();
  standin::TheHost().Reset();
}

// The modeller lists the plug-in by the text before the tab and shows the rest beside it:
// INSTALL.txt tells the user to look for both.
TEST_F(PackagedModule, InstallNotesNameTheToolAsItNamesItself) {
  const std::string name = Export<const char* (*)()>("MQGetPlugInName")();
  const size_t tab = name.find('\t');
  ASSERT_NE(tab, std::string::npos) << name;
  const std::string notes = Words(ReadFile(Unpacked("INSTALL.txt")));
  EXPECT_NE(notes.find("\"" + name.substr(0, tab) + "\""), std::string::npos);
  EXPECT_NE(notes.find("\"" + Words(name.substr(tab + 1)) + "\""), std::string::npos);
  EXPECT_EQ(std::string(Export<const char* (*)(int32_t)>("MQEnumString")(0)), name.substr(0, tab));
}

// Nothing to ship beside it: every DLL it imports is one of the system's own.
TEST_F(PackagedModule, ImportsOnlySystemDlls) {
  const auto* import = Directory<IMAGE_IMPORT_DESCRIPTOR>(IMAGE_DIRECTORY_ENTRY_IMPORT);
  ASSERT_NE(import, nullptr);
  char system[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
  int count = 0;
  for (; import->Name != 0; ++import, ++count) {
    const std::string dll = reinterpret_cast<const char*>(Image() + import->Name);
    SCOPED_TRACE(dll);
    EXPECT_NE(GetFileAttributesA((std::string(system) + "\\" + dll).c_str()),
              INVALID_FILE_ATTRIBUTES)
        << "not in " << system;
  }
  EXPECT_GT(count, 0);
}

// INSTALL.txt tells the user exactly what the DLL needs from the system: each DLL it imports.
TEST_F(PackagedModule, InstallNotesNameEveryDllItImports) {
  const std::string notes = Words(ReadFile(Unpacked("INSTALL.txt")));
  const auto* import = Directory<IMAGE_IMPORT_DESCRIPTOR>(IMAGE_DIRECTORY_ENTRY_IMPORT);
  ASSERT_NE(import, nullptr);
  for (; import->Name != 0; ++import) {
    const std::string dll = reinterpret_cast<const char*>(Image() + import->Name);
    EXPECT_NE(notes.find(dll), std::string::npos) << dll;
  }
}

TEST_F(PackagedModule, ExportsExactlyTheEntryPoints) {
  const auto* exports = Directory<IMAGE_EXPORT_DIRECTORY>(IMAGE_DIRECTORY_ENTRY_EXPORT);
  ASSERT_NE(exports, nullptr);
  std::set<std::string> names;
  const auto* name_rvas = reinterpret_cast<const DWORD*>(Image() + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    names.insert(reinterpret_cast<const char*>(Image() + name_rvas[i]));
  }
  EXPECT_EQ(names,
            (std::set<std::string>{"MQCheckVersion", "MQCreate", "MQEnumFileExt", "MQEnumFileType",
                                   "MQEnumString", "MQExportFile", "MQGetPlugInID",
                                   "MQGetPlugInName", "MQGetPlugInType", "MQImportFile", "MQInit",
                                   "MQModifyObject", "MQModifySelect", "MQOnEvent"}));
  EXPECT_EQ(exports->NumberOfFunctions, exports->NumberOfNames) << "an export without a name";
}

// Reproducible: no header of the image records when it was built.
TEST_F(PackagedModule, HoldsNoTimeStamp) {
  EXPECT_EQ(Headers().FileHeader.TimeDateStamp, 0u);
  EXPECT_EQ(Directory<IMAGE_EXPORT_DIRECTORY>(IMAGE_DIRECTORY_ENTRY_EXPORT)->TimeDateStamp, 0u);
  const auto* resources = Directory<IMAGE_RESOURCE_DIRECTORY>(IMAGE_DIRECTORY_ENTRY_RESOURCE);
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(resources->TimeDateStamp, 0u);
}

}  // namespace
