#pragma once
// The status line of a pick or load: the job's path (or the fixed text the
// import shows in its place) and every note the pick met, in one line built
// from ProgramState::Pick. Texts from elsewhere replace Msg as they always did.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/engine.h"

namespace fieldray::engine {

// The longest line Msg is given for a pick; a longer one is cut and ends "...".
constexpr std::size_t MaxPickLine = 400;

// The line for `pick`: its head, then each part there is, joined by "; ".
// Past MaxPickLine the read notes are shortened first, then the line is cut.
std::string ComposePickLine(const ProgramState::PickMessage& pick);

// The line for `pick` shortened until `fits` takes it: each read note cut
// from its end, keeping its line number and value. What failed is never
// shortened; the line answered may still not fit.
std::string FitPickLine(ProgramState::PickMessage pick, const std::function<bool(const std::string&)>& fits);

// What the label paints of `pick`'s line: its head, then what failed, what was
// refused, then the notes, as long as `fits` takes it whole; else with the
// head's path shortened to the file's name, then each part cut to its cause
// (the counting words go: "3 entities of kinds not read: LWPOLYLINE 3" reads
// "not read: LWPOLYLINE 3"), then the name cut in its middle. The caption
// keeps the whole line (ComposePickLine).
std::string FitPickLabel(const ProgramState::PickMessage& pick, const std::function<bool(const std::string&)>& fits);

// The note on `held` points of a job's frames held at the board's edge.
std::string DrawingHeldText(std::int32_t held);

// Msg takes the pick's line (when it differs from what Msg shows).
void ShowPickLine(Engine& engine);

// Whether notes belong to the pick's line: a pick is going on, or Msg still
// shows the line the last one left.
bool PickLineShown(Engine& engine);

// Whether the code running now belongs to a pick a newer one replaced in
// Msg: what it would note is dropped.
bool PickSuperseded(const Engine& engine);

// A pick or load from here to the end of the scope: a new line headed
// `head`. Within a running pick (a load the open calls) it changes nothing.
// A pick asked for while an earlier one runs or waits is held until that one
// has ended (AskForPick); one that opens in a wait all the same (PickPause,
// Delay) starts its own line, and the earlier one writes nothing more to it.
class PickScope {
 public:
  PickScope(Engine& engine, const std::string& head);
  ~PickScope();
  PickScope(const PickScope&) = delete;
  PickScope& operator=(const PickScope&) = delete;

 private:
  Engine& engine_;
  bool opened_ = false;
  std::uint32_t outer_ = 0;  // the pick running before this one
};

// A wait within a pick that lets events run: the waiting pick's line is not
// open to what runs meanwhile, and a pick opened meanwhile is a new one.
class PickPause {
 public:
  explicit PickPause(Engine& engine);
  ~PickPause();
  PickPause(const PickPause&) = delete;
  PickPause& operator=(const PickPause&) = delete;

 private:
  Engine& engine_;
  std::uint32_t running_;
};

// The fixed text the import shows in place of the path (the line's head).
void SetPickHead(Engine& engine, const std::string& head);

// One part of the line: the reader's reason, the read notes, the switch
// hint, the part larger than its field; or why the frames could not be
// built, joined to the frame failures.
enum class PickPart { Reason, ReadNotes, SwitchHint, FramesNotBuilt, FieldOverflow };
void SetPickPart(Engine& engine, PickPart part, const std::string& text);

// The caption just built: its held strokes and why it could not be built
// ("" when it was). Within the pick's line they join it; otherwise the
// text replaces Msg, keeping a frame failure it shows.
void NoteCaption(Engine& engine, std::int32_t held, const std::string& failure);

}  // namespace fieldray::engine
