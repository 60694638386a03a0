/*
 * Defines the columns of the bilan table and turns each student's progression into the small text
 * parts drawn in a cell. bilanColumns() picks a fixed endurance set or one built from the cycle's
 * criteria, and gives each column a kind. cellParts() switches on that kind and passes those it
 * does not handle to enduranceParts(). cellValue() builds its text from the same parts, so the
 * spoken and drawn contents agree. Parts follow the order of the column's sub-labels, usually TB
 * then TD, and both must change together.
 */
#include "interpretation/BilanTableModel.h"

#include "assessment/NameRowSource.h"
#include "domain/endurance/EnduranceLevels.h"
#include "domain/endurance/RunTimeFormat.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "domain/school/SchoolLevel.h"
#include "endurance/EnduranceCells.h"
#include "interpretation/BilanInterpretationNotifier.h"
#include "platform/text/DecimalFormat.h"

#include <QBrush>
#include <QColor>

namespace zoz::interpretation {

namespace {

constexpr quint32 kGrey = 0xFF9E9E9E;
constexpr quint32 kDarkGrey = 0xFF424242;
constexpr quint32 kLightGrey = 0xFFEEEEEE;
constexpr quint32 kFrameGrey = 0xFFBDBDBD;
constexpr quint32 kGreen = 0xFF2B8A3E;
constexpr quint32 kRed = 0xFFC92A2A;
constexpr quint32 kOrange = 0xFFE67700;
constexpr quint32 kPurple = 0xFF7048E8;

InterpretationCellPart tbBadge(int level)
{
    return levelBadge(levelText(level), level, 0x2E);
}

// Always grey, whatever the level, which sets TD apart from the level-coloured TB badge. A missing
// level and one below 1 both give a dash.
InterpretationCellPart tdBadge(std::optional<int> level)
{
    if (!level || *level < 1)
        return dashPart();
    return {levelText(*level), kDarkGrey, kLightGrey, kFrameGrey, true};
}

InterpretationCellPart meanPart(double mean, int level)
{
    // Written as a negated test so that NaN gives a dash too, as do zero and negative means.
    if (!(mean > 0))
        return dashPart();
    QString text = meanText(mean);
    // The level goes on a second line: a mean of 2.5 at level 3 reads 2.5 above N3. With level 0
    // the mean stands alone in grey.
    if (level > 0)
        text += u'\n' + levelText(level);
    return {text, level > 0 ? interpretationLevelColor(level) : kGrey, 0, 0, true};
}

// Tells "not measured" from "no change": the first gives "-", a measured delta of 0 gives "=". A
// delta of 2 gives "+2", while -1 needs no added sign because QString::number() writes it.
InterpretationCellPart progressionBadge(bool measured, int delta)
{
    if (!measured)
        return {QStringLiteral("-"), 0xFFFFFFFF, kGrey, 0, true};
    if (delta >= 1)
        return {QStringLiteral("+") + QString::number(delta), 0xFFFFFFFF, kGreen, 0, true};
    if (delta < 0)
        return {QString::number(delta), 0xFFFFFFFF, kRed, 0, true};
    return {QStringLiteral("="), 0xFFFFFFFF, kOrange, 0, true};
}

// The order must match kGlobalSub: TB, TD, Prog. A TB level below 1 reads "N0" here, not the dash
// that levelText() would give.
QList<InterpretationCellPart> globalParts(const StudentProgression &p)
{
    const int tb = p.globalLevel;
    const InterpretationCellPart tbPart =
        tb >= 1 ? InterpretationCellPart{levelText(tb), 0xFFFFFFFF, interpretationLevelColor(tb), 0, true}
                : InterpretationCellPart{QStringLiteral("N0"), 0xFFFFFFFF, kGrey, 0, true};
    return {tbPart, tdBadge(p.tdGlobalLevel), progressionBadge(p.isMeasured(), p.deltaLevels)};
}

// Sets the fields common to the column kinds. lap and criterionId are left for the caller, which
// must fill them for lap and levelPair columns.
BilanColumn makeColumn(BilanColumn::Kind kind, const QString &header, QStringList sub, int width = 84,
                       quint32 subFill = 0)
{
    BilanColumn c;
    c.kind = kind;
    c.header = header;
    c.subLabels = std::move(sub);
    c.width = width;
    c.subFill = subFill;
    return c;
}

const QStringList kTbTd{QStringLiteral("TB"), QStringLiteral("TD")};
const QStringList kGlobalSub{QStringLiteral("TB"), QStringLiteral("TD"), QStringLiteral("Prog.")};
const QString kGlobalHeader = QStringLiteral("Niveau Global & Progression");

} // namespace

QString levelText(int level)
{
    return level >= 1 ? QStringLiteral("N") + QString::number(level) : QStringLiteral("-");
}

QString meanText(double mean)
{
    return mean > 0 ? platform::formatFixed(mean, 1) : QStringLiteral("-");
}

// Column order is display order. The endurance branch returns early with its own set, so the
// criteria are not read for such a cycle.
QList<BilanColumn> bilanColumns(const BilanInterpretationNotifier &notifier)
{
    const BilanInterpretationState &s = notifier.state();
    QList<BilanColumn> out;
    if (notifier.isEndurance()) {
        // One set of lap columns serves the whole table, so a runner may have fewer laps than
        // there are columns; enduranceParts() marks the surplus.
        const int laps = endurance::enduranceLapColumnCount(s.enduranceConfig);
        using K = BilanColumn::Kind;
        out.append(makeColumn(K::runTime, QStringLiteral("Temps Course"), kTbTd));
        out.append(makeColumn(K::stops, QStringLiteral("Arrêts"), kTbTd));
        for (int j = 1; j <= laps; ++j) {
            BilanColumn c = makeColumn(K::lap, QStringLiteral("Tour %1\n(vitesse)").arg(j),
                                       {QStringLiteral("TB (Tps/Vit)")}, 75);
            // Counted from 1, as in the header; enduranceParts() subtracts 1 to index the stored
            // laps.
            c.lap = j;
            out.append(c);
        }
        out.append(makeColumn(K::speed, QStringLiteral("Vit. Moy."), kTbTd, 84, 0xFFF3F0FF));
        out.append(makeColumn(K::minMax, QStringLiteral("Min / Max"), {QStringLiteral("km/h (TB)")}, 75));
        out.append(makeColumn(K::paceProfile, QStringLiteral("Profil Allure"), kTbTd, 150));
        out.append(makeColumn(K::timeLevel, QStringLiteral("Niv. Produit"), kTbTd));
        out.append(makeColumn(K::regularityLevel, QStringLiteral("Niv. Régul."), kTbTd));
        out.append(makeColumn(K::stopsLevel, QStringLiteral("Niv. Arrêts"), kTbTd));
        out.append(makeColumn(K::enduranceGlobal, kGlobalHeader, kGlobalSub, 126));
        return out;
    }
    const bool gym = notifier.isGym();
    // Gym takes precedence: when both tests would hold, the gym headers are used.
    const bool athletics = !gym && notifier.isAthletics();
    // Collective criteria are held back so they can follow the individual mean. Criteria A
    // (individual), B (collective) and C (individual) give A, C, individual mean, B, collective
    // mean, global when the cycle is not athletics.
    QList<BilanColumn> collective;
    for (const data::AssessmentCriterion &c : s.criteria) {
        BilanColumn col = makeColumn(BilanColumn::Kind::levelPair, c.label, kTbTd);
        // Links the column to the per-criterion level maps read in cellParts(). The type test
        // ignores case, and a type other than "collective" counts as individual.
        col.criterionId = c.id;
        (c.type.toLower() == u"collective" ? collective : out).append(col);
    }
    out.append(makeColumn(BilanColumn::Kind::individualMean,
                          athletics ? QStringLiteral("Moy. Processus")
                          : gym     ? QStringLiteral("Moy. Difficultés")
                                    : QStringLiteral("Moy. Indiv"),
                          kTbTd, 84, 0xFFE7F5FF));
    // Athletics shows one performance column here and leaves the collective criteria out.
    if (athletics)
        out.append(makeColumn(BilanColumn::Kind::product, QStringLiteral("Performance"), kTbTd));
    else
        out.append(collective);
    out.append(makeColumn(BilanColumn::Kind::collectiveMean,
                          athletics ? QStringLiteral("Niv. Produit")
                          : gym     ? QStringLiteral("Moy. Composition")
                                    : QStringLiteral("Moy. Coll"),
                          kTbTd, 84, 0xFFFFF4E6));
    out.append(makeColumn(BilanColumn::Kind::global, kGlobalHeader, kGlobalSub, 126));
    return out;
}

// Hands the base class the column builder and the row getter instead of finished lists, so the
// columns and rows both derive from the notifier.
BilanTableModel::BilanTableModel(BilanInterpretationNotifier *notifier, QObject *parent)
    : BilanRowsModel(notifier, &bilanColumns, &BilanInterpretationNotifier::visibleStudents, parent)
{}

QString BilanTableModel::studentName(int row) const
{
    return assessment::numberedName(rows().at(row).student);
}

// Joins the parts into one line, each after its sub-label: levels 3 and 2 with a progression of 1
// read "TB N3 · TD N2 · Prog. +1".
QVariant BilanTableModel::cellValue(int row, int column) const
{
    const QList<InterpretationCellPart> parts = cellParts(row, column);
    const QStringList &labels = gridColumns().at(column).subLabels;
    QStringList spoken;
    for (int i = 0; i < parts.size(); ++i) {
        // Works on a copy because replace() edits in place and the parts are const. The line break
        // inside a mean becomes a space.
        const QString text = QString(parts[i].text).replace(u'\n', u' ');
        // Labels are added only when there is one for each part; otherwise the texts stand alone,
        // so a label cannot land on the wrong part or be read past the end.
        spoken.append(labels.size() == parts.size() ? labels[i] + u' ' + text : text);
    }
    return spoken.join(QStringLiteral(" · "));
}

QBrush BilanTableModel::cellBackground(int row, int column) const
{
    // fromRgba() keeps the low alpha of the tint; building a QColor straight from the number would
    // make it opaque.
    if (gridColumns().at(column).kind == BilanColumn::Kind::global)
        return QBrush(
            QColor::fromRgba(withAlpha(interpretationLevelColor(rows().at(row).globalLevel), 0x14)));
    // Rows count from 0, so the first is white and the second light grey.
    return QBrush(row % 2 == 1 ? QColor(0xF8, 0xF9, 0xFA) : QColor(Qt::white));
}

QVariant BilanTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The two custom roles are answered for valid horizontal sections. Other roles, vertical
    // headers and sections out of range go to the base class.
    if (orientation == Qt::Horizontal && section >= 0 && section < gridColumns().size()) {
        if (role == SubLabelsRole)
            return gridColumns().at(section).subLabels;
        if (role == SubFillRole)
            return gridColumns().at(section).subFill;
    }
    return BilanRowsModel::headerData(section, orientation, role);
}

