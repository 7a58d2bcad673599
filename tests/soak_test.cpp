#include <gtest/gtest.h>

#include "support/hostile_names.h"
#include "support/soak_game.h"

namespace qf::testing {
namespace {

// Seeds the quick soak plays; scripts/soak.sh plays as many as wanted.
constexpr std::uint32_t kQuickSoakGames = 12;

// One to three players mash the whole keyboard at random moments, type and paste
// rubbish, leave boxes open, and every event keeps the rules; each game ends in
// its game-over announcement within the longest a game can take.
TEST(Soak, KeyMashedWholeGamesKeepEveryRuleAndEndInGameOver) {
    for (std::uint32_t seed = 1; seed <= kQuickSoakGames; ++seed) {
        const auto outcome = play_soak_game(seed);
        ASSERT_TRUE(outcome.ok) << outcome.report;
    }
}

class HostileFirstName : public ::testing::TestWithParam<HostileName> {};

// The first player enters the hostile name and the mashed game plays to its end.
TEST_P(HostileFirstName, PlaysAKeyMashedWholeGame) {
    const std::string name(GetParam().text);
    const auto seed = static_cast<std::uint32_t>(1000 + name.size());
    const auto outcome = play_soak_game(seed, &name);
    EXPECT_TRUE(outcome.ok) << outcome.report;
}

INSTANTIATE_TEST_SUITE_P(Names, HostileFirstName, ::testing::ValuesIn(kHostileNames),
                         [](const ::testing::TestParamInfo<HostileName>& param_info) {
                             return std::string(param_info.param.label);
                         });

struct Regression {
    const char* name;
    std::uint32_t seed;
};

// Soak seeds whose games once broke a rule, named by what they broke.
constexpr Regression kRegressions[] = {
    {"TwoBuzzesInOneMillisecondCaughtTheSameSubjectTwice", 2},
};

class SoakRegression : public ::testing::TestWithParam<Regression> {};

TEST_P(SoakRegression, PlaysCleanToTheEnd) {
    const auto outcome = play_soak_game(GetParam().seed);
    EXPECT_TRUE(outcome.ok) << outcome.report;
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakRegression, ::testing::ValuesIn(kRegressions),
                         [](const ::testing::TestParamInfo<Regression>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace qf::testing
