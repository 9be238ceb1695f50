/*
 * Turns any bytes into a Scenario: two documents, two views, then steps until the bytes or the
 * step limit run out. All of it draws on one ByteReader, so the order and number of reads are the
 * input format, and changing either gives kept inputs another meaning. Documents come before views
 * because a view's eye may sit on a vertex, and both come before steps because mouse positions are
 * projected from vertices through the main view. Broken faces are wanted, so PutRawFace stores
 * them unchecked.
 */
#include "scenario_decoder.h"

#include <math.h>

#include <iterator>

#include "byte_reader.h"
#include "scenario_format.h"

namespace fuzz {

namespace {

// The modulo keeps the index in range for any byte: with 3 entries, byte 7 picks entry 1. Changing
// a table's length therefore shifts what existing bytes pick.
template <typename T, size_t N>
const T& Pick(const T (&table)[N], ByteReader& in) {
  return table[in.Byte() % N];
}

// Ordinary bytes land on a grid of 41 values, -20 to 20 steps, which makes shared and aligned
// positions likely: byte 50 with step 0.5 gives (9 - 20) * 0.5 = -5.5. The raw marker is tested
// before the special table is indexed.
float Coordinate(ByteReader& in, float step) {
  const uint8_t b = in.Byte();
  if (b < kFirstSpecialCoordinate) return static_cast<float>(b % 41 - 20) * step;
  if (b == kRawCoordinate) return in.Float();
  return kSpecialCoordinates[b - kFirstSpecialCoordinate];
}

Point3 Position(ByteReader& in, float step) {
  // Separate statements fix the reading order x, y, z; reads placed in function arguments could
  // run in any order and decode differently from one compiler to another.
  const float x = Coordinate(in, step);
  const float y = Coordinate(in, step);
  const float z = Coordinate(in, step);
  return Point3{x, y, z};
}

void DecodeObject(ByteReader& in, standin::Object* object) {
  const float step = Pick(kObjectSteps, in);
  // One step per object, so its vertices share a grid.
  const int vertex_count = in.Below(kMaxVertices + 1);
  for (int i = 0; i < vertex_count; ++i) object->AddVertex(Position(in, step));

  const int face_count = in.Below(kMaxFaces + 1);
  for (int f = 0; f < face_count; ++f) {
    const int n = in.Below(kMaxFacePoints + 1);
    int32_t points[kMaxFacePoints];
    for (int k = 0; k < n; ++k) {
      const uint8_t b = in.Byte();
      // The + 2 lets a corner name up to two vertices past the end, and keeps the divisor above
      // zero for an object without vertices. With 4 vertices the result is 0 to 5, where 4 and 5
      // name nothing.
      points[k] = b < kFirstSpecialCorner ? b % (vertex_count + 2)
                                          : kSpecialCorners[b - kFirstSpecialCorner];
    }
    const int32_t material = in.Below(4);
    const uint8_t attributes = in.Byte();
    Coord2 uvs[kMaxFacePoints];
    uint32_t colors[kMaxFacePoints];
    // Defaults go in first, since either attribute bit may be off; a bit that is off also reads no
    // bytes.
    for (int k = 0; k < n; ++k) {
      uvs[k] = Coord2{0.0f, 0.0f};
      colors[k] = 0xFFFFFFFFu;
    }
    if (attributes & 1) {
      for (int k = 0; k < n; ++k) {
        // Bytes map to -2 up to just under 2 in steps of 1/64: 128 gives 0 and 192 gives 1.
        const float u = (in.Byte() - 128) / 64.0f;
        const float v = (in.Byte() - 128) / 64.0f;
        uvs[k] = Coord2{u, v};
      }
    }
    if (attributes & 2) {
      for (int k = 0; k < n; ++k) {
        const uint8_t b = in.Byte();
        colors[k] = b == 0xFF ? in.Word() : kCornerColors[b % std::size(kCornerColors)];
      }
    }
    PutRawFace(object, points, n, material, uvs, colors);
  }
}

void DecodeDocument(ByteReader& in, standin::Document* document) {
  // A document has at least one slot, though that slot may be empty.
  const int slot_count = 1 + in.Below(kMaxSlots);
  for (int i = 0; i < slot_count; ++i) {
    const uint8_t kind = in.Below(8);
    if (kind == kSlotEmpty) {
      document->AddEmptySlot();
      continue;
    }
    standin::Object* object = document->AddObject("object");
    // Kinds without a name among the tested ones give an ordinary object, visible and not barred.
    object->visible = kind == kSlotHidden || kind == kSlotHiddenBarred ? 0 : 1;
    object->barred = kind == kSlotBarred || kind == kSlotHiddenBarred ? 1 : 0;
    DecodeObject(in, object);
  }
  // Ranges from -1 to 4 whatever the slot count, so the current object may be none, an empty slot
  // or, with 2 slots, an index past the end.
  document->current_object = in.Below(6) - 1;
  document->options.cur_obj_only = in.Below(4) == 1 ? 1 : 0;
}

// The first object of the document that has a vertex, or null.
const standin::Object* FirstObjectWithVertices(const standin::Document& document) {
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object != nullptr && object->VertexCount() > 0) return object;
  }
  return nullptr;
}

