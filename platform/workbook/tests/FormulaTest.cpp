#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "platform/workbook/Formula.h"
#include "platform/workbook/Xml.h"

using namespace wb;
using namespace wb::detail;

namespace {

// A sheet of a few cells for the evaluator.
struct FakeCells {
    std::map<std::pair<int, int>, FValue> cells;
    FormulaContext ctx() {
        FormulaContext c;
        c.cell = [this](const std::string&, int r, int col) {
            auto it = cells.find({r, col});
            return it == cells.end() ? FValue{} : it->second;
        };
        c.eachCell = [this](const std::string&, const RangeRef& ref,
                            const std::function<void(const FValue&)>& fn) {
            for (auto& [k, v] : cells)
                if (ref.contains(k.first, k.second)) fn(v);
        };
        return c;
    }
};

}  // namespace

TEST(Formula, EvaluatesWhatTheProgramWrites) {
    FakeCells f;
    f.cells[{5, 8}] = FValue::number(1234.5);  // H5
    f.cells[{6, 8}] = FValue::number(-34.5);   // H6
    f.cells[{7, 8}] = FValue::text("合计");    // H7, text is skipped by SUM
    f.cells[{5, 10}] = FValue::number(100);    // J5
    f.cells[{5, 9}] = FValue::text("12");      // I5, numeric text
    struct Case {
        const char* formula;
        FValue::Type type;
        double num;
        const char* text;
    } cases[] = {
        {"sum(H5:H7)", FValue::Num, 1200, ""},
        {"SUM(H5:H6,10,J5)", FValue::Num, 1310, ""},
        {"if(H5<>0,J5 / H5,0)", FValue::Num, 100 / 1234.5, ""},
        {"IF(K5<>0,J5/K5,0)", FValue::Num, 0, ""},
        {"H5+H6*2-J5/4", FValue::Num, 1234.5 - 69 - 25, ""},
        {"-2^2", FValue::Num, 4, ""},
        {"(1+2)*3", FValue::Num, 9, ""},
        {"I5+1", FValue::Num, 13, ""},
        {"J5/0", FValue::Err, 0, "#DIV/0!"},
        {"H7+1", FValue::Err, 0, "#VALUE!"},
        {"\"a\"&\"b\"&1", FValue::Str, 0, "ab1"},
        {"IF(H5>J5,\"大\",\"小\")", FValue::Str, 0, "大"},
        {"H5>=1234.5", FValue::Bool, 1, ""},
        {"ROUND(2.675,2)", FValue::Num, 2.68, ""},
        {"ABS(H6)", FValue::Num, 34.5, ""},
        {"MAX(H5:H6)", FValue::Num, 1234.5, ""},
        {"50%", FValue::Num, 0.5, ""},
        {"Z99", FValue::Num, 0, ""},
    };
    for (const Case& c : cases) {
        auto v = evaluateFormula(c.formula, f.ctx());
        ASSERT_TRUE(v) << c.formula;
        EXPECT_EQ(v->type, c.type) << c.formula;
        if (c.type == FValue::Num || c.type == FValue::Bool)
            EXPECT_DOUBLE_EQ(v->num, c.num) << c.formula;
        else
            EXPECT_EQ(v->str, c.text) << c.formula;
    }
}

TEST(Formula, LeavesWhatItDoesNotKnowToTheSpreadsheet) {
    FakeCells f;
    for (const char* formula :
         {"VLOOKUP(A1,B1:C9,2,0)", "myName*2", "SUM(", "A1 B1", "1+", "IF(1)"})
        EXPECT_FALSE(evaluateFormula(formula, f.ctx())) << formula;
}

