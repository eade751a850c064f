#pragma once
// What the string grid's source files share and no one else sees: the cell editor and the
// note of who changes its text.
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"

namespace vcl {

// Marks who changes the editor's text while it lasts (see EditorChange).
class TStringGrid::EditorChangeScope {
public:
    EditorChangeScope(TStringGrid* grid, EditorChange change)
        : grid_(grid), previous_(grid->editorChange_) {
        grid->editorChange_ = change;
    }
    ~EditorChangeScope() { grid_->editorChange_ = previous_; }
    EditorChangeScope(const EditorChangeScope&) = delete;
    EditorChangeScope& operator=(const EditorChangeScope&) = delete;

private:
    TStringGrid* grid_;
    EditorChange previous_;
};

// The cell editor: a frameless edit box over the current cell whose keys the grid
// sees first (see eventFilter).
class TStringGrid::Editor : public QLineEdit {
public:
    explicit Editor(TStringGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
        setObjectName(QStringLiteral("InplaceEditor"));
        // The grid places the caret itself (typing into a cell, F2, Enter moving on).
        setAutoSelect(this, false);
        setFrame(false);
        hide();
        installEventFilter(grid);
        connect(this, &QLineEdit::textEdited, this,
                [this](const QString& t) { grid_->editorEdited(t); });
        // A change is told (textEdited) before its new text, caret and selection are: the
        // view noted here is still the one before it.
        connect(this, &QLineEdit::textChanged, this, [this] { grid_->noteEditorView(); });
        connect(this, &QLineEdit::cursorPositionChanged, this, [this] { grid_->noteEditorView(); });
        connect(this, &QLineEdit::selectionChanged, this, [this] { grid_->noteEditorView(); });
    }
    int editCol = -1, editRow = -1;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        {
            const EditorChangeScope keyed(grid_, EditorChange::Keyed);
            QLineEdit::keyPressEvent(event);
        }
        // Passed up to the grid (and on to the window), which must not hand it back.
        if (!event->isAccepted()) grid_->passedUp_ = event;
    }
    void inputMethodEvent(QInputMethodEvent* event) override {
        const EditorChangeScope keyed(grid_, EditorChange::Keyed);
        QLineEdit::inputMethodEvent(event);
    }

private:
    TStringGrid* grid_;
};

}  // namespace vcl
