// Speed of the radius offset pass over a circle written as whole-millimetre
// chords, as a converter writes a large round part and the loader rounds
// it: 2000 and 8000 chords on the inside of the part, each copy tidied.
#include <benchmark/benchmark.h>

#include <cmath>

#include "job/path_element.h"
#include "toolpath/offset_pass.h"

namespace {

// A closed circle of `chords` chords about 1 mm long, compensated left with
// tool radius 5, every point rounded to whole millimetres.
fieldray::PathArray ChordCircle(int chords) {
  fieldray::PathArray path(1);
  const double pi = 3.141592653589793, r = chords / (2 * pi);
  for (int k = 0; k <= chords; ++k) {
    fieldray::PathElement& e = path.emplace_back();
    const double a = 2 * pi * (k % chords) / chords;
    e.MoveCode = k == 0 ? 88 : 1;
    e.EndX = std::round(100 + r * std::cos(a));
    e.EndY = std::round(100 + r * std::sin(a));
    e.CompSide = 1;
    e.CompRadius = 5;
    e.ZDepth = 3;
    if (k == 0) e.CycleCode = 5;
  }
  return path;
}

void BM_OffsetChordCircle(benchmark::State& state) {
  const fieldray::PathArray path = ChordCircle(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    fieldray::toolpath::RadiusOffset ro;
    fieldray::toolpath::RadiusOffsetPass(ro, path);
    benchmark::DoNotOptimize(ro.OutputCount);
  }
}
BENCHMARK(BM_OffsetChordCircle)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