TEST(Formula, NormalisesAndShiftsReferences) {
    EXPECT_EQ(normalizeFormula("sum(h5:h7)"), "SUM(H5:H7)");
    EXPECT_EQ(normalizeFormula("if(h5<>0,j5 / h5,0)"), "IF(H5<>0,J5 / H5,0)");
    EXPECT_EQ(normalizeFormula("\"sum(a1)\"&a1"), "\"sum(a1)\"&A1");
    EXPECT_EQ(normalizeFormula("'my sheet'!b2+Data!c3"), "'my sheet'!B2+Data!C3");
    EXPECT_EQ(shiftFormula("A1+$B$2+C$3+$D4", 2, 1), "B3+$B$2+D$3+$D6");
    EXPECT_EQ(shiftFormula("SUM(A1:A3)*2", 1, 0), "SUM(A2:A4)*2");
    EXPECT_EQ(shiftFormula("Sheet2!A1&\"A1\"", 0, 2), "Sheet2!C1&\"A1\"");
}

TEST(Formula, ReferencesToQuotedSheetNamesReachTheirSheet) {
    // The sheet a reference names, as the context is asked for it: quotes and "!" gone,
    // doubled quotes single.
    std::vector<std::string> asked;
    FormulaContext ctx;
    ctx.cell = [&](const std::string& sheet, int, int) {
        asked.push_back(sheet);
        return FValue::number(2);
    };
    ctx.eachCell = [&](const std::string& sheet, const RangeRef&,
                       const std::function<void(const FValue&)>& fn) {
        asked.push_back(sheet);
        fn(FValue::number(5));
    };
    auto v = evaluateFormula("'Bob''s data'!A1*Data!B2+SUM('x y'!C1:C3)+A4", ctx);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->num, 2 * 2 + 5 + 2);
    EXPECT_EQ(asked, (std::vector<std::string>{"Bob's data", "Data", "x y", ""}));
    auto refs = formulaReferences("'Bob''s data'!A1+Data!B2:C3");
    ASSERT_TRUE(refs);
    ASSERT_EQ(refs->size(), 2u);
    EXPECT_EQ((*refs)[0].sheet, "Bob's data");
    EXPECT_EQ((*refs)[1].sheet, "Data");
    EXPECT_EQ((*refs)[1].range.col2, 3);
}

TEST(Formula, FiguresAreWrittenAsTheShortestTextThatReadsBack) {
    // The text a stored figure gets, worked out the plain way: the fewest of 15 to 17
    // significant digits that read back as the same double.
    auto plain = [](double v) -> std::string {
        if (v == 0) return "0";
        char buf[40];
        for (int prec = 15; prec <= 17; ++prec) {
            std::snprintf(buf, sizeof buf, "%.*g", prec, v);
            if (std::strtod(buf, nullptr) == v) break;
        }
        return buf;
    };
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.01, "0.01"},
        {-0.01, "-0.01"},
        {0.1, "0.1"},
        {0.29, "0.29"},
        {1, "1"},
        {-100, "-100"},
        {44820.15, "44820.15"},
        {-494941.79, "-494941.79"},
        {9999999999999.99, "9999999999999.99"},
        {1e13, "10000000000000"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1e+15"},
        {0.005, "0.005"},
        {1234.567, "1234.567"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-5, "1e-05"},
        {2.5, "2.5"},
        {1.0 / 3, "0.3333333333333333"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.v), c.text) << c.v;
        EXPECT_EQ(numberText(c.v), plain(c.v)) << c.v;
        std::string appended = "x";
        appendNumberText(appended, c.v);
        EXPECT_EQ(appended, "x" + plain(c.v)) << c.v;
    }
    // Figures of cents of every size, and sums of them as a ledger adds them up.
    std::mt19937_64 gen(7);
    double running = 0;
    for (int i = 0; i < 20000; ++i) {
        const double scale = std::pow(10.0, double(gen() % 14));
        const double cents = std::round(double(gen() % 100000000) / 100000000 * scale * 100);
        const double v = (gen() % 2 ? -1 : 1) * cents / 100;
        running += v;
        ASSERT_EQ(numberText(v), plain(v)) << v;
        ASSERT_EQ(numberText(running), plain(running)) << running;
    }
}

