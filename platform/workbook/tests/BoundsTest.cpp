// What reading a workbook costs follows what the file holds, not the area its sheet names:
// the cells of a used range stretched by one stray cell are walked as the cells there are,
// a text never grows past what a cell holds, a formula longer than a spreadsheet takes is
// refused naming its cell, and a running total down a sheet adds each row once. Workbooks
// are written as scripts write them, every formula without its result, so that the model
// computes them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HostileFiles.h"
#include "platform/text/Number.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/TempDir.h"

using namespace wb;

namespace {

std::string repeat(const std::string& piece, size_t n) {
    std::string out;
    out.reserve(piece.size() * n);
    for (size_t i = 0; i < n; ++i) out += piece;
    return out;
}

using hostile::SheetText;

// The message of the model's error that reading (row, col) raises; "" when it reads.
std::string readRefusal(Worksheet& ws, int row, int col) {
    try {
        ws.tryValue(row, col);
        return {};
    } catch (const WorkbookError& e) {
        return e.what();
    }
}

// What Read returns, run in a child process whose address space may grow by at most
// Headroom bytes: "out of memory" where it could not stay within them.
std::string withinMemory(size_t headroom, const std::function<std::string()>& read) {
    return hostile::inAChild(read, headroom).out;
}

}  // namespace

// A sound sheet of a few cells and one stray cell at XFD1048576: the used range is the
// whole sheet, and what is walked of it is the cells the file holds.
TEST(Bounds, AStrayCellStretchesTheUsedRangeButNotWhatIsWalked) {
    TempDir dir;
    const std::string path = dir.file("stray.xlsx");
    SheetText s;
    for (int r = 1; r <= 3; ++r) {
        s.startRow(r);
        for (int c = 1; c <= 3; ++c) s.number(c, r * 10 + c);
    }
    s.startRow(MaxRows);
    s.text(MaxColumns, "x");
    hostile::withSheet(path, s.xml());
    auto book = Workbook::open(path);
    Worksheet& ws = book->sheet(1);
    EXPECT_EQ(ws.usedRowCount(), MaxRows);
    EXPECT_EQ(ws.usedColumnCount(), MaxColumns);
    const std::vector<CellPlace> all = ws.cellsIn(1, 1, MaxRows, MaxColumns);
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.front(), (CellPlace{1, 1}));
    EXPECT_EQ(all[3], (CellPlace{2, 1}));
    EXPECT_EQ(all.back(), (CellPlace{MaxRows, MaxColumns}));
    EXPECT_EQ(ws.cellsIn(2, 2, 3, MaxColumns),
              (std::vector<CellPlace>{{2, 2}, {2, 3}, {3, 2}, {3, 3}}));
    EXPECT_TRUE(ws.cellsIn(4, 1, MaxRows - 1, MaxColumns).empty());
    EXPECT_EQ(ws.value(MaxRows, MaxColumns), "x");
    EXPECT_EQ(ws.value(3, 2), "32");
}

