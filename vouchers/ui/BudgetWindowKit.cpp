/*
 * Builds two pieces of dialog layout, a flat read-only text box and a centred button row. The
 * functions share no state, and Qt's parent ownership frees what they create.
 */
#include "vouchers/ui/BudgetWindowKit.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace ysflkit {

QPlainTextEdit* noteMemo(QWidget* parent, const char* name) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    // A note wraps at the box's edge rather than scrolling sideways.
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette p = memo->palette();
    // Base fills the text area. The parent's colour is read once here, so a later change of its
    // palette is not followed.
    p.setColor(QPalette::Base, parent->palette().color(QPalette::Window));
    memo->setPalette(p);
    return memo;
}

void addButtons(QVBoxLayout* root, QPushButton* yes, QPushButton* no) {
    auto* line = new QHBoxLayout;
    line->addStretch(1);
    line->addWidget(yes);
    line->addSpacing(24);
    line->addWidget(no);
    line->addStretch(1);
    // From here root owns the row.
    root->addLayout(line);
}

}  // namespace ysflkit
