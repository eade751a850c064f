// The imports into fzkmGL: fixed-asset cards (category 13) and auxiliary subjects of every
// category. A subject is found by category and name; a new one is added with its initials,
// an existing one keeps its name, initials and sx unless the row sets it; only the columns
// present in row 1 are written. One transaction per run.
//
// A card's years and months are held to what the card window takes (accountsets/CardGrids):
// a month nobody can reach (13, 0) or a year that is not one (202) would be stored and the
// card left out of the depreciation without a word. So are its expected life (four digits, no
// sign) and its amounts, stored as the window saves them, rounded to cents.
//
// A subject is held to what the auxiliary-subject editor (accountsets/AuxSubjectEditor) saves:
// a name with "*" or "%", a name its kind holds in another spelling, a foreign currency without
// its name would be stored, and the editor could not save the subject again. A card the set
// holds already is updated whatever its name, as the card window saves its data.
#include <functional>
#include <unordered_map>

#include "accountsets/AuxSubjects.h"
#include "accountsets/CardGrids.h"
#include "core/MyDBUtils.h"
#include "opening/ImportSheet.h"
#include "opening/MyToXls2.h"
#include "platform/base/MessageSink.h"

namespace {

const char* const kKind = "类别";
const char* const kName = "名称";
const char* const kTooFew = "要导入的 Excel 文件的第一张 sheet 的行数[少于2行]太少，不予导入！";
const char* const kKeysMissing = "要导入的 Excel 文件的第一行必须存在以下２列：类别、名称";
const char* const kDone = "导入完毕！可以点击界面上的各个类别查看数据。";
const char* const kForeign = "核算属性";

// The card window keeps its amounts to cents and takes an expected life of four digits.
constexpr int kCardAmountDecimals = 2;
static_assert(kCardDigitsMax == 4, "预计使用年限 is held to the digits the card window takes");
constexpr int64_t kLastUseYears = 9999;

// One fzkmGL column a row may set.
struct Target {
    const char* column;
    int sheetCol = 0;
    std::string label;
    enum class Kind { Text, Whole, Amount, Foreign } kind = Kind::Text;
    int width = 0;  // text columns
    // Whether the row's 类别 text lets the column be written (empty: always).
    std::function<bool(const std::string&)> applies;
    int64_t least = -32768, most = 32767;  // whole numbers
};

db::Value targetValue(const Target& t, const std::string& cell) {
    switch (t.kind) {
        case Target::Kind::Whole:
            return db::Value(LeadingWholeNumber(cell));
        case Target::Kind::Amount:
            return db::Value(ImportAmount(cell, kCardAmountDecimals));
        case Target::Kind::Foreign:
            return db::Value(cell == "外币" ? 1 : 0);
        default:
            return cell.empty() ? db::Value() : db::Value(cell);
    }
}

// No cell of the columns read is a formula of unknown result, which would read as empty.
bool knownFormulas(const ImportSheet& sheet, const std::map<std::string, int>& col) {
    const std::string fault = UnknownFormulaFault(sheet, col);
    if (!fault.empty()) ShowMsg(fault);
    return fault.empty();
}

// The shared checks of both imports, in their order: empty keys (the left column of the two
// first), the category, neighbouring repeats.
bool checkKeys(const ImportSheet& sheet, int kindCol, int nameCol,
               const std::function<bool(const std::string&)>& kindKnown,
               const std::string& kindFault, const std::string& repeatLead) {
    const int R = sheet.rows;
    for (int c : {std::min(kindCol, nameCol), std::max(kindCol, nameCol)})
        for (int r = 2; r <= R; ++r) {
            // An error value (#N/A, #DIV/0! ...) is named as one, not as an empty cell.
            if (sheet.isError(r, c)) {
                ShowMsg(ErrorValueText(r, c == kindCol ? kKind : kName));
                return false;
            }
            if (sheet.text(r, c).empty()) {
                ShowMsg("以下２列的内容不能为空：类别、名称\r\r问题出现在：第 " +
                        std::to_string(r) + " 行" + "\r" + "\r" + "注：系统检测出总行数＝" +
                        std::to_string(R));
                return false;
            }
        }
    for (int r = 2; r <= R; ++r)
        if (!kindKnown(sheet.text(r, kindCol))) {
            ShowMsg(kindFault + "\r\r问题出现在：第 " + std::to_string(r) + " 行");
            return false;
        }
    for (int r = 3; r <= R; ++r)
        if (sheet.text(r, kindCol) == sheet.text(r - 1, kindCol) &&
            sheet.text(r, nameCol) == sheet.text(r - 1, nameCol)) {
            ShowMsg(repeatLead + "不能有重复的多行！\r\r问题出现在：第 " + std::to_string(r - 1) +
                    " 行 和 第 " + std::to_string(r) + " 行");
            return false;
        }
    return true;
}

// The cells of the targets a row writes: texts within their width, amounts that are numbers
// within the books' bound as they are stored, whole numbers within their range.
bool checkTargets(const ImportSheet& sheet, int kindCol, int nameCol,
                  const std::vector<Target>& targets) {
    CellFit fit(sheet);
    for (int r = 2; r <= sheet.rows && fit.ok(); ++r) {
        fit.width(r, nameCol, kName, 50);
        const std::string& kind = sheet.text(r, kindCol);
        for (const Target& t : targets) {
            if (!t.sheetCol || (t.applies && !t.applies(kind))) continue;
            switch (t.kind) {
                case Target::Kind::Text:
                    fit.width(r, t.sheetCol, t.label, t.width);
                    break;
                case Target::Kind::Whole:
                    fit.whole(r, t.sheetCol, t.label, t.least, t.most);
                    break;
                case Target::Kind::Amount:
                    fit.number(r, t.sheetCol, t.label, kCardAmountDecimals);
                    break;
                case Target::Kind::Foreign:
                    fit.value(r, t.sheetCol, t.label);
                    break;
            }
        }
    }
    if (!fit.ok()) ShowMsg(fit.message());
    return fit.ok();
}

// The year and month columns of a card. 最后折旧年 and 最后折旧月 are not in the card window,
// but they are a year and a month too, and a stored depreciation query reads them.
struct PeriodColumn {
    const char* label;
    CardPeriodPart part;
};
const PeriodColumn kCardPeriods[] = {
    {"开始折旧年", CardPeriodPart::Year}, {"开始折旧月", CardPeriodPart::Month},
    {"最后折旧年", CardPeriodPart::Year}, {"最后折旧月", CardPeriodPart::Month},
    {"购买年", CardPeriodPart::Year},     {"购买月", CardPeriodPart::Month}};

// Each present year or month cell, row by row, is empty (not given, stored as 0 as ever) or
// reads as a year or month a card can hold. A cell that reads 0 but is not empty (a 0 typed,
// "-1", a word) is refused: it was written, and it is no year or month.
bool checkCardPeriods(const ImportSheet& sheet, const std::map<std::string, int>& col) {
    for (int r = 2; r <= sheet.rows; ++r)
        for (const PeriodColumn& p : kCardPeriods) {
            const auto found = col.find(p.label);
            if (found == col.end() || !found->second) continue;
            const std::string& text = sheet.text(r, found->second);
            if (text.empty() || CardPeriodFits(p.part, LeadingWholeNumber(text))) continue;
            ShowMsg("【" + std::string(p.label) + "】的内容有错！\r\r" +
                    CardPeriodRuleText(p.part, text) + "\r\r问题出现在：第 " + std::to_string(r) +
                    " 行");
            return false;
        }
    return true;
}

// The set's subjects with those the rows add, planned row by row; Fault judges each row
// against them (before the row's subject is planned) and gives its message or "".
bool checkSubjects(const ImportSheet& sheet, const std::string& dbName, int kindCol, int nameCol,
                   const std::function<int(const std::string&)>& categoryOf,
                   const std::function<std::string(const AuxLookup&, int row)>& fault) {
    AuxLookup aux;
    try {
        aux.load(OpenDbFile(dbName));
    } catch (const std::exception& e) {
        ShowImportDbError(e, dbName);
        return false;
    }
    for (int r = 2; r <= sheet.rows; ++r) {
        const std::string message = fault(aux, r);
        if (!message.empty()) {
            ShowMsg(message);
            return false;
        }
        aux.plan(categoryOf(sheet.text(r, kindCol)), sheet.text(r, nameCol));
    }
    return true;
}

// Adds or updates one subject per row, all rows or none.
bool writeSubjects(const ImportSheet& sheet, const std::string& dbName, int kindCol, int nameCol,
                   const std::function<int(const std::string&)>& categoryOf,
                   const std::vector<Target>& targets) {
    const db::Database d = OpenDbFile(dbName);
    try {
        std::unordered_map<std::string, int64_t> idOf;
        auto key = [](int bh, const std::string& name) {
            return std::to_string(bh) + '\x1f' + name;
        };
        auto rs = d.query("select id, bh, mc from fzkmGL order by id");
        for (rs->First(); !rs->Eof(); rs->Next())
            idOf.emplace(key(int((*rs)["bh"].asInteger()), (*rs)["mc"].asString()),
                         (*rs)["id"].asInteger());
        db::BatchScope batch(d);
        for (int r = 2; r <= sheet.rows; ++r) {
            const std::string& kind = sheet.text(r, kindCol);
            const std::string& name = sheet.text(r, nameCol);
            const int bh = categoryOf(kind);
            auto [it, added] = idOf.emplace(key(bh, name), 0);
            if (added) it->second = InsertAuxSubject(d, bh, name);
            std::string sets;
            db::Params values;
            values.reserve(targets.size() + 1);
            for (const Target& t : targets) {
                if (!t.sheetCol || (t.applies && !t.applies(kind))) continue;
                sets += std::string(sets.empty() ? "" : ", ") + t.column + " = ?";
                const db::Value v = targetValue(t, sheet.text(r, t.sheetCol));
                values.push_back(v);
            }
            if (sets.empty()) continue;
            const db::Value idValue(static_cast<long long>(it->second));
            values.push_back(idValue);
            d.exec("update fzkmGL set " + sets + " where ID = ?", values);
        }
        batch.commit();
        return true;
    } catch (const std::exception& e) {
        ShowImportDbError(e, dbName);
        return false;
    }
}

}  // namespace

