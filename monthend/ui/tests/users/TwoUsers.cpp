// Two users on one installation, each a process of its own: this program makes an
// installation in a temporary folder, starts copies of itself as the users (each with its
// own connections and locks, as two copies of Zanfeld have) and checks what they left.
//
//   two_users race [--seconds N] [--variant retype|insert|mixed]
//       Two users save vouchers into 2025.3 for N seconds. A user who finds the number taken
//       types the next free one (retype) or inserts before it (insert); mixed: one of each.
//       Every number must hold one voucher, and each user's "保存成功！" count must equal the
//       vouchers stored under its name.
//   two_users desks [--seconds N]
//       The same through the windows, as two people at two desks: each enters vouchers in
//       the voucher window (凭证输入) by its component names, one retyping a taken number,
//       the other inserting before it; afterwards the voucher list (凭证一览表) of 2025.3
//       must show every saved voucher once, under a number of its own.
//   two_users period-end [--seconds N]
//       One user saves vouchers while period end runs on 2025.3 again and again: every run
//       succeeds or says in Chinese that another user writes the set.
//   two_users delete [--seconds N]
//       One user saves vouchers while the set is deleted: every deletion is refused naming
//       the set, the user's saves go on, and once the user is gone the set is deleted.
//   two_users shown
//       Two users at the voucher window, step by step (each step waits for the other's word
//       through a named pipe, never for a time): B modifies #3 of a month holding #1, #3 and #4
//       while A closes the gap at #2; B modifies #3 of another month while A saves a voucher
//       numbered 3 and inserts it before; B shows #3 of a third month while A closes the gap at
//       #2, and then deletes it. B's saves write nothing and say where B's voucher went, B's
//       deletion names and deletes B's voucher where it stands, and every other voucher stays
//       whole, each stored once.
//
// CTest runs each for about ten seconds (shown as long as its steps take); a longer run is
// done by hand with --seconds.
// Prints what it counted; exits 0 when every check holds.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "accountsets/AccountSetRegistry.h"
#include "books/ui/DbGrid.h"
#include "books/ui/MyScPz1.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyZtList.h"
#include "core/schema/ComputedQueries.h"
#include "core/schema/Schema.h"
#include "monthend/periodend/PeriodEndRun.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/TempDir.h"
#include "vouchers/EntryContext.h"
#include "vouchers/VoucherEntryActions.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherLoad.h"
#include "vouchers/VoucherSave.h"
#include "vouchers/ui/MyPzSr.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char* const kSaved = "保存成功！";
const char* const kTaken = "已经存在！你可以：";

std::string self;  // this program, started again as the users

// ----- The installation ------------------------------------------------------------------

void pointAt(const std::string& root) {
    SetProgramFilePath(root + "Zanfeld");
    ExeDir = DataRootDir = root;
    SysDataDir = root + "sysdata/";
    ReportDir = root + "报表/";
    QuickReportDir = root + "快捷报表/";
    OtherDir = root + "其他/";
    OperatorCode = "1";
    OperatorPassword.clear();
    OperatorRights.clear();
    OperatorIsAdmin = true;
}

db::Database sysDb() { return db::Database(SysDataDir + "cwSys.mdb"); }
db::Database setDb() { return db::Database(SysDataDir + "cw1.mdb"); }

// Set 甲 (cw1.mdb), kept in 2025.3: cash, payables, income and the profit it closes into.
void makeInstallation(const std::string& root) {
    std::ofstream(root + "cw.ini", std::ios::binary) << DefaultIniText();
    for (const char* sub : {"sysdata", "报表", "快捷报表", "其他"})
        fs::create_directories(root + sub);
    pointAt(root);
    for (auto kind : {schema::DbKind::Sys, schema::DbKind::Wrk})
        schema::CreateDatabase(kind, SysDataDir + schema::FileName(kind));
    sysDb().exec(
        "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, dwsh, "
        "dwjz, dwzg, zdLX, bbMode) values ('甲', 'cw1.mdb', '4222', 2025, 1, 2025, 3, '某某公司', "
        "'审核人', '记账人', '主管', 0, 82)");
    fs::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + "cw1.mdb");
    const db::Database set = setDb();
    set.exec(
        "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx, hb) values "
        "('1001', '库存现金', 1, 1, 0, 0, 0, 1), ('2202', '应付账款', 1, 1, 1, 1, 0, 0), "
        "('4103', '本年利润', 1, 1, 2, 1, 0, 0), ('6001', '主营业务收入', 1, 1, 3, 1, 0, 0)");
    set.exec(
        "insert into pzAutoMcGL2 (xh, bh, LB, zy0, iWhere, iWhen, toKjdm, toKjfx, toUseYe, bz) "
        "values (1, 1, '2', '结转收入', 0, 0, '4103', 1, 0, '0')");
    set.exec("insert into pzAutoDyGL2 (bh, fromKjdm) values (1, '6001')");
    auto book = wb::Workbook::create();
    const char* cells[3][3] = {{"项目", "本月", "年"},
                               {"收入", "?cw(6001,3)", "?cw(6001,5)"},
                               {"利润", "?cw(4103,6)", "?cw(4103,3)"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) book->sheet(1).setValue(r + 1, c + 1, cells[r][c]);
    book->saveAs(SysDataDir + "报表定义_帐套1.xlsx");
    db::Database::closeAll();
}

