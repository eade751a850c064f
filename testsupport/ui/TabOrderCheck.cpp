#include "testsupport/ui/TabOrderCheck.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <utility>

#include "platform/base/MessageSink.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TabOrder.h"

namespace {

// The radio buttons Tab treats as one stop with Button: its exclusive group.
QList<QWidget*> radioGroupOf(QRadioButton* button) {
    QList<QWidget*> members;
    if (QButtonGroup* group = button->group(); group && group->exclusive()) {
        for (QAbstractButton* b : group->buttons()) members.push_back(b);
    } else if (button->autoExclusive() && button->parentWidget()) {
        for (auto* r : button->parentWidget()->findChildren<QRadioButton*>(
                 QString(), Qt::FindDirectChildrenOnly))
            if (r->autoExclusive()) members.push_back(r);
    }
    if (members.isEmpty()) members.push_back(button);
    return members;
}

bool takesTab(const QWidget* w, const QWidget* window) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
           w->isVisibleTo(window) && w->isEnabled();
}

// B lies wholly above A in a column they share, or wholly left of A in a row they share: a reader
// meets B first. A few pixels of overlap are a tight layout's, not a place.
bool readsBefore(const QRect& b, const QRect& a) {
    const int slack = 2, shared = 4;
    const int columnShared = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const int rowShared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    if (columnShared >= shared && b.bottom() <= a.top() + slack) return true;
    if (rowShared >= shared && b.right() <= a.left() + slack) return true;
    return false;
}

// The widgets from the window's child down to W.
QList<QWidget*> pathFromWindow(QWidget* w, const QWidget* window) {
    QList<QWidget*> path;
    for (; w && w != window; w = w->parentWidget()) path.prepend(w);
    return path;
}

// Where in the chain Tab stops at what a name stands for: the control, or those of the panel or
// group it names.
QList<qsizetype> stopsNamed(const QWidget* window, const QList<QWidget*>& chain,
                            const QString& name) {
    QList<qsizetype> at;
    if (auto* named = window->findChild<QWidget*>(name))
        for (qsizetype i = 0; i < chain.size(); ++i)
            if (chain[i] == named || named->isAncestorOf(chain[i])) at.push_back(i);
    return at;
}

}  // namespace

QList<QWidget*> TabChain(QWidget* window) {
    QList<QWidget*> chain;
    QSet<QWidget*> grouped;
    int guard = 0;
    for (QWidget* w = window->nextInFocusChain(); w && w != window && guard < 100000;
         w = w->nextInFocusChain(), ++guard) {
        if (w->window() != window || !takesTab(w, window) || grouped.contains(w)) continue;
        // A part of a control (a grid's cell editor) is that control's stop.
        if (QWidget* holder = StopHolding(w); holder != w && takesTab(holder, window)) continue;
        if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            const QList<QWidget*> members = radioGroupOf(radio);
            for (QWidget* m : members) grouped.insert(m);
            // Tab stops at the chosen one of the group, or at the first it meets.
            for (QWidget* m : members)
                if (static_cast<QAbstractButton*>(m)->isChecked() && takesTab(m, window)) w = m;
        }
        chain.push_back(w);
    }
    return chain;
}

