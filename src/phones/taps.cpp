#include "phones/taps.h"

namespace qf::phones {

namespace {

constexpr char16_t kPlateKeys[] = {u'q', u'b', u'p'};
constexpr int kEnter = 13;
constexpr int kFinalQuestion = 15;

bool multiple_choice(const FrmGame& b) { return b.intQuestion <= 1000; }

// The answer box is open for a player to type into.
bool answer_box_open(const Moment& now) {
    const FrmGame& b = now.board;
    return now.board_has_keyboard && !multiple_choice(b) && b.txtGAnswer.visible() && b.txtGAnswer.enabled() &&
           b.focus() == &b.txtGAnswer;
}

std::variant<Delivery, Refusal> key(char16_t k) { return Delivery{k, {}}; }

}  // namespace

bool keys_reach_board(const Moment& now) { return now.board_has_keyboard && now.board.focus() == nullptr; }

std::variant<Delivery, Refusal> decide(const Request& tap, int player, const Moment& now) {
    const FrmGame& b = now.board;
    if (player == 0) {
        return Refusal::NotSeated;
    }
    if (std::holds_alternative<Topic>(tap)) {
        if (!b.state_is(state::CTopic1) || !keys_reach_board(now)) {
            return Refusal::NotNow;
        }
        return key(static_cast<char16_t>(u'0' + std::get<Topic>(tap).n));
    }
    if (std::holds_alternative<BuzzTap>(tap)) {
        if (!plate_in_play(player, b.intPlayers)) {
            return Refusal::NotInPlay;
        }
        if (!b.state_is(state::Question) || !keys_reach_board(now)) {
            return Refusal::NotNow;
        }
        return key(kPlateKeys[player - 1]);
    }
    if (std::holds_alternative<Answer>(tap)) {
        if (!b.state_is(state::Answer) || !multiple_choice(b) || !keys_reach_board(now)) {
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
    if (delivery.key != 0) {
        if (board.on_key_press) {
            board.on_key_press(delivery.key);
        }
        return;
    }
    TextBox& box = board.txtGAnswer;
    box.set_text(delivery.line);
    if (box.on_key_down) {
        box.on_key_down(kEnter, 0);
    }
}

BoardView view_of(const Moment& now, const std::array<bool, 3>& taken) {
    const FrmGame& b = now.board;
    BoardView v;
    v.players = b.intPlayers;
    v.question_number = static_cast<int>(b.lblr.number());
    const Label* names[] = {&b.lblName10, &b.lblName20, &b.lblName30};
    const Label* scores[] = {&b.lblQ, &b.lblB, &b.lblP};
    for (int p = 1; p <= 3; ++p) {
        auto& plate = v.plates[static_cast<std::size_t>(p - 1)];
        plate.in_play = plate_in_play(p, b.intPlayers);
        plate.taken = taken[static_cast<std::size_t>(p - 1)];
        if (plate.in_play) {
            plate.name = names[p - 1]->caption();
            plate.score = scores[p - 1]->caption();
        }
    }
    const bool final_round = v.question_number == kFinalQuestion;
    const bool setup = b.state_is(state::PNumber) || b.state_is(state::Name) || b.state_is(state::Intro);
    if (!now.message.empty()) {
        v.phase = "message";
        v.message = std::string(now.message);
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
    } else if (b.state_is(state::Question)) {
        v.phase = final_round ? "final" : "question";
    } else {
        v.phase = "waiting";
    }
    if (v.phase == "topics") {
        v.topics = {b.lblTopic1.caption(), b.lblTopic2.caption(), b.lblTopic3.caption()};
    }
    const bool asking = b.state_is(state::Question) || b.state_is(state::Answer);
    if (asking && final_round) {
        v.question = b.lblVesk.caption();
        for (const Label* name :
             {&b.lblCA, &b.lblCB, &b.lblCC, &b.lblCD, &b.lblCE, &b.lblCF, &b.lblCG, &b.lblCH, &b.lblCI}) {
            if (name->visible()) {
                v.flash = name->caption();
            }
        }
    } else if (asking && b.lblQuestion.visible()) {
        v.question = b.lblQuestion.caption();
        v.gibberish = !multiple_choice(b);
        if (multiple_choice(b)) {
            v.choices = {b.lblChoice1.caption(), b.lblChoice2.caption(), b.lblChoice3.caption(),
                         b.lblChoice4.caption()};
        }
    }
    if (asking && !final_round) {
        v.value = b.lblValue.caption();
        v.timer = b.lblTimer.caption();
    }
    if ((b.state_is(state::Answer) || answer_box_open(now)) && b.intPlayer >= 1 && b.intPlayer <= 3) {
        v.turn = b.intPlayer;
    }
    if (b.lblAPlayer.visible()) {
        v.prompt = b.lblAPlayer.caption();
    }
    return v;
}

}  // namespace qf::phones
