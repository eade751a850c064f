// The cell editor: opening and closing it, what reaches it other than by a key (a paste, a
// drop, an input method, code), and the widgets laid over cells.
#include <QtCore/QCoreApplication>
#include <QtCore/QStringView>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <algorithm>

#include "platform/base/MessageSink.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/StringGridParts.h"

namespace vcl {

namespace {

// The text a paste types: a cell is one line, so the text ends at its first line break
// (a cell copied from a spreadsheet brings one at its end).
QString firstLineOf(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) return text.left(i);
    return text;
}

// What the key handlers show while a text is typed in: counted, so that a character
// swallowed with a message is told from one swallowed without a word, and each message
// shown once however many of the characters bring it up. Questions are always asked.
class TypedTextMessages final : public MessageSink {
public:
    explicit TypedTextMessages(MessageSink& next) : next_(next) {}
    int count = 0;
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        ++count;
        if (buttons == MsgButtons::Ok) {
            if (std::find(said_.begin(), said_.end(), text) != said_.end()) return MsgAnswer::Ok;
            said_.push_back(text);
        }
        return next_.show(title, text, buttons);
    }

private:
    MessageSink& next_;
    std::vector<std::string> said_;
};

// The editor lays its whole text out again after every change, which would make a text
// typed in character by character cost the square of its length. While it is typed in,
// the editor shows nothing (and lays out nothing); its text, caret and selection, which
// the key handlers read, are the same.
class UnshownWhileTyping {
public:
    explicit UnshownWhileTyping(QLineEdit* editor)
        : editor_(editor),
          mode_(editor->echoMode()),
          hints_(editor->inputMethodHints()),
          inputMethod_(editor->testAttribute(Qt::WA_InputMethodEnabled)) {
        editor_->setEchoMode(QLineEdit::NoEcho);
    }
    ~UnshownWhileTyping() {
        editor_->setEchoMode(mode_);
        // The echo mode brings its own input-method hints; the cell's are put back.
        editor_->setInputMethodHints(hints_);
        editor_->setAttribute(Qt::WA_InputMethodEnabled, inputMethod_);
    }
    UnshownWhileTyping(const UnshownWhileTyping&) = delete;
    UnshownWhileTyping& operator=(const UnshownWhileTyping&) = delete;

private:
    QLineEdit* editor_;
    QLineEdit::EchoMode mode_;
    Qt::InputMethodHints hints_;
    bool inputMethod_;
};

}  // namespace

// ---------------------------------------------------------------- editor

QLineEdit* TStringGrid::editor() const { return editor_; }

bool TStringGrid::editorMode() const { return editorShown_; }

void TStringGrid::setEditorMode(bool on) {
    if (on)
        showEditor(true);
    else
        hideEditor(true);
}

bool TStringGrid::canEditCurrent() const {
    return (options_ & goEditing) && !(options_ & goRowSelect) && hasCurrentCell() &&
           isColVisible(col_) && isRowVisible(row_) && !isListColumn(col_);
}

void TStringGrid::setListColumn(int col) {
    if (isListColumn(col)) return;
    listCols_.push_back(col);
    if (editorShown_ && editor_->editCol == col) hideEditor(true);
}

bool TStringGrid::isListColumn(int col) const {
    return std::find(listCols_.begin(), listCols_.end(), col) != listCols_.end();
}

QWidget* TStringGrid::listWithKeyboard() const {
    QWidget* f = window()->focusWidget();
    return f && f != this && f != editor_ && viewport()->isAncestorOf(f) ? f : nullptr;
}

void TStringGrid::showEditor(bool selectAll) {
    if (!canEditCurrent()) return;
    if (!editor_) {
        editor_ = new Editor(this);
        setEditorInputMethod(editorIme_);
    }
    editor_->setFont(font());
    if (!editorShown_ || editor_->editCol != col_ || editor_->editRow != row_) {
        editor_->editCol = col_;
        editor_->editRow = row_;
        editorOriginal_ = cellText(col_, row_);
        editor_->setText(editorOriginal_);
    }
    editorShown_ = true;
    positionEditor();
    editor_->show();
    if (insideGrid_ || hasFocus()) editor_->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        editor_->selectAll();
    else
        editor_->setCursorPosition(int(editor_->text().size()));
    invalidateGrid();
}

