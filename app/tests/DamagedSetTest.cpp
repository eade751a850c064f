// Every window with a set selector, made as the program makes it, with two sets in the
// installation: 一号账套, sound, whose chart, voucher and subjects read 红星, and 二号账套, whose
// database file is damaged (garbage bytes, or cut short) or gone. A user chooses 一号 in the
// selector, then 二号, as a user chooses: the failure is said at most once (exactly once by a
// window that showed what 一号's database holds), naming the file; neither while the box is up nor
// after it does the window show anything of 一号's database under 二号's name, and the selector
// names 二号: the window stands with 二号 chosen and nothing of it shown.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "accountsets/AccountSetCreation.h"
#include "accountsets/ui/AccountSetWindows.h"
#include "analysis/ui/AnalysisWindows.h"
#include "app/CallPoints.h"
#include "app/EveryWindow.h"
#include "books/ui/BooksWindows.h"
#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "monthend/ui/MonthEndWindows.h"
#include "opening/ui/OpeningWindows.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "printexport/ui/PrintExportWindows.h"
#include "reports/ui/ReportWindows.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyMain.h"
#include "shell/ui/WindowServices.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/DropDownChoice.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/UserInput.h"
#include "tools/ui/ToolWindows.h"
#include "vouchers/ui/VoucherWindows.h"

namespace {

// What the sound set's database holds and no other place does.
const QString kSoundContent = QStringLiteral("红星");

// Every text the window shows a user now: labels, fields, lists and their items, grid cells.
QStringList textsShown(QWidget* window) {
    QStringList texts;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window)) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) texts << edit->text();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) texts << memo->toPlainText();
        if (auto* memo = qobject_cast<QTextEdit*>(w)) texts << memo->toPlainText();
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* m = view->model();
            for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
                for (int c = 0; c < m->columnCount(view->rootIndex()); ++c)
                    texts << m->index(r, c, view->rootIndex()).data().toString();
        }
        if (auto* grid = qobject_cast<vcl::TStringGrid*>(w))
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->colCount(); ++c) texts << grid->cellText(c, r);
    }
    return texts;
}

// The texts of the window that show the sound set's database.
QStringList soundShown(QWidget* window) { return textsShown(window).filter(kSoundContent); }

// Records each message with what the window showed of the sound set while it was up.
class LookingSink : public MessageSink {
public:
    struct Said {
        std::string text;
        QStringList soundShown;
        QString selectorShows;
    };
    QPointer<QWidget> window;
    QPointer<QWidget> selector;
    std::vector<Said> said;
    MsgAnswer show(const std::string&, const std::string& text, MsgButtons buttons) override {
        Said s{text, {}, {}};
        // A window that closed before the box came up shows nothing under it.
        if (window && window->isVisible()) s.soundShown = soundShown(window);
        if (auto* combo = qobject_cast<QComboBox*>(selector.data()))
            s.selectorShows = combo->currentText();
        if (auto* list = qobject_cast<QListWidget*>(selector.data()); list && list->currentItem())
            s.selectorShows = list->currentItem()->text();
        said.push_back(s);
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok
                                                                            : MsgAnswer::Yes;
    }
};

// The set selector a user chooses from: a drop-down list or a list, shown and enabled.
QWidget* setSelectorOf(QWidget* window) {
    for (const char* name : {"cmbZT", "lstZT"})
        if (auto* w = window->findChild<QWidget*>(QString::fromLatin1(name));
            w && w->isVisible() && w->isEnabled() &&
            (qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w)))
            return w;
    return nullptr;
}

// The item of the set named Name in the selector, as a user finds it; -1 when it is not listed.
int itemOf(QWidget* selector, const QString& name) {
    if (auto* combo = qobject_cast<QComboBox*>(selector)) return combo->findText(name);
    auto* list = static_cast<QListWidget*>(selector);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed() == name) return i;
    return -1;
}

// The set of item Index chosen as a user chooses it: from the dropped list with the mouse or with
// the keys, or a click on the list's item.
void choose(QWidget* selector, int index, bool byKeys) {
    if (auto* combo = qobject_cast<QComboBox*>(selector)) {
        if (byKeys) {
            ASSERT_NO_FATAL_FAILURE(ChooseFromDropDownByKeys(combo, index));
        } else {
            ASSERT_NO_FATAL_FAILURE(ChooseFromDropDown(combo, index));
        }
    } else {
        ClickListItem(static_cast<QListWidget*>(selector), index);
    }
    QApplication::processEvents();
}

