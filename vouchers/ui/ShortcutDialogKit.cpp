#include "vouchers/ui/ShortcutDialogKit.h"

#include <QtWidgets/QLineEdit>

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
    vcl::setOnKeyPress(e, [](char32_t& key) { FilterKeyByKind(CharClass::Digits, key); });
    return e;
}

FieldCheck yearCheck(QLineEdit* field, const std::string& caption) {
    return [field, caption] {
        const std::string text = field->text().toStdString();
        return CheckTextLengthRange(caption, text, 4, 4, "-1", "-1") && whole(caption, text);
    };
}

FieldCheck numberCheck(QLineEdit* field, const std::string& caption, double min, double max) {
    return [field, caption, min, max] {
        const std::string text = field->text().toStdString();
        return CheckFloatText(caption, text, min, max) && whole(caption, text);
    };
}

void checkOnExit(QLineEdit* field, FieldCheck check) { vcl::setExitCheck(field, std::move(check)); }

bool allPass(std::initializer_list<std::pair<QLineEdit*, FieldCheck>> checks) {
    for (const auto& [field, check] : checks)
        if (!check()) {
            field->setFocus();
            return false;
        }
    return true;
}

int numberOf(const QLineEdit* field) {
    const auto v = WholeNumber(field->text().toStdString());
    return v && *v >= -2147483647 && *v <= 2147483647 ? int(*v) : 0;
}

}  // namespace pzkit
