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
  IndexTexts(int64_t base, size_t count) : base_(base) {
    if (base < 1 || base + static_cast<int64_t>(count) > 99999999) return;  // eight digits at most
    texts_.resize(count);
    lengths_.resize(count);
    for (size_t i = 0; i < count; ++i) {
      char text[24] = {};
      lengths_[i] = static_cast<uint8_t>(Integer(text, base + static_cast<int64_t>(i)) - text);
      std::memcpy(&texts_[i], text, 8);
    }
  }
  // index counts from 0; its text is base + index. Writes eight bytes whatever the length.
  char* Put(char* at, int64_t index) const {
    if (static_cast<uint64_t>(index) >= texts_.size()) return Integer(at, base_ + index);
    std::memcpy(at, &texts_[index], 8);
    return at + lengths_[index];
  }

 private:
  int64_t base_;
  std::vector<uint64_t> texts_;
  std::vector<uint8_t> lengths_;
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
  UvNumbers(const standin::Object& object, int32_t vertex_count)
      : object_(object), last_key_(vertex_count), last_id_(vertex_count, -1) {
    ForEachCorner(object, [this](uint32_t k) {
      int32_t id;
      if (Remembered(k, id)) return;
      id = static_cast<int32_t>(keys_.size());
      keys_.push_back(UvKey(object_.corner_uvs[k]));
      Remember(k, id);
    });
    Number();
    std::fill(last_id_.begin(), last_id_.end(), -1);  // the faces walk the corners again
  }

  // The ids whose coordinate is used first there, in order: one vt line each.
  template <typename Visit>
  void ForEachFirst(Visit visit) const {
    for (size_t id = 0; id < keys_.size(); ++id) {
      if (first_[id] == id) visit(keys_[id]);
    }
  }

  // The number of corner k's coordinate; corners must come in the order the constructor saw.
  int32_t Next(uint32_t k) {
    int32_t id;
    if (!Remembered(k, id)) {
      id = next_id_;
      Remember(k, id);
    }
    if (id == next_id_) ++next_id_;
    return number_[id];
  }

  size_t size() const { return count_; }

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
    // digits, so equal keys end in id order.
    std::vector<uint32_t> counts(65537);
    for (int shift = 0; shift < 64; shift += 16) {
      std::fill(counts.begin(), counts.end(), 0);
      for (uint32_t id : order) ++counts[((keys_[id] >> shift) & 0xFFFFu) + 1];
      if (counts[((keys_.empty() ? 0 : keys_[0] >> shift) & 0xFFFFu) + 1] == n) continue;
      for (size_t d = 1; d < counts.size(); ++d) counts[d] += counts[d - 1];
      for (uint32_t id : order) spare[counts[(keys_[id] >> shift) & 0xFFFFu]++] = id;
      order.swap(spare);
    }
    first_.resize(n);
    for (size_t i = 0; i < n; ++i) {
      first_[order[i]] =
          i > 0 && keys_[order[i]] == keys_[order[i - 1]] ? first_[order[i - 1]] : order[i];
    }
    number_.resize(n);
    for (size_t id = 0; id < n; ++id) {
      number_[id] = first_[id] == id ? static_cast<int32_t>(count_++) : number_[first_[id]];
    }
  }

  const standin::Object& object_;
  std::vector<uint64_t> keys_;      // per id
  std::vector<uint32_t> first_;     // per id
  std::vector<int32_t> number_;     // per id
  std::vector<uint64_t> last_key_;  // per vertex
  std::vector<int32_t> last_id_;    // per vertex; -1 before its first corner
  int32_t next_id_ = 0;
  size_t count_ = 0;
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
    FloatTexts x_texts, y_texts, z_texts;
    for (int32_t v = 0; v < vertex_count; ++v) {
      const Point3 p = object->positions[v];
      char* at = out.Line();
      *at++ = 'v';
      *at++ = ' ';
      at = x_texts.Put(p.x, at);
      *at++ = ' ';
      at = y_texts.Put(p.y, at);
      *at++ = ' ';
      at = z_texts.Put(p.z, at);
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
    std::unique_ptr<UvNumbers> uv_numbers;
    FloatTexts u_texts, v_texts;
    if (write_uvs) {
      uv_numbers = std::make_unique<UvNumbers>(*object, vertex_count);
      uv_numbers->ForEachFirst([&](uint64_t key) {
        Coord2 uv;
        const uint32_t bits[2] = {static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)};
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
      });
    }

    const IndexTexts vertex_texts(vertex_base, static_cast<size_t>(vertex_count));
    const IndexTexts uv_texts(uv_base, uv_numbers ? uv_numbers->size() : 0);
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
        at = vertex_texts.Put(at, object->corner_vertices[k]);
        if (write_uvs) {
          *at++ = '/';
          at = uv_texts.Put(at, uv_numbers->Next(k));
        }
      }
      *at++ = '\n';
      out.Done(at);
    }
    vertex_base += vertex_count;
    if (uv_numbers) uv_base += static_cast<int64_t>(uv_numbers->size());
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
