/*
 * Builds groups of radio buttons and runs two modal windows, the ledger view and the notice for a
 * function not yet provided, deleting each window when it closes.
 */
#include "books/ui/OutputParts.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "books/ui/MyDspMxAndFz.h"
#include "shell/ui/FunctionWindow.h"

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
        // Appended in the order given, after whatever the caller's vector already holds.
        made.push_back(b);
    }
    return box;
}

void ShowLedgerView(QWidget* owner, const LedgerViewRequest& asked) {
    // Works on a copy, so the caller's request keeps its own id and attributes.
    LedgerViewRequest r = asked;
    if (r.kind != 2) {
        r.fzId.clear();
        r.kjsx = 0;
    }
    r.fzsx = 0;
    r.setCaption = "账套：" + r.setName;
    r.accountCaption = r.kind == 2 ? "科目：" + r.kjmc + "－－" + r.fzmc : "科目：" + r.kjmc;
    // The view reads its year while it is created.
    DspMxYear = r.year;
    DspMxReady = false;
    // The result of new is not kept: the view's constructor has to enter itself in frmDspMxAndFz,
    // which the next line reads.
    if (!frmDspMxAndFz) new TfrmDspMxAndFz(owner);
    TfrmDspMxAndFz* view = frmDspMxAndFz;
    view->SetLedgerRequest(r);
    view->exec();
    delete view;
    // Reset after the delete, so the next call creates a view instead of using a freed one.
    frmDspMxAndFz = nullptr;
}

void ShowNotYetProvided(QWidget* owner, const QString& className, const QString& caption) {
    auto* standIn = new TfrmNotYet(className, caption, owner);
    ShowWindowModal(standIn);
    delete standIn;
}
