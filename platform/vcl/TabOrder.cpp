#include "platform/vcl/TabOrder.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/vcl/Forms.h"

namespace vcl {

namespace {

const char* const kFirstProperty = "vclTabFirst";
const char* const kAfterProperty = "vclTabAfter";
const char* const kWantTabsProperty = "vclWantTabs";
const char* const kJobProperty = "vclTabJob";
const char* const kPendingProperty = "vclTabOrderPending";

bool tabStop(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

// Qt's own dialogs (the file chooser, the message box) come with the order their makers gave
// them; the program's windows are its own classes, or plain dialogs and widgets it fills.
bool programWindow(const QWidget* window) {
    const QByteArray cls = window->metaObject()->className();
    if (!cls.startsWith('Q')) return true;
    return cls == "QWidget" || cls == "QDialog" || cls == "QFrame";
}

// Whether A is read before B by their places alone: B lies wholly below A in A's column, or
// wholly right of A in A's row. Neither, when they share no column or row.
bool readBefore(const QRect& a, const QRect& b) {
    const bool sameColumn = a.left() < b.right() && b.left() < a.right();
    const bool sameRow = a.top() < b.bottom() && b.top() < a.bottom();
    if (sameColumn && a.bottom() <= b.top() + 1) return true;
    if (sameRow && a.right() <= b.left() + 1) return true;
    return false;
}

// A part of a container to read: a control, or a nested layout that a grid places. Its place is
// counted in pixels for a control no layout places, in cells for an item of a grid.
struct Piece {
    QRect place;
    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
};

// Splits Pieces at each gap no piece spans: across (into rows) or along (into columns).
std::vector<std::vector<Piece>> cutAtGaps(std::vector<Piece> pieces, bool rows) {
    auto start = [rows](const Piece& p) { return rows ? p.place.top() : p.place.left(); };
    auto end = [rows](const Piece& p) { return rows ? p.place.bottom() : p.place.right(); };
    std::stable_sort(pieces.begin(), pieces.end(),
                     [&](const Piece& a, const Piece& b) { return start(a) < start(b); });
    std::vector<std::vector<Piece>> parts;
    int reached = 0;
    for (const Piece& p : pieces) {
        if (parts.empty() || start(p) > reached) parts.emplace_back();
        reached = parts.back().empty() ? end(p) : std::max(reached, end(p));
        parts.back().push_back(p);
    }
    return parts;
}

// Pieces in reading order by their places: rows that share no height read top to bottom, each
// left to right, and a band of side-by-side columns (a column at the side) column by column.
void orderByPlace(std::vector<Piece>& pieces) {
    if (pieces.size() < 2) return;
    std::vector<std::vector<Piece>> parts = cutAtGaps(pieces, true);
    if (parts.size() < 2) {
        // No row runs across the whole band: something spans it, a column at the side. Its
        // neighbours that still lie in rows together are read together, row by row.
        parts.clear();
        for (auto& column : cutAtGaps(pieces, false)) {
            if (!parts.empty()) {
                std::vector<Piece> joined = parts.back();
                joined.insert(joined.end(), column.begin(), column.end());
                if (cutAtGaps(joined, true).size() > 1) {
                    parts.back() = std::move(joined);
                    continue;
                }
            }
            parts.push_back(std::move(column));
        }
    }
    if (parts.size() > 1) {
        pieces.clear();
        for (auto& part : parts) {
            orderByPlace(part);
            pieces.insert(pieces.end(), part.begin(), part.end());
        }
        return;
    }
    // Pieces that overlap each other every way: top to bottom, then left to right.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return std::make_pair(a.place.top(), a.place.left()) <
               std::make_pair(b.place.top(), b.place.left());
    });
}

void readLayout(QLayout* layout, std::vector<QWidget*>& out);

void readPieces(const std::vector<Piece>& pieces, std::vector<QWidget*>& out) {
    for (const Piece& p : pieces) {
        if (p.widget)
            out.push_back(p.widget);
        else if (p.layout)
            readLayout(p.layout, out);
    }
}

// A grid's items by the cells they fill (a place counted in cells, not pixels), so that one
// spanning rows at the side is read as a column beside them and a hidden one where its cells are.
// The cells are known from the moment an item is added; the pixels only once the grid has been
// laid out, which a panel hidden as its window opens never is.
void readGrid(QGridLayout* grid, std::vector<QWidget*>& out) {
    std::vector<Piece> pieces;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, col = 0, rowSpan = 1, colSpan = 1;
        grid->getItemPosition(i, &row, &col, &rowSpan, &colSpan);
        const QRect place(col, row, std::max(colSpan, 1), std::max(rowSpan, 1));
        QLayoutItem* item = grid->itemAt(i);
        pieces.push_back({place, item->widget(), item->layout()});
    }
    orderByPlace(pieces);
    readPieces(pieces, out);
}

