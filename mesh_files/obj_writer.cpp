#include "mesh_files/obj_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "mesh_files/color_byte.h"
#include "mesh_files/float_text.h"
#include "mesh_files/work_threads.h"

namespace {

constexpr size_t kLineRoom =
    16384;  // the longest line but names: a face of standin::kMaxFaceCorners fits
// Corners from which an object's numbering is worth threads of its own.
constexpr size_t kCornersForThreads = size_t{1} << 16;

// Lines per piece of text, about half a megabyte: enough pieces for every thread on a large mesh,
// few enough that handing them over costs nothing, small enough that the pieces in flight hold
// little beside the mesh.
constexpr size_t kVerticesPerPiece = 16384;
constexpr size_t kUvsPerPiece = 16384;
constexpr size_t kFacesPerPiece = 8192;
constexpr size_t kLinesForThreads = 65536;     // a text of fewer is made on the calling thread
constexpr size_t kGathered = size_t{1} << 20;  // the least the sink is handed but at the end

// One piece of the text, written at the start of a reused buffer that grows as lines need.
class PieceOut {
 public:
  explicit PieceOut(std::vector<char>& buffer) : buffer_(buffer) {}

  // Room for one line of numbers.
  char* Line() {
    if (buffer_.size() - used_ < kLineRoom) Grow(kLineRoom);
    return buffer_.data() + used_;
  }
  void Done(char* end) { used_ = static_cast<size_t>(end - buffer_.data()); }

  void Text(const std::string& text) {
    if (buffer_.size() - used_ < text.size()) Grow(text.size());
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }

  size_t size() const { return used_; }

 private:
  // By half, as a piece's size is about the same each time the buffer is reused.
  void Grow(size_t room) {
    buffer_.resize(std::max(buffer_.size() + buffer_.size() / 2, used_ + room));
  }

  std::vector<char>& buffer_;
  size_t used_ = 0;
};

// Four significant digits bring every byte back through round(c * 255).
struct ChannelTexts {
  char text[256][16];  // "0.007843" and the like
  uint8_t length[256];
  ChannelTexts() {
    for (int byte = 0; byte < 256; ++byte) {
      length[byte] =
          static_cast<uint8_t>(std::snprintf(text[byte], sizeof(text[byte]), "%.4g", byte / 255.0));
    }
  }
};

const ChannelTexts& Channels() {
  static const ChannelTexts channels;
  return channels;
}

char* Integer(char* at, int64_t value) { return std::to_chars(at, at + 24, value).ptr; }

// The decimal texts of base .. base + count - 1, each made once: a face line copies eight bytes
// per index instead of dividing by ten again for every corner that names it.
class IndexTexts {
 public:
  IndexTexts(int64_t base, size_t count, int threads) : base_(base) {
    if (base < 1 || base + static_cast<int64_t>(count) > 99999999) return;  // eight digits at most
    texts_.reset(new uint64_t[count]);
    lengths_.reset(new uint8_t[count]);
    count_ = count;
    constexpr size_t kStep = 65536;
    RunInParallel((count + kStep - 1) / kStep, threads, [&](size_t step) {
      for (size_t i = step * kStep; i < std::min(count, (step + 1) * kStep); ++i) {
        char text[24] = {};
        lengths_[i] = static_cast<uint8_t>(Integer(text, base + static_cast<int64_t>(i)) - text);
        std::memcpy(&texts_[i], text, 8);
      }
    });
  }
  // index counts from 0; its text is base + index. Writes eight bytes whatever the length.
  char* Put(char* at, int64_t index) const {
    if (static_cast<uint64_t>(index) >= count_) return Integer(at, base_ + index);
    std::memcpy(at, &texts_[index], 8);
    return at + lengths_[index];
  }

 private:
  int64_t base_;
  size_t count_ = 0;
  std::unique_ptr<uint64_t[]> texts_;  // every entry written before it is read
  std::unique_ptr<uint8_t[]> lengths_;
};

// FloatTextTo with the last value's text kept: a grid's rows repeat one coordinate.
class FloatTexts {
 public:
  char* Put(float value, char* at) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    if (bits != bits_ || length_ == 0) {
      bits_ = bits;
      length_ = static_cast<size_t>(FloatTextTo(value, text_) - text_);
    }
    std::memcpy(at, text_, kFloatTextRoom);
    return at + length_;
  }

