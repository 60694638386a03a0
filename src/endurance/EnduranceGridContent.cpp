/*
 * Builds the read-only body of the endurance grid as a tree of widgets. buildEnduranceGridContent
 * first computes an EnduranceGridModel from the configuration and criteria, then the section
 * builders only lay out what the model holds. EnduranceGridView keeps the inputs and rebuilds the
 * whole body each time its notifier reports a change. Every widget gets a parent, so deleting the
 * body frees all of its parts.
 */
#include "endurance/EnduranceGridContent.h"

#include "app/widgets/Labels.h"
#include "endurance/EnduranceSectionNotifier.h"
#include "endurance/EnduranceWidgets.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace zoz::endurance {

using app::plainLabel;

namespace {

// Red is also the result for a value outside the enum, since its case breaks out to the final
// return.
QColor toneColor(GridTone tone)
{
    switch (tone) {
    case GridTone::Green:
        return tone::green;
    case GridTone::Orange:
        return tone::orange;
    case GridTone::Red:
        break;
    }
    return tone::red;
}

// A small filled label with white text, so the colour passed in must be dark enough to read on.
QLabel *badge(const QString &text, const QColor &color, QWidget *parent)
{
    QLabel *label =
        plainLabel(text,
                   QStringLiteral("background: %1; color: white; font-weight: 800; padding: 2px 8px;"
                                  " border-radius: 6px;")
                       .arg(color.name()),
                   parent);
    // Wrapping is turned off so that the badge stays on one line and the text beside it gives way
    // instead.
    label->setWordWrap(false);
    return label;
}

// The style is bound to the object name, so the rounded white box is not repeated on the labels
// inside. Sections that need an outline of their own pass the border colour.
QFrame *block(QWidget *parent, const QString &border = QStringLiteral("#CBD5E1"))
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("gridBlock"));
    frame->setStyleSheet(
        QStringLiteral("#gridBlock { background: white; border: 1px solid %1; border-radius: 10px; }")
            .arg(border));
    return frame;
}

// One table of tolerated gaps and the marks they earn, used once for boys and once for girls. Grid
// row 0 holds the title across both columns and row 1 the column heads.
QWidget *bandTable(const EnduranceGridModel::BandTable &table, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("bandTable"));
    frame->setAccessibleName(table.title);
    frame->setStyleSheet(QStringLiteral("#bandTable { border: 1px solid #CBD5E1; border-radius: 8px; }"));
    auto *grid = new QGridLayout(frame);
    grid->addWidget(plainLabel(table.title, QStringLiteral("font-weight: 800; color: #0057FF;"), frame), 0, 0,
                    1, 2);
    grid->addWidget(plainLabel(QStringLiteral("Écart Toléré"), QStringLiteral("font-weight: 700;"), frame), 1,
                    0);
    grid->addWidget(plainLabel(QStringLiteral("Note Attribuée"), QStringLiteral("font-weight: 700;"), frame),
                    1, 1);
    // Data starts below the title and the heads: entry 0 goes to grid row 2, entry 1 to row 3. An
    // empty list leaves just the two heading rows.
    for (int i = 0; i < table.rows.size(); ++i) {
        grid->addWidget(plainLabel(table.rows.at(i).first, QString(), frame), i + 2, 0);
        grid->addWidget(
            plainLabel(table.rows.at(i).second, QStringLiteral("font-weight: 700; color: #158A3D;"), frame),
            i + 2, 1);
    }
    return frame;
}

} // namespace

