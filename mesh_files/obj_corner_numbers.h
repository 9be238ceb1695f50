// Numbers for the distinct texture coordinates and normals of an object's corners, in order of
// first use: one vt or vn line each.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "host/document.h"
#include "mesh_files/work_threads.h"

inline uint64_t UvKey(Coord2 uv) {
  uint32_t bits[2];
  std::memcpy(&bits[0], &uv.u, 4);
  std::memcpy(&bits[1], &uv.v, 4);
  return (static_cast<uint64_t>(bits[0]) << 32) | bits[1];
}

// Faces a share at least, in IdsInShares: fewer would cost more to hand out than they save.
constexpr size_t kShareFaces = 16384;

// How many shares the faces of object are walked in on threads threads; 1: walked once, in order.
inline size_t ShareCount(const standin::Object& object, int threads) {
  const size_t cores = static_cast<size_t>(ThreadsToUse(threads));
  return cores > 1 ? std::min(object.faces.size() / kShareFaces, cores * 4) : 1;
}

// A vertex's last value and its id, in a share's table of the vertices met lately.
template <typename Key>
struct ShareMemo {
  static constexpr size_t kSize = 16384;  // more than a row of a 2000 x 2000 grid
  struct Entry {
    int32_t vertex = 0, id = -1;  // id -1: none yet
    Key key{};
  };
  std::unique_ptr<Entry[]> entries{new Entry[kSize]};
  // Whether vertex's last value was key; when not, it is from now on, and the caller sets its id.
  bool Seen(int32_t vertex, const Key& key, Entry*& entry) {
    entry = &entries[static_cast<uint32_t>(vertex) & (kSize - 1)];
    if (entry->id >= 0 && entry->vertex == vertex && entry->key == key) return true;
    entry->vertex = vertex;
    entry->key = key;
    return false;
  }
};

// Ids for the values of the corners of the faces takes_part(face slot) accepts, worked out in
// shares of the faces on threads: a corner whose vertex's last value, remembered in a small
// table of its share's, is another gets a new id. So a vertex met in two shares, or pushed out of
// the table, gets a second id for a value; but ids grow along the faces and a value's least id
// is its first corner's, so that numbering values by their least ids numbers them in order of
// first use, whatever the shares. A first walk counts each share's ids, a second gives them out.
// Returns the value of each id; corner_id gets each such corner's id.
template <typename Key, typename KeyAt, typename TakesPart>
std::vector<Key> IdsInShares(const standin::Object& object, size_t share_count, int threads,
                             KeyAt key_at, TakesPart takes_part, int32_t* corner_id) {
  const size_t faces = object.faces.size();
  auto walk = [&](size_t share, auto visit) {
    for (size_t f = faces * share / share_count; f < faces * (share + 1) / share_count; ++f) {
      if (!takes_part(f)) continue;
      const standin::Object::FaceSlot& slot = object.faces[f];
      for (int32_t c = 0; c < slot.point_count; ++c) visit(slot.first_corner + c);
    }
  };
  std::vector<int32_t> first_id(share_count + 1, 0);
  RunInParallel(share_count, threads, [&](size_t s) {
    ShareMemo<Key> memo;
    typename ShareMemo<Key>::Entry* entry;
    int32_t count = 0;
    walk(s, [&](uint32_t k) {
      if (!memo.Seen(object.corner_vertices[k], key_at(k), entry)) entry->id = count++;
    });
    first_id[s + 1] = count;
  });
  for (size_t s = 0; s < share_count; ++s) first_id[s + 1] += first_id[s];
  std::vector<Key> keys(static_cast<size_t>(first_id[share_count]));
  RunInParallel(share_count, threads, [&](size_t s) {
    ShareMemo<Key> memo;
    typename ShareMemo<Key>::Entry* entry;
    int32_t next = first_id[s];
    walk(s, [&](uint32_t k) {
      const Key key = key_at(k);
      if (!memo.Seen(object.corner_vertices[k], key, entry)) {
        entry->id = next++;
        keys[entry->id] = key;
      }
      corner_id[k] = entry->id;
    });
  });
  return keys;
}