namespace {

// A ten-by-ten sheet whose cell (r, c) holds 100 r + c, and any other sheet the same
// plus 50000: which cells a formula read shows in its value.
struct NumberedCells {
    static double at(const std::string& sheet, int r, int c) {
        return (sheet.empty() ? 0 : 50000) + 100.0 * r + c;
    }
    FormulaContext ctx() {
        FormulaContext x;
        x.cell = [](const std::string& sheet, int r, int c) {
            return r <= 10 && c <= 10 ? FValue::number(at(sheet, r, c)) : FValue{};
        };
        x.eachCell = [](const std::string& sheet, const RangeRef& ref,
                        const std::function<void(const FValue&)>& fn) {
            for (int r = ref.row1; r <= std::min(ref.row2, 10); ++r)
                for (int c = ref.col1; c <= std::min(ref.col2, 10); ++c)
                    fn(FValue::number(at(sheet, r, c)));
        };
        return x;
    }
};

}  // namespace

TEST(Formula, OneShapeAtManyCellsComputesAsEachFormulaReadAlone) {
    // Each formula is written at B2 and computed there and at D5 (3 rows down, 2 columns
    // right). The values were worked out by hand from the cells the references reach.
    struct Case {
        const char* formula;
        double atB2, atD5;
    } cases[] = {
        {"A1+1", 101 + 1, 403 + 1},         // A1 moves to C4
        {"$A$1*2", 202, 202},               // stays
        {"$A1+A$1", 101 + 101, 401 + 103},  // column kept; row kept
        {"a1+$b$1", 101 + 102, 403 + 102},  // written in lower case
        {"SUM(A1:B2)", 101 + 102 + 201 + 202, 403 + 404 + 503 + 504},
        {"SUM(B2:A1)", 101 + 102 + 201 + 202, 403 + 404 + 503 + 504},  // ends swapped
        {"SUM($A$1:A1)", 101, 3024},                                   // A1:C4 from D5
        {"SUM(1:2)", 1055 + 2055, 4055 + 5055},                        // whole rows
        {"SUM(A:A)", 5510, 5530},                                      // whole column
        {"Other!A1", 50101, 50403},                                    // another sheet
        {"'My Sheet'!$B$2+B2", 50202 + 202, 50202 + 504},
        {"IF(A1<>0,B1 / A1,0)", 102.0 / 101, 404.0 / 403},
        {"IF(K11<>0,A1,-1)", -1, -1},  // outside the cells: empty
    };
    for (const Case& c : cases) {
        NumberedCells cells;
        FormulaShapes shapes;
        const int shape = shapes.read(c.formula, 2, 2);
        ASSERT_GE(shape, 0) << c.formula;
        for (auto [row, col, want] : {std::tuple{2, 2, c.atB2}, std::tuple{5, 4, c.atD5}}) {
            auto v = shapes.evaluate(shape, row, col, cells.ctx());
            ASSERT_TRUE(v) << c.formula << " at " << row << "," << col;
            EXPECT_DOUBLE_EQ(v->num, want) << c.formula << " at " << row << "," << col;
            // The same as the formula moved there as text and read alone.
            const std::string moved = shiftFormula(c.formula, row - 2, col - 2);
            auto alone = evaluateFormula(moved, cells.ctx());
            ASSERT_TRUE(alone) << moved;
            EXPECT_DOUBLE_EQ(alone->num, want) << moved;
            // Its text there is the moved formula's.
            EXPECT_EQ(shapes.textAt(shape, row, col), normalizeFormula(moved)) << c.formula;
        }
    }
}

