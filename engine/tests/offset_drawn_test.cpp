// Offset copies as the laser draws them: generated holes (alone or in a
// plate, entered by lead-ins off their tangent or not) and arcs met by lines
// a few degrees off their tangent, each copy measured by the points the frame
// builder draws for it, against its contour and against Clipper's offset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tests/drawn_path.h"
#include "toolpath/offset_pass.h"
#include "toolpath/tests/offset_fixture.h"
#include "toolpath/tests/offset_measure.h"
#include "toolpath/tests/offset_shapes.h"

namespace {

namespace om = offsetmeasure;
using namespace offsetshapes;
using enginetest::CircleMissedBy;
using enginetest::DrawnArcTolerance;
using fieldray::toolpath::RadiusOffset;

// How far the walk's rounding to whole units moves a drawn point.
constexpr double kRounding = 0.75;

std::vector<om::Programmed> ProgrammedOf(const Contour& c) {
  std::vector<om::Programmed> out;
  om::Pt at = c.start;
  for (const Element& e : c.elements) {
    out.push_back({e.code, at, e.end, e.centre});
    at = e.end;
  }
  return out;
}

double Nearest(om::Pt p, const std::vector<om::Programmed>& contour) {
  double best = 1e300;
  for (const om::Programmed& e : contour) best = std::fmin(best, om::ElementDistance(p, e));
  return best;
}

// The farthest a drawn point lies beyond the band of offset `d` about the
// contour, points within `skip` of `start` left out.
double DrawnBeyondBand(const std::vector<om::Pt>& drawn, const std::vector<om::Programmed>& contour, double d,
                       om::Pt start = {}, double skip = -1) {
  double worst = 0;
  for (const om::Pt& p : drawn)
    if (skip < 0 || om::Dist(p, start) > skip) worst = std::fmax(worst, Nearest(p, contour) - std::fabs(d));
  return worst;
}

// What a copy drawn right may lie from the true offset: the rounding, and
// the chords of its drawn arcs.
double DrawnTolerance(const RadiusOffset& ro, std::size_t copy) {
  double worst = kRounding;
  std::size_t k = 0;
  for (int i = 0; i <= ro.OutputCount; ++i) {
    const fieldray::PathElement& e = ro.OffsetOutput[static_cast<std::size_t>(i)];
    if (e.MoveCode == 88 && i > 0) ++k;
    if (k == copy && (e.MoveCode == 2 || e.MoveCode == 3))
      worst = std::fmax(worst, DrawnArcTolerance(std::fabs(e.ArcDiameter) / 2));
  }
  return worst;
}

// Holes written as one arc from a whole-millimetre point of their circle,
// alone or in a 400 x 300 plate, entered by a lead-in 0 to 15 degrees off
// their tangent (and half of those left by a lead-out) or not, programmed
// on both sides: every copy whose circle has a radius is drawn as the whole
// offset circle (but where it turns into its lead-in's or lead-out's
// copy), its arcs lie on their circles, and no drawn point lies beyond the
// band.
TEST(OffsetCopiesAsDrawn, EveryHoleCopyIsDrawnWhole) {
  Dice dice;
  enginetest::PathDrawer drawer;
  const Contour plate = Polygon({{0, 0}, {400, 0}, {400, 300}, {0, 300}}, "plate");
  int holeCopies = 0, failures = 0;
  double worstMissed = 0;
  std::ostringstream report;
  constexpr int kHoles = 240;
  for (int k = 0; k < kHoles; ++k) {
    const double radius = dice.Between(1, 8);
    const om::Pt centre{200.0 + dice.Between(-10, 10), 150.0 + dice.Between(-10, 10)};
    const bool inPlate = k % 4 >= 2, leadIn = k % 2 == 1;
    Contour hole = leadIn ? HoleWithLeadIn(dice, centre) : Hole(dice, centre);
    if (leadIn && dice.Between(0, 1) == 1) hole = WithLeadOut(dice, hole);
    const Element circle = hole.elements[leadIn ? 1 : 0];
    const double r = om::Dist(circle.end, centre);
    const auto programmed = ProgrammedOf(hole);
    for (std::int16_t side : {1, 2}) {
      PathBuilder b;
      b.side = side;
      b.radius = radius;
      if (inPlate) AddContour(b, dice.Between(0, 1) == 0 ? plate : Reversed(plate));
      AddContour(b, hole);
      const auto drawn = enginetest::DrawWithCopies(drawer, b.path, b.side, b.radius);
      std::ostringstream why;
      if (drawn.runs.size() != drawn.programmed + drawn.offsets.size()) {
        why << " " << drawn.runs.size() << " runs drawn;";
      } else {
        int expected = 0, found = 0;
        for (int s = 0; s <= 2; ++s)
          if (s != side && r + (circle.code == 2 ? 1 : -1) * enginetest::CopyOffset(s, side, radius) > 0.5) ++expected;
        for (std::size_t i = 0; i < drawn.offsets.size(); ++i) {
          const double d = drawn.offsets[i];
          // The plate's copies lie far from the hole.
          if (om::Dist(drawn.elements[i].front(), centre) > r + 60) continue;
          const double rho = r + (circle.code == 2 ? d : -d);
          const double beyond = DrawnBeyondBand(drawn.Drawn(i), programmed, d);
          if (beyond > fieldray::toolpath::kBandMm + kRounding)
            why << " copy at " << d << " drawn " << beyond << " beyond;";
          // A lead-in whose hole collapses has a copy of its own.
          if (rho <= 0.5) continue;
          ++found;
          ++holeCopies;
          // Left by a lead-out it may be drawn as two halves.
          const double tolerance = DrawnArcTolerance(rho, hole.elements.back().code == 1 ? 180 : 360);
          const double missed = CircleMissedBy(drawn.Drawn(i), centre, rho, programmed, d);
          worstMissed = std::fmax(worstMissed, missed - tolerance);
          if (missed > tolerance)
            why << " copy at " << d << " misses its circle of radius " << rho << " by " << missed << ";";
          const om::Stray stray = om::MeasureCopy(drawn.ro, i, programmed, d, -1);
          if (stray.offCircle > 1e-3)
            why << " copy at " << d << " has an arc " << stray.offCircle << " off its circle;";
        }
        if (found != expected) why << " " << found << " hole copies, " << expected << " expected;";
      }
      if (why.str().empty()) continue;
      if (++failures <= 6)
        report << "hole " << k << (inPlate ? " in a plate" : "") << why.str() << "\n" << Describe(hole, side, radius);
    }
  }
  EXPECT_EQ(failures, 0) << report.str();
  std::printf("%d hole copies; worst %.3f past a whole circle's tolerance\n", holeCopies, worstMissed);
  EXPECT_GE(holeCopies, 700);
}

#if defined(FIELDRAY_HAVE_CLIPPER)

// Arcs closed by two lines that meet them a few degrees off their tangent,
// either way round, programmed on both sides: no copy draws a circle at a
// corner where it turns a few degrees. Every drawn point lies within the
// band, and where every feature is wider than twice the offset within the
// rounding of Clipper's offset, whose outline the drawn copy follows within
// its arcs' chords.
TEST(OffsetCopiesAsDrawn, SlantedLinesMeetingArcsDrawNoCornerCircles) {
  Dice dice;
  enginetest::PathDrawer drawer;
  int wide = 0, failures = 0;
  double worstThere = 0;
  std::ostringstream report;
  constexpr int kContours = 300;
  for (int k = 0; k < kContours; ++k) {
    const double radius = dice.Between(1, 5);
    Contour c = Placed(SlantedArc(dice), dice.Between(0, 3), dice.Between(-50, 50), dice.Between(-50, 50));
    if (dice.Between(0, 1) == 1) c = Reversed(c);
    const auto programmed = ProgrammedOf(c);
    for (std::int16_t side : {1, 2}) {
      PathBuilder b;
      b.side = side;
      b.radius = radius;
      AddContour(b, c);
      const auto drawn = enginetest::DrawWithCopies(drawer, b.path, b.side, b.radius);
      std::ostringstream why;
      if (drawn.runs.size() != 1 + drawn.offsets.size()) why << " " << drawn.runs.size() << " runs drawn;";
      for (std::size_t i = 0; why.str().empty() && i < drawn.offsets.size(); ++i) {
        const double d = drawn.offsets[i];
        const double skip = StartReach(c, d);
        const double beyond = DrawnBeyondBand(drawn.Drawn(i), programmed, d, c.start, 1.5 * std::fabs(d));
        if (beyond > fieldray::toolpath::kBandMm + kRounding)
          why << " copy at " << d << " drawn " << beyond << " beyond;";
        const om::Stray stray = om::MeasureCopy(drawn.ro, i, programmed, d, 1.5 * std::fabs(d), 0.5);
        if (stray.beyond > fieldray::toolpath::kBandMm) why << " copy at " << d << " " << stray.beyond << " beyond;";
        if (stray.offCircle > 1e-3) why << " copy at " << d << " has an arc " << stray.offCircle << " off its circle;";
        const auto points = om::ContourPoints(b.path);
        const auto reference = om::ClipperOffset(points, d);
        if (!Wide(c, d) || reference.size() != 1) continue;
        ++wide;
        double there = 0;
        for (const om::Pt& p : drawn.Drawn(i))
          if (om::Dist(p, c.start) > skip) there = std::fmax(there, om::PolylineDistance(p, reference[0]));
        const double back = om::Farthest(reference[0], drawn.Drawn(i), 1, c.start, skip);
        worstThere = std::fmax(worstThere, there);
        if (there > 0.5 + kRounding || back > 0.5 + DrawnTolerance(drawn.ro, i))
          why << " copy at " << d << " drawn " << there << " / " << back << " from Clipper's;";
      }
      if (why.str().empty()) continue;
      if (++failures <= 6) report << "contour " << k << why.str() << "\n" << Describe(c, side, radius);
    }
  }
  EXPECT_EQ(failures, 0) << report.str();
  std::printf("%d wide copies; drawn points at worst %.3f from Clipper's\n", wide, worstThere);
  EXPECT_GE(wide, 300);
}

#endif

}  // namespace
