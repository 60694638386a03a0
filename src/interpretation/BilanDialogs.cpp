/*
 * Builds two French dialogs on the comparison of diagnostic (TD) and final (TB) tests: a fixed
 * legend and a summary of progress. Both start from dialogFrame, fill its content layout from top
 * to bottom, add the closing button and hand the dialog back without showing it. The summary turns
 * the figures of a ProgressionSummary into labels and bars once and keeps no link to them, so
 * changed figures need a new dialog. The optional openGym callback is the one action it runs
 * beyond closing.
 */
#include "interpretation/BilanDialogs.h"
#include "interpretation/InterpretationDialogParts.h"

#include "app/widgets/Labels.h"
#include "domain/interpretation/BilanTableRules.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "platform/text/DecimalFormat.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::interpretation {

namespace {

// An abbreviation or badge box followed by its meaning.
void legendRow(QVBoxLayout *into, const QString &code, const QString &meaning, quint32 colour, bool filled,
               QWidget *parent)
{
    // The row has no parent until the last line adds it to into, while both labels are given
    // parent at once. So parent must be the widget that into lays out, which is why
    // makeLegendDialog passes the frame's body.
    auto *row = new QHBoxLayout;
    const QString c = colourName(colour);
    // A filled box is solid colour under white text. An unfilled one keeps the colour for its text
    // and border and tints the background: the mask 0x26FFFFFF cuts an opaque alpha to 0x26, 38 of
    // 255 or about 15 %, and leaves red, green and blue alone. 0xFF1971C2 thus gives #261971c2;
    // HexArgb is needed because the default name format drops the alpha.
    QLabel *box = dialogLabel(
        code,
        filled ? QStringLiteral("background: %1; color: white; font-weight: 700; border-radius: 4px; "
                                "padding: 3px;")
                     .arg(c)
               : QStringLiteral("background: %1; color: %2; border: 1px solid %2; font-weight: 700; "
                                "border-radius: 4px; padding: 3px 6px;")
                     .arg(QColor::fromRgba(colour & 0x26FFFFFF).name(QColor::HexArgb), c),
        parent);
    box->setWordWrap(false);
    box->setAlignment(Qt::AlignCenter);
    // One width for the filled boxes lines up the meanings beside them; the unfilled codes differ
    // too much in length and keep their natural width.
    if (filled)
        box->setFixedWidth(30);
    row->addWidget(box);
    row->addWidget(dialogLabel(meaning, QStringLiteral("color: #334155;"), parent), 1);
    into->addLayout(row);
}

QLabel *heading(const QString &text, QWidget *parent)
{
    return dialogLabel(text, QStringLiteral("font-weight: 700; color: #1E293B; margin-top: 6px;"), parent);
}

} // namespace

