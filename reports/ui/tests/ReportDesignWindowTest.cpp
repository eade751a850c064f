// 报表设计 driven through its controls as a new user would: choosing a set, designing its
// definition in the desktop's spreadsheet program, the hover help, the formula reference
// (sorting, copying, exporting) and replacing the definition from a system or another set.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ReportWindowFixture.h"
#include "accountsets/AccountSetRegistry.h"
#include "core/MyCommFrms.h"
#include "core/MyOperators.h"
#include "core/MyRights.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/MouseControls.h"
#include "platform/vcl/StringGrid.h"
#include "platform/workbook/Workbook.h"
#include "reports/ReportTemplates.h"
#include "reports/ui/MyFuns_List.h"
#include "reports/ui/MyJcBBCopy.h"
#include "reports/ui/MyJcBb.h"
#include "reports/ui/ReportWindows.h"
#include "shell/ui/MyMain.h"
#include "shell/ui/MyZt_search.h"

namespace fs = std::filesystem;

namespace {

class ReportDesignWindow : public ReportWindowFolder {
protected:
    void SetUp() override {
        ReportWindowFolder::SetUp();
        schema::CreateDatabase(schema::DbKind::Frm, SysDataDir + "cwFrm.mdb");
        SetClipboardWriter([this](const std::string& text) { clipboard = text; });
        SetFolderBrowser([this](const std::string&) { return exportFolder; });
    }
    void TearDown() override {
        SetClipboardWriter(nullptr);
        SetFolderBrowser({});
        ReportWindowFolder::TearDown();
    }
    std::string clipboard;
    std::string exportFolder;

    void setRule(int64_t id, const char* kjgs) {
        sys().exec("update ztGL set kjgs = ? where ID = ?", {kjgs, id});
    }
    void pause(int64_t id) { sys().exec("update ztGL set pause = 1 where ID = ?", {id}); }
    void workbook(const std::string& path, const std::string& mark) {
        auto book = wb::Workbook::create();
        book->sheet(1).setText(1, 1, mark);
        book->saveAs(path);
    }
    static std::string bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static QStringList items(const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    static void choose(QComboBox* c, const QString& text) {
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
    }
    static void chooseSet(TfrmJcBb& w, const QString& name) {
        choose(w.cmbZT, name);
        w.cmbZTSelect();
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        for (const auto& s : rec.shown) out.push_back(s.text);
        return out;
    }
    // The replacement window the design window opens, driven by Act while it is up.
    void withCopyWindow(TfrmJcBb& w, const std::function<void(TfrmJcBBCopy&)>& act) {
        bool seen = false;
        onModal([&](QWidget* win) {
            auto* copy = dynamic_cast<TfrmJcBBCopy*>(win);
            if (!copy) return;
            seen = true;
            act(*copy);
            copy->btnNO->click();
        });
        w.btnCopy->click();
        EXPECT_TRUE(seen);
    }
    // Clicks a cell of the reference's grid with a mouse button.
    static void clickCell(vcl::TStringGrid* g, int col, int row, Qt::MouseButton button) {
        const QRect r = g->cellRect(col, row);
        ASSERT_FALSE(r.isEmpty()) << col << "," << row;
        QTest::mouseClick(g->viewport(), button, Qt::NoModifier, r.center());
    }
    static QStringList column(const vcl::TStringGrid* g, int col) {
        QStringList out;
        for (int r = 1; r < g->rowCount(); ++r) out << g->cellText(col, r);
        return out;
    }
};

}  // namespace

TEST_F(ReportDesignWindow, DesignOpensTheSetsDefinitionMadeWhenMissing) {
    addSet(4, "四号账套");
    const std::string path = SysDataDir + "报表定义_帐套4.xlsx";
    {
        TfrmJcBb w;
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("报表设计"));
        EXPECT_EQ(w.cmbZT->currentText(), QStringLiteral("四号账套"));  // the only set
        ASSERT_FALSE(exists(path));
        w.btnDesign->click();
        ASSERT_TRUE(exists(path));
        auto book = wb::Workbook::open(path);
        ASSERT_EQ(book->sheetCount(), 3);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(book->sheet(i).name(), "Sheet" + std::to_string(i));
        ASSERT_FALSE(launched.empty());
        EXPECT_EQ(launched.back(), (std::vector<std::string>{"libreoffice", "--calc", path}));
        EXPECT_TRUE(rec.shown.empty());

        // The operator's design in the program stays: the next design opens it as it is.
        workbook(path, "?cw(1002,6)");
        const std::string designed = bytes(path);
        IniWriteString(GetIniFileName(), "RunParams", "XLS_WPS", "1");
        w.btnDesign->click();
        EXPECT_EQ(launched.back(), (std::vector<std::string>{"et", path}));
        EXPECT_EQ(bytes(path), designed);
        w.close();
        // Closing the window closes only its own workbook model: the file is not touched.
        EXPECT_EQ(bytes(path), designed);
    }

