/*
 * Both sides are case-folded and split into whole code points, so "_" consumes one code point even
 * where UTF-16 needs two units. The pattern then becomes tokens, which are walked along the text.
 */
#include "LikePattern.h"

#include <QList>
#include <QString>

namespace zoz::server {

namespace {

struct Token
{
    enum Kind { Literal, One, Any } kind;
    char32_t ch = 0;
};

QList<Token> tokens(QStringView pattern)
{
    const QList<uint> chars = pattern.toString().toCaseFolded().toUcs4();
    QList<Token> out;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars.at(i);
        // A backslash at the very end has nothing to escape and stands for itself.
        if (c == U'\\' && i + 1 < chars.size())
            out.append({Token::Literal, char32_t(chars.at(++i))});
        else if (c == U'%')
            out.append({Token::Any, 0});
        else if (c == U'_')
            out.append({Token::One, 0});
        else
            out.append({Token::Literal, c});
    }
    return out;
}

} // namespace

bool ilikeMatches(QStringView text, QStringView pattern)
{
    const QList<uint> s = text.toString().toCaseFolded().toUcs4();
    const QList<Token> p = tokens(pattern);
    // Greedy matching with one back-track point: the last "%" seen.
    qsizetype si = 0;
    qsizetype pi = 0;
    qsizetype starP = -1;
    qsizetype starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p.at(pi).kind == Token::Any) {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && (p.at(pi).kind == Token::One || (p.at(pi).kind == Token::Literal &&
                                                                     p.at(pi).ch == char32_t(s.at(si))))) {
            ++pi;
            ++si;
        } else if (starP >= 0) {
            // The last "%" swallows one more character and matching resumes after it. For "aab"
            // against "%ab", "b" fails on the second "a", so "%" takes the first "a" and "ab" fits
            // the rest.
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Trailing "%" tokens match nothing; other leftovers mean failure.
    while (pi < p.size() && p.at(pi).kind == Token::Any)
        ++pi;
    return pi == p.size();
}

} // namespace zoz::server
