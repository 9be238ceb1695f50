// Reading a .mqo document into the stand-in host, keeping what the host does not hold.
#pragma once

#include <stddef.h>

#include <string>

#include "host/document.h"
#include "mesh_files/mqo_document.h"
#include "mesh_files/obj_materials.h"

// The first line every document starts with (its line end aside).
constexpr const char* kMqoFirstLine = "Metasequoia Document";

// True when data starts with kMqoFirstLine (after any UTF-8 byte order mark) and a line end.
bool StartsLikeMqo(const char* data, size_t size);

// Appends the objects of the document at path to document (which should be empty), with the
// host's conventions: corners in the opposite order (counter-clockwise fronts) and the texture
// V axis upward. Faces without a material get -1. `visible 0` hides an object, `locking 1`
// bars it. materials gets the material names, kept the file's bytes and the layout. Every line is
// checked: a bad document changes nothing and gives one line of error, "PATH:LINE: what" or
// "PATH: what". Only regular files are read.
bool ReadMqo(const std::string& path, standin::Document& document, ObjMaterials& materials,
             MqoDocument& kept, std::string& error);

// The same for bytes already in memory (copied into kept); name stands for the file in messages.
bool ReadMqoBytes(const std::string& name, const char* data, size_t size,
                  standin::Document& document, ObjMaterials& materials, MqoDocument& kept,
                  std::string& error);
