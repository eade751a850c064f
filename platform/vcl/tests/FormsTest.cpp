#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "TestMain.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MouseControls.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"

using namespace vcl;

class TfrmSample : public QWidget {
    Q_OBJECT
public:
    TfrmSample() {
        setObjectName(QStringLiteral("frmSample"));
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("btnSave"));
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("edtName"));
        auto* c = new QComboBox(this);
        c->setObjectName(QStringLiteral("cmbZT"));
        c->addItems({QStringLiteral("a"), QStringLiteral("b")});
        connectHandlers(this);
    }
    int saves = 0, changes = 0, selects = 0;
public slots:
    void btnSaveClick() { ++saves; }
    void edtNameChange() { ++changes; }
    void cmbZTSelect() { ++selects; }
};

// A window whose grid, radio group, label, shape and field are wired by name only: it
// assigns no event of theirs itself.
class TfrmWired : public QWidget {
    Q_OBJECT
public:
    TfrmWired() {
        StringGrid1 = new TStringGrid(this);
        StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
        StringGrid1->setColCount(3);
        StringGrid1->setRowCount(4);
        StringGrid1->setFixedRows(1);
        StringGrid1->setFixedCols(1);
        StringGrid1->setOptions(kDefaultGridOptions | goEditing);
        StringGrid1->resize(300, 200);
        rdoGrpKind = new TRadioGroup(QStringLiteral("类别"), this);
        rdoGrpKind->setObjectName(QStringLiteral("rdoGrpKind"));
        rdoGrpKind->setItems({QStringLiteral("甲"), QStringLiteral("乙")}, 2);
        lblLink = new TMouseLabel(this);
        lblLink->setObjectName(QStringLiteral("lblLink"));
        Shape1 = new TShape(this);
        Shape1->setObjectName(QStringLiteral("Shape1"));
        edtCode = new QLineEdit(this);
        edtCode->setObjectName(QStringLiteral("edtCode"));
        connectHandlers(this);
    }
    TStringGrid* StringGrid1;
    TRadioGroup* rdoGrpKind;
    TMouseLabel* lblLink;
    TShape* Shape1;
    QLineEdit* edtCode;
    std::vector<int> downs;
    QString pressed;
    int kindClicks = 0, enters = 0, clicks = 0, moves = 0, drawn = 0, edits = 0;
    QString lastEdit;

public slots:
    // A key swallowed here never reaches the grid's own handling.
    void StringGrid1KeyDown(int& key, vcl::ShiftState) {
        downs.push_back(key);
        if (key == VK_DOWN) key = 0;
    }
    void StringGrid1KeyPress(char32_t& key) {
        pressed += QString::fromUcs4(&key, 1);
        if (key == U'x') key = 0;
    }
    void StringGrid1SelectCell(int col, int, bool& canSelect) { canSelect = col != 2; }
    // The handler takes the leading arguments only.
    void StringGrid1DrawCell(QPainter&, int, int) { ++drawn; }
    void StringGrid1SetEditText(int col, int row, const QString& value) {
        ++edits;
        lastEdit = QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(value);
    }
    void rdoGrpKindClick() { ++kindClicks; }
    void lblLinkMouseEnter() { ++enters; }
    void lblLinkClick() { ++clicks; }
    void Shape1MouseMove() { ++moves; }
    void edtCodeKeyPress(char32_t& key) {
        if (key < U'0' || key > U'9') key = 0;
    }
};

// Handlers named by the rule whose parameters do not fit their event.
class TfrmMisfit : public QWidget {
    Q_OBJECT
public:
    TfrmMisfit() {
        auto* g = new TStringGrid(this);
        g->setObjectName(QStringLiteral("StringGrid1"));
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("edtY"));
    }
public slots:
    void StringGrid1KeyDown(int key) { (void)key; }
    void StringGrid1SelectCell(int col, int row) { (void)col, (void)row; }
    void edtYKeyPress(int& key) { (void)key; }
};

