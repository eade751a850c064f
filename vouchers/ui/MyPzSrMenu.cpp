// The voucher window's shortcut commands: the 其他快捷 menu, the quick buttons, the
// dispatcher that checks rights and the entry mode before a command runs and brings the
// window up to date afterwards, and the signer command of the signature strip. The
// commands' rules live in vouchers/ (VoucherShortcuts, VoucherCopyReverse,
// VoucherBatchEdits, VoucherCopyRun, VoucherFreeRenumber); the windows of later work open
// by class name and say "此功能尚未提供" until they exist.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <memory>

#include "core/MyRights.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/FunctionWindow.h"
#include "vouchers/VoucherBatchEdits.h"
#include "vouchers/VoucherCopyReverse.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherLoad.h"
#include "vouchers/VoucherShortcuts.h"
#include "vouchers/ui/MyPzSr.h"
#include "vouchers/ui/MyPzSr_CopyReverse.h"
#include "vouchers/ui/MyPzSr_DelSome.h"
#include "vouchers/ui/MyPzSr_FrmOther.h"
#include "vouchers/ui/MyPzSr_SortPzh.h"
#include "vouchers/ui/MyPzSr_modiPzh.h"
#include "vouchers/ui/MyPzSr_modiZD.h"
#include "vouchers/ui/MyPzSr_setQuick.h"
#include "vouchers/ui/ShortcutDialogKit.h"

QMenu* PzSrOtherMenu = nullptr;

using kit::q;
using kit::s;

namespace {

const char* const kChooseSet = "请先选择一个账套！";

// The class names of the commands' windows that later work provides.
QString laterClassOf(int command) {
    switch (command) {
        case shortcut::SaveTemplate:
        case shortcut::LoadTemplate:
            return QStringLiteral("TfrmPzModel");
        case shortcut::ImportXls:
            return QStringLiteral("TfrmPzSr_FrmXLS");
        case shortcut::ExchangeDifference:
            return QStringLiteral("TfrmPzSr_hdsy");
        case shortcut::Depreciation:
            return QStringLiteral("TfrmPzSr_zj");
        case shortcut::Amortisation:
            return QStringLiteral("TfrmPzSr_dtyt");
        case shortcut::SheetArea:
            return QStringLiteral("TfrmXlsToGrd2PZ");
        case shortcut::BatchFetch:
            return QStringLiteral("TfrmPzSr_FetchData");
        default:
            return QStringLiteral("TfrmPzSr_kmfp");
    }
}

ShortcutToolResult resultOf(QWidget* w) {
    auto* tool = dynamic_cast<ShortcutToolWindow*>(w);
    return tool ? tool->ShortcutResult() : ShortcutToolResult{};
}

}  // namespace

// ----- Menu and quick buttons ---------------------------------------------------------------

QMenu* TfrmPzSr::buildShortcutMenu() {
    delete shortcutMenu_;
    shortcutMenu_ = new QMenu(this);
    shortcutMenu_->setObjectName(QStringLiteral("PzSrOtherMenu"));
    for (int i = 0; i < kShortcutCount; ++i) {
        QAction* item = shortcutMenu_->addAction(QString::fromUtf8(kShortcuts[size_t(i)].caption));
        item->setSeparator(IsShortcutSeparator(i));
    }
    return shortcutMenu_;
}

void TfrmPzSr::btnOtherClick() {
    if (!setChosen()) {
        ShowMsg(kChooseSet);
        return;
    }
    QMenu* menu = buildShortcutMenu();
    QPointer<QAction> chosen;
    const QMetaObject::Connection picked =
        connect(menu, &QMenu::triggered, this, [&chosen](QAction* item) { chosen = item; });
    // The command runs once the menu has closed; a menu closed from code chose nothing.
    PzSrOtherMenu = menu;
    menu->exec(btnOther->mapToGlobal(QPoint(0, btnOther->height())));
    PzSrOtherMenu = nullptr;
    disconnect(picked);
    if (chosen) RunShortcutMenuItem(chosen);
}

