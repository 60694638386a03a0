/*
 * Asks for an export format in a modal sheet at the bottom of the window, then runs the action
 * that belongs to the choice. show() is the way in: it defers itself, builds the dialog from
 * exportFormatEntries(), places it with sheetGeometry() and waits in exec(). A click stores the
 * kind of its entry and accepts the dialog. show() reads that kind, deletes the dialog and only
 * then maps the kind back to one of the caller's actions.
 */
#include "export_kit/ExportFormatDialog.h"

#include "app/widgets/OpenLater.h"
#include "export_kit/ui/KitIcons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::exportkit {

// The Excel and PDF entries are listed in every case. The two analytic ones appear only when their
// action is set, so their buttons always have something to run; titles and subtitles given in the
// options replace the default texts.
QList<ExportFormatEntry> exportFormatEntries(const ExportFormatOptions &options)
{
    using Kind = ExportFormatEntry::Kind;
    QList<ExportFormatEntry> entries{
        {Kind::excel, QStringLiteral("Classeur Excel (.xlsx)"),
         QStringLiteral("Grille matricielle éditable avec formules et barèmes"), QColor(0x15, 0x8A, 0x3D)},
        {Kind::pdf, QStringLiteral("Fiche Résultats PDF (.pdf)"),
         QStringLiteral("Format A4 Portrait institutionnel avec en-tête ministériel"),
         QColor(0xD3, 0x2F, 0x2F)},
    };
    if (options.classAnalyticAction)
        entries.append(
            {Kind::classAnalytic,
             options.classAnalyticTitle.value_or(QStringLiteral("Rapport Analytique Détaillé (Classe)")),
             options.classAnalyticSubtitle.value_or(
                 QStringLiteral("Besoins prioritaires, niveaux et data-visualisation")),
             QColor(0x00, 0x57, 0xFF)});
    if (options.multiClassAction)
        entries.append({Kind::multiClass,
                        options.multiClassTitle.value_or(
                            QStringLiteral("Rapport Analytique Détaillé (Toutes les classes)")),
                        options.multiClassSubtitle.value_or(
                            QStringLiteral("Agrégation multi-classes pour la même APS et projet de cycle")),
                        QColor(0x67, 0x3A, 0xB7)});
    return entries;
}

namespace {

KitIcon iconOf(ExportFormatEntry::Kind kind)
{
    switch (kind) {
    case ExportFormatEntry::Kind::excel:
        return KitIcon::table;
    case ExportFormatEntry::Kind::pdf:
        return KitIcon::pdfDocument;
    case ExportFormatEntry::Kind::classAnalytic:
        return KitIcon::analytics;
    case ExportFormatEntry::Kind::multiClass:
        return KitIcon::hub;
    }
    // Reached only by a value that has no case above.
    return KitIcon::file;
}

QPushButton *entryButton(const ExportFormatEntry &entry, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    // The button has no text of its own, only labels laid out inside it, so a screen reader gets
    // its words from here.
    button->setAccessibleName(entry.title);
    button->setAccessibleDescription(entry.subtitle);
    button->setCursor(Qt::PointingHandCursor);
    // White, not the theme's blue of buttons: the dark titles and grey subtitles stay readable.
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 8px;"
                                         " background: white; color: #0F172A; }"
                                         "QPushButton:hover, QPushButton:focus { background: #F1F5F9; }"));
    auto *row = new QHBoxLayout(button);
    auto *icon = new QLabel(button);
    icon->setPixmap(kitIcon(iconOf(entry.kind), entry.color, 28).pixmap(28, 28));
    // Mouse events pass through the icon and both labels to the button beneath, so the whole row
    // acts as one target.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(entry.title, button);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *subtitle = new QLabel(entry.subtitle, button);
    subtitle->setStyleSheet(QStringLiteral("color: #475569;"));
    for (QLabel *label : {title, subtitle}) {
        // The texts can come from the caller's options; plain text keeps Qt from reading markup in
        // them.
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    row->addWidget(icon);
    row->addLayout(texts, 1);
    // A button's own size ignores the layout inside it: the layout keeps the button at least as
    // large as its texts (one line each), once the theme's fonts are known.
    row->setSizeConstraint(QLayout::SetMinimumSize);
    return button;
}

} // namespace

