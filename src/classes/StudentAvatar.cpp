#include "classes/StudentAvatar.h"

#include "domain/school/StudentRecord.h"

#include <QImageReader>
#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

namespace zoz::classes {

namespace {

QImage loadImage(const PhotoSource &source)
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
    // A photo is drawn small: refuse absurd dimensions rather than allocate them.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > 40'000'000)
        return {};
    return reader.read(); // an unreadable image gives the letter box
}

} // namespace

StudentAvatar::StudentAvatar(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    if (const auto source = avatar::getSafeImageProvider(options.photo))
        m_image = loadImage(*source);
    const int side = qRound(options.size);
    setFixedSize(side, side);
    setAccessibleName(options.name.trimmed().isEmpty() ? QStringLiteral("Élève") : options.name.trimmed());
}

StudentAvatar *StudentAvatar::fromStudent(const data::StudentRecord &student, double size,
                                          const FromStudent &options, QWidget *parent)
{
    Options o;
    o.name = student.name;
    o.label = options.showNumber ? student.numero : std::nullopt;
    o.gender = student.gender.value_or(QStringLiteral("M"));
    o.photo = student.photoPath;
    o.size = size;
    o.circular = options.circular;
    o.borderRadius = options.borderRadius;
    o.color = options.color;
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
    const QRectF box(0.5, 0.5, m_options.size - 1.0, m_options.size - 1.0);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius(), cornerRadius());
    if (!m_image.isNull()) {
        p.setClipPath(shape);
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
    f.setPixelSize(qMax(1, qRound(m_options.size * 0.42)));
    f.setWeight(QFont::Black);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, letter());
}

} // namespace zoz::classes