 private:
  uint32_t bits_ = 0;
  size_t length_ = 0;
  char text_[kFloatTextRoom];
};

template <typename Visit>
void ForEachCorner(const standin::Object& object, Visit visit) {
  for (const standin::Object::FaceSlot& slot : object.faces) {
    for (int32_t c = 0; c < slot.point_count; ++c) visit(slot.first_corner + c);
  }
}

bool AnyColor(const standin::Document& document) {
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    bool any = false;
    ForEachCorner(*object, [&](uint32_t k) { any |= object->corner_colors[k] != kNoCornerColor; });
    if (any) return true;
  }
  return false;
}

bool AnyUv(const standin::Document& document) {
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    bool any = false;
    ForEachCorner(*object, [&](uint32_t k) {
      any |= object->corner_uvs[k].u != 0.0f || object->corner_uvs[k].v != 0.0f;
    });
    if (any) return true;
  }
  return false;
}

std::string TextOf(const std::vector<std::string>& texts, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < texts.size() ? texts[index] : std::string();
}

std::string MaterialName(const ObjMaterials& materials, int32_t material) {
  if (material >= 0 && material < static_cast<int32_t>(materials.names.size())) {
    return materials.names[material];
  }
  return "material" + std::to_string(material);
}

uint64_t UvKey(Coord2 uv) {
  uint32_t bits[2];
  std::memcpy(&bits[0], &uv.u, 4);
  std::memcpy(&bits[1], &uv.v, 4);
  return (static_cast<uint64_t>(bits[0]) << 32) | bits[1];
}

// Distinct corner coordinates of one object, numbered in order of first use. Most corners of a
// vertex share one coordinate, so each vertex remembers its last: the corners that bring
// something new to their vertex get an id, in order, and equal coordinates among those are
// found by sorting, in passes over memory rather than a table lookup (a cache miss) each.
class UvNumbers {
 public:
  // Faces marked in without_uv (per face slot; may be shorter) are left out.
  UvNumbers(const standin::Object& object, int32_t vertex_count,
            const std::vector<uint8_t>& without_uv, int threads)
      : object_(object),
        threads_(threads),
        corner_id_(new int32_t[object.corner_vertices.size()]),
        last_key_(vertex_count),
        last_id_(vertex_count, -1) {
    for (size_t f = 0; f < object.faces.size(); ++f) {
      if (f < without_uv.size() && without_uv[f] != 0) continue;
      const standin::Object::FaceSlot& slot = object.faces[f];
      for (int32_t c = 0; c < slot.point_count; ++c) Number(slot.first_corner + c);
    }
    std::vector<uint64_t>().swap(last_key_);
    std::vector<int32_t>().swap(last_id_);
    Number();
  }

  void Number(uint32_t k) {
    int32_t id;
    if (!Remembered(k, id)) {
      id = static_cast<int32_t>(keys_.size());
      keys_.push_back(UvKey(object_.corner_uvs[k]));
      Remember(k, id);
    }
    corner_id_[k] = id;
  }

  // The coordinates in the order of their numbers: one vt line each.
  const std::vector<uint64_t>& keys_in_order() const { return keys_in_order_; }

  // The number of corner k's coordinate, from 0.
  int32_t Of(uint32_t k) const { return number_[corner_id_[k]]; }

  size_t size() const { return keys_in_order_.size(); }

 private:
  bool Remembered(uint32_t k, int32_t& id) const {
    const int32_t vertex = object_.corner_vertices[k];
    if (static_cast<uint32_t>(vertex) >= last_id_.size()) return false;
    id = last_id_[vertex];
    return id >= 0 && last_key_[vertex] == UvKey(object_.corner_uvs[k]);
  }
  void Remember(uint32_t k, int32_t id) {
    const int32_t vertex = object_.corner_vertices[k];
    if (static_cast<uint32_t>(vertex) >= last_id_.size()) return;
    last_key_[vertex] = UvKey(object_.corner_uvs[k]);
    last_id_[vertex] = id;
  }

