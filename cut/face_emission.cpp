// The host gives no way to add a face with its attributes at once, so each piece is four or five
// calls in a fixed order: add, material, coordinates, then colours by corner.
#include "cut/face_emission.h"

#include "frame/host_api.h"

namespace {

void EmitFace(ObjectRef object, int32_t corner_count, const int32_t* vertices, int32_t material,
              const uint32_t* colors, const Coord2* uvs) {
  const int32_t face = g_host.MQObj_AddFace(object, corner_count, vertices);
  g_host.MQObj_SetFaceMaterial(object, face, material);
  g_host.MQObj_SetFaceCoordinateArray(object, face, uvs);
  for (int32_t k = 0; k < corner_count; ++k) {
    g_host.MQObj_SetFaceVertexColor(object, face, k, colors[k]);
  }
}

}  // namespace

void EmitTriangle(ObjectRef object, int32_t vertex0, int32_t vertex1, int32_t vertex2,
                  int32_t material, uint32_t color0, uint32_t color1, uint32_t color2, Coord2 uv0,
                  Coord2 uv1, Coord2 uv2) {
  const int32_t vertices[3] = {vertex0, vertex1, vertex2};
  const uint32_t colors[3] = {color0, color1, color2};
  const Coord2 uvs[3] = {uv0, uv1, uv2};
  EmitFace(object, 3, vertices, material, colors, uvs);
}

void EmitQuad(ObjectRef object, int32_t vertex0, int32_t vertex1, int32_t vertex2,
              int32_t vertex3, int32_t material, uint32_t color0, uint32_t color1, uint32_t color2,
              uint32_t color3, Coord2 uv0, Coord2 uv1, Coord2 uv2, Coord2 uv3) {
  const int32_t vertices[4] = {vertex0, vertex1, vertex2, vertex3};
  const uint32_t colors[4] = {color0, color1, color2, color3};
  const Coord2 uvs[4] = {uv0, uv1, uv2, uv3};
  EmitFace(object, 4, vertices, material, colors, uvs);
}
