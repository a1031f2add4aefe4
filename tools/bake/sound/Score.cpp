/*
 * Splits a phrase at white space and turns its words into notes, with KeyOf working out the key of
 * a named one. Every word but a bar line moves the step count on, and that count gives each note
 * its place.
 */
#include "bake/sound/Score.h"

#include <sstream>

namespace bake {
namespace {

constexpr float kSoftHit = 0.45f;

int KeyOf(const std::string& name, const engine::Node& where) {
    // A letter's index is its distance from C in semitones, with spaces for the altered keys. A4
    // is 12 * 5 + 9 = 69 and Bb2 is 36 + 11 - 1 = 46.
    constexpr std::string_view kScale = "C D EF G A B";
    const size_t letter = name.empty() ? std::string_view::npos : kScale.find(name.front());
    const bool altered = name.size() == 3 && (name[1] == '#' || name[1] == 'b');
    if (letter == std::string_view::npos || !(name.size() == 2 || altered) || name.back() < '0' || name.back() > '8') {
        where.Fail(fmt::format("'{}' is not a note such as C4, F#3 or Bb2", name));
    }
    const int key = 12 * (name.back() - '0' + 1) + static_cast<int>(letter);
    if (!altered) return key;
    return name[1] == '#' ? key + 1 : key - 1;
}

}  // namespace

float ScoredNote::Frequency() const {
    return 440 * std::exp2(static_cast<float>(Key - 69) / 12);
}

Phrase ReadPhrase(const engine::Node& text) {
    Phrase phrase;
    std::istringstream words(text.Text());
    for (std::string word; words >> word;) {
        if (word == "|") continue;
        if (word == "-") {
            // Lengthens whichever notes end exactly here, so a whole chord is held: "C4 - ." has
            // three steps and a C4 of two. After a rest, a tie only adds silence.
            for (ScoredNote& note : phrase.Notes) {
                if (note.Step + note.Steps == phrase.Steps) ++note.Steps;
            }
        } else if (word == "x" || word == "o") {
            phrase.Notes.push_back({.Step = phrase.Steps, .Strength = word == "x" ? 1 : kSoftHit});
        } else if (word != ".") {
            std::istringstream chord(word);
            for (std::string name; std::getline(chord, name, '+');) {
                phrase.Notes.push_back({.Step = phrase.Steps, .Key = KeyOf(name, text)});
            }
        }
        ++phrase.Steps;
    }
    // Track::Play takes a remainder by the step count and advances by it, so it must not be zero.
    if (phrase.Steps == 0) text.Fail("a phrase needs at least one step");
    return phrase;
}

}  // namespace bake
