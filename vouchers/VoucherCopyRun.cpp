/*
 * Vouchers of a number range are copied or moved into a month of a target set, from another
 * installation's file, another set or the same set. A run checks its input in a fixed order, opens
 * source and target, compares the accounts, and only then opens a batch on the target in which
 * missing subjects and vouchers are written. All target numbers are planned before the first
 * voucher is written, and a refusal or exception leaves the batch uncommitted. Kinds 1 and 2 read
 * a different database, so subject ids are translated by category and name; within one set they
 * are kept. The functions at the end find the other installation, its sets and its database file.
 */
#include "vouchers/VoucherCopyRun.h"

#include <stdlib.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/MyDBUtils.h"
#include "core/MyFiles.h"
#include "core/MyPeriods.h"
#include "core/MyStrUtils.h"
#include "core/VoucherNumbers.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "vouchers/EntryContext.h"
#include "vouchers/VoucherData.h"

namespace fs = std::filesystem;

namespace {

const char* const kCR = "\r";
const char* const kWrongData = "所选的Korvel系统数据不正确，无法复制！";

// ----- Files of the other installation ------------------------------------------------------

fs::path resolved(const std::string& path) {
    // weakly_canonical resolves links and also accepts a path whose last parts do not exist. If it
    // fails, the path is only tidied as text.
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(path), ec);
    return ec ? fs::path(path).lexically_normal() : p;
}

bool insideFolder(const std::string& path, const std::string& folder) {
    std::string base = resolved(WithSlash(folder)).string();
    // The closing slash keeps a neighbour with a longer name out: /data/set2 begins with /data/set
    // but not with /data/set/.
    if (base.empty() || base.back() != '/') base += '/';
    return resolved(path).string().rfind(base, 0) == 0;
}

// A private folder under the system's temporary folder for copies of the other files.
class PrivateFolder {
public:
    PrivateFolder() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "korvel-vcopy-XXXXXX").string();
        if (ec) pattern = "/tmp/korvel-vcopy-XXXXXX";
        // mkdtemp replaces the XXXXXX in the string's own buffer and creates the folder for this
        // user alone. If it fails, path_ stays empty, which Run tests before it copies anything.
        if (mkdtemp(pattern.data())) path_ = pattern + "/";
    }
    // The folder is local to Run while source_ is a member that lives longer, so the copied
    // database may still be open at this point. Closing it has to come before the files are
    // removed.
    ~PrivateFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(path_), ec))
            db::Database::close(entry.path().string());
        fs::remove_all(fs::path(path_), ec);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// ----- The run ---------------------------------------------------------------------------

struct Refused {};

// A null reads as 0, so a line with a null subject id is treated like a line without a subject.
int64_t intOf(const db::Value& v) { return v.isNull() ? 0 : v.asInteger(); }

// Ids are numbered separately in each database, so a subject is recognised in another one by its
// category bh and its name mc together.
struct SubjectKey {
    int64_t bh;
    std::string mc;
    bool operator<(const SubjectKey& o) const {
        return bh != o.bh ? bh < o.bh : mc < o.mc;  // exact bytes: names match case-sensitively
    }
};

// Holds the state of a single run: the checked fields, both databases, the source lines and the
// subject maps. It keeps references to the request and the progress callbacks, so both must
// outlive it.
class VoucherCopyRun {
public:
    VoucherCopyRun(const VoucherCopyRequest& r, const VoucherCopyProgress& p)
        : req_(r), progress_(p) {}

    VoucherCopyOutcome Run();

    bool CheckCopyAccounts();
    void CollectCopyAuxSubjects();
    // False when the policy that copies nothing met a taken number (its message shown).
    bool CopyVoucherRange();
    void CopyOneVoucher(int toYear, int toMonth, int newNumber, int sourceNumber);
    void CopyVoucherLine(int toYear, int toMonth, int newNumber, int64_t auxId, int64_t counterId);
    int64_t MapAuxSubjectId(int64_t sourceId) const;

private:
    const VoucherCopyRequest& req_;
    const VoucherCopyProgress& progress_;
    db::Database source_, target_;
    int fromYear_ = 0, fromMonth_ = 0, first_ = 0, last_ = 0, toYear_ = 0, toMonth_ = 0;
    int copied_ = 0;
    // The source lines of the range, by number then line order.
    std::shared_ptr<db::RecordSet> lines_;
    std::map<int64_t, std::vector<int>> linesOfNumber_;  // number -> record numbers
    int current_ = 0;                                    // the record CopyVoucherLine copies
    std::vector<std::string> sharedColumns_;             // copied by name
    std::string insertSql_;
    std::map<int64_t, SubjectKey> sourceSubjects_;  // id -> category and name
    std::map<SubjectKey, int64_t> targetSubjects_;  // first id of each category and name