QDialog *makeLegendDialog(QWidget *parent)
{
    DialogFrame f = dialogFrame(QStringLiteral("Légende & Abréviations de Comparaison"),
                                QStringLiteral("#0D47A1"), 500, parent);
    QWidget *body = f.content->parentWidget();
    f.content->addWidget(heading(QStringLiteral("Colonnes & Abréviations :"), body));
    legendRow(f.content, QStringLiteral("TB"), QStringLiteral("Test Bilan (Évaluation Sommative finale)"),
              0xFF1971C2, false, body);
    legendRow(f.content, QStringLiteral("TD"),
              QStringLiteral("Test Diagnostique (Évaluation Diagnostique initiale)"), 0xFF616161, false,
              body);
    f.content->addWidget(dialogDivider(QStringLiteral("#E2E8F0"), body));
    f.content->addWidget(heading(QStringLiteral("Badges de Progression (Diag ➔ Bilan) :"), body));
    legendRow(f.content, QStringLiteral("🟢 +1 / +2 / +3"),
              QStringLiteral("Progression pédagogique positive vers un niveau supérieur"), 0xFF2B8A3E, false,
              body);
    legendRow(f.content, QStringLiteral("🟡 ="),
              QStringLiteral("Stabilité (l'élève a conservé son niveau initial)"), 0xFFE67700, false, body);
    legendRow(f.content, QStringLiteral("🔴 -1 / -2"), QStringLiteral("Régression constatée au bilan final"),
              0xFFC92A2A, false, body);
    f.content->addWidget(dialogDivider(QStringLiteral("#E2E8F0"), body));
    f.content->addWidget(heading(QStringLiteral("Échelle des 4 Niveaux :"), body));
    const QStringList meanings{
        QStringLiteral("Niveau 1 · Faible / Débutant"), QStringLiteral("Niveau 2 · Moyen / Émergent"),
        QStringLiteral("Niveau 3 · Bon / Avancé"), QStringLiteral("Niveau 4 · Confirmé / Maîtrise")};
    // Levels count from 1 and the list from 0, so level 4 reads meanings[3]. A fifth level would
    // need a fifth text, or the index would run past the end of the list.
    for (int level = 1; level <= 4; ++level)
        legendRow(f.content, QStringLiteral("N%1").arg(level), meanings[level - 1],
                  interpretationLevelColor(level), true, body);
    // The stretch takes the spare height, so the rows stay together at the top instead of
    // spreading out.
    f.content->addStretch(1);
    acceptButton(QStringLiteral("Compris"), QString(), f);
    return f.dialog;
}

