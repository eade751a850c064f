#pragma once
// An installation folder for the opening-balance windows: cw.ini (the default one),
// sysdata/ with cwSys.mdb and account sets made as the creation leaves them, a small chart
// in a set, messages recorded (questions answered from a queue, Yes when it is empty), and
// driving the entry grids by their component names as an operator does.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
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
#include "platform/db/RecordSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/UserInput.h"

class OpeningWindowTest : public ::testing::Test {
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
        int beginYear = 2024, beginMonth = 3;
        std::string fax{};
        bool pause = false;
    };
    // Adds a set as the creation leaves it; returns its database.
    db::Database addSet(const Set& s) {
        sys().exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "pause, IsSelect, fax, bbMode) values (?, 'tmp.mdb', '4222', ?, ?, ?, ?, "
            "'某某有限公司', "
            "?, 0, ?, 82)",
            {s.mc, s.beginYear, s.beginMonth, s.beginYear, s.beginMonth, s.pause,
             s.fax.empty() ? db::Value() : db::Value(s.fax)});
        const int64_t id = sys().lastInsertId();
        dbName = "cw" + std::to_string(id) + ".mdb";
        sys().exec("update ztGL set dbname = ? where id = ?", {dbName, id});
        std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + dbName);
        return db::Database(SysDataDir + dbName);
    }
    std::string dbName;  // of the set added last

    static void account(const db::Database& d, const std::string& dm, const std::string& mc,
                        int fx = 0, int sx = 0, bool leaf = true) {
        const int jc = dm.size() <= 4 ? 1 : dm.size() <= 6 ? 2 : 3;
        d.exec(
            "insert into kjkmGL (dm, mc, py, jc, mj, lb, fx, sx) values (?, ?, ?, ?, ?, 0, ?, ?)",
            {dm, mc, "py" + dm, jc, leaf ? 1 : 0, fx, sx});
    }
    static int64_t subject(const db::Database& d, int bh, const std::string& mc, int sx = 0,
                           const std::string& unit = "", const std::string& currency = "") {
        d.exec("insert into fzkmGL (bh, mc, py, sx, dwmc, wbMC) values (?, ?, ?, ?, ?, ?)",
               {bh, mc, mc, sx, unit.empty() ? db::Value() : db::Value(unit),
                currency.empty() ? db::Value() : db::Value(currency)});
        return d.lastInsertId();
    }
    struct Opening {
        int year = 2024, month = 3;
        std::string kjdm{};
        int64_t fzdm1 = 0;
        int kjsx = 0;
        double ncJE = 0, jfjeLJ = 0, dfjeLJ = 0, JE = 0;
        double ncSL = 0, jfslLJ = 0, dfslLJ = 0, SL = 0;
    };
    static void opening(const db::Database& d, const Opening& o) {
        d.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, jfjeLJ, dfjeLJ, JE, ncSL, "
            "jfslLJ, dfslLJ, SL) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {o.year, o.month, o.kjdm, o.fzdm1, o.kjsx, o.ncJE, o.jfjeLJ, o.dfjeLJ, o.JE, o.ncSL,
             o.jfslLJ, o.dfslLJ, o.SL});
    }
    // 1001 库存现金, 1002 银行存款 (日记账), 1122 应收账款 (non-leaf) with 112201, 1403 原材料
    // (实物加数量), 2001 短期借款 and 3001 实收资本 (credit side).
    static void chart(const db::Database& d) {
        account(d, "1001", "库存现金");
        account(d, "1002", "银行存款", 0, 2);
        account(d, "1122", "应收账款", 0, 0, false);
        account(d, "112201", "甲公司");
        account(d, "1403", "原材料", 0, 4);
        account(d, "2001", "短期借款", 1);
        account(d, "3001", "实收资本", 1);
    }
    // kjdm|fzdm1|ncJE|jfjeLJ|dfjeLJ|JE|ncSL|SL of a period, in ID order.
    static std::vector<std::string> stored(const db::Database& d, int year, int month) {
        auto rs =
            d.query("select * from yeGL where year = ? and month = ? order by ID", {year, month});
        std::vector<std::string> out;
        for (rs->First(); !rs->Eof(); rs->Next()) {
            std::string row;
            for (const char* c : {"kjdm", "fzdm1", "ncJE", "jfjeLJ", "dfjeLJ", "JE", "ncSL", "SL"})
                row += (row.empty() ? "" : "|") + (*rs)[c].asString();
            out.push_back(row);
        }
        return out;
    }

    // A workbook in the test folder whose cells are typed in as a user types them ("="
    // makes a formula); returns its path.
    std::string workbook(const std::string& name,
                         const std::vector<std::vector<std::string>>& rows) const {
        const std::string path = root + name;
        auto book = wb::Workbook::create();
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].empty())
                    book->sheet(1).setValue(int(r) + 1, int(c) + 1, rows[r][c]);
        book->saveAs(path);
        return path;
    }

    // bh|mc|dwmc of the auxiliary subjects, in ID order.
    static std::vector<std::string> storedSubjects(const db::Database& d) {
        auto rs = d.query("select bh, mc, dwmc from fzkmGL order by ID");
        std::vector<std::string> out;
        for (rs->First(); !rs->Eof(); rs->Next())
            out.push_back((*rs)["bh"].asString() + "|" + (*rs)["mc"].asString() + "|" +
                          (*rs)["dwmc"].asString());
        return out;
    }

    bool saw(const std::string& text) const {
        for (const auto& s : rec.shown)
            if (s.text == text) return true;
        return false;
    }
    bool sawContaining(const std::string& part) const { return rec.anyContains(part); }
};

// Typing into the focused grid as the operator does: each character a key press; digits,
// "-", "." and "=" only (QTest::keyClicks asserts on other text).
inline void typeInto(vcl::TStringGrid* grid, const std::string& text) {
    for (char c : text) {
        QWidget* target = grid->editorMode() ? static_cast<QWidget*>(grid->editor()) : grid;
        QTest::keyClick(target, c);
    }
}

// Pastes into a cell through its editor, as the editor's menu or Shift+Insert does: the
// grid sees no key press, only the changed text.
inline void pasteInto(vcl::TStringGrid* grid, int col, int row, const QString& text) {
    grid->setFocus();
    ASSERT_TRUE(grid->setCurrent(col, row));
    ASSERT_TRUE(grid->editorMode());
    QGuiApplication::clipboard()->setText(text);
    grid->editor()->selectAll();
    grid->editor()->paste();
}

inline void keyInto(vcl::TStringGrid* grid, int virtualKey) {
    QWidget* target = grid->editorMode() ? static_cast<QWidget*>(grid->editor()) : grid;
    vcl::sendVirtualKey(target, virtualKey);
}
