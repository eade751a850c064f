/*
 * Checks the entries for one auxiliary subject and writes them to fzkmGL. ValidateAuxSubjectForm
 * has to pass before WriteAuxSubject is called, as the second method tests neither the name nor
 * duplicates. In both, mode 2 edits the subject with the given id and other modes add one; they
 * trim the name alike, so the name tested is the name stored.
 */
#include "accountsets/AuxSubjectEditor.h"

#include <exception>

#include "accountsets/AuxSubjects.h"
#include "core/MyDBUtils.h"
#include "core/MyStrUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

std::string AuxKindCaption(int kindIndex) {
    static const char* const captions[7] = {"户头", "实物",     "项目",      "部门",
                                            "单位", "固定资产", "摊销或预提"};
    // An index outside 0 to 6, such as -1, gives an empty text.
    return kindIndex >= 0 && kindIndex < 7 ? captions[kindIndex] : std::string();
}

bool ValidateAuxSubjectForm(const std::string& dbName, int mode, AuxSubjectForm& form, int64_t id,
                            const std::string& oldName) {
    const bool adding = mode != 2;
    if (adding && form.kindIndex < 0) {
        ShowMsg("请选择一个辅助科目类别。");
        return false;
    }
    const std::string name = gbk::trim(form.name);
    if (name.empty()) {
        ShowMsg("名称不能为空！");
        return false;
    }
    if (name.find('*') != std::string::npos || name.find('%') != std::string::npos) {
        ShowMsg(std::string("名称里不要包含　*　%\n") + "否则今后在运行一些地方时可能出错！\n" +
                "\n" + "( 注：名称中需要 % 时，可用 ％ 替代即可，\n" +
                "      ％为汉字全角状态下输入的 % )");
        return false;
    }
    // foreign is 0 when a foreign currency is chosen, and then its name is required. Otherwise the
    // caller's form is changed here, so a leftover currency name is not stored.
    if (form.foreign != 0) {
        form.currency.clear();
    } else if (gbk::trimView(form.currency).empty()) {
        ShowMsg("选择了外币，就必须输入外币名称！");
        return false;
    }
    const std::string old = gbk::trim(oldName);
    // A subject used only as a journal's counterparty is renamed without the question.
    if (!adding && name != old) {
        if (AuxNamedByLinesOrBalances(dbName, id) &&
            !AskYesNo("将【" + old + "】改为【" + name + "】\n\n" +
                      "以前用过的这个旧名称也将全部变成改后的名称，确定吗？"))
            return false;
    }
    const int bh = AuxKindAtIndex(form.kindIndex);
    bool taken = false;
    try {
        // An unchanged name is not tested, so other fields can be edited without the duplicate
        // message.
        taken = (adding || name != old) && AuxNameTaken(dbName, bh, name, adding ? 0 : id);
    } catch (const std::exception& e) {
        ShowDbError(e, ResolveDbPath(dbName));
        return false;
    }
    if (taken) {
        ShowMsg("[" + AuxKindCaption(form.kindIndex) + "]" + "类别里已经有了[" + name + "]" +
                (adding ? "，不能再增加了！" : "，不能再改成与其同名的了！"));
        return false;
    }
    return true;
}

bool WriteAuxSubject(db::RecordSet& query, int mode, int64_t id, const AuxSubjectForm& form) {
    const bool adding = mode != 2;
    const std::string name = gbk::trim(form.name);
    try {
        if (adding) {
            query.Append();
            query.FieldByName("bh") = AuxKindAtIndex(form.kindIndex);
        } else {
            // A missing id is raised as an error so that it ends in the same catch as a database
            // failure.
            if (!query.Locate("ID", {id}))
                throw db::Error("fzkmGL: no subject " + std::to_string(id));
            query.Edit();
        }
        query.FieldByName("mc") = name;
        const std::pair<const char*, const std::string*> texts[] = {
            {"dwmc", &form.unit},       {"wbMC", &form.currency}, {"address", &form.address},
            {"bankdetail", &form.bank}, {"bankNo", &form.bankNo}, {"Ren", &form.contact},
            {"tel", &form.tel},         {"fax", &form.fax},       {"eMail", &form.email},
            {"bz", &form.memo}};
        for (const auto& [column, value] : texts) query.FieldByName(column) = gbk::trim(*value);
        query.FieldByName("sx") = form.foreign == 0 ? 1 : 0;
        // Both codes are derived from the name and must be renewed with it.
        query.FieldByName("py") = PinyinInitialsOf(name, 1, 40);
        query.FieldByName("wb") = WubiInitialsOf(name, 1, 40);
        query.Post();
        return true;
    } catch (const std::exception& e) {
        // An error after Append or Edit can leave the caller's query in that state; Cancel drops
        // the half-filled row. A failed Locate arrives here before Edit was called.
        if (query.state() == db::RecordSet::State::Edit ||
            query.state() == db::RecordSet::State::Insert)
            query.Cancel();
        ShowDbError(e, query.database().path());
        return false;
    }
}
