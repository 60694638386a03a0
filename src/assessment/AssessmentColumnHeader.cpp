/*
 * Paints score columns so that neighbours of one criterion seem to share a single band, although
 * Qt paints each section on its own. paintSection() takes the group from criterionSpan(), lays the
 * band out at its full width and clips it to the section being painted, so each column adds its
 * slice. The columns are read from the model at every paint and nothing is kept between paints.
 */
#include "assessment/AssessmentColumnHeader.h"

#include "app/theme/AppColors.h"
#include "assessment/AssessmentTableModel.h"
#include "app/widgets/HeaderText.h"

#include <QPainter>

namespace zoz::assessment {

namespace {

const QColor kIndividual{0x25, 0x63, 0xEB};
const QColor kCollective{0xEA, 0x58, 0x0C};

QColor tint(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// A chip with bold white-on-colour text at (x, centreY); returns its width.
int drawChip(QPainter *painter, int x, int centreY, const QString &text, const QColor &fill,
             const QColor &ink)
{
    // The size is scaled from pointSizeF(), which is -1 for a font set in pixels, so the painter's
    // font must be sized in points.
    QFont font = painter->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 0.75);
    const QFontMetrics metrics(font);
    const QRect box(x, centreY - 9, metrics.horizontalAdvance(text) + 10, 18);
    // The caller goes on to read painter->font() for its own text, so the smaller chip font must
    // not outlast this call.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(box, 5, 5);
    painter->setFont(font);
    painter->setPen(ink);
    painter->drawText(box, Qt::AlignCenter, text);
    painter->restore();
    return box.width();
}

} // namespace

AssessmentColumnHeader::AssessmentColumnHeader(AssessmentTableModel *model, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_model(model)
{
    setHighlightSections(false);
}

// Walks outwards from the column while the neighbours carry its criterion id: with ids 7, 7, 9,
// column 1 gives {0, 1}. Equal ids that are not side by side stay separate. The column must be a
// valid index, which paintSection() checks first. The indices are logical, so the band is right as
// long as the columns stand in the model's order.
std::pair<int, int> AssessmentColumnHeader::criterionSpan(int column) const
{
    const QList<ScoreColumn> &columns = m_model->scoreColumns();
    const auto sameCriterion = [&](int c) {
        return c >= 0 && c < columns.size() && columns[c].kind == ScoreColumn::Kind::subCriterion &&
               columns[c].criterionId == columns[column].criterionId;
    };
    int first = column;
    int last = column;
    while (sameCriterion(first - 1))
        --first;
    while (sameCriterion(last + 1))
        ++last;
    return {first, last};
}

void AssessmentColumnHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!m_model || logicalIndex < 0 || logicalIndex >= m_model->scoreColumns().size())
        return;
    const ScoreColumn &c = m_model->scoreColumns().at(logicalIndex);
    if (c.kind != ScoreColumn::Kind::subCriterion) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const QColor colour = c.collective ? kCollective : kIndividual;
    painter->save();
    painter->fillRect(rect, Qt::white);

    // The criterion's band, drawn across its columns and cut to this one.
    const auto [first, last] = criterionSpan(logicalIndex);
    // Three columns of 100 pixels from x = 200 give a band from 200 to 500; the middle one paints
    // only 300 to 400 of it, so chip and label run on unbroken across the borders.
    const int left = sectionViewportPosition(first);
    const int right = sectionViewportPosition(last) + sectionSize(last);
    const QRect band(left, rect.top(), right - left, kCriterionBand);
    const QRect ownBand(rect.left(), rect.top(), rect.width(), kCriterionBand);
    painter->fillRect(ownBand, tint(colour, 0.10));
    painter->setClipRect(ownBand);
    const int chipWidth = drawChip(painter, band.left() + 6, band.center().y(), c.chip, colour, Qt::white);
    QFont labelFont = painter->font();
    labelFont.setBold(true);
    painter->setFont(labelFont);
    painter->setPen(colour.darker(130));
    // The label is elided against the whole band, not this column, so every slice draws the same
    // text at the same place.
    const QRect labelBox = band.adjusted(6 + chipWidth + 6, 0, -6, 0);
    painter->drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(labelFont).elidedText(c.criterionLabel, Qt::ElideRight, labelBox.width()));
    // The clip covers the band alone; left on, it would hide everything drawn below.
    painter->setClipping(false);
    painter->setPen(app::colors::lineLight);
    painter->drawLine(ownBand.bottomLeft(), ownBand.bottomRight());

    // The sub-criterion: its label on at most two lines, then its points.
    const QRect lower = rect.adjusted(4, kCriterionBand + 2, -4, -2);
    // The painter still holds the band's bold label font, hence bold is switched off before
    // scaling.
    QFont subFont = painter->font();
    subFont.setBold(false);
    subFont.setPointSizeF(subFont.pointSizeF() * 0.9);
    painter->setFont(subFont);
    painter->setPen(app::colors::ink);
    const QRect subLines(lower.left(), lower.top(), lower.width(), lower.height() - kPointsRow);
    const app::FittedText fitted = app::fitHeaderText(c.subCriterionLabel, subFont, subLines.size());
    painter->setFont(fitted.font);
    painter->drawText(subLines, Qt::AlignCenter, fitted.text);
    // The fitted label may have used another font; drawChip() scales whatever the painter holds,
    // so subFont goes back first.
    painter->setFont(subFont);
    const QString points = QString::number(c.points, 'f', 2) + QStringLiteral(" pts");
    // drawChip() wants a left edge, so the chip's width is worked out beforehand to centre it. The
    // bold, the 0.75 and the 10 must match drawChip(), or the chip sits off centre.
    QFont chipFont = subFont;
    chipFont.setBold(true);
    chipFont.setPointSizeF(chipFont.pointSizeF() * 0.75);
    const int pointsWidth = QFontMetrics(chipFont).horizontalAdvance(points) + 10;
    drawChip(painter, lower.center().x() - pointsWidth / 2, lower.bottom() - kPointsRow / 2, points,
             tint(colour, 0.15), colour.darker(120));

    if (c.lastOfCriterion) {
        painter->setPen(QPen(app::colors::lineStrong, 3));
        // A pen of 3 centred one pixel inside the edge covers the section's last three pixels, so
        // the next column does not paint over it.
        painter->drawLine(rect.right() - 1, rect.top(), rect.right() - 1, rect.bottom());
    } else {
        painter->setPen(app::colors::lineLight);
        painter->drawLine(rect.topRight(), rect.bottomRight());
    }
    painter->setPen(app::colors::lineLight);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

} // namespace zoz::assessment