std::vector<LayoutOffender> CheckTabOrder(QWidget* window,
                                          const std::vector<TabException>& exceptions,
                                          const QStringList& jobs) {
    std::vector<LayoutOffender> out;
    const QString windowName = OffenderWindowName(window);
    QList<QWidget*> chain = TabChain(window);
    // A page control's tabs that the ring reaches last, just before their page, where the window
    // opens, are read where they stand: above the page.
    if (chain.size() > 1 && qobject_cast<QTabBar*>(chain.back()) &&
        qobject_cast<QTabWidget*>(chain.back()->parentWidget()))
        chain.prepend(chain.takeLast());
    auto block = [&](const QString& name) { return stopsNamed(window, chain, name); };
    auto at = [&chain](qsizetype i) {
        return i >= 0 && i < chain.size() ? OffenderControlName(chain[i])
                                          : QStringLiteral("nothing");
    };
    auto together = [](const QList<qsizetype>& b) { return b.back() - b.front() + 1 == b.size(); };

    QSet<QWidget*> exempt;
    for (const TabException& e : exceptions) {
        const QList<qsizetype> control = block(e.control);
        if (!window->findChild<QWidget*>(e.control)) {
            out.push_back({windowName, e.control,
                           QStringLiteral("named as an exception, but the window has none")});
            continue;
        }
        if (control.isEmpty() != !e.hiddenHere.isEmpty())
            out.push_back(
                {windowName, e.control,
                 control.isEmpty()
                     ? QStringLiteral("named as an exception, but Tab does not stop at it as the "
                                      "window opens: nothing holds it")
                     : QStringLiteral("named as hidden here (%1), but Tab stops at it")
                           .arg(e.hiddenHere)});
        if (control.isEmpty()) continue;
        for (qsizetype i : control) exempt.insert(chain[i]);
        if (!together(control))
            out.push_back(
                {windowName, e.control, QStringLiteral("its controls are not walked together")});
        if (e.anchor.isEmpty()) {
            if (control.front() != 0)
                out.push_back({windowName, e.control,
                               QStringLiteral("should lead the Tab order; %1 leads").arg(at(0))});
            continue;
        }
        // A hidden anchor stands for the one it follows.
        QString anchorName = e.anchor;
        QList<qsizetype> anchor = block(anchorName);
        for (int hops = 0; anchor.isEmpty() && hops < 64; ++hops) {
            const auto before =
                std::find_if(exceptions.begin(), exceptions.end(), [&](const TabException& x) {
                    return x.control == anchorName && !x.hiddenHere.isEmpty();
                });
            if (before == exceptions.end()) break;
            anchorName = before->anchor;
            if (anchorName.isEmpty()) break;
            anchor = block(anchorName);
        }
        if (anchor.isEmpty()) {
            out.push_back({windowName, e.anchor,
                           window->findChild<QWidget*>(e.anchor)
                               ? QStringLiteral("named as an anchor, but Tab does not stop at it "
                                                "as the window opens: nothing holds what follows")
                               : QStringLiteral("named as an anchor, but the window has none")});
        } else if (anchor.back() + 1 != control.front()) {
            out.push_back({windowName, e.control,
                           QStringLiteral("should follow %1; follows %2")
                               .arg(anchorName, at(control.front() - 1))});
        }
    }

    // A list clicked to show what it is for stays where it reads.
    for (const QString& job : jobs)
        for (qsizetype i : block(job))
            if (qobject_cast<QAbstractButton*>(chain[i])) exempt.insert(chain[i]);

    QList<QWidget*> rest;
    for (QWidget* w : chain)
        if (!exempt.contains(w)) rest.push_back(w);

    // Each control against those reached before it.
    for (qsizetype j = 0; j < rest.size(); ++j) {
        const QList<QWidget*> pb = pathFromWindow(rest[j], window);
        QStringList readLater;
        for (qsizetype i = 0; i < j; ++i) {
            const QList<QWidget*> pa = pathFromWindow(rest[i], window);
            qsizetype k = 0;
            while (k < pa.size() && k < pb.size() && pa[k] == pb[k]) ++k;
            if (k >= pa.size() || k >= pb.size()) continue;  // one holds the other
            if (readsBefore(pb[k]->geometry(), pa[k]->geometry()))
                readLater << OffenderControlName(rest[i]);
        }
        if (!readLater.isEmpty())
            out.push_back({windowName, OffenderControlName(rest[j]),
                           QStringLiteral("Tab reaches it after %1, which it reads before")
                               .arg(readLater.join(QStringLiteral(", ")))});
    }

    // A panel's controls together.
    QHash<QWidget*, QList<qsizetype>> stopsOf;
    QList<QWidget*> panels;
    for (qsizetype i = 0; i < rest.size(); ++i)
        for (QWidget* p = rest[i]->parentWidget(); p && p != window; p = p->parentWidget()) {
            if (!stopsOf.contains(p)) panels.push_back(p);
            stopsOf[p].push_back(i);
        }
    for (QWidget* p : panels) {
        const QList<qsizetype>& at = stopsOf[p];
        if (at.back() - at.front() + 1 == at.size()) continue;
        QStringList between;
        for (qsizetype i = at.front(); i < at.back(); ++i)
            if (!at.contains(i)) between << OffenderControlName(rest[i]);
        out.push_back({windowName, OffenderControlName(p),
                       QStringLiteral("its controls are not walked together: %1 come between")
                           .arg(between.join(QStringLiteral(", ")))});
    }
    return out;
}

QString DescribeTabChain(const QList<QWidget*>& chain) {
    QStringList names;
    for (const QWidget* w : chain) names << OffenderControlName(w);
    return names.join(QStringLiteral(" → "));
}

