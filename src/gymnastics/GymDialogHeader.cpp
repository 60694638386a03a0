/*
 * Builds a coloured band with an icon, two wrapping lines of text and a close button wired to the
 * dialog's reject. The dialog is both parent and signal receiver, so it must not be null; it owns
 * the band, but the caller still has to put the returned widget into a layout.
 */
#include "gymnastics/GymDialogHeader.h"

#include "app/widgets/AppIcons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::gymnastics {

QWidget *gymDialogHeader(app::AppIcon icon, const QString &title, const QString &subtitle, QDialog *dialog)
{
    auto *header = new QFrame(dialog);
    header->setObjectName(QStringLiteral("gymHeader"));
    // The id selector keeps the purple off the child widgets, while the labels inherit white text
    // on a transparent ground.
    header->setStyleSheet(QStringLiteral("#gymHeader { background: #7C3AED; }"
                                         "#gymHeader QLabel { color: white; background: transparent; }"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 10, 12);
    row->setSpacing(12);
    auto *badge = new QLabel(header);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    // A label's own sheet wins over the header's, so this white at 46/255, about 18 percent,
    // replaces the transparent ground.
    badge->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 46); border-radius: 10px;"));
    badge->setPixmap(app::iconPixmap(icon, Qt::white, 24, header->devicePixelRatioF()));
    row->addWidget(badge, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(title, header);
    // Keeps characters such as "<" literal instead of letting Qt detect rich text.
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    auto *line = new QLabel(subtitle, header);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("font-size: 12px;"));
    texts->addWidget(name);
    texts->addWidget(line);
    row->addLayout(texts, 1);

    auto *close = new QToolButton(header);
    close->setIcon(app::appIcon(app::AppIcon::close, Qt::white));
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    close->setAutoRaise(true);
    row->addWidget(close, 0, Qt::AlignTop);
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    return header;
}

} // namespace zoz::gymnastics