  // first_: the least id with the same key; number_: ids numbered in order of first use.
  void Number() {
    const size_t n = keys_.size();
    std::vector<uint32_t> order(n), spare(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    // Least significant digit first, 16 bits at a time; each pass keeps the order of equal
    // digits, so equal keys end in id order. A pass is split into runs of the order, one a
    // thread: each counts its digits, then writes from where the runs before it leave each
    // digit.
    constexpr size_t kDigits = 65536, kLeastRun = size_t{1} << 18;
    const size_t runs =
        std::max<size_t>(1, std::min(static_cast<size_t>(ThreadsToUse(threads_)), n / kLeastRun));
    const size_t run_size = (n + runs - 1) / runs;
    std::vector<uint32_t> counts(runs * kDigits);
    for (int shift = 0; shift < 64; shift += 16) {
      auto digit = [&](uint32_t id) { return static_cast<size_t>((keys_[id] >> shift) & 0xFFFFu); };
      std::fill(counts.begin(), counts.end(), 0);
      RunInParallel(runs, static_cast<int>(runs), [&](size_t r) {
        uint32_t* own = counts.data() + r * kDigits;
        for (size_t i = r * run_size; i < std::min(n, (r + 1) * run_size); ++i)
          ++own[digit(order[i])];
      });
      const size_t first_digit = keys_.empty() ? 0 : digit(0);
      size_t same = 0;
      for (size_t r = 0; r < runs; ++r) same += counts[r * kDigits + first_digit];
      if (same == n) continue;
      uint32_t next = 0;
      for (size_t d = 0; d < kDigits; ++d) {
        for (size_t r = 0; r < runs; ++r) {
          const uint32_t count = counts[r * kDigits + d];
          counts[r * kDigits + d] = next;
          next += count;
        }
      }
      RunInParallel(runs, static_cast<int>(runs), [&](size_t r) {
        uint32_t* own = counts.data() + r * kDigits;
        for (size_t i = r * run_size; i < std::min(n, (r + 1) * run_size); ++i) {
          spare[own[digit(order[i])]++] = order[i];
        }
      });
      order.swap(spare);
    }
    first_.resize(n);
    for (size_t i = 0; i < n; ++i) {
      first_[order[i]] =
          i > 0 && keys_[order[i]] == keys_[order[i - 1]] ? first_[order[i - 1]] : order[i];
    }
    number_.resize(n);
    for (size_t id = 0; id < n; ++id) {
      if (first_[id] == id) {
        number_[id] = static_cast<int32_t>(keys_in_order_.size());
        keys_in_order_.push_back(keys_[id]);
      } else {
        number_[id] = number_[first_[id]];
      }
    }
    std::vector<uint64_t>().swap(keys_);
    std::vector<uint32_t>().swap(first_);
  }

  const standin::Object& object_;
  const int threads_;                     // for sorting the keys
  std::unique_ptr<int32_t[]> corner_id_;  // per corner of a face; the others are never read
  std::vector<uint64_t> keys_;            // per id
  std::vector<uint32_t> first_;           // per id
  std::vector<int32_t> number_;           // per id
  std::vector<uint64_t> keys_in_order_;   // per number
  std::vector<uint64_t> last_key_;        // per vertex, while the corners are walked
  std::vector<int32_t> last_id_;          // per vertex; -1 before its first corner
};

// Distinct corner normals of one object, by their bits, numbered in order of first use over the
// faces of all corners with a normal (the others are written without). The corners of a vertex
// mostly share one normal, so each vertex remembers its last and only the corners that bring
// something new to it are looked up, in an open table of numbers.
class NormalNumbers {
 public:
  NormalNumbers(const standin::Object& object, const std::vector<Point3>& normals)
      : numbers_(normals.size(), -1) {
    const size_t vertices = object.positions.size();
    std::vector<Key> last_key(vertices);
    std::vector<int32_t> last_number(vertices, -1);
    // Smooth shading has a normal a vertex; room never used is never touched.
    in_order_.reserve(std::min(vertices, normals.size()));
    Grow(vertices);
    for (const standin::Object::FaceSlot& slot : object.faces) {
      if (!AllHaveNormals(slot, normals)) continue;
      for (int32_t c = 0; c < slot.point_count; ++c) {
        const uint32_t k = slot.first_corner + c;
        const uint32_t vertex = static_cast<uint32_t>(object.corner_vertices[k]);
        const Key key = KeyOf(normals[k]);
        if (vertex < vertices && last_number[vertex] >= 0 && Same(last_key[vertex], key)) {
          numbers_[k] = last_number[vertex];
          continue;
        }
        numbers_[k] = Find(key, normals[k]);
        if (vertex < vertices) {
          last_key[vertex] = key;
          last_number[vertex] = numbers_[k];
        }
      }
    }
    // The table is for finding numbers only; the text needs none of it.
    std::vector<int32_t>().swap(slots_);
  }
  static bool AllHaveNormals(const standin::Object::FaceSlot& slot,
                             const std::vector<Point3>& normals) {
    if (slot.point_count < 3 || slot.first_corner + slot.point_count > normals.size()) return false;
    for (int32_t c = 0; c < slot.point_count; ++c) {
      if (std::isnan(normals[slot.first_corner + c].x)) return false;
    }
    return true;
  }
  int32_t Of(uint32_t corner) const { return corner < numbers_.size() ? numbers_[corner] : -1; }
  const std::vector<Point3>& in_order() const { return in_order_; }