namespace {

// Two places of the keyboard that are one stop: the same control, or two items of one radio group.
bool sameStop(QWidget* a, QWidget* b) {
    if (a == b) return true;
    auto* radio = qobject_cast<QRadioButton*>(a);
    return radio && qobject_cast<QRadioButton*>(b) && radioGroupOf(radio).contains(b);
}

qsizetype indexOfStop(const QList<QWidget*>& stops, QWidget* w) {
    for (qsizetype i = 0; i < stops.size(); ++i)
        if (sameStop(stops[i], w)) return i;
    return -1;
}

QString nameOrNothing(const QWidget* w) {
    return w ? OffenderControlName(w) : QStringLiteral("nothing");
}

// The list of the window dropped now over a cell of one of its grids, or none.
QComboBox* listDroppedOverACell(const QWidget* window) {
    QWidget* popup = QApplication::activePopupWidget();
    auto* list = popup ? qobject_cast<QComboBox*>(popup->parentWidget()) : nullptr;
    if (!list || list->window() != window) return nullptr;
    return qobject_cast<vcl::TStringGrid*>(StopHolding(list)) ? list : nullptr;
}

// Whether the keyboard at Control is in a list (or the field of one).
bool inAList(const QWidget* control) {
    for (const QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QComboBox*>(w)) return true;
    return false;
}

// The cell a list laid over a grid stands on, as (column, row); (-1, -1) when none.
QPoint cellUnder(const QComboBox* list) {
    auto* grid = qobject_cast<vcl::TStringGrid*>(StopHolding(const_cast<QComboBox*>(list)));
    int col = -1, row = -1;
    if (!grid || !grid->mouseToCell(list->geometry().topLeft() + QPoint(2, 2), col, row))
        return {-1, -1};
    return {col, row};
}

// The presses of Tab a walk spends in a grid that keeps Tab: the cells of the rows it shows, every
// column of each (Tab passes a row whole), one row's at least.
int cellPressesAllowed(const vcl::TStringGrid* grid) {
    int cols = 0, rows = 0;
    for (int c = grid->fixedCols(); c < grid->colCount(); ++c) cols += grid->isColVisible(c);
    for (int r = grid->fixedRows(); r < grid->rowCount(); ++r) rows += grid->isRowVisible(r);
    rows = std::clamp(rows, 1, std::max(1, grid->visibleRowCount()));
    return std::max(1, rows * cols);
}

// Passes the messages shown on to the sink in force, keeping those since they were last taken: a
// field's check that keeps the keyboard says why (the last of them).
class MessagesSeen : public MessageSink {
public:
    MessagesSeen() : previous_(setMessageSink(this)) {}
    ~MessagesSeen() override { setMessageSink(previous_); }
    MessagesSeen(const MessagesSeen&) = delete;
    MessagesSeen& operator=(const MessagesSeen&) = delete;
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        shown << QString::fromStdString(text).simplified();
        return previous_ ? previous_->show(title, text, buttons) : MsgAnswer::Ok;
    }
    QStringList take() { return std::exchange(shown, QStringList()); }
    QStringList shown;

private:
    MessageSink* previous_;
};

}  // namespace

QWidget* StopHolding(QWidget* control) {
    QWidget* stop = control;
    for (QWidget* p = control ? control->parentWidget() : nullptr; p && !p->isWindow();
         p = p->parentWidget()) {
        const bool compound =
            (qobject_cast<QAbstractScrollArea*>(p) && !qobject_cast<QScrollArea*>(p)) ||
            qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p);
        if (compound) stop = p;
    }
    return stop;
}

