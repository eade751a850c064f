/*
 * Takes before and after pictures of a window and of an installation's files, and turns what
 * differs into report sentences. noteWindow notes the shown values and grid cells, and
 * changesSince reads the same controls again and compares. readInstallation and writesBetween do
 * the same for cw.ini and the databases, sharing file contents through a cache kept for the life
 * of the process. MessagesNoted stands in front of the current message sink while it lives, and
 * closeByTitleBar uses it to tell what a close asked. The remaining functions send a key to
 * wherever the keyboard is and name the control or list that has it.
 */
#include "testsupport/ui/WindowSeen.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TabOrder.h"
#include "testsupport/TableRows.h"
#include "testsupport/ui/UserInput.h"

namespace windowseen {

// Runs at least one round of events even for 0 ms, as the time is tested after the round.
void settle(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Objects given to deleteLater can stay alive through processEvents when no event loop
        // runs around it, so their deletion is sent here by hand. Without it a closed window could
        // still be there when the caller looks whether it went.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (t.elapsed() < ms);
}

// A text as a report quotes it: on one line, a long one cut.
QString quoted(const QString& text) {
    QString t = text.simplified();
    // A text of 60 characters stays whole; one of 61 is cut to its first 57 and the ellipsis.
    if (t.size() > 60) t = t.left(57) + QStringLiteral("…");
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// ----- What the user sees of the window -------------------------------------------------------

namespace {

// What a control shows that a user reads as its value: a field's text, a list's choice, a box's
// tick; none for a control that shows none, for a note to read (a help text that follows the
// keyboard), or for a part of another (a list's field, a grid's cell editor), whose value is its
// owner's.
std::optional<QString> valueShown(QWidget* w) {
    // StopHolding gives the control that owns a part, so a part gets no value here and is not told
    // twice, once for itself and once for its owner.
    if (StopHolding(w) != w || !vcl::isField(w)) return std::nullopt;
    if (auto* e = qobject_cast<QLineEdit*>(w)) return quoted(e->text());
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return quoted(m->toPlainText());
    if (auto* m = qobject_cast<QTextEdit*>(w)) return quoted(m->toPlainText());
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return quoted(s->text());
    if (auto* c = qobject_cast<QComboBox*>(w))
        return QStringLiteral("item %1 %2").arg(c->currentIndex()).arg(quoted(c->currentText()));
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (!b->isCheckable()) return std::nullopt;
        // Must come before isChecked, which is true for a partly ticked box as well and would call
        // it "chosen".
        if (auto* box = qobject_cast<QCheckBox*>(w);
            box && box->checkState() == Qt::PartiallyChecked)
            return QStringLiteral("partly ticked");
        return b->isChecked() ? QStringLiteral("chosen") : QStringLiteral("not chosen");
    }
    // QListWidget is itself a QAbstractItemView, so it has to be tried before the general view
    // below, which knows nothing of ticks.
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        const int chosen = vcl::chosenRow(list);
        QString shown = chosen < 0 ? QStringLiteral("none chosen")
                                   : QStringLiteral("item %1 %2 chosen")
                                         .arg(chosen)
                                         .arg(quoted(list->item(chosen)->text()));
        QStringList ticked;
        // Partly ticked items count as ticked, and items without a tick box are left out. With
        // ticks at items 0 and 3 the value ends in ", ticked 0,3".
        for (int i = 0; i < list->count(); ++i)
            if ((list->item(i)->flags() & Qt::ItemIsUserCheckable) &&
                list->item(i)->checkState() != Qt::Unchecked)
                ticked << QString::number(i);
        if (!ticked.isEmpty()) shown += QStringLiteral(", ticked ") + ticked.join(QLatin1Char(','));
        return shown;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->selectionModel()) {
        QStringList rows;
        for (const QModelIndex& i : view->selectionModel()->selectedIndexes())
            rows << QString::number(i.row());
        // The selection holds one index for each selected cell, so a chosen row of three columns
        // gives its number three times.
        rows.removeDuplicates();
        return rows.isEmpty() ? QStringLiteral("none chosen")
                              : QStringLiteral("rows %1 chosen").arg(rows.join(QLatin1Char(',')));
    }
    return std::nullopt;
}

// Cells are stored row after row: the cell at column c, row r is at r * cols + c, so in a grid of
// 4 columns row 2 col 1 is at 9. changesSince counts on this order.
void noteCells(GridSeen& seen) {
    const vcl::TStringGrid* g = seen.grid;
    seen.cols = g->colCount();
    seen.rows = g->rowCount();
    seen.cells.clear();
    seen.cells.reserve(std::size_t(seen.cols) * std::size_t(seen.rows));
    for (int r = 0; r < seen.rows; ++r)
        for (int c = 0; c < seen.cols; ++c) seen.cells.push_back(g->cell(c, r));
}

}  // namespace

