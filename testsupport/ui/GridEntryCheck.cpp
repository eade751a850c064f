#include "testsupport/ui/GridEntryCheck.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <memory>

#include "platform/base/MessageSink.h"
#include "platform/vcl/StringGrid.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/ui/TabOrderCheck.h"
#include "testsupport/ui/UserInput.h"

namespace {

// The cursor stands on a cell a user types into: shown, past the fixed rows and columns, in no
// column filled from a list laid over it.
bool cursorOnATypingCell(const vcl::TStringGrid* g) {
    return g->hasCurrentCell() && g->col() >= g->fixedCols() && g->row() >= g->fixedRows() &&
           g->isColVisible(g->col()) && g->isRowVisible(g->row()) && !g->isListColumn(g->col());
}

bool isEntryGrid(const vcl::TStringGrid* g, const QWidget* window) {
    return g->window() == window && g->isVisible() && g->isEnabled() &&
           g->hasOption(vcl::goEditing) && !g->hasOption(vcl::goRowSelect) &&
           cursorOnATypingCell(g);
}

// What the user sees in a cell: the open editor's text where it stands on the cell.
QString shownIn(const vcl::TStringGrid* g, int col, int row) {
    if (g->editorMode() && g->col() == col && g->row() == row) return g->editor()->text();
    return g->cellText(col, row);
}

// A digit the cell does not show yet, so that its landing shows.
QChar digitNotIn(const QString& text) {
    for (const QChar d : QStringLiteral("73852"))
        if (!text.contains(d)) return d;
    return QLatin1Char('1');
}

QString keyboardName() { return QString::fromStdString(KeyboardAt()); }

// The keyboard put on a stop, as the user leaves it there before the way in.
void putKeyboardOn(QWidget* stop) {
    stop->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// What a digit typed where the keyboard is did to the grid's cursor's cell: landed there, or the
// window said why not (a message, a window or a list that came up), or neither (Fault says what
// was seen).
struct DigitTyped {
    bool landed = false;
    QString said;
    QString fault;
};

DigitTyped typeADigit(QWidget* window, vcl::TStringGrid* grid, const RecordingSink& messages,
                      std::size_t saidBefore, const UnexpectedModal* cameUp) {
    DigitTyped typed;
    const int col = grid->col(), row = grid->row();
    const bool onACell = cursorOnATypingCell(grid);
    const QString was = onACell ? shownIn(grid, col, row) : QString();
    const QChar digit = digitNotIn(was);
    TypeThroughTheWindow(window, QString(digit));
    if (onACell) {
        const QString now = shownIn(grid, col, row);
        typed.landed = now != was && now.contains(digit);
        if (typed.landed) return typed;
    }
    if (messages.shown.size() > saidBefore) {
        typed.said = QString::fromStdString(messages.shown.back().text).simplified();
    } else if (cameUp && cameUp->seen()) {
        typed.said = QStringLiteral("%1 came up").arg(cameUp->title());
    } else if (QWidget* popup = QApplication::activePopupWidget()) {
        typed.said = QStringLiteral("%1 came up").arg(OffenderControlName(popup));
        popup->close();
        QApplication::processEvents();
    } else if (!onACell) {
        typed.fault = QStringLiteral(
                          "the cursor stands on no cell to type in, and the digit %1 "
                          "typed went nowhere")
                          .arg(digit);
    } else {
        typed.fault = QStringLiteral(
                          "the digit %1 typed went nowhere: cell (%2, %3) still shows "
                          "\"%4\", the keyboard is at %5")
                          .arg(digit)
                          .arg(col)
                          .arg(row)
                          .arg(was, keyboardName());
    }
    return typed;
}

}  // namespace

QString DescribeGridWayIn(GridWayIn way) {
    switch (way) {
        case GridWayIn::AsTheWindowOpens:
            return QStringLiteral("as the window opens");
        case GridWayIn::Tab:
            return QStringLiteral("Tab from the stop before");
        case GridWayIn::ShiftTab:
            return QStringLiteral("Shift+Tab from the stop after");
        case GridWayIn::CtrlTabOutAndBack:
            return QStringLiteral("out by Ctrl+Tab and back by Ctrl+Shift+Tab (Shift+Tab)");
        case GridWayIn::Click:
            return QStringLiteral("a click on the cursor's cell");
        case GridWayIn::BackFromABox:
            return QStringLiteral("back from a message box");
    }
    return QString();
}

QList<vcl::TStringGrid*> EntryGrids(QWidget* window) {
    QList<vcl::TStringGrid*> grids;
    for (vcl::TStringGrid* g : window->findChildren<vcl::TStringGrid*>())
        if (isEntryGrid(g, window)) grids.push_back(g);
    return grids;
}

QStringList EditableGridNames(QWidget* window) {
    QStringList names;
    for (const vcl::TStringGrid* g : window->findChildren<vcl::TStringGrid*>())
        if (g->window() == window && (g->hasOption(vcl::goEditing) || g->onSetEditText))
            names << OffenderControlName(g);
    return names;
}

QList<int> EntryGridsTakingTyping(QWidget* window, const RecordingSink& messages) {
    QList<int> taking;
    if (!showActive(*window)) return taking;
    const qsizetype count = EntryGrids(window).size();
    for (int i = 0; i < count; ++i) {
        const QList<vcl::TStringGrid*> grids = EntryGrids(window);
        if (i >= grids.size()) break;
        vcl::TStringGrid* grid = grids[i];
        // A field whose check keeps the keyboard from the grid says why, as a refusal does.
        const std::size_t saidBefore = messages.shown.size();
        const UnexpectedModal cameUp;
        if (!KeyboardIn(grid)) grid->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const DigitTyped typed = typeADigit(window, grid, messages, saidBefore, &cameUp);
        if (typed.fault.isEmpty()) taking.push_back(i);
    }
    return taking;
}

GridEntry CheckGridEntry(QWidget* window, int index, GridWayIn way, const RecordingSink& messages) {
    GridEntry out;
    const QString windowName = OffenderWindowName(window);
    const QList<vcl::TStringGrid*> grids = EntryGrids(window);
    if (index < 0 || index >= grids.size()) {
        out.offenders.push_back({windowName, QStringLiteral("grid %1").arg(index),
                                 QStringLiteral("no such entry grid in the window as it opened")});
        return out;
    }
    vcl::TStringGrid* grid = grids[index];
    out.grid = OffenderControlName(grid);
    const auto offend = [&](const QString& fault) {
        out.offenders.push_back(
            {windowName, out.grid, DescribeGridWayIn(way) + QStringLiteral(": ") + fault});
    };
    if (const testing::AssertionResult active = showActive(*window); !active) {
        offend(QString::fromUtf8(active.message()) + QStringLiteral(": no key reaches it"));
        return out;
    }
    const QList<QWidget*> chain = TabChain(window);
    const qsizetype stop = chain.indexOf(grid);
    QWidget* before =
        stop >= 0 && chain.size() > 1 ? chain[(stop + chain.size() - 1) % chain.size()] : nullptr;
    QWidget* after = stop >= 0 && chain.size() > 1 ? chain[(stop + 1) % chain.size()] : nullptr;
    const QString onlyStop = stop < 0 ? QStringLiteral("Tab never stops at the grid")
                                      : QStringLiteral("the grid is the window's only Tab stop");
    const auto tabFrom = [&](QWidget* from, bool backwards) {
        putKeyboardOn(from);
        if (backwards)
            KeyThroughTheWindow(window, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            KeyThroughTheWindow(window, Qt::Key_Tab);
        return KeyboardIn(grid);
    };
    const auto tabbedAstray = [&](QWidget* from, bool backwards) {
        offend(QStringLiteral("%1 from %2 takes the keyboard to %3")
                   .arg(backwards ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab"),
                        OffenderControlName(from), keyboardName()));
    };
    // Where the way starts in the grid: as the window opened, or Tab from the stop before.
    const auto inTheGrid = [&]() {
        if (KeyboardIn(grid)) return true;
        if (before && tabFrom(before, false)) return true;
        out.skipped = QStringLiteral("the keyboard cannot be brought into the grid to start from");
        return false;
    };
    const std::size_t saidBefore = messages.shown.size();
    // A window the way or the digit brings up (a picker, a question) is the window's answer; it is
    // noted and dismissed, as a user dismisses it, so that the check goes on.
    std::unique_ptr<UnexpectedModal> cameUp;
    switch (way) {
        case GridWayIn::AsTheWindowOpens:
            if (!KeyboardIn(grid)) {
                out.skipped =
                    QStringLiteral("the window opens with the keyboard at %1").arg(keyboardName());
                return out;
            }
            cameUp = std::make_unique<UnexpectedModal>();
            break;
        case GridWayIn::Tab:
        case GridWayIn::ShiftTab: {
            const bool backwards = way == GridWayIn::ShiftTab;
            QWidget* from = backwards ? after : before;
            if (!from) {
                out.skipped = onlyStop;
                return out;
            }
            cameUp = std::make_unique<UnexpectedModal>();
            if (!tabFrom(from, backwards) && !cameUp->seen()) {
                // A field's check that keeps the keyboard says why.
                if (messages.shown.size() > saidBefore)
                    out.said = QString::fromStdString(messages.shown.back().text).simplified();
                else
                    tabbedAstray(from, backwards);
                return out;
            }
            break;
        }
        case GridWayIn::CtrlTabOutAndBack: {
            if (!before) {
                out.skipped = onlyStop;
                return out;
            }
            if (!inTheGrid()) return out;
            cameUp = std::make_unique<UnexpectedModal>();
            // Ctrl+Tab leaves every grid, whether Tab moves between its cells or leaves it: a user
            // who meets grids of both kinds knows no other way out of them all.
            KeyThroughTheWindow(window, Qt::Key_Tab, Qt::ControlModifier);
            if (KeyboardIn(grid)) {
                offend(QStringLiteral("Ctrl+Tab does not take the keyboard out"));
                return out;
            }
            const QString outAt = keyboardName();
            KeyThroughTheWindow(window, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            if (!KeyboardIn(grid)) KeyThroughTheWindow(window, Qt::Key_Backtab, Qt::ShiftModifier);
            if (!KeyboardIn(grid) && !cameUp->seen()) {
                offend(QStringLiteral("neither Ctrl+Shift+Tab nor Shift+Tab from %1 brings the "
                                      "keyboard back; it is at %2")
                           .arg(outAt, keyboardName()));
                return out;
            }
            break;
        }
        case GridWayIn::Click: {
            if (before) putKeyboardOn(before);
            const QRect cell = grid->cellRect(grid->col(), grid->row());
            if (cell.isEmpty()) {
                out.skipped = QStringLiteral("the cursor's cell is not on screen");
                return out;
            }
            cameUp = std::make_unique<UnexpectedModal>();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QApplication::processEvents();
            break;
        }
        case GridWayIn::BackFromABox: {
            if (!inTheGrid()) return out;
            {
                RealBoxes box(false);
                messageSink().show(AppTitle, "请稍候", MsgButtons::Ok);
            }
            // As the window manager gives the keyboard back to the window behind a closed box.
            if (const testing::AssertionResult active = showActive(*window); !active) {
                offend(QString::fromUtf8(active.message()));
                return out;
            }
            if (!KeyboardIn(grid)) {
                offend(QStringLiteral("the keyboard comes back to %1").arg(keyboardName()));
                return out;
            }
            cameUp = std::make_unique<UnexpectedModal>();
            break;
        }
    }

    const DigitTyped typed = typeADigit(window, grid, messages, saidBefore, cameUp.get());
    out.said = typed.said;
    if (!typed.fault.isEmpty()) offend(typed.fault);
    return out;
}

WindowGridEntries CheckEveryGridOfAWindow(const OpenWindowAfresh& open,
                                          const std::vector<std::vector<UserStep>>& steps,
                                          const std::map<QString, QString>& takingNoTyping,
                                          const RecordingSink& messages) {
    WindowGridEntries out;
    QString windowName;
    const auto offend = [&](const QString& control, const QString& fault) {
        out.offenders.push_back({windowName, control, fault});
    };
    std::vector<std::vector<UserStep>> states = {{}};
    states.insert(states.end(), steps.begin(), steps.end());
    // Checked: entered every way in some state; typedInto: some way typed into its cell there;
    // offended: some way lost the digit, which is its offender already.
    QStringList grids, editable, checked, typedInto, offended;
    std::map<QString, QString> refusals;  // what the window said, for a grid no way typed into
    for (const std::vector<UserStep>& state : states) {
        const QString after =
            state.empty() ? QString() : QStringLiteral(" after ") + DescribeUserSteps(state);
        // The window opened afresh, the steps taken: Look runs only where they were.
        const auto lookAfterTheSteps = [&](const std::function<void(QWidget*)>& look) {
            return open([&](QWidget* w) {
                windowName = OffenderWindowName(w);
                if (const testing::AssertionResult taken = TakeUserSteps(w, state, messages);
                    !taken) {
                    offend(QStringLiteral("window"), QString::fromUtf8(taken.message()));
                    return;
                }
                look(w);
            });
        };
        QList<int> taking;
        QStringList names;
        const std::size_t offendersBefore = out.offenders.size();
        if (!lookAfterTheSteps([&](QWidget* w) {
                for (const vcl::TStringGrid* g : w->findChildren<vcl::TStringGrid*>())
                    if (!grids.contains(OffenderControlName(g))) grids << OffenderControlName(g);
                for (const QString& g : EditableGridNames(w))
                    if (!editable.contains(g)) editable << g;
                for (const vcl::TStringGrid* g : EntryGrids(w)) names << OffenderControlName(g);
                taking = EntryGridsTakingTyping(w, messages);
            }) ||
            out.offenders.size() > offendersBefore)
            continue;
        if (!state.empty() && taking.isEmpty())
            offend(QStringLiteral("window"), QStringLiteral("no grid takes typing") + after);
        out.grids += int(taking.size());
        for (const int g : taking) {
            if (!checked.contains(names.value(g))) checked << names.value(g);
            for (const GridWayIn way : kEveryGridWayIn) {
                GridEntry entry;
                if (!lookAfterTheSteps(
                        [&](QWidget* w) { entry = CheckGridEntry(w, g, way, messages); })) {
                    offend(QStringLiteral("window"),
                           QStringLiteral("closed before it could be entered"));
                    continue;
                }
                for (LayoutOffender& o : entry.offenders) {
                    o.fault += after;
                    out.offenders.push_back(o);
                }
                const bool typed =
                    entry.skipped.isEmpty() && entry.offenders.empty() && entry.said.isEmpty();
                if (typed) {
                    ++out.typedIn;
                    if (!typedInto.contains(entry.grid)) typedInto << entry.grid;
                }
                if (!entry.offenders.empty() && !offended.contains(entry.grid))
                    offended << entry.grid;
                if (!entry.said.isEmpty() && !refusals.count(entry.grid))
                    refusals[entry.grid] = entry.said;
                out.ways << entry.grid + after + QStringLiteral(", ") + DescribeGridWayIn(way) +
                                QStringLiteral(": ") +
                                (!entry.skipped.isEmpty()
                                     ? QStringLiteral("skipped, ") + entry.skipped
                                 : !entry.offenders.empty() ? QStringLiteral("OFFENDS")
                                 : !entry.said.isEmpty() ? QStringLiteral("refused, ") + entry.said
                                                         : QStringLiteral("typed in"));
            }
        }
    }
    for (const QString& grid : editable)
        if (!checked.contains(grid) && !takingNoTyping.count(grid))
            offend(grid, QStringLiteral("an editable grid that takes typing in no state checked: "
                                        "name the step that brings it about, or why there is "
                                        "none"));
    // A grid whose every way in was refused with a word (or had nothing to start from) takes no
    // typing, however politely: it is held to a reason as one never entered is. One whose digit
    // went nowhere on some way is named for that way already.
    for (const QString& grid : checked)
        if (!typedInto.contains(grid) && !offended.contains(grid) && !takingNoTyping.count(grid))
            offend(grid,
                   QStringLiteral("no way in types into its cell (%1): name why it takes no "
                                  "typing, or the step that brings it about")
                       .arg(refusals.count(grid) ? QStringLiteral("refused, ") + refusals.at(grid)
                                                 : QStringLiteral("every way skipped")));
    for (const auto& [grid, why] : takingNoTyping)
        if (!grids.isEmpty() && !grids.contains(grid))
            offend(grid, QStringLiteral("named as taking no typing, and no such grid"));
        else if (typedInto.contains(grid))
            offend(grid,
                   QStringLiteral("named as taking no typing (%1), yet it takes typing").arg(why));
    return out;
}