    // For these kinds the source is a database of its own, so account checks and subject
    // translation are needed. Other kinds read from the target itself.
    bool foreign() const { return req_.kind == 1 || req_.kind == 2; }
    // The order must match the four placeholders of kRange: year, month, first number, last
    // number.
    db::Params range() const { return {fromYear_, fromMonth_, first_, last_}; }
    void stage() const {
        if (progress_.stageDone) progress_.stageDone();
    }
    void readTargetSubjects();
    void prepareLineCopy();
};

const char* const kRange = "(year = ?) and (month = ?) and (pzh >= ?) and (pzh <= ?)";

bool VoucherCopyRun::CheckCopyAccounts() {
    // Only accounts with mj other than 0 can receive lines. emplace keeps the first entry, so for
    // a code that occurs twice the lowest id decides the attribute.
    std::unordered_map<std::string, int64_t> leaves;  // dm -> sx
    auto accounts = target_.query("select id,dm,mj,sx from kjkmGL where mj<>0 order by id");
    for (accounts->First(); !accounts->Eof(); accounts->Next())
        leaves.emplace(accounts->AsString("dm"), intOf((*accounts)["sx"]));
    // Code and attribute are read as pairs. An account whose lines carry two different attributes
    // gives two rows, and at least one of them fails the comparison below.
    auto uses = source_.query(
        std::string("select distinct kjdm,kjsx from pzGL where ") + kRange + " order by kjdm,kjsx",
        range());
    if (progress_.itemsBegin) progress_.itemsBegin(uses->RecordCount());
    for (uses->First(); !uses->Eof(); uses->Next()) {
        if (progress_.itemDone) progress_.itemDone();
        const std::string kjdm = uses->AsString("kjdm");
        const int64_t kjsx = intOf((*uses)["kjsx"]);
        auto it = leaves.find(kjdm);
        if (it == leaves.end()) {
            ShowMsg("要复制的凭证里面会计科目代码：" + kjdm + kCR + "在目标账套里面不存在该科目！" +
                    kCR + "请先在【" + req_.targetName + "】里面补充该科目后再复制。");
            return false;
        }
        // The attribute travels with each copied line, so a line stored under another attribute
        // than the target's account has would contradict that account.
        if (it->second != kjsx) {
            ShowMsg("要复制的凭证里面会计科目代码：" + kjdm + " 的属性为：" +
                    AttributeName(int(kjsx), false) + kCR + "但在【" + req_.targetName +
                    "】里属性为：" + AttributeName(int(it->second), false) + kCR +
                    "两者不一样，无法复制！");
            return false;
        }
    }
    return true;
}

void VoucherCopyRun::readTargetSubjects() {
    // Reading in id order with emplace gives each category and name its lowest id.
    // CopyVoucherRange calls this again after subjects were added, so the fresh rows are in the
    // map too.
    targetSubjects_.clear();
    auto subjects = target_.query("select id,bh,mc,sx from fzkmGL order by id");
    for (subjects->First(); !subjects->Eof(); subjects->Next())
        targetSubjects_.emplace(SubjectKey{intOf((*subjects)["bh"]), subjects->AsString("mc")},
                                intOf((*subjects)["id"]));
}

void VoucherCopyRun::CollectCopyAuxSubjects() {
    auto used = source_.query(
        std::string("SELECT a.id, a.bh, a.mc, a.sx FROM fzkmGL AS a, (SELECT DISTINCT [fzdm1] "
                    "FROM pzGL WHERE ") +
            kRange + " and (fzdm1<>0) ) AS b WHERE a.id=b.fzdm1 ORDER BY a.id",
        range());
    // When no line of the range uses a subject in fzdm1, the target's subjects need not be read
    // here.
    if (used->RecordCount() == 0) return;
    readTargetSubjects();
    for (used->First(); !used->Eof(); used->Next()) {
        const SubjectKey key{intOf((*used)["bh"]), used->AsString("mc")};
        // A subject already in the target is used as it is; its other columns are not compared or
        // changed.
        if (targetSubjects_.count(key)) continue;
        target_.exec("insert into fzkmGL (bh, sx, mc, py, wb) values (?, ?, ?, ?, ?)",
                     {key.bh, (*used)["sx"], key.mc, PinyinInitialsOf(key.mc, 1, 40),
                      WubiInitialsOf(key.mc, 1, 40)});
        // Recording the new id at once means that two source subjects with the same category and
        // name create only one in the target.
        targetSubjects_.emplace(key, target_.lastInsertId());
    }
}