TabWalk WalkByTab(QWidget* window, bool backwards, GridsWalked grids,
                  const std::function<bool()>& look) {
    TabWalk walk;
    const bool throughCells = grids == GridsWalked::ThroughTheirCells;
    auto keyboard = [window]() -> QWidget* {
        QWidget* f = QApplication::focusWidget();
        return f && f->window() == window ? StopHolding(f) : nullptr;
    };
    // A key as the window system hands it on, Look asked after it. Through a grid's cells, the
    // window may drop a list over the cell a moment after the cursor came to it: that is waited
    // for.
    auto pressKey = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(window->windowHandle(), key, modifiers);
        QApplication::processEvents();
        if (throughCells) QApplication::processEvents();
        if (look && look()) walk.looked = true;
    };
    // Shift+Tab comes as Backtab with Shift held.
    auto press = [&](Qt::KeyboardModifiers extra) {
        pressKey(backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                 (backwards ? Qt::ShiftModifier : Qt::NoModifier) | extra);
    };
    // What came up instead of the keyboard moving on (a list dropped over a grid's cell as Tab
    // entered it, a window), closed; the name of it, or empty when nothing came up.
    auto cameUp = [window, &walk]() {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* other = popup ? popup : modal;
        if (!other || other == window) return QString();
        const QString name = OffenderWindowName(other);
        walk.cameUp << name;
        other->close();
        QApplication::processEvents();
        return name;
    };
    // The stop the chain, as it stands now, puts after At (before it, going back): a step may
    // change what Tab stops at (a list entered shows what belongs to its row).
    auto chainGoesTo = [window, backwards](QWidget* at) -> QWidget* {
        const QList<QWidget*> chain = TabChain(window);
        const qsizetype i = indexOfStop(chain, at);
        if (i < 0) return nullptr;
        return chain[(i + (backwards ? chain.size() - 1 : 1)) % chain.size()];
    };
    // The grid whose cells the walk goes through while it holds the keyboard.
    auto cellsOf = [throughCells](QWidget* stop) -> vcl::TStringGrid* {
        auto* grid = qobject_cast<vcl::TStringGrid*>(stop);
        return throughCells && grid && grid->hasOption(vcl::goTabs) ? grid : nullptr;
    };
    const QString tab = backwards ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab");
    MessagesSeen messages;
    QWidget* at = keyboard();
    // A list dropped over a cell where the walk begins holds the keyboard for its grid.
    QComboBox* dropped = throughCells ? listDroppedOverACell(window) : nullptr;
    if (dropped) at = StopHolding(dropped);
    if (!window->windowHandle() || !at) {
        walk.stuck = QStringLiteral("nothing in the window has the keyboard");
        return walk;
    }
    walk.stops.push_back(at);
    if (look && look()) {
        walk.looked = true;
        return walk;
    }
    int cellPresses = 0;
    int cellCap = cellsOf(at) ? cellPressesAllowed(cellsOf(at)) : 0;
    // Backwards through the cells of the grid at At from its last (where the walk begins in it,
    // and where Shift+Tab brings the keyboard in); a list over the cell takes the keys (End would
    // choose its last item), and is passed first from where it stands. False, with Stuck said (or
    // Look ended the walk), when the walk ends there.
    auto toLastCell = [&]() {
        if (!backwards || !cellsOf(at) || dropped || inAList(QApplication::focusWidget()))
            return true;
        pressKey(Qt::Key_End, Qt::ControlModifier);
        if (walk.looked) return false;
        dropped = listDroppedOverACell(window);
        if (dropped) return true;
        if (const QString popup = cameUp(); !popup.isEmpty()) {
            walk.stuck =
                QStringLiteral("Ctrl+End at %1 brings up %2").arg(OffenderControlName(at), popup);
            return false;
        }
        if (keyboard() != at) {
            walk.stuck = QStringLiteral("Ctrl+End at %1 takes the keyboard to %2")
                             .arg(OffenderControlName(at), nameOrNothing(keyboard()));
            return false;
        }
        return true;
    };
    if (!toLastCell()) return walk;
    // Leaves a control that takes Tab itself with Ctrl held; false, with Stuck said, when that
    // brings up something or leaves the keyboard where it was (or Look ended the walk).
    auto leaveWithCtrl = [&](QWidget*& now) {
        press(Qt::ControlModifier);
        if (walk.looked) return false;
        const QString again = cameUp();
        now = keyboard();
        if (!again.isEmpty()) {
            walk.stuck =
                QStringLiteral("Ctrl+%1 at %2 brings up %3").arg(tab, nameOrNothing(at), again);
            return false;
        }
        if (now == at) {
            walk.stuck = QStringLiteral("neither %1 nor Ctrl+%1 takes the keyboard out of %2")
                             .arg(tab, nameOrNothing(at));
            return false;
        }
        return true;
    };
    for (int presses = 0; presses < 400; ++presses) {
        // A list standing dropped over a cell gets the key, as Qt routes it: the list is passed.
        if (dropped) {
            const QPoint cell = cellUnder(dropped);
            walk.listsPassed.push_back({OffenderControlName(dropped),
                                        OffenderControlName(StopHolding(dropped)), cell.x(),
                                        cell.y()});
        }
        press(Qt::NoModifier);
        if (walk.looked) return walk;
        // A list the window drops over the cell Tab came to stands for its grid, and is left
        // dropped for the next press to pass.
        dropped = throughCells ? listDroppedOverACell(window) : nullptr;
        QString popup;
        QWidget* now = nullptr;
        if (dropped) {
            now = StopHolding(dropped);
        } else {
            popup = cameUp();
            now = keyboard();
        }
        if (vcl::TStringGrid* grid = cellsOf(at); grid && now == at && popup.isEmpty()) {
            // On through the grid's cells, up to the cap.
            messages.take();
            if (++cellPresses < cellCap) {
                --presses;
                continue;
            }
            walk.gridsCapped << OffenderControlName(grid);
            if (TabChain(window).size() == 1) return walk;
            dropped = nullptr;
            if (!leaveWithCtrl(now)) return walk;
        } else {
            // A field's check that refuses what the window was opened with (a value its caller
            // fills in) keeps the keyboard, or takes it back: the check is lifted, and the walk
            // goes on. The checks on leaving a field stand on edit boxes: a message as the
            // keyboard comes round to a control of another kind is that control's own step.
            if (const QStringList said = messages.take();
                !said.isEmpty() && now && (now == at || indexOfStop(walk.stops, now) >= 0) &&
                qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
                QWidget* field = QApplication::focusWidget();
                walk.passedOver
                    << QStringLiteral("%1 (\"%2\")").arg(OffenderControlName(field), said.back());
                walk.refusals << said;
                vcl::setExitCheck(field, {});
                walk.stops.resize(indexOfStop(walk.stops, now) + 1);
                at = walk.stops.back();
                continue;
            }
            if (now == at && TabChain(window).size() == 1) return walk;
            // A control that takes Tab itself is left with Ctrl held.
            if ((now == at || !popup.isEmpty()) && !leaveWithCtrl(now)) return walk;
        }
        if (!now) {
            walk.stuck = QStringLiteral("%1 at %2 takes the keyboard out of the window")
                             .arg(tab, nameOrNothing(at));
            return walk;
        }
        if (QWidget* next = chainGoesTo(at); next && !sameStop(now, next) && walk.astray.isEmpty())
            walk.astray = QStringLiteral("%1 from %2 reaches %3; the chain goes on to %4")
                              .arg(tab, OffenderControlName(at), OffenderControlName(now),
                                   OffenderControlName(next));
        if (sameStop(now, walk.stops.front())) return walk;
        // A walk that began on the window itself (the control that had the keyboard went with a
        // step) has come round where it reaches a stop it passed.
        if (walk.stops.front() == window && indexOfStop(walk.stops, now) >= 0) return walk;
        if (indexOfStop(walk.stops, now) >= 0) {
            walk.stuck = QStringLiteral("%1 at %2 goes back to %3 and never reaches %4")
                             .arg(tab, nameOrNothing(at), nameOrNothing(now),
                                  nameOrNothing(walk.stops.front()));
            return walk;
        }
        walk.stops.push_back(now);
        at = now;
        cellPresses = 0;
        cellCap = cellsOf(at) ? cellPressesAllowed(cellsOf(at)) : 0;
        if (!toLastCell()) return walk;
    }
    walk.stuck = QStringLiteral("%1 does not come round").arg(tab);
    return walk;
}