// How far a sheet's cells reach, told from its text before it is read: the scan stops at the
// first cell that makes the range too large for the reader, and says whether another cell
// follows; what the text holds besides cells (comments, character data that look like cells,
// a quoted ">") is passed over. Read, the sheet tells the whole range the same way.
TEST(Bounds, ARangeTooLargeIsToldFromTheSheetsTextBeforeItIsRead) {
    TempDir dir;
    const std::string path = dir.file("extent.xlsx");
    // A1 B1 C1; B2 (a text holding what looks like a cell); D4; A6.
    const std::string sheet =
        R"(<sheetData><row r="1"><c r="A1" s="0" x="a>b"><v>1</v></c><c r="B1"><v>2</v></c>)"
        R"(<c r="C1"><v>3</v></c></row><!-- <row r="9"><c r="XFD9"/></row> -->)"
        R"(<row r="2"><c r="B2" t="inlineStr"><is><t><![CDATA[<c r="XFD2"/>]]></t></is></c></row>)"
        R"(<row r="4" spans="1:4"><c r="D4"><v>4</v></c></row><row r="6"><c r="A6"><v>6</v></c></row>)"
        R"(</sheetData>)";
    hostile::withSheet(path, sheet);
    struct Case {
        const char* what;
        std::function<bool(int, int)> tooLarge;
        std::optional<UsedExtent> told;
    } cases[] = {
        {"never too large", [](int, int) { return false; }, std::nullopt},
        {"from row 2", [](int rows, int) { return rows >= 2; },
         UsedExtent{2, 3, {2, 2}, {1, 3}, false}},
        {"from column 4", [](int, int cols) { return cols >= 4; },
         UsedExtent{4, 4, {4, 4}, {4, 4}, false}},
        {"from row 6, the last cell", [](int rows, int) { return rows >= 6; },
         UsedExtent{6, 4, {6, 1}, {4, 4}, true}},
    };
    auto same = [](const std::optional<UsedExtent>& a, const std::optional<UsedExtent>& b) {
        if (!a || !b) return a.has_value() == b.has_value();
        return a->rows == b->rows && a->cols == b->cols && a->lastRowCell == b->lastRowCell &&
               a->lastColumnCell == b->lastColumnCell && a->whole == b->whole;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = Workbook::open(path);
        EXPECT_TRUE(same(book->sheet(1).usedRangeBeyond(c.tooLarge), c.told));
        // The sheet is read afterwards as ever.
        EXPECT_EQ(book->sheet(1).value(4, 4), "4");
    }
    auto book = Workbook::open(path);
    Worksheet& ws = book->sheet(1);
    EXPECT_EQ(ws.usedRowCount(), 6);
    EXPECT_EQ(ws.value(2, 2), "<c r=\"XFD2\"/>");
    EXPECT_TRUE(same(ws.usedRangeBeyond([](int rows, int) { return rows >= 2; }),
                     UsedExtent{6, 4, {6, 1}, {4, 4}, true}));
    EXPECT_FALSE(ws.usedRangeBeyond([](int rows, int) { return rows > 6; }));
    // A row or cell address no sheet has is left to the reading, which refuses it.
    for (const char* bad :
         {R"(<sheetData><row r="0"><c r="A1"><v>1</v></c></row></sheetData>)",
          R"(<sheetData><row r="1"><c r="A1:B2"><v>1</v></c></row></sheetData>)"}) {
        hostile::withSheet(path, bad);
        auto refused = Workbook::open(path);
        EXPECT_FALSE(refused->sheet(1).usedRangeBeyond([](int, int) { return true; }));
        EXPECT_THROW(refused->sheet(1).usedRowCount(), WorkbookError);
    }
}

// Telling a sheet of 500,000 figures too large costs its text, not its reading: within 48 MB
// more than the process starts with, where reading the sheet takes about 200 MB.
TEST(Bounds, ARangeTooLargeIsToldWithinTheMemoryOfTheSheetsText) {
    TempDir dir;
    const std::string path = dir.file("large.xlsx");
    {
        SheetText s;
        for (int r = 1; r <= 20000; ++r) {
            s.startRow(r);
            for (int c = 1; c <= 25; ++c) s.number(c, r * 100 + c);
        }
        hostile::withSheet(path, s.xml());
    }
    EXPECT_EQ(withinMemory(size_t(48) << 20,
                           [&] {
                               auto book = Workbook::open(path);
                               const auto told = book->sheet(1).usedRangeBeyond(
                                   [](int rows, int cols) { return rows * cols > 100000; });
                               return told ? std::to_string(told->rows) + " x " +
                                                 std::to_string(told->cols)
                                           : std::string("not told");
                           }),
              "4001 x 25");
}