// Goes from the source id to its category and name, and from there to the target's id. If source
// id 7 is category 2 with name A, and the target has that pair under id 31, the result is 31. An
// id of 0 or less, or one without a match, gives 0.
int64_t VoucherCopyRun::MapAuxSubjectId(int64_t sourceId) const {
    if (sourceId <= 0) return 0;
    auto s = sourceSubjects_.find(sourceId);
    if (s == sourceSubjects_.end()) return 0;
    auto t = targetSubjects_.find(s->second);
    return t == targetSubjects_.end() ? 0 : t->second;
}

void VoucherCopyRun::prepareLineCopy() {
    // These columns are not copied by name: the target assigns id itself, and the other six are
    // appended with values worked out for each line.
    static const std::set<std::string> own = {"id",    "year",  "month", "pzh",
                                              "fzdm1", "fzdm2", "day"};
    const std::vector<std::string> targetColumns = target_.columnNames("pzGL");
    sharedColumns_.clear();
    std::string columns, marks;
    for (const std::string& name : lines_->FieldNames()) {
        const std::string lower = gbk::asciiLower(name);
        if (own.count(lower)) continue;
        // Column names are compared without case, and a source column that the target's table
        // lacks is left out of the copy.
        auto t = std::find_if(targetColumns.begin(), targetColumns.end(),
                              [&](const std::string& c) { return gbk::asciiLower(c) == lower; });
        if (t == targetColumns.end()) continue;
        // The source's spelling is kept for reading the value, while the statement uses the
        // target's spelling. Both lists grow in step, so value and placeholder stay in the same
        // order.
        sharedColumns_.push_back(name);
        columns += db::quoteName(*t) + ", ";
        marks += "?, ";
    }
    // The six fixed columns come last, in exactly the order in which CopyVoucherLine appends their
    // values.
    insertSql_ = "insert into pzGL (" + columns +
                 "[year], [month], [pzh], [day], [fzdm1], [fzdm2]) values (" + marks +
                 "?, ?, ?, ?, ?, ?)";
}

