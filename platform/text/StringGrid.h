#pragma once
// What the grid routines need of a string grid: the grid widget and plain in-memory
// grids (tests, exports of computed tables) both offer it.
#include <string>
#include <vector>

class IStringGrid {
public:
    virtual ~IStringGrid() = default;
    virtual int rowCount() const = 0;
    virtual int colCount() const = 0;
    virtual int fixedRows() const = 0;
    virtual int fixedCols() const = 0;
    virtual void setRowCount(int rows) = 0;
    virtual std::string cell(int col, int row) const = 0;
    virtual void setCell(int col, int row, const std::string& text) = 0;
    virtual std::vector<std::string> rowCells(int row) const = 0;
    virtual void setRowCells(int row, const std::vector<std::string>& cells) = 0;
    // As setRowCells, for a row the caller no longer needs: a grid that keeps its rows as
    // such vectors takes the texts over instead of copying them (long fills copy much).
    virtual void moveRowCells(int row, std::vector<std::string>&& cells) {
        setRowCells(row, cells);
    }
    // Empties the rows from FromRow on and hands over their cells (the rows stay, blank):
    // a fill that writes as many rows again reuses the vectors and the strings' room
    // instead of freeing them all and allocating them anew.
    virtual std::vector<std::vector<std::string>> takeRowCells(int fromRow) {
        std::vector<std::vector<std::string>> taken;
        for (int r = fromRow < 0 ? 0 : fromRow; r < rowCount(); ++r) {
            taken.push_back(rowCells(r));
            setRowCells(r, {});
        }
        return taken;
    }
    // Moves a whole row to another position, the rows between shifting by one; a grid
    // that attaches data or heights to rows moves those with it. Not a user's drag: no
    // row-moved event, and the current cell stays where it is.
    virtual void relocateRow(int from, int to) {
        if (from == to) return;
        std::vector<std::string> moving = rowCells(from);
        int step = from < to ? 1 : -1;
        for (int r = from; r != to; r += step) setRowCells(r, rowCells(r + step));
        setRowCells(to, moving);
    }
    // Widths in pixels; 0 or -1 hides a column.
    virtual int colWidth(int /*col*/) const { return 64; }
};

// A grid held in memory only.
class PlainStringGrid : public IStringGrid {
public:
    PlainStringGrid(int cols, int rows, int fixedRows = 1, int fixedCols = 0)
        : cols_(cols),
          fixedRows_(fixedRows),
          fixedCols_(fixedCols),
          cells_(rows, std::vector<std::string>(cols)),
          widths_(cols, 64) {}
    int rowCount() const override { return static_cast<int>(cells_.size()); }
    int colCount() const override { return cols_; }
    int fixedRows() const override { return fixedRows_; }
    int fixedCols() const override { return fixedCols_; }
    void setRowCount(int rows) override {
        cells_.resize(rows < 0 ? 0 : rows, std::vector<std::string>(cols_));
    }
    std::string cell(int col, int row) const override {
        if (row < 0 || row >= rowCount() || col < 0 || col >= cols_) return {};
        return cells_[row][col];
    }
    void setCell(int col, int row, const std::string& text) override {
        if (row < 0 || row >= rowCount() || col < 0 || col >= cols_) return;
        cells_[row][col] = text;
    }
    std::vector<std::string> rowCells(int row) const override { return cells_.at(row); }
    void setRowCells(int row, const std::vector<std::string>& cells) override {
        auto& r = cells_.at(row);
        r = cells;
        r.resize(cols_);
    }
    void moveRowCells(int row, std::vector<std::string>&& cells) override {
        auto& r = cells_.at(row);
        r = std::move(cells);
        r.resize(cols_);
    }
    std::vector<std::vector<std::string>> takeRowCells(int fromRow) override {
        std::vector<std::vector<std::string>> taken;
        for (size_t r = size_t(fromRow < 0 ? 0 : fromRow); r < cells_.size(); ++r) {
            taken.push_back(std::move(cells_[r]));
            cells_[r].assign(size_t(cols_), std::string());
        }
        return taken;
    }
    int colWidth(int col) const override { return widths_.at(col); }
    void setColWidth(int col, int width) { widths_.at(col) = width; }

private:
    int cols_;
    int fixedRows_;
    int fixedCols_;
    std::vector<std::vector<std::string>> cells_;
    std::vector<int> widths_;
};