// The widgets a layout places, in the order it reads them: a box along its direction, a form
// row by row with each label before its field, a grid as above; nested layouts in place.
void readLayout(QLayout* layout, std::vector<QWidget*>& out) {
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        readGrid(grid, out);
        return;
    }
    struct Item {
        int row, col;
        QLayoutItem* item;
    };
    std::vector<Item> items;
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0, col = i;
        if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &row, &role);
            col = int(role);
        } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
            const auto d = box->direction();
            if (d == QBoxLayout::RightToLeft || d == QBoxLayout::BottomToTop) col = -i;
        }
        items.push_back({row, col, layout->itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return std::make_pair(a.row, a.col) < std::make_pair(b.row, b.col);
    });
    for (const Item& it : items) readPieces({{{}, it.item->widget(), it.item->layout()}}, out);
}

// A container's own controls (its child widgets) in reading order: as its layouts read them,
// with any control they do not place put where its place puts it.
std::vector<QWidget*> containerOrder(QWidget* container) {
    std::vector<QWidget*> placed;
    if (auto* area = qobject_cast<QScrollArea*>(container)) {
        if (area->widget()) placed.push_back(area->widget());
        return placed;
    }
    if (QLayout* layout = container->layout()) readLayout(layout, placed);
    std::vector<QWidget*> loose;
    for (QObject* o : container->children()) {
        if (!o->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(o);
        if (w->isWindow() || std::find(placed.begin(), placed.end(), w) != placed.end()) continue;
        loose.push_back(w);
    }
    std::vector<Piece> pieces;
    for (QWidget* w : loose) pieces.push_back({w->geometry(), w, nullptr});
    orderByPlace(pieces);
    loose.clear();
    readPieces(pieces, loose);
    for (QWidget* w : loose) {
        auto before = std::find_if(placed.begin(), placed.end(), [w](const QWidget* p) {
            return readBefore(w->geometry(), p->geometry());
        });
        placed.insert(before, w);
    }
    return placed;
}

void collectStops(QWidget* container, QList<QWidget*>& out) {
    for (QWidget* w : containerOrder(container)) {
        // A control's own parts that take Tab (a grid's editor, the fields of a framed group
        // with a check box) follow it.
        if (tabStop(w)) out.push_back(w);
        collectStops(w, out);
    }
}

// How many controls Control follows through the exceptions (so that a sequence is laid down
// from its head on).
int chainDepth(const QWidget* control) {
    int depth = 0;
    for (auto* anchor = control->property(kAfterProperty).value<QObject*>(); anchor && depth < 64;
         anchor = anchor->property(kAfterProperty).value<QObject*>())
        ++depth;
    return depth;
}

// The stops a control named in an exception stands for: itself, or those it holds (a radio
// group, a panel), in their order.
QList<QWidget*> blockOf(const QWidget* control, const QList<QWidget*>& stops) {
    QList<QWidget*> block;
    for (QWidget* w : stops)
        if (w == control || control->isAncestorOf(w)) block.push_back(w);
    return block;
}

void applyExceptions(const QWidget* window, QList<QWidget*>& stops) {
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    QList<QWidget*> lead;
    std::vector<QWidget*> following;
    for (QWidget* w : all) {
        if (w->property(kFirstProperty).toBool()) lead += blockOf(w, stops);
        if (w->property(kAfterProperty).value<QObject*>()) following.push_back(w);
    }
    std::stable_partition(stops.begin(), stops.end(),
                          [&lead](QWidget* w) { return lead.contains(w); });
    std::stable_sort(following.begin(), following.end(), [](const QWidget* a, const QWidget* b) {
        return chainDepth(a) < chainDepth(b);
    });
    for (QWidget* w : following) {
        auto* anchor = qobject_cast<QWidget*>(w->property(kAfterProperty).value<QObject*>());
        const QList<QWidget*> block = blockOf(w, stops);
        if (!anchor || block.isEmpty()) continue;
        QList<QWidget*> rest = stops;
        for (QWidget* b : block) rest.removeOne(b);
        qsizetype at = -1;
        for (QWidget* a : blockOf(anchor, rest)) at = std::max(at, rest.indexOf(a));
        if (at < 0) continue;
        for (qsizetype i = 0; i < block.size(); ++i) rest.insert(at + 1 + i, block[i]);
        stops = rest;
    }
}

}  // namespace

