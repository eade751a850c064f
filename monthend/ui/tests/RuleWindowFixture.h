#pragma once
// An installation folder for the rule windows: cw.ini, sysdata/ with the shipped databases
// (the templates loaded) and account sets created from a system's templates as the
// creation window creates them; the administrator "1" logged in with every right.
// Messages go to a recorder that answers Yes unless told otherwise.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "accountsets/AccountSetCreation.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/TemplateLoad.h"
#include "core/schema/Schema.h"
#include "monthend/ui/MonthEndWindows.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/DropDownChoice.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/gestures/Gestures.h"

class RuleWindows : public ::testing::Test {
protected:
    TempDir dir;
    std::string root;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;

    void SetUp() override {
        root = dir.dir();
        std::string error;
        ASSERT_TRUE(InstallTestFolder(root, {.formDb = true}, error)) << error;
        OperatorName = "管理员";
        OperatorCode = "1";
        OperatorPassword.clear();
        OperatorRights.clear();
        OperatorIsAdmin = true;
        scope = std::make_unique<ScopedMessageSink>(rec);
    }
    void TearDown() override {
        scope.reset();
        OperatorName.clear();
        OperatorCode.clear();
        OperatorIsAdmin = false;
        OperatorRights.clear();
        LeaveTestFolder();
    }

    // A set created from system Zdbh (51 小企业会计准则 by default); returns its database.
    db::Database createSet(const std::string& name, int zdbh = 51,
                           const std::string& kjgs = "433333", int year = 2024, int month = 3) {
        NewAccountSet n;
        n.name = name;
        n.beginYear = year;
        n.beginMonth = month;
        n.unitName = "某某科技有限公司";
        n.kjgs = kjgs;
        n.zdbh = zdbh;
        n.systemEntry = std::to_string(zdbh) + "    小企业会计准则(小规模、一般)";
        const int64_t id = CreateAccountSet(n);
        EXPECT_GT(id, 0) << rec.lastText();
        return db::Database(SysDataDir + "cw" + std::to_string(id) + ".mdb");
    }
    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }
    // 自定义检查 made as the program makes it, shown active, with the first set listed chosen by
    // a click on its item in the dropped set list (its grid's cursor then on row 1's message);
    // Window owns it.
    void customChecksOnTheFirstSet(std::unique_ptr<QWidget>& window) {
        RegisterMonthEndWindows();
        window.reset(vcl::createWindow(QStringLiteral("TfrmPzJc_zdy")));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(showActive(*window));
        auto* sets = vcl::control<QComboBox>(window.get(), QStringLiteral("cmbZT"));
        ASSERT_NE(sets, nullptr);
        ASSERT_NO_FATAL_FAILURE(ChooseFromDropDown(sets, 0));
        ASSERT_EQ(sets->currentIndex(), 0);
    }
    bool saw(const std::string& text) const {
        for (const auto& s : rec.shown)
            if (s.text == text) return true;
        return false;
    }
};

// Runs Act on the modal window of that objectName once it is up; the window is closed
// afterwards when Act left it open.
inline void onModalNamedThenClosed(const QString& name, std::function<void(QWidget*)> act) {
    onModalNamed(name, [act = std::move(act)](QWidget* w) {
        act(w);
        if (w->isVisible()) w->close();
    });
}

// Types Chinese text into a box (QTest's key clicks take ASCII only).
inline void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->clear();
    box->insert(text);
}