// Notes the window's own controls. Those of a child window are skipped by the window() test, and
// isVisibleTo leaves out what would stay hidden even with the window shown, such as a page not in
// front. A grid goes to the grids with all its cells; another control is kept only if valueShown
// finds a value in it.
WindowSeen noteWindow(QWidget* window) {
    WindowSeen seen;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window)) continue;
        if (auto* g = qobject_cast<vcl::TStringGrid*>(w)) {
            GridSeen grid{g, OffenderControlName(g), 0, 0, {}};
            noteCells(grid);
            seen.grids.push_back(std::move(grid));
        } else if (const std::optional<QString> value = valueShown(w)) {
            seen.controls.push_back({w, OffenderControlName(w), *value});
        }
    }
    return seen;
}

namespace {

// A column as a reader names it: its heading in the fixed rows (the lowest that says one), and
// whether it is hidden.
QString columnName(const vcl::TStringGrid* g, int col) {
    QString heading;
    // Each heading found replaces the one above it, so the lowest fixed row with a text wins. With
    // "A" over "B" the column is "B"; with "A" over a blank it stays "A".
    for (int r = 0; r < g->fixedRows() && r < g->rowCount(); ++r)
        if (const QString t = g->cellText(col, r).trimmed(); !t.isEmpty()) heading = t;
    QStringList parts;
    if (!heading.isEmpty()) parts << heading;
    if (!g->isColVisible(col)) parts << QStringLiteral("hidden");
    return parts.isEmpty() ? QString()
                           : QStringLiteral(" (%1)").arg(parts.join(QStringLiteral(", ")));
}

}  // namespace

// What differs now from Before, each change a sentence ending in After ("… after a Tab round").
std::vector<LayoutOffender> changesSince(const WindowSeen& before, const QString& windowName,
                                         const QString& after, const std::vector<ListPassed>& lists,
                                         const QString& passedBy) {
    std::vector<LayoutOffender> out;
    for (const ControlSeen& c : before.controls) {
        // A control may be destroyed between the two readings. This relies on the noted pointer
        // turning null then, and the name is told from the copy taken earlier, as the control can
        // no longer be asked.
        if (!c.control) {
            out.push_back({windowName, c.name, QStringLiteral("gone") + after});
            continue;
        }
        // A control that no longer shows a value reads as "(none)", which differs from an empty
        // field's '' and so is reported.
        const QString now = valueShown(c.control).value_or(QStringLiteral("(none)"));
        if (now != c.value)
            out.push_back(
                {windowName, c.name, QStringLiteral("%1 → %2").arg(c.value, now) + after});
    }
    // A grid whose every row the walk rewrote says so in a few cells, and the rest as a count.
    constexpr int kCellsTold = 6;
    for (const GridSeen& g : before.grids) {
        if (!g.grid) {
            out.push_back({windowName, g.name, QStringLiteral("gone") + after});
            continue;
        }
        // Read into a second picture, so that Before stays as it was noted and can be compared
        // again later.
        GridSeen now{g.grid, g.name, 0, 0, {}};
        noteCells(now);
        if (now.rows != g.rows)
            out.push_back({windowName, g.name,
                           QStringLiteral("rows: %1 → %2").arg(g.rows).arg(now.rows) + after});
        if (now.cols != g.cols)
            out.push_back({windowName, g.name,
                           QStringLiteral("columns: %1 → %2").arg(g.cols).arg(now.cols) + after});
        int told = 0, more = 0;
        // Only cells that both pictures have are compared; rows or columns added or lost are told
        // by the counts above.
        for (int r = 0; r < std::min(g.rows, now.rows); ++r)
            for (int c = 0; c < std::min(g.cols, now.cols); ++c) {
                // Each side is indexed by its own number of columns. With 3 columns before and 4
                // now, row 1 col 0 is at 3 in the old cells and at 4 in the new; one shared width
                // would compare unrelated cells.
                const std::string& was = g.cells[std::size_t(r) * std::size_t(g.cols) + c];
                const std::string& is = now.cells[std::size_t(r) * std::size_t(now.cols) + c];
                if (was == is) continue;
                // With 9 changed cells, six get a sentence each and the last line says "and 3 more
                // cells changed".
                if (told == kCellsTold) {
                    ++more;
                    continue;
                }
                ++told;
                QString passed;
                for (const ListPassed& l : lists)
                    if (l.grid == g.name && l.col == c && l.row == r)
                        passed = QStringLiteral(", where %1 passed %2 dropped over it")
                                     .arg(passedBy, l.list);
                // The heading and the two cell texts go in by a single arg call, which fills all
                // its places at once. Chained calls would take a "%4" or "%5" inside a cell's own
                // text for a place to fill.
                out.push_back(
                    {windowName, g.name,
                     QStringLiteral("row %1 col %2%3: %4 → %5")
                             .arg(r)
                             .arg(c)
                             .arg(columnName(g.grid, c), quoted(QString::fromStdString(was)),
                                  quoted(QString::fromStdString(is))) +
                         after + passed});
            }
        if (more > 0)
            out.push_back({windowName, g.name,
                           QStringLiteral("and %1 more cells changed").arg(more) + after});
    }
    return out;
}

