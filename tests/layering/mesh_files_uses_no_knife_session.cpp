// The mesh files know nothing of a knife.
#include "knife_session/gesture_player.h"
#include "mesh_files/mesh_file.h"
