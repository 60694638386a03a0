#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class QToolButton;

namespace zoz::app {

struct GuidedTourStepTexts
{
    QString title;
    QString subtitle;
    QString detail = {};    // shown in a yellow box after "💡"; empty: no box
    QString nextLabel = {}; // the main button exists only with a label and an action
    QString nextKey = {};
};

// The "COACH ZOZIDORE" banner a screen shows while the guided tour stands at its step. Both quit
// controls ("Quitter le guide" and the close icon) hide it at once, then run onQuit.
class GuidedTourStepBanner : public QWidget
{
    Q_OBJECT
public:
    GuidedTourStepBanner(const GuidedTourStepTexts &texts, std::function<void()> onNext,
                         std::function<void()> onQuit, QWidget *parent = nullptr);

    bool isHiddenByTeacher() const { return m_hidden; }
    // Floats the banner at the bottom of over, centred, at most maxWidth wide, above its content.
    void floatAtBottom(QWidget *over, int maxWidth);
    // A row holding the banner centred, at most maxWidth wide, for a screen to reserve its room
    // under its list; the row goes with the banner when the teacher hides it.
    QWidget *inFooterRow(int maxWidth);
    void hideAndQuit();

    QPushButton *quitButton() const { return m_quit; }
    QToolButton *closeButton() const { return m_close; }
    QPushButton *nextButton() const { return m_next; }

    // The banners of the tour's three steps.
    static GuidedTourStepTexts createClassTexts();
    static GuidedTourStepTexts configureCriteriaTexts();
    static GuidedTourStepTexts configureAssiduityTexts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *m_over = nullptr;
    QWidget *m_row = nullptr; // the footer row that holds the banner, if any
    int m_maxWidth = 0;
    std::function<void()> m_onNext;
    std::function<void()> m_onQuit;
    bool m_hidden = false;
    QPushButton *m_quit;
    QToolButton *m_close;
    QPushButton *m_next = nullptr;
};

} // namespace zoz::app
