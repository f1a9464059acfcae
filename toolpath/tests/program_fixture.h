#pragma once
// Whole programs loaded as the load driver loads them, from files written
// under the test's own root.
#include <string>

#include "test_support.h"
#include "toolpath/interpreter.h"
#include "toolpath/tests/interpreter_fixture.h"

class ProgramTest : public InterpreterTest {
 protected:
  // What the load driver does around the scan.
  fieldray::toolpath::GcodeScanReport Load(const std::string& windowsPath) {
    state.PathElements.assign(1, fieldray::PathElement{});
    state.BlockCondition = fieldray::BoolTrue;
    state.OriginCorner = state.OriginX = state.OriginY = state.OriginZ = 0;
    state.AltOriginCorner = -1;
    state.ThroughFlag = fieldray::BoolFalse;
    return fieldray::toolpath::ScanGcodeProgram(interp, windowsPath);
  }

  std::string Write(const std::string& name, const std::string& text) {
    testsupport::WriteFile(testsupport::Root() / "C" / name, text);
    return "C:\\" + name;
  }
};
