#include "shell/ui/MyProgress.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QLabel>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Fonts.h"

TfrmProgress* frmProgress = nullptr;

TfrmProgress::TfrmProgress(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmProgress"));
    setFont(vcl::designFont(QStringLiteral("宋体"), 13));
    setFixedSize(533, 95);
    lblTitle = new QLabel(QStringLiteral("正在完成升级的后续工作，请勿中断！"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setGeometry(34, 12, 465, 17);
    pBar1 = new vcl::TProgressBar(this);
    pBar1->setObjectName(QStringLiteral("pBar1"));
    pBar1->setGeometry(16, 36, 501, 20);
    pBar2 = new vcl::TProgressBar(this);
    pBar2->setObjectName(QStringLiteral("pBar2"));
    pBar2->setGeometry(16, 64, 501, 20);
}

TfrmProgress::~TfrmProgress() {
    if (frmProgress == this) frmProgress = nullptr;
}

void TfrmProgress::closeEvent(QCloseEvent* event) {
    // Only its user ends it, by freeing it.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}