// Distinct corner coordinates of one object, numbered in order of first use. Most corners of a
// vertex share one coordinate, so each vertex remembers its last: the corners that bring
// something new to their vertex get an id, in order, and equal coordinates among those are
// found in buckets by their hash, each small enough for a table in the cache, rather than by a
// lookup (a cache miss) each in one table.
class UvNumbers {
 public:
  // Faces marked in without_uv (per face slot; may be shorter) are left out.
  UvNumbers(const standin::Object& object, int32_t vertex_count,
            const std::vector<uint8_t>& without_uv, int threads)
      : object_(object), threads_(threads), corner_id_(new int32_t[object.corner_vertices.size()]) {
    const size_t share_count = ShareCount(object, threads);
    if (share_count > 1) {
      keys_ = IdsInShares<uint64_t>(
          object, share_count, threads, [&](uint32_t k) { return UvKey(object.corner_uvs[k]); },
          [&](size_t f) { return f >= without_uv.size() || without_uv[f] == 0; }, corner_id_.get());
    } else {
      last_id_.assign(static_cast<size_t>(vertex_count), -1);
      // Room for the most ids there can be: the pages never reached are never touched.
      keys_.reserve(object.corner_vertices.size());
      for (size_t f = 0; f < object.faces.size(); ++f) {
        if (f < without_uv.size() && without_uv[f] != 0) continue;
        const standin::Object::FaceSlot& slot = object.faces[f];
        for (int32_t c = 0; c < slot.point_count; ++c) Number(slot.first_corner + c);
      }
      std::vector<int32_t>().swap(last_id_);
    }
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
    return id >= 0 && keys_[id] == UvKey(object_.corner_uvs[k]);
  }
  void Remember(uint32_t k, int32_t id) {
    const int32_t vertex = object_.corner_vertices[k];
    if (static_cast<uint32_t>(vertex) >= last_id_.size()) return;
    last_id_[vertex] = id;
  }

  // number_: ids numbered in order of first use.
  void Number() {
    const size_t n = keys_.size();
    number_.resize(n);
    LeastIds();
    // number_ holds the least id with the same key; now, in id order, the numbers: a least id is
    // numbered in turn, the others take the number of theirs, made before.
    size_t count = 0;
    for (size_t id = 0; id < n; ++id) count += static_cast<size_t>(number_[id]) == id;
    keys_in_order_.reserve(count);
    for (size_t id = 0; id < n; ++id) {
      if (static_cast<size_t>(number_[id]) == id) {
        number_[id] = static_cast<int32_t>(keys_in_order_.size());
        keys_in_order_.push_back(keys_[id]);
      } else {
        number_[id] = number_[number_[id]];
      }
    }
    std::vector<uint64_t>().swap(keys_);
  }

  // number_[id]: the least id with id's key. The ids are put in buckets by their key's hash,
  // each bucket's ids in id order (runs of ids, one a thread, count their buckets, then write
  // from where the runs before them leave each bucket); then each bucket, small enough for a
  // table of its own in the cache, is looked through on its own, the buckets on threads.
  void LeastIds() {
    const size_t n = keys_.size();
    constexpr int kBucketBits = 12;
    constexpr size_t kBuckets = size_t{1} << kBucketBits, kLeastRun = size_t{1} << 16;
    auto bucket = [&](uint32_t id) {
      return static_cast<size_t>((keys_[id] * 0x9E3779B97F4A7C15ull) >> (64 - kBucketBits));
    };
    const size_t runs =
        std::max<size_t>(1, std::min(static_cast<size_t>(ThreadsToUse(threads_)), n / kLeastRun));
    const size_t run_size = (n + runs - 1) / runs;
    std::vector<uint32_t> starts(runs * kBuckets + 1, 0);  // by bucket, then by run
    RunInParallel(runs, static_cast<int>(runs), [&](size_t r) {
      for (size_t id = r * run_size; id < std::min(n, (r + 1) * run_size); ++id) {
        ++starts[bucket(static_cast<uint32_t>(id)) * runs + r];
      }
    });
    uint32_t next = 0;
    for (size_t i = 0; i < runs * kBuckets; ++i) {
      const uint32_t count = starts[i];
      starts[i] = next;
      next += count;
    }
    starts[runs * kBuckets] = next;
    std::vector<uint32_t> order(n);
    std::vector<uint32_t> placed(starts.begin(), starts.end() - 1);
    RunInParallel(runs, static_cast<int>(runs), [&](size_t r) {
      for (size_t id = r * run_size; id < std::min(n, (r + 1) * run_size); ++id) {
        order[placed[bucket(static_cast<uint32_t>(id)) * runs + r]++] = static_cast<uint32_t>(id);
      }
    });
    constexpr size_t kBucketsAStep = 64;
    RunInParallel(kBuckets / kBucketsAStep, threads_, [&](size_t step) {
      std::vector<uint32_t> table;
      for (size_t b = step * kBucketsAStep; b < (step + 1) * kBucketsAStep; ++b) {
        LeastIdsIn(order.data() + starts[b * runs], starts[(b + 1) * runs] - starts[b * runs],
                   table);
      }
    });
  }

  // The ids of one bucket, in id order: the first with each key is the least.
  void LeastIdsIn(const uint32_t* ids, size_t count, std::vector<uint32_t>& table) {
    size_t size = 16;
    while (size < 2 * count) size *= 2;
    table.assign(size, UINT32_MAX);
    for (size_t i = 0; i < count; ++i) {
      const uint32_t id = ids[i];
      const uint64_t key = keys_[id];
      for (size_t slot = (key * 0xC2B2AE3D27D4EB4Full) >> 40 & (size - 1);;
           slot = (slot + 1) & (size - 1)) {
        if (table[slot] == UINT32_MAX) {
          table[slot] = id;
          number_[id] = static_cast<int32_t>(id);
          break;
        }
        if (keys_[table[slot]] == key) {
          number_[id] = static_cast<int32_t>(table[slot]);
          break;
        }
      }
    }
  }

