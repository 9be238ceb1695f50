// The view may use the knife session, the mesh files and the stand-in host.
#include "host/document.h"
#include "knife_session/knife_session.h"
#include "mesh_files/mesh_file.h"
#include "view/view_command.h"
