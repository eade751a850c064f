/*
 * Builds a throwaway installation in a temporary folder and points the export's global settings at
 * it, so that a run works on real files and databases. SetUp creates the folders and the three
 * databases first, because addSet makes the database of a new set by copying cwWrk.mdb. The
 * helpers then insert rows straight into that copy, and request() describes a run over the whole
 * of 2024 into the export folder. What the run shows is caught by the recording sink and the
 * counting window, and book() reads the saved workbooks back from disk. TearDown closes state and
 * databases before the folder object is destroyed.
 */
#pragma once
// An installation folder for the full export: cw.ini, sysdata/ with the shipped databases,
// 报表/ and an export folder; sets added to the registry with a database copied from
// cwWrk.mdb; small helpers to book accounts, subjects, openings and voucher lines into a
// set; messages recorded; a window that counts what the run shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/Schema.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/workbook/Workbook.h"
#include "printexport/fullexport/ExpAllSettings.h"
#include "printexport/fullexport/ExportRun.h"
#include "printexport/fullexport/ExportState.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

class CountingWindow : public SilentExportWindow {
public:
    int processed = 0, repaints = 0;
    std::vector<std::string> stageLabels;
    void ProcessMessages() override { ++processed; }
    void Repaint() override { ++repaints; }
    void ProgressLabel(int row, const std::string& text) override {
        // Texts of other rows are dropped, so a test can compare the whole list with the stages it
        // expects.
        if (row == 2) stageLabels.push_back(text);
    }
};

class ExportTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the members that work on files inside it.
    TempDir dir;
    std::string root, out;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    CountingWindow window;

    void SetUp() override {
        // File names are appended to root without a separator, so dir.dir() has to end in one.
        root = dir.dir();
        SetProgramFilePath(root + "Zanfeld");
        std::ofstream(root + "cw.ini", std::ios::binary) << DefaultIniText();
        for (const char* sub : {"sysdata", "报表", "导出"})
            std::filesystem::create_directories(root + sub);
        ExeDir = DataRootDir = root;
        SysDataDir = root + "sysdata/";
        ReportDir = root + "报表/";
        out = root + "导出/";
        for (auto kind : {schema::DbKind::Sys, schema::DbKind::Wrk, schema::DbKind::Frm})
            schema::CreateDatabase(kind, SysDataDir + schema::FileName(kind));
        ExportIniFileName = root + "cw.ini";
        ExportDemoMode = false;
        // Run at both ends of a test, because the export state is global and outlives the fixture
        // object within one test process.
        CloseExportState();
        scope = std::make_unique<ScopedMessageSink>(rec);
    }
    void TearDown() override {
        // The sink is taken off while rec still exists. closeAll comes after CloseExportState, so
        // the state is closed while its database connections are still there.
        scope.reset();
        CloseExportState();
        ExportIniFileName.clear();
        SetProgramFilePath("");
        db::Database::closeAll();
    }

    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }
    db::Database set(int64_t id) const {
        return db::Database(SysDataDir + "cw" + std::to_string(id) + ".mdb");
    }
    // Works in two steps because the file name contains the id, which exists only after the
    // insert: 'tmp.mdb' stands in the row until the id, say 3, turns it into cw3.mdb. Every set
    // starts in January 2024.
    int64_t addSet(const std::string& name, int zdLX = 0) {
        sys().exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "zdLX) values (?, 'tmp.mdb', '4222', 2024, 1, 2024, 12, '某某公司', ?)",
            {name, zdLX});
        const int64_t id = sys().lastInsertId();
        const std::string file = "cw" + std::to_string(id) + ".mdb";
        sys().exec("update ztGL set dbname = ? where id = ?", {file, id});
        std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + file);
        return id;
    }
    // Nothing ties sx to the lines booked later; a test that gives an account an sx also has to
    // pass the matching kjsx in its lines.
    void account(int64_t s, const std::string& dm, const std::string& mc, int jc, bool mj, int fx,
                 int sx = 0) {
        set(s).exec("insert into kjkmGL (dm, mc, jc, mj, fx, sx) values (?, ?, ?, ?, ?, ?)",
                    {dm, mc, jc, mj ? 1 : 0, fx, sx});
    }
    // Returns the row id, which is what fzdm1 of a line or an opening expects. bh is no
    // substitute, since two subjects may share it.
    int64_t subject(int64_t s, int bh, const std::string& mc, const std::string& py, int sx = 0,
                    const std::string& dwmc = "") {
        set(s).exec("insert into fzkmGL (bh, mc, py, sx, dwmc) values (?, ?, ?, ?, ?)",
                    {bh, mc, py, sx, dwmc});
        return set(s).lastInsertId();
    }
    struct Opening {
        std::string kjdm{};
        int64_t fzdm1 = 0;
        int kjsx = 0;
        double ncJE = 0, ncSL = 0;
        int fzsx = 0;
    };
    // The opening amount and quantity are each written twice, as ncJE and JE and as ncSL and SL,
    // in the row for January 2024.
    void opening(int64_t s, const Opening& o) {
        set(s).exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, fzsx, ncJE, JE, ncSL, SL) values "
            "(2024, 1, ?, ?, ?, ?, ?, ?, ?, ?)",
            {o.kjdm, o.fzdm1, o.kjsx, o.fzsx, o.ncJE, o.ncJE, o.ncSL, o.ncSL});
    }
    // Tests fill this with designated initializers, which must follow the order of declaration, so
    // moving a member breaks them. Lines of one voucher share month and pzh and differ in xh.
    struct Line {
        int month = 1, day = 1, pzh = 1, xh = 1;
        std::string zy{}, kjdm{};
        double jf = 0, df = 0;
        int64_t fzdm1 = 0;
        int kjsx = 0, fzsx = 0;
        double jfsl = 0, dfsl = 0;
        std::string jzRen = "记账人", shRen = "审核人", zdRen = "制单人", zgRen = "主管";
        int pzh2 = 0;
        int fjs = 0;
    };
    // The values follow the column list, not the struct: pzh2 comes before xh. Nothing checks that
    // a voucher balances, and several tests book one side only.
    void line(int64_t s, const Line& l) {
        set(s).exec(
            "insert into pzGL (year, month, day, pzh, pzh2, XhinPzh, zy, kjdm, fzdm1, kjsx, fzsx, "
            "jfJE, dfJE, jfSL, dfSL, jzRen, shRen, zdRen, zgRen, fjs) values (2024, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {l.month, l.day, l.pzh, l.pzh2, l.xh, l.zy, l.kjdm, l.fzdm1, l.kjsx, l.fzsx, l.jf, l.df,
             l.jfsl, l.dfsl, l.jzRen, l.shRen, l.zdRen, l.zgRen, l.fjs});
    }
    // Replaces the whole file, so a second call discards the text of the first. The text has to
    // bring its own section header.
    void ini(const std::string& text) {
        std::ofstream(root + "cw.ini", std::ios::binary) << DefaultIniText() << text;
    }

    FullExportRequest request(std::vector<FullExportSet> sets) const {
        FullExportRequest r;
        r.sets = std::move(sets);
        r.year = "2024";
        r.month1 = "1";
        r.month2 = "12";
        r.folder = out;
        return r;
    }
    std::unique_ptr<wb::Workbook> book(const std::string& name) const {
        return wb::Workbook::open(out + name);
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(out + name); }
    // Gives an empty text when nothing was shown, so that a comparison fails cleanly where back()
    // on an empty vector would be undefined.
    std::string lastMessage() const {
        return rec.shown.empty() ? std::string() : rec.shown.back().text;
    }
};
