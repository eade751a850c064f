#pragma once
// The analysis windows' tests: an installation folder with cwSys.mdb and the set 测试账套
// holding fixture F (starting in 2024.3, kept to 2024.4); messages recorded (questions
// answered Yes), the clipboard and the export folder caught; modal windows acted on once
// they are up.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <filesystem>
#include <memory>
#include <string>

#include "../../tests/FixtureF.h"
#include "core/MyCommFrms.h"
#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/UpDown.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/UserInput.h"

class AnalysisWindowTest : public ::testing::Test {
protected:
    TempDir dir;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    std::string exportFolder;
    std::string dbName;
    db::Database f;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(InstallTestFolder(dir.dir(), {.extraFolders = {"导出"}}, error)) << error;
        exportFolder = dir.dir() + "导出";
        OperatorRights.clear();
        scope = std::make_unique<ScopedMessageSink>(rec);
        SetClipboardWriter([](const std::string&) {});
        SetFolderBrowser([this](const std::string&) { return exportFolder; });
    }
    void TearDown() override {
        SetFolderBrowser({});
        SetClipboardWriter({});
        scope.reset();
        f = db::Database();
        LeaveTestFolder();
    }
    // Registers 测试账套 with fixture F booked YearShift years early.
    void bookF(int yearShift = 0) {
        db::Database sys(SysDataDir + "cwSys.mdb");
        sys.exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "pause, IsSelect, bbMode) values ('测试账套', 'tmp.mdb', '4333', ?, 3, ?, 4, "
            "'某某有限公司', 0, 0, 82)",
            {2024 - yearShift, 2024 - yearShift});
        const int64_t id = sys.lastInsertId();
        dbName = "cw" + std::to_string(id) + ".mdb";
        sys.exec("update ztGL set dbname = ? where id = ?", {dbName, id});
        std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + dbName);
        f = db::Database(SysDataDir + dbName);
        fixture_f::Book(f, yearShift);
    }
    std::string lastMessage() const { return rec.shown.empty() ? "" : rec.shown.back().text; }
};