    // No program at all: the message names the file, which is made all the same.
    fs::remove(path);
    launched.clear();
    SetProgramLauncher([this](const std::vector<std::string>& argv, std::string*) {
        launched.push_back(argv);
        return false;
    });
    TfrmJcBb w;
    w.show();
    w.btnDesign->click();
    EXPECT_TRUE(exists(path));
    EXPECT_EQ(launched.size(), 3u);  // WPS, LibreOffice, the desktop's default
    EXPECT_EQ(rec.lastText(), SpreadsheetProgramMissingMessage(path));
    EXPECT_NE(rec.lastText().find(path), std::string::npos);
}

TEST_F(ReportDesignWindow, WithoutAnXlsWpsChoiceCalcIsTriedFirst) {
    addSet(4, "四号账套");
    // A cw.ini without the key.
    std::ofstream(GetIniFileName(), std::ios::trunc) << "[RunParams]\n";
    TfrmJcBb w;
    w.show();
    w.btnDesign->click();
    ASSERT_FALSE(launched.empty());
    EXPECT_EQ(launched.back().front(), "libreoffice");
}

TEST_F(ReportDesignWindow, TheSetIsChosenAsTheWindowOpensAndPausedSetsAreNeverListed) {
    addSet(1, "一号账套");
    addSet(2, "二号账套");
    addSet(3, "三号账套", true, true);  // marked default
    addSet(5, "五号账套");
    addSet(6, "停用账套");
    pause(6);
    TfrmJcBb w;
    w.show();
    EXPECT_EQ(w.accountSetCount(), 4);
    EXPECT_EQ(items(w.cmbZT),
              (QStringList{QStringLiteral("一号账套"), QStringLiteral("二号账套"),
                           QStringLiteral("三号账套"), QStringLiteral("五号账套")}));
    EXPECT_EQ(w.cmbZT->currentText(), QStringLiteral("三号账套"));
    EXPECT_FALSE(w.pnlZT_filter->isVisibleTo(&w));  // from five sets on

    // Design without a chosen set.
    w.cmbZT->setCurrentIndex(-1);
    w.btnDesign->click();
    EXPECT_EQ(rec.lastText(), "请选择一个账套！");
    EXPECT_TRUE(launched.empty());

    // 搜, with the box closed as it opened: the paused set is still not listed.
    addSet(7, "七号账套");
    onModal([](QWidget* box) {
        if (auto* e = vcl::control<QLineEdit>(box, QStringLiteral("edtZT_filter")))
            e->setText(QString());
        box->close();
    });
    w.pnlZT_filterClick();
    EXPECT_EQ(w.cmbZT->count(), 5);
    EXPECT_EQ(w.cmbZT->findText(QStringLiteral("停用账套")), -1);
}

