#include "core/ui/MyZtSelect.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <functional>

#include "platform/vcl/Controls.h"

namespace {

// One fill routine for the three selectors; add appends one item (name, id).
bool fill(DbQuery& query, bool includePaused,
          const std::function<void(const QString&, const QVariant&)>& add) {
    if (!OpenAccountSetList(query, includePaused)) return false;
    for (query->First(); !query->Eof(); query->Next())
        add(QString::fromStdString(query->AsString("mc")),
            QVariant::fromValue<qlonglong>(query->FieldByName("id").AsInteger()));
    return true;
}

// One default routine: the first item equal to the default set's name.
int defaultIndex(DbQuery& query, int count, const std::function<QString(int)>& itemText) {
    const std::string name = DefaultAccountSetName(query);
    if (name.empty()) return -1;
    const QString text = QString::fromStdString(name);
    for (int i = 0; i < count; ++i)
        if (itemText(i) == text) return i;
    return -1;
}

}  // namespace

bool FillAccountSetCombo(DbQuery& query, QComboBox* combo, bool includePaused) {
    combo->clear();
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->clearEditText();
    const bool ok = fill(query, includePaused, [combo](const QString& name, const QVariant& id) {
        combo->addItem(name, id);
    });
    combo->setCurrentIndex(-1);
    return ok;
}

bool FillAccountSetList(DbQuery& query, QListWidget* list, bool includePaused) {
    list->clear();
    return fill(query, includePaused, [list](const QString& name, const QVariant& id) {
        auto* item = new QListWidgetItem(name, list);
        item->setData(Qt::UserRole, id);
    });
}

bool FillAccountSetCheckList(DbQuery& query, vcl::TCheckListBox* list, bool includePaused) {
    list->clear();
    return fill(query, includePaused, [list](const QString& name, const QVariant& id) {
        list->addCheckItem(name, false)->setData(Qt::UserRole, id);
    });
}

int DefaultAccountSetIndex(DbQuery& query, QComboBox* combo) {
    return defaultIndex(query, combo->count(), [combo](int i) { return combo->itemText(i); });
}

int DefaultAccountSetIndexInList(DbQuery& query, QListWidget* list) {
    return defaultIndex(query, list->count(), [list](int i) { return list->item(i)->text(); });
}

int DefaultAccountSetIndexInCheckList(DbQuery& query, vcl::TCheckListBox* list) {
    return defaultIndex(query, list->count(), [list](int i) { return list->item(i)->text(); });
}
