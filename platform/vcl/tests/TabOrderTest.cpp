// Tab walks a window as its user reads it, whatever order its code made the controls in: each
// container top to bottom and left to right, a column at the side as a column, a radio group as
// one stop, controls no layout places where their places put them; a window's own exceptions
// hold; a memo passes Tab on. Keys go to the window system's window, which hands them to the
// control that has the keyboard, as the user's keys do.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestMain.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"

using namespace vcl;

namespace {

// The controls the keyboard visits as Tab is pressed Count times from where it is.
std::vector<std::string> walk(QWidget* window, int count,
                              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    std::vector<std::string> seen;
    for (int i = 0; i < count; ++i) {
        KeyThroughTheWindow(window, Qt::Key_Tab, modifiers);
        seen.push_back(KeyboardAt());
    }
    return seen;
}

QLineEdit* edit(QWidget* parent, const char* name) { return kit::edit(parent, name, 0); }

// A query window as a window's code makes it: the buttons of the bottom row first (a frame
// shared by many windows makes them), then the window's own controls. On the screen: the
// period on top (年, 月), below it a column of account choices at the left (a filter with its
// 过滤 button, a list) beside the result grid, and the bottom row 打印, 退出.
class TfrmQuery : public QDialog {
public:
    QPushButton* btnPrint;
    QPushButton* btnClose;
    QLineEdit* edtY;
    QLineEdit* edtM;
    QLineEdit* edtFilter;
    QPushButton* btnFilter;
    QListWidget* lstKm;
    TStringGrid* grid;

    TfrmQuery() {
        setObjectName(QStringLiteral("frmQuery"));
        btnPrint = kit::button(this, "btnPrint", QStringLiteral("打印"));
        btnClose = kit::button(this, "btnClose", QStringLiteral("退出"));
        grid = new TStringGrid(this);
        grid->setObjectName(QStringLiteral("grid"));
        lstKm = new QListWidget(this);
        lstKm->setObjectName(QStringLiteral("lstKm"));
        btnFilter = kit::button(this, "btnFilter", QStringLiteral("过滤"));
        edtFilter = edit(this, "edtFilter");
        edtM = edit(this, "edtM");
        edtY = edit(this, "edtY");

        auto* root = new QVBoxLayout(this);
        auto* period = new QHBoxLayout;
        period->addWidget(new QLabel(QStringLiteral("年"), this));
        period->addWidget(edtY);
        period->addWidget(new QLabel(QStringLiteral("月"), this));
        period->addWidget(edtM);
        root->addLayout(period);
        auto* middle = new QHBoxLayout;
        auto* column = new QVBoxLayout;
        auto* filter = new QHBoxLayout;
        filter->addWidget(edtFilter);
        filter->addWidget(btnFilter);
        column->addLayout(filter);
        column->addWidget(lstKm);
        middle->addLayout(column);
        middle->addWidget(grid, 1);
        root->addLayout(middle, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(btnPrint);
        buttons->addWidget(btnClose);
        root->addLayout(buttons);
        resize(640, 420);
    }
};

class TabOrder : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
};

}  // namespace

TEST_F(TabOrder, TabWalksTheFieldsAsTheyAreReadNotAsTheCodeMadeThem) {
    TfrmQuery w;
    ASSERT_TRUE(showActive(w));
    w.edtY->setFocus();
    // The period, the column at the side as a column (the filter field before its button), the
    // grid beside it, then the bottom row; and round again.
    EXPECT_EQ(walk(&w, 8), (std::vector<std::string>{"edtM", "edtFilter", "btnFilter", "lstKm",
                                                     "grid", "btnPrint", "btnClose", "edtY"}));
    // Shift+Tab walks the same chain back.
    EXPECT_EQ(walk(&w, 3, Qt::ShiftModifier),
              (std::vector<std::string>{"btnClose", "btnPrint", "grid"}));
}

// A window shown with no control chosen gives the keyboard to its first stop in that order.
TEST_F(TabOrder, AWindowShownWithNothingChosenStartsAtItsFirstField) {
    TfrmQuery w;
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(KeyboardAt(), "edtY");
}