TEST_F(ReportDesignWindow, EachHoverLabelShowsItsHelpAndLeavingKeepsIt) {
    addSet(1, "一号账套");
    TfrmJcBb w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("\n\n　←鼠标指向各个项目时，有具体说明。"));
    const struct {
        const char* label;
        const char* bevel;
        const char* caption;
    } labels[] = {
        {"lblTotal", "bvlTotal", "报表生成概述"},   {"lblStep", "bvlStep", "报表生成步骤"},
        {"lblUse1", "bvlUse1", "公式使用举例(一)"}, {"lblUse2", "bvlUse2", "公式使用举例(二)"},
        {"lblUse3", "bvlUse3", "公式使用举例(三)"}, {"lblUse4", "bvlUse4", "公式使用举例(四)"},
        {"lblUse5", "bvlUse5", "公式使用举例(五)"}, {"lblTest", "bvlTest", "公式测试、练习"},
        {"lblOther", "bvlOther", "几个概念的说明"},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.label);
        auto* label = vcl::control<TMouseLabel>(&w, QString::fromLatin1(l.label));
        auto* bevel = vcl::control<QFrame>(&w, QString::fromLatin1(l.bevel));
        ASSERT_TRUE(label && bevel);
        EXPECT_EQ(label->text(), QStringLiteral("　") + QString::fromUtf8(l.caption));
        EXPECT_FALSE(bevel->isVisible());
        EXPECT_EQ(bevel->geometry(), label->geometry().translated(0, -3));

        vcl::sendHover(label, true);
        const QStringList lines = w.Memo1->toPlainText().split('\n');
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[0], QString());
        EXPECT_EQ(lines[1], QStringLiteral("●") + QString::fromUtf8(l.caption));
        EXPECT_EQ(lines.back(), QString());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(250, 0, 0));
        EXPECT_TRUE(bevel->isVisible());

        vcl::sendHover(label, false);
        EXPECT_EQ(w.Memo1->toPlainText().split('\n'), lines);  // the text stays
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        EXPECT_FALSE(bevel->isVisible());
    }
    // The quarter reads as the engine writes it.
    vcl::sendHover(w.lblUse2, true);
    EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral("2007年第3季度")));
}

TEST_F(ReportDesignWindow, TheFormulaReferenceIsMadeOnceAndKeepsItsOrder) {
    addSet(1, "一号账套");
    TfrmJcBb w;
    w.show();
    w.btnFormulaTable->click();
    QPointer<TfrmFuns_List> list = w.FunsList;
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(list->isModal());
    EXPECT_TRUE(list->windowState() & Qt::WindowMaximized);
    vcl::TStringGrid* g = list->StringGrid1;
    ASSERT_EQ(g->rowCount(), 126);
    ASSERT_EQ(g->colCount(), 6);
    EXPECT_EQ(g->fixedCols(), 1);
    EXPECT_FALSE(g->hasOption(vcl::goEditing));
    EXPECT_EQ(g->cellText(1, 43), QStringLiteral("? 本年一月至本月现金流入(科目1,科目2,...)"));
    EXPECT_EQ(g->cellText(1, 60), QStringLiteral("? 本年本季度科目流动(    贷：科目1,借：科目2)"));
    EXPECT_EQ(g->cellText(2, 60), QStringLiteral("本年、本季度"));
    EXPECT_EQ(g->cellText(3, 71), QStringLiteral("例：张三"));
    EXPECT_EQ(g->cellText(3, 72), QStringLiteral("例：李四"));
    const QStringList heads = {"行号", "公式名称", "提取时间", "提取内容", "常用", "备注"};
    const int widths[] = {40, 450, 250, 380, 40, 800};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(g->cellText(c, 0), heads[c]);
        EXPECT_EQ(g->colWidth(c), widths[c]) << c;
    }

    // Header 常用 (scrolled into sight): the 15 common rows last; then 行号: the listed
    // order again.
    g->setLeftCol(4);
    clickCell(g, 4, 0, Qt::LeftButton);
    const QStringList common = column(g, 4);
    EXPECT_EQ(common.mid(0, 110), QStringList(110, QString()));
    EXPECT_EQ(common.mid(110), QStringList(15, QStringLiteral("常用")));
    list->hide();

    // A second request shows the same window with the order the operator left.
    w.btnFormulaTable->click();
    EXPECT_EQ(w.FunsList, list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(column(g, 4), common);
    EXPECT_EQ(w.findChildren<TfrmFuns_List*>().size(), 1);

    clickCell(g, 0, 0, Qt::LeftButton);
    QStringList numbers;
    for (int r = 1; r <= 125; ++r) numbers << QString::asprintf("%03d", r);
    EXPECT_EQ(column(g, 0), numbers);
    EXPECT_EQ(g->cellText(1, 43), QStringLiteral("? 本年一月至本月现金流入(科目1,科目2,...)"));

    // The window goes with the design window.
    w.close();
    EXPECT_FALSE(list);
}