// A text doubled forty times with & (A2=A1&A1, A3=A2&A2, ...), as a script wrote it: the
// first text longer than a cell holds is #VALUE!, as in the spreadsheet, and so is every one
// made from it; nothing grows past 32,767 characters, however far down the chain is read.
TEST(Bounds, AJoinedTextLongerThanACellHoldsIsAValueError) {
    TempDir dir;
    const std::string path = dir.file("doubled.xlsx");
    SheetText s;
    s.startRow(1);
    s.text(1, "ab");
    s.text(2, repeat("x", 32766));
    s.text(3, repeat("中", 16384));
    s.text(4, repeat("\xF0\xA0\x80\x80", 16383));  // beyond the first plane: two units each
    s.formula(5, "\"\"");
    for (int r = 2; r <= 41; ++r) {
        s.startRow(r);
        const std::string above = std::to_string(r - 1);
        s.formula(1, "A" + above + "&amp;A" + above);
        if (r <= 3) s.formula(2, "B" + above + "&amp;\"y\"");
        if (r == 2) {
            s.formula(3, "C1&amp;\"\"");
            s.formula(4, "D1&amp;\"z\"");
            s.formula(5, "D1&amp;\"\xF0\xA0\x80\x80\"");
        }
        if (r == 3) s.formula(3, "C2&amp;C2");
    }
    hostile::withSheet(path, s.xml());
    // The end of the chain first, as a reader of the whole sheet may come to it, within a
    // few hundred megabytes (it took 8 GB and then the memory ran out).
    EXPECT_EQ(withinMemory(size_t(256) << 20,
                           [&] {
                               auto book = Workbook::open(path);
                               Worksheet& ws = book->sheet(1);
                               return std::string(ws.kind(41, 1) == CellKind::Error &&
                                                          !ws.tryValue(41, 1).has_value()
                                                      ? "#VALUE!"
                                                      : "a value");
                           }),
              "#VALUE!");
    auto book = Workbook::open(path);
    Worksheet& ws = book->sheet(1);
    for (int r = 2; r <= 14; ++r) EXPECT_EQ(ws.value(r, 1), repeat("ab", size_t(1) << (r - 1)));
    for (int r = 15; r <= 41; ++r) EXPECT_EQ(ws.kind(r, 1), CellKind::Error) << "row " << r;
    struct Case {
        int row, col;
        size_t length;  // 0: #VALUE!
    } cases[] = {
        {2, 2, 32767},  // 32,766 + 1: as long as a cell holds
        {3, 2, 0},      // one more
        {2, 3, 16384},  // 16,384 Chinese characters are 16,384
        {3, 3, 0},
        {2, 4, 32768 - 2 + 1},  // 16,383 characters of two units and one of one: 32,767
        {2, 5, 0},              // ... and one more of two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(cellAddress(c.row, c.col));
        if (c.length == 0) {
            EXPECT_EQ(ws.kind(c.row, c.col), CellKind::Error);
        } else {
            ASSERT_EQ(ws.kind(c.row, c.col), CellKind::Text);
            EXPECT_EQ(spreadsheetLength(ws.value(c.row, c.col)), c.length);
        }
    }
}

// Texts longer than a cell holds that the file itself carries: refused naming the sheet and
// the cell, whichever way the cell is read; the cells beside them read as ever.
TEST(Bounds, AStoredTextLongerThanACellHoldsIsRefusedNamingTheCell) {
    TempDir dir;
    const std::string path = dir.file("long.xlsx");
    SheetText s;
    s.startRow(7);
    s.text(2, repeat("x", 32768));
    s.text(3, repeat("\xF0\xA0\x80\x80", 16384));
    s.text(4, repeat("x", 32767));
    s.formula(5, "B7");
    hostile::withSheet(path, s.xml());
    auto book = Workbook::open(path);
    Worksheet& ws = book->sheet(1);
    EXPECT_EQ(
        readRefusal(ws, 7, 2),
        "工作表 Sheet1 的单元格 B7 中的文字长达 32768 个字，超过了电子表格一个单元格所能容纳的 "
        "32767 个字，无法读取！");
    EXPECT_THROW(ws.value(7, 2), WorkbookError);
    EXPECT_THROW(ws.kind(7, 2), WorkbookError);
    EXPECT_NE(readRefusal(ws, 7, 3).find("单元格 C7 中的文字长达 32768 个字"), std::string::npos);
    EXPECT_EQ(readRefusal(ws, 7, 4), "");
    EXPECT_EQ(ws.value(7, 4).size(), 32767u);
    // A formula that hands the text on is refused as the text is.
    EXPECT_NE(readRefusal(ws, 7, 5).find("单元格 E7"), std::string::npos);
}