std::vector<LayoutOffender> CheckTabRound(QWidget* window, const QString& opensAt, TabWalk* walk) {
    std::vector<LayoutOffender> out;
    const QString windowName = OffenderWindowName(window);
    const QList<QWidget*> chain = TabChain(window);
    QWidget* opened = QApplication::focusWidget();
    opened = opened && opened->window() == window ? StopHolding(opened) : nullptr;
    if (chain.isEmpty()) {
        if (opened)
            out.push_back({windowName, OffenderControlName(opened),
                           QStringLiteral("has the keyboard, but Tab stops nowhere")});
        return out;
    }
    const qsizetype start = opened ? indexOfStop(chain, opened) : -1;
    if (start < 0) {
        // A page, a panel or the window itself: it holds controls, and shows the keyboard on
        // none of them.
        const bool holder = opened && std::any_of(chain.begin(), chain.end(), [opened](QWidget* w) {
                                return opened->isAncestorOf(w);
                            });
        out.push_back(
            {windowName, nameOrNothing(opened),
             holder ? QStringLiteral("holds the keyboard itself as the window opens, a page or "
                                     "panel that shows it nowhere; %1 should have it")
                          .arg(opensAt.isEmpty() ? OffenderControlName(chain.front()) +
                                                       QStringLiteral(", the first stop,")
                                                 : opensAt)
                    : QStringLiteral("has the keyboard as the window opens, but Tab never stops "
                                     "there: the keyboard is where no key acts")});
        return out;
    }
    if (opensAt.isEmpty() ? start != 0
                          : !stopsNamed(window, chain, opensAt).contains(start) &&
                                OffenderControlName(chain[start]) != opensAt)
        out.push_back({windowName, OffenderControlName(opened),
                       QStringLiteral("has the keyboard as the window opens, where %1 should")
                           .arg(opensAt.isEmpty() ? OffenderControlName(chain.front()) +
                                                        QStringLiteral(", the first stop,")
                                                  : opensAt)});
    // Where Tab lands in a radio group: on its chosen item.
    auto landing = [&](QWidget* w) {
        auto* radio = qobject_cast<QRadioButton*>(w);
        if (!radio || radio->isChecked()) return;
        for (QWidget* m : radioGroupOf(radio))
            if (static_cast<QAbstractButton*>(m)->isChecked() && takesTab(m, window))
                out.push_back({windowName, OffenderControlName(w),
                               QStringLiteral("Tab lands on it, not on the chosen %1")
                                   .arg(OffenderControlName(m))});
    };
    const TabWalk forward = WalkByTab(window, false);
    if (walk) *walk = forward;
    for (QWidget* w : forward.stops) landing(w);
    if (!forward.astray.isEmpty())
        out.push_back({windowName, OffenderControlName(forward.stops.front()), forward.astray});
    if (!forward.stuck.isEmpty()) {
        out.push_back({windowName, nameOrNothing(forward.stops.back()), forward.stuck});
        return out;
    }
    // Every stop of the chain, as the walk leaves it.
    QStringList missed;
    for (QWidget* w : TabChain(window))
        if (indexOfStop(forward.stops, w) < 0) missed << OffenderControlName(w);
    if (!missed.isEmpty()) {
        out.push_back({windowName, OffenderControlName(forward.stops.front()),
                       QStringLiteral("Tab comes round to it without stopping at %1")
                           .arg(missed.join(QStringLiteral(", ")))});
        return out;
    }
    // Shift+Tab goes the same way back.
    const TabWalk back = WalkByTab(window, true);
    for (QWidget* w : back.stops) landing(w);
    if (!back.astray.isEmpty())
        out.push_back({windowName, OffenderControlName(back.stops.front()), back.astray});
    if (!back.stuck.isEmpty())
        out.push_back({windowName,
                       nameOrNothing(back.stops.isEmpty() ? nullptr : back.stops.back()),
                       back.stuck});
    else if (back.stops.size() != forward.stops.size())
        out.push_back({windowName, OffenderControlName(forward.stops.front()),
                       QStringLiteral("Shift+Tab comes round in %1 stops, Tab in %2")
                           .arg(back.stops.size())
                           .arg(forward.stops.size())});
    return out;
}