// The windows shown now (not lists, not tips), to tell one that comes up.
std::set<QWidget*> windowsShown() {
    std::set<QWidget*> shown;
    // Lists drop as popups, so leaving these out keeps a dropped list from counting as a window
    // that came up.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
            shown.insert(w);
    return shown;
}

// Each window shown now that was not before, closed as a user closes one that should not have
// come up; their names.
QStringList closeWindowsCameUp(const std::set<QWidget*>& before) {
    QStringList names;
    for (QWidget* w : windowsShown())
        if (!before.count(w)) {
            // The name is taken before the close, after which the window may be on its way to
            // deletion.
            names << OffenderWindowName(w);
            w->close();
        }
    if (!names.isEmpty()) settle(5);
    return names;
}

// Closes what came up and, only if something did, makes Window active again, so that the keys that
// follow go to it and not to where the closed window left the keyboard. When nothing came up the
// focus is left alone.
QStringList closeWindowsCameUpBackTo(QWidget* window, const std::set<QWidget*>& before) {
    const QStringList names = closeWindowsCameUp(before);
    if (!names.isEmpty() && QApplication::activeWindow() != window && showActive(*window))
        settle(2);
    return names;
}

namespace {

// The control a key pressed now goes to, as a stop of the Tab chain: a list dropped from a control
// counts as that control.
QString stopNamed(QWidget* w) {
    // A combo box's dropped part is a popup window of its own whose parent widget is the combo
    // box, so the way back to the control goes through that parent.
    if (w && w->window()->windowType() == Qt::Popup)
        if (auto* list = qobject_cast<QComboBox*>(w->window()->parentWidget())) w = list;
    return w ? OffenderControlName(StopHolding(w)) : QStringLiteral("window");
}

}  // namespace

// ----- What the installation holds -----------------------------------------------------------

