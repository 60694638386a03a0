/*
 * Shows the evaluation criteria of a cycle as a read-only grid. evaluationGridFigures splits the
 * criteria by type, sums their points and looks up the maxima of the level; the dialog's
 * constructor then passes each part to buildCriteriaGridSection. Criteria stay loose maps read by
 * key, so a missing key gives an empty text or 0 instead of an error. When the caller supplies its
 * own body, that widget takes the place of the sections, while the heading and the close buttons
 * stay the same.
 */
#include "cycles/EvaluationGridDialog.h"
#include "app/widgets/Labels.h"

#include "domain/cycles/CycleRules.h"
#include "domain/cycles/LevelMotorMaxima.h"
#include "platform/text/DecimalFormat.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::cycles {

using app::plainLabel;

namespace {

// The values follow the field order row, header, accent. The first two are pale backgrounds; the
// accent colours titles, badges and points.
const GridSectionColors kBlue{QColor(0xF1, 0xF5, 0xF9), QColor(0xEB, 0xF3, 0xFC), QColor(0x00, 0x57, 0xFF)};
const GridSectionColors kOrange{QColor(0xFF, 0xF8, 0xF0), QColor(0xFF, 0xF3, 0xE5), QColor(0xFF, 0x5A, 0x00)};

QString oneDecimal(double v)
{
    return platform::formatFixed(v, 1);
}

// Alpha 38 of 255 is about 15 %, which makes a pale background for text in the same accent. The
// blue accent gives rgba(0, 87, 255, 38).
QString tint(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, 38)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

// Input order is kept within each list, and the "Critère n" numbers later follow it. The type must
// match exactly, case included; a criterion of another type enters neither list and neither sum.
// Two individual criteria of 4 and 6 points and a collective one of 5 give sums of 10 and 5.
EvaluationGridFigures evaluationGridFigures(const data::Cycle &cycle, const QString &schoolLevel,
                                            const QList<QVariantMap> &criteria)
{
    EvaluationGridFigures out;
    out.individualSport = isIndividualCycle(cycle.sportName, cycle.sportType);
    const MotorMaxima maxima = levelMotorMaxima(schoolLevel, out.individualSport);
    out.individualMax = maxima.firstPart;
    // For an individual sport the second part is the maximum of the measured performance, as the
    // level sheet labels it, so it must not pass for a collective maximum.
    out.collectiveMax = out.individualSport ? 0.0 : maxima.secondPart;
    for (const QVariantMap &c : criteria) {
        const QString type = c.value(QStringLiteral("type")).toString();
        const double points = c.value(QStringLiteral("max_points")).toDouble();
        if (type == QLatin1String("individual")) {
            out.individual.append(c);
            // The sum is not capped by the maximum: criteria of 8 and 6 points against a maximum
            // of 12 read "14.0 / 12.0" in the band.
            out.individualSum += points;
        } else if (type == QLatin1String("collective")) {
            out.collective.append(c);
            out.collectiveSum += points;
        }
    }
    return out;
}

// maximum and sum are printed as given and not worked out again from criteria, so all three must
// come from the same figures. The widgets made here are children of the section, and the caller
// places the returned section in a layout.
QWidget *buildCriteriaGridSection(const GridSectionColors &colors, const QList<QVariantMap> &criteria,
                                  const QString &title, double maximum, double sum, QWidget *parent)
{
    auto *section = new QFrame(parent);
    // The style below selects by this name, which keeps the border and rounded corners on the
    // section itself. Without a selector they would also apply to the frames and labels inside.
    section->setObjectName(QStringLiteral("gridSection"));
    section->setAccessibleName(title);
    section->setStyleSheet(
        QStringLiteral("#gridSection { background: white; border: 1px solid #CBD5E1; border-radius: 8px; }"));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *band = new QFrame(section);
    // This rule has no selector and therefore reaches the children too. The title resets it with
    // "border: none", or it would draw the band's bottom line under itself as well.
    band->setStyleSheet(
        QStringLiteral("background: %1; border-bottom: 1px solid #CBD5E1;").arg(colors.header.name()));
    auto *bandRow = new QHBoxLayout(band);
    bandRow->addWidget(
        plainLabel(title,
                   QStringLiteral("font-size: 13pt; font-weight: 900; color: %1; border: none;")
                       .arg(colors.accent.name()),
                   band),
        1);
    bandRow->addWidget(
        plainLabel(QStringLiteral("Total : ") + oneDecimal(sum) + QStringLiteral(" / ") +
                       oneDecimal(maximum) + QStringLiteral(" pts"),
                   QStringLiteral("background: %1; color: white; font-weight: 800; padding: 2px 8px;"
                                  " border-radius: 6px;")
                       .arg(colors.accent.name()),
                   band));
    layout->addWidget(band);
    // An empty section still shows its band with the totals, so the maximum to be shared out stays
    // visible.
    if (criteria.isEmpty()) {
        auto *empty = plainLabel(
            QStringLiteral("Aucun critère dans cette section."),
            QStringLiteral("font-style: italic; font-size: 12pt; margin: 16px; border: none;"), section);
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty);
        return section;
    }
    for (int i = 0; i < criteria.size(); ++i) {
        const QVariantMap &c = criteria.at(i);
        // The line goes before each criterion but the first, so none is left hanging after the
        // last.
        if (i > 0) {
            auto *divider = new QFrame(section);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: #CBD5E1;"));
            layout->addWidget(divider);
        }
        auto *line = new QFrame(section);
        line->setStyleSheet(
            QStringLiteral("background: %1; border-bottom: 1px solid #CBD5E1;").arg(colors.row.name()));
        auto *lineRow = new QHBoxLayout(line);
        // The number is the position within this section, not in the whole cycle: individual and
        // collective criteria both start at "Critère 1".
        lineRow->addWidget(
            plainLabel(QStringLiteral("Critère ") + QString::number(i + 1),
                       QStringLiteral("background: %1; color: %2; font-weight: 800; padding: 2px 6px;"
                                      " border-radius: 6px; border: none;")
                           .arg(tint(colors.accent), colors.accent.name()),
                       line));
        lineRow->addWidget(plainLabel(c.value(QStringLiteral("label")).toString() + QStringLiteral(" (") +
                                          oneDecimal(c.value(QStringLiteral("max_points")).toDouble()) +
                                          QStringLiteral(" pts)"),
                                      QStringLiteral("font-size: 13pt; font-weight: 700; border: none;"),
                                      line),
                           1);
        layout->addWidget(line);
        // An absent key reads as an empty list and ends in the same note as a criterion that has
        // no sub-criteria.
        const QVariantList subs = c.value(QStringLiteral("sub_criteria")).toList();
        if (subs.isEmpty()) {
            layout->addWidget(plainLabel(
                QStringLiteral("(Aucun sous-critère)"),
                QStringLiteral("font-style: italic; font-size: 11pt; margin: 10px; border: none;"), section));
            continue;
        }
        auto *cells = new QHBoxLayout;
        cells->setSpacing(0);
        // Cells share the width equally through their stretch of 1, while the rules between them
        // stay one pixel wide. Three sub-criteria give three cells and two rules.
        for (int s = 0; s < subs.size(); ++s) {
            const QVariantMap sub = subs.at(s).toMap();
            if (s > 0) {
                auto *rule = new QFrame(section);
                rule->setFixedWidth(1);
                rule->setStyleSheet(QStringLiteral("background: #CBD5E1;"));
                cells->addWidget(rule);
            }
            // A layout cannot be the parent of a widget, so the labels of the cell belong to the
            // section.
            auto *cell = new QVBoxLayout;
            auto *label =
                plainLabel(sub.value(QStringLiteral("label")).toString(),
                           QStringLiteral("font-size: 12pt; font-weight: 600; border: none;"), section);
            label->setAlignment(Qt::AlignCenter);
            auto *points =
                plainLabel(QStringLiteral("(") + oneDecimal(sub.value(QStringLiteral("points")).toDouble()) +
                               QStringLiteral(" pts)"),
                           QStringLiteral("color: %1; border: none;").arg(colors.accent.name()), section);
            points->setAlignment(Qt::AlignCenter);
            cell->addWidget(label);
            cell->addWidget(points);
            cells->addLayout(cell, 1);
        }
        layout->addLayout(cells);
    }
    return section;
}