// Not a button beside the fields (another job, help, a sort, 退出), nor a note to read. A button
// that chooses a file or folder ("...") fills a field.
bool isField(const QWidget* w) {
    auto* b = qobject_cast<const QAbstractButton*>(w);
    if (b && !b->isCheckable() &&
        (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w))) {
        const QString text = b->text().trimmed();
        return !text.isEmpty() && text.count(QLatin1Char('.')) + text.count(QChar(0x2026)) +
                                          text.count(QChar(0x00B7)) ==
                                      text.size();
    }
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
    return true;
}

namespace {

// The page of a window of pages that holds W, or none.
const QWidget* pageOf(const QWidget* w) {
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QStackedWidget*>(w->parentWidget())) return w;
    return nullptr;
}

// Each job's button right after the last field read before it, the other buttons between them
// (help, sort, clear, 上一步) after it. Fields read after it (another part of the window, below it)
// keep their places. A window of pages has a job on each page (下一步, 确定).
void placeJobs(const QWidget* window, QList<QWidget*>& stops) {
    for (QWidget* job : window->findChildren<QWidget*>()) {
        if (!job->property(kJobProperty).toBool()) continue;
        const QList<QWidget*> block = blockOf(job, stops);
        if (block.isEmpty()) continue;
        const qsizetype from = stops.indexOf(block.front());
        QList<QWidget*> rest = stops;
        for (QWidget* b : block) rest.removeOne(b);
        // The fields of its own page: a job acts on nothing another page holds.
        const QWidget* part = pageOf(job);
        qsizetype at = -1;
        for (qsizetype i = 0; i < from && i < rest.size(); ++i)
            if (isField(rest[i]) && (!part || part->isAncestorOf(rest[i]))) at = i;
        // A page with no field keeps the keyboard on the page itself as it is turned to: Tab from
        // there reaches its job first, not 上一步, where the next Enter would turn the page back.
        qsizetype to = at + 1;
        if (at < 0) {
            to = -1;
            for (qsizetype i = 0; part && i < from && i < rest.size() && to < 0; ++i)
                if (part->isAncestorOf(rest[i])) to = i;
            if (to < 0) continue;
        }
        for (qsizetype i = 0; i < block.size(); ++i) rest.insert(to + i, block[i]);
        stops = rest;
    }
}

void passTabsOn(QWidget* window) {
    for (auto* memo : window->findChildren<QPlainTextEdit*>())
        if (!memo->property(kWantTabsProperty).toBool()) memo->setTabChangesFocus(true);
    for (auto* memo : window->findChildren<QTextEdit*>())
        if (!memo->property(kWantTabsProperty).toBool()) memo->setTabChangesFocus(true);
}

bool ruledWindow(const QWidget* w) {
    if (!w->isWindow() || !programWindow(w)) return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::ToolTip && type != Qt::Desktop;
}

// A shown window that gains controls is put in order once the code that adds them is done.
void applyLater(QWidget* window) {
    if (window->property(kPendingProperty).toBool()) return;
    window->setProperty(kPendingProperty, true);
    QTimer::singleShot(0, window, [w = QPointer<QWidget>(window)] {
        if (!w) return;
        w->setProperty(kPendingProperty, false);
        if (w->isVisible() && !windowBeingDestroyed(w)) applyTabOrder(w);
    });
}

// The chosen item of Radio's group, shown and enabled, or none.
QAbstractButton* choiceOf(QRadioButton* radio) {
    QList<QAbstractButton*> members;
    if (QButtonGroup* group = radio->group(); group && group->exclusive())
        members = group->buttons();
    else if (radio->autoExclusive() && radio->parentWidget())
        for (auto* r : radio->parentWidget()->findChildren<QRadioButton*>(
                 QString(), Qt::FindDirectChildrenOnly))
            if (r->autoExclusive()) members.push_back(r);
    for (QAbstractButton* b : members)
        if (b->isChecked() && b->isVisibleTo(radio->window()) && b->isEnabled()) return b;
    return nullptr;
}

// Tab into a radio group lands on its chosen item, as on the desktop, and so does the keyboard a
// window gives its first stop as it opens; Qt stops at the group's first button, where Space
// would choose another item than the one shown chosen.
void tabToTheChoice(QRadioButton* radio, const QEvent* event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
        reason != Qt::ActiveWindowFocusReason)
        return;
    if (radio->isChecked()) return;
    if (QAbstractButton* chosen = choiceOf(radio)) chosen->setFocus(reason);
}

}  // namespace

QList<QWidget*> tabStopsInOrder(QWidget* window) {
    QList<QWidget*> stops;
    collectStops(window, stops);
    applyExceptions(window, stops);
    placeJobs(window, stops);
    return stops;
}

