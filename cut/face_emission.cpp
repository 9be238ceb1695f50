// The host gives no way to add a face with its attributes at once, so each piece is four or five
// calls in a fixed order: add, material, coordinates, then colours by corner.
#include "cut/face_emission.h"

#include "frame/host_api.h"

namespace {

void EmitFace(ObjectRef object, int32_t corner_count, const FacePiece& piece) {
  const int32_t face = g_host.MQObj_AddFace(object, corner_count, piece.points);
  g_host.MQObj_SetFaceMaterial(object, face, piece.material);
  g_host.MQObj_SetFaceCoordinateArray(object, face, piece.uvs);
  for (int32_t k = 0; k < corner_count; ++k) {
    g_host.MQObj_SetFaceVertexColor(object, face, k, piece.colors[k]);
  }
}

}  // namespace

void EmitTriangle(ObjectRef object, const FacePiece& piece) { EmitFace(object, 3, piece); }

void EmitQuad(ObjectRef object, const FacePiece& piece) { EmitFace(object, 4, piece); }