TEST(Formula, AFormulaFilledDownAColumnIsReadOnce) {
    FormulaShapes shapes;
    std::string text;
    const int first = shapes.read("if(H6<>0,J6 / H6,0)", 6, 9, &text);
    EXPECT_EQ(text, "IF(H6<>0,J6 / H6,0)");  // as normalizeFormula writes it
    for (int row = 7; row < 1000; ++row) {
        const std::string r = std::to_string(row);
        EXPECT_EQ(shapes.read("IF(H" + r + "<>0,J" + r + " / H" + r + ",0)", row, 9), first);
    }
    // Absolute references do not move: the same text further down is another shape, and
    // so is the same text in a text constant.
    EXPECT_NE(shapes.read("IF(H6<>0,J6 / H6,0)", 7, 9), first);
    EXPECT_EQ(shapes.read("$H$6*2", 6, 9), shapes.read("$H$6*2", 900, 20));
    EXPECT_NE(shapes.read("\"H6\"&H6", 6, 9), shapes.read("\"H7\"&H7", 7, 9));
    EXPECT_EQ(shapes.size(), 5u);
}

TEST(Formula, AShapeKeepsTheEdgesOfTheSheet) {
    NumberedCells cells;
    FormulaShapes shapes;
    // A reference that would leave the sheet is refused as shiftFormula refuses it.
    const int up = shapes.read("A1+1", 2, 2);
    EXPECT_THROW(shapes.textAt(up, 1, 2), WorkbookError);
    EXPECT_THROW(shapes.textAt(up, 2, 1), WorkbookError);
    EXPECT_EQ(shapes.textAt(up, MaxRows, MaxColumns),
              columnLetters(MaxColumns - 1) + std::to_string(MaxRows - 1) + "+1");
    // A reference the sheet does not have is left to the spreadsheet, and not moved.
    const int bad = shapes.read("A0+1", 2, 2);
    ASSERT_GE(bad, 0);
    EXPECT_FALSE(shapes.evaluate(bad, 2, 2, cells.ctx()));
    EXPECT_FALSE(shapes.textAt(bad, 3, 3));
    // Text that cannot be read has no shape; what the language lacks has no value.
    EXPECT_EQ(shapes.read("\"open", 1, 1), -1);
    EXPECT_FALSE(shapes.evaluate(-1, 1, 1, cells.ctx()));
    EXPECT_FALSE(shapes.evaluate(shapes.read("VLOOKUP(A1,B1:C9,2,0)", 1, 1), 1, 1, cells.ctx()));
    EXPECT_FALSE(shapes.evaluate(shapes.read("A1:B2+1", 1, 1), 1, 1, cells.ctx()));
}

