#include "vouchers/VoucherLineTable.h"

#include "core/MyPubStatus.h"
#include "platform/text/Gbk.h"
#include "vouchers/VoucherGridLine.h"

std::string CutSummary(std::string_view summary) {
    const std::string cut = gbk::byteSlice(gbk::trimView(summary), 0, 80);
    // Single-byte text keeps 80 bytes, which the column of 40 characters cannot hold.
    std::string out;
    size_t pos = 0;
    for (int chars = 0; pos < cut.size() && chars < 40; ++chars) {
        const gbk::Char c = gbk::next(cut, pos);
        out.append(c.utf8);
    }
    return out;
}

bool StampsSigners(const EntryContext& ctx, bool appended) {
    if (appended || ctx.EntryMode == VoucherEntryMode::Adding) return true;
    return !(ctx.ModiZDOK == 1 && ctx.signerChoice == SignerChoice::Batch);
}

void WriteVoucherLine(EntryContext& ctx, db::RecordSet& query, int row, bool appended) {
    const IStringGrid& g = ctx.grid;
    auto header = [&](HeaderField f) { return db::Value(ctx.Head(f)); };
    auto cell = [&](int col) { return db::Value(g.cell(col, row)); };
    query.FieldByName("year") = header(HeaderField::Year);
    query.FieldByName("month") = header(HeaderField::Month);
    query.FieldByName("day") = header(HeaderField::Day);
    query.FieldByName("pzh") = header(HeaderField::Number);
    query.FieldByName("XhinPzh") = row;
    query.FieldByName("fjs") = header(HeaderField::Attachments);
    query.FieldByName("zy") = CutSummary(g.cell(vcol::Summary, row));
    query.FieldByName("jfJE") = cell(vcol::Debit);
    query.FieldByName("dfJE") = cell(vcol::Credit);
    query.FieldByName("kjdm") = cell(vcol::AccountCode);
    query.FieldByName("kjsx") = cell(vcol::AccountAttr);
    query.FieldByName("fzdm1") = cell(vcol::AuxId);
    query.FieldByName("fzsx") = cell(vcol::AuxAttr);
    query.FieldByName("fzdm2") = cell(vcol::CounterId);
    query.FieldByName("qtxx1") = cell(vcol::BillType);
    query.FieldByName("qtxx2") = cell(vcol::BillNo);
    query.FieldByName("jfsl") = cell(vcol::DebitQty);
    query.FieldByName("jfdj") = cell(vcol::DebitPrice);
    query.FieldByName("dfsl") = cell(vcol::CreditQty);
    query.FieldByName("dfdj") = cell(vcol::CreditPrice);
    query.FieldByName("bz") = cell(vcol::Mark);
    if (StampsSigners(ctx, appended)) {
        query.FieldByName("zdRen") = OperatorName;
        query.FieldByName("shRen") = ctx.set.auditor;
        query.FieldByName("jzRen") = ctx.set.bookkeeper;
        query.FieldByName("zgRen") = ctx.set.supervisor;
    }
}
