/*
 * Serves a generator run with account lookups and with writing, removing and totalling voucher
 * lines in pzGL. FindAccount and SubjectAttribute answer from tables read at first use.
 * AppendAutoVoucherLine stores a line and then tells the formula engine. RemoveAutoVoucher and
 * AutoVoucherTotals find a voucher by the automatic mark, the run's Year and Month and its number,
 * so the Year and Month passed to AppendAutoVoucherLine have to be those of the run.
 */
#include "monthend/autovouchers/AutoVoucherRun.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/MyVer.h"
#include "core/VoucherNumbers.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Number.h"
#include "reports/FormulaEngine.h"

void AutoVoucherRun::Log(const std::string& line) const {
    if (Out) Out->LogLine(line);
}

void AutoVoucherRun::Step() const {
    if (Out) Out->InnerStep();
}

const AutoVoucherRun::Account* AutoVoucherRun::FindAccount(const std::string& code) {
    // The first call reads the whole chart and later ones use that copy, so changes to kjkmGL
    // during the run go unnoticed. For a code stored twice the row with the lowest ID counts,
    // because emplace keeps the first. The returned pointer is valid only as long as the run keeps
    // its map.
    if (!chart_) {
        chart_.emplace();
        auto rs = Set.query("select dm, sx, mj, mc from kjkmGL order by ID");
        for (rs->First(); !rs->Eof(); rs->Next())
            chart_->emplace(rs->AsString("dm"),
                            Account{int(rs->FieldByName("sx").AsInteger()),
                                    rs->FieldByName("mj").AsBoolean(), rs->AsString("mc")});
    }
    auto it = chart_->find(code);
    return it == chart_->end() ? nullptr : &it->second;
}

int AutoVoucherRun::SubjectAttribute(int64_t id) {
    if (!subjects_) {
        subjects_.emplace();
        auto rs = Set.query("select id, sx from fzkmGL");
        for (rs->First(); !rs->Eof(); rs->Next())
            subjects_->emplace(rs->FieldByName("id").AsInteger(),
                               int(rs->FieldByName("sx").AsInteger()));
    }
    auto it = subjects_->find(id);
    return it == subjects_->end() ? 0 : it->second;
}

void AppendAutoVoucherLine(AutoVoucherRun& Window, int Year, int Month, int Day, int Pzh,
                           int XhInPzh, int Fjs, int64_t Fzdm1, int Fzsx, int Kjsx,
                           const std::string& Kjdm, const std::string& Zy, double Jfsl, double Jfdj,
                           double Jfje, double Dfsl, double Dfdj, double Dfje, int BzFlag) {
    // The month's numbers are used up: the line is not written, and the month is refused.
    if (!VoucherNumberFits(Pzh))
        throw VoucherNumbersFull(std::to_string(Year) + "年" + std::to_string(Month) +
                                 "月的凭证号已经用到 " + std::to_string(kLastVoucherNumber) +
                                 "，自动凭证 [" + Zy + "] 无法再编号。");
    // Rounded once here so that the stored row and the engine get the same figures: an amount of
    // 12.3456 counts as 12.35 in both.
    const double jfsl = VerRoundTo(Jfsl, 4), jfdj = VerRoundTo(Jfdj, 4), jfje = VerRoundTo(Jfje, 2);
    const double dfsl = VerRoundTo(Dfsl, 4), dfdj = VerRoundTo(Dfdj, 4), dfje = VerRoundTo(Dfje, 2);
    // IsAuto is the literal 1, so the bound values start at zdRen and have to follow the column
    // order from there.
    Window.Set.exec(
        "insert into pzGL (IsAuto, zdRen, shRen, jzRen, zgRen, year, month, day, pzh, XhInPzh, "
        "fjs, zy, kjdm, fzdm1, kjsx, fzsx, jfsl, jfdj, jfje, dfsl, dfdj, dfje, bz) "
        "values (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {Window.Maker,
         Window.Auditor,
         Window.Bookkeeper,
         Window.Supervisor,
         Year,
         Month,
         Day,
         Pzh,
         XhInPzh,
         Fjs,
         FirstChars(Zy, 40),
         Kjdm,
         Fzdm1,
         Kjsx,
         Fzsx,
         jfsl,
         jfdj,
         jfje,
         dfsl,
         dfdj,
         dfje,
         BzFlag == 1 ? db::Value("1") : db::Value()});
    // Comes after the insert, so that a line the database refused is not counted by the engine.
    if (Window.Engine)
        Window.Engine->FoldVoucherLine({.year = Year,
                                        .month = Month,
                                        .pzh = Pzh,
                                        .kjdm = Kjdm,
                                        .fzdm1 = Fzdm1,
                                        .kjsx = Kjsx,
                                        .jfje = jfje,
                                        .dfje = dfje,
                                        .jfsl = jfsl,
                                        .dfsl = dfsl});
}

const char* const FormulaDataUnreadableText =
    "本月的公式数据（会计科目、辅助科目、余额和凭证）无法读取，数据库的信息见前面的提示框";

void RemoveAutoVoucher(AutoVoucherRun& Window, int Pzh, int LastPzh) {
    // The automatic mark spares lines the user entered under the same number. With Pzh 12 and
    // LastPzh 15, the automatic vouchers 13 to 15 then become 12 to 14.
    Window.Set.exec("delete from pzGL where IsAuto <> 0 and year = ? and month = ? and pzh = ?",
                    {Window.Year, Window.Month, Pzh});
    // The later vouchers of the run move down only into a number the delete left empty: a
    // voucher of the user's there would take their lines.
    if (LastPzh > Pzh)
        Window.Set.exec(
            "update pzGL set pzh = pzh - 1 "
            "where IsAuto <> 0 and year = ? and month = ? and pzh > ? and pzh <= ? "
            "and not exists (select 1 from pzGL where year = ? and month = ? and pzh = ?)",
            {Window.Year, Window.Month, Pzh, LastPzh, Window.Year, Window.Month, Pzh});
    // The engine has folded in the lines just deleted, under the old numbers, so it has to read
    // the month again.
    if (Window.Engine && !Window.Engine->Refresh())
        throw std::runtime_error(FormulaDataUnreadableText);
}

std::pair<double, double> AutoVoucherTotals(AutoVoucherRun& Window, int Pzh) {
    auto rs = Window.Set.query(
        "select sum(jfJE) as j, sum(dfJE) as d from pzGL "
        "where IsAuto <> 0 and year = ? and month = ? and pzh = ?",
        {Window.Year, Window.Month, Pzh});
    // Rounding removes binary residue from the sums, so that 0.30000000000000004 and 0.3 compare
    // as equal totals.
    return {num::roundHalfAway(rs->FieldByName("j").AsFloat(), 2),
            num::roundHalfAway(rs->FieldByName("d").AsFloat(), 2)};
}

std::string FirstChars(const std::string& text, size_t count) {
    size_t at = 0;
    for (size_t chars = 0; at < text.size() && chars < count; ++chars) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        // The lead byte of a UTF-8 character tells its length, so no character is split: the first
        // 3 characters of "12月末" take 1 + 1 + 3 = 5 bytes.
        at += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    // A text that breaks off inside a character can carry the position past its end, hence the
    // limit.
    return text.substr(0, std::min(at, text.size()));
}