// The installation's databases and cw.ini as they are now. A file whose size and time are those
// of its last reading is not read again: nearly every window leaves every file alone.
FilesSeen readInstallation(const std::string& root) {
    // Kept between calls and keyed by full path. An unchanged file gets the same shared bytes in
    // both readings, which lets writesBetween see by the pointer alone that nothing was written.
    static std::map<std::string, FileSeen> lastRead;
    FilesSeen seen;
    // Root must end in a slash, since names are joined to it as they are: "/tmp/x/" gives
    // "/tmp/x/cw.ini".
    const QString base = QString::fromStdString(root);
    QStringList names = {QStringLiteral("cw.ini")};
    for (const QString& db :
         QDir(base + QStringLiteral("sysdata")).entryList({QStringLiteral("*.mdb")}, QDir::Files))
        names << QStringLiteral("sysdata/") + db;
    for (const QString& name : names) {
        const std::string path = root + name.toStdString();
        std::error_code error;
        FileSeen file;
        file.size = std::filesystem::file_size(path, error);
        // A file that is not there gets no entry, and writesBetween reads a missing entry as
        // "made" or "removed". This is how a cw.ini first written by a close is found.
        if (error) continue;
        file.time = std::filesystem::last_write_time(path, error);
        const auto last = lastRead.find(path);
        if (last != lastRead.end() && last->second.size == file.size &&
            last->second.time == file.time) {
            seen[name] = last->second;
            continue;
        }
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly)) continue;
        file.bytes = std::make_shared<const QByteArray>(f.readAll());
        lastRead[path] = file;
        seen[name] = file;
    }
    return seen;
}

namespace {

// The rows of each table of a database held as Bytes (RowsOfEveryTable), read from a copy at Path.
std::map<std::string, std::vector<std::string>> tableRows(const QByteArray& bytes,
                                                          const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
    // Closing writes out what QFile still holds in its buffer. RowsOfEveryTable opens the copy by
    // its path and could otherwise find it incomplete.
    f.close();
    auto tables = RowsOfEveryTable(path.toStdString());
    QFile::remove(path);
    return tables;
}

// The rows of a table that one side has more of than the other, as a sentence.
QString rowsDiffer(const std::vector<std::string>& was, const std::vector<std::string>& is) {
    // set_difference needs both sides sorted, so the rows must come in sorted order. Duplicates
    // count: from {a, a, b} to {a, b, b} one a is gone and one b has come. A changed row shows on
    // both sides, its old form gone and its new form written.
    std::vector<std::string> gone, come;
    std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(gone));
    std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(come));
    if (gone.empty() && come.empty()) return QString();
    QStringList parts;
    if (!come.empty())
        parts << QStringLiteral("%1 row(s) written, such as %2")
                     .arg(come.size())
                     .arg(quoted(QString::fromStdString(come.front())));
    if (!gone.empty())
        parts << QStringLiteral("%1 row(s) gone or changed, such as %2")
                     .arg(gone.size())
                     .arg(quoted(QString::fromStdString(gone.front())));
    return parts.join(QStringLiteral("; "));
}

// cw.ini's lines as "[Section] Key" → value (a line that is no key stands for itself).
std::map<QString, QString> iniKeys(const QByteArray& bytes) {
    std::map<QString, QString> keys;
    QString section;
    for (const QString& raw : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line;
            continue;
        }
        // Only the first "=" divides, so "x = 1=2" under [A] gives the key "[A] x" with the value
        // "1=2". A key repeated in a section keeps its last value, and neither blank lines nor the
        // order of lines count as a difference.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            keys[section + QLatin1Char(' ') + line] = QString();
        else
            keys[section + QLatin1Char(' ') + line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    return keys;
}

}  // namespace