TEST(Formula, OneShapeComputedDownAColumnOfMixedCells) {
    // The price formula of the balance workbook, read once at I6 and computed at rows
    // 6..13, each row's quantity (H) and amount (J) chosen to reach one rule. Values by
    // hand.
    struct Row {
        FValue h, j;
        FValue::Type type;
        double num;
        const char* text;
    } rows[] = {
        {FValue::number(4), FValue::number(10), FValue::Num, 2.5, ""},
        {FValue::number(0), FValue::number(10), FValue::Num, 0, ""},  // no quantity
        {FValue{}, FValue::number(10), FValue::Num, 0, ""},           // empty quantity
        {FValue::number(-8), FValue::number(2), FValue::Num, -0.25, ""},
        {FValue::text("4"), FValue::number(10), FValue::Num, 2.5, ""},  // numeric text
        {FValue::text("件"), FValue::number(10), FValue::Err, 0, "#VALUE!"},
        {FValue::number(2), FValue::error("#N/A"), FValue::Err, 0, "#N/A"},
        {FValue::error("#DIV/0!"), FValue::number(1), FValue::Err, 0, "#DIV/0!"},
    };
    FakeCells f;
    for (int i = 0; i < 8; ++i) {
        f.cells[{6 + i, 8}] = rows[i].h;
        f.cells[{6 + i, 10}] = rows[i].j;
    }
    FormulaShapes shapes;
    const int price = shapes.read("IF(H6<>0,J6 / H6,0)", 6, 9);
    // A text result and a comparison, at the same cells.
    const int label = shapes.read("IF(H6>J6,\"多\",\"少\")&\"-\"&(J6>=10)", 6, 9);
    const char* labels[] = {"少-TRUE", "少-TRUE", "少-TRUE", "少-FALSE",
                            "多-TRUE", "多-TRUE", "少-",     "少-TRUE"};
    for (int i = 0; i < 8; ++i) {
        const Row& r = rows[i];
        auto v = shapes.evaluate(price, 6 + i, 9, f.ctx());
        ASSERT_TRUE(v) << "row " << 6 + i;
        EXPECT_EQ(v->type, r.type) << "row " << 6 + i;
        if (r.type == FValue::Num)
            EXPECT_DOUBLE_EQ(v->num, r.num) << "row " << 6 + i;
        else
            EXPECT_EQ(v->str, r.text) << "row " << 6 + i;
        auto l = shapes.evaluate(label, 6 + i, 9, f.ctx());
        ASSERT_TRUE(l);
        if (i == 5 || i == 6 || i == 7) {
            // "件" > 10 as text ranks above numbers; the errors pass through.
            const char* want = i == 5 ? "多-TRUE" : i == 6 ? "#N/A" : "#DIV/0!";
            EXPECT_EQ(l->str, want) << "row " << 6 + i;
        } else {
            EXPECT_EQ(l->type, FValue::Str);
            EXPECT_EQ(l->str, labels[i]) << "row " << 6 + i;
        }
    }
    // A cell edited after the first computation: the next reads the new value.
    f.cells[{7, 8}] = FValue::number(5);
    EXPECT_DOUBLE_EQ(shapes.evaluate(price, 7, 9, f.ctx())->num, 2);
}

TEST(Formula, EveryCellOfAFormulaIsReadInTheOrderItIsWritten) {
    // Branches not taken are still read, and a call's computed arguments before its
    // lone references: which formulas a value waits for depends on it.
    struct Case {
        const char* formula;
        const char* reads;  // cells asked for, in order; "S:" a range
    } cases[] = {
        {"IF(A1<>0,B1 / A1,0)", "A1 B1 A1"},
        {"IF(A1=0,C1,B1)", "A1 C1"},  // lone references: only the branch taken
        {"IF(A1=0,C1+0,B1+0)", "A1 C1 B1"},
        {"SUM(A1:A2,B1+1,C1)", "B1 S:A1:A2 S:C1:C1"},
        {"A1&B1&C1", "A1 B1 C1"},
        {"-A1%+ROUND(B1,C1)", "A1 B1 C1"},
    };
    for (const Case& c : cases) {
        std::string reads;
        FormulaContext ctx;
        ctx.cell = [&](const std::string&, int r, int col) {
            reads += (reads.empty() ? "" : " ") + columnLetters(col) + std::to_string(r);
            return FValue{};
        };
        ctx.eachCell = [&](const std::string&, const RangeRef& ref,
                           const std::function<void(const FValue&)>&) {
            reads += std::string(reads.empty() ? "" : " ") + "S:" + columnLetters(ref.col1) +
                     std::to_string(ref.row1) + ":" + columnLetters(ref.col2) +
                     std::to_string(ref.row2);
        };
        FormulaShapes shapes;
        ASSERT_TRUE(shapes.evaluate(shapes.read(c.formula, 1, 4), 1, 4, ctx)) << c.formula;
        EXPECT_EQ(reads, c.reads) << c.formula;
    }
}

