/*
 * Lets the operator edit one account set's registry data, pick the default set and change the
 * order in which sets are listed. The selector fills the list and reports a choice to
 * takeChosenSet, which loads the fields and records the set's id and database name; btnSaveClick
 * writes only while the highlighted row still has that id. A drop in the list exchanges two rows
 * and raises OrderChanged, and the next save then stores the order instead of the fields. The sort
 * buttons reorder the sets straight from the query and refill the list.
 */
#include "accountsets/ui/MyZtModi.h"

#include <QtCore/QPointer>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <vector>

#include "accountsets/AccountSetRegistry.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyCheckInput.h"
#include "core/MyZtList.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyZtSelect.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"

TfrmZtModi* frmZtModi = nullptr;
bool TfrmZtModi::OrderChanged = false;
bool TfrmZtModi::OrderByIdAscending = true;

using kit::q;

namespace {

const QColor kDefaultGreen(144, 238, 144);

// Edit, caption, maximum length, hint.
struct FieldSpec {
    const char* name;
    const char* caption;
    int maxLength;
    // Null means no focus handler is attached, so Panel6 keeps the text it had.
    const char* hint;
};

// The order here is the order of the rows on screen and of the edits vector in the constructor,
// which picks the fields by position. Edit10 stands last, so it is edits[13], while Edit11 is
// edits[10]; a row added or moved here needs those indexes changed too.
const FieldSpec kFields[] = {
    {"Edit0", "账套名称", 20, "账套名称不能与其他账套的名称重复；不能超过10个汉字；本项必须填写"},
    {"Edit1", "单位名称", 50,
     "单位名称将被用于凭证/账簿/报表的某些地方；不能超过25个汉字；本项必须填写"},
    {"Edit2", "单位主管", 8, "不能超过四个汉字；在制作报表时，你可能需要该信息；本项可以不填"},
    {"Edit3", "会计主管", 8, "不能超过四个汉字；在制作报表时，你可能需要该信息；本项可以不填"},
    {"Edit4", "审核人", 8,
     "[ 审核人 ] 将被作为凭证的审核人自动写入凭证；不能超过四个汉字；本项可以不填"},
    {"Edit5", "记帐人", 8, "不能超过四个汉字；本项可以不填"},
    {"Edit6", "单位地址", 50, "不能超过25个汉字；本项可以不填"},
    {"Edit7", "邮编", 6, "不能超过 6个数字；本项可以不填"},
    {"Edit8", "电话", 20, "不能超过20个数字或符号；本项可以不填"},
    {"Edit9", "传真", 20, nullptr},
    {"Edit11", "开户行", 30, "不能超过15个汉字；本项可以不填"},
    {"Edit12", "银行账号", 30, "不能超过30个数字或符号；本项可以不填"},
    {"Edit13", "备注", 20, "不能超过10个汉字；本项可以不填"},
    // The column holds 50 characters.
    {"Edit10", "纳税人识别号", 50, nullptr},
};

}  // namespace

// ----- The list -------------------------------------------------------------------------------

TZtOrderList::TZtOrderList(TfrmZtModi* window, QWidget* parent)
    : vcl::TListBox(parent), window_(window) {
    setDragEnabled(true);
    setAcceptDrops(true);
    // Not a move: a drag that ends in a move has the view remove the dragged row, and the
    // exchange of names at the drop has moved that row's name to the target already.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setUniformItemSizes(true);
}

void TZtOrderList::startDrag(Qt::DropActions) { vcl::TListBox::startDrag(Qt::CopyAction); }

void TZtOrderList::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TZtOrderList::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

// The base class is not called, because its drop would insert a copy of the dragged item; the
// window exchanges the two rows itself.
void TZtOrderList::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // itemAt gives null for the empty space below the names, which is passed on as row -1.
    QListWidgetItem* target = itemAt(event->position().toPoint());
    window_->lstZTDragDrop(target ? row(target) : -1);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// ----- The window ----------------------------------------------------------------------------