// Compares two readings of the installation, the earlier first. Each write is named "file", "file
// table" or "file [Section] Key", the form in which a WrittenOnClose must name it.
std::vector<Write> writesBetween(const FilesSeen& before, const FilesSeen& after) {
    std::vector<Write> writes;
    std::set<QString> names;
    for (const auto& [name, file] : before) names.insert(name);
    for (const auto& [name, file] : after) names.insert(name);
    // Holds the database copies that tableRows reads, and is removed with them on return.
    const QTemporaryDir scratch;
    for (const QString& name : names) {
        const auto b = before.find(name), a = after.find(name);
        if (b == before.end() || a == after.end()) {
            writes.push_back(
                {name, b == before.end() ? QStringLiteral("made") : QStringLiteral("removed")});
            continue;
        }
        const QByteArray& was = *b->second.bytes;
        const QByteArray& is = *a->second.bytes;
        // Equal pointers mean the cache gave the same bytes twice; the full comparison then covers
        // a file that was read again but holds the same content.
        if (b->second.bytes == a->second.bytes || was == is) continue;
        if (name.endsWith(QStringLiteral(".mdb"))) {
            const auto rowsWas = tableRows(was, scratch.filePath(QStringLiteral("was.mdb")));
            const auto rowsIs = tableRows(is, scratch.filePath(QStringLiteral("is.mdb")));
            std::set<std::string> tables;
            for (const auto& [t, rows] : rowsWas) tables.insert(t);
            for (const auto& [t, rows] : rowsIs) tables.insert(t);
            // Stands in for a table that only one side has, so that its rows all count as written
            // or all as gone.
            static const std::vector<std::string> none;
            for (const std::string& t : tables) {
                const auto w = rowsWas.find(t), i = rowsIs.find(t);
                const QString differ = rowsDiffer(w == rowsWas.end() ? none : w->second,
                                                  i == rowsIs.end() ? none : i->second);
                if (!differ.isEmpty())
                    writes.push_back({name + QLatin1Char(' ') + QString::fromStdString(t), differ});
            }
            continue;
        }
        const auto keysWas = iniKeys(was), keysIs = iniKeys(is);
        std::set<QString> keys;
        for (const auto& [k, v] : keysWas) keys.insert(k);
        for (const auto& [k, v] : keysIs) keys.insert(k);
        for (const QString& k : keys) {
            const auto w = keysWas.find(k), i = keysIs.find(k);
            // An absent key gives "(none)" and an empty one gives '', so adding a key without a
            // value still shows as a write.
            const QString vw = w == keysWas.end() ? QStringLiteral("(none)") : quoted(w->second);
            const QString vi = i == keysIs.end() ? QStringLiteral("(none)") : quoted(i->second);
            if (vw != vi)
                writes.push_back({name + QLatin1Char(' ') + k, vw + QStringLiteral(" → ") + vi});
        }
    }
    return writes;
}

// Takes the place of the current message sink and remembers it. The filter sits on the application
// because key presses can go to any widget.
MessagesNoted::MessagesNoted(bool answerNo) : answerNo_(answerNo), previous_(setMessageSink(this)) {
    QApplication::instance()->installEventFilter(this);
}

// Puts the earlier sink back, so objects of this type must end in the reverse order of their
// making. The event filter needs no removal here, as Qt drops it when the object is destroyed.
MessagesNoted::~MessagesNoted() { setMessageSink(previous_); }

// Notes the message with two stops: where the last key was pressed and where the keyboard is now.
// These differ when Tab has already moved on, as when leaving edtA raises the message while
// btnSave has the focus. The earlier sink is still told; its answer counts only when answerNo_ is
// off.
MsgAnswer MessagesNoted::show(const std::string& title, const std::string& text,
                              MsgButtons buttons) {
    said.push_back({QString::fromStdString(text).simplified(), pressedAt_,
                    stopNamed(QApplication::focusWidget()), buttons != MsgButtons::Ok});
    const MsgAnswer passed = previous_ ? previous_->show(title, text, buttons) : MsgAnswer::Ok;
    if (!answerNo_) return passed;
    switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::No;
        case MsgButtons::Ok:
        // OK and Cancel offer no No, so such a question is answered OK.
        case MsgButtons::OkCancel:
            return MsgAnswer::Ok;
    }
    return passed;
}

// The application's filter sees a key more than once, on its way to the window and to the widgets;
// only the delivery to the focus widget counts. It runs before the widget acts, so the stop noted
// is the one the key was pressed at, even if the key then moves the focus. Returning false lets
// the key go on.
bool MessagesNoted::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget())
        pressedAt_ = stopNamed(QApplication::focusWidget());
    return false;
}

QString boxName(const UnexpectedModal& box) {
    return box.title() + (box.text().isEmpty() ? QString() : QLatin1Char(' ') + quoted(box.text()));
}

