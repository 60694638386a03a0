/*
 * Shows the outcome of an export in a modal dialog built entirely in the constructor: a heading,
 * an optional message, a box describing the file, and a row of buttons. The icon, accent colour,
 * format and size all derive from the file path. The open and share buttons pass the stored path
 * and name to the launcher and leave the dialog up, while the close button ends it. The static
 * show is the usual way in and also handles the dialog's lifetime.
 */
#include "export_kit/ExportResultDialog.h"

#include "app/widgets/OpenLater.h"
#include "export_kit/ExportFileActions.h"
#include "export_kit/ExportFileRules.h"
#include "export_kit/ui/ElidedLabel.h"
#include "export_kit/ui/KitIcons.h"
#include "platform/ui/Launcher.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::exportkit {

// The launcher is borrowed and never deleted here, so one passed in must outlive the dialog. The
// size is read once, at construction, and does not follow later changes to the file.
ExportResultDialog::ExportResultDialog(const QString &filePath, const QString &message, const QString &title,
                                       QWidget *parent, platform::Launcher *launcher)
    : QDialog(parent)
    , m_launcher(launcher ? launcher : &platform::Launcher::instance())
    , m_path(filePath)
    , m_fileName(exportFileName(filePath))
    , m_sizeLabel(fileSizeLabel(fileSizeOf(filePath)))
{
    const bool pdf = isPdfPath(filePath);
    const QColor accent = exportAccentColor(filePath);
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(440);

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(kitIcon(pdf ? KitIcon::pdfDocument : KitIcon::table, accent, 28).pixmap(28, 28));
    auto *titleLabel = new QLabel(title, this);
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    titleLabel->setFont(titleFont);
    titleLabel->setWordWrap(true);
    heading->addWidget(icon);
    heading->addWidget(titleLabel, 1);
    layout->addLayout(heading);

    // An empty message adds no label, so no blank gap is left between the heading and the file
    // box.
    if (!message.isEmpty()) {
        auto *messageLabel = new QLabel(message, this);
        messageLabel->setWordWrap(true);
        // Plain text keeps characters such as "<" in the message from being read as markup.
        messageLabel->setTextFormat(Qt::PlainText);
        layout->addWidget(messageLabel);
    }

    auto *box = new QFrame(this);
    // The style sheet selects by this name, so the border and background apply to the frame alone
    // and not to the labels inside it. Both strings must change together.
    box->setObjectName(QStringLiteral("exportFileBox"));
    box->setStyleSheet(QStringLiteral("#exportFileBox { background: #F8FAFC; border: 1px solid #CBD5E1; "
                                      "border-radius: 8px; }"));
    auto *boxLayout = new QVBoxLayout(box);
    auto *nameRow = new QHBoxLayout;
    auto *fileIcon = new QLabel(box);
    // A PDF keeps its accent colour here, while other formats get a plain file icon in grey,
    // unlike the heading icon, which uses the accent for both.
    fileIcon->setPixmap(
        kitIcon(pdf ? KitIcon::pdfDocument : KitIcon::file, pdf ? accent : QColor(0x47, 0x55, 0x69), 18)
            .pixmap(18, 18));
    auto *name = new ElidedLabel(m_fileName, 1, box);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    name->setFont(nameFont);
    nameRow->addWidget(fileIcon);
    nameRow->addWidget(name, 1);
    boxLayout->addLayout(nameRow);
    auto *details = new QLabel(QStringLiteral("Taille : ") + m_sizeLabel + QStringLiteral(" | Format : ") +
                                   exportFormatLabel(filePath),
                               box);
    details->setTextFormat(Qt::PlainText);
    boxLayout->addWidget(details);
    auto *path = new ElidedLabel(filePath, 2, box);
    path->setObjectName(QStringLiteral("exportFilePath"));
    boxLayout->addWidget(path);
    layout->addWidget(box);

    auto *buttons = new QHBoxLayout;
    // The stretch takes the spare width and pushes the buttons to the trailing edge.
    buttons->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Fermer"), this);
    m_close->setFlat(true);
    m_share =
        new QPushButton(kitIcon(KitIcon::share, QColor(0x15, 0x8A, 0x3D)), QStringLiteral("Partager"), this);
    m_open = new QPushButton(kitIcon(KitIcon::openInNew, Qt::white), QStringLiteral("Ouvrir"), this);
    m_open->setStyleSheet(
        QStringLiteral("QPushButton { background: #158A3D; color: white; border-radius: 6px; "
                       "padding: 6px 14px; }"));
    // Enter triggers this button when no other button has the focus.
    m_open->setDefault(true);
    for (QPushButton *b : {m_close, m_share, m_open})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // The lambdas read the members at click time; with the dialog as context object, the
    // connections end when it is destroyed.
    connect(m_share, &QPushButton::clicked, this,
            [this] { shareExportedFile(*m_launcher, m_path, m_fileName); });
    connect(m_open, &QPushButton::clicked, this,
            [this] { openExportedFile(*m_launcher, m_path, m_fileName); });
}

void ExportResultDialog::show(QWidget *context, const QString &filePath, const QString &message,
                              const QString &title)
{
    // Opened on the next turn, so the press that asked for it returns first. On the heap, owned by
    // the screen: a screen closed while the dialog is up takes it along.
    app::openLater(context, [context, filePath, message, title] {
        // exec runs its own event loop, during which the parent may be destroyed and delete the
        // dialog with it. The QPointer is then null and the delete below does nothing; a raw
        // pointer would be deleted twice.
        QPointer<ExportResultDialog> dialog = new ExportResultDialog(filePath, message, title, context);
        dialog->exec();
        delete dialog.data();
    });
}

} // namespace zoz::exportkit
