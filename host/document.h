// [SECTION] Document: object slots, the current object and the edit options.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/host_interface.h"
#include "host/host_export.h"
#include "host/object.h"

namespace standin {

class STANDIN_API Document {
 public:
  Document();
  ~Document();

  Object* AddObject(const std::string& name);  // appended in a new slot
  void AddEmptySlot();
  void ClearSlot(int32_t index);           // the object is deleted; the slot stays, empty
  int32_t ObjectCount() const;             // slots, empty ones included
  Object* GetObject(int32_t index) const;  // null for an empty or missing slot

  int32_t current_object = 0;  // MQDoc_GetCurrentObjectIndex
  EditOptions options;         // what request 500 reports; zero but for what a test sets

  DocumentRef handle() { return reinterpret_cast<DocumentRef>(this); }
  static Document* From(DocumentRef ref) { return reinterpret_cast<Document*>(ref); }

 private:
  std::vector<std::unique_ptr<Object>> slots_;
};

}  // namespace standin
