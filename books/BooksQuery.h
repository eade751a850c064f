#pragma once
// The one way the books open a statement on an account set's database: values bound by
// position, never spliced into the text; a failure shows the database's message ("●错误
// 信息：" with the provider's text and the file's place) and leaves the query variable
// empty.
#include <string>

#include "core/MyDBUtils.h"

// The database of an account set by its bare file name (found in SysDataDir).
db::Database BooksDatabase(const std::string& dbName);

// Opens Sql with Params into Query, freeing what it held first. False after the message.
bool OpenBooksQuery(DbQuery& query, const std::string& dbName, const std::string& sql,
                    const db::Params& params = {});
