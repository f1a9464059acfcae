// A host of the DXF view control built from an install alone: registers the
// control's library, places the control KelvaneEnt.DXF by its ProgID, reads a
// drawing with it and prints the drawing's extents and its count of lines.
//
// Build against an install (P the prefix), with PKG_CONFIG_PATH=P/lib/pkgconfig:
//   c++ -std=c++20 control_host.cpp -o control_host $(pkg-config --cflags --libs kelvaneent)
// and run it with the library pkg-config names and a drawing:
//   ./control_host "$(pkg-config --variable=controllibrary kelvaneent)" DRAWING
// DRAWING is a Windows path of the machine root (C:\Fieldray\Jobs\PLATE.DXF)
// or a path of this host (/home/op/A.DXF, which the control knows as
// Z:\home\op\A.DXF). FIELDRAY_ROOT names the machine root (else the user's own,
// ~/.local/share/fieldray/root). Exit status 0 when the drawing was read, 1
// with the control's error otherwise.
#include <kelvaneent/kelvaneent.h>
#include <winplat/classreg.h>
#include <winplat/container.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The control's name of a file: a host path goes through the host's drive Z:.
std::string ControlFileName(std::string name) {
  if (name.empty() || name[0] != '/') return name;
  for (char& c : name)
    if (c == '/') c = '\\';
  return "Z:" + name;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace winplat;
  using namespace kelvane;
  if (argc != 3) {
    std::fprintf(stderr, "usage: control_host LIBRARY DRAWING\n");
    return 2;
  }
  if (RegisterServerLibrary(argv[1]) != S_OK) {
    std::fprintf(stderr, "control_host: cannot register %s\n", argv[1]);
    return 1;
  }
  try {
    // In run mode, with no parent window: the host has no form to put it on.
    ComPtr<PlacedControl> site = PlaceControl(kProgID, "DXF1", 0, true);
    ExcepInfo excep;
    if (site->Move(0, 0, 640, 480, &excep) != S_OK)
      throw AutomationError(excep.number, excep.source, excep.description);
    IDispatch* dxf = site->Object();
    // Properties: CalcExtents Boolean, Filename String.
    Invoke(dxf, dispid::CalcExtents, DISPATCH_PROPERTYPUT, {Variant(true)});
    Invoke(dxf, dispid::Filename, DISPATCH_PROPERTYPUT, {Variant(ControlFileName(argv[2]))});
    // Regen(Merge MergeEnum, [XOffset Single], [YOffset Single]) -> Long: the offsets left out.
    Invoke(dxf, dispid::Regen, DISPATCH_METHOD, {Variant(std::int32_t{dxfMergeNew})});
    // GetExtents(&Left Single, &Top Single, &Right Single, &Bottom Single) -> Boolean
    float left = 0, top = 0, right = 0, bottom = 0;
    Variant known =
        Invoke(dxf, dispid::GetExtents, DISPATCH_METHOD,
               {Variant::ByRef(&left), Variant::ByRef(&top), Variant::ByRef(&right), Variant::ByRef(&bottom)});
    if (!known.ToBool()) {
      std::fprintf(stderr, "control_host: %s has no extents\n", argv[2]);
      return 1;
    }
    // GetLines(&strError String, &colLines Collection) -> Boolean
    std::string error;
    ComPtr<IDispatch> lines;
    if (!Invoke(dxf, dispid::GetLines, DISPATCH_METHOD, {Variant::ByRef(&error), Variant::ByRef(&lines)}).ToBool()) {
      std::fprintf(stderr, "control_host: %s\n", error.c_str());
      return 1;
    }
    std::printf("extents %g %g %g %g\n", left, top, right, bottom);
    std::printf("lines %d\n", static_cast<int>(GetProperty(lines.Get(), "Count").ToLong()));
    return 0;
  } catch (const AutomationError& e) {
    std::fprintf(stderr, "control_host: error %d: %s\n", static_cast<int>(e.Number()), e.Description().c_str());
    return 1;
  }
}