void applyTabOrder(QWidget* window) {
    passTabsOn(window);
    const QList<QWidget*> stops = tabStopsInOrder(window);
    if (stops.isEmpty()) return;
    // Each panel stands just before its first control, so that the keyboard given to a panel
    // itself (a page turned) goes on into it with Tab. A control that hands the keyboard to a part
    // of its own (a page control to its tabs) stands just before that part: left where it was
    // made, Tab reached it from elsewhere and jumped to the part, round a ring that left out the
    // controls between.
    QList<QWidget*> chain;
    QSet<QWidget*> placed;
    for (QWidget* stop : stops) {
        QList<QWidget*> above;
        for (QWidget* p = stop->parentWidget(); p && p != window; p = p->parentWidget())
            if (!placed.contains(p) && (!p->focusProxy() || p->focusProxy() == stop))
                above.prepend(p);
        for (QWidget* p : above) placed.insert(p);
        chain += above;
        chain.push_back(stop);
    }
    // A page control's tabs leading the window stand at the ring's end instead, just before the
    // page they lead to, where Tab reaches them as before: the window opens in its page, not on
    // the tabs, where a name typed at once was lost.
    if (chain.size() > 2 && qobject_cast<QTabWidget*>(chain.front()) &&
        qobject_cast<QTabBar*>(chain[1]) && chain[1]->parentWidget() == chain.front()) {
        chain.push_back(chain.takeFirst());
        chain.push_back(chain.takeFirst());
    }
    // The chain is a ring through the window; the stop after the window is the one Tab starts at
    // and the one a window shown with nothing chosen gives the keyboard to. Qt orders only
    // widgets that take the keyboard, so the window and the panels take it for the moment.
    std::vector<std::pair<QWidget*, Qt::FocusPolicy>> lent;
    auto lend = [&lent](QWidget* w) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) return;
        lent.emplace_back(w, w->focusPolicy());
        w->setFocusPolicy(Qt::TabFocus);
    };
    lend(window);
    for (QWidget* w : chain) lend(w);
    QWidget::setTabOrder(window, chain.front());
    for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
    for (const auto& [w, policy] : lent) w->setFocusPolicy(policy);
}

void tabOrderAfterDelivery(QObject* receiver, const QEvent* event) {
    if (!receiver->isWidgetType()) return;
    auto* w = static_cast<QWidget*>(receiver);
    if (event->type() == QEvent::Show) {
        if (ruledWindow(w) && !event->spontaneous()) applyTabOrder(w);
        return;
    }
    if (event->type() == QEvent::FocusIn) {
        if (auto* radio = qobject_cast<QRadioButton*>(w)) tabToTheChoice(radio, event);
        return;
    }
    if (event->type() != QEvent::ChildAdded) return;
    QObject* child = static_cast<const QChildEvent*>(event)->child();
    if (!child->isWidgetType() || static_cast<QWidget*>(child)->isWindow()) return;
    QWidget* window = w->window();
    if (window->isVisible() && ruledWindow(window)) applyLater(window);
}

QWidget* firstField(QWidget* container) {
    for (QWidget* w : tabStopsInOrder(container->window())) {
        if (!container->isAncestorOf(w) || !w->isVisibleTo(container) || !w->isEnabled() ||
            !isField(w))
            continue;
        auto* radio = qobject_cast<QRadioButton*>(w);
        QAbstractButton* chosen = radio && !radio->isChecked() ? choiceOf(radio) : nullptr;
        return chosen ? chosen : w;
    }
    return nullptr;
}

void tabFirst(QWidget* control) { control->setProperty(kFirstProperty, true); }

void tabJob(QWidget* button) { button->setProperty(kJobProperty, true); }

void tabIntoWindow(QWidget* window, bool forward) {
    QList<QWidget*> stops = tabStopsInOrder(window);
    if (!forward) std::reverse(stops.begin(), stops.end());
    window->raise();
    window->activateWindow();
    for (QWidget* w : stops)
        if (w->isVisibleTo(window) && w->isEnabled()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
}

void tabSequence(std::initializer_list<QWidget*> controls) {
    QWidget* previous = nullptr;
    for (QWidget* w : controls) {
        if (previous) w->setProperty(kAfterProperty, QVariant::fromValue<QObject*>(previous));
        previous = w;
    }
}

void wantTabs(QWidget* memo) {
    memo->setProperty(kWantTabsProperty, true);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(memo)) plain->setTabChangesFocus(false);
    if (auto* rich = qobject_cast<QTextEdit*>(memo)) rich->setTabChangesFocus(false);
}

}  // namespace vcl
