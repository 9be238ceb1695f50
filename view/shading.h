// How the file says each object is shaded, for the page's smooth view: per face slot a smoothing
// key (0: flat; faces of one key are smoothed together), the largest angle smoothed across (a
// document's facet angle) and the normals the file gives per corner.
#pragma once

#include <stdint.h>

#include <vector>

#include "host/document.h"
#include "mesh_files/mesh_file.h"

struct ObjectShading {
  std::vector<uint32_t> face_keys;                    // per face slot
  uint32_t key_past_end = 0;                          // for slots past face_keys (faces a cut made)
  float facet_cos = -2.0f;                            // faces further apart than this stay sharp
  const std::vector<Point3>* file_normals = nullptr;  // per corner entry; NaN x: none
};

// The shading of document slot `slot` as read from file: OBJ `s` groups and `vn` normals, a
// document's per-object `shading` and `facet`.
ObjectShading ShadingOf(const MeshFile& file, int32_t slot);

// One normal per corner of object's face slots from slot_from on, in corner order: the file's
// own where it gives one, else the area-weighted mean of the faces about the corner's vertex
// that share its face's key and lie within the facet angle of it; NaN x where the face is flat.
std::vector<Point3> CornerNormals(const standin::Object& object, const ObjectShading& shading,
                                  int32_t slot_from);
