#pragma once
// Whether an auxiliary subject of an account set is in use: named by voucher lines
// (fzdm1, or fzdm2 as counterparty) or by balance rows. The test belongs to the account
// sets' master data, which registers it at start-up; the shell's windows only ask it, so
// the shell does not depend on the later subsystem.
#include <cstdint>
#include <functional>
#include <string>

// True when the subject (fzkmGL id) of the account set's database (bare file name) is
// used; UseText then names one use ("2024年3月5号凭证", or a line break and "2024年初余额").
// A database failure must count as used.
using AuxSubjectUseTest =
    std::function<bool(const std::string& dbName, int64_t id, std::string& useText)>;

// Installs the test (an empty function removes it).
void RegisterAuxSubjectUseTest(AuxSubjectUseTest test);
// The installed test; empty when none is installed.
const AuxSubjectUseTest& RegisteredAuxSubjectUseTest();
