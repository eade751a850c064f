// The check of every way into an entry grid (GridEntryCheck.h), on small sample windows that lose
// the grid's typing on one way in or another, or refuse it with a word: what it finds, and that it
// passes the same windows mended.
#include <gtest/gtest.h>

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "CheckSamples.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/ui/GridEntryCheck.h"
#include "testsupport/ui/LayoutCheck.h"
#include "testsupport/ui/UserSteps.h"

namespace {

constexpr vcl::GridOptions kSampleEntry =
    vcl::kDefaultGridOptions | vcl::goEditing | vcl::goAlwaysShowEditor | vcl::goTabs;

// A sample entry window for the check's own tests, in Tab order: 新增 (btnAdd, where asked for),
// 查找 (edtSearch), the grid StringGrid1 of three rows and columns, 保存 (btnSave). Its grid's
// typing can be switched off, as a window switches it off before a set is chosen: a key typed then
// is dropped without a word. The window's steps may hear how the keyboard comes into the grid and
// leaves it (its cell editor is part of it), with the reason the window system gives.
class SampleEntryWindow : public QObject {
public:
    explicit SampleEntryWindow(bool withAdd = false) {
        window.setObjectName(QStringLiteral("frmSample"));
        auto* layout = new QVBoxLayout(&window);
        if (withAdd) {
            btnAdd = new QPushButton(QStringLiteral("新增"), &window);
            btnAdd->setObjectName(QStringLiteral("btnAdd"));
            layout->addWidget(btnAdd);
        }
        search = kit::edit(&window, "edtSearch", 0);
        grid = new vcl::TStringGrid(&window);
        grid->setObjectName(QStringLiteral("StringGrid1"));
        grid->setColCount(3);
        grid->setRowCount(3);
        grid->onKeyPress = [this](char32_t& key) {
            if (!typing) key = 0;
        };
        save = new QPushButton(QStringLiteral("保存"), &window);
        save->setObjectName(QStringLiteral("btnSave"));
        for (QWidget* w : std::initializer_list<QWidget*>{search, grid, save}) layout->addWidget(w);
        window.resize(400, 300);
        qApp->installEventFilter(this);
    }
    ~SampleEntryWindow() override { qApp->removeEventFilter(this); }

    void show() {
        window.show();
        QTest::qWait(20);
    }

    QWidget window;
    QPushButton* btnAdd = nullptr;
    QLineEdit* search = nullptr;
    vcl::TStringGrid* grid = nullptr;
    QPushButton* save = nullptr;
    bool typing = true;
    std::function<void(Qt::FocusReason)> keyboardCame, keyboardWent;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
        if (watched != grid && !grid->isAncestorOf(qobject_cast<QWidget*>(watched))) return false;
        const QWidget* now = QApplication::focusWidget();
        const bool inside = now && (now == grid || grid->isAncestorOf(now));
        if (inside == inside_) return false;
        inside_ = inside;
        const auto& step = inside ? keyboardCame : keyboardWent;
        if (step) step(static_cast<QFocusEvent*>(event)->reason());
        return false;
    }

private:
    bool inside_ = false;
};

// A sample window that loses the grid's typing on some ways in, and the same window mended.
struct LosingTyping {
    const char* name;
    std::vector<GridWayIn> lostOn;
    std::function<void(SampleEntryWindow&)> losing, mended;
};

void PrintTo(const LosingTyping& c, std::ostream* os) { *os << c.name; }

