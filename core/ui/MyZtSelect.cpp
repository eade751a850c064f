/*
 * Fills three kinds of selector from one account-set query, finds the default set among their
 * items, and drops down a list that mirrors a combo box. The query loop and the name search exist
 * once; each public function passes a small lambda that adds an item or reads its text. The
 * default search looks only at items already present, so a selector must be filled first. The
 * drop-down shares the combo box's model and is found again through its object name among the
 * owner's direct children.
 */
#include "core/ui/MyZtSelect.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <algorithm>
#include <functional>

#include "platform/vcl/Controls.h"

namespace {

// One fill routine for the three selectors; add appends one item (name, id).
bool fill(DbQuery& query, bool includePaused,
          const std::function<void(const QString&, const QVariant&)>& add) {
    // When no query opens, nothing is added and the selector stays as its caller cleared it.
    if (!OpenAccountSetList(query, includePaused)) return false;
    for (query->First(); !query->Eof(); query->Next())
        add(QString::fromStdString(query->AsString("mc")),
            QVariant::fromValue<qlonglong>(query->FieldByName("id").AsInteger()));
    return true;
}

// One default routine: the first item equal to the default set's name.
int defaultIndex(DbQuery& query, int count, const std::function<QString(int)>& itemText) {
    const std::string name = DefaultAccountSetName(query);
    // Without this return an empty name would match an item with empty text.
    if (name.empty()) return -1;
    const QString text = QString::fromStdString(name);
    // Whole texts are compared, case included; of two sets with the same name the first is taken.
    for (int i = 0; i < count; ++i)
        if (itemText(i) == text) return i;
    return -1;
}

constexpr const char* kDropDownName = "ZtDropDown";

// The list under a combo box that follows the combo's items and selection.
class SetDropDown : public QListView {
public:
    SetDropDown(QComboBox* combo, QWidget* owner, int visibleItems)
        : QListView(owner), combo_(combo), visible_(std::max(1, visibleItems)) {
        setObjectName(QString::fromLatin1(kDropDownName));
        // These flags, the attribute and the focus policy work together: neither showing the list
        // nor clicking it moves the keyboard focus away from the search box.
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setEditTriggers(NoEditTriggers);
        setSelectionMode(SingleSelection);
        setUniformItemSizes(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The items are shared, not copied. The connections below are made to this model, so a
        // model given to the combo box later would not be followed.
        setModel(combo->model());
        setModelColumn(combo->modelColumn());
        setFont(combo->font());
        QAbstractItemModel* items = combo->model();
        for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(items, changed, this, [this] { follow(); });
        connect(items, &QAbstractItemModel::modelReset, this, [this] { follow(); });
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { follow(); });
        // The combo box may go before the owner does; combo_ then turns null, which the handlers
        // test until the deferred deletion runs.
        connect(combo, &QObject::destroyed, this, &QObject::deleteLater);
        connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            if (combo_) combo_->setCurrentIndex(index.row());
            // Deletion is deferred because the list is still inside its own clicked signal here.
            deleteLater();
        });
    }

    bool drops(const QComboBox* combo) const { return combo_ == combo; }

    // Under the combo box, as wide as it, as high as its items (within the limit) need.
    void follow() {
        if (!combo_) return;
        // The list is at least one row high even when empty. With a limit of 8, 3 items give 3
        // rows and 20 give 8. clamp needs visible_ to be at least 1, which the constructor
        // ensures.
        const int rows = std::clamp(combo_->count(), 1, visible_);
        // sizeHintForRow gives -1 when there are no rows; the font height then decides.
        const int rowHeight = std::max(sizeHintForRow(0), fontMetrics().height() + 2);
        const int frame = 2 * frameWidth();
        // The list is a window of its own, so its position must be in screen coordinates.
        setGeometry(QRect(combo_->mapToGlobal(QPoint(0, combo_->height())),
                          QSize(combo_->width(), rows * rowHeight + frame)));
        setVerticalScrollBarPolicy(combo_->count() > visible_ ? Qt::ScrollBarAlwaysOn
                                                              : Qt::ScrollBarAlwaysOff);
        const int current = combo_->currentIndex();
        if (current >= 0) {
            const QModelIndex index = model()->index(current, modelColumn());
            setCurrentIndex(index);
            scrollTo(index);
        } else {
            clearSelection();
        }
    }

private:
    QPointer<QComboBox> combo_;
    int visible_;
};

}  // namespace

QListView* DropDownAccountSets(QComboBox* combo, QWidget* owner, int visibleItems) {
    // A list already dropped for the same combo box is reused and keeps the item limit it was
    // created with; one for another combo box is deleted at once, so that an owner has a single
    // list.
    auto* list = dynamic_cast<SetDropDown*>(AccountSetDropDown(owner));
    if (list && !list->drops(combo)) {
        delete list;
        list = nullptr;
    }
    if (!list) list = new SetDropDown(combo, owner, visibleItems);
    // Placed before it is shown, so that it appears directly under the combo box.
    list->follow();
    list->show();
    return list;
}

QListView* AccountSetDropDown(const QWidget* owner) {
    if (!owner) return nullptr;
    return owner->findChild<QListView*>(QString::fromLatin1(kDropDownName),
                                        Qt::FindDirectChildrenOnly);
}

// Deleting nullptr does nothing, so closing when no list exists is allowed.
void CloseAccountSetDropDown(QWidget* owner) { delete AccountSetDropDown(owner); }

bool FillAccountSetCombo(DbQuery& query, QComboBox* combo, bool includePaused) {
    combo->clear();
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->clearEditText();
    const bool ok = fill(query, includePaused, [combo](const QString& name, const QVariant& id) {
        combo->addItem(name, id);
    });
    // A combo box selects the first item added to it while empty; this takes that selection back,
    // leaving the choice to the caller.
    combo->setCurrentIndex(-1);
    return ok;
}

bool FillAccountSetList(DbQuery& query, QListWidget* list, bool includePaused) {
    list->clear();
    return fill(query, includePaused, [list](const QString& name, const QVariant& id) {
        // Constructing the item with the list as parent appends it and gives the list ownership.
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