 private:
  using Key = std::array<uint32_t, 3>;
  static Key KeyOf(const Point3& normal) {
    Key key;
    std::memcpy(key.data(), &normal, 12);
    return key;
  }
  // Word by word: the array's own == calls memcmp, once per corner.
  static bool Same(const Key& a, const Key& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
  }
  static size_t Hash(const Key& key) {
    const uint64_t mixed = (uint64_t{key[0]} * 0x9E3779B97F4A7C15ull) ^
                           (uint64_t{key[1]} * 0xC2B2AE3D27D4EB4Full) ^
                           (uint64_t{key[2]} * 0x165667B19E3779F9ull);
    return static_cast<size_t>(mixed ^ (mixed >> 29));
  }
  // The number of normal, given it when it is new.
  int32_t Find(const Key& key, const Point3& normal) {
    for (size_t slot = Hash(key) & mask_;; slot = (slot + 1) & mask_) {
      const int32_t number = slots_[slot];
      if (number < 0) {
        const int32_t made = static_cast<int32_t>(in_order_.size());
        in_order_.push_back(normal);
        slots_[slot] = made;
        if (in_order_.size() * 2 > slots_.size()) Grow(in_order_.size());
        return made;
      }
      if (Same(KeyOf(in_order_[number]), key)) return number;
    }
  }
  // Room for at least twice count numbers, the ones there placed again.
  void Grow(size_t count) {
    size_t size = 64;
    while (size < 2 * count + 2) size *= 2;
    if (size <= slots_.size()) return;
    slots_.assign(size, -1);
    mask_ = size - 1;
    for (size_t number = 0; number < in_order_.size(); ++number) {
      size_t slot = Hash(KeyOf(in_order_[number])) & mask_;
      while (slots_[slot] >= 0) slot = (slot + 1) & mask_;
      slots_[slot] = static_cast<int32_t>(number);
    }
  }

  std::vector<int32_t> numbers_;  // per corner entry; -1 none
  std::vector<Point3> in_order_;
  std::vector<int32_t> slots_;  // open addressing: a number, or -1
  size_t mask_ = 0;
};

// What an object's text needs, worked out before any of it is made.
struct ObjectPlan {
  const standin::Object* object = nullptr;
  const ObjObjectExtras* extras = nullptr;  // what the file held beside the host; may be null
  std::vector<uint32_t> vertex_color;       // when colours are written
  std::unique_ptr<UvNumbers> uv_numbers;
  std::unique_ptr<NormalNumbers> normal_numbers;  // when the object has normals
  std::unique_ptr<IndexTexts> vertex_texts, uv_texts, normal_texts;
  // The file's current material, smoothing group and group where the object begins.
  int32_t material_before = -1, smoothing_before = -1, group_before = -1;
};

int32_t ExtraOf(const std::vector<int32_t>& values, size_t face) {
  return face < values.size() ? values[face] : -1;
}

enum class Section : uint8_t { kHead, kObject, kVertices, kUvs, kNormals, kFaces };

// One piece of the text: the file's head, an object's head, or a range of its lines.
struct PiecePlan {
  Section section;
  size_t object;  // into the plans
  size_t begin, end;
};

// The first corner's colour per vertex of object; vertices whose corners disagree are counted.
std::vector<uint32_t> VertexColors(const standin::Object& object, int32_t& mixed) {
  const int32_t vertex_count = object.VertexCount();
  std::vector<uint32_t> vertex_color(vertex_count, kNoCornerColor);
  // 1 seen, 2 seen with another colour too.
  std::unique_ptr<uint8_t[]> state(new uint8_t[static_cast<size_t>(vertex_count)]());
  for (const standin::Object::FaceSlot& slot : object.faces) {
    for (int32_t c = 0; c < slot.point_count; ++c) {
      const int32_t v = object.corner_vertices[slot.first_corner + c];
      if (static_cast<uint32_t>(v) >= static_cast<uint32_t>(vertex_count)) continue;
      const uint32_t color = object.corner_colors[slot.first_corner + c];
      if (state[v] == 0) {
        state[v] = 1;
        vertex_color[v] = color;
      } else if (state[v] == 1 && vertex_color[v] != color) {
        state[v] = 2;
        ++mixed;
      }
    }
  }
  return vertex_color;
}

// Makes the pieces of one document's text; each piece depends on nothing but the plans, so any
// number of threads make the same bytes.
class TextMaker {
 public:
  TextMaker(const ObjMaterials& materials, const std::vector<std::string>& libraries,
            const std::vector<ObjectPlan>& plans, bool write_colors, bool write_uvs)
      : materials_(materials),
        libraries_(libraries),
        plans_(plans),
        write_colors_(write_colors),
        write_uvs_(write_uvs) {}

