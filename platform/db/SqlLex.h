#pragma once
// Tokens of SQL text, enough to rewrite Jet syntax and find the names of stored queries
// without ever touching the inside of a literal.
#include <string>
#include <string_view>
#include <vector>

namespace db::lex {

enum class Kind {
    Space,    // blanks and comments
    Word,     // identifier or keyword (letters, digits, _, any non-ASCII character)
    Bracket,  // [identifier]
    DQuote,   // "..." (a text literal in Jet)
    BQuote,   // `identifier`
    String,   // '...'
    Number,
    Param,  // ?, ?NNN, :name, @name, $name
    Punct   // operators and punctuation; two-character ones are one token
};

struct Token {
    Kind kind;
    std::string text;                      // the token's text as written
    bool is(std::string_view word) const;  // a Word equal to word, ignoring ASCII case
    bool isPunct(std::string_view p) const { return kind == Kind::Punct && text == p; }
    bool significant() const { return kind != Kind::Space; }
    // The identifier a Word, Bracket or BQuote names (without brackets); empty otherwise.
    std::string ident() const;
};

std::vector<Token> tokenize(std::string_view sql);
std::string join(const std::vector<Token>& tokens);

// Index of the next / previous significant token, or -1.
int nextSig(const std::vector<Token>& t, int i);
int prevSig(const std::vector<Token>& t, int i);

}  // namespace db::lex
