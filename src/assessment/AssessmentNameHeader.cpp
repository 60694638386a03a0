/*
 * Paints students as row headers: photo, badge, group letter, name and an "Évaluer" button that is
 * drawn, not a widget. The contents come from the NameRowSource and the row's background from the
 * model. evaluateButtonRect() places the button for both painting and mouse release, so the two
 * stay in step. The mouse handlers keep events from QHeaderView, and only a left release on the
 * button has an effect, emitting evaluateRequested(). Photos are rendered once and cached until
 * the model resets.
 */
#include "assessment/AssessmentNameHeader.h"

#include "app/theme/AppColors.h"
#include "assessment/NameRowSource.h"
#include "platform/text/ArabicText.h"
#include "classes/StudentAvatar.h"
#include "app/widgets/TwoLineText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace zoz::assessment {

namespace {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 30;
constexpr int kAvatar = 38;
const QColor kGroupChip{0x00, 0x96, 0x88};

struct BadgeLook
{
    QColor text;
    QColor fill;
};

// "ABS" and "ST" have their own colours; any other badge takes the last pair.
BadgeLook badgeLook(const QString &badge)
{
    if (badge == QLatin1String("ABS"))
        return {app::colors::error, QColor(0xFD, 0xEC, 0xEA)};
    if (badge == QLatin1String("ST"))
        return {app::colors::accent, QColor(0xFF, 0xF1, 0xE6)};
    return {QColor(0x79, 0x55, 0x48), QColor(0xFF, 0xE0, 0x82)}; // "MAL": brown on amber
}

// A rounded chip whose text is centred; returns its width.
int drawChip(QPainter *painter, int x, int centreY, const QString &text, const QColor &fill,
             const QColor &ink, int minWidth = 0)
{
    QFont font = painter->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 0.8);
    const QFontMetrics metrics(font);
    // Five pixels of room on each side of the text. The minimum of 22 used for group letters
    // equals the chip's height, so a narrow letter still gets a square chip.
    const int width = std::max(minWidth, metrics.horizontalAdvance(text) + 10);
    const QRect box(x, centreY - 11, width, 22);
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(box, 6, 6);
    painter->setFont(font);
    painter->setPen(ink);
    painter->drawText(box, Qt::AlignCenter, text);
    painter->restore();
    return width;
}

} // namespace