bool byAKey(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

// The mend the windows use: the keyboard coming into the grid, by whatever way, brings its typing.
void typingWithTheKeyboard(SampleEntryWindow& w) {
    w.keyboardCame = [&w](Qt::FocusReason) { w.typing = true; };
}

// Each way in, lost by a window whose fault lies on that way alone.
const LosingTyping kLosingTyping[] = {
    // 查找 takes the grid's typing away (editing off) and nothing gives it back: lost where the
    // keyboard comes from 查找, by Tab or by a click on the cursor's cell; mended, the grid's
    // typing comes back as the keyboard comes into it.
    {"AfterTheSearchByTabOrAClick",
     {GridWayIn::Tab, GridWayIn::Click},
     [](SampleEntryWindow& w) {
         kit::onFocusIn(w.search, [g = w.grid] {
             g->setOptions(kSampleEntry & ~unsigned(vcl::goEditing | vcl::goAlwaysShowEditor));
         });
     },
     [](SampleEntryWindow& w) {
         kit::onFocusIn(w.search, [g = w.grid] {
             g->setOptions(kSampleEntry & ~unsigned(vcl::goEditing | vcl::goAlwaysShowEditor));
         });
         w.grid->onEnter = [g = w.grid] { g->setOptions(kSampleEntry); };
     }},
    // Typing comes as the keyboard comes back to the grid (from another control, or from a box);
    // the window opens with the keyboard there, and it never came back.
    {"AsTheWindowOpens",
     {GridWayIn::AsTheWindowOpens},
     [](SampleEntryWindow& w) {
         w.typing = false;
         auto gone = std::make_shared<bool>(false);
         w.keyboardWent = [gone](Qt::FocusReason) { *gone = true; };
         w.keyboardCame = [&w, gone](Qt::FocusReason) { w.typing = *gone; };
     },
     [](SampleEntryWindow& w) {
         w.typing = false;
         typingWithTheKeyboard(w);
     }},
    // 查找 takes typing away and the grid's click step gives it back, but the keyboard coming
    // back by Tab runs no click; mended, the grid's Enter step runs what its click runs.
    {"Tab",
     {GridWayIn::Tab},
     [](SampleEntryWindow& w) {
         kit::onFocusIn(w.search, [&w] { w.typing = false; });
         w.grid->onClick = [&w] { w.typing = true; };
     },
     [](SampleEntryWindow& w) {
         kit::onFocusIn(w.search, [&w] { w.typing = false; });
         w.grid->onClick = [&w] { w.typing = true; };
         w.grid->onEnter = w.grid->onClick;
     }},
    // The keyboard put in another control by the user takes typing away, and only its coming back
    // forwards (by Tab, or a click on a cell) gives it back: Shift+Tab was forgotten.
    {"ShiftTab",
     {GridWayIn::ShiftTab},
     [](SampleEntryWindow& w) {
         w.keyboardWent = [&w](Qt::FocusReason reason) {
             if (!byAKey(reason) && reason != Qt::ActiveWindowFocusReason) w.typing = false;
         };
         w.keyboardCame = [&w](Qt::FocusReason reason) {
             if (reason == Qt::TabFocusReason) w.typing = true;
         };
         w.grid->onClick = [&w] { w.typing = true; };
     },
     [](SampleEntryWindow& w) {
         w.keyboardWent = [&w](Qt::FocusReason reason) {
             if (!byAKey(reason) && reason != Qt::ActiveWindowFocusReason) w.typing = false;
         };
         typingWithTheKeyboard(w);
     }},
    // Ctrl+Tab out of the grid ends its typing (the key-down step takes it for leaving the cell),
    // and only a click on a cell gives it back, not the keyboard's coming back.
    {"CtrlTabOutAndBack",
     {GridWayIn::CtrlTabOutAndBack},
     [](SampleEntryWindow& w) {
         w.grid->onKeyDown = [&w](int& key, vcl::ShiftState shift) {
             if (key == vcl::VK_TAB && (shift & vcl::ssCtrl)) w.typing = false;
         };
         w.grid->onClick = [&w] { w.typing = true; };
     },
     [](SampleEntryWindow& w) {
         w.grid->onKeyDown = [&w](int& key, vcl::ShiftState shift) {
             if (key == vcl::VK_TAB && (shift & vcl::ssCtrl)) w.typing = false;
         };
         w.grid->onClick = [&w] { w.typing = true; };
         typingWithTheKeyboard(w);
     }},
    // A click on a cell is taken for choosing its row, not for typing in it: the click step,
    // which runs as the button is let go, takes typing away that the keyboard's coming brought.
    {"Click",
     {GridWayIn::Click},
     [](SampleEntryWindow& w) {
         typingWithTheKeyboard(w);
         w.grid->onClick = [&w] { w.typing = false; };
     },
     [](SampleEntryWindow& w) {
         typingWithTheKeyboard(w);
         w.grid->onClick = [&w] { w.typing = true; };
     }},
    // A box over the window ends the grid's typing as it takes the keyboard, and only the keyboard
    // coming from another control gives it back: back from the box, it comes from none.
    {"BackFromABox",
     {GridWayIn::BackFromABox},
     [](SampleEntryWindow& w) {
         w.keyboardWent = [&w](Qt::FocusReason reason) {
             if (reason == Qt::ActiveWindowFocusReason) w.typing = false;
         };
         w.grid->onEnter = [&w] { w.typing = true; };
     },
     [](SampleEntryWindow& w) {
         w.keyboardWent = [&w](Qt::FocusReason reason) {
             if (reason == Qt::ActiveWindowFocusReason) w.typing = false;
         };
         typingWithTheKeyboard(w);
     }},
};

}  // namespace

