#pragma once
// An installation folder for period end: cw.ini, sysdata/ with the shipped databases (the
// template charts and rules loaded), 报表/; the shipped administrator logged in; messages go
// to a recorder. Sets are added to the registry with a database copied from cwWrk.mdb, and
// the run is driven through a host that keeps the log and answers the password question.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/TemplateLoad.h"
#include "core/schema/Schema.h"
#include "monthend/periodend/PeriodEndRun.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/DbFixtures.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

// A result by its name in a failed expectation.
inline void PrintTo(PeriodEndResult r, std::ostream* os) {
    *os << (r == PeriodEndResult::Refused ? "Refused"
            : r == PeriodEndResult::Done  ? "Done"
                                          : "DoneWithErrors");
}

// The window as the run sees it: the log kept, the password question answered as told.
class RecordingHost : public PeriodEndHost {
public:
    std::vector<std::string> lines;
    std::optional<std::string> password;  // none: the question is cancelled
    int asked = 0;
    void LogLine(const std::string& line) override { lines.push_back(line); }
    void ClearLog() override { lines.clear(); }
    std::optional<std::string> AskPassword(const std::string&, const std::string&) override {
        ++asked;
        return password;
    }
    bool has(const std::string& text) const { return count(text) > 0; }
    // The lines that read in English (two words of Latin letters in a row, as a reason a
    // program gives): every line a user reads is Chinese; a table's name alone may stand.
    std::vector<std::string> englishLines() const {
        static const std::regex english("[A-Za-z]+[ ,:]+[A-Za-z]+");
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (std::regex_search(l, english)) out.push_back(l);
        return out;
    }
    // The lines of a set: from its "●账套之：" line up to the empty line before the next
    // set's (or before the run's closing lines).
    std::vector<std::string> block(const std::string& setName) const {
        auto first = std::find(lines.begin(), lines.end(), "●账套之：" + setName);
        if (first == lines.end()) return {};
        auto end = first + 1;
        while (end != lines.end() && end->find("●账套之：") == std::string::npos &&
               *end != "--------------------------")
            ++end;
        if (end != lines.end() && *(end - 1) == "") --end;
        return {first, end};
    }
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
};

class PeriodEndTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string root;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    RecordingHost host;

    void SetUp() override {
        root = dir.dir();
        SetProgramFilePath(root + "Zanfeld");
        std::ofstream(root + "cw.ini", std::ios::binary) << DefaultIniText();
        for (const char* sub : {"sysdata", "报表", "快捷报表", "其他"})
            std::filesystem::create_directories(root + sub);
        ExeDir = DataRootDir = root;
        SysDataDir = root + "sysdata/";
        ReportDir = root + "报表/";
        for (auto kind : {schema::DbKind::Sys, schema::DbKind::Wrk, schema::DbKind::Frm})
            schema::CreateDatabase(kind, SysDataDir + schema::FileName(kind));
        OperatorName = "管理员";
        OperatorCode = "1";
        OperatorPassword.clear();
        OperatorRights.clear();
        OperatorIsAdmin = true;
        PeriodEndDemoMode = false;
        scope = std::make_unique<ScopedMessageSink>(rec);
    }
    void TearDown() override {
        scope.reset();
        OperatorName.clear();
        OperatorCode.clear();
        OperatorRights.clear();
        OperatorIsAdmin = false;
        SetProgramFilePath("");
        db::Database::closeAll();
    }

    static std::string sourceDir() {
        const char* s = std::getenv("KORVEL_SOURCE_DIR");
        return s && *s ? s : ".";
    }
    void loadTemplates() {
        std::string error;
        ASSERT_TRUE(
            LoadTemplatesIntoFrm(SysDataDir + "cwFrm.mdb", sourceDir() + "/data/templates", error))
            << error;
    }

    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }
    // A set as the creation leaves it, without rules; returns its id.
    int64_t addSet(const std::string& name, int beginYear, int beginMonth, int jzYear, int jzMonth,
                   int zdLX = 0) {
        sys().exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "dwsh, dwjz, dwzg, zdLX, bbMode) values (?, 'tmp.mdb', '4222', ?, ?, ?, ?, '某某公司', "
            "'审核人', '记账人', '主管', ?, 82)",
            {name, beginYear, beginMonth, jzYear, jzMonth, zdLX});
        const int64_t id = sys().lastInsertId();
        const std::string file = "cw" + std::to_string(id) + ".mdb";
        sys().exec("update ztGL set dbname = ? where id = ?", {file, id});
        std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + file);
        return id;
    }
    db::Database setDb(int64_t id) const {
        return db::Database(SysDataDir + "cw" + std::to_string(id) + ".mdb");
    }
    std::pair<int, int> bookMonth(int64_t id) const {
        auto rs = sys().query("select jzYear, jzMonth from ztGL where id = ?", {id});
        return {int(rs->FieldByName("jzYear").AsInteger()),
                int(rs->FieldByName("jzMonth").AsInteger())};
    }

    // Runs period end for the sets from Start to End (End empty: one month).
    PeriodEndResult run(const std::vector<int64_t>& ids, int startYear, int startMonth,
                        int endYear = 0, int endMonth = 0, PeriodEndChoices choices = {}) {
        PeriodEndRequest request;
        for (int64_t id : ids) {
            auto rs = sys().query("select mc, jzYear, jzMonth from ztGL where id = ?", {id});
            request.sets.push_back({id, rs->AsString("mc"),
                                    int(rs->FieldByName("jzYear").AsInteger()),
                                    int(rs->FieldByName("jzMonth").AsInteger())});
        }
        request.startYear = std::to_string(startYear);
        request.startMonth = std::to_string(startMonth);
        if (endYear) {
            choices.multiMonth = true;
            request.endYear = std::to_string(endYear);
            request.endMonth = std::to_string(endMonth);
        }
        request.choices = choices;
        return RunPeriodEnd(request, host, &refusedField);
    }
    // The field the last run refused.
    PeriodEndField refusedField = PeriodEndField::None;

    // The named columns of every row, joined by '|'; Null reads "null".
    static std::vector<std::string> rows(const db::Database& d, const std::string& sql,
                                         const db::Params& params,
                                         const std::vector<std::string>& columns) {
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
    // A report definition for the set: one sheet with the cells given (row, column, text).
    struct Cell {
        int row, col;
        std::string text;
    };
    std::string writeDefinition(int64_t id, const std::vector<Cell>& cells) const {
        auto book = wb::Workbook::create();
        for (const Cell& c : cells) book->sheet(1).setValue(c.row, c.col, c.text);
        const std::string path = SysDataDir + "报表定义_帐套" + std::to_string(id) + ".xlsx";
        book->saveAs(path);
        return path;
    }
    // The month report most tests read: income (6001) of the month and the year, and the
    // profit (4103) carried into it.
    std::string writeIncomeDefinition(int64_t id) const {
        return writeDefinition(id, {{1, 1, "项目"},
                                    {1, 2, "本月"},
                                    {1, 3, "年"},
                                    {2, 1, "收入"},
                                    {2, 2, "?cw(6001,3)"},
                                    {2, 3, "?cw(6001,5)"},
                                    {3, 1, "利润"},
                                    {3, 2, "?cw(4103,6)"},
                                    {3, 3, "?cw(4103,3)"}});
    }
    static void rawExec(const db::Database& d, const std::string& sql) { RawExec(d, sql); }
    bool shown(const std::string& text) const {
        for (const auto& s : rec.shown)
            if (s.text == text) return true;
        return false;
    }
};

