#include "fresh_module.h"

#include <fstream>

#include "host/session.h"

std::string FreshModuleCopy() {
  static int copies = 0;
  const std::string copy =
      standin::ModuleBesideExecutable("kerfmark_fresh_" + std::to_string(++copies));
  // Streams rather than std::filesystem::copy_file, which reports failure under Wine.
  std::ifstream in(standin::ModuleBesideExecutable("kerfmark"), std::ios::binary);
  std::ofstream out(copy, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  out.close();
  return in && out ? copy : std::string();
}
