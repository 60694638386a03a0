/*
 * Builds three dialogs: a legend of levels and profiles, the class statistics of a diagnostic
 * test, and their gymnastics counterpart. Each maker takes a frame from dialogFrame, stacks rows
 * into its content from top to bottom, adds the closing button and returns the dialog without
 * showing it itself. The helpers in the unnamed namespace draw the repeated rows: badges, key
 * figures, and counts with a bar. The figures are turned into text and bar values while the dialog
 * is built, so later changes to the statistics don't reach an open dialog.
 */
#include "interpretation/DiagnosticDialogs.h"
#include "interpretation/InterpretationDialogParts.h"

#include "domain/interpretation/InterpretationCalculator.h"
#include "platform/text/DecimalFormat.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::interpretation {

namespace {

// A badge (filled, or outlined on a light tint) and its description.
void legendRow(QVBoxLayout *content, const QString &badge, const QString &text, const QString &colour,
               bool outlined)
{
    // The labels start without a parent. Qt gives them one when their row joins a layout that is
    // installed on a widget, so the row must end up in content or the labels would belong to
    // nobody.
    auto *row = new QHBoxLayout;
    // In the outlined style %1 occurs twice, and both places take the colour, for text and border.
    // The background is the same colour made much lighter, so the badge stays readable.
    auto *b = dialogLabel(
        badge,
        outlined ? QStringLiteral("color: %1; border: 1px solid %1; background: %2; border-radius: 4px; "
                                  "padding: 2px 6px; font-weight: 700;")
                       .arg(colour, QColor(colour).lighter(185).name())
                 : QStringLiteral("color: white; background: %1; border-radius: 4px; padding: 2px; "
                                  "font-weight: 700; qproperty-alignment: AlignCenter;")
                       .arg(colour),
        nullptr);
    // Without wrapping, a badge such as "Profil A" stays on one line however long the description
    // beside it is.
    b->setWordWrap(false);
    // Filled badges hold short codes such as N1, and one fixed width makes their descriptions
    // start at the same x. Outlined badges hold longer text and keep their natural width.
    if (!outlined)
        b->setFixedWidth(32);
    row->addWidget(b);
    row->addWidget(dialogLabel(text, QStringLiteral("color: #343A40;"), nullptr), 1);
    content->addLayout(row);
}

void keyFigures(QVBoxLayout *content, const QList<std::pair<QString, QString>> &figures, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    // The equal stretch of 1 shares the row's spare width evenly between the figures, whatever
    // their number.
    for (const auto &[value, name] : figures) {
        auto *box = new QVBoxLayout;
        box->addWidget(dialogLabel(value,
                                   QStringLiteral("font-size: 18px; font-weight: 800; color: #0E7C86; "
                                                  "qproperty-alignment: AlignCenter;"),
                                   parent));
        box->addWidget(
            dialogLabel(name, QStringLiteral("color: #6C757D; qproperty-alignment: AlignCenter;"), parent));
        row->addLayout(box, 1);
    }
    content->addLayout(row);
}

// Shows a count with its share, then a thin bar of the same share. The share is a percentage from
// 0 to 100, not a fraction: a count of 6 with 37.5 is shown as "6 (37.5%)".
void distributionLine(QVBoxLayout *content, const QString &name, int count, double share,
                      const QString &colour, QWidget *parent)
{
    auto *top = new QHBoxLayout;
    top->addWidget(dialogLabel(name, QStringLiteral("color: #343A40;"), parent), 1);
    top->addWidget(dialogLabel(QString::number(count) + QStringLiteral(" (") +
                                   platform::formatFixed(share, 1) + QStringLiteral("%)"),
                               QStringLiteral("color: %1; font-weight: 700;").arg(colour), parent));
    content->addLayout(top);
    auto *bar = new QProgressBar(parent);
    // A range of 1000 lets the bar show tenths of a percent: 37.5 becomes 375. The clamp keeps the
    // value within the range, as QProgressBar ignores a value outside it, and affects only the
    // bar, not the printed share.
    bar->setRange(0, 1000);
    bar->setValue(int(std::clamp(share, 0.0, 100.0) * 10));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    // With its text hidden the bar shows no name of its own, so assistive tools get it from here.
    bar->setAccessibleName(name);
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { background: #F1F3F5; border: none; border-radius: 3px; }"
                       "QProgressBar::chunk { background: %1; border-radius: 3px; }")
            .arg(colour));
    content->addWidget(bar);
}

} // namespace