// A window whose handlers note each call in a log that outlives it and in a list of its own, as
// a window's handlers work on its members: a handler run on the half-destroyed window shows in
// the log, and writes into freed memory (which the address sanitizer reports).
class TfrmNoting : public QWidget {
    Q_OBJECT
public:
    explicit TfrmNoting(QStringList& log, QWidget* parent = nullptr) : QWidget(parent), log_(log) {
        setObjectName(QStringLiteral("frmNoting"));
        seen_.reserve(64);
        auto* layout = new QVBoxLayout(this);
        edtName = new QLineEdit(this);
        edtName->setObjectName(QStringLiteral("edtName"));
        edtCode = new QLineEdit(this);
        edtCode->setObjectName(QStringLiteral("edtCode"));
        StringGrid1 = new TStringGrid(this);
        StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
        StringGrid1->setColCount(3);
        StringGrid1->setRowCount(4);
        StringGrid1->setOptions(kDefaultGridOptions | goEditing);
        lstItems = new TListBox(this);
        lstItems->setObjectName(QStringLiteral("lstItems"));
        lstItems->addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
        btnOK = new QPushButton(QStringLiteral("确定"), this);
        btnOK->setObjectName(QStringLiteral("btnOK"));
        for (QWidget* w :
             std::initializer_list<QWidget*>{edtName, edtCode, StringGrid1, lstItems, btnOK})
            layout->addWidget(w);
        // Leaving the name is wired by the window itself, as windows wire a field's exit.
        connect(edtName, &QLineEdit::editingFinished, this, [this] { edtNameExit(); });
        setExitCheck(edtCode, [this] {
            note(QStringLiteral("edtCode checked"));
            return true;
        });
        connectHandlers(this);
    }
    QLineEdit* edtName;
    QLineEdit* edtCode;
    TStringGrid* StringGrid1;
    TListBox* lstItems;
    QPushButton* btnOK;

public slots:
    void edtNameExit() { note(QStringLiteral("edtNameExit")); }
    void edtNameChange() { note(QStringLiteral("edtNameChange")); }
    void edtCodeKeyDown(int&, vcl::ShiftState) { note(QStringLiteral("edtCodeKeyDown")); }
    void StringGrid1Enter() { note(QStringLiteral("StringGrid1Enter")); }
    void StringGrid1Exit() { note(QStringLiteral("StringGrid1Exit")); }
    void StringGrid1SetEditText(int, int, const QString&) {
        note(QStringLiteral("StringGrid1SetEditText"));
    }
    void lstItemsClick() { note(QStringLiteral("lstItemsClick")); }
    void btnOKClick() { note(QStringLiteral("btnOKClick")); }

private:
    void note(const QString& what) {
        seen_.push_back(what);
        log_ << what;
    }
    QStringList& log_;
    std::vector<QString> seen_;
};

namespace {

// Answers the next modal message box by pressing the named button, noting what it showed.
struct BoxAnswer {
    QString title, text;
    int width = 0;
    void pressLater(const QString& button) {
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
            width = box->width();
            if (auto* mb = qobject_cast<QMessageBox*>(box)) text = mb->text();
            if (auto* edit = box->findChild<QLineEdit*>(QStringLiteral("edtValue"))) {
                text = edit->echoMode() == QLineEdit::Password ? QStringLiteral("masked")
                                                               : QStringLiteral("plain");
                edit->setText(QStringLiteral("secret"));
            }
            if (auto* b = box->findChild<QPushButton*>(button)) b->click();
        });
    }
};

}  // namespace

TEST(Forms, ControlsAndHandlersByNameWithoutRegardToCase) {
    ensureApplication();
    TfrmSample f;
    ASSERT_NE(findControl(&f, QStringLiteral("btnSave")), nullptr);
    EXPECT_EQ(findControl(&f, QStringLiteral("BTNSAVE")),
              findControl(&f, QStringLiteral("btnSave")));
    EXPECT_EQ(control<QComboBox>(&f, QStringLiteral("cmbzt"))->count(), 2);
    EXPECT_EQ(findControl(&f, QStringLiteral("btnNone")), nullptr);
    EXPECT_TRUE(callHandler(&f, QStringLiteral("btnSaveClick")));
    EXPECT_TRUE(callHandler(&f, QStringLiteral("BtnSaveclick")));
    EXPECT_FALSE(callHandler(&f, QStringLiteral("btnMissingClick")));
    EXPECT_EQ(f.saves, 2);
    control<QPushButton>(&f, QStringLiteral("btnSave"))->click();
    control<QLineEdit>(&f, QStringLiteral("edtName"))->setText(QStringLiteral("x"));
    emit control<QComboBox>(&f, QStringLiteral("cmbZT"))->activated(1);
    EXPECT_EQ(f.saves, 3);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.selects, 1);
    EXPECT_TRUE(handlerNames(&f).contains(QStringLiteral("btnSaveClick")));
}

