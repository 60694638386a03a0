#pragma once

#include "domain/association/StudentFilters.h"

#include <QList>
#include <QMap>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace zoz::association {

class ChipChoice;

// The students tab's filters above both tabs: search, class, team status and gender lists, the
// export button, then the age-category chips. Counts in the lists are over every loaded student.
class AssFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit AssFilterBar(QWidget *parent = nullptr);

    const AssFilters &filters() const { return m_filters; }
    // Relabels the lists after a load; the choices stay.
    void setCounts(const QList<data::StudentRecord> &students, const QMap<qint64, QString> &classNames,
                   int studentsInTeams);

    QLineEdit *searchField() const { return m_search; }
    QComboBox *classList() const { return m_class; }
    QComboBox *teamList() const { return m_team; }
    QComboBox *genderList() const { return m_gender; }
    QToolButton *exportButton() const { return m_export; }
    ChipChoice *categories() const { return m_categories; }

Q_SIGNALS:
    void filtersChanged();
    void exportRequested();

private:
    void setFilters(const AssFilters &filters);

    AssFilters m_filters;
    QLineEdit *m_search = nullptr;
    QComboBox *m_class = nullptr;
    QComboBox *m_team = nullptr;
    QComboBox *m_gender = nullptr;
    QToolButton *m_export = nullptr;
    ChipChoice *m_categories = nullptr;
};

} // namespace zoz::association
