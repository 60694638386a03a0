/*
 * Draws the runners as a grid of tiles and turns gestures on them into signals that carry a place,
 * the runner's index in the board's list. A tile sorts out click, double-click and long press with
 * two timers, and a long press starts a drag whose payload is the tile's place. A drop on another
 * tile makes the board emit moveRequested; the board does not reorder anything itself. New runners
 * or a new viewport size replace the whole set of tiles, so a place is valid only until the next
 * rebuild.
 */
#include "live_tests/RunnerBoard.h"

#include "app/widgets/AppIcons.h"
#include "classes/StudentAvatar.h"
#include "domain/live_tests/RunnerBoard.h"
#include "domain/school/SchoolLevel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGraphicsColorizeEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zoz::livetests {

namespace {

// A tile is read as a button whose "press" does what a double-click does.
class TileAccessible : public QAccessibleWidget
{
public:
    explicit TileAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Button)
    {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // The cast relies on tileFactory(), which creates this interface only for objects reported
        // under the tile's class name.
        if (action == pressAction()) {
            auto *tile = static_cast<RunnerTile *>(widget());
            Q_EMIT tile->doubleClicked(tile->place());
        }
    }
};

QAccessibleInterface *tileFactory(const QString &className, QObject *object)
{
    // Qt asks the factories by class name, and null leaves the object to the other factories and
    // to Qt's own interfaces. The string has to match the class's full name, namespace included,
    // or the tile is no longer read as a button.
    if (className == QLatin1String("zoz::livetests::RunnerTile") && object && object->isWidgetType())
        return new TileAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

const QColor kAccent(0xFF, 0x5A, 0x00);
const QColor kBoy(0x00, 0x57, 0xFF);
const QColor kGirl(0xBE, 0x18, 0x5D);
const QColor kGrey100(0xF5, 0xF5, 0xF5);
const QColor kGrey400(0xBD, 0xBD, 0xBD);
const QColor kGrey600(0x75, 0x75, 0x75);
// Marks a drag as coming from a tile. The data is the source place as decimal text, written in
// startDrag() and read back in the two drop handlers.
const char *kMime = "application/x-zozidore-runner";
// The strip kept free at the foot of the tile for the name; photoArea() and the name label both
// reckon with it.
constexpr int kNameHeight = 30;

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

RunnerTile::RunnerTile(const ShuttleRunner &runner, int place, QSize size, QWidget *parent)
    : QWidget(parent)
    , m_place(place)
    , m_stopped(runner.stopped)
    , m_girl(data::isGirl(runner.student.gender.value_or(QString())))
    , m_stage(runner.stage)
    , m_longPress(new QTimer(this))
{
    // Before anything that makes a screen reader ask for the tile's interface (its name).
    static const bool accessible = [] {
        // The static's initialiser runs once, so the factory is installed a single time however
        // many tiles are built.
        QAccessible::installFactory(tileFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setFixedSize(size);
    setAcceptDrops(true);
    setAccessibleName(QStringLiteral("#") + runner.student.numero.value_or(QString()) + QStringLiteral(" ") +
                      runner.student.name +
                      (m_stopped ? QStringLiteral(", arrêté : ") + pillText() : QString()));
    setFocusPolicy(Qt::StrongFocus);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(180);
    connect(m_longPress, &QTimer::timeout, this, &RunnerTile::startDrag);

    const QRect area = photoArea();
    data::StudentRecord shown = runner.student;
    shown.photoPath = runner.photoPath;
    classes::StudentAvatar::Options options;
    options.name = shown.name;
    options.label = shown.numero.value_or(QStringLiteral("?"));
    options.gender = shown.gender.value_or(QStringLiteral("M"));
    options.photo = runner.photoPath;
    // The avatar is a square on the shorter side of the photo area: an area of 132 by 84 gives 84,
    // and a tiny one still gives 16.
    options.size = std::max(16, std::min(area.width(), area.height()));
    options.borderRadius = 6;
    options.color = m_stopped ? kGrey400 : (m_girl ? kGirl : kBoy);
    auto *avatar = new classes::StudentAvatar(options, this);
    // Only a photo needs the effect; an avatar without one already gets its grey from
    // options.color.
    if (m_stopped && avatar->showsPhoto()) {
        // A stopped runner's photo in greys.
        auto *greys = new QGraphicsColorizeEffect(avatar);
        greys->setColor(Qt::black);
        greys->setStrength(1.0);
        avatar->setGraphicsEffect(greys);
    }
    avatar->move(area.center() - QPoint(int(options.size) / 2, int(options.size) / 2));
    // Set on the avatar and on the labels laid over the tile, so that presses reach the tile
    // itself and their positions are in its coordinates, as photoArea() expects.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_avatar = avatar;
    if (avatar->showsPhoto()) {
        // Over a photo the number is a small badge in the corner.
        auto *badge = new QLabel(QStringLiteral("#") + shown.numero.value_or(QStringLiteral("?")), this);
        badge->setObjectName(QStringLiteral("numberBadge"));
        badge->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 138); color: white; font-weight: bold;"
                                            " font-size: 10px; border-radius: 5px; padding: 1px 4px;"));
        badge->adjustSize();
        badge->move(avatar->pos() + QPoint(3, 3));
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (m_stopped) {
        // Darkened, with the completed stages in an orange pill.
        auto *shade = new QLabel(this);
        // Children stack in the order they are created: the shade covers the avatar and the number
        // badge, while the pill and the camera made after it stay bright.
        shade->setGeometry(area);
        shade->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 115); border-radius: 6px;"));
        shade->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *pill = new QLabel(pillText(), this);
        pill->setStyleSheet(QStringLiteral("background: #EF6C00; color: white; font-weight: bold; "
                                           "border-radius: 9px; padding: 2px 8px;"));
        pill->setObjectName(QStringLiteral("stagePill"));
        pill->adjustSize();
        // At the foot of the photo, clear of the runner's number in its middle.
        pill->move(area.center().x() - pill->width() / 2, area.bottom() - pill->height() - 2);
        pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    auto *camera = new QLabel(QStringLiteral("📷"), this);
    camera->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 115); color: white; border-radius: 8px; "
                                         "padding: 1px 3px; font-size: 10px;"));
    camera->adjustSize();
    camera->move(area.right() - camera->width() - 2, area.bottom() - camera->height() - 2);
    camera->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A click waits for the double-click interval, so that a double-click is not two clicks.
    m_click = new QTimer(this);
    m_click->setSingleShot(true);
    m_click->setInterval(QApplication::doubleClickInterval());
    connect(m_click, &QTimer::timeout, this, [this] {
        // The position is the one stored at release, so a press that slides off the photo before
        // letting go counts as a click elsewhere.
        if (photoArea().contains(m_pressAt))
            Q_EMIT photoClicked(m_place);
        else
            Q_EMIT tileClicked(m_place);
    });

    auto *name = new QLabel(runner.student.name, this);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    name->setGeometry(4, height() - kNameHeight, width() - 8, kNameHeight - 2);
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11px; color: %1;")
                            .arg((m_stopped ? kGrey600 : QColor(0x0F, 0x17, 0x2A)).name()));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRect RunnerTile::photoArea() const
{
    // A tile of 140 by 120 gives an area of 132 by 84 at (4, 4): 30 for the name and 6 for margins
    // come off the height. The floor of 8 keeps the rectangle valid on a very low tile.
    return QRect(4, 4, width() - 8, std::max(8, height() - kNameHeight - 6));
}

