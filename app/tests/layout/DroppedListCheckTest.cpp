// The check of the lists dropped with nothing chosen (DroppedListCheck.h) on sample windows of a
// field, a list standing on its own, a grid that keeps Tab with a list laid over its second column,
// and a button. The lists behave as the platform makes them (chooseOnlyItemsTaken): each fault is
// one a window makes with a step of its own, found and named; a sound window passes.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CheckSamples.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DroppedList.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/ui/DroppedListCheck.h"
#include "testsupport/ui/LayoutCheck.h"

namespace {

// A list with steps of its window's own as its list drops and as it closes.
class SampleList : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropped, onClosed;
    // Asked as the list would close: true keeps it dropped.
    std::function<bool()> staysDropped;
    void showPopup() override {
        QComboBox::showPopup();
        if (onDropped) onDropped();
    }
    void hidePopup() override {
        if (staysDropped && staysDropped()) return;
        QComboBox::hidePopup();
        if (onClosed) onClosed();
    }
    // Hides the list's field and leaves its dropped part up.
    void hideFieldOnly() {
        const auto keep = std::exchange(staysDropped, [] { return true; });
        hide();
        staysDropped = keep;
    }
};

// A window of the sample's own, that takes the keyboard when it comes up.
QWidget* otherWindow(QWidget& w) {
    auto* other = new QWidget(&w, Qt::Window);
    other->setObjectName(QStringLiteral("frmOther"));
    other->resize(200, 100);
    return other;
}

// Brings up Other at F4 on Control, and keeps the key from the control.
class F4BringsUp : public QObject {
public:
    F4BringsUp(QWidget* control, QWidget* other) : QObject(control), other_(other) {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F4) return false;
        key->accept();
        if (event->type() == QEvent::KeyPress) other_->show();
        return true;
    }

private:
    QWidget* other_;
};

// Keeps the keys a user drops a list with from reaching it, as a window that takes them for
// its own does.
class DropKeysTaken : public QObject {
public:
    explicit DropKeysTaken(QWidget* control) : QObject(control) {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool drops =
            key->key() == Qt::Key_F4 || ((key->modifiers() & Qt::AltModifier) &&
                                         (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up));
        if (drops) key->accept();
        return drops;
    }
};

// Takes a Tab pressed in the list's dropped part as a window of its own would: chooses the item
// highlighted, as Enter does, and sends the Tab on from wherever its choice put the keyboard.
class TabOnFromTheChoice : public QObject {
public:
    explicit TabOnFromTheChoice(QComboBox* list) : QObject(list), list_(list) {
        list->view()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Tab)
            return false;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(list_->view(), &enter);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        if (QWidget* keyboard = QApplication::focusWidget())
            QApplication::sendEvent(keyboard, &tab);
        return true;
    }

private:
    QComboBox* list_;
};

// The window's choice on List puts the keyboard on its control named Control, and a Tab in the
// dropped part goes on from there.
void choiceSendsTheKeyboardTo(QWidget& w, QComboBox* list, const char* control) {
    QObject::connect(list, &QComboBox::activated, &w, [&w, control] {
        w.findChild<QWidget*>(QString::fromLatin1(control))->setFocus();
    });
    new TabOnFromTheChoice(list);
}

struct Sample {
    SampleList* kind = nullptr;  // the list standing on its own
    SampleList* fx = nullptr;    // the list laid over the grid's second column
    vcl::TStringGrid* grid = nullptr;
};

}  // namespace

