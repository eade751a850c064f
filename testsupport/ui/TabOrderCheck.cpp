#include "testsupport/ui/TabOrderCheck.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QWidget>
#include <algorithm>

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
                                          const std::vector<TabException>& exceptions) {
    std::vector<LayoutOffender> out;
    const QString windowName = OffenderWindowName(window);
    const QList<QWidget*> chain = TabChain(window);
    auto block = [&](const QString& name) { return stopsNamed(window, chain, name); };
    auto at = [&chain](qsizetype i) {
        return i >= 0 && i < chain.size() ? OffenderControlName(chain[i])
                                          : QStringLiteral("nothing");
    };
    auto together = [](const QList<qsizetype>& b) { return b.back() - b.front() + 1 == b.size(); };

    QSet<QWidget*> exempt;
    for (const TabException& e : exceptions) {
        const QList<qsizetype> control = block(e.control);
        if (control.isEmpty()) {
            // Hidden or disabled in the state shown: nothing to hold it to.
            if (!window->findChild<QWidget*>(e.control))
                out.push_back({windowName, e.control,
                               QStringLiteral("named as an exception, but the window has none")});
            continue;
        }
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
        const QList<qsizetype> anchor = block(e.anchor);
        if (anchor.isEmpty()) {
            if (!window->findChild<QWidget*>(e.anchor))
                out.push_back({windowName, e.anchor,
                               QStringLiteral("named as an anchor, but the window has none")});
        } else if (anchor.back() + 1 != control.front()) {
            out.push_back({windowName, e.control,
                           QStringLiteral("should follow %1; follows %2")
                               .arg(e.anchor, at(control.front() - 1))});
        }
    }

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

std::vector<LayoutOffender> CheckFieldsBeforeButton(QWidget* window, const FieldsOfAButton& rule) {
    std::vector<LayoutOffender> out;
    const QString windowName = OffenderWindowName(window);
    const QList<QWidget*> chain = TabChain(window);
    const QList<qsizetype> button = stopsNamed(window, chain, rule.button);
    if (button.size() != 1) {
        out.push_back({windowName, rule.button, QStringLiteral("Tab does not stop at it")});
        return out;
    }
    qsizetype last = -1;
    for (const QString& field : rule.fields) {
        const QList<qsizetype> at = stopsNamed(window, chain, field);
        if (at.isEmpty()) {
            out.push_back({windowName, field, QStringLiteral("Tab does not stop at it")});
            continue;
        }
        last = std::max(last, at.back());
        if (at.back() > button.front())
            out.push_back(
                {windowName, field,
                 QStringLiteral("Tab reaches it after %1, which acts on it").arg(rule.button)});
    }
    if (rule.jobNext && last >= 0 && last + 1 != button.front())
        out.push_back({windowName, rule.button,
                       QStringLiteral("Tab from the last field, %1, reaches %2 first")
                           .arg(OffenderControlName(chain[last]),
                                last + 1 < chain.size() ? OffenderControlName(chain[last + 1])
                                                        : QStringLiteral("nothing"))});
    return out;
}
