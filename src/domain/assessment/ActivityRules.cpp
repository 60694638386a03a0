/*
 * Tells endurance runs from other sports by looking for known words in the lower-cased name; an
 * empty name is not one.
 */
#include "domain/assessment/ActivityRules.h"

namespace zoz::assessment {

bool isEnduranceActivity(const QString &sportName)
{
    const QString name = sportName.toLower();
    if (name.isEmpty())
        return false;
    for (const char *word : {"demi-fond", "durée", "duree", "1000m", "600m"}) {
        if (name.contains(QString::fromUtf8(word)))
            return true;
    }
    return false;
}

} // namespace zoz::assessment