standin::Scene DecodeScene(ByteReader& in, const standin::Document& main) {
  // These four reads are common to every kind; only what follows them varies in length.
  const int kind = in.Below(4);
  const int32_t width = Pick(kViewSizes, in);
  const int32_t height = Pick(kViewSizes, in);
  const float scale = Pick(kViewScales, in);
  switch (kind) {
    case kSceneNamed: {
      const auto direction = static_cast<standin::ViewDirection>(in.Below(6));
      return standin::Scene::Orthographic(direction, Position(in, 1.0f), scale, width, height);
    }
    case kSceneAlong: {
      // look and up are read into locals so that just one read is left inside the call, where
      // argument order is not fixed.
      const Point3 look = Position(in, 1.0f);
      const Point3 up = Position(in, 1.0f);
      return standin::Scene::OrthographicAlong(look, up, Position(in, 1.0f), scale, width, height);
    }
    case kScenePerspective: {
      const Point3 eye = Position(in, 1.0f);
      return standin::Scene::Perspective(eye, Position(in, 1.0f), Point3{0.0f, 1.0f, 0.0f}, scale,
                                         width, height);
    }
    default: {
      // The camera inside the mesh: the eye on one of its vertices.
      Point3 eye = {0.0f, 0.0f, 0.0f};
      // With no vertex in the main document the eye stays at the origin and no byte is read for
      // it.
      if (const standin::Object* object = FirstObjectWithVertices(main)) {
        eye = object->Vertex(in.Byte() % object->VertexCount());
      }
      return standin::Scene::Perspective(eye, Position(in, 1.0f), Point3{0.0f, 1.0f, 0.0f}, scale,
                                         width, height);
    }
  }
}

int32_t ClampToInt(double value) {
  if (!(value == value)) return 0;
  if (value <= -2147483648.0) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(lround(value));
}

// Appends steps to a scenario whose documents and views are already decoded. Steps are only
// recorded here, nothing is played.
class StepDecoder {
 public:
  StepDecoder(ByteReader& in, Scenario& scenario) : in_(in), scenario_(scenario) {}

  void Decode() {
    // The limit is tested between operations, so a gesture is never cut in the middle: one begun
    // just below the limit still adds all its steps, five at most.
    while (!in_.empty() && static_cast<int>(scenario_.steps.size()) < kMaxSteps) {
      const int op = in_.Below(kOpCount);
      switch (op) {
        // Neighbouring opcodes share a handler to make it more frequent: gestures have three
        // values, raw events two.
        case kOpGesture:
        case kOpGesture + 1:
        case kOpGesture + 2: Gesture(false); break;
        case kOpSnapGesture: Gesture(true); break;
        case kOpMove: LoneMouseEvent(129); break;
        case kOpPress: LoneMouseEvent(120); break;
        case kOpDrag: LoneMouseEvent(121); break;
        case kOpRelease: LoneMouseEvent(122); break;
        case kOpDraw: Draw(); break;
        case kOpActivate: Activate(); break;
        case kOpDocumentOpened: DocumentOpened(); break;
        case kOpExit: Exit(); break;
        case kOpRawEvent:
        case kOpRawEvent + 1: RawEvent(); break;
        case kOpHostEdit: HostEditStep(); break;
        default: IgnoreRequests(); break;
      }
    }
  }

 private:
  // One route feeds both DocumentOf and SceneOf, so the other document comes with the other view
  // and a null document with a null scene.
  int Route() { return in_.Below(8); }