// Each way a list with nothing chosen can take what the user did not (Enter takes an item, Down
// then Enter takes another than the first), change the window as it is dropped and left, or not
// drop at all, is found on the list that does it, standing on its own or laid over a cell; a
// sound window passes.
TEST(DroppedListCheck, FindsEachListThatTakesWhatTheUserDidNotAndPassesASoundWindow) {
    vcl::ensureApplication();
    RecordingSink rec;
    const ScopedMessageSink scope(rec);
    const SampleInstallation folder;
    const std::string& root = folder.root;
    const std::string& ini = folder.ini;
    int drops = 0;
    const struct {
        const char* what;
        std::function<void(QWidget& window, Sample& sample)> make;
        QStringList found;  // "control: part of the fault", in the order found
    } cases[] = {
        {"a sound window", [](QWidget&, Sample&) {}, {}},
        {"a list that takes its first item as it closes with nothing chosen",
         [](QWidget&, Sample& s) {
             s.kind->onClosed = [list = s.kind] {
                 if (list->currentIndex() < 0) list->setCurrentIndex(0);
             };
         },
         {QStringLiteral("cmbKind: dropped with nothing chosen (by F4, after 1 press of Tab), "
                         "Enter takes item 0 '现金'")}},
        {"a list that highlights an item as it drops",
         [](QWidget&, Sample& s) {
             s.kind->onDropped = [list = s.kind] {
                 list->view()->setCurrentIndex(list->model()->index(1, 0));
             };
         },
         {QStringLiteral("cmbKind: dropped with nothing chosen (by F4, after 1 press of Tab), "
                         "Enter takes item 1 '银行'"),
          QStringLiteral("cmbKind: dropped with nothing chosen (by F4, after 1 press of Tab), "
                         "Down then Enter takes item 2 '其他', not the first item, item 0 '现金'"),
          QStringLiteral("cmbKind: dropped with nothing chosen (by F4, after 1 press of Tab), "
                         "Down then Tab takes item 2 '其他', not the first item, item 0 '现金'")}},
        {"a list whose drop marks a row, says something and writes cw.ini",
         [&ini, &drops](QWidget&, Sample& s) {
             s.kind->onDropped = [grid = s.grid, &ini, &drops] {
                 grid->setCell(3, 1, "*");
                 ShowMsg("请选择结算方式");
                 std::ofstream(ini) << "[Params]\nFit2Screen=1\n[Drop]\nTimes=" << ++drops << "\n";
             };
         },
         {QStringLiteral("cmbKind: StringGrid1: row 1 col 3 (hidden): '' → '*' as cmbKind was "
                         "dropped with nothing chosen (by F4, after 1 press of Tab) and left by "
                         "Enter"),
          QStringLiteral("cmbKind: says '请选择结算方式' as cmbKind was dropped"),
          QStringLiteral("cmbKind: cw.ini [Drop] Times written: ")}},
        {"a list over a cell that takes its first item as it closes with nothing chosen",
         [](QWidget&, Sample& s) {
             s.fx->onClosed = [list = s.fx] {
                 if (list->currentIndex() < 0) list->setCurrentIndex(0);
             };
         },
         {QStringLiteral("cmbFX: dropped with nothing chosen (dropped as the keyboard came, after "
                         "3 presses of Tab, over StringGrid1 row 1 col 2), Enter takes item 0 "
                         "'借'")}},
        {"a list whose choice puts the keyboard before it, where its Tab goes on from",
         [](QWidget& w, Sample& s) { choiceSendsTheKeyboardTo(w, s.kind, "edtJE"); },
         {QStringLiteral("cmbKind: dropped with nothing chosen (by F4, after 1 press of Tab), "
                         "Down then Tab takes item 0 '现金', and leaves the keyboard on the list"),
          QStringLiteral("cmbKind: dropped with nothing chosen (by F4, after 1 press of Tab), "
                         "Down then Tab takes item 0 '现金'; the Down pressed after it then takes "
                         "item 1 '银行'")}},
        {"a list whose choice puts the keyboard on the button, where its Tab goes on from",
         [](QWidget& w, Sample& s) { choiceSendsTheKeyboardTo(w, s.kind, "btnOK"); },
         {QStringLiteral("cmbKind: dropped with nothing chosen (by F4, after 1 press of Tab), "
                         "Down then Tab takes item 0 '现金', and leaves the keyboard on edtJE, not "
                         "on btnOK where the window's choice puts it")}},
        {"a list whose choice sends the keyboard back to it later",
         [](QWidget& w, Sample& s) {
             QObject::connect(s.kind, &QComboBox::activated, &w, [list = s.kind] {
                 QTimer::singleShot(0, list, [list] { list->setFocus(); });
             });
         },
         {QStringLiteral("cmbKind: dropped with nothing chosen (by F4, after 1 press of Tab), "
                         "Down then Tab takes item 0 '现金', and leaves the keyboard on the list"),
          QStringLiteral("cmbKind: dropped with nothing chosen (by F4, after 1 press of Tab), "
                         "Down then Tab takes item 0 '现金'; the Down pressed after it then takes "
                         "item 1 '银行'")}},
        // A window that comes up is closed as a user closes it, who goes back to the window.
        {"a list whose F4 brings up a window, dropped by Alt+Down",
         [](QWidget& w, Sample& s) { new F4BringsUp(s.kind, otherWindow(w)); },
         {QStringLiteral("cmbKind: frmOther came up as cmbKind was dropped with nothing chosen "
                         "(by Alt+Down, after 1 press of Tab) and left by Enter")}},
        {"a list that brings up a window as it closes with nothing highlighted",
         [](QWidget& w, Sample& s) {
             s.kind->onClosed = [list = s.kind, other = otherWindow(w)] {
                 if (vcl::highlightedItem(list) < 0) other->show();
             };
         },
         {QStringLiteral("cmbKind: frmOther came up as cmbKind was dropped with nothing chosen "
                         "(by F4, after 1 press of Tab) and left by Enter")}},
        {"a list that stays dropped at Enter with nothing highlighted",
         [](QWidget&, Sample& s) {
             s.kind->staysDropped = [list = s.kind, once = true]() mutable {
                 return vcl::highlightedItem(list) < 0 && std::exchange(once, false);
             };
         },
         {QStringLiteral("cmbKind: dropped with nothing chosen (by F4, after 1 press of Tab), "
                         "stays dropped at Enter")}},
        // A list over a cell whose field hides as its dropped part shows is met all the same, and
        // checked.
        {"a list over a cell that hides its field as it drops",
         [](QWidget&, Sample& s) { s.fx->onDropped = [list = s.fx] { list->hideFieldOnly(); }; },
         // The keys then go to the grid (a list not on show passes them to its owner): Enter
         // takes nothing, and Down takes no first item either.
         {QStringLiteral("cmbFX: dropped with nothing chosen (dropped as the keyboard came, after "
                         "3 presses of Tab, over StringGrid1 row 1 col 2), Down then Enter takes "
                         "nothing, not the first item, item 0 '借'"),
          QStringLiteral("cmbFX: dropped with nothing chosen (dropped as the keyboard came, after "
                         "3 presses of Tab, over StringGrid1 row 1 col 2), Down then Tab takes "
                         "nothing, not the first item, item 0 '借'")}},
        {"a list the keyboard cannot drop",
         [](QWidget&, Sample& s) { new DropKeysTaken(s.kind); },
         {QStringLiteral("cmbKind: shows nothing chosen (after 1 press of Tab), and neither F4 nor "
                         "Alt+Down drops it")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto open = [&](const std::function<void(QWidget*)>& look) {
            QWidget window;
            window.setObjectName(QStringLiteral("frmSample"));
            auto* layout = new QVBoxLayout(&window);
            QLineEdit* field = kit::edit(&window, "edtJE", 0);
            Sample sample;
            sample.kind = new SampleList(&window);
            sample.kind->setObjectName(QStringLiteral("cmbKind"));
            sample.kind->addItems(
                {QStringLiteral("现金"), QStringLiteral("银行"), QStringLiteral("其他")});
            sample.kind->setCurrentIndex(-1);
            vcl::chooseOnlyItemsTaken(sample.kind);
            auto* g = new vcl::TStringGrid(&window);
            sample.grid = g;
            g->setObjectName(QStringLiteral("StringGrid1"));
            g->setColCount(4);
            g->setRowCount(3);
            g->setCell(1, 0, "摘要");
            g->setCell(2, 0, "方向");
            g->setColWidth(3, -1);
            g->setOptions(vcl::kDefaultGridOptions | vcl::goEditing | vcl::goAlwaysShowEditor |
                          vcl::goTabs);
            sample.fx = new SampleList(&window);
            sample.fx->setObjectName(QStringLiteral("cmbFX"));
            sample.fx->addItems({QStringLiteral("借"), QStringLiteral("贷")});
            sample.fx->hide();
            g->setListColumn(2);
            g->onSelectCell = [g, list = sample.fx](int col, int row, bool&) {
                if (col != 2) return;
                g->placeOverCell(list, col, row);
                list->setCurrentIndex(list->findText(g->cellText(col, row)));
                list->setFocus();
                list->showPopup();
            };
            auto* ok = new QPushButton(QStringLiteral("确定"), &window);
            ok->setObjectName(QStringLiteral("btnOK"));
            for (QWidget* w : std::initializer_list<QWidget*>{field, sample.kind, g, ok})
                layout->addWidget(w);
            c.make(window, sample);
            window.resize(400, 300);
            field->setFocus();
            window.show();
            settle(20);
            look(&window);
            return true;
        };
        const WindowDrops dropped = CheckListsDroppedWithNothingChosen(open, {}, root, rec);
        EXPECT_EQ(dropped.lists.size(), 2) << dropped.lists.join(QLatin1Char('\n')).toStdString();
        ExpectFoundInTheSample(dropped.offenders, c.found, dropped.lists,
                               [](const QString& found, const QString& expected) {
                                   return found.startsWith(expected);
                               });
    }
}
