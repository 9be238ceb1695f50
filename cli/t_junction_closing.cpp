/*
 * Replaces old faces that have a new vertex on an edge, so that the vertex becomes a corner there
 * too. CloseTJunctions maps split edges to their new vertices, and RingOf lists a face's corners
 * with those vertices in between. Decompose cuts the ring of a triangle or quad into small pieces,
 * while a larger face keeps its ring as one piece. Pieces are lists of ring positions, not vertex
 * indices, so AddPiece can fetch vertex, uv and colour from the ring. The object is changed only
 * once a face's pieces are settled.
 */
#include "cli/t_junction_closing.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "cli/edge_geometry.h"
#include "cli/edge_point_attributes.h"
#include "cli/face_area.h"
#include "cli/face_sources.h"
#include "cli/new_vertices.h"

namespace {

// The face's corners with the new vertices on its edges between them, in the face's order.
struct RingCorner {
  int32_t vertex;
  Coord2 uv;
  uint32_t color;
  bool inserted;
};
using Ring = std::vector<RingCorner>;
using Piece = std::vector<int32_t>;  // ring positions, in the ring's order

// Walks the edges in order, the last one leading back to the first corner, and puts at most one
// new vertex on each. A triangle with one split edge gives a ring of four.
Ring RingOf(const standin::Object& object, const standin::Object::FaceSlot& slot,
            const std::unordered_map<uint64_t, int32_t>& split) {
  Ring ring;
  const int32_t n = slot.point_count;
  for (int32_t c = 0; c < n; ++c) {
    const uint32_t i = slot.first_corner + c, j = slot.first_corner + (c + 1) % n;
    const int32_t a = object.corner_vertices[i], b = object.corner_vertices[j];
    ring.push_back({a, object.corner_uvs[i], object.corner_colors[i], false});
    const auto on_edge = split.find(EdgeKey(a, b));
    if (on_edge == split.end()) continue;
    // The blend uses this face's own two corners, so a neighbour with other uvs or colours along
    // the same edge does not affect it.
    const EdgeEnd from{a, object.Vertex(a), object.corner_uvs[i], object.corner_colors[i]};
    const EdgeEnd to{b, object.Vertex(b), object.corner_uvs[j], object.corner_colors[j]};
    const EdgePointAttributes at = AttributesOnEdge(from, to, object.Vertex(on_edge->second));
    ring.push_back({on_edge->second, at.uv, at.color, true});
  }
  return ring;
}

std::vector<int32_t> VerticesOf(const Ring& ring, const Piece& piece) {
  std::vector<int32_t> vertices;
  for (int32_t k : piece) vertices.push_back(ring[k].vertex);
  return vertices;
}

// The dot product with the whole face's area vector is positive only when the piece turns the same
// way, which rejects a diagonal running outside a concave quad. A face whose own area vector is
// zero gets no sound piece and stays whole.
bool Sound(const standin::Object& object, const Ring& ring, const Piece& piece,
           const AreaVector& turning) {
  const std::vector<int32_t> vertices = VerticesOf(ring, piece);
  const int32_t n = static_cast<int32_t>(vertices.size());
  const AreaVector area = FaceAreaVector(object, vertices.data(), n);
  return area.x * turning.x + area.y * turning.y + area.z * turning.z > 0.0 &&
         !ZeroArea(object, vertices.data(), n);
}

// The position in piece of a new vertex still lying between the two ends of its edge.
int32_t FlatPosition(const Ring& ring, const Piece& piece) {
  const int32_t size = static_cast<int32_t>(piece.size());
  const int32_t ring_size = static_cast<int32_t>(ring.size());
  for (int32_t p = 0; p < size; ++p) {
    const int32_t k = piece[p];
    if (!ring[k].inserted) continue;
    // A new vertex is flat while both its neighbours in the piece are its neighbours in the ring.
    // Once a diagonal ends at it, one of them differs and it is a real corner of that piece.
    if (piece[(p + size - 1) % size] == (k + ring_size - 1) % ring_size &&
        piece[(p + 1) % size] == (k + 1) % ring_size) {
      return p;
    }
  }
  return -1;
}

// Includes both ends and wraps past the end of the piece, so Span(p, q) and Span(q, p) share the
// diagonal's two corners.
Piece Span(const Piece& piece, int32_t from, int32_t to) {
  Piece part;
  const int32_t size = static_cast<int32_t>(piece.size());
  for (int32_t p = from;; p = (p + 1) % size) {
    part.push_back(piece[p]);
    if (p == to) break;
  }
  return part;
}

double Distance2(Point3 a, Point3 b) {
  const double d[3] = {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// Splits the ring into pieces of at most four corners with no new vertex between its edge's
// ends; false when some diagonal it needs would leave a piece unsound.
bool Decompose(const standin::Object& object, const Ring& ring, const AreaVector& turning,
               std::vector<Piece>& pieces) {
  // Works through a stack of open pieces, starting with the whole ring. For a triangle with one
  // new vertex at position 1, the only diagonal runs from 1 to 3 and gives 1, 2, 3 and 3, 0, 1;
  // neither is flat, so both are finished.
  Piece whole;
  for (int32_t k = 0; k < static_cast<int32_t>(ring.size()); ++k) whole.push_back(k);
  std::vector<Piece> open = {whole};
  while (!open.empty()) {
    const Piece piece = open.back();
    open.pop_back();
    const int32_t size = static_cast<int32_t>(piece.size());
    int32_t p = FlatPosition(ring, piece);
    if (p < 0 && size <= 4) {
      pieces.push_back(piece);
      continue;
    }
    // With no flat vertex left but more than four corners, the diagonals start from the piece's
    // first corner.
    if (p < 0) p = 0;
    std::vector<int32_t> ends;
    // Offsets 2 to size - 2 skip the neighbours, so both halves have at least three corners and
    // fewer than the piece, and the loop must end. A flat piece of three corners has no diagonal
    // and makes the call fail.
    for (int32_t d = 2; d <= size - 2; ++d) ends.push_back((p + d) % size);
    const Point3 from = object.Vertex(ring[piece[p]].vertex);
    // Orders by the difference in corner count between the halves, then by squared length. For six
    // corners, offset 3 gives 4 and 4, rank 0; offset 2 gives 3 and 5, rank 2.
    auto rank = [&](int32_t q) {
      const int32_t first = (q - p + size) % size + 1;
      return std::make_pair(std::abs(2 * first - size - 2),
                            Distance2(from, object.Vertex(ring[piece[q]].vertex)));
    };
    std::sort(ends.begin(), ends.end(), [&](int32_t a, int32_t b) { return rank(a) < rank(b); });
    bool split = false;
    for (int32_t q : ends) {
      Piece first = Span(piece, p, q), second = Span(piece, q, p);
      if (!Sound(object, ring, first, turning) || !Sound(object, ring, second, turning)) continue;
      open.push_back(std::move(first));
      open.push_back(std::move(second));
      split = true;
      break;
    }
    // pieces may already hold finished parts here, so the caller must discard it on false.
    if (!split) return false;
  }
  return true;
}

void AddPiece(standin::Object& object, const Ring& ring, const Piece& piece, int32_t material,
              std::vector<standin::LoggedCall>& edits) {
  std::vector<int32_t> vertices;
  std::vector<Coord2> uvs;
  std::vector<uint32_t> colors;
  for (int32_t k : piece) {
    vertices.push_back(ring[k].vertex);
    uvs.push_back(ring[k].uv);
    colors.push_back(ring[k].color);
  }
  const int32_t face = object.AddFace(static_cast<int32_t>(piece.size()), vertices.data(), material,
                                      uvs.data(), colors.data());
  if (face >= 0) LogPiece(edits, object, face);
}

}  // namespace

int64_t CloseTJunctions(const ObjectState& before, standin::Object& object,
                        std::vector<standin::LoggedCall>& edits) {
  const std::unordered_map<uint64_t, int32_t> split =
      SplitOldEdges(before, object, FindNewVertices(before, object));
  if (split.empty()) return 0;
  // Most faces of a dense mesh have no corner at a split edge's end.
  std::vector<uint8_t> at_split(before.vertex_count, 0);
  for (const auto& entry : split) {
    // The key holds the edge's two vertex indices in its upper and lower 32 bits. Both index
    // at_split, so they must be below before.vertex_count.
    at_split[entry.first >> 32] = at_split[entry.first & 0xFFFFFFFFu] = 1;
  }
  int64_t closed = 0;
  for (size_t f = 0; f < before.point_counts.size(); ++f) {
    // A copy, because slot.material is still read while AddPiece adds faces to the object.
    const standin::Object::FaceSlot slot = object.faces[f];
    const int32_t n = slot.point_count;
    // A slot whose corner count has changed since the snapshot no longer holds the whole old face.
    if (n < 3 || n != before.point_counts[f]) continue;
    // Points into the object's own corner array, so it is used only before AddPiece adds to the
    // object.
    const int32_t* corners = object.corner_vertices.data() + slot.first_corner;
    bool near = false;
    for (int32_t c = 0; c < n && !near; ++c) {
      // The unsigned cast makes a negative index huge, so one comparison rules out both that and
      // vertices newer than the snapshot.
      near = static_cast<uint32_t>(corners[c]) < at_split.size() && at_split[corners[c]];
    }
    if (!near) continue;
    const Ring ring = RingOf(object, slot, split);
    // A face can touch a split edge's end without having that edge; its ring gained nothing.
    if (static_cast<int32_t>(ring.size()) == n) continue;
    std::vector<Piece> pieces;
    if (n > 4) {
      pieces.emplace_back();
      for (int32_t k = 0; k < static_cast<int32_t>(ring.size()); ++k) pieces[0].push_back(k);
    } else if (!Decompose(object, ring, FaceAreaVector(object, corners, n), pieces)) {
      continue;
    }
    for (const Piece& piece : pieces) AddPiece(object, ring, piece, slot.material, edits);
    // The pieces are added and logged before the old face is deleted and logged, and edits keeps
    // that order.
    object.DeleteFace(static_cast<int32_t>(f));
    LogReplaced(edits, object, static_cast<int32_t>(f));
    ++closed;
  }
  return closed;
}
