#pragma once
// The offset pass's joints: what each joint between two offset elements
// becomes, and the tolerances the pass works to.
#include <cstdint>

namespace fieldray::toolpath {

// How far two offset elements may miss each other (from the rounding of the
// tangents) and still count as meeting where they touch, in mm.
inline constexpr double kTouchMm = 0.01;

// How far beyond the offset a copy may lie from its contour, in mm. The
// tangents are kept to two decimals, so trims at sharp tips lie up to about
// 0.7 mm beyond the offset.
inline constexpr double kBandMm = 1.0;

// The band is checked at points this far apart along a copy, in mm, and
// narrowed by the most a point between two of them may lie farther out.
inline constexpr double kBandSampleMm = 0.2;
inline constexpr double kBandCheckMarginMm = 0.15;
// At most this many points are checked along one piece of a copy: pieces
// up to 10 m long at kBandSampleMm, longer ones in a band narrowed to match.
inline constexpr double kMostBandSamples = 50000;

// A joint whose turn has a cosine below this turns back (about 172 degrees).
inline constexpr double kReversalCosine = -0.99;

// A corner arc that turns by no more than this many degrees is left out.
inline constexpr double kLeastCornerArcDegrees = 2.5;

// One joint: the previous and the current element (internal codes 1 line,
// 2 clockwise arc, 3 counter-clockwise arc), their offsets, the previous
// element's end normal angle and the current one's start normal angle
// (radians), and the current element's radius (0 for a line). `First`: no
// copy has started yet (the joint from the contour's last element to its
// first, or one past arcs left out at its start).
struct OffsetJoint {
  std::int32_t PrevCode = 1, Code = 1;
  double PrevD = 0, D = 0;
  double EndNormal = 0, StartNormal = 0;
  double Radius = 0;
  bool First = false;
};

enum class JointChoice {
  Step,       // the offset changes: each copy ends at its own offset end, a step joins them
  LeaveOut,   // the current arc collapses (its offset radius is 0 or less): it has no copy
  CornerArc,  // an outer corner: a corner arc about the programmed point joins the copies
  Trim,       // an inner corner: the copies end at their crossing where that keeps the
              // copy within the band, else they too turn round a corner arc
};

// What the joint becomes; a function of the joint alone.
JointChoice ChooseJoint(const OffsetJoint& joint);

// True when the junction with offset distance `r`, previous end normal angle
// `a1` and current start normal angle `a2` (radians) needs a corner arc;
// `k1` and `k2` are the current and previous element codes. Angles of a full
// turn or more come back reduced by one turn.
bool IsOuterCorner(double r, double& a1, double& a2, std::int32_t k1, std::int32_t k2);

}  // namespace fieldray::toolpath
