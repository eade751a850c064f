#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "TestMain.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"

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

namespace {

// Answers the next modal message box by pressing the named button, noting what it showed.
struct BoxAnswer {
    QString title, text;
    void pressLater(const QString& button) {
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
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
