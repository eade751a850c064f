// The chart window's shortcut menu 其他快捷: the tasks that work on a whole list rather
// than one row. The two exports are done here; the other items open windows and
// routines that later work provides, by class name or through the import call points,
// and say that the function is not provided until they exist.
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "accountsets/ChartImports.h"
#include "accountsets/ChartView.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "accountsets/ui/ChartShortcutWindows.h"
#include "accountsets/ui/MyJcKjFz.h"
#include "core/MyRights.h"
#include "core/MyToXls.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"

using kit::q;
using kit::s;

namespace {

// The index of an entry is the position RunChartShortcut switches on, and it is also used to look
// up captions. Inserting or moving an entry therefore means changing the case numbers, the range
// in the right check and each kItems index. The "-" entries at 2, 9 and 12 become separators and
// have no case.
const char* const kItems[15] = {"将会计科目导出到外部 Excel 文件",
                                "将辅助科目导出到外部 Excel 文件",
                                "-",
                                "从其他账套导入辅助科目",
                                "从外部 Excel 文件导入辅助科目",
                                ".............................的格式说明",
                                "从外部 Excel 文件导入固定资产",
                                ".............................的格式说明",
                                "从外部 Excel 选取局部数据填入辅助科目",
                                "-",
                                "批量录入固定资产的基本信息",
                                "批量录入摊销或预提项目的基本信息",
                                "-",
                                "批量设置会计科目属性",
                                "设置、或解除某些辅助科目只能被一个会计科目专用"};

// A window of later work by class name, or the stand-in that says it is not provided.
QWidget* createLater(const QString& className, const QString& caption) {
    if (vcl::isWindowClassRegistered(className)) return vcl::createWindow(className, nullptr);
    return new TfrmNotYet(className, caption);
}

void notProvided(const char* routine, const char* caption) {
    TfrmNotYet window(QString::fromLatin1(routine), QString::fromUtf8(caption));
    ShowWindowModal(&window);
}

}  // namespace

void TfrmJcKjFz::btnOtherClick() {
    if (!setOpen()) {
        ShowMsg("请先选择一个账套！");
        return;
    }
    // popup returns at once, so the menu has to outlive this function. It is kept until the next
    // click, which deletes it and builds a fresh one.
    delete JcKjFzShortcutMenu;
    JcKjFzShortcutMenu = new QMenu(this);
    JcKjFzShortcutMenu->setObjectName(QStringLiteral("JcKjFzShortcutMenu"));
    for (int position = 0; position < 15; ++position) {
        QAction* item = JcKjFzShortcutMenu->addAction(QString::fromUtf8(kItems[position]));
        // Compared as a string, because comparing the two char pointers would test addresses and
        // not text.
        if (std::string(kItems[position]) == "-") {
            item->setSeparator(true);
            continue;
        }
        // The position is captured by value; the loop variable is gone by the time an item is
        // chosen.
        connect(item, &QAction::triggered, this, [this, position] { RunChartShortcut(position); });
    }
    // Row 0 is the heading, so the account export needs at least two body rows: at a row count of
    // 2 the item is disabled, at 3 it is enabled.
    JcKjFzShortcutMenu->actions().at(0)->setEnabled(StrGrd_kj->rowCount() > 2);
    menuOpen_ = true;
    connect(JcKjFzShortcutMenu, &QMenu::aboutToHide, this, [this] { menuOpen_ = false; });
    JcKjFzShortcutMenu->popup(
        btnOther->mapToGlobal(QPoint(btnOther->width() + 3, btnOther->height())));
}

void TfrmJcKjFz::RunChartShortcut(int position) {
    if (!setOpen()) return;
    // Covers the auxiliary subject and asset items, including the two format descriptions at 5 and
    // 7; the exports at 0 and 1 and the items at 13 and 14 lie outside this range.
    if (position >= 3 && position <= 11 && !HasRight(30, 35)) return;
    const std::string set = s(setName());
    switch (position) {
        case 0:
            ExportGridToXls(*StrGrd_kj, set + "_会计科目.xls", "会计科目表");
            break;
        case 1:
            ExportGridToXls(*StrGrd_fz, set + "_辅助科目.xls", "辅助科目表");
            break;
        case 3:
            RunAuxFromOtherSet();
            afterBatchImport(4);
            break;
        case 4:
            RunWorkbookImport(1);
            afterBatchImport(4);
            break;
        case 5:
        case 7:
            // The entry's own text is mostly dots, so the message takes the caption of the import
            // just above it: position 5 shows entry 4, and position 7 shows entry 6.
            if (const auto& write = RegisteredChartImportCalls().WriteImportTemplates)
                write(position == 5 ? 11 : 12);
            else
                notProvided("WriteImportTemplates", kItems[position - 1]);
            break;
        case 6:
            RunWorkbookImport(2);
            break;
        case 8:
            RunAreaPicker();
            break;
        case 10:
            openLaterWindow(QStringLiteral("TfrmJcFz2S_set_gdzc"), q(kItems[10]), true);
            afterBatchImport(5);
            break;
        case 11:
            openLaterWindow(QStringLiteral("TfrmJcFz2S_set_dtyt"), q(kItems[11]), true);
            afterBatchImport(4);
            break;
        case 13:
            openLaterWindow(QStringLiteral("TfrmJcKm2S_set_sx"), q(kItems[13]), true);
            // The chart is read again with the operator's display option left as it is. The
            // auxiliary grid and the chart selection are then cleared, so neither shows a state
            // from before the window was opened.
            reloadChart(false);
            ClearAuxGrid();
            ClearGridSelection(StrGrd_kj);
            break;
        case 14:
            RunDedication();
            break;
        default:
            break;
    }
}

