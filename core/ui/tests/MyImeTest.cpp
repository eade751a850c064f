/*
 * Exercises the shared keyboard layout list and the input method switch of entry fields. Each
 * CollectKeyboardLayoutsFrom call rebuilds the global list from made-up entries, and the
 * activations after it work by position in that list, so the steps of the first test depend on
 * their order.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>

#include "core/ui/MyIme.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringGrid.h"

TEST(KeyboardLayouts, DescriptionsAndChoicesByPosition) {
    CollectKeyboardLayoutsFrom({{"", false}});
    EXPECT_EQ(KeyboardLayoutNames, std::vector<std::string>{"英语(美国)"});
    ActivateLayoutNo(0);
    EXPECT_FALSE(IsImeActive(0));
    EXPECT_EQ(CurrentKeyboardLayout, KeyboardLayouts[0]);

    CollectKeyboardLayoutsFrom({{"fcitx5 输入法", true}, {"", false}, {"ibus 输入法", true}});
    EXPECT_EQ(KeyboardLayoutNames,
              (std::vector<std::string>{"fcitx5 输入法", "英语(美国)", "ibus 输入法"}));
    // Layout 1 has the flag false, yet passing 1 gives true: the answer follows the chosen layout
    // 2, not the argument.
    ActivateLayoutNo(2);
    EXPECT_TRUE(IsImeActive(1));
    ActivateFirstLayout();
    EXPECT_TRUE(IsImeActive(0));
    ActivateLayoutNo(1);
    EXPECT_FALSE(IsImeActive(0));
    ActivateLayoutNo(5);  // no layout there: the choice stays
    ActivateLayoutNo(-1);
    EXPECT_EQ(ActiveKeyboardLayout(), KeyboardLayouts[1]);

    // Ten of the twelve entries are kept, so 9 is the last position.
    std::vector<KeyboardLayoutInfo> twelve(12, KeyboardLayoutInfo{"x", false});
    twelve[9].description = "第十";
    CollectKeyboardLayoutsFrom(twelve);
    EXPECT_EQ(KeyboardLayoutNames.size(), 10u);
    ActivateLayoutNo(12);  // taken as 9
    EXPECT_EQ(ActiveKeyboardLayout(), KeyboardLayouts[9]);
    CollectKeyboardLayouts();
    EXPECT_FALSE(KeyboardLayoutNames.empty());
}

TEST(KeyboardLayouts, ImeModeSetsTheFieldsHints) {
    vcl::ensureApplication();
    QLineEdit code, name;
    SetImeMode(&code, ImeMode::Close);
    SetImeMode(&name, ImeMode::Open);
    EXPECT_FALSE(code.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(name.testAttribute(Qt::WA_InputMethodEnabled));
    vcl::TStringGrid grid;
    grid.setOptions(grid.options() | vcl::goEditing);
    SetImeMode(&grid, ImeMode::Close);
    // The mode was set before the cell editor opened and must still reach it; the later Open must
    // change the editor already showing.
    grid.setCurrent(1, 1);
    grid.setEditorMode(true);
    EXPECT_FALSE(grid.editor()->testAttribute(Qt::WA_InputMethodEnabled));
    SetImeMode(&grid, ImeMode::Open);
    EXPECT_TRUE(grid.editor()->testAttribute(Qt::WA_InputMethodEnabled));
}
