#pragma once
// A path as the laser draws it: the lit points the frame builder's walk
// produces for each contour, back in drawing units, and a path's offset
// copies so drawn. Copies are measured here as drawn, not only as the
// elements the offset pass wrote: the walk rounds every point to whole
// units and draws each arc with the sweep it finds between the arc's ends.
#include <cstdint>
#include <vector>

#include "engine/path_points.h"
#include "engine/tests/engine_fakes.h"
#include "job/path_element.h"
#include "toolpath/offset_pass.h"
#include "toolpath/tests/offset_measure.h"

namespace enginetest {

// One contour as drawn: the lit points from its start element's up to the
// next dark jump, each once, and the class of its first point (3000 + 10 x
// compensation class + U digit).
struct DrawnRun {
  std::int32_t pointClass = 0;
  std::vector<offsetmeasure::Pt> points;
};

// The lit runs of an assembly list (board units: 5 a drawing unit, y turned
// over), those of points of `fromClass` or more only, in drawing units. A
// point held several times counts once.
inline std::vector<DrawnRun> LitRuns(const std::vector<PointStruct>& points, std::int32_t fromClass = 3000) {
  std::vector<DrawnRun> runs;
  bool lit = false;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const PointStruct& p = points[i];
    if (p.Colour == 0 || p.Value7 < fromClass) {
      lit = false;
      continue;
    }
    const offsetmeasure::Pt at{p.X / 5.0, -p.Y / 5.0};
    if (!lit) runs.push_back({p.Value7, {}});
    lit = true;
    auto& run = runs.back().points;
    if (run.empty() || run.back().x != at.x || run.back().y != at.y) run.push_back(at);
  }
  return runs;
}

// Draws paths with the frame builder, each point held once and no frame
// written: one lit run for every contour start of the path, in order.
class PathDrawer {
 public:
  PathDrawer() {
    rig_.state.HoldStart = rig_.state.HoldVertex = rig_.state.HoldEnd = 1;
    rig_.console.swOpt.SetMaxCols(0);
  }
  std::vector<DrawnRun> Draw(const fieldray::PathArray& path) {
    rig_.state.PathElements = path;
    rig_.state.AssemblyPoints.assign(1, PointStruct{});
    rig_.state.PointCount = 0;
    fieldray::engine::BuildPointsFromPath(rig_.e);
    return LitRuns(rig_.state.AssemblyPoints);
  }

 private:
  EngineRig rig_;
};

// The signed offset of the copy of side `copySide` from a contour programmed
// on `side` with tool radius `radius`.
inline double CopyOffset(int copySide, int side, double radius) {
  auto offset = [&](int s) { return s == 1 ? -radius : s == 2 ? radius : 0.0; };
  return offset(copySide) - offset(side);
}

// A path with the offset pass's copies appended, as drawn: the copies as
// the pass wrote them and as points along their elements, and for each its
// offset and the points drawn for it.
struct DrawnCopies {
  fieldray::toolpath::RadiusOffset ro;
  std::vector<DrawnRun> runs;  // the programmed contours', then the copies'
  std::vector<std::vector<offsetmeasure::Pt>> elements;
  std::vector<double> offsets;
  std::size_t programmed = 0;

  const std::vector<offsetmeasure::Pt>& Drawn(std::size_t copy) const { return runs[programmed + copy].points; }
};

// Offsets `path` (its contours programmed on `side` with tool radius
// `radius`), appends the copies and draws the whole.
inline DrawnCopies DrawWithCopies(PathDrawer& drawer, const fieldray::PathArray& path, int side, double radius) {
  DrawnCopies out;
  fieldray::toolpath::RadiusOffsetPass(out.ro, path);
  fieldray::PathArray all = path;
  fieldray::toolpath::AppendOffsetOutput(all, out.ro);
  out.runs = drawer.Draw(all);
  out.elements = offsetmeasure::CopyPoints(out.ro);
  for (const fieldray::PathElement& e : path) out.programmed += e.MoveCode == 88 ? 1 : 0;
  for (int i = 0; i <= out.ro.OutputCount; ++i) {
    const fieldray::PathElement& e = out.ro.OffsetOutput[static_cast<std::size_t>(i)];
    if (e.MoveCode == 88) out.offsets.push_back(CopyOffset(e.CompSide, side, radius));
  }
  return out;
}

// The farthest any point of the circle about `c` of radius `r` lies from
// the drawn points `run` taken as a polyline, the circle taken at whole
// degrees: a circle drawn whole lies within the rounding and the arc
// routine's chords. Where the circle is an offset copy at `d` of an
// element of `contour`, its points nearer than |d| to another element
// (trimmed off where the copy turns into the next element's) are left out.
inline double CircleMissedBy(const std::vector<offsetmeasure::Pt>& run, offsetmeasure::Pt c, double r,
                             const std::vector<offsetmeasure::Programmed>& contour = {}, double d = 0) {
  double worst = 0;
  for (int a = 0; a < 360; ++a) {
    const double t = a * 3.141592653589793 / 180;
    const offsetmeasure::Pt p{c.x + r * std::cos(t), c.y + r * std::sin(t)};
    bool trimmed = false;
    for (const offsetmeasure::Programmed& e : contour)
      trimmed = trimmed || offsetmeasure::ElementDistance(p, e) < std::fabs(d) - 0.01;
    if (!trimmed) worst = std::fmax(worst, offsetmeasure::PolylineDistance(p, run));
  }
  return worst;
}

// How far inside an arc of radius `r` and `sweep` degrees (a whole turn by
// default) the arc routine's chords run, plus the rounding of their ends to
// whole units: what an arc drawn whole may miss of itself.
inline double DrawnArcTolerance(double r, double sweep = 360) {
  const double n = std::fmax(fieldray::engine::MinArcSteps,
                             std::floor(std::round(2 * r * 3.141592653589793) / fieldray::engine::ArcSegmentLength));
  // A part of a turn is drawn in equal steps of about a whole turn's.
  const double count = std::fmax(1, std::floor(sweep * n / 360 - 0.01));
  const double step = sweep >= 360 ? 360 / n : sweep / count;
  return r * (1 - std::cos(step * 3.141592653589793 / 360)) + 0.75;
}

}  // namespace enginetest