QList<InterpretationCellPart> BilanTableModel::cellParts(int row, int column) const
{
    const BilanColumn &col = gridColumns().at(column);
    const StudentProgression &p = rows().at(row);
    using K = BilanColumn::Kind;
    switch (col.kind) {
    case K::levelPair:
        // A criterion absent from a student's map reads as level 0, which levelText() and
        // tdBadge() turn into a dash.
        return {tbBadge(p.levelByCriterion.value(col.criterionId, 0)),
                tdBadge(p.tdLevelByCriterion.value(col.criterionId, 0))};
    case K::individualMean:
        return {meanPart(p.individualMean, p.individualLevel),
                meanPart(p.tdIndividualMean, p.tdIndividualLevel)};
    case K::collectiveMean:
        return {meanPart(p.collectiveMean, p.collectiveLevel),
                meanPart(p.tdCollectiveMean, p.tdCollectiveLevel)};
    case K::product: {
        const InterpretationCellPart perf =
            p.performance && *p.performance > 0
                ? InterpretationCellPart{platform::formatFixed(*p.performance, 1), kDarkGrey, 0, 0, true}
                : dashPart();
        const InterpretationCellPart level =
            p.performanceLevel >= 1
                ? InterpretationCellPart{levelText(p.performanceLevel),
                                         interpretationLevelColor(p.performanceLevel), 0, 0, true}
                : dashPart();
        return {perf, level};
    }
    case K::global:
        return globalParts(p);
    // The endurance kinds arrive here. A new kind with no case in either switch ends as a single
    // dash.
    default:
        return enduranceParts(row, col);
    }
}

