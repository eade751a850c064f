// The log of a run: the lines the handler writes, the cap of the file, routine names.
#include <gtest/gtest.h>

#include <QtCore/QLoggingCategory>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "platform/base/Log.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A category outside korvel.*: its info lines must stay out of the file while its warnings go in.
Q_LOGGING_CATEGORY(lcForeign, "elsewhere.lib")

std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A missing file counts as 0, so sizes can be added up before a first rotation has made the older
// file.
int64_t sizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : int64_t(size);
}

// Directs the handler to a file for one test and away from it afterwards.
class LogFileTest : public ::testing::Test {
protected:
    TempDir tmp;
    // Built from tmp, so it has to be declared after it.
    std::string path = tmp.file(LogFileName);
    void SetUp() override { InstallLogFile(path); }
    void TearDown() override { InstallLogFile(""); }
};

// The source location is a default argument and is filled in at the call, so the logged name is
// that of this function and not of LogPassedOver.
void skipSomethingOnPurpose() { LogPassedOver(lcUpgrade(), "the index cannot be made"); }

}  // namespace

TEST(LogFile, StaysUnderItsCapAfterAHundredThousandLinesAndLosesNoRecentLine) {
    TempDir tmp;
    LogFile log(tmp.file(LogFileName));
    // A line takes about 70 bytes with its end, so some 7 MB pass through a cap of 256 KB and the
    // file rotates dozens of times.
    for (int i = 1; i <= 100000; ++i)
        log.append("warning korvel.db: line " + std::to_string(i) + " " + std::string(40, 'x'));
    const int64_t current = sizeOf(log.path()), older = sizeOf(log.olderPath());
    EXPECT_LE(current + older, DefaultLogCap);
    // A file is put aside when the next line would not fit, so it falls short of its half by less
    // than one line; 200 bytes leave room for that.
    EXPECT_GT(older, DefaultLogCap / 2 - 200);  // the older half is full, not thrown away
    // The newest lines are kept, and the current file goes on where the older one ends.
    const auto now = linesOf(log.path()), before = linesOf(log.olderPath());
    ASSERT_FALSE(now.empty());
    ASSERT_FALSE(before.empty());
    // The text before the number has 24 characters and 100000 has six, hence 30.
    EXPECT_EQ(now.back().substr(0, 30), "warning korvel.db: line 100000");
    auto number = [](const std::string& line) { return std::stoi(line.substr(24)); };
    // Consecutive numbers across the two files show that the rotation neither dropped a line nor
    // wrote one twice.
    EXPECT_EQ(number(now.front()), number(before.back()) + 1);
    // A new object on the same file counts what is there already.
    LogFile again(log.path());
    // 5000 lines of 101 bytes make about 505 KB, nearly twice the cap, so the second object has to
    // rotate too.
    for (int i = 0; i < 5000; ++i) again.append(std::string(100, 'y'));
    EXPECT_LE(sizeOf(log.path()) + sizeOf(log.olderPath()), DefaultLogCap);
}

TEST(LogFile, ALineLongerThanTheFileMayHoldIsCut) {
    TempDir tmp;
    // A cap of 1000 leaves 500 bytes for one file, so the line of 5000 characters has to be cut to
    // fit.
    LogFile log(tmp.file(LogFileName), 1000);
    log.append(std::string(5000, 'z'));
    log.append("next");
    EXPECT_LE(sizeOf(log.path()) + sizeOf(log.olderPath()), 1000);
    EXPECT_EQ(linesOf(log.path()).back(), "next");
}

TEST(LogFile, AFolderThatCannotBeWrittenSwallowsTheLines) {
    LogFile log("/nonexistent-folder/of/no/one/Zanfeld.log");
    log.append("nowhere to go");  // and no crash, no exception
    EXPECT_FALSE(fs::exists(log.path()));
}