QString RunnerTile::pillText() const
{
    // A stage of 7.5 reads "P. 7". The question mark serves a runner who is stopped without a
    // stage, as happens when a wave is ended during its countdown.
    return QStringLiteral("P. ") +
           (m_stage ? QString::number(qint64(std::floor(*m_stage))) : QStringLiteral("?"));
}

void RunnerTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // This fades only what is painted here, the frame and the fills; the child widgets paint
    // themselves.
    if (m_lifted)
        p.setOpacity(0.25);
    const QColor gender = m_girl ? kGirl : kBoy;
    // The inset leaves room for the pen, which is centred on the outline and would otherwise be
    // cut at the widget's edge.
    const QRectF tile = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The drop highlight wins over the stopped grey, which wins over the gender colour.
    p.setPen(QPen(m_hovered ? kAccent : (m_stopped ? kGrey400 : withAlpha(gender, 0.45)),
                  m_hovered ? 2.2 : (m_stopped ? 1.0 : 1.3)));
    p.setBrush(m_stopped ? kGrey100 : Qt::white);
    p.drawRoundedRect(tile, 7, 7);
    const QRectF area = photoArea();
    p.setPen(QPen(m_stopped ? kGrey400 : withAlpha(gender, 0.35), 1));
    p.setBrush(m_stopped ? QColor(0xE0, 0xE0, 0xE0) : withAlpha(gender, 0.15));
    p.drawRoundedRect(area, 6, 6);
}

void RunnerTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressAt = event->position().toPoint();
    m_dragStarted = false;
    // If the button is still down when this runs out, the gesture becomes a drag; a release before
    // that makes it a click.
    m_longPress->start();
}

void RunnerTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Must be read before the stop below: an active timer means that the press was short and began
    // on this tile as a plain press.
    const bool wasPress = m_longPress->isActive();
    m_longPress->stop();
    if (event->button() != Qt::LeftButton || m_dragStarted || !wasPress)
        return;
    m_pressAt = event->position().toPoint();
    // The click is only reported when this timer runs out, which gives mouseDoubleClickEvent() the
    // time to cancel it.
    m_click->start();
}

void RunnerTile::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends press, release, double-click, release. Stopping the click timer drops the click of
    // the first release, and the second release finds the long-press timer inactive and starts
    // none.
    m_longPress->stop();
    m_click->stop();
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(m_place);
}

