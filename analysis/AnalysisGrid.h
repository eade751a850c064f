#pragma once
// The grid the analysis tables are written into: a string grid whose column count and
// column widths the table decides as well (a width of -1 hides a column). The windows
// hand their string grid through an adapter; tests and the benchmark use MemoryGrid.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/StringGrid.h"

class IAnalysisGrid : public IStringGrid {
public:
    virtual void setColCount(int cols) = 0;
    virtual void setColWidth(int col, int width) = 0;
    // Removes one row (the rows below move up).
    virtual void deleteRow(int row) = 0;
    // Removes every row whose entry in Keep is false (rows past its end stay); the kept rows
    // close up in their order. Grids override it to do so in one pass: one row at a time,
    // a long list that keeps many rows moves them once per row removed.
    virtual void keepRows(const std::vector<bool>& keep) {
        for (int r = std::min(rowCount(), int(keep.size())) - 1; r >= 0; --r)
            if (!keep[size_t(r)]) deleteRow(r);
    }
};

// A grid held in memory, every column 64 wide until told otherwise.
class MemoryGrid : public IAnalysisGrid {
public:
    MemoryGrid(int cols = 1, int rows = 1) { resize(cols, rows); }
    int rowCount() const override { return static_cast<int>(cells_.size()); }
    int colCount() const override { return cols_; }
    int fixedRows() const override { return 0; }
    int fixedCols() const override { return 0; }
    void setRowCount(int rows) override { resize(cols_, rows < 0 ? 0 : rows); }
    void setColCount(int cols) override { resize(cols < 0 ? 0 : cols, rowCount()); }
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
    int colWidth(int col) const override { return col >= 0 && col < cols_ ? widths_[col] : 64; }
    void setColWidth(int col, int width) override {
        if (col >= 0 && col < cols_) widths_[col] = width;
    }
    void deleteRow(int row) override {
        if (row >= 0 && row < rowCount()) cells_.erase(cells_.begin() + row);
    }
    void keepRows(const std::vector<bool>& keep) override {
        size_t kept = 0;
        for (size_t r = 0; r < cells_.size(); ++r)
            if (r >= keep.size() || keep[r]) {
                if (kept != r) cells_[kept] = std::move(cells_[r]);
                ++kept;
            }
        cells_.resize(kept);
    }

private:
    int cols_ = 0;
    std::vector<std::vector<std::string>> cells_;
    std::vector<int> widths_;
    void resize(int cols, int rows) {
        cols_ = cols;
        cells_.resize(rows);
        for (auto& r : cells_) r.resize(cols);
        widths_.resize(cols, 64);
    }
};

// The text of a figure as the analysis grids hold it: the general form of the value with
// up to 15 significant digits, no thousands separators.
std::string FigureText(double value);
// A cell's figure; an empty cell or one that is no number counts as 0.
double CellFigure(const std::string& text);
