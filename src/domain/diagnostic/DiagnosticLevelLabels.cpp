/*
 * Turns profile codes into French labels, and labels into display colours. levelLabelColor works
 * on the shown text, so the wording returned by profileLabel must stay in step with its
 * comparisons.
 */
#include "domain/diagnostic/DiagnosticLevelLabels.h"

namespace zoz::diagnostic {

namespace {

// Colours are written as 0xAARRGGBB, with full opacity.
constexpr quint32 kRed = 0xFFFF6B6B;
constexpr quint32 kOrange = 0xFFFFA94D;
constexpr quint32 kBlue = 0xFF4DABF7;
constexpr quint32 kGreen = 0xFF51CF66;
constexpr quint32 kGrey = 0xFF757575;

} // namespace

QString profileLabel(const QString &profile)
{
    if (profile == u"weak")
        return QStringLiteral("Débutant");
    if (profile == u"medium")
        return QStringLiteral("Intermédiaire");
    if (profile == u"strong")
        return QStringLiteral("Avancé / Confirmé");
    // Reached by "unassessed" and by any unknown code.
    return QStringLiteral("Non Évalué");
}

quint32 levelLabelColor(const QString &label)
{
    static const QString prefix = QStringLiteral("Niveau ");
    if (label.startsWith(prefix)) {
        bool ok = false;
        const int n = label.mid(prefix.size()).trimmed().toInt(&ok);
        // "Niveau 3" gives blue and "Niveau 7" grey; when no number follows the prefix, the label
        // goes on to the comparisons below and ends grey.
        if (ok) {
            switch (n) {
            case 1:
                return kRed;
            case 2:
                return kOrange;
            case 3:
                return kBlue;
            case 4:
                return kGreen;
            default:
                return kGrey;
            }
        }
    }
    if (label == u"Débutant")
        return kRed;
    if (label == u"Intermédiaire")
        return kOrange;
    if (label == u"Avancé / Confirmé")
        return kBlue;
    return kGrey;
}

} // namespace zoz::diagnostic
