/*
 * Builds three cards of the gym dashboard from the statistics held by the notifier. Each builder
 * reads the stats once, takes an empty card from cardFrame, adds its own heading row and then its
 * tiles or family rows. Nothing is written back and no card keeps a link to the numbers, so a card
 * shows the figures of the moment it was built and must be built again to show newer ones. The
 * frames are created as children of the screen and returned for the caller to place.
 */
#include "interpretation/GymDiagnosticDashboardScreen.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/Labels.h"
#include "interpretation/GymDashboardParts.h"
#include "interpretation/GymDiagnosticDashboardNotifier.h"
#include "platform/text/DecimalFormat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace zoz::interpretation {

// The dashboard's class figures: the levels, the families and the difficulties cards.

using namespace gymdash;

// Shows one tile per mastery level, with its head count and its share of the class, and a note
// below when some students have no rating.
QFrame *GymDiagnosticDashboardScreen::levelsCard()
{
    const GymDashboardStats &s = m_notifier->stats();
    const QString heading = QStringLiteral("Bilan Global des Niveaux Moteurs");
    QFrame *frame = cardFrame(heading, this);
    // The cast relies on cardFrame installing a QVBoxLayout; another layout type there would break
    // every card built this way.
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    layout->addLayout(headingRow(
        heading,
        badge(QStringLiteral("Effectif : ") + QString::number(s.studentCount) + QStringLiteral(" élèves"),
              kBlue, QColor(0xE3, 0xF2, 0xFD), frame),
        frame));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    // One row per level keeps the wording, figures, colour and icon of a level together, so the
    // loop below treats the three alike.
    const struct
    {
        QString heading, caption;
        int count;
        double rate;
        QColor color;
        app::AppIcon icon;
    } rows[] = {
        {QStringLiteral("Niveau 1 (N1)"), QStringLiteral("Non acquis / Faible"), s.countN1, s.rateN1, kN1,
         app::AppIcon::warning},
        {QStringLiteral("Niveau 2 (N2)"), QStringLiteral("En cours / Moyen"), s.countN2, s.rateN2, kN2,
         app::AppIcon::clock},
        {QStringLiteral("Niveau 3 (N3)"), QStringLiteral("Maîtrisé / Avancé"), s.countN3, s.rateN3, kN3,
         app::AppIcon::checkCircle},
    };
    for (const auto &r : rows) {
        // The rate is already a percentage and only gets its sign here: 12.5 gives 12.5 followed
        // by %.
        QFrame *t = tile(r.heading, QString::number(r.count), formatFixed(r.rate, 1) + u'%', r.color,
                         app::iconPixmap(r.icon, r.color, 16), frame);
        // The tile has a single caption slot, taken by the rate, so the wording of the level is
        // appended to the tile's own vertical layout.
        static_cast<QVBoxLayout *>(t->layout())
            ->addWidget(app::plainLabel(r.caption, QStringLiteral("color: #607D8B; font-size: 11px;"), t));
        tiles->addWidget(t, 1);
    }
    layout->addLayout(tiles);
    // An empty summary means there is nothing to report, and then no label is added, so no blank
    // line is left in the card.
    if (const QString unrated = notEvaluatedSummary(s); !unrated.isEmpty()) {
        QLabel *note = app::plainLabel(unrated, QStringLiteral("color: #607D8B; font-size: 11px;"), frame);
        note->setWordWrap(true);
        note->setAccessibleName(unrated);
        layout->addWidget(note);
    }
    return frame;
}

