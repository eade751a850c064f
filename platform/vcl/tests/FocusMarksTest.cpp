// Where the keyboard is, seen: from the first key pressed in a window on, the control that has
// the keyboard draws its mark, however the keyboard came there. What is drawn is read off a grab
// of the control: the picture with the keyboard against the picture without it.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QStyleHints>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <functional>
#include <string>

#include "TestMain.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"

using namespace vcl;

namespace {

// A window of the program's kind: a field whose Enter moves on to 登录, 填入 whose step gives the
// list the keyboard, a note to read, and a list of rules and a table that no row is chosen in.
class TfrmMarks : public QDialog {
public:
    QLineEdit* edtPwd;
    QPushButton* btnOK;
    QPushButton* btnFill;
    TListBox* lstItems;
    QPushButton* btnRead;
    QPlainTextEdit* memNote;
    TStringGrid* grdRules;
    TStringGrid* grdCells;

    TfrmMarks() {
        auto* root = new QVBoxLayout(this);
        edtPwd = kit::edit(this, "edtPwd", 0);
        btnOK = kit::button(this, "btnOK", QStringLiteral("登　录"));
        btnFill = kit::button(this, "btnFill", QStringLiteral("填入"));
        lstItems = new TListBox(this);
        lstItems->setObjectName(QStringLiteral("lstItems"));
        lstItems->addItems({QStringLiteral("现金"), QStringLiteral("银行存款")});
        btnRead = kit::button(this, "btnRead", QStringLiteral("说明"));
        memNote = new QPlainTextEdit(this);
        memNote->setObjectName(QStringLiteral("memNote"));
        memNote->setReadOnly(true);
        memNote->setPlainText(QStringLiteral("　说明：\n1)固定资产的完整使用流程"));
        grdRules = grid("grdRules", true);
        grdCells = grid("grdCells", false);
        for (QWidget* w : std::initializer_list<QWidget*>{edtPwd, btnOK, btnFill, lstItems, btnRead,
                                                          memNote, grdRules, grdCells})
            root->addWidget(w);
        edtPwd->installEventFilter(this);
        connect(btnFill, &QPushButton::clicked, this, [this] { lstItems->setFocus(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edtPwd && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
            btnOK->setFocus();
            return true;
        }
        return false;
    }

private:
    TStringGrid* grid(const char* name, bool wholeRows) {
        auto* g = new TStringGrid(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setColCount(3);
        g->setRowCount(4);
        g->setFixedRows(1);
        g->setFixedCols(0);
        if (wholeRows) g->setOptions((kDefaultGridOptions | goRowSelect) & ~goRangeSelect);
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 3; ++c) g->setCellText(c, r, QStringLiteral("%1-%2").arg(c).arg(r));
        g->clearCurrentCell();
        return g;
    }
};

QImage picture(QWidget* control) { return control->grab().toImage(); }

// Where Control shows that it has the keyboard, in its own coordinates: the whole button, the
// first item of the list and the caret of the note (nothing is chosen in them), the first row of
// the rules and the first cell of the table (the cells the first arrow key enters).
QRect markArea(TfrmMarks& w, QWidget* control) {
    if (control == w.lstItems)
        return w.lstItems->visualItemRect(w.lstItems->item(0))
            .translated(w.lstItems->viewport()->pos());
    if (control == w.memNote)
        return w.memNote->cursorRect()
            .adjusted(-1, -1, 1, 1)
            .translated(w.memNote->viewport()->pos());
    if (control == w.grdRules)
        return (w.grdRules->cellRect(0, 1) | w.grdRules->cellRect(2, 1))
            .translated(w.grdRules->viewport()->pos());
    if (control == w.grdCells)
        return w.grdCells->cellRect(0, 1).translated(w.grdCells->viewport()->pos());
    return control->rect();
}

std::string markedAt(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

}  // namespace

// The keyboard brought to each kind of control the ways a user brings it: the control shows a
// mark, and the mark lies where the keyboard acts.
TEST(FocusMarks, TheControlThatHasTheKeyboardShowsItOnceAKeyWasPressedInTheWindow) {
    ensureApplication();
    // A steady caret, so that the picture does not catch it between two blinks.
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    struct Case {
        const char* what;
        std::function<QWidget*(TfrmMarks&)> control;
        std::function<void(TfrmMarks&)> bring;
    } cases[] = {
        {"登录 reached with Enter from the password field", [](TfrmMarks& w) { return w.btnOK; },
         [](TfrmMarks& w) {
             w.edtPwd->setFocus();
             KeyThroughTheWindow(&w, Qt::Key_Return);
         }},
        {"a list with nothing chosen given the keyboard by a step run with Enter",
         [](TfrmMarks& w) { return w.lstItems; },
         [](TfrmMarks& w) {
             w.btnFill->setFocus();
             KeyThroughTheWindow(&w, Qt::Key_Return);
         }},
        {"a read-only note tabbed into", [](TfrmMarks& w) { return w.memNote; },
         [](TfrmMarks& w) {
             w.btnRead->setFocus();
             KeyThroughTheWindow(&w, Qt::Key_Tab);
         }},
        {"a list of rules with none chosen tabbed into", [](TfrmMarks& w) { return w.grdRules; },
         [](TfrmMarks& w) {
             w.memNote->setFocus();
             KeyThroughTheWindow(&w, Qt::Key_Tab);
         }},
        {"a table with no current cell tabbed into", [](TfrmMarks& w) { return w.grdCells; },
         [](TfrmMarks& w) {
             w.grdRules->setFocus();
             KeyThroughTheWindow(&w, Qt::Key_Tab);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmMarks w;
        ASSERT_TRUE(showActive(w));
        QWidget* control = c.control(w);
        const QImage without = picture(control);
        c.bring(w);
        ASSERT_EQ(QApplication::focusWidget(), control);
        const QRect changed = ChangedArea(without, picture(control));
        EXPECT_FALSE(changed.isEmpty()) << "no mark";
        EXPECT_TRUE(markArea(w, control).contains(changed)) << "marked at " << markedAt(changed);
    }
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
}

// A window that puts the keyboard on a control as it opens shows no mark while the user has only
// looked at it; the first key pressed there (a shift key, which does nothing else) shows it, where
// the keys act. Another window has seen no key yet.
TEST(FocusMarks, AWindowShowsNoMarkUntilAKeyIsPressedInIt) {
    ensureApplication();
    const std::function<QWidget*(TfrmMarks&)> controls[] = {
        [](TfrmMarks& w) { return w.btnOK; },
        [](TfrmMarks& w) { return w.lstItems; },
        [](TfrmMarks& w) { return w.grdRules; },
        [](TfrmMarks& w) { return w.grdCells; },
    };
    for (const auto& controlOf : controls) {
        TfrmMarks w;
        ASSERT_TRUE(showActive(w));
        QWidget* control = controlOf(w);
        SCOPED_TRACE(ControlName(control));
        const QImage without = picture(control);
        control->setFocus();
        QApplication::processEvents();
        const QRect early = ChangedArea(without, picture(control));
        EXPECT_TRUE(early.isEmpty()) << "marked before any key at " << markedAt(early);
        KeyThroughTheWindow(&w, Qt::Key_Shift);
        ASSERT_EQ(QApplication::focusWidget(), control);
        const QRect changed = ChangedArea(without, picture(control));
        EXPECT_FALSE(changed.isEmpty()) << "no mark after a key";
        EXPECT_TRUE(markArea(w, control).contains(changed)) << "marked at " << markedAt(changed);

        TfrmMarks other;
        ASSERT_TRUE(showActive(other));
        QWidget* otherControl = controlOf(other);
        const QImage otherWithout = picture(otherControl);
        otherControl->setFocus();
        QApplication::processEvents();
        const QRect elsewhere = ChangedArea(otherWithout, picture(otherControl));
        EXPECT_TRUE(elsewhere.isEmpty()) << "marked in another window at " << markedAt(elsewhere);
    }
}

// The note's caret moves with the arrow keys, and a typed key changes nothing in it.
TEST(FocusMarks, AReadOnlyNoteTakesItsCaretButNoText) {
    ensureApplication();
    TfrmMarks w;
    ASSERT_TRUE(showActive(w));
    w.btnRead->setFocus();
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.memNote);
    const QString text = w.memNote->toPlainText();
    KeyThroughTheWindow(&w, Qt::Key_Down);
    KeyThroughTheWindow(&w, Qt::Key_Right);
    EXPECT_EQ(w.memNote->textCursor().blockNumber(), 1);
    EXPECT_EQ(w.memNote->textCursor().positionInBlock(), 1);
    KeyThroughTheWindow(&w, Qt::Key_A);
    KeyThroughTheWindow(&w, Qt::Key_Delete);
    EXPECT_EQ(w.memNote->toPlainText(), text);
    EXPECT_TRUE(w.memNote->isReadOnly());
}
