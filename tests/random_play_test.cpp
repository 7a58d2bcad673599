#include <gtest/gtest.h>

#include <random>
#include <set>

#include "content/banks.h"
#include "support/table.h"

namespace qf {
namespace {

// Whatever players type and whenever they type it, the game stays in one of
// its states, keeps its question number in range and never offers an item
// it cannot load.
TEST(RandomPlay, MashingKeysAtAnyMomentKeepsTheGameConsistent) {
    const std::set<std::string> states{"PNumber", "Name", "Intro", "CTopic", "CTopic1", "Topic", "Question", "Answer"};
    const std::u32string keys = U"1234qbpQx \r0";
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        HeadlessPump pump(seed);
        pump.start();
        FrmGame& b = pump.board();
        std::mt19937 rng(seed);
        for (int step = 0; step < 2000 && !pump.ended(); ++step) {
            const auto roll = rng() % 10;
            if (roll < 4) {
                pump.press(keys[rng() % keys.size()]);
            } else if (roll == 4) {
                pump.type("名 <i>");
            } else {
                pump.advance(static_cast<std::int64_t>(rng() % 700));
            }
            ASSERT_TRUE(states.count(b.lblCheckpoint.caption()))
                << "seed " << seed << " state '" << b.lblCheckpoint.caption() << "'";
            ASSERT_GE(b.lblr.number(), 0);
            ASSERT_LE(b.lblr.number(), 15);
            ASSERT_TRUE(b.visible() != pump.black().visible() || !b.visible()) << "seed " << seed;
            if (b.state_is(state::CTopic1) && b.lblr.number() < 15) {
                for (auto id : {b.intSlot1, b.intSlot2, b.intSlot3}) {
                    ASSERT_TRUE(content::find_multiple_choice(id) || content::find_gibberish(id))
                        << "seed " << seed << " offers " << id;
                }
            }
        }
        // Without Escape the only way out is the end of the game.
        if (pump.ended()) {
            const auto& boxes = pump.messages();
            ASSERT_GE(boxes.size(), 2u) << "seed " << seed;
            EXPECT_EQ(boxes[boxes.size() - 2].text, "Game Over!") << "seed " << seed;
        }
    }
}

}  // namespace
}  // namespace qf
