#include "cli/obj_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "cli/float_text.h"

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr size_t kPiece = size_t{4} << 20;
constexpr size_t kLineRoom = 16384;  // the longest line but names: a face of 255 corners fits

// Fills a buffer and hands it to the sink whenever it is nearly full.
class TextOut {
 public:
  explicit TextOut(const ObjTextSink& sink) : sink_(sink), buffer_(kPiece + kLineRoom) {
    at_ = buffer_.data();
  }

  // Room for one line of numbers; flushes first when the buffer is nearly full.
  char* Line() {
    if (at_ - buffer_.data() >= static_cast<ptrdiff_t>(kPiece)) Flush();
    return at_;
  }
  void Done(char* end) { at_ = end; }

  void Text(const std::string& text) {
    if (text.size() >= kLineRoom) {
      Flush();
      ok_ = ok_ && sink_(text.data(), text.size());
      return;
    }
    char* at = Line();
    std::memcpy(at, text.data(), text.size());
    Done(at + text.size());
  }

  bool Flush() {
    const size_t size = static_cast<size_t>(at_ - buffer_.data());
    if (size > 0 && ok_) ok_ = sink_(buffer_.data(), size);
    at_ = buffer_.data();
    return ok_;
  }

 private:
  const ObjTextSink& sink_;
  std::vector<char> buffer_;
  char* at_;
  bool ok_ = true;
};

// Four significant digits bring every byte back through round(c * 255).
struct ChannelTexts {
  char text[256][16];  // "0.007843" and the like
  uint8_t length[256];
  ChannelTexts() {
    for (int byte = 0; byte < 256; ++byte) {
      length[byte] = static_cast<uint8_t>(
          std::snprintf(text[byte], sizeof(text[byte]), "%.4g", byte / 255.0));
    }
  }
};

const ChannelTexts& Channels() {
  static const ChannelTexts channels;
  return channels;
}

char* Integer(char* at, int64_t value) { return std::to_chars(at, at + 24, value).ptr; }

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
    ForEachCorner(*object, [&](uint32_t k) { any |= object->corner_colors[k] != kOpaqueWhite; });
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

std::string MaterialName(const ObjMaterials& materials, int32_t material) {
  if (material >= 0 && material < static_cast<int32_t>(materials.names.size())) {
    return materials.names[material];
  }
  return "material" + std::to_string(material);
}

// Distinct corner coordinates of one object, numbered in order of first use; open addressing
// on the coordinates' bits.
class UvNumbers {
 public:
  // Sized for one coordinate per vertex, the common case, so that the table seldom grows.
  explicit UvNumbers(int32_t vertex_count)
      : last_key_(vertex_count), last_number_(vertex_count, -1) {
    if (vertex_count > 0) Grow(static_cast<size_t>(vertex_count));
  }

  // The number of the uv of a corner of vertex, and whether it is new. Most corners of a vertex
  // share one coordinate, so each vertex remembers its last: a table lookup is a cache miss.
  int32_t Find(int32_t vertex, Coord2 uv, bool& added) {
    const uint64_t key = Key(uv);
    const bool cached = static_cast<uint32_t>(vertex) < last_number_.size();
    if (cached && last_number_[vertex] >= 0 && last_key_[vertex] == key) {
      added = false;
      return last_number_[vertex];
    }
    const int32_t number = Lookup(key, added);
    if (cached) {
      last_key_[vertex] = key;
      last_number_[vertex] = number;
    }
    return number;
  }
  size_t size() const { return count_; }

