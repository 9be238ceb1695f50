#include "branch_helpers.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/host_state.h"

namespace cut_test {

std::vector<Piece> ParsePieces(const std::string& text) {
  std::vector<Piece> pieces;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    // A row of just "-" yields an empty list, which CheckBranch takes to mean the face stays
    // unsplit.
    if (word == "-") break;
    if (word == "T" || word == "Q" || word == "L") {
      // The letter only opens a piece; its corner count comes from the words that follow. A letter
      // must precede the first corner, because back() needs a piece to append to.
      pieces.emplace_back();
    } else if (word != "|") {
      pieces.back().push_back(PieceCorner{word[0] == 'X', word[1] - '0'});
    }
  }
  return pieces;
}

FaceSnapshot BranchSnapshot(standin::Object* object, const std::vector<int32_t>& points,
                            uint32_t cut_mask, int32_t through_corner) {
  // Fourteen vertices make the highest cut vertex, 10 + 3 for edge 3, a real index.
  while (object->VertexCount() < 14) {
    const float index = static_cast<float>(object->VertexCount());
    object->AddVertex(Point3{index, 0.0f, 0.0f});
  }
  const int32_t face = AddTaggedFace(object, points, 3);
  FaceSnapshot s = {};
  s.face = face;
  s.point_count = static_cast<int32_t>(points.size());
  for (int32_t k = 0; k < s.point_count; ++k) {
    s.points[k] = points[k];
    s.uvs[k] = object->FaceCoordinate(face, k);
    s.colors[k] = object->FaceColor(face, k);
    const bool cut = (cut_mask >> k) & 1u;
    // Mask 5 (edges 0 and 2) gives cut vertices 10, -1, 12 and t values 0.25, 0, 0.125.
    s.cut_vertex[k] = cut ? 10 + k : -1;
    s.cut_t[k] = cut ? kEdgeT[k] : 0.0f;
  }
  s.material = object->FaceMaterial(face);
  s.through_corner = through_corner;
  return s;
}

std::vector<FaceData> ExpectedPieces(const FaceSnapshot& snapshot,
                                     const std::vector<Piece>& pieces) {
  std::vector<FaceData> faces;
  const bool lines = snapshot.point_count == 2;
  for (const Piece& piece : pieces) {
    FaceData face;
    for (const PieceCorner& corner : piece) {
      if (corner.on_cut) {
        // The expected blend comes from CutPointAttributes itself, so this comparison checks which
        // attributes land on which corner, not the blend arithmetic.
        const CornerAttributes at = CutPointAttributes(snapshot, corner.index);
        face.points.push_back(snapshot.cut_vertex[corner.index]);
        face.uvs.push_back(at.uv);
        face.colors.push_back(at.color);
      } else {
        face.points.push_back(snapshot.points[corner.index]);
        face.uvs.push_back(snapshot.uvs[corner.index]);
        face.colors.push_back(snapshot.colors[corner.index]);
      }
    }
    if (lines) {
      // Lines are added bare: the host's defaults stay.
      face.uvs.assign(piece.size(), Coord2{0.0f, 0.0f});
      face.colors.assign(piece.size(), 0xFFFFFFFFu);
    }
    face.material = snapshot.material;
    faces.push_back(face);
  }
  return faces;
}

std::vector<std::string> ExpectedEmitCalls(const std::vector<Piece>& pieces) {
  std::vector<std::string> names;
  if (pieces.empty()) return names;
  for (const Piece& piece : pieces) {
    names.push_back("MQObj_AddFace");
    names.push_back("MQObj_SetFaceMaterial");
    if (piece.size() == 2) continue;
    names.push_back("MQObj_SetFaceCoordinateArray");
    for (size_t k = 0; k < piece.size(); ++k) names.push_back("MQObj_SetFaceVertexColor");
  }
  // One delete follows all the pieces, so the source face must outlive every add.
  names.push_back("MQObj_DeleteFace");
  return names;
}

namespace {

uint32_t MaskOf(const char* digits) {
  uint32_t mask = 0;
  // "02" sets bits 0 and 2, giving 5; an empty string gives 0.
  for (const char* d = digits; *d; ++d) mask |= 1u << (*d - '0');
  return mask;
}

}  // namespace

void CheckBranch(const std::vector<int32_t>& points, const BranchRow& row,
                 void (*split)(ObjectRef, const FaceSnapshot&)) {
  SCOPED_TRACE(testing::Message() << "cut " << row.cut_edges << " through " << row.through_corner);
  standin::Object object;
  const FaceSnapshot snapshot =
      BranchSnapshot(&object, points, MaskOf(row.cut_edges), row.through_corner);
  // Read before the split, so an unsplit face can be compared with its earlier state.
  const FaceData source = ReadFace(object, snapshot.face);
  const std::vector<Piece> pieces = ParsePieces(row.pieces);
  standin::TheHost().calls.clear();
  standin::TheHost().log_calls = true;
  split(object.handle(), snapshot);
  standin::TheHost().log_calls = false;

  EXPECT_EQ(LoggedNames(), ExpectedEmitCalls(pieces));
  if (pieces.empty()) {
    EXPECT_EQ(object.FaceCount(), 1);
    EXPECT_EQ(ReadFace(object, 0), source);
    return;
  }
  // A deleted face keeps its index with zero points, so the pieces start at face 1 and entry 0 is
  // dropped before comparing.
  EXPECT_EQ(object.FacePointCount(0), 0) << "source face not deleted";
  std::vector<FaceData> added = ReadFaces(object);
  added.erase(added.begin());
  EXPECT_EQ(added, ExpectedPieces(snapshot, pieces));
}

}  // namespace cut_test