// The section has two forms chosen by model.profiles: a stack of profile cards, or the boys' and
// girls' tables side by side. The heading and its two badges are common to both.
QWidget *buildRegularityCriterionSection(const EnduranceGridModel &model, QWidget *parent)
{
    QFrame *frame = block(parent);
    frame->setAccessibleName(model.regularityTitle);
    auto *layout = new QVBoxLayout(frame);
    auto *head = new QHBoxLayout;
    head->addWidget(plainLabel(model.regularityTitle,
                               QStringLiteral("font-weight: 900; color: #0057FF; border: none;"), frame),
                    1);
    // The badge colour follows the same flag as the body below, so the method can be told from the
    // heading alone.
    head->addWidget(badge(model.methodBadge, model.profiles ? tone::purple : tone::blue, frame));
    head->addWidget(badge(model.maxBadge, tone::green, frame));
    layout->addLayout(head);
    if (model.profiles) {
        for (const EnduranceGridModel::ProfileCard &card : model.profileCards) {
            auto *row = new QFrame(frame);
            row->setObjectName(QStringLiteral("profileRow"));
            // A frame has no text of its own for a screen reader, so title and points are joined
            // into one name.
            row->setAccessibleName(card.entry.title + QStringLiteral(" : ") + card.points);
            row->setStyleSheet(QStringLiteral("#profileRow { background: %1; border-radius: 8px; }")
                                   .arg(card.entry.background));
            auto *line = new QHBoxLayout(row);
            auto *texts = new QVBoxLayout;
            auto *top = new QHBoxLayout;
            top->addWidget(plainLabel(card.entry.title,
                                      QStringLiteral("font-weight: 800; color: %1;").arg(card.entry.color),
                                      row),
                           1);
            // The card's colours are strings in the model: usable as they are in a style sheet,
            // but converted to QColor for badge, which takes the name back from it.
            top->addWidget(badge(card.entry.badge, QColor(card.entry.color), row));
            texts->addLayout(top);
            texts->addWidget(plainLabel(card.entry.rule, QStringLiteral("color: #475569;"), row));
            line->addLayout(texts, 1);
            line->addWidget(plainLabel(
                card.points, QStringLiteral("font-weight: 900; color: %1;").arg(card.entry.color), row));
            layout->addWidget(row);
        }
    } else {
        auto *tables = new QHBoxLayout;
        // Equal stretch gives both tables half of the width whatever the length of their texts.
        tables->addWidget(bandTable(model.boys, frame), 1);
        tables->addWidget(bandTable(model.girls, frame), 1);
        layout->addLayout(tables);
    }
    return frame;
}

// Lays out the second criterion: a heading with its chip, the rule in words, then a four-column
// grid with one line per row of the model.
QWidget *buildStopsCriterionSection(const EnduranceGridModel &model, QWidget *parent)
{
    const QString title = QStringLiteral("2. CRITÈRE CONTINUITÉ DE LA COURSE / NOMBRE D'ARRÊTS");
    QFrame *frame = block(parent);
    frame->setAccessibleName(title);
    auto *layout = new QVBoxLayout(frame);
    auto *head = new QHBoxLayout;
    head->addWidget(
        plainLabel(title, QStringLiteral("font-weight: 900; color: #E65100; border: none;"), frame), 1);
    head->addWidget(badge(model.stopsChip, tone::orange, frame));
    layout->addLayout(head);
    layout->addWidget(plainLabel(model.stopsRule, QStringLiteral("color: #334155; border: none;"), frame));
    auto *grid = new QGridLayout;
    const QStringList headers{QStringLiteral("Arrêts"), QStringLiteral("Indicateur Pédagogique (Continuité)"),
                              QStringLiteral("Niveau de Pratique"), QStringLiteral("Note Finale")};
    // The heads take grid row 0, which is why the rows below are placed at i + 1.
    for (int c = 0; c < headers.size(); ++c)
        grid->addWidget(plainLabel(headers.at(c), QStringLiteral("font-weight: 800; border: none;"), frame),
                        0, c);
    for (int i = 0; i < model.stopsRows.size(); ++i) {
        const EnduranceGridModel::StopsRow &row = model.stopsRows.at(i);
        grid->addWidget(plainLabel(row.entry.label, QStringLiteral("font-weight: 700; border: none;"), frame),
                        i + 1, 0);
        grid->addWidget(plainLabel(row.entry.description, QStringLiteral("border: none;"), frame), i + 1, 1);
        // The level's colour comes from the row's entry, whereas the mark's colour is derived from
        // its tone through toneColor.
        grid->addWidget(
            plainLabel(row.entry.level,
                       QStringLiteral("color: %1; font-weight: 700; border: none;").arg(row.entry.levelColor),
                       frame),
            i + 1, 2);
        grid->addWidget(
            plainLabel(
                row.note,
                QStringLiteral("color: %1; font-weight: 800; border: none;").arg(toneColor(row.tone).name()),
                frame),
            i + 1, 3);
    }
    // Column widths 2 : 4.5 : 2 : 1.5.
    grid->setColumnStretch(0, 20);
    // Stretch factors are integers, so the widths are scaled by ten: 4.5 becomes 45 and 1.5
    // becomes 15, out of a total of 100.
    grid->setColumnStretch(1, 45);
    grid->setColumnStretch(2, 20);
    grid->setColumnStretch(3, 15);
    layout->addLayout(grid);
    return frame;
}

