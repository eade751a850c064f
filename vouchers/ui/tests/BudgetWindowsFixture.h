#pragma once
// A government-accounting set (the template chart of system 41, an auxiliary subject 办公室)
// for the budget windows, with the rule window opened on it, its rules and lines read back
// from the database, and the moves a user makes in it: a picker's row chosen, a cell clicked,
// text typed into a field; the lists over the direction cells chosen from as ListOverCell.h does.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <memory>
#include <string>
#include <vector>

#include "VoucherWindowFixture.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Keys.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"
#include "testsupport/TemplateChart.h"
#include "testsupport/ui/ListOverCell.h"
#include "testsupport/ui/UserInput.h"
#include "vouchers/BudgetRules.h"
#include "vouchers/ui/MyZfkjzd_setYSFL.h"
#include "vouchers/ui/MyZfkjzd_setYSFL_je.h"
#include "vouchers/ui/VoucherWindows.h"

using Texts = std::vector<std::string>;

inline bool call(QWidget* w, const char* handler) {
    return vcl::callHandler(w, QString::fromLatin1(handler));
}

// The next picker of that name chooses the row whose column Col reads Text.
inline void choose(const char* picker, int col, const std::string& text) {
    onModalNamed(QString::fromLatin1(picker), [col, text](QWidget* w) {
        vcl::TStringGrid* g = vcl::control<vcl::TStringGrid>(w, QStringLiteral("StringGrid1"));
        for (int r = 1; g && r < g->rowCount(); ++r)
            if (gbk::trim(g->cell(col, r)) == text) {
                g->setCurrent(col, r);
                call(w, "btnConfirmClick");
                return;
            }
        ADD_FAILURE() << text << " not offered";
        call(w, "btnCancelClick");
    });
}

// A click on a cell of a grid.
inline void clickCell(vcl::TStringGrid* g, int col, int row) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, col, row));
}

class BudgetWindows : public VoucherWindowTest {
protected:
    db::Database set;
    int64_t office = 0;
    void SetUp() override {
        VoucherWindowTest::SetUp();
        RegisterVoucherWindows();
        set = addSet({.mc = "政府账套", .zdLX = 1});
        set.exec("delete from kjkmGL");
        std::string error;
        ASSERT_GT(BookTemplateChart(set, 41, error), 0) << error;
        set.exec("insert into fzkmGL (bh, mc, sx) values (6, '办公室', 0)");
        office = set.lastInsertId();
        SelectKm2Reload = true;
    }
    void TearDown() override {
        delete frmSelect2;
        delete frmSelectKm2;
        CloseDbQuery(Select2Query, true);
        CloseDbQuery(SelectKm2Query, true);
        SelectKm2Where.clear();
        VoucherWindowTest::TearDown();
    }
    void line(int pzh, int xh, const std::string& kjdm, double jf, double df, int64_t fz = 0) {
        set.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, fzdm1, jfJE, dfJE, "
            "zdRen) values (2024, 5, 8, ?, ?, 1, '办公用品', ?, ?, ?, ?, '张三')",
            {pzh, xh, kjdm, fz, jf, df});
    }
    static void goTo(vcl::TStringGrid* g, int col, int row) {
        QApplication::setActiveWindow(g->window());
        g->setFocus();
        ASSERT_TRUE(g->setCurrent(col, row)) << col << "," << row;
        QApplication::processEvents();
    }
    static void press(vcl::TStringGrid* g, int vk) {
        QApplication::setActiveWindow(g->window());
        vcl::sendVirtualKey(g->editorMode() ? static_cast<QWidget*>(g->editor()) : g, vk);
        QApplication::processEvents();
    }
    // Chooses a direction as a user does: a click on the cell drops its list, a click on the
    // item chooses it, and Enter leaves the list for the grid.
    static void direction(TfrmZfkjzd_setYSFL& w, int col, int row, const QString& text) {
        QApplication::setActiveWindow(&w);
        clickCell(w.StringGrid1, col, row);
        QComboBox* combo = col == ysfl::Jd ? w.cmbFX : w.cmbFX2;
        ASSERT_NO_FATAL_FAILURE(waitDropped(combo));
        clickItem(combo, text);
        PressKey(combo, Qt::Key_Return);
    }
    // Ticks the items of the next amount-source dialog and confirms it.
    static void tickSources(std::vector<int> items) {
        onModalNamed(QStringLiteral("frmZfkjzd_setYSFL_je"), [items](QWidget* w) {
            auto* list = vcl::control<vcl::TCheckListBox>(w, QStringLiteral("chkLstJE"));
            for (int i : items) list->setChecked(i, true);
            call(w, "btnYESClick");
        });
    }
    std::unique_ptr<TfrmZfkjzd_setYSFL> ruleWindow() {
        auto w = std::make_unique<TfrmZfkjzd_setYSFL>();
        w->SetVoucherKey("cw1.mdb", "", "", "");
        w->show();
        return w;
    }
    // Rules A01, B01 and C01 (rows 1 to 3 of the list), each with two complete lines.
    void threeRules() {
        set.exec(
            "insert into pz2pzMcGL (bh, zy0, addMode, py) values (1, 'A01 支付', 0, 'AZF'), "
            "(2, 'B01 收入', 0, 'BSR'), (3, 'C01 上缴', 0, 'CSJ')");
        for (int bh : {1, 2, 3})
            set.exec(
                "insert into pz2pzDyGL (bh, xh, jd, kjdm, jd2, kjdm2, je2Calc) values "
                "(?, 1, '借', '500102', '借', '710101010201', '500102'), "
                "(?, 2, '贷', '100201', '贷', '800102', '100201')",
                {bh, bh});
    }
    // Each rule as stored: bh, summary, key summary, addMode, and its lines with their ids.
    Texts storedRules() const {
        Texts out;
        auto rs = set.query(
            "select bh, zy0, zy_yes1, addMode, (select group_concat(id || ':' || kjdm || '>' || "
            "kjdm2, ',') from pz2pzDyGL l where l.bh = r.bh) as lines from pz2pzMcGL r order by "
            "bh");
        for (rs->First(); !rs->Eof(); rs->Next())
            out.push_back(rs->AsString("bh") + "|" + rs->AsString("zy0") + "|" +
                          rs->AsString("zy_yes1") + "|" + rs->AsString("addMode") + "|" +
                          rs->AsString("lines"));
        return out;
    }
    // The rows of the rule list the user sees highlighted.
    static std::vector<int> highlighted(vcl::TStringGrid* list) {
        const QColor highlight = list->palette().color(QPalette::Highlight);
        std::vector<int> rows;
        for (int r = 1; r < list->rowCount(); ++r)
            if (colourSeen(list, zycol::Summary, r) == highlight) rows.push_back(r);
        return rows;
    }
    // A click into a field, its text selected with Ctrl+A and Text typed key by key.
    static void typeInto(QLineEdit* edit, const QString& text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        PressKey(edit, Qt::Key_A, Qt::ControlModifier);
        vcl::typeText(edit, text);
    }
};
