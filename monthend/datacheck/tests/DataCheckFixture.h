/*
 * Builds a throwaway installation for each test and runs the real data check against it. SetUp
 * points the program's global paths at a temporary folder and creates the template databases;
 * addSet registers a set and copies the template for it, and Books writes accounts, subjects,
 * vouchers and balances into that copy. The run helper then turns set ids and a period into a
 * request, and LogHost keeps what the check reports so that tests can search it. Because paths,
 * demo mode and open databases are global state, a derived fixture must call the base SetUp before
 * anything else.
 */
#pragma once
// An installation folder for the data check: cw.ini, sysdata/ with the shipped databases,
// sets added to the registry with a database copied from cwWrk.mdb, messages to a recorder,
// and a host that keeps the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/Schema.h"
#include "monthend/datacheck/DataCheck.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "testsupport/DbFixtures.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

// Records the check's output in memory. Lines pile up over several runs of one test until ClearLog
// is called, while the step count is not reset by it.
class LogHost : public DataCheckHost {
public:
    std::vector<std::string> lines;
    int steps = 0;
    void LogLine(const std::string& line) override { lines.push_back(line); }
    void ClearLog() override { lines.clear(); }
    void InnerStep() override { ++steps; }
    bool has(const std::string& text) const { return count(text) > 0; }
    // Counts lines that contain the text, so two occurrences within one line count once.
    int count(const std::string& text) const {
        return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    // The index of the first line holding Text, -1 when none.
    int at(const std::string& text) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return int(i);
        return -1;
    }
    // The lines a set's check wrote: from its "●账套之：" line up to the empty line before
    // the next set's, or to the end of the log.
    std::vector<std::string> block(const std::string& setName) const {
        const int first = at("●账套之：" + setName);
        if (first < 0) return {};
        // The search starts after the set's own heading, so that heading cannot end the block;
        // this also keeps end - 1 valid in the next test.
        auto end = lines.begin() + first + 1;
        while (end != lines.end() && end->find("●账套之：") == std::string::npos) ++end;
        if (end != lines.end() && *(end - 1) == "") --end;
        return {lines.begin() + first, end};
    }
    std::string all() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
};

class DataCheckTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string root;
    RecordingSink rec;
    // Declared after rec, so it is destroyed before the recorder it was built on, even if TearDown
    // did not run.
    std::unique_ptr<ScopedMessageSink> scope;
    LogHost host;

    void SetUp() override {
        root = dir.dir();
        SetProgramFilePath(root + "Zanfeld");
        // Binary mode writes the default text byte for byte, without line end conversion on
        // Windows.
        std::ofstream(root + "cw.ini", std::ios::binary) << DefaultIniText();
        std::filesystem::create_directories(root + "sysdata");
        // These paths are globals and have to be set before the databases are created, as
        // SysDataDir is used for their file names.
        ExeDir = DataRootDir = root;
        SysDataDir = root + "sysdata/";
        for (auto kind : {schema::DbKind::Sys, schema::DbKind::Wrk})
            schema::CreateDatabase(kind, SysDataDir + schema::FileName(kind));
        // Demo mode is global too, so it is reset here in case an earlier test changed it.
        DataCheckDemoMode = false;
        scope = std::make_unique<ScopedMessageSink>(rec);
    }
    void TearDown() override {
        scope.reset();
        SetProgramFilePath("");
        // Closes the databases while the temporary folder still exists; dir is destroyed only
        // after TearDown, and open files could block its removal on some platforms.
        db::Database::closeAll();
    }

    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }
    // Registers a set and returns its id. The file name depends on the id, which is known only
    // after the insert, so the row starts with a temporary dbname: id 3 then becomes cw3.mdb. The
    // copy is made from the empty template, so accounts and vouchers have to be added afterwards
    // through setDb and Books.
    int64_t addSet(const std::string& name, int jzYear = 2024, int jzMonth = 5, int zdLX = 0,
                   int beginYear = 2024, int beginMonth = 1) {
        sys().exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "dwsh, dwjz, dwzg, dwkj, zdLX) values (?, 'tmp.mdb', '4222', ?, ?, ?, ?, '某某公司', "
            "'审核人', '记账人', '主管', '会计', ?)",
            {name, beginYear, beginMonth, jzYear, jzMonth, zdLX});
        // sys() builds a new object on every call, so this relies on objects for the same file
        // sharing one connection.
        const int64_t id = sys().lastInsertId();
        const std::string file = "cw" + std::to_string(id) + ".mdb";
        sys().exec("update ztGL set dbname = ? where id = ?", {file, id});
        // copy_file throws if the target exists, so a file left under the same name would fail the
        // test instead of being reused.
        std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + file);
        return id;
    }
    db::Database setDb(int64_t id) const {
        return db::Database(SysDataDir + "cw" + std::to_string(id) + ".mdb");
    }
    void option(const char* key, const std::string& value) {
        IniWriteString(root + "cw.ini", ini::runparams::Section, key, value);
    }
    std::string option(const char* key) {
        return IniReadString(root + "cw.ini", ini::runparams::Section, key, "");
    }

    // Goes through the text fields of the request, as the dialog values would. Every id must
    // belong to a registered set, because the result of ReadAccountSet is dereferenced directly.
    DataCheckResult run(const std::vector<int64_t>& ids, int year = 2024, int m1 = 1, int m2 = 12,
                        bool sortPzh = false) {
        DataCheckRequest r;
        for (int64_t id : ids) r.sets.push_back(*ReadAccountSet(id));
        r.yearText = std::to_string(year);
        r.monthFromText = std::to_string(m1);
        r.monthToText = std::to_string(m2);
        r.sortPzh = sortPzh;
        return RunDataCheck(r, host);
    }

    // Turns each row into one string for easy comparison: columns are joined with a bar and a null
    // is shown as the word null, so it can be told from an empty text. A row may read
    // "1|1002|0|禁借".
    static std::vector<std::string> rows(const db::Database& d, const std::string& sql,
                                         const std::vector<std::string>& columns,
                                         const db::Params& params = {}) {
        auto rs = d.query(sql, params);
        std::vector<std::string> out;
        for (rs->First(); !rs->Eof(); rs->Next()) {
            std::string row;
            for (size_t i = 0; i < columns.size(); ++i) {
                const db::Value& v = (*rs)[columns[i]];
                if (i) row += '|';
                row += v.isNull() ? std::string("null") : v.asString();
            }
            out.push_back(row);
        }
        return out;
    }
};