TEST(Forms, WindowsAreCreatedByClassName) {
    ensureApplication();
    registerWindowClass(QStringLiteral("TfrmSample"), [](QWidget*) { return new TfrmSample; });
    EXPECT_TRUE(isWindowClassRegistered(QStringLiteral("tfrmsample")));
    std::unique_ptr<QWidget> w(createWindow(QStringLiteral("TfrmSample")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmSample"));
    EXPECT_EQ(createWindow(QStringLiteral("TfrmNothing")), nullptr);
    EXPECT_TRUE(registeredWindowClasses().contains(QStringLiteral("TfrmSample")));
}

TEST(Forms, MessageSinkShowsBoxesWithTitleTextAndAnswers) {
    ensureApplication();
    QtMessageSink sink;
    BoxAnswer a;
    a.pressLater(QStringLiteral("btnNo"));
    EXPECT_EQ(sink.show("Korvel财务系统 V3.94.6", "删除吗？\r\r注：", MsgButtons::YesNo),
              MsgAnswer::No);
    EXPECT_EQ(a.title, QStringLiteral("Korvel财务系统 V3.94.6"));
    EXPECT_EQ(a.text, QStringLiteral("删除吗？\n\n注："));
    a.pressLater(QStringLiteral("btnYes"));
    EXPECT_EQ(sink.show("t", "x", MsgButtons::YesNo), MsgAnswer::Yes);
    a.pressLater(QStringLiteral("btnOK"));
    EXPECT_EQ(sink.show("t", "完成！", MsgButtons::Ok), MsgAnswer::Ok);
    EXPECT_EQ(a.text, QStringLiteral("完成！"));
}

// Esc and the title bar's close, on every kind of box: a question of only 是 and 否 stays up at
// both and waits for its answer (N, Y, or Enter on its default 是), since 否 throws typing away;
// a box with 取消 takes them as 取消, and a box of only 确定 closes on them.
TEST(Forms, EscAndTheCloseBoxAnswerOnlyWhereTheBoxHasAWayOut) {
    ensureApplication();
    const auto escape = [](QWidget* box) { KeyThroughTheWindow(box, Qt::Key_Escape); };
    const auto closeBox = [](QWidget* box) { CloseBoxClicked(box); };
    const struct Case {
        const char* what;
        MsgButtons buttons;
        std::vector<std::function<void(QWidget*)>> steps;  // each with the box up
        bool standsAfterFirst;
        MsgAnswer answer;
    } cases[] = {
        {"是/否, Esc then N",
         MsgButtons::YesNo,
         {escape, [](QWidget* box) { KeyThroughTheWindow(box, Qt::Key_N); }},
         true,
         MsgAnswer::No},
        {"是/否, its close then Y",
         MsgButtons::YesNo,
         {closeBox, [](QWidget* box) { KeyThroughTheWindow(box, Qt::Key_Y); }},
         true,
         MsgAnswer::Yes},
        {"是/否, Esc, its close, then Enter",
         MsgButtons::YesNo,
         {escape, closeBox, [](QWidget* box) { KeyThroughTheWindow(box, Qt::Key_Return); }},
         true,
         MsgAnswer::Yes},
        {"是/否/取消, Esc", MsgButtons::YesNoCancel, {escape}, false, MsgAnswer::Cancel},
        {"是/否/取消, its close", MsgButtons::YesNoCancel, {closeBox}, false, MsgAnswer::Cancel},
        {"确定/取消, Esc", MsgButtons::OkCancel, {escape}, false, MsgAnswer::Cancel},
        {"确定, Esc", MsgButtons::Ok, {escape}, false, MsgAnswer::Ok},
        {"确定, its close", MsgButtons::Ok, {closeBox}, false, MsgAnswer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget owner;
        ASSERT_TRUE(showActive(owner));
        std::vector<bool> standing;  // after each step
        size_t next = 0;
        QTimer steps;
        QObject::connect(&steps, &QTimer::timeout, &owner, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible() || !IsActiveWindow(box)) return;
            if (next > 0) standing.push_back(true);
            if (next == c.steps.size()) {
                box->close();  // a step meant to answer left it standing: end the test's wait
                return;
            }
            c.steps[next++](box);
        });
        steps.start(30);
        const MsgAnswer answer =
            messageBox(&owner, QStringLiteral("t"),
                       QStringLiteral("你已经录入了数据，是否先保存？"), c.buttons);
        steps.stop();
        EXPECT_EQ(next, c.steps.size()) << "every step found the box up";
        EXPECT_EQ(standing.size(), c.steps.size() - 1) << "the box stood after all but the last";
        EXPECT_EQ(!standing.empty(), c.standsAfterFirst);
        EXPECT_EQ(answer, c.answer);
    }
}

// A short message and a prompt still leave their title bar room for the whole title.
TEST(Forms, ShortBoxesAreWideEnoughForTheirTitle) {
    ensureApplication();
    const QString title = QStringLiteral("Korvel财务系统 V3.94.6");
    QtMessageSink sink;
    BoxAnswer a;
    a.pressLater(QStringLiteral("btnOK"));
    sink.show(title.toStdString(), "完成！", MsgButtons::Ok);
    EXPECT_GE(a.width, titleRoom(title));
    EXPECT_GT(titleRoom(title), QFontMetrics(QApplication::font()).horizontalAdvance(title));
    a.pressLater(QStringLiteral("btnCancel"));
    QString value;
    inputQuery(nullptr, title, QStringLiteral("年："), value);
    EXPECT_GE(a.width, titleRoom(title));
}

TEST(Forms, PasswordPromptIsMasked) {
    ensureApplication();
    BoxAnswer a;
    QString value;
    a.pressLater(QStringLiteral("btnOK"));
    EXPECT_TRUE(
        inputPassword(nullptr, QStringLiteral("口令"), QStringLiteral("请输入口令："), value));
    EXPECT_EQ(a.text, QStringLiteral("masked"));
    EXPECT_EQ(value, QStringLiteral("secret"));
    a.pressLater(QStringLiteral("btnCancel"));
    QString other = QStringLiteral("keep");
    EXPECT_FALSE(inputQuery(nullptr, QStringLiteral("名称"), QStringLiteral("名称："), other));
    EXPECT_EQ(a.text, QStringLiteral("plain"));
    EXPECT_EQ(other, QStringLiteral("keep"));
}

TEST(Forms, DesignFontsMapToTheInstalledFonts) {
    ensureApplication();
    struct Case {
        const char* design;
        const char* family;
    } cases[] = {{"宋体", "WenQuanYi Micro Hei Mono"},
                 {"新宋体", "WenQuanYi Micro Hei Mono"},
                 {"楷体_GB2312", "AR PL UKai CN"},
                 {"MS Sans Serif", "WenQuanYi Micro Hei"},
                 {"默认", "WenQuanYi Micro Hei"}};
    for (const auto& c : cases) {
        const QFont f = designFont(QString::fromUtf8(c.design), 13);
        EXPECT_EQ(f.family(), QString::fromUtf8(c.family)) << c.design;
        EXPECT_EQ(QFontInfo(f).family(), QString::fromUtf8(c.family))
            << c.design << ": font not installed";
        EXPECT_EQ(f.pixelSize(), 13);
    }
    // The 宋体 mapping keeps Latin characters fixed-width, for texts aligned by blanks.
    const QFontMetrics fm(designFont(QStringLiteral("宋体"), 16));
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral(" ")), fm.horizontalAdvance(QStringLiteral("W")));
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("i")), fm.horizontalAdvance(QStringLiteral("W")));
}