  size_t Make(const PiecePlan& piece, std::vector<char>& buffer) const {
    PieceOut out(buffer);
    const ObjectPlan& plan = plans_[piece.object];
    switch (piece.section) {
      case Section::kHead:
        out.Text("# kerfmark\n");
        for (const std::string& library : libraries_) {
          out.Text("mtllib " + library + "\n");
        }
        break;
      case Section::kObject:
        // What came before any `o` or `g` line is written without one, as it was.
        if (piece.object != 0 || !materials_.first_unnamed) {
          out.Text((materials_.groups_are_objects ? "g " : "o ") + plan.object->name + "\n");
        }
        if (!plan.object->visible) out.Text(std::string(kHiddenMarker) + "\n");
        break;
      case Section::kVertices: Vertices(plan, piece.begin, piece.end, out); break;
      case Section::kUvs: Uvs(plan, piece.begin, piece.end, out); break;
      case Section::kNormals: Normals(plan, piece.begin, piece.end, out); break;
      case Section::kFaces: Faces(plan, piece.begin, piece.end, out); break;
    }
    return out.size();
  }

 private:
  void Vertices(const ObjectPlan& plan, size_t begin, size_t end, PieceOut& out) const {
    const ChannelTexts& channels = Channels();
    FloatTexts x_texts, y_texts, z_texts;
    for (size_t v = begin; v < end; ++v) {
      const Point3 p = plan.object->positions[v];
      char* at = out.Line();
      *at++ = 'v';
      *at++ = ' ';
      at = x_texts.Put(p.x, at);
      *at++ = ' ';
      at = y_texts.Put(p.y, at);
      *at++ = ' ';
      at = z_texts.Put(p.z, at);
      const ObjObjectExtras* extras = plan.extras;
      if (write_colors_ && extras != nullptr && v < extras->read_colors.size() &&
          extras->read_colors[v] == plan.vertex_color[v] &&
          extras->color_text_spans[2 * v + 1] > extras->color_text_spans[2 * v] &&
          extras->color_text_spans[2 * v + 1] - extras->color_text_spans[2 * v] < 256) {
        // A colour as it was read is written with the text it had.
        const uint32_t start = extras->color_text_spans[2 * v];
        const uint32_t length = extras->color_text_spans[2 * v + 1] - start;
        *at++ = ' ';
        std::memcpy(at, materials_.color_texts.data() + start, length);
        at += length;
      } else if (write_colors_) {
        for (int channel = 0; channel < 3; ++channel) {
          const uint32_t byte = (plan.vertex_color[v] >> (8 * channel)) & 0xFFu;
          *at++ = ' ';
          std::memcpy(at, channels.text[byte], sizeof(channels.text[byte]));
          at += channels.length[byte];
        }
      }
      *at++ = '\n';
      out.Done(at);
    }
  }

