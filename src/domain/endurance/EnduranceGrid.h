#pragma once

#include "domain/endurance/CourseDureeConfig.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace zoz::endurance {

// One pace profile as the grid and the regularity dialog describe it; colours as #RRGGBB.
struct PaceProfileLegendEntry
{
    QString key;
    QString title;
    QString rule;
    QString badge;
    QString color;
    QString background;
};
const QList<PaceProfileLegendEntry> &paceProfileLegend();

// One row of the stops legend (0, 1, 2, then 3 and more stops).
struct StopsLegendEntry
{
    int stops = 0;
    QString label;
    QString description;
    QString level;
    QString levelColor;
};
const QList<StopsLegendEntry> &stopsLegend();

enum class GridTone { Green, Orange, Red };

// What the endurance evaluation grid shows for a cycle and level, before any widget.
struct EnduranceGridModel
{
    QString weightingTitle; // "Pondération Motrice Course en Durée (1AC) :"
    QString weightingLine;
    QString weightingBadge; // "G / M pts"
    GridTone weightingTone = GridTone::Green;

    bool profiles = false;
    QString regularityTitle;
    QString methodBadge;
    QString maxBadge;
    struct ProfileCard
    {
        PaceProfileLegendEntry entry;
        QString points; // "3.00 pts"
    };
    QList<ProfileCard> profileCards;
    struct BandTable
    {
        QString title;                       // "Garçons (1000m) · 5 tours"
        QList<QPair<QString, QString>> rows; // "<= 8.0s" / "4.00 pts"
    };
    BandTable boys;
    BandTable girls;

    QString stopsChip;
    QString stopsRule;
    struct StopsRow
    {
        StopsLegendEntry entry;
        QString note; // "1.0 pts"
        GridTone tone = GridTone::Green;
    };
    QList<StopsRow> stopsRows;

    // The supplementary criteria table, or the note that replaces it when there is none.
    bool hasSupplementary = false;
    QString supplementaryTitle;
    double supplementaryAvailable = 0;
    double supplementaryUsed = 0;
    QString supplementaryNote;
};

// individual: the criteria of type "individual" at the level; motorMax: M as the grid dialog
// computes it.
EnduranceGridModel enduranceGridModel(const CourseDureeConfig &config, const QList<QVariantMap> &individual,
                                      const QString &schoolLevel, double motorMax);

// A band's gap as the grid prints it: "<= 8.0s", or "> dernier seuil" from 900 s.
QString bandGapText(double maxDiffSec);
// The points a profile card shows: the stored points of the key ("acceleration" standing in
// for "negative_split"), else the default of R for that key, else 0.
double profileCardPoints(const CourseDureeConfig &config, const QString &key);

} // namespace zoz::endurance
