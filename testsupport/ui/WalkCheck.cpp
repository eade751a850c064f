#include "testsupport/ui/WalkCheck.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QWindow>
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
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TabOrder.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TableRows.h"
#include "testsupport/ui/TabOrderCheck.h"
#include "testsupport/ui/UserInput.h"

namespace {

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (t.elapsed() < ms);
}

// A text as a report quotes it: on one line, a long one cut.
QString quoted(const QString& text) {
    QString t = text.simplified();
    if (t.size() > 60) t = t.left(57) + QStringLiteral("…");
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// ----- What the user sees of the window -------------------------------------------------------

// What a control shows that a user reads as its value: a field's text, a list's choice, a box's
// tick; none for a control that shows none, for a note to read (a help text that follows the
// keyboard), or for a part of another (a list's field, a grid's cell editor), whose value is its
// owner's.
std::optional<QString> valueShown(QWidget* w) {
    if (StopHolding(w) != w || !vcl::isField(w)) return std::nullopt;
    if (auto* e = qobject_cast<QLineEdit*>(w)) return quoted(e->text());
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return quoted(m->toPlainText());
    if (auto* m = qobject_cast<QTextEdit*>(w)) return quoted(m->toPlainText());
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return quoted(s->text());
    if (auto* c = qobject_cast<QComboBox*>(w))
        return QStringLiteral("item %1 %2").arg(c->currentIndex()).arg(quoted(c->currentText()));
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (!b->isCheckable()) return std::nullopt;
        if (auto* box = qobject_cast<QCheckBox*>(w);
            box && box->checkState() == Qt::PartiallyChecked)
            return QStringLiteral("partly ticked");
        return b->isChecked() ? QStringLiteral("chosen") : QStringLiteral("not chosen");
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        const int chosen = vcl::chosenRow(list);
        QString shown = chosen < 0 ? QStringLiteral("none chosen")
                                   : QStringLiteral("item %1 %2 chosen")
                                         .arg(chosen)
                                         .arg(quoted(list->item(chosen)->text()));
        QStringList ticked;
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
        rows.removeDuplicates();
        return rows.isEmpty() ? QStringLiteral("none chosen")
                              : QStringLiteral("rows %1 chosen").arg(rows.join(QLatin1Char(',')));
    }
    return std::nullopt;
}

struct ControlSeen {
    QPointer<QWidget> control;
    QString name;
    QString value;
};

struct GridSeen {
    QPointer<vcl::TStringGrid> grid;
    QString name;
    int cols = 0, rows = 0;
    std::vector<std::string> cells;  // row by row
};

struct WindowSeen {
    std::vector<ControlSeen> controls;
    std::vector<GridSeen> grids;
};

void noteCells(GridSeen& seen) {
    const vcl::TStringGrid* g = seen.grid;
    seen.cols = g->colCount();
    seen.rows = g->rowCount();
    seen.cells.clear();
    seen.cells.reserve(std::size_t(seen.cols) * std::size_t(seen.rows));
    for (int r = 0; r < seen.rows; ++r)
        for (int c = 0; c < seen.cols; ++c) seen.cells.push_back(g->cell(c, r));
}

// The window's controls shown now (the window's own, not those of a window it holds), with what
// each shows, and its grids, every cell of them.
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

// A column as a reader names it: its heading in the fixed rows (the lowest that says one), and
// whether it is hidden.
QString columnName(const vcl::TStringGrid* g, int col) {
    QString heading;
    for (int r = 0; r < g->fixedRows() && r < g->rowCount(); ++r)
        if (const QString t = g->cellText(col, r).trimmed(); !t.isEmpty()) heading = t;
    QStringList parts;
    if (!heading.isEmpty()) parts << heading;
    if (!g->isColVisible(col)) parts << QStringLiteral("hidden");
    return parts.isEmpty() ? QString()
                           : QStringLiteral(" (%1)").arg(parts.join(QStringLiteral(", ")));
}

