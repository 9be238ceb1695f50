// Kerfmark's identity and its life as a tool: the kept document and activation.
#include "tool/kerfmark.h"

namespace {

const char kDisplayName[] = "Kerfmark";
const char kNameWithAttribution[] = "Kerfmark\tKnife tool, by the Kerfmark developers";

// Cursor indices the host understands: the tool's own while active, the one it leaves behind.
constexpr int32_t kToolCursor = 3;
constexpr int32_t kDefaultCursor = 0;

}  // namespace

void Kerfmark::GetPlugInID(uint32_t* product, uint32_t* id) {
  if (product) *product = kKerfmarkProductId;
  if (id) *id = kKerfmarkPluginId;
}

const char* Kerfmark::GetPlugInName() { return kNameWithAttribution; }

int32_t Kerfmark::GetPlugInType() { return kCommandPlugInType; }

const char* Kerfmark::EnumString() { return kDisplayName; }

int32_t Kerfmark::HandleEvent1() { return 1; }

void Kerfmark::HandleEvent2() { document = nullptr; }

void Kerfmark::HandleDocumentOpened(DocumentRef opened, const void*, ElementRecord*) {
  document = opened;
}

int32_t Kerfmark::HandleActivate(DocumentRef, int32_t state) {
  active = state == kActivated;
  if (state != kDeactivated) {
    ApplyCursor(FetchCursor(kToolCursor));
    return state;
  }
  // Deactivation abandons any gesture; the points are rewritten by the next press.
  ApplyCursor(FetchCursor(kDefaultCursor));
  hover = kNoVertex;
  start = kNoVertex;
  end = kNoVertex;
  snapped = false;
  moved = false;
  RequestFullRepaint();
  return state;
}