std::vector<LayoutOffender> CheckFieldsBeforeButton(QWidget* window, const FieldsOfAButton& rule,
                                                    const QList<QWidget*>& round) {
    std::vector<LayoutOffender> out;
    const QString windowName = OffenderWindowName(window);
    const QList<qsizetype> button = stopsNamed(window, round, rule.button);
    if (button.size() != 1) {
        out.push_back({windowName, rule.button,
                       QStringLiteral("Tab from where the window opens does not stop at it")});
        return out;
    }
    qsizetype last = -1;
    for (const QString& field : rule.fields) {
        const QList<qsizetype> at = stopsNamed(window, round, field);
        if (at.isEmpty()) {
            // A field the walk itself greyed out (a list entered shows what belongs to its row)
            // is not one Tab could stop at.
            if (!stopsNamed(window, TabChain(window), field).isEmpty() ||
                !window->findChild<QWidget*>(field))
                out.push_back(
                    {windowName, field,
                     QStringLiteral("Tab from where the window opens does not stop at it")});
            continue;
        }
        last = std::max(last, at.back());
        if (at.back() > button.front())
            out.push_back({windowName, field,
                           QStringLiteral("Tab from where the window opens reaches it after %1, "
                                          "which acts on it")
                               .arg(rule.button)});
    }
    if (rule.jobNext && last >= 0 && last + 1 != button.front())
        out.push_back({windowName, rule.button,
                       QStringLiteral("Tab from the last field, %1, reaches %2 first")
                           .arg(OffenderControlName(round[last]),
                                last + 1 < round.size() ? OffenderControlName(round[last + 1])
                                                        : QStringLiteral("nothing"))});
    return out;
}