// The window closed by its title bar's close, questions answered No: what it asked, what came up,
// and whether it stayed open (it is hidden then). Closing names the close in each fault.
std::vector<LayoutOffender> closeByTitleBar(QWidget* window, const QString& closing) {
    std::vector<LayoutOffender> out;
    const QString windowName = OffenderWindowName(window);
    const auto offend = [&](const QString& control, const QString& fault) {
        out.push_back({windowName, control, fault});
    };
    // The window may delete itself on closing, and settle carries such deletions out. After that
    // only the guard may be asked, and windowName was read beforehand for the same reason.
    QPointer<QWidget> guard(window);
    {
        // The sink, the box watcher and the list of shown windows must all be in place before the
        // close, or what it brings up at once would be missed. The block ends their life before
        // the window is looked at again.
        MessagesNoted noted(true);
        const UnexpectedModal box;
        const std::set<QWidget*> shownBefore = windowsShown();
        // The desktop's close: the close event its title bar's button sends.
        if (QWindow* handle = window->windowHandle())
            handle->close();
        else
            window->close();
        settle(10);
        for (const MessagesNoted::Said& s : noted.said)
            offend(QStringLiteral("window"),
                   closing + (s.question ? QStringLiteral(" asks ") : QStringLiteral(" says ")) +
                       quoted(s.text));
        if (box.seen())
            offend(QStringLiteral("window"),
                   closing + QStringLiteral(" brings up ") + boxName(box));
        for (const QString& w : closeWindowsCameUp(shownBefore))
            offend(QStringLiteral("window"), closing + QStringLiteral(" brings up ") + w);
    }
    // A null guard means the window was deleted, which counts as closed. One still visible is
    // reported and then hidden, so that it does not stay on the screen for what follows.
    if (guard && guard->isVisible()) {
        offend(QStringLiteral("window"),
               closing + QStringLiteral(" by its title bar leaves it open"));
        guard->hide();
    }
    return out;
}

QString keyboardStopName() { return stopNamed(QApplication::focusWidget()); }

// Sends the key to the window that has the focus, which may be another than Window if one came up,
// and falls back on Window when none has it. It goes to the QWindow and not to a widget, so Qt
// picks the receiver as for a real key. Without any native window no key is sent.
void keyWhereTheKeyboardIs(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWindow* keyboard = QGuiApplication::focusWindow();
    if (!keyboard) keyboard = window->windowHandle();
    if (!keyboard) return;
    QTest::keyClick(keyboard, key, modifiers);
    QApplication::processEvents();
    QApplication::processEvents();
}

// An open popup gets the keys before the focus widget does, so it is asked first, and a popup that
// is no list's gives null whatever has the focus behind it. Otherwise the way goes up from the
// focus widget, since in an editable list its inner field has the focus. A list of another window
// gives null.
QComboBox* listWithTheKeyboard(const QWidget* window) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        auto* list = qobject_cast<QComboBox*>(popup->parentWidget());
        return list && list->window() == window ? list : nullptr;
    }
    for (QWidget* w = QApplication::focusWidget(); w && w != window; w = w->parentWidget())
        if (auto* list = qobject_cast<QComboBox*>(w))
            return list->window() == window ? list : nullptr;
    return nullptr;
}

// Gives the grid a list is laid over, or null for a list that is a stop of its own or belongs to
// another kind of control.
vcl::TStringGrid* gridUnder(const QComboBox* list) {
    return qobject_cast<vcl::TStringGrid*>(StopHolding(const_cast<QComboBox*>(list)));
}

// Gives the first row a user could choose, skipping disabled entries such as separators: with row
// 0 disabled and row 1 plain it gives 1. An empty list, or one with no such row, gives -1.
int firstChoosable(const QComboBox* list) {
    const QAbstractItemModel* model = list->model();
    for (int r = 0; model && r < list->count(); ++r) {
        const Qt::ItemFlags flags =
            model->index(r, list->modelColumn(), list->rootModelIndex()).flags();
        if ((flags & Qt::ItemIsEnabled) && (flags & Qt::ItemIsSelectable)) return r;
    }
    return -1;
}

// An index of -1, which a list with no choice reports as its current one, reads as "nothing", so
// the result of firstChoosable can be passed in unchecked.
QString itemNamed(const QComboBox* list, int index) {
    if (index < 0 || index >= list->count()) return QStringLiteral("nothing");
    return QStringLiteral("item %1 %2").arg(index).arg(quoted(list->itemText(index)));
}

}  // namespace windowseen
