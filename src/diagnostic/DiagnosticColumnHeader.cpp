/*
 * Paints the two-storey headers of the diagnostic grid, where neighbouring columns can share one
 * band above their own labels. Qt asks for one section at a time, so bandSpan() first finds the
 * columns that share the band, and paintSection() then draws the whole band's label but clips it
 * to the section in hand. The pieces join up on screen into one label. Column kinds, texts and
 * criterion ids come from the table model's column list, which must match the header's sections in
 * order.
 */
#include "diagnostic/DiagnosticColumnHeader.h"

#include "app/theme/AppColors.h"
#include "diagnostic/DiagnosticTableModel.h"
#include "app/widgets/HeaderText.h"

#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace zoz::diagnostic {

namespace {

const QColor kAccent{0x0E, 0x7C, 0x86};
const QColor kCollective{0xEA, 0x58, 0x0C};
const QColor kDifficultyInk{0x6D, 0x28, 0xD9};
const QColor kDifficultyFill{0xED, 0xE9, 0xFE};
const QColor kFamilyInk{0x15, 0x80, 0x3D};
const QColor kFamilyFill{0xDC, 0xFC, 0xE7};

// Descriptor columns share a band only within one criterion, gym columns with their whole kind.
// Other kinds give false even for two equal columns, so two lap columns stay separate.
bool sharesBand(const DiagnosticColumn &a, const DiagnosticColumn &b)
{
    using K = DiagnosticColumn::Kind;
    if (a.kind != b.kind)
        return false;
    if (a.kind == K::descriptor)
        return a.criterionId == b.criterionId;
    return a.kind == K::gymDifficulty || a.kind == K::gymFamily;
}

} // namespace

DiagnosticColumnHeader::DiagnosticColumnHeader(DiagnosticTableModel *model, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_model(model)
{
    setHighlightSections(false);
}

// Walks outwards from the column while the neighbours match it. With one criterion's descriptors
// in columns 3 to 5, each of the three gives {3, 5}; a lap column gives itself twice. The index
// must be valid, as it is not checked here.
std::pair<int, int> DiagnosticColumnHeader::bandSpan(int column) const
{
    const QList<DiagnosticColumn> &columns = m_model->gridColumns();
    int first = column;
    int last = column;
    while (first > 0 && sharesBand(columns[first - 1], columns[column]))
        --first;
    while (last + 1 < columns.size() && sharesBand(columns[last + 1], columns[column]))
        ++last;
    return {first, last};
}

void DiagnosticColumnHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    using K = DiagnosticColumn::Kind;
    // bandSpan() and the column lookup below need a model and an index inside its list.
    if (!m_model || logicalIndex < 0 || logicalIndex >= m_model->gridColumns().size())
        return;
    const DiagnosticColumn &c = m_model->gridColumns().at(logicalIndex);
    if (c.kind != K::descriptor && c.kind != K::gymDifficulty && c.kind != K::gymFamily) {
        // Columns without a band keep Qt's own painting. This returns before save(), so save() and
        // restore() stay paired.
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const bool descriptor = c.kind == K::descriptor;
    const QColor colour = descriptor && c.collective ? kCollective : kAccent;
    painter->save();
    painter->fillRect(rect, Qt::white);

    // The band, drawn across its columns and cut to this one.
    const auto [first, last] = bandSpan(logicalIndex);
    // These are viewport positions, so left is negative once the band's start has scrolled out.
    // The width covers first to last only while the sections stand in logical order.
    const int left = sectionViewportPosition(first);
    const int right = sectionViewportPosition(last) + sectionSize(last);
    const QRect band(left, rect.top(), right - left, kBand);
    const QRect ownBand(rect.left(), rect.top(), rect.width(), kBand);
    QColor tint = colour;
    tint.setAlphaF(0.10f);
    painter->fillRect(ownBand, tint);
    // Without this clip each column would paint the shared badge and label over its neighbours.
    painter->setClipRect(ownBand);
    // The label stays in sight while its band is partly scrolled away.
    int x = std::max(band.left(), 0) + 6;
    QFont font = painter->font();
    font.setBold(true);
    if (descriptor) {
        const QString badge = c.collective ? QStringLiteral("COLL") : QStringLiteral("INDIV");
        QFont small = font;
        small.setPointSizeF(small.pointSizeF() * 0.75);
        // The badge is its text plus 10 wide and 18 high, centred in the band: for a band from 0
        // to 37 the centre is 18 and the box starts at 9.
        const QRect box(x, band.center().y() - 9, QFontMetrics(small).horizontalAdvance(badge) + 10, 18);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawRoundedRect(box, 5, 5);
        painter->setFont(small);
        painter->setPen(Qt::white);
        painter->drawText(box, Qt::AlignCenter, badge);
        x = box.right() + 7;
    }
    painter->setFont(font);
    painter->setPen(colour.darker(130));
    // The room for the label is that of the whole band, not of this column, so each column elides
    // the text at the same place and the pieces fit together.
    const QRect labelBox(x, band.top(), band.right() - 6 - x, band.height());
    painter->drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(c.header, Qt::ElideRight, labelBox.width()));
    // The clip covers the band only; the lower part would not show if it stayed on.
    painter->setClipping(false);
    painter->setPen(app::colors::lineLight);
    painter->drawLine(ownBand.bottomLeft(), ownBand.bottomRight());

    if (!descriptor) {
        // A gym level column: "Diff A"… in violet, a family on one line in green.
        const bool difficulty = c.kind == K::gymDifficulty;
        const QRect lower = rect.adjusted(0, kBand, 0, 0);
        painter->fillRect(lower, difficulty ? kDifficultyFill : kFamilyFill);
        QFont own = painter->font();
        own.setBold(difficulty);
        // The longest family name gets the smaller size, as its box is only 80 wide (86 less 3 on
        // each side).
        own.setPointSizeF(!difficulty && c.subHeader == u"Renversement" ? 9.5 : 10.5);
        painter->setFont(own);
        painter->setPen(difficulty ? kDifficultyInk : kFamilyInk);
        const QRect box = lower.adjusted(3, 0, -3, 0);
        painter->drawText(box, Qt::AlignCenter,
                          QFontMetrics(own).elidedText(c.subHeader, Qt::ElideRight, box.width()));
    }

    // The column's own label.
    QFont subFont = painter->font();
    // The painter's font is still bold after a descriptor's band, so the weight is reset before
    // the label is fitted.
    subFont.setBold(false);
    subFont.setPointSizeF(subFont.pointSizeF() * 0.9);
    painter->setFont(subFont);
    painter->setPen(app::colors::ink);
    const QRect lower = rect.adjusted(4, kBand + 2, -4, -2);
    // Whole words on up to three lines, never a word cut in two.
    if (descriptor) {
        const app::FittedText fitted = app::fitHeaderText(c.subHeader, subFont, lower.size());
        painter->setFont(fitted.font);
        painter->drawText(lower, Qt::AlignCenter, fitted.text);
    }

    // A descriptor column carries its own closing mark, while a gym column closes its group when
    // it is the last of the band.
    if (c.lastOfCriterion || (!descriptor && logicalIndex == last)) {
        painter->setPen(QPen(app::colors::lineStrong, 2.5));
        painter->drawLine(rect.right() - 1, rect.top(), rect.right() - 1, rect.bottom());
    } else {
        // Inside a band only the lower line is divided, so the shared label runs across.
        painter->setPen(app::colors::lineLight);
        painter->drawLine(QPoint(rect.right(), rect.top() + kBand), rect.bottomRight());
    }
    painter->setPen(app::colors::lineLight);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

} // namespace zoz::diagnostic
