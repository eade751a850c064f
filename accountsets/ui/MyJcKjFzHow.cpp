/*
 * Builds a fixed help page out of styled labels; it takes no input and reads no account data. The
 * constructor lays out the whole text once, using line for each paragraph and rule for the bars of
 * the example table. Positioning is split in two: PlaceLowerLeftAt only stores the point, and
 * showEvent moves the window when the program shows it.
 */
#include "accountsets/ui/MyJcKjFzHow.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Fonts.h"

TfrmJcKjFzHow* frmJcKjFzHow = nullptr;

namespace {

// The markers: a yellow bar over a heading, a money-green box with curved corners for
// method one, a lime ellipse for method two; the colours tie each method to its advice.
enum class Marker { None, YellowBar, GreenBox, LimeEllipse };

// Adds one wrapped paragraph to the page and returns its label, which belongs to the parent
// widget. The marker picks the style sheet, and None leaves the label plain.
QLabel* line(QWidget* parent, QVBoxLayout* layout, const QString& text, Marker marker,
             int indent = 0) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    switch (marker) {
        case Marker::YellowBar:
            l->setStyleSheet(QStringLiteral("background:#ffff00; font-weight:bold; padding:3px;"));
            break;
        case Marker::GreenBox:
            l->setStyleSheet(QStringLiteral(
                "background:#c0dcc0; border:1px solid #808080; border-radius:8px; padding:3px;"));
            break;
        case Marker::LimeEllipse:
            l->setStyleSheet(
                QStringLiteral("background:#00ff00; border:1px solid #808080; border-radius:12px; "
                               "padding:3px 10px;"));
            break;
        case Marker::None:
            break;
    }
    // An indented label needs a row of its own: fixed spacing on the left, then the label with
    // stretch 1 taking the remaining width. The page uses 20 for the steps of method two and 60
    // for the examples under them.
    if (indent > 0) {
        auto* h = new QHBoxLayout;
        h->addSpacing(indent);
        h->addWidget(l, 1);
        layout->addLayout(h);
    } else {
        layout->addWidget(l);
    }
    return l;
}

QFrame* rule(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::VLine);
    return f;
}

}  // namespace

TfrmJcKjFzHow::TfrmJcKjFzHow(QWidget* owner) : QDialog(owner) {
    frmJcKjFzHow = this;
    setObjectName(QStringLiteral("frmJcKjFzHow"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    root->setSpacing(4);
    line(this, root, QStringLiteral("● 增加明细科目的方法有２种[ 以下以往来科目为例说明 ]："),
         Marker::YellowBar);
    line(this, root,
         QStringLiteral("方法一：点击左侧的【增加】按钮，直接加到现有会计科目的下级，如："),
         Marker::GreenBox);
    // Two example columns stand between three vertical bars; the stretch at the end of the row
    // takes the spare width, so the columns stay together on the left.
    auto* examples = new QHBoxLayout;
    examples->addSpacing(40);
    examples->addWidget(rule(this));
    examples->addWidget(
        new QLabel(QStringLiteral("1122  应收账款\n1122 001  客户类\n1122 002  供应商类"), this));
    examples->addWidget(rule(this));
    examples->addWidget(
        new QLabel(QStringLiteral("2202 应付账款\n2202 001  客户类\n2202 002  供应商类"), this));
    examples->addWidget(rule(this));
    examples->addStretch();
    root->addLayout(examples);
    line(this, root, QStringLiteral("方法二：启用辅助科目，具体分为两步："), Marker::LimeEllipse);
    line(this, root, QStringLiteral("第一步：点击左侧的【修改科目或设置属性】按钮，按以下设置："),
         Marker::None, 20);
    line(this, root,
         QStringLiteral("应收账款　　→ 属性设置为【单位】\n应付账款　　→ 属性设置为【单位】\n"
                        "其他应收款　→ 属性设置为【单位】"),
         Marker::None, 60);
    line(this, root,
         QStringLiteral("第二步：点击右侧的【增加】按钮，在【单位】类别里增加具体的名称，如："),
         Marker::None, 20);
    line(this, root, QStringLiteral("张三\n李四\n甲公司\n、、、、、、"), Marker::None, 60);
    line(this, root, QStringLiteral("● 应该选用上述的哪种方法？"), Marker::YellowBar);
    line(this, root,
         QStringLiteral(
             "如果要增加的名称是比较固定的，如“客户往来类”、“供应商往来类”，可用方法一。"),
         Marker::GreenBox);
    line(this, root,
         QStringLiteral("如果要增加的名称是很具体的，如“张三”，而且今后还会增加类似“李四”、“王五”、"
                        "“某某公司”、、、的，就应该考虑使用方法二；"),
         Marker::LimeEllipse);
    line(this, root,
         QStringLiteral(
             "●会计属性的种类，除上述所说的[单位]外，还有：\n"
             "　[户头]、[日记账]、[实物]、[实物加数量]、[项目]、[部门]、[固定资产]、[摊提]"),
         Marker::None);
    // Spare height goes below the text, so the paragraphs do not spread apart when the window is
    // made taller.
    root->addStretch();
    resize(557, 571);
}

TfrmJcKjFzHow::~TfrmJcKjFzHow() {
    // Cleared only if it still points here, since a page created later will have put its own
    // address in it.
    if (frmJcKjFzHow == this) frmJcKjFzHow = nullptr;
}

// Call this before showing the page; on a visible page the new point takes effect only at the next
// showing by the program.
void TfrmJcKjFzHow::PlaceLowerLeftAt(const QPoint& corner) {
    corner_ = corner;
    placed_ = true;
}

void TfrmJcKjFzHow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    // The frame covers the pixel rows from its top to top + height - 1, hence the + 1 to make its
    // last row fall on the corner. With a corner at y 600 and a frame 400 high, the top is 201 and
    // the last row is 600.
    if (placed_) move(corner_.x(), corner_.y() - frameGeometry().height() + 1);
    FormShow();
}

void TfrmJcKjFzHow::FormShow() {}
