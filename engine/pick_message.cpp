#include "engine/pick_message.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/point_list.h"
#include "engine/settings_file.h"
#include "winplat/numeric.h"

namespace fieldray::engine {

namespace {

void Join(std::string& line, const std::string& part) {
  if (part.empty()) return;
  if (!line.empty()) line += "; ";
  line += part;
}

// Frames not stored for one reason in one text: "Frame 14 not written (317
// points): WHY", "Frames 1 (234 points), 14 (317) not written: WHY".
std::string FrameFailuresText(const std::vector<ProgramState::PickMessage::FrameFailure>& failures) {
  std::string text;
  std::vector<bool> told(failures.size(), false);
  for (std::size_t i = 0; i < failures.size(); ++i) {
    if (told[i]) continue;
    const auto& first = failures[i];
    if (first.Frame == 0) {
      Join(text, first.Why);
      continue;
    }
    std::string frames;
    std::size_t count = 0;
    for (std::size_t j = i; j < failures.size(); ++j) {
      if (told[j] || failures[j].Frame == 0 || failures[j].Why != first.Why) continue;
      told[j] = true;
      if (count++ > 0) frames += ", ";
      frames += winplat::CStr(failures[j].Frame) + " (" + winplat::CStr(failures[j].Points) +
                (count == 1 ? " points)" : ")");
    }
    if (count == 1)
      Join(text, "Frame " + winplat::CStr(first.Frame) + " not written (" + winplat::CStr(first.Points) +
                     " points): " + first.Why);
    else
      Join(text, "Frames " + frames + " not written: " + first.Why);
  }
  return text;
}

std::string CaptionHeldText(std::int32_t held) {
  return "caption: " + winplat::CStr(held) + " point(s) held at the field's edge";
}

// The whole line, every part as it stands.
std::string WholeLine(const ProgramState::PickMessage& pick) {
  std::string line = pick.Head;
  Join(line, pick.Reason);
  Join(line, pick.IntakeNotes);
  Join(line, pick.ReadNotes);
  Join(line, pick.RefusedFrames);
  Join(line, FrameFailuresText(pick.FrameFailures));
  // The hint would blame the options for what the board could not store.
  if (pick.RefusedFrames.empty() && pick.FrameFailures.empty()) Join(line, pick.SwitchHint);
  Join(line, pick.FieldOverflow);
  if (pick.DrawingHeld > 0)
    Join(line, winplat::CStr(pick.DrawingHeld) + " point(s) beyond the projection range held at its edge.");
  if (pick.CaptionHeld > 0) Join(line, CaptionHeldText(pick.CaptionHeld));
  Join(line, pick.CaptionFailure);
  return line;
}

// The shortest a read note is cut to: through its first quoted value, else
// through the word after its "line N: ", else its first words; never more
// than a few dozen characters.
std::size_t NoteKept(const std::string& note) {
  constexpr std::size_t kMost = 60, kLeast = 24;
  std::size_t kept = kLeast;
  const std::size_t open = note.find('\'');
  const std::size_t close = open == std::string::npos ? open : note.find('\'', open + 1);
  if (close != std::string::npos)
    kept = close + 1;
  else if (const std::size_t line = note.find("line "); line != std::string::npos) {
    const std::size_t word = note.find(": ", line);
    if (word != std::string::npos) kept = std::min(note.find(' ', word + 2), note.size());
  }
  return std::min({kept, kMost, note.size()});
}

// Cuts the note `whole` from its end (ending it "...") to the longest that
// lets the pick's line fit, not below what NoteKept keeps; false when even
// that does not fit (the note is left at it).
bool CutNote(ProgramState::PickMessage& pick, std::string ProgramState::PickMessage::*member,
             const std::string& whole, const std::function<bool(const std::string&)>& fits) {
  const std::size_t least = NoteKept(whole);
  const auto cut = [&](std::size_t n) { return n >= whole.size() ? whole : whole.substr(0, n) + "..."; };
  // The longest cut that fits, by halving.
  std::size_t lo = least, hi = whole.size();
  pick.*member = cut(lo);
  if (!fits(WholeLine(pick))) return false;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo + 1) / 2;
    pick.*member = cut(mid);
    if (fits(WholeLine(pick)))
      lo = mid;
    else
      hi = mid - 1;
  }
  pick.*member = cut(lo);
  return true;
}

// Shortens a read note from its end; where that is not enough, what comes
// before its "line N: " (the count) goes too, so its line and value show.
void ShortenNote(ProgramState::PickMessage& pick, std::string ProgramState::PickMessage::*member,
                 const std::function<bool(const std::string&)>& fits) {
  const std::string whole = pick.*member;
  if (whole.empty() || CutNote(pick, member, whole, fits)) return;
  const std::size_t line = whole.find("line ");
  if (line == std::string::npos || line == 0) return;
  // Left at its least when even that does not fit.
  CutNote(pick, member, whole.substr(line), fits);
}

}  // namespace