TEST_F(ReportDesignWindow, ARightClickCopiesTheSelectedCellAndTheGridExports) {
    TfrmFuns_List list;
    list.show();
    vcl::TStringGrid* g = list.StringGrid1;
    ASSERT_TRUE(g->setCurrent(1, 2));
    clickCell(g, 3, 4, Qt::RightButton);
    EXPECT_EQ(clipboard, "? cw(会计科目代码,  2)");
    EXPECT_EQ(rec.lastText(),
              "已将当前格子的内容：? cw(会计科目代码,  2)\r\r复制到剪贴板，可粘贴到需要的位置。");
    EXPECT_EQ(g->row(), 2);  // the right click did not move the selection

    // A right click on a header sorts by it and copies the selected cell too.
    clipboard.clear();
    clickCell(g, 2, 0, Qt::RightButton);
    EXPECT_FALSE(clipboard.empty());
    const QStringList when = column(g, 2);
    QStringList sorted = when;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return gbk::compareBytes(a.toStdString(), b.toStdString()) < 0;
    });
    EXPECT_EQ(when, sorted);

    // Export into a chosen folder: the workbook holds the heading and every row.
    exportFolder = dir.dir() + "导出";
    fs::create_directories(exportFolder);
    list.toXLS->click();
    const std::string file = exportFolder + "/财务公式一览表.xlsx";
    ASSERT_TRUE(exists(file)) << rec.lastText();
    EXPECT_EQ(rec.lastText().rfind("导出完毕！", 0), 0u);
    auto book = wb::Workbook::open(file);
    wb::Worksheet& ws = book->sheet(1);
    bool headed = false;
    for (int c = 1; c <= 8; ++c) headed |= ws.value(1, c) == "财务公式一览表";
    EXPECT_TRUE(headed);
    // Row r of the grid lands on sheet row r + 3, its columns from B on; the row numbers
    // become numbers there, as typed into a sheet.
    for (int r : {0, 1, 43, 125}) {
        for (int c = 1; c < 6; ++c)
            EXPECT_EQ(ws.value(r + 3, c + 2), g->cell(c, r)) << r << "," << c;
        if (r > 0) {
            EXPECT_EQ(std::stoi(ws.value(r + 3, 2)), std::stoi(g->cell(0, r))) << r;
        }
    }
}

TEST_F(ReportDesignWindow, TheGridFollowsALargerWindowOnly) {
    TfrmFuns_List list;
    list.setWindowState(Qt::WindowNoState);
    list.resize(1000, 700);
    list.FormResize();
    EXPECT_EQ(list.StringGrid1->width(), 1000 - 15);
    EXPECT_EQ(list.StringGrid1->height(), 700 - list.StringGrid1->y() - 15);
    list.resize(500, 300);
    list.FormResize();
    EXPECT_EQ(list.StringGrid1->width(), 1000 - 15);
    EXPECT_EQ(list.StringGrid1->height(), 700 - list.StringGrid1->y() - 15);
}

TEST_F(ReportDesignWindow, ReplacementIsRefusedWithoutARightOrADatabase) {
    addSet(1, "一号账套", false);  // its database file is missing
    TfrmJcBb w;
    w.show();
    EXPECT_NE(rec.lastText().find("cw1.mdb"), std::string::npos);  // said when chosen
    rec.shown.clear();
    w.btnCopy->click();
    EXPECT_EQ(rec.lastText(), "请先选择一个账套！");
    EXPECT_FALSE(w.CopyWindow);
    // Design still works: it needs only the set's id.
    w.btnDesign->click();
    EXPECT_TRUE(exists(SysDataDir + "报表定义_帐套1.xlsx"));

    // An operator without the report-design right is refused by the right's check.
    InitRightsTable();
    OperatorIsAdmin = false;
    OperatorRights = std::string(size_t(RightCodes.size()), '1');
    OperatorRights[size_t(RightPosition(43) - 1)] = '0';
    rec.shown.clear();
    w.btnCopy->click();
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.lastText().rfind("对不起！你没有【", 0), 0u);
    EXPECT_NE(rec.lastText().find("报表设计"), std::string::npos);
}