TEST(Forms, GridsRadioGroupsMouseControlsAndFieldsReachTheirHandlersByName) {
    ensureApplication();
    TfrmWired w;
    ASSERT_TRUE(showActive(w));
    TStringGrid* g = w.StringGrid1;
    g->setFocus();
    ASSERT_TRUE(g->setCurrent(1, 1));
    sendVirtualKey(g, VK_DOWN);  // swallowed by the handler: the current row stays
    EXPECT_EQ(w.downs, std::vector<int>{VK_DOWN});
    EXPECT_EQ(g->row(), 1);
    EXPECT_FALSE(g->setCurrent(2, 1));  // vetoed by the select handler
    EXPECT_EQ(g->col(), 1);
    typeText(g, QStringLiteral("7x8"));  // x is swallowed, the rest is typed
    EXPECT_EQ(w.pressed, QStringLiteral("7x8"));
    EXPECT_EQ(g->cell(1, 1), "78");
    EXPECT_EQ(w.lastEdit, QStringLiteral("1,1=78"));
    g->repaint();
    EXPECT_GT(w.drawn, 0);

    w.rdoGrpKind->setItemIndex(1, true);
    w.rdoGrpKind->button(0)->click();
    EXPECT_EQ(w.kindClicks, 2);
    sendHover(w.lblLink, true);
    EXPECT_EQ(w.enters, 1);
    QTest::mouseClick(w.lblLink, Qt::LeftButton);
    EXPECT_EQ(w.clicks, 1);
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w.Shape1->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.Shape1, &move);
    EXPECT_EQ(w.moves, 1);
    w.edtCode->setFocus();
    typeText(w.edtCode, QStringLiteral("a1b2"));
    EXPECT_EQ(w.edtCode->text(), QStringLiteral("12"));

    // A second call wires nothing twice; an event set by code keeps its handler.
    connectHandlers(&w);
    w.rdoGrpKind->setItemIndex(0, true);
    EXPECT_EQ(w.kindClicks, 3);
    int own = 0;
    auto* later = new TStringGrid(&w);
    later->setObjectName(QStringLiteral("StringGrid1b"));
    later->onClick = [&own] { ++own; };
    connectHandlers(&w);
    later->onClick();
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(handlerSignatureErrors(&w).isEmpty());
}

