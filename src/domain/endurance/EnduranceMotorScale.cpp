/*
 * Sets how many motor points an endurance run is worth at a school level and checks that the
 * criteria add up to that maximum. Labels decide which criteria the run scores itself; the points
 * of the others form the supplementary sum. That sum is then added to the regularity and stops
 * points and compared with the maximum, giving a status, its French texts or a refusal message.
 * All functions are stateless.
 */
#include "domain/endurance/EnduranceMotorScale.h"

#include "platform/text/DecimalFormat.h"

#include <QStringView>

#include <cmath>
#include <initializer_list>

namespace zoz::endurance {

double enduranceMotorMaxForLevel(const QString &schoolLevel)
{
    // Only outer blanks and case are evened out, so "2bac" is found but "2 BAC", with its inner
    // blank, gets the default 8.
    const QString level = schoolLevel.trimmed().toUpper();
    if (level == QLatin1String("2AC") || level == QLatin1String("2BAC"))
        return 7;
    if (level == QLatin1String("3AC") || level == QLatin1String("TC") || level == QLatin1String("1BAC"))
        return 6;
    return 8;
}

EnduranceSplit enduranceMotorSplitForLevel(const QString &schoolLevel)
{
    const double m = enduranceMotorMaxForLevel(schoolLevel);
    // Tested from the largest maximum down. In each split the first two numbers add up to the
    // third, so a new maximum needs its own branch or it would take the split of a smaller one.
    if (m >= 8)
        return {4, 4, 8};
    if (m >= 7)
        return {4, 3, 7};
    return {3, 3, 6};
}

namespace {

// Lower case without accents, surrounding blanks or runs of inner blanks, every apostrophe as "'".
QString labelKey(const QString &label)
{
    // Decomposition separates "é" into "e" and a combining accent, which the loop can then drop.
    // Without it "Régularité" would not match "regularite".
    const QString decomposed = label.toLower().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // The known labels are spelled with the plain apostrophe, so the typographic forms must be
        // replaced before comparing.
        if (c == u'\u2019' || c == u'\u2018' || c == u'\u02BC' || c == u'\u00B4' || c == u'`')
            c = u'\'';
        out.append(c);
    }
    return out.simplified();
}

} // namespace

bool isRunScoredCriterion(const QString &label)
{
    const QString key = labelKey(label);
    for (QStringView known : {QStringView(u"regularite"), QStringView(u"regularite de l'allure"),
                              QStringView(u"nombre d'arrets")}) {
        // The whole key must match: "Régularité des appuis" stays a supplementary criterion
        // although it begins with a known label.
        if (key == known)
            return true;
    }
    return false;
}

bool isSupplementaryEnduranceCriterion(const QVariantMap &criterion)
{
    const QVariant label = criterion.value(QStringLiteral("label"));
    // A criterion without a label matches no known one and so counts as supplementary.
    return !isRunScoredCriterion(label.isNull() ? QString() : label.toString());
}

double supplementaryEndurancePoints(const QList<QVariantMap> &criteria)
{
    double sum = 0;
    for (const QVariantMap &c : criteria) {
        // Missing or unreadable points convert to 0 and leave the sum unchanged.
        if (isSupplementaryEnduranceCriterion(c))
            sum += c.value(QStringLiteral("max_points")).toDouble();
    }
    return sum;
}

EnduranceSumStatus enduranceSumStatus(double regularity, double stops, double supplementary, double motorMax)
{
    const double total = regularity + stops + supplementary;
    // The tolerance absorbs the rounding of decimal points in binary. Against a maximum of 8, a
    // sum of 8.005 conforms, 8.5 exceeds and 7.5 is incomplete.
    if (std::abs(total - motorMax) < 0.01)
        return EnduranceSumStatus::Conforming;
    if (total > motorMax + 0.01)
        return EnduranceSumStatus::Exceeding;
    return EnduranceSumStatus::Incomplete;
}

bool enduranceSumExceeds(double regularity, double stops, double supplementary, double motorMax)
{
    // Must keep the same sum and margin as the Exceeding case of enduranceSumStatus, or a save
    // could be refused while the status box shows no excess.
    return regularity + stops + supplementary > motorMax + 0.01;
}

EnduranceStatusTexts enduranceStatusTexts(double regularity, double stops, double supplementary,
                                          double motorMax, const QString &conformingBadge)
{
    const double total = regularity + stops + supplementary;
    EnduranceStatusTexts out;
    out.status = enduranceSumStatus(regularity, stops, supplementary, motorMax);
    const QString t = oneDecimal(total);
    const QString m = oneDecimal(motorMax);
    switch (out.status) {
    case EnduranceSumStatus::Conforming:
        // The supplementary part appears only above 0: points 4, 4 and 0 against 8 end in "Arrêts
        // (4.0) = 8.0 / 8.0 pts".
        out.line = QStringLiteral("Somme motrice conforme : Régularité (") + oneDecimal(regularity) +
                   QStringLiteral(") + Arrêts (") + oneDecimal(stops) + u')' +
                   (supplementary > 0 ? QStringLiteral(" + Supp. (") + oneDecimal(supplementary) + u')'
                                      : QString()) +
                   QStringLiteral(" = ") + t + QStringLiteral(" / ") + m + QStringLiteral(" pts");
        out.badge = conformingBadge;
        break;
    case EnduranceSumStatus::Exceeding:
        out.line = QStringLiteral("Dépassement interdit : Somme ") + t + QStringLiteral(" / ") + m +
                   QStringLiteral(" pts (+") + oneDecimal(total - motorMax) + QStringLiteral(" pts)");
        out.badge = QStringLiteral("DÉPASSEMENT");
        break;
    case EnduranceSumStatus::Incomplete:
        out.line = QStringLiteral("Somme incomplète : ") + t + QStringLiteral(" / ") + m +
                   QStringLiteral(" pts (Doit égaler ") + m + QStringLiteral(" pts · Reste ") +
                   oneDecimal(motorMax - total) + QStringLiteral(" pts)");
        out.badge = QStringLiteral("INCOMPLET");
        break;
    }
    return out;
}

QString enduranceSplitLine(const QString &schoolLevel)
{
    const EnduranceSplit split = enduranceMotorSplitForLevel(schoolLevel);
    return QStringLiteral("Barème officiel ") + schoolLevel + QStringLiteral(" : Régularité = ") +
           shortDecimal(split.regularity) + QStringLiteral(" pts · Arrêts = ") + shortDecimal(split.stops) +
           QStringLiteral(" pts");
}

QString enduranceExcessMessage(double total, double motorMax, const QString &schoolLevel)
{
    return QStringLiteral("Impossible d'enregistrer : La somme (") + oneDecimal(total) +
           QStringLiteral(" pts) dépasse la note motrice officielle de ") + oneDecimal(motorMax) +
           QStringLiteral(" pts pour ") + schoolLevel + u'.';
}

QString shortDecimal(double value)
{
    // Twelve significant digits hide binary noise, so 0.1 + 0.2 reads "0.3". A text with an
    // exponent is left as it is, since adding ".0" after it would spoil the number.
    QString text = QString::number(value, 'g', 12);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString oneDecimal(double value)
{
    return platform::formatFixed(value, 1);
}

} // namespace zoz::endurance