QDialog *makeSummaryDialog(const ProgressionSummary &summary, const std::function<void()> &openGym,
                           QWidget *parent)
{
    DialogFrame f = dialogFrame(QStringLiteral("Bilan des Progressions · Diagnostique ➔ Bilan"),
                                QStringLiteral("#0D47A1"), 540, parent);
    QWidget *body = f.content->parentWidget();

    auto *panel = new QFrame(body);
    // The object name ties the style to this frame alone; a bare background rule would also reach
    // the labels inside it.
    panel->setObjectName(QStringLiteral("means"));
    panel->setStyleSheet(QStringLiteral("#means { background: #E7F5FF; border-radius: 10px; }"));
    auto *figures = new QHBoxLayout(panel);
    // The lambda holds references to locals, so it may only be called while this function runs.
    // The caption doubles as the object name of the value label: rewording a caption also changes
    // the name under which that value can be found. The equal stretch shares the width between the
    // figures, while the arrow, added without one, keeps its own.
    const auto figure = [&](const QString &value, const QString &caption, const QString &colour) {
        auto *column = new QVBoxLayout;
        QLabel *v = dialogLabel(
            value, QStringLiteral("font-size: 18px; font-weight: 700; color: %1;").arg(colour), panel);
        v->setAlignment(Qt::AlignCenter);
        v->setObjectName(caption);
        QLabel *c = dialogLabel(caption, QStringLiteral("font-size: 11px; color: %1;").arg(colour), panel);
        c->setAlignment(Qt::AlignCenter);
        column->addWidget(v);
        column->addWidget(c);
        figures->addLayout(column, 1);
    };
    figure(platform::formatFixed(summary.meanTd, 2) + QStringLiteral(" / 4"),
           QStringLiteral("Moyenne Diag (TD)"), QStringLiteral("#616161"));
    figures->addWidget(
        dialogLabel(QStringLiteral("➔"), QStringLiteral("font-size: 18px; color: #448AFF;"), panel));
    figure(platform::formatFixed(summary.meanTb, 2) + QStringLiteral(" / 4"),
           QStringLiteral("Moyenne Bilan (TB)"), QStringLiteral("#448AFF"));
    figure(gainPercentText(summary.gainPercent), QStringLiteral("Taux de Gain Global"),
           QStringLiteral("#388E3C"));
    f.content->addWidget(panel);

    f.content->addWidget(heading(QStringLiteral("Répartition de la Transformation des Élèves :"), body));
    const struct
    {
        QString label;
        int count;
        QString colour;
    } groups[] = {
        {QStringLiteral("🟢 Progression (+1 à +3 Niveaux)"), summary.progressCount,
         QStringLiteral("#2B8A3E")},
        {QStringLiteral("🟡 Stabilité (Maintien)"), summary.stableCount, QStringLiteral("#E67700")},
        {QStringLiteral("🔴 Régression (-1 Niveau)"), summary.regressionCount, QStringLiteral("#C92A2A")}};
    for (const auto &g : groups) {
        auto *row = new QHBoxLayout;
        row->addWidget(dialogLabel(g.label, QStringLiteral("color: #334155;"), body), 1);
        QLabel *count = dialogLabel(shareText(summary, g.count),
                                    QStringLiteral("font-weight: 700; color: %1;").arg(g.colour), body);
        // The visible text holds only the share, so the accessible name puts the group's label
        // before it for a screen reader.
        count->setAccessibleName(g.label + QStringLiteral(" : ") + shareText(summary, g.count));
        row->addWidget(count);
        f.content->addLayout(row);
        auto *bar = new QProgressBar(body);
        bar->setRange(0, 1000);
        // The range of 1000 keeps one decimal of a percentage: a share of 62.5 becomes 625. The
        // cast drops the rest, so 33.33 gives 333.
        bar->setValue(int(summary.shareOf(g.count) * 10));
        bar->setTextVisible(false);
        bar->setFixedHeight(6);
        bar->setAccessibleName(g.label);
        bar->setStyleSheet(
            QStringLiteral("QProgressBar { background: #E9ECEF; border: none; border-radius: 3px; }"
                           "QProgressBar::chunk { background: %1; border-radius: 3px; }")
                .arg(g.colour));
        f.content->addWidget(bar);
    }

    f.content->addWidget(dialogDivider(QStringLiteral("#E2E8F0"), body));
    f.content->addWidget(heading(QStringLiteral("Évolution par Critère d'Évaluation :"), body));
    for (const CriterionProgressionStats &c : summary.criteria) {
        auto *line = new QWidget(body);
        auto *grid = new QGridLayout(line);
        grid->setContentsMargins(0, 2, 0, 2);
        QLabel *name = dialogLabel(QStringLiteral("• ") + c.label, QStringLiteral("color: #1E293B;"), line);
        QLabel *chip = dialogLabel(
            criterionSummaryText(c),
            QStringLiteral("background: #E7F5FF; color: #1971C2; border-radius: 8px; padding: 3px 8px;"),
            line);
        chip->setWordWrap(false);
        grid->addWidget(name, 0, 0);
        // From 420 wide the label and the chip share a line.
        if (f.dialog->maximumWidth() >= 420)
            grid->addWidget(chip, 0, 1);
        else
            grid->addWidget(chip, 1, 0);
        // Column 0 takes the spare width, which pushes a chip on the same line to the right edge.
        // The form is chosen once from the dialog's maximum width, so a later resize does not
        // switch it.
        grid->setColumnStretch(0, 1);
        f.content->addWidget(line);
    }
    f.content->addStretch(1);
    // Without a callback the button is left out, since calling an empty std::function would throw.
    if (openGym) {
        auto *gym = new QPushButton(QStringLiteral("Analyse Pédagogique Gym"), f.dialog);
        gym->setCursor(Qt::PointingHandCursor);
        gym->setStyleSheet(QStringLiteral("QPushButton { background: #16A34A; color: white; border: none; "
                                          "padding: 8px 14px; border-radius: 8px; font-weight: 700; }"));
        QDialog *d = f.dialog;
        // The connection keeps its own copy of openGym, so the caller's reference may end before
        // the click. With the dialog as context object, the connection ends when the dialog is
        // destroyed. accept comes first so that this dialog is closed before the callback opens
        // anything.
        QObject::connect(gym, &QPushButton::clicked, d, [d, openGym] {
            d->accept();
            openGym();
        });
        f.buttons->addWidget(gym);
    }
    acceptButton(QStringLiteral("Fermer"), QString(), f);
    return f.dialog;
}

} // namespace zoz::interpretation
