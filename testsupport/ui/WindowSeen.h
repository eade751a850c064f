#pragma once
// What a user sees of a shown window and what the installation under it holds, for the checks
// that act on a window as a user acts and hold it to changing nothing (WalkCheck.h,
// DroppedListCheck.h): every field's text, every list's choice (a drop-down list's item and text,
// a list box's highlighted item and ticks), check boxes and radio buttons, every cell of every
// string grid (hidden columns too), the windows shown and the messages said at a key; every row
// of the installation's databases (sysdata/*.mdb, table by table, not byte by byte) and every line
// of cw.ini. Between two looks it says what changed as a report names it ("StringGrid1: row 2
// col 2 (方向): '' → '借'"). And a window closed by its title bar as a user closes it, a key
// pressed where the keyboard is, and the list the keyboard is in.
#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/Qt>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/MessageSink.h"
#include "testsupport/ui/LayoutCheck.h"
#include "testsupport/ui/TabOrderCheck.h"

class QComboBox;
class QWidget;
class UnexpectedModal;
namespace vcl {
class TStringGrid;
}  // namespace vcl

namespace windowseen {

// Events handled for about Ms milliseconds, deferred deletes too.
void settle(int ms);

// A text as a report quotes it: on one line, a long one cut.
QString quoted(const QString& text);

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

// The window's controls shown now (the window's own, not those of a window it holds), with what
// each shows that a user reads as its value (a list laid over a grid's cell, a grid's cell editor
// are parts of their grid: its cells are their value), and its grids, every cell of them.
WindowSeen noteWindow(QWidget* window);

// What differs now from Before, each change a sentence ending in After ("… during a Tab round").
// A cell a list dropped over it was passed at (Lists) says so, and by which key (PassedBy).
std::vector<LayoutOffender> changesSince(const WindowSeen& before, const QString& windowName,
                                         const QString& after, const std::vector<ListPassed>& lists,
                                         const QString& passedBy);

// The windows shown now (not lists, not tips), to tell one that comes up.
std::set<QWidget*> windowsShown();

// Each window shown now that was not before, closed as a user closes one that should not have
// come up; their names.
QStringList closeWindowsCameUp(const std::set<QWidget*>& before);
// The same, where the user then goes back to Window (a click on it makes it the active one again)
// and goes on there.
QStringList closeWindowsCameUpBackTo(QWidget* window, const std::set<QWidget*>& before);

// A box that came up, as a report names it: its title, and its text when it is a message box.
QString boxName(const UnexpectedModal& box);

// The messages shown while it lives, each noted with the control where the key was pressed that
// brought it up (the field a Tab leaves, whose leaving step speaks), and passed on to the sink in
// force. With AnswerNo a question is answered No (one asking to go on, Ok), as a user who changed
// nothing answers whether to save.
class MessagesNoted : public QObject, public MessageSink {
public:
    explicit MessagesNoted(bool answerNo);
    ~MessagesNoted() override;
    MessagesNoted(const MessagesNoted&) = delete;
    MessagesNoted& operator=(const MessagesNoted&) = delete;
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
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

// A file of the installation as read: its bytes, or none when it is missing.
struct FileSeen {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    std::shared_ptr<const QByteArray> bytes;  // null: no such file
};
using FilesSeen = std::map<QString, FileSeen>;  // by the name within the installation

// The installation's databases and cw.ini as they are now (Root: the folder holding cw.ini and
// sysdata/). A file whose size and time are those of its last reading is not read again: nearly
// every window leaves every file alone.
FilesSeen readInstallation(const std::string& root);

// One write found: where ("sysdata/cw1.mdb pzk", "cw.ini [Section] Key") and what changed.
struct Write {
    QString what;
    QString change;
};
std::vector<Write> writesBetween(const FilesSeen& before, const FilesSeen& after);

// The window closed by its title bar's close, questions answered No: what it asked, what came up,
// and whether it stayed open (it is hidden then). Closing names the close in each fault.
std::vector<LayoutOffender> closeByTitleBar(QWidget* window, const QString& closing);

// A key pressed and let go as the window system delivers it to the window that has the keyboard
// (a dropped list's, where one is up; Window's otherwise), which Qt hands on as the desktop's.
void keyWhereTheKeyboardIs(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

// The stop of the Tab chain the keyboard is on now, as a report names it (a list's dropped part
// counts as its list; "window" where no control has it).
QString keyboardStopName();

// The list of Window the keyboard is in now (in its field, or in its dropped part), or none.
QComboBox* listWithTheKeyboard(const QWidget* window);

// The grid List is laid over, or none for a list that stands on its own.
vcl::TStringGrid* gridUnder(const QComboBox* list);

// The item a user can choose first in List (enabled and selectable), or -1.
int firstChoosable(const QComboBox* list);

// An item of a list as a report names it: "item 0 '甲账套'", "nothing".
QString itemNamed(const QComboBox* list, int index);

}  // namespace windowseen