// The gym flag selects the accent, the title and the whole body. The bounds in the texts are
// display only and nothing here computes a level, so a change of scale must be made both in these
// sentences and in the code that classifies.
QDialog *makeDiagnosticLegendDialog(bool gym, QWidget *parent)
{
    const QString accent = gym ? QStringLiteral("#7C3AED") : QStringLiteral("#0E7C86");
    DialogFrame f = dialogFrame(gym ? QStringLiteral("Échelle Officielle Gymnastique")
                                    : QStringLiteral("Légende des Niveaux & Profils"),
                                accent, 500, parent);
    const QString heading = QStringLiteral("font-weight: 700; color: #212529; margin-top: 6px;");
    if (gym) {
        f.content->addWidget(
            dialogLabel(QStringLiteral("Échelle de Maîtrise Diagnostique (OP Maroc) :"), heading, f.dialog));
        // makeGymStatisticsDialog colours its families with its own copies of 1.6 and 2.5, and
        // with the same three colours. Change both places together, or the legend no longer
        // explains the statistics.
        legendRow(f.content, "N1", "Faible / Non Acquis (Moyenne < 1.6)", "#DC2626", false);
        legendRow(f.content, "N2", "Moyen / En cours d'acquisition (1.6 ≤ Moyenne ≤ 2.4)", "#D97706", false);
        legendRow(f.content, "N3", "Bien / Maîtrisé (Moyenne ≥ 2.5)", "#16A34A", false);
        f.content->addWidget(dialogDivider(QStringLiteral("#E9ECEF"), f.dialog));
        f.content->addWidget(
            dialogLabel(QStringLiteral("Règle de composition et familles :"), heading, f.dialog));
        f.content->addWidget(dialogLabel(
            QStringLiteral("• 4 familles majeures : Roulements, Renversements, Rotations, Attitudes 2\""),
            QString(), f.dialog));
        f.content->addWidget(
            dialogLabel(QStringLiteral("• Famille \"Autres\" : Force, Souplesse, Chorégraphie, Giratoires"),
                        QString(), f.dialog));
    } else {
        f.content->addWidget(
            dialogLabel(QStringLiteral("Échelle des 4 Niveaux (Maroc EPS) :"), heading, f.dialog));
        legendRow(f.content, "N1", "Niveau 1 · Faible / Débutant", "#FF6B6B", false);
        legendRow(f.content, "N2", "Niveau 2 · Moyen / Émergent", "#FFA94D", false);
        legendRow(f.content, "N3", "Niveau 3 · Bon / Avancé", "#4DABF7", false);
        legendRow(f.content, "N4", "Niveau 4 · Très Bon / Confirmé", "#51CF66", false);
        f.content->addWidget(dialogDivider(QStringLiteral("#E9ECEF"), f.dialog));
        f.content->addWidget(
            dialogLabel(QStringLiteral("Profils Globaux Synthétiques :"), heading, f.dialog));
        // The upper bounds of A and B are inclusive and that of C is not: a mean of 2.5 reads as
        // B, 2.6 as C and 3.5 as D.
        legendRow(f.content, "Profil A", "Débutant (Moyenne ≤ 1.5)", "#FF6B6B", true);
        legendRow(f.content, "Profil B", "Moyen (1.5 < Moyenne ≤ 2.5)", "#FFA94D", true);
        legendRow(f.content, "Profil C", "Avancé (2.5 < Moyenne < 3.5)", "#4DABF7", true);
        legendRow(f.content, "Profil D", "Confirmé (Moyenne ≥ 3.5)", "#51CF66", true);
    }
    // The stretch takes the spare height, so the rows keep to the top when the dialog is taller
    // than its content.
    f.content->addStretch(1);
    acceptButton(QStringLiteral("Compris"), accent, f);
    return f.dialog;
}