// ----- A user saving vouchers ----------------------------------------------------------

// Answers as the user does: a taken number is typed anew or the voucher goes before it;
// the question whether to insert at the shown number is answered No (the user types the
// next number); the reminder that an income account is debited is read for a moment and
// answered Yes (the checks run between the number's first count and the write, so the
// other user has time to save under it meanwhile); every message is kept.
class UserSink : public MessageSink {
public:
    bool insertBefore = false;
    int saved = 0, asked = 0;
    std::vector<std::string> others;  // messages other than the save's success
    std::mt19937 random{unsigned(::getpid())};
    MsgAnswer show(const std::string&, const std::string& text, MsgButtons buttons) override {
        if (buttons == MsgButtons::Ok) {
            if (text == kSaved)
                ++saved;
            else if (text != "凭证号移动成功！")
                others.push_back(text);
            return MsgAnswer::Ok;
        }
        if (text.find(kTaken) != std::string::npos) {
            ++asked;
            return insertBefore ? MsgAnswer::Yes : MsgAnswer::No;
        }
        if (text.find("在当前号") != std::string::npos) return MsgAnswer::No;
        if (text.find("仍然要保存吗") != std::string::npos)
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 20)(random)));
        return MsgAnswer::Yes;
    }
};

// The two lines of a user's voucher Made: cash received on account, and every other one a
// sale taken back (income debited, which the save asks about).
struct Posting {
    const char* debit;
    const char* credit;
};
Posting postingOf(int made) { return made % 2 ? Posting{"1001", "2202"} : Posting{"6001", "1001"}; }

struct NoChoice : RenumberChooser {
    RenumberChoice ChooseRenumbering(const std::string&, const std::string&, int, int) override {
        return RenumberChoice::GiveUp;
    }
};

// A line as the account picker fills it: the amount on one side, the summary the voucher's
// mark.
void fillLine(EntryContext& ctx, IStringGrid& grid, int row, const std::string& code,
              const std::string& debit, const std::string& credit, const std::string& summary) {
    if (row > grid.rowCount() - 1) grid.setRowCount(row + 1);
    const AccountEntry* a = ctx.lists.Account(code);
    std::vector<std::string> c(kVoucherGridCols, "0");
    c[vcol::LineNo] = std::to_string(row);
    c[vcol::Summary] = summary;
    c[vcol::AccountName] = a ? a->mc : code;
    c[vcol::AccountCode] = code;
    c[vcol::AccountAttr] = c[vcol::StoredAccountAttr] = std::to_string(a ? a->sx : 0);
    c[vcol::Category] = std::to_string(a ? a->lb : 0);
    c[vcol::Side] = std::to_string(a ? a->fx : 0);
    c[vcol::AuxName] = c[vcol::CounterName] = c[vcol::Mark] = c[vcol::LineId] = "";
    c[vcol::Debit] = debit;
    c[vcol::Credit] = credit;
    c[vcol::Changed] = "*";
    grid.setRowCells(row, c);
    ctx.EntryModified = true;
}

int nextNumber() {
    return int(setDb()
                   .scalar("select coalesce(max(pzh), 0) + 1 from pzGL where year = 2025 and "
                           "month = 3")
                   .asInteger());
}

