/*
 * Turns database fields into small cells, orders them as SQL does, and looks up chart accounts by
 * folded code. Texts pass through a TextPool, so a cell holds only an id, which has meaning only
 * with the pool that issued it. Callers intern while reading and then call rank(), after which
 * text comparisons become integer comparisons; texts interned later still compare correctly, but
 * through the collation.
 */
#include "core/schema/ComputedSupport.h"

#include <algorithm>
#include <numeric>

#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

namespace schema::computed {

uint32_t TextPool::intern(std::string_view text) {
    // Lines of one voucher mostly repeat the text before.
    if (!texts_.empty() && text == last_) return lastId_;
    auto it = ids_.find(text);
    uint32_t id;
    if (it != ids_.end()) {
        id = it->second;
    } else {
        id = uint32_t(texts_.size());
        texts_.emplace_back(text);
        ids_.emplace(texts_.back(), id);
    }
    // Set again after the emplace, because growth of texts_ can move the strings that an older
    // view points into.
    last_ = texts_[id];
    lastId_ = id;
    return id;
}

// Ranks are dense and ids stay as they are: "b", "A", "a" with ids 0, 1, 2 get ranks 1, 0, 0.
void TextPool::rank() {
    std::vector<uint32_t> ids(texts_.size());
    std::iota(ids.begin(), ids.end(), 0u);
    std::sort(ids.begin(), ids.end(),
              [&](uint32_t a, uint32_t b) { return gbk::compareNoCase(texts_[a], texts_[b]) < 0; });
    ranks_.assign(texts_.size(), 0);
    uint32_t r = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0 && gbk::compareNoCase(texts_[ids[i - 1]], texts_[ids[i]]) != 0) ++r;
        ranks_[ids[i]] = r;
    }
}

int TextPool::compareUnranked(uint32_t a, uint32_t b) const {
    const int c = gbk::compareNoCase(texts_[a], texts_[b]);
    return (c > 0) - (c < 0);
}

void Datum::put(db::Cell& out, const TextPool& pool) const {
    switch (kind_) {
        case Kind::Null:
            return out.null();
        case Kind::Integer:
            return out.integer(u_.i);
        case Kind::Real:
            return out.real(u_.r);
        case Kind::Text:
            return out.text(pool.text(u_.t));
    }
}

Datum read(const db::Statement::Field& f, TextPool& pool) {
    switch (f.type()) {
        case db::Value::Type::Null:
            return Datum();
        case db::Value::Type::Integer:
            return Datum::integer(f.integer());
        case db::Value::Type::Real:
            return Datum::real(f.real());
        case db::Value::Type::Text:
            return Datum::text(pool.intern(f.text()));
    }
    // A type not listed above reads as null.
    return Datum();
}

int compare(const Datum& a, const Datum& b, const TextPool& pool) {
    auto group = [](Datum::Kind k) {
        return k == Datum::Kind::Null ? 0 : k == Datum::Kind::Text ? 2 : 1;
    };
    const int ga = group(a.kind()), gb = group(b.kind());
    if (ga != gb) return ga < gb ? -1 : 1;
    if (ga == 0) return 0;
    if (ga == 2) return pool.compare(a.textId(), b.textId());
    // Integers compare as integers because doubles would merge neighbours beyond 2^53, such as
    // 9007199254740992 and 9007199254740993.
    if (a.kind() == Datum::Kind::Integer && b.kind() == Datum::Kind::Integer)
        return a.integerValue() < b.integerValue() ? -1 : a.integerValue() > b.integerValue();
    const double x = a.number(), y = b.number();
    return x < y ? -1 : x > y ? 1 : 0;
}

void Chart::load(db::Reader& reader, const std::string& condition, const db::Params& binds,
                 TextPool& pool) {
    db::Statement st = reader.prepare("SELECT dm, lb, fx, sx, hb, jc FROM kjkmGL" + condition);
    for (size_t i = 0; i < binds.size(); ++i) st.bind(int(i + 1), binds[i]);
    while (st.step()) {
        // The index is taken before the push_backs, which keep codes_ and accounts_ parallel. For
        // codes that differ only in ASCII case, emplace keeps the first row, so find() returns
        // that one.
        byFolded_.emplace(gbk::asciiLower(st.text(0)), int32_t(codes_.size()));
        codes_.push_back(pool.intern(st.text(0)));
        accounts_.push_back({read(st, 1, pool), read(st, 2, pool), read(st, 3, pool),
                             read(st, 4, pool), read(st, 5, pool)});
    }
}

int32_t Chart::find(std::string_view code) const {
    auto it = byFolded_.find(gbk::asciiLower(code));
    return it == byFolded_.end() ? -1 : it->second;
}

// A real keeps its fraction, so 2.5 stays 2.5 and matches no integer month.
std::optional<double> numberArgument(const db::Value& v) {
    switch (v.type()) {
        case db::Value::Type::Integer:
        case db::Value::Type::Real:
            return v.asFloat();
        case db::Value::Type::Text:
            return num::parse(v.text());
        default:
            return std::nullopt;
    }
}

}  // namespace schema::computed