QList<InterpretationCellPart> BilanTableModel::enduranceParts(int row, const BilanColumn &col) const
{
    // Every figure is the loader's reading of the stored runs (StudentProgression::run, tdRun).
    const BilanInterpretationState &s = m_notifier->state();
    const StudentProgression &p = rows().at(row);
    // A student without a recorded gender is treated as "M", which matters for the lap count
    // below.
    const QString gender = p.student.gender.value_or(QStringLiteral("M"));
    // Stands in for a missing run, so the helpers below can take a reference without a null check.
    // It must outlive tb and td, which may refer to it.
    const endurance::StoredRunLevels none;
    const endurance::StoredRunLevels &tb = p.run ? *p.run : none;
    const endurance::StoredRunLevels &td = p.tdRun ? *p.tdRun : none;
    const auto levelPart = [](int level) {
        return InterpretationCellPart{levelText(level), level >= 1 ? interpretationLevelColor(level) : kGrey,
                                      0, 0, true};
    };
    const auto timePart = [](const endurance::StoredRunLevels &r) {
        return r.timeSec ? InterpretationCellPart{endurance::formatRunTime(r.timeSec), kDarkGrey, 0, 0, true}
                         : dashPart();
    };
    const auto speedPart = [](const endurance::StoredRunLevels &r) {
        return r.analysis && r.analysis->meanSpeedKmh > 0
                   ? InterpretationCellPart{platform::formatFixed(r.analysis->meanSpeedKmh, 1), kPurple, 0, 0,
                                            true}
                   : dashPart();
    };
    // One colour serves the whole badge; the 0x26 alpha makes a faint version of it for the fill.
    const auto profilePart = [](const endurance::StoredRunLevels &r) {
        if (!r.analysis)
            return dashPart();
        const quint32 c = endurance::paceProfileColor(r.analysis->profileKey).rgba();
        return InterpretationCellPart{endurance::paceProfileLabel(r.analysis->profileKey), c,
                                      withAlpha(c, 0x26), c, true};
    };
    using K = BilanColumn::Kind;
    switch (col.kind) {
    case K::runTime:
        return {timePart(tb), timePart(td)};
    case K::stops: {
        // A recorded zero shows "0a", while an unrecorded count shows a dash. One stop or more is
        // red for both runs; zero is green for TB and grey for TD through the calm argument.
        const auto stops = [](const endurance::StoredRunLevels &r, quint32 calm) {
            if (!r.stops)
                return dashPart();
            const qint64 n = *r.stops;
            return InterpretationCellPart{QString::number(n) + u'a', n >= 1 ? kRed : calm, 0, 0, true};
        };
        return {stops(tb, kGreen), stops(td, kGrey)};
    }
    case K::lap: {
        // Without a stored configuration the defaults for the cycle are used, with 1 as the id
        // when there is no cycle either.
        const endurance::CourseDureeConfig config =
            s.enduranceConfig ? *s.enduranceConfig
                              : endurance::CourseDureeConfig::defaultsForCycle(s.cycle ? s.cycle->id : 1);
        const int ownLaps = int(data::isGirl(gender) ? config.lapsGirls : config.lapsBoys);
        // Laps past the runner's own count get a long dash, distinct from the dash for a missing
        // time. With 4 laps for girls, a girl's cell in column 5 shows "—".
        if (col.lap > ownLaps)
            return {{QStringLiteral("—"), kGrey}};
        // Must precede the at() below, which needs the lap to exist in the list.
        if (!tb.analysis || tb.analysis->lapTimes.size() < col.lap)
            return {dashPart()};
        const double lapTime = tb.analysis->lapTimes.at(col.lap - 1);
        QString text = QStringLiteral("--:--");
        if (lapTime > 0) {
            // The fraction is dropped, not rounded: 83.7 s gives 83, shown as 01:23. Minutes do
            // not roll over into hours, so 3600 s reads 60:00. A time of zero keeps "--:--".
            const int whole = int(lapTime);
            text = QStringLiteral("%1:%2")
                       .arg(whole / 60, 2, 10, QLatin1Char('0'))
                       .arg(whole % 60, 2, 10, QLatin1Char('0'));
        }
        // Checked apart from the times because the speed list may be shorter; the cell then shows
        // the time alone.
        if (tb.analysis->lapSpeedsKmh.size() >= col.lap)
            text += u'\n' + platform::formatFixed(tb.analysis->lapSpeedsKmh.at(col.lap - 1), 1) + u'k';
        return {{text, kDarkGrey, 0, 0, false}};
    }
    case K::speed:
        return {speedPart(tb), speedPart(td)};
    case K::minMax:
        // The minimum decides for both: if it is not above zero, the maximum is not shown either.
        if (tb.analysis && tb.analysis->minSpeedKmh > 0)
            return {{platform::formatFixed(tb.analysis->minSpeedKmh, 1) + u'-' +
                         platform::formatFixed(tb.analysis->maxSpeedKmh, 1),
                     kPurple, 0, 0, true}};
        return {dashPart()};
    case K::paceProfile:
        return {profilePart(tb), profilePart(td)};
    case K::timeLevel:
        return {levelPart(tb.timeLevel), levelPart(td.timeLevel)};
    case K::regularityLevel:
        return {levelPart(tb.profileLevel), levelPart(td.profileLevel)};
    case K::stopsLevel:
        return {levelPart(tb.stopsLevel), levelPart(td.stopsLevel)};
    case K::enduranceGlobal:
        return globalParts(p);
    default:
        return {dashPart()};
    }
}

} // namespace zoz::interpretation
