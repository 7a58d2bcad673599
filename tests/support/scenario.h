#pragma once

// Helpers that let a scenario read like a game being played.

#include <initializer_list>
#include <string>
#include <vector>

#include "headless/headless_pump.h"

namespace qf::testing {

// The captions of the labels that are shown, for "what does the board show".
inline std::vector<std::string> shown_labels(const Screen& screen) {
    std::vector<std::string> names;
    for (const Label* label : screen.labels()) {
        if (label->visible()) {
            names.emplace_back(label->name());
        }
    }
    return names;
}

// The names of states in order, to compare with the checkpoint captions a scenario collected.
inline std::vector<std::string> names_of(std::initializer_list<State> states) {
    std::vector<std::string> names;
    for (const State s : states) {
        names.emplace_back(s.name);
    }
    return names;
}

// A random number that draws k from 1 to n.
inline float drawing(int k, int n) { return (static_cast<float>(k) - 0.5f) / static_cast<float>(n); }

// Plays the count question and the names; returns when the interstitial is up.
inline void seat_players(HeadlessPump& pump, const std::vector<std::string>& names) {
    pump.press(static_cast<char32_t>(U'0' + names.size()));
    for (const auto& name : names) {
        pump.advance(1000);  // tiles collapse and the prompt slides in
        pump.type(name);
        pump.enter();
    }
}

// Ann and Bob sit down and the welcome scrolls by: the board offers the
// topics of question 1.
inline void welcome_two_players(HeadlessPump& pump) {
    pump.start();
    seat_players(pump, {"Ann", "Bob"});
    pump.advance(3000);
}

// Lets the cards after a topic choice run until the question stands on the
// board; returns the captions the card showed, in order.
inline std::vector<std::string> wait_for_question(HeadlessPump& pump) {
    std::vector<std::string> cards;
    const FrmGame& b = pump.board();
    const Label& card = pump.black().lblQuestion;
    for (int waited = 0; waited < 6000 && !(b.visible() && b.state_is(state::Question)); waited += 10) {
        pump.advance(10);
        if (pump.black().visible() && card.visible() && (cards.empty() || cards.back() != card.caption())) {
            cards.push_back(card.caption());
        }
    }
    return cards;
}

// Nobody buzzes: the reading countdown (or a gibberish run-down and its
// reveal) runs out and the next topics stand on the board.
inline void end_question(HeadlessPump& pump) {
    const FrmGame& b = pump.board();
    for (int waited = 0; waited < 60000 && b.state_is(state::Question); waited += 100) {
        pump.advance(100);
    }
    for (int waited = 0; waited < 100 && !b.state_is(state::CTopic1); waited += 5) {
        pump.advance(5);
    }
}

// Chooses a topic, plays the question out and waits for the next topics.
inline void play_question(HeadlessPump& pump, char32_t key = U'3') {
    pump.press(key);
    wait_for_question(pump);
    end_question(pump);
}

// Plays on to the topic choice of the given question.
inline void play_to(HeadlessPump& pump, int question, char32_t key = U'3') {
    while (pump.board().lblr.number() < question) {
        play_question(pump, key);
    }
}

}  // namespace qf::testing
