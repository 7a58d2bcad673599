#include "support/hostile_names.h"

#include <gtest/gtest.h>

#include <set>

#include "support/scenario.h"

namespace qf {
namespace {

using testing::HostileName;

class HostileNames : public ::testing::TestWithParam<HostileName> {};

// The name is pasted into the box, as a player would paste it, so bytes that no
// key types (control characters, invalid UTF-8) arrive as they are.
void paste_name(HeadlessPump& pump, std::string_view name) {
    pump.advance(1000);
    pump.board().txtInput.set_text(std::string(name));
    pump.enter();
}

// The left player pastes the name and plays a whole game against Bob: every
// text that names a player carries it byte for byte, and the game runs its
// course as for any other name.
TEST_P(HostileNames, PastedNameIsCarriedLetterForLetterThroughAWholeGame) {
    const std::string name(GetParam().text);
    HeadlessPump pump(7);
    pump.start();
    FrmGame& b = pump.board();
    pump.press(U'2');
    paste_name(pump, name);
    pump.advance(1000);
    pump.type("Bob");
    pump.enter();
    EXPECT_EQ(b.lblName10.caption(), name);
    EXPECT_TRUE(b.lblName10.visible());
    EXPECT_EQ(b.lblName30.caption(), "Bob");
    EXPECT_TRUE(pump.messages().empty()) << "a name that is not empty is no reason for a box";
    pump.advance(3000);
    ASSERT_TRUE(b.state_is(state::CTopic1)) << b.lblCheckpoint.caption();

    const std::set<std::string> prompts{name + ", choose a topic", "Bob, choose a topic"};
    bool named_in_a_prompt = false;
    bool answered = false;
    while (!pump.ended() && pump.now() < 2'000'000) {
        if (b.visible() && b.state_is(state::CTopic1) && b.lblr.number() < 15) {
            ASSERT_TRUE(prompts.count(b.lblAPlayer.caption())) << "question " << b.lblr.number();
            named_in_a_prompt = named_in_a_prompt || b.lblAPlayer.caption() == name + ", choose a topic";
            pump.press(U'1');
            testing::wait_for_question(pump);
            if (!answered && b.intQuestion <= 1000) {
                pump.press(U'q');
                EXPECT_EQ(b.lblAPlayer.caption(), "Answer " + name);
                pump.press(static_cast<char32_t>(U'0' + leading_number(b.strAnswer)));
                answered = true;
            }
            continue;
        }
        if (b.visible() && b.state_is(state::CTopic1)) {
            pump.press(U'1');  // the final round: nobody buzzes, every target runs out
        }
        pump.advance(500);
    }
    ASSERT_TRUE(pump.ended());
    EXPECT_TRUE(named_in_a_prompt);
    ASSERT_TRUE(answered);
    ASSERT_GE(pump.messages().size(), 2u);
    EXPECT_EQ(pump.messages().back().text, name + " WINS!  You earned " + b.lblQ.caption() + " points.");
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNames, ::testing::ValuesIn(testing::kHostileNames),
                         [](const ::testing::TestParamInfo<HostileName>& param_info) {
                             return std::string(param_info.param.label);
                         });

}  // namespace
}  // namespace qf
