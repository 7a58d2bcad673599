/*
 * Turns phone requests into keyboard input for the board, and the board into a view for the
 * phones. decide checks a request against the board's state and the sender's seat and gives either
 * a Delivery (a key, a line for one of the text boxes, or a box's OK) or a Refusal, and give plays
 * a Delivery into the board as a key press or as text followed by Enter. view_of reads the board
 * and the Moment (keyboard, message text, open box) into a BoardView with one phase.
 * ViewFollower::next wraps it, comparing scores with the previous view to tell every phone whose
 * result just came in and what the right answer was.
 */
#include "phones/taps.h"

#include <algorithm>
#include <charconv>

namespace qf::phones {

namespace {

// The answer box is open for a player to type into.
bool answer_box_open(const Moment& now) {
    const FrmGame& b = now.board;
    // The typed-answer box counts as open only on a typed-answer question, with the box shown,
    // enabled and focused, and the board holding the keyboard.
    return now.board_has_keyboard && b.gibberish() && b.txtGAnswer.visible() && b.txtGAnswer.enabled() &&
           b.focus() == &b.txtGAnswer;
}

// The name box is open for the player whose name it asks.
bool name_box_open(const Moment& now) {
    const FrmGame& b = now.board;
    return now.board_has_keyboard && b.plate_being_named() != 0 && b.txtInput.enabled() && b.focus() == &b.txtInput;
}

// A typed line is being judged: the box shows it, closed to typing, while its player still holds the turn.
bool line_being_checked(const FrmGame& b) {
    // The box is shown but disabled while the line is judged; intPlayer outside 1 to 3 means no
    // player holds the turn.
    return b.gibberish() && b.state_is(state::Question) && b.txtGAnswer.visible() && !b.txtGAnswer.enabled() &&
           b.intPlayer >= 1 && b.intPlayer <= 3;
}

std::variant<Delivery, Refusal> key(char16_t k) { return Delivery{k, {}}; }

// Scores arrive as captions: "120" gives 120 and "-40" gives -40, while "", "12a" or " 12" give
// nothing, since from_chars takes no spaces or plus sign and the end must reach the text's end.
std::optional<std::int64_t> whole_number(std::string_view text) {
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return n;
}

// Only plates in play count. Winners hold every plate tied for the best: scores 300, 500, 500 give
// winners 2 and 3.
StandingsView standings_of(const FrmGame& b) {
    StandingsView s;
    std::int64_t best = 0;
    for (int p = 1; p <= 3; ++p) {
        if (!plate_in_play(p, b.intPlayers)) {
            continue;
        }
        const std::int64_t score = b.score_plate(p)->number();
        // The first plate seen sets best whatever its score, so all-negative scores still find a
        // winner.
        if (s.plates.empty() || score > best) {
            best = score;
            s.winners.clear();
        }
        if (score == best) {
            s.winners.push_back(p);
        }
        s.plates.push_back({p, b.name_plate(p)->caption(), b.score_plate(p)->caption()});
    }
    // Highest score first; stable, so tied plates keep their plate order, making 2, 3, 1 for the
    // example above.
    std::stable_sort(s.plates.begin(), s.plates.end(), [&b](const auto& x, const auto& y) {
        return b.score_plate(x.player)->number() > b.score_plate(y.player)->number();
    });
    return s;
}

}  // namespace

// No control holds focus, so a key goes to the board's own key handler.
bool keys_reach_board(const Moment& now) { return now.board_has_keyboard && now.board.focus() == nullptr; }

std::variant<Delivery, Refusal> decide(const Request& tap, int player, const Moment& now) {
    const FrmGame& b = now.board;
    // Nobody can sit before the count: any phone may give it.
    if (const auto* count = std::get_if<Count>(&tap)) {
        // Any phone, seated or not, may give the count: 3 players become the key '3'.
        if (!b.state_is(state::PNumber) || !keys_reach_board(now)) {
            return Refusal::NotNow;
        }
        return key(static_cast<char16_t>(u'0' + count->players));
    }
    if (player == 0) {
        return Refusal::NotSeated;
    }
    if (const auto* ok = std::get_if<BoxOk>(&tap)) {
        // Box 0 means no box is open; only the OK of the box on show now passes. give does nothing
        // with it, as its box field is set.
        if (now.box == 0 || ok->box != now.box) {
            return Refusal::NotNow;
        }
        Delivery d;
        d.box = ok->box;
        return d;
    }
    if (const auto* name = std::get_if<Name>(&tap)) {
        if (!name_box_open(now)) {
            return Refusal::NotNow;
        }
        // The not-now check comes before the turn check, so a phone out of turn while the box is
        // closed hears NotNow.
        if (b.plate_being_named() != player) {
            return Refusal::NotYourTurn;
        }
        // The true sends the line to the name box instead of the answer box.
        return Delivery{0, name->text, true, 0};
    }
    if (std::holds_alternative<Topic>(tap)) {
        if (!b.state_is(state::CTopic1) || !keys_reach_board(now)) {
            return Refusal::NotNow;
        }
        return key(static_cast<char16_t>(u'0' + std::get<Topic>(tap).n));
    }
    if (std::holds_alternative<BuzzTap>(tap)) {
        // A seated phone whose plate is out of play is told so before any check of the board's
        // state.
        if (!plate_in_play(player, b.intPlayers)) {
            return Refusal::NotInPlay;
        }
        if (!b.state_is(state::Question) || !keys_reach_board(now)) {
            return Refusal::NotNow;
        }
        return key(FrmGame::plate_key(player));
    }
    if (std::holds_alternative<Answer>(tap)) {
        // Only the multiple-choice question takes a numbered answer; a typed-answer question goes
        // through Line.
        if (!b.state_is(state::Answer) || b.gibberish() || !keys_reach_board(now)) {
            return Refusal::NotNow;
        }
        if (b.intPlayer != player) {
            return Refusal::NotYourTurn;
        }
        return key(static_cast<char16_t>(u'0' + std::get<Answer>(tap).n));
    }
    if (std::holds_alternative<Line>(tap)) {
        if (!answer_box_open(now)) {
            return Refusal::NotNow;
        }
        if (b.intPlayer != player) {
            return Refusal::NotYourTurn;
        }
        return Delivery{0, std::get<Line>(tap).text};
    }
    // Taking a seat and the clock's exchange are the room's and the server's business, not the game's.
    return Refusal::NotInSchema;
}

void give(FrmGame& board, const Delivery& delivery) {
    // A box's OK changes nothing on the board here.
    if (delivery.box != 0) {
        return;
    }
    // A key goes to the board's key handler, if it has one; otherwise the line is set in the
    // chosen box and Enter pressed there.
    if (delivery.key != 0) {
        if (board.on_key_press) {
            board.on_key_press(delivery.key);
        }
        return;
    }
    TextBox& box = delivery.to_name_box ? board.txtInput : board.txtGAnswer;
    box.set_text(delivery.line);
    if (box.on_key_down) {
        box.on_key_down(kKeyEnter, 0);
    }
}

BoardView view_of(const Moment& now, const std::array<bool, 3>& taken) {
    const FrmGame& b = now.board;
    BoardView v;
    v.players = b.intPlayers;
    v.question_number = b.question_number();
    for (int p = 1; p <= 3; ++p) {
        auto& plate = v.plates[static_cast<std::size_t>(p - 1)];
        plate.in_play = plate_in_play(p, b.intPlayers);
        plate.taken = taken[static_cast<std::size_t>(p - 1)];
        // Plates out of play show no name or score.
        if (plate.in_play) {
            plate.name = b.name_plate(p)->caption();
            plate.score = b.score_plate(p)->caption();
        }
    }
    const bool setup = b.state_is(state::PNumber) || b.state_is(state::Name) || b.state_is(state::Intro);
    // The phase is the first condition that holds, in this order: a message or box on show hides
    // every other phase.
    if (!now.message.empty() || now.box != 0) {
        v.phase = "message";
        v.message = std::string(now.message);
        v.box = now.box;
    } else if (b.state_is(state::PNumber) && keys_reach_board(now)) {
        v.phase = "count";
    } else if (name_box_open(now)) {
        v.phase = "name";
        v.turn = b.plate_being_named();
    } else if (setup && b.visible()) {
        v.phase = "setup";
    } else if (!b.visible()) {
        v.phase = "cards";
    } else if (b.state_is(state::CTopic1)) {
        v.phase = "topics";
    } else if (b.state_is(state::Answer)) {
        v.phase = "answer";
    } else if (answer_box_open(now)) {
        v.phase = "typing";
    } else if (line_being_checked(b)) {
        v.phase = "checking";
    } else if (b.state_is(state::Question)) {
        v.phase = b.final_round() ? "final" : "question";
    } else {
        v.phase = "waiting";
    }
    if (v.phase == "topics") {
        v.topics = {b.lblTopic1.caption(), b.lblTopic2.caption(), b.lblTopic3.caption()};
    }
    // The final round's question is taken from lblVesk, with the name on show as its flash, and
    // shows no choices or clues.
    const bool asking = b.state_is(state::Question) || b.state_is(state::Answer);
    if (asking && b.final_round()) {
        v.question = b.lblVesk.caption();
        if (const Label* name = b.name_on_show()) {
            v.flash = name->caption();
        }
    } else if (asking && b.lblQuestion.visible()) {
        v.question = b.lblQuestion.caption();
        v.gibberish = b.gibberish();
        if (!b.gibberish()) {
            for (int n = 1; n <= 4; ++n) {
                v.choices[static_cast<std::size_t>(n - 1)] = b.choice(n)->caption();
            }
        } else {
            // Only clues already shown are sent.
            for (const Label* clue : {&b.lblClue1, &b.lblClue2, &b.lblClue3}) {
                if (clue->visible()) {
                    v.clues.push_back(clue->caption());
                }
            }
        }
    }
    if (asking && !b.final_round()) {
        v.value = b.lblValue.caption();
        v.timer = b.lblTimer.caption();
    }
    // The turn is given only while a player answers or types, or has their line judged.
    if ((b.state_is(state::Answer) || answer_box_open(now) || line_being_checked(b)) && b.intPlayer >= 1 &&
        b.intPlayer <= 3) {
        v.turn = b.intPlayer;
    }
    if (b.lblAPlayer.visible()) {
        v.prompt = b.lblAPlayer.caption();
    }
    if (b.over()) {
        v.standings = standings_of(b);
    }
    return v;
}

BoardView ViewFollower::next(const Moment& now, const std::array<bool, 3>& taken) {
    const FrmGame& b = now.board;
    BoardView v = view_of(now, taken);
    // Results need two views inside questions, so scores set during setup count as none.
    if (last_ && last_->question_number >= 1 && v.question_number >= 1) {
        for (std::size_t i = 0; i < v.plates.size(); ++i) {
            const auto before = whole_number(last_->plates[i].score);
            const auto after = whole_number(v.plates[i].score);
            // The first plate, in plate order, whose score changed between two numeric readings
            // while in play in both views is taken as the result.
            if (!last_->plates[i].in_play || !v.plates[i].in_play || !before || !after || *before == *after) {
                continue;
            }
            // From 200 to 500 the result is right with a change of 300.
            ResultView r{static_cast<int>(i) + 1, *after > *before, *after - *before, {}};
            // A wrong line or a wrong name leaves the question open to the others: its answer stays unsaid.
            if (last_->question_number == kFinalQuestion) {
                r.answer = r.right ? v.flash : std::string();
            } else if (answer_is_line_) {
                r.answer = r.right ? right_answer_ : std::string();
            } else {
                // For a multiple-choice question the right choice is told whether the answer was
                // right or wrong.
                r.answer = right_answer_;
            }
            result_ = std::move(r);
            result_question_ = last_->question_number;
            break;
        }
    }
    const bool asked_anew = v.phase == "question" || v.phase == "final";
    // A result stays until a question with another number is asked, so later views still show it.
    if (result_ && asked_anew && v.question_number != result_question_) {
        result_.reset();
    }
    // Kept while the question is on show: by the time a score changes the board may have moved on.
    if (!v.question.empty() && !b.final_round()) {
        // The right choice's number is the leading number of strAnswer; a choice that isn't found
        // gives an empty answer.
        const Label* right = b.choice(static_cast<int>(leading_number(b.strAnswer)));
        answer_is_line_ = b.gibberish();
        right_answer_ = b.gibberish() ? b.strAnswer : right != nullptr ? right->caption() : std::string();
    }
    // about_ changes only when a box opens, or when its number changes from the last view's.
    if (v.box != 0 && (!last_ || last_->box != v.box)) {
        // A box about the answer, the line or the name of the turn's player, who may have lost the turn as
        // it opened; a box straight after another is about the same player.
        about_ = v.turn != 0 ? v.turn : last_ && last_->box == 0 ? last_->turn : last_ ? about_ : 0;
    }
    v.about = v.box != 0 ? about_ : 0;
    v.result = result_;
    // This view becomes last_ for the next call's score comparison.
    last_ = v;
    return v;
}

}  // namespace qf::phones
