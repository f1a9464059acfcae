#include <gtest/gtest.h>

#include <algorithm>

#include "engine/field_calibration.h"
#include "engine_fakes.h"

namespace fieldray::engine {
namespace {

using enginetest::EngineRig;

void Calibrate(EngineRig& rig) {
  for (std::int16_t f = 1; f <= 8; ++f) {
    auto& c = rig.state.FieldCalibration[f];
    c.FieldXPos = 10.5f * f;
    c.FieldYPos = -f;
    c.XScale = 1000 + f;
    c.YScale = 500 + f;
    c.XShear = f;
    c.YShear = -f;
  }
}

TEST(SelectField, OffsetThenInversionOnlyWhenItChanges) {
  EngineRig rig;
  Calibrate(rig);
  std::int16_t field = 1;
  SelectField(rig.e, field);
  field = 3;
  SelectField(rig.e, field);
  EXPECT_EQ(rig.board.calls, (std::vector<std::string>{"DisplayPostTrans 10.500000 -1.000000 0.000000",
                                                       "DisplayPostTrans 31.500000 -3.000000 0.000000"}));
  rig.board.calls.clear();
  field = 2;
  SelectField(rig.e, field);
  EXPECT_EQ(rig.board.calls, (std::vector<std::string>{"DisplayPostTrans 21.000000 -2.000000 0.000000",
                                                       "SetWorkingScale 0 0 0 0 0 0",
                                                       "InvertPointsActive 1 6000 0 0 0 1",
                                                       "SetWorkingScale -2004 200 -502 502 0 0"}));
  EXPECT_EQ(rig.state.InversionState, -1);
  EXPECT_EQ(rig.board.invertActive, std::vector<std::int32_t>(6000, 1));
  EXPECT_EQ(rig.console.lblXAdj, "1002");
  EXPECT_EQ(rig.console.lblYAdj, "502");

  // Inverted already: a second selection of an inverted field inverts nothing.
  rig.board.calls.clear();
  field = 4;
  SelectField(rig.e, field);
  EXPECT_TRUE(rig.board.CallsNamed("InvertPointsActive").empty());

  // Back to a field seen directly: one inversion and the plain window.
  field = 5;
  SelectField(rig.e, field);
  EXPECT_EQ(rig.board.CallsNamed("InvertPointsActive").size(), 1u);
  EXPECT_EQ(rig.board.calls.back(), "SetWorkingScale -200 2010 -505 505 0 0");
  EXPECT_EQ(rig.state.InversionState, 0);
}

TEST(SelectField, NoFieldSendsNothing) {
  EngineRig rig;
  Calibrate(rig);
  for (std::int16_t field : {0, 9, -1}) SelectField(rig.e, field);
  EXPECT_TRUE(rig.board.calls.empty());
}

TEST(ApplyFieldScale, NoFieldSetsTheMarginOnlyWindowAndShowsZeros) {
  EngineRig rig;
  std::int16_t field = 0;
  ApplyFieldScale(rig.e, field);
  rig.state.InversionState = -1;
  ApplyFieldScale(rig.e, field);
  EXPECT_EQ(rig.board.calls,
            (std::vector<std::string>{"SetWorkingScale -200 0 0 0 0 0", "SetWorkingScale 0 200 0 0 0 0"}));
  EXPECT_EQ(rig.console.lblXAdj, "0");
  EXPECT_EQ(rig.console.lblYAdj, "0");
}

// The template's calibration: every field 3000 x 3000 units, the offsets
// given (XPOS of S, T, Sf, Tf; its negation for the mirrored fields).
void TemplateFields(EngineRig& rig, float xpos) {
  for (std::int16_t f = 1; f <= 8; ++f) {
    auto& c = rig.state.FieldCalibration[f];
    c.XScale = c.YScale = 3000;
    c.FieldXPos = f % 2 == 1 ? xpos : -xpos;
    c.FieldYPos = 0;
  }
}

// Points just inside and just past the device range after the whole
// transform: the window -200..6000 by -3000..3000 onto -32768..32767
// (10.57 device units a working unit), then the mirror, then the offset of
// 100 (+32767 device units), which leaves X 2900 (device 32767) the last
// shown, 2901 (32777) past; without offset the window's own edges.
TEST(FieldTransform, ShowsWhatTheBoardsPutWithinTheDeviceRange) {
  const struct {
    float xpos;
    std::int32_t x, y;
    bool shown;
  } cases[] = {
      {100, 2900, 0, true},   {100, 2901, 0, false},  {100, -200, 0, true},   {100, -201, 0, false},
      {100, 0, 3000, true},   {100, 0, 3001, false},  {100, 0, -3000, true},  {100, 0, -3001, false},
      {0, 6000, 0, true},     {0, 6001, 0, false},    {0, -200, 0, true},     {0, -201, 0, false},
      {0, 2901, 2999, true},  {-50, -200, 0, false},  {-50, 6000, 0, true},
  };
  for (std::int16_t field = 1; field <= 8; ++field) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "field " << field << " XPOS " << c.xpos << " at " << c.x << ", " << c.y);
      EngineRig rig;
      TemplateFields(rig, c.xpos);
      EXPECT_EQ(JobFieldTransform(rig.state, field).Shows(c.x, c.y), c.shown);
    }
  }
  // The device coordinates themselves: field S past +32767, A (mirrored, -100) past -32768.
  EngineRig rig;
  TemplateFields(rig, 100);
  bool held = true;
  EXPECT_DOUBLE_EQ(JobFieldTransform(rig.state, 1).DeviceX(2900, held), 32767);
  EXPECT_FALSE(held);
  EXPECT_DOUBLE_EQ(JobFieldTransform(rig.state, 1).DeviceX(2901, held), 32777);
  EXPECT_DOUBLE_EQ(JobFieldTransform(rig.state, 2).DeviceX(2900, held), -32767);
  EXPECT_DOUBLE_EQ(JobFieldTransform(rig.state, 2).DeviceX(2901, held), -32777);
  EXPECT_DOUBLE_EQ(JobFieldTransform(rig.state, 2).DeviceX(7000, held), -65534);
  EXPECT_TRUE(held);
  std::int64_t lo = 0, hi = 0;
  ASSERT_TRUE(JobFieldTransform(rig.state, 1).ReachX(lo, hi));
  EXPECT_EQ(lo, -200);
  EXPECT_EQ(hi, 2900);
  // An offset that puts the whole window off the scanners leaves no reach.
  rig.state.FieldCalibration[1].FieldXPos = 250;
  EXPECT_FALSE(JobFieldTransform(rig.state, 1).ReachX(lo, hi));
}

