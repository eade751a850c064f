#pragma once
// The card windows on a set of the installation folder of WindowFixture.h (甲账套, kept
// from January 2024 to May 2024) with a small chart: the fixed-asset and depreciation
// accounts, expense accounts with and without an attribute, accounts of items, a
// customer and a supplier account. Helpers open a card window pinned to the set, move
// its cursor, press keys into its grid (or the editor open on it), and answer the pickers
// and pop-ups the keys open.
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <cmath>
#include <string>
#include <vector>

#include "ChartWindowFixture.h"
#include "accountsets/ui/MyJcFz2S_dsp_gdzc.h"
#include "accountsets/ui/MyJcFz2S_set_dtyt.h"
#include "accountsets/ui/MyJcFz2S_set_gdzc.h"
#include "platform/vcl/Keys.h"
#include "shell/ui/MyDspYE.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"
#include "testsupport/TypedFigures.h"
#include "testsupport/ui/UserInput.h"

class CardWindows : public ChartWindow {
protected:
    void SetUp() override {
        ChartWindow::SetUp();
        makeSet("甲账套");
        sys().exec(
            "update ztGL set beginYear = 2024, beginMonth = 1, jzYear = 2024, jzMonth = 5 "
            "where id = ?",
            {setId});
        account("1122", "应收账款", true, 1);
        account("1601", "固定资产", true, 14);
        account("1602", "累计折旧", true, 13, 0, 1);
        account("1801", "长期待摊费用", true, 9);
        account("2202", "应付账款", true, 7, 1, 1);
        account("2241", "预提费用", true, 9, 1, 1);
        account("6602", "管理费用", false, 0, 5);
        account("6602001", "折旧费", true, 6, 5);
        account("6602002", "办公费", true, 0, 5);
        SelectKm2DemoMode = Select2DemoMode = true;  // no one-time hints
    }
    void TearDown() override {
        delete cards;
        delete frmSelectKm2;
        delete frmSelect2;
        delete frmDspYE;
        delete frmJcFz2S_dsp_gdzc;
        CloseDbQuery(SelectKm2Query, true);
        CloseDbQuery(Select2Query, true);
        SelectKm2Reload = true;
        SelectKm2Where.clear();
        SelectKm2DemoMode = Select2DemoMode = false;
        AssetCardsSetName.clear();
        AmortItemsSetName.clear();
        ChartWindow::TearDown();
    }

    // A card window pinned to a set, shown as its caller shows it (not modal here).
    template <class Window>
    Window* openCards(const QString& setName = QStringLiteral("甲账套")) {
        auto* w = new Window;
        cards = w;
        w->setPinnedAccountSet(setName);
        EXPECT_TRUE(showActive(*w));
        return w;
    }
    // The row of the grid whose cell in Col reads Text; -1 when none.
    static int gridRow(const vcl::TStringGrid* g, int col, const QString& text) {
        for (int r = 2; r < g->rowCount(); ++r)
            if (g->cellText(col, r) == text) return r;
        return -1;
    }
    // Puts the cursor on a cell as a click would, with the grid focused.
    // (The window is made active again: offscreen, a closed picker stays the active window.)
    static void goTo(vcl::TStringGrid* g, int col, int row) {
        QApplication::setActiveWindow(g->window());
        g->setFocus();
        ASSERT_TRUE(g->setCurrent(col, row)) << col << "," << row;
        QApplication::processEvents();
    }
    // Keys go where the operator's keys go: into the editor when it is open.
    static QWidget* keyTarget(vcl::TStringGrid* g) {
        return g->editorMode() ? static_cast<QWidget*>(g->editor()) : g;
    }
    static void press(vcl::TStringGrid* g, int vk) {
        QApplication::setActiveWindow(g->window());
        vcl::sendVirtualKey(keyTarget(g), vk);
    }
    static void type(vcl::TStringGrid* g, const QString& text) {
        vcl::typeText(keyTarget(g), text);
    }

