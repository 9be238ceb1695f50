// The mesh files fill and read the stand-in host's documents.
#include "host/document.h"
#include "mesh_files/mesh_file.h"
