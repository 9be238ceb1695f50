#include "fresh_module.h"

#include <filesystem>

#include "host/session.h"

std::string FreshModuleCopy() {
  static int copies = 0;
  const std::string copy =
      standin::ModuleBesideExecutable("kerfmark_fresh_" + std::to_string(++copies));
  std::error_code failure;
  std::filesystem::copy_file(standin::ModuleBesideExecutable("kerfmark"), copy,
                             std::filesystem::copy_options::overwrite_existing, failure);
  return failure ? std::string() : copy;
}
