#pragma once
// Small compensated programs loaded as an operator loads them and offset.
#include <string>

#include "toolpath/offset_pass.h"
#include "toolpath/tests/program_fixture.h"
#include "winplat/numeric.h"

// The whole-millimetre rounding the load driver gives the path before the
// offset pass.
inline void RoundAsTheLoaderDoes(fieldray::PathArray& path) {
  auto whole = [](double v) { return winplat::Val(winplat::Format(v, "####")); };
  for (std::size_t i = 1; i < path.size(); ++i) {
    fieldray::PathElement& e = path[i];
    e.EndX = whole(e.EndX);
    e.EndY = whole(e.EndY);
    e.CentreX = whole(e.CentreX);
    e.CentreY = whole(e.CentreY);
  }
}

// Offsets a small program loaded as an operator loads it.
class OffsetProgramTest : public ProgramTest {
 protected:
  fieldray::toolpath::RadiusOffset Offset(const std::string& program) {
    Load(Write("COPIES.NC", program));
    RoundAsTheLoaderDoes(state.PathElements);
    fieldray::toolpath::RadiusOffset ro;
    fieldray::toolpath::RadiusOffsetPass(ro, state.PathElements);
    return ro;
  }
};
