#pragma once
// Tidying one finished offset copy, as a polygon offsetter does: a piece
// whose trimmed copy runs backwards (a short element of a curve written as
// chords, a short edge beside an acute corner) takes no part, its
// neighbours joined where their own lines or circles cross, or by a corner
// arc where they do not meet; and the copy of a closed contour keeps to its
// side of the part.
#include <cstdint>
#include <vector>

#include "toolpath/offset_band.h"
#include "toolpath/offset_queue.h"

namespace fieldray::toolpath {

// Tidies the copy in ro.OffsetOutput that starts at index `first` and ends
// at OutputCount: `contour` is the programmed contour it copies (its start
// at contour.front().From), from its element `base` on, each element offset
// by `d` (right of travel when positive). Its backward pieces are taken
// out. Where the contour is closed and runs through no point twice, a
// closed copy that still comes nearer it than the offset is then built
// afresh, and a copy that runs onto the wrong side of the part away from
// the contour's start is cut there: what is left is the longest run of it
// that keeps to its side, an open copy, or nothing (the copy is left out).
void TidyCopy(RadiusOffset& ro, std::int32_t first, const std::vector<ProgrammedElement>& contour, std::size_t base,
              double d);

}  // namespace fieldray::toolpath
