#pragma once
// The fixed-asset cards of one account set as the grid of 录入固定资产信息 holds them:
// one row per auxiliary subject of kind 13 or 14, with the card columns that the
// depreciation reads (start month, residual value and monthly depreciation per unit,
// the expense account and its auxiliary subject) and the descriptive ones. Loading
// fills the grid, the check says what is wrong with a row in the operator's words, and
// the saver writes the changed rows.
//
// The grid (24 columns, two header rows, data from row 2) keeps codes, ids and
// attributes in hidden columns; column 2 holds "*" for a changed row.
//
// Promises: the saver writes only the rows marked changed, all of them or none, in one
// transaction with bound values; a row whose asset is gone, or a write the database
// refuses, leaves the file as it was, says so, and returns false. No row is added or
// deleted here: assets are made and removed in the auxiliary-subject editor.
#include <string>

#include "accountsets/CardGrids.h"
#include "platform/text/StringGrid.h"

enum AssetCol : int {
    AssetNo = 0,         // 行号
    AssetId = 1,         // fzkmGL.ID
    AssetMark = 2,       // "*" when changed
    AssetKjdm = 3,       // expense account code (f_kjdm)
    AssetFzdm = 4,       // its auxiliary subject's id (f_fzdm1), "0" for none
    AssetKjsx = 5,       // the account's attribute, "0" for none
    AssetFzsx = 6,       // the subject's sx
    AssetName = 7,       // mc
    AssetUnit = 8,       // dwmc
    AssetMemo = 9,       // bz
    AssetYear = 10,      // f_y1
    AssetMonth = 11,     // f_m1
    AssetResidual = 12,  // f_resi_v
    AssetMonthly = 13,   // f_per_per
    AssetAccount = 14,   // code, two blanks, full name of the expense account
    AssetSubject = 15,   // name of its auxiliary subject
    AssetNumber = 16,    // f_no
    AssetClass = 17,     // f_lb
    AssetMaker = 18,     // f_firm
    AssetBuyYear = 19,   // f_buy_y
    AssetBuyMonth = 20,  // f_buy_m
    AssetUseYears = 21,  // f_use_y
    AssetDepart = 22,    // f_depart
    AssetStatus = 23,    // f_status
};
constexpr int kAssetGridCols = 24;

// "select * from fzkmGL where (bh=13) or (bh=14) order by bh,py".
extern const char* const AssetCardsSql;

// A column of the grid (the descriptive columns 16-23 are 80 wide when shown).
const CardColumn& AssetGridColumn(int col);

// Fills rows 2… with the cards of Queries (its card query, in its order), one row per
// card (one empty row when there is none), numbered in column 0.
void LoadAssetGrid(IStringGrid& grid, CardSetQueries& queries);

// Normalises the hidden columns of every data row and checks each row's account and subject in
// order, then every row's start and purchase year and month (empty, or a year of four digits
// and a month 1 to 12), then the figures of the changed rows against the bound of a stored
// figure; the first failure shows its message and gives false (a year or month refused leaves
// its cell in Wrong). False without a message when no
// set is chosen ("请先选择一个账套！" first) or the grid holds no asset.
bool ValidateAssetGrid(IStringGrid& grid, bool setChosen, const CardSetQueries& queries,
                       CardCell* wrong = nullptr);

// Writes the card columns of every row marked changed into fzkmGL of the set's
// database. False after the message that says what failed; nothing is then written.
bool SaveAssetCards(const std::string& dbName, const IStringGrid& grid);

// What a pick leaves in the row: an account (its code, attribute and shown name, the
// subject emptied) or the account's auxiliary subject.
void PutAssetAccount(IStringGrid& grid, int row, const std::string& dm, const std::string& mc,
                     const std::string& sx);
void PutAssetSubject(IStringGrid& grid, int row, const std::string& id, const std::string& mc,
                     const std::string& sx);
// What Delete or Backspace in the account (14) or subject (15) column removes.
void ClearAssetPickerCell(IStringGrid& grid, int row, int col);

// What "保存完毕！" is followed by: the note on the first row without an expense
// account, or nothing.
std::string AssetSaveNote(const IStringGrid& grid);