// A formula is at most 8,192 characters long in a spreadsheet: one of 8,192 is computed, a
// longer one (200,000 characters, as a script wrote it) has the sheet refused when it is
// first read, naming the cell.
TEST(Bounds, AFormulaLongerThanASpreadsheetTakesIsRefusedNamingTheCell) {
    TempDir dir;
    const std::string longest = "11" + repeat("+1", 4095);  // 8,192 characters: 11 + 4,095
    ASSERT_EQ(longest.size(), 8192u);
    struct Case {
        const char* what;
        std::string formula;
        std::string refusal;  // empty: read
    } cases[] = {
        {"8,192 characters", longest, ""},
        {"8,193 characters", "1" + longest,
         "工作表 Sheet1 的单元格 C2 中的公式长达 8193 个字符，超过了电子表格所允许的 8192 "
         "个字符，无法读取！"},
        {"200,000 characters", "1" + repeat("+1", 99999) + "0",
         "工作表 Sheet1 的单元格 C2 中的公式长达 200000 个字符，超过了电子表格所允许的 8192 "
         "个字符，无法读取！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("formula.xlsx");
        SheetText s;
        s.startRow(1);
        s.number(1, 5);
        s.startRow(2);
        s.formula(3, c.formula);
        hostile::withSheet(path, s.xml());
        auto book = Workbook::open(path);
        Worksheet& ws = book->sheet(1);
        if (c.refusal.empty()) {
            EXPECT_EQ(ws.value(2, 3), "4106");
            continue;
        }
        EXPECT_EQ(readRefusal(ws, 1, 1), c.refusal);
        EXPECT_EQ(readRefusal(ws, 2, 3), c.refusal);  // the sheet stays refused
    }
}

namespace {

// A running total down a sheet as a script writes it: K2.. the figures, L =SUM(K$2:Kn) on
// every row, M =MIN(K$2:Kn), N =MAX(K$2:Kn), O =Kn/SUM(K:K); no results stored. Figures
// of cents, whose sums are not exact in binary, so that the order of the additions shows.
struct RunningTotal {
    int lines = 0;
    std::vector<double> figures;  // K2, K3, ...
    std::string xml(const std::function<void(SheetText&, int row)>& kCell = {}) const {
        SheetText s;
        s.startRow(1);
        s.text(11, "金额");
        s.text(12, "累计");
        for (int i = 0; i < lines; ++i) {
            const int r = i + 2;
            const std::string n = std::to_string(r);
            s.startRow(r);
            if (kCell)
                kCell(s, r);
            else
                s.number(11, figures[size_t(i)]);
            s.formula(12, "SUM(K$2:K" + n + ")");
            s.formula(13, "MIN(K$2:K" + n + ")");
            s.formula(14, "MAX(K$2:K" + n + ")");
            s.formula(15, "K" + n + "/SUM(K:K)");
        }
        return s.xml();
    }
};

RunningTotal runningTotal(int lines) {
    RunningTotal t;
    t.lines = lines;
    for (int i = 0; i < lines; ++i) t.figures.push_back(double((i * 7919) % 100003 - 50000) / 100);
    return t;
}

}  // namespace

// Each total is what adding the figures one by one from K2 gives, to the last bit, whether
// the sheet is read from the top, from the bottom or in both directions at once.
TEST(Bounds, ARunningTotalIsTheFiguresAddedInOrder) {
    TempDir dir;
    const RunningTotal t = runningTotal(20000);
    const std::string path = dir.file("total.xlsx");
    hostile::withSheet(path, t.xml());
    std::vector<double> sums, mins, maxs;
    double sum = 0, least = 0, most = 0;
    for (size_t i = 0; i < t.figures.size(); ++i) {
        sum += t.figures[i];
        least = i == 0 ? t.figures[i] : std::min(least, t.figures[i]);
        most = i == 0 ? t.figures[i] : std::max(most, t.figures[i]);
        sums.push_back(sum);
        mins.push_back(least);
        maxs.push_back(most);
    }
    auto number = [](Worksheet& ws, int r, int c) {
        const std::optional<std::string> v = ws.tryValue(r, c);
        return v ? std::stod(*v) : std::nan("");
    };
    auto text15 = [](double v) { return num::text15(v); };
    enum class Order { Down, Up, FromTheMiddle };
    for (Order order : {Order::Down, Order::Up, Order::FromTheMiddle}) {
        auto book = Workbook::open(path);
        Worksheet& ws = book->sheet(1);
        std::vector<int> rows;
        const int last = t.lines + 1;
        for (int r = 2; r <= last; ++r) rows.push_back(order == Order::Up ? last + 2 - r : r);
        if (order == Order::FromTheMiddle)
            std::rotate(rows.begin(), rows.begin() + 10000, rows.end());
        int wrong = 0;
        for (int r : rows) {
            const size_t i = size_t(r - 2);
            // Compared as the spreadsheet shows them (15 significant digits) and as doubles.
            if (ws.value(r, 12) != text15(sums[i]) || number(ws, r, 13) != mins[i] ||
                number(ws, r, 14) != maxs[i])
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << int(order);
        EXPECT_EQ(ws.value(2, 15), text15(t.figures[0] / sums.back()));
        EXPECT_EQ(ws.value(last, 15), text15(t.figures.back() / sums.back()));
    }
}

// What a running total meets in its column: an error is the total's from its row on, a
// formula is computed first (a chain of them, read from its end), a cell the model cannot
// compute leaves the totals below it uncomputed, and a total over itself is a circle.
TEST(Bounds, ARunningTotalTakesErrorsFormulasAndCirclesAsTheSpreadsheetDoes) {
    TempDir dir;
    const int lines = 300;
    const RunningTotal t = runningTotal(lines);
    struct Case {
        const char* what;
        std::function<void(SheetText&, int)> kCell;
        std::function<void(Worksheet&)> check;
    };
    const Case cases[] = {
        {"an error at row 100",
         [&](SheetText& s, int r) {
             if (r == 100)
                 s.error(11, "#DIV/0!");
             else
                 s.number(11, 1);
         },
         [](Worksheet& ws) {
             EXPECT_EQ(ws.kind(301, 12), CellKind::Error);
             EXPECT_EQ(ws.kind(100, 12), CellKind::Error);
             EXPECT_EQ(ws.value(99, 12), "98");
             EXPECT_EQ(ws.kind(99, 15), CellKind::Error);  // over the whole column
         }},
        {"a chain of formulas, read from its end",
         [](SheetText& s, int r) {
             if (r == 2)
                 s.number(11, 1);
             else
                 s.formula(11, "K" + std::to_string(r - 1) + "+1");
         },
         [](Worksheet& ws) {
             EXPECT_EQ(ws.value(301, 12), "45150");  // 1 + 2 + ... + 300
             EXPECT_EQ(ws.value(150, 12), "11175");  // 1 + ... + 149
             EXPECT_EQ(ws.value(301, 14), "300");
         }},
        {"a formula outside the model's language at row 200",
         [](SheetText& s, int r) {
             if (r == 200)
                 s.formula(11, "NOW()");
             else
                 s.number(11, 2);
         },
         [](Worksheet& ws) {
             EXPECT_EQ(ws.value(199, 12), "396");
             EXPECT_EQ(ws.kind(200, 12), CellKind::Unknown);
             EXPECT_EQ(ws.kind(301, 12), CellKind::Unknown);
             EXPECT_EQ(ws.value(199, 13), "2");
         }},
        {"a total over its own cell",
         [](SheetText& s, int r) {
             if (r == 250)
                 s.formula(11, "SUM(K$2:K250)");
             else
                 s.number(11, 3);
         },
         [](Worksheet& ws) {
             EXPECT_EQ(ws.kind(250, 11), CellKind::Unknown);
             EXPECT_EQ(ws.kind(301, 12), CellKind::Unknown);
             EXPECT_EQ(ws.value(249, 12), "744");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("cases.xlsx");
        hostile::withSheet(path, t.xml(c.kCell));
        auto book = Workbook::open(path);
        c.check(book->sheet(1));
    }
}

// A running total as the spreadsheet writes it, one shared formula down the column.
TEST(Bounds, ASharedRunningTotalIsComputedLikeItsCopies) {
    TempDir dir;
    const std::string path = dir.file("shared.xlsx");
    SheetText s;
    const int lines = 5000;
    for (int r = 2; r <= lines + 1; ++r) {
        s.startRow(r);
        s.number(1, r % 3 == 0 ? 0.1 : 0.2);
        if (r == 2)
            s.rows += "<c r=\"B2\"><f t=\"shared\" ref=\"B2:B" + std::to_string(lines + 1) +
                      "\" si=\"0\">SUM(A$2:A2)</f></c>";
        else
            s.rows += "<c r=\"B" + std::to_string(r) + "\"><f t=\"shared\" si=\"0\"/></c>";
    }
    hostile::withSheet(path, s.xml());
    auto book = Workbook::open(path);
    Worksheet& ws = book->sheet(1);
    double sum = 0;
    int wrong = 0;
    for (int r = 2; r <= lines + 1; ++r) {
        sum += r % 3 == 0 ? 0.1 : 0.2;
        if (ws.value(r, 2) != num::text15(sum)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(ws.formula(lines + 1, 2), "=SUM(A$2:A" + std::to_string(lines + 1) + ")");
}

// Totals each from their own row down to the last (=SUM(Kn:K$12001)), which no kept totals
// serve: what a reader reads of ranges is bounded, so that it ends within seconds. The
// totals read within the bound are the figures; those past it are left to the spreadsheet,
// as formulas outside the model's language are, and a reader names them.
TEST(Bounds, RangesReadBeyondTheBoundAreLeftToTheSpreadsheet) {
    TempDir dir;
    const int lines = 12000;
    const std::string last = std::to_string(lines + 1);
    SheetText s;
    for (int r = 2; r <= lines + 1; ++r) {
        s.startRow(r);
        s.number(11, 1);
        s.formula(12, "SUM(K" + std::to_string(r) + ":K$" + last + ")");
    }
    const std::string path = dir.file("reverse.xlsx");
    hostile::withSheet(path, s.xml());
    auto book = Workbook::open(path);
    Worksheet& ws = book->sheet(1);
    int computed = 0, left = 0;
    for (int r = 2; r <= lines + 1; ++r) {
        if (ws.kind(r, 12) == CellKind::Unknown) {
            ++left;
            continue;
        }
        ++computed;
        EXPECT_EQ(ws.value(r, 12), std::to_string(lines + 2 - r)) << "row " << r;
    }
    EXPECT_GT(computed, 100);
    EXPECT_GT(left, 0);
    EXPECT_EQ(ws.kind(lines + 1, 12), CellKind::Unknown);
    // A workbook opened again is read afresh.
    auto again = Workbook::open(path);
    EXPECT_EQ(again->sheet(1).value(lines + 1, 12), "1");
}
