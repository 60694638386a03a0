/*
 * Shows a student as a small chip and sorts a left press into a tap or a drag. A press arms a
 * timer; the timer running out, or enough movement, starts the drag, while an earlier release
 * counts as a tap. The pressed flag is shared by these paths and cleared by the first one to act,
 * so one press cannot give both. The student travels as a decimal id in the mime data, which
 * draggedStudent() reads back on the receiving side.
 */
#include "diagnostic/StudentChip.h"

#include "domain/diagnostic/GroupFormation.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace zoz::diagnostic {

namespace {

const QColor kBoy(0x00, 0x57, 0xFF);
const QColor kGirl(0xEC, 0x48, 0x99);

} // namespace

std::optional<qint64> StudentChip::draggedStudent(const QMimeData *mime)
{
    // Both the format and the number are checked: "42" gives 42, while bytes that are not a number
    // give none.
    if (!mime || !mime->hasFormat(QLatin1String(kMimeType)))
        return std::nullopt;
    bool ok = false;
    const qint64 id = mime->data(QLatin1String(kMimeType)).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

StudentChip::StudentChip(const data::StudentRecord &student, QWidget *parent)
    : QFrame(parent)
    , m_student(student)
    , m_hold(new QTimer(this))
{
    const bool girl = isGirlStudent(student);
    const QColor tone = girl ? kGirl : kBoy;
    setObjectName(QStringLiteral("studentChip"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    setAccessibleName(chipText(student));
    setAccessibleDescription(QStringLiteral("Toucher pour déplacer, glisser vers un groupe"));
    setStyleSheet(
        QStringLiteral("#studentChip { background: white; border: 1px solid %1; border-radius: 14px; }"
                       "#studentChip:focus { border: 2px solid %1; }")
            .arg(tone.name()));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    auto *icon = new QLabel(girl ? QStringLiteral("♀") : QStringLiteral("♂"), this);
    icon->setStyleSheet(QStringLiteral("color: %1; font-weight: 800;").arg(tone.name()));
    auto *text = new QLabel(chipText(student), this);
    text->setTextFormat(Qt::PlainText);
    text->setStyleSheet(QStringLiteral("color: #0B0F14; font-size: 12px;"));
    auto *handle = new QLabel(QStringLiteral("⠿"), this);
    handle->setStyleSheet(QStringLiteral("color: #9CA3AF;"));
    row->addWidget(icon);
    row->addWidget(text);
    row->addWidget(handle);

    m_hold->setSingleShot(true);
    m_hold->setInterval(500);
    connect(m_hold, &QTimer::timeout, this, &StudentChip::startDrag);
}

void StudentChip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(event);
    m_pressed = true;
    m_pressAt = event->position().toPoint();
    m_hold->start();
}

void StudentChip::mouseMoveEvent(QMouseEvent *event)
{
    // Movement below the platform's drag distance is ignored, so a slightly shaky click remains a
    // tap.
    if (m_pressed &&
        (event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance())
        startDrag();
}

void StudentChip::mouseReleaseEvent(QMouseEvent *event)
{
    m_hold->stop();
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QFrame::mouseReleaseEvent(event);
    m_pressed = false;
    Q_EMIT tapped();
}

void StudentChip::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Q_EMIT tapped();
    else
        QFrame::keyPressEvent(event);
}

void StudentChip::startDrag()
{
    m_hold->stop();
    // The press may already have been used up by a release or an earlier start.
    if (!m_pressed)
        return;
    m_pressed = false;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kMimeType), QByteArray::number(m_student.id.value_or(0)));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The picture is taken before the fade is applied, so the carried image keeps its full
    // opacity.
    drag->setPixmap(grab());
    drag->setHotSpot(m_pressAt);
    auto *fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(0.35);
    setGraphicsEffect(fade);
    Q_EMIT dragStarted();
    // exec() runs its own event loop until the drop, and a handler may delete this chip meanwhile.
    // The guarded pointer tells whether members may still be touched afterwards.
    const QPointer<StudentChip> self(this);
    drag->exec(Qt::MoveAction);
    if (!self)
        return;
    // The widget owns its effect, so setting none also deletes the fade.
    setGraphicsEffect(nullptr);
    Q_EMIT dragFinished();
}

} // namespace zoz::diagnostic
