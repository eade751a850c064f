/*
 * Fills a fixed pop-up of six rows and two columns from values its opener leaves in the file-level
 * strings. The constructor builds the labels once and keeps each column in an array, so that row i
 * of the captions, amounts and quantities goes with element i of the figures read. A showing by
 * the program runs from showEvent to FormShow, which wipes what the last showing left, writes the
 * headings and then reads and prints the figures. The strings must be set before the window is
 * shown; changing them while it is open alters nothing on it.
 */
#include "shell/ui/MyDspYE.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

#include "core/ui/MyFit2Screen.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/WindowKit.h"
#include "shell/BalanceFigures.h"

TfrmDspYE* frmDspYE = nullptr;
// The inputs of one showing. FormShow reads them and never resets them, so a value the opener does
// not overwrite is used again at the next opening.
std::string DspYEDbName;
std::string DspYEYear;
std::string DspYEMonth;
std::string DspYEKjdm;
std::string DspYEKmName;
std::string DspYEFzID;
std::string DspYEFzName;
std::string DspYEAttr;
std::string DspYEForeign;

namespace {

using kit::q;

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    QLabel* l = kit::label(parent, name, text);
    l->setGeometry(x, y, w, 18);
    l->setAlignment(align);
    return l;
}

}  // namespace

TfrmDspYE::TfrmDspYE(QWidget* owner) : QDialog(owner) {
    frmDspYE = this;
    setObjectName(QStringLiteral("frmDspYE"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QFont font = vcl::designFont(QStringLiteral("宋体"), 12);
    setFont(font);
    resize(304, 257);

    lblYM = label(this, "lblYM", QString(), 10, 8, 180);
    lblEsc = label(this, "lblEsc", QStringLiteral("ESC 退出"), 220, 8, 76,
                   Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = font;
    bold.setBold(true);
    lblEsc->setFont(bold);
    lblKM = label(this, "lblKM", QString(), 10, 30, 286);
    lblFZ = label(this, "lblFZ", QString(), 10, 50, 286);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    lblJETitle = label(this, "lblJETitle", QStringLiteral("金  额"), 92, 76, 100, right);
    lblSLTitle = label(this, "lblSLTitle", QStringLiteral("数  量"), 196, 76, 100, right);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setGeometry(8, 96, 288, 4);

    const char* const captions[6] = {"年初余额：", "借方月计：", "贷方月计：",
                                     "借方累计：", "贷方累计：", "本月余额："};
    const char* const amountNames[6] = {"lblNCJE",   "lblJFJEYJ", "lblDFJEYJ",
                                        "lblJFJELJ", "lblDFJELJ", "lblBYJEYE"};
    const char* const quantityNames[6] = {"lblNCSL",   "lblJFSLYJ", "lblDFSLYJ",
                                          "lblJFSLLJ", "lblDFSLLJ", "lblBYSLYE"};
    for (int i = 0; i < 6; ++i) {
        // Rows are 24 apart and labels 18 high: the last row starts at 106 + 5 * 24 = 226 and ends
        // at 244, inside the design height of 257. A seventh would start at 250 and run out of the
        // window.
        const int y = 106 + i * 24;
        label(this, nullptr, QString::fromUtf8(captions[i]), 10, y, 80);
        amounts_[i] = label(this, amountNames[i], QString(), 92, y, 100, right);
        quantities_[i] = label(this, quantityNames[i], QString(), 196, y, 100, right);
    }
    // These members are second names for the labels in the arrays. The indexes follow amountNames
    // and quantityNames, so a change in the order of rows has to be made in all these places.
    lblNCJE = amounts_[0];
    lblJFJEYJ = amounts_[1];
    lblDFJEYJ = amounts_[2];
    lblJFJELJ = amounts_[3];
    lblDFJELJ = amounts_[4];
    lblBYJEYE = amounts_[5];
    lblNCSL = quantities_[0];
    lblJFSLYJ = quantities_[1];
    lblDFSLYJ = quantities_[2];
    lblJFSLLJ = quantities_[3];
    lblDFSLLJ = quantities_[4];
    lblBYSLYE = quantities_[5];
    for (QLabel* l : {lblBYJEYE, lblBYSLYE}) {
        l->setFont(bold);
        kit::setTextColour(l, QColor(0, 0, 255));
    }
    // FormCreate.
    FitFormToScreen(this);
}

TfrmDspYE::~TfrmDspYE() {
    // A window created later has taken the pointer over; only the one it still refers to may empty
    // it.
    if (frmDspYE == this) frmDspYE = nullptr;
}

void TfrmDspYE::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmDspYE::FormShow() {
    // The last showing may have left figures behind and the quantity column hidden. Both are
    // undone first, before the early return below can be reached.
    for (int i = 0; i < 6; ++i) {
        amounts_[i]->clear();
        quantities_[i]->clear();
        quantities_[i]->show();
    }
    lblSLTitle->show();
    lblSLTitle->setText(QStringLiteral("数  量"));
    lblYM->setText(q("至" + DspYEYear + "年" + DspYEMonth + "月"));
    lblKM->setText(q("会计科目：" + DspYEKjdm + " " + DspYEKmName));
    lblFZ->setText(q("辅助科目：" + DspYEFzName));
    const bool oneSubject = BalanceForOneSubject(DspYEFzID);
    lblFZ->setVisible(oneSubject);
    lblSLTitle->setText(q(BalanceQuantityTitle(DspYEAttr, DspYEForeign)));
    BalanceFigures figures;
    // When the read fails or finds nothing, the headings stay and all twelve figures remain blank.
    if (!ReadBalanceFigures(DspYEDbName, DspYEKjdm, DspYEYear, DspYEMonth, DspYEFzID, oneSubject,
                            figures) ||
        !figures.found)
        return;
    for (int i = 0; i < 6; ++i)
        amounts_[i]->setText(q(BalanceFigureText(figures.amount[size_t(i)])));
    if (BalanceShowsQuantity(DspYEAttr, DspYEForeign)) {
        for (int i = 0; i < 6; ++i)
            quantities_[i]->setText(q(BalanceFigureText(figures.quantity[size_t(i)])));
    } else {
        lblSLTitle->hide();
        for (QLabel* l : quantities_) l->hide();
    }
}

void TfrmDspYE::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmDspYE::done(int result) {
    // QDialog's close event calls reject for a visible window, so Esc and the title bar's button
    // both end here.
    FormClose();
    QDialog::done(result);
}

// The figures are read afresh at every showing; nothing is kept open between them.
void TfrmDspYE::FormClose() {}
