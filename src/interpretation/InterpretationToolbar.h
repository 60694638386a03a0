#pragma once

#include "domain/interpretation/InterpretationFilter.h"

#include <QColor>
#include <QStringList>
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

// The search, gender and sort bar over an interpretation table. It shows a filter and reports
// what the teacher asks; the notifier keeps the filter. One row from 750 wide, two lines from
// 380, three below.
class InterpretationToolbar : public QWidget
{
    Q_OBJECT
public:
    // What a screen's bar looks like and offers.
    struct Look
    {
        QString objectName;
        QString border;    // the bottom line's colour
        QColor searchIcon; // the magnifier's
        QString segmentInk;
        QString segmentBorder;
        QString accent; // the chosen segment's fill
        int searchWidth = 190;
        int segmentWidth = 44;
        bool stretchSegments = false;
        // The gender segments: "Tous", boys, girls; the short texts, when set, stand below one row.
        QStringList genderTexts;
        QStringList genderShortTexts;
        QStringList genderNames; // accessible
        QStringList sortLabels;
        QStringList sortKeys;
        QString ascendingTip;
        QString descendingTip;
        QString directionNamePrefix; // before the tip in lower case, else the tip alone
    };
    // The bilan's ("Niveau Bilan (TB)", ...) and the diagnostic's ("Niv. Individuel", ...).
    static const Look &bilanLook();
    static const Look &diagnosticLook();
    static const QStringList &genderKeys();

    explicit InterpretationToolbar(const Look &look, QWidget *parent = nullptr);

    void showFilter(const InterpretationFilter &filter);

    QLineEdit *searchField() const { return m_search; }
    app::ChoiceGroup *genderChoice() const { return m_gender; }
    QComboBox *sortList() const { return m_sort; }
    QToolButton *directionButton() const { return m_direction; }
    // The rows the controls take at the present width: 1, 2 or 3.
    int lineCount() const { return m_lines; }

Q_SIGNALS:
    void searchChanged(const QString &text);
    void genderChosen(const QString &key);
    void sortChosen(const QString &key);
    void directionToggled();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int lines);

    Look m_look;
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
