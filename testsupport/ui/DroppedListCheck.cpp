#include "testsupport/ui/DroppedListCheck.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <set>
#include <utility>

#include "platform/vcl/StringGrid.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/ui/TabOrderCheck.h"
#include "testsupport/ui/UserInput.h"
#include "testsupport/ui/WindowSeen.h"

using namespace windowseen;

namespace {

// The lists a Tab round meets, in order: a list is met as the keyboard comes into it (its field or
// its dropped part, shown), a list laid over a cell again at each cell. Look is asked before the
// round's first press and after each press.
class ListsMet {
public:
    explicit ListsMet(QWidget* window) : window_(window) {}
    // The list the keyboard has just come to, or none.
    QComboBox* look() {
        ++looks_;
        QComboBox* list = listWithTheKeyboard(window_);
        if (list && !list->isVisible() && !list->view()->isVisible()) list = nullptr;
        QPoint cell(-1, -1);
        if (vcl::TStringGrid* grid = list ? gridUnder(list) : nullptr)
            cell = QPoint(grid->col(), grid->row());
        const bool anew = list && (list != last_ || cell != lastCell_);
        last_ = list;
        lastCell_ = cell;
        if (anew) ++met_;
        return anew ? list : nullptr;
    }
    int met() const { return met_; }
    // How the keyboard came to the list just met, as a report says it.
    QString reached() const {
        const int presses = looks_ - 1;
        QString how = presses == 0 ? QStringLiteral("where the keyboard is")
                                   : QStringLiteral("after %1 press%2 of Tab")
                                         .arg(presses)
                                         .arg(presses == 1 ? QString() : QStringLiteral("es"));
        if (vcl::TStringGrid* grid = last_ ? gridUnder(last_) : nullptr)
            how += QStringLiteral(", over %1 row %2 col %3")
                       .arg(OffenderControlName(grid))
                       .arg(lastCell_.y())
                       .arg(lastCell_.x());
        return how;
    }

private:
    QWidget* window_;
    QPointer<QComboBox> last_;
    QPoint lastCell_{-1, -1};
    int met_ = 0;
    int looks_ = 0;
};

// A list to check: its name, the state it was met in (the number of the steps) and where in the
// Tab round (the how-many-th list met), as the round reached it.
struct ListToCheck {
    QString name;
    std::size_t state = 0;
    int met = 0;
    QString reached;
};

// The three ways a list with nothing chosen is dropped and left.
enum class Leave { Enter, DownEnter, DownTab };

// Where the keyboard stood once Down, Enter had taken the first item (AfterChoice: the list
// itself, or where the window's choice put it) and once a Tab was pressed after that (AfterTab):
// where Down, Tab must leave it, the one or the other.
struct KeyboardAfterChoice {
    QString afterChoice;
    QString afterTab;
};

// One way on the list the keyboard has just come to, on the shown window: the faults, and what
// the way did for the reader (Did). The Down, Enter way notes where the keyboard went (Went), and
// the Down, Tab way, which comes after it, holds the list to it.
std::vector<LayoutOffender> dropAndLeave(QWidget* window, QComboBox* list, Leave way,
                                         const ListToCheck& what, const QString& after,
                                         const std::string& installRoot, QString& did,
                                         KeyboardAfterChoice& went) {
    std::vector<LayoutOffender> out;
    const QString windowName = OffenderWindowName(window);
    const QString listName = what.name;
    const auto offend = [&](const QString& control, const QString& fault) {
        out.push_back({windowName, control, fault});
    };
    const int first = firstChoosable(list);
    const QString firstItem = itemNamed(list, first);
    const WindowSeen seen = noteWindow(window);
    const std::set<QWidget*> shownBefore = windowsShown();
    const FilesSeen filesBefore = readInstallation(installRoot);
    QPointer<QComboBox> guard(list);
    std::vector<int> taken;
    QObject heard;
    QObject::connect(list, &QComboBox::activated, &heard, [&taken](int i) { taken.push_back(i); });
    QString droppedBy;
    const vcl::TStringGrid* grid = gridUnder(list);
    const bool overCell = grid != nullptr;
    const QString gridName = overCell ? OffenderControlName(grid) : QString();
    const QString leftBy = way == Leave::DownTab ? QStringLiteral("Tab") : QStringLiteral("Enter");
    int now = -1;
    QString tabbedTo;    // Down, Tab: where the keyboard went
    int afterDown = -1;  // Down, Tab: the list's item once a Down was pressed after it
    QStringList cameUp;
    QString boxSeen;
    std::vector<MessagesNoted::Said> said;
    {
        MessagesNoted noted(false);
        const UnexpectedModal box;
        if (list->view()->isVisible()) {
            droppedBy = QStringLiteral("dropped as the keyboard came");
        } else {
            const struct {
                Qt::KeyboardModifiers modifiers;
                Qt::Key key;
                const char* name;
            } drops[] = {{Qt::NoModifier, Qt::Key_F4, "by F4"},
                         {Qt::AltModifier, Qt::Key_Down, "by Alt+Down"}};
            for (const auto& d : drops) {
                keyWhereTheKeyboardIs(window, d.key, d.modifiers);
                if (guard && QTest::qWaitFor([&] { return guard->view()->isVisible(); }, 300)) {
                    droppedBy = QString::fromLatin1(d.name);
                    break;
                }
                cameUp << closeWindowsCameUpBackTo(window, shownBefore);
                if (!guard) break;
            }
        }
        if (!droppedBy.isEmpty() && guard) {
            // A user's keys come once the list is up and has them.
            QWidget* popup = guard->view()->window();
            if (!QTest::qWaitFor(
                    [popup] { return QGuiApplication::focusWindow() == popup->windowHandle(); },
                    1000))
                QApplication::processEvents();
            if (way != Leave::Enter) keyWhereTheKeyboardIs(window, Qt::Key_Down);
            keyWhereTheKeyboardIs(window, way == Leave::DownTab ? Qt::Key_Tab : Qt::Key_Return);
            settle(5);
            if (guard && guard->view()->isVisible()) {
                offend(listName,
                       QStringLiteral("dropped with nothing chosen (%1, %2), stays dropped at %3")
                           .arg(droppedBy, what.reached + after, leftBy));
                guard->hidePopup();
                settle(2);
            }
            now = !taken.empty() ? taken.front() : guard ? guard->currentIndex() : -1;
            if (way == Leave::DownEnter) {
                went.afterChoice = keyboardStopName();
                keyWhereTheKeyboardIs(window, Qt::Key_Tab);
                settle(5);
                went.afterTab = keyboardStopName();
            } else if (way == Leave::DownTab) {
                tabbedTo = keyboardStopName();
                // The next key is for where the keyboard went, not for the list.
                keyWhereTheKeyboardIs(window, Qt::Key_Down);
                settle(5);
                afterDown = guard ? guard->currentIndex() : -1;
            }
        }
        said = noted.said;
        if (box.seen()) boxSeen = boxName(box);
    }
    cameUp << closeWindowsCameUp(shownBefore);
    const QString reached = what.reached + after;
    if (droppedBy.isEmpty()) {
        did = QStringLiteral("neither F4 nor Alt+Down drops it");
        offend(listName, QStringLiteral("shows nothing chosen (%1), and neither F4 nor Alt+Down "
                                        "drops it")
                             .arg(reached));
        return out;
    }
    const QString keys =
        way == Leave::Enter ? QStringLiteral("Enter") : QStringLiteral("Down then ") + leftBy;
    const QString itemTaken = guard ? itemNamed(guard, now) : QStringLiteral("(the list is gone)");
    did = QStringLiteral("%1, %2: takes %3").arg(droppedBy, keys, itemTaken);
    const QString dropped = QStringLiteral("dropped with nothing chosen (%1, %2), %3 takes %4")
                                .arg(droppedBy, reached, keys, itemTaken);
    if (way == Leave::DownEnter) {
        if (now != first)
            offend(listName, dropped + QStringLiteral(", not the first item, %1").arg(firstItem));
        return out;
    }
    if (way == Leave::DownTab) {
        did += QStringLiteral(", the keyboard on ") + tabbedTo;
        if (now != first) {
            offend(listName, dropped + QStringLiteral(", not the first item, %1").arg(firstItem));
            return out;
        }
        // Where the window's choice put the keyboard, it stays; where the list kept it (or, over a
        // cell, gave it back to its grid as it closed), the Tab goes on as from the list's place.
        const bool kept =
            went.afterChoice == listName || (overCell && went.afterChoice == gridName);
        const QString expected = kept ? went.afterTab : went.afterChoice;
        if (!overCell && tabbedTo == listName)
            offend(listName, dropped + QStringLiteral(", and leaves the keyboard on the list"));
        else if (!expected.isEmpty() && tabbedTo != expected)
            offend(listName,
                   dropped + QStringLiteral(", and leaves the keyboard on %1, not on %2 where %3")
                                 .arg(tabbedTo, expected,
                                      kept ? QStringLiteral("Tab goes from the list once it is "
                                                            "chosen")
                                           : QStringLiteral("the window's choice puts it")));
        // Over a cell the next Down moves the grid's cursor, and the list to the next row's cell.
        if (!overCell && guard && afterDown != now)
            offend(listName, dropped + QStringLiteral("; the Down pressed after it then takes %1")
                                           .arg(itemNamed(guard, afterDown)));
        return out;
    }
    // Enter with nothing highlighted: nothing chosen, nothing else changed.
    std::vector<LayoutOffender> changes;
    for (LayoutOffender& o : changesSince(seen, windowName, QString(), {}, QStringLiteral("Tab")))
        if (o.control != listName) changes.push_back(std::move(o));
    QStringList effects;
    for (const LayoutOffender& o : changes) effects << o.control + QStringLiteral(": ") + o.fault;
    for (const MessagesNoted::Said& s : said)
        effects << (s.question ? QStringLiteral("asks ") : QStringLiteral("says ")) +
                       quoted(s.text);
    if (!boxSeen.isEmpty()) effects << boxSeen + QStringLiteral(" came up");
    for (const QString& w : cameUp) effects << w + QStringLiteral(" came up");
    for (const Write& w : writesBetween(filesBefore, readInstallation(installRoot)))
        effects << w.what + QStringLiteral(" written: ") + w.change;
    if (now >= 0) {
        // What the item taken brought with it is told as a count: the fault is the taking.
        offend(listName, dropped + (effects.isEmpty()
                                        ? QString()
                                        : QStringLiteral("; with it, %1 more change(s), such as %2")
                                              .arg(effects.size())
                                              .arg(effects.front())));
        return out;
    }
    const QString at = QStringLiteral(
                           " as %1 was dropped with nothing chosen (%2, %3) and left by "
                           "Enter")
                           .arg(listName, droppedBy, reached);
    for (const QString& e : effects) offend(listName, e + at);
    return out;
}

}  // namespace

