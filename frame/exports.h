// The plug-in's entry points, looked up by the host under these plain names.
//
// Every export but MQCheckVersion and MQInit first makes sure the single plug-in object exists.
// Strings handed out are static and stay the plug-in's. No exception leaves an export.
#pragma once

#include <stdint.h>

#include "frame/abi.h"
#include "frame/host_interface.h"

constexpr uint32_t kOldestHostVersion = 9360;  // hosts below this are refused
constexpr uint32_t kPluginInterfaceVersion = 585;

// 585 for a host at or above kOldestHostVersion, else 0. Pure; touches no object.
uint32_t AnswerHostVersion(uint32_t host_version);

MQ_EXPORT void MQ_CALL MQGetPlugInID(uint32_t* product, uint32_t* id);
MQ_EXPORT const char* MQ_CALL MQGetPlugInName();
MQ_EXPORT int32_t MQ_CALL MQGetPlugInType();
MQ_EXPORT const char* MQ_CALL MQEnumString(int32_t index);
MQ_EXPORT const char* MQ_CALL MQEnumFileType(int32_t index);
MQ_EXPORT const char* MQ_CALL MQEnumFileExt(int32_t index);
MQ_EXPORT int32_t MQ_CALL MQImportFile(int32_t a, int32_t b, int32_t c);
MQ_EXPORT int32_t MQ_CALL MQExportFile(int32_t a, int32_t b, int32_t c);
MQ_EXPORT int32_t MQ_CALL MQCreate(int32_t a, int32_t b);
MQ_EXPORT int32_t MQ_CALL MQModifyObject(int32_t a, int32_t b);
MQ_EXPORT int32_t MQ_CALL MQModifySelect(int32_t a, int32_t b);
MQ_EXPORT uint32_t MQ_CALL MQCheckVersion(uint32_t host_version);
MQ_EXPORT int32_t MQ_CALL MQOnEvent(DocumentRef document, int32_t event, void* option);
MQ_EXPORT int32_t MQ_CALL MQInit(const char* host_path);
