#pragma once
// The imports' fixture: a set starting in April 2024 with rule "4222", the cash account
// 1001 (no attribute) and the receivables 1122 (attribute 7, 单位); workbooks written
// from rows of typed text, and a trigger that makes a chosen insert fail.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "OpeningFixture.h"
#include "opening/MyToXls2.h"
#include "platform/workbook/Workbook.h"

class ImportTest : public OpeningTest {
protected:
    void SetUp() override {
        OpeningTest::SetUp();
        account("1001", "库存现金", 1, true, 0);
        account("1122", "应收账款", 1, true, 0, 7);
        SetImportCodeRule("4222");
        ImportBeginYear = 2024;
        ImportBeginMonth = 4;
        ImportYear = 2024;
        ImportMonthFrom = 5;
        ImportMonthTo = 5;
    }

    using Sheet = std::vector<std::vector<std::string>>;
    // Each cell typed in as a user would ("'" keeps text); returns the path.
    std::string workbook(const std::string& name, const Sheet& rows) {
        const std::string path = (dir_ / name).string();
        auto book = wb::Workbook::create();
        wb::Worksheet& ws = book->sheet(1);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].empty()) ws.setValue(int(r) + 1, int(c) + 1, rows[r][c]);
        book->saveAs(path);
        return path;
    }

    // Makes every insert into Table fail when Condition (on NEW) holds.
    void failInserts(const std::string& table, const std::string& condition) {
        db::Database::close(d_.path());
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(d_.path().c_str(), &raw), SQLITE_OK);
        const std::string sql = "create trigger fail_" + table + " before insert on " + table +
                                " when " + condition +
                                " begin select raise(abort, '磁盘已满'); end;";
        char* err = nullptr;
        const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err);
        sqlite3_free(err);
        sqlite3_close(raw);
        ASSERT_EQ(rc, SQLITE_OK);
    }

    int count(const std::string& sql, const db::Params& p = {}) {
        return int(d_.scalar(sql, p).asInteger());
    }
};
