/*
 * Turns cell text into one folded matching form and decides from it whether a cell is a repeated
 * heading, a code heading or a total line. The word lists pass through the same folding as the
 * cells, so a comparison is between two keys and the lists can be written with accents and hamzas.
 * Folding tries a single-pass route first and falls back to Unicode decomposition for characters
 * that route does not know. Both routes must give equal keys, because a listed word and a cell may
 * reach the comparison by different ones.
 */
#include "domain/massar/ListHeaders.h"

#include "domain/massar/StudentFileParser.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace zoz::massar {

namespace {

// Folds the words with headerKey, so a list is comparable only with text that went through
// headerKey too.
QStringList keys(std::initializer_list<const char *> words)
{
    QStringList out;
    for (const char *w : words)
        out.append(headerKey(QString::fromUtf8(w)));
    return out;
}

// Spellings that fold to one key merge here: "الاسم" and "الإسم" leave a single entry.
QSet<QString> keySet(std::initializer_list<const char *> words)
{
    const QStringList list = keys(words);
    return QSet<QString>(list.cbegin(), list.cend());
}

// A non-spacing mark counts as part of the word, so a vowel sign after a match does not pass for a
// word boundary.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.category() == QChar::Mark_NonSpacing;
}

// A character that canonical decomposition leaves as it is: ASCII, and the Arabic block but for
// its letters written with a hamza or madda above or below.
bool keepsUndecomposed(char16_t u)
{
    if (u < 0x80)
        return true;
    if (u < 0x0600 || u > 0x06FF)
        return false;
    return !(u >= 0x0622 && u <= 0x0626) && u != 0x06C0 && u != 0x06C2 && u != 0x06D3;
}

// Normalizing is skipped when no character would change, which spares plain ASCII and most Arabic
// text the costly call.
QString canonicalDecomposition(const QString &text)
{
    const bool done =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return keepsUndecomposed(c.unicode()); });
    return done ? text : text.normalized(QString::NormalizationForm_D);
}

// The key of a text of ASCII and Arabic letters in one pass, as the general way below makes it:
// direction marks dropped, the hamza and madda letters and the taa marbuta read as their base
// letter, ASCII in lower case, vowel signs dropped, white space simplified. None for any other
// character.
std::optional<QString> quickKey(const QString &cell)
{
    // The buffer starts uninitialized at the input's length. The result can't outgrow it, since a
    // character yields at most one character and a written space replaces white space already
    // read; the final truncate cuts off the unwritten rest.
    QString out(cell.size(), Qt::Uninitialized);
    QChar *const begin = out.data();
    QChar *at = begin;
    bool space = false;
    for (const QChar ch : cell) {
        char16_t u = ch.unicode();
        if (u < 0x80) {
            if (u == u' ' || (u >= u'\t' && u <= u'\r')) {
                // White space is only remembered here and written before the next kept character.
                // Leading space is therefore dropped, runs collapse to one and trailing space
                // never appears: "  Code   Massar " gives "code massar".
                space = at != begin;
                continue;
            }
            if (u >= u'A' && u <= u'Z')
                u += u'a' - u'A';
        } else if (u >= 0x0600 && u <= 0x06FF) {
            switch (u) {
            case 0x0622:
            case 0x0623:
            case 0x0625:
                u = 0x0627;
                break;
            case 0x0624:
                u = 0x0648;
                break;
            case 0x0626:
                u = 0x064A;
                break;
            case 0x0629:
                u = 0x0647;
                break;
            case 0x06C0:
                u = 0x06D5;
                break;
            case 0x06C2:
                u = 0x06C1;
                break;
            case 0x06D3:
                u = 0x06D2;
                break;
            default:
                if (ch.category() == QChar::Mark_NonSpacing)
                    continue;
            }
        } else if (u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || u == 0x00A0 || u == 0xFEFF) {
            // These are dropped without setting the space flag, so the characters on either side
            // of them join.
            continue;
        } else {
            // One unknown character abandons the whole attempt. "Prénom" stops at "é" and takes
            // the general way in headerKey.
            return std::nullopt;
        }
        // A space between two kept characters takes at most the room of the white space it
        // stands for.
        if (space)
            *at++ = QChar(u' ');
        space = false;
        *at++ = QChar(u);
    }
    out.truncate(at - begin);
    return out;
}

} // namespace

