#pragma once
// An installation folder with the shipped databases and the template charts and rules
// loaded into cwFrm.mdb, for tests of what a new account set receives. Header-only: the
// test programs that use it link core, as their own folders do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/TemplateLoad.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/TemplateChart.h"

class TemplateInstallationTest : public ::testing::Test {
protected:
    TempDir dir;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    void SetUp() override {
        const std::string root = dir.dir();
        SetProgramFilePath(root + "Zanfeld");
        std::ofstream(root + "cw.ini", std::ios::binary) << DefaultIniText();
        std::filesystem::create_directories(root + "sysdata");
        ExeDir = DataRootDir = root;
        SysDataDir = root + "sysdata/";
        for (auto kind : {schema::DbKind::Sys, schema::DbKind::Wrk, schema::DbKind::Frm})
            schema::CreateDatabase(kind, SysDataDir + schema::FileName(kind));
        std::string error;
        ASSERT_TRUE(LoadTemplatesIntoFrm(SysDataDir + "cwFrm.mdb", TemplatesFolder(), error))
            << error;
        scope = std::make_unique<ScopedMessageSink>(rec);
    }
    void TearDown() override {
        scope.reset();
        SetProgramFilePath("");
        db::Database::closeAll();
    }
};
