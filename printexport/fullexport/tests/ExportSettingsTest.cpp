// The [ExpALL] reader and the taking of the format window's values; the file names of the
// export and their old-file check; the counts of the used pairs.
#include "ExportFixture.h"
#include "platform/db/RecordSet.h"

namespace {

class ExportSettings : public ExportTest {};

TEST_F(ExportSettings, ReaderDefaultsCaseAndBadTexts) {
    struct Case {
        const char* what;
        std::string ini;
        // Takes no argument because the settings are globals; it has to be called after
        // ReadExpAllSettings.
        std::function<bool()> holds;
    };
    const std::vector<Case> cases = {
        {"empty section: MX_SL landscape, voucher quantity 10.25, Pzh2 on, the rest by the table",
         "[ExpALL]\r\n",
         [] {
             // ExportVoucherBlockRows is derived, not read: the voucher lines plus 8 further rows,
             // so 5 lines give 13.
             return ExpAll.PageOrient_MX_SL && ExpAll.ColWidth_SL_PZ == 10.25 && ExpAll.Pzh2 &&
                    !ExpAll.PageOrient_PZ && ExpAll.Paper_PZ == "A4" &&
                    ExpAll.FontName_RJZ == "宋体" && ExpAll.RowHeight_PZ == 24 &&
                    ExpAll.RowHeight_ZZ == 22.5 && ExpAll.ColWidth_ZY_rjz == 22.5 &&
                    ExpAll.LnsPerSht_PZ == 5 && ExpAll.ShtsPerPg_PZ == 2 &&
                    ExpAll.DotSL_MX_SL == 4 && ExpAll.AddTo12LJ && ExpAll.NO_Fjs &&
                    ExportVoucherBlockRows == 13;
         }},
        {"a key in lower case is read", "[ExpALL]\r\npaper_pz=凭证纸\r\ncolwidth_zy_RJZ=30\r\n",
         [] { return ExpAll.Paper_PZ == "凭证纸" && ExpAll.ColWidth_ZY_rjz == 30; }},
        {"a flag is on only for 1", "[ExpALL]\r\nPageOrient_MX_SL=true\r\nMerge_PZ=1\r\n",
         [] { return !ExpAll.PageOrient_MX_SL && ExpAll.Merge_PZ; }},
        {"letters or nothing in an integer or decimal key give the default",
         "[ExpALL]\r\nFontSize_ZZ=abc\r\nRowHeight_MX_3L=x1\r\nDotSL_PZ=2.5\r\n"
         "FontSize_RJZ=\r\nColWidth_kjmc_PZ=\r\nDotDJ_MX_SL=+-3\r\n",
         [] {
             // The keys left empty, FontSize_RJZ and ColWidth_kjmc_PZ, behave like keys with
             // letters and do not become 0. "+-3" is no number either, so DotDJ_MX_SL stays 4.
             return ExpAll.FontSize_ZZ == 9 && ExpAll.RowHeight_MX_3L == 22.5 &&
                    ExpAll.DotSL_PZ == 2 && ExpAll.FontSize_RJZ == 9 &&
                    ExpAll.ColWidth_kjmc_PZ == 19.5 && ExpAll.DotDJ_MX_SL == 4;
         }},
        {"beyond any integer, negative or outside the window's range: the default",
         "[ExpALL]\r\nFontSize_PZ=9999999999\r\nDotSL_MX_SL=-99999999999\r\n"
         "TopHeightPerSht_PZ=-1\r\nLnsPerSht_PZ=0\r\nShtsPerPg_PZ=9\r\n"
         "ColWidth_SL_PZ=-5\r\nRowHeight_ZZ=1e400\r\nColWidth_JE_MX_SL=nan\r\n"
         "LeftMargin_PZ=100\r\nFontSize_MX_SL=12\r\n",
         [] {
             // The rejected LnsPerSht_PZ=0 must not reach the derived value either: the block
             // keeps 5 + 8 = 13 rows. 9999999999 does not fit a 32-bit integer and has to be
             // refused, not wrapped round.
             return ExpAll.FontSize_PZ == 9 && ExpAll.DotSL_MX_SL == 4 &&
                    ExpAll.TopHeightPerSht_PZ == 50 && ExpAll.LnsPerSht_PZ == 5 &&
                    ExpAll.ShtsPerPg_PZ == 2 && ExportVoucherBlockRows == 13 &&
                    ExpAll.ColWidth_SL_PZ == 10.25 && ExpAll.RowHeight_ZZ == 22.5 &&
                    ExpAll.ColWidth_JE_MX_SL == 11.25 &&
                    // the ends of a range are in it
                    ExpAll.LeftMargin_PZ == 100 && ExpAll.FontSize_MX_SL == 12;
         }},
        {"saved values are read", "[ExpALL]\r\nLnsPerSht_PZ=7\r\nPzh2=0\r\nColWidth_SL_PZ=12\r\n",
         [] {
             // The derived rows follow a saved value: 7 + 8 = 15.
             return ExpAll.LnsPerSht_PZ == 7 && !ExpAll.Pzh2 && ExpAll.ColWidth_SL_PZ == 12 &&
                    ExportVoucherBlockRows == 15;
         }},
    };
    for (const Case& c : cases) {
        // The settings are globals that last from case to case, so each case first rewrites the
        // file and then reads it again.
        ini(c.ini);
        ReadExpAllSettings();
        EXPECT_TRUE(c.holds()) << c.what;
    }
}

TEST_F(ExportSettings, TakenValuesConvertLikeTheReader) {
    ini("[ExpALL]\r\n");
    // Loads the defaults first, so that the values expected below do not depend on settings left
    // by another test.
    ReadExpAllSettings();
    // A mixture of good and bad input: 12 and 0 are taken, "x", the oversized number and the
    // out-of-range 0 are not, and the unknown name chkNone passes without effect on the others.
    TakeExpFormatSettings({{"LnsPerSht_PZ", "12"},
                           {"FontSize_PZ", "x"},
                           {"FontSize_ZZ", "9999999999"},
                           {"chkNone", "1"},
                           {"Pzh2", "0"},
                           {"ShtsPerPg_PZ", "0"}});
    EXPECT_EQ(ExpAll.LnsPerSht_PZ, 12);
    // Taking a value recomputes the block as well: 12 lines + 8 = 20 rows.
    EXPECT_EQ(ExportVoucherBlockRows, 20);
    EXPECT_EQ(ExpAll.FontSize_PZ, 9);
    EXPECT_EQ(ExpAll.FontSize_ZZ, 9);
    EXPECT_FALSE(ExpAll.Pzh2);
    EXPECT_EQ(ExpAll.ShtsPerPg_PZ, 2);
}

TEST_F(ExportSettings, EveryKeyHasADefaultAndAWindowOrder) {
    const auto& keys = ExpAllKeys();
    // Adding or removing a key has to change this number. The first and last names pin the ends of
    // the order.
    ASSERT_EQ(keys.size(), 60u);
    EXPECT_STREQ(keys.front().name, "Paper_PZ");
    EXPECT_STREQ(keys.back().name, "Merge_PZ");
    for (const ExpAllKey& k : keys) {
        // Paper and font names are exempt from the check for a default; the reader test holds what
        // they are for an empty section, A4 and 宋体.
        if (std::string(k.name).rfind("Paper_", 0) == 0 ||
            std::string(k.name).rfind("FontName_", 0) == 0)
            continue;
        EXPECT_FALSE(ExpAllDefault(k.name).empty()) << k.name;
    }
}

TEST_F(ExportSettings, FileNamesKindsAndOldFiles) {
    ExportFolder = out;
    ExportYearText = "2024";
    // Outer blanks are dropped and each slash or backslash becomes an underscore, since either
    // would be taken as a folder separator in the path.
    ExportSetName = " 甲/乙\\丙 ";
    EXPECT_EQ(ExportFileOf("凭证"), out + "甲_乙_丙_2024_凭证.xlsx");
    struct Case {
        int mode, which;
        const char* kind;
    };
    // In mode 3 a which of 3 still gives the plain 明细账, while modes 2 and 4 name the quantity kind
    // apart. Mode 5 has no kind and gives an empty text.
    for (const Case& c : std::vector<Case>{{1, 1, "明细账"},
                                           {1, 2, "辅助账"},
                                           {2, 2, "辅助账（三栏）"},
                                           {2, 3, "辅助账（数量外币）"},
                                           {3, 3, "明细账"},
                                           {4, 1, "明细账（三栏）"},
                                           {4, 2, "明细账（数量外币）"},
                                           {5, 1, ""}}) {
        // The starting text shows that the name is always assigned, even for mode 5, where it must
        // become empty.
        std::string name = "unchanged";
        MakeExportFileName(c.mode, c.which, 0, name);
        EXPECT_EQ(name, c.kind) << c.mode << c.which;
        MakeExportFileName(c.mode, c.which, 7, name);
        EXPECT_EQ(name, c.kind);
    }
    std::string full;
    // The third argument picks the form of the result: 2 gives the full path, while 0 and 7 above
    // give the bare kind.
    MakeExportFileName(4, 2, 2, full);
    EXPECT_EQ(full, out + "甲_乙_丙_2024_明细账（数量外币）.xlsx");

    // The second argument only decides whether the message is shown; the answer is the same with
    // and without it.
    EXPECT_FALSE(CheckOldExportFile("总账", true));
    EXPECT_TRUE(rec.shown.empty());
    std::ofstream(out + "甲_乙_丙_2024_总账.xlsx") << "old";
    EXPECT_TRUE(CheckOldExportFile("总账", false));
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_TRUE(CheckOldExportFile("总账", true));
    EXPECT_EQ(lastMessage(),
              "存在一个旧的同名文件：\n\n" + out +
                  "甲_乙_丙_2024_总账.xlsx\n\n请先把该旧文件移开或删除，然后再导出！");
}

TEST_F(ExportSettings, UsedPairsAreCountedByKind) {
    const int64_t s = addSet("甲");
    const int64_t bank = subject(s, 1, "工行", "gh");
    const int64_t usd = subject(s, 1, "美元户", "my", 1);
    const int64_t goods = subject(s, 3, "钢材", "gc");
    // 1001 has an opening but no line, so it is counted only if openings feed the pairs too.
    opening(s, {"1001", 0, 2, 100});
    line(s, {.month = 3, .kjdm = "1002", .jf = 5, .fzdm1 = bank, .kjsx = 1});
    line(s, {.month = 3, .xh = 2, .kjdm = "1002", .df = 5, .fzdm1 = usd, .kjsx = 1, .fzsx = 1});
    line(s, {.month = 4, .kjdm = "1405", .jf = 7, .fzdm1 = goods, .kjsx = 4});
    line(s, {.month = 4, .xh = 2, .kjdm = "6001", .df = 7});
    line(s, {.month = 11, .kjdm = "6602", .jf = 1});  // outside months 1 to 10
    ExportDbName = "cw" + std::to_string(s) + ".mdb";
    // The parameters are the year and the first and last month. CountUsedPairs works on this
    // global query, so it has to be set before the call.
    ExportUsedPairsQuery = set(s).query(UsedPairsSql(), {2024, 1, 10});
    CountUsedPairs();
    // Pairs: 1001 (journal), 1002/bank, 1002/usd, 1405/goods, 6001: five rows, four codes.
    EXPECT_EQ(ExportPairCount, 5);
    // One less than the pairs, because 1002 occurs with two subjects.
    EXPECT_EQ(ExportAccountCount, 4);
    // The pairs with a kjsx other than 0; 6001 is the one left out.
    EXPECT_EQ(ExportAttrPairCount, 4);
    // 1002 with the subject usd, through its fzsx of 1, and 1405 with goods, through kjsx 4.
    EXPECT_EQ(ExportQtyPairCount, 2);
    // The pairs with kjsx 1 or 2: 1001, and 1002 with each of its two subjects.
    EXPECT_EQ(ExportJournalPairCount, 3);
}

}  // namespace
