#include "mesh_files/obj_objects.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <thread>
#include <vector>

#include "host/object_builder.h"
#include "mesh_files/resident_room.h"
#include "mesh_files/work_threads.h"

namespace obj_read {
namespace {

// Room for what a cut adds, so that the first new face does not double the corner arrays: in
// proportion, so that many small objects cost no more than one large one.
size_t WithRoom(size_t count) { return count + count / 8; }

size_t FaceCountOf(const Primitive& primitive) {
  const size_t n = static_cast<size_t>(primitive.corner_count);
  return primitive.kind == PrimitiveKind::kFace   ? 1
         : primitive.kind == PrimitiveKind::kLine ? n - 1
                                                  : n;
}

size_t CornerCountOf(const Primitive& primitive) {
  const size_t n = static_cast<size_t>(primitive.corner_count);
  return primitive.kind == PrimitiveKind::kLine ? 2 * (n - 1) : n;
}

// One block's object: which file-wide vertices it holds and where.
struct BlockVertices {
  int32_t own_first = 0, own_end = 0;  // the block's own vertices, file-wide
  std::vector<int32_t> borrowed;       // other blocks' vertices its corners name, in file order
  int32_t Local(int32_t vertex, const std::vector<int32_t>& borrowed_local) const {
    return vertex >= own_first && vertex < own_end ? vertex - own_first : borrowed_local[vertex];
  }
};

// A run of a block's primitives in one piece, written on a thread of its own: where its faces
// and corners start in the object, and the vertices outside the block its corners name.
struct PrimitiveRun {
  const PrimitivePiece* piece = nullptr;
  uint32_t first = 0, end = 0;  // the piece's primitives [first, end)
  size_t face = 0, corner = 0;
  bool faces_only = true;
  std::vector<int32_t> outside;
};

constexpr uint32_t kRunPrimitives = uint32_t{1} << 15;

// A block's primitives in runs, each counted on some thread, placed one after another; the
// totals after the last.
struct BlockRuns {
  std::vector<PrimitiveRun> runs;
  size_t faces = 0, corners = 0;
  bool faces_only = true;
};

// The run's faces and corners counted, and the vertices outside the block its corners name.
void CountRun(const BlockVertices& vertices, PrimitiveRun& run) {
  const PrimitivePiece& piece = *run.piece;
  for (uint32_t p = run.first; p < run.end; ++p) {
    const Primitive& primitive = piece.primitives[p];
    run.faces_only = run.faces_only && primitive.kind == PrimitiveKind::kFace;
    run.face += FaceCountOf(primitive);
    run.corner += CornerCountOf(primitive);
    const int32_t* corners = piece.corner_vertex + primitive.first_corner;
    for (int32_t c = 0; c < primitive.corner_count; ++c) {
      if (corners[c] < vertices.own_first || corners[c] >= vertices.own_end) {
        run.outside.push_back(corners[c]);
      }
    }
  }
}

BlockRuns RunsOf(const ParsedFile& file, const Block& block, const BlockVertices& vertices,
                 int threads) {
  BlockRuns made;
  VisitPrimitives(file, block.first_primitive, block.primitive_count,
                  [&](const PrimitivePiece& piece, size_t from, size_t to) {
                    for (size_t p = from; p < to; p += kRunPrimitives) {
                      made.runs.emplace_back();
                      made.runs.back().piece = &piece;
                      made.runs.back().first = static_cast<uint32_t>(p);
                      made.runs.back().end =
                          static_cast<uint32_t>(std::min(to, p + kRunPrimitives));
                    }
                  });
  RunInParallel(made.runs.size(), threads, [&](size_t r) { CountRun(vertices, made.runs[r]); });
  for (PrimitiveRun& run : made.runs) {
    const size_t faces = run.face, corners = run.corner;
    run.face = made.faces;
    run.corner = made.corners;
    made.faces += faces;
    made.corners += corners;
    made.faces_only = made.faces_only && run.faces_only;
  }
  return made;
}

// The faces of one run of a block: a face as it is, a polyline one line per segment, points one
// each. writer: the builder itself on one thread, else a range writer of its.
template <typename Writer>
void WriteRunFaces(const ParsedFile& file, const PrimitiveRun& run, const BlockVertices& vertices,
                   const std::vector<int32_t>& borrowed_local, Writer& writer) {
  const PrimitivePiece& piece = *run.piece;
  auto corner = [&](uint32_t k) {
    const int32_t vertex = piece.corner_vertex[k];
    const int32_t uv = piece.corner_uv[k];
    writer.AppendCorner(vertices.Local(vertex, borrowed_local),
                        uv >= 0 ? file.uvs[uv] : Coord2{0.0f, 0.0f}, file.colors[vertex]);
  };
  for (uint32_t p = run.first; p < run.end; ++p) {
    const Primitive& primitive = piece.primitives[p];
    const uint32_t first = primitive.first_corner;
    const int32_t n = primitive.corner_count;
    if (primitive.kind == PrimitiveKind::kFace) {
      writer.AppendFace(n, primitive.material);
      for (int32_t c = 0; c < n; ++c) corner(first + c);
    } else if (primitive.kind == PrimitiveKind::kLine) {
      for (int32_t c = 0; c + 1 < n; ++c) {
        writer.AppendFace(2, primitive.material);
        corner(first + c);
        corner(first + c + 1);
      }
    } else {
      for (int32_t c = 0; c < n; ++c) {
        writer.AppendFace(1, primitive.material);
        corner(first + c);
      }
    }
  }
}

bool WithoutUv(const PrimitivePiece& piece, const Primitive& primitive) {
  const int32_t* uvs = piece.corner_uv + primitive.first_corner;
  return std::all_of(uvs, uvs + primitive.corner_count, [](int32_t uv) { return uv < 0; });
}

// Whether some primitives name texture coordinates and others do not.
bool MixedUvs(const ParsedFile& file) {
  bool with = false, without = false;
  for (const PrimitivePiece& piece : file.pieces) {
    for (size_t p = 0; p < piece.count; ++p) {
      (WithoutUv(piece, piece.primitives[p]) ? without : with) = true;
      if (with && without) return true;
    }
  }
  return false;
}

// One run's share of its object's extras: its faces' smoothing groups, groups and missing
// coordinates, its corners' normals, in the order WriteRunFaces writes them; whether a corner
// had a normal.
bool FillRunExtras(const ParsedFile& file, const PrimitiveRun& run, ObjObjectExtras& extras) {
  const PrimitivePiece& piece = *run.piece;
  size_t face = run.face, corner = run.corner;
  bool any_normal = false;
  auto put_normal = [&](uint32_t k) {
    const int32_t normal = piece.Normal(k);
    any_normal = any_normal || normal >= 0;
    extras.corner_normals[corner++] = normal >= 0 ? file.normals[normal] : Point3{NAN, 0.0f, 0.0f};
  };
  for (uint32_t p = run.first; p < run.end; ++p) {
    const Primitive& primitive = piece.primitives[p];
    const size_t faces = FaceCountOf(primitive);
    std::fill_n(extras.face_smoothing.begin() + face, faces, primitive.smoothing);
    std::fill_n(extras.face_group.begin() + face, faces, primitive.group);
    if (file.mixed_uvs) {
      std::fill_n(extras.face_without_uv.begin() + face, faces,
                  WithoutUv(piece, primitive) ? 1 : 0);
    }
    face += faces;
    if (!file.has_normals) continue;
    const uint32_t first = primitive.first_corner;
    const int32_t n = primitive.corner_count;
    for (int32_t c = 0; c < n; ++c) {
      put_normal(first + c);
      if (primitive.kind == PrimitiveKind::kLine && c > 0 && c + 1 < n) put_normal(first + c);
    }
  }
  return any_normal;
}

// What one block's object takes beside the host: its runs' extras, each on some thread, and its
// vertices' colour texts.
void FillExtras(const ParsedFile& file, const Block& block, const BlockVertices& vertices,
                const BlockRuns& runs, int threads, ObjObjectExtras& extras) {
  extras.head_group = block.group;
  // The same room as the host's arrays: the cut's faces carry these too.
  extras.face_smoothing.reserve(WithRoom(runs.faces));
  extras.face_smoothing.resize(runs.faces);
  extras.face_group.reserve(WithRoom(runs.faces));
  extras.face_group.resize(runs.faces);
  if (file.mixed_uvs) {
    extras.face_without_uv.reserve(WithRoom(runs.faces));
    extras.face_without_uv.resize(runs.faces);
  }
  if (file.has_normals) {
    extras.corner_normals.reserve(WithRoom(runs.corners));
    GrowTo(extras.corner_normals, runs.corners, threads);
  }
  std::vector<char> any_normal(runs.runs.size(), 0);
  RunInParallel(runs.runs.size(), threads, [&](size_t r) {
    any_normal[r] = FillRunExtras(file, runs.runs[r], extras) ? 1 : 0;
  });
  if (std::find(any_normal.begin(), any_normal.end(), 1) == any_normal.end()) {
    extras.corner_normals.clear();
  }
  if (file.color_text_starts.empty()) return;
  auto vertex = [&](int32_t v) {
    extras.read_colors.push_back(file.colors[v]);
    extras.color_text_spans.push_back(file.color_text_starts[v]);
    extras.color_text_spans.push_back(file.color_text_starts[v + 1]);
  };
  for (int32_t v = vertices.own_first; v < vertices.own_end; ++v) vertex(v);
  for (int32_t v : vertices.borrowed) vertex(v);
}

// A thread joined however its scope is left.
struct JoinedThread {
  std::thread thread;
  void Join() {
    if (thread.joinable()) thread.join();
  }
  ~JoinedThread() { Join(); }
};

// The vertices outside the block that the runs' corners name, in file order; borrowed_local
// (made all -1 when empty) marks each.
std::vector<int32_t> BorrowedVertices(const BlockRuns& runs, size_t vertex_count,
                                      std::vector<int32_t>& borrowed_local) {
  std::vector<int32_t> borrowed;
  for (const PrimitiveRun& run : runs.runs) {
    for (int32_t vertex : run.outside) {
      if (borrowed_local.empty()) borrowed_local.assign(vertex_count, -1);
      if (borrowed_local[vertex] == -1) {
        borrowed_local[vertex] = 0;
        borrowed.push_back(vertex);
      }
    }
  }
  std::sort(borrowed.begin(), borrowed.end());
  return borrowed;
}

// Every run's faces into the opened space of builder.
void WriteFaces(const ParsedFile& file, const BlockRuns& runs, const BlockVertices& vertices,
                const std::vector<int32_t>& borrowed_local, int threads,
                standin::ObjectBuilder& builder) {
  if (threads == 1 || runs.runs.size() <= 1) {
    // On this thread alone: counted without the atomic steps that several writers take.
    for (const PrimitiveRun& run : runs.runs) {
      WriteRunFaces(file, run, vertices, borrowed_local, builder);
    }
    return;
  }
  RunInParallel(runs.runs.size(), threads, [&](size_t r) {
    const PrimitiveRun& run = runs.runs[r];
    standin::ObjectBuilder::RangeWriter writer = builder.WriterAt(run.face, run.corner);
    WriteRunFaces(file, run, vertices, borrowed_local, writer);
  });
  builder.WrittenInRanges();
}

// One block's object: the block's own vertices, then the ones it borrows from other blocks in
// file order, then its primitives, written in runs on up to threads threads. last: the file's
// last block. borrowed_local is all -1 before and after.
bool BuildObject(ParsedFile& file, const Block& block, bool last, bool with_extras, int threads,
                 std::vector<int32_t>& borrowed_local, standin::Document& document,
                 std::string& error) {
  const int32_t vertex_count = static_cast<int32_t>(file.positions.size());
  standin::Object* object = document.AddObject(block.name);
  object->visible = block.hidden ? 0 : 1;
  if (!block.named) file.materials.first_unnamed = true;
  BlockVertices vertices;
  vertices.own_first = block.first_vertex;
  vertices.own_end = block.first_vertex + block.vertex_count;
  const BlockRuns runs = RunsOf(file, block, vertices, threads);
  vertices.borrowed = BorrowedVertices(runs, file.positions.size(), borrowed_local);
  const size_t object_vertices = static_cast<size_t>(block.vertex_count) + vertices.borrowed.size();
  // The last block holding every vertex (the usual one-object file) takes the file's vertex
  // list, not a copy; holding every corner of a faces-only file read in one piece, it takes the
  // corner list too. Their pages are not touched a second time.
  const bool take_vertices = last && vertices.own_first == 0 && vertices.own_end == vertex_count;
  const bool take_corners = take_vertices && runs.faces_only && file.pieces.size() == 1 &&
                            block.primitive_count == file.primitive_total &&
                            runs.corners == file.corner_vertex.size();
  // The normals' room is made resident on threads of its own while the faces are written.
  if (with_extras) file.materials.objects.resize(document.ObjectCount());
  ObjObjectExtras* extras = with_extras ? &file.materials.objects.back() : nullptr;
  JoinedThread normals_room;
  if (with_extras && file.has_normals && threads > 1) {
    normals_room.thread = std::thread([&] {
      try {
        extras->corner_normals.reserve(WithRoom(runs.corners));
        GrowTo(extras->corner_normals, runs.corners, threads);
      } catch (const std::bad_alloc&) {  // FillExtras asks again, where it can be answered
      }
    });
  }
  standin::ObjectBuilder builder(*object);
  builder.Reserve(WithRoom(object_vertices), WithRoom(runs.faces), WithRoom(runs.corners));
  // The builder makes room for the faces on this thread: their pages are made resident first
  // on all of them.
  PopulateRoom(object->faces, runs.faces, threads);
  PopulateRoom(object->corner_uvs, runs.corners, threads);
  PopulateRoom(object->corner_colors, runs.corners, threads);
  if (!take_corners) PopulateRoom(object->corner_vertices, runs.corners, threads);
  if (take_vertices) {
    builder.TakeVertices(std::move(file.positions));
  } else {
    builder.AppendVertices(file.positions.data() + vertices.own_first, block.vertex_count);
  }
  for (int32_t vertex : vertices.borrowed) {
    borrowed_local[vertex] = builder.AppendVertex(file.positions[vertex]);
  }
  if (take_corners) {
    // The room for a cut is made while the list is still ours. It keeps its place once taken:
    // each corner is read before it is written back.
    file.corner_vertex.reserve(WithRoom(runs.corners));
    file.pieces[0].corner_vertex = file.corner_vertex.data();
  }
  const bool opened = take_corners ? builder.OpenFaces(runs.faces, std::move(file.corner_vertex))
                                   : builder.OpenFaces(runs.faces, runs.corners);
  if (!opened) {
    error = "'" + block.name + "' has more faces or corners than the host can hold";
    return false;
  }
  WriteFaces(file, runs, vertices, borrowed_local, threads, builder);
  builder.Finish();
  normals_room.Join();
  if (with_extras) FillExtras(file, block, vertices, runs, threads, *extras);
  for (int32_t vertex : vertices.borrowed) borrowed_local[vertex] = -1;
  return true;
}

}  // namespace

bool BuildObjects(ParsedFile& file, standin::Document& document, std::string& error, int threads) {
  file.mixed_uvs = !file.uvs.empty() && MixedUvs(file);
  const bool with_extras = file.mixed_uvs || !file.materials.smoothing_texts.empty() ||
                           !file.materials.group_names.empty() || file.has_normals ||
                           !file.color_text_starts.empty();
  std::vector<int32_t> borrowed_local;  // file-wide vertex -> the block's index; -1 when none
  for (size_t b = 0; b < file.blocks.size(); ++b) {
    const Block& block = file.blocks[b];
    if (b == 0 && block.primitive_count == 0) continue;  // vertices only, shared by later blocks
    if (!BuildObject(file, block, b + 1 == file.blocks.size(), with_extras, threads, borrowed_local,
                     document, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace obj_read
