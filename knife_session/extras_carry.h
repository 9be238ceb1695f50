// What the file held beside the host, carried onto the faces a cut added.
#pragma once

#include <vector>

#include "host/document.h"
#include "host/host_state.h"
#include "knife_session/mesh_snapshot.h"
#include "mesh_files/obj_materials.h"

// before was taken just before the cut; edits are the plug-in's AddFace and DeleteFace calls
// during it, in order: the pieces of a face are added just before it is deleted. Each added face
// still standing takes its source face's smoothing group and group; each of its corners the
// normal of the source corner on the same vertex, or, on a cut edge, the normals of the edge's
// two ends interpolated where the corner lies along it, and normalised. Corners and faces the
// cut did not add keep theirs. Run it after any weld: it reads the mesh as it is written.
void CarryExtras(const MeshSnapshot& before, const standin::Document& document,
                 const std::vector<standin::LoggedCall>& edits, ObjMaterials& materials);
