#include "engine/pick_message.h"

#include <algorithm>
#include <functional>
#include <regex>
#include <utility>
#include <vector>

#include "engine/point_list.h"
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
  if (pick.DrawingHeld > 0) Join(line, DrawingHeldText(pick.DrawingHeld));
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

std::string DrawingHeldText(std::int32_t held) {
  return winplat::CStr(held) + " point(s) beyond the projection range held at its edge.";
}

std::string FitPickLine(ProgramState::PickMessage pick, const std::function<bool(const std::string&)>& fits) {
  std::string line = WholeLine(pick);
  if (fits(line)) return line;
  // Notes of what was read go before anything that failed.
  for (auto member : {&ProgramState::PickMessage::ReadNotes, &ProgramState::PickMessage::IntakeNotes}) {
    ShortenNote(pick, member, fits);
    line = WholeLine(pick);
    if (fits(line)) return line;
  }
  return line;
}

namespace {

// Where the head's path starts; npos when it names none.
std::size_t PathStart(const std::string& head) {
  const std::size_t first = head.find_first_of("\\/");
  if (first == std::string::npos) return first;
  // A drive's letter and colon belong to the path.
  return first >= 2 && head[first - 1] == ':' ? first - 2 : first;
}

// The head with its path shortened to the file's name: "C:\Jobs\A.DXF" reads
// "A.DXF", "File Too Large: C:\Jobs\A.DXF is ..." reads "File Too Large: A.DXF is ...".
std::string HeadWithName(const std::string& head) {
  const std::size_t start = PathStart(head);
  if (start == std::string::npos) return head;
  return head.substr(0, start) + head.substr(head.find_last_of("\\/") + 1);
}

// One "; "-separated piece of a part with its counting words cut: the counts
// before a note's cause, the points of each frame, the points off the field,
// a misread value's group and what it was read as. Tighter still, the frames'
// numbers and the field's reach go too. "" where the piece only counts.
std::string CauseOnly(const std::string& piece, bool tighter) {
  static const std::regex countOnly(R"(^\d+ value\(s\) are not numbers$)");
  static const std::regex leadingCount(R"(^\d+ (?:entity|entities|problem\(s\)|point\(s\))(?: of (?:a kind|kinds))?:? ?)");
  static const std::regex framePoints(R"( \((?:more than )?\d+(?: points)?\)| \(under \d+ x \d+\))");
  static const std::regex pointsOff(R"(: \d+ point\(s\) off it$)");
  static const std::regex misread(R"(group \d+ value ('[^']*') is not a number, read as .*$)");
  static const std::regex frameNumbers(R"(^Frames [0-9, ]+ not written)");
  static const std::regex fieldReach(R"((field \w+) \([^)]*\))");
  if (std::regex_match(piece, countOnly)) return {};
  std::string brief = std::regex_replace(piece, leadingCount, "", std::regex_constants::format_first_only);
  brief = std::regex_replace(brief, framePoints, "");
  brief = std::regex_replace(brief, pointsOff, "");
  brief = std::regex_replace(brief, misread, "$1 is not a number");
  if (!tighter) return brief;
  brief = std::regex_replace(brief, frameNumbers, "Frames not written");
  return std::regex_replace(brief, fieldReach, "$1");
}

std::string CauseOnlyPart(const std::string& part, bool tighter) {
  std::string brief;
  std::size_t at = 0;
  while (at <= part.size()) {
    std::size_t end = part.find("; ", at);
    if (end == std::string::npos) end = part.size();
    Join(brief, CauseOnly(part.substr(at, end - at), tighter));
    at = end + 2;
  }
  return brief;
}

// The label's parts after the head: what failed, what was refused, then the
// notes. Points held at the board's edge are among those the field note
// names: with it, they need no words of their own when the label is short.
std::vector<std::string> LabelParts(const ProgramState::PickMessage& pick, bool heldToo) {
  std::vector<std::string> parts = {pick.Reason, FrameFailuresText(pick.FrameFailures), pick.CaptionFailure,
                                    pick.RefusedFrames, pick.IntakeNotes, pick.ReadNotes};
  if (pick.RefusedFrames.empty() && pick.FrameFailures.empty()) parts.push_back(pick.SwitchHint);
  parts.push_back(pick.FieldOverflow);
  if (pick.DrawingHeld > 0 && (heldToo || pick.FieldOverflow.empty()))
    parts.push_back(DrawingHeldText(pick.DrawingHeld));
  if (pick.CaptionHeld > 0) parts.push_back(CaptionHeldText(pick.CaptionHeld));
  return parts;
}

std::string JoinParts(const std::string& head, const std::vector<std::string>& parts) {
  std::string line = head;
  for (const std::string& part : parts) Join(line, part);
  return line;
}

}  // namespace

std::string FitPickLabel(const ProgramState::PickMessage& pick, const std::function<bool(const std::string&)>& fits) {
  std::vector<std::string> parts = LabelParts(pick, true);
  std::string line = JoinParts(pick.Head, parts);
  if (fits(line)) return line;
  std::string head = HeadWithName(pick.Head);
  line = JoinParts(head, parts);
  if (fits(line)) return line;
  for (const bool tighter : {false, true}) {
    parts = LabelParts(pick, !tighter);
    for (std::string& part : parts) part = CauseOnlyPart(part, tighter);
    line = JoinParts(head, parts);
    if (fits(line)) return line;
  }
  // Then a head that is the job's path alone (no fixed text about it) gives
  // way: its file name cut in its middle, down to a few characters each side.
  if (PathStart(pick.Head) != 0) return line;
  constexpr std::size_t kNameEnds = 6;
  const std::size_t named = head.size();
  std::size_t lo = 0, hi = named > 2 * kNameEnds + 3 ? named - 2 * kNameEnds - 3 : 0;  // characters cut
  const auto cut = [&](std::size_t n) {
    if (n == 0) return head;
    const std::size_t keep = named - n - 3, front = (keep + 1) / 2;
    return head.substr(0, front) + "..." + head.substr(named - (keep - front));
  };
  if (hi == 0 || !fits(JoinParts(cut(hi), parts))) return JoinParts(cut(hi), parts);
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (fits(JoinParts(cut(mid), parts)))
      hi = mid;
    else
      lo = mid + 1;
  }
  return JoinParts(cut(lo), parts);
}

std::string ComposePickLine(const ProgramState::PickMessage& pick) {
  std::string line = FitPickLine(pick, [](const std::string& text) { return text.size() <= MaxPickLine; });
  if (line.size() > MaxPickLine) line = line.substr(0, MaxPickLine - 3) + "...";
  return line;
}

namespace {

// What the label paints of the pick's line: the whole line where it fits,
// else the line fitted to the label.
void FitLabel(Engine& engine, const ProgramState::PickMessage& pick) {
  ConsoleView& console = engine.Console;
  std::string painted = FitPickLabel(pick, [&](const std::string& text) { return console.MsgFits(text); });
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
