// What the two card grids share: reading typed numbers and keeping cells within their
// columns' widths.
#include <gtest/gtest.h>

#include <string>

#include "accountsets/CardGrids.h"

// CardNumber reads text that is no number, or too large for a double such as 1e400, as 0.
// CardWholeNumber is stricter: it accepts whole numbers from -32768 to 32767, and gives 0 instead
// of rounding or clipping. So "12.5" and even "12." give 0, and so does "32768", one past the
// range.
TEST(CardCells, TypedNumbersReadAsTheSaverStoresThem) {
    struct Case {
        const char* text;
        double number;
        int whole;
    } cases[] = {{"12.5", 12.5, 0},
                 {"-3", -3, -3},
                 {"2024", 2024, 2024},
                 {"", 0, 0},
                 {"-", 0, 0},
                 {".", 0, 0},
                 {"-.", 0, 0},
                 {"1e400", 0, 0},
                 {"abc", 0, 0},
                 {" 7 ", 7, 7},
                 {"32767", 32767, 32767},
                 {"32768", 32768, 0},
                 {"-32768", -32768, -32768},
                 {"12.", 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CardNumber(c.text), c.number);
        EXPECT_EQ(CardWholeNumber(c.text), c.whole);
    }
}

TEST(CardCells, ACellTakesNoMoreThanItsColumnHolds) {
    // Lengths count characters, not bytes: two Chinese characters and three letters make 5.
    // Cutting never splits a character.
    EXPECT_EQ(CardCharCount("备注abc"), 5);
    EXPECT_EQ(CardCutToChars("一二三四五", 3), "一二三");
    EXPECT_EQ(CardCutToChars("ab", 5), "ab");
    const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
    // The typed key replaces the selected characters, so what counts is the length after typing. A
    // full cell of 20 refuses another character, but with one selected it stays at 20 and accepts
    // it. Digits cells are given width 0 and still stop at four characters: "202" takes a 4,
    // "2024" takes no 5.
    struct Case {
        CardCellKind kind;
        int width;
        std::string text;
        int selected;
        char32_t key;
        bool fits;
    } cases[] = {
        {CardCellKind::Text, 20, twenty, 0, U'字', false},
        {CardCellKind::Text, 20, twenty, 1, U'字', true},  // typing over a selection
        {CardCellKind::Text, 20, twenty, 0, 8, true},      // Backspace always
        {CardCellKind::Text, 40, twenty, 0, U'a', true},
        {CardCellKind::Digits, 0, "2024", 0, U'5', false},
        {CardCellKind::Digits, 0, "2024", 4, U'5', true},
        {CardCellKind::Digits, 0, "202", 0, U'4', true},
        {CardCellKind::Decimal, 0, "123456789.12", 0, U'3', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.selected));
        EXPECT_EQ(CardKeyFits(c.kind, c.width, c.text, c.selected, c.key), c.fits);
    }
}
