#include "vouchers/VoucherGridTyping.h"

#include "core/IniKeys.h"
#include "core/MyCheckInput.h"
#include "core/MyIniFile.h"
#include "core/MyStrGrdUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "vouchers/VoucherGridKeys.h"
#include "vouchers/VoucherGridLine.h"

const char* const kRowMovedNote =
    "●全部拖动排序后，须再点击【修改本笔】及【保存】按钮才能生效！\r"
    "\r"
    "●或者采用另一种方法：\r"
    "　先点击【修改本笔】、再全部拖动排序后、最后再点击【保存】，\r"
    "　采用本方法就不会每次拖动都进行提示。\r"
    "\r"
    "●注：\r"
    "　上述方法仅对 [原始排序] 有效，而对 [先借后贷排序] 无效，详见：\r"
    "　[其他功能]－[运行参数设置] 之凭证排序部分。";

namespace {

bool isLine(const EntryContext& ctx, int row) { return row >= 1 && row <= ctx.LineCount(); }

// The line keeps quantities, or amounts in a foreign currency.
bool extraNumbers(const IStringGrid& g, int row) {
    const std::string attr = TrimmedCell(g, vcol::AccountAttr, row);
    return attr == "4" || attr == "14" || TrimmedCell(g, vcol::AuxAttr, row) == "1";
}

constexpr const char* kOnce = "-------- 本提示只出现这一次 --------";

std::string joinLines(std::initializer_list<const char*> lines) {
    std::string out;
    bool first = true;
    for (const char* l : lines) {
        if (!first) out += '\n';
        out += l;
        first = false;
    }
    return out;
}

}  // namespace

void TakeLineSnapshot(EntryContext& ctx, int row) {
    const int r = row <= 0 ? 1 : row;
    ctx.snapshot.row = r;
    ctx.snapshot.summary = ctx.grid.cell(vcol::Summary, r);
    ctx.snapshot.debit = ctx.grid.cell(vcol::Debit, r);
    ctx.snapshot.credit = ctx.grid.cell(vcol::Credit, r);
}

void GridKeyPress(EntryContext& ctx, int col, int row, char32_t& key, const std::string& text,
                  int selStart, int selLength) {
    if (!ctx.Editing() || key == 0) return;
    if (!ctx.set.IsOpen()) {
        key = 0;
        ShowMsg("请选择账套");
        return;
    }
    if (!isLine(ctx, row)) return;
    if (key != 13) MarkLineChanged(ctx, row);
    IStringGrid& g = ctx.grid;
    switch (col) {
        case vcol::AuxName:
            // The name comes from the picker only.
            if (key != 8) key = 0;
            return;
        case vcol::Debit:
        case vcol::Credit:
            if (key >= U'1' && key <= U'9') {
                const int otherSide[2][3] = {{vcol::Credit, vcol::CreditQty, vcol::CreditPrice},
                                             {vcol::Debit, vcol::DebitQty, vcol::DebitPrice}};
                for (int c : otherSide[col == vcol::Debit ? 0 : 1])
                    g.setCell(c, row, std::string());
            }
            FilterNumericKey(text, selStart, selLength, key, NumericMode::Decimal, 2);
            return;
        default:
            return;
    }
}

void GridEditText(EntryContext& ctx, int col, int row, const std::string& text) {
    if (row < 1) return;
    if (col == vcol::Debit || col == vcol::Credit) ShowVoucherTotals(ctx);
    if (ctx.EntryMode != VoucherEntryMode::Modifying || ctx.GridFilling || col < 1) return;
    if (ctx.snapshot.row <= 0) ctx.snapshot.row = 1;
    if (row != ctx.snapshot.row) return;
    const bool changed =
        ((col == vcol::Summary || col == vcol::AccountName) && text != ctx.snapshot.summary) ||
        (col == vcol::Debit && text != ctx.snapshot.debit) ||
        (col == vcol::Credit && text != ctx.snapshot.credit);
    if (changed) MarkLineChanged(ctx, row);
}

LineShade ShadeOf(const IStringGrid& g, int row) {
    if (row < 1 || row >= g.rowCount()) return LineShade::Plain;
    const std::string category = TrimmedCell(g, vcol::Category, row);
    if (category.size() != 2 || category[0] != '1') return LineShade::Plain;
    return TrimmedCell(g, vcol::Mark, row) == "ys_auto" ? LineShade::GeneratedBudget
                                                        : LineShade::TypedBudget;
}

CellLook LookOf(const IStringGrid& g, int col, int row) {
    CellLook look;
    look.text = TrimmedCell(g, col, row);
    if (row == 0 || col == 0) {
        look.align = CellLook::Centre;
        return look;
    }
    if (col == vcol::Debit || col == vcol::Credit) {
        look.align = CellLook::Right;
        // A text that is no number yet (a lone "-" while typing) is drawn as typed.
        if (!look.text.empty())
            if (auto v = num::parse(look.text)) look.text = num::formatN(*v, 2, 12);
        look.text = Trimmed(look.text);
        return look;
    }
    look.wrap = col <= vcol::AuxName && gbk::byteLength(look.text) > 32;
    return look;
}

