#pragma once
// A data folder for the shell's logic: sysdata/ with cwSys.mdb and an account set
// cw001.mdb, the program's cw.ini beside it, the folder variables pointing there and the
// messages going to a recorder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/Schema.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

class ShellData : public ::testing::Test {
protected:
    TempDir dir;
    std::string root;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    db::Database set;  // cw001.mdb
    db::Database sys;  // cwSys.mdb

    void SetUp() override {
        root = dir.dir();
        SetProgramFilePath(root + "Zanfeld");
        std::ofstream(root + "cw.ini", std::ios::binary) << DefaultIniText();
        std::filesystem::create_directories(root + "sysdata");
        ExeDir = DataRootDir = root;
        SysDataDir = root + "sysdata/";
        schema::CreateDatabase(schema::DbKind::Sys, SysDataDir + "cwSys.mdb");
        schema::CreateDatabase(schema::DbKind::Wrk, SysDataDir + "cw001.mdb");
        sys = db::Database(SysDataDir + "cwSys.mdb");
        set = db::Database(SysDataDir + "cw001.mdb");
        scope = std::make_unique<ScopedMessageSink>(rec);
    }
    void TearDown() override {
        scope.reset();
        db::Database::closeAll();
        SetProgramFilePath("");
    }
    int64_t subject(int bh, const std::string& mc, const std::string& py = "", int sx = 0) {
        set.exec("insert into fzkmGL (bh, mc, py, sx) values (?, ?, ?, ?)",
                 {bh, mc, py.empty() ? db::Value() : db::Value(py), sx});
        return set.lastInsertId();
    }
};