// What a user counted, for the program that started it.
void writeCount(const std::string& result, const UserSink& sink, int givenUp) {
    std::ofstream out(result);
    out << "saved " << sink.saved << "\nasked " << sink.asked << "\ngivenUp " << givenUp << "\n";
    for (const std::string& m : sink.others) {
        std::string line = m;
        for (char& ch : line)
            if (ch == '\n' || ch == '\r') ch = ' ';
        out << "message " << line << "\n";
    }
}

// Saves vouchers for Seconds as Name; writes what it counted to Result.
int runUser(const std::string& root, const std::string& name, int seconds,
            const std::string& variant, const std::string& result) {
    pointAt(root);
    OperatorName = name;
    UserSink sink;
    sink.insertBefore = variant == "insert";
    ScopedMessageSink scope(sink);
    PlainStringGrid grid{kVoucherGridCols, 2, 1, 1};
    PlainVoucherHeader header;
    EntryView view;
    EntryContext ctx(grid, header, &view);
    NoChoice chooser;
    DbQuery sets;
    if (!OpenAccountSetList(sets, false)) return 2;
    const std::optional<ChosenAccountSet> chosen = FindChosenSet(sets, 1, "甲");
    if (!chosen || OpenAccountSetForEntry(ctx, *chosen) != SetOpening::Opened) return 2;
    ctx.settings.autoAddPZ = false;
    ctx.settings.multiJDHint = false;
    int made = 0, givenUp = 0;
    std::mt19937 random(unsigned(::getpid()));
    std::uniform_int_distribution<int> typing(0, 30);
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (!StartAddingVoucher(ctx)) {
            ++givenUp;
            continue;
        }
        // The number is read when the voucher is begun, the lines typed for a while after:
        // the other user may save under it meanwhile, as people at two desks do.
        ctx.SetHead(HeaderField::Number, std::to_string(nextNumber()));
        const std::string mark = name + "-" + std::to_string(++made);
        const std::string amount = std::to_string(made % 97 + 1);
        ctx.SetHead(HeaderField::Day, "5");
        fillLine(ctx, grid, 1, postingOf(made).debit, amount, "0", mark);
        fillLine(ctx, grid, 2, postingOf(made).credit, "0", amount, mark);
        std::this_thread::sleep_for(std::chrono::milliseconds(typing(random)));
        for (int attempt = 0;; ++attempt) {
            const int askedBefore = sink.asked;
            if (SaveVoucher(ctx, chooser)) break;
            // The number was taken meanwhile: the user reads the next one off the list.
            if (sink.asked > askedBefore && !sink.insertBefore && attempt < 100) {
                ctx.SetHead(HeaderField::Number, std::to_string(nextNumber()));
                continue;
            }
            ++givenUp;
            ctx.EntryMode = VoucherEntryMode::Browsing;
            break;
        }
    }
    writeCount(result, sink, givenUp);
    return 0;
}

// ----- A user at a desk: the voucher window -----------------------------------------------

bool call(QObject* window, const char* handler) {
    return vcl::callHandler(window, QString::fromLatin1(handler));
}

// Enters vouchers for Seconds as Name in the voucher window, driven by its component names
// as the user works it: 增加 (btnAdd1) shows the month's next number, the two lines are
// filled as the account picker fills them while the other user may save meanwhile, 保存
// (btnSave). Asked about a taken number, the user inserts before it or answers No and
// types the next number into edtPzh. Writes what it counted to Result.
int runDesk(const std::string& root, const std::string& name, int seconds,
            const std::string& variant, const std::string& result) {
    vcl::ensureApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    pointAt(root);
    OperatorName = name;
    UserSink sink;
    sink.insertBefore = variant == "insert";
    ScopedMessageSink scope(sink);
    int made = 0, givenUp = 0;
    {
        TfrmPzSr w;
        w.FormShow();  // the one set listed is opened at once
        if (w.Entry.set.name != "甲") return 2;
        auto* number = vcl::control<QLineEdit>(&w, QStringLiteral("edtPzh"));
        if (!number) return 2;
        std::mt19937 random(unsigned(::getpid()));
        std::uniform_int_distribution<int> typing(0, 30);
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            QApplication::processEvents();
            call(&w, "btnAdd1Click");
            if (w.EntryMode != VoucherEntryMode::Adding) {
                ++givenUp;
                continue;
            }
            const std::string mark = name + "-" + std::to_string(++made);
            const std::string amount = std::to_string(made % 97 + 1);
            fillLine(w.Entry, *w.StringGrid1, 1, postingOf(made).debit, amount, "0", mark);
            fillLine(w.Entry, *w.StringGrid1, 2, postingOf(made).credit, "0", amount, mark);
            std::this_thread::sleep_for(std::chrono::milliseconds(typing(random)));
            for (int attempt = 0;; ++attempt) {
                const int askedBefore = sink.asked, savedBefore = sink.saved;
                call(&w, "btnSaveClick");
                if (sink.saved > savedBefore) break;
                if (sink.asked > askedBefore && !sink.insertBefore && attempt < 100) {
                    number->setText(QString::number(nextNumber()));
                    continue;
                }
                ++givenUp;
                call(&w, "btnCancelClick");
                break;
            }
        }
    }
    db::Database::closeAll();
    writeCount(result, sink, givenUp);
    return 0;
}

