#include "fresh_module.h"

#include <filesystem>

#include "gtest/gtest.h"
#include "host/session.h"

std::string FreshModuleCopy() {
  // Named after the test: CTest runs tests of this program in processes of their own at once,
  // and a copy written over while another process has it loaded kills that process (SIGBUS).
  static int copies = 0;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string owner =
      test != nullptr ? std::string(test->test_suite_name()) + "_" + test->name() : "none";
  const std::string copy =
      standin::ModuleBesideExecutable("kerfmark_fresh_" + owner + "_" + std::to_string(++copies));
  std::error_code failure;
  std::filesystem::copy_file(standin::ModuleBesideExecutable("kerfmark"), copy,
                             std::filesystem::copy_options::overwrite_existing, failure);
  return failure ? std::string() : copy;
}
