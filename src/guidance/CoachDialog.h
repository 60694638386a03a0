#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace zoz::guidance {

// What a coach dialog of the tour says: an emoji badge, centred texts, a filled button and a
// text button, each with its key.
struct CoachDialogTexts
{
    QString emoji;
    QString label; // small label above the title; empty: none
    QString title;
    QString message;
    QString mainLabel;
    QString mainKey;
    QString quitLabel;
    QString quitKey;
};

CoachDialogTexts welcomeTexts();
CoachDialogTexts congratsTexts();

// A card dialog of the guided tour. The main button accepts it, the quit button rejects it with
// quitChosen(); Escape (a click beside it) only closes it.
class CoachDialog : public QDialog
{
    Q_OBJECT
public:
    CoachDialog(const CoachDialogTexts &texts, QWidget *parent = nullptr);

    QPushButton *mainButton() const { return m_main; }
    QPushButton *quitButton() const { return m_quit; }

Q_SIGNALS:
    void mainChosen();
    void quitChosen();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *m_main;
    QPushButton *m_quit;
};

} // namespace zoz::guidance
