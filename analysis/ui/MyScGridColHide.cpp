/*
 * Lets the operator tick grid columns to leave out of an export and records the choice in the
 * column widths of the grid ExportGrid points to. That pointer must be set before the dialog is
 * shown, because FormShow builds the list from it. List entry i stands for column i + 1 both in
 * filling and in confirming, so column 0 is never offered. The three tick buttons touch only the
 * list; the grid changes only on confirming.
 */
#include "analysis/ui/MyScGridColHide.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFit2Screen.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"

// Not owned by the dialog, which never deletes it. While it is null the list stays empty and
// confirming just closes.
vcl::TStringGrid* ExportGrid = nullptr;

TfrmScGridColHide::TfrmScGridColHide(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmScGridColHide"));
    setWindowTitle(QStringLiteral("不导出某些列"));
    setWindowFlag(Qt::Tool, true);
    kit::designFont(this, 13);
    Panel1 = kit::label(this, "Panel1", QStringLiteral("勾选不需要导出的列："));
    Panel1->setAlignment(Qt::AlignCenter);
    chkLstColNO = new vcl::TCheckListBox(this);
    chkLstColNO->setObjectName(QStringLiteral("chkLstColNO"));
    btnALLYes = kit::button(this, "btnALLYes", QStringLiteral("全选"));
    btnALLNot = kit::button(this, "btnALLNot", QStringLiteral("全不选"));
    btnALLReverse = kit::button(this, "btnALLReverse", QStringLiteral("反选"));
    btnConfirm = kit::button(this, "btnConfirm", QStringLiteral("确定"));
    btnCancel = kit::button(this, "btnCancel", QStringLiteral("取消&Z"));
    auto* all = new QVBoxLayout(this);
    all->addWidget(Panel1);
    all->addWidget(chkLstColNO, 1);
    auto* Panel2 = new QHBoxLayout;
    for (QPushButton* b : {btnALLYes, btnALLNot, btnALLReverse}) Panel2->addWidget(b);
    all->addLayout(Panel2);
    auto* Panel3 = new QHBoxLayout;
    Panel3->addWidget(btnConfirm);
    Panel3->addWidget(btnCancel);
    all->addLayout(Panel3);
    resize(210, 466);
    vcl::connectHandlers(this);
    FitFormToScreen(this);
    CenterFormOnScreen(this);
}

void TfrmScGridColHide::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; refilling then would lose the ticks already made.
    if (!event->spontaneous()) FormShow();
}

void TfrmScGridColHide::FormShow() {
    chkLstColNO->clear();
    if (!ExportGrid) return;
    for (int c = 1; c < ExportGrid->colCount(); ++c) {
        QString text = QStringLiteral("第%1列").arg(c);
        // The word 隐藏 in this note is what btnConfirmClick looks for to recognise a hidden column,
        // so the two texts must change together.
        if (ExportGrid->colWidth(c) <= 0) text += QStringLiteral(" (已隐藏，不会导出)");
        chkLstColNO->addCheckItem(text);
    }
}

void TfrmScGridColHide::btnALLYesClick() {
    for (int i = 0; i < chkLstColNO->count(); ++i) chkLstColNO->setChecked(i, true);
}

void TfrmScGridColHide::btnALLNotClick() {
    for (int i = 0; i < chkLstColNO->count(); ++i) chkLstColNO->setChecked(i, false);
}

void TfrmScGridColHide::btnALLReverseClick() {
    for (int i = 0; i < chkLstColNO->count(); ++i)
        chkLstColNO->setChecked(i, !chkLstColNO->checked(i));
}

// The second loop limit keeps the widths within the grid, should it have fewer columns than when
// the list was filled.
void TfrmScGridColHide::btnConfirmClick() {
    if (ExportGrid)
        for (int i = 0; i < chkLstColNO->count() && i + 1 < ExportGrid->colCount(); ++i) {
            // A column hidden before stays hidden, whatever its tick.
            const bool hide = chkLstColNO->checked(i) ||
                              chkLstColNO->item(i)->text().contains(QStringLiteral("隐藏"));
            // Ticking entry 0 gives column 1 the width -1, which hides it. A column left shown
            // gets 120, whatever its width was before.
            ExportGrid->setColWidth(i + 1, hide ? -1 : 120);
        }
    close();
}

void TfrmScGridColHide::btnCancelClick() { close(); }