  void Uvs(const ObjectPlan& plan, size_t begin, size_t end, PieceOut& out) const {
    const std::vector<uint64_t>& keys = plan.uv_numbers->keys_in_order();
    FloatTexts u_texts, v_texts;
    for (size_t i = begin; i < end; ++i) {
      Coord2 uv;
      const uint32_t bits[2] = {static_cast<uint32_t>(keys[i] >> 32),
                                static_cast<uint32_t>(keys[i])};
      std::memcpy(&uv.u, &bits[0], 4);
      std::memcpy(&uv.v, &bits[1], 4);
      char* at = out.Line();
      *at++ = 'v';
      *at++ = 't';
      *at++ = ' ';
      at = u_texts.Put(uv.u, at);
      *at++ = ' ';
      at = v_texts.Put(uv.v, at);
      *at++ = '\n';
      out.Done(at);
    }
  }

  void Normals(const ObjectPlan& plan, size_t begin, size_t end, PieceOut& out) const {
    const std::vector<Point3>& normals = plan.normal_numbers->in_order();
    FloatTexts x_texts, y_texts, z_texts;
    for (size_t i = begin; i < end; ++i) {
      char* at = out.Line();
      *at++ = 'v';
      *at++ = 'n';
      FloatTexts* texts[3] = {&x_texts, &y_texts, &z_texts};
      const float values[3] = {normals[i].x, normals[i].y, normals[i].z};
      for (int k = 0; k < 3; ++k) {
        *at++ = ' ';
        // A normal keeps its bits, the sign of a zero too (exporters write "-0.0000").
        if (values[k] == 0.0f && std::signbit(values[k])) *at++ = '-';
        at = texts[k]->Put(values[k], at);
      }
      *at++ = '\n';
      out.Done(at);
    }
  }

  // Faces begin .. end - 1, with `g`, `usemtl` and `s` wherever the face's group, material or
  // smoothing group differs from the face before.
  void Faces(const ObjectPlan& plan, size_t begin, size_t end, PieceOut& out) const {
    const standin::Object& object = *plan.object;
    static const ObjObjectExtras kNone;
    const ObjObjectExtras& extras = plan.extras != nullptr ? *plan.extras : kNone;
    int32_t material = plan.material_before, smoothing = plan.smoothing_before;
    int32_t group = plan.group_before;
    // Importers start each object flat, so its smoothing group is written where it starts.
    bool object_start = true;
    for (size_t f = begin; f-- > 0;) {
      if (object.faces[f].point_count == 0) continue;
      material = object.faces[f].material;
      smoothing = ExtraOf(extras.face_smoothing, f);
      group = GroupOf(extras, f);
      object_start = false;
      break;
    }
    for (size_t f = begin; f < end; ++f) {
      const standin::Object::FaceSlot& slot = object.faces[f];
      if (slot.point_count == 0) continue;
      const int32_t face_group = GroupOf(extras, f);
      if (face_group != group) {
        group = face_group;
        out.Text(group < 0 ? std::string("g\n")
                           : "g " + TextOf(materials_.group_names, group) + "\n");
      }
      if (slot.material != material) {
        material = slot.material;
        const std::string name = material < 0 ? std::string() : MaterialName(materials_, material);
        const bool spaced = material >= 0 && material == materials_.spaced_empty_name;
        out.Text(name.empty() && !spaced ? std::string("usemtl\n") : "usemtl " + name + "\n");
      }
      const int32_t face_smoothing = ExtraOf(extras.face_smoothing, f);
      if (face_smoothing != smoothing || (object_start && face_smoothing >= 0)) {
        smoothing = face_smoothing;
        out.Text(
            "s " +
            (smoothing < 0 ? std::string("off") : TextOf(materials_.smoothing_texts, smoothing)) +
            "\n");
      }
      object_start = false;
      const bool normals = plan.normal_numbers != nullptr &&
                           NormalNumbers::AllHaveNormals(slot, extras.corner_normals);
      const bool uvs =
          write_uvs_ && !(f < extras.face_without_uv.size() && extras.face_without_uv[f] != 0);
      char* at = out.Line();
      *at++ = slot.point_count == 1 ? 'p' : slot.point_count == 2 ? 'l' : 'f';
      for (int32_t c = 0; c < slot.point_count; ++c) {
        const uint32_t k = slot.first_corner + c;
        *at++ = ' ';
        at = plan.vertex_texts->Put(at, object.corner_vertices[k]);
        if (uvs || normals) *at++ = '/';
        if (uvs) at = plan.uv_texts->Put(at, plan.uv_numbers->Of(k));
        if (normals) {
          *at++ = '/';
          at = plan.normal_texts->Put(at, plan.normal_numbers->Of(k));
        }
      }
      *at++ = '\n';
      out.Done(at);
    }
  }

