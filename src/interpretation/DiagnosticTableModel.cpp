/*
 * Turns the visible diagnostic interpretations into table cells made of badges, figures and
 * dashes. diagnosticColumns picks the column list from the notifier's kind of sport, and the base
 * rows model receives that function together with the notifier method that yields the rows.
 * cellParts decides what a cell holds: it answers the level columns itself and hands the remaining
 * kinds to enduranceParts, while cellValue flattens the same parts into plain text. Row and column
 * numbers go straight to at(), so callers must pass positions inside rows() and gridColumns().
 */
#include "interpretation/DiagnosticTableModel.h"

#include "domain/endurance/EnduranceLevels.h"
#include "domain/endurance/RunTimeFormat.h"
#include "domain/interpretation/BilanTableRules.h"
#include "domain/interpretation/DiagnosticReadingRules.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "domain/school/SchoolLevel.h"
#include "endurance/EnduranceCells.h"
#include "interpretation/DiagnosticInterpretationNotifier.h"
#include "platform/text/DecimalFormat.h"

#include <QBrush>
#include <QColor>

namespace zoz::interpretation {

namespace {

constexpr quint32 kGrey = 0xFF9E9E9E;
constexpr quint32 kDark = 0xFF343A40;
constexpr quint32 kViolet = 0xFF6B21A8;
constexpr quint32 kGreen = 0xFF158A3D;
constexpr quint32 kRed = 0xFFD6291B;

InterpretationCellPart levelChip(int level)
{
    return levelBadge(levelLabel(level), level, 0x26);
}

// The colour follows the integer level, not the mean: a mean of 2.64 with level 3 puts the mean to
// one decimal above "N3", both in the colour of level 3.
InterpretationCellPart meanCell(int level, double mean)
{
    const quint32 c = interpretationLevelColor(level);
    return {platform::formatFixed(mean, 1) + QStringLiteral("\nN") + QString::number(level), c, 0, 0, true};
}

// Two parts, in this order: the level in white on its own colour, then the profile letter in dark
// ink on the letter's colour.
QList<InterpretationCellPart> globalCell(int level, const QString &letter)
{
    return {
        {QStringLiteral("N") + QString::number(level), 0xFFFFFFFF, interpretationLevelColor(level), 0, true},
        {letter, 0xFF212529, profileLetterColor(letter), 0, true}};
}

} // namespace

// The order of the appends is the order of the columns. The list is rebuilt from the notifier's
// state on each call, and nothing is kept between calls.
QList<DiagnosticColumn> diagnosticColumns(const DiagnosticInterpretationNotifier &notifier)
{
    using K = DiagnosticColumn::Kind;
    using H = DiagnosticColumn::HeaderKind;
    const DiagnosticInterpretationState &s = notifier.state();
    QList<DiagnosticColumn> out;
    // Appends the criteria of one side in their stored order, each with its id, by which cellParts
    // finds the student's level. The criteria case calls it once per side so that each group
    // stands just before its own mean.
    const auto criteriaOf = [&](bool collective) {
        for (const diagnostic::DiagnosticCriterion &c : s.criteria) {
            if (c.isCollective() == collective)
                out.append({K::criterion, c.label, 110, H::plain, c.id, 0});
        }
    };
    const DiagnosticColumn global{K::global, QStringLiteral("NIVEAU\nGLOBAL"), 110, H::global};
    switch (notifier.sportKind()) {
    case DiagnosticSportKind::endurance: {
        out.append({K::runTime, QStringLiteral("Temps Course"), 110, H::mean});
        out.append({K::stops, QStringLiteral("Arrêts"), 85, H::plain});
        // Laps are numbered from 1 in the column and its header; enduranceParts subtracts 1 to
        // index the stored times. A count of 0 adds no lap column.
        const int laps = endurance::enduranceLapColumnCount(s.enduranceConfig);
        for (int n = 1; n <= laps; ++n)
            out.append({K::lap, QStringLiteral("Tour %1\n(vitesse)").arg(n), 75, H::plain, 0, n});
        out.append({K::meanSpeed, QStringLiteral("Vit. Moy.\n(km/h)"), 85, H::mean});
        out.append({K::speedRange, QStringLiteral("Min / Max\n(km/h)"), 85, H::plain});
        out.append({K::paceProfile, QStringLiteral("Profil Allure"), 135, H::mean});
        out.append({K::timeLevel, QStringLiteral("Niv.\nProduit"), 75, H::plain});
        out.append({K::profileLevel, QStringLiteral("Niv.\nRégul."), 75, H::plain});
        out.append({K::stopsLevel, QStringLiteral("Niv.\nArrêts"), 75, H::plain});
        // Shows the same globalCell as the global kind but stays a kind of its own: cellBackground
        // tints only K::global, so this column keeps the striped row ground.
        out.append({K::enduranceGlobal, global.header, 110, H::global});
        break;
    }
    case DiagnosticSportKind::gym:
        out.append({K::individualMean, QStringLiteral("Niveau difficultés"), 140, H::mean});
        out.append({K::collectiveMean, QStringLiteral("Niveau composition"), 140, H::mean});
        out.append({K::global, QStringLiteral("Niveau Global"), 110, H::global});
        break;
    // Only the criteria that are not collective get a column here; the performance and its level
    // stand where other sports have the collective side.
    case DiagnosticSportKind::athletics:
        criteriaOf(false);
        out.append({K::individualMean, QStringLiteral("Moy. Processus"), 90, H::mean});
        out.append({K::performance, QStringLiteral("Perf. Athlé"), 110, H::plain});
        out.append({K::productLevel, QStringLiteral("Niv. Produit"), 90, H::mean});
        out.append({K::global, QStringLiteral("Niveau Global"), 110, H::global});
        break;
    case DiagnosticSportKind::criteria:
        criteriaOf(false);
        out.append({K::individualMean, QStringLiteral("Moy. Indiv"), 90, H::mean});
        criteriaOf(true);
        out.append({K::collectiveMean, QStringLiteral("Moy. Coll"), 90, H::mean});
        out.append({K::global, QStringLiteral("Niveau Global"), 110, H::global});
        break;
    }
    return out;
}

DiagnosticTableModel::DiagnosticTableModel(DiagnosticInterpretationNotifier *notifier, QObject *parent)
    : DiagnosticRowsModel(notifier, &diagnosticColumns,
                          &DiagnosticInterpretationNotifier::visibleInterpretations, parent)
{}

QString DiagnosticTableModel::studentName(int row) const
{
    return rows().at(row).student.name;
}

QVariant DiagnosticTableModel::cellValue(int row, int column) const
{
    QStringList texts;
    // Line breaks inside a part become spaces, and parts are joined by a space: level 3 with
    // letter B reads "N3 B". The text is copied first because replace changes the string in place
    // and the part is const.
    for (const InterpretationCellPart &p : cellParts(row, column))
        texts.append(QString(p.text).replace(u'\n', u' '));
    return texts.join(u' ');
}

QBrush DiagnosticTableModel::cellBackground(int row, int column) const
{
    using K = DiagnosticColumn::Kind;
    const K kind = gridColumns().at(column).kind;
    // Column kinds are tested before the row stripe, so these columns never alternate. Alpha 0x14
    // is 20 of 255, about 8 % of the level's colour.
    if (kind == K::global)
        return QBrush(
            QColor::fromRgba(withAlpha(interpretationLevelColor(rows().at(row).globalLevel), 0x14)));
    if (kind == K::individualMean || kind == K::collectiveMean)
        return QBrush(QColor(0xF8, 0xF9, 0xFB));
    if (kind == K::meanSpeed)
        return QBrush(QColor(0xF3, 0xE8, 0xFF));
    // Rows count from 0, so the first row is white and the second grey.
    return QBrush(row % 2 == 1 ? QColor(0xF8, 0xF9, 0xFA) : QColor(Qt::white));
}

QVariant DiagnosticTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range is checked here because at() does not accept a bad section. Any other role,
    // orientation or section goes on to the base class.
    if (orientation == Qt::Horizontal && role == HeaderKindRole && section >= 0 &&
        section < gridColumns().size())
        return int(gridColumns().at(section).headerKind);
    return DiagnosticRowsModel::headerData(section, orientation, role);
}