// Returns a new widget owned by parent but not yet placed in a layout; the caller adds it. The
// blocks follow a fixed order: weighting, regularity, stops, supplementary criteria.
QWidget *buildEnduranceGridContent(const CourseDureeConfig &config, const QList<QVariantMap> &individual,
                                   const QString &level, double motorMax, const CriteriaTableBuilder &table,
                                   QWidget *parent)
{
    const EnduranceGridModel model = enduranceGridModel(config, individual, level, motorMax);
    auto *content = new QWidget(parent);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    // The border and the badge take the same tone, so the state of the weighting shows in both
    // places.
    QFrame *weighting = block(content, toneColor(model.weightingTone).name());
    weighting->setAccessibleName(model.weightingLine);
    auto *w = new QHBoxLayout(weighting);
    auto *texts = new QVBoxLayout;
    texts->addWidget(
        plainLabel(model.weightingTitle, QStringLiteral("font-weight: 800; border: none;"), weighting));
    texts->addWidget(
        plainLabel(model.weightingLine, QStringLiteral("color: #334155; border: none;"), weighting));
    w->addLayout(texts, 1);
    w->addWidget(badge(model.weightingBadge, toneColor(model.weightingTone), weighting), 0, Qt::AlignVCenter);
    layout->addWidget(weighting);

    layout->addWidget(buildRegularityCriterionSection(model, content));
    layout->addWidget(buildStopsCriterionSection(model, content));
    // Both conditions are needed. The builder is optional, and calling an empty std::function
    // throws; without it, or without supplementary criteria, the model's note takes the table's
    // place.
    if (model.hasSupplementary && table) {
        layout->addWidget(table(individual, model.supplementaryTitle, model.supplementaryAvailable,
                                model.supplementaryUsed, content));
    } else {
        layout->addWidget(plainLabel(model.supplementaryNote,
                                     QStringLiteral("color: #475569; font-style: italic;"), content));
    }
    // The stretch takes up spare height, so the blocks keep their natural size at the top instead
    // of spreading out.
    layout->addStretch(1);
    return content;
}

// The initialisers run in the order the members are declared. m_inputs must come first, because
// the notifier is built from it once the parameter has been moved from.
EnduranceGridView::EnduranceGridView(EnduranceGridInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_notifier(
          new EnduranceSectionNotifier(m_inputs.cycleId, m_inputs.schoolLevel, nullptr, m_inputs.hub, this))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Connected before load(), so a change reported while loading is not missed. The first
    // render() comes before the load too, so the view shows the notifier's initial state rather
    // than staying blank.
    connect(m_notifier, &EnduranceSectionNotifier::changed, this, &EnduranceGridView::render);
    render();
    m_notifier->load();
}

void EnduranceGridView::render()
{
    // The former body is removed first; otherwise each change would stack another one below it.
    app::clearLayout(m_layout);
    // Only the configuration is read afresh from the notifier. The criteria, level and maximum
    // mark stay as they were given at construction.
    m_layout->addWidget(buildEnduranceGridContent(m_notifier->state().config, m_inputs.individual,
                                                  m_inputs.schoolLevel, m_inputs.motorMax, m_inputs.table,
                                                  this));
}

} // namespace zoz::endurance
