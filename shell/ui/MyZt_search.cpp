/*
 * Narrows another window's account-set selector to the names that match typed text. RunZtSearch
 * notes the caller, creates the box and runs it modally; FormShow then copies the selector and its
 * parallel lists into hidden backups. Each change of the text empties the caller's lists and fills
 * them again from those backups, item by item, so equal positions keep belonging together. Closing
 * the box leaves the lists as last filtered.
 */
#include "shell/ui/MyZt_search.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <algorithm>
#include <cmath>

#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "core/ui/MyZtSelect.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "shell/ZtSearch.h"

TfrmZt_search* frmZt_search = nullptr;
QWidget* ZtSearchCaller = nullptr;
ZtSearchHost* ZtSearchCallerHost = nullptr;

namespace {

struct Entry {
    QString text;
    QVariant data;
};

// A null widget or one of another type gives an empty result, so absent lists can be passed
// without a test.
std::vector<Entry> itemsOf(QWidget* w) {
    std::vector<Entry> out;
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            out.push_back({combo->itemText(i), combo->itemData(i)});
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            out.push_back({list->item(i)->text(), list->item(i)->data(Qt::UserRole)});
    }
    return out;
}

void clearItems(QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) combo->clear();
    if (auto* list = qobject_cast<QListWidget*>(w)) list->clear();
}

// Adds an entry; a check list gets it unticked (ticks are not kept).
void addItem(QWidget* w, const Entry& e) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->addItem(e.text, e.data);
    } else if (auto* checks = dynamic_cast<vcl::TCheckListBox*>(w)) {
        checks->addCheckItem(e.text, false)->setData(Qt::UserRole, e.data);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        auto* item = new QListWidgetItem(e.text, list);
        item->setData(Qt::UserRole, e.data);
    }
}

void selectFirst(QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    if (auto* list = qobject_cast<QListWidget*>(w)) list->setCurrentRow(list->count() > 0 ? 0 : -1);
}

QListWidget* hiddenList(QWidget* parent, const char* name) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(-1000, -1000, 10, 10);
    l->hide();
    return l;
}

}  // namespace