  // In a file of groups only, a face of no group is in the group that opens its object.
  int32_t GroupOf(const ObjObjectExtras& extras, size_t face) const {
    const int32_t group = ExtraOf(extras.face_group, face);
    return group < 0 && materials_.groups_are_objects ? extras.head_group : group;
  }

  const ObjMaterials& materials_;
  const std::vector<std::string>& libraries_;
  const std::vector<ObjectPlan>& plans_;
  const bool write_colors_, write_uvs_;
};

// Ranges of step lines over count, as pieces of one section.
void AddPieces(std::vector<PiecePlan>& pieces, Section section, size_t object, size_t count,
               size_t step) {
  for (size_t begin = 0; begin < count; begin += step) {
    pieces.push_back({section, object, begin, std::min(count, begin + step)});
  }
}

// The objects' plans but their numbers; the file's current material, smoothing group and
// group carry across objects.
std::vector<ObjectPlan> PlanObjects(const standin::Document& document,
                                    const ObjMaterials& materials) {
  std::vector<ObjectPlan> plans;
  int32_t material = -1, smoothing = -1, group = -1;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    plans.emplace_back();
    ObjectPlan& plan = plans.back();
    plan.object = object;
    if (static_cast<size_t>(i) < materials.objects.size()) plan.extras = &materials.objects[i];
    plan.material_before = material;
    plan.smoothing_before = smoothing;
    plan.group_before = materials.groups_are_objects
                            ? (plan.extras != nullptr ? plan.extras->head_group : -1)
                            : group;
    for (size_t f = object->faces.size(); f-- > 0;) {
      if (object->faces[f].point_count == 0) continue;
      material = object->faces[f].material;
      if (plan.extras != nullptr) {
        smoothing = ExtraOf(plan.extras->face_smoothing, f);
        group = ExtraOf(plan.extras->face_group, f);
      } else {
        smoothing = group = -1;
      }
      break;
    }
  }
  return plans;
}

// Every object's colours, coordinate numbers, normal numbers and index texts.
void NumberObjects(std::vector<ObjectPlan>& plans, bool write_colors, bool write_uvs, int threads,
                   ObjWriteReport& report) {
  int64_t vertex_base = 1, uv_base = 1, normal_base = 1;
  for (ObjectPlan& plan : plans) {
    const standin::Object& object = *plan.object;
    const int32_t vertex_count = object.VertexCount();
    // The vertices' colours, the coordinates' numbers and the normals' numbers depend on one
    // another in nothing: a large object's are worked out at once, on threads of their own.
    const bool large = object.corner_vertices.size() >= kCornersForThreads;
    RunInParallel(3, large ? threads : 1, [&](size_t job) {
      if (job == 0 && write_colors) {
        plan.vertex_color = VertexColors(object, report.mixed_color_vertices);
      }
      // Corners with equal coordinates share one vt line, numbered in order of first use.
      static const std::vector<uint8_t> kAllWithUv;
      if (job == 1 && write_uvs) {
        plan.uv_numbers = std::make_unique<UvNumbers>(
            object, vertex_count,
            plan.extras != nullptr ? plan.extras->face_without_uv : kAllWithUv, threads);
      }
      if (job == 2 && plan.extras != nullptr && !plan.extras->corner_normals.empty()) {
        plan.normal_numbers = std::make_unique<NormalNumbers>(object, plan.extras->corner_normals);
      }
    });
    const size_t uv_count = plan.uv_numbers ? plan.uv_numbers->size() : 0;
    plan.vertex_texts =
        std::make_unique<IndexTexts>(vertex_base, static_cast<size_t>(vertex_count), threads);
    plan.uv_texts = std::make_unique<IndexTexts>(uv_base, uv_count, threads);
    const size_t normal_count = plan.normal_numbers ? plan.normal_numbers->in_order().size() : 0;
    plan.normal_texts = std::make_unique<IndexTexts>(normal_base, normal_count, threads);
    vertex_base += vertex_count;
    uv_base += static_cast<int64_t>(uv_count);
    normal_base += static_cast<int64_t>(normal_count);
  }
}