QList<InterpretationCellPart> DiagnosticTableModel::cellParts(int row, int column) const
{
    const DiagnosticColumn &col = gridColumns().at(column);
    const StudentInterpretation &r = rows().at(row);
    using K = DiagnosticColumn::Kind;
    switch (col.kind) {
    case K::criterion:
        // A criterion with no stored level reads as level 0 and still gets a chip.
        return {levelChip(r.levelByCriterion.value(col.criterionId, 0))};
    case K::individualMean:
        return {meanCell(r.individualLevel, r.individualMean)};
    case K::collectiveMean:
        return {meanCell(r.collectiveLevel, r.collectiveMean)};
    case K::performance:
        // A missing performance and one of zero or less both give the dash.
        return {r.performance && *r.performance > 0
                    ? InterpretationCellPart{platform::formatFixed(*r.performance, 2), kDark, 0, 0, true}
                    : dashPart()};
    case K::productLevel:
        return {levelChip(r.performanceLevel)};
    case K::global:
        return globalCell(r.globalLevel, r.profileLetter);
    default:
        return enduranceParts(row, col);
    }
}

// Answers the columns that depend on the stored run. A student without a run is read through an
// empty StoredRunLevels, so the cases need not test r.run; each one decides what an absent value
// shows.
QList<InterpretationCellPart> DiagnosticTableModel::enduranceParts(int row, const DiagnosticColumn &col) const
{
    // Every figure is the loader's reading of the stored run (StudentInterpretation::run).
    const DiagnosticInterpretationState &s = m_notifier->state();
    const StudentInterpretation &r = rows().at(row);
    // A student without a stored gender is read as "M" and so takes the boys' lap count below.
    const QString gender = r.student.gender.value_or(QStringLiteral("M"));
    // A named local, because levels and analysis are references that must stay valid to the end of
    // the method.
    const endurance::StoredRunLevels none;
    const endurance::StoredRunLevels &levels = r.run ? *r.run : none;
    const std::optional<endurance::EnduranceRunAnalysis> &analysis = levels.analysis;
    using K = DiagnosticColumn::Kind;
    switch (col.kind) {
    case K::runTime:
        return {levels.timeSec
                    ? InterpretationCellPart{endurance::formatRunTime(levels.timeSec), kDark, 0, 0, true}
                    : dashPart()};
    case K::stops: {
        // No stored count gives the dash, while a stored 0 gives a green "0 arr.": unknown and
        // none stay distinct.
        if (!levels.stops)
            return {dashPart()};
        const qint64 n = *levels.stops;
        const quint32 c = n < 1 ? kGreen : kRed;
        return {{QString::number(n) + QStringLiteral(" arr."), c, withAlpha(c, 0x1F), 0, true}};
    }
    case K::lap: {
        // Without a configuration the counts are 5 laps for boys and 3 for girls. With those, lap
        // 4 gives j = 3: a girl gets the grey dash, since 3 >= 3, and a boy goes on to his stored
        // times.
        const int laps = s.enduranceConfig ? int(s.enduranceConfig->lapsBoys) : 5;
        const int own =
            data::isGirl(gender) ? (s.enduranceConfig ? int(s.enduranceConfig->lapsGirls) : 3) : laps;
        const int j = col.lap - 1;
        if (j >= own)
            return {{QStringLiteral("—"), kGrey}};
        // The lap is expected of this student but has no stored time, for instance when the run
        // holds fewer laps.
        if (!analysis || j >= analysis->lapTimes.size())
            return {dashPart()};
        QString text = endurance::formatRunTime(analysis->lapTimes.at(j), false);
        // Speeds are a list of their own and are checked separately; a lap with a time but no
        // speed shows the time alone.
        if (j < analysis->lapSpeedsKmh.size())
            text += u'\n' + platform::formatFixed(analysis->lapSpeedsKmh.at(j), 1) + u'k';
        return {{text, kDark, 0, 0, false}};
    }
    case K::meanSpeed:
        if (analysis && analysis->meanSpeedKmh > 0)
            return {{platform::formatFixed(analysis->meanSpeedKmh, 1) + QStringLiteral(" km/h"), kViolet, 0,
                     0, true}};
        return {dashPart()};
    case K::speedRange:
        // The minimum alone decides: at zero or below the whole range becomes a dash.
        if (analysis && analysis->minSpeedKmh > 0)
            return {{platform::formatFixed(analysis->minSpeedKmh, 1) + QStringLiteral(" - ") +
                         platform::formatFixed(analysis->maxSpeedKmh, 1),
                     kDark, 0, 0, false}};
        return {dashPart()};
    case K::paceProfile: {
        if (!analysis)
            return {dashPart()};
        // One colour gives three shades: opaque, then alpha 0x1F (31 of 255, about 12 %), then
        // 0x4D (77 of 255, about 30 %).
        const quint32 c = endurance::paceProfileColor(analysis->profileKey).rgba();
        return {{endurance::paceProfileLabel(analysis->profileKey), c, withAlpha(c, 0x1F), withAlpha(c, 0x4D),
                 true}};
    }
    case K::timeLevel:
        return {levelChip(levels.timeLevel)};
    case K::profileLevel:
        return {levelChip(levels.profileLevel)};
    case K::stopsLevel:
        return {levelChip(levels.stopsLevel)};
    case K::enduranceGlobal:
        return globalCell(r.globalLevel, r.profileLetter);
    // Reached only by kinds that cellParts answers itself; it keeps the method returning a cell
    // for any kind.
    default:
        return {dashPart()};
    }
}

} // namespace zoz::interpretation
