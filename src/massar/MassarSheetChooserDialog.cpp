/*
 * Shows a modal list of a workbook's sheets and remembers which one the user clicked. The
 * constructor builds it all: a button per sheet, wired to store its index and accept, and a cancel
 * button wired to reject. Once the dialog has closed, the caller reads chosenIndex(), which is a
 * position in the list it passed in and stays empty unless an entry was clicked.
 */
#include "massar/MassarSheetChooserDialog.h"

#include "app/theme/AppColors.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/AppIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::massar {

MassarSheetChooserDialog::MassarSheetChooserDialog(const QList<MassarClassSheet> &sheets, QWidget *parent)
    : QDialog(parent)
{
    const QString title = QStringLiteral("Choisir la feuille de la classe");
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    setMinimumWidth(380);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    auto *heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(app::appFont(app::TextRole::titleMedium));
    layout->addWidget(heading);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < sheets.size(); ++i) {
        const MassarClassSheet &sheet = sheets[i];
        const QString detail =
            QString::number(sheet.students.size()) + QStringLiteral(" élèves · ") + sheet.level;
        // A button holding two lines, so a click, Enter and a screen reader's "press" agree; white,
        // as the dark lines inside it need.
        auto *entry = new QPushButton(list);
        entry->setProperty("kind", QStringLiteral("outlined"));
        entry->setAccessibleName(sheet.className + QStringLiteral(", ") + detail);
        // A QPushButton sizes itself from its own text and icon, not from a layout placed inside
        // it, so the room for two lines is set by hand.
        entry->setMinimumHeight(56);
        auto *inner = new QHBoxLayout(entry);
        inner->setContentsMargins(12, 6, 12, 6);
        auto *texts = new QVBoxLayout;
        auto *name = new QLabel(sheet.className, entry);
        // Plain text keeps a class name that contains "<b>" from being rendered as markup.
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
        auto *line = new QLabel(detail, entry);
        line->setTextFormat(Qt::PlainText);
        line->setStyleSheet(QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()));
        // The labels lie over the button; without this a click on the text might not reach it.
        for (QLabel *label : {name, line})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(name);
        texts->addWidget(line);
        inner->addLayout(texts, 1);
        auto *arrow = new QLabel(entry);
        arrow->setPixmap(
            app::iconPixmap(app::AppIcon::arrowForward, app::colors::inkMuted, 18, devicePixelRatioF()));
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(arrow);
        // The index is captured by value because the loop is over by the time of the click, and
        // stored before accept() so that it is set once the dialog has closed.
        connect(entry, &QPushButton::clicked, this, [this, i] {
            m_chosen = i;
            accept();
        });
        rows->addWidget(entry);
        m_entries.append(entry);
    }
    // Takes the spare height, so a short list stays at the top.
    rows->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setProperty("kind", QStringLiteral("outlined"));
    cancel->setAccessibleName(cancel->text());
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

} // namespace zoz::massar