// A small chart and vouchers in a set's database.
struct Books {
    db::Database d;
    void account(const std::string& dm, const std::string& mc, bool mj = true, int lb = 0,
                 int fx = 0, int sx = 0) const {
        // The level jc follows from the code length: four characters or fewer give 1, and 100201
        // gives (6 - 4) / 2 + 1 = 2. The monetary mark hb is set for codes that start with 1002.
        d.exec(
            "insert into kjkmGL (dm, mc, jc, mj, fx, sx, lb, py, wb, hb) values (?, ?, ?, ?, ?, ?, "
            "?, 'x', 'x', ?)",
            {dm, mc, dm.size() <= 4 ? 1 : int(dm.size() - 4) / 2 + 1, mj ? 1 : 0, fx, sx, lb,
             dm.rfind("1002", 0) == 0 ? 1 : 0});
    }
    // The returned id is what a line or balance needs as its fzdm1.
    int64_t subject(int bh, const std::string& mc, int sx = 0) const {
        d.exec("insert into fzkmGL (bh, mc, sx, py, wb) values (?, ?, ?, 'x', 'x')", {bh, mc, sx});
        return d.lastInsertId();
    }
    // Defaults describe a plain line of voucher 1 in March 2024. The voucher helper fills the
    // fields by position, so their order must not change without it.
    struct Line {
        int year = 2024, month = 3, pzh = 1;
        std::string kjdm;
        double jf = 0, df = 0;
        std::string zy = "摘要";
        int kjsx = 0;
        int64_t fzdm1 = 0;
        int fzsx = 0;
        double jfSL = 0, jfDJ = 0;
    };
    // Writes quantity and price for the debit side only; a test that needs them on the credit side
    // has to set them by its own SQL.
    void line(const Line& l) const {
        d.exec(
            "insert into pzGL (year, month, day, pzh, zy, kjdm, jfJE, dfJE, kjsx, fzdm1, fzsx, "
            "jfSL, jfDJ) "
            "values (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {l.year, l.month, l.pzh, l.zy, l.kjdm, l.jf, l.df, l.kjsx, l.fzdm1, l.fzsx, l.jfSL,
             l.jfDJ});
    }
    // A balanced two-line voucher.
    void voucher(int month, int pzh, const std::string& debit, const std::string& credit,
                 double amount = 100, int year = 2024) const {
        // Both lines get the same amount on opposite sides; the summary and the remaining fields
        // keep their defaults, so the voucher has no subject and no quantity.
        line({year, month, pzh, debit, amount, 0});
        line({year, month, pzh, credit, 0, amount});
    }
    // Columns not named here, such as the quantities and the running totals, are left to the
    // table's defaults.
    void balance(int year, int month, const std::string& kjdm, double ncJE, double JE,
                 int64_t fzdm1 = 0, int kjsx = 0) const {
        d.exec(
            "insert into yeGL (year, month, kjdm, ncJE, JE, fzdm1, kjsx) values (?, ?, ?, ?, ?, ?, "
            "?)",
            {year, month, kjdm, ncJE, JE, fzdm1, kjsx});
    }
    // The chart most tests start from: cash and bank (monetary), a bank sub-account, income,
    // expense, cost and equity leaves.
    void chart() const {
        account("1001", "库存现金");
        account("1002", "银行存款", false);
        account("100201", "工行");
        account("4001", "生产成本", true, 4, 0);
        account("4103", "本年利润", true, 2, 1);
        account("5001", "主营业务收入", true, 3, 1);
        account("5502", "管理费用", true, 5, 0);
        // Cash does not start with 1002, so account() leaves its hb at 0 and it has to be marked
        // separately.
        d.exec("update kjkmGL set hb = 1 where dm = '1001'");
    }
};

using Rows = std::vector<std::string>;
