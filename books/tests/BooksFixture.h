#pragma once
// An account-set database (cw001.mdb) in a temporary data folder that the books' routines
// find by its bare name, messages recorded; and reading a grid back as text rows.
#include <string>
#include <vector>

#include "core/MyPubStatus.h"
#include "platform/base/MessageSink.h"
#include "platform/text/StringGrid.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingSink.h"

class BooksTest : public AccountSetTest {
protected:
    RecordingSink rec;
    ScopedMessageSink scope{rec};
    std::string savedDataDir;

    void SetUp() override {
        AccountSetTest::SetUp();
        savedDataDir = SysDataDir;
        SysDataDir = dir_.string() + "/";
    }
    void TearDown() override {
        SysDataDir = savedDataDir;
        AccountSetTest::TearDown();
    }
    static constexpr const char* kDb = "cw001.mdb";
};

// Columns From..To of every data row, joined by '|'.
inline std::vector<std::string> gridRows(const IStringGrid& g, int from, int to) {
    std::vector<std::string> out;
    for (int r = 1; r < g.rowCount(); ++r) {
        std::string row;
        for (int c = from; c <= to; ++c) {
            if (c > from) row += '|';
            row += g.cell(c, r);
        }
        out.push_back(row);
    }
    return out;
}
