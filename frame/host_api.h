// HostApi: the host's function table, bound by name by MQInit.
#pragma once

#include "frame/host_interface.h"

// Every host function name in lookup order, the order MQInit binds them in. CALLED marks the 25
// the plug-in calls; the others are bound and never called.
#define KM_HOST_FUNCTION_NAMES(CALLED, UNUSED) \
  UNUSED(MQ_GetWindowHandle)                   \
  UNUSED(MQ_CreateObject)                      \
  UNUSED(MQ_CreateMaterial)                    \
  UNUSED(MQ_ShowFileDialog)                    \
  UNUSED(MQ_ImportAxis)                        \
  UNUSED(MQ_ExportAxis)                        \
  UNUSED(MQ_LoadImage)                         \
  UNUSED(MQ_GetSystemPath)                     \
  UNUSED(MQ_RefreshView)                       \
  UNUSED(MQ_StationCallback)                   \
  CALLED(MQ_SendMessage)                       \
  CALLED(MQDoc_GetObjectCount)                 \
  CALLED(MQDoc_GetObject)                      \
  CALLED(MQDoc_GetCurrentObjectIndex)          \
  UNUSED(MQDoc_SetCurrentObjectIndex)          \
  UNUSED(MQDoc_AddObject)                      \
  UNUSED(MQDoc_DeleteObject)                   \
  UNUSED(MQDoc_GetObjectIndex)                 \
  UNUSED(MQDoc_GetMaterialCount)               \
  UNUSED(MQDoc_GetMaterial)                    \
  UNUSED(MQDoc_GetCurrentMaterialIndex)        \
  UNUSED(MQDoc_SetCurrentMaterialIndex)        \
  UNUSED(MQDoc_AddMaterial)                    \
  UNUSED(MQDoc_DeleteMaterial)                 \
  UNUSED(MQDoc_Compact)                        \
  UNUSED(MQDoc_ClearSelect)                    \
  UNUSED(MQDoc_AddSelectVertex)                \
  UNUSED(MQDoc_DeleteSelectVertex)             \
  UNUSED(MQDoc_IsSelectVertex)                 \
  UNUSED(MQDoc_AddSelectLine)                  \
  UNUSED(MQDoc_DeleteSelectLine)               \
  UNUSED(MQDoc_IsSelectLine)                   \
  UNUSED(MQDoc_AddSelectFace)                  \
  UNUSED(MQDoc_DeleteSelectFace)               \
  UNUSED(MQDoc_IsSelectFace)                   \
  UNUSED(MQDoc_AddSelectUVVertex)              \
  UNUSED(MQDoc_DeleteSelectUVVertex)           \
  UNUSED(MQDoc_IsSelectUVVertex)               \
  UNUSED(MQDoc_FindMappingFile)                \
  UNUSED(MQDoc_GetScene)                       \
  UNUSED(MQDoc_GetParentObject)                \
  UNUSED(MQDoc_GetChildObjectCount)            \
  UNUSED(MQDoc_GetChildObject)                 \
  UNUSED(MQDoc_GetGlobalMatrix)                \
  UNUSED(MQDoc_GetGlobalInverseMatrix)         \
  UNUSED(MQDoc_InsertObject)                   \
  UNUSED(MQScene_InitSize)                     \
  UNUSED(MQScene_GetProjMatrix)                \
  UNUSED(MQScene_GetViewMatrix)                \
  CALLED(MQScene_FloatValue)                   \
  CALLED(MQScene_GetVisibleFace)               \
  UNUSED(MQObj_Delete)                         \
  UNUSED(MQObj_Clone)                          \
  UNUSED(MQObj_Merge)                          \
  UNUSED(MQObj_Freeze)                         \
  UNUSED(MQObj_GetName)                        \
  CALLED(MQObj_GetVertexCount)                 \
  CALLED(MQObj_GetVertex)                      \
  UNUSED(MQObj_SetVertex)                      \
  UNUSED(MQObj_GetVertexArray)                 \
  CALLED(MQObj_GetFaceCount)                   \
  CALLED(MQObj_GetFacePointCount)              \
  CALLED(MQObj_GetFacePointArray)              \
  CALLED(MQObj_GetFaceCoordinateArray)         \
  CALLED(MQObj_GetFaceMaterial)                \
  UNUSED(MQObj_GetFaceUniqueID)                \
  UNUSED(MQObj_GetFaceIndexFromUniqueID)       \
  UNUSED(MQObj_SetName)                        \
  CALLED(MQObj_AddVertex)                      \
  UNUSED(MQObj_DeleteVertex)                   \
  CALLED(MQObj_GetVertexRefCount)              \
  UNUSED(MQObj_GetVertexUniqueID)              \
  UNUSED(MQObj_GetVertexIndexFromUniqueID)     \
  UNUSED(MQObj_GetVertexWeight)                \
  UNUSED(MQObj_SetVertexWeight)                \
  UNUSED(MQObj_CopyVertexAttribute)            \
  CALLED(MQObj_AddFace)                        \
  CALLED(MQObj_DeleteFace)                     \
  UNUSED(MQObj_InvertFace)                     \
  CALLED(MQObj_SetFaceMaterial)                \
  CALLED(MQObj_SetFaceCoordinateArray)         \
  CALLED(MQObj_GetFaceVertexColor)             \
  CALLED(MQObj_SetFaceVertexColor)             \
  UNUSED(MQObj_OptimizeVertex)                 \
  UNUSED(MQObj_Compact)                        \
  CALLED(MQObj_GetVisible)                     \
  UNUSED(MQObj_SetVisible)                     \
  UNUSED(MQObj_GetPatchType)                   \
  UNUSED(MQObj_SetPatchType)                   \
  UNUSED(MQObj_GetPatchSegment)                \
  UNUSED(MQObj_SetPatchSegment)                \
  UNUSED(MQObj_GetShading)                     \
  UNUSED(MQObj_SetShading)                     \
  UNUSED(MQObj_GetSmoothAngle)                 \
  UNUSED(MQObj_SetSmoothAngle)                 \
  UNUSED(MQObj_GetMirrorType)                  \
  UNUSED(MQObj_SetMirrorType)                  \
  UNUSED(MQObj_GetMirrorAxis)                  \
  UNUSED(MQObj_SetMirrorAxis)                  \
  UNUSED(MQObj_GetMirrorDistance)              \
  UNUSED(MQObj_SetMirrorDistance)              \
  UNUSED(MQObj_GetLatheType)                   \
  UNUSED(MQObj_SetLatheType)                   \
  UNUSED(MQObj_GetLatheAxis)                   \
  UNUSED(MQObj_SetLatheAxis)                   \
  UNUSED(MQObj_GetLatheSegment)                \
  UNUSED(MQObj_SetLatheSegment)                \
  CALLED(MQObj_GetIntValue)                    \
  UNUSED(MQObj_GetFloatArray)                  \
  CALLED(MQObj_SetIntValue)                    \
  CALLED(MQObj_SetFloatArray)                  \
  UNUSED(MQMat_Delete)                         \
  UNUSED(MQMat_GetIntValue)                    \
  UNUSED(MQMat_GetFloatArray)                  \
  UNUSED(MQMat_GetName)                        \
  UNUSED(MQMat_GetColor)                       \
  UNUSED(MQMat_GetAlpha)                       \
  UNUSED(MQMat_GetDiffuse)                     \
  UNUSED(MQMat_GetAmbient)                     \
  UNUSED(MQMat_GetEmission)                    \
  UNUSED(MQMat_GetSpecular)                    \
  UNUSED(MQMat_GetPower)                       \
  UNUSED(MQMat_GetTextureName)                 \
  UNUSED(MQMat_GetAlphaName)                   \
  UNUSED(MQMat_GetBumpName)                    \
  UNUSED(MQMat_SetIntValue)                    \
  UNUSED(MQMat_SetFloatArray)                  \
  UNUSED(MQMat_SetName)                        \
  UNUSED(MQMat_SetColor)                       \
  UNUSED(MQMat_SetAlpha)                       \
  UNUSED(MQMat_SetDiffuse)                     \
  UNUSED(MQMat_SetAmbient)                     \
  UNUSED(MQMat_SetEmission)                    \
  UNUSED(MQMat_SetSpecular)                    \
  UNUSED(MQMat_SetPower)                       \
  UNUSED(MQMat_SetTextureName)                 \
  UNUSED(MQMat_SetAlphaName)                   \
  UNUSED(MQMat_SetBumpName)                    \
  UNUSED(MQMatrix_FloatValue)                  \
  UNUSED(MQXmlElem_Value)

