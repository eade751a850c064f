/*
 * Shows the position of one fixed asset in a read-only memo. The caller puts the database, period
 * and asset into the AssetView variables and shows the window; FormShow then builds the caption,
 * reads the figures anew and lists them. The window can be shown repeatedly, so the constructor
 * does the sizing, and FormShow only the centring and the text.
 */
#include "accountsets/ui/MyJcFz2S_dsp_gdzc.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <optional>

#include "accountsets/AssetPosition.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/vcl/Keys.h"

TfrmJcFz2S_dsp_gdzc* frmJcFz2S_dsp_gdzc = nullptr;
std::string AssetViewDbName;
std::string AssetViewYear;
std::string AssetViewMonth;
std::string AssetViewAssetName;
std::string AssetViewAssetId;

using kit::q;

TfrmJcFz2S_dsp_gdzc::TfrmJcFz2S_dsp_gdzc(QWidget* owner) : QDialog(owner) {
    frmJcFz2S_dsp_gdzc = this;
    setObjectName(QStringLiteral("frmJcFz2S_dsp_gdzc"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("固定资产信息"));
    kit::designFont(this, 12);
    resize(460, 300);

    lblESC = kit::label(this, "lblESC", QStringLiteral("ESC 退出"));
    QFont bold = font();
    bold.setBold(true);
    lblESC->setFont(bold);
    lblESC->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblESC->setGeometry(370, 6, 80, 20);
    lblGdzc_mc_ym = kit::label(this, "lblGdzc_mc_ym", QString());
    lblGdzc_mc_ym->setGeometry(10, 30, 440, 22);
    kit::setTextColour(lblGdzc_mc_ym, QColor(0, 128, 0));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette face = Memo1->palette();
    face.setColor(QPalette::Base, palette().color(QPalette::Window));
    Memo1->setPalette(face);
    Memo1->setGeometry(10, 58, 440, 232);
    connect(this, &QDialog::finished, this, &TfrmJcFz2S_dsp_gdzc::FormClose);
    // Fitted once: the window is kept between showings, and fitting scales what it finds.
    FitFormToScreen(this);
}

TfrmJcFz2S_dsp_gdzc::~TfrmJcFz2S_dsp_gdzc() {
    // Another window built since may have taken the pointer over; it is then left alone.
    if (frmJcFz2S_dsp_gdzc == this) frmJcFz2S_dsp_gdzc = nullptr;
}

void TfrmJcFz2S_dsp_gdzc::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events from the window system, such as the restoring of a minimised window, do not read
    // the figures again.
    if (!event->spontaneous()) FormShow();
}

void TfrmJcFz2S_dsp_gdzc::FormShow() {
    CenterFormOnScreen(this);
    lblGdzc_mc_ym->setText(
        q(AssetPositionCaption(AssetViewYear, AssetViewMonth, AssetViewAssetName)));
    // Emptied before the read, so that a failed one does not leave the figures of the asset shown
    // before.
    Memo1->clear();
    std::optional<AssetPosition> position;
    // A query that cannot be opened has said why; the memo then stays empty.
    if (!ReadAssetPosition(AssetViewDbName, AssetViewYear, AssetViewMonth, AssetViewAssetId,
                           position))
        return;
    kit::setLines(Memo1, AssetPositionLines(position));
}

// The figures are read, and their query closed, at every showing: nothing stays open.
void TfrmJcFz2S_dsp_gdzc::FormClose() {}

void TfrmJcFz2S_dsp_gdzc::FormKeyDown(int& key, vcl::ShiftState) {
    if (key == vcl::VK_ESCAPE) close();
}

void TfrmJcFz2S_dsp_gdzc::keyPressEvent(QKeyEvent* event) {
    int key = vcl::virtualKeyOf(event);
    FormKeyDown(key, vcl::shiftStateOf(event->modifiers()));
    // FormKeyDown leaves the key as it is, so Esc can be recognised again here. Returning keeps
    // QDialog from handling Esc a second time with its own reject.
    if (key == vcl::VK_ESCAPE) return;
    QDialog::keyPressEvent(event);
}