TEST(Formula, LongRunsOfOneOperatorAreComputedWithoutDeepRecursion) {
    FakeCells f;
    std::string sum = "1", text = "\"a\"";
    for (int i = 0; i < 200000; ++i) sum += "+1";
    for (int i = 0; i < 2000; ++i) text += "&\"a\"";
    auto v = evaluateFormula(sum, f.ctx());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->num, 200001);
    auto t = evaluateFormula(text, f.ctx());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->str, std::string(2001, 'a'));
    auto p = evaluateFormula("200000" + std::string(2, '%'), f.ctx());
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->num, 20);
    // Nesting deeper than the spreadsheet allows is left to it.
    EXPECT_FALSE(evaluateFormula(std::string(300, '(') + "1" + std::string(300, ')'), f.ctx()));
    EXPECT_FALSE(evaluateFormula(std::string(300, '-') + "1", f.ctx()));
    EXPECT_TRUE(evaluateFormula(std::string(60, '(') + "1" + std::string(60, ')'), f.ctx()));
}

TEST(Formula, OperandsOfEachKindAreTakenAsTheSpreadsheetTakesThem) {
    FakeCells f;
    f.cells[{1, 1}] = FValue::number(3);      // A1
    f.cells[{1, 2}] = FValue::boolean(true);  // B1
    f.cells[{1, 3}] = FValue::text("2.5");    // C1
    f.cells[{1, 4}] = FValue::error("#N/A");  // D1; E1 empty
    struct Case {
        const char* formula;
        FValue::Type type;
        double num;
        const char* text;
    } cases[] = {
        {"A1*B1", FValue::Num, 3, ""},  // TRUE is 1
        {"A1-E1", FValue::Num, 3, ""},  // empty is 0
        {"E1/A1", FValue::Num, 0, ""},
        {"A1/E1", FValue::Err, 0, "#DIV/0!"},
        {"A1^C1", FValue::Num, std::pow(3, 2.5), ""},
        {"B1+D1", FValue::Err, 0, "#N/A"},
        {"D1*0", FValue::Err, 0, "#N/A"},
        {"A1<>3", FValue::Bool, 0, ""},
        {"A1>2.999", FValue::Bool, 1, ""},
        {"E1=0", FValue::Bool, 1, ""},
        {"B1>9", FValue::Bool, 1, ""},  // a boolean ranks above any number
        {"C1>9", FValue::Bool, 1, ""},  // and text above numbers
        {"A1=D1", FValue::Err, 0, "#N/A"},
        {"-B1", FValue::Num, -1, ""},
        {"10^400", FValue::Err, 0, "#NUM!"},
    };
    for (const Case& c : cases) {
        auto v = evaluateFormula(c.formula, f.ctx());
        ASSERT_TRUE(v) << c.formula;
        EXPECT_EQ(v->type, c.type) << c.formula;
        if (c.type == FValue::Err)
            EXPECT_EQ(v->str, c.text) << c.formula;
        else
            EXPECT_DOUBLE_EQ(v->num, c.num) << c.formula;
    }
}

namespace {

// Cells as the quick way of computing a shape reads them: numbers, truth values, and
// cells it does not take (text, an error, a formula), whose formulas it leaves to the
// long way. The same cells as values for evaluate.
struct NumberCells {
    struct Cell {
        FValue value;
        bool taken = true;  // false: text, an error or a formula
    };
    std::map<std::pair<int, int>, Cell> cells;
    static bool read(void* self, int r, int c, double& num, FormulaShapes::Plain& kind) {
        auto& cs = static_cast<NumberCells*>(self)->cells;
        auto it = cs.find({r, c});
        if (it == cs.end()) {
            num = 0;
            kind = FormulaShapes::Plain::Empty;
            return true;
        }
        if (!it->second.taken) return false;
        num = it->second.value.num;
        kind = it->second.value.type == FValue::Bool ? FormulaShapes::Plain::Truth
                                                     : FormulaShapes::Plain::Number;
        return true;
    }
    FormulaContext ctx() {
        FormulaContext x;
        x.cell = [this](const std::string&, int r, int c) {
            auto it = cells.find({r, c});
            return it == cells.end() ? FValue{} : it->second.value;
        };
        x.eachCell = [this](const std::string&, const RangeRef& ref,
                            const std::function<void(const FValue&)>& fn) {
            for (auto& [k, v] : cells)
                if (ref.contains(k.first, k.second)) fn(v.value);
        };
        return x;
    }
};

}  // namespace