TfrmZt_search::TfrmZt_search(QWidget* owner) : QDialog(owner) {
    frmZt_search = this;
    setObjectName(QStringLiteral("frmZt_search"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFont(vcl::designFont(QStringLiteral("MS Sans Serif"), 13));
    resize(169, 89);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(2, 0, 165, 84);
    edtZT_filter = new QLineEdit(GroupBox1);
    edtZT_filter->setObjectName(QStringLiteral("edtZT_filter"));
    edtZT_filter->setGeometry(6, 12, 153, 22);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(6, 38, 153, 42);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QPalette pal = Memo1->palette();
        pal.setColor(QPalette::Base, GroupBox1->palette().color(QPalette::Window));
        pal.setColor(QPalette::Text, QColor(128, 128, 0));
        Memo1->setPalette(pal);
    }
    cmbZT_bak = hiddenList(this, "cmbZT_bak");
    lstYM0_bak = hiddenList(this, "lstYM0_bak");
    lstYM1_bak = hiddenList(this, "lstYM1_bak");
    vcl::connectHandlers(this);
    edtZT_filter->installEventFilter(this);
    // Qt sends the memo's mouse events to its viewport and its key events to the memo itself, so
    // both are watched.
    Memo1->viewport()->installEventFilter(this);
    Memo1->installEventFilter(this);
    // FormCreate.
    FitFormToScreen(this);
    // Taken after fitting and before FormShow first enlarges the memo; FormShow derives the height
    // of one hint line from it.
    memoDesignHeight_ = Memo1->height();
}

TfrmZt_search::~TfrmZt_search() {
    if (frmZt_search == this) frmZt_search = nullptr;
}

// The selector dropped down while the box filtered it closes up with the box.
void TfrmZt_search::hideEvent(QHideEvent* event) {
    CloseAccountSetDropDown(this);
    QDialog::hideEvent(event);
}

void TfrmZt_search::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmZt_search::FormShow() {
    selector_ = nullptr;
    parallel_[0] = parallel_[1] = nullptr;
    ZtSearchHost* host = ZtSearchCallerHost;
    if (!host) host = dynamic_cast<ZtSearchHost*>(ZtSearchCaller);
    if (host) {
        selector_ = host->ZtSelector();
        parallel_[0] = host->ZtParallelList(0);
        parallel_[1] = host->ZtParallelList(1);
    }
    QListWidget* backups[3] = {cmbZT_bak, lstYM0_bak, lstYM1_bak};
    QWidget* sources[3] = {selector_, parallel_[0], parallel_[1]};
    // The backups become the full list for this showing, so the selector must not be narrowed yet
    // when the box opens.
    for (int i = 0; i < 3; ++i) {
        backups[i]->clear();
        for (const Entry& e : itemsOf(sources[i])) addItem(backups[i], e);
    }
    edtZT_filter->setFocus();
    ActivateLayoutNo(ChineseImeIndex);
    if (ForceIme) SetImeMode(edtZT_filter, ImeMode::Open);
    const std::vector<std::string> lines = ZtSearchHintLines();
    QStringList text;
    for (const auto& l : lines) text << QString::fromStdString(l);
    Memo1->setPlainText(text.join(QLatin1Char('\n')));
    // The box is as wide and its memo as high as the hint needs: each line whole on one line of
    // its own, laid out in the memo's font as the memo lays it out (the design's sizes held a
    // narrower font).
    const qreal margin = Memo1->document()->documentMargin();
    qreal widest = 0, high = 0;
    for (const QString& line : text) {
        QTextLayout layout(line, Memo1->font());
        layout.beginLayout();
        QTextLine laid = layout.createLine();
        // Wide enough that a hint line does not break, so naturalTextWidth measures the whole of
        // it.
        laid.setLineWidth(1e6);
        layout.endLayout();
        widest = std::max(widest, laid.naturalTextWidth());
        high += laid.height();
    }
    // One pixel more for the caret the memo keeps room for at the end of a line.
    const int grow = std::max(0, int(std::ceil(widest + 2 * margin)) + 1 - Memo1->width());
    // A third of the design height: 42 gives 14 a line, so four hint lines get at least 56, and
    // more when the measured height is larger.
    const int lineHeight = int(std::ceil(memoDesignHeight_ / 3.0));
    Memo1->resize(Memo1->width() + grow,
                  std::max(lineHeight * int(lines.size()), int(std::ceil(high + 2 * margin))));
    edtZT_filter->resize(edtZT_filter->width() + grow, edtZT_filter->height());
    GroupBox1->resize(GroupBox1->width() + grow, Memo1->geometry().bottom() + 1 + 5);
    setFixedSize(width() + grow, GroupBox1->height() + 5);
}

void TfrmZt_search::edtZT_filterChange() {
    QWidget* targets[3] = {selector_, parallel_[0], parallel_[1]};
    for (QWidget* t : targets) clearItems(t);
    // Read from the backups, not the selector, which has just been emptied; a shorter text can
    // thus bring names back.
    const std::vector<Entry> names = itemsOf(cmbZT_bak);
    const std::vector<Entry> periods[2] = {itemsOf(lstYM0_bak), itemsOf(lstYM1_bak)};
    std::vector<std::string> texts;
    for (const Entry& e : names) texts.push_back(e.text.toStdString());
    const std::string typed = edtZT_filter->text().toStdString();
    // The matches are positions in the backups. If 0 and 2 of three names match, the selector gets
    // names 0 and 2 and each parallel list its items 0 and 2, so position 1 means the same set in
    // each. A parallel list that is too short adds nothing for the missing item.
    for (int i : ZtSearchMatches(texts, typed)) {
        addItem(selector_, names[size_t(i)]);
        for (int k = 0; k < 2; ++k)
            if (parallel_[k] && size_t(i) < periods[k].size())
                addItem(parallel_[k], periods[k][size_t(i)]);
    }
    // With the whole list back, the first item is selected in each list and nothing drops down;
    // with a narrowed one only a combo box is opened and put on its first match.
    if (ZtSearchShowsAll(typed)) {
        for (QWidget* t : targets) selectFirst(t);
    } else if (auto* combo = qobject_cast<QComboBox*>(selector_)) {
        // Dropped down by a list that leaves the keyboard with the box, so typing goes on.
        combo->setMaxVisibleItems(10);
        DropDownAccountSets(combo, this, 10);
        selectFirst(combo);
    }
}

// The five keys close alike. None of them restores the list, so after Escape too the caller keeps
// the narrowed selector.
bool TfrmZt_search::closesOn(int key) const {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up ||
           key == Qt::Key_Down || key == Qt::Key_Escape;
}

// Handles the closing keys when the dialog itself gets them, ahead of QDialog's own treatment of
// Enter and Escape.
void TfrmZt_search::keyPressEvent(QKeyEvent* event) {
    if (closesOn(event->key())) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmZt_search::eventFilter(QObject* watched, QEvent* event) {
    // Catches the closing keys before the input line or the memo can use them, for example to move
    // the caret; returning true ends their handling.
    if (event->type() == QEvent::KeyPress && closesOn(static_cast<QKeyEvent*>(event)->key())) {
        close();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == edtZT_filter) edtZT_filterDblClick();
        if (watched == Memo1 || watched == Memo1->viewport()) Memo1DblClick();
        // Swallowed, so the double click does not also select a word.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A double click acts as a ↓ key, which closes the box.
void TfrmZt_search::edtZT_filterDblClick() {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // sendEvent delivers at once and passes through eventFilter, so the event on the stack lives
    // long enough.
    QCoreApplication::sendEvent(edtZT_filter, &down);
}

void TfrmZt_search::Memo1DblClick() {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(Memo1, &down);
}

void RunZtSearch(QWidget* caller, ZtSearchHost* host, const QPoint& topLeft) {
    // The constructor stores itself in frmZt_search, so the result of new needs no keeping.
    if (!frmZt_search) new TfrmZt_search(nullptr);
    ZtSearchCaller = caller;
    ZtSearchCallerHost = host;
    frmZt_search->move(topLeft);
    frmZt_search->exec();
    delete frmZt_search;
    frmZt_search = nullptr;
    // Emptied so that a later showing does not use a host that may be gone; ZtSearchCaller keeps
    // its value.
    ZtSearchCallerHost = nullptr;
}