void RunnerTile::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT doubleClicked(m_place);
        return;
    }
    QWidget::keyPressEvent(event);
}

void RunnerTile::startDrag()
{
    // Set before the drag runs, so that a release reaching the tile afterwards is not taken for a
    // click.
    m_dragStarted = true;
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMime), QByteArray::number(m_place));
    drag->setMimeData(mime);
    // Each side is held within 70 to 160 on its own and the proportions may change: a tile of 200
    // by 96 is carried as 160 by 96.
    const QSize lifted(std::clamp(width(), 70, 160), std::clamp(height(), 70, 160));
    // Grabbed before m_lifted is set, or the carried picture would show the faded frame.
    drag->setPixmap(grab().scaled(lifted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_lifted = true;
    update();
    // Blocks in its own event loop until the drag ends, so the tile gets its full colours back
    // after a drop and after a cancelled drag alike.
    drag->exec(Qt::MoveAction);
    m_lifted = false;
    update();
}

void RunnerTile::dragEnterEvent(QDragEnterEvent *event)
{
    // Leaving the event unaccepted, here and for the tile's own place, means that no drop is
    // delivered to this tile.
    if (!event->mimeData()->hasFormat(QString::fromLatin1(kMime)))
        return;
    const int from = event->mimeData()->data(QString::fromLatin1(kMime)).toInt();
    if (from == m_place)
        return;
    m_hovered = true;
    update();
    event->acceptProposedAction();
}

void RunnerTile::dragLeaveEvent(QDragLeaveEvent *)
{
    m_hovered = false;
    update();
}

void RunnerTile::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the highlight is also cleared here.
    m_hovered = false;
    update();
    const int from = event->mimeData()->data(QString::fromLatin1(kMime)).toInt();
    event->acceptProposedAction();
    // After the drag's own loop: the board rebuilds its tiles, this one included.
    QTimer::singleShot(0, parentWidget(), [board = parentWidget(), from, to = m_place] {
        // The board is the timer's context, so nothing runs if it is destroyed first. The places
        // are copied into the lambda because neither this tile nor the drag's data need exist by
        // then. Under a parent that is not a RunnerBoard the drop has no effect.
        if (auto *b = qobject_cast<RunnerBoard *>(board))
            Q_EMIT b->moveRequested(from, to);
    });
}

RunnerBoard::RunnerBoard(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(kBoardSpacing);
}

void RunnerBoard::setRunners(const QList<ShuttleRunner> &runners)
{
    // Compares what a tile displays. An unchanged list must not rebuild, since that would destroy
    // a tile between press and release or while its click is still waiting.
    const auto same = [](const ShuttleRunner &a, const ShuttleRunner &b) {
        return a.student == b.student && a.photoPath == b.photoPath && a.stopped == b.stopped &&
               a.stage == b.stage;
    };
    // The sizes are compared first because this form of std::equal reads as many elements from the
    // second list as the first one has.
    if (runners.size() == m_runners.size() &&
        std::equal(runners.begin(), runners.end(), m_runners.begin(), same))
        return;
    m_runners = runners;
    rebuild();
}

void RunnerBoard::setViewport(QSize size)
{
    if (size == m_viewport)
        return;
    m_viewport = size;
    rebuild();
}

void RunnerBoard::rebuild()
{
    // Later: the tile whose gesture changed the board is still handling its event.
    for (RunnerTile *tile : std::as_const(m_tiles)) {
        // deleteLater() leaves the old tile alive for a while, so it is taken out of the grid and
        // hidden at once to make way for its successor.
        m_grid->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
    const BoardLayout layout = boardLayout(m_viewport.width(), m_viewport.height(), int(m_runners.size()));
    m_columns = layout.columns;
    const int width = std::max(60, int(layout.cellWidth));
    // The lower of the cell's height and the height the aspect ratio gives, but at least
    // kMinTileHeight. With a width of 140, a ratio of 0.8 and a cell height of 120, that is
    // min(120, 175) = 120; a cell height of 80 gives 96.
    const int height = std::max(kMinTileHeight, int(std::min(layout.cellHeight, width / layout.aspectRatio)));
    for (int i = 0; i < m_runners.size(); ++i) {
        auto *tile = new RunnerTile(m_runners[i], i, QSize(width, height), this);
        // Signals are chained to signals: the board passes the tile's place on unchanged.
        connect(tile, &RunnerTile::photoClicked, this, &RunnerBoard::photoClicked);
        connect(tile, &RunnerTile::tileClicked, this, &RunnerBoard::tileClicked);
        connect(tile, &RunnerTile::doubleClicked, this, &RunnerBoard::doubleClicked);
        // Filled row by row: with 4 columns, runner 6 goes to row 1, column 2, both counted from
        // 0.
        m_grid->addWidget(tile, i / layout.columns, i % layout.columns);
        m_tiles.append(tile);
    }
}

} // namespace zoz::livetests
