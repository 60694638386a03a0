/*
 * Turns free text such as class names, levels and cycle labels into names usable as a single
 * folder or file name. cleanFileName does the main work and returns an empty string when nothing
 * usable is left, so each caller picks its own fallback; sanitizeFileName and levelFolderName are
 * built on it. activityFromCycleLabel only extracts text, so its result still has to go through
 * cleanFileName before it joins a path.
 */
#include "export_kit/ExportNameRules.h"

#include <QRegularExpression>
#include <QStringList>

namespace zoz::exportkit {

namespace {

bool isForbidden(QChar c)
{
    switch (c.unicode()) {
    case u'\\':
    case u'/':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
        return true;
    default:
        return c.category() == QChar::Other_Control;
    }
}

// Expects the part before the first dot. COM and LPT count only with one digit from 1 to 9, so
// "com1" matches while "COM0" and "COM10" do not.
bool isWindowsDeviceName(const QString &base)
{
    const QString upper = base.trimmed().toUpper();
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL")};
    if (fixed.contains(upper))
        return true;
    return upper.size() == 4 && (upper.startsWith(u"COM") || upper.startsWith(u"LPT")) &&
           upper.at(3) >= u'1' && upper.at(3) <= u'9';
}

// Cuts to at most `length` UTF-16 units without splitting a surrogate pair.
QString cutAt(const QString &text, int length)
{
    if (text.size() <= length)
        return text;
    // A high surrogate in the last kept place would lose its partner, so the cut moves back one
    // unit and the result may be one shorter than asked.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace

QString exportFolderTypeName(ExportFolderType type)
{
    // The switch has no default case, so a value outside the enum keeps this name.
    const char *name = "attendance";
    switch (type) {
    case ExportFolderType::attendance:
        name = "attendance";
        break;
    case ExportFolderType::conceptual:
        name = "conceptual";
        break;
    case ExportFolderType::cycleBilan:
        name = "cycleBilan";
        break;
    case ExportFolderType::cycleDiagnostic:
        name = "cycleDiagnostic";
        break;
    case ExportFolderType::synthesis:
        name = "synthesis";
        break;
    case ExportFolderType::physicalTests:
        name = "physicalTests";
        break;
    case ExportFolderType::levelAnalytics:
        name = "levelAnalytics";
        break;
    }
    return QStringLiteral("ExportFolderType.") + QLatin1String(name);
}

QString cleanFileName(const QString &text)
{
    QString name = text;
    for (QChar &c : name) {
        if (isForbidden(c))
            c = u'_';
    }
    // Trimming follows the replacement, so a tab or line break at either end has already become
    // "_" and stays.
    name = name.trimmed();
    if (name.size() > kMaxFileNameLength) {
        // Keep a short extension so a long file name stays the same kind of file.
        const int dot = int(name.lastIndexOf(u'.'));
        // The dot counts in the length: 150 units ending in ".xlsx" give 5, so the stem is cut to
        // 115 and the whole comes to 120. A leading dot starts no extension.
        const int extLength = dot > 0 ? int(name.size()) - dot : 0;
        if (extLength > 0 && extLength <= 10)
            name = cutAt(name.left(dot), kMaxFileNameLength - extLength).trimmed() + name.mid(dot);
        else
            name = cutAt(name, kMaxFileNameLength).trimmed();
    }
    // Windows drops trailing dots and blanks: the file written would not be the one checked.
    while (!name.isEmpty() && (name.back() == u'.' || name.back().isSpace()))
        name.chop(1);
    bool onlyDots = true;
    for (QChar c : name) {
        if (c != u'.' && !c.isSpace()) {
            onlyDots = false;
            break;
        }
    }
    if (onlyDots)
        return {};
    // Windows opens the device for "CON" or "con.pdf" instead of a file.
    const int dot = int(name.indexOf(u'.'));
    // The first dot decides, not the last: "con.tar.gz" has the base "con" and becomes
    // "con_.tar.gz".
    const QString base = dot < 0 ? name : name.left(dot);
    if (isWindowsDeviceName(base))
        name = base.trimmed() + u'_' + (dot < 0 ? QString() : name.mid(dot));
    return name;
}

QString sanitizeFileName(const QString &text)
{
    const QString name = cleanFileName(text);
    return name.isEmpty() ? QStringLiteral("Sans_Nom") : name;
}

QString levelFolderName(const QString &level, const QString &className)
{
    const QString given = cleanFileName(level);
    if (!given.isEmpty())
        return given;
    if (!className.isEmpty()) {
        const QString upper = className.toUpper();
        struct Rule
        {
            QStringList needles;
            const char *folder;
        };
        static const Rule rules[] = {
            {{QStringLiteral("2BAC"), QStringLiteral("2 BAC"), QStringLiteral("2.BAC")}, "2BAC"},
            {{QStringLiteral("1BAC"), QStringLiteral("1 BAC"), QStringLiteral("1.BAC")}, "1BAC"},
            {{QStringLiteral("TC"), QStringLiteral("TRONC")}, "TC"},
            {{QStringLiteral("3AC"), QStringLiteral("3 AC"), QStringLiteral("3.AC")}, "3AC"},
            {{QStringLiteral("2AC"), QStringLiteral("2 AC"), QStringLiteral("2.AC")}, "2AC"},
            {{QStringLiteral("1AC"), QStringLiteral("1 AC"), QStringLiteral("1.AC")}, "1AC"},
        };
        // The first rule with a needle anywhere in the upper-cased name wins, so the table order
        // matters: "TC 1AC" gives "TC".
        for (const Rule &rule : rules) {
            for (const QString &needle : rule.needles) {
                if (upper.contains(needle))
                    return QLatin1String(rule.folder);
            }
        }
    }
    return QStringLiteral("TC");
}

QString activityFromCycleLabel(const QString &cycleLabel)
{
    // The capture runs from the first hyphen to the next "(", so later hyphens stay: "Cycle 2 -
    // Basket-ball (S1)" gives "Basket-ball". With only a blank between the hyphen and "(", the
    // result is empty.
    static const QRegularExpression pattern(QStringLiteral("-\\s*([^(]+)"));
    const QRegularExpressionMatch match = pattern.match(cycleLabel);
    return (match.hasMatch() ? match.captured(1) : cycleLabel).trimmed();
}

} // namespace zoz::exportkit
