// A new user sets up a machine's depreciation and an amortisation item from the chart
// window, as the how-to describes it: the subject is added on the right, its card filled
// in through 其他快捷, and F6 tells what the figures are.
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "CardWindowFixture.h"
#include "accountsets/ui/AccountSetWindows.h"
#include "accountsets/ui/MyJcFz2S.h"
#include "platform/vcl/TRadioGroup.h"

namespace {

// Walks through a first setup by driving the windows through their own buttons, cells and keys.
// Two subjects are added in the chart window, then each gets its card filled in, saved and looked
// up with F6 in a window opened by a chart shortcut. Each window's steps are registered as a
// handler before the call that opens it, and handlers nest where one window opens another. Results
// seen in a window are copied into the test's locals and checked once it has closed; what was
// saved is read back from the set.
class CardJourney : public CardWindows {
protected:
    void SetUp() override {
        CardWindows::SetUp();
        RegisterAccountSetWindows();
    }
    // Adds a subject of the editor's kind index through the chart window's 增加.
    void addSubject(int kindIndex, const QString& name) {
        // Registered before btnAdd_fzClick, which does not return until the editor it opens has
        // closed. That is why an editor still visible after 保存 is closed here.
        onModalNamed(QStringLiteral("frmJcFz2S"), [kindIndex, name](QWidget* e) {
            auto* editor = static_cast<TfrmJcFz2S*>(e);
            editor->rdoGrpLB->button(kindIndex)->click();
            typeInto(editor->edtMC, name);
            editor->btnSave->click();
            if (e->isVisible()) e->close();
        });
        window->btnAdd_fzClick();
    }
};

}  // namespace

TEST_F(CardJourney, AMachineAndAnAmortisationItemAreSetUpFromTheChartWindow) {
    open();
    ASSERT_EQ(window->cmbZT->currentText(), QStringLiteral("甲账套"));
    addSubject(5, QStringLiteral("1号机床"));
    addSubject(6, QStringLiteral("装修费"));
    // The IDs come from the set itself, so a subject that was not stored stops the test before any
    // card is opened.
    const int64_t machine = set().scalar("select ID from fzkmGL where mc = '1号机床'").asInteger();
    const int64_t decor = set().scalar("select ID from fzkmGL where mc = '装修费'").asInteger();
    ASSERT_GT(machine, 0);
    ASSERT_GT(decor, 0);

    // 批量录入固定资产的基本信息: start month, monthly amount, expense account with F5.
    QString caption, position, saved;
    // The checks inside the handler run only if the window opens; without this flag a shortcut
    // that opened nothing would skip them unnoticed.
    bool cardsOpened = false;
    onModalNamed(QStringLiteral("frmJcFz2S_set_gdzc"), [&](QWidget* w) {
        cardsOpened = true;
        auto* cards = static_cast<TfrmJcFz2S_set_gdzc*>(w);
        vcl::TStringGrid* g = cards->StringGrid1;
        const int row = gridRow(g, 7, QStringLiteral("1号机床"));
        // Enter moves one column right: 2024 goes into column 10, 6 into 11, column 12 is passed
        // over, 500 goes into 13, and the last Enter lands on the account in 14.
        goTo(g, 10, row);
        type(g, QStringLiteral("2024"));
        press(g, vcl::VK_RETURN);
        type(g, QStringLiteral("6"));
        press(g, vcl::VK_RETURN);
        press(g, vcl::VK_RETURN);
        type(g, QStringLiteral("500"));
        press(g, vcl::VK_RETURN);
        EXPECT_EQ(g->col(), 14);
        chooseAccount(QStringLiteral("6602002"));
        press(g, vcl::VK_F5);
        cards->btnSave->click();
        // Kept now, because a later message would replace it as the last one recorded.
        saved = QString::fromStdString(rec.lastText());
        onModalNamed(QStringLiteral("frmJcFz2S_dsp_gdzc"), [&](QWidget* v) {
            auto* view = static_cast<TfrmJcFz2S_dsp_gdzc*>(v);
            caption = view->lblGdzc_mc_ym->text();
            position = view->Memo1->toPlainText();
            vcl::sendVirtualKey(view, vcl::VK_ESCAPE);
        });
        goTo(g, 9, row);
        press(g, vcl::VK_F6);
        cards->btnCancel->click();
    });
    window->RunChartShortcut(10);
    ASSERT_TRUE(cardsOpened);
    EXPECT_EQ(saved, QStringLiteral("保存完毕！"));
    // The 500 typed reads back as 500.0, being stored as a real number.
    EXPECT_EQ(value("select f_y1 || '.' || f_m1 || ' ' || f_per_per || ' ' || f_kjdm from fzkmGL "
                    "where ID = ?",
                    {machine}),
              "2024.6 500.0 6602002");
    // The caption's month is the one before the card's start, 2024.6, and no balance was entered
    // for the machine.
    EXPECT_EQ(caption, QStringLiteral("截至2024年5月，[ 1号机床 ]的信息如下："));
    EXPECT_TRUE(position.startsWith(
        QStringLiteral(" 该固定资产尚未发生业务、或尚未录入初始余额、或已折旧完毕")))
        << position.toStdString();
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), 5) << "the right grid shows the fixed assets";

    // 批量录入摊销或预提项目的基本信息, with 120 recorded on 1801 for the item.
    set().exec(
        "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE) values "
        "(2024, 1, '1801', ?, 9, 120, 120)",
        {decor});
    QString balance, item;
    bool itemsOpened = false;
    onModalNamed(QStringLiteral("frmJcFz2S_set_dtyt"), [&](QWidget* w) {
        itemsOpened = true;
        auto* items = static_cast<TfrmJcFz2S_set_dtyt*>(w);
        vcl::TStringGrid* g = items->StringGrid1;
        const int row = gridRow(g, 2, QStringLiteral("装修费"));
        for (const auto& [col, code] :
             {std::pair{1, QStringLiteral("1801")}, std::pair{9, QStringLiteral("6602002")},
              std::pair{11, QStringLiteral("1801")}}) {
            goTo(g, col, row);
            chooseAccount(code);
            press(g, vcl::VK_F5);
        }
        // No step types into column 12; the item's name arrives there through the account picks.
        EXPECT_EQ(g->cellText(12, row), QStringLiteral("装修费"));
        goTo(g, 5, row);
        type(g, QStringLiteral("2024"));
        press(g, vcl::VK_RETURN);
        type(g, QStringLiteral("1"));
        press(g, vcl::VK_RETURN);
        // No Enter follows, so 保存 is clicked with the cursor still on the amount's cell.
        type(g, QStringLiteral("50"));
        items->btnSave->click();
        onModalNamed(QStringLiteral("frmDspYE"), [&](QWidget* d) {
            auto* pop = static_cast<TfrmDspYE*>(d);
            item = pop->lblFZ->text();
            balance = pop->lblBYJEYE->text().trimmed();
            pop->close();
        });
        press(g, vcl::VK_F6);
        items->btnCancel->click();
    });
    window->RunChartShortcut(11);
    ASSERT_TRUE(itemsOpened);
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_EQ(item, QStringLiteral("辅助科目：装修费"));
    // This is the 120 inserted into yeGL, not a figure worked out from the 50 on the card.
    EXPECT_EQ(balance, QStringLiteral("120.00"));
    // This group counts kinds differently from the editor, where the same item was added as kind
    // 6.
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), 4);
    EXPECT_EQ(set().scalar("select count(*) from dtyt_jf", {"0", "z", "2024", "5"}).asInteger(), 1)
        << "the item is due in May";
}
