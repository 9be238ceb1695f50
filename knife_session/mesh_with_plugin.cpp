/*
 * Runs the start-up steps in order, so that a mesh that cannot be read returns null before any
 * module is loaded.
 */
#include "knife_session/mesh_with_plugin.h"

#include "host/host_state.h"
#include "knife_session/plugin_module.h"

standin::Session* LoadMeshWithPlugin(const std::string& input_path, const std::string& plugin_path,
                                     standin::Document& document, MeshFile& file,
                                     std::string& error, std::ostream* progress,
                                     const ObjReadOptions& read_options) {
  standin::TheHost().Reset();
  if (!ReadMeshFile(input_path, document, file, error, progress, read_options)) return nullptr;
  standin::Session* session = LoadedPlugin(
      plugin_path.empty() ? standin::ModuleBesideExecutable("kerfmark") : plugin_path, error);
  // Only a failed load gets this prefix; after a failed read, error stays as ReadMeshFile left it.
  if (session == nullptr) error = "cannot load the plug-in: " + error;
  return session;
}