TEST_F(ReportDesignWindow, TheReplacementWindowRefusesBeforeItAsks) {
    addSet(4, "四号账套");
    setRule(4, "42222222");
    addSet(5, "五号账套");
    sys().exec("update ztGL set eMail = 'nothing' where ID = 5");
    workbook(SysDataDir + "报表定义_帐套4.xlsx", "旧的");
    const std::string before = bytes(SysDataDir + "报表定义_帐套4.xlsx");
    TfrmJcBb w;
    w.show();
    chooseSet(w, QStringLiteral("四号账套"));
    withCopyWindow(w, [&](TfrmJcBBCopy& c) {
        EXPECT_EQ(c.windowTitle(), QStringLiteral("导入报表设计[定义]表"));
        EXPECT_EQ(c.lblToZTMC->text(), QStringLiteral("四号账套"));
        EXPECT_EQ(c.lblKjzd->text(),
                  QStringLiteral("【原来所用制度：51    小企业会计准则(小规模、一般)】"));
        EXPECT_TRUE(c.rdoFrmZD->isChecked());
        EXPECT_TRUE(c.cmbFrmZD->isVisibleTo(&c));
        EXPECT_FALSE(c.cmbFrmZT->isVisibleTo(&c));
        EXPECT_EQ(c.cmbFrmZD->itemText(0), QStringLiteral("51 小企业会计准则(小规模、一般)"));
        const int systems = int(db::Database(SysDataDir + "cwFrm.mdb")
                                    .query("select count(*) as n from zdGL0")
                                    ->FieldByName("n")
                                    .AsInteger());
        EXPECT_EQ(c.cmbFrmZD->count(), systems);
        EXPECT_TRUE(items(c.cmbFrmZT).contains(QStringLiteral("四号账套")));  // the target too
        const QStringList help = c.Memo1->toPlainText().split('\n');
        EXPECT_EQ(help.size(), 25);
        EXPECT_EQ(help[1], QStringLiteral("●什么是[报表定义/设计表]？"));
        EXPECT_EQ(help.back(), QStringLiteral("　如果你对该账套作了自己的设计，也会被覆盖。"));

        c.btnYES->click();
        EXPECT_EQ(rec.lastText(), "请先选择一个会计制度！");

        c.rdoFrmZT->click();
        EXPECT_FALSE(c.cmbFrmZD->isVisibleTo(&c));
        EXPECT_TRUE(c.cmbFrmZT->isVisibleTo(&c));
        c.btnYES->click();
        EXPECT_EQ(rec.lastText(), "请先选择一个账套！");
        choose(c.cmbFrmZT, QStringLiteral("四号账套"));
        c.cmbFrmZTSelect();
        c.btnYES->click();
        EXPECT_EQ(rec.lastText(), "不能选择自身账套！");

        // A system whose template file is absent: the advice, nothing asked.
        c.rdoFrmZD->click();
        choose(c.cmbFrmZD, QStringLiteral("41 政府会计制度"));
        c.cmbFrmZDSelect();
        rec.shown.clear();
        c.btnYES->click();
        ASSERT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(rec.lastText(),
                  "会计制度【41 政府会计制度】所对应的报表定义表不存在！\n无法导入！\n\n"
                  "处理方法：\n重新用最新版本的Korvel财务安装及升级软件，升级一下，\n"
                  "即可恢复该文件，而后，再运行此处！");
        EXPECT_EQ(rec.shown[0].buttons, MsgButtons::Ok);
    });
    EXPECT_EQ(bytes(SysDataDir + "报表定义_帐套4.xlsx"), before);

    // A set created without a recorded system.
    chooseSet(w, QStringLiteral("五号账套"));
    withCopyWindow(w, [&](TfrmJcBBCopy& c) {
        EXPECT_EQ(c.lblKjzd->text(), QStringLiteral("【原来所用制度：未知】"));
    });
}

