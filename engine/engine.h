#pragma once
// What every engine procedure works with: the program state, the device
// library, the main window's controls and the routine that ends the program.
#include <functional>
#include <string>

#include "engine/console_view.h"
#include "engine/vexlib_binding.h"
#include "job/program_state.h"

namespace fieldray::engine {

// Ends the program at once. The default ends the process; start-up extends
// it (the parallel port is released first) and tests replace it. When a
// replacement returns, the procedure that called it returns at once too.
using ExitRoutine = std::function<void()>;
ExitRoutine DefaultExitRoutine();

struct Engine;

// The frame builders the projection and the load driver call: the outline,
// table pattern, compensated path, path points (which write the switch frames)
// and the densification of the frame buffer. Each is installed by the program
// at start-up; one left empty does nothing.
struct FrameBuilders {
  std::function<void(Engine&)> AddWorkAreaOutline;
  std::function<void(Engine&)> AddTablePattern;
  std::function<void(Engine&)> AppendOffsetPath;
  std::function<void(Engine&)> BuildPointsFromPath;
  std::function<void(Engine&)> DensifyFramePoints;
};

struct Engine {
  ProgramState& State;
  Vexlib& Vx;
  ConsoleView& Console;
  ExitRoutine EndProgram = DefaultExitRoutine();
  // Set once the program has been ended through EndProgramNow.
  bool Ended = false;
  FrameBuilders Builders;
  // Opens a job as a pick in the job list does; installed by the program.
  std::function<void(const std::string& path)> OpenJob;
  // The pick asked for last while the engine was busy; it runs once the
  // busy work has ended (see AskForPick).
  std::function<void()> HeldPick;
  // The job last opened while Project Caption was checked by hand (its
  // projection left to the caption); "" once a job is opened without it.
  std::string JobUnderCaption;
};

// Holds the engine busy count up while it lives. The outermost scope, as
// it ends, runs the pick held meanwhile, and any held while that one runs.
class BusyScope {
 public:
  explicit BusyScope(Engine& engine) : engine_(engine) { ++engine.State.EngineBusy; }
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  Engine& engine_;
};

// A pick (an open of a job, a position of the remote box): run now, busy,
// when the engine is idle; while it is busy (a pick runs, or waits within
// its caption time) held in place of any pick held before, to run whole
// after the busy work has ended. Only the last pick asked for runs.
void AskForPick(Engine& engine, std::function<void()> pick);

// Ends the program through the engine's exit routine.
void EndProgramNow(Engine& engine);

}  // namespace fieldray::engine