  static int DocumentOf(int route) {
    return route == kRouteOtherDocument ? kOtherDocument
           : route == kRouteNull        ? kNullDocument
                                        : kMainDocument;
  }
  static ArgumentKind SceneOf(int route) {
    return route == kRouteOtherDocument ? ArgumentKind::kOtherScene
           : route == kRouteNull        ? ArgumentKind::kNull
                                        : ArgumentKind::kMainScene;
  }

  int32_t InViewCoordinate() {
    // Two statements, so that the low byte is read first. The result is -64 to 447, partly outside
    // the view on the low side: bytes 10 and 2 make 522, then 10, then -54.
    const int32_t low = in_.Byte();
    const int32_t high = in_.Byte();
    return (low | high << 8) % 512 - 64;
  }

  // 0xFF is an escape to a full int, which allows values that do not fit in a byte.
  int32_t Buttons(uint8_t b) { return b == 0xFF ? in_.Int() : b; }

  // A mouse position: usually on or near a vertex as the main view projects it, so that presses
  // hit and snaps find their vertex.
  void MousePosition(int32_t* x, int32_t* y) {
    const int kind = in_.Below(8);
    if (kind < kInView) {
      // All four bytes are read before the document is looked at, so their number does not depend
      // on whether the vertex exists. Without one, the position falls near 0, 0.
      const int object_index = in_.Byte();
      const int vertex_index = in_.Byte();
      // Signed offsets in quarter pixels, -32 to 31.75: byte 0xF8 is -8, or 2 pixels to the left.
      const int dx = static_cast<int8_t>(in_.Byte());
      const int dy = static_cast<int8_t>(in_.Byte());
      Point3 screen = {0.0f, 0.0f, 0.0f};
      // The main document and view are used for every route. Host edits among the steps have not
      // been applied, so a vertex moved by one is still aimed at where it was decoded.
      const standin::Document& main = *scenario_.documents[kMainDocument];
      if (main.ObjectCount() > 0) {
        const standin::Object* object = main.GetObject(object_index % main.ObjectCount());
        if (object != nullptr && object->VertexCount() > 0) {
          screen =
              scenario_.scenes[0].Project(object->Vertex(vertex_index % object->VertexCount()));
        }
      }
      *x = ClampToInt(static_cast<double>(screen.x) + dx / 4.0);
      *y = ClampToInt(static_cast<double>(screen.y) + dy / 4.0);
    } else if (kind == kInView) {
      *x = InViewCoordinate();
      *y = InViewCoordinate();
    } else if (kind == kFarAway) {
      *x = Pick(kFarPositions, in_);
      *y = Pick(kFarPositions, in_);
    } else {
      *x = in_.Int();
      *y = in_.Int();
    }
  }

  Step EventStep(int32_t code, int document) {
    Step step;
    step.kind = StepKind::kEvent;
    step.code = code;
    step.document = document;
    step.option = OptionKind::kList;
    return step;
  }

  // The host's list for a mouse event: scene, position, wheel, buttons.
  void MouseEvent(int32_t code, int route, uint8_t buttons) {
    Step step = EventStep(code, DocumentOf(route));
    int32_t x = 0, y = 0;
    MousePosition(&x, &y);
    // The position is already read, so the extra int that Buttons may take comes after it in the
    // input.
    step.arguments = {{"scene", SceneOf(route), 0},
                      {"mouse_pos_x", ArgumentKind::kInt, x},
                      {"mouse_pos_y", ArgumentKind::kInt, y},
                      {"mouse_wheel", ArgumentKind::kInt, 0},
                      {"button_state", ArgumentKind::kInt, Buttons(buttons)}};
    scenario_.steps.push_back(std::move(step));
  }

  void LoneMouseEvent(int32_t code) {
    const int route = Route();
    const uint8_t buttons = in_.Byte();
    MouseEvent(code, route, buttons);
  }

  // A press, up to three drags and a release, all on one route. Bit 0 of the buttons is set in the
  // press and cleared in the release.
  void Gesture(bool snapping) {
    const int route = Route();
    MouseEvent(120, route, 0x01);
    const int drags = in_.Below(4);
    for (int i = 0; i < drags; ++i) {
      const uint8_t buttons = in_.Byte();
      // Snapping forces bits 0 and 1 on: 0x04 becomes 0x07. Bytes 0xFC to 0xFF all become 0xFF,
      // which makes Buttons read a full int.
      MouseEvent(121, route, snapping ? (buttons | 0x03) : buttons);
    }
    // With bit 0 cleared the byte cannot be 0xFF, so a release takes no extra int.
    MouseEvent(122, route, in_.Byte() & 0xFE);
  }