void TfrmPzSr::LayoutQuickButtons() {
    QPushButton* const buttons[6] = {btn1, btn2, btn3, btn4, btn5, btn6};
    pnl_custom->hide();
    for (QPushButton* b : buttons) b->hide();
    const QuickButtonLayout layout = QuickButtonsOf(Entry.settings.quickButtons);
    for (size_t i = 0; i < 6; ++i) {
        if (layout.captions[i].empty()) continue;
        buttons[i]->setText(q(layout.captions[i]));
        buttons[i]->show();
    }
    pnl_custom->setVisible(layout.panelShown);
}

void TfrmPzSr::RunShortcutByName(const QString& name) {
    if (!setChosen()) {
        ShowMsg(kChooseSet);
        return;
    }
    const std::string text = s(name);
    if (gbk::byteLength(text) <= 2) return;
    const int index = ShortcutIndexOfName(text);
    if (index < 0) {
        ShowMsg(text + "  名称不规范，无法运行！请在[其他快捷——设置]里重新进行设置。 ");
        return;
    }
    RunShortcutMenuItem(buildShortcutMenu()->actions().at(index));
}

void TfrmPzSr::OpenQuickButtonSettings() {
    if (!frmPzSr_setQuick) new TfrmPzSr_setQuick(nullptr);
    frmPzSr_setQuick->exec();
    LoadEntrySettings();
    LayoutQuickButtons();
}

void TfrmPzSr::RunShortcutMenuItem(QAction* Sender) {
    if (!setChosen() || !Sender) return;
    auto* menu = qobject_cast<QMenu*>(Sender->parent());
    const int index = menu ? int(menu->actions().indexOf(Sender)) : -1;
    if (index < 0 || IsShortcutSeparator(index)) return;
    if (!ShortcutAllowed(index, Entry.EntryMode)) return;
    using namespace shortcut;
    switch (index) {
        case Settings:
            OpenQuickButtonSettings();
            break;
        case SaveSummary:
            SaveLineSummary();
            break;
        case SaveTemplate:
        case LoadTemplate:
            runTemplates(index);
            break;
        case ExportXls:
            ShowMsg(
                "请在【数据输出－－凭证一览表】中导出凭证，\r\r其导出后的 "
                "Excel文件符合在这里导入的格式。");
            break;
        case ImportXls:
            runVoucherImport();
            break;
        case CopyFromInstallation:
        case CopyFromSet:
        case CopyWithinSet:
            runBatchCopy(index - CopyFromInstallation + 1);
            break;
        case FreeRenumber:
            runFreeRenumbering();
            break;
        case RenumberByDate:
            runRenumberingByDate();
            break;
        case DeleteRange:
            runRangeDeletion();
            break;
        case CopyCurrent:
            CopyCurrentVoucher();
            break;
        case ReverseCurrent:
            ReverseCurrentVoucher();
            break;
        case CopyOrReverseFound:
            runCopyOrReverseFound();
            break;
        case ExchangeDifference:
        case Depreciation:
        case Amortisation:
            runPeriodVoucher(index);
            break;
        case SheetArea:
            FetchXlsAreaForLine();
            break;
        case BatchFetch:
        case Allocation:
            runFetchOrAllocation(index);
            break;
        default:
            break;
    }
}

// ----- Afterwards ---------------------------------------------------------------------------

void TfrmPzSr::reloadHeaderVoucher() {
    // The field the command was started from (its letter key pressed there, so the keyboard never
    // left it): the window that closed gives the keyboard back to it, its text selected for the
    // next key, which would otherwise go into the grid. Started from elsewhere, the grid takes it.
    auto* field = qobject_cast<QLineEdit*>(focusWidget());
    if (field && StringGrid1->isAncestorOf(field)) field = nullptr;
    OpenVoucherLines(s(edtY->text()), s(edtM->text()), s(edtPzh->text()), true);
    LoadVoucherToGrid();
    ShowLineDetail();
    if (field && field->isVisible() && field->isEnabled()) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        return;
    }
    StringGrid1->setFocus();
}

