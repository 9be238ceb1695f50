// The host gives no way to add a face with its attributes at once, so each piece is four or five
// calls in a fixed order: add, material, coordinates, then colours by corner.
#include "cut/face_emission.h"

#include "frame/host_api.h"

void EmitTriangle(ObjectRef object, int32_t vertex0, int32_t vertex1, int32_t vertex2,
                  int32_t material, uint32_t color0, uint32_t color1, uint32_t color2, Coord2 uv0,
                  Coord2 uv1, Coord2 uv2) {
  const int32_t vertices[3] = {vertex0, vertex1, vertex2};
  const Coord2 uvs[3] = {uv0, uv1, uv2};
  const int32_t face = g_host.MQObj_AddFace(object, 3, vertices);
  g_host.MQObj_SetFaceMaterial(object, face, material);
  g_host.MQObj_SetFaceCoordinateArray(object, face, uvs);
  g_host.MQObj_SetFaceVertexColor(object, face, 0, color0);
  g_host.MQObj_SetFaceVertexColor(object, face, 1, color1);
  g_host.MQObj_SetFaceVertexColor(object, face, 2, color2);
}

void EmitQuad(ObjectRef object, int32_t vertex0, int32_t vertex1, int32_t vertex2,
              int32_t vertex3, int32_t material, uint32_t color0, uint32_t color1, uint32_t color2,
              uint32_t color3, Coord2 uv0, Coord2 uv1, Coord2 uv2, Coord2 uv3) {
  const int32_t vertices[4] = {vertex0, vertex1, vertex2, vertex3};
  const Coord2 uvs[4] = {uv0, uv1, uv2, uv3};
  const int32_t face = g_host.MQObj_AddFace(object, 4, vertices);
  g_host.MQObj_SetFaceMaterial(object, face, material);
  g_host.MQObj_SetFaceCoordinateArray(object, face, uvs);
  g_host.MQObj_SetFaceVertexColor(object, face, 0, color0);
  g_host.MQObj_SetFaceVertexColor(object, face, 1, color1);
  g_host.MQObj_SetFaceVertexColor(object, face, 2, color2);
  g_host.MQObj_SetFaceVertexColor(object, face, 3, color3);
}
