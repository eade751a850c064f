#pragma once
// The amortisation and accrual items of one account set as the grid of
// 录入摊销或预提的基本信息 holds them: one row per auxiliary subject of kind 9, with the
// columns the monthly vouchers read (kind 摊销类 or 预提类, first month, monthly amount,
// the total an accrual stops at, the account recording the item's value, the debit and
// the credit account with their auxiliary subjects). Loading fills the grid, the check
// says what is wrong with a row in the operator's words, and the saver writes the
// changed rows.
//
// The grid (26 columns, two header rows, data from row 2) keeps codes, ids and
// attributes in hidden columns; column 25 holds "*" for a changed row.
//
// Promises: as the fixed-asset cards (AssetCards.h): changed rows only, all or none, in
// one transaction with bound values; no row is added or deleted here. An item without
// a kind loads as 摊销类; the remark bz is carried from load to save unchanged.
#include <string>

#include "accountsets/CardGrids.h"
#include "platform/text/StringGrid.h"

enum AmortCol : int {
    AmortNo = 0,          // 行号
    AmortValue = 1,       // value account: code, two blanks, full name
    AmortName = 2,        // the item's mc
    AmortKind = 3,        // f_lb: 摊销类 or 预提类
    AmortMemo = 4,        // bz (hidden)
    AmortYear = 5,        // f_y1
    AmortMonth = 6,       // f_m1
    AmortMonthly = 7,     // f_per_per
    AmortTotal = 8,       // f_resi_v
    AmortDebit = 9,       // debit account shown
    AmortDebitSub = 10,   // debit subject's name
    AmortCredit = 11,     // credit account shown
    AmortCreditSub = 12,  // credit subject's name
    AmortValueKjdm = 13,  // value account code (f_no)
    AmortValueKjsx = 14,  // its attribute
    AmortId = 15,         // the item's ID
    AmortOwnSx = 16,      // the item's sx
    AmortDebitKjdm = 17,  // f_kjdm
    AmortDebitKjsx = 18,
    AmortDebitFzdm = 19,  // f_fzdm1
    AmortDebitFzsx = 20,
    AmortCreditKjdm = 21,  // f_tmp
    AmortCreditKjsx = 22,
    AmortCreditFzdm = 23,  // f_fzdm0
    AmortCreditFzsx = 24,
    AmortMark = 25,  // "*" when changed
};
constexpr int kAmortGridCols = 26;

// "select * from fzkmGL where (bh=9) order by f_no,mc".
extern const char* const AmortItemsSql;
// The two kinds, as the list over the kind cell offers them.
extern const char* const AmortKindAmortise;  // 摊销类
extern const char* const AmortKindAccrue;    // 预提类

const CardColumn& AmortGridColumn(int col);

// Fills rows 2… with the items of Queries (its card query, in its order), one row per
// item (one empty row when there is none), numbered in column 0.
void LoadAmortGrid(IStringGrid& grid, CardSetQueries& queries);

// Normalises the hidden columns of every data row and checks the rows: first every
// row's accounts against their subjects, then every row's account attributes, then
// every accrual's monthly amount against its total, then every row's first year and month
// (empty, or a year of four digits and a month 1 to 12), then the figures of the changed rows
// against the bound of a stored figure; the first failure shows its message and gives false (a
// year or month refused leaves its cell in Wrong). False without a message when the grid holds no
// item
// ("请先选择一个账套！" first when no set is chosen).
bool ValidateAmortGrid(IStringGrid& grid, bool setChosen, CardCell* wrong = nullptr);

// Writes the item columns of every row marked changed into fzkmGL of the set's
// database. False after the message that says what failed; nothing is then written.
bool SaveAmortItems(const std::string& dbName, const IStringGrid& grid);

// What "保存完毕！" is followed by: the note on the first row that lacks one of its
// three accounts, or nothing.
std::string AmortSaveNote(const IStringGrid& grid);

// What a picked account leaves in its row: the display cell, code and attribute, and
// for the debit or credit side an emptied subject, or the item itself as subject when
// the account records amortisation or accrual items (attribute 9). DisplayCol is 1, 9
// or 11.
void PutAmortAccount(IStringGrid& grid, int row, int displayCol, const std::string& dm,
                     const std::string& mc, const std::string& sx);
// What Delete or Backspace in a picker column of the row removes.
void ClearAmortPickerCell(IStringGrid& grid, int row, int displayCol);
// The account name the balance pop-up shows: the value account's cell without its code.
std::string AmortValueAccountName(const IStringGrid& grid, int row);

// The message for a digit typed into the total of an amortisation.
extern const char* const AmortTotalIgnoredHint;