#define KM_HOST_CALLED_FIELD(name) name##_fn name;
#define KM_HOST_UNUSED_FIELD(name) HostUnusedFn name;

// One entry per host function in lookup order, null until bound. The 25 called entries are typed.
struct HostApi {
  KM_HOST_FUNCTION_NAMES(KM_HOST_CALLED_FIELD, KM_HOST_UNUSED_FIELD)
};

#undef KM_HOST_CALLED_FIELD
#undef KM_HOST_UNUSED_FIELD

constexpr int kHostFunctionCount = 140;
static_assert(sizeof(HostApi) == kHostFunctionCount * kBoundaryLayout.pointer,
              "HostApi has 140 pointer-sized entries");

// The process-wide table. Written only by MQInit, before the host sends events (and, for the
// length of one event, by SilentHost).
extern HostApi g_host;

// True when all 25 functions the logic calls are bound.
bool HostReady();

// What HostReady answered when BindHostApi last ran; false before. MQOnEvent reads it once per
// event; the logic below it calls the host without asking.
bool HostBound();

// Binds every name from the module at host_path; 1 when all 140 were found. Whatever it answers,
// it then sets HostBound. See MQInit.
int BindHostApi(const char* host_path);

// While one lives, the 25 called entries of g_host are functions of the plug-in's own that answer
// 0, null or nothing and write nothing; the entries before it come back when it ends. For events
// that arrive without a bound host.
class SilentHost {
 public:
  SilentHost();
  ~SilentHost();
  SilentHost(const SilentHost&) = delete;
  SilentHost& operator=(const SilentHost&) = delete;

 private:
  HostApi bound_;
};