TEST(Formula, NumbersAreComputedTheQuickWayAsTheLongWayComputesThem) {
    // Row 6: H 4, I TRUE, J 10, K empty, L 0, M -2.5, N "12" (text), O #N/A.
    NumberCells f;
    f.cells[{6, 8}] = {FValue::number(4)};
    f.cells[{6, 9}] = {FValue::boolean(true)};
    f.cells[{6, 10}] = {FValue::number(10)};
    f.cells[{6, 12}] = {FValue::number(0)};
    f.cells[{6, 13}] = {FValue::number(-2.5)};
    f.cells[{6, 14}] = {FValue::text("12"), false};
    f.cells[{6, 15}] = {FValue::error("#N/A"), false};
    // Each formula written at P6; quick: whether the quick way gives the value (the
    // others it leaves to evaluate). Values by hand.
    struct Case {
        const char* formula;
        bool quick;
        FValue::Type type;
        double num;
    } cases[] = {
        {"IF(H6<>0,J6 / H6,0)", true, FValue::Num, 2.5},
        {"IF(K6<>0,J6 / K6,0)", true, FValue::Num, 0},  // the untaken J6/K6 is #DIV/0!
        {"IF(L6<>0,J6 / L6,0)", true, FValue::Num, 0},
        {"IF(H6,J6,1)", true, FValue::Num, 10},  // a lone reference as the condition
        {"IF(K6,J6)", true, FValue::Bool, 0},    // no third argument: FALSE
        {"IF(H6>3,,7)", true, FValue::Num, 0},   // a missing argument is 0
        {"H6*I6-J6/4+K6", true, FValue::Num, 4 - 2.5},
        {"-M6", true, FValue::Num, 2.5},
        {"-K6", true, FValue::Num, 0},
        {"-I6", true, FValue::Num, -1},
        {"M6%%", true, FValue::Num, -0.00025},
        {"2^H6", true, FValue::Num, 16},
        {"H6>=4", true, FValue::Bool, 1},
        {"I6>1000", true, FValue::Bool, 1},  // a truth value ranks above any number
        {"H6<I6", true, FValue::Bool, 1},
        {"I6=TRUE", true, FValue::Bool, 1},
        {"K6=0", true, FValue::Bool, 1},
        {"ROUND(J6/3,2)", true, FValue::Num, 3.33},
        {"ROUND(1234.5,-2)", true, FValue::Num, 1200},
        {"ROUND(M6,0)", true, FValue::Num, -3},  // half away from zero
        {"ABS(M6)", true, FValue::Num, 2.5},
        {"SUM(H6*1,J6+0,,I6=TRUE)", true, FValue::Num, 15},
        {"MIN(H6+0,-M6,J6*1)", true, FValue::Num, 2.5},
        {"MAX(M6*1,K6+0)", true, FValue::Num, 0},
        {"$H$6+H6", true, FValue::Num, 8},
        {"IF(H6<>0,J6,N6)", true, FValue::Num, 10},  // a lone N6 is read only when chosen
        // An empty cell is FALSE beside a truth value, and handed on empty by IF.
        {"K6=FALSE", true, FValue::Bool, 1},
        {"K6<TRUE", true, FValue::Bool, 1},
        {"IF(H6>0,K6,1)", true, FValue::Num, 0},
        {"IF(H6>0,K6,1)=FALSE", true, FValue::Bool, 1},
        // Numbers compared to 15 digits; a difference of two such numbers is 0.
        {"1.1*3=3.3", true, FValue::Bool, 1},
        {"0.1*3>0.3", true, FValue::Bool, 0},
        {"3.3-1.1*3", true, FValue::Num, 0},
        {"-3.3+1.1*3", true, FValue::Num, 0},
        {"H6*1.1-4.4=0", true, FValue::Bool, 1},
        // Left to the long way: an error as the value, a cell it does not take, a range,
        // another sheet, text.
        {"J6/K6", false, FValue::Err, 0},
        {"10^400", false, FValue::Err, 0},
        {"IF(H6=0,1,O6)", false, FValue::Err, 0},
        {"N6+1", false, FValue::Num, 13},
        {"IF(H6<>0,J6,N6+0)", false, FValue::Num, 10},  // N6+0 is computed all the same
        {"SUM(H6:J6)", false, FValue::Num, 14},
        {"SUM(H6,J6,,I6)", false, FValue::Num, 14},  // a referenced TRUE is not added
        {"MAX(M6,K6)", false, FValue::Num, -2.5},    // nor an empty cell compared
        {"Sheet2!H6+1", false, FValue::Num, 5},
        // A cell a sum reaches by reference counts only as a number: the truth value in I6
        // and the empty K6 are passed over.
        {"SUM(IF(H6>0,I6),H6*1)", false, FValue::Num, 4},
        {"MIN((K6),H6*1)", false, FValue::Num, 4},
        {"\"a\"&H6", false, FValue::Str, 0},
        {"IF(H6>1,\"x\",1)", false, FValue::Str, 0},
    };
    for (const Case& c : cases) {
        FormulaShapes shapes;
        const int shape = shapes.read(c.formula, 6, 16);
        ASSERT_GE(shape, 0) << c.formula;
        auto quick = shapes.evaluateNumbers(shape, 6, 16, &NumberCells::read, &f);
        auto slow = shapes.evaluate(shape, 6, 16, f.ctx());
        ASSERT_TRUE(slow) << c.formula;
        EXPECT_EQ(slow->type, c.type) << c.formula;
        EXPECT_EQ(quick.has_value(), c.quick) << c.formula;
        if (c.type == FValue::Num || c.type == FValue::Bool) {
            EXPECT_DOUBLE_EQ(slow->num, c.num) << c.formula;
        }
        if (!quick) continue;
        EXPECT_EQ(quick->type, c.type) << c.formula;
        EXPECT_DOUBLE_EQ(quick->num, c.num) << c.formula;
    }
    // Copied down: the same shape at a row whose cells differ reads that row's cells.
    FormulaShapes shapes;
    const int price = shapes.read("IF(H6<>0,J6 / H6,0)", 6, 9);
    f.cells[{7, 8}] = {FValue::number(-8)};
    f.cells[{7, 10}] = {FValue::number(2)};
    EXPECT_DOUBLE_EQ(shapes.evaluateNumbers(price, 7, 9, &NumberCells::read, &f)->num, -0.25);
    f.cells[{8, 8}] = {FValue::text("件"), false};
    EXPECT_FALSE(shapes.evaluateNumbers(price, 8, 9, &NumberCells::read, &f));
    EXPECT_FALSE(shapes.evaluateNumbers(-1, 6, 9, &NumberCells::read, &f));
    // Nested deeper than the quick way holds operands (1+(1+(...(1+H6)...))): left to the
    // long way, which gives 40 + 4; 20 levels it computes itself.
    for (int levels : {20, 40}) {
        std::string deep = "H6";
        for (int i = 0; i < levels; ++i) deep = "1+(" + deep + ")";
        const int shape = shapes.read(deep, 6, 16);
        auto quick = shapes.evaluateNumbers(shape, 6, 16, &NumberCells::read, &f);
        EXPECT_EQ(quick.has_value(), levels == 20);
        if (quick) {
            EXPECT_DOUBLE_EQ(quick->num, levels + 4.0);
        }
        EXPECT_DOUBLE_EQ(shapes.evaluate(shape, 6, 16, f.ctx())->num, levels + 4.0);
    }
}