// body is called at most once, during construction, and is not kept afterwards.
EvaluationGridDialog::EvaluationGridDialog(const data::Cycle &cycle, const QString &schoolLevel,
                                           const QList<QVariantMap> &criteria, QWidget *parent,
                                           const std::function<QWidget *(QWidget *parent)> &body)
    : QDialog(parent)
{
    // Needed even when body replaces the sections, because the subtitle names the kind of sport
    // from it.
    const EvaluationGridFigures figures = evaluationGridFigures(cycle, schoolLevel, criteria);
    const QString title =
        QStringLiteral("Grille d'Évaluation : ") + cycle.sportName + QStringLiteral(" · ") + schoolLevel;
    setWindowTitle(title);
    setAccessibleName(title);
    setMaximumSize(1100, 680);
    resize(900, 620);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->addWidget(plainLabel(title, QStringLiteral("font-size: 16pt; font-weight: 900;"), this));
    titles->addWidget(plainLabel(
        QStringLiteral("Cycle ") + QString::number(cycle.cycleNumber) + QStringLiteral(" · Semestre ") +
            QString::number(cycle.semester) + QStringLiteral(" · ") +
            (figures.individualSport ? QStringLiteral("Sport Individuel / Athlétisme")
                                     : QStringLiteral("Sport Collectif")),
        QStringLiteral("color: #475569;"), this));
    head->addLayout(titles, 1);
    auto *closeIcon = new QToolButton(this);
    closeIcon->setText(QStringLiteral("✕"));
    closeIcon->setToolTip(QStringLiteral("Fermer"));
    closeIcon->setAccessibleName(QStringLiteral("Fermer la grille"));
    // This button rejects and the one at the bottom accepts. The grid edits nothing, so the two
    // differ only in the dialog's result code.
    connect(closeIcon, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(closeIcon, 0, Qt::AlignTop);
    layout->addLayout(head);
    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #CBD5E1;"));
    layout->addWidget(divider);

    // The order of the cases matters: body wins even over an empty list of criteria. The notice
    // depends on the whole list, so criteria of an unknown type lead to empty sections and not to
    // the notice.
    if (body) {
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        // The scroll area takes ownership of the widget that body returns.
        scroll->setWidget(body(scroll));
        layout->addWidget(scroll, 1);
    } else if (criteria.isEmpty()) {
        layout->addStretch(1);
        auto *notice = plainLabel(QStringLiteral("Aucun critère n'a encore été configuré pour ce cycle."),
                                  QStringLiteral("font-size: 15px; font-weight: 700; color: #64748B;"), this);
        notice->setAlignment(Qt::AlignCenter);
        layout->addWidget(notice);
        auto *hint = plainLabel(
            QStringLiteral("Cliquez sur \"Gérer les Critères & Notations\" pour créer vos critères."),
            QStringLiteral("color: #64748B;"), this);
        hint->setAlignment(Qt::AlignCenter);
        layout->addWidget(hint);
        layout->addStretch(1);
    } else {
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        auto *inner = new QWidget(scroll);
        auto *sections = new QVBoxLayout(inner);
        sections->addWidget(buildCriteriaGridSection(
            kBlue, figures.individual, QStringLiteral("CRITÈRES INDIVIDUELS (Moteur / Technique)"),
            figures.individualMax, figures.individualSum, inner));
        // An individual sport gets the first section only; collective criteria it may still hold
        // are not displayed.
        if (!figures.individualSport) {
            sections->addSpacing(16);
            sections->addWidget(buildCriteriaGridSection(
                kOrange, figures.collective, QStringLiteral("CRITÈRES COLLECTIFS (Tactique / Organisation)"),
                figures.collectiveMax, figures.collectiveSum, inner));
        }
        // Takes up the spare height, so short sections stay at the top instead of being stretched.
        sections->addStretch(1);
        scroll->setWidget(inner);
        layout->addWidget(scroll, 1);
    }
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setAccessibleName(close->text());
    close->setStyleSheet(
        QStringLiteral("background: #0057FF; color: white; border-radius: 8px; padding: 6px 18px;"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

} // namespace zoz::cycles
