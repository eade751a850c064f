/*
 * Fills a combo box, a list or a check list with the account sets of cwSys.mdb and finds the item
 * that stands for the default one. The public fill functions empty their control and hand fill a
 * lambda that appends one item, with the row id as item data so that a choice can be traced back
 * to its row. The default lookups work on the same query, which must still be open from the fill.
 */
#include "core/MyZtSelect.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <filesystem>
#include <functional>

#include "core/MessageSink.h"
#include "core/MyPubStatus.h"
#include "platform/vcl/Controls.h"

namespace {

const char* const kWithPaused = "select * from ztGL where (not IsSelect) order by xh,id";
const char* const kWithoutPaused =
    "select * from ztGL where (not IsSelect) and (not pause) order by xh,id";

// One fill routine for the three selectors; add appends one item (name, id).
bool fill(DbQuery& query, bool includePaused,
          const std::function<void(const QString&, const QVariant&)>& add) {
    // A failed open has been reported by the data layer; the selector stays empty.
    if (!OpenDbQuery(query, "cwSys.mdb", includePaused ? kWithPaused : kWithoutPaused, false, "",
                     "", "", "", true))
        return false;
    if (!query || !query->Active()) return false;
    // No rows is answered with a message and false. With paused sets left out, the list may be
    // empty just because they are paused, so that text names both causes.
    if (query->RecordCount() == 0) {
        if (includePaused)
            ShowMsg(
                "系统中没有账套，你可以：\r\r１、在【账套管理－－创建新账套】处创建一个账套；或\r\r"
                "２、点击左下【看演示、学操作】，先学习如何操作本软件。");
        else
            ShowMsg(
                "系统中没有账套  或 "
                "\n\n账套被暂停而无法更改其中的数据！\n\n注：可在[账套管理]-[创建账套]"
                "中增加账套；\n　　可在[账套管理]-[删除或暂停账套]中恢复被暂停的账套。");
        return false;
    }
    query->First();
    while (!query->Eof()) {
        add(QString::fromStdString(query->AsString("mc")),
            QVariant::fromValue<qlonglong>(query->FieldByName("id").AsInteger()));
        query->Next();
    }
    return true;
}

// One default routine: the first item equal to the first marked row's name.
int defaultIndex(DbQuery& query, int count, const std::function<QString(int)>& itemText) {
    // -1 means no default: the query is closed, no row is marked, or no item bears the marked
    // row's name.
    if (!query || !query->Active()) return -1;
    int result = -1;
    query->SetFiltered(false);
    query->SetFilter("(fax like %default%)");
    query->SetFiltered(true);
    if (query->RecordCount() > 0) {
        query->First();
        const QString name = QString::fromStdString(query->AsString("mc"));
        // Matching goes by name and not by id, so of two items with the same name the upper one is
        // taken.
        for (int i = 0; i < count; ++i)
            if (itemText(i) == name) {
                result = i;
                break;
            }
    }
    // The filter comes off whether or not a match was found, because the query is walked again
    // later to find the chosen row.
    query->SetFiltered(false);
    query->First();
    return result;
}

}  // namespace

bool FillAccountSetCombo(DbQuery& query, QComboBox* combo, bool includePaused) {
    combo->clear();
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->clearEditText();
    const bool ok = fill(query, includePaused, [combo](const QString& name, const QVariant& id) {
        combo->addItem(name, id);
    });
    // Qt can select the first item added to an empty combo box by itself; this reset leaves the
    // choice to the caller.
    combo->setCurrentIndex(-1);
    return ok;
}

bool FillAccountSetList(DbQuery& query, QListWidget* list, bool includePaused) {
    list->clear();
    return fill(query, includePaused, [list](const QString& name, const QVariant& id) {
        // The constructor with a parent inserts the item and gives the list ownership, so no
        // addItem call follows.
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

bool AccountSetDbExists(const std::string& dbName, bool showMsg) {
    // A full path (leading '/') is tested as it is; a bare name in SysDataDir, never
    // leaving it, matched without regard to ASCII case where the exact name is missing.
    const std::string path = ResolveDbPath(dbName, 0);
    std::error_code ec;
    // An empty resolved path and a file system error both count as absent; the error_code overload
    // keeps the latter from throwing.
    const bool exists = !path.empty() && std::filesystem::is_regular_file(path, ec);
    if (!exists && showMsg)
        ShowMsg(
            "账套所对应的数据库不存在!\n\n文件夹：" + SysDataDir + "  下的:" + dbName +
            "  丢失！\n\n" +
            "很可能是你在移动软件位置时遗漏了该文件，\n去源位置找到该文件并复制到本文件夹下即可。");
    return exists;
}