using Rows = std::vector<std::string>;

// A small chart and the manual vouchers of a month in a set's database.
struct Books {
    db::Database d;
    void account(const std::string& dm, const std::string& mc, int jc, bool mj, int fx, int sx = 0,
                 int lb = 0) const {
        d.exec("insert into kjkmGL (dm, mc, jc, mj, fx, sx, lb) values (?, ?, ?, ?, ?, ?, ?)",
               {dm, mc, jc, mj ? 1 : 0, fx, sx, lb});
    }
    struct Posting {
        std::string kjdm;
        double debit, credit;
    };
    void voucher(int year, int month, int pzh, const std::vector<Posting>& postings) const {
        int xh = 0;
        for (const Posting& p : postings)
            d.exec(
                "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, jfJE, dfJE) "
                "values (?, ?, 1, ?, ?, '手工', ?, ?, ?)",
                {year, month, pzh, ++xh, p.kjdm, p.debit, p.credit});
    }
    void monetary(const std::string& dm) const {
        d.exec("update kjkmGL set hb = 1 where dm = ?", {dm});
    }
    void opening(int year, int month, const std::string& kjdm, double je) const {
        d.exec("insert into yeGL (year, month, kjdm, ncJE, JE) values (?, ?, ?, ?, ?)",
               {year, month, kjdm, je, je});
    }
    // A carry-forward rule of the sources into the target.
    void carryForward(int bh, const std::string& zy0, const std::vector<std::string>& from,
                      const std::string& to, int side, int useYe = 0, int iWhen = 0) const {
        d.exec(
            "insert into pzAutoMcGL2 (xh, bh, LB, zy0, iWhere, iWhen, toKjdm, toKjfx, toUseYe, bz) "
            "values (?, ?, '2', ?, 0, ?, ?, ?, ?, '0')",
            {bh, bh, zy0, iWhen, to, side, useYe});
        for (const auto& f : from)
            d.exec("insert into pzAutoDyGL2 (bh, fromKjdm) values (?, ?)", {bh, f});
    }
    double balance(const std::string& code, int year, int month) const {
        auto rs = d.query("select * from JDY_YM_Kmfz5",
                          {code, code, std::to_string(year), std::to_string(month)});
        double total = 0;
        for (rs->First(); !rs->Eof(); rs->Next()) total += rs->FieldByName("jeYE").AsFloat();
        return total;
    }
};
