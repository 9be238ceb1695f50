/*
 * Resets the host, reads an OBJ file into the document, then loads the plug-in, stopping at the
 * first failure with a null session and the reason in error.
 */
#include "cli/mesh_with_plugin.h"

#include "cli/obj_reader.h"
#include "cli/plugin_module.h"
#include "host/host_state.h"

standin::Session* LoadMeshWithPlugin(const std::string& input_path, const std::string& plugin_path,
                                     standin::Document& document, ObjMaterials& materials,
                                     std::string& error, std::ostream* progress,
                                     const ObjReadOptions& read_options) {
  standin::TheHost().Reset();
  if (!ReadObj(input_path, document, materials, error, progress, read_options)) return nullptr;
  standin::Session* session = LoadedPlugin(
      plugin_path.empty() ? standin::BesideExecutable("kerfmark.so") : plugin_path, error);
  // The document and materials are already filled when this step fails.
  if (session == nullptr) error = "cannot load the plug-in: " + error;
  return session;
}
