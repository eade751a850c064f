#pragma once
// The large account set the benchmarks share, of the 企业会计准则 kind: 1,000 leaf accounts
// under 100 level-1 accounts, 2,000 auxiliary subjects, opening balances of January and
// 20,000 vouchers of 10 lines (200,000 lines) over the 12 months of 2024, the same every
// time it is made (a fixed seed). Benchmarks make it once in their folder as cwBench.mdb
// and reuse it.
#include <string>

// The last year of every set made here.
inline constexpr int BenchLastYear = 2024;

// The voucher lines of a year in the sets made without a size: 200,000, or the number
// the environment's KORVEL_BENCH_LINES gives (the smoke run of every benchmark in the
// tests makes small sets that way).
int BenchLinesPerYear();

// Makes the account set at Path (an account-set database made from the empty one) with
// BenchLinesPerYear() lines in 2024.
void MakeBenchAccountSet(const std::string& path);
// The set the benchmarks share, Folder/cwBench.mdb, made first when it is missing.
std::string BenchAccountSetIn(const std::string& folder);
// The same chart, subjects and kind of vouchers with LinesPerYear voucher lines in each of
// Years years ending with 2024 (opening balances in January of the first year).
void MakeBenchAccountSet(const std::string& path, int linesPerYear, int years);
