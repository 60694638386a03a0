/*
 * Pages a dialog through a fixed number of students: step() moves the index, then refresh()
 * updates the counter and buttons, empties the body and has the subclass's fillBody() fill it
 * again. The constructor makes only the band's labels. refresh() uses the widgets that
 * navigationRow() and bodyArea() create, so both must have run before the first refresh().
 */
#include "interpretation/StudentSheetDialog.h"

#include "domain/school/StudentRecord.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::interpretation {

// Leaves the first refresh() to the subclass, because the pure virtual fillBody() can't be reached
// while this base is still being built.
StudentSheetDialog::StudentSheetDialog(int count, int start, QWidget *parent)
    : QDialog(parent)
    , m_count(count)
    , m_index(start)
{
    setModal(true);
    m_avatar = sheetText(QString(), QString(), this);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_identity = sheetText(QString(), QString(), this);
    m_details = sheetText(QString(), QString(), this);
    m_levelBox = sheetText(QString(), QString(), this);
}

void StudentSheetDialog::step(int delta)
{
    // With 3 rows and index 2, +1 gives 3, which is refused: the index and the page stay as they
    // are.
    const int next = m_index + delta;
    if (next < 0 || next >= m_count)
        return;
    m_index = next;
    refresh();
}

QString StudentSheetDialog::counterText() const
{
    return QString::number(m_index + 1) + QStringLiteral(" / ") + QString::number(m_count);
}

// The returned layout has no parent yet, so the caller must add it to a layout of its own.
QHBoxLayout *StudentSheetDialog::navigationRow(const QString &previous, const QString &next,
                                               const QString &counterStyle)
{
    auto *nav = new QHBoxLayout;
    m_previous = new QPushButton(previous, this);
    m_next = new QPushButton(next, this);
    m_counter = sheetText(QString(), counterStyle, this);
    m_counter->setAlignment(Qt::AlignCenter);
    nav->addWidget(m_previous);
    nav->addWidget(m_counter, 1);
    nav->addWidget(m_next);
    connect(m_previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { step(1); });
    return nav;
}

QScrollArea *StudentSheetDialog::bodyArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget(scroll);
    m_bodyLayout = new QVBoxLayout(m_body);
    // The area takes ownership of the body. Qt needs the body's layout in place before this call,
    // or the body may not show.
    scroll->setWidget(m_body);
    return scroll;
}

void StudentSheetDialog::showIdentity(const data::StudentRecord &s, bool girl, const QString &avatarStyle)
{
    const QString name = s.name.trimmed();
    // The initial comes from the trimmed name, so a leading space can't become the avatar; a blank
    // name gives "?".
    m_avatar->setText(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
    // avatarStyle must hold a %1, which receives the colour.
    m_avatar->setStyleSheet(avatarStyle.arg(girl ? QStringLiteral("#EC4899") : QStringLiteral("#0057FF")));
    const QString numero = s.numero.value_or(QString()).trimmed();
    m_identity->setText(
        (numero.isEmpty() ? QString() : QStringLiteral("N° ") + numero + QStringLiteral("  ")) + s.name);
    const QString group = s.groupe.value_or(QString()).trimmed();
    const QString massar = s.massarCode.value_or(QString()).trimmed();
    m_details->setText((group.isEmpty() ? QString() : group + QStringLiteral("  ")) +
                       QStringLiteral("Massar : ") + (massar.isEmpty() ? QStringLiteral("-") : massar));
}

void StudentSheetDialog::refresh()
{
    m_counter->setText(counterText());
    m_previous->setEnabled(m_index >= 1);
    m_next->setEnabled(m_index < m_count - 1);
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        // takeAt() only detaches the item. Its widget would stay a child of m_body, still visible
        // and still found by shownTexts(), so it is deleted at once.
        delete item->widget();
        delete item;
    }
    fillBody(m_bodyLayout);
}

QStringList StudentSheetDialog::shownTexts() const
{
    QStringList out{windowTitle(),     m_avatar->text(),   m_identity->text(),
                    m_details->text(), m_levelBox->text(), counterText()};
    // The search goes through nested widgets too. Empty body labels are skipped, while the band's
    // texts are listed even when empty.
    for (const QLabel *l : m_body->findChildren<QLabel *>()) {
        if (!l->text().isEmpty())
            out.append(l->text());
    }
    return out;
}

QLabel *sheetText(const QString &text, const QString &style, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Plain text keeps a name that contains markup characters from being rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(style);
    return l;
}

QLabel *sheetChip(const QString &text, const QString &ink, const QString &fill, QWidget *parent)
{
    QLabel *l = sheetText(
        text,
        QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px; font-weight: 700;")
            .arg(ink, fill),
        parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The colour's own alpha is dropped: 0x80FF0000 at 50 percent gives "rgba(255, 0, 0, 0.5)".
QString tint(quint32 argb, int percent)
{
    const QColor c = QColor::fromRgba(argb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(percent / 100.0);
}

} // namespace zoz::interpretation