namespace {

// Fields a1 b1 / a2 b2 in two rows of a grid, and a field with its button spanning both rows at
// the side (edtFind, btnFind): read as a column beside them. Made and added last to first.
QGridLayout* fieldsWithAColumnAtTheSide(QWidget* parent) {
    auto* b2 = edit(parent, "b2");
    auto* b1 = edit(parent, "b1");
    auto* a2 = edit(parent, "a2");
    auto* a1 = edit(parent, "a1");
    auto* side = new QVBoxLayout;
    auto* btnFind = kit::button(parent, "btnFind", QStringLiteral("过滤"));
    side->addWidget(edit(parent, "edtFind"));
    side->addWidget(btnFind);
    auto* grid = new QGridLayout;
    grid->addWidget(b2, 1, 1);
    grid->addLayout(side, 0, 2, 2, 1);
    grid->addWidget(a2, 1, 0);
    grid->addWidget(b1, 0, 1);
    grid->addWidget(a1, 0, 0);
    return grid;
}

}  // namespace

// A grid of fields row by row with a column at its side read after them, a form with each label
// before its field, a radio group as one stop, and controls placed by hand where their places put
// them.
TEST_F(TabOrder, GridsFormsRadioGroupsAndControlsPlacedByHand) {
    QDialog w;
    w.setObjectName(QStringLiteral("frmMixed"));
    auto* root = new QVBoxLayout(&w);
    root->addLayout(fieldsWithAColumnAtTheSide(&w));
    auto* a1 = w.findChild<QLineEdit*>(QStringLiteral("a1"));
    auto* group = new TRadioGroup(QStringLiteral("方式"), &w);
    group->setObjectName(QStringLiteral("rdoGrp"));
    group->setItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}, 3);
    group->setMinimumHeight(50);
    auto* formBox = new QWidget(&w);
    auto* form = new QFormLayout(formBox);
    auto* f2 = edit(formBox, "f2");
    auto* f1 = edit(formBox, "f1");
    form->addRow(QStringLiteral("一"), f1);
    form->addRow(QStringLiteral("二"), f2);
    root->addWidget(formBox);
    root->addWidget(group);
    root->addSpacing(40);
    w.resize(400, 320);
    // Two buttons no layout places, in the room left at the bottom: the right one made first.
    kit::button(&w, "btnRight", QStringLiteral("右"))->setGeometry(200, 320 - 34, 80, 28);
    kit::button(&w, "btnLeft", QStringLiteral("左"))->setGeometry(100, 320 - 34, 80, 28);
    ASSERT_TRUE(showActive(w));
    a1->setFocus();
    EXPECT_EQ(walk(&w, 10), (std::vector<std::string>{"b1", "a2", "b2", "edtFind", "btnFind", "f1",
                                                      "f2", "rdoGrp_0", "btnLeft", "btnRight"}));
    // With an item chosen, Tab stops at it alone.
    group->setItemIndex(2);
    f2->setFocus();
    EXPECT_EQ(walk(&w, 2), (std::vector<std::string>{"rdoGrp_2", "btnLeft"}));
}

// A panel hidden as its window opens (settings shown only for one choice) is read by the cells its
// grid puts its fields in, known before the grid is ever laid out: shown later, it is walked row
// by row, the column at its side after the rows.
TEST_F(TabOrder, APanelHiddenAsItsWindowOpensIsReadByItsGridsCells) {
    QDialog w;
    auto* root = new QVBoxLayout(&w);
    auto* first = edit(&w, "edtFirst");
    root->addWidget(first);
    auto* panel = new QWidget(&w);
    panel->setLayout(fieldsWithAColumnAtTheSide(panel));
    root->addWidget(panel);
    panel->hide();
    ASSERT_TRUE(showActive(w));
    panel->show();
    QApplication::processEvents();
    first->setFocus();
    EXPECT_EQ(walk(&w, 7),
              (std::vector<std::string>{"a1", "b1", "a2", "b2", "edtFind", "btnFind", "edtFirst"}));
}

// A window names where its design differs: the grid first, and a sequence of its own.
TEST_F(TabOrder, AWindowsOwnExceptionsHold) {
    TfrmQuery w;
    tabFirst(w.grid);
    tabSequence({w.lstKm, w.btnClose, w.edtFilter});
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(KeyboardAt(), "grid");
    EXPECT_EQ(walk(&w, 8), (std::vector<std::string>{"edtY", "edtM", "btnFilter", "lstKm",
                                                     "btnClose", "edtFilter", "btnPrint", "grid"}));
}

