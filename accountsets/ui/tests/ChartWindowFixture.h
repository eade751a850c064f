#pragma once
// The chart window on account sets of the installation folder of WindowFixture.h: a set
// with a small chart under the rule 4333, helpers to book accounts, subjects, voucher
// lines and opening balances into it, to click and right-click grid rows as the operator
// does, and to act on a modal window of a given name once it is up.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>

#include "WindowFixture.h"
#include "accountsets/ChartView.h"
#include "accountsets/ui/MyJcFz2S.h"
#include "accountsets/ui/MyJcKjFz.h"
#include "accountsets/ui/MyJcKm2S.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"

class ChartWindow : public WindowFolder {
protected:
    int64_t setId = 0;

    void TearDown() override {
        JcKjFzSetName.clear();
        delete window;
        window = nullptr;
        WindowFolder::TearDown();
    }

    db::Database set(int64_t id = 0) const {
        return db::Database(SysDataDir + "cw" + std::to_string(id ? id : setId) + ".mdb");
    }
    // A set named Name under Rule (empty chart); the last one made is the one booked into.
    int64_t makeSet(const std::string& name, const std::string& rule = "4333") {
        setId = addSet({.mc = name});
        sys().exec("update ztGL set kjgs = ? where id = ?", {rule, setId});
        return setId;
    }
    void account(const std::string& dm, const std::string& mc, bool mj, int sx = 0, int lb = 0,
                 int fx = 0, bool hb = false) {
        const int jc = dm.size() == 4 ? 1 : dm.size() == 7 ? 2 : dm.size() == 10 ? 3 : 4;
        set().exec(
            "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx, hb) values (?, ?, ?, ?, ?, ?, ?, ?)",
            {dm, mc, jc, mj, lb, fx, sx, hb});
    }
    // 甲账套 with a small chart: cash, a bank account with two banks (one with a sub-account),
    // a receivable by unit, fixed assets with their depreciation, and production cost.
    void makeSmallChart() {
        makeSet("甲账套");
        account("1001", "库存现金", true, 0, 0, 0, true);
        account("1002", "银行存款", false, 0, 0, 0, true);
        account("1002001", "工商银行", false, 2, 0, 0, true);
        account("1002001001", "基本户", true, 2, 0, 0, true);
        account("1002002", "农业银行", true, 2, 0, 0, true);
        account("1122", "应收账款", true, 7);
        account("1601", "固定资产", true, 14);
        account("1602", "累计折旧", true, 13, 0, 1);
        account("5001", "生产成本", true, 0, 4);
    }
    int64_t subject(int bh, const std::string& mc, int sx = 0, const std::string& wbMC = "") {
        set().exec("insert into fzkmGL (bh, mc, sx, wbMC) values (?, ?, ?, ?)",
                   {bh, mc, sx, wbMC.empty() ? db::Value() : db::Value(wbMC)});
        return set().lastInsertId();
    }
    void voucherLine(const std::string& kjdm, int64_t fzdm1 = 0, int64_t fzdm2 = 0, int pzh = 1) {
        set().exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, fzdm2, jfJE) "
            "values (2024, 3, 1, ?, 1, '摘要', ?, ?, ?, 100)",
            {pzh, kjdm, fzdm1, fzdm2});
    }
    void openingBalance(const std::string& kjdm, int64_t fzdm1 = 0) {
        set().exec(
            "insert into yeGL (year, month, kjdm, fzdm1, ncJE, JE) values (2024, 1, ?, ?, 5, 5)",
            {kjdm, fzdm1});
    }
    std::string value(const std::string& sql, const db::Params& params = {}) {
        return set().scalar(sql, params).asString();
    }

    // The chart window, shown (its showing opens the set as the operator would see it).
    TfrmJcKjFz* window = nullptr;
    TfrmJcKjFz* open(const QString& pinned = QString()) {
        window = new TfrmJcKjFz;
        if (!pinned.isEmpty()) window->setPinnedAccountSet(pinned);
        window->show();
        QApplication::processEvents();
        return window;
    }
    void choose(const QString& setName) {
        window->cmbZT->setCurrentIndex(window->cmbZT->findText(setName));
        window->cmbZTSelect();
    }

    static QStringList column(const vcl::TStringGrid* grid, int col) {
        QStringList out;
        for (int r = 1; r < grid->rowCount(); ++r) out << grid->cellText(col, r);
        return out;
    }
    static int rowOf(const vcl::TStringGrid* grid, int col, const QString& text) {
        for (int r = 1; r < grid->rowCount(); ++r)
            if (grid->cellText(col, r).trimmed() == text) return r;
        return -1;
    }
    static QPoint cellCentre(vcl::TStringGrid* grid, int col, int row) {
        grid->setTopRow(std::max(1, row));
        QApplication::processEvents();
        return grid->cellRect(col, row).center();
    }
    // A click of the left (or right) button on a row, as the operator makes it.
    static void click(vcl::TStringGrid* grid, int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(grid->viewport(), button, {}, cellCentre(grid, 1, row));
    }
    void clickCode(const QString& code, Qt::MouseButton button = Qt::LeftButton) {
        const int row = rowOf(window->StrGrd_kj, 1, code);
        ASSERT_GT(row, 0) << code.toStdString();
        click(window->StrGrd_kj, row, button);
    }
};

// Types Chinese text into a box (QTest's key clicks take ASCII only).
inline void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->clear();
    box->insert(text);
}