// Draws one row per family, in the order of the stats: a name, an optional priority badge, the
// three rates as text and the same rates as a bar.
QFrame *GymDiagnosticDashboardScreen::familiesCard()
{
    const GymDashboardStats &s = m_notifier->stats();
    const QString heading = QStringLiteral("Taux de Maîtrise par Famille Gymnique");
    QFrame *frame = cardFrame(heading, this);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    auto *legend = new QWidget(frame);
    auto *legendRow = new QHBoxLayout(legend);
    legendRow->setContentsMargins(0, 0, 0, 0);
    legendRow->setSpacing(8);
    // The legend takes the same three constants as the bars below, so both change together.
    for (const auto &[name, color] :
         {std::pair{QStringLiteral("N1"), kN1}, std::pair{QStringLiteral("N2"), kN2},
          std::pair{QStringLiteral("N3"), kN3}})
        legendRow->addWidget(app::plainLabel(
            QStringLiteral("● ") + name,
            QStringLiteral("color: %1; font-size: 11px; font-weight: 700;").arg(color.name()), legend));
    layout->addLayout(headingRow(heading, legend, frame));
    // The badge goes to the highest N1 share only when that share is above 0.
    std::optional<GymFamily> flagged;
    if (s.priorityFamily && s.familyStats.value(*s.priorityFamily).rateN1 > 0)
        flagged = s.priorityFamily;
    for (GymFamily family : s.families) {
        const GymFamilyStat f = s.familyStats.value(family);
        auto *rowBox = new QWidget(frame);
        rowBox->setAccessibleName(familyLabel(family));
        auto *v = new QVBoxLayout(rowBox);
        v->setContentsMargins(0, 2, 0, 2);
        v->setSpacing(4);
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(app::plainLabel(familyLabel(family),
                                        QStringLiteral("font-weight: 700; font-size: 12px; color: #37474F;"),
                                        rowBox));
        // An empty optional equals no family, so without a flagged family no row gets the badge.
        if (flagged == family) {
            QLabel *flag =
                badge(QStringLiteral("⚠ Famille prioritaire / déficitaire"), Qt::white, kN1, rowBox);
            flag->setObjectName(QStringLiteral("priorityBadge"));
            line->addWidget(flag);
        }
        line->addStretch(1);
        // The text rounds to whole percents, so three shares of 33.3 read 33, 33 and 33 and add up
        // to 99; the bar works from finer values.
        QLabel *rates = app::plainLabel(QStringLiteral("N1: ") + formatFixed(f.rateN1, 0) +
                                            QStringLiteral("% · N2: ") + formatFixed(f.rateN2, 0) +
                                            QStringLiteral("% · N3: ") + formatFixed(f.rateN3, 0) + u'%',
                                        QStringLiteral("color: #607D8B; font-size: 11px;"), rowBox);
        rates->setObjectName(QStringLiteral("rates"));
        rates->setWordWrap(false);
        line->addWidget(rates);
        v->addLayout(line);
        // SegmentBar wants integer weights, so rates are turned into tenths of a percent: 33.3
        // becomes 333 and 66.7 becomes 667. Shares of zero are left out, and a family with no
        // share above zero gets an empty list, which draws as a bare grey track.
        QList<std::pair<int, QColor>> segments;
        for (const auto &[r, color] :
             {std::pair{f.rateN1, kN1}, std::pair{f.rateN2, kN2}, std::pair{f.rateN3, kN3}})
            if (r > 0)
                segments.append({int(std::lround(r * 10)), color});
        v->addWidget(new SegmentBar(segments, rowBox));
        layout->addWidget(rowBox);
    }
    return frame;
}

// Shows one tile per difficulty class, with the number of elements observed and their share of all
// observed elements.
QFrame *GymDiagnosticDashboardScreen::difficultiesCard()
{
    const GymDashboardStats &s = m_notifier->stats();
    const QString heading = QStringLiteral("Diagnostic des Difficultés Exécutées");
    QFrame *frame = cardFrame(heading, this);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    layout->addLayout(headingRow(
        heading,
        app::plainLabel(QString::number(s.totalElements) + QStringLiteral(" éléments observés"),
                        QStringLiteral("color: #607D8B; font-style: italic; font-size: 12px;"), frame),
        frame));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(6);
    for (GymDifficulty d : s.difficultyClasses) {
        const int count = s.difficultyCount(d);
        // The test avoids a division by zero when nothing was observed, and 100.0 makes the
        // division a floating-point one: 3 elements out of 12 give 25.
        const double share = s.totalElements > 0 ? count * 100.0 / s.totalElements : 0.0;
        // The null pixmap makes tile leave out the icon.
        tiles->addWidget(tile(QStringLiteral("Difficulté ") + gymnastics::gymDifficultyLetter(d),
                              QString::number(count), formatFixed(share, 0) + u'%', difficultyColor(d),
                              QPixmap(), frame),
                         1);
    }
    layout->addLayout(tiles);
    return frame;
}

} // namespace zoz::interpretation
