// The application's event dispatch, where an exception that escapes a handler ends.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "TestMain.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

using namespace vcl;

// A window whose handlers fail as a fault in the books would: one throws a standard
// exception, one something else; one works.
class TfrmFaulty : public QWidget {
    Q_OBJECT
public:
    TfrmFaulty() {
        setObjectName(QStringLiteral("frmFaulty"));
        auto* layout = new QVBoxLayout(this);
        for (const char* name : {"btnBoom", "btnFine"}) {
            auto* b = new QPushButton(QString::fromLatin1(name), this);
            b->setObjectName(QString::fromLatin1(name));
            layout->addWidget(b);
        }
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("edtCode"));
        layout->addWidget(e);
        connectHandlers(this);
    }
    int fine = 0;
public slots:
    void btnBoomClick() { throw std::runtime_error("Field 'jfsl' not found"); }
    void btnFineClick() { ++fine; }
    void edtCodeKeyPress(char32_t& key) {
        if (key == U'x') throw 42;
    }
};

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(EventDispatch, AnExceptionLeavingAHandlerIsLoggedShownAndTheProgramGoesOn) {
    ensureApplication();
    TempDir tmp;
    const std::string log = tmp.file(LogFileName);
    InstallLogFile(log);
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    TfrmFaulty w;
    showActive(w);

    struct Case {
        const char* control;
        bool click;  // a mouse click, else the key "x"
        std::string shown;
        std::string logged;
    } cases[] = {
        {"btnBoom", true, "Field 'jfsl' not found",
         "an event handler failed: window frmFaulty (TfrmFaulty), control btnBoom (QPushButton), "
         "handler btnBoomClick, event MouseButtonRelease: Field 'jfsl' not found"},
        {"edtCode", false, "未知错误",
         "an event handler failed: window frmFaulty (TfrmFaulty), control edtCode (QLineEdit), "
         "handler edtCodeKeyPress, event KeyPress: 未知错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        rec.shown.clear();
        QWidget* control = findControl(&w, QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        if (c.click)
            QTest::mouseClick(control, Qt::LeftButton);
        else
            QTest::keyClick(control, Qt::Key_X);
        ASSERT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(rec.lastText(), c.shown);
        EXPECT_EQ(rec.shown[0].title, AppTitle);
        const std::string text = fileText(log);
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
    }

    // The window still works: the next click reaches its handler, and nothing more is said.
    rec.shown.clear();
    QTest::mouseClick(findControl(&w, QStringLiteral("btnFine")), Qt::LeftButton);
    EXPECT_EQ(w.fine, 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(rec.shown.empty());
    InstallLogFile("");
}

#include "ApplicationTest.moc"
