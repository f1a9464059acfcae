#pragma once
// The radius offset compensation pass: for every compensated contour of the
// path (contour start with CycleCode 5), a copy displaced sideways for each of
// the three compensation sides other than the contour's own.
#include <cstdint>

#include "job/path_element.h"
#include "job/program_state.h"
#include "toolpath/offset_joint.h"
#include "toolpath/offset_queue.h"

namespace fieldray::toolpath {

// Clears ro.OffsetOutput to one zero element and fills it with the offset
// copies of `path`: all contours for side 0, then side 1, then side 2.
void RadiusOffsetPass(RadiusOffset& ro, const PathArray& path);

// Runs the pass over the program's path and appends its output behind it.
void AppendOffsetPath(ProgramState& state, RadiusOffset& ro);

}  // namespace fieldray::toolpath
