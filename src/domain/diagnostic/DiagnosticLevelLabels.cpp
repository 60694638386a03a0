#include "domain/diagnostic/DiagnosticLevelLabels.h"

namespace zoz::diagnostic {

namespace {

const QColor kRed{0xFF, 0x6B, 0x6B};
const QColor kOrange{0xFF, 0xA9, 0x4D};
const QColor kBlue{0x4D, 0xAB, 0xF7};
const QColor kGreen{0x51, 0xCF, 0x66};
const QColor kGrey{0x75, 0x75, 0x75};

} // namespace

QString profileLabel(const QString &profile)
{
    if (profile == u"weak")
        return QStringLiteral("Débutant");
    if (profile == u"medium")
        return QStringLiteral("Intermédiaire");
    if (profile == u"strong")
        return QStringLiteral("Avancé / Confirmé");
    return QStringLiteral("Non Évalué");
}

QColor levelLabelColor(const QString &label)
{
    static const QString prefix = QStringLiteral("Niveau ");
    if (label.startsWith(prefix)) {
        bool ok = false;
        const int n = label.mid(prefix.size()).trimmed().toInt(&ok);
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

int stopsLevel(qint64 stops)
{
    if (stops <= 0)
        return 4;
    return stops == 1 ? 2 : 1;
}

} // namespace zoz::diagnostic