QString headerKey(const QString &cell)
{
    // "Prenom" is answered here and "Prénom" below, and both must come out as "prenom". A folding
    // added to one route has to be added to the other.
    if (auto quick = quickKey(cell))
        return *std::move(quick);
    const QString decomposed = canonicalDecomposition(StudentFileParser::normalizeForMatch(cell));
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    }
    // Simplifying comes last because removing a mark that stood alone between two spaces leaves
    // them side by side.
    return out.simplified();
}

bool containsWord(const QString &text, const QString &word)
{
    // An empty word would be found at every position, so it is refused before the search.
    if (word.isEmpty())
        return false;
    // A hit inside a longer word does not end the search. For "nom" in "noms nom", the hit at 0 is
    // followed by "s" and fails, then the one at 5 succeeds.
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        const bool startOk = at == 0 || !isWordChar(text.at(at - 1));
        const bool endOk = end >= text.size() || !isWordChar(text.at(end));
        if (startOk && endOk)
            return true;
    }
    return false;
}

bool containsAnyWord(const QString &text, const QStringList &words)
{
    for (const QString &w : words) {
        if (containsWord(text, w))
            return true;
    }
    return false;
}

bool isHeaderName(const QString &name)
{
    static const QSet<QString> words = keySet({"nom",
                                               "noms",
                                               "prénom",
                                               "prénoms",
                                               "nom et prénom",
                                               "nom & prénom",
                                               "nom prénom",
                                               "nom complet",
                                               "nom de famille",
                                               "nom de l'élève",
                                               "nom et prénom de l'élève",
                                               "name",
                                               "full name",
                                               "fullname",
                                               "first name",
                                               "last name",
                                               "élève",
                                               "élèves",
                                               "النسب",
                                               "الاسم",
                                               "الإسم",
                                               "اسم",
                                               "إسم",
                                               "الاسم والنسب",
                                               "الاسم و النسب",
                                               "النسب والاسم",
                                               "النسب و الاسم",
                                               "الاسم الكامل",
                                               "اسم التلميذ",
                                               "إسم التلميذ",
                                               "التلميذ",
                                               "النسب الاسم",
                                               "النسب الإسم"});
    // The whole cell must equal a listed heading, so "Nom Ali" is not a header although "Nom" is.
    const QString key = headerKey(name);
    return !key.isEmpty() && words.contains(key);
}

// A blank half is compatible with a header, but two blank halves are not one: ("Nom", "") gives
// true, ("Nom", "Ali") and ("", "") give false.
bool isHeaderName(const QString &lastName, const QString &firstName)
{
    const bool lastHeader = lastName.trimmed().isEmpty() || isHeaderName(lastName);
    const bool firstHeader = firstName.trimmed().isEmpty() || isHeaderName(firstName);
    return lastHeader && firstHeader && !QString(lastName + firstName).trimmed().isEmpty();
}

bool isHeaderCode(const QString &code)
{
    static const QSet<QString> words =
        keySet({"code", "code massar", "massar", "cne", "الرمز", "رمز مسار", "رمز التلميذ", "رقم التلميذ",
                "رقم مسار", "رمز الطالب", "رقم طالب", "كود مسار", "رقم التسجيل"});
    const QString key = headerKey(code);
    return !key.isEmpty() && words.contains(key);
}

bool isTotalLine(const QString &name)
{
    // A word added here must contain a "t" or an ain, or the quick filter below will discard its
    // lines before they are compared.
    static const QStringList words = keys({"المجموع", "مجموع", "توقيع", "التوقيع", "total", "signature"});
    // Every word has a "t" or an ain, which only those letters give in a key of ASCII and Arabic
    // letters: a cell without them is no total line (most cells).
    const bool candidate = std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        // Characters outside ASCII and the Arabic block also pass the filter, because folding may
        // turn them into a listed letter, as "ť" becomes "t".
        return u == u't' || u == u'T' || u == 0x0639 || (u >= 0x80 && (u < 0x0600 || u > 0x06FF));
    });
    return candidate && containsAnyWord(headerKey(name), words);
}

bool isNoCode(const QString &code)
{
    const QString t = code.trimmed();
    return t.isEmpty() || t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 || t == u"-";
}

} // namespace zoz::massar