std::string FitPickLine(ProgramState::PickMessage pick, const std::function<bool(const std::string&)>& fits,
                        bool dropFolder) {
  std::string line = WholeLine(pick);
  if (fits(line)) return line;
  if (dropFolder) {
    pick.Head = FileNameOf(pick.Head);
    line = WholeLine(pick);
    if (fits(line)) return line;
  }
  // Notes of what was read go before anything that failed.
  for (auto member : {&ProgramState::PickMessage::ReadNotes, &ProgramState::PickMessage::IntakeNotes}) {
    ShortenNote(pick, member, fits);
    line = WholeLine(pick);
    if (fits(line)) return line;
  }
  return line;
}

std::string ComposePickLine(const ProgramState::PickMessage& pick) {
  std::string line =
      FitPickLine(pick, [](const std::string& text) { return text.size() <= MaxPickLine; }, false);
  if (line.size() > MaxPickLine) line = line.substr(0, MaxPickLine - 3) + "...";
  return line;
}

namespace {

// What the label paints of the pick's line: the whole line where it fits.
void FitLabel(Engine& engine, const ProgramState::PickMessage& pick) {
  ConsoleView& console = engine.Console;
  std::string painted =
      FitPickLine(pick, [&](const std::string& text) { return console.MsgFits(text); }, true);
  if (painted.size() > MaxPickLine) painted = pick.Shown;
  console.SetMsgPainted(painted == pick.Shown ? std::string() : painted);
}

}  // namespace

bool PickSuperseded(const Engine& engine) {
  const ProgramState& s = engine.State;
  return s.PickRunning != 0 && s.PickRunning != s.Pick.Serial;
}

void ShowPickLine(Engine& engine) {
  if (PickSuperseded(engine)) return;
  ProgramState::PickMessage& pick = engine.State.Pick;
  pick.Shown = ComposePickLine(pick);
  if (engine.Console.Msg() != pick.Shown) engine.Console.SetMsg(pick.Shown);
  FitLabel(engine, pick);
}

bool PickLineShown(Engine& engine) {
  const ProgramState::PickMessage& pick = engine.State.Pick;
  return pick.Open || (!pick.Shown.empty() && engine.Console.Msg() == pick.Shown);
}

PickScope::PickScope(Engine& engine, const std::string& head) : engine_(engine) {
  ProgramState& s = engine.State;
  if (s.PickRunning != 0) return;
  // The intake's notes are for the one open it makes; everything else is new.
  ProgramState::PickMessage fresh;
  fresh.IntakeNotes = std::move(s.Pick.NextIntakeNotes);
  fresh.Head = head;
  fresh.Open = true;
  fresh.Serial = ++s.PickSerial;
  s.Pick = std::move(fresh);
  outer_ = std::exchange(s.PickRunning, s.Pick.Serial);
  opened_ = true;
  // A pick always shows its line anew, even where Msg reads the same.
  s.Pick.Shown = ComposePickLine(s.Pick);
  engine.Console.SetMsg(s.Pick.Shown);
  FitLabel(engine, s.Pick);
}

PickScope::~PickScope() {
  if (!opened_) return;
  ProgramState& s = engine_.State;
  if (s.Pick.Serial == s.PickRunning) s.Pick.Open = false;
  s.PickRunning = outer_;
}

PickPause::PickPause(Engine& engine) : engine_(engine), running_(std::exchange(engine.State.PickRunning, 0)) {}

PickPause::~PickPause() { engine_.State.PickRunning = running_; }

void SetPickHead(Engine& engine, const std::string& head) {
  if (PickSuperseded(engine)) return;
  engine.State.Pick.Head = head;
  ShowPickLine(engine);
}

void SetPickPart(Engine& engine, PickPart part, const std::string& text) {
  if (PickSuperseded(engine)) return;
  ProgramState::PickMessage& pick = engine.State.Pick;
  switch (part) {
    case PickPart::Reason:
      pick.Reason = text;
      break;
    case PickPart::ReadNotes:
      pick.ReadNotes = text;
      break;
    case PickPart::SwitchHint:
      pick.SwitchHint = text;
      break;
    case PickPart::FieldOverflow:
      pick.FieldOverflow = text;
      break;
    case PickPart::FramesNotBuilt:
      pick.FrameFailures.push_back({0, 0, text});
      break;
  }
  ShowPickLine(engine);
}

void NoteCaption(Engine& engine, std::int32_t held, const std::string& failure) {
  if (PickSuperseded(engine)) return;
  if (PickLineShown(engine)) {
    ProgramState::PickMessage& pick = engine.State.Pick;
    // A caption built anew replaces what the one before it noted.
    pick.CaptionHeld = held;
    pick.CaptionFailure = failure;
    ShowPickLine(engine);
    return;
  }
  if (!failure.empty())
    SetMsgKeepingFrameFailure(engine, failure);
  else if (held > 0)
    SetMsgKeepingFrameFailure(engine, CaptionHeldText(held));
}

}  // namespace fieldray::engine
