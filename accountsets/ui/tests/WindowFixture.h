#pragma once
// An installation folder for the account-set windows: cw.ini, sysdata/ with the shipped
// cwSys.mdb, cwWrk.mdb and cwFrm.mdb (template charts loaded), 报表/; the shipped
// administrator "1" (empty password) logged in; messages go to a recorder, which answers
// Yes to every question unless told otherwise.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/TemplateLoad.h"
#include "core/schema/Schema.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/InstallFolder.h"

class WindowFolder : public ::testing::Test {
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

    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }
    bool exists(const std::string& path) const { return std::filesystem::exists(path); }
    void touch(const std::string& path) const { std::ofstream(path, std::ios::binary) << "x"; }
    bool shown(const std::string& text) const {
        for (const auto& s : rec.shown)
            if (s.text == text) return true;
        return false;
    }

    // A set as the creation leaves it (its database copied from cwWrk.mdb); returns its id.
    struct Row {
        std::string mc;
        int beginYear = 2012, beginMonth = 3;
        bool pause = false, hidden = false;
        std::string fax{};  // empty: Null
        std::string xh{};   // empty: Null
    };
    int64_t addSet(const Row& r) {
        sys().exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "pause, "
            "IsSelect, fax, xh, eMail, bbMode) values (?, 'tmp.mdb', '433333', ?, ?, ?, ?, "
            "'某某科技有限公司', "
            "?, ?, ?, ?, 'ZD=51    小企业会计准则(小规模、一般)', 82)",
            {r.mc, r.beginYear, r.beginMonth, r.beginYear, r.beginMonth, r.pause, r.hidden,
             r.fax.empty() ? db::Value() : db::Value(r.fax),
             r.xh.empty() ? db::Value() : db::Value(r.xh)});
        const int64_t id = sys().lastInsertId();
        const std::string name = "cw" + std::to_string(id) + ".mdb";
        sys().exec("update ztGL set dbname = ? where id = ?", {name, id});
        std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + name);
        return id;
    }
    db::Value column(int64_t id, const std::string& col) const {
        return sys().scalar("select " + col + " from ztGL where id = ?", {id});
    }
};

// Answers the next password prompt with Typed (or cancels it), remembering its title and
// whether it was masked.
struct PromptAnswer {
    QString title, prompt;
    bool masked = false, seen = false;
};
inline std::shared_ptr<PromptAnswer> answerPassword(const QString& typed, bool cancel = false) {
    auto seen = std::make_shared<PromptAnswer>();
    onModal([seen, typed, cancel](QWidget* w) {
        seen->seen = true;
        seen->title = w->windowTitle();
        auto* edit = vcl::control<QLineEdit>(w, QStringLiteral("edtValue"));
        if (edit) {
            seen->masked = edit->echoMode() == QLineEdit::Password;
            edit->setText(typed);
        }
        if (auto* b = vcl::control<QPushButton>(
                w, cancel ? QStringLiteral("btnCancel") : QStringLiteral("btnOK")))
            b->click();
    });
    return seen;
}
