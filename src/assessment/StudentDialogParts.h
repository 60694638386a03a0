#pragma once

class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QScrollArea;
class QString;
class QVBoxLayout;
class QWidget;

namespace zoz::assessment {

// The pieces the per-student evaluation dialogs build alike.

// The coloured title row with its "✕", which rejects the dialog.
QFrame *dialogTitleBar(QDialog *dialog, const QString &title, const QString &color);

// A small rounded chip of plain text.
QString chipStyle(const QString &background, const QString &ink);
QLabel *chipLabel(const QString &text, const QString &background, const QString &ink, QWidget *parent);

// A white card named objectName (its style sheet selects it by that name) and its column.
QFrame *dialogCard(const QString &objectName, QWidget *parent, QVBoxLayout **layout);

// Scrolls body so that target stands near its top, with the dialogs' easing.
void animateScrollTo(QScrollArea *body, QWidget *target, QObject *owner);

class PerformanceStopwatch;

// The sprint card's title row, "⏱ Course de vitesse" and its "EN COURS" badge, and under the
// time its "▶ Démarrer", "⚑ Arrêter", "↻" row; the dialog connects the buttons.
struct SprintControls
{
    QFrame *card = nullptr;
    QLabel *badge = nullptr;
    QLabel *elapsed = nullptr;
    QPushButton *start = nullptr;
    QPushButton *stop = nullptr;
    QPushButton *reset = nullptr;
};
void addSprintTitle(SprintControls &sprint, QVBoxLayout *layout, const QString &green);
void addChronoButtons(SprintControls &sprint, QVBoxLayout *layout);
// The running look: badge, time, buttons and the card's thicker green border.
void renderSprint(const SprintControls &sprint, const PerformanceStopwatch &stopwatch, const QString &green);
// The card in a row of the dialog's side margins.
QWidget *inDialogMargins(QWidget *card, QWidget *dialog);

// The performance card's title row, "⏱ Performance (<unit>)", "valeur" without a unit.
QLabel *performanceTitle(const QString &unit, QWidget *card);
// The typed performance and its ":" button, which leaves the field its selection; a time
// ("mm:ss") is hinted for a run or a unit in minutes.
struct PerformanceRow
{
    QLineEdit *field = nullptr;
    QPushButton *colon = nullptr;
};
PerformanceRow addPerformanceRow(QWidget *card, QVBoxLayout *layout, bool timeHint);
// "🏃 Course en Durée (Tours & Allures)" and its "Fiche Course" button.
QPushButton *addRunSheetRow(QWidget *card, QVBoxLayout *layout);

// Puts a ":" in place of the field's selection (or at its caret); returns the new text.
QString insertColonInto(QLineEdit *field);

} // namespace zoz::assessment
