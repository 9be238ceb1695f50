// The knife session loads and writes meshes through the mesh files.
#include "knife_session/gesture_player.h"
#include "mesh_files/mesh_file.h"
