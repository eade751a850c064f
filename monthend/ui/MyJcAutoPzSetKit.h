#pragma once
// Controls the rule editor's panels are built from, each with its component name.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPlainTextEdit>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/WindowKit.h"

namespace setkit {

// A drop-down list of fixed items (no typing).
inline QComboBox* combo(QWidget* parent, const char* name, bool editable = false) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    c->setMaxVisibleItems(20);
    return c;
}

// A read-only memo with its lines, in the window's colours.
inline QPlainTextEdit* memo(QWidget* parent, const char* name,
                            const std::vector<std::string>& lines) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setReadOnly(true);
    kit::setLines(m, lines);
    return m;
}

inline TRadioGroup* group(QWidget* parent, const char* name, const QString& caption,
                          const QStringList& items, int columns) {
    auto* g = new TRadioGroup(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setItems(items, columns);
    g->setMinimumHeight(24 * ((int(items.size()) + columns - 1) / columns) + 22);
    return g;
}

inline vcl::TCheckListBox* checkList(QWidget* parent, const char* name) {
    auto* l = new vcl::TCheckListBox(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The item of a picker whose code (item data) equals Code; -1 when none.
inline int itemOfCode(const QComboBox* c, const std::string& code) {
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toString().toStdString() == code) return i;
    return -1;
}

}  // namespace setkit
