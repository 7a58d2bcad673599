/*
 * Tests question packs against the game. The built-in banks, exported and read back, must match
 * field for field and, when served, play the same seeded games letter for letter. The classroom
 * pack's topics, questions and final-round card must reach the board. Copies of the classroom pack
 * spoilt by replacing its lines must print exactly their problems with line and column, and common
 * slips must name their mend. File refusals, the cap on problems told and an allowed repeated
 * accepted line are checked too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/bank_tables.h"
#include "content/served_banks.h"
#include "packs/pack.h"
#include "support/scenario.h"
#include "support/visible_trace.h"

namespace qf {
namespace {

using packs::read_pack;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kClassroom = std::string(QUILLFRAY_TEST_PACKS) + "/classroom.toml";

// Every problem is described under the name pack.toml, whatever text or file it came from.
std::vector<std::string> messages(const packs::ReadResult& read) {
    std::vector<std::string> lines;
    for (const auto& p : read.problems) {
        lines.push_back(packs::describe(p, "pack.toml"));
    }
    return lines;
}

// The lookups serve the pack for as long as this lives.
class Serving {
public:
    // The constructor serves the pack's banks, and the destructor puts back the built-in ones.
    // Copying is deleted so that only one object restores them.
    explicit Serving(const packs::Pack& pack) { content::serve_banks(pack.banks()); }
    ~Serving() { content::serve_banks(content::built_in_banks()); }
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;
};

// Players who only ever choose topics: every question runs out, every clue and answer is shown.
std::vector<std::string> play_without_buzzing(std::uint32_t seed) {
    // Up to 20000 steps of 250 each. The topic key pressed cycles with seed + step: seed 1 at step
    // 0 presses '2', at step 1 '3', at step 2 '1'.
    HeadlessPump pump(seed);
    testing::Trace trace(pump);
    testing::welcome_two_players(pump);
    for (int step = 0; step < 20000 && !pump.ended(); ++step) {
        // Keys are pressed only while the topic choice is showing, so no one ever buzzes during a
        // question.
        if (pump.board().state_is(state::CTopic1) && pump.board().visible()) {
            pump.press(static_cast<char32_t>(U'1' + (seed + static_cast<std::uint32_t>(step)) % 3));
        }
        pump.advance(250);
    }
    return trace.lines;
}

// The final round is reached if any trace line names the built-in card 'HAMLET ATTACK!'.
bool reaches_final_round(const std::vector<std::string>& trace) {
    return std::ranges::any_of(
        trace, [](const std::string& line) { return line.find("'HAMLET ATTACK!'") != std::string::npos; });
}

TEST(QuestionPacks, TheExportedBuiltInBanksReadBackAsTheSameTables) {
    // Exporting then reading back must lose nothing: the name, the final-round card and every
    // field of every question and category are compared in order.
    const auto read = read_pack(packs::export_pack(content::built_in_banks(), "Hamlet"));
    ASSERT_TRUE(read.pack) << ::testing::PrintToString(messages(read));
    const auto pack = read.pack->banks();
    const auto built_in = content::built_in_banks();
    EXPECT_EQ(read.pack->name, "Hamlet");
    EXPECT_EQ(pack.final_round_card, "HAMLET ATTACK!");
    ASSERT_EQ(pack.multiple_choice.size(), built_in.multiple_choice.size());
    for (std::size_t i = 0; i < pack.multiple_choice.size(); ++i) {
        const auto& a = built_in.multiple_choice[i];
        const auto& b = pack.multiple_choice[i];
        EXPECT_TRUE(a.id == b.id && a.topic == b.topic && a.value == b.value && a.question == b.question &&
                    a.choices == b.choices && a.correct == b.correct)
            << "multiple-choice id " << a.id;
    }
    ASSERT_EQ(pack.gibberish.size(), built_in.gibberish.size());
    for (std::size_t i = 0; i < pack.gibberish.size(); ++i) {
        const auto& a = built_in.gibberish[i];
        const auto& b = pack.gibberish[i];
        EXPECT_TRUE(a.id == b.id && a.topic == b.topic && a.value == b.value && a.sentence == b.sentence &&
                    a.accepted == b.accepted && a.display == b.display && a.clues == b.clues)
            << "gibberish id " << a.id;
    }
    ASSERT_EQ(pack.categories.size(), built_in.categories.size());
    for (std::size_t i = 0; i < pack.categories.size(); ++i) {
        const auto& a = built_in.categories[i];
        const auto& b = pack.categories[i];
        EXPECT_EQ(a.number, b.number);
        EXPECT_EQ(a.title, b.title);
        // Subjects are matched by index, and a failure names the category and the subject counted
        // from 1.
        for (std::size_t k = 0; k < a.subjects.size(); ++k) {
            EXPECT_EQ(a.subjects[k].name, b.subjects[k].name) << "category " << a.number << " subject " << k + 1;
            EXPECT_EQ(a.subjects[k].description, b.subjects[k].description);
        }
    }
}

TEST(QuestionPacks, TheExportedPackPlaysTheSameSeededGamesAsTheBuiltInBanksLetterForLetter) {
    const auto read = read_pack(packs::export_pack(content::built_in_banks(), "Hamlet"));
    ASSERT_TRUE(read.pack);
    int whole_games = 0;
    // For each seed, a normal game and a game without buzzing are played on both the built-in
    // banks and the pack. Each pair must have no first difference.
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        const auto built_in = testing::play_traced(seed).trace;
        std::vector<std::string> from_pack;
        {
            const Serving serving(*read.pack);
            from_pack = testing::play_traced(seed).trace;
        }
        ASSERT_EQ(testing::first_difference(built_in, from_pack, "built-in", "pack"), "") << "seed " << seed;
        const auto waiting = play_without_buzzing(seed);
        std::vector<std::string> waiting_on_pack;
        {
            const Serving serving(*read.pack);
            waiting_on_pack = play_without_buzzing(seed);
        }
        ASSERT_EQ(testing::first_difference(waiting, waiting_on_pack, "built-in", "pack"), "")
            << "seed " << seed << ", nobody buzzing";
        // The final round's card and its end must be part of what is compared.
        whole_games += reaches_final_round(built_in) ? 1 : 0;
        // Without buzzing, every question runs out, so each of these games must reach the final
        // round.
        EXPECT_TRUE(reaches_final_round(waiting)) << "seed " << seed;
    }
    // At least 6 of the 12 normal games must reach the final round, so that its card and ending
    // are really compared.
    EXPECT_GE(whole_games, 6);
}

TEST(QuestionPacks, AGameOnAPackOffersItsTopicsAsksItsQuestionsAndAnnouncesItsFinalRound) {
    const auto read = packs::read_pack_file(kClassroom);
    ASSERT_TRUE(read.pack) << ::testing::PrintToString(messages(read));
    const Serving serving(*read.pack);
    HeadlessPump pump(7);
    testing::welcome_two_players(pump);
    const FrmGame& b = pump.board();
    for (const Label* topic : {&b.lblTopic1, &b.lblTopic2, &b.lblTopic3}) {
        EXPECT_TRUE(topic->caption().starts_with("Macbeth topic ")) << topic->caption();
    }
    const std::string first = b.lblTopic1.caption();
    pump.press(U'1');
    testing::wait_for_question(pump);
    // The last two characters of the topic caption are the question's number, as in "Macbeth topic
    // 01" giving "Macbeth question 01".
    EXPECT_EQ(b.lblQuestion.caption(), "Macbeth question " + first.substr(first.size() - 2) + ": which is right?");
    EXPECT_TRUE(b.lblChoice1.caption().starts_with("Choice "));

    testing::end_question(pump);
    // Playing on to 15 brings the final round, whose three category titles replace the topics.
    testing::play_to(pump, 15);
    std::set<std::string> categories{b.lblTopic1.caption(), b.lblTopic2.caption(), b.lblTopic3.caption()};
    EXPECT_EQ(categories, (std::set<std::string>{"Macbeth category 1", "Macbeth category 2", "Macbeth category 3"}));
    pump.press(U'1');
    const auto cards = testing::wait_for_question(pump);
    // The cards shown before the final question must include the pack's own card, not the built-in
    // one.
    EXPECT_EQ(cards, (std::vector<std::string>{"Question", "MACBETH MAYHEM!"}));
}

// Bad packs: the classroom pack with one thing spoilt, and every line it must print.
struct BadPack {
    const char* what;
    // The function edits lines in place. A replacement text holding "\n" becomes several lines
    // once joined, which pushes every later line number down.
    std::function<void(std::vector<std::string>&)> spoil;  // the pack's lines, line 1 at [0]
    std::vector<std::string> expected;
};

std::function<void(std::vector<std::string>&)> line(int n, std::string text) {
    return [n, text](std::vector<std::string>& lines) { lines[static_cast<std::size_t>(n - 1)] = text; };
}

std::function<void(std::vector<std::string>&)> lines(std::vector<std::pair<int, std::string>> changes) {
    return [changes](std::vector<std::string>& ls) {
        for (const auto& [n, text] : changes) ls[static_cast<std::size_t>(n - 1)] = text;
    };
}

std::function<void(std::vector<std::string>&)> append(std::string text) {
    return [text](std::vector<std::string>& ls) { ls.push_back(text); };
}

std::string joined(const std::vector<std::string>& ls) {
    std::string s;
    // Each line gets a newline, so the joined text always ends with one.
    for (const auto& l : ls) s.append(l).append("\n");
    return s;
}

std::vector<std::string> classroom_lines() {
    std::vector<std::string> ls;
    std::istringstream in(read_file(kClassroom));
    for (std::string l; std::getline(in, l);) ls.push_back(l);
    return ls;
}

// The expected column is where the bad value starts: after "value = " that is column 9, and after
// "correct = " it is 11. A missing field is told at its question's header (5:1); a missing
// pack-level field is told at 1:1.
const std::vector<BadPack> kBadPacks = {
    {"a misspelt key",
     line(8, R"(choises = ["A", "B", "C", "D"])"),
     {"pack.toml:8:1: unknown key 'choises'; did you mean 'choices'?"}},
    {"an unknown key like no known one",
     line(306, "card = \"MACBETH MAYHEM!\"\ncolour = \"red\""),
     {"pack.toml:307:1: unknown key 'colour'; expected one of card, categories"}},
    {"a missing field",
     line(10, ""),
     {"pack.toml:5:1: multiple-choice question 1 has no 'value'; expected a whole number from 1 to 4999"}},
    {"a missing name", line(2, ""), {"pack.toml:1:1: the pack has no 'name'; expected text"}},
    {"a missing final round card", line(306, ""), {"pack.toml:305:1: the final round has no 'card'; expected text"}},
    {"a value as text",
     line(10, R"(value = "500")"),
     {"pack.toml:10:9: 'value' is text; expected a whole number from 1 to 4999"}},
    {"a value with a decimal point",
     line(10, "value = 500.0"),
     {"pack.toml:10:9: 'value' is a decimal number; expected a whole number from 1 to 4999"}},
    {"choices as one text",
     line(8, R"(choices = "A, B, C, D")"),
     {"pack.toml:8:11: 'choices' is text; expected a list of 4 texts"}},
    {"a choice that is a number",
     line(8, R"(choices = ["Choice 01a", 2, "Choice 01c", "Choice 01d"])"),
     {"pack.toml:8:26: 'choices' text 2 is a whole number; expected text"}},
    {"a question that is a table",
     line(7, "question = { text = \"Why?\" }"),
     {"pack.toml:7:12: 'question' is a table; expected text"}},
    {"three choices",
     line(8, R"(choices = ["Choice 01a", "Choice 01b", "Choice 01c"])"),
     {"pack.toml:8:11: 'choices' holds 3 texts; expected exactly 4"}},
    {"two clues",
     line(262, R"(clues = ["Clue 1a", "Clue 1b"])"),
     {"pack.toml:262:9: 'clues' holds 2 texts; expected exactly 3"}},
    {"35 multiple-choice questions",
     lines({{250, ""}, {251, ""}, {252, ""}, {253, ""}, {254, ""}, {255, ""}}),
     {"pack.toml:5:1: 'multiple_choice' holds 35 questions; expected exactly 36"}},
    {"a seventh gibberish question",
     line(303, "value = 5000\n[[gibberish]]\ntopic = \"Spare\""),
     {"pack.toml:257:1: 'gibberish' holds 7 questions; expected exactly 6"}},
    {"eight subjects", line(319, ""), {"pack.toml:310:12: 'subjects' holds 8 subjects; expected exactly 9"}},
    {"four categories",
     append("[[final_round.categories]]\ntitle = \"Spare\"\nsubjects = []"),
     {"pack.toml:308:1: 'categories' holds 4 categories; expected exactly 3"}},
    {"correct choice 0",
     line(9, "correct = 0"),
     {"pack.toml:9:11: 'correct' is 0; expected the number of the right choice, 1 to 4"}},
    {"correct choice 5",
     line(9, "correct = 5"),
     {"pack.toml:9:11: 'correct' is 5; expected the number of the right choice, 1 to 4"}},
    {"a value of 0", line(10, "value = 0"), {"pack.toml:10:9: 'value' is 0; expected a whole number from 1 to 4999"}},
    {"a value of 5000",
     line(10, "value = 5000"),
     {"pack.toml:10:9: 'value' is 5000; expected a whole number from 1 to 4999"}},
    {"a gibberish value off the 100s",
     line(263, "value = 150"),
     {"pack.toml:263:9: 'value' is 150; expected a multiple of 100 from 100 to 5000"}},
    {"a gibberish value over 5000",
     line(263, "value = 5100"),
     {"pack.toml:263:9: 'value' is 5100; expected a multiple of 100 from 100 to 5000"}},
    {"an empty topic", line(6, R"(topic = "")"), {"pack.toml:6:9: 'topic' is empty; expected some text"}},
    {"a topic of spaces", line(6, R"(topic = "   ")"), {"pack.toml:6:9: 'topic' is empty; expected some text"}},
    {"an empty accepted line",
     line(260, R"(accepted = ["Line 1", "", "Line 1.", "Line 1"])"),
     {"pack.toml:260:23: 'accepted' text 2 is empty; expected some text"}},
    {"a line separator in a clue",
     line(262,
          "clues = [\"Clue 1a\", \"Clue\xE2\x80\xA8"
          "1b\", \"Clue 1c\"]"),
     {"pack.toml:262:21: 'clues' text 2 holds a line break, tab or other control character; expected text on one "
      "line"}},
    {"a line break in a question",
     line(7, R"(question = "Two\nlines")"),
     {"pack.toml:7:12: 'question' holds a line break, tab or other control character; expected text on one line"}},
    {"text that is not UTF-8",
     lines({{6, "topic = \"caf\xE9\""}, {7, "\xE9\xE9"}, {9, "correct = \xC3\x28"}}),
     {"pack.toml:6:13: byte 0xE9 is not UTF-8; expected the file saved as UTF-8 text",
      "pack.toml:7:1: byte 0xE9 is not UTF-8; expected the file saved as UTF-8 text",
      "pack.toml:9:11: byte 0xC3 is not UTF-8; expected the file saved as UTF-8 text"}},
    {"a syntax error",
     line(9, "correct = "),
     {"pack.toml:9:11: not valid TOML: Error while parsing key-value pair: expected value, saw '\\n'"}},
    {"an accented letter where a blank may stand",
     line(9, "correct = 1 \xC3\xA9"),
     {"pack.toml:9:13: not valid TOML: Error while parsing key-value pair: expected a comment or whitespace, saw "
      "'\xC3\xA9'"}},
    {"a key given twice",
     line(10, "value = 500\nvalue = 600"),
     {"pack.toml:11:9: not valid TOML: Error while parsing key-value pair: cannot redefine existing integer 'value'"}},
    {"a later format",
     lines({{3, "version = 2"}, {8, "choices = 4"}}),
     {"pack.toml:3:11: 'version' is 2; expected 1, the format this program reads"}},
    {"no format version",
     line(3, ""),
     {"pack.toml:1:1: the pack has no 'version'; expected 1, the format this program reads"}},
    {"a format version as text",
     line(3, R"(version = "1")"),
     {"pack.toml:3:11: 'version' is text; expected 1, the format this program reads"}},
    {"a topic twice",
     line(258, R"(topic = "Macbeth topic 01")"),
     {"pack.toml:258:9: topic 'Macbeth topic 01' is also the topic of multiple-choice question 1 (line 6); expected a "
      "topic of its own, as players choose questions by topic"}},
    {"a choice twice",
     line(8, R"(choices = ["Choice 01a", "Choice 01b", "Choice 01a", "Choice 01d"])"),
     {"pack.toml:8:40: choice 3 is the same as choice 1; expected four different choices"}},
    {"a name twice in a category",
     line(312, R"(    { name = "Name 1-1", description = "DESCRIPTION 1-2" },)"),
     {"pack.toml:312:14: the name of subject 2 is the same as that of subject 1; expected nine different names"}},
    {"a description twice in a category",
     line(313, R"(    { name = "Name 1-3", description = "DESCRIPTION 1-1" },)"),
     {"pack.toml:313:40: the description of subject 3 is the same as that of subject 1; expected nine different "
      "descriptions"}},
    {"a category title twice",
     line(323, R"(title = "Macbeth category 1")"),
     {"pack.toml:323:9: title 'Macbeth category 1' is also the title of final-round category 1; expected three "
      "different titles, as players choose by title"}},
    {"an unknown key in a subject",
     line(311, R"(    { name = "Name 1-1", descripton = "DESCRIPTION 1-1" },)"),
     {"pack.toml:311:26: unknown key 'descripton'; did you mean 'description'?"}},
    {"a topic of no-break spaces",
     line(6, "topic = \"\u00A0\u00A0\u3000\""),
     {"pack.toml:6:9: 'topic' is empty; expected some text"}},
    {"a choice of a zero-width space",
     line(8, "choices = [\"Choice 01a\", \"\u200B\", \"Choice 01c\", \"Choice 01d\"]"),
     {"pack.toml:8:26: 'choices' text 2 is empty; expected some text"}},
    {"a C1 control character in a key, which a terminal would take for the start of a command",
     line(11, "\"\u009B31mred\" = 1"),
     {"pack.toml:11:1: unknown key '\\u009B31mred'; expected one of topic, question, choices, correct, value"}},
    {"a C1 control character in a text",
     line(7, "question = \"Why\u0085not?\""),
     {"pack.toml:7:12: 'question' holds a line break, tab or other control character; expected text on one line"}},
    {"a byte-order mark before a byte that is not UTF-8, which takes no column",
     line(1, "\xEF\xBB\xBF# caf\xE9"),
     {"pack.toml:1:6: byte 0xE9 is not UTF-8; expected the file saved as UTF-8 text"}},
    {"a header that clashes with a value, told at the header and not the line after it",
     line(11, "[multiple_choice.value]"),
     {"pack.toml:11:1: not valid TOML: Error while parsing table header: cannot redefine existing integer "
      "'multiple_choice.value' as table"}},
    {"a list cut short by the end of the file, told at the end of the last line and not past it",
     append("extra = [\n1,\n22"),
     {"pack.toml:351:3: not valid TOML: Error while parsing array: encountered end-of-file"}},
    {"several problems, in the order of the file",
     lines({{263, "value = 150"}, {6, R"(topic = "")"}, {9, "correct = 5"}}),
     {"pack.toml:6:9: 'topic' is empty; expected some text",
      "pack.toml:9:11: 'correct' is 5; expected the number of the right choice, 1 to 4",
      "pack.toml:263:9: 'value' is 150; expected a multiple of 100 from 100 to 5000"}},
};

// The unspoilt classroom pack must read cleanly first, so each failure below comes from its one
// spoilt line.
TEST(QuestionPacks, EveryBadPackPrintsEachOfItsProblemsWithLineAndColumn) {
    const auto good = classroom_lines();
    ASSERT_TRUE(read_pack(joined(good)).pack);
    for (const auto& bad : kBadPacks) {
        auto spoilt = good;
        bad.spoil(spoilt);
        const auto read = read_pack(joined(spoilt));
        EXPECT_FALSE(read.pack) << bad.what;
        EXPECT_EQ(messages(read), bad.expected) << bad.what;
    }
}

// A teacher's usual slips: each named with its mend, at the place of the slip, where the parser's words
// would say only what it expected.
const std::vector<BadPack> kSlips = {
    {"a text without its closing quote",
     line(7, R"(question = "Macbeth question 01: which is right?)"),
     {R"(pack.toml:7:12: this text has no closing "; expected " at its end, on the same line)"}},
    {"a text in '...' without its closing quote",
     line(8, R"(choices = ['Choice 01a', 'Choice 01b', 'Choice 01c', 'Choice 01d])"),
     {"pack.toml:8:54: this text has no closing '; expected ' at its end, on the same line"}},
    {"curly quotes as the quotes",
     line(6, "topic = \u201CMacbeth topic 01\u201D"),
     {"pack.toml:6:9: \u201C is a curly quote; use straight quotes \" or ' around a text"}},
    {"curly single quotes in a list",
     line(8, "choices = [\u2018Choice 01a\u2019, 'B', 'C', 'D']"),
     {"pack.toml:8:12: \u2018 is a curly quote; use straight quotes \" or ' around a text"}},
    {"a curly quote to close a text",
     line(6, "topic = \"Macbeth topic 01\u201D"),
     {"pack.toml:6:9: this text ends with the curly quote \u201D; use straight quotes \" or ' around a text"}},
    {"a thousands comma in a number",
     line(10, "value = 1,000"),
     {"pack.toml:10:10: 1,000 has a comma; write 1000 without a comma"}},
    {"an apostrophe inside a '...' text",
     line(6, "topic = 'Water's works'"),
     {R"(pack.toml:6:15: a ' inside a '...' text; use "..." around it)"}},
    {"an apostrophe inside a '...' text in a list",
     line(8, "choices = ['It's', 'B', 'C', 'D']"),
     {R"(pack.toml:8:15: a ' inside a '...' text; use "..." around it)"}},
    {"a double quote inside a \"...\" text",
     line(7, R"(question = "He said "hi" to whom?")"),
     {R"(pack.toml:7:21: a " inside a "..." text; write \" or use '...' around it)"}},
    {"a Windows path in a \"...\" text",
     line(7, R"(question = "Which file is C:\songs\macbeth?")"),
     {R"(pack.toml:7:29: a backslash in a "..." text; write \\ or use '...')"}},
    {"a Windows path whose backslash starts what would be a character code",
     line(7, R"(question = "Which file is C:\Users\macbeth?")"),
     {R"(pack.toml:7:29: a backslash in a "..." text; write \\ or use '...')"}},
    {"a category written with one bracket each side",
     line(308, "[final_round.categories]"),
     {"pack.toml:308:1: [final_round.categories] has one bracket each side; categories are written "
      "[[final_round.categories]]"}},
    {"a later category written with one bracket each side",
     line(321, "[final_round.categories]"),
     {"pack.toml:321:1: [final_round.categories] has one bracket each side; categories are written "
      "[[final_round.categories]]"}},
    {"a question written with one bracket each side",
     line(5, "[multiple_choice]"),
     {"pack.toml:5:1: [multiple_choice] has one bracket each side; questions are written [[multiple_choice]]"}},
};

TEST(QuestionPacks, AUsualSlipIsNamedWithItsMendAtItsPlace) {
    const auto good = classroom_lines();
    for (const auto& slip : kSlips) {
        auto spoilt = good;
        slip.spoil(spoilt);
        const auto read = read_pack(joined(spoilt));
        EXPECT_FALSE(read.pack) << slip.what;
        EXPECT_EQ(messages(read), slip.expected) << slip.what;
    }
}

// Every message here is told at 1:1, since no line of the text is read.
TEST(QuestionPacks, AFileThatIsMissingAFolderOrLargerThanOneMebibyteIsRefusedBeforeItsText) {
    const auto folder = std::filesystem::temp_directory_path() / ("quillfray-packs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto big = (folder / "big.toml").string();
    {
        // A valid pack with a comment that carries it past the limit.
        std::ofstream out(big, std::ios::binary);
        // A comment of kMaxPackBytes characters added to a valid pack pushes it over the limit
        // while keeping it valid TOML. So the size alone must cause the refusal.
        out << read_file(kClassroom) << "# " << std::string(packs::kMaxPackBytes, 'x') << "\n";
    }
    EXPECT_EQ(messages(packs::read_pack_file((folder / "none.toml").string())),
              (std::vector<std::string>{
                  "pack.toml:1:1: cannot read the file (No such file or directory); expected a question pack"}));
    // A folder is refused as a folder, not as an unreadable file.
    EXPECT_EQ(messages(packs::read_pack_file(folder.string())),
              (std::vector<std::string>{"pack.toml:1:1: this is a folder; expected a question pack file"}));
    const std::vector<std::string> too_large{
        "pack.toml:1:1: the file is larger than 1 MiB; expected a question pack of at most 1048576 bytes"};
    EXPECT_EQ(messages(packs::read_pack_file(big)), too_large);
    // Text passed straight to read_pack is held to the same byte limit as a file.
    EXPECT_EQ(messages(read_pack(std::string(packs::kMaxPackBytes + 1, ' '))), too_large);
    std::filesystem::remove_all(folder);
}

TEST(QuestionPacks, AtMostFiftyProblemsAreToldThenHowManyMoreThereAre) {
    struct Flood {
        const char* what;
        std::string text;
        // fiftieth is the last problem told in full; last is the count of the rest.
        std::string fiftieth;
        std::string last;
    };
    std::string unknown_keys;
    for (int i = 0; i < 60'000; ++i) {
        // Each key is its own line, so key ki sits on line i+1.
        unknown_keys += "k" + std::to_string(i) + " = 1\n";
    }
    std::string bad_lines;
    for (int i = 0; i < 1000; ++i) {
        bad_lines += "\xE9\n";
    }
    const Flood floods[] = {
        // Five fields missing, then the unknown keys.
        {"60,000 unknown keys", unknown_keys,
         "pack.toml:45:1: unknown key 'k44'; expected one of name, version, multiple_choice, gibberish, final_round",
         "pack.toml: 59955 more problems not shown"},
        {"1000 lines that are not UTF-8", bad_lines,
         "pack.toml:50:1: byte 0xE9 is not UTF-8; expected the file saved as UTF-8 text",
         "pack.toml: 950 more problems not shown"},
    };
    for (const auto& flood : floods) {
        const auto lines = packs::describe_all(read_pack(flood.text), "pack.toml");
        // The cap gives kMostProblemsShown lines and one more line for the count of the rest.
        ASSERT_EQ(lines.size(), packs::kMostProblemsShown + 1) << flood.what;
        EXPECT_EQ(lines[packs::kMostProblemsShown - 1], flood.fiftieth) << flood.what;
        EXPECT_EQ(lines.back(), flood.last) << flood.what;
    }
    // 51·2 bytes hold 51 bad lines: 50 are told, and the single leftover uses the singular
    // "problem".
    EXPECT_EQ(packs::describe_all(read_pack(bad_lines.substr(0, 51 * 2)), "pack.toml").back(),
              "pack.toml: 1 more problem not shown");
}

TEST(QuestionPacks, AnAcceptedLineMayStandTwiceForAQuestionWithFewerSpellings) {
    const auto read = packs::read_pack_file(kClassroom);
    ASSERT_TRUE(read.pack);
    // Unlike choices, a repeated accepted line is not reported, and the classroom pack relies on
    // this in its first gibberish question.
    EXPECT_EQ(read.pack->gibberish[0].accepted[0], read.pack->gibberish[0].accepted[3]);
}

}  // namespace
}  // namespace qf