// The check of the ways into entry grids, on sample windows each losing typing on its own way in
// (or ways), the keyboard in the grid as it opens on a cell reading 5000: the check finds the loss
// on those ways and on no other, as the digit typed going nowhere, and passes every way of the
// same window mended; no way is skipped, and the window says nothing.
class GridEntryCheckWay : public ::testing::TestWithParam<LosingTyping> {};

TEST_P(GridEntryCheckWay, FindsTheWaysThatLoseTypingAndPassesTheWindowMended) {
    const LosingTyping& c = GetParam();
    vcl::ensureApplication();
    RecordingSink rec;
    const ScopedMessageSink scope(rec);
    for (const bool mended : {false, true}) {
        SCOPED_TRACE(mended ? "mended" : "losing typing");
        QStringList found;
        for (const GridWayIn way : kEveryGridWayIn) {
            SampleEntryWindow sample;
            sample.grid->setCell(1, 1, "5000");
            sample.grid->setOptions(kSampleEntry);
            (mended ? c.mended : c.losing)(sample);
            sample.grid->setFocus();
            sample.show();
            ASSERT_EQ(EntryGrids(&sample.window).size(), 1);
            const GridEntry e = CheckGridEntry(&sample.window, 0, way, rec);
            EXPECT_TRUE(e.skipped.isEmpty()) << e.skipped.toStdString();
            for (const LayoutOffender& o : e.offenders) {
                EXPECT_EQ(o.window, QStringLiteral("frmSample"));
                EXPECT_EQ(o.control, QStringLiteral("StringGrid1"));
                EXPECT_TRUE(o.fault.startsWith(DescribeGridWayIn(way)) &&
                            o.fault.contains(QStringLiteral("went nowhere")))
                    << o.fault.toStdString();
                found << DescribeGridWayIn(way);
            }
        }
        QStringList lost;
        for (const GridWayIn way : c.lostOn) lost << DescribeGridWayIn(way);
        EXPECT_EQ(found, mended ? QStringList() : lost);
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    }
}

INSTANTIATE_TEST_SUITE_P(EachWay, GridEntryCheckWay, ::testing::ValuesIn(kLosingTyping),
                         [](const ::testing::TestParamInfo<LosingTyping>& info) {
                             return std::string(info.param.name);
                         });

