/*
 * Checks the fixed content tables the game draws from: multiple-choice items numbered 1 to 36,
 * gibberish items numbered 1001 to 1006, and three final-round categories of nine subjects each.
 * Each table is read both as a whole list and through its find function, which gives nullptr for
 * the out-of-range numbers tried. The tests pin the id ranges, the value and answer counts,
 * non-empty and distinct texts, and a sample of texts exactly as stored, so any edit to a table
 * shows up here. Gibberish answers are matched by exact string equality against four accepted
 * texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>
#include <string_view>
#include <vector>

#include "content/bank_tables.h"
#include "content/banks.h"

namespace qf::content {
namespace {

// ASCII-only check: bytes outside a to z and A to Z count as neither case.
bool has_lower(std::string_view s) {
    return std::ranges::any_of(s, [](char c) { return c >= 'a' && c <= 'z'; });
}

bool has_upper(std::string_view s) {
    return std::ranges::any_of(s, [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Takes the vector by value and returns it sorted, leaving the caller's vector as it was.
template <typename Id>
std::vector<Id> sorted(std::vector<Id> v) {
    std::ranges::sort(v);
    return v;
}

// Inclusive range: (1, 36) gives 36 ids, 1 through 36, so last must not be below first.
template <typename Id>
std::vector<Id> range_of(Id first, Id last) {
    std::vector<Id> v(static_cast<std::size_t>(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// ---------------------------------------------------------------------------
// Multiple choice

TEST(MultipleChoiceBank, HoldsIdsOneToThirtySixEachOnce) {
    std::vector<std::int16_t> ids;
    for (const auto& item : multiple_choice_items()) ids.push_back(item.id);
    // Equality with the full range shows each id appears exactly once with no gaps, since a
    // duplicate or a gap would change the sorted list.
    EXPECT_EQ(sorted(ids), range_of<std::int16_t>(1, 36));

    // Looking up each id must return the row that carries that same id.
    for (std::int16_t id = 1; id <= 36; ++id) {
        const MultipleChoiceItem* item = find_multiple_choice(id);
        ASSERT_NE(item, nullptr) << "id " << id;
        EXPECT_EQ(item->id, id);
    }
}

TEST(MultipleChoiceBank, FindsNothingForIdsOutsideTheTable) {
    // Includes the gibberish ids 1001 and 1006, so this lookup does not answer for the gibberish
    // table; both ends of int16 are tried too.
    for (std::int16_t id : {0, 37, -1, -36, 1001, 1006, 32767, -32768}) {
        EXPECT_EQ(find_multiple_choice(id), nullptr) << "id " << id;
    }
}

TEST(MultipleChoiceBank, SpreadsValuesOverFourTiersWithRowFifteenAloneAtTheTop) {
    std::map<int, int> rows_per_value;
    for (const auto& item : multiple_choice_items()) ++rows_per_value[item.value];
    // 14 + 12 + 9 + 1 = 36 rows; row 15 is the only one worth 4000.
    EXPECT_EQ(rows_per_value, (std::map<int, int>{{1000, 14}, {2000, 12}, {3000, 9}, {4000, 1}}));
    EXPECT_EQ(find_multiple_choice(15)->value, 4000);
}

TEST(MultipleChoiceBank, SpreadsCorrectChoicesTenNineNineEight) {
    std::map<int, int> rows_per_correct;
    for (const auto& item : multiple_choice_items()) ++rows_per_correct[item.correct];
    // correct is a 1-based choice number; 10 + 9 + 9 + 8 = 36.
    EXPECT_EQ(rows_per_correct, (std::map<int, int>{{1, 10}, {2, 9}, {3, 9}, {4, 8}}));
}

TEST(MultipleChoiceBank, GivesEveryRowNonEmptyTextsAndFourDifferentChoices) {
    for (const auto& item : multiple_choice_items()) {
        // SCOPED_TRACE tags every failure in this row with its id.
        SCOPED_TRACE(testing::Message() << "id " << item.id);
        EXPECT_FALSE(item.topic.empty());
        EXPECT_FALSE(item.question.empty());
        for (std::string_view choice : item.choices) EXPECT_FALSE(choice.empty());
        // A repeated choice would make two answer keys equally right.
        EXPECT_EQ(std::set<std::string_view>(item.choices.begin(), item.choices.end()).size(), 4u);
    }
}

TEST(MultipleChoiceBank, KeepsChoiceTextsLetterForLetter) {
    struct Case {
        std::int16_t id;
        int choice;
        std::string_view text;
    };
    // Each case names a 1-based choice position, and the texts are pinned exactly as stored,
    // spelling included.
    for (const Case& c : std::initializer_list<Case>{
             {9, 4, "Rosencrantz and Guildenstern"},
             {13, 1, "Claudius and Polonius"},
             {13, 4, "Rosencrantz and Guildenstern"},
             {17, 1, "To kill Gertude"},
             {23, 3, "Elsinor"},
             {24, 2, "Rosencrantz and Guildenstern"},
             {24, 3, "Voltimand and Cornelius"},
             {27, 3, "The Gallows"},
         }) {
        const MultipleChoiceItem* item = find_multiple_choice(c.id);
        ASSERT_NE(item, nullptr);
        // c.choice - 1 turns the 1-based position into the array index, so choice 4 reads
        // choices[3].
        EXPECT_EQ(item->choices[static_cast<std::size_t>(c.choice - 1)], c.text) << "id " << c.id;
    }
}

TEST(MultipleChoiceBank, KeepsTopicsAndQuestionsLetterForLetter) {
    // Topic and question strings are compared whole, punctuation and spacing included.
    const MultipleChoiceItem* row14 = find_multiple_choice(14);
    EXPECT_EQ(row14->topic, "'Tis too true'");
    EXPECT_EQ(row14->question, "In Act III, scence 1, what does Claudius express before Hamlet enters?");

    const MultipleChoiceItem* row29 = find_multiple_choice(29);
    EXPECT_EQ(row29->topic, "Eeeeck!  Zombies!");
    EXPECT_EQ(row29->question, "Who's skull does Hamlet pick up in Act V, scene 1?");

    EXPECT_EQ(find_multiple_choice(1)->topic, "Ghosts 'n Goblins");
    EXPECT_EQ(find_multiple_choice(12)->topic, "Showmanship");
}

TEST(MultipleChoiceBank, MarksTheRightChoiceOfTheTrickyRows) {
    // correct is the 1-based position of the right text: row 27's 3 points at choices[2], The
    // Gallows, and row 13's 1 at Claudius and Polonius.
    EXPECT_EQ(find_multiple_choice(13)->correct, 1);
    EXPECT_EQ(find_multiple_choice(27)->correct, 3);
    EXPECT_EQ(find_multiple_choice(12)->correct, 3);
}

// ---------------------------------------------------------------------------
// Gibberish

// A typed answer counts only when it equals one of the four accepted texts exactly.
bool accepts(const GibberishItem& item, std::string_view typed) {
    // std::ranges::find compares whole strings, so case, punctuation and trailing spaces all
    // matter.
    return std::ranges::find(item.accepted, typed) != item.accepted.end();
}

TEST(GibberishBank, HoldsIdsOneThousandOneToOneThousandSixEachOnce) {
    std::vector<std::int16_t> ids;
    for (const auto& item : gibberish_items()) ids.push_back(item.id);
    // The same exactly-once check as the multiple-choice bank, over 1001 to 1006.
    EXPECT_EQ(sorted(ids), range_of<std::int16_t>(1001, 1006));

    for (std::int16_t id = 1001; id <= 1006; ++id) {
        const GibberishItem* item = find_gibberish(id);
        ASSERT_NE(item, nullptr) << "id " << id;
        EXPECT_EQ(item->id, id);
    }
}

TEST(GibberishBank, FindsNothingForIdsOutsideTheTable) {
    // Includes the multiple-choice ids 1, 6 and 36, so this lookup does not answer for the
    // multiple-choice table.
    for (std::int16_t id : {0, 1, 6, 36, 1000, 1007, -1001, 32767}) {
        EXPECT_EQ(find_gibberish(id), nullptr) << "id " << id;
    }
}

TEST(GibberishBank, IsWorthFiveThousandInEveryRow) {
    // Every row carries 5000, the value the board shows for a gibberish question.
    for (const auto& item : gibberish_items()) EXPECT_EQ(item.value, 5000) << "id " << item.id;
}

TEST(GibberishBank, GivesEveryRowNonEmptyTexts) {
    for (const auto& item : gibberish_items()) {
        SCOPED_TRACE(testing::Message() << "id " << item.id);
        EXPECT_FALSE(item.topic.empty());
        EXPECT_FALSE(item.sentence.empty());
        EXPECT_FALSE(item.display.empty());
        // The accepted texts and the clues must all have text.
        for (std::string_view text : item.accepted) EXPECT_FALSE(text.empty());
        for (std::string_view text : item.clues) EXPECT_FALSE(text.empty());
    }
}

TEST(GibberishBank, AcceptsFourDifferentTextsButNeverTheDisplayAnswer) {
    for (const auto& item : gibberish_items()) {
        SCOPED_TRACE(testing::Message() << "id " << item.id);
        // Each row has four distinct accepted texts.
        EXPECT_EQ(std::set<std::string_view>(item.accepted.begin(), item.accepted.end()).size(), 4u);
        // In the rows shown, the display text ends with a bracketed reference after the quotation,
        // and it must never be one of the accepted texts.
        EXPECT_FALSE(accepts(item, item.display));
    }
}

TEST(GibberishBank, AcceptsOnlyExactMatches) {
    struct Case {
        std::int16_t id;
        std::string_view typed;
        bool accepted;
    };
    // Each row accepts its own forms: row 1001 takes the line with or without a final full stop,
    // row 1002 takes a lower-case start but no full stop, and other changes of case, commas or
    // trailing spaces are refused.
    for (const Case& c : std::initializer_list<Case>{
             {1001, "To be or not to be, that is the question", true},
             {1001, "To be or not to be, that is the question.", true},
             {1001, "to be or not to be, that is the question.", false},
             {1001, "To be or not to be that is the question", false},
             {1001, "To be or not to be, that is the question ", false},
             {1002, "Sweets to the sweet,", true},
             {1002, "sweets to the sweet", true},
             {1002, "sweets to the sweet.", false},
             {1002, "Sweets to the sweet!", false},
             {1003, "Frailty, thy name is woman!", true},
             {1003, "frailty, thy name is woman!", false},
             {1004, "this above all to thine own self be true", true},
             {1004, "This above all to thine own self be true", false},
             {1005, "what a piece of work is a man.", true},
             {1005, "What a piece of work is man", false},
             {1006, "Theres such divinity doth hedge a king", true},
             {1006, "There's such divinity doth hedge a king.", false},
             {1006, "There's such divinity doth hedge a king (Claudius - 4.5.138)", false},
         }) {
        const GibberishItem* item = find_gibberish(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(accepts(*item, c.typed), c.accepted) << "id " << c.id << ": \"" << c.typed << '"';
    }
}

TEST(GibberishBank, KeepsTextsLetterForLetter) {
    const GibberishItem* row1001 = find_gibberish(1001);
    // Sentence, display and clues are pinned as stored; clues is indexed from 0.
    EXPECT_EQ(row1001->sentence, "You see door rot you plea, fat Liz Sabastien");
    EXPECT_EQ(row1001->display, "To be or not to be, that is the question (Hamlet - 3.1.64)");
    EXPECT_EQ(row1001->clues[1], "Think 'Tale of Two Cities'");

    const GibberishItem* row1004 = find_gibberish(1004);
    EXPECT_EQ(row1004->topic, "Mall-Madness");
    EXPECT_EQ(row1004->clues[0], "Something to remember while gone");

    EXPECT_EQ(find_gibberish(1003)->display, "frailty, thy name is woman! (Hamlet - 1.2.150)");
    EXPECT_EQ(find_gibberish(1005)->sentence, "But may knees love quirk his layman.");
}

// ---------------------------------------------------------------------------
// Final-round categories

TEST(CategoryBank, NumbersThreeCategoriesWithTheirTitles) {
    // There are exactly three categories.
    ASSERT_EQ(categories().size(), 3u);
    const std::map<std::int16_t, std::string_view> expected{
        {1, "Major Characters"}, {2, "Minor Characters"}, {3, "Famous Quotations"}};
    for (const auto& [number, title] : expected) {
        const Category* category = find_category(number);
        ASSERT_NE(category, nullptr) << "category " << number;
        EXPECT_EQ(category->number, number);
        EXPECT_EQ(category->title, title);
    }
    // Numbers outside 1 to 3, including a gibberish id, find no category.
    for (std::int16_t number : {0, 4, -1, 1001}) EXPECT_EQ(find_category(number), nullptr) << number;
}

TEST(CategoryBank, GivesEachSubjectItsOwnNonEmptyNameAndDescription) {
    for (const auto& category : categories()) {
        SCOPED_TRACE(testing::Message() << "category " << category.number);
        std::set<std::string_view> names;
        std::set<std::string_view> descriptions;
        // Names and descriptions are gathered into sets, so a repeat within a category brings the
        // count below nine.
        for (const Subject& subject : category.subjects) {
            EXPECT_FALSE(subject.name.empty());
            EXPECT_FALSE(subject.description.empty());
            names.insert(subject.name);
            descriptions.insert(subject.description);
        }
        // The buzz is judged by position alone, so a repeat would make two moments right.
        EXPECT_EQ(names.size(), 9u);
        EXPECT_EQ(descriptions.size(), 9u);
    }
}

TEST(CategoryBank, ShowsTheSameNamesInTheSameOrderForMajorCharactersAndQuotations) {
    const Category* major = find_category(1);
    const Category* quotations = find_category(3);
    // Positions 0 to 8 are compared pairwise: each has the same name in both categories but a
    // different description.
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(major->subjects[k].name, quotations->subjects[k].name) << "subject " << k + 1;
        EXPECT_NE(major->subjects[k].description, quotations->subjects[k].description) << "subject " << k + 1;
    }
}

TEST(CategoryBank, WritesDescriptionsInCapitalsAndNamesNot) {
    for (const auto& category : categories()) {
        for (const Subject& subject : category.subjects) {
            // A description passes only with at least one capital and no lower-case letter, so a
            // text of digits and punctuation alone fails.
            EXPECT_TRUE(has_upper(subject.description) && !has_lower(subject.description)) << subject.description;
            // A name needs at least one lower-case letter.
            EXPECT_TRUE(has_lower(subject.name)) << subject.name;
        }
    }
}

TEST(CategoryBank, PairsEachDescriptionWithTheNameAtTheSamePosition) {
    struct Case {
        std::int16_t number;
        int k;
        std::string_view name;
        std::string_view description;
    };
    for (const Case& c : std::initializer_list<Case>{
             {1, 1, "Hamlet", "THE PRINCE OF DENMARK"},
             {1, 3, "Gertrude", "REMARRIED IN A MONTH"},
             {1, 9, "The Ghost", "THE LATE KING HAMLET"},
             {2, 2, "King of Norway", "FORTINBRAS'S UNCLE"},
             {2, 4, "Osric", "FOOLISH COURTIER"},
             {2, 9, "Gravedigger", "GALLOWS OVER CHURCH"},
             {3, 2, "Claudius", "SUCH DIVINITY DOTH HEDGE A KING"},
             {3, 4, "Ophelia", "AND THERE IS PANSIES, THAT'S FOR THOUGHTS"},
         }) {
        const Category* category = find_category(c.number);
        ASSERT_NE(category, nullptr);
        // c.k is 1-based, so k 9 reads subjects[8].
        const Subject& subject = category->subjects[static_cast<std::size_t>(c.k - 1)];
        EXPECT_EQ(subject.name, c.name) << "category " << c.number << " subject " << c.k;
        EXPECT_EQ(subject.description, c.description) << "category " << c.number << " subject " << c.k;
    }
}

TEST(CategoryBank, HasThePansiesQuotationAsItsLongestText) {
    std::vector<std::string_view> texts;
    for (const auto& category : categories()) {
        texts.push_back(category.title);
        for (const Subject& subject : category.subjects) {
            texts.push_back(subject.name);
            texts.push_back(subject.description);
        }
    }
    // ranges::max with a size projection returns the first of several equally long texts, so the
    // count below checks that no other text ties with it.
    const auto longest = std::ranges::max(texts, {}, &std::string_view::size);
    EXPECT_EQ(longest, "AND THERE IS PANSIES, THAT'S FOR THOUGHTS");
    // Counting texts whose length equals the longest must give exactly 1.
    EXPECT_EQ(std::ranges::count(texts, longest.size(), &std::string_view::size), 1);
}

}  // namespace
}  // namespace qf::content