bool ImportAssetCardsFromXls(const std::string& FileName, const std::string& DbName) {
    std::optional<ImportSheet> opened = OpenImportSheet(FileName, 2, kTooFew);
    if (!opened) return false;
    ImportSheet& sheet = *opened;
    using K = Target::Kind;
    std::vector<Target> targets = {
        {"dwmc", 0, "计量单位", K::Text, 50, {}},
        {"f_y1", 0, "开始折旧年", K::Whole, 0, {}},
        {"f_m1", 0, "开始折旧月", K::Whole, 0, {}},
        {"f_y2", 0, "最后折旧年", K::Whole, 0, {}},
        {"f_m2", 0, "最后折旧月", K::Whole, 0, {}},
        {"f_buy_y", 0, "购买年", K::Whole, 0, {}},
        {"f_buy_m", 0, "购买月", K::Whole, 0, {}},
        {"f_use_y", 0, "预计使用年限", K::Whole, 0, {}, 0, kLastUseYears},
        {"f_per_per", 0, "月折旧额", K::Amount, 0, {}},
        {"f_resi_v", 0, "预计残值", K::Amount, 0, {}},
        {"f_no", 0, "资产编号", K::Text, 20, {}},
        {"f_lb", 0, "资产类别", K::Text, 20, {}},
        {"f_firm", 0, "生产厂家", K::Text, 40, {}},
        {"bz", 0, "备注", K::Text, 20, {}}};
    std::vector<std::string> names = {kKind, kName};
    for (const Target& t : targets) names.push_back(t.label);
    std::map<std::string, int> col = ScanImportHeader(sheet, names);
    if (!col[kKind] || !col[kName]) {
        ShowMsg(kKeysMissing);
        return false;
    }
    for (Target& t : targets) t.sheetCol = col[t.label];
    if (!ReadImportColumns(sheet, col)) return false;
    if (!knownFormulas(sheet, col)) return false;
    if (!checkKeys(
            sheet, col[kKind], col[kName], [](const std::string& k) { return k == "固定资产"; },
            "【类别】的内容只能是：固定资产", "名称　"))
        return false;
    if (!checkCardPeriods(sheet, col)) return false;
    if (!checkTargets(sheet, col[kKind], col[kName], targets)) return false;
    // A card the run adds is named as the auxiliary-subject editor would name it.
    const auto asset = [](const std::string&) { return int(AuxAsset); };
    if (!checkSubjects(sheet, DbName, col[kKind], col[kName], asset,
                       [&](const AuxLookup& aux, int r) {
                           const std::string& name = sheet.text(r, col[kName]);
                           if (aux.find(AuxAsset, name)) return std::string();
                           std::string fault = AuxNameCharactersFault(name, r);
                           if (fault.empty())
                               fault = AuxNameTakenFault(aux, AuxAsset, name, r, kName);
                           return fault;
                       }))
        return false;
    if (!writeSubjects(sheet, DbName, col[kKind], col[kName], asset, targets)) return false;
    ShowMsg(kDone);
    return true;
}