void TfrmPzSr::reopenEntryLists() {
    Entry.lists.OpenAuxiliaries(DbName);
    const auto year = WholeNumber(s(edtY->text()));
    const auto month = WholeNumber(s(edtM->text()));
    if (!year || !month) return;
    OpenNumberQuery(Entry.NumberQuery, DbName, int(*year), int(*month));
    OpenNumberList(Entry.NumberList, DbName, int(*year), int(*month));
}

void TfrmPzSr::goToVoucher(const std::string& year, const std::string& month,
                           const std::string& number) {
    // The window that closed hands back what its fields hold when it closes, which may be
    // no period at all (a year typed half, then 退出): the header takes only a key its own
    // fields would take, else it keeps its own and shows that voucher as it now stands.
    if (ShowablePeriod(year, month)) {
        edtY->setText(q(year));
        edtM->setText(q(month));
        edtPzh->setText(q(ShowableNumber(number) ? number : std::string("1")));
    }
    reloadHeaderVoucher();
}

ShortcutToolRequest TfrmPzSr::toolRequest(int command) const {
    ShortcutToolRequest r;
    r.command = command;
    r.dbName = DbName;
    r.setName = gbk::trim(s(cmbZT->currentText()));
    r.periodLabel = ShortcutPeriodLabel(Entry.set);
    r.beginYear = Entry.set.beginYear;
    r.beginMonth = Entry.set.beginMonth;
    r.jzYear = Entry.set.jzYear;
    r.jzMonth = Entry.set.jzMonth;
    r.year = s(edtY->text());
    r.month = s(edtM->text());
    r.number = s(edtPzh->text());
    r.kjgs = gbk::trim(Entry.set.kjgs);
    return r;
}

QWidget* TfrmPzSr::shortcutWindow(QPointer<QWidget>& kept, const QString& className, int command) {
    if (!kept)
        kept = CreateLaterWindow(className, QString::fromUtf8(kShortcuts[size_t(command)].caption));
    return kept;
}

// ----- The commands -------------------------------------------------------------------------

void TfrmPzSr::runTemplates(int command) {
    QWidget* w = shortcutWindow(templates_, laterClassOf(command), command);
    ShortcutToolRequest r = toolRequest(command);
    r.mode = command == shortcut::SaveTemplate ? 0 : 1;
    r.summary = StringGrid1->cell(vcol::Summary, 1);
    if (auto* tool = dynamic_cast<ShortcutToolWindow*>(w)) tool->SetShortcutRequest(r);
    ShowWindowModal(w);
    if (command == shortcut::LoadTemplate) {
        delete templates_.data();
        ShowVoucherTotals();
    }
}

void TfrmPzSr::runVoucherImport() {
    QWidget* w =
        shortcutWindow(voucherImport_, laterClassOf(shortcut::ImportXls), shortcut::ImportXls);
    if (auto* tool = dynamic_cast<ShortcutToolWindow*>(w))
        tool->SetShortcutRequest(toolRequest(shortcut::ImportXls));
    ShowWindowModal(w);
    const ShortcutToolResult done = resultOf(voucherImport_);
    if (!done.done) return;
    Balance.Forget();
    reopenEntryLists();
    goToVoucher(done.year, done.month, "1");
    delete voucherImport_.data();
}

void TfrmPzSr::runBatchCopy(int kind) {
    const ShortcutToolRequest here = toolRequest(0);
    auto w = std::make_unique<TfrmPzSr_FrmOther>(nullptr);
    w->Prepare({kind, here.dbName, here.setName, here.kjgs, here.beginYear, here.beginMonth,
                here.jzYear, here.jzMonth});
    w->exec();
    if (!w->Copied()) return;
    Balance.Forget();
    reopenEntryLists();
    const CopyLanding landing = w->Landing();
    goToVoucher(landing.year, landing.month, landing.number);
}

void TfrmPzSr::runFreeRenumbering() {
    auto w = std::make_unique<TfrmPzSr_modiPzh>(nullptr);
    w->Prepare({DbName, s(cmbZT->currentText()), PeriodCaption(Entry.set), Entry.set.jzYear,
                Entry.set.jzMonth, s(edtY->text()), s(edtM->text())});
    w->exec();
    if (!w->Renumbered()) return;
    Balance.Forget();
    reloadHeaderVoucher();
}

