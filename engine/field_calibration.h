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
  // Whether (x, y) lies within, whichever way a bound pair runs.
  bool Holds(std::int32_t x, std::int32_t y) const {
    return x >= std::min(Left, Right) && x <= std::max(Left, Right) && y >= std::min(Bottom, Top) &&
           y <= std::max(Bottom, Top);
  }
};
// The field's window: X -200..2 XScale (-2 XScale..200 for inverted output),
// Y -YScale..YScale; the margin alone for no field. A job's own frames are
// never inverted (the display frame and its window are, together), so they
// are held against the window not inverted.
WorkingWindow FieldWorkingWindow(const ProgramState& state, std::int16_t field, bool inverted);

// The note on a part some points of which lie outside `window`, the window
// of `field` (element 0 of `points` is not a point): "404 x 1400 mm is larger
// than field S: 358 point(s) held at its edge"; "" when every point lies within.
std::string FieldOverflowNote(const std::vector<PointStruct>& points, const WorkingWindow& window,
                              std::int16_t field);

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
