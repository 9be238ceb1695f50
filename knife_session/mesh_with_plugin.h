// How both commands start: the mesh read into a fresh stand-in host, then the plug-in loaded
// into it as the host loads its command plug-ins.
#pragma once

#include <ostream>
#include <string>

#include "host/document.h"
#include "host/session.h"
#include "mesh_files/mesh_file.h"
#include "mesh_files/obj_reader.h"

// Resets the host, reads the mesh file at input_path (OBJ or .mqo) into document (empty) and file,
// then loads the plug-in module at plugin_path (empty: kerfmark.so beside the program). Null, with
// error set to one line, when the file cannot be read or the module cannot be loaded; the
// session is kept for the process (cli/plugin_module.h). progress and read_options as for
// ReadMeshFile.
standin::Session* LoadMeshWithPlugin(const std::string& input_path, const std::string& plugin_path,
                                     standin::Document& document, MeshFile& file,
                                     std::string& error, std::ostream* progress = nullptr,
                                     const ObjReadOptions& read_options = ObjReadOptions());
