#include "testsupport/ui/WalkCheck.h"

#include <QtCore/QPointer>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>

#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/ui/TabOrderCheck.h"
#include "testsupport/ui/UserInput.h"
#include "testsupport/ui/WindowSeen.h"

using namespace windowseen;

namespace {

// A round's stops as a reader follows them: each control, and in a grid walked through its cells
// the lists passed there and whether the cap left it.
QString describeRound(const TabWalk& walk) {
    QStringList stops;
    for (QWidget* w : walk.stops) {
        QString stop = w ? OffenderControlName(w) : QStringLiteral("nothing");
        QStringList notes;
        for (const ListPassed& l : walk.listsPassed)
            if (l.grid == stop)
                notes << QStringLiteral("%1 passed at row %2 col %3")
                             .arg(l.list)
                             .arg(l.row)
                             .arg(l.col);
        if (walk.gridsCapped.contains(stop)) notes << QStringLiteral("left at the cap");
        if (!notes.isEmpty())
            stop += QStringLiteral(" (") + notes.join(QStringLiteral("; ")) + QLatin1Char(')');
        stops << stop;
    }
    return stops.join(QStringLiteral(" → "));
}

// ----- Where a list laid over a cell shows ----------------------------------------------------

// A few pixels either way are a frame's, not a place.
constexpr int kPlaceSlack = 2;

QString rectText(const QRect& r) {
    return QStringLiteral("%1×%2 at (%3,%4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Where a list laid over a grid's cell shows (itself or its dropped part), against the cell it
// stands for: the cell the grid's cursor is on while the list has the keyboard. The list must lie
// within that cell's rectangle on the grid's viewport (wider than the cell only to its right, as
// a list laid with its own width stands), also while only its dropped part shows, and its dropped
// part must hang from the list as the toolkit drops it (its left edge at the list's, pushed in
// from the screen's edge; below the list, above it, or over it). What is off, or empty where it
// lies there or does not show.
QString offItsCell(QComboBox* list, vcl::TStringGrid* grid) {
    const bool shown = list->isVisible();
    const bool dropped = list->view()->isVisible();
    if (!shown && !dropped) return QString();
    const QRect cell = grid->cellRect(grid->col(), grid->row());
    const QString cellName = QStringLiteral("row %1 col %2").arg(grid->row()).arg(grid->col());
    const QString how = shown ? QStringLiteral("shown") : QStringLiteral("dropped, itself hidden,");
    if (cell.isEmpty())
        return QStringLiteral("%1 while its cell, %2, is out of sight").arg(how, cellName);
    const QRect placed = list->geometry();
    const QRect slack = cell.adjusted(-kPlaceSlack, -kPlaceSlack, kPlaceSlack, kPlaceSlack);
    if (!slack.contains(QRect(placed.topLeft(),
                              QSize(std::min(placed.width(), cell.width()), placed.height()))))
        return QStringLiteral("%1 %2 in the grid, off its cell %3 (%4)")
            .arg(how, rectText(placed), cellName, rectText(cell));
    if (!dropped) return QString();
    QWidget* part = list->view()->window();
    const QRect popup = part->geometry();
    const QRect onScreen(list->mapToGlobal(QPoint(0, 0)), placed.size());
    const QRect screen = part->screen() ? part->screen()->geometry() : QRect();
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2 * kPlaceSlack; };
    const bool left = near(popup.left(), onScreen.left()) || near(popup.right(), screen.right());
    const bool hangs = near(popup.top(), onScreen.bottom() + 1) ||
                       near(popup.bottom() + 1, onScreen.top()) ||
                       (popup.top() <= onScreen.bottom() && popup.bottom() >= onScreen.top());
    if (left && hangs) return QString();
    return QStringLiteral("dropped %1 on the screen, away from its cell %2 (%3)")
        .arg(rectText(popup), cellName, rectText(onScreen));
}

// Each list laid over a cell found off its cell as a round goes, told once a round.
class ListPlaces {
public:
    explicit ListPlaces(QWidget* window) : window_(window) {}
    void look() {
        QComboBox* list = listWithTheKeyboard(window_);
        vcl::TStringGrid* grid = list ? gridUnder(list) : nullptr;
        if (!grid || told_.count(OffenderControlName(list))) return;
        if (const QString fault = offItsCell(list, grid); !fault.isEmpty()) {
            told_.insert(OffenderControlName(list));
            faults.push_back({OffenderControlName(list), fault});
        }
    }
    std::vector<std::pair<QString, QString>> faults;  // the list, where it showed

private:
    QWidget* window_;
    std::set<QString> told_;
};

// ----- The rounds -----------------------------------------------------------------------------

// What a round's walk did: where it went (Walk), the keys it pressed when they are not Tab's
// alone, and the keys after which the window first showed a change.
struct Walked {
    TabWalk walk;
    QString keys;
    QString firstSeen;
};

// A round's way of walking the shown, active window: Look is asked after each press, Changed
// tells whether the window shows anything other than it did as the round began.
using Walker = std::function<Walked(QWidget* window, const std::function<void()>& look,
                                    const std::function<bool()>& changed)>;

Walker byTab(WalkRound round) {
    return
        [round](QWidget* window, const std::function<void()>& look, const std::function<bool()>&) {
            Walked walked;
            walked.walk = WalkByTab(window, round == WalkRound::ShiftTab,
                                    GridsWalked::ThroughTheirCells, [&look] {
                                        look();
                                        return false;
                                    });
            return walked;
        };
}

struct GridKey {
    Qt::Key key;
    const char* name;
};
// The cursor to the row's end and back to its start (where the grid, scrolled sideways, scrolls
// back as the cursor comes), a row down and up, a page down and up, a cell right and left.
constexpr GridKey kGridKeys[] = {
    {Qt::Key_End, "End"},     {Qt::Key_Home, "Home"},          {Qt::Key_Down, "Down"},
    {Qt::Key_Up, "Up"},       {Qt::Key_PageDown, "Page Down"}, {Qt::Key_PageUp, "Page Up"},
    {Qt::Key_Right, "Right"}, {Qt::Key_Left, "Left"},
};

// The stop the keyboard is at: a list (dropped or not) counts as the control it stands in.
QWidget* keyboardStop(QWidget* window) {
    if (QComboBox* list = listWithTheKeyboard(window)) return StopHolding(list);
    QWidget* f = QApplication::focusWidget();
    return f && f->window() == window ? StopHolding(f) : nullptr;
}

// A walk of the grid named Grid by its keys: a Tab round from where the keyboard is (through the
// cells of the grids before it) until it comes into the grid, then each of kGridKeys pressed where
// the keyboard is, and out by Ctrl+Tab, as the cap leaves a grid (where it does not take the
// keyboard out, the walk stops there). A list laid over a cell that shows there and has the
// keyboard takes the arrows as its own choice, not the grid's: it is passed first by Tab, as a Tab
// round passes it. A list that does not show over its cell is no list of the cell to the user, and
// gets the keys the user meant for the grid. The walk ends where a key takes the keyboard out of
// the grid.
Walker byGridKeys(const QString& gridName) {
    return [gridName](QWidget* window, const std::function<void()>& look,
                      const std::function<bool()>& changed) {
        Walked walked;
        TabWalk& walk = walked.walk;
        const auto inGrid = [&] {
            QWidget* stop = keyboardStop(window);
            return stop && OffenderControlName(stop) == gridName;
        };
        // Where the keyboard is in the grid already (a list a step dropped over a cell holds it),
        // the walk begins there.
        int looks = 0;
        look();
        if (inGrid()) {
            walk.stops = {keyboardStop(window)};
            walk.looked = true;
        } else {
            walk = WalkByTab(window, false, GridsWalked::ThroughTheirCells, [&] {
                ++looks;
                look();
                return inGrid();
            });
        }
        if (!walk.looked) {
            walk.stuck = QStringLiteral("Tab from where the keyboard is never brings it into %1")
                             .arg(gridName);
            return walked;
        }
        auto* grid = qobject_cast<vcl::TStringGrid*>(keyboardStop(window));
        if (!grid) {
            walk.stuck = QStringLiteral("%1 is no grid").arg(gridName);
            return walked;
        }
        if (looks > 1 && changed())
            walked.firstSeen = QStringLiteral("the Tab that brought the keyboard in");
        walk.stops = {grid};
        QStringList pressed;
        auto noteChange = [&] {
            if (walked.firstSeen.isEmpty() && changed())
                walked.firstSeen = pressed.join(QStringLiteral(", "));
        };
        auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& name) {
            keyWhereTheKeyboardIs(window, key, modifiers);
            pressed << name;
            look();
            noteChange();
        };
        auto passLists = [&] {
            for (int i = 0; i < 4; ++i) {
                QComboBox* list = listWithTheKeyboard(window);
                if (!list || gridUnder(list) != grid ||
                    !(list->isVisible() || list->view()->isVisible()) ||
                    !offItsCell(list, grid).isEmpty())
                    return;
                walk.listsPassed.push_back(
                    {OffenderControlName(list), gridName, grid->col(), grid->row()});
                press(Qt::Key_Tab, {}, QStringLiteral("Tab"));
            }
        };
        const std::set<QWidget*> shownBefore = windowsShown();
        // The walk ends where a key takes the keyboard out of the grid (a Tab passing a list from
        // its last cell, an arrow a window sends on to a field beside the grid).
        const auto passedOut = [&] {
            QWidget* now = keyboardStop(window);
            if (now == grid) return false;
            walk.stops.push_back(now);
            walked.keys = pressed.join(QStringLiteral(", "));
            return true;
        };
        for (const GridKey& k : kGridKeys) {
            passLists();
            if (passedOut()) return walked;
            press(k.key, {}, QString::fromLatin1(k.name));
            // A list dropped other than over a cell of the grid, or a window, came up in the way.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                QComboBox* list = listWithTheKeyboard(window);
                if (!list || gridUnder(list) != grid) {
                    walk.cameUp << OffenderWindowName(popup);
                    popup->close();
                    settle(2);
                }
            }
            walk.cameUp << closeWindowsCameUpBackTo(window, shownBefore);
            if (passedOut()) return walked;
        }
        passLists();
        if (passedOut()) return walked;
        press(Qt::Key_Tab, Qt::ControlModifier, QStringLiteral("Ctrl+Tab"));
        QWidget* now = keyboardStop(window);
        if (now) walk.stops.push_back(now);
        walked.keys = pressed.join(QStringLiteral(", "));
        // Ctrl+Tab is the way out of every grid, also of one that leaves Tab to the window; where
        // the window has another stop, a grid it leaves the keyboard in holds its user there.
        if (now == grid && TabChain(window).size() > 1)
            walk.stuck = QStringLiteral("Ctrl+Tab leaves the keyboard in %1").arg(gridName);
        return walked;
    };
}

