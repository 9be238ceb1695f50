// The byte layout of an event fuzz input, shared by the decoder and the seed writer. Every field
// is one byte unless said otherwise; a byte selects from a table by its value modulo the size.
//
//   input     := document(main) document(other) scene(main) scene(other) step*
//   document  := slot_count (1 + b % 4) slot* current_object (b % 6 - 1) cur_obj_only (b % 4 == 1)
//   slot      := kind (b % 8: kSlot*) [unless empty: step (kObjectSteps) vertex_count (b % 25)
//                vertex* face_count (b % 25) face*]
//   vertex    := coordinate coordinate coordinate
//   coordinate:= b < kFirstSpecialCoordinate: (b % 41 - 20) * step
//                | kFirstSpecialCoordinate + k: kSpecialCoordinates[k] | kRawCoordinate float32
//   face      := point_count (b % 7) corner* material (b % 4) attributes (bit 0: uvs, bit 1:
//                colours) [uv* (two bytes per corner)] [colour* (one byte per corner, 0xFF: raw
//                word)]
//   corner    := b < kFirstSpecialCorner: b % (V + 2) (V and V + 1 name no vertex) | special
//   scene     := kind (b % 4: kScene*) width height (kViewSizes) scale (kViewScales), then
//                the kind's direction, vertex and coordinates (see SceneKind)
//   step      := op (b % 16: kOp*), then the op's fields (see scenario_decoder.cpp)
#pragma once

#include <float.h>
#include <stdint.h>

namespace fuzz {

constexpr int kMaxSlots = 4;
constexpr int kMaxVertices = 24;
constexpr int kMaxFaces = 24;
constexpr int kMaxFacePoints = 6;
constexpr int kMaxSteps = 64;

enum SlotKind : uint8_t {
  kSlotEmpty = 0,
  kSlotHidden = 1,
  kSlotBarred = 2,
  kSlotHiddenBarred = 3,
  kSlotPlain = 4,  // 4..7
};

constexpr float kObjectSteps[] = {1.0f, 0.25f, 1000.0f, 1e-9f};

constexpr uint8_t kFirstSpecialCoordinate = 0xF0;
constexpr uint8_t kRawCoordinate = 0xFF;
constexpr float kSpecialCoordinates[] = {
    __builtin_nanf(""),
    __builtin_inff(),
    -__builtin_inff(),
    1e30f,
    -1e30f,
    FLT_MAX,
    -FLT_MAX,
    1e-40f,
    -0.0f,
    1e19f,
    -1e19f,
    16777217.0f,
    3e-39f,
    1e-8f,
    1.4e-45f,
};
static_assert(sizeof(kSpecialCoordinates) / sizeof(float) ==
                  kRawCoordinate - kFirstSpecialCoordinate,
              "one special per byte below the raw escape");

constexpr uint8_t kFirstSpecialCorner = 0xF8;
constexpr int32_t kSpecialCorners[] = {-1, -2, INT32_MIN, INT32_MAX, 1000, 65536, -1000, 255};
static_assert(sizeof(kSpecialCorners) / sizeof(int32_t) == 256 - kFirstSpecialCorner,
              "one special per byte from the first");

constexpr uint32_t kCornerColors[] = {0xFFFFFFFFu, 0x00000000u, 0xFF0000FFu, 0x80FF8040u,
                                      0x12345678u, 0xFF00FF00u, 0x7F7F7F7Fu};

enum SceneKind : uint8_t {
  kSceneNamed = 0,        // direction (b % 6), centre coordinates
  kSceneAlong = 1,        // look, up and centre coordinates
  kScenePerspective = 2,  // eye and target coordinates
  kSceneInside = 3,       // eye on a vertex of the main document (b: object, b: vertex), target
};
constexpr int32_t kViewSizes[] = {200, 1, 2, 3, 7, 199, 640, 1001, 0, 4097};
constexpr float kViewScales[] = {10.0f, 1.0f, 40.0f, 0.01f, 1e4f, 0.0f, -10.0f, 1e-30f};

enum StepOp : uint8_t {
  kOpGesture = 0,  // 0..2: press, drags, release with the host's lists
  kOpMove = 3,
  kOpDraw = 4,
  kOpActivate = 5,
  kOpDocumentOpened = 6,
  kOpExit = 7,
  kOpRawEvent = 8,  // 8..9
  kOpHostEdit = 10,
  kOpIgnoreRequests = 11,
  kOpPress = 12,
  kOpDrag = 13,
  kOpRelease = 14,
  kOpSnapGesture = 15,  // as kOpGesture, every drag with the right button
  kOpCount = 16,
};

// Where a mouse position lands: kind b % 8.
enum PositionKind : uint8_t {
  kAtVertex = 0,    // 0..4: object, vertex, dx, dy (signed, quarter pixels) from its projection
  kInView = 5,      // two bytes x, two bytes y, from -64
  kFarAway = 6,     // kFarPositions
  kRawPosition = 7  // two raw int32
};
constexpr int32_t kFarPositions[] = {INT32_MIN, INT32_MAX, -1000000, 1000000000, -1, 65536};

// Event routing: b % 8.
constexpr int kRouteOtherDocument = 0;  // document: the other one; scene: the other one
constexpr int kRouteNull = 1;           // document: null; scene: null
// every other value: the main document, the main view

// Known event codes, and codes the plug-in has no operation for.
constexpr int32_t kKnownEvents[] = {1,   2,   100, 101, 102, 103, 110, 120, 121, 122, 123,
                                    124, 125, 126, 127, 128, 129, 130, 140, 141, 200, 201,
                                    202, 210, 211, 212, 220, 221, 222, 230, 231, 240};
constexpr int32_t kUnknownEvents[] = {0,   3,   -1,  99,  119,       131,      139,
                                      142, 199, 203, 241, INT32_MIN, INT32_MAX};

constexpr int32_t kSmallInts[] = {0, 1, 2, -1, 3, INT32_MAX, INT32_MIN, 0x3F, 0x40};

}  // namespace fuzz