// ----- Starting the users and reading what they counted ---------------------------------

// Kind: "user" works through the logic as the voucher window does, "desk" the window itself.
pid_t startUser(const std::string& root, const std::string& name, int seconds,
                const std::string& variant, const std::string& kind = "user") {
    const std::string result = root + "user-" + name + ".txt";
    std::vector<std::string> args = {self,    kind,  root, name, std::to_string(seconds),
                                     variant, result};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    db::Database::closeAll();
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

struct UserCount {
    int saved = 0, asked = 0, givenUp = 0;
    std::vector<std::string> messages;
    bool ended = false;
};

UserCount finishUser(const std::string& root, const std::string& name, pid_t pid) {
    UserCount c;
    int status = 0;
    c.ended =
        pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream in(root + "user-" + name + ".txt");
    std::string key;
    while (in >> key) {
        if (key == "saved") in >> c.saved;
        if (key == "asked") in >> c.asked;
        if (key == "givenUp") in >> c.givenUp;
        if (key == "message") {
            std::string rest;
            std::getline(in, rest);
            c.messages.push_back(rest);
        }
    }
    return c;
}

int failures = 0;
void check(bool ok, const std::string& what) {
    if (ok) return;
    ++failures;
    std::cerr << "FAILED: " << what << "\n";
}

// Every number of 2025.3 holds one voucher, and with Contiguous the numbers run from 1
// without a gap (period end leaves the gap of an automatic voucher it takes back); returns
// the vouchers by their mark.
std::map<std::string, int> vouchersByMark(bool contiguous = true) {
    std::map<std::string, int> marks;
    auto numbers = setDb().query(
        "select pzh, count(*) as n, count(distinct zy) as marks, count(distinct zdRen) as "
        "makers, count(distinct XhinPzh) as places, min(zy) as zy from pzGL where year = 2025 "
        "and month = 3 group by pzh order by pzh");
    int expected = 1;
    for (numbers->First(); !numbers->Eof(); numbers->Next(), ++expected) {
        const int pzh = int((*numbers)["pzh"].asInteger());
        const std::string at = "number " + std::to_string(pzh);
        check(!contiguous || pzh == expected, at + " follows " + std::to_string(expected - 1));
        check((*numbers)["marks"].asInteger() == 1 && (*numbers)["makers"].asInteger() <= 1 &&
                  (*numbers)["places"].asInteger() == (*numbers)["n"].asInteger(),
              at + " holds one voucher (" + (*numbers)["n"].asString() + " lines, " +
                  (*numbers)["marks"].asString() + " vouchers)");
        ++marks[(*numbers)["zy"].asString()];
    }
    for (const auto& [mark, times] : marks)
        check(times == 1 || mark == "结转收入", "voucher " + mark + " stored once");
    return marks;
}

int storedUnder(const std::string& name) {
    return int(
        setDb().scalar("select count(distinct zy) from pzGL where zdRen = ?", {name}).asInteger());
}

void report(const std::string& name, const UserCount& c) {
    std::cout << name << ": 保存成功 " << c.saved << ", stored " << storedUnder(name)
              << ", asked about a taken number " << c.asked << ", given up " << c.givenUp << "\n";
    for (const std::string& m : c.messages) std::cout << "  " << name << " was told:" << m << "\n";
}

int race(const std::string& root, int seconds, const std::string& variant) {
    const std::string first = variant == "insert" ? "insert" : "retype";
    const std::string second = variant == "retype" ? "retype" : "insert";
    const pid_t a = startUser(root, "甲用户", seconds, first);
    const pid_t b = startUser(root, "乙用户", seconds, second);
    const UserCount ca = finishUser(root, "甲用户", a), cb = finishUser(root, "乙用户", b);
    check(ca.ended && cb.ended, "both users ended");
    const std::map<std::string, int> marks = vouchersByMark();
    report("甲用户", ca);
    report("乙用户", cb);
    std::cout << "numbers stored " << marks.size() << "\n";
    check(ca.saved == storedUnder("甲用户"), "甲用户's saves all stored, none more");
    check(cb.saved == storedUnder("乙用户"), "乙用户's saves all stored, none more");
    check(ca.saved > 0 && cb.saved > 0, "both users saved");
    check(ca.asked + cb.asked > 0, "the users met on a number at least once");
    return failures == 0 ? 0 : 1;
}

// Keeps every message; questions are answered Yes.
class KeepSink : public MessageSink {
public:
    std::vector<std::string> texts;
    MsgAnswer show(const std::string&, const std::string& text, MsgButtons) override {
        texts.push_back(text);
        return MsgAnswer::Yes;
    }
};

// The lines of 2025.3 as the voucher list (凭证一览表) shows them: number and summary.
std::vector<std::pair<std::string, std::string>> listedLines() {
    std::vector<std::pair<std::string, std::string>> out;
    KeepSink sink;
    ScopedMessageSink scope(sink);
    TfrmScPz1 w;
    w.show();
    check(w.DataReady(), "the voucher list opened the set");
    w.edtY1->setText(QStringLiteral("2025"));
    w.edtM1->setText(QStringLiteral("3"));
    w.edtM2->setText(QStringLiteral("3"));
    w.btnQueryClick();
    check(sink.texts.empty(), "the voucher list was queried without a message");
    int numberCol = -1, summaryCol = -1;
    for (int c = 0; c < w.DBGrid1->ColumnCount(); ++c) {
        const QString title = w.DBGrid1->ColumnAt(c).title.trimmed();
        if (title == QStringLiteral("凭证号")) numberCol = c;
        if (title == QStringLiteral("摘要")) summaryCol = c;
    }
    check(numberCol >= 0 && summaryCol >= 0, "the voucher list has its number and summary");
    if (numberCol < 0 || summaryCol < 0) return out;
    for (int r = 0; r < w.DBGrid1->model()->rowCount(); ++r)
        out.emplace_back(w.DBGrid1->DisplayText(numberCol, r).toStdString(),
                         w.DBGrid1->DisplayText(summaryCol, r).toStdString());
    return out;
}

int desks(const std::string& root, int seconds) {
    const pid_t a = startUser(root, "甲用户", seconds, "retype", "desk");
    const pid_t b = startUser(root, "乙用户", seconds, "insert", "desk");
    const UserCount ca = finishUser(root, "甲用户", a), cb = finishUser(root, "乙用户", b);
    check(ca.ended && cb.ended, "both users ended");
    report("甲用户", ca);
    report("乙用户", cb);
    vcl::ensureApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    pointAt(root);
    OperatorName = "管理员";
    // Every voucher once: its two lines under one number, no other voucher there.
    std::map<std::string, std::set<std::string>> numbersOf, marksAt;
    std::map<std::string, int> linesOf;
    for (const auto& [number, mark] : listedLines()) {
        numbersOf[mark].insert(number);
        marksAt[number].insert(mark);
        ++linesOf[mark];
    }
    for (const auto& [number, marks] : marksAt)
        check(marks.size() == 1, "number " + number + " lists one voucher");
    std::map<std::string, int> listedBy;
    for (const auto& [mark, numbers] : numbersOf) {
        check(numbers.size() == 1 && linesOf[mark] == 2, "voucher " + mark + " listed once");
        ++listedBy[mark.substr(0, mark.find('-'))];
    }
    std::cout << "vouchers listed " << numbersOf.size() << ", numbers " << marksAt.size() << "\n";
    check(listedBy["甲用户"] == ca.saved, "every voucher 甲用户 saved is listed, none more");
    check(listedBy["乙用户"] == cb.saved, "every voucher 乙用户 saved is listed, none more");
    check(ca.saved > 0 && cb.saved > 0, "both users saved");
    check(ca.givenUp == 0 && cb.givenUp == 0, "no user gave a voucher up");
    vouchersByMark();
    return failures == 0 ? 0 : 1;
}

// The window of period end as the run sees it: the log kept, no password asked.
class LogHost : public PeriodEndHost {
public:
    std::vector<std::string> lines;
    void LogLine(const std::string& line) override { lines.push_back(line); }
    void ClearLog() override { lines.clear(); }
    std::optional<std::string> AskPassword(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

int periodEnd(const std::string& root, int seconds) {
    const pid_t a = startUser(root, "甲用户", seconds, "retype");
    KeepSink sink;
    ScopedMessageSink scope(sink);
    OperatorName = "管理员";
    int done = 0, busy = 0, runs = 0;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    // Once the user is saving, the month is closed again and again while it works.
    while (Clock::now() < end && storedUnder("甲用户") == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    while (Clock::now() < end) {
        PeriodEndRequest request;
        request.sets.push_back({1, "甲", 2025, 3});
        request.startYear = "2025";
        request.startMonth = "3";
        LogHost host;
        const PeriodEndResult result = RunPeriodEnd(request, host);
        ++runs;
        bool told = false, otherError = false;
        for (const std::string& line : host.lines) {
            if (line.find("正被其他用户写入") != std::string::npos) told = true;
            if (line.find("▲") != std::string::npos &&
                line.find("正被其他用户写入") == std::string::npos)
                otherError = true;
        }
        if (result == PeriodEndResult::Done) ++done;
        if (told) ++busy;
        check(result == PeriodEndResult::Done || (told && !otherError),
              "period end run " + std::to_string(runs) + " succeeded or said the set is busy");
        sysDb().exec("update ztGL set jzYear = 2025, jzMonth = 3 where id = 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const UserCount ca = finishUser(root, "甲用户", a);
    check(ca.ended, "the user ended");
    vouchersByMark(false);
    report("甲用户", ca);
    std::cout << "period end runs " << runs << ": done " << done << ", told another user writes "
              << busy << "\n";
    check(ca.saved == storedUnder("甲用户"), "the user's saves all stored, none more");
    check(done > 0, "period end succeeded beside the user");
    return failures == 0 ? 0 : 1;
}

int deleting(const std::string& root, int seconds) {
    const pid_t a = startUser(root, "甲用户", seconds, "retype");
    KeepSink sink;
    ScopedMessageSink scope(sink);
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    int tries = 0, refused = 0;
    // Once the user is saving, the set is deleted again and again while it works.
    while (Clock::now() < end && storedUnder("甲用户") == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    while (Clock::now() + std::chrono::seconds(1) < end) {
        const std::optional<AccountSetRecord> set = ReadAccountSet(1);
        if (!set) break;
        ++tries;
        const SetDeletion result = DeleteAccountSet(*set);
        if (result == SetDeletion::FileInUse) {
            ++refused;
            check(SetInUseMessage(*set).find("账套【甲】") != std::string::npos,
                  "the refusal names the set");
        }
        check(result == SetDeletion::FileInUse, "deletion " + std::to_string(tries) + " refused");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const UserCount ca = finishUser(root, "甲用户", a);
    check(ca.ended, "the user ended");
    vouchersByMark();
    report("甲用户", ca);
    std::cout << "deletions tried " << tries << ", refused " << refused << "\n";
    check(ca.saved == storedUnder("甲用户") && ca.saved > 0, "the user kept saving");
    check(ca.givenUp == 0 && ca.messages.empty(), "the user was never refused");
    const std::optional<AccountSetRecord> set = ReadAccountSet(1);
    check(set && DeleteAccountSet(*set) == SetDeletion::Deleted, "deleted once the user is gone");
    return failures == 0 ? 0 : 1;
}

// ----- One voucher, two users, step by step ------------------------------------------------

// A word handed to the other user through a named pipe: the write waits until the other opens
// it to read, the read until the other has written, so each step follows the other's.
void tell(const std::string& pipe, const std::string& word) { std::ofstream(pipe) << word << "\n"; }
std::string awaitWord(const std::string& pipe) {
    std::ifstream in(pipe);
    std::string word;
    std::getline(in, word);
    return word;
}

// A voucher of 2025.Month: cash against payables, Amount, its mark the summary.
void storeVoucher(int month, int number, const std::string& mark, int amount) {
    setDb().exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, kjsx, jfJE, dfJE, "
        "zdRen) values (2025, ?, 5, ?, 1, 0, ?, '1001', 0, ?, 0, '乙用户'), "
        "(2025, ?, 5, ?, 2, 0, ?, '2202', 0, 0, ?, '乙用户')",
        {month, number, mark, amount, month, number, mark, amount});
}

// The lines of 2025.Month as "number|mark|amount" in number and line order.
std::vector<std::string> monthLines(int month) {
    std::vector<std::string> out;
    auto q = setDb().query(
        "select pzh, zy, jfJE + dfJE as a from pzGL where year = 2025 and month = ? "
        "order by pzh, XhinPzh, id",
        {month});
    for (q->First(); !q->Eof(); q->Next())
        out.push_back(q->AsString("pzh") + "|" + q->AsString("zy") + "|" + q->AsString("a"));
    return out;
}

// A or B at the voucher window, driven by its component names; every question is answered Yes
// and everything said is written to Result, one line each.
int runShownUser(const std::string& root, const std::string& role, const std::string& result) {
    vcl::ensureApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    pointAt(root);
    OperatorName = role == "A" ? "甲用户" : "乙用户";
    KeepSink sink;
    ScopedMessageSink scope(sink);
    const std::string toA = root + "to-a", toB = root + "to-b";
    {
        TfrmPzSr w;
        w.FormShow();  // the one set listed is opened at once
        if (w.Entry.set.name != "甲") return 2;
        const auto show = [&w](int month, int number) {
            w.edtM->setText(QString::number(month));
            w.edtPzh->setText(QString::number(number));
            call(&w, "edtPzhExit");
        };
        // A step that does not do what it should is noted, and the steps go on, so that the
        // other user is never left waiting for a word.
        const auto fault = [&sink](const std::string& what) {
            sink.texts.push_back("FAULT " + what);
        };
        if (role == "B") {
            // March: A closes the gap at #2; February: A inserts a voucher before #3.
            for (int month : {3, 2}) {
                show(month, 3);
                call(&w, "btnModiClick");
                if (w.EntryMode != VoucherEntryMode::Modifying) fault("修改本笔 did not start");
                for (const auto& [col, row] :
                     {std::pair{vcol::Debit, 1}, std::pair{vcol::Credit, 2}}) {
                    w.StringGrid1->setCell(col, row, "31");
                    w.StringGrid1->setCell(vcol::Changed, row, "*");
                }
                w.EntryModified = true;
                tell(toA, "modifying " + std::to_string(month));
                awaitWord(toB);
                call(&w, "btnSaveClick");
                if (w.EntryMode != VoucherEntryMode::Modifying ||
                    w.StringGrid1->cell(vcol::Debit, 1) != "31")
                    fault("the window did not keep what was typed, modifying");
                call(&w, "btnCancelClick");
            }
            // January: A closes the gap at #2, then B deletes the voucher shown.
            show(1, 3);
            tell(toA, "showing 1");
            awaitWord(toB);
            call(&w, "btnDel1Click");
        } else {
            awaitWord(toA);
            show(3, 2);
            call(&w, "btnDel1Click");
            tell(toB, "closed the gap");
            awaitWord(toA);
            // The month's last shown, 增加 proposes #4; A types 3 and saves before the old #3.
            show(2, 3);
            call(&w, "btnAdd1Click");
            if (w.EntryMode != VoucherEntryMode::Adding) fault("增加 did not start");
            fillLine(w.Entry, *w.StringGrid1, 1, "1001", "7", "0", "a-new");
            fillLine(w.Entry, *w.StringGrid1, 2, "2202", "0", "7", "a-new");
            w.edtPzh->setText(QStringLiteral("3"));
            call(&w, "btnSaveClick");
            tell(toB, "inserted before");
            awaitWord(toA);
            show(1, 2);
            call(&w, "btnDel1Click");
            tell(toB, "closed the gap");
        }
    }
    db::Database::closeAll();
    std::ofstream out(result);
    for (std::string text : sink.texts) {
        for (char& ch : text)
            if (ch == '\n' || ch == '\r') ch = ' ';
        out << text << "\n";
    }
    return 0;
}

std::vector<std::string> saidBy(const std::string& root, const std::string& role) {
    std::vector<std::string> said;
    std::ifstream in(root + "said-" + role + ".txt");
    for (std::string line; std::getline(in, line);) said.push_back(line);
    return said;
}

bool saidOne(const std::vector<std::string>& said, const std::string& start) {
    for (const std::string& s : said)
        if (s.starts_with(start)) return true;
    return false;
}

int shownVoucher(const std::string& root) {
    pointAt(root);
    for (int k : {1, 3, 4}) storeVoucher(3, k, "v" + std::to_string(k), 10 * k);
    for (int k : {1, 2, 3}) storeVoucher(2, k, "w" + std::to_string(k), 11 * k);
    for (int k : {1, 3, 4}) storeVoucher(1, k, "x" + std::to_string(k), 12 * k);
    for (const char* pipe : {"to-a", "to-b"})
        if (::mkfifo((root + pipe).c_str(), 0600) != 0) return 2;
    db::Database::closeAll();
    std::vector<pid_t> users;
    for (const std::string role : {"A", "B"}) {
        std::vector<std::string> args = {self, "shown-user", root, role,
                                         root + "said-" + role + ".txt"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 2;
        users.push_back(pid);
    }
    for (const pid_t pid : users) {
        int status = 0;
        check(waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0,
              "user " + std::to_string(pid) + " went through every step");
    }
    const std::vector<std::string> a = saidBy(root, "A"), b = saidBy(root, "B");
    for (const std::string& s : a) std::cout << "A was told: " << s << "\n";
    for (const std::string& s : b) std::cout << "B was told: " << s << "\n";
    using Lines = std::vector<std::string>;
    check(monthLines(3) == Lines{"1|v1|10", "1|v1|10", "2|v3|30", "2|v3|30", "3|v4|40", "3|v4|40"},
          "March: B's voucher once, at #2 where A's move put it, and the former #4 whole at #3");
    check(monthLines(2) == Lines{"1|w1|11", "1|w1|11", "2|w2|22", "2|w2|22", "3|a-new|7",
                                 "3|a-new|7", "4|w3|33", "4|w3|33"},
          "February: A's voucher at #3 and B's voucher once, unchanged, at #4");
    check(monthLines(1) == Lines{"1|x1|12", "1|x1|12", "3|x4|48", "3|x4|48"},
          "January: B's voucher deleted where it stood, the former #4 whole at #3");
    const std::string notSaved = "，本次保存没有写入任何内容！";
    check(saidOne(b, "2025年3月 #3 已被其他用户改为 2025年3月 #2" + notSaved),
          "B was told that A's gap closing moved the voucher to #2");
    check(saidOne(b, "2025年2月 #3 已被其他用户改为 2025年2月 #4" + notSaved),
          "B was told that A's insertion moved the voucher to #4");
    check(saidOne(b, "确实要删除本笔凭证（2025年1月 #2）吗？") && saidOne(b, "删除完毕！"),
          "B's deletion named the voucher where it stood");
    check(!saidOne(b, "保存成功！"), "B was never told a save succeeded");
    check(!saidOne(a, "FAULT") && !saidOne(b, "FAULT"), "every step did what it should");
    check(saidOne(a, "保存成功！") && saidOne(a, "凭证号移动成功！"), "A's steps went through");
    return failures == 0 ? 0 : 1;
}

int usage() {
    std::cerr << "usage: two_users race|desks|period-end|delete|shown [--seconds N] "
                 "[--variant retype|insert|mixed]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Each user opens its set as the program does, with the computed queries known.
    schema::RegisterComputedQueries();
    self = fs::canonical("/proc/self/exe").string();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 6 && args[0] == "user")
        return runUser(args[1], args[2], std::stoi(args[3]), args[4], args[5]);
    if (args.size() == 6 && args[0] == "desk")
        return runDesk(args[1], args[2], std::stoi(args[3]), args[4], args[5]);
    if (args.size() == 4 && args[0] == "shown-user") return runShownUser(args[1], args[2], args[3]);
    if (args.empty()) return usage();
    int seconds = 10;
    std::string variant = "mixed";
    for (size_t i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--seconds")
            seconds = std::stoi(args[i + 1]);
        else if (args[i] == "--variant")
            variant = args[i + 1];
        else
            return usage();
    }
    TempDir dir;
    const std::string root = dir.dir();
    makeInstallation(root);
    int rc = 2;
    if (args[0] == "race") rc = race(root, seconds, variant);
    if (args[0] == "desks") rc = desks(root, seconds);
    if (args[0] == "period-end") rc = periodEnd(root, seconds);
    if (args[0] == "delete") rc = deleting(root, seconds);
    if (args[0] == "shown") rc = shownVoucher(root);
    if (rc == 2) return usage();
    db::Database::closeAll();
    std::cout << (rc == 0 ? "all checks hold" : "some checks failed") << "\n";
    return rc;
}
