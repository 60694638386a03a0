/*
 * Picks the workbook sheet that belongs to a class by comparing names reduced to their Latin
 * letters and digits, in lower case.
 */
#include "domain/massar/MassarSheetChoice.h"

namespace zoz::massar {

QString massarClassKey(const QString &name)
{
    QString key;
    for (const QChar c : name.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            key.append(c);
    }
    return key;
}

bool sheetMatchesClass(const MassarClassSheet &sheet, const QString &className)
{
    const QString key = massarClassKey(className);
    return massarClassKey(sheet.className) == key || massarClassKey(sheet.sheetName) == key;
}

std::optional<int> sheetIndexForClass(const QList<MassarClassSheet> &sheets, const QString &className)
{
    // A lone sheet is taken without comparing names, so it may well carry the name of another
    // class.
    if (sheets.size() == 1)
        return 0;
    for (int i = 0; i < sheets.size(); ++i) {
        if (sheetMatchesClass(sheets[i], className))
            return i;
    }
    return std::nullopt;
}

} // namespace zoz::massar