WindowDrops CheckListsDroppedWithNothingChosen(const OpenWindowAfresh& open,
                                               const std::vector<std::vector<UserStep>>& steps,
                                               const std::string& installRoot,
                                               const RecordingSink& messages) {
    WindowDrops out;
    QString windowName = QStringLiteral("window");
    const auto offend = [&](const QString& control, const QString& fault) {
        out.offenders.push_back({windowName, control, fault});
    };
    std::vector<std::vector<UserStep>> states = {{}};
    states.insert(states.end(), steps.begin(), steps.end());
    const auto afterState = [&](std::size_t state) {
        return states[state].empty() ? QString()
                                     : QStringLiteral(" after ") + DescribeUserSteps(states[state]);
    };
    // The window opened afresh in State, the user's steps taken, shown and active; Look runs on it
    // and it is closed by its title bar (what closing does is the walk check's).
    const auto inState = [&](std::size_t state, const std::function<void(QWidget*)>& look) {
        const bool shown = open([&](QWidget* window) {
            windowName = OffenderWindowName(window);
            if (!states[state].empty())
                if (const testing::AssertionResult taken =
                        TakeUserSteps(window, states[state], messages);
                    !taken) {
                    // Not a state of this window in the installation it works in (no set chosen
                    // greys out what the steps press): nothing of the lists'.
                    const QString note = QStringLiteral("no lists met%1: %2")
                                             .arg(afterState(state))
                                             .arg(QString::fromUtf8(taken.message()));
                    if (!out.lists.contains(note)) out.lists << note;
                    return;
                }
            if (const testing::AssertionResult active = showActive(*window); !active) {
                offend(QStringLiteral("window"),
                       QString::fromUtf8(active.message()) + QStringLiteral(": no key reaches it"));
                return;
            }
            if (TabChain(window).isEmpty()) return;
            look(window);
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            closeByTitleBar(window, QString());
        });
        if (!shown)
            offend(QStringLiteral("window"),
                   QStringLiteral("closed before its lists could be dropped") + afterState(state));
    };

    // The lists showing nothing chosen that a Tab round meets in each state, each once.
    std::vector<ListToCheck> lists;
    std::set<QString> known;
    for (std::size_t state = 0; state < states.size(); ++state)
        inState(state, [&](QWidget* window) {
            // A window with no list has none to meet.
            if (window->findChildren<QComboBox*>().isEmpty()) return;
            ListsMet met(window);
            WalkByTab(window, false, GridsWalked::ThroughTheirCells, [&] {
                QComboBox* list = met.look();
                if (!list || list->currentIndex() != -1 || firstChoosable(list) < 0) return false;
                const QString name = OffenderControlName(list);
                if (known.insert(name).second)
                    lists.push_back({name, state, met.met(), met.reached()});
                return false;
            });
        });

    for (const ListToCheck& list : lists) {
        QStringList did;
        KeyboardAfterChoice went;
        for (const Leave way : {Leave::Enter, Leave::DownEnter, Leave::DownTab}) {
            // A list the keys do not drop is told once.
            if (!did.isEmpty() && did.back().startsWith(QStringLiteral("neither"))) break;
            inState(list.state, [&](QWidget* window) {
                ListsMet met(window);
                QPointer<QComboBox> found;
                WalkByTab(window, false, GridsWalked::ThroughTheirCells, [&] {
                    QComboBox* l = met.look();
                    if (l && met.met() == list.met) found = l;
                    return found != nullptr;
                });
                const QString after = afterState(list.state);
                if (!found || OffenderControlName(found) != list.name ||
                    found->currentIndex() != -1) {
                    offend(list.name, QStringLiteral("met with nothing chosen %1, but not so again "
                                                     "on the window made alike")
                                          .arg(list.reached + after));
                    return;
                }
                QString what;
                for (LayoutOffender& o :
                     dropAndLeave(window, found, way, list, after, installRoot, what, went))
                    out.offenders.push_back(std::move(o));
                did << what;
            });
        }
        out.lists << QStringLiteral("%1 (%2%3): %4")
                         .arg(list.name, list.reached, afterState(list.state),
                              did.join(QStringLiteral("; ")));
    }
    return out;
}
