#include "knife_session/t_junction_closing.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <unordered_map>

#include "frame/cut_face_limit.h"
#include "knife_session/edge_geometry.h"
#include "knife_session/edge_point_attributes.h"
#include "knife_session/face_area.h"
#include "knife_session/face_sources.h"
#include "knife_session/new_vertices.h"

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

// A new vertex inside the edge from corner `corner` of `face`, `along` that edge from its start.
struct OnEdge {
  int32_t face;
  int32_t corner;
  double along;
  int32_t vertex;
  bool operator<(const OnEdge& other) const {
    return std::tie(face, corner, along) < std::tie(other.face, other.corner, other.along);
  }
};

double Along(Point3 p, Point3 a, Point3 b) {
  const double e[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
  const double d[3] = {double(p.x) - a.x, double(p.y) - a.y, double(p.z) - a.z};
  return (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / (e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
}

// Every live face of three or more corners with a new vertex inside one of its edges, found
// among the faces at that vertex's neighbours, sorted by face, edge and place along it.
std::vector<OnEdge> FindTJunctions(const ObjectState& before, const standin::Object& object,
                                   const NewVertices& found) {
  const int32_t old_count = before.vertex_count;
  std::unordered_map<int32_t, std::vector<int32_t>> faces_at;  // a neighbour's faces
  // Most faces of a dense mesh have no corner at a neighbour: a flag per vertex says so cheaply.
  std::vector<uint8_t> neighbour(object.positions.size(), 0);
  for (const std::vector<int32_t>& list : found.neighbours) {
    for (int32_t u : list) {
      faces_at.emplace(u, std::vector<int32_t>());
      neighbour[u] = 1;
    }
  }
  std::vector<OnEdge> on_edges;
  if (faces_at.empty()) return on_edges;
  for (size_t f = 0; f < object.faces.size(); ++f) {
    const standin::Object::FaceSlot& slot = object.faces[f];
    if (slot.point_count < 3) continue;
    for (int32_t c = 0; c < slot.point_count; ++c) {
      const int32_t v = object.corner_vertices[slot.first_corner + c];
      if (static_cast<uint32_t>(v) < neighbour.size() && neighbour[v]) {
        faces_at[v].push_back(static_cast<int32_t>(f));
      }
    }
  }
  std::vector<int32_t> faces;
  for (size_t k = 0; k < found.neighbours.size(); ++k) {
    const int32_t v = old_count + static_cast<int32_t>(k);
    const Point3 p = object.Vertex(v);
    faces.clear();
    for (int32_t u : found.neighbours[k]) {
      const std::vector<int32_t>& at = faces_at[u];
      faces.insert(faces.end(), at.begin(), at.end());
    }
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    for (int32_t f : faces) {
      const standin::Object::FaceSlot& slot = object.faces[f];
      const int32_t* corners = object.corner_vertices.data() + slot.first_corner;
      const int32_t n = slot.point_count;
      if (std::find(corners, corners + n, v) != corners + n) continue;
      for (int32_t c = 0; c < n; ++c) {
        const Point3 a = object.Vertex(corners[c]), b = object.Vertex(corners[(c + 1) % n]);
        if (!OnSegment(p, a, b)) continue;
        const double along = Along(p, a, b);
        if (along > kAtEnd && along < 1.0 - kAtEnd) on_edges.push_back({f, c, along, v});
      }
    }
  }
  std::sort(on_edges.begin(), on_edges.end());
  return on_edges;
}

// The face's corners with the new vertices inside its edges between them, in the face's order;
// on_edges are the face's, sorted.
Ring RingOf(const standin::Object& object, const standin::Object::FaceSlot& slot,
            const OnEdge* on_edges, size_t count) {
  Ring ring;
  const int32_t n = slot.point_count;
  size_t next = 0;
  for (int32_t c = 0; c < n; ++c) {
    const uint32_t i = slot.first_corner + c, j = slot.first_corner + (c + 1) % n;
    const int32_t a = object.corner_vertices[i], b = object.corner_vertices[j];
    ring.push_back({a, object.corner_uvs[i], object.corner_colors[i], false});
    const EdgeEnd from{a, object.Vertex(a), object.corner_uvs[i], object.corner_colors[i]};
    const EdgeEnd to{b, object.Vertex(b), object.corner_uvs[j], object.corner_colors[j]};
    for (; next < count && on_edges[next].corner == c; ++next) {
      const int32_t v = on_edges[next].vertex;
      const EdgePointAttributes at = AttributesOnEdge(from, to, object.Vertex(v));
      ring.push_back({v, at.uv, at.color, true});
    }
  }
  return ring;
}

// Whether a vertex lies inside two of the face's edges, or is a corner too: no sound split.
bool Repeats(const Ring& ring) {
  std::vector<int32_t> vertices;
  for (const RingCorner& corner : ring) vertices.push_back(corner.vertex);
  std::sort(vertices.begin(), vertices.end());
  return std::adjacent_find(vertices.begin(), vertices.end()) != vertices.end();
}

std::vector<int32_t> VerticesOf(const Ring& ring, const Piece& piece) {
  std::vector<int32_t> vertices;
  for (int32_t k : piece) vertices.push_back(ring[k].vertex);
  return vertices;
}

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
    if (piece[(p + size - 1) % size] == (k + ring_size - 1) % ring_size &&
        piece[(p + 1) % size] == (k + 1) % ring_size) {
      return p;
    }
  }
  return -1;
}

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
  Piece whole;
  for (int32_t k = 0; k < static_cast<int32_t>(ring.size()); ++k) whole.push_back(k);
  std::vector<Piece> open = {whole};
  while (!open.empty()) {
    const Piece piece = open.back();
    open.pop_back();
    const int32_t size = static_cast<int32_t>(piece.size());
    int32_t p = FlatPosition(ring, piece);
    if (p < 0 && size <= kMaxCutCorners) {
      pieces.push_back(piece);
      continue;
    }
    if (p < 0) p = 0;
    std::vector<int32_t> ends;
    for (int32_t d = 2; d <= size - 2; ++d) ends.push_back((p + d) % size);
    const Point3 from = object.Vertex(ring[piece[p]].vertex);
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
                        const std::vector<int32_t>& sources,
                        std::vector<standin::LoggedCall>& edits) {
  const std::vector<OnEdge> on_edges =
      FindTJunctions(before, object, FindNewVertices(before, object));
  int64_t closed = 0;
  for (size_t first = 0, last = 0; first < on_edges.size(); first = last) {
    const int32_t f = on_edges[first].face;
    for (last = first; last < on_edges.size() && on_edges[last].face == f;) ++last;
    const standin::Object::FaceSlot slot = object.faces[f];
    const int32_t n = slot.point_count;
    const Ring ring = RingOf(object, slot, on_edges.data() + first, last - first);
    if (Repeats(ring)) continue;
    std::vector<Piece> pieces;
    if (n > kMaxCutCorners) {
      pieces.emplace_back();
      for (int32_t k = 0; k < static_cast<int32_t>(ring.size()); ++k) pieces[0].push_back(k);
    } else {
      const int32_t* corners = object.corner_vertices.data() + slot.first_corner;
      if (!Decompose(object, ring, FaceAreaVector(object, corners, n), pieces)) continue;
    }
    for (const Piece& piece : pieces) AddPiece(object, ring, piece, slot.material, edits);
    object.DeleteFace(f);
    // A piece of the cut's own stands for the face it came from.
    const bool cut_piece = static_cast<size_t>(f) >= before.point_counts.size() &&
                           static_cast<size_t>(f) < sources.size() && sources[f] >= 0;
    LogReplaced(edits, object, cut_piece ? sources[f] : f);
    ++closed;
  }
  return closed;
}
