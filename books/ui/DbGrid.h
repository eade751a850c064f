#pragma once
// A data grid over a record set (in place of the data-aware grid of the voucher list): it
// shows the rows the record set exposes, in its order, one column per field it is given,
// with a title, a width, an alignment and a visible flag; the current row is the record
// set's cursor, as the window's handlers expect. Only the rows on screen are read, so a
// year of 200,000 lines costs what is visible: a cell is read by stepping the shared
// cursor to its row and back.
//
// The record set is shared with the window; the grid never changes it but for the cursor
// (the current row) and the walk of an export, after which the cursor returns. The window
// calls Refresh() after it reopened, sorted or filtered the record set.
#include <QtWidgets/QTableView>
#include <functional>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "core/MyToXls.h"

class RecordSetModel;

class TDBGrid : public QTableView, public IDbGrid {
    Q_OBJECT
public:
    struct Column {
        std::string field;
        QString title;
        int width = 64;
        bool visible = true;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    // The record set shown (empty: none); the grid keeps a reference while it shows it.
    void SetDataSet(const DbQuery& query);
    const DbQuery& DataSet() const { return data_; }
    // The record set's rows, order or filter changed: the grid reads them anew.
    void Refresh();

    // Columns, rebuilt by the window (Columns.Clear and Add).
    void ClearColumns();
    void AddColumn(const Column& column);
    int ColumnCount() const { return int(columns_.size()); }
    const Column& ColumnAt(int index) const { return columns_.at(size_t(index)); }
    void SetColumnVisible(int index, bool visible);
    void SetColumnTitle(int index, const QString& title);
    void SetColumnWidth(int index, int width);
    // Row heights of the body and of the titles.
    void SetRowHeights(int body, int titles);

    // The current row (0-based) and column; -1 when there is none.
    int CurrentRow() const;
    int CurrentColumn() const;
    // Makes a row current (the record set's cursor follows).
    void SetCurrent(int row, int column);
    // The text a cell shows, and that of the current cell.
    QString DisplayText(int column, int row) const;
    QString CurrentCellText() const;
    // The background of a row, as drawn.
    QColor RowBackground(int row) const;

    // The window's events: a row's background (the record set stands on the row), a title
    // click (the column), a mouse button released over the cells, a double click.
    std::function<QColor(db::RecordSet& row)> onRowColour;
    std::function<void(int column)> onTitleClick;
    std::function<void(Qt::MouseButton button)> onMouseUp;
    std::function<void()> onDblClick;

    // What the export reads (IDbGrid): the visible columns' titles and the plain field text
    // of each record; the walk leaves the cursor where it stood.
    bool datasetHasRecords() const override;
    int columnCount() const override { return ColumnCount(); }
    bool columnVisible(int col) const override;
    std::string columnTitle(int col) const override;
    bool columnHasField(int col) const override;
    std::string fieldText(int col) const override;
    void first() override;
    bool eof() const override;
    void next() override;
    void disableControls() override;
    void enableControls() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class RecordSetModel;
    DbQuery data_;
    std::vector<Column> columns_;
    RecordSetModel* model_;
    int bodyHeight_ = 30;
    uint64_t keptCursor_ = 0;
    bool exporting_ = false;
    void applyColumns();
    void followCursor(int column);
    void currentMoved(const QModelIndex& current);
};