  const standin::Object& object_;
  const int threads_;                     // for the ids and their buckets
  std::unique_ptr<int32_t[]> corner_id_;  // per corner of a face; the others are never read
  std::vector<uint64_t> keys_;            // per id
  std::vector<int32_t> number_;           // per id
  std::vector<uint64_t> keys_in_order_;   // per number
  std::vector<int32_t> last_id_;          // per vertex; -1 before its first corner
};

// Distinct corner normals of one object, by their bits, numbered in order of first use over the
// faces of all corners with a normal (the others are written without). The corners of a vertex
// mostly share one normal, so each vertex remembers its last and only the corners that bring
// something new to it are looked up, in an open table of numbers.
class NormalNumbers {
 public:
  NormalNumbers(const standin::Object& object, const std::vector<Point3>& normals, int threads)
      : numbers_(normals.size(), -1) {
    const size_t vertices = object.positions.size();
    // Smooth shading has a normal a vertex; room never used is never touched.
    in_order_.reserve(std::min(vertices, normals.size()));
    Grow(vertices);
    const size_t share_count = ShareCount(object, threads);
    if (share_count > 1) {
      NumberInShares(object, normals, share_count, threads);
    } else {
      NumberInOrder(object, normals);
    }
    // The table is for finding numbers only; the text needs none of it.
    std::vector<int32_t>().swap(slots_);
  }
  // The faces walked once, in order, each vertex remembering its last normal's number.
  void NumberInOrder(const standin::Object& object, const std::vector<Point3>& normals) {
    const size_t vertices = object.positions.size();
    std::vector<int32_t> last_number(vertices, -1);
    for (size_t f = 0; f < object.faces.size(); ++f) {
      const standin::Object::FaceSlot& slot = object.faces[f];
      // The slots of the normals a few faces on are fetched meanwhile: most of them are new.
      if (f + kAhead < object.faces.size()) Prefetch(object.faces[f + kAhead], normals);
      if (!AllHaveNormals(slot, normals)) continue;
      for (int32_t c = 0; c < slot.point_count; ++c) {
        const uint32_t k = slot.first_corner + c;
        const uint32_t vertex = static_cast<uint32_t>(object.corner_vertices[k]);
        const Key key = KeyOf(normals[k]);
        if (vertex < vertices && last_number[vertex] >= 0 &&
            Same(KeyOf(in_order_[last_number[vertex]]), key)) {
          numbers_[k] = last_number[vertex];
          continue;
        }
        numbers_[k] = Find(key, normals[k]);
        if (vertex < vertices) last_number[vertex] = numbers_[k];
      }
    }
  }
  // Ids in shares on threads (IdsInShares), held in numbers_ until each id's number is found,
  // in id order (so in order of first use), with the slots of the ids a few on fetched
  // meanwhile; then each corner's id is replaced by its number.
  void NumberInShares(const standin::Object& object, const std::vector<Point3>& normals,
                      size_t share_count, int threads) {
    const std::vector<Key> keys = IdsInShares<Key>(
        object, share_count, threads, [&](uint32_t k) { return KeyOf(normals[k]); },
        [&](size_t f) { return AllHaveNormals(object.faces[f], normals); }, numbers_.data());
    std::vector<int32_t> id_number(keys.size());
    constexpr size_t kIdsAhead = 16;
    for (size_t id = 0; id < keys.size(); ++id) {
      if (id + kIdsAhead < keys.size())
        __builtin_prefetch(&slots_[Hash(keys[id + kIdsAhead]) & mask_]);
      Point3 normal;
      std::memcpy(&normal, keys[id].data(), sizeof(normal));
      id_number[id] = Find(keys[id], normal);
    }
    constexpr size_t kStep = size_t{1} << 16;
    RunInParallel((numbers_.size() + kStep - 1) / kStep, threads, [&](size_t step) {
      for (size_t k = step * kStep; k < std::min(numbers_.size(), (step + 1) * kStep); ++k) {
        if (numbers_[k] >= 0) numbers_[k] = id_number[numbers_[k]];
      }
    });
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
  static constexpr size_t kAhead = 8;  // faces
  void Prefetch(const standin::Object::FaceSlot& slot, const std::vector<Point3>& normals) const {
    if (slot.first_corner + slot.point_count > normals.size()) return;
    for (int32_t c = 0; c < slot.point_count; ++c) {
      __builtin_prefetch(&slots_[Hash(KeyOf(normals[slot.first_corner + c])) & mask_]);
    }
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