void TfrmPzSr::runRenumberingByDate() {
    const ShortcutToolRequest here = toolRequest(0);
    auto w = std::make_unique<TfrmPzSr_SortPzh>(nullptr);
    w->Prepare({here.dbName, here.setName, here.periodLabel, here.year, here.month});
    w->exec();
    if (!w->Done()) return;
    Balance.Forget();
    reloadHeaderVoucher();
}

void TfrmPzSr::runRangeDeletion() {
    const ShortcutToolRequest here = toolRequest(0);
    if (!frmPzSr_DelSome) new TfrmPzSr_DelSome(nullptr);
    TfrmPzSr_DelSome* w = frmPzSr_DelSome;
    w->Prepare({here.setName, here.periodLabel, here.year, here.month});
    w->exec();
    if (!w->Confirmed()) {
        delete w;
        return;
    }
    // A failed deletion keeps the dialog for the next use.
    const VoucherRange range = w->Range();
    if (!DeleteVoucherRange(DbName, range.year, range.month, range.first, range.last)) return;
    Balance.Forget();
    ShowMsg("开始删除！");
    reloadHeaderVoucher();
    delete w;
    ShowMsg("删除完成！");
}

void TfrmPzSr::CopyCurrentVoucher() {
    if (!::CopyCurrentVoucher(Entry)) return;
    lblIsAuto->hide();
    ShowLineDetail();
}

void TfrmPzSr::ReverseCurrentVoucher() {
    if (!::ReverseCurrentVoucher(Entry)) return;
    lblIsAuto->hide();
    ShowLineDetail();
}

void TfrmPzSr::runCopyOrReverseFound() {
    if (Entry.EntryMode != VoucherEntryMode::Adding) {
        ShowMsg("请先点击[新增一笔]，并输入年、月、凭证号。");
        return;
    }
    if (!frmPzSr_CopyReverse) new TfrmPzSr_CopyReverse(nullptr);
    TfrmPzSr_CopyReverse* w = frmPzSr_CopyReverse;
    // The voucher window's set, by its id (the two selectors may list different sets when
    // this one was refilled with the paused sets).
    w->Prepare({Entry.set, cmbZT->currentIndex(), s(edtY->text())});
    w->exec();
    ShowVoucherTotals();
    ShowLineDetail();
}

void TfrmPzSr::runPeriodVoucher(int command) {
    if (command != shortcut::Amortisation && Entry.EntryMode != VoucherEntryMode::Adding) {
        ShowMsg(
            std::string("请先点击[新增一笔]，并输入年、月、凭证号，\n\n") +
            (command == shortcut::ExchangeDifference ? "再生成调汇凭证。" : "再生成折旧凭证。"));
        return;
    }
    QPointer<QWidget>& kept = command == shortcut::ExchangeDifference ? exchangeDifference_
                              : command == shortcut::Depreciation     ? depreciation_
                                                                      : amortisation_;
    QWidget* w = shortcutWindow(kept, laterClassOf(command), command);
    if (auto* tool = dynamic_cast<ShortcutToolWindow*>(w))
        tool->SetShortcutRequest(toolRequest(command));
    ShowWindowModal(w);
    if (command != shortcut::Amortisation) {
        ShowVoucherTotals();
        return;
    }
    const ShortcutToolResult done = resultOf(kept);
    if (done.count <= 0) return;
    Balance.Forget();
    goToVoucher(done.year, done.month, done.number);
}