namespace {

int auxCategoryOf(const std::string& kind) {
    static const std::unordered_map<std::string, int> categories = {
        {"户头", 1}, {"日记账", 1}, {"日记帐", 1}, {"实物", 3},      {"实物加数量", 3},
        {"项目", 5}, {"部门", 6},   {"单位", 7},   {"摊销或预提", 9}};
    auto it = categories.find(kind);
    return it == categories.end() ? 0 : it->second;
}

// Whether a row's 核算属性 is written: the 类别 text 实物 has none (实物加数量 has).
bool foreignWritten(const std::string& kind) { return kind != "实物"; }

std::function<bool(const std::string&)> kindsOf(std::vector<std::string> kinds) {
    return [kinds = std::move(kinds)](const std::string& k) {
        return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
    };
}

// 外币 in 核算属性 makes the subject one kept in a foreign currency (sx 1). The editor offers
// that only to 户头, 项目, 部门 and 单位, and saves it only with the currency's name, which
// the workbook has no column for: a subject the set holds with its currency's name keeps it.
std::string foreignCurrencyFault(const AuxLookup& aux, const std::string& kind,
                                 const std::string& name, int row) {
    if (!kindsOf({"户头", "日记账", "日记帐", "项目", "部门", "单位"})(kind))
        return CellFaultText(row, kForeign, "：【" + kind + "】类别的辅助科目不能选择外币核算！");
    AuxSubject held;
    held.sx = 1;
    if (const AuxLookup::Subject* s = aux.find(auxCategoryOf(kind), name)) held.wbMC = s->wbMC;
    if (AuxCurrencyComplete(held)) return {};
    return CellFaultText(
        row, kForeign,
        "：选择了外币，就必须输入外币名称！\r"
        "导入时无法输入外币名称，请在【修改辅助科目】中选择外币核算并输入外币名称。");
}

}  // namespace