TfrmZtModi::TfrmZtModi(QWidget* owner) : QDialog(owner) {
    frmZtModi = this;
    setObjectName(QStringLiteral("frmZtModi"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("修改账套信息"));
    kit::titleFont(lblTitle, 23);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* heading = new QHBoxLayout;
    pnlZT = kit::label(this, "pnlZT", QString());
    pnlZT->setAlignment(Qt::AlignCenter);
    pnlZT->setMinimumHeight(30);
    pnlZT_filter = kit::button(this, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(24, 24);
    heading->addWidget(pnlZT, 1);
    heading->addWidget(pnlZT_filter);
    left->addLayout(heading);
    lstZT = new TZtOrderList(this, this);
    lstZT->setObjectName(QStringLiteral("lstZT"));
    left->addWidget(lstZT, 1);
    body->addLayout(left, 1);

    auto* Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    kit::paint(Panel3, kit::kInputGrey);
    auto* grid = new QGridLayout(Panel3);
    chkSetDefault =
        new QCheckBox(QStringLiteral("将本账套设为默认账套（在每个地方默认选中）"), Panel3);
    chkSetDefault->setObjectName(QStringLiteral("chkSetDefault"));
    {
        QFont f = chkSetDefault->font();
        f.setBold(true);
        chkSetDefault->setFont(f);
    }
    grid->addWidget(chkSetDefault, 0, 0, 1, 2);
    Panel6 = kit::label(this, "Panel6", QString());
    Panel6->setWordWrap(true);
    Panel6->setMinimumHeight(36);
    std::vector<QLineEdit*> edits;
    int row = 1;
    for (const FieldSpec& spec : kFields) {
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        QLabel* caption = kit::label(Panel3, spec.name == std::string("Edit9") ? "Label9" : "",
                                     QString::fromUtf8(spec.caption));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit* e = kit::edit(Panel3, spec.name, spec.maxLength);
        grid->addWidget(caption, row, 0);
        grid->addWidget(e, row, 1);
        ++row;
        edits.push_back(e);
        if (spec.hint) {
            const QString hint = QString::fromUtf8(spec.hint);
            kit::onFocusIn(e, [this, hint] { Panel6->setText(hint); });
        }
        if (spec.name == std::string("Edit9")) Label9 = caption;
    }
    Edit0 = edits[0];
    Edit1 = edits[1];
    Edit2 = edits[2];
    Edit3 = edits[3];
    Edit4 = edits[4];
    Edit5 = edits[5];
    Edit6 = edits[6];
    Edit7 = edits[7];
    Edit8 = edits[8];
    Edit9 = edits[9];
    Edit11 = edits[10];
    Edit12 = edits[11];
    Edit13 = edits[12];
    Edit10 = edits[13];
    for (QLineEdit* e : {Edit7, Edit8, Edit12, Edit10}) vcl::setLatinOnly(e);
    // Tab order as designed: the edits, then the default box above them.
    vcl::tabSequence({Edit0, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit11,
                      Edit12, Edit13, Edit10, chkSetDefault});
    body->addWidget(Panel3, 2);
    root->addLayout(body, 1);
    root->addWidget(Panel6);
    auto* buttons = new QHBoxLayout;
    btnOrder1 = kit::button(this, "btnOrder1", QStringLiteral("按账套创建时间排序"));
    btnOrder2 = kit::button(this, "btnOrder2", QStringLiteral("按账套名称拼音排序"));
    btnSave = kit::button(this, "btnSave", QStringLiteral("保存"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出&Z"));
    buttons->addWidget(btnOrder1);
    buttons->addWidget(btnOrder2);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);
    // From 设为默认 Tab goes to 保存; the sort buttons act on the set list, and Enter on one
    // would drop what was typed for the chosen set.
    vcl::tabJob(btnSave);
    vcl::connectHandlers(this);
    connect(this, &QDialog::finished, this, &TfrmZtModi::FormClose);
    resize(718, 556);

    // FormCreate.
    Label9->hide();
    // takeChosenSet still loads the fax text into Edit9, but that registry field holds the default
    // mark, so it is kept out of sight and btnSaveClick does not copy it into the saved record.
    Edit9->hide();
    for (QWidget* w : {static_cast<QWidget*>(pnlZT), static_cast<QWidget*>(pnlZT_filter),
                       static_cast<QWidget*>(Panel6)})
        kit::paint(w, kit::kPanelGrey);
    lstZT->setToolTip(
        QStringLiteral("可以拖动排序账套；\n\n排序后保存后，\n\n今后各个地方均按此顺序显示账套"));
    AccountSetDbName.clear();
    Selector = std::make_unique<AccountSetSelector>(this, lstZT, pnlZT_filter, AccountSetQuery);
    Selector->setSearchTopFrom(pnlZT_filter);
    // The callbacks are attached before the first Fill, otherwise the first list would come up
    // without its green mark.
    Selector->onFilled = [this] { markDefaultSet(); };
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeChosenSet(set); };
    Selector->Fill(false);
    pnlZT->setText(QStringLiteral("选择账套( 共 %1 个)").arg(lstZT->count()));
    FitFormToScreen(this);
}

TfrmZtModi::~TfrmZtModi() {
    FormClose();
    if (frmZtModi == this) frmZtModi = nullptr;
}

int TfrmZtModi::accountSetCount() const {
    return AccountSetQuery && AccountSetQuery->Active() ? AccountSetQuery->RecordCount() : 0;
}

void TfrmZtModi::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmZtModi::FormShow() { Selector->ChooseOnShow(DefaultSetPosition::Any); }

void TfrmZtModi::FormClose() { CloseDbQuery(AccountSetQuery, true); }

void TfrmZtModi::btnCloseClick() { close(); }

void TfrmZtModi::markDefaultSet() {
    lstZT->defaultName = q(DefaultAccountSetName(AccountSetQuery));
    bool marked = false;  // only the first item of that name is drawn green
    for (int i = 0; i < lstZT->count(); ++i) {
        QListWidgetItem* item = lstZT->item(i);
        // Without the empty test a nameless item would turn green when there is no default set.
        // With default B and rows A, B, B only the second row is coloured.
        const bool isDefault =
            !marked && !lstZT->defaultName.isEmpty() && item->text() == lstZT->defaultName;
        item->setBackground(isDefault ? QBrush(kDefaultGreen) : QBrush());
        marked = marked || isDefault;
    }
}

void TfrmZtModi::lstZTClick() { Selector->ItemChosen(); }

// Unticks the default box, then loads the fields only if a row is highlighted, the selector gives
// a set, its registry row is found and its database exists. On an early return the text fields
// keep what they showed, which may belong to another set; that is why btnSaveClick compares ids
// before it writes.
void TfrmZtModi::takeChosenSet(const std::optional<ChosenAccountSet>& chosen) {
    chkSetDefault->setChecked(false);
    if (!vcl::chosenItem(lstZT) || !chosen) return;
    // The information window edits the whole registry row of the chosen set.
    const std::optional<AccountSetRecord> set = kit::RecordOfItem(AccountSetQuery, chosen->id);
    if (!set) return;
    AccountSetDbName = gbk::trim(set->dbname);
    AccountSetId = set->id;
    // Emptying the name marks the choice as unusable. AccountSetId is already the new set's, so
    // the id test in btnSaveClick alone would let the old fields be written to it.
    if (!AccountSetDbExists(AccountSetDbName, true)) {
        AccountSetDbName.clear();
        return;
    }
    // The mark is looked for anywhere in the text: "default" and "xdefault" both tick the box, an
    // empty field or a plain number does not.
    chkSetDefault->setChecked(set->fax.find("default") != std::string::npos);
    const std::pair<QLineEdit*, const std::string*> values[] = {
        {Edit0, &set->mc},      {Edit1, &set->dwmc},        {Edit2, &set->dwzg},
        {Edit3, &set->dwkj},    {Edit4, &set->dwsh},        {Edit5, &set->dwjz},
        {Edit6, &set->address}, {Edit7, &set->post},        {Edit8, &set->tel},
        {Edit9, &set->fax},     {Edit11, &set->bankDetail}, {Edit12, &set->bankNumber},
        {Edit13, &set->bz},     {Edit10, &set->TID}};
    for (const auto& [field, value] : values) field->setText(q(*value));
    Panel6->clear();
}

// Exchanges two rows rather than moving one in between: with A, B, C, D, dropping A on C gives C,
// B, A, D. The items stay where they are and only their text, id and background change places.
// Dropping a name on itself or outside the items exchanges nothing.
void TfrmZtModi::lstZTDragDrop(int targetRow) {
    QListWidgetItem* dragged = vcl::chosenItem(lstZT);
    QListWidgetItem* target = targetRow >= 0 ? lstZT->item(targetRow) : nullptr;
    if (dragged && target && dragged != target) {
        // The names and the sets they stand for change places; the colour follows the name.
        const QString text = dragged->text();
        const QVariant id = dragged->data(Qt::UserRole);
        const QBrush background = dragged->background();
        dragged->setText(target->text());
        dragged->setData(Qt::UserRole, target->data(Qt::UserRole));
        dragged->setBackground(target->background());
        target->setText(text);
        target->setData(Qt::UserRole, id);
        target->setBackground(background);
        // The highlight follows the dragged name with the list's signals held back, so no choice
        // is reported in the middle of the drop. The id moved along with the name, so the
        // highlighted row still matches AccountSetId.
        const QSignalBlocker quiet(lstZT);
        lstZT->setCurrentItem(target);
    }
    OrderChanged = true;
}

void TfrmZtModi::btnSaveClick() {
    // An order save leaves no set selected: the fields shown are then no set's to write,
    // and writing them would also clear every set's default mark. The fields are written to
    // the highlighted set only, and only while they are its own.
    const QListWidgetItem* chosen = vcl::chosenItem(lstZT);
    if (!chosen || AccountSetDbName.empty() ||
        chosen->data(Qt::UserRole).toLongLong() != AccountSetId) {
        ShowMsg("请选择一个账套");
        return;
    }
    // A pending order is saved alone: this press does not write the fields, and a set must be
    // chosen again before the next save.
    if (OrderChanged) {
        std::vector<int64_t> ids;
        for (int i = 0; i < lstZT->count(); ++i)
            ids.push_back(lstZT->item(i)->data(Qt::UserRole).toLongLong());
        // The :: picks the free function, as the member of the same name takes a sort mode. On
        // failure OrderChanged stays true, and the next save tries the order again.
        if (!::SaveAccountSetOrder(ids)) return;
        OrderChanged = false;
        lstZT->setCurrentRow(-1);
        lstZTClick();
        ShowMsg("排序完毕");
        return;
    }
    // The trimmed names go back into the edits, because the checks, the test for a taken name, the
    // record and the search for the row after the refill all read them from there.
    Edit0->setText(q(gbk::trim(kit::s(Edit0->text()))));
    Edit1->setText(q(gbk::trim(kit::s(Edit1->text()))));
    if (!CheckAlnumText("账套名称", kit::s(Edit0->text()), CharClass::Any, 4, -1, "-1", "-1"))
        return;
    if (!CheckAlnumText("单位名称", kit::s(Edit1->text()), CharClass::Any, 8, -1, "-1", "-1"))
        return;
    if (AccountSetNameTaken(kit::s(Edit0->text()), AccountSetId)) {
        ShowMsg("已经存在同名账套！请更换账套名称。");
        return;
    }
    // The fax field is not filled here; the default mark travels as the last argument of
    // SaveAccountSetInfo.
    AccountSetInfo info;
    info.mc = kit::s(Edit0->text());
    info.dwmc = kit::s(Edit1->text());
    info.dwzg = kit::s(Edit2->text());
    info.dwkj = kit::s(Edit3->text());
    info.dwsh = kit::s(Edit4->text());
    info.dwjz = kit::s(Edit5->text());
    info.address = kit::s(Edit6->text());
    info.post = kit::s(Edit7->text());
    info.tel = kit::s(Edit8->text());
    info.bankDetail = kit::s(Edit11->text());
    info.bankNumber = kit::s(Edit12->text());
    info.TID = kit::s(Edit10->text());
    info.bz = kit::s(Edit13->text());
    if (!SaveAccountSetInfo(AccountSetId, info, chkSetDefault->isChecked())) {
        ShowMsg("保存失败！");
        return;
    }
    ShowMsg("保存完毕！");
    Selector->Fill(true);
    // The saved set is found in the refilled list by its new name, which the check above found
    // free. Signals are held back so that highlighting it does not load the fields again; they and
    // AccountSetId already belong to it.
    const QSignalBlocker quiet(lstZT);
    for (int i = 0; i < lstZT->count(); ++i)
        if (lstZT->item(i)->text() == Edit0->text()) {
            lstZT->setCurrentRow(i);
            break;
        }
}

void TfrmZtModi::SaveAccountSetOrder(int mode) {
    if (accountSetCount() == 0) return;
    std::vector<int64_t> ids;
    // The ids come from the query, not from the list, so names dragged but not saved do not count,
    // and the refill replaces them.
    for (AccountSetQuery->First(); !AccountSetQuery->Eof(); AccountSetQuery->Next())
        ids.push_back(AccountSetQuery->FieldByName("ID").AsInteger());
    // A failed sort returns before the flip below, so a retry runs in the same direction. Starting
    // from true, sorting by creation, by pinyin and by creation again gives ascending, pinyin,
    // then descending order.
    if (!SortAccountSets(ids, mode == 2 ? SetOrder::ByPinyin : SetOrder::ByCreation,
                         OrderByIdAscending))
        return;
    Selector->Fill(true);
    ShowMsg("排序完毕！");
    // Each sort by creation time runs the other way from the last one; a pinyin sort in
    // between does not count.
    if (mode != 2) OrderByIdAscending = !OrderByIdAscending;
}

void TfrmZtModi::btnOrder1Click() { SaveAccountSetOrder(1); }
void TfrmZtModi::btnOrder2Click() { SaveAccountSetOrder(2); }

void TfrmZtModi::pnlZT_filterClick() {
    // The search changes the rows shown, so btnSaveClick has to refuse until takeChosenSet sets a
    // name again.
    AccountSetDbName.clear();
    Selector->Search(true, false);
    lstZT->setFocus();
}
