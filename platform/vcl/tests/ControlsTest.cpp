// The check list's tick event, which only the operator's own tick raises.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>
#include <functional>
#include <vector>

#include "TestMain.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

using namespace vcl;

// A check list wired by name: its tick handler and its click handler.
class TfrmTicks : public QWidget {
    Q_OBJECT
public:
    TfrmTicks() {
        auto* layout = new QVBoxLayout(this);
        chkLst = new TCheckListBox(this);
        chkLst->setObjectName(QStringLiteral("chkLst"));
        for (const char* text : {"1001  库存现金", "1002  银行存款", "1122  应收账款"})
            chkLst->addCheckItem(QString::fromUtf8(text));
        layout->addWidget(chkLst);
        resize(300, 200);
        connectHandlers(this);
    }
    TCheckListBox* chkLst;
    std::vector<int> ticked;  // the index each tick handler call saw
    int clicks = 0;
public slots:
    void chkLstClickCheck(int index) { ticked.push_back(index); }
    void chkLstClick() { ++clicks; }
};

TEST(CheckList, OnlyTheOperatorsOwnTickCallsTheTickHandler) {
    ensureApplication();
    TfrmTicks w;
    showActive(w);
    TCheckListBox* l = w.chkLst;
    auto clickBox = [l](int row) {
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->checkBoxRect(row).center());
    };
    auto clickText = [l](int row) {
        const QRect r = l->visualItemRect(l->item(row));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                          QPoint(r.right() - 10, r.center().y()));
    };

    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<int> ticked;  // the handler's calls
        std::vector<bool> after;  // the ticks of the three items afterwards
        int clicks;               // the click handler's calls
        int current;              // the current item afterwards
    } cases[] = {
        {"the box of item 1 clicked", [&] { clickBox(1); }, {1}, {false, true, false}, 1, 1},
        {"clicked again: unticked", [&] { clickBox(1); }, {1}, {false, false, false}, 1, 1},
        {"Space on the current item 2",
         [&] {
             l->setCurrentRow(2);
             l->setFocus();
             QTest::keyClick(l, Qt::Key_Space);
         },
         {2},
         {false, false, true},
         0,
         2},
        {"the text of item 0 clicked", [&] { clickText(0); }, {}, {false, false, true}, 1, 0},
        {"ticks set by code",
         [&] { l->setChecked(0, true), l->setChecked(2, false); },
         {},
         {true, false, false},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.ticked.clear();
        w.clicks = 0;
        c.act();
        EXPECT_EQ(w.ticked, c.ticked);
        EXPECT_EQ(w.clicks, c.clicks);
        EXPECT_EQ(l->currentRow(), c.current);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(l->checked(i), c.after[size_t(i)]) << i;
    }
}

#include "ControlsTest.moc"