QDialog *makeDiagnosticStatisticsDialog(const DiagnosticStatistics &stats, QWidget *parent)
{
    DialogFrame f = dialogFrame(QStringLiteral("Statistiques & Points Forts / Faibles"),
                                QStringLiteral("#0E7C86"), 520, parent);
    keyFigures(f.content,
               {{platform::formatFixed(stats.classMean, 2) + QStringLiteral(" / 4"),
                 QStringLiteral("Moyenne Classe")},
                {QString::number(stats.evaluated) + QStringLiteral(" élèves"), QStringLiteral("Évalués")},
                {stats.majority, QStringLiteral("Profil Majoritaire")}},
               f.dialog);
    const QString heading = QStringLiteral("font-weight: 700; color: #212529; margin-top: 8px;");
    f.content->addWidget(dialogLabel(QStringLiteral("Répartition des Niveaux Globaux :"), heading, f.dialog));
    // The order carries meaning: names[i] labels countByLevel[i], which holds level i + 1. The
    // colour lookup takes the level itself, hence i + 1 there.
    const QStringList names{QStringLiteral("Niveau 1 (Faible)"), QStringLiteral("Niveau 2 (Moyen)"),
                            QStringLiteral("Niveau 3 (Bon)"), QStringLiteral("Niveau 4 (Confirmé)")};
    for (int i = 0; i < 4; ++i)
        distributionLine(f.content, names[i], stats.countByLevel[size_t(i)],
                         stats.share(stats.countByLevel[size_t(i)]),
                         colourName(interpretationLevelColor(i + 1)), f.dialog);
    f.content->addWidget(
        dialogLabel(QStringLiteral("Analyse par Critère d'Évaluation :"), heading, f.dialog));
    // One row per criterion, in the order of stats.criteria. A type other than "collective" is
    // shown as "Indiv.", including an empty or unknown one.
    for (const CriterionMean &c : stats.criteria) {
        auto *row = new QHBoxLayout;
        row->addWidget(dialogLabel(QStringLiteral("• ") + c.criterion.label + QStringLiteral(" (") +
                                       (c.criterion.type == u"collective" ? QStringLiteral("Coll.")
                                                                          : QStringLiteral("Indiv.")) +
                                       u')',
                                   QStringLiteral("color: #343A40;"), f.dialog),
                       1);
        // The colour lookup needs a whole level, so the mean is rounded for it, while the text
        // keeps two decimals: 3.2 takes the colour of level 3 and is printed as 3.20.
        const QString colour =
            colourName(interpretationLevelColor(int(platform::roundHalfAwayFromZero(c.mean, 0))));
        row->addWidget(
            dialogLabel(QStringLiteral("Moy. ") + platform::formatFixed(c.mean, 2) + QStringLiteral(" / 4"),
                        QStringLiteral("color: %1; border: 1px solid %1; background: %2; border-radius: 8px; "
                                       "padding: 2px 8px; font-weight: 700;")
                            .arg(colour, QColor(colour).lighter(170).name()),
                        f.dialog));
        f.content->addLayout(row);
    }
    f.content->addStretch(1);
    acceptButton(QStringLiteral("Fermer"), QStringLiteral("#0E7C86"), f);
    return f.dialog;
}

