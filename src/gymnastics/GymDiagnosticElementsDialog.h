#pragma once

#include "gymnastics/GymDiagnosticElementsNotifier.h"

#include <QDialog>
#include <QHash>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::gymnastics {

// One student's floor-gymnastics diagnostic sheet: the catalogue narrowed by search, family and
// class, and three level buttons per element (tapping the current level clears it). Every change
// goes at once to the opener's action; closing adds nothing.
class GymDiagnosticElementsDialog : public QDialog
{
    Q_OBJECT
public:
    GymDiagnosticElementsDialog(data::StudentRecord student, GymRatings ratings, GymElementChange onChange,
                                QWidget *parent = nullptr);

    GymDiagnosticElementsNotifier *notifier() const { return m_notifier; }
    QLineEdit *searchField() const { return m_search; }
    app::ChoiceGroup *familyChips() const { return m_familyChips; }
    app::ChoiceGroup *difficultyChips() const { return m_difficultyChips; }
    // The three level buttons of an element (N1, N2, N3), and its card.
    app::ChoiceGroup *levelButtons(const QString &elementId) const;
    QFrame *card(const QString &elementId) const;
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *countLine() const { return m_massar; }
    QLabel *totalLine() const { return m_total; }
    QLabel *errorLine() const { return m_error; }
    QToolButton *closeButton() const { return m_close; }
    QPushButton *finishButton() const { return m_finish; }

private:
    struct Card
    {
        QFrame *frame = nullptr;
        app::ChoiceGroup *levels = nullptr;
        std::optional<MasteryLevel> shown;
        bool drawn = false;
    };

    QWidget *buildHeader();
    QWidget *buildChips(const QStringList &values, const QStringList &labels, app::ChoiceGroup *group,
                        const char *objectName);
    QFrame *buildCard(const GymElement &element, Card &card);
    void redraw();
    void drawCard(const GymElement &element, Card &card);

    GymDiagnosticElementsNotifier *m_notifier;
    QLabel *m_badge;
    QLabel *m_name;
    QLabel *m_massar;
    QToolButton *m_close;
    QLineEdit *m_search;
    app::ChoiceGroup *m_familyChips;
    app::ChoiceGroup *m_difficultyChips;
    QLabel *m_empty;
    QLabel *m_total;
    QLabel *m_error;
    QPushButton *m_finish;
    QHash<QString, Card> m_cards;
};

} // namespace zoz::gymnastics