    // The next account picker chooses the account with that code (false in Listed when it
    // was not offered); the codes offered are kept.
    struct Offered {
        QStringList codes;
        bool shown = false;
    };
    static std::shared_ptr<Offered> chooseAccount(const QString& code) {
        auto offered = std::make_shared<Offered>();
        onModalNamed(QStringLiteral("frmSelectKm2"), [offered, code](QWidget* w) {
            auto* picker = static_cast<TfrmSelectKm2*>(w);
            offered->shown = true;
            int chosen = -1;
            for (int r = 1; r < picker->StringGrid1->rowCount(); ++r) {
                offered->codes << picker->StringGrid1->cellText(1, r);
                if (picker->StringGrid1->cellText(1, r) == code) chosen = r;
            }
            if (chosen < 0) {
                picker->btnCancelClick();
                return;
            }
            picker->StringGrid1->setCurrent(1, chosen);
            picker->btnConfirmClick();
        });
        return offered;
    }
    // The next account picker is filtered to nothing and confirmed.
    static std::shared_ptr<Offered> confirmNothingListed() {
        auto offered = std::make_shared<Offered>();
        onModalNamed(QStringLiteral("frmSelectKm2"), [offered](QWidget* w) {
            auto* picker = static_cast<TfrmSelectKm2*>(w);
            offered->shown = true;
            // The first release is the one of the key that opened the picker: it is passed over.
            picker->txtInput->setText(QStringLiteral("zzzz"));
            vcl::sendKeyUp(picker->txtInput, 'Z');
            vcl::sendKeyUp(picker->txtInput, 'Z');
            for (int r = 1; r < picker->StringGrid1->rowCount(); ++r)
                if (!picker->StringGrid1->cellText(1, r).isEmpty())
                    offered->codes << picker->StringGrid1->cellText(1, r);
            picker->btnConfirmClick();
        });
        return offered;
    }
    // The next subject picker chooses the subject of that name; the names offered are kept.
    static std::shared_ptr<Offered> chooseSubject(const QString& name) {
        auto offered = std::make_shared<Offered>();
        onModalNamed(QStringLiteral("frmSelect2"), [offered, name](QWidget* w) {
            auto* picker = static_cast<TfrmSelect2*>(w);
            offered->shown = true;
            int chosen = -1;
            for (int r = 1; r < picker->StringGrid1->rowCount(); ++r) {
                offered->codes << picker->StringGrid1->cellText(4, r);
                if (picker->StringGrid1->cellText(4, r) == name) chosen = r;
            }
            if (chosen < 0) {
                picker->btnCancelClick();
                return;
            }
            picker->StringGrid1->setCurrent(4, chosen);
            picker->btnConfirmClick();
        });
        return offered;
    }

    // The colour a cell is painted with, just inside its top left corner.
    static QColor cellColour(vcl::TStringGrid* g, int col, int row) {
        QApplication::processEvents();
        const QImage shot = g->viewport()->grab().toImage();
        const QRect r = g->cellRect(col, row);
        return shot.pixelColor(r.left() + 1, r.top() + 1);
    }

    // A figure typed into a card's cell over a value of 5, then 保存 clicked: beyond the bound
    // of a stored figure it is refused naming the row and the column and nothing is written;
    // otherwise it is stored as it reads (a "-0" as 0).
    struct TypedCardFigure {
        std::string label;
        int col;
        const char *column, *heading;
        std::string keys;
        bool refused;
        double stored;
    };
    template <class Window>
    void checkTypedCardFigures(int64_t id, int nameCol, const QString& name, int markCol,
                               const std::vector<TypedCardFigure>& cases) {
        for (const TypedCardFigure& c : cases) {
            SCOPED_TRACE(c.label);
            set().exec("update fzkmGL set f_resi_v = 5, f_per_per = 5 where ID = ?", {id});
            rec.shown.clear();
            Window* w = openCards<Window>();
            vcl::TStringGrid* g = w->StringGrid1;
            const int row = gridRow(g, nameCol, name);
            goTo(g, c.col, row);
            g->editor()->selectAll();
            type(g, QString::fromStdString(c.keys));
            QTest::mouseClick(w->btnSave, Qt::LeftButton);
            const double stored =
                set()
                    .scalar(std::string("select ") + c.column + " from fzkmGL where ID = ?", {id})
                    .asFloat();
            if (c.refused) {
                EXPECT_EQ(rec.lastText(), "第 " + std::to_string(row - 1) + " 行的[" + c.heading +
                                              "]" + FigureRefusedWords(c.keys));
                EXPECT_EQ(stored, 5.0) << "nothing written";
                EXPECT_EQ(g->cell(c.col, row), c.keys);
            } else {
                EXPECT_EQ(rec.lastText().rfind("保存完毕！", 0), 0u) << rec.lastText();
                EXPECT_EQ(stored, c.stored);
                EXPECT_EQ(std::signbit(stored), c.stored < 0) << "no negative zero";
            }
            ClearCardMarks(*g, markCol);
            delete cards;
            cards = nullptr;
        }
    }

    QDialog* cards = nullptr;
};
