// The offset pass's joint choice and corner classifier.
#include "toolpath/offset_joint.h"

#include <cmath>

#include "toolpath/geometry.h"
#include "winplat/numeric.h"

namespace fieldray::toolpath {
namespace {

const double kPi = 4.0 * std::atan(1.0);

int Sgn(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

double Round3(double x) { return winplat::Val(winplat::Format(x, "######.000")); }

}  // namespace

JointChoice ChooseJoint(const OffsetJoint& joint) {
  const bool arc = joint.Code != 1;
  const double towardsCentre = arc ? (joint.Code == 2 ? 1 : -1) * joint.D : 0;
  const bool collapses = arc && towardsCentre >= std::fabs(joint.Radius);
  if (joint.D != joint.PrevD && !collapses) return JointChoice::Step;
  if (collapses) return JointChoice::LeaveOut;
  double endNormal = joint.EndNormal, startNormal = joint.StartNormal;
  if (IsOuterCorner(joint.D, endNormal, startNormal, joint.Code, joint.PrevCode)) return JointChoice::CornerArc;
  // Between two arcs the contour's start has no trim to start from.
  if (arc && joint.PrevCode != 1 && joint.First) return JointChoice::CornerArc;
  return JointChoice::Trim;
}

bool IsOuterCorner(double r, double& a1, double& a2, std::int32_t k1, std::int32_t k2) {
  const bool reversal = std::cos(a1 - a2) < kReversalCosine;
  const double fullTurn = 8 * std::atan(1.0);
  if (std::fabs(a1) >= fullTurn) a1 -= Sgn(a1) * fullTurn;
  if (std::fabs(a2) >= fullTurn) a2 -= Sgn(a2) * fullTurn;
  const double degrees = winplat::CLng((a1 - a2) * 180 / kPi);
  const double t = degrees * fullTurn * 0.5 / 180;
  const double v = Round3(Sgn(r) * std::sin(t));
  // A path that turns back decides by the way it turns, as any corner does;
  // only a turn of exactly half a turn has no way, and goes by the offset's
  // sign and whether a counter-clockwise arc takes part.
  if (reversal && v == 0) return Sgn((VarMax(k1, k2) - 2.5) * r) < 0;
  return v < 0 || (r == 0 && !reversal);
}

}  // namespace fieldray::toolpath
