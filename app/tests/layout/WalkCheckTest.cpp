// The walk check (WalkCheck.h) on sample windows of a field, a grid that keeps Tab and a button,
// each with a step of its own that changes what the check compares: what it finds, in which round
// or walk, and that a sound window passes.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtGui/QFocusEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CheckSamples.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/ui/LayoutCheck.h"
#include "testsupport/ui/WalkCheck.h"

namespace {

// A sample window for the walk check, with a step of its own on closing.
class SampleWindow : public QWidget {
public:
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (onClose) onClose();
        QWidget::closeEvent(event);
    }
};

// Runs Step whenever Control loses the keyboard to another control (not to its own dropped list,
// nor to another window), as a control's exit event does.
class ExitStep : public QObject {
public:
    ExitStep(QWidget* control, std::function<void()> step)
        : QObject(control), step_(std::move(step)) {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) step_();
        }
        return false;
    }

private:
    std::function<void()> step_;
};

// Whether a fault reads as Expected says: its start, or a part of it; where Expected holds ⋯,
// its pieces in order from the start, anything between them.
bool matches(const QString& fault, const QString& expected) {
    const QStringList pieces = expected.split(QStringLiteral(" ⋯ "));
    if (pieces.size() == 1) return fault.startsWith(expected) || fault.contains(expected);
    qsizetype at = 0;
    for (const QString& piece : pieces) {
        const qsizetype found = fault.indexOf(piece, at);
        if (found < 0 || (at == 0 && found != 0)) return false;
        at = found + piece.size();
    }
    return true;
}

// A control added to the sample window below its button, last in its Tab order.
template <class Control>
Control* addBelow(SampleWindow& w, Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    w.layout()->addWidget(control);
    return control;
}

QLineEdit* fieldOf(SampleWindow& w) { return w.findChild<QLineEdit*>(QStringLiteral("edtJE")); }

// A list that can hide its field and keep its dropped part up, as a list the toolkit does not
// close with its field would.
class FieldHidingList : public QComboBox {
public:
    using QComboBox::QComboBox;
    void hideFieldOnly() {
        keepDropped_ = true;
        hide();
        keepDropped_ = false;
    }
    void hidePopup() override {
        if (keepDropped_) return;
        QComboBox::hidePopup();
        if (onClosed) onClosed();
    }
    std::function<void()> onClosed;

private:
    bool keepDropped_ = false;
};

// The sample's list of directions, laid over the grid's second column, hidden until a case lays it.
FieldHidingList* directions(SampleWindow& w, vcl::TStringGrid& g) {
    auto* list = new FieldHidingList(&w);
    list->setObjectName(QStringLiteral("cmbFX"));
    list->addItems({QStringLiteral("借"), QStringLiteral("贷")});
    list->hide();
    g.setListColumn(2);
    return list;
}

// How a case lays its list as the grid's cursor comes to a cell of the second column: over the
// cell (or at the grid's corner, off it), given the keyboard, and dropped, its field then hidden.
struct Laid {
    bool offCell = false;
    bool dropped = false;
    bool fieldHidden = false;
};
void layAtTheCursor(vcl::TStringGrid& g, FieldHidingList* list, Laid how) {
    g.onSelectCell = [&g, list, how](int col, int row, bool&) {
        if (col != 2) return;
        g.placeOverCell(list, col, row);
        if (how.offCell) list->setGeometry(0, 0, 60, 20);
        list->setFocus();
        if (how.dropped) list->showPopup();
        if (how.fieldHidden) list->hideFieldOnly();
    };
}

}  // namespace

