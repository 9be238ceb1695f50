// The mesh files know nothing of a knife.
#include "knife_session/knife_session.h"
#include "mesh_files/mesh_file.h"
