/*
 * Shows a record set in a table view through a model that reads each cell on demand from the
 * record set's own cursor. Control runs both ways: selecting a cell moves the cursor through
 * currentMoved, and after a reset followCursor selects the cell where the cursor stands. An export
 * walks the same cursor with first, next and eof between disableControls and enableControls, and
 * the exporting_ flag keeps selection changes from moving it meanwhile.
 */
#include "books/ui/DbGrid.h"

#include <QtCore/QAbstractTableModel>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>
#include <algorithm>

#include "platform/db/RecordSet.h"

// The rows of the record set as a table model. A cell is read by moving the shared cursor
// to its row and back; the record set holds every row in memory, so that costs no query.
class RecordSetModel : public QAbstractTableModel {
public:
    explicit RecordSetModel(TDBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    // The change runs between the begin and end signals, so the view never works with row or
    // column counts that no longer hold. A reset also drops the current cell, which is why
    // SetDataSet and Refresh select one again.
    void reset(std::function<void()> change) {
        beginResetModel();
        change();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // The table is flat: a valid parent is a cell, and cells have no children.
        if (parent.isValid()) return 0;
        const DbQuery& d = grid_->data_;
        return d && d->Active() ? d->RecordCount() : 0;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(grid_->columns_.size());
    }

    // Runs Read with the record set on Row, the cursor put back afterwards.
    template <class Read>
    auto onRow(int row, Read read) const {
        db::RecordSet& rs = *grid_->data_;
        const int saved = rs.RecNo();
        // Model rows count from 0 and records from 1, so row 0 is record 1.
        rs.SetRecNo(row + 1);
        // Plain auto makes the result a value of its own, taken before the cursor moves away from
        // the row.
        auto result = read(rs);
        if (saved > 0) rs.SetRecNo(saved);
        return result;
    }

    // Gives an empty text without a record set, for a row out of range and for a column whose
    // field the record set lacks. The column itself must exist, since at() throws otherwise;
    // DisplayText checks it first.
    QString text(int row, int col) const {
        const DbQuery& d = grid_->data_;
        if (!d || !d->Active() || row < 0 || row >= d->RecordCount()) return {};
        const int field = d->FieldIndex(grid_->columns_.at(size_t(col)).field);
        if (field < 0) return {};
        return onRow(row, [field](db::RecordSet& rs) {
            return QString::fromStdString(rs.Fields(field).AsString());
        });
    }

    QColor background(int row) const {
        const DbQuery& d = grid_->data_;
        if (!grid_->onRowColour || !d || !d->Active() || row < 0 || row >= d->RecordCount())
            return Qt::white;
        // The window's colour rule runs while the record set stands on the row being drawn, and
        // the cursor goes back when it returns.
        return onRow(row, [this](db::RecordSet& rs) { return grid_->onRowColour(rs); });
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        switch (role) {
            case Qt::DisplayRole:
                return text(index.row(), index.column());
            case Qt::BackgroundRole:
                return background(index.row());
            case Qt::ForegroundRole:
                return QColor(Qt::black);
            case Qt::TextAlignmentRole:
                return int(grid_->columns_.at(size_t(index.column())).align);
            default:
                return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= int(grid_->columns_.size()))
            return {};
        if (role == Qt::DisplayRole) return grid_->columns_[size_t(section)].title;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // A new title needs no reset, so the current cell survives SetColumnTitle.
    void columnsChanged() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

private:
    TDBGrid* grid_;
};

// The model has the grid as its parent, so Qt deletes it with the grid.
TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), model_(new RecordSetModel(this)) {
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    SetRowHeights(30, 30);
    // The callbacks are tested when the event comes, so the window may set or replace them after
    // construction.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (onTitleClick) onTitleClick(section);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        if (onDblClick) onDblClick();
    });
    // The selection model exists only after setModel; a later setModel would bring another one and
    // need this connection again.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { currentMoved(current); });
    // The cells lie on the viewport, a widget of its own that receives their mouse events, so the
    // filter goes there.
    viewport()->installEventFilter(this);
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::SetDataSet(const DbQuery& query) {
    model_->reset([&] { data_ = query; });
    applyColumns();
    followCursor(0);
}

void TDBGrid::Refresh() {
    // The column is read before the reset loses it; -1 for no current cell becomes 0.
    const int column = std::max(0, CurrentColumn());
    model_->reset([] {});
    applyColumns();
    followCursor(column);
}