void TfrmJcKjFz::openLaterWindow(const QString& className, const QString& caption, bool pinned) {
    QWidget* w = createLater(className, caption);
    // A window without the PinnedAccountSet interface is simply shown, with no set handed to it.
    if (pinned)
        if (auto* p = dynamic_cast<PinnedAccountSet*>(w)) p->setPinnedAccountSet(setName());
    ShowWindowModal(w);
    delete w;
}

void TfrmJcKjFz::afterBatchImport(int kindIndex) {
    ClearGridSelection(StrGrd_kj);
    rdoGrpFzLb->setEnabled(true);
    // Going through -1 makes the next call a real change even when the wanted kind is already
    // chosen, for example 4 to -1 to 4.
    rdoGrpFzLb->setItemIndex(-1);
    rdoGrpFzLb->setItemIndex(kindIndex, true);
    JcKjFzAuxKind = kindIndex;
    lblArrow->hide();
    lblCanUse->hide();
    pnl_fz3->clear();
    standardAuxHints();
}

// Kind 1 imports auxiliary subjects; any other value imports asset cards. Cancelling the file
// dialog leaves everything as it was.
void TfrmJcKjFz::RunWorkbookImport(int kind) {
    if (!HasRight(30, 35)) return;
    if (!setOpen()) {
        ShowMsg("请先选择一个有效账套！");
        return;
    }
    QFileDialog OpenDialog1(this);
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenDialog1.setNameFilter(QStringLiteral("Excel 文件(*.xls *.xlsx *.XLS *.XLSX)"));
    if (OpenDialog1.exec() != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty()) return;
    // Workbooks of either form are taken: the import reads .xlsx itself and converts .xls.
    const std::string file = s(OpenDialog1.selectedFiles().first());
    pnl_fz3->clear();
    // repaint draws immediately instead of waiting for the event loop, so the emptied panel is
    // visible before the import begins.
    repaint();
    const ChartImportCalls& calls = RegisteredChartImportCalls();
    const auto& import = kind == 1 ? calls.ImportAuxSubjectsFromXls : calls.ImportAssetCardsFromXls;
    // An import that has not been registered is empty, and the operator is then told so under that
    // menu item's caption.
    if (import)
        import(file, JcKjFzDbName);
    else
        notProvided(kind == 1 ? "ImportAuxSubjectsFromXls" : "ImportAssetCardsFromXls",
                    kItems[kind == 1 ? 4 : 6]);
}

void TfrmJcKjFz::RunAuxFromOtherSet() {
    if (!HasRight(30, 35)) return;
    if (!setOpen()) {
        ShowMsg("请先选择一个有效账套！");
        return;
    }
    QWidget* w = createLater(QStringLiteral("TfrmJcFz2FrmQtZT"), q(kItems[3]));
    // The cast gives null for a window that does not offer this interface; it is still shown, but
    // counts as having stored nothing.
    auto* into = dynamic_cast<AuxSubjectsIntoSet*>(w);
    if (into) into->setTargetAccountSet(q(JcKjFzDbName), setName());
    ShowWindowModal(w);
    // Must be read before the delete, because into points into the same object as w.
    const bool stored = into && into->subjectsStored();
    delete w;
    if (stored) {
        // The refresh may change the number of rows, so the scroll position is noted first and put
        // back only if it still lies above the last row. With a top row of 40 and only 30 rows
        // afterwards, the grid stays where the refresh left it.
        const int top = StrGrd_fz->topRow();
        rdoGrpFzLbClick();
        if (top < StrGrd_fz->rowCount() - 1) StrGrd_fz->setTopRow(top);
    }
}

// Works like RunAuxFromOtherSet with another window class: hand over the target set, show the
// window, and refresh the auxiliary grid only if subjects were stored.
void TfrmJcKjFz::RunAreaPicker() {
    if (!HasRight(30, 35)) return;
    if (!setOpen()) {
        ShowMsg("请先选择一个有效账套！");
        return;
    }
    QWidget* w = createLater(QStringLiteral("TfrmXlsToGrd2Fz"), q(kItems[8]));
    auto* into = dynamic_cast<AuxSubjectsIntoSet*>(w);
    if (into) into->setTargetAccountSet(q(JcKjFzDbName), setName());
    ShowWindowModal(w);
    const bool stored = into && into->subjectsStored();
    delete w;
    if (stored) {
        const int top = StrGrd_fz->topRow();
        rdoGrpFzLbClick();
        if (top < StrGrd_fz->rowCount() - 1) StrGrd_fz->setTopRow(top);
    }
}

void TfrmJcKjFz::RunDedication() {
    if (!JcKjFzChartQuery) return;
    // The account list is drawn from the live chart query, so its current record is marked here
    // and restored at the end.
    const auto mark = JcKjFzChartQuery->GetBookmark();
    // The window is kept between calls and reused if the last showing saved nothing; its account
    // list is offered afresh each time.
    if (!dedication_) dedication_ = createLater(QStringLiteral("TfrmJcKjFzFilt"), q(kItems[14]));
    auto* window = dynamic_cast<DedicationWindow*>(dedication_.data());
    if (window) window->offerAccounts(AttributedAccountsOf(*JcKjFzChartQuery));
    ShowWindowModal(dedication_);
    // The subjects whose dedication changed are shown, so that the operator sees the result.
    const int changedKind = window ? window->changedAuxKind() : -1;
    if (changedKind >= 0) rdoGrpFzLb->setItemIndex(changedKind, true);
    // After a save the window is dropped, and the next call creates one with its save flag reset.
    // One without the DedicationWindow interface is dropped every time, so the class is looked up
    // again at the next call.
    if (!window || window->dedicationChanged()) {
        delete dedication_.data();
        dedication_ = nullptr;
    }
    if (mark) JcKjFzChartQuery->GotoBookmark(mark);
}