// One round on the shown, active window: what changed, what was said and what came up (How names
// the round in each fault, PassKey the key that passes a list dropped over a cell); Described gets
// where it went, GridsMet the grids it reached. The checks of the fields Lifted names are lifted
// first (an earlier round on a window made alike found them refusing what it opened with), and
// those the round lifts are added to it.
std::vector<LayoutOffender> walkRound(QWidget* window, const Walker& walker, const QString& how,
                                      const QString& passKey, QString& described,
                                      QStringList& lifted, QStringList& gridsMet) {
    std::vector<LayoutOffender> out;
    const QString windowName = OffenderWindowName(window);
    const auto offend = [&](const QString& control, const QString& fault) {
        out.push_back({windowName, control, fault});
    };
    const WindowSeen seen = noteWindow(window);
    const std::set<QWidget*> shownBefore = windowsShown();
    // A window with no stop has nothing to walk.
    if (TabChain(window).isEmpty()) {
        described = QStringLiteral("no stop");
        return out;
    }
    for (const QString& name : lifted)
        if (auto* field = window->findChild<QWidget*>(name)) vcl::setExitCheck(field, {});
    Walked walked;
    QString boxSeen;
    std::vector<MessagesNoted::Said> said;
    ListPlaces places(window);
    {
        MessagesNoted noted(false);
        const UnexpectedModal box;
        walked = walker(
            window, [&places] { places.look(); },
            [&] { return !changesSince(seen, windowName, QString(), {}, passKey).empty(); });
        for (QWidget* w : walked.walk.stops)
            if (qobject_cast<vcl::TStringGrid*>(w) && !gridsMet.contains(OffenderControlName(w)))
                gridsMet << OffenderControlName(w);
        // A list left dropped where the round came round closes unchosen.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            settle(2);
        }
        said = noted.said;
        if (box.seen()) boxSeen = boxName(box);
    }
    const TabWalk& walk = walked.walk;
    for (const QString& passed : walk.passedOver)
        if (const QString name = passed.section(QStringLiteral(" ("), 0, 0); !lifted.contains(name))
            lifted << name;
    described = describeRound(walk);
    if (!walked.keys.isEmpty()) described += QStringLiteral(" — keys: ") + walked.keys;
    if (!walk.passedOver.isEmpty())
        described +=
            QStringLiteral(" — checks lifted: ") + walk.passedOver.join(QStringLiteral(", "));
    if (!walk.stuck.isEmpty()) described += QStringLiteral(" — stopped: ") + walk.stuck;
    const QString during = QStringLiteral(" during ") + how;
    out = changesSince(seen, windowName, during, walk.listsPassed, passKey);
    if (!walked.firstSeen.isEmpty())
        for (LayoutOffender& o : out)
            o.fault += QStringLiteral(", first seen after ") + walked.firstSeen;
    for (const auto& [list, fault] : places.faults) offend(list, fault + during);
    // What a field's check said of the value the window opened with (one its caller fills in) is
    // no doing of the walk's: the walk lifted that check, as WalkByTab lifts it. A message said
    // alike at each of several keys is told once, with how many times.
    std::vector<std::pair<QString, QString>> told;  // where, what
    std::vector<int> times;
    for (const MessagesNoted::Said& s : said) {
        if (walk.refusals.contains(s.text)) continue;
        const QString what =
            (s.question ? QStringLiteral("asks ") : QStringLiteral("says ")) + quoted(s.text) +
            (s.keyboardNow == s.pressedAt
                 ? QStringLiteral(" at a key pressed there")
                 : QStringLiteral(" as a key pressed there takes the keyboard to ") +
                       s.keyboardNow);
        const auto same = std::find(told.begin(), told.end(), std::make_pair(s.pressedAt, what));
        if (same != told.end()) {
            ++times[std::size_t(same - told.begin())];
            continue;
        }
        told.emplace_back(s.pressedAt, what);
        times.push_back(1);
    }
    for (std::size_t i = 0; i < told.size(); ++i)
        offend(told[i].first,
               told[i].second +
                   (times[i] > 1 ? QStringLiteral(" (%1 times)").arg(times[i]) : QString()) +
                   during);
    if (!boxSeen.isEmpty())
        offend(QStringLiteral("window"), boxSeen + QStringLiteral(" came up") + during);
    QStringList cameUp = walk.cameUp;
    cameUp << closeWindowsCameUp(shownBefore);
    for (const QString& w : cameUp)
        offend(QStringLiteral("window"), w + QStringLiteral(" came up") + during);
    if (!walk.stuck.isEmpty())
        offend(walk.stops.isEmpty() || !walk.stops.back() ? QStringLiteral("window")
                                                          : OffenderControlName(walk.stops.back()),
               how + QStringLiteral(" stopped: ") + walk.stuck);
    return out;
}

}  // namespace