TEST(Forms, HandlersThatDoNotFitTheirEventAreNamedAndLeftUnconnected) {
    ensureApplication();
    TfrmMisfit w;
    connectHandlers(&w);
    auto* g = control<TStringGrid>(&w, QStringLiteral("StringGrid1"));
    EXPECT_FALSE(g->onKeyDown);
    EXPECT_FALSE(g->onSelectCell);
    EXPECT_FALSE(hasOnKeyPress(control<QLineEdit>(&w, QStringLiteral("edtY"))));
    const QStringList errors = handlerSignatureErrors(&w);
    EXPECT_EQ(errors.size(), 3) << errors.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("StringGrid1KeyDown: (int&, vcl::ShiftState)")));
    EXPECT_TRUE(errors.contains(QStringLiteral("edtYKeyPress: (char32_t&)")));
}

// What a user does in a control of TfrmNoting before its window goes, and the handlers that
// leaving that control for another one then runs.
struct WorkInAControl {
    const char* name;
    std::function<void(TfrmNoting&)> work;
    QStringList onLeaving;
};

std::vector<WorkInAControl> workInEachKindOfControl() {
    const auto typeInto = [](QWidget* control, const char* keys) {
        QTest::mouseClick(control, Qt::LeftButton);
        TypeThroughTheWindow(control->window(), QString::fromLatin1(keys));
    };
    return {
        {"a field typed into",
         [=](TfrmNoting& f) { typeInto(f.edtName, "3"); },
         {QStringLiteral("edtNameExit")}},
        {"a checked field typed into",
         [=](TfrmNoting& f) { typeInto(f.edtCode, "7"); },
         {QStringLiteral("edtCode checked")}},
        {"a grid cell being typed",
         [](TfrmNoting& f) {
             QTest::mouseClick(f.StringGrid1->viewport(), Qt::LeftButton, {},
                               f.StringGrid1->cellRect(1, 2).center());
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
         },
         {QStringLiteral("StringGrid1Exit")}},
        {"a list item chosen",
         [](TfrmNoting& f) {
             QTest::mouseClick(f.lstItems->viewport(), Qt::LeftButton, {},
                               f.lstItems->visualItemRect(f.lstItems->item(1)).center());
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
         },
         {}},
    };
}

