#pragma once

#include "domain/live_tests/WaveComposerRules.h"

#include <QSet>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::livetests {

// The content of the bottom sheet that composes a wave: the gender filter, the quick selections
// (when offered), the list of the students not exempted, untested first in number order, and the
// launch button. Made anew at each opening; launching reports the selection.
class WaveComposer : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString title;
        QString intro;                // a line under the title, when set
        bool quickSelections = false; // "Non-testés", "Garçons non-testés", …
        int maxRunners = 0;           // 0: no limit
        std::function<QString(int)> counterText;
        std::function<QString(int)> launchText;
    };

    WaveComposer(const Options &options, QList<data::StudentRecord> students, QSet<qint64> tested,
                 QSet<qint64> selection, QWidget *parent = nullptr);

    const QSet<qint64> &selection() const { return m_selection; }
    app::ChoiceGroup *filterGroup() const { return m_filter; }
    QPushButton *launchButton() const { return m_launch; }
    QLabel *counter() const { return m_counter; }
    QList<QCheckBox *> rows() const { return m_rows; }
    QPushButton *quickButton(const QString &label) const;

    void setFilter(GenderFilter filter);
    void applyQuickSelection(QuickSelection kind);
    // Ticks or unticks one student; false when the wave is full (a message says so).
    bool setTicked(qint64 studentId, bool on);

Q_SIGNALS:
    void launchRequested(const QSet<qint64> &selection);

private:
    void rebuildList();
    void refreshCounts();

    Options m_options;
    QList<data::StudentRecord> m_students;
    QSet<qint64> m_tested;
    QSet<qint64> m_selection;
    GenderFilter m_filterValue = GenderFilter::all;
    app::ChoiceGroup *m_filter;
    QLabel *m_counter;
    QVBoxLayout *m_list;
    QList<QCheckBox *> m_rows;
    QList<qint64> m_rowIds;
    QList<QPushButton *> m_quick;
    QPushButton *m_launch;
};

} // namespace zoz::livetests