ExportFormatDialog::ExportFormatDialog(const QList<ExportFormatEntry> &entries, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Format d'exportation"));
    setModal(true);
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);

    auto *handle = new QFrame(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: #CBD5E1; border-radius: 2px;"));
    layout->addWidget(handle, 0, Qt::AlignHCenter);

    auto *heading = new QLabel(QStringLiteral("Format d'exportation"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    heading->setFont(bold);
    layout->addWidget(heading);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E2E8F0;"));
    layout->addWidget(divider);

    for (const ExportFormatEntry &entry : entries) {
        QPushButton *button = entryButton(entry, this);
        // Copied because the click comes after the constructor has returned: show() passes a
        // temporary list, and a captured reference to the entry would dangle.
        const auto kind = entry.kind;
        connect(button, &QPushButton::clicked, this, [this, kind] {
            // Stored before accept() ends exec(), so show() finds it. Closing the sheet without a
            // click skips this line, and no action runs.
            m_chosen = kind;
            accept();
        });
        layout->addWidget(button);
        // Styled now, so the sheet is sized for the theme's fonts before it shows.
        button->ensurePolished();
        // The minimum size set by the layout takes effect only when the layout runs. Running it
        // now lets adjustSize() in show() measure the full height of the buttons.
        button->layout()->activate();
    }
}

// Centres the sheet on the window and sets it on the window's bottom edge, then fits it into the
// available screen area. QRect::bottom() is top + height - 1, hence the + 1: in a window at 0,0 of
// 1000 x 800, a sheet of 420 x 300 gets left 499 - 210 = 289, top 799 - 300 + 1 = 500 and bottom
// 799.
QRect ExportFormatDialog::sheetGeometry(const QSize &wanted, const QRect &window, const QRect &available)
{
    QRect place(QPoint(window.center().x() - wanted.width() / 2, window.bottom() - wanted.height() + 1),
                wanted);
    // show() passes an invalid rectangle when there is no screen; the place relative to the window
    // then stands as it is.
    if (!available.isValid())
        return place;
    // The size is cut before the moves below: once the sheet is no larger than the area, moving it
    // inside one edge cannot push it out past the opposite one.
    place.setHeight(std::min(wanted.height(), available.height()));
    place.setWidth(std::min(wanted.width(), available.width()));
    const int bottom = std::min(window.bottom(), available.bottom());
    // setHeight() keeps the top and shifts the bottom, so the sheet is anchored again here. If the
    // area ends at 759 and the window at 799, a sheet 300 high lands on 460 to 759.
    place.moveBottom(bottom);
    if (place.top() < available.top())
        place.moveTop(available.top());
    if (place.right() > available.right())
        place.moveRight(available.right());
    if (place.left() < available.left())
        place.moveLeft(available.left());
    return place;
}

// Returns before anything is shown. The actions and options are therefore captured by copy, and
// the context through a QPointer, because the caller's objects may be gone when the deferred call
// runs.
void ExportFormatDialog::show(QWidget *context, ExportAction excelAction, ExportAction pdfAction,
                              const ExportFormatOptions &options)
{
    // Opened on the next turn, so the press that asked for it returns first.
    app::openLater(context, [owner = QPointer<QWidget>(context), excelAction, pdfAction, options] {
        if (!owner)
            return;
        std::optional<ExportFormatEntry::Kind> chosen;
        {
            // The dialog is a child of owner, so destroying owner while exec() runs deletes the
            // dialog too. The QPointer then turns null, which the test after exec() relies on.
            QPointer<ExportFormatDialog> dialog = new ExportFormatDialog(exportFormatEntries(options), owner);
            if (QWidget *window = owner->window()) {
                // The sheet needs its real size before sheetGeometry() can place its bottom edge.
                dialog->adjustSize();
                const QScreen *screen = window->screen();
                const QRect available = screen ? screen->availableGeometry() : QRect();
                const QRect place = sheetGeometry(dialog->size(), window->geometry(), available);
                // The cap keeps the sheet from growing past the height that was fitted to the
                // screen.
                dialog->setMaximumHeight(place.height());
                dialog->resize(place.size());
                dialog->move(place.topLeft());
            }
            dialog->exec();
            if (!dialog)
                return; // the screen went away meanwhile
            chosen = dialog->chosen();
            delete dialog.data();
        }
        // The sheet is gone before the action starts, so what the action shows is over the screen.
        if (!chosen)
            return;
        ExportAction action;
        switch (*chosen) {
        case ExportFormatEntry::Kind::excel:
            action = excelAction;
            break;
        case ExportFormatEntry::Kind::pdf:
            action = pdfAction;
            break;
        case ExportFormatEntry::Kind::classAnalytic:
            action = options.classAnalyticAction;
            break;
        case ExportFormatEntry::Kind::multiClass:
            action = options.multiClassAction;
            break;
        }
        // Excel and PDF are listed even when the caller gave an empty action; choosing one then
        // just closes the sheet.
        if (action)
            action();
    });
}

} // namespace zoz::exportkit