  void Draw() {
    const int route = Route();
    Step step = EventStep(110, DocumentOf(route));
    // A braced list is evaluated left to right, so the width's byte is read before the height's.
    step.arguments = {{"scene", SceneOf(route), 0},
                      {"width", ArgumentKind::kInt, Pick(kViewSizes, in_)},
                      {"height", ArgumentKind::kInt, Pick(kViewSizes, in_)}};
    scenario_.steps.push_back(std::move(step));
  }

  void Activate() {
    Step step = EventStep(100, DocumentOf(Route()));
    const int b = in_.Below(8);
    // Of eight values, 0 to 2 send 1, 3 to 5 send 0, 6 sends 2, and 7 sends no option at all.
    step.option = b == 7 ? OptionKind::kNull : OptionKind::kInt;
    step.option_int = b < 3 ? 1 : b < 6 ? 0 : 2;
    scenario_.steps.push_back(std::move(step));
  }

  void DocumentOpened() {
    const int route = Route();
    Step step = EventStep(200, DocumentOf(route));
    step.arguments = {{"filename", ArgumentKind::kOpaque, 0}, {"xml_elem", ArgumentKind::kNull, 0}};
    scenario_.steps.push_back(std::move(step));
  }

  // The option stays a list with no arguments, not a null option.
  void Exit() { scenario_.steps.push_back(EventStep(2, kNullDocument)); }

  // An int argument's value as the key wants it.
  int32_t ValueFor(const char* key) {
    // The first letter is enough for the int keys of RawEvent's table; others, such as key or
    // src_id, get a small int. A new int key starting with b, w, h or m joins that group.
    if (key[0] == 'b' || key[0] == 'B') return Buttons(in_.Byte());
    if (key[0] == 'w' || key[0] == 'h') return Pick(kViewSizes, in_);
    if (key[0] == 'm' || key[0] == 'M') {
      int32_t x = 0, y = 0;
      MousePosition(&x, &y);
      return x;
    }
    return Pick(kSmallInts, in_);
  }

  // Any event, known or not, with up to seven arguments drawn from every key the dispatcher
  // reads, in any order: keys repeated, missing, in another letter case, unknown, null values.
  void RawEvent() {
    const uint8_t b = in_.Byte();
    // Bytes below 0xE0 pick a known event, the next 31 an unknown one, and 0xFF alone takes any
    // int as the code.
    const int32_t code = b < 0xE0   ? kKnownEvents[b % std::size(kKnownEvents)]
                         : b < 0xFF ? kUnknownEvents[b % std::size(kUnknownEvents)]
                                    : in_.Int();
    const int route = Route();
    Step step = EventStep(code, DocumentOf(route));
    // These two events take a single int in place of a list, so no arguments are drawn. The int is
    // read even when the option is null.
    if (code == 100 || code == 102) {
      step.option = in_.Below(4) == 0 ? OptionKind::kNull : OptionKind::kInt;
      step.option_int = Pick(kSmallInts, in_);
      scenario_.steps.push_back(std::move(step));
      return;
    }
    if (in_.Below(8) == 0) {
      step.option = OptionKind::kNull;
      scenario_.steps.push_back(std::move(step));
      return;
    }
    struct KeyKind {
      const char* key;
      ArgumentKind kind;
    };
    // The repeated keys are deliberate rows: they give a key a null or mismatched value, or
    // another letter case.
    static constexpr KeyKind kKeys[] = {
        {"scene", ArgumentKind::kMainScene},
        {"mouse_pos_x", ArgumentKind::kInt},
        {"mouse_pos_y", ArgumentKind::kInt},
        {"mouse_wheel", ArgumentKind::kInt},
        {"button_state", ArgumentKind::kInt},
        {"width", ArgumentKind::kInt},
        {"height", ArgumentKind::kInt},
        {"key", ArgumentKind::kInt},
        {"state", ArgumentKind::kInt},
        {"size", ArgumentKind::kInt},
        {"src_product", ArgumentKind::kInt},
        {"src_id", ArgumentKind::kInt},
        {"result", ArgumentKind::kAnswerSlot},
        {"save_uid", ArgumentKind::kAnswerSlot},
        {"filename", ArgumentKind::kOpaque},
        {"xml_elem", ArgumentKind::kOpaque},
        {"description", ArgumentKind::kOpaque},
        {"message", ArgumentKind::kOpaque},
        {"scene", ArgumentKind::kOtherScene},
        {"scene", ArgumentKind::kNull},
        {"Scene", ArgumentKind::kOpaque},
        {"MOUSE_POS_X", ArgumentKind::kInt},
        {"Button_State", ArgumentKind::kInt},
        {"mouse_pos", ArgumentKind::kOpaque},
        {"", ArgumentKind::kOpaque},
        {"button_state", ArgumentKind::kNull},
        {"mouse_pos_x", ArgumentKind::kNull},
        {"result", ArgumentKind::kNull},
    };
    const int count = in_.Below(8);
    for (int i = 0; i < count; ++i) {
      const KeyKind& chosen = Pick(kKeys, in_);
      ArgumentKind kind = chosen.kind;
      // Only the main scene row follows the route; the other-scene and null rows stay as they are,
      // so a list can contradict its event's document.
      if (kind == ArgumentKind::kMainScene) kind = SceneOf(route);
      // Just the int arguments read a value from the input.
      const int32_t value = kind == ArgumentKind::kInt ? ValueFor(chosen.key) : 0;
      step.arguments.push_back({chosen.key, kind, value});
    }
    scenario_.steps.push_back(std::move(step));
  }