namespace {

// The page's first field, as Tab reaches it (a radio group's chosen item), or none.
QWidget* firstFieldOf(QWidget* page, const QList<QWidget*>& chain) {
    for (QWidget* w : chain)
        if (page->isAncestorOf(w) && vcl::isField(w)) return w;
    return nullptr;
}

}  // namespace

std::vector<LayoutOffender> CheckPagesTurned(QWidget* window) {
    std::vector<LayoutOffender> out;
    const QString windowName = OffenderWindowName(window);
    auto keyboard = [window]() -> QWidget* {
        QWidget* f = QApplication::focusWidget();
        return f && f->window() == window ? StopHolding(f) : nullptr;
    };
    // The keyboard after Page was turned to in the way How says: on its first field, or on the
    // page when it has none.
    auto landed = [&](QWidget* page, const QString& how) {
        const QList<QWidget*> chain = TabChain(window);
        QWidget* field = firstFieldOf(page, chain);
        QWidget* now = keyboard();
        if (field ? now && sameStop(now, field) : now == page) return;
        out.push_back(
            {windowName, OffenderControlName(page),
             QStringLiteral("turned by %1, it leaves the keyboard on %2, where %3 should have it")
                 .arg(how, nameOrNothing(now),
                      field ? OffenderControlName(field) + QStringLiteral(", its first field,")
                            : QStringLiteral("the page itself (it has no field)"))});
    };
    auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };

    // Each 下一步 from where the window opens, pressed with Enter as its user presses it.
    for (int turns = 0; turns < 16; ++turns) {
        QPushButton* next = nullptr;
        for (auto* b : window->findChildren<QPushButton*>())
            if (b->text().remove(QLatin1Char('&')).trimmed() == QStringLiteral("下一步") &&
                b->isVisibleTo(window) && b->isEnabled())
                next = b;
        if (!next) break;
        QWidget* page = nullptr;
        for (auto* stack : window->findChildren<QStackedWidget*>())
            if (stack->currentWidget() && stack->currentWidget()->isAncestorOf(next))
                page = stack->currentWidget();
        if (!page) break;
        next->setFocus(Qt::TabFocusReason);
        settle();
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        settle();
        if (page->isVisibleTo(window) || !window->isVisible()) break;
        for (auto* stack : window->findChildren<QStackedWidget*>())
            if (stack->indexOf(page) >= 0 && stack->currentWidget())
                landed(stack->currentWidget(), OffenderControlName(next));
    }

    // Each page turned by its page control while the keyboard is on the page shown (on its first
    // stop, or on the page when it has none). A tab the user cannot choose (greyed, hidden) is
    // not turned to.
    for (auto* stack : window->findChildren<QStackedWidget*>()) {
        if (!stack->isVisibleTo(window) || stack->count() < 2) continue;
        auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
        const int was = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            if (i == stack->currentIndex() || !window->isVisible()) continue;
            if (tabs && (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i))) continue;
            QWidget* from = stack->currentWidget();
            QWidget* stop = nullptr;
            for (QWidget* w : TabChain(window))
                if (from && from->isAncestorOf(w) && !stop) stop = w;
            if (stop)
                stop->setFocus(Qt::TabFocusReason);
            else if (from)
                from->setFocus(Qt::OtherFocusReason);
            settle();
            if (tabs)
                tabs->setCurrentIndex(i);
            else
                stack->setCurrentIndex(i);
            settle();
            if (stack->currentIndex() == i)
                landed(stack->currentWidget(),
                       QStringLiteral("its page control (%1)")
                           .arg(OffenderControlName(tabs ? static_cast<QWidget*>(tabs) : stack)));
        }
        if (window->isVisible() && stack->currentIndex() != was) {
            if (tabs)
                tabs->setCurrentIndex(was);
            else
                stack->setCurrentIndex(was);
            settle();
        }
    }
    return out;
}
