#pragma once
// Voucher templates: named copies of a stored voucher's lines in pzmodelMcGL/pzmodelDyGL of
// the account set (numbers 1 to 125), called back into the entry grid. The same two tables
// keep the batch fetch's schemes under numbers 126 to 255 (VoucherFetch.h), so the list
// routines here serve both.
//
// Every save and delete runs in one transaction: a failure writes nothing and shows the
// database's message. Values are bound; a filter typed by the operator is matched as
// literal text, never as a pattern.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vouchers/EntryContext.h"

inline constexpr int kMaxTemplateNumber = 125;
inline constexpr int kFirstSchemeNumber = 126;
inline constexpr int kLastSchemeNumber = 255;

struct ModelHeader {
    int64_t id = 0;
    int bh = 0;
    std::string mc, py, wb;
};

// The list entry of a header: the name, then the number right-aligned in a 100-character
// field; read back as the last 5 characters (number) and the first 100 (name), trimmed.
std::string ModelListEntry(const std::string& name, int bh);
int ModelNumberOfEntry(const std::string& entry);
std::string ModelNameOfEntry(const std::string& entry);

// The headers of templates (bh <= 125) or schemes (bh >= 126) in name order; with a
// non-blank filter only names that contain it (ASCII letters without case). Nullopt
// after the database's message.
std::optional<std::vector<ModelHeader>> ListTemplates(const std::string& dbName,
                                                      const std::string& filter = {});
std::optional<std::vector<ModelHeader>> ListSchemes(const std::string& dbName);

// The number a new template takes: the lowest of 1..125 not in Used; 0 when all are.
int LowestFreeTemplateNumber(const std::vector<int>& used);
// The number a new scheme takes: the highest of 255..126 not in Used; 0 when all are.
int HighestFreeSchemeNumber(const std::vector<int>& used);

// Saves the lines of the voucher the window shows (its VoucherQuery, first to last) as
// a new template named Name (trimmed).
enum class TemplateSaveResult { NoVoucher, EmptyName, Full, Saved, Failed };
TemplateSaveResult SaveVoucherAsTemplate(EntryContext& ctx, const std::string& name);

// Deletes a template or scheme: its lines and header together.
bool DeleteModel(const std::string& dbName, int bh);
// Renames a header (every header row of that number).
bool RenameModel(const std::string& dbName, int bh, const std::string& name);

// The preview of a template: 25 columns laid out as the entry grid; one body row per line
// (at least one), in id order. Account data come from the window's lists: a code that is
// no longer a leaf keeps its code in column 6 with empty name and attribute.
bool LoadTemplateToGrid(const EntryLists& lists, const std::string& dbName, int bh,
                        bool withSummary, bool withAmounts, IStringGrid& preview);

// Calls the preview's rows into the entry grid: a grid of one line is replaced from row 1,
// a longer one is extended after its last row. Columns 1..24 are copied in the preview's
// order, column 0 renumbered, the changed flag set.
void CallTemplate(EntryContext& ctx, const IStringGrid& preview);
