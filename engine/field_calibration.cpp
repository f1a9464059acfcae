#include "engine/field_calibration.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "engine/settings_file.h"
#include "winplat/numeric.h"
#include "winplat/text.h"

namespace fieldray::engine {

namespace {

bool IsField(std::int16_t field) { return field >= 1 && field <= 8; }

}  // namespace

std::int32_t ScaleBound(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

bool FieldInverted(std::int16_t field) { return IsField(field) && field % 2 == 0; }

WorkingWindow FieldWorkingWindow(const ProgramState& state, const std::int16_t field, const bool inverted) {
  std::int64_t sx = 0, sy = 0;
  if (IsField(field)) {
    sx = state.FieldCalibration[field].XScale;
    sy = state.FieldCalibration[field].YScale;
  }
  if (inverted) return {ScaleBound(-2 * sx), 200, ScaleBound(-sy), ScaleBound(sy)};
  return {-200, ScaleBound(2 * sx), ScaleBound(-sy), ScaleBound(sy)};
}

namespace {

constexpr std::int64_t kDeviceMin = -32768, kDeviceMax = 32767;

// The working scale's map of a..b onto the device range, rounded to nearest
// as the boards round it; `held` when it lies beyond the 16 bits. A window
// with no span maps nothing: the value is taken as it is.
std::int64_t MapToDevice(std::int64_t a, std::int64_t b, std::int64_t v, bool& held) {
  long double raw = static_cast<long double>(v);
  if (a != b)
    raw = kDeviceMin + std::nearbyint(static_cast<long double>(v - a) * (kDeviceMax - kDeviceMin) /
                                      static_cast<long double>(b - a));
  held = raw < kDeviceMin || raw > kDeviceMax;
  return static_cast<std::int64_t>(std::clamp<long double>(raw, kDeviceMin, kDeviceMax));
}

// An offset in percent of the half range as the boards take it, in device units.
double OffsetUnits(float percent) {
  if (std::isnan(percent)) return 0;
  const double board = std::clamp(std::trunc(static_cast<double>(percent) * 163.83), -2147483648.0, 2147483647.0);
  return board * 32767.0 / 16383.0;
}

// The scanners' range is the device range: -32768 is their edge, as +32767 is.
bool OnScanners(double device) { return device >= kDeviceMin && device <= kDeviceMax; }

// The interval of [from, to] where `shows` holds, it being an interval (the
// map is monotone); false when it is empty.
bool ShownInterval(std::int64_t from, std::int64_t to, const std::function<bool(std::int64_t)>& shows,
                   std::int64_t& lo, std::int64_t& hi) {
  if (from > to) std::swap(from, to);
  // A point inside: the ends, the middle, then every 64th of the way.
  std::int64_t inside = from;
  bool found = false;
  for (std::int64_t k = 0; k <= 64 && !found; ++k) {
    inside = from + static_cast<std::int64_t>(static_cast<long double>(to - from) * k / 64);
    found = shows(inside);
  }
  if (!found) return false;
  std::int64_t a = from, b = inside;  // the first shown lies in a..b
  while (a < b) {
    const std::int64_t mid = a + (b - a) / 2;
    if (shows(mid)) b = mid;
    else a = mid + 1;
  }
  lo = a;
  a = inside, b = to;  // the last shown lies in a..b
  while (a < b) {
    const std::int64_t mid = a + (b - a + 1) / 2;
    if (shows(mid)) a = mid;
    else b = mid - 1;
  }
  hi = a;
  return true;
}

// Board units (fifths of a millimetre) in whole millimetres.
std::int64_t Millimetres(std::int64_t units) {
  return static_cast<std::int64_t>(std::llround(static_cast<double>(units) / 5.0));
}

std::string Span(std::int64_t lo, std::int64_t hi) { return std::to_string(lo) + ".." + std::to_string(hi); }

}  // namespace

double FieldTransform::DeviceX(std::int32_t x, bool& held) const {
  std::int64_t d = MapToDevice(Window.Left, Window.Right, x, held);
  if (Inverted) d = std::min(-d, kDeviceMax);
  return static_cast<double>(d) + ShiftX;
}

double FieldTransform::DeviceY(std::int32_t y, bool& held) const {
  return static_cast<double>(MapToDevice(Window.Bottom, Window.Top, y, held)) + ShiftY;
}

namespace {

using AxisMap = double (FieldTransform::*)(std::int32_t, bool&) const;

// Whether the scanners show working coordinate `v` of one axis at its place:
// not held at the window's edge and on the scanners after the offset.
bool AxisShows(const FieldTransform& t, AxisMap device, std::int64_t v) {
  bool held = false;
  const double d = (t.*device)(static_cast<std::int32_t>(v), held);
  return !held && OnScanners(d);
}

}  // namespace

bool FieldTransform::Shows(std::int32_t x, std::int32_t y) const {
  return AxisShows(*this, &FieldTransform::DeviceX, x) && AxisShows(*this, &FieldTransform::DeviceY, y);
}

bool FieldTransform::ReachX(std::int64_t& lo, std::int64_t& hi) const {
  const auto shows = [&](std::int64_t x) { return AxisShows(*this, &FieldTransform::DeviceX, x); };
  return ShownInterval(Window.Left, Window.Right, shows, lo, hi);
}

bool FieldTransform::ReachY(std::int64_t& lo, std::int64_t& hi) const {
  const auto shows = [&](std::int64_t y) { return AxisShows(*this, &FieldTransform::DeviceY, y); };
  return ShownInterval(Window.Bottom, Window.Top, shows, lo, hi);
}

FieldTransform JobFieldTransform(const ProgramState& state, const std::int16_t field) {
  FieldTransform t;
  t.Field = field;
  t.Window = FieldWorkingWindow(state, field, false);
  if (!IsField(field)) return t;
  t.Inverted = FieldInverted(field);
  t.ShiftX = OffsetUnits(state.FieldCalibration[field].FieldXPos);
  t.ShiftY = OffsetUnits(state.FieldCalibration[field].FieldYPos);
  return t;
}

std::string FieldOverflowNote(const std::vector<PointStruct>& points, const FieldTransform& transform,
                              const ProgramState::PartExtent& part) {
  if (points.size() <= 1 || !IsField(transform.Field) || !part.Lit) return {};
  std::int32_t off = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const PointStruct& p = points[i];
    if (p.Colour != 0 && !transform.Shows(p.X, p.Y)) ++off;
  }
  if (off == 0) return {};
  const std::string letter = FieldLetter(transform.Field);
  const std::string count = ": " + winplat::CStr(off) + " point(s) off it";
  std::int64_t xLo = 0, xHi = -1, yLo = 0, yHi = -1;
  const bool reachX = transform.ReachX(xLo, xHi), reachY = transform.ReachY(yLo, yHi);
  // The field's reach in millimetres; none reads as nothing.
  const std::int64_t fxLo = Millimetres(xLo), fxHi = Millimetres(xHi), fyLo = Millimetres(yLo),
                     fyHi = Millimetres(yHi);
  const std::int64_t fieldW = reachX ? fxHi - fxLo : 0, fieldH = reachY ? fyHi - fyLo : 0;
  const std::int64_t partW = part.MaxX - part.MinX, partH = part.MaxY - part.MinY;
  if (partW > fieldW || partH > fieldH || !reachX || !reachY)
    return std::to_string(partW) + " x " + std::to_string(partH) + " mm is larger than field " + letter + " (" +
           std::to_string(fieldW) + " x " + std::to_string(fieldH) + " mm)" + count;
  // It fits: where it lies beyond the field's reach (both axes where neither
  // alone does, as a point at the very edge may be off by a unit).
  const bool outX = part.MinX < fxLo || part.MaxX > fxHi, outY = part.MinY < fyLo || part.MaxY > fyHi;
  std::string where, reach;
  if (outX || !outY) {
    where = "x " + Span(part.MinX, part.MaxX);
    reach = "x " + Span(fxLo, fxHi);
  }
  if (outY || !outX) {
    where += (where.empty() ? "y " : ", y ") + Span(part.MinY, part.MaxY);
    reach += (reach.empty() ? "y " : ", y ") + Span(fyLo, fyHi);
  }
  return where + " mm lies outside field " + letter + " (" + reach + " mm)" + count;
}

void ApplyFieldScale(Engine& engine, const std::int16_t field) {
  std::int64_t sx = 0, sy = 0;
  if (IsField(field)) {
    sx = engine.State.FieldCalibration[field].XScale;
    sy = engine.State.FieldCalibration[field].YScale;
  }
  const WorkingWindow w = FieldWorkingWindow(engine.State, field, engine.State.InversionState == BoolTrue);
  engine.Vx.SetWorkingScale(w.Left, w.Right, w.Bottom, w.Top, 0, 0);
  engine.Console.SetLblXAdj(winplat::CStr(static_cast<std::int32_t>(sx)));
  engine.Console.SetLblYAdj(winplat::CStr(static_cast<std::int32_t>(sy)));
}

void ApplyFieldOffset(Engine& engine, const std::int16_t field) {
  if (!IsField(field)) return;
  const FieldCalibrationEntry& f = engine.State.FieldCalibration[field];
  engine.Vx.DisplayPostTrans(f.FieldXPos, f.FieldYPos, 0);
}

void SelectField(Engine& engine, const std::int16_t field) {
  ApplyFieldOffset(engine, field);
  if (!IsField(field)) return;
  std::int16_t state = FieldInverted(field) ? BoolTrue : BoolFalse;
  SetFieldInversion(engine, state, field);
}

void SetFieldInversion(Engine& engine, const std::int16_t state, const std::int16_t field) {
  if (state == engine.State.InversionState) return;
  ResetWorkingScale(engine);
  // One active flag per point of a full frame.
  std::vector<std::int32_t> active(6000, 1);
  engine.Vx.InvertPointsActive(1, 6000, 0, 0, 0, 1, active.data());
  engine.State.InversionState = state;
  ApplyFieldScale(engine, field);
}

void ResetWorkingScale(Engine& engine) { engine.Vx.SetWorkingScale(0, 0, 0, 0, 0, 0); }

std::int32_t FieldTableValueA(Engine& engine, const std::int16_t field) {
  return IsField(field) ? engine.State.FieldCalibration[field].XShear : 0;
}

std::int32_t FieldTableValueB(Engine& engine, const std::int16_t field) {
  return IsField(field) ? engine.State.FieldCalibration[field].YShear : 0;
}

std::int32_t CheckedOptFld(Engine& engine) {
  if (engine.State.OptFldEnabled != BoolTrue) return 0;
  return FirstCheckedOptFld(engine);
}

std::int32_t FirstCheckedOptFld(Engine& engine) {
  std::vector<std::int16_t> indices = engine.Console.OptFldIndices();
  std::sort(indices.begin(), indices.end());
  for (std::int16_t index : indices) {
    if (engine.Console.OptFldChecked(index)) return index;
  }
  return 0;
}

namespace {

// Whether a settings value is text that begins with no number ("abc", "nan",
// "inf"); an empty value is a missing one, not a wrong one.
bool IsNoNumber(const std::string& value) {
  const std::string text = winplat::Trim(value);
  if (text.empty()) return false;
  std::size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
  if (text.compare(i, 2, "&H") == 0 || text.compare(i, 2, "&h") == 0 || text.compare(i, 2, "&O") == 0 ||
      text.compare(i, 2, "&o") == 0)
    return false;
  if (i < text.size() && text[i] == '.') ++i;
  return i >= text.size() || text[i] < '0' || text[i] > '9';
}

}  // namespace

std::string FieldScaleFault(Engine& engine, const std::int16_t field) {
  if (!IsField(field)) return {};
  const FieldCalibrationEntry& cal = engine.State.FieldCalibration[field];
  const std::string letter = FieldLetter(field);
  // A scale of 0 is read back: a value that is no number reads as 0 too.
  std::vector<std::pair<std::string, bool>> faults;  // key, and whether its value is no number
  for (const std::string& axis : {std::string("XScale"), std::string("YScale")}) {
    if ((axis == "XScale" ? cal.XScale : cal.YScale) != 0) continue;
    const std::string key = axis + letter;
    faults.emplace_back(key, IsNoNumber(ReadCalibrationValue(engine, key)));
  }
  if (faults.empty()) return {};
  auto what = [](bool noNumber, bool both) {
    return noNumber ? (both ? " are not numbers" : " is not a number") : (both ? " are 0" : " is 0");
  };
  std::string keys;
  if (faults.size() == 1)
    keys = faults[0].first + what(faults[0].second, false);
  else if (faults[0].second == faults[1].second)
    keys = faults[0].first + " and " + faults[1].first + what(faults[0].second, true);
  else
    keys = faults[0].first + what(faults[0].second, false) + " and " + faults[1].first + what(faults[1].second, false);
  return "Field " + letter + " cannot project: " + keys + " in " + kIniFile;
}

}  // namespace fieldray::engine