// The button that does the window's job follows the last field read before it, ahead of the help
// and clearing buttons beside it; a "..." button that chooses a file is one of the fields, a note
// to read is not, and a field of another part read after the buttons keeps its place.
TEST_F(TabOrder, TheJobsButtonFollowsTheLastFieldAheadOfTheButtonsBesideIt) {
    QDialog w;
    auto* root = new QVBoxLayout(&w);
    root->addWidget(edit(&w, "edtName"));
    root->addWidget(new QCheckBox(QStringLiteral("覆盖"), &w));
    root->itemAt(1)->widget()->setObjectName(QStringLiteral("chkOption"));
    auto* file = new QHBoxLayout;
    file->addWidget(edit(&w, "edtFile"));
    file->addWidget(kit::button(&w, "btnChoose", QStringLiteral("...")));
    root->addLayout(file);
    auto* note = new QPlainTextEdit(QStringLiteral("说明"), &w);
    note->setObjectName(QStringLiteral("Memo1"));
    note->setReadOnly(true);
    root->addWidget(note);
    auto* buttons = new QHBoxLayout;
    auto* btnOK = kit::button(&w, "btnOK", QStringLiteral("确定"));
    for (QPushButton* b : {kit::button(&w, "btnHelp", QStringLiteral("操作说明")),
                           kit::button(&w, "btnClear", QStringLiteral("条件清空")), btnOK,
                           kit::button(&w, "btnClose", QStringLiteral("退出"))})
        buttons->addWidget(b);
    root->addLayout(buttons);
    root->addWidget(edit(&w, "edtOther"));
    tabJob(btnOK);
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(KeyboardAt(), "edtName");
    EXPECT_EQ(walk(&w, 10),
              (std::vector<std::string>{"chkOption", "edtFile", "btnChoose", "btnOK", "Memo1",
                                        "btnHelp", "btnClear", "btnClose", "edtOther", "edtName"}));
}

// A window of pages names the job of each (下一步): Tab reaches it from the last field of its own
// page, before 上一步; on a page with no field, which keeps the keyboard on itself as it is turned
// to, Tab reaches the job first.
TEST_F(TabOrder, EachPagesJobFollowsTheLastFieldOfItsOwnPage) {
    QDialog w;
    auto* root = new QVBoxLayout(&w);
    auto* pages = new QStackedWidget(&w);
    root->addWidget(pages);
    std::vector<QPushButton*> nexts;
    for (const char* name : {"A", "B", "C"}) {
        auto* page = new QWidget(pages);
        page->setObjectName(QStringLiteral("page%1").arg(QLatin1String(name)));
        auto* column = new QVBoxLayout(page);
        if (std::string(name) != "C")
            column->addWidget(edit(page, ("edt" + std::string(name)).c_str()));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(
            kit::button(page, ("btnBack" + std::string(name)).c_str(), QStringLiteral("上一步")));
        nexts.push_back(
            kit::button(page, ("btnNext" + std::string(name)).c_str(), QStringLiteral("下一步")));
        buttons->addWidget(nexts.back());
        column->addLayout(buttons);
        pages->addWidget(page);
    }
    for (QPushButton* next : nexts) tabJob(next);
    ASSERT_TRUE(showActive(w));
    const std::vector<std::pair<int, std::vector<std::string>>> rounds = {
        {0, {"btnNextA", "btnBackA", "edtA"}},
        {1, {"btnNextB", "btnBackB", "edtB"}},
        {2, {"btnNextC", "btnBackC"}},
    };
    for (const auto& [page, expected] : rounds) {
        SCOPED_TRACE(page);
        pages->setCurrentIndex(page);
        QWidget* first =
            page == 2 ? pages->currentWidget() : pages->currentWidget()->findChild<QLineEdit*>();
        first->setFocus();
        EXPECT_EQ(walk(&w, int(expected.size())), expected);
    }
}