bool VoucherCopyRun::CopyVoucherRange() {
    auto numbers = source_.query(
        std::string("select distinct pzh from pzGL where ") + kRange + " order by pzh", range());
    std::set<int64_t> taken;
    auto month = target_.query("select distinct pzh from pzGL where (year = ?) and (month = ?)",
                               {toYear_, toMonth_});
    for (month->First(); !month->Eof(); month->Next()) taken.insert(intOf((*month)["pzh"]));
    copied_ = 0;
    std::vector<int64_t> sourceNumbers;
    for (numbers->First(); !numbers->Eof(); numbers->Next())
        sourceNumbers.push_back(intOf((*numbers)["pzh"]));
    // Under this policy a single taken number refuses the whole range, so all numbers are tested
    // before any voucher is written. Subjects added earlier in the batch go with the caller's
    // rollback.
    if (req_.policy == CopyPolicy::CopyNothing)
        for (int64_t n : sourceNumbers)
            if (taken.count(n)) {
                ShowMsg("存在重号的凭证：" + std::to_string(n) + "，全部凭证都没有被复制");
                return false;
            }

    lines_ = source_.query(
        std::string("select * from pzGL where ") + kRange + " order by pzh,XhInPzh,id", range());
    linesOfNumber_.clear();
    const int pzh = lines_->FieldIndex("pzh");
    // Only record numbers are stored; CopyOneVoucher later moves lines_ to each of them. The
    // query's order keeps the lines of a voucher in sequence.
    for (lines_->First(); !lines_->Eof(); lines_->Next())
        linesOfNumber_[lines_->Fields(pzh).AsInteger()].push_back(lines_->RecNo());
    if (foreign()) {
        sourceSubjects_.clear();
        auto subjects = source_.query("select id,bh,mc from fzkmGL");
        for (subjects->First(); !subjects->Eof(); subjects->Next())
            sourceSubjects_.emplace(intOf((*subjects)["id"]),
                                    SubjectKey{intOf((*subjects)["bh"]), subjects->AsString("mc")});
        // CollectCopyAuxSubjects may have returned early without filling the map, so it is read
        // here in any case.
        readTargetSubjects();
    }
    const bool moving = req_.kind == 3 && req_.moveOld;
    // Moving changes the stored rows in place and needs no insert statement.
    if (!moving) prepareLineCopy();

    // Every voucher's number is settled before any is written: one that would leave the
    // numbers a voucher can carry refuses the whole run.
    int64_t highest = taken.empty() ? 0 : *taken.rbegin();
    std::vector<std::pair<int64_t, int64_t>> plan;  // (source number, number given)
    for (int64_t n : sourceNumbers) {
        int64_t given = n;
        // With 1, 2 and 5 taken and source numbers 2, 3 and 5, voucher 2 becomes 6, voucher 3
        // keeps its number and voucher 5 becomes 7.
        if (taken.count(n)) {
            if (req_.policy == CopyPolicy::SkipTaken) continue;
            do given = ++highest;
            while (taken.count(given));
        }
        // Tests kept numbers as well as newly given ones.
        if (!VoucherNumberFits(given)) {
            ShowMsg(std::string(kVoucherNumberRange) + kCR + kCR + "源凭证 " + std::to_string(n) +
                    " 号在目标 " + req_.toYear + "年" + req_.toMonth + "月将编为 " +
                    std::to_string(given) + " 号，全部凭证都没有被复制");
            return false;
        }
        // A number given here counts as taken for the vouchers after it. With 2 and 5 taken and
        // sources 2 and 6, voucher 2 gets 6, so voucher 6 has to become 7.
        taken.insert(given);
        plan.emplace_back(n, given);
    }
    // The total counts every source number, including the skipped ones, so the progress reaches
    // its end even when vouchers are left out.
    if (progress_.itemsBegin) progress_.itemsBegin(int(sourceNumbers.size()));
    size_t next = 0;
    for (int64_t n : sourceNumbers) {
        if (progress_.itemDone) progress_.itemDone();
        // plan follows the order of sourceNumbers with the skipped ones missing, so one index is
        // enough. It moves on only after its own voucher was written.
        if (next == plan.size() || plan[next].first != n) continue;  // skipped as taken
        CopyOneVoucher(toYear_, toMonth_, int(plan[next].second), int(n));
        ++next;
    }
    return true;
}

void VoucherCopyRun::CopyOneVoucher(int toYear, int toMonth, int newNumber, int sourceNumber) {
    const std::vector<int>& records = linesOfNumber_[sourceNumber];
    // A day beyond the target month's end is lowered to its last day: 31 becomes 30 in April. A
    // day that is null stays null.
    const int days = DaysInMonth(toYear, toMonth);
    if (req_.kind == 3 && req_.moveOld) {
        for (int record : records) {
            lines_->SetRecNo(record);
            const db::Value day = (*lines_)["day"];
            // Only the period, number and day change, and the row is found by its id, so the line
            // keeps its id, its subjects and all other values.
            target_.exec(
                "update pzGL set [year] = ?, [month] = ?, [pzh] = ?, [day] = ? where id = ?",
                {toYear, toMonth, newNumber,
                 day.isNull() ? day : db::Value(std::min<int64_t>(day.asInteger(), days)),
                 (*lines_)["id"]});
        }
    } else {
        for (int record : records) {
            lines_->SetRecNo(record);
            // CopyVoucherLine does not receive the record as an argument but goes to the one named
            // here, so this must be set before each call.
            current_ = record;
            const int64_t aux = intOf((*lines_)["fzdm1"]);
            const int64_t counter = intOf((*lines_)["fzdm2"]);
            // Translated ids are needed only when the source is another database; within one set
            // the stored ids already fit.
            if (foreign())
                CopyVoucherLine(toYear, toMonth, newNumber, MapAuxSubjectId(aux),
                                MapAuxSubjectId(counter));
            else
                CopyVoucherLine(toYear, toMonth, newNumber, aux, counter);
        }
    }
    // Counts vouchers, not lines, and moved ones too.
    ++copied_;
}

