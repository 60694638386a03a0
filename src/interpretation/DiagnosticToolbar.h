#pragma once

#include "domain/interpretation/DiagnosticReadingRules.h"

#include <QWidget>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::interpretation {

// The search, gender and sort bar over the diagnostic table. It shows a filter and reports what
// the teacher asks; the notifier keeps the filter. One line from 750 wide, else two (the search
// above the gender selector below 380).
class DiagnosticToolbar : public QWidget
{
    Q_OBJECT
public:
    explicit DiagnosticToolbar(QWidget *parent = nullptr);

    void showFilter(const DiagnosticTableFilter &filter);

    QLineEdit *searchField() const { return m_search; }
    app::ChoiceGroup *genderChoice() const { return m_gender; }
    QComboBox *sortList() const { return m_sort; }
    QToolButton *directionButton() const { return m_direction; }
    int lineCount() const { return m_lines; }

    static const QStringList &sortKeys();
    static const QStringList &genderKeys();

Q_SIGNALS:
    void searchChanged(const QString &text);
    void genderChosen(const QString &key);
    void sortChosen(const QString &key);
    void directionToggled();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int lines);

    QLineEdit *m_search;
    app::ChoiceGroup *m_gender;
    QList<QPushButton *> m_segmentButtons;
    QWidget *m_segments;
    QLabel *m_sortLabel;
    QComboBox *m_sort;
    QToolButton *m_direction;
    QGridLayout *m_grid;
    int m_lines = 0;
};

} // namespace zoz::interpretation