  // Touches the table slots of the corners that will need a lookup, in one go: the loads are
  // independent, so their cache misses overlap instead of coming one after another.
  void Warm(const uint32_t* corners, size_t count, const int32_t* corner_vertices,
            const Coord2* corner_uvs) {
    if (keys_.empty()) return;
    const size_t mask = keys_.size() - 1;
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t k = corners[i];
      const int32_t vertex = corner_vertices[k];
      const uint64_t key = Key(corner_uvs[k]);
      if (static_cast<uint32_t>(vertex) < last_number_.size() && last_number_[vertex] >= 0 &&
          last_key_[vertex] == key) {
        continue;
      }
      const size_t slot = Hash(key) & mask;
      sum += keys_[slot] + static_cast<uint64_t>(numbers_[slot]);
    }
    warm_sink_ = warm_sink_ + sum;
  }

 private:
  static uint64_t Key(Coord2 uv) {
    uint32_t bits[2];
    std::memcpy(&bits[0], &uv.u, 4);
    std::memcpy(&bits[1], &uv.v, 4);
    return (static_cast<uint64_t>(bits[0]) << 32) | bits[1];
  }

  int32_t Lookup(uint64_t key, bool& added) {
    if (2 * (count_ + 1) > keys_.size()) Grow(count_ + 1);
    size_t mask = keys_.size() - 1;
    for (size_t slot = Hash(key) & mask;; slot = (slot + 1) & mask) {
      if (numbers_[slot] < 0) {
        keys_[slot] = key;
        numbers_[slot] = static_cast<int32_t>(count_++);
        added = true;
        return numbers_[slot];
      }
      if (keys_[slot] == key) {
        added = false;
        return numbers_[slot];
      }
    }
  }

  static size_t Hash(uint64_t key) {
    // splitmix64's finaliser: every key bit reaches the low bits that pick the slot.
    key ^= key >> 30;
    key *= 0xbf58476d1ce4e5b9ull;
    key ^= key >> 27;
    key *= 0x94d049bb133111ebull;
    key ^= key >> 31;
    return static_cast<size_t>(key);
  }
  // Room for twice count entries at least.
  void Grow(size_t count) {
    size_t size = std::max<size_t>(1024, keys_.size());
    while (size < 2 * count) size *= 2;
    std::vector<uint64_t> keys(size);
    std::vector<int32_t> numbers(keys.size(), -1);
    const size_t mask = keys.size() - 1;
    for (size_t i = 0; i < keys_.size(); ++i) {
      if (numbers_[i] < 0) continue;
      size_t slot = Hash(keys_[i]) & mask;
      while (numbers[slot] >= 0) slot = (slot + 1) & mask;
      keys[slot] = keys_[i];
      numbers[slot] = numbers_[i];
    }
    keys_.swap(keys);
    numbers_.swap(numbers);
  }

  std::vector<uint64_t> keys_;
  std::vector<int32_t> numbers_;
  size_t count_ = 0;
  std::vector<uint64_t> last_key_;     // per vertex
  std::vector<int32_t> last_number_;   // per vertex; -1 before its first corner
  volatile uint64_t warm_sink_ = 0;    // keeps Warm's loads
};

}  // namespace