QString DescribeWalkRound(WalkRound round) {
    return round == WalkRound::Tab ? QStringLiteral("a Tab round")
                                   : QStringLiteral("a Shift+Tab round");
}

QString DescribeGridKeysWalk(const QString& grid) {
    return QStringLiteral("a walk of %1 by arrows, Home, End, Page Up and Page Down").arg(grid);
}

WindowWalks CheckWalksOfAWindow(const OpenWindowAfresh& open,
                                const std::vector<std::vector<UserStep>>& steps,
                                const std::vector<WrittenOnClose>& writes,
                                const std::string& installRoot, const RecordingSink& messages) {
    WindowWalks out;
    QString windowName = QStringLiteral("window");
    std::set<QString> writtenAsNamed;
    const auto offend = [&](const QString& control, const QString& fault) {
        out.offenders.push_back({windowName, control, fault});
    };
    std::vector<std::vector<UserStep>> states = {{}};
    states.insert(states.end(), steps.begin(), steps.end());
    for (const std::vector<UserStep>& state : states) {
        const QString after =
            state.empty() ? QString() : QStringLiteral(" after ") + DescribeUserSteps(state);
        QStringList lifted;
        QStringList gridsMet;
        // One round on the window opened afresh (one walk spoils the next), closed after it.
        const auto round = [&](const QString& how, const QString& passKey, const Walker& walker) {
            const QString closing = QStringLiteral("closing it after ") + how;
            FilesSeen walked;
            bool closed = false;
            const bool shown = open([&](QWidget* window) {
                windowName = OffenderWindowName(window);
                if (!state.empty())
                    if (const testing::AssertionResult taken =
                            TakeUserSteps(window, state, messages);
                        !taken) {
                        offend(QStringLiteral("window"), QString::fromUtf8(taken.message()));
                        return;
                    }
                if (const testing::AssertionResult active = showActive(*window); !active) {
                    offend(QStringLiteral("window"), QString::fromUtf8(active.message()) +
                                                         QStringLiteral(": no key reaches it"));
                    return;
                }
                const FilesSeen before = readInstallation(installRoot);
                QString described;
                for (LayoutOffender& o :
                     walkRound(window, walker, how, passKey, described, lifted, gridsMet))
                    out.offenders.push_back(std::move(o));
                out.rounds << how + QStringLiteral(": ") + described;
                walked = readInstallation(installRoot);
                for (const Write& w : writesBetween(before, walked))
                    offend(w.what, how + QStringLiteral(" writes: ") + w.change);
                for (LayoutOffender& o : closeByTitleBar(window, closing))
                    out.offenders.push_back(std::move(o));
                closed = true;
            });
            if (!shown) {
                offend(QStringLiteral("window"),
                       QStringLiteral("closed before it could be walked") + after);
                return;
            }
            if (!closed) return;
            // Written once the window is closed and freed.
            settle(5);
            for (const Write& w : writesBetween(walked, readInstallation(installRoot))) {
                const auto named =
                    std::find_if(writes.begin(), writes.end(),
                                 [&](const WrittenOnClose& n) { return n.what == w.what; });
                if (named != writes.end())
                    writtenAsNamed.insert(w.what);
                else
                    offend(w.what, closing + QStringLiteral(" writes: ") + w.change);
            }
        };
        for (const WalkRound r : kEveryWalkRound)
            round(DescribeWalkRound(r) + after,
                  r == WalkRound::Tab ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"),
                  byTab(r));
        // Each grid the rounds reached, walked by its keys from where Tab brings the keyboard in.
        for (const QString& grid : QStringList(gridsMet))
            round(DescribeGridKeysWalk(grid) + after, QStringLiteral("Tab"), byGridKeys(grid));
    }
    for (const WrittenOnClose& w : writes)
        if (!writtenAsNamed.count(w.what))
            offend(w.what, QStringLiteral("named as written on closing (%1), yet no close wrote it")
                               .arg(w.why));
    return out;
}
