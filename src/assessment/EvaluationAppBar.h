#pragma once

#include <QObject>
#include <QString>

class QMenu;
class QToolButton;

namespace zoz::app {
class ScreenScaffold;
class TourTarget;
} // namespace zoz::app

namespace zoz::assessment {

// The app bar of an evaluation screen, added to its scaffold: "⏱ Course en direct" and the
// guide for a run, the interpretation, the export, "Enregistrer tout", and below 600 logical
// pixels the "⋮" menu that takes the wide bar's hidden entries. The screen says what shows;
// the bar says what was asked, from its buttons and its menu alike.
class EvaluationAppBar : public QObject
{
    Q_OBJECT
public:
    struct Texts
    {
        QString guideTip;
        QString interpretation;     // the button's text
        QString interpretationTip;  // its tooltip and accessible name
        QString interpretationMenu; // its entry in the "⋮" menu
    };
    struct Shown
    {
        bool endurance = false;
        bool compact = false;
        bool interpretation = true;
        bool exports = false;
        bool liveRaceEnabled = true;
        bool saveEnabled = true;
    };

    EvaluationAppBar(app::ScreenScaffold *screen, const Texts &texts);

    void render(const Shown &shown);

    QToolButton *liveRace() const { return m_liveRace; }
    QToolButton *guide() const { return m_guide; }
    QToolButton *interpretation() const { return m_interpretation; }
    QToolButton *exportButton() const { return m_export; }
    QToolButton *saveAll() const { return m_saveAll; }
    QToolButton *more() const { return m_more; }
    QMenu *moreMenu() const { return m_moreMenu; }
    app::TourTarget *liveRaceTarget() const { return m_liveRaceTarget; }
    app::TourTarget *interpretationTarget() const { return m_interpretationTarget; }

Q_SIGNALS:
    void liveRaceRequested();
    void guideRequested();
    void interpretationRequested();
    void exportRequested();
    void saveRequested();

private:
    Texts m_texts;
    QToolButton *m_liveRace = nullptr;
    QToolButton *m_guide = nullptr;
    QToolButton *m_interpretation = nullptr;
    QToolButton *m_export = nullptr;
    QToolButton *m_saveAll = nullptr;
    QToolButton *m_more = nullptr;
    QMenu *m_moreMenu = nullptr;
    app::TourTarget *m_liveRaceTarget = nullptr;
    app::TourTarget *m_interpretationTarget = nullptr;
};

} // namespace zoz::assessment
