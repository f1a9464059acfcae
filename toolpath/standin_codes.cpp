// Cleaning outside text of the bytes reserved for stand-in codes.
#include "toolpath/standin_codes.h"

#include <utility>

namespace fieldray::toolpath {
namespace {

// The letters that have codes of their own, and those codes, in step.
constexpr std::string_view CodedLetters = "DEde";
constexpr char LetterCodes[] = {StandInD, StandInE, StandInLowerD, StandInLowerE};

}  // namespace

std::string LettersAsStandIns(std::string text) {
  for (char& c : text)
    if (const std::size_t k = CodedLetters.find(c); k != std::string_view::npos) c = LetterCodes[k];
  return text;
}

std::string LettersAsWritten(std::string text) {
  for (char& c : text)
    for (std::size_t k = 0; k < CodedLetters.size(); ++k)
      if (c == LetterCodes[k]) c = CodedLetters[k];
  return text;
}

std::string AsWritten(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case StandInR50:
        out += "R50=";
        break;
      case StandInR51:
        out += "R51=";
        break;
      case StandInR52:
        out += "R52=";
        break;
      case StandInR54:
        out += "R54=";
        break;
      default:
        out.push_back(c);
        break;
    }
  }
  return LettersAsWritten(std::move(out));
}

std::string RemoveUnholdableBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t') continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace fieldray::toolpath
