// The auxiliary-subject editor's rules: the checks of a form and the row it writes.
#include <gtest/gtest.h>

#include <string>

#include "ChartFixture.h"
#include "accountsets/AuxSubjectEditor.h"
#include "accountsets/ChartView.h"
#include "core/MyStrUtils.h"

namespace {

class AuxEditor : public ChartTest {
protected:
    // The kind is the position in the list of kinds, not the stored bh: position 4 is 单位 and is
    // written as bh 7, position 0 is 户头 and covers bh 1 and 2. The default -1 case means that
    // nothing is selected. Fields not set here keep the form's defaults.
    static AuxSubjectForm named(int kind, const std::string& name) {
        AuxSubjectForm f;
        f.kindIndex = kind;
        f.name = name;
        return f;
    }
};

const char* const kWildcardMessage =
    "名称里不要包含　*　%\n否则今后在运行一些地方时可能出错！\n\n( 注：名称中需要 % 时，可用 ％ "
    "替代即可，\n      ％为汉字全角状态下输入的 % )";

}  // namespace

TEST_F(AuxEditor, AddingChecksKindNameWildcardsCurrencyAndUniqueness) {
    // The blank lets the later case " 张三" prove that the comparison ignores blanks on both sides,
    // in the stored name as well as in the typed one.
    subject(7, "张三 ");  // stored with a trailing blank
    subject(2, "工行户");
    // Takes the form by value and returns the changed copy, so a case can be written as one
    // expression inside the table.
    auto with = [](AuxSubjectForm f, auto change) {
        change(f);
        return f;
    };
    struct Case {
        const char* what;
        AuxSubjectForm form;
        std::string message;  // empty: accepted
    } cases[] = {
        {"no kind", named(-1, "张三"), "请选择一个辅助科目类别。"},
        {"no name", named(4, "   "), "名称不能为空！"},
        {"percent", named(4, "50%公司"), kWildcardMessage},
        {"star", named(2, "*项目"), kWildcardMessage},
        {"是 without a currency",
         with(named(0, "美元户"), [](AuxSubjectForm& f) { f.foreign = 0; }),
         "选择了外币，就必须输入外币名称！"},
        {"a second 张三 in 单位", named(4, " 张三"), "[单位]类别里已经有了[张三]，不能再增加了！"},
        {"张三 in 项目", named(2, "张三"), ""},
        {"the partner kind counts", named(0, "工行户"),
         "[户头]类别里已经有了[工行户]，不能再增加了！"},
        {"a quote is a character", named(4, "O'Brien"), ""},
        {"是 with a currency",
         with(named(0, "美元户"),
              [](AuxSubjectForm& f) {
                  f.foreign = 0;
                  f.currency = "美元";
              }),
         ""},
    };
    // The cases are not const because validation takes the form by reference and may alter it, as
    // the dropped currency name below shows.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink_.shown.clear();
        // Mode 0 is adding: there is no subject of its own to leave out, hence ID 0 and an empty
        // old name. In mode 2 both are filled in.
        EXPECT_EQ(ValidateAuxSubjectForm("cw001.mdb", 0, c.form, 0, ""), c.message.empty());
        // Also covers the accepted forms: the recorder was cleared, so their expected empty text
        // means that no message appeared.
        EXPECT_EQ(sink_.lastText(), c.message);
    }
    // 否 drops a typed currency name.
    AuxSubjectForm no = named(0, "人民币户");
    no.currency = "美元";
    EXPECT_TRUE(ValidateAuxSubjectForm("cw001.mdb", 0, no, 0, ""));
    EXPECT_EQ(no.currency, "");
}