// What differs now from Before, each change a sentence ending in After ("… after a Tab round").
std::vector<LayoutOffender> changesSince(const WindowSeen& before, const QString& windowName,
                                         const QString& after,
                                         const std::vector<ListPassed>& lists) {
    std::vector<LayoutOffender> out;
    for (const ControlSeen& c : before.controls) {
        if (!c.control) {
            out.push_back({windowName, c.name, QStringLiteral("gone") + after});
            continue;
        }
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
        GridSeen now{g.grid, g.name, 0, 0, {}};
        noteCells(now);
        if (now.rows != g.rows)
            out.push_back({windowName, g.name,
                           QStringLiteral("rows: %1 → %2").arg(g.rows).arg(now.rows) + after});
        if (now.cols != g.cols)
            out.push_back({windowName, g.name,
                           QStringLiteral("columns: %1 → %2").arg(g.cols).arg(now.cols) + after});
        int told = 0, more = 0;
        for (int r = 0; r < std::min(g.rows, now.rows); ++r)
            for (int c = 0; c < std::min(g.cols, now.cols); ++c) {
                const std::string& was = g.cells[std::size_t(r) * std::size_t(g.cols) + c];
                const std::string& is = now.cells[std::size_t(r) * std::size_t(now.cols) + c];
                if (was == is) continue;
                if (told == kCellsTold) {
                    ++more;
                    continue;
                }
                ++told;
                QString passed;
                for (const ListPassed& l : lists)
                    if (l.grid == g.name && l.col == c && l.row == r)
                        passed =
                            QStringLiteral(", where Tab passed %1 dropped over it").arg(l.list);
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
            names << OffenderWindowName(w);
            w->close();
        }
    if (!names.isEmpty()) settle(5);
    return names;
}

// The control a key pressed now goes to, as a stop of the Tab chain: a list dropped from a control
// counts as that control.
QString stopNamed(QWidget* w) {
    if (w && w->window()->windowType() == Qt::Popup)
        if (auto* list = qobject_cast<QComboBox*>(w->window()->parentWidget())) w = list;
    return w ? OffenderControlName(StopHolding(w)) : QStringLiteral("window");
}

// The messages shown while it lives, each noted with the control where the key was pressed that
// brought it up (the field a Tab leaves, whose leaving step speaks), and passed on to the sink in
// force. With AnswerNo a question is answered No (one asking to go on, Ok), as a user who changed
// nothing answers whether to save.
class MessagesNoted : public QObject, public MessageSink {
public:
    explicit MessagesNoted(bool answerNo) : answerNo_(answerNo), previous_(setMessageSink(this)) {
        QApplication::instance()->installEventFilter(this);
    }
    ~MessagesNoted() override { setMessageSink(previous_); }
    MessagesNoted(const MessagesNoted&) = delete;
    MessagesNoted& operator=(const MessagesNoted&) = delete;
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        said.push_back({QString::fromStdString(text).simplified(), pressedAt_,
                        stopNamed(QApplication::focusWidget()), buttons != MsgButtons::Ok});
        const MsgAnswer passed = previous_ ? previous_->show(title, text, buttons) : MsgAnswer::Ok;
        if (!answerNo_) return passed;
        switch (buttons) {
            case MsgButtons::YesNo:
            case MsgButtons::YesNoCancel:
                return MsgAnswer::No;
            case MsgButtons::Ok:
            case MsgButtons::OkCancel:
                return MsgAnswer::Ok;
        }
        return passed;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget())
            pressedAt_ = stopNamed(QApplication::focusWidget());
        return false;
    }
    struct Said {
        QString text;
        QString pressedAt;
        QString keyboardNow;
        bool question;
    };
    std::vector<Said> said;

private:
    bool answerNo_;
    MessageSink* previous_;
    QString pressedAt_ = QStringLiteral("window");
};

// ----- What the installation holds -----------------------------------------------------------

// A file of the installation as read: its bytes, or none when it is missing.
struct FileSeen {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    std::shared_ptr<const QByteArray> bytes;  // null: no such file
};
using FilesSeen = std::map<QString, FileSeen>;  // by the name within the installation

