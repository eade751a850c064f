/*
 * Cuts SQL text into tokens in a single left-to-right pass and offers the small queries a rewriter
 * needs on the result. Each pass of the loop moves the index past one token and stores exactly the
 * bytes it crossed, blanks and comments included. Joining an unchanged token list therefore gives
 * back the input byte for byte. Callers compare words, step between significant tokens and change
 * token texts without looking inside literals.
 */
#include "platform/db/SqlLex.h"

#include <cctype>

#include "platform/text/Gbk.h"

namespace db::lex {

namespace {

// Every byte of a multi-byte UTF-8 character is 0x80 or above, so a Chinese name stays one word.
// The parameter is unsigned because isalnum is undefined for negative values.
bool wordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

}  // namespace

// Only a bare Word can match: [select] is a name, not the keyword.
bool Token::is(std::string_view word) const {
    return kind == Kind::Word && text.size() == word.size() &&
           gbk::asciiLower(text) == gbk::asciiLower(word);
}

std::string Token::ident() const {
    switch (kind) {
        case Kind::Word:
            return text;
        case Kind::Bracket:
        case Kind::BQuote:
            // An unclosed bracket at the very end is a token of one character, for which size() -
            // 2 would wrap around.
            return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
        default:
            return {};
    }
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0, n = s.size();
    // Reads i by reference, so a branch must move i past its token before calling this.
    auto push = [&](Kind k, size_t start) {
        out.push_back({k, std::string(s.substr(start, i - start))});
    };
    while (i < n) {
        size_t start = i;
        unsigned char c = s[i];
        if (std::isspace(c)) {
            while (i < n && std::isspace((unsigned char)s[i])) ++i;
            push(Kind::Space, start);
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n') ++i;
            push(Kind::Space, start);
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t e = s.find("*/", i + 2);
            i = e == std::string_view::npos ? n : e + 2;
            push(Kind::Space, start);
        } else if (c == '\'' || c == '"' || c == '`') {
            ++i;
            while (i < n) {
                if (s[i] == char(c)) {
                    // A doubled quote is content: 'it''s' stays one token. An unclosed literal
                    // runs to the end of the text.
                    if (i + 1 < n && s[i + 1] == char(c)) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == '\'' ? Kind::String : c == '"' ? Kind::DQuote : Kind::BQuote, start);
        } else if (c == '[') {
            size_t e = s.find(']', i);
            i = e == std::string_view::npos ? n : e + 1;
            push(Kind::Bracket, start);
        } else if (std::isdigit(c) ||
                   (c == '.' && i + 1 < n && std::isdigit((unsigned char)s[i + 1]))) {
            while (i < n && (std::isdigit((unsigned char)s[i]) || s[i] == '.')) ++i;
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                // The exponent is taken only if a digit follows: 1e+5 is one Number, while 1e+
                // gives the Word 1e and then a plus.
                size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && std::isdigit((unsigned char)s[j])) {
                    i = j;
                    while (i < n && std::isdigit((unsigned char)s[i])) ++i;
                }
            }
            // 12abc is a word in SQLite's eyes only when letters follow directly.
            if (i < n && wordChar((unsigned char)s[i]) && !std::isdigit((unsigned char)s[i])) {
                while (i < n && wordChar((unsigned char)s[i])) ++i;
                push(Kind::Word, start);
            } else {
                push(Kind::Number, start);
            }
        } else if (wordChar(c)) {
            while (i < n && wordChar((unsigned char)s[i])) ++i;
            push(Kind::Word, start);
        } else if (c == '?') {
            ++i;
            while (i < n && std::isdigit((unsigned char)s[i])) ++i;
            push(Kind::Param, start);
        } else if ((c == ':' || c == '@' || c == '$') && i + 1 < n &&
                   wordChar((unsigned char)s[i + 1])) {
            ++i;
            while (i < n && wordChar((unsigned char)s[i])) ++i;
            push(Kind::Param, start);
        } else {
            static const char* two[] = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>"};
            ++i;
            if (i < n) {
                for (const char* t : two) {
                    if (c == t[0] && s[i] == t[1]) {
                        ++i;
                        break;
                    }
                }
            }
            push(Kind::Punct, start);
        }
    }
    return out;
}

std::string join(const std::vector<Token>& tokens) {
    std::string out;
    for (const auto& t : tokens) out += t.text;
    return out;
}

// The token at i itself is not considered, so passing -1 finds the first significant token.
int nextSig(const std::vector<Token>& t, int i) {
    for (int k = i + 1; k < int(t.size()); ++k)
        if (t[k].significant()) return k;
    return -1;
}

int prevSig(const std::vector<Token>& t, int i) {
    for (int k = i - 1; k >= 0; --k)
        if (t[k].significant()) return k;
    return -1;
}

}  // namespace db::lex
