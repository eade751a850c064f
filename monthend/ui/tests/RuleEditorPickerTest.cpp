// The shared account picker as the rule editor opens it with F5, in the rule list opened
// again and again as the main window opens it: each time a new picker, each time the set's
// accounts listed.
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "RuleWindowFixture.h"
#include "monthend/ui/MyJcAutoPz.h"
#include "monthend/ui/MyJcAutoPz_set.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MySelectKm2.h"
#include "shell/ui/WindowServices.h"

namespace {

class RuleEditorPicker : public RuleWindows {
protected:
    void SetUp() override {
        RuleWindows::SetUp();
        RegisterShellWindows();  // with the main window's freeing of the pickers
    }
    void TearDown() override {
        delete frmSelectKm2;
        CloseDbQuery(SelectKm2Query, true);
        RuleWindows::TearDown();
    }
    // Opens the rule list, adds a custom rule, presses F5 in the account column of its first
    // line and returns the codes the picker lists; the picker is left with Esc, the editor
    // and the list closed, and the main window's cleanup after a function window runs.
    std::vector<std::string> codesListedByF5() {
        std::vector<std::string> codes;
        bool pickerShown = false;
        {
            TfrmJcAutoPz list;
            list.show();
            onModalNamedThenClosed(QStringLiteral("frmJcAutoPz_set"), [&](QWidget* w) {
                auto& e = *static_cast<TfrmJcAutoPz_set*>(w);
                e.rdoGrpLB->button(0)->click();
                vcl::TStringGrid* g = e.StrGrd_0_dy;
                g->setCurrent(2, 1);
                e.cmbKjkm->hidePopup();
                e.cmbKjkm->hide();
                onModalNamedThenClosed(QStringLiteral("frmSelectKm2"), [&](QWidget* picker) {
                    pickerShown = true;
                    auto* grid = static_cast<TfrmSelectKm2*>(picker)->StringGrid1;
                    for (int r = 1; r < grid->rowCount(); ++r)
                        if (!grid->cell(1, r).empty()) codes.push_back(grid->cell(1, r));
                    QWidget* focused = QApplication::focusWidget();
                    QTest::keyClick(focused ? focused : picker, Qt::Key_Escape);
                });
                g->setFocus();
                vcl::sendVirtualKey(g->editorMode() ? static_cast<QWidget*>(g->editor()) : g,
                                    vcl::VK_F5);
            });
            list.btnAdd->click();
        }
        RunLaunchCleanups();
        EXPECT_TRUE(pickerShown);
        return codes;
    }
};

}  // namespace

TEST_F(RuleEditorPicker, ThePickerListsTheSetsAccountsEveryTimeTheRuleListIsOpenedAgain) {
    createSet("测试账套");
    const std::vector<std::string> first = codesListedByF5();
    ASSERT_GT(first.size(), 20u);
    EXPECT_EQ(first.front(), "1001");
    EXPECT_EQ(frmSelectKm2, nullptr) << "freed after the function window";
    EXPECT_EQ(codesListedByF5(), first);
    EXPECT_EQ(codesListedByF5(), first);
}
