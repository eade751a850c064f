#pragma once
// The cover forms the full export copies (report, voucher and book covers, the voucher back
// cover, the book's 启用及经管人员一览表) are kept as text under data/covers/ and made into
// workbooks at build time (sysdata/cover_bb1.xlsx … cover_zb2.xlsx). One directive a line;
// empty lines and lines beginning with '#' are comments; a cell's text follows " | ".
//
//   sheet 名称                      the sheet's name (the first sheet; the others go)
//   paper A4 | orientation portrait|landscape | margins L T R B (points)
//   width A 10  |  width B:H 11     column widths
//   height 3 40 |  height 5:20 24   row heights
//   text B3:H3 bold size=26 center | 会 计 凭 证 封 面
//                                   a cell, or a range merged; options: bold, size=N,
//                                   font=NAME, left, center, right, top, wrap
//   border B5:H20                   thin lines on every edge of every cell
//   box B5:H20                      thin lines round the range only
//
// A line that cannot be read fails with its number, so a broken form never ships.
#include <memory>
#include <string>

namespace wb {
class Workbook;
}

std::unique_ptr<wb::Workbook> MakeCoverWorkbook(const std::string& text);
