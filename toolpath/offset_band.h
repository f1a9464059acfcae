#pragma once
// The band about a contour that its offset copies keep to: no point of a
// copy lies farther than the offset and kBandMm from every programmed
// element of its contour.
#include <cstdint>
#include <vector>

#include "toolpath/geometry.h"

namespace fieldray::toolpath {

// One programmed element of a contour: a line from `From` to `To`, or an
// arc about `Centre` (Dir +1 clockwise, -1 counter-clockwise, 0 a line).
struct ProgrammedElement {
  Point2D From, To, Centre;
  std::int32_t Dir = 0;
};

// An angle brought into [0, 2 pi).
double Turn(double a);

// How far an arc about `centre` turns from `from` to `to`, in [0, 2 pi):
// clockwise for `dir` +1, counter-clockwise otherwise.
double ArcSweep(const Point2D& centre, const Point2D& from, const Point2D& to, std::int32_t dir);

// Distance from `x` to the element; a point outside an arc's sweep measures
// to the nearer end.
double ElementDistance(const Point2D& x, const ProgrammedElement& e);

// Whether `x` lies within the band of offset `d` about `contour`. `near` is
// the index of an element to look at first (most points lie beside the
// element being offset); any index will do.
bool InBand(const std::vector<ProgrammedElement>& contour, double d, const Point2D& x, std::size_t near = 0);

// Whether the copy from `from` to `to` keeps within the band: along a line
// (`dir` 0, or a circle of no radius), or round the circle of radius `rho`
// about `centre` the way an arc of direction `dir` runs.
bool PieceInBand(const std::vector<ProgrammedElement>& contour, double d, const Point2D& from, const Point2D& to,
                 std::int32_t dir, const Point2D& centre, double rho, std::size_t near = 0);

}  // namespace fieldray::toolpath
