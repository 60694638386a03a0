#pragma once

#include "domain/physical_tests/PhysicalProfile.h"

#include <QFrame>

class QLabel;

namespace zoz::app {
class BottomSheet;
}

namespace zoz::physicaltests {

class ScoreHistogram;

// How a class's composite scores spread over 1.0 to 4.0: twelve slices of 0.25, the quartiles
// and the band legend. A tap on a bar lists that slice's students in a bottom sheet. Everything
// is rebuilt from the profiles at every setProfiles.
class CompositeScoreDistributionChart : public QFrame
{
    Q_OBJECT
public:
    explicit CompositeScoreDistributionChart(const QList<PhysicalProfile> &profiles = {},
                                             QWidget *parent = nullptr);

    void setProfiles(const QList<PhysicalProfile> &profiles);
    ScoreHistogram *histogram() const { return m_histogram; }
    QStringList quartileTexts() const;
    // The sheet of one slice, over this chart's window.
    app::BottomSheet *openSlice(int slice);

    // "Genre : F · VMA : 12.5 km/h · IMC : - " of one sheet row.
    static QString sliceRowDetails(const PhysicalProfile &profile);

private:
    void rebuild();

    QList<PhysicalProfile> m_profiles;
    ScoreHistogram *m_histogram = nullptr;
    QList<QLabel *> m_quartiles;
};

} // namespace zoz::physicaltests
