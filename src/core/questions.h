#pragma once

// A game's fifteen questions and the ids of what they ask: round 1 is
// questions 1 to 7, round 2 questions 8 to 14, the final round question 15.

#include <cstdint>

namespace qf {

inline constexpr int kFirstQuestion = 1;
// Questions from this one on are round 2, worth twice their value.
inline constexpr int kFirstQuestionOfRound2 = 8;
inline constexpr int kFinalQuestion = 15;

// One gibberish question in each round; the rest are multiple choice.
inline constexpr int kGibberishQuestionOfRound1 = 3;
inline constexpr int kGibberishQuestionOfRound2 = 10;

[[nodiscard]] constexpr bool draws_gibberish(int question) {
    return question == kGibberishQuestionOfRound1 || question == kGibberishQuestionOfRound2;
}

// A multiple-choice question is read in this many seconds before the countdown ends it.
inline constexpr int kReadingSeconds = 15;

// Gibberish items are numbered from just above this base, so that one id
// variable tells the two kinds of question apart.
inline constexpr std::int16_t kGibberishIdBase = 1000;

[[nodiscard]] constexpr bool is_gibberish_id(std::int16_t id) { return id > kGibberishIdBase; }

}  // namespace qf
