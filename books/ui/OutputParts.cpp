#include "books/ui/OutputParts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "books/ui/MyDspMxAndFz.h"
#include "books/ui/OutputWindow.h"
#include "platform/vcl/UpDown.h"
#include "shell/ui/FunctionWindow.h"

QWidget* SetColumn(TOutputWindow& w, int width, std::initializer_list<QWidget*> extras) {
    auto* column = new QWidget(&w);
    column->setFixedWidth(width);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* pnlZT = new QFrame(column);
    pnlZT->setObjectName(QStringLiteral("pnlZT"));
    pnlZT->setFrameShape(QFrame::Panel);
    auto* h = new QHBoxLayout(pnlZT);
    h->setContentsMargins(2, 1, 2, 1);
    h->addWidget(w.lblZT, 1);
    h->addWidget(w.pnlZT_filter);
    v->addWidget(pnlZT);
    v->addWidget(w.lstZT, 1);
    for (QWidget* e : extras) v->addWidget(e);
    return column;
}

void LayOutPeriodLine(TOutputWindow& w, std::initializer_list<QWidget*> extras) {
    auto* line = new QHBoxLayout(w.Panel1);
    line->setContentsMargins(4, 3, 4, 3);
    line->addWidget(w.lblPeriod);
    line->addWidget(w.edtY1);
    line->addWidget(w.UpDownY1);
    line->addWidget(kit::label(w.Panel1, "", QStringLiteral("年")));
    if (w.edtM1) {
        line->addWidget(w.edtM1);
        line->addWidget(w.UpDownM1);
    }
    if (w.edtM2) {
        line->addWidget(kit::label(w.Panel1, "", QStringLiteral("月至")));
        line->addWidget(w.edtM2);
        line->addWidget(w.UpDownM2);
    }
    if (w.edtM1) line->addWidget(kit::label(w.Panel1, "", QStringLiteral("月")));
    for (QWidget* e : extras) {
        line->addSpacing(16);
        line->addWidget(e);
    }
    line->addStretch(1);
    // The frame's own period caption is not shown: the set's caption stands in Panel3.
    w.lblBeginYM->hide();
}

QGroupBox* RadioGroup(QWidget* parent, const char* name, const QString& title,
                      const std::vector<std::pair<const char*, QString>>& buttons,
                      std::vector<QRadioButton*>& made, bool horizontal) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                                    : static_cast<QBoxLayout*>(new QVBoxLayout(box));
    layout->setContentsMargins(6, 2, 6, 2);
    for (const auto& [component, caption] : buttons) {
        auto* b = new QRadioButton(caption, box);
        b->setObjectName(QString::fromLatin1(component));
        layout->addWidget(b);
        made.push_back(b);
    }
    return box;
}

void ShowLedgerView(QWidget* owner, const LedgerViewRequest& r) {
    DspMxYear = r.year;
    DspMxReady = false;
    if (!frmDspMxAndFz) new TfrmDspMxAndFz(owner);
    DspMxKind = r.kind;
    DspMxFzId = r.kind == 2 ? r.fzId : std::string();
    DspMxKjsx = r.kind == 2 ? r.kjsx : 0;
    DspMxFzsx = 0;
    DspMxDbName = r.dbName;
    DspMxSetName = r.setName;
    DspMxMonth = r.month;
    DspMxKjdm = r.kjdm;
    DspMxKjmc = r.kjmc;
    TfrmDspMxAndFz* view = frmDspMxAndFz;
    view->chkDspSLWB->setVisible(r.quantityBoxShown);
    view->lblZtmc->setText(QString::fromStdString("账套：" + r.setName));
    view->lblKjFzmc->setText(QString::fromStdString(
        r.kind == 2 ? "科目：" + r.kjmc + "－－" + r.fzmc : "科目：" + r.kjmc));
    DspMxReady = true;
    view->exec();
    delete view;
    frmDspMxAndFz = nullptr;
}

void ShowNotYetProvided(QWidget* owner, const QString& className, const QString& caption) {
    auto* standIn = new TfrmNotYet(className, caption, owner);
    ShowWindowModal(standIn);
    delete standIn;
}