// The installation's databases and cw.ini as they are now. A file whose size and time are those
// of its last reading is not read again: nearly every window leaves every file alone.
FilesSeen readInstallation(const std::string& root) {
    static std::map<std::string, FileSeen> lastRead;
    FilesSeen seen;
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

// One write found: where ("sysdata/cw1.mdb pzk", "cw.ini [Section] Key") and what changed.
struct Write {
    QString what;
    QString change;
};

// The rows of each table of a database held as Bytes (RowsOfEveryTable), read from a copy at Path.
std::map<std::string, std::vector<std::string>> tableRows(const QByteArray& bytes,
                                                          const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
    f.close();
    auto tables = RowsOfEveryTable(path.toStdString());
    QFile::remove(path);
    return tables;
}

// The rows of a table that one side has more of than the other, as a sentence.
QString rowsDiffer(const std::vector<std::string>& was, const std::vector<std::string>& is) {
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
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            keys[section + QLatin1Char(' ') + line] = QString();
        else
            keys[section + QLatin1Char(' ') + line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    return keys;
}

std::vector<Write> writesBetween(const FilesSeen& before, const FilesSeen& after) {
    std::vector<Write> writes;
    std::set<QString> names;
    for (const auto& [name, file] : before) names.insert(name);
    for (const auto& [name, file] : after) names.insert(name);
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
        if (b->second.bytes == a->second.bytes || was == is) continue;
        if (name.endsWith(QStringLiteral(".mdb"))) {
            const auto rowsWas = tableRows(was, scratch.filePath(QStringLiteral("was.mdb")));
            const auto rowsIs = tableRows(is, scratch.filePath(QStringLiteral("is.mdb")));
            std::set<std::string> tables;
            for (const auto& [t, rows] : rowsWas) tables.insert(t);
            for (const auto& [t, rows] : rowsIs) tables.insert(t);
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
            const QString vw = w == keysWas.end() ? QStringLiteral("(none)") : quoted(w->second);
            const QString vi = i == keysIs.end() ? QStringLiteral("(none)") : quoted(i->second);
            if (vw != vi)
                writes.push_back({name + QLatin1Char(' ') + k, vw + QStringLiteral(" → ") + vi});
        }
    }
    return writes;
}

// A round's stops as a reader follows them: each control, and in a grid walked through its cells
// the lists passed there and whether the cap left it.
QString describeRound(const TabWalk& walk) {
    QStringList stops;
    for (QWidget* w : walk.stops) {
        QString stop = OffenderControlName(w);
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

}  // namespace

QString DescribeWalkRound(WalkRound round) {
    return round == WalkRound::Tab ? QStringLiteral("a Tab round")
                                   : QStringLiteral("a Shift+Tab round");
}

namespace {

// A box that came up, as a report names it: its title, and its text when it is a message box.
QString boxName(const UnexpectedModal& box) {
    return box.title() + (box.text().isEmpty() ? QString() : QLatin1Char(' ') + quoted(box.text()));
}

// One round on the shown, active window: what changed, what was said and what came up (How names
// the round in each fault); Described gets where it went. The checks of the fields Lifted names are
// lifted first (an earlier round on a window made alike found them refusing what it opened with),
// and those the round lifts are added to it.
std::vector<LayoutOffender> walkRound(QWidget* window, WalkRound round, const QString& how,
                                      QString& described, QStringList& lifted) {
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
    TabWalk walk;
    QString boxSeen;
    std::vector<MessagesNoted::Said> said;
    {
        MessagesNoted noted(false);
        const UnexpectedModal box;
        walk = WalkByTab(window, round == WalkRound::ShiftTab, GridsWalked::ThroughTheirCells);
        // A list left dropped where the round came round closes unchosen.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            settle(2);
        }
        said = noted.said;
        if (box.seen()) boxSeen = boxName(box);
    }
    for (const QString& passed : walk.passedOver)
        if (const QString name = passed.section(QStringLiteral(" ("), 0, 0); !lifted.contains(name))
            lifted << name;
    described = describeRound(walk);
    if (!walk.passedOver.isEmpty())
        described +=
            QStringLiteral(" — checks lifted: ") + walk.passedOver.join(QStringLiteral(", "));
    if (!walk.stuck.isEmpty()) described += QStringLiteral(" — stopped: ") + walk.stuck;
    const QString during = QStringLiteral(" during ") + how;
    out = changesSince(seen, windowName, during, walk.listsPassed);
    // What a field's check said of the value the window opened with (one its caller fills in) is
    // no doing of the walk's: the walk lifted that check, as WalkByTab lifts it.
    for (const MessagesNoted::Said& s : said)
        if (!walk.refusals.contains(s.text))
            offend(s.pressedAt,
                   (s.question ? QStringLiteral("asks ") : QStringLiteral("says ")) +
                       quoted(s.text) +
                       (s.keyboardNow == s.pressedAt
                            ? QStringLiteral(" at a key pressed there")
                            : QStringLiteral(" as a key pressed there takes the keyboard to ") +
                                  s.keyboardNow) +
                       during);
    if (!boxSeen.isEmpty())
        offend(QStringLiteral("window"), boxSeen + QStringLiteral(" came up") + during);
    QStringList cameUp = walk.cameUp;
    cameUp << closeWindowsCameUp(shownBefore);
    for (const QString& w : cameUp)
        offend(QStringLiteral("window"), w + QStringLiteral(" came up") + during);
    if (!walk.stuck.isEmpty())
        offend(walk.stops.isEmpty() ? QStringLiteral("window")
                                    : OffenderControlName(walk.stops.back()),
               how + QStringLiteral(" stopped: ") + walk.stuck);
    return out;
}

// The window closed by its title bar's close, questions answered No: what it asked, what came up,
// and whether it stayed open (it is hidden then). Closing names the close in each fault.
std::vector<LayoutOffender> closeByTitleBar(QWidget* window, const QString& closing) {
    std::vector<LayoutOffender> out;
    const QString windowName = OffenderWindowName(window);
    const auto offend = [&](const QString& control, const QString& fault) {
        out.push_back({windowName, control, fault});
    };
    QPointer<QWidget> guard(window);
    {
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
    if (guard && guard->isVisible()) {
        offend(QStringLiteral("window"),
               closing + QStringLiteral(" by its title bar leaves it open"));
        guard->hide();
    }
    return out;
}

}  // namespace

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
        for (const WalkRound round : kEveryWalkRound) {
            const QString how = DescribeWalkRound(round) + after;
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
                for (LayoutOffender& o : walkRound(window, round, how, described, lifted))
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
                continue;
            }
            if (!closed) continue;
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
        }
    }
    for (const WrittenOnClose& w : writes)
        if (!writtenAsNamed.count(w.what))
            offend(w.what, QStringLiteral("named as written on closing (%1), yet no close wrote it")
                               .arg(w.why));
    return out;
}
