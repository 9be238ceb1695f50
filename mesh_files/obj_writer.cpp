#include "mesh_files/obj_writer.h"

#include <exception>
#include <thread>
#include <vector>

#include "mesh_files/obj_text_maker.h"
#include "mesh_files/obj_write_plan.h"
#include "mesh_files/work_threads.h"

namespace {

constexpr size_t kLinesForThreads = 65536;     // a text of fewer is made on the calling thread
constexpr size_t kGathered = size_t{1} << 20;  // the least the sink is handed but at the end

// Hands pieces to the sink. Small pieces (the heads) are gathered, so that the sink gets large
// writes only; after the first a piece of lines goes as it is, without a copy.
class Gatherer {
 public:
  explicit Gatherer(const ObjTextSink& sink) : sink_(sink) {}

  bool Take(const char* data, size_t size) {
    if (gathered_.empty() && size >= (handed_ ? kGathered / 4 : kGathered)) {
      handed_ = true;
      return sink_(data, size);
    }
    gathered_.insert(gathered_.end(), data, data + size);
    if (gathered_.size() < kGathered) return true;
    handed_ = true;
    const bool taken = sink_(gathered_.data(), gathered_.size());
    gathered_.clear();
    return taken;
  }
  // What is still gathered.
  bool Flush() { return gathered_.empty() || sink_(gathered_.data(), gathered_.size()); }

 private:
  const ObjTextSink& sink_;
  std::vector<char> gathered_;
  bool handed_ = false;
};

// Pieces first .. of pieces, made on up to workers threads and handed over in order.
bool MakePieces(const ObjTextMaker& maker, const std::vector<ObjPiece>& pieces, size_t first,
                int workers, Gatherer& gatherer) {
  return MakeInOrder(
      pieces.size() - first, workers,
      [&](size_t index, std::vector<char>& buffer) {
        return maker.Make(pieces[first + index], buffer);
      },
      [&](const char* data, size_t size) { return gatherer.Take(data, size); });
}

// NumberObjects, with a large first object's v lines (uncoloured: the colours are worked out
// with the numbers) made and written meanwhile on the threads the numbering leaves. Returns the
// count of pieces made so, in made whether the sink took them.
size_t NumberWhileLeading(std::vector<ObjObjectPlan>& plans, const ObjTextMaker& maker,
                          bool write_colors, bool write_uvs, int threads, ObjWriteReport& report,
                          Gatherer& gatherer, bool& made) {
  made = true;
  const bool lead = !write_colors && ThreadsToUse(threads) > 3 && !plans.empty() &&
                    plans[0].object->corner_vertices.size() >= kCornersForThreads;
  if (!lead) {
    NumberObjects(plans, write_colors, write_uvs, threads, report);
    return 0;
  }
  const std::vector<ObjPiece> lead_pieces = PiecesOf(plans, false);
  std::exception_ptr failed;
  std::thread numbering([&] {
    try {
      NumberObjects(plans, write_colors, write_uvs, threads, report);
    } catch (...) {
      failed = std::current_exception();
    }
  });
  made = MakePieces(maker, lead_pieces, 0, ThreadsToUse(threads) - 3, gatherer);
  numbering.join();
  if (failed) std::rethrow_exception(failed);
  return lead_pieces.size();
}

}  // namespace

bool WriteObjTo(const standin::Document& document, const ObjMaterials& materials,
                ObjWriteReport& report, const ObjTextSink& sink, int threads,
                const std::vector<std::string>* libraries) {
  report = ObjWriteReport();
  const bool write_colors = AnyColor(document);
  const bool write_uvs = AnyUv(document);
  std::vector<ObjObjectPlan> plans = PlanObjects(document, materials);
  const ObjTextMaker maker(materials, libraries != nullptr ? *libraries : materials.libraries,
                           plans, write_colors, write_uvs);
  Gatherer gatherer(sink);
  bool lead_made = true;
  const size_t led = NumberWhileLeading(plans, maker, write_colors, write_uvs, threads, report,
                                        gatherer, lead_made);
  const std::vector<ObjPiece> pieces = PiecesOf(plans, true);
  // A small text is made on the calling thread: starting threads would cost more
  // (a view serves small meshes many times a second).
  size_t lines = 0;
  for (const ObjPiece& piece : pieces) lines += piece.end - piece.begin;
  if (lines < kLinesForThreads) threads = 1;
  return lead_made && MakePieces(maker, pieces, led, threads, gatherer) && gatherer.Flush();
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
