/*
 * Draws a student's avatar: the photo if one can be decoded, else a coloured box with a letter or
 * label. The constructor turns the photo text into a source, looks it up in a process-wide cache,
 * and on a miss decodes it at once or on a pool thread. Both ways share one decode step, which
 * fills the cache under a lock. Painting looks at m_image to choose: a null image gives the letter
 * box.
 */
#include "classes/StudentAvatar.h"

#include "domain/school/StudentRecord.h"

#include "platform/async/Async.h"

#include <QBuffer>
#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>

#include <QtMath>

namespace zoz::classes {

namespace {

// Decoded photos by source and drawn size, so a list drawn again decodes nothing. Kept for the
// life of the process: a pool thread still decoding at exit never meets a destroyed cache.
constexpr qsizetype kCacheBytes = 48 * 1024 * 1024;
// QCache is not thread-safe and even a lookup reorders its entries, so reads take this lock as
// well as inserts.
QMutex &cacheLock()
{
    static auto *lock = new QMutex;
    return *lock;
}
QCache<QString, QImage> &cache()
{
    // Costs are counted in bytes: a 100 × 100 image at 4 bytes a pixel costs 40,000, so about
    // 1,250 of them fit before old ones are dropped.
    static auto *photos = new QCache<QString, QImage>(kCacheBytes);
    return *photos;
}

// The modification time and length give a file rewritten in place a new key. The pixel side is in
// the key too, so one photo drawn at two sizes is kept twice.
QString cacheKey(const PhotoSource &source, int side)
{
    if (source.kind == PhotoSource::Kind::Memory)
        return QStringLiteral("mem|%1|%2|%3").arg(qHash(source.bytes)).arg(source.bytes.size()).arg(side);
    const QFileInfo info(source.path);
    return QStringLiteral("file|%1|%2|%3|%4")
        .arg(info.absoluteFilePath())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.size())
        .arg(side);
}

std::optional<QImage> cached(const QString &key)
{
    QMutexLocker lock(&cacheLock());
    // The image is copied out under the lock because a later insert may delete the cached object.
    // QImage shares its pixels, so the copy is cheap.
    if (const QImage *hit = cache().object(key))
        return *hit;
    return std::nullopt;
}

// Decodes at the drawn size: a phone photo of 4000 × 3000 costs what a 40 × 40 one does.
QImage decode(const PhotoSource &source, int side, const QString &key)
{
    QImageReader reader;
    QBuffer buffer;
    if (source.kind == PhotoSource::Kind::Memory) {
        buffer.setData(source.bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
    } else {
        reader.setFileName(source.path);
    }
    reader.setAutoTransform(true);
    // Refuse absurd dimensions rather than allocate them.
    const QSize size = reader.size();
    // The limit is 40 million pixels: 8000 × 5000 passes, 8001 × 5000 does not. The 64-bit cast
    // keeps the product from overflowing.
    if (size.isValid() && qint64(size.width()) * size.height() > 40'000'000)
        return {};
    // The box is square, so a rotation by the file's orientation changes nothing here.
    if (size.isValid() && (size.width() > side || size.height() > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatioByExpanding));
    // For a side of 40, a 4000 × 3000 photo is read at 53 × 40: the short edge fills the box and
    // the long one overhangs.
    QImage image = reader.read(); // an unreadable image gives the letter box
    if (!image.isNull()) {
        QMutexLocker lock(&cacheLock());
        // The cache owns this heap copy and may delete it at once if it exceeds the whole budget,
        // so the local image is the one returned.
        cache().insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    }
    return image;
}

// Turns a logical size into device pixels, rounded up: 38 at a ratio of 1.25 is 47.5 and gives 48.
int pixelSide(double size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return qMax(1, qCeil(size * ratio));
}

} // namespace

StudentAvatar::StudentAvatar(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    if (const auto source = avatar::getSafeImageProvider(options.photo)) {
        const int side = pixelSide(options.size);
        const QString key = cacheKey(*source, side);
        if (std::optional<QImage> hit = cached(key)) {
            m_image = *hit;
        } else if (options.deferred) {
            // The task holds copies of its inputs and no pointer to the widget, so it can finish
            // after the widget is gone. A failed decode brings back a null image and the letter
            // box stays.
            QFuture<QImage> decoded =
                QtConcurrent::run([source = *source, side, key] { return decode(source, side, key); });
            platform::onContext(decoded, this).then([this](QImage image) {
                m_image = std::move(image);
                update();
            });
        } else {
            m_image = decode(*source, side, key);
        }
    }
    const int side = qRound(options.size);
    setFixedSize(side, side);
    setAccessibleName(options.name.trimmed().isEmpty() ? QStringLiteral("Élève") : options.name.trimmed());
}

StudentAvatar *StudentAvatar::fromStudent(const data::StudentRecord &student, double size,
                                          const FromStudent &options, QWidget *parent)
{
    Options o;
    o.name = student.name;
    // A student without a number still gets a letter, as letterFor passes over a missing or blank
    // label.
    o.label = options.showNumber ? student.numero : std::nullopt;
    o.gender = student.gender.value_or(QStringLiteral("M"));
    o.photo = student.photoPath;
    o.size = size;
    o.circular = options.circular;
    o.borderRadius = options.borderRadius;
    o.color = options.color;
    o.deferred = options.deferred;
    return new StudentAvatar(o, parent);
}

StudentAvatar *StudentAvatar::small(const data::StudentRecord &student, QWidget *parent)
{
    return fromStudent(student, 38, {.borderRadius = 8.0}, parent);
}

QString StudentAvatar::letter() const
{
    return avatar::letterFor(m_options.name, m_options.label);
}

QColor StudentAvatar::boxColor() const
{
    return avatar::colorFor(m_options.gender, m_options.color);
}

double StudentAvatar::cornerRadius() const
{
    if (m_options.circular)
        return m_options.size / 2.0;
    return m_options.borderRadius.value_or(8.0);
}

QSize StudentAvatar::sizeHint() const
{
    const int side = qRound(m_options.size);
    return {side, side};
}

void StudentAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-pixel inset keeps the smoothed edges inside the widget: a size of 38 gives a box
    // from 0.5 to 37.5.
    const QRectF box(0.5, 0.5, m_options.size - 1.0, m_options.size - 1.0);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius(), cornerRadius());
    if (!m_image.isNull()) {
        p.setClipPath(shape);
        // The photo covers the box, centred, and the clip cuts the overhang: 53 × 40 in a box of
        // 37 becomes about 49 × 37, losing some 6 on each side.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        p.drawImage(target, m_image);
        return;
    }
    // Soft shadow one pixel down, then the coloured box and its letter.
    p.fillPath(shape.translated(0, 1), QColor(0, 0, 0, 20));
    p.fillPath(shape, boxColor());
    QFont f = font();
    // A font's pixel size must be above zero, hence the floor of 1; an avatar of 38 gets 16.
    f.setPixelSize(qMax(1, qRound(m_options.size * 0.42)));
    f.setWeight(QFont::Black);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, letter());
}

} // namespace zoz::classes
