#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <span>

namespace zoz::athletics::detail {

// Words of event and sport names that several classifiers test, lower-case.
inline constexpr std::array<QStringView, 6> kRunWords = {u"1000",  u"600",   u"demi",
                                                         u"durée", u"duree", u"fond"};
inline constexpr std::array<QStringView, 4> kSprintWords = {u"vitesse", u"60m", u"80m", u"sprint"};

inline bool containsAny(const QString &text, std::span<const QStringView> words)
{
    for (QStringView word : words) {
        if (text.contains(word))
            return true;
    }
    return false;
}

} // namespace zoz::athletics::detail
