// Segment crossings: a table of crossing, touching, parallel and missing pairs.
#include <cmath>
#include <gtest/gtest.h>

#include "qz_geometry.h"

namespace {

// Runs every pair in one table through both the hit test and the version that also gives the
// point, so the two must agree, then checks that null records count as misses.
struct LineCase {
  const char* name;
  LineRecord a, b;
  int32_t hit;
  PointRecord at;  // checked when hit
};

const float kNaN = std::nanf("");

// Touching ends count as a hit, collinear overlap does not. In "crossing before b starts" the two
// lines meet at (5, 0), but b begins at (5, 1).
const LineCase kCases[] = {
    {"cross", {0, 0, 10, 10}, {0, 10, 10, 0}, 1, {5, 5}},
    {"touch at ends", {0, 0, 10, 0}, {10, 0, 10, 5}, 1, {10, 0}},
    {"first end of b on a", {0, 0, 10, 0}, {5, 0, 5, 5}, 1, {5, 0}},
    {"reversed directions", {10, 10, 0, 0}, {10, 0, 0, 10}, 1, {5, 5}},
    {"crossing before b starts", {0, 0, 10, 0}, {5, 1, 5, 5}, 0, {}},
    {"collinear overlap", {0, 0, 10, 0}, {5, 0, 15, 0}, 0, {}},
    {"parallel", {0, 0, 10, 0}, {0, 1, 10, 1}, 0, {}},
    {"zero length", {3, 3, 3, 3}, {0, 0, 6, 6}, 0, {}},
    {"lines cross beyond both", {0, 0, 1, 1}, {10, 0, 9, 1}, 0, {}},
    {"not a number", {0, kNaN, 10, 10}, {0, 10, 10, 0}, 0, {}},
};

TEST(LineIntersection, Cases) {
  for (const LineCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Math_LinesHit(&c.a, &c.b), c.hit);
    // No expected point has a coordinate of -7, so a hit that left the point unwritten would fail
    // too.
    PointRecord p{-7, -7};
    EXPECT_EQ(Math_LinesIntersect(&c.a, &c.b, &p), c.hit);
    if (c.hit) {
      EXPECT_FLOAT_EQ(p.x, c.at.x);
      EXPECT_FLOAT_EQ(p.y, c.at.y);
    } else {
      EXPECT_EQ(p.x, -7);  // a miss leaves the point alone
      EXPECT_EQ(p.y, -7);
    }
  }
}

TEST(LineIntersection, NullRecordsAreMisses) {
  const LineRecord a{0, 0, 10, 10}, b{0, 10, 10, 0};
  EXPECT_EQ(Math_LinesHit(nullptr, &b), 0);
  EXPECT_EQ(Math_LinesIntersect(&a, nullptr, nullptr), 0);
  // The output point is optional: the hit is still reported.
  EXPECT_EQ(Math_LinesIntersect(&a, &b, nullptr), 1);
}

}  // namespace