QString selectorText(QWidget* selector) {
    if (auto* combo = qobject_cast<QComboBox*>(selector)) return combo->currentText();
    auto* list = static_cast<QListWidget*>(selector);
    return list->currentItem() ? list->currentItem()->text().trimmed() : QString();
}

class DamagedSet : public ::testing::Test {
protected:
    TempDir dir;
    std::string root;
    LookingSink sink;
    std::unique_ptr<ScopedMessageSink> scope;
    std::string damagedFile;
    std::string damagedName;

    static void SetUpTestSuite() {
        vcl::ensureApplication();
        RegisterEveryWindow();
    }

    void SetUp() override {
        root = dir.dir();
        std::string error;
        ASSERT_TRUE(InstallTestFolder(root, {.formDb = true}, error)) << error;
        LoadScreenSettings();
        OperatorName = "管理员";
        OperatorCode = "1";
        OperatorPassword.clear();
        OperatorRights.clear();
        OperatorIsAdmin = true;
        scope = std::make_unique<ScopedMessageSink>(sink);
        const int64_t sound = createSet("一号账套", "一号单位");
        ASSERT_GT(sound, 0);
        const int64_t damaged = createSet("二号账套", "二号单位");
        ASSERT_GT(damaged, 0);
        const db::Database d(SysDataDir + "cw" + std::to_string(sound) + ".mdb");
        d.exec("update kjkmGL set mc = '红星' || mc");
        d.exec("insert into fzkmGL (bh, mc, py, sx) values (1, '红星客户', 'hxkh', 0)");
        for (const auto& [xh, kjdm, jf, df] :
             {std::tuple{1, "1001", 100.0, 0.0}, std::tuple{2, "4001", 0.0, 100.0}})
            d.exec(
                "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, jfJE, dfJE, "
                "zdRen) values (2024, 1, 8, 1, ?, 1, '红星投入', ?, ?, ?, '管理员')",
                {xh, kjdm, jf, df});
        damagedName = "cw" + std::to_string(damaged) + ".mdb";
        damagedFile = SysDataDir + damagedName;
        sink.said.clear();
    }
    void TearDown() override {
        scope.reset();
        OperatorName.clear();
        OperatorCode.clear();
        OperatorIsAdmin = false;
        LeaveTestFolder();
    }
    static int64_t createSet(const char* name, const char* unit) {
        NewAccountSet n;
        n.name = name;
        n.beginYear = 2024;
        n.beginMonth = 1;
        n.unitName = unit;
        n.kjgs = "433333";
        n.zdbh = 51;
        n.systemEntry = "51    小企业会计准则(小规模、一般)";
        return CreateAccountSet(n);
    }
};

}  // namespace