TEST_F(ReportDesignWindow, TheReplacementAsksYesThenTheMaskedPasswordThenCopies) {
    ASSERT_TRUE(AddOperator("7", "李会计", "abcdef1234", false));
    OperatorCode = "7";
    addSet(4, "四号账套");
    setRule(4, "42222222");
    addSet(6, "六号账套");
    setRule(6, "42222222");
    workbook(SysDataDir + "报表定义_帐套4.xlsx", "旧的");
    workbook(SysDataDir + "报表定义_帐套6.xlsx", "六号");
    workbook(SysDataDir + "bbdy_zd51.xlsx", "五十一");
    const std::string target = SysDataDir + "报表定义_帐套4.xlsx";
    const std::string before = bytes(target);
    TfrmJcBb w;
    w.show();
    chooseSet(w, QStringLiteral("四号账套"));
    withCopyWindow(w, [&](TfrmJcBBCopy& c) {
        c.rdoFrmZT->click();
        choose(c.cmbFrmZT, QStringLiteral("六号账套"));
        c.cmbFrmZTSelect();

        // No at the question: nothing asked after it, nothing copied.
        rec.shown.clear();
        rec.answers = {MsgAnswer::No};
        c.btnYES->click();
        EXPECT_EQ(shownTexts(), std::vector<std::string>{"确实要导入，并覆盖吗？"});
        EXPECT_EQ(rec.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(bytes(target), before);

        // A wrong password, typed into the masked prompt.
        rec.shown.clear();
        bool masked = false;
        onModal([&](QWidget* box) {
            auto* e = vcl::control<QLineEdit>(box, QStringLiteral("edtValue"));
            masked = e && e->echoMode() == QLineEdit::Password;
        });
        auto prompt = answerPrompt(QStringLiteral("abcdef123"));
        c.btnYES->click();
        EXPECT_TRUE(prompt->seen);
        EXPECT_EQ(prompt->title, QStringLiteral("密码确认"));
        EXPECT_TRUE(masked);
        EXPECT_EQ(shownTexts(),
                  (std::vector<std::string>{"确实要导入，并覆盖吗？", "密码不符，不能修改！"}));
        EXPECT_EQ(bytes(target), before);

        // The first ten characters, without case: accepted, and the copy is exact.
        rec.shown.clear();
        answerPrompt(QStringLiteral("ABCDEF1234xy"));
        c.btnYES->click();
        EXPECT_EQ(rec.lastText(), "导入成功！");
        EXPECT_EQ(bytes(target), bytes(SysDataDir + "报表定义_帐套6.xlsx"));

        // A system of another coding rule (51: 433333) onto this 42222222 set.
        const std::string copied = bytes(target);
        c.rdoFrmZD->click();
        choose(c.cmbFrmZD, QStringLiteral("51 小企业会计准则(小规模、一般)"));
        c.cmbFrmZDSelect();
        rec.shown.clear();
        answerPrompt(QStringLiteral("abcdef1234"));
        c.btnYES->click();
        EXPECT_EQ(rec.lastText(),
                  "要导入的报表定义表　与　\n账套【四号账套】\n\n的科目规则完全不同，"
                  "以后据之生成的报表将无法准确。\n\n所以没有导入！");
        EXPECT_EQ(bytes(target), copied);
    });
    EXPECT_FALSE(w.CopyWindow);  // freed after it closed
}

// 开始设计 opens the definition in the spreadsheet program, which keeps its lock beside it
// while the design is open; a replacement then fails and the old definition stays, or the
// program's next save would write the old design back over the new one. Once the program has
// closed the workbook (its lock gone) the replacement goes through.
TEST_F(ReportDesignWindow, ADefinitionOpenInTheSpreadsheetProgramIsNotReplaced) {
    addSet(4, "四号账套");
    workbook(SysDataDir + "bbdy_zd51.xlsx", "五十一");
    TfrmJcBb w;
    w.show();
    chooseSet(w, QStringLiteral("四号账套"));
    for (const char* lockForm : {".~lock.%1#", "~$%1"}) {
        SCOPED_TRACE(lockForm);
        QTest::mouseClick(w.btnDesign, Qt::LeftButton);
        ASSERT_FALSE(launched.empty());
        const fs::path opened(launched.back().back());
        ASSERT_EQ(opened.string(), ReportDefinitionPath(4));
        workbook(opened.string(), "我的设计");  // the user's design, saved by the program
        const std::string before = bytes(opened.string());
        const fs::path lock =
            opened.parent_path() / QString::fromLatin1(lockForm)
                                       .arg(QString::fromStdString(opened.filename().string()))
                                       .toStdString();
        std::ofstream(lock) << "用户,host,/home/user;12.03.2024 10:00;";

        withCopyWindow(w, [&](TfrmJcBBCopy& c) {
            choose(c.cmbFrmZD, QStringLiteral("51 小企业会计准则(小规模、一般)"));
            c.cmbFrmZDSelect();
            rec.shown.clear();
            answerPrompt(QString());  // the administrator's empty password
            QTest::mouseClick(c.btnYES, Qt::LeftButton);
            EXPECT_EQ(shownTexts(),
                      (std::vector<std::string>{"确实要导入，并覆盖吗？", "导入失败！"}));
            EXPECT_EQ(bytes(opened.string()), before);

            fs::remove(lock);  // the user closes the workbook
            rec.shown.clear();
            answerPrompt(QString());
            QTest::mouseClick(c.btnYES, Qt::LeftButton);
            EXPECT_EQ(rec.lastText(), "导入成功！");
            EXPECT_EQ(bytes(opened.string()), bytes(SysDataDir + "bbdy_zd51.xlsx"));
        });
    }
}

// As a new user of a set of system 51: the labels, the design in Calc, the reference sorted
// and exported, and the definition taken again from the system's template.
TEST_F(ReportDesignWindow, ANewUserDesignsAndRestoresTheDefinitionOfASystem51Set) {
    addSet(4, "演示账套");
    rpt::Template tpl;
    std::string error;
    const char* src = std::getenv("KORVEL_SOURCE_DIR");
    std::ifstream in(std::string(src && *src ? src : ".") + "/data/reports/bbdy_zd51.txt",
                     std::ios::binary);
    ASSERT_TRUE(rpt::ParseTemplate(
        {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, tpl, error))
        << error;
    rpt::BuildTemplateWorkbook(tpl)->saveAs(SysDataDir + "bbdy_zd51.xlsx");

    // 基础设置 - 报表设计 on the main window.
    RegisterReportWindows();
    TfrmMain main;
    vcl::sendHover(main.groupLabels[1], true);
    bool opened = false;
    onModal([&](QWidget* win) {
        auto* w = dynamic_cast<TfrmJcBb*>(win);
        if (!w) return;
        opened = true;
        EXPECT_EQ(w->cmbZT->currentText(), QStringLiteral("演示账套"));
        for (TMouseLabel* l : {w->lblTotal, w->lblStep, w->lblUse1, w->lblUse2, w->lblUse3,
                               w->lblUse4, w->lblUse5, w->lblTest, w->lblOther})
            EXPECT_TRUE(l->isVisible()) << l->objectName().toStdString();
        w->btnDesign->click();
        EXPECT_EQ(launched.back(),
                  (std::vector<std::string>{"libreoffice", "--calc", ReportDefinitionPath(4)}));

        w->btnFormulaTable->click();
        ASSERT_TRUE(w->FunsList);
        clickCell(w->FunsList->StringGrid1, 1, 0, Qt::LeftButton);
        exportFolder = dir.dir();
        w->FunsList->toXLS->click();
        EXPECT_TRUE(exists(dir.dir() + "财务公式一览表.xlsx"));

        withCopyWindow(*w, [&](TfrmJcBBCopy& c) {
            choose(c.cmbFrmZD, QStringLiteral("51 小企业会计准则(小规模、一般)"));
            c.cmbFrmZDSelect();
            answerPrompt(QString());  // the administrator's empty password
            c.btnYES->click();
            EXPECT_EQ(rec.lastText(), "导入成功！");
        });
        w->btnClose->click();
    });
    main.LaunchTile(4);
    ASSERT_TRUE(opened);
    EXPECT_EQ(vcl::findWindow(QStringLiteral("frmFuns_List")), nullptr);  // gone with it
    EXPECT_EQ(bytes(ReportDefinitionPath(4)), bytes(SysDataDir + "bbdy_zd51.xlsx"));
    // The design now opens the template's sheets.
    auto book = wb::Workbook::open(ReportDefinitionPath(4));
    EXPECT_GE(book->sheetCount(), 1);
    EXPECT_NE(book->sheet(1).name(), "Sheet1");
}

// Neither window places itself: each opens centred, the design window on the screen's
// available area and the replacement over the design window.
TEST_F(ReportDesignWindow, TheWindowsOpenCentred) {
    addSet(4, "四号账套");
    TfrmJcBb w;
    w.show();
    QApplication::processEvents();
    const QRect area = w.screen()->availableGeometry();
    EXPECT_LE(std::abs(w.frameGeometry().center().x() - area.center().x()), 4);
    EXPECT_LE(std::abs(w.frameGeometry().center().y() - area.center().y()), 4);
    withCopyWindow(w, [&](TfrmJcBBCopy& c) {
        EXPECT_LE(std::abs(c.frameGeometry().center().x() - w.frameGeometry().center().x()), 4);
        EXPECT_LE(std::abs(c.frameGeometry().center().y() - w.frameGeometry().center().y()), 4);
    });
}