// The note counts the lit points the transform does not show at their place
// and names the part by its own millimetres: larger than the field, or where
// it lies outside what the field reaches.
TEST(FieldOverflowNote, NamesThePartsSizeOrPlaceAgainstTheFieldsReach) {
  // Points in board units (5 a millimetre) and the part's own extent in millimetres.
  struct Part {
    std::vector<PointStruct> points;
    ProgramState::PartExtent extent;
  };
  auto part = [](std::initializer_list<std::pair<std::int32_t, std::int32_t>> mm, std::int32_t colour = 1) {
    Part out;
    out.points.resize(1);
    for (auto [x, y] : mm) {
      PointStruct p{};
      p.X = std::clamp(5 * x, -32767, 32767);  // held as the point list holds it
      p.Y = std::clamp(5 * y, -32767, 32767);
      p.Colour = colour;
      out.points.push_back(p);
      auto& e = out.extent;
      e.MinX = e.Lit ? std::min<std::int64_t>(e.MinX, x) : x;
      e.MaxX = e.Lit ? std::max<std::int64_t>(e.MaxX, x) : x;
      e.MinY = e.Lit ? std::min<std::int64_t>(e.MinY, y) : y;
      e.MaxY = e.Lit ? std::max<std::int64_t>(e.MaxY, y) : y;
      e.Lit = true;
    }
    return out;
  };
  const Part ruler = part({{10, 100}, {1100, 100}, {100, 100}, {500, 100}, {600, 100}, {1100, 100}});
  const struct {
    const char* name;
    Part part;
    std::int16_t field;
    float xpos;
    const char* note;
  } cases[] = {
      {"the ruler past the offset", ruler, 1, 100, "1090 x 0 mm is larger than field S (620 x 1200 mm): 3 point(s) off it"},
      {"the ruler mirrored", ruler, 2, 100, "1090 x 0 mm is larger than field A (620 x 1200 mm): 3 point(s) off it"},
      {"a short ruler past the offset", part({{300, 0}, {700, 0}}), 1, 100,
       "x 300..700 mm lies outside field S (x -40..580 mm): 1 point(s) off it"},
      {"the ruler without offset", ruler, 1, 0, ""},
      {"a square past the far side", part({{1300, 0}, {1500, 0}, {1500, 200}, {1300, 200}}), 3, 0,
       "x 1300..1500 mm lies outside field T (x -40..1200 mm): 4 point(s) off it"},
      {"a square before the margin", part({{-100, 0}, {0, 0}, {0, 100}, {-100, 100}}), 4, 0,
       "x -100..0 mm lies outside field R (x -40..1200 mm): 2 point(s) off it"},
      {"above the field", part({{100, 500}, {100, 700}}), 5, 0,
       "y 500..700 mm lies outside field Sf (y -600..600 mm): 1 point(s) off it"},
      {"the tall plate", part({{10, -10}, {410, -10}, {410, -1410}, {10, -1410}}), 1, 100,
       "400 x 1400 mm is larger than field S (620 x 1200 mm): 2 point(s) off it"},
      {"far off: the size before holding", part({{100000, 0}, {100400, 0}}), 1, 0,
       "x 100000..100400 mm lies outside field S (x -40..1200 mm): 2 point(s) off it"},
      {"far and wide", part({{-9000, 0}, {9000, 0}}), 1, 0,
       "18000 x 0 mm is larger than field S (1240 x 1200 mm): 2 point(s) off it"},
      {"dark points are not counted", part({{9000, 0}}, 0), 1, 0, ""},
      {"no field says nothing", part({{90000, 0}}), 0, 0, ""},
      {"no points", part({}), 1, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineRig rig;
    TemplateFields(rig, c.xpos);
    EXPECT_EQ(FieldOverflowNote(c.part.points, JobFieldTransform(rig.state, c.field), c.part.extent), c.note);
  }
}

TEST(ApplyFieldScale, HugeScalesAreHeldAtTheWindowsRangeAndKeptAsStored) {
  EngineRig rig;
  rig.state.FieldCalibration[6].XScale = 2000000000;
  rig.state.FieldCalibration[6].YScale = -2147483647 - 1;
  std::int16_t field = 6;
  ApplyFieldScale(rig.e, field);
  rig.state.InversionState = -1;
  ApplyFieldScale(rig.e, field);
  EXPECT_EQ(rig.board.calls, (std::vector<std::string>{"SetWorkingScale -200 2147483647 2147483647 -2147483648 0 0",
                                                       "SetWorkingScale -2147483648 200 2147483647 -2147483648 0 0"}));
  EXPECT_EQ(rig.state.FieldCalibration[6].XScale, 2000000000);
  EXPECT_EQ(rig.console.lblXAdj, "2000000000");
}

TEST(FieldTable, ShearsPerFieldAndZeroForNoField) {
  EngineRig rig;
  Calibrate(rig);
  std::int16_t f = 7;
  EXPECT_EQ(FieldTableValueA(rig.e, f), 7);
  EXPECT_EQ(FieldTableValueB(rig.e, f), -7);
  f = 9;
  EXPECT_EQ(FieldTableValueA(rig.e, f), 0);
  f = 0;
  EXPECT_EQ(FieldTableValueB(rig.e, f), 0);
}

TEST(CheckedOptFld, FirstCheckedOptionOrZero) {
  EngineRig rig;
  for (std::int16_t i = 1; i <= 8; ++i) rig.console.optFld[i] = false;
  EXPECT_EQ(CheckedOptFld(rig.e), 0);
  rig.console.optFld[6] = true;
  rig.console.optFld[3] = true;
  EXPECT_EQ(CheckedOptFld(rig.e), 3);
  rig.state.OptFldEnabled = 0;
  EXPECT_EQ(CheckedOptFld(rig.e), 0);
}

}  // namespace
}  // namespace fieldray::engine
