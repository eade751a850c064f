/*
 * Manages the workbooks in OtherDir through a list, a memo and four buttons. FormCreate fills the
 * list from ShelfWorkbooks; adding and deleting change the folder first and the list only after
 * success, so the two stay in step. Deleting, opening and listing sheets start from
 * vcl::chosenItem, and the item's text appended to OtherDir is the file's path. The outcome of
 * adding or deleting is told through ShowMsg, and showCount renews the heading.
 */
#include "tools/ui/MyQtXls.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <functional>

#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "tools/Shelf.h"

TfrmQtXls* frmQtXls = nullptr;

// Holds the chooser in a function-local static returned by reference, so assigning to it replaces
// the dialog for all windows of this class. A cancelled dialog gives an empty QString and so the
// empty string btnAddClick looks for.
std::function<std::string()>& TfrmQtXls::ChooseWorkbookToAdd() {
    static std::function<std::string()> choose = [] {
        return QFileDialog::getOpenFileName(nullptr, QString(), QString(),
                                            QStringLiteral("Excel 文件(*.xls *.xlsx *.XLS *.XLSX)"))
            .toStdString();
    };
    return choose;
}

TfrmQtXls::TfrmQtXls(QWidget* owner) : QDialog(owner) {
    frmQtXls = this;
    setObjectName(QStringLiteral("frmQtXls"));
    setWindowTitle(QStringLiteral("实用财务小助手"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("实用财务小助手"));
    kit::titleFont(lblTitle, 23);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    auto* grid = new QGridLayout;
    Panel1 = kit::label(this, "Panel1", QStringLiteral("表格列表"));
    Panel2 = kit::label(this, "Panel2", QStringLiteral("说明"));
    for (QLabel* p : {Panel1, Panel2}) {
        p->setAlignment(Qt::AlignCenter);
        p->setMinimumHeight(26);
        kit::paint(p, kit::kPanelGrey);
    }
    lstXls = new vcl::TListBox(this);
    lstXls->setObjectName(QStringLiteral("lstXls"));
    lstXls->setSortingEnabled(false);  // the shelf hands the names in order
    QFont listFont = lstXls->font();
    listFont.setPixelSize(16);
    lstXls->setFont(listFont);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont memoFont = Memo1->font();
    memoFont.setPixelSize(15);
    Memo1->setFont(memoFont);
    grid->addWidget(Panel1, 0, 0);
    grid->addWidget(Panel2, 0, 1);
    grid->addWidget(lstXls, 1, 0);
    grid->addWidget(Memo1, 1, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    root->addLayout(grid, 1);
    chkDspSht = new QCheckBox(
        QStringLiteral("点击表格时即在右侧显示其所包含的工作表（机器速度若慢则建议不选）"), this);
    chkDspSht->setObjectName(QStringLiteral("chkDspSht"));
    root->addWidget(chkDspSht);
    auto* buttons = new QHBoxLayout;
    btnAdd = kit::button(this, "btnAdd", QStringLiteral("从外部加入表"));
    btnDel = kit::button(this, "btnDel", QStringLiteral("删除所选表"));
    btnOpen = kit::button(this, "btnOpen", QStringLiteral("打开所选表"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出&Z"));
    for (QPushButton* b : {btnAdd, btnDel, btnOpen, btnClose}) {
        b->setMinimumHeight(36);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    vcl::tabJob(btnOpen);
    vcl::connectHandlers(this);
    connect(this, &QDialog::finished, this, &TfrmQtXls::FormClose);
    resize(770, 565);
    // Comes last because FormCreate fills controls made above.
    FormCreate();
}

TfrmQtXls::~TfrmQtXls() {
    if (frmQtXls == this) frmQtXls = nullptr;
}

void TfrmQtXls::FormCreate() {
    // Appends without clearing the list, so FormCreate is meant to run once, from the constructor.
    for (const std::string& name : ShelfWorkbooks(OtherDir)) lstXls->addItem(kit::q(name));
    // The opening count has a wording of its own; showCount puts another in its place after the
    // first addition or deletion.
    Panel1->setText(QStringLiteral("现有表( 共 %1 张 )").arg(lstXls->count()));
    kit::setLines(
        Memo1,
        {"", "●本系统在这里提供一些常用的 Excel表格以供使用。", "",
         "●可以点击“加入新表”以便从别的地方加入一些有用的", "", "  Excel表到本系统中；但请注意：",
         "", "  与系统默认表格名字有冲突的表，即使加入也无效。", "",
         "●也可以点击“删除所选表”以便删除不需要的表格。", "",
         "●还可以打开这里的表，修改至符合要求。", "", "●系统本身不使用这里所列的表格的任何数据。"});
    FitFormToScreen(this);
}

// Nothing of a workbook is kept open between clicks: the sheet list is read and let go.
void TfrmQtXls::FormClose() {}

void TfrmQtXls::showCount() {
    Panel1->setText(QStringLiteral("表格列表(共有 %1 张)").arg(lstXls->count()));
}

// Adds the chosen file to the shelf. Only Kind::Added leaves the switch and goes on to rebuild the
// list; the other outcomes show their message and return with the list untouched.
void TfrmQtXls::btnAddClick() {
    const std::string path = ChooseWorkbookToAdd()();
    if (path.empty()) return;
    const ShelfAddResult r = AddToShelf(OtherDir, path);
    switch (r.kind) {
        case ShelfAddResult::Kind::FromShelf:
            ShowMsg("不能从本处选择！");
            return;
        case ShelfAddResult::Kind::Duplicate:
            ShowMsg("本系统中已存在同名文件，无法加入！");
            return;
        case ShelfAddResult::Kind::Failed:
            ShowMsg("加入失败！\n\n" + r.reason);
            return;
        case ShelfAddResult::Kind::Added:
            break;
    }
    // The list keeps the shelf's order.
    lstXls->clear();
    // Read again from the folder rather than appended, so the new name lands in its proper place.
    // The clearing also drops the selection, which leaves no workbook chosen afterwards.
    for (const std::string& name : ShelfWorkbooks(OtherDir)) lstXls->addItem(kit::q(name));
    showCount();
    ShowMsg("加入完毕！");
}

// Deletes the chosen workbook after a question. The choice is checked before asking, and the file
// goes before its row, so a refused or failed deletion leaves the list as it was.
void TfrmQtXls::btnDelClick() {
    QListWidgetItem* item = vcl::chosenItem(lstXls);
    if (!item) {
        ShowMsg("请先选择一张表。");
        return;
    }
    if (!AskYesNo("确实要删除当前所选中的表格吗？")) return;
    std::string reason;
    if (!DeleteFromShelf(OtherDir, kit::s(item->text()), reason)) {
        ShowMsg("删除失败！");
        return;
    }
    // takeItem hands ownership of the item to the caller, so it must be deleted here.
    delete lstXls->takeItem(lstXls->row(item));
    // The memo may still list the sheets of the workbook just deleted.
    Memo1->clear();
    showCount();
    ShowMsg("删除成功！");
}

void TfrmQtXls::btnOpenClick() {
    QListWidgetItem* item = vcl::chosenItem(lstXls);
    if (!item) {
        ShowMsg("请先选择一张具体的表。");
        return;
    }
    // The name is appended directly, so OtherDir must end with a separator.
    ShowWorkbookFile(OtherDir + kit::s(item->text()));
}

void TfrmQtXls::lstXlsDblClick() { btnOpenClick(); }

// Names the clicked workbook in the right-hand heading and, if chkDspSht is ticked, lists its
// sheets.
void TfrmQtXls::lstXlsClick() {
    QListWidgetItem* item = vcl::chosenItem(lstXls);
    if (!item) return;
    Panel2->setText(item->text());
    // Tested before the workbook is read, so an unticked box spares that work and leaves the
    // memo's text alone.
    if (!chkDspSht->isChecked()) return;
    std::string error;
    const std::vector<std::string> sheets =
        WorkbookSheetNames(OtherDir + kit::s(item->text()), error);
    Memo1->clear();
    // Two opening lines, then a blank line and a name for each sheet: 3 sheets give 2 + 2 * 3 = 8
    // lines.
    std::vector<std::string> lines{"", "该表格中共有如下几个工作表："};
    for (const std::string& sheet : sheets) {
        lines.push_back("");
        lines.push_back("●" + sheet);
    }
    // Comes after the sheets, so names that were read are still shown along with the error.
    if (!error.empty()) {
        lines.push_back("");
        lines.push_back(error);
    }
    kit::setLines(Memo1, lines);
}

void TfrmQtXls::btnCloseClick() { close(); }
