// The mesh files the command line reads and writes: OBJ and the host's .mqo documents, told
// apart by extension or, for another extension, by the first line.
#pragma once

#include <stdint.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/document.h"
#include "mesh_files/material_look.h"
#include "mesh_files/mqo_document.h"
#include "mesh_files/obj_materials.h"
#include "mesh_files/obj_reader.h"
#include "mesh_files/obj_writer.h"

enum class MeshFormat { kObj, kMqo };

// What a file of this name is written as: .mqo (any case) is a document, anything else OBJ.
MeshFormat OutputFormatOf(const std::string& path);

// A read mesh file beside the document it filled.
struct MeshFile {
  MeshFormat format = MeshFormat::kObj;
  ObjMaterials materials;
  std::vector<uint32_t> material_colors;  // packed, red lowest; documents' own, else empty
  MqoDocument kept;                       // a document's bytes and layout
};

// Reads path into document by its format. Errors as ReadObj's and ReadMqo's; progress and
// options serve OBJ files.
bool ReadMeshFile(const std::string& path, standin::Document& document, MeshFile& file,
                  std::string& error, std::ostream* progress = nullptr,
                  const ObjReadOptions& options = ObjReadOptions());

struct MeshWriteReport {
  ObjWriteReport obj;
  // What the written format cannot hold of the file read, for one note; empty when nothing.
  std::vector<std::string> not_held;
  std::vector<std::string> unread_libraries;  // material libraries that could not be read
};

// Writes document, read from source, in format to sink: a document read as .mqo and written as
// one keeps everything the cut did not change. False with error set when it cannot be written
// (error empty when the sink refused). threads serves OBJ output.
// libraries, when set, are the material libraries OBJ output names (see WriteObjTo).
// carry, when set, gives a new document its materials' looks and names what was not carried.
bool WriteMeshFile(const standin::Document& document, const MeshFile& source, MeshFormat format,
                   MeshWriteReport& report, const ObjTextSink& sink, std::string& error,
                   int threads = 0, const std::vector<std::string>* libraries = nullptr,
                   const MaterialCarry* carry = nullptr);

// The note for report.not_held ("" when empty), naming the output.
std::string NotHeldNote(const MeshWriteReport& report, MeshFormat format);