AssessmentNameHeader::AssessmentNameHeader(QAbstractItemModel *model, const NameRowSource *rows,
                                           QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
    , m_model(model)
    , m_rows(rows)
{
    // A row header takes no part in selecting or highlighting; its one reaction is the painted
    // button.
    setSectionsClickable(false);
    setHighlightSections(false);
    // Photos are read again when the rows change.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { m_avatars.clear(); });
}

// In viewport coordinates, as mouse positions are. In a header 300 wide, a row 50 high at y = 100
// gives a button at (208, 110), 84 by 30.
QRect AssessmentNameHeader::evaluateButtonRect(int row) const
{
    const int top = sectionViewportPosition(row) + (sectionSize(row) - kButtonHeight) / 2;
    return {width() - kMargin - kButtonWidth, top, kButtonWidth, kButtonHeight};
}

QPixmap AssessmentNameHeader::avatarOf(int row) const
{
    const data::StudentRecord &student = m_rows->nameRowStudent(row);
    // The photo path is part of the key, so a student whose photo changes gets a new picture even
    // before a reset.
    const QString key =
        QString::number(student.id.value_or(0)) + u'|' + student.photoPath.value_or(QString());
    const auto found = m_avatars.constFind(key);
    if (found != m_avatars.cend())
        return *found;
    // The avatar widget is never shown: it is built, sized by hand because no layout does it,
    // grabbed into a pixmap and deleted on return. This costs far more than drawing, hence the
    // cache.
    const std::unique_ptr<classes::StudentAvatar> avatar(classes::StudentAvatar::small(student));
    avatar->resize(avatar->sizeHint());
    const QPixmap pixmap = avatar->grab();
    m_avatars.insert(key, pixmap);
    return pixmap;
}

void AssessmentNameHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The rows are counted by the source, not the model, since nameRow() is asked next.
    if (!m_model || logicalIndex < 0 || logicalIndex >= m_rows->nameRowCount())
        return;
    const NameRow row = m_rows->nameRow(logicalIndex);
    painter->save();
    const QVariant background = m_model->headerData(logicalIndex, Qt::Vertical, Qt::BackgroundRole);
    // A model that gives no brush for the row leaves it white.
    painter->fillRect(rect, background.canConvert<QBrush>() ? background.value<QBrush>() : QBrush(Qt::white));
    painter->setPen(app::colors::lineLight);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());

    const int centreY = rect.center().y();
    // x moves right past each item drawn, and an absent one takes no room: from 8, a photo moves
    // it to 54, and without one the badge or name starts at 8.
    int x = rect.left() + kMargin;
    if (row.showPhoto) {
        painter->drawPixmap(QRect(x, centreY - kAvatar / 2, kAvatar, kAvatar), avatarOf(logicalIndex));
        x += kAvatar + kMargin;
    }
    if (!row.badge.isEmpty()) {
        const BadgeLook look = badgeLook(row.badge);
        x += drawChip(painter, x, centreY, row.badge, look.fill, look.text) + 6;
    }
    if (!row.groupLetter.isEmpty())
        x += drawChip(painter, x, centreY, row.groupLetter, kGroupChip, Qt::white, 22) + 6;

    // The button is placed before the name, whose box must end 8 pixels short of it: with x at 54
    // in a header 300 wide, 146 pixels remain. The maximum with 0 keeps a narrow header from
    // giving a negative width.
    QRect button = evaluateButtonRect(logicalIndex);
    button.moveTop(centreY - kButtonHeight / 2);
    const QRect nameBox(x, rect.top(), std::max(0, button.left() - kMargin - x), rect.height());
    QFont nameFont = painter->font();
    nameFont.setBold(true);
    painter->setFont(nameFont);
    painter->setPen(row.notAssessable ? app::colors::hint : app::colors::ink);
    // A long name on two lines, each kept left to right.
    QStringList lines = app::twoLineText(row.name, nameFont, nameBox.width()).split(u'\n');
    // Done after the wrap, so twoLineText() measures the plain name and each line is treated on
    // its own.
    for (QString &line : lines)
        line = platform::leftToRightLine(line);
    painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, lines.join(u'\n'));

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(app::colors::primary, 1.2));
    painter->setBrush(Qt::white);
    // Moved in by half a pixel so the outline runs along pixel centres instead of straddling the
    // button's edge.
    painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // Taken from the painter, which still holds the bold name font: the button's label is bold
    // too.
    QFont buttonFont = painter->font();
    buttonFont.setPointSizeF(buttonFont.pointSizeF() * 0.9);
    painter->setFont(buttonFont);
    painter->setPen(app::colors::primary);
    painter->drawText(button, Qt::AlignCenter, QStringLiteral("✎ Évaluer"));
    painter->restore();
}

// QHeaderView's handler is not called, so a press starts no selection or resizing of a section.
void AssessmentNameHeader::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // the row itself does not react
}

void AssessmentNameHeader::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_model)
        return;
    // Below the last row logicalIndexAt() gives -1, so the row is checked before its button is
    // placed.
    const int row = logicalIndexAt(event->position().toPoint());
    if (row >= 0 && row < m_rows->nameRowCount() &&
        evaluateButtonRect(row).contains(event->position().toPoint()))
        Q_EMIT evaluateRequested(row);
}

void AssessmentNameHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

// Not passed on either: QHeaderView would look for section edges to resize here.
void AssessmentNameHeader::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

} // namespace zoz::assessment