void GridRowMoved(EntryContext& ctx) {
    for (int r = 1; r <= ctx.LineCount(); ++r) ctx.grid.setCell(vcol::Changed, r, "*");
    RenumberLines(ctx.grid);
    if (ctx.EntryMode == VoucherEntryMode::Browsing) ShowMsg(kRowMovedNote);
}

std::optional<FirstUseHint> DueFirstUseHint(const EntryContext& ctx, int col, int row) {
    using namespace ini;
    if (ctx.view->DemoActive() || !isLine(ctx, row)) return std::nullopt;
    const IStringGrid& g = ctx.grid;
    const bool hasAttribute = TrimmedCell(g, vcol::AccountAttr, row) > std::string("0");
    const bool extra = extraNumbers(g, row);
    FirstUseHint h;
    h.section = first::Section;
    h.value = "1";
    if (ctx.EntryMode == VoucherEntryMode::Adding) {
        if (col == vcol::Summary) {
            if (ctx.settings.imeChnSet) return std::nullopt;
            h.section = runparams::Section;
            h.key = runparams::ImeChn;
            h.value = "0";
            h.message = joinLines({"如果需要在摘要处自动出现一种固定的输入法，", "",
                                   "可从软件的主界面进入【其他功能－－运行参数设置】，", "",
                                   "在那里可以选定一种输入法", "", kOnce});
            return h;
        }
        if (col == vcol::AccountName) {
            h.key = first::PzAddKj;
            h.message =
                joinLines({"输入会计科目的方法：", "", "当光标处于 [会计科目] 列时，", "",
                           "按回车键、或　按F5键　就会弹出【会计科目选择】窗口来选择", "", kOnce});
        } else if (col == vcol::AuxName && hasAttribute) {
            h.key = first::PzAddFz;
            h.message =
                joinLines({"输入辅助科目的方法：", "", "当光标处于 [辅助科目] 列时，", "",
                           "按回车键、或　按F5键　就会弹出【辅助科目选择】窗口来选择", "", kOnce});
        } else if (col == vcol::Debit && extra) {
            h.key = first::PzAddJe;
            h.message = joinLines({"输入【数量、单价】[或外币、汇率]的方法：", "",
                                   "当光标处于 [借方]或[贷方] 列时，", "",
                                   "按F5键，或　先输入金额再回车，就会弹出输入窗口", "", kOnce});
        } else if (col == vcol::Credit && !extra) {
            h.key = first::PzUseCalc;
            h.message = joinLines({"在借贷方处，按等号键 = 可以调出计算器", "", kOnce});
        }
    } else if (ctx.EntryMode == VoucherEntryMode::Modifying) {
        if (col == vcol::Summary) {
            h.key = first::PzModiZy;
            h.message = joinLines({"如果要保存常用的 [摘要]，", "",
                                   "可以点击下方的【其他快捷－－保存当前行摘要】，", "",
                                   "以后就可以在 [摘要]列 按F5键　调出该摘要", "", kOnce});
        } else if (col == vcol::AccountName) {
            h.key = first::PzModiKj;
            h.message =
                joinLines({"若要修改会计科目，", "", "当光标处于 [会计科目] 列时，", "",
                           "按F5键　就会弹出【会计科目选择】窗口，即可重新选择一个", "", kOnce});
        } else if (col == vcol::AuxName && hasAttribute) {
            h.key = first::PzModiFz;
            h.message =
                joinLines({"若要修改辅助科目，", "", "当光标处于 [辅助科目] 列时，", "",
                           "按F5键　就会弹出【辅助科目选择】窗口，即可重新选择一个", "", kOnce});
        } else if ((col == vcol::Debit || col == vcol::Credit) && extra) {
            h.key = first::PzModiJe;
            h.message = joinLines({"若要修改【数量、单价】[或外币、汇率]，", "",
                                   "当光标处于 [借方]或[贷方] 列时，", "",
                                   "按F5键，就会弹出修改窗口", "", kOnce});
        }
    }
    if (h.key.empty() || ctx.settings.firstHintsShown.count(h.key)) return std::nullopt;
    return h;
}

bool ShowFirstUseHint(EntryContext& ctx, int col, int row, const std::string& iniName) {
    const std::optional<FirstUseHint> h = DueFirstUseHint(ctx, col, row);
    if (!h) return false;
    if (h->section == ini::runparams::Section)
        ctx.settings.imeChnSet = true;
    else
        ctx.settings.firstHintsShown.insert(h->key);
    // At the start of the key's or the click's handling: the hint explains what the key is
    // about to do, before any window it opens.
    ShowMsg(h->message);
    IniWriteString(iniName, h->section, h->key, h->value);
    return true;
}