// Each fault a round, a walk of a grid by its keys or a close can show is found and named, in each
// round that meets it: a field's text, a drop-down list's item, a list box's highlight and ticks,
// a check box, a radio button, a cell hidden or shown, a message, a window that comes up, a row of
// a database or a line of cw.ini written as the window is walked or as it closes, and a list laid
// over a cell that shows off its cell. A sound window passes, and so does a write on closing that
// the window names, while a write named that no close makes is found too.
TEST(WalkCheck, FindsEachChangeAWalkOrACloseMakesAndPassesASoundWindow) {
    vcl::ensureApplication();
    RecordingSink rec;
    const ScopedMessageSink scope(rec);
    const SampleInstallation folder;
    const std::string& root = folder.root;
    const std::string& ini = folder.ini;
    const std::string dbPath = root + "sysdata/cwSample.mdb";
    const db::Database sampleDb(dbPath);
    sampleDb.open(db::OpenMode::Create);
    sampleDb.exec("create table kjkm (id integer primary key, dm text)");
    using Make = std::function<void(SampleWindow & window, vcl::TStringGrid & grid)>;
    const QString tab = QStringLiteral(" during a Tab round");
    const QString back = QStringLiteral(" during a Shift+Tab round");
    const QString keys =
        QStringLiteral(" during a walk of StringGrid1 by arrows, Home, End, Page Up and Page Down");
    const WrittenOnClose remembered = {QStringLiteral("sysdata/cwSample.mdb kjkm"),
                                       QStringLiteral("it remembers the code last shown")};
    int leftTimes = 0;
    // What a list laid over the second column that writes its first item into an empty cell as
    // it is passed is found doing.
    const QStringList writtenWherePassed = {
        QStringLiteral("StringGrid1: row 1 col 2 (方向): '' → '借'") + tab +
            QStringLiteral(", where Tab passed cmbFX dropped over it"),
        QStringLiteral("StringGrid1: row 2 col 2 (方向): '' → '借'") + tab +
            QStringLiteral(", where Tab passed cmbFX dropped over it"),
        QStringLiteral("StringGrid1: row 1 col 2 (方向): '' → '借'") + back +
            QStringLiteral(", where Shift+Tab passed cmbFX dropped over it"),
        QStringLiteral("StringGrid1: row 2 col 2 (方向): '' → '借'") + back +
            QStringLiteral(", where Shift+Tab passed cmbFX dropped over it"),
        QStringLiteral("StringGrid1: row 1 col 2 (方向): '' → '借'") + keys +
            QStringLiteral(", where Tab passed cmbFX dropped over it, first seen after End, Tab")};
    const struct {
        const char* what;
        Make make;
        std::vector<WrittenOnClose> writes;
        // "control: part of the fault", in the order found; ⋯ stands for what lies between
        QStringList found;
    } cases[] = {
        {"a sound window", [](SampleWindow&, vcl::TStringGrid&) {}, {}, {}},
        // A field's text, and what its leaving step says.
        {"a field whose leaving step changes its text",
         [](SampleWindow& w, vcl::TStringGrid&) {
             QLineEdit* field = fieldOf(w);
             new ExitStep(field, [field] { field->setText(QStringLiteral("5.00")); });
         },
         {},
         {QStringLiteral("edtJE: '5' → '5.00'") + tab, QStringLiteral("edtJE: '5' → '5.00'") + back,
          QStringLiteral("edtJE: '5' → '5.00'") + keys +
              QStringLiteral(", first seen after the Tab that brought the keyboard in")}},
        {"a field whose leaving step says something",
         [](SampleWindow& w, vcl::TStringGrid&) {
             new ExitStep(fieldOf(w), [] { ShowMsg("金额不能为零！"); });
         },
         {},
         {QStringLiteral("edtJE: says '金额不能为零！' as a key pressed there takes the keyboard "
                         "to StringGrid1") +
              tab,
          QStringLiteral(
              "edtJE: says '金额不能为零！' as a key pressed there takes the keyboard to btnOK") +
              back,
          QStringLiteral("edtJE: says '金额不能为零！' as a key pressed there takes the keyboard "
                         "to StringGrid1") +
              keys}},
        // Lists and boxes.
        {"a drop-down list whose leaving step chooses another item",
         [](SampleWindow& w, vcl::TStringGrid&) {
             auto* list = addBelow(w, new QComboBox(&w), "cmbKind");
             list->addItems({QStringLiteral("现金"), QStringLiteral("银行")});
             list->setCurrentIndex(1);
             new ExitStep(list, [list] { list->setCurrentIndex(0); });
         },
         {},
         {QStringLiteral("cmbKind: item 1 '银行' → item 0 '现金'") + tab,
          QStringLiteral("cmbKind: item 1 '银行' → item 0 '现金'") + back}},
        {"a list box whose leaving step highlights an item",
         [](SampleWindow& w, vcl::TStringGrid&) {
             auto* list = addBelow(w, new QListWidget(&w), "lstKm");
             list->addItems({QStringLiteral("1001 库存现金"), QStringLiteral("1002 银行存款")});
             new ExitStep(list, [list] { list->setCurrentRow(1); });
         },
         {},
         {QStringLiteral("lstKm: none chosen → item 1 '1002 银行存款' chosen") + tab,
          QStringLiteral("lstKm: none chosen → item 1 '1002 银行存款' chosen") + back}},
        {"a check list whose leaving step ticks an item",
         [](SampleWindow& w, vcl::TStringGrid&) {
             auto* list = addBelow(w, new QListWidget(&w), "lstKm");
             for (const QString& text : {QStringLiteral("库存现金"), QStringLiteral("银行存款")}) {
                 auto* item = new QListWidgetItem(text, list);
                 item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                 item->setCheckState(Qt::Unchecked);
             }
             new ExitStep(list, [list] { list->item(0)->setCheckState(Qt::Checked); });
         },
         {},
         {QStringLiteral("lstKm: none chosen → none chosen, ticked 0") + tab,
          QStringLiteral("lstKm: none chosen → none chosen, ticked 0") + back}},
        {"a check box whose leaving step ticks it",
         [](SampleWindow& w, vcl::TStringGrid&) {
             auto* box = w.findChild<QCheckBox*>(QStringLiteral("chkAll"));
             new ExitStep(box, [box] { box->setChecked(true); });
         },
         {},
         {QStringLiteral("chkAll: not chosen → chosen") + tab,
          QStringLiteral("chkAll: not chosen → chosen") + back}},
        {"a radio button whose leaving step chooses the other",
         [](SampleWindow& w, vcl::TStringGrid&) {
             auto* debit = addBelow(w, new QRadioButton(QStringLiteral("借方"), &w), "rdoJ");
             auto* credit = addBelow(w, new QRadioButton(QStringLiteral("贷方"), &w), "rdoD");
             debit->setChecked(true);
             new ExitStep(debit, [credit] { credit->setChecked(true); });
         },
         {},
         {QStringLiteral("rdoJ: chosen → not chosen") + tab,
          QStringLiteral("rdoD: not chosen → chosen") + tab,
          QStringLiteral("rdoJ: chosen → not chosen") + back,
          QStringLiteral("rdoD: not chosen → chosen") + back}},
        // The grid's cells, a hidden one too.
        {"a grid whose entering step marks a row",
         [](SampleWindow&, vcl::TStringGrid& g) { g.onEnter = [&g] { g.setCell(3, 1, "*"); }; },
         {},
         {QStringLiteral("StringGrid1: row 1 col 3 (hidden): '' → '*'") + tab,
          QStringLiteral("StringGrid1: row 1 col 3 (hidden): '' → '*'") + back,
          QStringLiteral("StringGrid1: row 1 col 3 (hidden): '' → '*'") + keys}},
        {"a grid whose leaving step writes a cell",
         [](SampleWindow&, vcl::TStringGrid& g) { g.onExit = [&g] { g.setCell(1, 2, "0"); }; },
         {},
         {QStringLiteral("StringGrid1: row 2 col 1 (摘要): '' → '0'") + tab,
          QStringLiteral("StringGrid1: row 2 col 1 (摘要): '' → '0'") + back,
          QStringLiteral("StringGrid1: row 2 col 1 (摘要): '' → '0'") + keys +
              QStringLiteral(", first seen after End, Home, Down, Up, Page Down, Page Up, Right, "
                             "Left, Ctrl+Tab")}},
        // The list writes its first item into an empty cell as it is left, chosen or not: Tab
        // passes it on both rows, and so does Shift+Tab, which walks the grid back from its last
        // cell; the walk by the grid's keys passes it where End and Right bring the cursor.
        {"a list laid over a cell that writes when passed",
         [](SampleWindow& w, vcl::TStringGrid& g) {
             QComboBox* list = directions(w, g);
             g.onSelectCell = [&g, list](int col, int row, bool&) {
                 if (col != 2) return;
                 g.placeOverCell(list, col, row);
                 list->setCurrentIndex(list->findText(g.cellText(col, row)));
                 list->setFocus();
                 list->showPopup();
             };
             new ExitStep(list, [&g, list] {
                 if (list->view()->isVisible() || !list->isVisible()) return;
                 const int row = g.row();
                 list->hide();
                 if (g.cell(2, row).empty()) g.setCellText(2, row, list->itemText(0));
             });
         },
         {},
         writtenWherePassed},
        // A key of the grid's walk alone: End, not Ctrl+End, marks the row.
        {"a grid whose End marks a row",
         [](SampleWindow&, vcl::TStringGrid& g) {
             g.onKeyDown = [&g](int& key, vcl::ShiftState shift) {
                 if (key == vcl::VK_END && !(shift & vcl::ssCtrl)) g.setCell(3, 1, "*");
             };
         },
         {},
         {QStringLiteral("StringGrid1: row 1 col 3 (hidden): '' → '*'") + keys +
          QStringLiteral(", first seen after End")}},
        // Where a list over a cell shows.
        {"a list laid over a cell that shows off its cell",
         [](SampleWindow& w, vcl::TStringGrid& g) {
             FieldHidingList* list = directions(w, g);
             layAtTheCursor(g, list, {.offCell = true});
             new ExitStep(list, [list] { list->hide(); });
         },
         {},
         {QStringLiteral("cmbFX: shown 60×20 at (0,0) in the grid, off its cell row 1 col 2 ⋯") +
              tab,
          QStringLiteral("cmbFX: shown 60×20 at (0,0) in the grid, off its cell row 2 col 2 ⋯") +
              back,
          QStringLiteral("cmbFX: shown 60×20 at (0,0) in the grid, off its cell row 1 col 2 ⋯") +
              keys}},
        {"a list laid over a cell that shows on its cell, not dropped",
         [](SampleWindow& w, vcl::TStringGrid& g) {
             FieldHidingList* list = directions(w, g);
             layAtTheCursor(g, list, {});
             new ExitStep(list, [list] { list->hide(); });
         },
         {},
         {}},
        {"a list laid over a cell that drops away from its cell",
         [](SampleWindow& w, vcl::TStringGrid& g) {
             QComboBox* list = directions(w, g);
             g.onSelectCell = [&g, list](int col, int row, bool&) {
                 if (col != 2) return;
                 g.placeOverCell(list, col, row);
                 list->setFocus();
                 list->showPopup();
                 QWidget* dropped = list->view()->window();
                 const QRect screen = dropped->screen()->availableGeometry();
                 dropped->move(screen.right() - dropped->width(),
                               screen.bottom() - dropped->height());
             };
             new ExitStep(list, [list] {
                 if (!list->view()->isVisible()) list->hide();
             });
         },
         {},
         {QStringLiteral("cmbFX: dropped ⋯ on the screen, away from its cell row 1 col 2 ⋯") + tab,
          QStringLiteral("cmbFX: dropped ⋯ on the screen, away from its cell row 2 col 2 ⋯") + back,
          QStringLiteral("cmbFX: dropped ⋯ on the screen, away from its cell row 1 col 2 ⋯") +
              keys}},
        // A list whose field hides as its dropped part shows is still met over its cell: where
        // the hidden field stands, and passed there.
        {"a list laid over a cell that hides its field as it drops, off its cell",
         [](SampleWindow& w, vcl::TStringGrid& g) {
             layAtTheCursor(g, directions(w, g),
                            {.offCell = true, .dropped = true, .fieldHidden = true});
         },
         {},
         {QStringLiteral("cmbFX: dropped, itself hidden, 60×20 at (0,0) in the grid, off its cell "
                         "row 1 col 2 ⋯") +
              tab,
          QStringLiteral("cmbFX: dropped, itself hidden, 60×20 at (0,0) in the grid, off its cell "
                         "row 2 col 2 ⋯") +
              back,
          QStringLiteral("cmbFX: dropped, itself hidden, 60×20 at (0,0) in the grid, off its cell "
                         "row 1 col 2 ⋯") +
              keys}},
        {"a list laid over a cell that hides its field as it drops and writes when passed",
         [](SampleWindow& w, vcl::TStringGrid& g) {
             FieldHidingList* list = directions(w, g);
             layAtTheCursor(g, list, {.dropped = true, .fieldHidden = true});
             list->onClosed = [&g, list] {
                 const int row = g.row();
                 if (g.cell(2, row).empty()) g.setCellText(2, row, list->itemText(0));
             };
         },
         {},
         writtenWherePassed},
        // Ctrl+Tab is the way out of every grid: one that leaves Tab to the window, which its
        // rounds pass by Tab, is left by Ctrl+Tab at the end of the walk by its keys, and a
        // window that keeps it there holds the user in the grid.
        {"a grid that leaves Tab to the window, whose window keeps Ctrl+Tab in it",
         [](SampleWindow& w, vcl::TStringGrid& g) {
             g.setOption(vcl::goTabs, false);
             new CtrlTabKept(&w);
         },
         {},
         {QStringLiteral("StringGrid1: a walk of StringGrid1 by arrows, Home, End, Page Up and "
                         "Page Down stopped: Ctrl+Tab leaves the keyboard in StringGrid1")}},
        // What comes up: the window takes the keyboard, and the round stops there.
        {"a field whose leaving step brings up a window",
         [](SampleWindow& w, vcl::TStringGrid&) {
             auto* other = new QWidget(&w, Qt::Window);
             other->setObjectName(QStringLiteral("frmOther"));
             other->resize(200, 100);
             new ExitStep(fieldOf(w), [other] { other->show(); });
         },
         {},
         {QStringLiteral("window: frmOther came up") + tab,
          QStringLiteral("edtJE: a Tab round stopped: Tab at edtJE takes the keyboard out of the "
                         "window"),
          QStringLiteral("window: frmOther came up") + back,
          QStringLiteral("edtJE: a Shift+Tab round stopped: Shift+Tab at edtJE takes the keyboard "
                         "out of the window")}},
        // A window a key of the grid's walk brings up is closed there, and the walk goes on
        // in the grid: what a later key does is found too.
        {"a grid whose End brings up a window and whose Page Down marks a row",
         [](SampleWindow& w, vcl::TStringGrid& g) {
             auto* other = new QWidget(&w, Qt::Window);
             other->setObjectName(QStringLiteral("frmOther"));
             other->resize(200, 100);
             g.onKeyDown = [&g, other, shown = false](int& key, vcl::ShiftState shift) mutable {
                 if (key == vcl::VK_END && !(shift & vcl::ssCtrl) && !shown) {
                     shown = true;
                     other->show();
                 }
                 if (key == vcl::VK_NEXT) g.setCell(3, 1, "*");
             };
         },
         {},
         {QStringLiteral("StringGrid1: row 1 col 3 (hidden): '' → '*'") + keys +
              QStringLiteral(", first seen after End, Home, Down, Up, Page Down"),
          QStringLiteral("window: frmOther came up") + keys}},
        {"a grid whose Page Down drops a list standing beside it",
         [](SampleWindow& w, vcl::TStringGrid& g) {
             auto* list = addBelow(w, new QComboBox(&w), "cmbKind");
             list->addItems({QStringLiteral("现金"), QStringLiteral("银行")});
             g.onKeyDown = [list](int& key, vcl::ShiftState) {
                 if (key == vcl::VK_NEXT) list->showPopup();
             };
         },
         {},
         {QStringLiteral("window: QComboBoxPrivateContainer came up") + keys}},
        // What is written as the window is walked, and as it closes.
        {"a field whose leaving step writes cw.ini",
         [&ini, &leftTimes](SampleWindow& w, vcl::TStringGrid&) {
             new ExitStep(fieldOf(w), [&ini, &leftTimes] {
                 std::ofstream(ini)
                     << "[Params]\nFit2Screen=1\n[Walk]\nLeft=" << ++leftTimes << "\n";
             });
         },
         {},
         {QStringLiteral("cw.ini [Walk] Left: a Tab round writes: "),
          QStringLiteral("cw.ini [Walk] Left: a Shift+Tab round writes: "),
          QStringLiteral("cw.ini [Walk] Left:") + keys.mid(QStringLiteral(" during").size()) +
              QStringLiteral(" writes: ")}},
        {"a field whose leaving step writes a row",
         [&sampleDb](SampleWindow& w, vcl::TStringGrid&) {
             new ExitStep(fieldOf(w),
                          [&sampleDb] { sampleDb.exec("insert into kjkm (dm) values ('1002')"); });
         },
         {},
         {QStringLiteral("sysdata/cwSample.mdb kjkm: a Tab round writes: 1 row(s) written"),
          QStringLiteral("sysdata/cwSample.mdb kjkm: a Shift+Tab round writes: 1 row(s) written"),
          QStringLiteral("sysdata/cwSample.mdb kjkm:") +
              keys.mid(QStringLiteral(" during").size()) +
              QStringLiteral(" writes: 1 row(s) written")}},
        {"a window whose close asks a question",
         [](SampleWindow& w, vcl::TStringGrid&) {
             w.onClose = [] { AskYesNo("你修改了内容，要保存吗？"); };
         },
         {},
         {QStringLiteral("window: closing it after a Tab round asks '你修改了内容，要保存吗？'"),
          QStringLiteral(
              "window: closing it after a Shift+Tab round asks '你修改了内容，要保存吗？'"),
          QStringLiteral("window: closing it after a walk of StringGrid1")}},
        {"a window whose close writes to the database",
         [&sampleDb](SampleWindow& w, vcl::TStringGrid&) {
             w.onClose = [&sampleDb] { sampleDb.exec("insert into kjkm (dm) values ('1001')"); };
         },
         {},
         {QStringLiteral("sysdata/cwSample.mdb kjkm: closing it after a Tab round writes: 1 "
                         "row(s) written, such as "),
          QStringLiteral("sysdata/cwSample.mdb kjkm: closing it after a Shift+Tab round writes: "
                         "1 row(s) written, such as "),
          QStringLiteral("sysdata/cwSample.mdb kjkm: closing it after a walk of StringGrid1")}},
        {"a window whose close writes what it names",
         [&sampleDb](SampleWindow& w, vcl::TStringGrid&) {
             w.onClose = [&sampleDb] { sampleDb.exec("update kjkm set dm = dm || '1'"); };
         },
         {remembered},
         {}},
        {"a window that names a write its close does not make",
         [](SampleWindow&, vcl::TStringGrid&) {},
         {remembered},
         {QStringLiteral("sysdata/cwSample.mdb kjkm: named as written on closing")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto open = [&](const std::function<void(QWidget*)>& look) {
            SampleWindow window;
            window.setObjectName(QStringLiteral("frmSample"));
            auto* layout = new QVBoxLayout(&window);
            QLineEdit* field = kit::edit(&window, "edtJE", 0);
            field->setText(QStringLiteral("5"));
            auto* g = new vcl::TStringGrid(&window);
            g->setObjectName(QStringLiteral("StringGrid1"));
            g->setColCount(4);
            g->setRowCount(3);
            g->setCell(1, 0, "摘要");
            g->setCell(2, 0, "方向");
            g->setColWidth(3, -1);
            g->setOptions(vcl::kDefaultGridOptions | vcl::goEditing | vcl::goAlwaysShowEditor |
                          vcl::goTabs);
            auto* box = new QCheckBox(QStringLiteral("显示全部"), &window);
            box->setObjectName(QStringLiteral("chkAll"));
            auto* ok = new QPushButton(QStringLiteral("确定"), &window);
            ok->setObjectName(QStringLiteral("btnOK"));
            for (QWidget* w : std::initializer_list<QWidget*>{field, g, box, ok})
                layout->addWidget(w);
            c.make(window, *g);
            window.resize(400, 300);
            field->setFocus();
            window.show();
            settle(20);
            look(&window);
            return true;
        };
        const WindowWalks walked = CheckWalksOfAWindow(open, {}, c.writes, root, rec);
        ExpectFoundInTheSample(walked.offenders, c.found, walked.rounds, matches);
    }
    db::Database::close(dbPath);
}