// A window destroyed while it is shown, with the keyboard in one of its controls after the
// user worked there: its destructor has run when Qt hides it and frees its controls, so the
// focus leaving that control runs none of the window's handlers. The same work followed by a
// click elsewhere does run the control's exit handler, so the wiring is live.
TEST(Forms, AWindowDestroyedWhileShownRunsNoHandlerOfItsControls) {
    ensureApplication();
    for (const WorkInAControl& c : workInEachKindOfControl()) {
        for (const bool destroyed : {false, true}) {
            QStringList log;
            auto* form = new TfrmNoting(log);
            const QPointer<TfrmNoting> guard(form);
            ASSERT_TRUE(showActive(*form));
            c.work(*form);
            ASSERT_FALSE(log.isEmpty()) << c.name << ": the work reached the window's handlers";
            log.clear();
            if (!destroyed) {
                QTest::mouseClick(form->btnOK, Qt::LeftButton);
                EXPECT_EQ(log.mid(0, c.onLeaving.size()), c.onLeaving) << c.name;
                log.clear();
            }
            delete form;
            EXPECT_TRUE(guard.isNull());
            if (destroyed) {
                EXPECT_TRUE(log.isEmpty())
                    << c.name << ": " << log.join(QStringLiteral(", ")).toStdString();
            }
        }
    }
}

// A wired form placed inside another window, as a page of it, and freed by that window while
// it is shown, the keyboard in one of its controls: Qt tells the form's end (destroyed) before
// it frees the form's controls, whose focus then leaves them; none of the form's handlers runs
// on its freed members. The same work followed by a click on the host's own button runs the
// control's exit handler, so the wiring is live.
TEST(Forms, AFormInsideAnotherWindowFreedWhileShownRunsNoHandlerOfItsControls) {
    ensureApplication();
    for (const WorkInAControl& c : workInEachKindOfControl()) {
        for (const bool destroyed : {false, true}) {
            QWidget host;
            auto* layout = new QVBoxLayout(&host);
            QStringList log;
            auto* form = new TfrmNoting(log, &host);
            const QPointer<TfrmNoting> guard(form);
            auto* btnHost = new QPushButton(QStringLiteral("下一页"), &host);
            layout->addWidget(form);
            layout->addWidget(btnHost);
            ASSERT_TRUE(showActive(host));
            c.work(*form);
            ASSERT_FALSE(log.isEmpty()) << c.name << ": the work reached the form's handlers";
            log.clear();
            if (!destroyed) {
                QTest::mouseClick(btnHost, Qt::LeftButton);
                EXPECT_EQ(log.mid(0, c.onLeaving.size()), c.onLeaving) << c.name;
                continue;
            }
            delete form;
            EXPECT_TRUE(guard.isNull());
            EXPECT_TRUE(log.isEmpty())
                << c.name << ": " << log.join(QStringLiteral(", ")).toStdString();
            EXPECT_TRUE(host.isVisible());
        }
    }
}

class HoverProbe : public QWidget {
public:
    int enters = 0, leaves = 0;

protected:
    void enterEvent(QEnterEvent*) override { ++enters; }
    void leaveEvent(QEvent*) override { ++leaves; }
};

TEST(Forms, HoverIsASyntheticEnterAndLeave) {
    ensureApplication();
    HoverProbe p;
    p.resize(50, 20);
    sendHover(&p, true);
    sendHover(&p, false);
    EXPECT_EQ(p.enters, 1);
    EXPECT_EQ(p.leaves, 1);
}

#include "FormsTest.moc"