TEST_F(LogFileTest, WarningsAndWhatOurCategoriesTellOnPurposeAreWrittenOneLineEach) {
    // The line end inside the text must become a blank; otherwise the count of lines below would
    // be five.
    qCWarning(lcDb) << "statement failed:\nSELECT 1";
    qCInfo(lcUpgrade) << "upgrade run begins";
    qCDebug(lcDb) << "not for the file";
    qCInfo(lcForeign) << "another library's chatter";
    qCWarning(lcForeign) << "another library's warning";
    qCCritical(lcApp) << "critical";
    const auto lines = linesOf(path);
    // Six messages give four lines: the debug message and the foreign info are left out.
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    for (const auto& line : lines) EXPECT_TRUE(std::regex_search(line, stamp)) << line;
    EXPECT_NE(lines[0].find(" warning korvel.db: statement failed: SELECT 1"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(" info korvel.upgrade: upgrade run begins"), std::string::npos);
    EXPECT_NE(lines[2].find(" warning elsewhere.lib: "), std::string::npos);
    EXPECT_NE(lines[3].find(" critical korvel.app: "), std::string::npos);
}

TEST_F(LogFileTest, LinesBeforeTheFileIsNamedAreWrittenWhenItIs) {
    // SetUp has named a file already; the empty path puts the handler back into the state of a
    // start-up that does not know its folder.
    InstallLogFile("");
    qCWarning(lcFiles) << "before the folder was known";
    EXPECT_EQ(CurrentLogFile(), "");
    InstallLogFile(path);
    EXPECT_EQ(CurrentLogFile(), path);
    qCWarning(lcFiles) << "after";
    const auto lines = linesOf(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("before the folder was known"), std::string::npos);
    EXPECT_NE(lines[1].find("after"), std::string::npos);
}

TEST_F(LogFileTest, AFailurePassedOverNamesItsRoutine) {
    skipSomethingOnPurpose();
    const auto lines = linesOf(path);
    ASSERT_EQ(lines.size(), 1u);
    // The blank before "warning" follows the timestamp, and the routine appears without its
    // anonymous namespace.
    EXPECT_NE(lines[0].find(" warning korvel.upgrade: skipSomethingOnPurpose: passed over: the "
                            "index cannot be made"),
              std::string::npos)
        << lines[0];
}

TEST(RoutineName, IsTheFunctionWithoutTypesParametersOrAnonymousNamespaces) {
    // The texts cover both compiler spellings of an anonymous namespace, and operators whose own
    // names hold brackets or "<", which must not be mistaken for parameters or template arguments.
    const std::pair<const char*, const char*> cases[] = {
        {"bool upgrade::AddColumn(const db::Database&, schema::DbKind, std::string_view)",
         "upgrade::AddColumn"},
        {"int main()", "main"},
        {"std::vector<std::pair<int, std::__cxx11::basic_string<char> > > {anonymous}::f(int)",
         "f"},
        {"{anonymous}::forEachDueAccountSet(const std::string&)::<lambda(const std::string&)>",
         "forEachDueAccountSet"},
        {"db::Transaction::Transaction(const db::Database&, std::source_location)",
         "db::Transaction::Transaction"},
        {"void up::R::g(T) [with T = int]", "up::R::g"},
        {"bool up::R::operator<(const up::R&) const", "up::R::operator<"},
        {"void Cell::operator()(int)", "Cell::operator()"},
        {"virtual void DatabaseTest_X_Test::TestBody()", "DatabaseTest_X_Test::TestBody"},
        {"(anonymous namespace)::moveFile(const string&, const string&)", "moveFile"},
        {"", ""},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(RoutineName(text), name) << text;
    // GoogleTest turns a test into a class named after suite and test, with the body in its method
    // TestBody.
    EXPECT_EQ(
        RoutineName(std::source_location::current()),
        "RoutineName_IsTheFunctionWithoutTypesParametersOrAnonymousNamespaces_Test::TestBody");
}

TEST(Abbreviated, KeepsHeadAndTailAndWholeCharacters) {
    EXPECT_EQ(Abbreviated("short", 10), "short");
    const std::string sql = "WITH [q] AS (" + std::string(1000, 'a') + ") SELECT * FROM [q]";
    const std::string cut = Abbreviated(sql, 100);
    EXPECT_LE(cut.size(), 100u);
    EXPECT_EQ(cut.substr(0, 8), "WITH [q]");
    EXPECT_EQ(cut.substr(cut.size() - 17), "SELECT * FROM [q]");
    EXPECT_NE(cut.find(" … "), std::string::npos);
    // Chinese text (three bytes a character) is never cut inside a character.
    std::string chinese;
    for (int i = 0; i < 200; ++i) chinese += "账";
    // 10, 11 and 12 leave the remainders 1, 2 and 0 when divided by 3, so the limit falls on each
    // possible place within a three-byte character.
    for (size_t max : {10u, 11u, 12u, 50u, 99u}) {
        const std::string c = Abbreviated(chinese, max);
        EXPECT_LE(c.size(), max);
        // Decoding a broken UTF-8 sequence yields the replacement character, so its absence shows
        // that the cuts fell between characters.
        const QString back = QString::fromUtf8(c.data(), qsizetype(c.size()));
        EXPECT_FALSE(back.contains(QChar::ReplacementCharacter)) << max;
    }
}