bool ImportAuxSubjectsFromXls(const std::string& FileName, const std::string& DbName) {
    std::optional<ImportSheet> opened = OpenImportSheet(FileName, 2, kTooFew);
    if (!opened) return false;
    ImportSheet& sheet = *opened;
    std::map<std::string, int> col = ScanImportHeader(
        sheet, {kKind, kName, kForeign, "计量单位", "地址", "开户行", "账号", "帐号", "联系人",
                "电话", "传真", "EMail", "Email", "电子邮件", "备注"});
    if (!col[kKind] || !col[kName]) {
        ShowMsg(kKeysMissing);
        return false;
    }
    if (!ReadImportColumns(sheet, col)) return false;
    if (!knownFormulas(sheet, col)) return false;
    using K = Target::Kind;
    const auto unitAndHolder = kindsOf({"单位", "户头"});
    const auto unitAndProject = kindsOf({"单位", "项目"});
    // Where two names fill one column, the one further right in row 1 is read.
    const int bankNo = std::max(col["账号"], col["帐号"]);
    const int eMail = std::max({col["EMail"], col["Email"], col["电子邮件"]});
    const std::vector<Target> targets = {
        {"sx", col[kForeign], kForeign, K::Foreign, 0, foreignWritten},
        {"dwmc", col["计量单位"], "计量单位", K::Text, 50, kindsOf({"实物"})},
        {"address", col["地址"], "地址", K::Text, 50, kindsOf({"单位"})},
        {"bankdetail", col["开户行"], "开户行", K::Text, 30, unitAndHolder},
        {"bankNo", bankNo, "账号", K::Text, 30, unitAndHolder},
        {"Ren", col["联系人"], "联系人", K::Text, 8, unitAndProject},
        {"tel", col["电话"], "电话", K::Text, 20, unitAndProject},
        {"fax", col["传真"], "传真", K::Text, 20, unitAndProject},
        {"eMail", eMail, "Email", K::Text, 20, unitAndProject},
        {"bz", col["备注"], "备注", K::Text, 20, {}}};
    if (!checkKeys(
            sheet, col[kKind], col[kName],
            [](const std::string& k) { return auxCategoryOf(k) != 0; },
            "【类别】的内容只能是以下之一：户头、实物、项目、部门、单位、摊销或预提",
            "类别、名称　"))
        return false;
    if (!checkTargets(sheet, col[kKind], col[kName], targets)) return false;
    // Each subject as the auxiliary-subject editor would save it: it refuses a name with "*"
    // or "%" also when the subject is only changed.
    if (!checkSubjects(
            sheet, DbName, col[kKind], col[kName], auxCategoryOf, [&](const AuxLookup& aux, int r) {
                const std::string& kind = sheet.text(r, col[kKind]);
                const std::string& name = sheet.text(r, col[kName]);
                std::string fault = AuxNameCharactersFault(name, r);
                if (fault.empty())
                    fault = AuxNameTakenFault(aux, auxCategoryOf(kind), name, r, kName);
                if (fault.empty() && foreignWritten(kind) && sheet.text(r, col[kForeign]) == "外币")
                    fault = foreignCurrencyFault(aux, kind, name, r);
                return fault;
            }))
        return false;
    if (!writeSubjects(sheet, DbName, col[kKind], col[kName], auxCategoryOf, targets)) return false;
    ShowMsg(kDone);
    return true;
}
