#pragma once
// The eight machine fields: putting one field's scale, offset and output
// inversion into effect on the boards, and which field the operator selected.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace fieldray::engine {

// Fields 2, 4, 6 and 8 are seen mirrored.
bool FieldInverted(std::int16_t field);

// A window bound worked out in 64 bits, held at what SetWorkingScale takes.
std::int32_t ScaleBound(std::int64_t v);

// The working window a field's scale maps to the scanners' range, in the
// board units of the stored points.
struct WorkingWindow {
  std::int32_t Left = 0, Right = 0, Bottom = 0, Top = 0;
};
// The field's window: X -200..2 XScale (-2 XScale..200 for inverted output),
// Y -YScale..YScale; the margin alone for no field. A job's own frames are
// never inverted (the display frame and its window are, together), so they
// are held against the window not inverted.
WorkingWindow FieldWorkingWindow(const ProgramState& state, std::int16_t field, bool inverted);

// Where the scanners put a job's points: the working scale's map of the
// window onto the device range (-32768..32767, saturated to 16 bits), the
// output's inversion (X mirrored about 0) and the field's offset, a post-
// translation of XPOS/100 (YPOS/100) of the half range.
struct FieldTransform {
  std::int16_t Field = 0;
  WorkingWindow Window;
  bool Inverted = false;
  double ShiftX = 0, ShiftY = 0;  // the offset in device units

  // The device coordinate of a working one (past the scanners' range outside
  // -32768..32767); `held` is set when the map held it at the window's edge.
  double DeviceX(std::int32_t x, bool& held) const;
  double DeviceY(std::int32_t y, bool& held) const;
  // Whether the scanners show (x, y) at its own place: not held at the
  // window's edge and within -32768..32767 after the offset.
  bool Shows(std::int32_t x, std::int32_t y) const;
  // The working units of each axis the scanners show; false when none.
  bool ReachX(std::int64_t& lo, std::int64_t& hi) const;
  bool ReachY(std::int64_t& lo, std::int64_t& hi) const;
};

// The transform of a job on `field` (a program's, or a drawing's placed in
// one quadrant): the field's window not inverted (a job's own frames never
// are), then the field's inversion and offset as the display frame gets them.
FieldTransform JobFieldTransform(const ProgramState& state, std::int16_t field);

// The note on a part some lit points of which the transform does not show at
// their place (element 0 of `points` is not a point), in the part's own
// millimetres `part`: "404 x 1400 mm is larger than field S (1240 x 1200 mm):
// 358 point(s) off it", or where a part that fits lies: "x 1300..1500 mm lies
// outside field S (x -40..1200 mm): 58 point(s) off it"; "" when every lit
// point is shown.
std::string FieldOverflowNote(const std::vector<PointStruct>& points, const FieldTransform& transform,
                              const ProgramState::PartExtent& part);

void ApplyFieldScale(Engine& engine, std::int16_t field);
void ApplyFieldOffset(Engine& engine, std::int16_t field);
void SelectField(Engine& engine, std::int16_t field);
// Brings the output inversion to `state` (0 or -1) and sets the field's scale again.
void SetFieldInversion(Engine& engine, std::int16_t state, std::int16_t field);
void ResetWorkingScale(Engine& engine);

// The field's XShear and YShear; 0 for no field.
std::int32_t FieldTableValueA(Engine& engine, std::int16_t field);
std::int32_t FieldTableValueB(Engine& engine, std::int16_t field);

// The index of the first checked option of OptFld; 0 when the group is
// disabled or none is checked.
std::int32_t CheckedOptFld(Engine& engine);
// The same, whether the group is enabled or not.
std::int32_t FirstCheckedOptFld(Engine& engine);

// Why `field` cannot project: its window has no width or no height ("Field S
// cannot project: XScaleS is 0 in Fldry.INI"); "" when it can, or for no field.
std::string FieldScaleFault(Engine& engine, std::int16_t field);

}  // namespace fieldray::engine
