#include "domain/massar/ListHeaders.h"

#include "domain/massar/StudentFileParser.h"

#include <algorithm>

namespace zoz::massar {

namespace {

QStringList keys(std::initializer_list<const char *> words)
{
    QStringList out;
    for (const char *w : words)
        out.append(headerKey(QString::fromUtf8(w)));
    return out;
}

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

QString canonicalDecomposition(const QString &text)
{
    const bool done =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return keepsUndecomposed(c.unicode()); });
    return done ? text : text.normalized(QString::NormalizationForm_D);
}

} // namespace

QString headerKey(const QString &cell)
{
    const QString decomposed = canonicalDecomposition(StudentFileParser::normalizeForMatch(cell));
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    }
    return out.simplified();
}

bool containsWord(const QString &text, const QString &word)
{
    if (word.isEmpty())
        return false;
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
    static const QStringList words = keys({"nom",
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
    const QString key = headerKey(name);
    return !key.isEmpty() && words.contains(key);
}

bool isHeaderName(const QString &lastName, const QString &firstName)
{
    const bool lastHeader = lastName.trimmed().isEmpty() || isHeaderName(lastName);
    const bool firstHeader = firstName.trimmed().isEmpty() || isHeaderName(firstName);
    return lastHeader && firstHeader && !QString(lastName + firstName).trimmed().isEmpty();
}

bool isHeaderCode(const QString &code)
{
    static const QStringList words =
        keys({"code", "code massar", "massar", "cne", "الرمز", "رمز مسار", "رمز التلميذ", "رقم التلميذ",
              "رقم مسار", "رمز الطالب", "رقم طالب", "كود مسار", "رقم التسجيل"});
    const QString key = headerKey(code);
    return !key.isEmpty() && words.contains(key);
}

bool isTotalLine(const QString &name)
{
    static const QStringList words = keys({"المجموع", "مجموع", "توقيع", "التوقيع", "total", "signature"});
    return containsAnyWord(headerKey(name), words);
}

bool isNoCode(const QString &code)
{
    const QString t = code.trimmed();
    return t.isEmpty() || t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 || t == u"-";
}

} // namespace zoz::massar
