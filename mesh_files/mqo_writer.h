// Writing the stand-in host's document as a .mqo document.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/document.h"
#include "mesh_files/material_look.h"
#include "mesh_files/mqo_document.h"
#include "mesh_files/obj_materials.h"

// The document read into kept, as it now is: the file's bytes, with only the vertex, vertexattr
// and face chunks of the objects whose mesh differs from what was read written anew (binary
// where they were binary). In those chunks a vertex or face that did not change keeps its line;
// new vertices and faces get ids one above the object's largest where the object has ids. False
// with error when an object the cut changed holds per-vertex data that cannot be extended.
bool WriteMqoOver(const standin::Document& document, const MqoDocument& kept, std::string& text,
                  std::string& error);

// False, with error, when WriteMqoOver would refuse.
bool CheckMqoOver(const standin::Document& document, const MqoDocument& kept, std::string& error);

// What a new document cannot hold of the host's (one-point faces), named for a note.
struct MqoNewReport {
  std::vector<std::string> not_held;
};

// A new document of the host's: every object with its vertices and faces (corners in the
// document's order, texture V downward), one material per name with material_colors' colours
// where given (packed, red lowest), and what is hidden or barred. looks, when set, give the
// materials they describe their colour, alpha and texture instead.
std::string WriteNewMqo(const standin::Document& document, const ObjMaterials& materials,
                        const std::vector<uint32_t>& material_colors, MqoNewReport& report,
                        const std::vector<MaterialLook>* looks = nullptr);
