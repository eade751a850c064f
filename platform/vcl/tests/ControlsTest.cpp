// The check list's tick event, which only the operator's own tick raises; a list's click
// event, which a click and a move with the keys raise, once per change, and code does not.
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

// A plain list and a check list wired by name, each click handler noting the row it saw.
class TfrmLists : public QWidget {
    Q_OBJECT
public:
    TfrmLists() {
        auto* layout = new QVBoxLayout(this);
        lstKm = new QListWidget(this);
        lstKm->setObjectName(QStringLiteral("lstKm"));
        chkLstKm = new TCheckListBox(this);
        chkLstKm->setObjectName(QStringLiteral("chkLstKm"));
        for (const char* text : {"1001  库存现金", "1002  银行存款", "1122  应收账款",
                                 "1405  库存商品", "2202  应付账款"}) {
            lstKm->addItem(QString::fromUtf8(text));
            chkLstKm->addCheckItem(QString::fromUtf8(text));
        }
        layout->addWidget(lstKm);
        layout->addWidget(chkLstKm);
        resize(300, 400);
        connectHandlers(this);
    }
    QListWidget* lstKm;
    TCheckListBox* chkLstKm;
    std::vector<int> seen;  // the current row each click handler call saw
public slots:
    void lstKmClick() { seen.push_back(lstKm->currentRow()); }
    void chkLstKmClick() { seen.push_back(chkLstKm->currentRow()); }
};

TEST(Lists, TheClickHandlerRunsOncePerChoiceByMouseOrKeysAndNotForRowsSetByCode) {
    ensureApplication();
    TfrmLists w;
    showActive(w);
    for (QListWidget* l : {w.lstKm, static_cast<QListWidget*>(w.chkLstKm)}) {
        SCOPED_TRACE(l->objectName().toStdString());
        auto clickText = [l](int row) {
            const QRect r = l->visualItemRect(l->item(row));
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                              QPoint(r.right() - 10, r.center().y()));
        };
        auto key = [l](Qt::Key k) { QTest::keyClick(l, k); };
        l->setCurrentRow(-1);
        l->clearSelection();
        struct Case {
            const char* what;
            std::function<void()> act;
            std::vector<int> seen;  // the rows the handler saw, one entry per run
        } cases[] = {
            {"the list takes the focus: a row may be current, nobody is chosen",
             [&] { l->setFocus(Qt::TabFocusReason); },
             {}},
            {"a click on row 0", [&] { clickText(0); }, {0}},
            {"Down", [&] { key(Qt::Key_Down); }, {1}},
            {"Down again", [&] { key(Qt::Key_Down); }, {2}},
            {"Up", [&] { key(Qt::Key_Up); }, {1}},
            {"End", [&] { key(Qt::Key_End); }, {4}},
            {"Down on the last row moves nothing", [&] { key(Qt::Key_Down); }, {}},
            {"Home", [&] { key(Qt::Key_Home); }, {0}},
            {"a click on row 1", [&] { clickText(1); }, {1}},
            {"a click on the same row again", [&] { clickText(1); }, {1}},
            {"rows set by code", [&] { l->setCurrentRow(3), l->setCurrentRow(0); }, {}},
            {"Up on the first row, then a row set by code",
             [&] { key(Qt::Key_Up), l->setCurrentRow(2); },
             {}},
            {"a list refilled by code", [&] { l->item(0)->setText(QStringLiteral("1001")); }, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            w.seen.clear();
            c.act();
            EXPECT_EQ(w.seen, c.seen);
        }
    }
}

#include "ControlsTest.moc"
