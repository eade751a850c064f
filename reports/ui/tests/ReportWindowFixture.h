#pragma once
// An installation folder for the report windows: cw.ini, sysdata/ with the shipped
// databases, 报表/ and 快捷报表/; account sets booked into ztGL with the ids a test asks
// for; the administrator logged in; messages recorded (Yes to every question unless told
// otherwise); the desktop's spreadsheet program replaced by a recorder of what it was
// asked to show.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "core/schema/Schema.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/InstallFolder.h"

class ReportWindowFolder : public ::testing::Test {
protected:
    TempDir dir;
    std::string root;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    std::vector<std::vector<std::string>> launched;  // the programs started, by argument list

    void SetUp() override {
        root = dir.dir();
        std::string error;
        ASSERT_TRUE(InstallTestFolder(root, {}, error)) << error;
        OperatorName = "管理员";
        OperatorCode = "1";
        OperatorRights.clear();
        OperatorIsAdmin = true;
        scope = std::make_unique<ScopedMessageSink>(rec);
        SetProgramLauncher([this](const std::vector<std::string>& argv, std::string*) {
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        SetProgramLauncher({});
        scope.reset();
        OperatorName.clear();
        OperatorCode.clear();
        OperatorIsAdmin = false;
        LeaveTestFolder();
    }

    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }
    bool exists(const std::string& path) const { return std::filesystem::exists(path); }
    bool shown(const std::string& text) const {
        for (const auto& s : rec.shown)
            if (s.text == text) return true;
        return false;
    }

    // A set with the given id, its database copied from cwWrk.mdb (none when withDatabase
    // is false); returns the database.
    db::Database addSet(int64_t id, const std::string& mc, bool withDatabase = true,
                        bool isDefault = false) {
        const std::string dbname = "cw" + std::to_string(id) + ".mdb";
        sys().exec(
            "insert into ztGL (ID, mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "fax, eMail, bbMode) values (?, ?, ?, '433333', 2024, 1, 2024, 3, '红星商贸有限公司', "
            "?, "
            "'ZD=51    小企业会计准则(小规模、一般)', 82)",
            {id, mc, dbname, isDefault ? db::Value("default") : db::Value()});
        if (withDatabase) std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + dbname);
        return db::Database(SysDataDir + dbname);
    }
};

// Answers the next one-line prompt with Typed (or cancels it), as a user types it.
struct PromptSeen {
    QString title, prompt, preset;
    bool seen = false;
};
inline std::shared_ptr<PromptSeen> answerPrompt(const QString& typed, bool cancel = false) {
    auto seen = std::make_shared<PromptSeen>();
    onModal([seen, typed, cancel](QWidget* w) {
        seen->seen = true;
        seen->title = w->windowTitle();
        if (auto* edit = vcl::control<QLineEdit>(w, QStringLiteral("edtValue"))) {
            seen->preset = edit->text();
            edit->selectAll();
            edit->insert(typed);
        }
        if (auto* b = vcl::control<QPushButton>(
                w, cancel ? QStringLiteral("btnCancel") : QStringLiteral("btnOK")))
            b->click();
    });
    return seen;
}