void TStringGrid::hideEditor(bool commit) {
    if (!editorShown_) return;
    if (!commit && editor_->text() != editorOriginal_)
        setEditText(editor_->editCol, editor_->editRow, editorOriginal_);
    editorShown_ = false;
    // The keyboard the editor had comes back to the grid (Keyboard.h), which must not open the
    // editor again for it.
    editorGoing_ = true;
    editor_->hide();
    editorGoing_ = false;
    invalidateGrid();
}

void TStringGrid::positionEditor() {
    if (!editorShown_ || !editor_) return;
    const QRect r = cellRect(editor_->editCol, editor_->editRow);
    if (r.isEmpty()) {
        editor_->setGeometry(-1000, -1000, 10, 10);
        return;
    }
    editor_->setGeometry(r);
}

void TStringGrid::positionPlaced() {
    for (auto it = placed_.begin(); it != placed_.end();) {
        if (!it->widget) {
            it = placed_.erase(it);
            continue;
        }
        const QRect r = cellRect(it->col, it->row);
        if (r.isEmpty())
            it->widget->hide();
        else
            it->widget->setGeometry(r.x(), r.y(), it->ownWidth ? it->widget->width() : r.width(),
                                    r.height());
        ++it;
    }
    if (combo_ && combo_->isVisible()) {
        const QRect r =
            cellRect(combo_->property("gridCol").toInt(), combo_->property("gridRow").toInt());
        if (r.isEmpty())
            combo_->hide();
        else
            combo_->setGeometry(r.x(), r.y(), std::max(r.width(), 60),
                                std::max(r.height(), combo_->sizeHint().height()));
    }
}

void TStringGrid::editorTextChanged(const QString& text) {
    if (!editorShown_) return;
    const int c = editor_->editCol, r = editor_->editRow;
    if (!validCell(c, r)) return;
    auto& cells = rowAt(r).cells;
    if (size_t(c) >= cells.size()) cells.resize(size_t(colCount_));
    cells[size_t(c)] = text.toStdString();
    if (onSetEditText) onSetEditText(c, r, text);
}

void TStringGrid::setEditText(int col, int row, const QString& value) {
    if (!validCell(col, row)) return;
    auto& cells = rowAt(row).cells;
    if (size_t(col) >= cells.size()) cells.resize(size_t(colCount_));
    cells[size_t(col)] = value.toStdString();
    if (editorShown_ && editor_->editCol == col && editor_->editRow == row &&
        editor_->text() != value)
        editor_->setText(value);
    invalidateCell(col, row);
    if (onSetEditText) onSetEditText(col, row, value);
}

void TStringGrid::editorEdited(const QString& text) {
    switch (editorChange_) {
        case EditorChange::Keyed:
            editorTextChanged(text);
            return;
        case EditorChange::Typed:
            return;  // what is typed in reaches the cell once, when it is all in
        case EditorChange::Foreign:
            typeChangeWithoutKey(text);
            return;
    }
}

void TStringGrid::noteEditorView() {
    if (!editor_) return;
    editorView_.text = editor_->text();
    editorView_.cursor = editor_->cursorPosition();
    editorView_.selStart = editor_->selectionStart();
    editorView_.selLength = int(editor_->selectionLength());
}

void TStringGrid::restoreEditorView(const EditorView& view) {
    editor_->setText(view.text);
    if (view.selStart < 0 || view.selLength <= 0)
        editor_->setCursorPosition(view.cursor);
    else if (view.cursor == view.selStart)
        editor_->setSelection(view.selStart + view.selLength, -view.selLength);
    else
        editor_->setSelection(view.selStart, view.selLength);
}

