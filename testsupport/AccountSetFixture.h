/*
 * Gives a test its own account-set database in a temporary folder, with thin helpers that insert
 * one row per call and read query results back as text. SetUp creates the file and then opens it
 * as d_, which the helpers work through, so they can be used only after SetUp. The values go in as
 * given: nothing here checks that a code exists, that a voucher balances or that totals agree.
 */
#pragma once
// An empty account-set database (cw001.mdb) per test, with small helpers to book accounts,
// subjects, opening rows and voucher lines and to read query results as text rows.
#include <string>
#include <vector>

#include "testsupport/DbFixtures.h"

class AccountSetTest : public TempFolderTest {
protected:
    void SetUp() override {
        const std::string path = (dir_ / "cw001.mdb").string();
        schema::CreateDatabase(schema::DbKind::Wrk, path);
        d_ = db::Database(path);
    }

    // kjkmGL: code, name, level, leaf, direction (0 debit, 1 credit), attribute.
    void account(const std::string& dm, const std::string& mc, int jc, bool mj, int fx,
                 int sx = 0) {
        d_.exec("insert into kjkmGL (dm, mc, jc, mj, fx, sx) values (?, ?, ?, ?, ?, ?)",
                {dm, mc, jc, mj ? 1 : 0, fx, sx});
    }
    // fzkmGL row; returns its ID.
    int64_t subject(int bh, const std::string& mc, int sx = 0) {
        d_.exec("insert into fzkmGL (bh, mc, sx) values (?, ?, ?)", {bh, mc, sx});
        return d_.lastInsertId();
    }
    // One yeGL row with defaults, so a test names only the columns it cares about. The closing JE
    // and SL are not worked out from the other amounts and have to be set as well.
    struct Opening {
        int year = 2024, month = 1;
        std::string kjdm{};
        int64_t fzdm1 = 0;
        int kjsx = 0;
        double ncJE = 0, jfjeLJ = 0, dfjeLJ = 0, JE = 0;
        double ncSL = 0, jfslLJ = 0, dfslLJ = 0, SL = 0;
    };
    void opening(const Opening& o) {
        d_.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, jfjeLJ, dfjeLJ, JE, ncSL, "
            "jfslLJ, "
            "dfslLJ, SL) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {o.year, o.month, o.kjdm, o.fzdm1, o.kjsx, o.ncJE, o.jfjeLJ, o.dfjeLJ, o.JE, o.ncSL,
             o.jfslLJ, o.dfslLJ, o.SL});
    }
    struct Line {
        int year = 2024, month = 1, day = 1, pzh = 1, xh = 1;
        std::string zy{};
        std::string kjdm{};
        int64_t fzdm1 = 0;
        double jfJE = 0, dfJE = 0, jfSL = 0, dfSL = 0;
        int kjsx = 0;
        int64_t fzdm2 = 0;
        int fjs = 0;
    };
    void line(const Line& l) {
        // The fifteen values are bound by position, so their order must follow the column list.
        // Member xh goes into column XhinPzh.
        d_.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, jfJE, dfJE, jfSL, "
            "dfSL, kjsx, "
            "fzdm2, fjs) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {l.year, l.month, l.day, l.pzh, l.xh, l.zy, l.kjdm, l.fzdm1, l.jfJE, l.dfJE, l.jfSL,
             l.dfSL, l.kjsx, l.fzdm2, l.fjs});
    }

    // The named columns of every row, joined by '|'; Null reads "null".
    std::vector<std::string> rows(const std::string& sql, const db::Params& params,
                                  const std::vector<std::string>& columns) {
        auto rs = d_.query(sql, params);
        std::vector<std::string> out;
        for (rs->First(); !rs->Eof(); rs->Next()) {
            std::string row;
            for (size_t i = 0; i < columns.size(); ++i) {
                const db::Value& v = (*rs)[columns[i]];
                // The separator goes before each column but the first: the values 1001 and Null
                // read "1001|null". An empty text stays empty and so differs from Null.
                if (i) row += '|';
                row += v.isNull() ? std::string("null") : v.asString();
            }
            out.push_back(row);
        }
        return out;
    }
    // The parameter names a statement binds, in order.
    std::vector<std::string> paramNames(const std::string& sql) {
        std::vector<std::string> out;
        for (const auto& p : d_.parameters(sql)) out.push_back(p.name);
        return out;
    }

    // Taken from the base's temp_, which is already constructed when this member is initialised.
    std::filesystem::path dir_{temp_.path()};
    db::Database d_;
};

using Rows = std::vector<std::string>;
