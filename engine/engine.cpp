#include "engine/engine.h"

#include <exception>
#include <utility>

#include "winplat/endprogram.h"

namespace fieldray::engine {

ExitRoutine DefaultExitRoutine() {
  return [] { winplat::EndProgram(0); };
}

namespace {

// Runs the held picks one after another, each busy while it runs; a fault
// ends that pick only and is shown, as a handler's would be.
void RunHeldPicks(Engine& engine) {
  struct Busy {
    ProgramState& state;
    explicit Busy(ProgramState& s) : state(s) { ++state.EngineBusy; }
    ~Busy() { --state.EngineBusy; }
  };
  while (engine.HeldPick && !engine.Ended) {
    const std::function<void()> pick = std::exchange(engine.HeldPick, nullptr);
    const Busy busy(engine.State);
    try {
      pick();
    } catch (const std::exception& ex) {
      engine.Console.SetMsg(ex.what());
    } catch (...) {
      // This runs in a destructor: nothing may leave it.
      engine.Console.SetMsg("A held pick ended with an unknown fault");
    }
  }
}

}  // namespace

BusyScope::~BusyScope() {
  if (--engine_.State.EngineBusy > 0 || !engine_.HeldPick) return;
  // A fault ending the busy work ends what was asked for meanwhile too.
  if (std::uncaught_exceptions() > 0) {
    engine_.HeldPick = nullptr;
    return;
  }
  RunHeldPicks(engine_);
}

void AskForPick(Engine& engine, std::function<void()> pick) {
  if (engine.State.EngineBusy > 0) {
    engine.HeldPick = std::move(pick);
    return;
  }
  BusyScope busy(engine);
  pick();
}

void EndProgramNow(Engine& engine) {
  engine.Ended = true;
  if (engine.EndProgram) engine.EndProgram();
}

}  // namespace fieldray::engine