void TDBGrid::followCursor(int column) {
    // The current row is the record set's cursor, as after a sort that kept it on its row.
    if (!data_ || !data_->Active() || data_->RecNo() == 0 || columns_.empty()) return;
    // The column is held to the last one: column 5 asked of 3 columns gives min(5, 2), which is 2.
    // Selecting the cell comes back through currentMoved, which sets the same record number again.
    setCurrentIndex(model_->index(data_->RecNo() - 1, std::min(column, int(columns_.size()) - 1)));
}

void TDBGrid::ClearColumns() {
    model_->reset([this] { columns_.clear(); });
}

void TDBGrid::AddColumn(const Column& column) {
    model_->reset([&] { columns_.push_back(column); });
    applyColumns();
}

void TDBGrid::SetColumnVisible(int index, bool visible) {
    columns_.at(size_t(index)).visible = visible;
    applyColumns();
}

void TDBGrid::SetColumnTitle(int index, const QString& title) {
    columns_.at(size_t(index)).title = title;
    model_->columnsChanged();
}

void TDBGrid::SetColumnWidth(int index, int width) {
    columns_.at(size_t(index)).width = width;
    applyColumns();
}

void TDBGrid::SetRowHeights(int body, int titles) {
    bodyHeight_ = body;
    // The header does not go below its minimum section size, so that is lowered before the row
    // height is set.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(body);
    horizontalHeader()->setFixedHeight(titles);
}

// Carries the widths and visible flags of columns_ over to the view. It works from the whole list,
// so running it again does no harm.
void TDBGrid::applyColumns() {
    for (int i = 0; i < int(columns_.size()); ++i) {
        const Column& c = columns_[size_t(i)];
        // A visible column of width 0 is on the export but not on screen.
        setColumnHidden(i, !c.visible || c.width <= 0);
        if (c.visible && c.width > 0) setColumnWidth(i, c.width);
    }
}

int TDBGrid::CurrentRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

int TDBGrid::CurrentColumn() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

void TDBGrid::SetCurrent(int row, int column) { setCurrentIndex(model_->index(row, column)); }

QString TDBGrid::DisplayText(int column, int row) const {
    if (column < 0 || column >= int(columns_.size())) return {};
    return model_->text(row, column);
}

QString TDBGrid::CurrentCellText() const { return DisplayText(CurrentColumn(), CurrentRow()); }

QColor TDBGrid::RowBackground(int row) const { return model_->background(row); }

void TDBGrid::currentMoved(const QModelIndex& current) {
    // During an export the cursor belongs to the walk, and moving it here would skip or repeat
    // records.
    if (exporting_ || !current.isValid() || !data_ || !data_->Active()) return;
    data_->SetRecNo(current.row() + 1);
}

bool TDBGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport() && event->type() == QEvent::MouseButtonRelease && onMouseUp)
        onMouseUp(static_cast<QMouseEvent*>(event)->button());
    // The release is only observed: the base class decides the result, so the view still handles
    // the event itself.
    return QTableView::eventFilter(watched, event);
}

// ----- The export's view -----------------------------------------------------------------

bool TDBGrid::datasetHasRecords() const {
    return data_ && data_->Active() && data_->RecordCount() > 0;
}

bool TDBGrid::columnVisible(int col) const { return columns_.at(size_t(col)).visible; }

std::string TDBGrid::columnTitle(int col) const {
    return columns_.at(size_t(col)).title.toStdString();
}

bool TDBGrid::columnHasField(int col) const {
    return data_ && data_->Active() && data_->FieldIndex(columns_.at(size_t(col)).field) >= 0;
}

// Reads the record under the cursor, not the selected row, as the export's walk needs. A record
// number of 0 means there is no record to read.
std::string TDBGrid::fieldText(int col) const {
    if (!columnHasField(col) || data_->RecNo() == 0) return {};
    return data_->Fields(data_->FieldIndex(columns_.at(size_t(col)).field)).AsString();
}

void TDBGrid::first() {
    if (data_ && data_->Active()) data_->First();
}

bool TDBGrid::eof() const { return !data_ || !data_->Active() || data_->Eof(); }

void TDBGrid::next() {
    if (data_ && data_->Active()) data_->Next();
}

void TDBGrid::disableControls() {
    exporting_ = true;
    // A bookmark of 0 stands for nothing kept, and enableControls then leaves the cursor alone.
    keptCursor_ = data_ && data_->Active() ? data_->GetBookmark() : 0;
}

void TDBGrid::enableControls() {
    // The cursor returns before the flag is lifted, so record and selected cell agree again when
    // selection changes start to count.
    if (data_ && data_->Active() && keptCursor_) data_->GotoBookmark(keptCursor_);
    exporting_ = false;
    viewport()->update();
}
