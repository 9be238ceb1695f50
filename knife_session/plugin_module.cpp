#include "knife_session/plugin_module.h"

#include <map>
#include <memory>

standin::Session* LoadedPlugin(const std::string& given_path, std::string& error) {
  // A name without a slash would go through the loader's search path, not the current folder.
  const std::string path =
      given_path.find('/') == std::string::npos ? "./" + given_path : given_path;
  // Never destroyed: unloading would drop the module's reference to its plug-in object.
  static auto* sessions = new std::map<std::string, std::unique_ptr<standin::Session>>();
  auto found = sessions->find(path);
  if (found != sessions->end()) return found->second.get();
  auto session = std::make_unique<standin::Session>();
  if (!session->Load(path)) {
    error = session->error();
    return nullptr;
  }
  return sessions->emplace(path, std::move(session)).first->second.get();
}