bool WriteObjTo(const standin::Document& document, const ObjMaterials& materials,
                ObjWriteReport& report, const ObjTextSink& sink) {
  report = ObjWriteReport();
  const bool write_colors = AnyColor(document);
  const bool write_uvs = AnyUv(document);
  const ChannelTexts& channels = Channels();
  TextOut out(sink);
  out.Text("# kerfmark\n");
  for (const std::string& library : materials.libraries) out.Text("mtllib " + library + "\n");

  int64_t vertex_base = 1, uv_base = 1;
  int32_t material = -1;  // the file's current material carries across objects
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    out.Text("o " + object->name + "\n");
    if (!object->visible) out.Text(std::string(kHiddenMarker) + "\n");

    const int32_t vertex_count = object->VertexCount();
    std::vector<uint32_t> vertex_color;
    if (write_colors) {
      vertex_color.assign(vertex_count, kOpaqueWhite);
      // 1 seen, 2 seen with another colour too.
      std::unique_ptr<uint8_t[]> state(new uint8_t[static_cast<size_t>(vertex_count)]());
      for (const standin::Object::FaceSlot& slot : object->faces) {
        for (int32_t c = 0; c < slot.point_count; ++c) {
          const int32_t v = object->corner_vertices[slot.first_corner + c];
          if (static_cast<uint32_t>(v) >= static_cast<uint32_t>(vertex_count)) continue;
          const uint32_t color = object->corner_colors[slot.first_corner + c];
          if (state[v] == 0) {
            state[v] = 1;
            vertex_color[v] = color;
          } else if (state[v] == 1 && vertex_color[v] != color) {
            state[v] = 2;
            ++report.mixed_color_vertices;
          }
        }
      }
    }
    for (int32_t v = 0; v < vertex_count; ++v) {
      const Point3 p = object->positions[v];
      char* at = out.Line();
      *at++ = 'v';
      *at++ = ' ';
      at = FloatTextTo(p.x, at);
      *at++ = ' ';
      at = FloatTextTo(p.y, at);
      *at++ = ' ';
      at = FloatTextTo(p.z, at);
      if (write_colors) {
        for (int channel = 0; channel < 3; ++channel) {
          const uint32_t byte = (vertex_color[v] >> (8 * channel)) & 0xFFu;
          *at++ = ' ';
          std::memcpy(at, channels.text[byte], sizeof(channels.text[byte]));
          at += channels.length[byte];
        }
      }
      *at++ = '\n';
      out.Done(at);
    }

    // Corners with equal coordinates share one vt line, numbered in order of first use.
    UvNumbers uv_numbers(write_uvs ? vertex_count : 0);
    if (write_uvs) {
      constexpr size_t kBatch = 64;
      uint32_t batch[kBatch];
      size_t batched = 0;
      auto emit = [&](uint32_t k) {
        bool added = false;
        const Coord2 uv = object->corner_uvs[k];
        uv_numbers.Find(object->corner_vertices[k], uv, added);
        if (!added) return;
        char* at = out.Line();
        *at++ = 'v';
        *at++ = 't';
        *at++ = ' ';
        at = FloatTextTo(uv.u, at);
        *at++ = ' ';
        at = FloatTextTo(uv.v, at);
        *at++ = '\n';
        out.Done(at);
      };
      auto drain = [&] {
        uv_numbers.Warm(batch, batched, object->corner_vertices.data(), object->corner_uvs.data());
        for (size_t i = 0; i < batched; ++i) emit(batch[i]);
        batched = 0;
      };
      ForEachCorner(*object, [&](uint32_t k) {
        batch[batched++] = k;
        if (batched == kBatch) drain();
      });
      drain();
    }

    for (const standin::Object::FaceSlot& slot : object->faces) {
      if (slot.point_count == 0) continue;
      if (slot.material != material) {
        material = slot.material;
        out.Text(material < 0 ? std::string("usemtl\n")
                              : "usemtl " + MaterialName(materials, material) + "\n");
      }
      char* at = out.Line();
      *at++ = slot.point_count == 1 ? 'p' : slot.point_count == 2 ? 'l' : 'f';
      for (int32_t c = 0; c < slot.point_count; ++c) {
        const uint32_t k = slot.first_corner + c;
        *at++ = ' ';
        at = Integer(at, vertex_base + object->corner_vertices[k]);
        if (write_uvs) {
          bool added = false;
          *at++ = '/';
          at = Integer(at, uv_base + uv_numbers.Find(object->corner_vertices[k], object->corner_uvs[k], added));
        }
      }
      *at++ = '\n';
      out.Done(at);
    }
    vertex_base += vertex_count;
    uv_base += static_cast<int64_t>(uv_numbers.size());
  }
  return out.Flush();
}

std::string WriteObj(const standin::Document& document, const ObjMaterials& materials,
                     ObjWriteReport& report) {
  std::string text;
  WriteObjTo(document, materials, report, [&text](const char* data, size_t size) {
    text.append(data, size);
    return true;
  });
  return text;
}
