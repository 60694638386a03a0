#pragma once

#include "domain/physical_tests/PhysicalProfile.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QFrame;
class QVBoxLayout;

namespace zoz::livetests {

class PhysicalGroupsNotifier;

// "Visualisation & Radar": the class's figures drawn from the notifier's state at each change;
// only the comparison class is read on its own.
class PhysicalGroupsAnalysisTab : public QWidget
{
    Q_OBJECT
public:
    explicit PhysicalGroupsAnalysisTab(PhysicalGroupsNotifier *notifier, QWidget *parent = nullptr);

    QComboBox *studentBox() const { return m_studentBox; }
    QComboBox *comparisonBox() const { return m_comparisonBox; }
    // One BMI band row: label, bar and "n él. (p%)".
    static QWidget *buildBmiBandRow(const QString &label, int count, int total, const QColor &colour);
    // The side-by-side table of the class and the comparison class.
    static QWidget *buildIndicatorsTable(const QString &className, const QString &comparisonName,
                                         const QList<physicaltests::PhysicalProfile> &profiles,
                                         const QList<physicaltests::PhysicalProfile> &comparison);

private:
    void rebuild();
    QFrame *radarCard(QWidget *parent);
    QWidget *vmaCards(QWidget *parent);
    QFrame *bmiCard(QWidget *parent);
    QFrame *qualitiesCard(QWidget *parent);
    QFrame *comparisonCard(QWidget *parent);

    PhysicalGroupsNotifier *m_notifier;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_content;
    QComboBox *m_studentBox = nullptr;
    QComboBox *m_comparisonBox = nullptr;
};

} // namespace zoz::livetests
