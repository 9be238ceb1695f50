// The knife session loads and writes meshes through the mesh files.
#include "knife_session/knife_session.h"
#include "mesh_files/mesh_file.h"