void TStringGrid::typeChangeWithoutKey(const QString& now) {
    if (!editorShown_) return;
    const EditorView before = editorView_;
    const QString& was = before.text;
    if (now == was) return;
    // Where the change lies: over the selection or at the caret, as a paste or a drop puts
    // it; otherwise (an undo from the menu) the stretch where the two texts differ.
    const bool selected = before.selStart >= 0 && before.selLength > 0;
    qsizetype from = selected ? before.selStart : before.cursor;
    qsizetype to = selected ? before.selStart + before.selLength : before.cursor;
    const QStringView nowView(now), wasView(was);
    const bool atSelection = from <= to && to <= was.size() &&
                             now.size() >= from + (was.size() - to) &&
                             nowView.first(from) == wasView.first(from) &&
                             nowView.last(was.size() - to) == wasView.last(was.size() - to);
    if (!atSelection) {
        const qsizetype shorter = std::min(was.size(), now.size());
        from = 0;
        while (from < shorter && was[from] == now[from]) ++from;
        qsizetype tail = 0;
        while (tail < shorter - from && was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
            ++tail;
        to = was.size() - tail;
    }
    const QString put = now.mid(from, now.size() - from - (was.size() - to));
    {
        // Back to the text before, the replaced stretch selected as typing over it finds it.
        const EditorChangeScope typed(this, EditorChange::Typed);
        restoreEditorView({was, int(to), int(from), int(to - from)});
    }
    if (put.isEmpty())
        deleteAsTyped();
    else
        typeIntoEditor(put, TypingMode::Paste);
}

void TStringGrid::deleteAsTyped() {
    const int c = editor_->editCol, r = editor_->editRow;
    int vk = VK_DELETE;
    if (!runKeyDown(vk, 0) || vk != VK_DELETE) return;
    if (!editorShown_ || editor_->editCol != c || editor_->editRow != r) return;
    {
        const EditorChangeScope typed(this, EditorChange::Typed);
        editor_->del();
    }
    editorTextChanged(editor_->text());
}

bool TStringGrid::typeIntoEditor(const QString& text, TypingMode mode) {
    if (!editorShown_) return false;
    QString typed = mode == TypingMode::Paste ? firstLineOf(text) : text;
    // What is past the editor's length could not be typed either.
    if (typed.size() > editor_->maxLength()) {
        typed.truncate(editor_->maxLength());
        if (!typed.isEmpty() && typed.back().isHighSurrogate()) typed.chop(1);
    }
    if (typed.isEmpty()) return false;
    const int c = editor_->editCol, r = editor_->editRow;
    noteEditorView();
    const EditorView before = editorView_;
    const std::vector<std::string> rowBefore = rowCells(r);
    const auto stillHere = [&] {
        return editorShown_ && editor_->editCol == c && editor_->editRow == r;
    };
    if (!onKeyPress) {
        {
            const EditorChangeScope whole(this, EditorChange::Typed);
            editor_->insert(typed);
        }
        if (editor_->text() != before.text) editorTextChanged(editor_->text());
        return true;
    }
    TypedTextMessages messages(messageSink());
    const ScopedMessageSink watching(messages);
    bool refused = false;
    {
        const EditorChangeScope byChar(this, EditorChange::Typed);
        const UnshownWhileTyping unshown(editor_);
        for (const char32_t typedChar : typed.toUcs4()) {
            char32_t ch = typedChar;
            const int said = messages.count;
            onKeyPress(ch);
            // A handler that closed the editor or moved it has ended the typing.
            if (!stillHere()) return false;
            if (ch == 0) {
                if (mode == TypingMode::Paste && messages.count != said) {
                    refused = true;
                    break;
                }
                continue;
            }
            if (ch == 8)
                editor_->backspace();
            else
                editor_->insert(QString::fromUcs4(&ch, 1));
        }
    }
    if (refused) {
        {
            const EditorChangeScope back(this, EditorChange::Typed);
            restoreEditorView(before);
        }
        // The row keeps its cells: what the handlers wrote on the way (a change mark, the
        // other side of an amount) goes back, and the cell itself through setEditText, as
        // the window may have heard of it (a calculated amount).
        const std::vector<std::string> rowNow = rowCells(r);
        for (int k = 0; k < int(rowNow.size()) && k < int(rowBefore.size()); ++k)
            if (k != c && rowNow[size_t(k)] != rowBefore[size_t(k)])
                setCell(k, r, rowBefore[size_t(k)]);
        if (cell(c, r) != rowBefore[size_t(c)])
            setEditText(c, r, QString::fromStdString(rowBefore[size_t(c)]));
        return false;
    }
    if (editor_->text() != before.text) editorTextChanged(editor_->text());
    return true;
}

void TStringGrid::typeInputMethodCommit(const QInputMethodEvent* ie) {
    // Composed characters are typed one by one, each seeing those before it in the editor.
    if (ie->replacementLength() > 0) {
        const int length = int(editor_->text().size());
        const int at = std::clamp(editor_->cursorPosition() + ie->replacementStart(), 0, length);
        editor_->setSelection(at, std::min(ie->replacementLength(), length - at));
    }
    typeIntoEditor(ie->commitString(), TypingMode::Compose);
    if (!editorShown_) return;
    // The composition shown (or ended) is the editor's own; a selection left standing
    // must not be taken by it for the text typed over it.
    editor_->deselect();
    QInputMethodEvent rest(ie->preeditString(), ie->attributes());
    QCoreApplication::sendEvent(editor_, &rest);
}

void TStringGrid::setEditorInputMethod(bool chineseAllowed) {
    editorIme_ = chineseAllowed;
    if (!editor_) return;
    if (chineseAllowed)
        setChineseAllowed(editor_);
    else
        setLatinOnly(editor_);
}

int TStringGrid::editorSelStart() const {
    if (!editorShown_) return 0;
    return editStateOf(editor_).selStart;
}

int TStringGrid::editorSelLength() const {
    if (!editorShown_) return 0;
    return editStateOf(editor_).selLength;
}

QComboBox* TStringGrid::dropComboOverCell(int col, int row, const QStringList& items,
                                          bool editable) {
    if (!combo_) {
        combo_ = new QComboBox(viewport());
        combo_->setObjectName(QStringLiteral("CellCombo"));
        // Tab pressed on it (as its dropped list passes Tab on) goes on from its cell.
        combo_->installEventFilter(this);
        connect(combo_, &QComboBox::activated, this, [this](int index) {
            const int c = combo_->property("gridCol").toInt();
            const int r = combo_->property("gridRow").toInt();
            const QString text = combo_->itemText(index);
            combo_->hide();
            setEditText(c, r, text);
            setFocus(Qt::OtherFocusReason);
        });
    }
    hideEditor(true);
    setListColumn(col);
    combo_->clear();
    combo_->addItems(items);
    combo_->setEditable(editable);
    combo_->setProperty("gridCol", col);
    combo_->setProperty("gridRow", row);
    const int index = items.indexOf(cellText(col, row));
    combo_->setCurrentIndex(index);
    if (editable) combo_->setEditText(cellText(col, row));
    ensureVisible(col, row);
    combo_->show();
    positionPlaced();
    combo_->setFocus(Qt::OtherFocusReason);
    return combo_;
}

void TStringGrid::placeOverCell(QWidget* widget, int col, int row, bool ownWidth) {
    if (widget->parentWidget() != viewport()) widget->setParent(viewport());
    setListColumn(col);
    auto it = std::find_if(placed_.begin(), placed_.end(),
                           [&](const Placed& p) { return p.widget == widget; });
    if (it == placed_.end()) {
        placed_.push_back({widget, col, row, ownWidth});
        // A list laid here has the rules of every dropped list (DroppedList.h) from the
        // application, as it is made ready for show.
        widget->installEventFilter(this);
        connect(widget, &QObject::destroyed, this, [this, widget] {
            placed_.erase(std::remove_if(placed_.begin(), placed_.end(),
                                         [&](const Placed& p) { return p.widget == widget; }),
                          placed_.end());
        });
    } else {
        it->col = col;
        it->row = row;
        it->ownWidth = ownWidth;
    }
    // A window lays its list as the cursor comes onto the cell, before the grid has scrolled to
    // it: laid from where the cell stood, off the screen, the list was hidden and dropped at the
    // screen's corner.
    ensureVisible(col, row);
    widget->show();
    positionPlaced();
}

}  // namespace vcl
