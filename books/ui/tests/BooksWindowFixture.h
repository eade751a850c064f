#pragma once
// An installation folder for the books' windows: cw.ini (the default one), sysdata/ with
// cwSys.mdb and account sets made as the creation leaves them (their database a copy of
// the empty account-set database), helpers to book accounts, subjects, opening rows and
// voucher lines into a set; messages recorded (questions answered Yes), the clipboard and
// the export folder caught; modal windows acted on once they are up.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/IniDefaults.h"
#include "core/MyCommFrms.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "core/schema/Schema.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/UserInput.h"

class BooksWindowTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string root;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    std::vector<std::string> clipboard;
    std::string exportFolder;

    void SetUp() override {
        root = dir.dir();
        std::string error;
        ASSERT_TRUE(InstallTestFolder(root, {.extraFolders = {"导出"}}, error)) << error;
        exportFolder = root + "导出";
        OperatorName = "张三";
        OperatorRights.clear();
        scope = std::make_unique<ScopedMessageSink>(rec);
        SetClipboardWriter([this](const std::string& text) { clipboard.push_back(text); });
        SetFolderBrowser([this](const std::string&) { return exportFolder; });
    }
    void TearDown() override {
        SetFolderBrowser({});
        SetClipboardWriter({});
        scope.reset();
        OperatorName.clear();
        LeaveTestFolder();
    }

    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }

    struct Set {
        std::string mc;
        int beginYear = 2024, beginMonth = 1, jzYear = 2024, jzMonth = 5;
        std::string fax{};
        std::string kjgs = "4222";
    };
    // Adds a set as the creation leaves it; returns its database.
    db::Database addSet(const Set& s) {
        sys().exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "pause, IsSelect, fax, bbMode) values (?, 'tmp.mdb', ?, ?, ?, ?, ?, '某某有限公司', 0, "
            "0, ?, 82)",
            {s.mc, s.kjgs, s.beginYear, s.beginMonth, s.jzYear, s.jzMonth,
             s.fax.empty() ? db::Value() : db::Value(s.fax)});
        const int64_t id = sys().lastInsertId();
        dbName = "cw" + std::to_string(id) + ".mdb";
        sys().exec("update ztGL set dbname = ? where id = ?", {dbName, id});
        std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + dbName);
        return db::Database(SysDataDir + dbName);
    }
    std::string dbName;  // of the set added last

    // kjkmGL: the level follows the code's length under the rule 4222.
    static void account(const db::Database& d, const std::string& dm, const std::string& mc,
                        int fx = 0, int sx = 0, bool leaf = true) {
        const int jc = dm.size() <= 4 ? 1 : dm.size() <= 6 ? 2 : 3;
        d.exec(
            "insert into kjkmGL (dm, mc, py, jc, mj, lb, fx, sx) values (?, ?, ?, ?, ?, 0, ?, ?)",
            {dm, mc, "py" + dm, jc, leaf ? 1 : 0, fx, sx});
    }
    static int64_t subject(const db::Database& d, int bh, const std::string& mc, int sx = 0,
                           const std::string& unit = "") {
        d.exec("insert into fzkmGL (bh, mc, py, sx, dwmc) values (?, ?, ?, ?, ?)",
               {bh, mc, mc, sx, unit.empty() ? db::Value() : db::Value(unit)});
        return d.lastInsertId();
    }
    struct Opening {
        int year = 2024, month = 1;
        std::string kjdm{};
        int64_t fzdm1 = 0;
        double ncJE = 0, jfjeLJ = 0, dfjeLJ = 0, JE = 0;
    };
    static void opening(const db::Database& d, const Opening& o) {
        d.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, ncJE, jfjeLJ, dfjeLJ, JE) values "
            "(?, ?, ?, ?, ?, ?, ?, ?)",
            {o.year, o.month, o.kjdm, o.fzdm1, o.ncJE, o.jfjeLJ, o.dfjeLJ, o.JE});
    }
    struct Line {
        int year = 2024, month = 1, day = 1, pzh = 1, xh = 1;
        std::string zy{"摘要"};
        std::string kjdm{};
        int64_t fzdm1 = 0;
        double jfJE = 0, dfJE = 0, jfSL = 0, dfSL = 0;
        int kjsx = 0;
        int64_t fzdm2 = 0;
    };
    static void line(const db::Database& d, const Line& l) {
        d.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, fzdm1, jfJE, dfJE, "
            "jfSL, dfSL, kjsx, fzdm2, zdRen) values (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "'张三')",
            {l.year, l.month, l.day, l.pzh, l.xh, l.zy, l.kjdm, l.fzdm1, l.jfJE, l.dfJE, l.jfSL,
             l.dfSL, l.kjsx, l.fzdm2});
    }

    bool saw(const std::string& text) const {
        for (const auto& s : rec.shown)
            if (s.text == text) return true;
        return false;
    }
};

// Chooses the list entry whose item data (code or id) is Code and clicks it as the user
// does: it becomes current, then the list's click handler runs.
inline int itemOf(QListWidget* list, const std::string& code) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString().toStdString() == code) return i;
    return -1;
}

// The cells From..To of every data row of a grid, joined by '|'.
inline std::vector<std::string> rowsOf(const vcl::TStringGrid* g, int from, int to) {
    std::vector<std::string> out;
    for (int r = 1; r < g->rowCount(); ++r) {
        std::string row;
        for (int c = from; c <= to; ++c) row += (c > from ? "|" : "") + g->cell(c, r);
        out.push_back(row);
    }
    return out;
}