void TfrmPzSr::FetchXlsAreaForLine() {
    if (browsing()) {
        ShowMsg("必须处在增加、或修改凭证时，才能使用本功能！");
        return;
    }
    const int row = StringGrid1->row();
    const std::string attr = gbk::trim(StringGrid1->cell(vcol::AccountAttr, row));
    if (row < 1 || gbk::trim(StringGrid1->cell(vcol::AccountName, row)).empty() || attr.empty() ||
        attr == "0") {
        ShowMsg("必须先选择一个有属性的会计科目，并让光标处在该行，才能使用本功能！");
        return;
    }
    for (int r = row + 1; r < StringGrid1->rowCount(); ++r)
        if (!gbk::trim(StringGrid1->cell(vcol::AccountName, r)).empty()) {
            ShowMsg("所选科目下方的行不能有数据，否则其数据将被冲掉！");
            return;
        }
    std::unique_ptr<QWidget> w(CreateLaterWindow(laterClassOf(shortcut::SheetArea),
                                                 q(kShortcuts[shortcut::SheetArea].caption)));
    ShortcutToolRequest r = toolRequest(shortcut::SheetArea);
    r.line = row;
    r.summary = StringGrid1->cell(vcol::Summary, row);
    r.accountCode = StringGrid1->cell(vcol::AccountCode, row);
    r.accountName = StringGrid1->cell(vcol::AccountName, row);
    r.attribute = int(WholeNumber(attr).value_or(0));
    if (auto* tool = dynamic_cast<ShortcutToolWindow*>(w.get())) tool->SetShortcutRequest(r);
    ShowWindowModal(w.get());
    if (resultOf(w.get()).done) Entry.lists.OpenAuxiliaries(DbName);
    // The lines written change the totals and the line under the cursor.
    ShowVoucherTotals();
    ShowColumnHint();
    ShowLineDetail();
}

void TfrmPzSr::runFetchOrAllocation(int command) {
    std::unique_ptr<QWidget> w(
        CreateLaterWindow(laterClassOf(command), q(kShortcuts[size_t(command)].caption)));
    if (auto* tool = dynamic_cast<ShortcutToolWindow*>(w.get()))
        tool->SetShortcutRequest(toolRequest(command));
    ShowWindowModal(w.get());
    w.reset();
    cursorToCell(vcol::Credit, StringGrid1->rowCount() - 1);
    StringGrid1->setFocus();
    StringGrid1->invalidateGrid();
}

// ----- Signers ------------------------------------------------------------------------------

void TfrmPzSr::lblModiZDClick() {
    // Asked also with no set chosen: the rights, then the hint, as the window never
    // modifies without a set.
    for (int item : {58, 59, 60, 61})
        if (!HasRight(50, item)) return;
    if (Entry.EntryMode != VoucherEntryMode::Modifying) {
        ShowMsg("先点击『修改本笔』，再点击『←修改本行』，才能修改制单人等信息！");
        return;
    }
    if (!frmPzSr_modiZD) new TfrmPzSr_modiZD(nullptr);
    TfrmPzSr_modiZD* w = frmPzSr_modiZD;
    const Signers signers = SignersOf(Entry.set);
    w->Prepare({signers, s(edtY->text()), s(edtM->text())});
    w->exec();
    if (!w->Confirmed()) return;
    for (int r = 1; r <= Entry.LineCount(); ++r) StringGrid1->setCell(vcol::Changed, r, "*");
    Entry.EntryModified = true;
    if (!w->ForRange()) {
        // The voucher being modified: its lines take the names when it is saved.
        Entry.ModiZDOK = 1;
        Entry.signerChoice = SignerChoice::CurrentVoucher;
        lblSH->setText(q("审核:" + signers.shRen));
        lblJZ->setText(q("记账:" + signers.jzRen));
        lblZG->setText(q("主管:" + signers.zgRen));
        lblZD->setText(q("制单:" + signers.zdRen));
        return;
    }
    // Written or not, the range leaves the save to stamp the signers of the lines it writes.
    Entry.signerChoice = SignerChoice::Batch;
    Entry.ModiZDOK = 0;
    const VoucherRange range = w->Range();
    if (!UpdateSignersOfRange(DbName, range.year, range.month, range.first, range.last, signers))
        return;
    // The range is written and the voucher being modified read back, under its own key: a
    // number typed into the header meanwhile is only the new number a save would have
    // given it. Nothing is left to save, so the changed flag stays down and closing the
    // window asks nothing.
    const HeaderTexts modified = ShownVoucherKey(Entry);
    goToVoucher(modified.year, modified.month, modified.number);
    ShowMsg("批量修改完成！");
}