  void HostEditStep() {
    Step step;
    step.kind = StepKind::kHostEdit;
    // kMoveVertex has to stay the last enumerator: an edit added after it would not be drawn.
    step.edit = static_cast<HostEdit>(in_.Below(static_cast<int>(HostEdit::kMoveVertex) + 1));
    step.edit_document = in_.Below(4) == 0 ? kOtherDocument : kMainDocument;
    // Object and item stay raw bytes, 0 to 255, not fitted to what exists, since earlier edits in
    // the list can change the counts.
    step.object = in_.Byte();
    step.item = in_.Byte();
    step.value = Pick(kSmallInts, in_);
    // Only this edit reads a position, so edits differ in length.
    if (step.edit == HostEdit::kMoveVertex) step.position = Position(in_, 1.0f);
    scenario_.steps.push_back(std::move(step));
  }

  void IgnoreRequests() {
    Step step;
    step.kind = StepKind::kIgnoreRequests;
    // One byte covers the seven listed requests, and bit 7 stands for none. 0x21 sets bits 0 and
    // 5, which are 200 and 502.
    step.ignore_mask = in_.Byte();
    scenario_.steps.push_back(std::move(step));
  }

  ByteReader& in_;
  Scenario& scenario_;
};

}  // namespace

// Returns the index of the new face. Points are stored as given, and a null uvs or colors gives
// every corner the default.
int32_t PutRawFace(standin::Object* object, const int32_t* points, int32_t count, int32_t material,
                   const Coord2* uvs, const uint32_t* colors) {
  // Taken before the corners are added, as it marks where they begin. One offset serves all three
  // corner arrays, so they must grow together: after 7 stored corners a triangle gets first 7 and
  // the next face 10.
  const uint32_t first = static_cast<uint32_t>(object->corner_vertices.size());
  for (int32_t k = 0; k < count; ++k) {
    object->corner_vertices.push_back(points[k]);
    object->corner_uvs.push_back(uvs != nullptr ? uvs[k] : Coord2{0.0f, 0.0f});
    object->corner_colors.push_back(colors != nullptr ? colors[k] : 0xFFFFFFFFu);
    // As unsigned, -1 becomes 4294967295, so one comparison turns away negative and too large
    // indexes. Such a corner is stored but counted for no vertex.
    if (static_cast<uint32_t>(points[k]) < object->ref_counts.size())
      ++object->ref_counts[points[k]];
  }
  // A face without points gets material 0 whatever was passed.
  object->faces.push_back(standin::Object::FaceSlot{first, count, count > 0 ? material : 0});
  return static_cast<int32_t>(object->faces.size()) - 1;
}

Scenario DecodeScenario(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  Scenario scenario;
  for (auto& document : scenario.documents) {
    document = std::make_unique<standin::Document>();
    DecodeDocument(in, document.get());
  }
  // Both views are decoded against the main document, the second one too.
  for (auto& scene : scenario.scenes) scene = DecodeScene(in, *scenario.documents[kMainDocument]);
  StepDecoder(in, scenario).Decode();
  return scenario;
}

}  // namespace fuzz