// Controls a shown window makes later (a radio group given its items anew, a field added to a
// layout) take their places in the walk once the window's step is done.
TEST_F(TabOrder, ControlsAddedToAShownWindowTakeTheirPlaces) {
    TfrmQuery w;
    auto* group = new TRadioGroup(QString(), &w);
    group->setObjectName(QStringLiteral("rdoGrp"));
    group->setItems({QStringLiteral("甲"), QStringLiteral("乙")}, 2);
    group->setMinimumHeight(40);
    static_cast<QBoxLayout*>(w.layout())->insertWidget(1, group);
    ASSERT_TRUE(showActive(w));
    group->setItems({QStringLiteral("甲（下月）"), QStringLiteral("乙（本月）")}, 2);
    auto* edtD = edit(&w, "edtD");
    static_cast<QBoxLayout*>(w.layout()->itemAt(0)->layout())->addWidget(edtD);
    QApplication::processEvents();
    w.edtM->setFocus();
    EXPECT_EQ(walk(&w, 3), (std::vector<std::string>{"edtD", "rdoGrp_0", "edtFilter"}));
}

// A memo passes Tab and Shift+Tab on, typing nothing into itself; one its window makes want tabs
// takes them as text.
TEST_F(TabOrder, TabLeavesAMemoUnlessItWantsTabs) {
    QDialog w;
    auto* root = new QVBoxLayout(&w);
    auto* before = edit(&w, "edtBefore");
    auto* memo = new QPlainTextEdit(&w);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setPlainText(QStringLiteral("说明"));
    auto* tabs = new QPlainTextEdit(&w);
    tabs->setObjectName(QStringLiteral("MemoTabs"));
    wantTabs(tabs);
    auto* close = kit::button(&w, "btnClose", QStringLiteral("退出"));
    for (QWidget* c : {static_cast<QWidget*>(before), static_cast<QWidget*>(memo),
                       static_cast<QWidget*>(close), static_cast<QWidget*>(tabs)})
        root->addWidget(c);
    ASSERT_TRUE(showActive(w));
    before->setFocus();
    EXPECT_EQ(walk(&w, 2), (std::vector<std::string>{"Memo1", "btnClose"}));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("说明"));
    EXPECT_EQ(walk(&w, 2, Qt::ShiftModifier), (std::vector<std::string>{"Memo1", "edtBefore"}));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("说明"));
    tabs->setFocus();
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    EXPECT_EQ(KeyboardAt(), "MemoTabs");
    EXPECT_EQ(tabs->toPlainText(), QStringLiteral("\t"));
}

// A page control made before the fields beside it (as 计提税费类's panel makes its pages first):
// Tab walks the fields, the tabs, the page and the buttons and comes round to the first field.
// Left where it was made, the page control was reached from the last button and handed the
// keyboard to its tabs, round a ring that never came back to the fields.
TEST_F(TabOrder, APageControlMadeFirstDoesNotCutTheRoundShort) {
    QDialog w;
    w.setObjectName(QStringLiteral("frmRule"));
    auto* pages = new QTabWidget(&w);
    pages->setObjectName(QStringLiteral("pageCtrl"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabNum"));
    auto* inPage = new QVBoxLayout(page);
    inPage->addWidget(edit(page, "edtRate"));
    pages->addTab(page, QStringLiteral("取数"));
    QLineEdit* summary = edit(&w, "edtZy");
    QLineEdit* days = edit(&w, "edtFjs");
    QPushButton* save = kit::button(&w, "btnSave", QStringLiteral("保存"));
    QPushButton* cancel = kit::button(&w, "btnCancel", QStringLiteral("取消"));
    auto* root = new QVBoxLayout(&w);
    auto* middle = new QHBoxLayout;
    auto* fields = new QVBoxLayout;
    fields->addWidget(summary);
    fields->addWidget(days);
    middle->addLayout(fields);
    middle->addWidget(pages);
    root->addLayout(middle);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    ASSERT_TRUE(showActive(w));
    summary->setFocus();
    const std::vector<std::string> round = walk(&w, 6);
    EXPECT_EQ(round.back(), "edtZy") << "the round: " << ::testing::PrintToString(round);
    EXPECT_EQ(std::count(round.begin(), round.end(), "edtFjs"), 1);
}