TEST_F(DamagedSet, IsSaidOnceAndNoWindowShowsTheSetBeforeUnderItsName) {
    const std::string whole = [this] {
        db::Database::close(damagedFile);
        std::ifstream in(damagedFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_GT(whole.size(), 8192u);
    const struct {
        const char* damage;
        std::string bytes;
        bool byKeys;  // how the sets are chosen from a drop-down list
        bool gone;
    } damages[] = {
        {"garbage bytes", std::string(8192, 'Z'), false, false},
        {"cut short", whole.substr(0, whole.size() / 2), true, false},
        {"the file gone", {}, false, true},
    };
    QStringList checked, readers;
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.damage);
        db::Database::close(damagedFile);
        std::filesystem::remove(damagedFile);
        if (!damage.gone) std::ofstream(damagedFile, std::ios::binary) << damage.bytes;
        for (const QString& cls : vcl::registeredWindowClasses()) {
            SCOPED_TRACE(cls.toStdString());
            QPointer<QWidget> w = vcl::createWindow(cls, nullptr);
            if (!w) continue;
            w->show();
            QApplication::processEvents();
            QWidget* selector = w ? setSelectorOf(w) : nullptr;
            const int sound = selector ? itemOf(selector, QStringLiteral("一号账套")) : -1;
            const int damaged = selector ? itemOf(selector, QStringLiteral("二号账套")) : -1;
            if (sound < 0 || damaged < 0) {
                delete w.data();
                RunLaunchCleanups();
                continue;
            }
            ASSERT_TRUE(showActive(*w));
            sink.window = w;
            sink.selector = selector;
            ASSERT_NO_FATAL_FAILURE(choose(selector, sound, damage.byKeys));
            const bool readsTheSet = w && !soundShown(w).isEmpty();
            if (readsTheSet) readers << cls;
            checked << cls + (readsTheSet ? QStringLiteral(" (reads the set)") : QString());
            sink.said.clear();
            if (w) {
                ASSERT_NO_FATAL_FAILURE(choose(selector, damaged, damage.byKeys));
            }
            EXPECT_LE(sink.said.size(), 1u) << "one choice, one message";
            if (readsTheSet) {
                EXPECT_EQ(sink.said.size(), 1u) << "the failure goes unsaid";
            }
            for (const LookingSink::Said& s : sink.said) {
                // 万能汇总统计 says only that the set's database is not there, as it always has.
                EXPECT_TRUE(s.text.find(damagedName) != std::string::npos ||
                            (damage.gone && s.text == "账套所对应的数据库不存在!"))
                    << s.text;
                EXPECT_EQ(s.soundShown, QStringList())
                    << "the box stands over 一号's content, the selector naming "
                    << s.selectorShows.toStdString();
            }
            if (w && w->isVisible()) {
                EXPECT_EQ(selectorText(selector), QStringLiteral("二号账套"));
                EXPECT_EQ(soundShown(w), QStringList()) << "一号's content stays under 二号's name";
            }
            sink.window.clear();
            sink.selector.clear();
            if (w) w->hide();
            delete w.data();
            RunLaunchCleanups();
            QApplication::processEvents();
        }
    }
    // Those that show what the set's database holds as it is chosen (its chart, its opening
    // balances, a voucher, a ledger's subjects) are among those checked.
    for (const char* reader : {"TfrmJcKjFz", "TfrmJcKm2S_set_sx", "TfrmJcYe3", "TfrmPzSr",
                               "TfrmScMx3", "TfrmScMxAndFz", "TfrmScZz2"})
        EXPECT_TRUE(readers.contains(QString::fromLatin1(reader)))
            << reader << " shows nothing of the sound set: "
            << checked.join(QStringLiteral(", ")).toStdString();
    if (!qEnvironmentVariableIsEmpty("KORVEL_DAMAGED_SET"))
        std::cout << checked.join(QLatin1Char('\n')).toStdString() << "\n";
}

// The same choice with the box shown for real, in 会计科目与辅助科目设置, whose chart and subjects
// stand side by side: one box comes up over the window, naming the damaged file; while it is up
// the window shows nothing of 一号's chart or subjects and its selector names 二号; Enter closes
// it, and no other comes.
TEST_F(DamagedSet, TheRealBoxComesUpOnceOverAWindowShowingNothingOfTheSetBefore) {
    db::Database::close(damagedFile);
    std::filesystem::remove(damagedFile);
    std::ofstream(damagedFile, std::ios::binary) << std::string(8192, 'Z');
    std::unique_ptr<QWidget> w(vcl::createWindow(QStringLiteral("TfrmJcKjFz"), nullptr));
    ASSERT_NE(w, nullptr);
    w->show();
    ASSERT_TRUE(showActive(*w));
    auto* selector = w->findChild<QComboBox*>(QStringLiteral("cmbZT"));
    ASSERT_NE(selector, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        ChooseFromDropDown(selector, itemOf(selector, QStringLiteral("一号账套"))));
    ASSERT_FALSE(soundShown(w.get()).isEmpty()) << "一号's chart is not shown";
    ASSERT_TRUE(sink.said.empty()) << sink.said.front().text;

    // What the window shows while a box stands over it.
    struct Seen {
        QString box;
        QStringList sound;
        QString selector;
    };
    std::vector<Seen> seen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || (!seen.empty() && seen.back().box == box->text())) return;
        seen.push_back({box->text(), soundShown(w.get()), selector->currentText()});
    });
    look.start(10);
    RealBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(
        ChooseFromDropDown(selector, itemOf(selector, QStringLiteral("二号账套"))));
    look.stop();
    ASSERT_EQ(boxes.texts.size(), 1u) << "one choice, one box";
    EXPECT_NE(boxes.texts.front().find(damagedName), std::string::npos) << boxes.texts.front();
    ASSERT_EQ(seen.size(), 1u) << "the box was never seen up";
    EXPECT_EQ(seen.front().sound, QStringList()) << "the box stands over 一号's chart";
    EXPECT_EQ(seen.front().selector, QStringLiteral("二号账套"));
    EXPECT_EQ(soundShown(w.get()), QStringList());
    EXPECT_EQ(selector->currentText(), QStringLiteral("二号账套"));
    w->close();
}
