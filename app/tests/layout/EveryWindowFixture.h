#pragma once
// Every window the program can open, made as the program makes it (every subsystem registered, the
// windows the program makes without the registry too), over an installation folder with one
// account set of the small-enterprise system and an asset card in it, messages recorded: what the
// tests that look at every window share. A window shown is shown as its launcher shows it, a modal
// window it raises by itself closed, so that no test waits on a window nobody answers.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CheckSamples.h"
#include "accountsets/AccountSetCreation.h"
#include "accountsets/AccountSetRegistry.h"
#include "accountsets/ui/MyJcFz2DspKj.h"
#include "accountsets/ui/MyJcFz2S.h"
#include "accountsets/ui/MyJcFz2S_dsp_gdzc.h"
#include "accountsets/ui/MyJcKjFzHow.h"
#include "accountsets/ui/MyJcKm2S.h"
#include "app/EveryWindow.h"
#include "books/ui/MyKjkmFilt.h"
#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyLogin.h"
#include "shell/ui/MyLoginAdm.h"
#include "shell/ui/MyLoginPwd.h"
#include "shell/ui/MyMain.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/GridEntryCheck.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/LayoutCheck.h"
#include "vouchers/ui/LaterWindows.h"
#include "vouchers/ui/MyPzSr2.h"

// Closes any modal window that a window under test opens by itself (a question or a
// picker raised while it is shown), so that no test waits on a window nobody answers.
class ModalCloser {
public:
    explicit ModalCloser(QWidget* keep) : keep_(keep) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != keep_) modal->close();
        });
        timer_.start(20);
    }

private:
    QPointer<QWidget> keep_;
    QTimer timer_;
};

class EveryWindowTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string root;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;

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
        scope = std::make_unique<ScopedMessageSink>(rec);
        const int64_t set = createSet("甲账套", 1);
        ASSERT_GT(set, 0) << rec.lastText();
        addAssetCard("cw" + std::to_string(set) + ".mdb");
    }
    // One fixed-asset card on the set's asset accounts, so that the asset windows show their
    // grids (without one they show a note in their place).
    static void addAssetCard(const std::string& dbName) {
        db::Database d(SysDataDir + dbName);
        d.exec("update kjkmGL set sx = 14 where dm = '1601002'");
        d.exec("update kjkmGL set sx = 13 where dm = '1602'");
        d.exec(
            "insert into fzkmGL (bh, mc, py, sx, f_resi_v, f_y1, f_m1) "
            "values (14, '数控车床', 'skcc', 0, 100, 2024, 1)");
        d.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE, ncSL, SL) "
            "values (2024, 1, '1601002', ?, 14, 120000, 120000, 1, 1)",
            {d.lastInsertId()});
    }
    // A set of the small-enterprise system started in Month 2024, as the creation makes it.
    static int64_t createSet(const char* name, int month) {
        NewAccountSet n;
        n.name = name;
        n.beginYear = 2024;
        n.beginMonth = month;
        n.unitName = "某某科技有限公司";
        n.kjgs = "433333";
        n.zdbh = 51;
        n.systemEntry = "51    小企业会计准则(小规模、一般)";
        return CreateAccountSet(n);
    }
    void TearDown() override {
        scope.reset();
        OperatorName.clear();
        OperatorCode.clear();
        OperatorIsAdmin = false;
        LeaveTestFolder();
    }

    // Shows the window as its launcher does and returns what the checks find; Shown tells
    // whether it stayed open to be looked at (a window may refuse and close at once).
    using Check = std::function<std::vector<LayoutOffender>(QWidget* window)>;
    std::vector<LayoutOffender> look(QWidget* window, bool& shown, const Check& check = {}) {
        std::vector<LayoutOffender> found;
        shown = false;
        if (!window) return found;
        QPointer<QWidget> guard(window);
        {
            ModalCloser closer(window);
            window->show();
            settle();
        }
        if (guard && guard->isVisible()) {
            shown = true;
            if (check) {
                found = check(guard);
            } else {
                found = CheckLayout(guard);
                for (auto& o : CheckOnScreen(guard)) found.push_back(o);
            }
            guard->hide();
        }
        delete guard.data();
        RunLaunchCleanups();
        settle(5);
        return found;
    }
    // What the voucher window hands its tools: the fixture's set and its bookkeeping month.
    static ShortcutToolRequest voucherMonth() {
        const AccountSetRecord set = ReadAllAccountSets().front();
        ShortcutToolRequest r;
        r.dbName = set.dbname;
        r.setName = set.mc;
        r.kjgs = set.kjgs;
        r.beginYear = set.beginYear;
        r.beginMonth = set.beginMonth;
        r.jzYear = set.jzYear;
        r.jzMonth = set.jzMonth;
        r.year = std::to_string(set.jzYear);
        r.month = std::to_string(set.jzMonth);
        return r;
    }
    // The window Make makes, shown afresh for a check that looks at it and closes it itself.
    OpenWindowAfresh afresh(const std::function<QWidget*()>& make) {
        return [this, make](const std::function<void(QWidget*)>& check) {
            bool shown = false;
            look(make(), shown, [&](QWidget* w) {
                check(w);
                return std::vector<LayoutOffender>{};
            });
            return shown;
        };
    }
};

// Every window the program can open, made as the program makes it.
struct Made {
    QString name;
    std::function<QWidget*()> make;
};
inline std::vector<Made> everyWindow() {
    std::vector<Made> windows;
    for (const QString& cls : vcl::registeredWindowClasses())
        windows.push_back({cls, [cls] { return vcl::createWindow(cls, nullptr); }});
    // The windows the program makes without the registry: the shell's own and those a
    // window opens from its buttons.
    const std::vector<Made> direct = {
        {"TfrmMain", [] { return new TfrmMain(nullptr); }},
        {"TfrmLogin", [] { return new TfrmLogin(nullptr); }},
        {"TfrmLoginAdm", [] { return new TfrmLoginAdm(nullptr); }},
        {"TfrmUserQX", [] { return new TfrmUserQX(nullptr); }},
        {"TfrmLoginPwd", [] { return new TfrmLoginPwd(nullptr); }},
        {"TfrmNotYet",
         [] { return new TfrmNotYet(QStringLiteral("TfrmNotYet"), QStringLiteral("科目汇总表")); }},
        {"TfrmJcKm2S", [] { return new TfrmJcKm2S(nullptr); }},
        {"TfrmJcFz2S", [] { return new TfrmJcFz2S(nullptr); }},
        {"TfrmJcFz2DspKj", [] { return new TfrmJcFz2DspKj(nullptr); }},
        {"TfrmJcFz2S_dsp_gdzc", [] { return new TfrmJcFz2S_dsp_gdzc(nullptr); }},
        {"TfrmJcKjFzHow", [] { return new TfrmJcKjFzHow(nullptr); }},
        {"TfrmKjkmFilt", [] { return new TfrmKjkmFilt(nullptr); }},
        {"TfrmPzSr2", [] { return new TfrmPzSr2(nullptr); }},
    };
    windows.insert(windows.end(), direct.begin(), direct.end());

    return windows;
}
