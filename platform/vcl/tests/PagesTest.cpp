// Where the keyboard goes when a window turns its page: to the first field of the page shown, or
// to the page itself when it has none, where Enter presses nothing; unless the window puts it
// somewhere itself.
// Keys go to the window system's window, which hands them to the control that has the keyboard.
#include <gtest/gtest.h>

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <functional>
#include <map>
#include <string>

#include "TestMain.h"
#include "platform/vcl/WindowKit.h"

using namespace vcl;

namespace {

enum class PageControl { Tabs, Stack };

// A wizard of two pages: a field and 下一步 on the first, 上一步, a field and 确定 on the
// second, and beside the pages a button that turns them too, all buttons the program's own
// (no dialog default: Enter presses the button that has the keyboard, and no other). Each button
// counts its presses.
class TfrmTwoPages : public QDialog {
public:
    QTabWidget* tabs = nullptr;
    QStackedWidget* stack = nullptr;
    QWidget* page1;
    QWidget* page2;
    QLineEdit* edtA;
    QPushButton* btnNext;
    QPushButton* btnBack;
    QLineEdit* edtB;
    QPushButton* btnOK;
    QPushButton* btnTurn;
    std::map<std::string, int> presses;
    // What 下一步 does: turn to the second page, unless a case says otherwise.
    std::function<void()> onNext;

    explicit TfrmTwoPages(PageControl kind) {
        auto* root = new QVBoxLayout(this);
        QWidget* control;
        if (kind == PageControl::Tabs)
            control = tabs = new QTabWidget(this);
        else
            control = stack = new QStackedWidget(this);
        root->addWidget(control);
        page1 = new QWidget(control);
        page1->setObjectName(QStringLiteral("page1"));
        page2 = new QWidget(control);
        page2->setObjectName(QStringLiteral("page2"));
        const auto button = [&](QWidget* parent, const char* name, const QString& text) {
            QPushButton* b = kit::button(parent, name, text);
            connect(b, &QPushButton::clicked, this, [this, name] { ++presses[name]; });
            parent->layout()->addWidget(b);
            return b;
        };
        new QVBoxLayout(page1);
        edtA = kit::edit(page1, "edtA", 0);
        page1->layout()->addWidget(edtA);
        btnNext = button(page1, "btnNext", QStringLiteral("下一步"));
        new QVBoxLayout(page2);
        btnBack = button(page2, "btnBack", QStringLiteral("上一步"));
        edtB = kit::edit(page2, "edtB", 0);
        page2->layout()->addWidget(edtB);
        btnOK = button(page2, "btnOK", QStringLiteral("确定"));
        if (tabs) {
            tabs->addTab(page1, QStringLiteral("第一步"));
            tabs->addTab(page2, QStringLiteral("第二步"));
        } else {
            stack->addWidget(page1);
            stack->addWidget(page2);
        }
        btnTurn = button(this, "btnTurn", QStringLiteral("翻页"));
        onNext = [this] { turnTo(1); };
        connect(btnNext, &QPushButton::clicked, this, [this] { onNext(); });
        connect(btnBack, &QPushButton::clicked, this, [this] { turnTo(0); });
        connect(btnTurn, &QPushButton::clicked, this, [this] { turnTo(1 - page()); });
    }
    void turnTo(int index) {
        if (tabs)
            tabs->setCurrentIndex(index);
        else
            stack->setCurrentIndex(index);
    }
    int page() const { return tabs ? tabs->currentIndex() : stack->currentIndex(); }
};

const char* kindName(PageControl kind) { return kind == PageControl::Tabs ? "tabs" : "stack"; }

}  // namespace

