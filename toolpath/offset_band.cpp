// The band about a contour, checked at points kBandSampleMm apart.
#include "toolpath/offset_band.h"

#include <algorithm>
#include <cmath>

#include "toolpath/offset_joint.h"

namespace fieldray::toolpath {
namespace {

const double kPi = 4.0 * std::atan(1.0);

double SegmentDistance(const Point2D& x, const Point2D& a, const Point2D& b) {
  const double vx = b.X - a.X, vy = b.Y - a.Y, len2 = vx * vx + vy * vy;
  double t = len2 == 0 ? 0 : ((x.X - a.X) * vx + (x.Y - a.Y) * vy) / len2;
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(x.X - a.X - t * vx, x.Y - a.Y - t * vy);
}

// The points checked along a piece: kBandSampleMm apart, or as many as
// kMostBandSamples where the piece is longer, the band then narrowed by half
// the wider spacing so that no point between two checked ones lies out.
struct Samples {
  int Steps = 0;
  double Limit = 0;
};

Samples SamplesOf(double length, double d) {
  if (!std::isfinite(length)) return {-1, 0};
  const double steps = std::fmin(std::ceil(length / kBandSampleMm), kMostBandSamples);
  const double spacing = steps == 0 ? 0 : length / steps;
  return {static_cast<int>(steps), std::fabs(d) + kBandMm - std::fmax(kBandCheckMarginMm, spacing / 2 + 0.05)};
}

}  // namespace

double Turn(double a) {
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}

double ArcSweep(const Point2D& centre, const Point2D& from, const Point2D& to, std::int32_t dir) {
  const double a = std::atan2(from.Y - centre.Y, from.X - centre.X);
  const double b = std::atan2(to.Y - centre.Y, to.X - centre.X);
  return Turn(dir > 0 ? a - b : b - a);
}

double ElementDistance(const Point2D& x, const ProgrammedElement& e) {
  if (e.Dir == 0) return SegmentDistance(x, e.From, e.To);
  auto angle = [&](const Point2D& p) { return std::atan2(p.Y - e.Centre.Y, p.X - e.Centre.X); };
  const double travel = -e.Dir;
  double sweep = Turn(travel * (angle(e.To) - angle(e.From)));
  if (sweep == 0) sweep = 2 * kPi;
  if (Turn(travel * (angle(x) - angle(e.From))) <= sweep) {
    const double r = std::hypot(e.To.X - e.Centre.X, e.To.Y - e.Centre.Y);
    return std::fabs(std::hypot(x.X - e.Centre.X, x.Y - e.Centre.Y) - r);
  }
  return std::fmin(std::hypot(x.X - e.From.X, x.Y - e.From.Y), std::hypot(x.X - e.To.X, x.Y - e.To.Y));
}

namespace {

// Looks outward from `near` (near, near - 1, near + 1, near - 2, ... round
// the contour), so that a point beside the element being offset or one a
// few elements on costs a few looks, not one per element before it.
bool WithinOfContour(const std::vector<ProgrammedElement>& contour, double limit, const Point2D& x, std::size_t near) {
  const std::size_t n = contour.size();
  if (n == 0) return false;
  near = std::min(near, n - 1);
  for (std::size_t step = 0; step < n; ++step) {
    const std::size_t i = step % 2 == 0 ? (near + step / 2) % n : (near + n - (step + 1) / 2) % n;
    if (ElementDistance(x, contour[i]) <= limit) return true;
  }
  return false;
}

}  // namespace

bool InBand(const std::vector<ProgrammedElement>& contour, double d, const Point2D& x, std::size_t near) {
  return WithinOfContour(contour, std::fabs(d) + kBandMm - kBandCheckMarginMm, x, near);
}

bool PieceInBand(const std::vector<ProgrammedElement>& contour, double d, const Point2D& from, const Point2D& to,
                 std::int32_t dir, const Point2D& centre, double rho, std::size_t near) {
  if (dir == 0 || rho <= 0) {
    const Samples n = SamplesOf(std::hypot(to.X - from.X, to.Y - from.Y), d);
    for (int k = 0; k <= n.Steps; ++k) {
      const double f = n.Steps == 0 ? 0 : static_cast<double>(k) / n.Steps;
      if (!WithinOfContour(contour, n.Limit, {from.X + (to.X - from.X) * f, from.Y + (to.Y - from.Y) * f}, near))
        return false;
    }
    return n.Steps >= 0;
  }
  const double start = std::atan2(from.Y - centre.Y, from.X - centre.X);
  const double sweep = ArcSweep(centre, from, to, dir);
  const Samples n = SamplesOf(sweep * rho, d);
  for (int k = 0; k <= n.Steps; ++k) {
    const double a = start - dir * sweep * (n.Steps == 0 ? 0 : static_cast<double>(k) / n.Steps);
    if (!WithinOfContour(contour, n.Limit, {centre.X + rho * std::cos(a), centre.Y + rho * std::sin(a)}, near))
      return false;
  }
  return n.Steps >= 0;
}

}  // namespace fieldray::toolpath
