// Identity, version and file/object entry points, and the lazy creation of the plug-in object.
#include "frame/exports.h"

#include "frame/plugin_classes.h"

namespace {

MQStationPlugin* g_plugin = nullptr;

}  // namespace

MQStationPlugin* ThePlugin() {
  if (g_plugin == nullptr) g_plugin = CreatePluginObject();
  return g_plugin;
}

uint32_t AnswerHostVersion(uint32_t host_version) {
  return host_version < kOldestHostVersion ? 0u : kPluginInterfaceVersion;
}

MQ_EXPORT void MQ_CALL MQGetPlugInID(uint32_t* product, uint32_t* id) {
  if (MQStationPlugin* plugin = ThePlugin()) plugin->GetPlugInID(product, id);
}

MQ_EXPORT const char* MQ_CALL MQGetPlugInName() {
  MQStationPlugin* plugin = ThePlugin();
  return plugin ? plugin->GetPlugInName() : nullptr;
}

MQ_EXPORT int32_t MQ_CALL MQGetPlugInType() {
  MQStationPlugin* plugin = ThePlugin();
  return plugin ? plugin->GetPlugInType() : 0;
}

MQ_EXPORT const char* MQ_CALL MQEnumString(int32_t index) {
  MQStationPlugin* plugin = ThePlugin();
  if (plugin == nullptr) return nullptr;
  // Types 3 to 5 have string operations of their own, which this library does not contain.
  const int32_t type = plugin->GetPlugInType();
  if ((type == kStationPlugInType || type == kCommandPlugInType) && index == 0) {
    return plugin->EnumString();
  }
  return nullptr;
}

// File types and extensions are named only by file plug-ins (types 1 and 2), whose classes this
// library does not contain: whatever the type, there is no string.
MQ_EXPORT const char* MQ_CALL MQEnumFileType(int32_t) {
  ThePlugin();
  return nullptr;
}

MQ_EXPORT const char* MQ_CALL MQEnumFileExt(int32_t) {
  ThePlugin();
  return nullptr;
}

namespace {

// Shared body of the file entry points; the file operations belong to types 1 and 2.
int32_t FileOperation(int32_t, int32_t, int32_t) {
  ThePlugin();
  return 0;
}

// Shared body of the object entry points; the object operations belong to types 3 to 5.
int32_t ObjectOperation(int32_t, int32_t) {
  ThePlugin();
  return 0;
}

}  // namespace

MQ_EXPORT int32_t MQ_CALL MQImportFile(int32_t a, int32_t b, int32_t c) {
  return FileOperation(a, b, c);
}
MQ_EXPORT int32_t MQ_CALL MQExportFile(int32_t a, int32_t b, int32_t c) {
  return FileOperation(a, b, c);
}
MQ_EXPORT int32_t MQ_CALL MQCreate(int32_t a, int32_t b) { return ObjectOperation(a, b); }
MQ_EXPORT int32_t MQ_CALL MQModifyObject(int32_t a, int32_t b) { return ObjectOperation(a, b); }
MQ_EXPORT int32_t MQ_CALL MQModifySelect(int32_t a, int32_t b) { return ObjectOperation(a, b); }

MQ_EXPORT uint32_t MQ_CALL MQCheckVersion(uint32_t host_version) {
  return AnswerHostVersion(host_version);
}
