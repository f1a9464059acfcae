// The band about a contour that offset copies keep to.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolpath/offset_band.h"

using namespace fieldray::toolpath;

TEST(OffsetBand, DistancesToLinesAndArcs) {
  const ProgrammedElement line{{0, 0}, {10, 0}, {}, 0};
  EXPECT_DOUBLE_EQ(ElementDistance({5, 3}, line), 3);
  EXPECT_DOUBLE_EQ(ElementDistance({13, 4}, line), 5);  // beyond its end
  // A counter-clockwise quarter circle of radius 10 about the origin.
  const ProgrammedElement arc{{10, 0}, {0, 10}, {0, 0}, -1};
  EXPECT_NEAR(ElementDistance({20, 20}, arc), std::hypot(20, 20) - 10, 1e-12);
  EXPECT_NEAR(ElementDistance({3, 4}, arc), 5, 1e-12);
  EXPECT_NEAR(ElementDistance({-5, -5}, arc), std::hypot(15, 5), 1e-12);  // outside its sweep
  // The same quarter run clockwise is the other three quarters.
  const ProgrammedElement rest{{10, 0}, {0, 10}, {0, 0}, 1};
  EXPECT_NEAR(ElementDistance({-5, -5}, rest), 10 - std::hypot(5, 5), 1e-12);
}

// A 10 mm square at an offset of 2: the band reaches 3 mm from it, checked
// a little inside that.
TEST(OffsetBand, PointsAndPiecesOfACopy) {
  const std::vector<ProgrammedElement> square{
      {{0, 0}, {10, 0}, {}, 0}, {{10, 0}, {10, 10}, {}, 0}, {{10, 10}, {0, 10}, {}, 0}, {{0, 10}, {0, 0}, {}, 0}};
  EXPECT_TRUE(InBand(square, 2, {5, -2.8}));
  EXPECT_FALSE(InBand(square, 2, {5, -2.9}));
  EXPECT_TRUE(InBand(square, -2, {-2, -2}));  // the offset's sign does not matter
  EXPECT_FALSE(InBand(square, 2, {-2.5, -2.5}));
  // Along the offset line, and across the square's middle.
  EXPECT_TRUE(PieceInBand(square, 2, {-2, -2}, {12, -2}, 0, {}, 0));
  EXPECT_FALSE(PieceInBand(square, 2, {5, -2}, {5, 12}, 0, {}, 0));
  // Round a circle about the middle: of radius 7 it keeps near the sides
  // and corners, of radius 9 it runs 4 mm out.
  EXPECT_TRUE(PieceInBand(square, 2, {5, -2}, {5, -2}, 1, {5, 5}, 7));
  EXPECT_FALSE(PieceInBand(square, 2, {5, -4}, {-4, 5}, 1, {5, 5}, 9));
  // About an L of the square's bottom and left sides, at an offset of 3.5,
  // the quarter of radius 9 from the bottom to the left keeps in; the way
  // round the other three quarters does not.
  const std::vector<ProgrammedElement> corner{{{10, 0}, {0, 0}, {}, 0}, {{0, 0}, {0, 10}, {}, 0}};
  EXPECT_TRUE(PieceInBand(corner, 3.5, {5, -4}, {-4, 5}, 1, {5, 5}, 9));
  EXPECT_FALSE(PieceInBand(corner, 3.5, {5, -4}, {-4, 5}, -1, {5, 5}, 9));
}

// Pieces of any length are checked in a bounded number of points: one
// 10 m long along its element keeps in, one 100 km long is checked in a
// band narrowed to match, and one of no finite length is out.
TEST(OffsetBand, LongPiecesAreCheckedInBoundedSteps) {
  const std::vector<ProgrammedElement> edge{{{0, 0}, {1e5, 0}, {}, 0}};
  EXPECT_TRUE(PieceInBand(edge, 2, {0, 2}, {1e4, 2}, 0, {}, 0));
  EXPECT_TRUE(PieceInBand(edge, 2, {0, 0.5}, {1e5, 0.5}, 0, {}, 0));
  EXPECT_FALSE(PieceInBand(edge, 2, {0, 2}, {1e5, 2}, 0, {}, 0));
  EXPECT_FALSE(PieceInBand(edge, 2, {0, 2}, {HUGE_VAL, 2}, 0, {}, 0));
}