// The check of a whole window: a sample window whose grid takes typing only after 新增 is held to
// a step or a reason; with the step, it is entered every way as the step leaves it, and a way that
// loses typing after the step is found there; a grid that every way in refuses with a word takes
// no typing and is held to a reason as well; a reason given for a grid that takes typing, or a
// step on a control the window lacks, is found too.
TEST(GridEntryCheck, HoldsEveryEditableGridToAStepOrAReason) {
    vcl::ensureApplication();
    RecordingSink rec;
    const ScopedMessageSink scope(rec);
    const std::vector<std::vector<UserStep>> none, add = {{ClickOn("btnAdd")}},
                                                   missing = {{ClickOn("btnNew")}};
    const std::map<QString, QString> noReason,
        reason = {{"StringGrid1", "its lines come from the picker alone"}};
    const QString after = QStringLiteral(" after a click on btnAdd");
    const QString uncovered = QStringLiteral("an editable grid that takes typing in no state");
    const std::string refusal = "请先选择账套！";
    enum class Typing {
        Takes,
        LostAfterTheSearch,  // the search field takes the grid's typing away
        RefusedWithAWord,    // every key typed in the grid is refused with a message
    };
    const struct {
        const char* what;
        const std::vector<std::vector<UserStep>>& steps;
        const std::map<QString, QString>& reasons;
        Typing typing;
        QStringList faults;  // "control: the fault's start … its end"
    } cases[] = {
        {"neither a step nor a reason",
         none,
         noReason,
         Typing::Takes,
         {QStringLiteral("StringGrid1: ") + uncovered}},
        {"a reason", none, reason, Typing::Takes, {}},
        {"the step", add, noReason, Typing::Takes, {}},
        {"the step, and typing lost after it",
         add,
         noReason,
         Typing::LostAfterTheSearch,
         {QStringLiteral("StringGrid1: ") + DescribeGridWayIn(GridWayIn::Tab) +
              QStringLiteral(" … ") + after,
          QStringLiteral("StringGrid1: ") + DescribeGridWayIn(GridWayIn::Click) +
              QStringLiteral(" … ") + after}},
        {"the step, and every way refused with a word",
         add,
         noReason,
         Typing::RefusedWithAWord,
         {QStringLiteral("StringGrid1: no way in types into its cell (refused, ") +
          QString::fromStdString(refusal)}},
        {"the step, every way refused with a word, and a reason",
         add,
         reason,
         Typing::RefusedWithAWord,
         {}},
        {"the step, and a reason all the same",
         add,
         reason,
         Typing::Takes,
         {QStringLiteral("StringGrid1: named as taking no typing")}},
        {"a step on a control the window lacks",
         missing,
         noReason,
         Typing::Takes,
         {QStringLiteral("window: a click on btnNew: the window has no control by that name"),
          QStringLiteral("StringGrid1: ") + uncovered}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rec.shown.clear();
        const auto open = [&](const std::function<void(QWidget*)>& look) {
            SampleEntryWindow sample(true);
            vcl::TStringGrid* g = sample.grid;
            // Editing comes on with 新增 alone, as a voucher's lines do, and the keyboard goes to
            // the grid.
            g->onSetEditText = [](int, int, const QString&) {};
            QObject::connect(sample.btnAdd, &QPushButton::clicked, g, [g] {
                g->setOptions(kSampleEntry);
                g->setCurrent(1, 1);
                g->setFocus();
            });
            if (c.typing == Typing::LostAfterTheSearch)
                kit::onFocusIn(sample.search, [g] {
                    g->setOptions(kSampleEntry &
                                  ~unsigned(vcl::goEditing | vcl::goAlwaysShowEditor));
                });
            if (c.typing == Typing::RefusedWithAWord)
                g->onKeyPress = [&](char32_t& key) {
                    ShowMsg(refusal);
                    key = 0;
                };
            sample.show();
            look(&sample.window);
            return true;
        };
        const WindowGridEntries checked = CheckEveryGridOfAWindow(open, c.steps, c.reasons, rec);
        QStringList faults;
        for (const LayoutOffender& o : checked.offenders) {
            EXPECT_EQ(o.window, QStringLiteral("frmSample"));
            faults << o.control + QStringLiteral(": ") + o.fault;
        }
        ASSERT_EQ(faults.size(), c.faults.size()) << faults.join(QLatin1Char('\n')).toStdString();
        for (int i = 0; i < faults.size(); ++i) {
            const QStringList ends = c.faults[i].split(QStringLiteral(" … "));
            EXPECT_TRUE(faults[i].startsWith(ends.front()) &&
                        (ends.size() == 1 || faults[i].endsWith(ends.back())))
                << faults[i].toStdString();
        }
        if (&c.steps == &add && c.typing == Typing::Takes) {
            EXPECT_EQ(checked.typedIn, int(std::size(kEveryGridWayIn)))
                << "every way typed in after the step:\n"
                << checked.ways.join(QLatin1Char('\n')).toStdString();
        }
        if (c.typing == Typing::RefusedWithAWord) {
            EXPECT_EQ(checked.typedIn, 0) << checked.ways.join(QLatin1Char('\n')).toStdString();
            for (const RecordingSink::Shown& shown : rec.shown) EXPECT_EQ(shown.text, refusal);
        } else {
            EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        }
    }
}

namespace {

// A window's key step that hears each key pressed in the window before its controls do (as a
// window previewing its keys hears it), wherever the keyboard is in the window: Step runs on the
// press of every key Matches picks. It lives as long as the window.
class KeyPreview : public QObject {
public:
    KeyPreview(QWidget* window, std::function<bool(const QKeyEvent*)> matches,
               std::function<void()> step)
        : QObject(window), window_(window), matches_(std::move(matches)), step_(std::move(step)) {
        qApp->installEventFilter(this);
    }
    ~KeyPreview() override { qApp->removeEventFilter(this); }
    KeyPreview(const KeyPreview&) = delete;
    KeyPreview& operator=(const KeyPreview&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == window_ && matches_(static_cast<QKeyEvent*>(event))) step_();
        return false;
    }

private:
    QWidget* window_;
    std::function<bool(const QKeyEvent*)> matches_;
    std::function<void()> step_;
};

bool backtab(const QKeyEvent* ke) { return ke->key() == Qt::Key_Backtab; }
bool withCtrl(const QKeyEvent* ke) { return (ke->modifiers() & Qt::ControlModifier) != 0; }

// The window takes a key for a step back of its own that ends the grid's typing, and only a click
// on a cell gives it back; mended, the keyboard coming into the grid gives it back as well.
LosingTyping typingEndedByAKeyPressed(const char* name, std::vector<GridWayIn> lostOn,
                                      std::function<bool(const QKeyEvent*)> key) {
    const auto losing = [key](SampleEntryWindow& w) {
        new KeyPreview(&w.window, key, [&w] { w.typing = false; });
        w.grid->onClick = [&w] { w.typing = true; };
    };
    return {name, std::move(lostOn), losing, [losing](SampleEntryWindow& w) {
                losing(w);
                typingWithTheKeyboard(w);
            }};
}

// Each way that brings the keyboard into the grid by a key, lost by a window whose step runs on
// the press of that key itself: the keyboard put in the grid by code, with the reason the key
// would give, runs no such step, so only the keys really pressed show the loss. Shift+Tab ends
// typing: lost by Shift+Tab from the stop after the grid, and on the way back after Ctrl+Tab took
// the keyboard out to 保存, which is Shift+Tab too (a button leaves Ctrl+Shift+Tab to Qt, which
// does nothing with it). Ctrl+Shift+Tab ends typing: lost on that way back alone, where it is
// pressed first.
const LosingTyping kLosingTypingOnAKeyPressed[] = {
    typingEndedByAKeyPressed("ShiftTabPressed", {GridWayIn::ShiftTab, GridWayIn::CtrlTabOutAndBack},
                             [](const QKeyEvent* ke) { return backtab(ke) && !withCtrl(ke); }),
    typingEndedByAKeyPressed("CtrlShiftTabPressed", {GridWayIn::CtrlTabOutAndBack},
                             [](const QKeyEvent* ke) { return backtab(ke) && withCtrl(ke); }),
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(EachKeyPressed, GridEntryCheckWay,
                         ::testing::ValuesIn(kLosingTypingOnAKeyPressed),
                         [](const ::testing::TestParamInfo<LosingTyping>& info) {
                             return std::string(info.param.name);
                         });

// Ctrl+Tab is the way out of every entry grid, also of one that leaves Tab to the window: the
// check finds the grid a window keeps the keyboard in on Ctrl+Tab (where Tab alone would let it
// out), and passes the same grid left by Ctrl+Tab, typing coming back with the keyboard.
TEST(GridEntryCheck, HoldsAGridThatLeavesTabToTheWindowToCtrlTab) {
    vcl::ensureApplication();
    RecordingSink rec;
    const ScopedMessageSink scope(rec);
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "Ctrl+Tab kept in the grid" : "Ctrl+Tab left to the grid");
        SampleEntryWindow sample;
        sample.grid->setCell(1, 1, "5000");
        sample.grid->setOptions(kSampleEntry & ~unsigned(vcl::goTabs));
        if (kept) new CtrlTabKept(&sample.window);
        sample.grid->setFocus();
        sample.show();
        const GridEntry e = CheckGridEntry(&sample.window, 0, GridWayIn::CtrlTabOutAndBack, rec);
        EXPECT_TRUE(e.skipped.isEmpty()) << e.skipped.toStdString();
        QStringList found;
        for (const LayoutOffender& o : e.offenders)
            found << o.control + QStringLiteral(": ") + o.fault;
        EXPECT_EQ(found,
                  kept ? QStringList{QStringLiteral("StringGrid1: ") +
                                     DescribeGridWayIn(GridWayIn::CtrlTabOutAndBack) +
                                     QStringLiteral(": Ctrl+Tab does not take the keyboard out")}
                       : QStringList());
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    }
}