// 下一步 pressed with Enter: the second page shows with the keyboard in its first field (not on
// 上一步 before it, a button), where a text typed at once lands and the next Enter presses nothing
// (neither 上一步 nor a button that took Enter before). The same on the way back with Space, and
// for a click on a tab.
TEST(PageTurned, TheKeyboardGoesToTheFirstFieldOfThePageShown) {
    ensureApplication();
    for (PageControl kind : {PageControl::Tabs, PageControl::Stack}) {
        SCOPED_TRACE(kindName(kind));
        TfrmTwoPages w(kind);
        ASSERT_TRUE(showActive(w));
        w.edtA->setFocus();
        KeyThroughTheWindow(&w, Qt::Key_Tab);
        ASSERT_EQ(KeyboardAt(), "btnNext");
        KeyThroughTheWindow(&w, Qt::Key_Return);
        EXPECT_EQ(w.page(), 1);
        EXPECT_EQ(KeyboardAt(), "edtB");
        TypeThroughTheWindow(&w, QStringLiteral("乙方"));
        EXPECT_EQ(w.edtB->text(), QStringLiteral("乙方"));
        KeyThroughTheWindow(&w, Qt::Key_Return);
        KeyThroughTheWindow(&w, Qt::Key_Return);
        EXPECT_EQ(w.page(), 1);
        EXPECT_EQ(w.presses, (std::map<std::string, int>{{"btnNext", 1}}));
        KeyThroughTheWindow(&w, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(KeyboardAt(), "btnBack");

        // Back with Space, then a text and Enter on the first page.
        KeyThroughTheWindow(&w, Qt::Key_Space);
        EXPECT_EQ(w.page(), 0);
        EXPECT_EQ(KeyboardAt(), "edtA");
        TypeThroughTheWindow(&w, QStringLiteral("甲方"));
        EXPECT_EQ(w.edtA->text(), QStringLiteral("甲方"));
        KeyThroughTheWindow(&w, Qt::Key_Return);
        EXPECT_EQ(w.page(), 0);
        EXPECT_EQ(w.presses, (std::map<std::string, int>{{"btnNext", 1}, {"btnBack", 1}}));

        if (kind != PageControl::Tabs) continue;
        // A click on the second tab while the keyboard is in the field.
        QTabBar* bar = w.tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        EXPECT_EQ(w.page(), 1);
        EXPECT_EQ(KeyboardAt(), "edtB");
        // And back on the first tab.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        EXPECT_EQ(w.page(), 0);
        EXPECT_EQ(KeyboardAt(), "edtA");
        KeyThroughTheWindow(&w, Qt::Key_Return);
        EXPECT_EQ(w.presses, (std::map<std::string, int>{{"btnNext", 1}, {"btnBack", 1}}));
    }
}

// The first field of the page shown is the first control Tab reaches there that holds what a job
// acts on: past buttons beside the fields and a note to read, a "..." that chooses a file counts,
// a greyed or hidden field does not, and in a radio group it is the chosen item. A page with no
// field takes the keyboard itself, where Enter presses nothing.
TEST(PageTurned, TheFirstFieldIsWhatAJobActsOnAndAPageWithoutOneTakesTheKeyboardItself) {
    ensureApplication();
    using Make = std::function<void(QWidget * page, QVBoxLayout * column)>;
    const auto button = [](const char* name, const QString& text) {
        return [name, text](QWidget* page, QVBoxLayout* column) {
            column->addWidget(kit::button(page, name, text));
        };
    };
    const auto edit = [](const char* name) {
        return [name](QWidget* page, QVBoxLayout* column) {
            column->addWidget(kit::edit(page, name, 0));
        };
    };
    const Make note = [](QWidget* page, QVBoxLayout* column) {
        auto* memo = new QPlainTextEdit(QStringLiteral("说明"), page);
        memo->setObjectName(QStringLiteral("memNote"));
        memo->setReadOnly(true);
        column->addWidget(memo);
    };
    const Make greyedAndHidden = [](QWidget* page, QVBoxLayout* column) {
        QLineEdit* greyed = kit::edit(page, "edtGreyed", 0);
        greyed->setEnabled(false);
        QLineEdit* hidden = kit::edit(page, "edtHidden", 0);
        hidden->hide();
        column->addWidget(greyed);
        column->addWidget(hidden);
    };
    const Make radios = [](QWidget* page, QVBoxLayout* column) {
        for (const char* name : {"rdoA", "rdoB", "rdoC"}) {
            auto* r = new QRadioButton(QString::fromLatin1(name), page);
            r->setObjectName(QString::fromLatin1(name));
            column->addWidget(r);
        }
        page->findChild<QRadioButton*>(QStringLiteral("rdoB"))->setChecked(true);
    };
    const Make check = [](QWidget* page, QVBoxLayout* column) {
        auto* box = new QCheckBox(QStringLiteral("含凭证"), page);
        box->setObjectName(QStringLiteral("chkAll"));
        column->addWidget(box);
    };
    const struct {
        const char* what;
        std::vector<Make> controls;
        const char* keyboardAt;
    } cases[] = {
        {"a field after 上一步",
         {button("btnBack", QStringLiteral("上一步")), edit("edtB")},
         "edtB"},
        {"a field after a note", {note, edit("edtB")}, "edtB"},
        {"a chooser of a file",
         {button("btnBack", QStringLiteral("上一步")), button("btnDir", QStringLiteral("...")),
          edit("edtB")},
         "btnDir"},
        {"fields greyed and hidden before a check box", {greyedAndHidden, check}, "chkAll"},
        {"a radio group", {radios, edit("edtB")}, "rdoB"},
        {"buttons alone",
         {button("btnBack", QStringLiteral("上一步")), button("btnOK", QStringLiteral("确定"))},
         "page2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog w;
        auto* root = new QVBoxLayout(&w);
        auto* stack = new QStackedWidget(&w);
        root->addWidget(stack);
        auto* page1 = new QWidget(stack);
        QPushButton* next = kit::button(page1, "btnNext", QStringLiteral("下一步"));
        (new QVBoxLayout(page1))->addWidget(next);
        auto* page2 = new QWidget(stack);
        page2->setObjectName(QStringLiteral("page2"));
        auto* column = new QVBoxLayout(page2);
        for (const Make& make : c.controls) make(page2, column);
        stack->addWidget(page1);
        stack->addWidget(page2);
        int presses = 0;
        for (QPushButton* b : w.findChildren<QPushButton*>())
            QObject::connect(b, &QPushButton::clicked, &w, [&presses] { ++presses; });
        QObject::connect(next, &QPushButton::clicked, &w, [stack] { stack->setCurrentIndex(1); });
        ASSERT_TRUE(showActive(w));
        next->setFocus();
        KeyThroughTheWindow(&w, Qt::Key_Return);
        ASSERT_EQ(stack->currentIndex(), 1);
        EXPECT_EQ(KeyboardAt(), c.keyboardAt);
        presses = 0;
        if (std::string(c.keyboardAt) == "page2") KeyThroughTheWindow(&w, Qt::Key_Return);
        EXPECT_EQ(presses, 0);
    }
}

// Where the window puts the keyboard itself, it stays: a control focused when the page shows
// (another than the page's first field), a field focused before the page is turned, a check that
// sends the user back to a field of the first page; and a page turned from beside the pages
// leaves the keyboard where it was.
TEST(PageTurned, WhereTheWindowPutsTheKeyboardItStays) {
    ensureApplication();
    struct Case {
        const char* what;
        std::function<void(TfrmTwoPages&)> arrange;
        const char* pressedOn;
        int page;
        const char* keyboardAfter;
    } cases[] = {
        {"a handler of the page's change focuses a control",
         [](TfrmTwoPages& w) {
             const auto focusB = [&w] {
                 if (w.page() == 1) w.btnOK->setFocus();
             };
             if (w.tabs) QObject::connect(w.tabs, &QTabWidget::currentChanged, &w, focusB);
             if (w.stack) QObject::connect(w.stack, &QStackedWidget::currentChanged, &w, focusB);
         },
         "btnNext", 1, "btnOK"},
        {"the field is focused before the page turns",
         [](TfrmTwoPages& w) {
             w.onNext = [&w] {
                 w.edtB->setFocus();
                 w.turnTo(1);
             };
         },
         "btnNext", 1, "edtB"},
        {"a check sends the user back to the first page's field",
         [](TfrmTwoPages& w) {
             w.turnTo(1);
             QObject::connect(w.btnOK, &QPushButton::clicked, &w, [&w] {
                 w.turnTo(0);
                 w.edtA->setFocus();
             });
         },
         "btnOK", 0, "edtA"},
        {"the page is turned from beside the pages", [](TfrmTwoPages&) {}, "btnTurn", 1, "btnTurn"},
    };
    for (PageControl kind : {PageControl::Tabs, PageControl::Stack})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kindName(kind)) + ": " + c.what);
            TfrmTwoPages w(kind);
            c.arrange(w);
            ASSERT_TRUE(showActive(w));
            auto* pressed = w.findChild<QPushButton*>(QString::fromLatin1(c.pressedOn));
            ASSERT_NE(pressed, nullptr);
            pressed->setFocus();
            KeyThroughTheWindow(&w, Qt::Key_Return);
            EXPECT_EQ(w.page(), c.page);
            EXPECT_EQ(KeyboardAt(), c.keyboardAfter);
        }
}