// Same layout as the class statistics, but on a scale of three levels, with shares computed here
// and one bar per gymnastics family. An empty openWorkshops is allowed and leaves the workshops
// button out.
QDialog *makeGymStatisticsDialog(const GymStatistics &stats, const std::function<void()> &openWorkshops,
                                 QWidget *parent)
{
    DialogFrame f = dialogFrame(QStringLiteral("Statistiques Gymnastique (OP Maroc)"),
                                QStringLiteral("#7C3AED"), 520, parent);
    keyFigures(f.content,
               {{QString::number(stats.evaluated) + QStringLiteral(" élèves"), QStringLiteral("Évalués")},
                {platform::formatFixed(stats.n3Rate, 1) + u'%', QStringLiteral("Taux Réussite N3")},
                {stats.priorityFamily(), QStringLiteral("Famille Prioritaire")}},
               f.dialog);
    const QString heading = QStringLiteral("font-weight: 700; color: #212529; margin-top: 8px;");
    f.content->addWidget(
        dialogLabel(QStringLiteral("Répartition selon l'Échelle de Maîtrise :"), heading, f.dialog));
    // Both lists are indexed by level minus 1, like countByLevel. The colours serve again for the
    // families below, so their order from level 1 to level 3 must stay.
    const QStringList names{QStringLiteral("Niveau 1 (Faible / Non Acquis)"),
                            QStringLiteral("Niveau 2 (Moyen / En cours d'acquisition)"),
                            QStringLiteral("Niveau 3 (Bien / Maîtrisé)")};
    const QStringList colours{QStringLiteral("#DC2626"), QStringLiteral("#D97706"),
                              QStringLiteral("#16A34A")};
    for (int i = 0; i < 3; ++i) {
        const int n = stats.countByLevel[size_t(i)];
        // With nobody evaluated the share is 0, which avoids a division by zero. Otherwise 6
        // students out of 24 give 25.0. Multiplying by 100.0 first makes the division a
        // floating-point one.
        distributionLine(f.content, names[i], n, stats.evaluated < 1 ? 0.0 : n * 100.0 / stats.evaluated,
                         colours[i], f.dialog);
    }
    f.content->addWidget(
        dialogLabel(QStringLiteral("Taux de Maîtrise par Famille Gymnique :"), heading, f.dialog));
    for (const GymFamilyLine &line : stats.families) {
        // The mean is on a scale of 3, so 2.25 gives 75 percent. The clamp keeps the rate within
        // the bar's range of 0 to 100.
        const double rate = std::clamp(line.mean / 3.0, 0.0, 1.0) * 100.0;
        // The highest bound is tested first: 2.25 fails 2.5, passes 1.6 and takes the level 2
        // colour. Reversing the tests would give every mean from 1.6 up that colour.
        const QString colour = line.mean >= 2.5 ? colours[2] : line.mean >= 1.6 ? colours[1] : colours[0];
        // A family with no observation shows a phrase instead of a mean, which would otherwise
        // read as a measured result. Its colour and bar still follow line.mean.
        const QString value = line.count < 1
                                  ? QStringLiteral("Non observé")
                                  : platform::formatFixed(line.mean, 2) + QStringLiteral(" / 3.00 (") +
                                        platform::formatFixed(rate, 0) + QStringLiteral("%)");
        auto *top = new QHBoxLayout;
        top->addWidget(
            dialogLabel(QStringLiteral("• ") + line.label, QStringLiteral("color: #343A40;"), f.dialog), 1);
        top->addWidget(
            dialogLabel(value, QStringLiteral("color: %1; font-weight: 700;").arg(colour), f.dialog));
        f.content->addLayout(top);
        auto *bar = new QProgressBar(f.dialog);
        bar->setRange(0, 100);
        // The bar works in whole percents, and the cast drops the fraction of the rate.
        bar->setValue(int(rate));
        bar->setTextVisible(false);
        bar->setFixedHeight(6);
        bar->setAccessibleName(line.label);
        bar->setStyleSheet(QStringLiteral("QProgressBar { background: #F1F3F5; border: none; }"
                                          "QProgressBar::chunk { background: %1; }")
                               .arg(colour));
        f.content->addWidget(bar);
    }
    f.content->addWidget(dialogLabel(
        QStringLiteral("💡 Axe de travail prioritaire pour le cycle : intensifier les situations "
                       "d'apprentissage sur la famille ") +
            stats.priority + u'.',
        QStringLiteral("background: #FFFBEB; color: #92400E; border-radius: 8px; padding: 8px;"), f.dialog));
    f.content->addStretch(1);
    // Calling an empty std::function throws, so the button exists only when there is something to
    // call.
    if (openWorkshops) {
        QPushButton *workshops =
            acceptButton(QStringLiteral("Ateliers de Besoin"), QStringLiteral("#7C3AED"), f);
        QDialog *d = f.dialog;
        // openWorkshops is captured by value, because the click comes after this function has
        // returned and the caller's object may be gone. The timer's context is the dialog's parent
        // rather than the dialog: a dialog deleted on close would cancel the pending call. If the
        // parent is destroyed first, the call is dropped.
        QObject::connect(workshops, &QPushButton::clicked, d, [d, openWorkshops] {
            // After this dialog has closed, so the dashboard does not stack on it.
            QTimer::singleShot(0, d->parentWidget(), openWorkshops);
        });
    }
    acceptButton(QStringLiteral("Fermer"), QStringLiteral("#495057"), f);
    return f.dialog;
}

} // namespace zoz::interpretation