void VoucherCopyRun::CopyVoucherLine(int toYear, int toMonth, int newNumber, int64_t auxId,
                                     int64_t counterId) {
    lines_->SetRecNo(current_);
    db::Params values;
    values.reserve(sharedColumns_.size() + 6);
    for (const std::string& column : sharedColumns_) values.push_back((*lines_)[column]);
    const int days = DaysInMonth(toYear, toMonth);
    // A source table without a day column gives a null day instead of a failed lookup.
    const db::Value day = lines_->FieldIndex("day") >= 0 ? (*lines_)["day"] : db::Value();
    values.insert(values.end(),
                  {toYear, toMonth, newNumber,
                   day.isNull() ? day : db::Value(std::min<int64_t>(day.asInteger(), days)), auxId,
                   counterId});
    target_.exec(insertSql_, values);
}

std::optional<int> fieldNumber(const std::string& text) {
    // The limits make the conversion to int below exact. Text that is no whole number and a number
    // beyond them both give no value.
    const auto v = WholeNumber(text);
    if (!v || *v < -2147483647 || *v > 2147483647) return std::nullopt;
    return int(*v);
}

// Every refusal shows its message and returns the outcome before done is set. The order of the
// checks matters: the ones on the request alone come before any database is opened.
VoucherCopyOutcome VoucherCopyRun::Run() {
    VoucherCopyOutcome outcome;
    // 1. A source.
    if (gbk::trim(req_.sourceDbName).empty()) {
        ShowMsg("请选择一个正确的源账套！");
        return outcome;
    }
    stage();
    // 2. The fields.
    const std::optional<int> fields[6] = {
        fieldNumber(req_.fromYear),   fieldNumber(req_.fromMonth), fieldNumber(req_.firstNumber),
        fieldNumber(req_.lastNumber), fieldNumber(req_.toYear),    fieldNumber(req_.toMonth)};
    // The fields as their own checks accept them: a value that got past a check (pasted, or
    // 确定 reached by its key while the check's message was shown) would put the vouchers in
    // a year such as 20245 or a month without days, where no book shows them.
    const auto yearOk = [](const std::string& text, const std::optional<int>& y) {
        // The length test needs the text, as the parsed number alone would let 999 or 20245
        // through.
        return y && gbk::trim(text).size() == 4;
    };
    const auto monthOk = [](const std::optional<int>& m) { return m && *m >= 1 && *m <= 12; };
    const auto numberOk = [](const std::optional<int>& n) { return n && *n >= 1; };
    // First and last are not compared with each other. A range such as 9 to 3 matches no line and
    // ends at the message that there is nothing to copy.
    if (!yearOk(req_.fromYear, fields[0]) || !monthOk(fields[1]) || !numberOk(fields[2]) ||
        !numberOk(fields[3]) || !yearOk(req_.toYear, fields[4]) || !monthOk(fields[5])) {
        ShowMsg("请输入正确的年、月、凭证号！");
        return outcome;
    }
    fromYear_ = *fields[0];
    fromMonth_ = *fields[1];
    first_ = *fields[2];
    last_ = *fields[3];
    toYear_ = *fields[4];
    toMonth_ = *fields[5];
    stage();
    // 3. Not before the target's start.
    if (ComparePeriods(req_.targetBeginYear, req_.targetBeginMonth, toYear_, toMonth_, false) < 0) {
        ShowMsg("目标年月：" + req_.toYear + "." + req_.toMonth + kCR + kCR + "不能早于【" +
                req_.targetName + "】启用年月：" + std::to_string(req_.targetBeginYear) + "." +
                std::to_string(req_.targetBeginMonth));
        return outcome;
    }
    stage();
    // 4. One coding rule.
    if (foreign() && gbk::trim(req_.sourceKjgs) != gbk::trim(req_.targetKjgs)) {
        // Codes built by different rules cannot be matched one to one. A run within one set skips
        // this test, as both sides share the rule.
        ShowMsg(std::string("双方的会计科目编码规则不相同，无法复制！") + kCR + kCR +
                "源　账套的会计科目编码规则：" + req_.sourceKjgs + kCR +
                "目标账套的会计科目编码规则：" + req_.targetKjgs);
        return outcome;
    }
    stage();

    target_ = EntryDatabase(req_.targetDbName);
    PrivateFolder folder;
    // Names the database that the outer catch blames. It follows the work: the source while that
    // is opened and read, the target once writing begins.
    std::string failedIn = target_.path();
    try {
        if (req_.kind == 1) {
            // The other installation's file is read only through a private copy.
            failedIn = req_.sourceDbName;
            const std::string copy = folder.path() + "source.mdb";
            try {
                // Thrown to the handler just below, so a missing folder ends in the same message
                // as an unusable file, while the log keeps the actual cause.
                if (folder.path().empty()) throw db::Error("no private folder for the copy");
                db::Database::copyUntrusted(req_.sourceDbName, copy);
                source_ = db::Database(copy);
                // Both tables are read further on, so their absence is found here, before the
                // target is touched.
                if (!source_.tableExists("pzGL") || !source_.tableExists("fzkmGL"))
                    throw db::Error("the database lacks pzGL or fzkmGL");
            } catch (const std::exception& e) {
                LogPassedOver(lcFiles(), std::string("voucher copy source: ") + e.what());
                ShowMsg(kWrongData);
                return outcome;
            }
        } else if (req_.kind == 2) {
            source_ = EntryDatabase(req_.sourceDbName);
        } else {
            source_ = target_;
        }
        failedIn = source_.path();
        // 6. Anything to copy.
        if (source_.query(std::string("select top 1 pzh from pzGL where ") + kRange, range())
                ->RecordCount() == 0) {
            ShowMsg("没有可复制的凭证！");
            return outcome;
        }
        stage();
        // 7. The accounts.
        if (foreign() && !CheckCopyAccounts()) return outcome;
        stage();

        failedIn = target_.path();
        // Subjects and vouchers share this batch, so a run refused over its numbers also takes
        // back the subjects added for it. The account check stays outside, as it only reads.
        db::BatchScope batch(target_);
        // 8. The subjects the target lacks.
        if (foreign()) CollectCopyAuxSubjects();
        stage();
        // 9. The vouchers.
        const bool copiedAll = CopyVoucherRange();
        stage();
        if (copiedAll)
            batch.commit();
        else
            batch.rollback();
        if (!copiedAll) copied_ = 0;
    } catch (const std::exception& e) {
        ShowDbError(e, failedIn);
        return outcome;
    }
    // 10. Done.
    stage();
    outcome.done = true;
    outcome.copied = copied_;
    ShowMsg("复制完毕！共复制【" + std::to_string(copied_) + "】份凭证。");
    return outcome;
}

}  // namespace

