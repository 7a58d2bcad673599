/*
 * Holds the six built-in gibberish items that gibberish_items() exposes as a span for the default
 * BankSet. Each row carries a sound-alike sentence, four accepted answer texts, the display text
 * with its source, and three clues. loader.cpp copies these into the board's strings by position:
 * the sentence becomes strQuestion, the accepted texts strChoice1 to strChoice4, the display
 * strAnswer, and the clues strClue1 to strClue3.
 */
#include <array>
#include <span>

#include "content/bank_tables.h"
#include "content/banks.h"

namespace qf::content {

namespace {

// Ids run 1001 to 1006. draw_question forms an id as kGibberishIdBase plus
// game_.draw(intGibberishCount), and find_gibberish matches ids exactly, so a drawn id loads an
// item only if a row here carries it. The four accepted forms of each answer differ only in case
// and punctuation. Every value is 5000, which checkpoint.cpp doubles to 10000 from
// kFirstQuestionOfRound2 on.
constexpr std::array<GibberishItem, 6> kItems{{
    {1001,
     "Having a bad day",
     5000,
     "You see door rot you plea, fat Liz Sabastien",
     {"To be or not to be, that is the question.", "To be or not to be, that is the question",
      "to be or not to be, that is the question", "to be or not to be that is the question"},
     "To be or not to be, that is the question (Hamlet - 3.1.64)",
     {"Think Raskolnikov", "Think 'Tale of Two Cities'", "He's being watched"}},
    {1002,
     "Trick or treat",
     5000,
     "Treats knew a feat",
     {"Sweets to the sweet.", "Sweets to the sweet,", "Sweets to the sweet", "sweets to the sweet"},
     "Sweets to the sweet (Gertrude - 5.1.254)",
     {"Sounds like a funeral", "Ophelia is dead", "How sweet it is!"}},
    {1003,
     "His omen was a lie",
     5000,
     "Pale tee, lie same his omen!",
     {"Frailty, thy name is woman!", "Frailty, thy name is woman", "frailty, thy name is woman",
      "frailty thy name is woman"},
     "frailty, thy name is woman! (Hamlet - 1.2.150)",
     {"Someone has just re-married", "Sensing frustration", "Hamlet feels Gertrude is too frail"}},
    {1004,
     "Mall-Madness",
     5000,
     "Miss a love mall: you line town elf see dew",
     {"This above all: to thine own self be true.", "This above all: to thine own self be true",
      "this above all: to thine own self be true", "this above all to thine own self be true"},
     "This above all: to thine own self be true (Polonius - 1.3.84)",
     {"Something to remember while gone", "Something to remember in France",
      "Something Polonius advises Laertes to do"}},
    {1005,
     "Quirky knees",
     5000,
     "But may knees love quirk his layman.",
     {"What a piece of work is a man.", "What a piece of work is a man", "what a piece of work is a man.",
      "what a piece of work is a man"},
     "What a piece of work is a man (Hamlet - 2.2.327)",
     {"What does it mean to be human?", "People are really complicated",
      "Hamlet's inquiry to Rosencrantz and Guildenstern"}},
    {1006,
     "Getting the wedge",
     5000,
     "Where's much riven mitty moth wedge auming",
     {"There's such divinity doth hedge a king", "Theres such divinity doth hedge a king",
      "there's such divinity doth hedge a king", "theres such divinity doth hedge a king"},
     "There's such divinity doth hedge a king (Claudius - 4.5.138)",
     {"Give him a break, his dad just got killed", "Spoken to Gertrude", "I will be a noble king"}},
}};

}  // namespace

// Like the category table, this span views static storage and so outlives every game played with
// it.
std::span<const GibberishItem> gibberish_items() { return kItems; }

}  // namespace qf::content
