/*
 * Supplies shortcut dialogs with digit fields, their checks and common layout pieces. A check is a
 * closure over its field that reads the current text on each call, so the same one can serve both
 * when the field is left and when the dialog is confirmed. Once allPass succeeds, numberOf and
 * rangeOf turn the texts into integers.
 */
#include "vouchers/ui/ShortcutDialogKit.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyCheckInput.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Fields.h"
#include "vouchers/EntryContext.h"

namespace pzkit {

namespace {

bool whole(const std::string& caption, const std::string& text) {
    if (WholeNumber(text)) return true;
    ShowMsg(caption + "为非法数值,请检查!");
    return false;
}

}  // namespace

QLineEdit* digitField(QWidget* parent, const char* name, int width) {
    QLineEdit* e = kit::edit(parent, name, 0);
    e->setFixedWidth(width);
    vcl::setLatinOnly(e);
    // Only key presses pass through this filter, so the checks still test the whole text for
    // digits.
    vcl::setOnKeyPress(e, [](char32_t& key) { FilterKeyByKind(CharClass::Digits, key); });
    return e;
}

FieldCheck yearCheck(QLineEdit* field, const std::string& caption) {
    // Holds the bare pointer and a copy of the caption, so the field must outlive the check.
    return [field, caption] {
        const std::string text = field->text().toStdString();
        // The && stops at the first failure, so one message appears: "202" fails on length, while
        // "20a4" passes that and fails in whole().
        return CheckTextLengthRange(caption, text, 4, 4, "-1", "-1") && whole(caption, text);
    };
}

FieldCheck numberCheck(QLineEdit* field, const std::string& caption, double min, double max) {
    return [field, caption, min, max] {
        const std::string text = field->text().toStdString();
        // The range test works on floating-point values; whole() then narrows the accepted texts
        // to whole numbers.
        return CheckFloatText(caption, text, min, max) && whole(caption, text);
    };
}

void checkOnExit(QLineEdit* field, FieldCheck check) { vcl::setExitCheck(field, std::move(check)); }

bool allPass(std::initializer_list<std::pair<QLineEdit*, FieldCheck>> checks) {
    for (const auto& [field, check] : checks)
        if (!check()) {
            // Stops here, so later checks neither run nor add messages of their own.
            vcl::sendKeyboardTo(field);
            return false;
        }
    return true;
}

int numberOf(const QLineEdit* field) {
    const auto v = WholeNumber(field->text().toStdString());
    // A value outside the int range becomes 0 instead of being cut by the cast: 3000000000 gives
    // 0. A 0 may therefore mean an unusable text as well as a typed zero.
    return v && *v >= -2147483647 && *v <= 2147483647 ? int(*v) : 0;
}

VoucherRange rangeOf(const QLineEdit* year, const QLineEdit* month, const QLineEdit* first,
                     const QLineEdit* last) {
    // Filled by position, so the order must follow the members of VoucherRange. Nothing here
    // compares first with last.
    return {numberOf(year), numberOf(month), numberOf(first), numberOf(last)};
}

void addLine(QWidget* parent, QBoxLayout* line, std::initializer_list<LineItem> items) {
    // A control takes precedence over text; an item without a control becomes a new label of the
    // parent.
    for (const LineItem& item : items)
        line->addWidget(item.widget ? item.widget
                                    : kit::label(parent, "", QString::fromUtf8(item.text)));
    line->addStretch(1);
}

// Both labels start empty and are handed back through the references, for the dialog to fill in
// later.
void addSetLines(QWidget* dialog, QVBoxLayout* root, QLabel*& lblZtmc, QLabel*& lblYM) {
    auto* set = new QHBoxLayout;
    lblZtmc = kit::label(dialog, "lblZtmc", QString());
    lblZtmc->setStyleSheet(QStringLiteral("color: blue"));
    addLine(dialog, set, {"当前账套：", lblZtmc});
    root->addLayout(set);
    lblYM = kit::label(dialog, "lblYM", QString());
    root->addWidget(lblYM);
}

void addButtons(QVBoxLayout* root, QPushButton* yes, QPushButton* no) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch(1);
    root->addLayout(buttons);
}

}  // namespace pzkit