TEST_F(AuxEditor, RenamingAsksWhenOldDataShowTheName) {
    const int64_t li = subject(7, "李四");
    subject(7, "王五");
    const int64_t counterparty = subject(7, "甲公司");
    const int64_t idle = subject(7, "乙公司");
    // The two lines differ in where they name the subject. 李四 stands in fzdm1, which makes a
    // rename ask first; 甲公司 stands only in fzdm2, which does not.
    line({.kjdm = "1122", .fzdm1 = li, .jfJE = 10});
    line({.kjdm = "1002", .jfJE = 10, .fzdm2 = counterparty});

    AuxSubjectForm f = named(4, "李四四");
    // Answering No makes the validation fail, so the caller does not go on to write the new name.
    sink_.answers = {MsgAnswer::No};
    EXPECT_FALSE(ValidateAuxSubjectForm("cw001.mdb", 2, f, li, "李四"));
    ASSERT_EQ(sink_.shown.size(), 1u);
    EXPECT_EQ(sink_.lastText(),
              "将【李四】改为【李四四】\n\n以前用过的这个旧名称也将全部变成改后的名称，确定吗？");
    EXPECT_EQ(sink_.shown[0].buttons, MsgButtons::YesNo);

    // Used only as a journal's counterparty: renamed without the question.
    sink_.shown.clear();
    AuxSubjectForm g = named(4, "甲有限公司");
    EXPECT_TRUE(ValidateAuxSubjectForm("cw001.mdb", 2, g, counterparty, "甲公司"));
    EXPECT_TRUE(sink_.shown.empty());

    // Named by a balance row: the question again.
    const int64_t opened = subject(7, "丁公司");
    // A subject with no voucher line, only a balance row, to show that balances alone are enough
    // to raise the question.
    opening({.kjdm = "1122", .fzdm1 = opened});
    sink_.answers = {MsgAnswer::No};
    AuxSubjectForm k = named(4, "丁有限公司");
    EXPECT_FALSE(ValidateAuxSubjectForm("cw001.mdb", 2, k, opened, "丁公司"));
    EXPECT_EQ(sink_.shown.size(), 1u);

    sink_.shown.clear();
    AuxSubjectForm h = named(4, "丙公司");
    EXPECT_TRUE(ValidateAuxSubjectForm("cw001.mdb", 2, h, idle, "乙公司"));
    EXPECT_TRUE(sink_.shown.empty()) << "unused: no question";

    AuxSubjectForm taken = named(4, "王五");
    // 王五 belongs to another subject of the same kind. The wording differs from the one used when
    // adding, so both texts are pinned.
    EXPECT_FALSE(ValidateAuxSubjectForm("cw001.mdb", 2, taken, idle, "乙公司"));
    EXPECT_EQ(sink_.lastText(), "[单位]类别里已经有了[王五]，不能再改成与其同名的了！");
    sink_.shown.clear();
    // Trimmed, this is the subject's present name. The search has to leave out the subject's own
    // ID, or saving a form without a new name would be refused.
    AuxSubjectForm own = named(4, " 乙公司 ");
    EXPECT_TRUE(ValidateAuxSubjectForm("cw001.mdb", 2, own, idle, "乙公司"));
    EXPECT_TRUE(sink_.shown.empty()) << "its own name is no clash";
}

// Adds one subject, modifies it, then tries two writes that fail, all through the same open query.
// Each step builds on the row left by the one before.
TEST_F(AuxEditor, TheRowWrittenHoldsTheTrimmedValues) {
    DbQuery aux;
    ASSERT_TRUE(OpenAuxKindQuery(aux, "cw001.mdb", 4));
    AuxSubjectForm f = named(4, " 张三'李 ");
    f.address = " 北京 ";
    f.tel = "010-1";
    f.memo = "备注";
    // The form and the table count in opposite ways: foreign 0 is 是 and is stored as sx 1, while
    // foreign 1 is 否 and is stored as sx 0.
    f.foreign = 0;
    f.currency = " 美元 ";
    f.unit = "hidden boxes keep what they hold";
    ASSERT_TRUE(WriteAuxSubject(*aux, 0, 0, f));
    // After adding, the query stands on the new row, so its ID can be read there without a search
    // by name.
    const int64_t id = aux->FieldByName("ID").AsInteger();
    // The initials in py are built from the trimmed name, so the expected value is computed from
    // "张三'李" and not from the typed text with its blanks.
    EXPECT_EQ(rows("select bh, mc, address, tel, bz, sx, wbMC, dwmc, py from fzkmGL where ID = ?",
                   {id}, {"bh", "mc", "address", "tel", "bz", "sx", "wbMC", "dwmc", "py"}),
              (std::vector<std::string>{
                  "7|张三'李|北京|010-1|备注|1|美元|hidden boxes keep what they hold|" +
                  PinyinInitialsOf("张三'李", 1, 40)}));

    // Modifying keeps the kind and takes 否.
    AuxSubjectForm g = named(2, "张三");
    g.foreign = 1;
    ASSERT_TRUE(WriteAuxSubject(*aux, 2, id, g));
    EXPECT_EQ(
        rows("select bh, mc, sx, wbMC from fzkmGL where ID = ?", {id}, {"bh", "mc", "sx", "wbMC"}),
        (std::vector<std::string>{"7|张三|0|null"}));

    // A value the column cannot hold: the database's message, the row as it was.
    AuxSubjectForm tooLong = named(4, std::string(60, 'x'));
    EXPECT_FALSE(WriteAuxSubject(*aux, 2, id, tooLong));
    EXPECT_EQ(sink_.lastText().rfind("●错误信息：", 0), 0u);
    EXPECT_EQ(value("select mc from fzkmGL where ID = ?", {id}), "张三");
    // A failed write has to cancel the pending edit. Left in an edit state, the query would carry
    // the rejected values into the next operation.
    EXPECT_EQ(aux->state(), db::RecordSet::State::Browse);
    // The same failure while adding: the count of 1 shows that no half-filled row stays behind.
    EXPECT_FALSE(WriteAuxSubject(*aux, 0, 0, tooLong));
    EXPECT_EQ(value("select count(*) from fzkmGL"), "1");
}