// Turns the result of the general search into this command's own terms: whatever is neither this
// installation nor a folder without the system counts as found.
CopyFolder LocateCopySource(const std::string& chosen, OtherInstallation& found) {
    switch (LocateOtherInstallation(chosen, found)) {
        case OtherFolder::ThisInstallation:
            return CopyFolder::ThisInstallation;
        case OtherFolder::NoSystem:
            return CopyFolder::NoSystem;
        default:
            return CopyFolder::Found;
    }
}

bool ReadCopySourceSets(const OtherInstallation& other, std::vector<CopySourceSet>& sets) {
    sets.clear();
    std::vector<OtherAccountSet> rows;
    if (!ReadOtherAccountSets(other, rows)) return false;
    for (const OtherAccountSet& row : rows) {
        CopySourceSet set;
        // Column names are matched without case, and a column missing from the other
        // installation's table leaves its field empty.
        for (const auto& [column, value] : row.columns) {
            if (gbk::equalNoCase(column, "mc")) set.mc = value.asString();
            if (gbk::equalNoCase(column, "dbname")) set.dbname = value.asString();
            if (gbk::equalNoCase(column, "kjgs")) set.kjgs = value.asString();
        }
        sets.push_back(std::move(set));
    }
    return true;
}

// Gives the full path of a set's database file, or an empty string when there is none to use. The
// name must be a plain file name: "..", or one with a slash or backslash, gives an empty result
// before the folder is searched.
std::string CopySourceDatabase(const OtherInstallation& other, const std::string& dbName) {
    const std::string name = gbk::trim(dbName);
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
        return {};
    const std::string found = FindInFolderNoCase(WithSlash(other.dataDir), name);
    std::error_code ec;
    if (found.empty() || !fs::is_regular_file(fs::path(found), ec)) return {};
    // Links are resolved for this test, so an entry of the data folder that leads to a file
    // elsewhere is refused as well.
    if (!insideFolder(found, other.dataDir)) return {};
    return found;
}

VoucherCopyOutcome RunVoucherCopy(const VoucherCopyRequest& request,
                                  const VoucherCopyProgress& progress) {
    // A new object for each call, so no maps, counts or open databases carry over from one run to
    // the next.
    VoucherCopyRun run(request, progress);
    return run.Run();
}