// The file's head, then per object its head and its v, vt, vn and face lines. Only the first
// object's head and v lines come before anything numbered.
std::vector<PiecePlan> PiecesOf(const std::vector<ObjectPlan>& plans, bool numbered) {
  std::vector<PiecePlan> pieces;
  pieces.push_back({Section::kHead, 0, 0, 0});
  for (size_t index = 0; index < plans.size(); ++index) {
    const ObjectPlan& plan = plans[index];
    pieces.push_back({Section::kObject, index, 0, 0});
    AddPieces(pieces, Section::kVertices, index, static_cast<size_t>(plan.object->VertexCount()),
              kVerticesPerPiece);
    if (!numbered) break;
    const size_t uv_count = plan.uv_numbers ? plan.uv_numbers->size() : 0;
    const size_t normal_count = plan.normal_numbers ? plan.normal_numbers->in_order().size() : 0;
    AddPieces(pieces, Section::kUvs, index, uv_count, kUvsPerPiece);
    AddPieces(pieces, Section::kNormals, index, normal_count, kUvsPerPiece);
    AddPieces(pieces, Section::kFaces, index, plan.object->faces.size(), kFacesPerPiece);
  }
  return pieces;
}

}  // namespace

bool WriteObjTo(const standin::Document& document, const ObjMaterials& materials,
                ObjWriteReport& report, const ObjTextSink& sink, int threads,
                const std::vector<std::string>* libraries) {
  report = ObjWriteReport();
  const bool write_colors = AnyColor(document);
  const bool write_uvs = AnyUv(document);
  std::vector<ObjectPlan> plans = PlanObjects(document, materials);
  const TextMaker maker(materials, libraries != nullptr ? *libraries : materials.libraries, plans,
                        write_colors, write_uvs);
  // Small pieces (the heads) are gathered, so that the sink gets large writes only; after the
  // first a piece of lines goes as it is, without a copy.
  std::vector<char> gathered;
  bool handed = false;
  auto take = [&](const char* data, size_t size) {
    if (gathered.empty() && size >= (handed ? kGathered / 4 : kGathered)) {
      handed = true;
      return sink(data, size);
    }
    gathered.insert(gathered.end(), data, data + size);
    if (gathered.size() < kGathered) return true;
    handed = true;
    const bool taken = sink(gathered.data(), gathered.size());
    gathered.clear();
    return taken;
  };
  auto make_in_order = [&](const std::vector<PiecePlan>& pieces, size_t first, int workers) {
    return MakeInOrder(
        pieces.size() - first, workers,
        [&](size_t index, std::vector<char>& buffer) {
          return maker.Make(pieces[first + index], buffer);
        },
        take);
  };

  // A large first object's v lines (uncoloured: the colours are worked out with the numbers)
  // are made and written while the numbers are worked out, on the threads the numbering leaves.
  const bool lead = !write_colors && ThreadsToUse(threads) > 3 && !plans.empty() &&
                    plans[0].object->corner_vertices.size() >= kCornersForThreads;
  std::vector<PiecePlan> lead_pieces;
  bool lead_made = true;
  if (lead) {
    lead_pieces = PiecesOf(plans, false);
    std::exception_ptr failed;
    std::thread numbering([&] {
      try {
        NumberObjects(plans, write_colors, write_uvs, threads, report);
      } catch (...) {
        failed = std::current_exception();
      }
    });
    lead_made = make_in_order(lead_pieces, 0, ThreadsToUse(threads) - 3);
    numbering.join();
    if (failed) std::rethrow_exception(failed);
  } else {
    NumberObjects(plans, write_colors, write_uvs, threads, report);
  }
  const std::vector<PiecePlan> pieces = PiecesOf(plans, true);
  // A small text is made on the calling thread: starting threads would cost more
  // (a view serves small meshes many times a second).
  size_t lines = 0;
  for (const PiecePlan& piece : pieces) lines += piece.end - piece.begin;
  if (lines < kLinesForThreads) threads = 1;
  return lead_made && make_in_order(pieces, lead_pieces.size(), threads) &&
         (gathered.empty() || sink(gathered.data(), gathered.size()));
}

std::string WriteObj(const standin::Document& document, const ObjMaterials& materials,
                     ObjWriteReport& report, int threads,
                     const std::vector<std::string>* libraries) {
  std::string text;
  WriteObjTo(
      document, materials, report,
      [&text](const char* data, size_t size) {
        text.append(data, size);
        return true;
      },
      threads, libraries);
  return text;
}
