/*
 * Shows the exempted students as cards under a summary with export buttons, and turns clicks into
 * notifier calls. Drawing runs one way: the notifier emits changed, and render picks the loading,
 * content or error page and rebuilds the cards from the state. The certificate handlers therefore
 * don't edit a card themselves; they start an asynchronous call and leave the redraw to that
 * signal. A card can be replaced while such a call is running, so handlers carry copies of the id
 * or entry rather than pointers into the card.
 */
#include "classes/ExemptedStudentsScreen.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/CardDecoration.h"
#include "app/widgets/ClickableCard.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "classes/ExemptedStudentsNotifier.h"
#include "classes/StudentAvatarRules.h"
#include "classes/StudentProfileSheet.h"
#include "export_kit/ExportResultDialog.h"
#include "platform/Log.h"
#include "platform/PhotoStore.h"
#include "platform/ui/FileDialogs.h"
#include "platform/async/Async.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::classes {

using namespace std::chrono_literals;

namespace {

const QColor kTeal(0x0D, 0x94, 0x88);

// Gives a null image both when the path has no usable source and when the data can't be decoded;
// callers test isNull() for either case. The source holds the picture as bytes in memory or as a
// file path.
QImage certificateImage(const std::optional<QString> &path)
{
    const std::optional<PhotoSource> source = avatar::getSafeImageProvider(path);
    if (!source)
        return {};
    QImage image;
    if (source->kind == PhotoSource::Kind::Memory)
        image.loadFromData(source->bytes);
    else
        image.load(source->path);
    return image;
}

// Builds a small coloured label whose background is the text colour at alpha 30 of 255. HexArgb is
// needed to keep that alpha in the style sheet: kTeal gives #0d9488 for the text and #1e0d9488
// behind it. Plain text keeps names containing markup characters from being read as HTML.
QLabel *tag(const QString &text, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px;"
                       " padding: 2px 6px; font-size: 11px; font-weight: 700; }")
            .arg(color.name(), QColor(color.red(), color.green(), color.blue(), 30).name(QColor::HexArgb)));
    return label;
}

} // namespace

ExemptedStudentsScreen::ExemptedStudentsScreen(const app::ShellContext &context, data::RepositoryHub *hub,
                                               app::LocalMutationPort *mutations, QWidget *parent,
                                               MedicalRecordOpener openMedicalRecord)
    : app::ScreenScaffold(QStringLiteral("Élèves dispensés d'EPS"), parent)
    , m_context(context)
    , m_openMedicalRecord(std::move(openMedicalRecord))
    , m_files(&platform::FileDialogs::instance())
{
    setAccessibleName(QStringLiteral("Élèves dispensés d'EPS"));
    setBackAction([this] {
        if (m_context.router)
            m_context.router->pop();
    });
    m_badge = new QLabel;
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-weight: 800;"
                                          " border-radius: 8px; padding: 4px 10px; }")
                               .arg(app::colors::error.name()));
    addAction(m_badge);

    m_notifier = new ExemptedStudentsNotifier(this, hub, mutations);
    // Connected before load is called, because load publishes its loading state at once and render
    // has to see it.
    connect(m_notifier, &ExemptedStudentsNotifier::changed, this, &ExemptedStudentsScreen::render);

    // buildContent also sets the labels and the card layout that render fills, so it has to run
    // before the first render. The stack then holds loading at index 0 and content at index 1, the
    // indexes render relies on; the error view is added after them and selected by pointer.
    m_stack = app::loadingStack(buildContent());
    m_errorView = new app::LoadErrorView;
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, [this] { m_notifier->load(); });
    m_stack->addWidget(m_errorView);
    setBody(m_stack);
    // Draws the initial state, whose isLoading starts as true, so the loading page is selected
    // before the first read begins.
    render();
    m_notifier->load();
}

// Builds the fixed part of the page once. The summary lies outside m_cards, so it survives when
// render empties that layout, and the final stretch keeps a short list at the top.
QWidget *ExemptedStudentsScreen::buildContent()
{
    const app::ScrollPage page = app::scrollPage(900);
    auto *summary = new QFrame(page.column);
    summary->setProperty("role", QStringLiteral("card"));
    summary->setStyleSheet(QStringLiteral("QFrame { background: white; border-radius: 12px; }"));
    auto *row = new QHBoxLayout(summary);
    auto *texts = new QVBoxLayout;
    m_year = new QLabel(summary);
    m_year->setTextFormat(Qt::PlainText);
    m_year->setStyleSheet(QStringLiteral("font-weight: 800;"));
    m_counts = new QLabel(summary);
    m_counts->setTextFormat(Qt::PlainText);
    texts->addWidget(m_year);
    texts->addWidget(m_counts);
    row->addLayout(texts, 1);
    m_excel = new QPushButton(QStringLiteral("Excel"), summary);
    m_excel->setAccessibleName(QStringLiteral("Excel"));
    m_excel->setStyleSheet(
        QStringLiteral("QPushButton { color: #158A3D; background: white;"
                       " border: 1.5px solid #158A3D; border-radius: 8px; padding: 6px 14px; }"));
    connect(m_excel, &QPushButton::clicked, this, &ExemptedStudentsScreen::exportExcel);
    m_pdf = new QPushButton(QStringLiteral("PDF"), summary);
    m_pdf->setIcon(app::appIcon(app::AppIcon::pdf, Qt::white));
    m_pdf->setAccessibleName(QStringLiteral("PDF"));
    connect(m_pdf, &QPushButton::clicked, this, &ExemptedStudentsScreen::exportOfficialPdf);
    row->addWidget(m_excel);
    row->addWidget(m_pdf);
    page.layout->addWidget(summary);

    m_cards = new QVBoxLayout;
    m_cards->setSpacing(12);
    page.layout->addLayout(m_cards);
    page.layout->addStretch(1);
    return page.scroll;
}

// Runs on each change of the notifier's state. Loading is tested before the error because load
// leaves an old loadError in place until a read succeeds; in the other order a retry would keep
// showing the error. Both early returns leave the existing cards untouched.
void ExemptedStudentsScreen::render()
{
    const ExemptedStudentsState &s = m_notifier->state();
    m_badge->setText(QString::number(s.entries.size()));
    m_badge->setAccessibleName(QStringLiteral("Élèves dispensés : ") + QString::number(s.entries.size()));
    if (s.isLoading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (s.loadError) {
        m_errorView->setMessage(*s.loadError);
        m_stack->setCurrentWidget(m_errorView);
        return;
    }
    m_stack->setCurrentIndex(1);
    m_year->setText(QStringLiteral("Année scolaire : ") + s.schoolYearLabel.value_or(QString()));
    m_counts->setText(QString::number(s.entries.size()) + QStringLiteral(" dispensé(s) · ") +
                      QString::number(m_notifier->certifiedCount()) +
                      QStringLiteral(" certificat(s) fourni(s)"));

    // The widgets go through deleteLater because this can run inside a signal of one of these
    // cards: ticking a checkbox changes the state at once, which calls render before the checkbox
    // has finished emitting. Deleting it directly would destroy the sender in the middle of its
    // own signal. The layout item belongs to the caller after takeAt, and deleting it does not
    // delete the widget.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (s.entries.isEmpty()) {
        auto *empty = new QFrame;
        empty->setStyleSheet(QStringLiteral("QFrame { background: white; border-radius: 12px; }"));
        auto *layout = new QVBoxLayout(empty);
        auto *icon = new QLabel(empty);
        icon->setPixmap(app::iconPixmap(app::AppIcon::checkCircle, app::colors::success, 40));
        layout->addWidget(icon, 0, Qt::AlignHCenter);
        auto *title = new QLabel(QStringLiteral("Aucun élève dispensé trouvé"), empty);
        title->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px;"));
        layout->addWidget(title, 0, Qt::AlignHCenter);
        auto *text =
            new QLabel(QStringLiteral("Tous vos élèves inscrits sont aptes pour l'EPS, ou aucun élève ne "
                                      "correspond aux critères de recherche actuels."),
                       empty);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignHCenter);
        layout->addWidget(text);
        m_cards->addWidget(empty);
        return;
    }
    for (const ExemptedStudentEntry &entry : s.entries)
        m_cards->addWidget(studentCard(entry));
}

// Builds one card from a snapshot of the entry. Nothing on it is updated later; a change of state
// replaces the whole card.
QWidget *ExemptedStudentsScreen::studentCard(const ExemptedStudentEntry &entry)
{
    auto *card = new app::ClickableCard;
    card->setAccessibleName(entry.name);
    card->setStyleSheet(QStringLiteral("app--ClickableCard, QFrame#studentCard { background: white;"
                                       " border-radius: 12px; }"));
    // The #studentCard selector needs this name. A bare QFrame rule would also match the labels
    // inside, since QLabel derives from QFrame.
    card->setObjectName(QStringLiteral("studentCard"));
    // Captures the entry by value, because the reference points into a list that the next state
    // replaces.
    connect(card, &app::ClickableCard::clicked, this, [this, entry] { openStudentProfile(entry); });
    auto *outer = new QVBoxLayout(card);

    auto *top = new QHBoxLayout;
    auto *number = new QLabel(QString::number(entry.orderNumber), card);
    number->setFixedSize(28, 28);
    number->setAlignment(Qt::AlignCenter);
    number->setStyleSheet(QStringLiteral("background: #F2F4F7; border-radius: 6px; font-weight: 700;"));
    top->addWidget(number);
    const QColor circleColor = entry.isGirl() ? avatar::kGirlColor : app::colors::primary;
    // The circle shows the first character in upper case, so "amina" gives "A"; an empty name
    // gives "?".
    auto *circle =
        new QLabel(entry.name.isEmpty() ? QStringLiteral("?") : entry.name.left(1).toUpper(), card);
    circle->setFixedSize(36, 36);
    circle->setAlignment(Qt::AlignCenter);
    circle->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 18px; font-weight: 800;")
            .arg(circleColor.name()));
    top->addWidget(circle);
    auto *info = new QVBoxLayout;
    auto *name = new QLabel(entry.name, card);
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 14px;"));
    if (app::isArabicText(entry.name))
        name->setLayoutDirection(Qt::RightToLeft);
    info->addWidget(name);
    auto *tags = new QHBoxLayout;
    tags->addWidget(tag(entry.className, app::colors::primary, card));
    // Level and Massar code are left out when empty, so no blank tag appears; the class and gender
    // tags are added in either case.
    if (!entry.level.isEmpty())
        tags->addWidget(tag(entry.level, kTeal, card));
    if (!entry.massarCode.isEmpty())
        tags->addWidget(tag(QStringLiteral("Massar: ") + entry.massarCode, app::colors::inkMuted, card));
    tags->addWidget(entry.isGirl() ? tag(QStringLiteral("Fille"), avatar::kGirlColor, card)
                                   : tag(QStringLiteral("Garçon"), app::colors::primary, card));
    tags->addStretch(1);
    info->addLayout(tags);
    top->addLayout(info, 1);
    outer->addLayout(top);

    auto *line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E5E7EB;"));
    outer->addWidget(line);

    auto *bottom = new QHBoxLayout;
    // Text and colour are fixed for the value at build time. They follow a click because the
    // notifier publishes the new flag and render makes a new card.
    auto *flag = new QCheckBox(entry.hasMedicalCertificate ? QStringLiteral("Certificat fourni")
                                                           : QStringLiteral("Certificat manquant"),
                               card);
    // Set before toggled is connected; otherwise building a card for a certified student would
    // itself start a database write.
    flag->setChecked(entry.hasMedicalCertificate);
    flag->setAccessibleName(flag->text() + QStringLiteral(" : ") + entry.name);
    flag->setStyleSheet(
        QStringLiteral("QCheckBox { color: %1; font-weight: 700; }")
            .arg((entry.hasMedicalCertificate ? app::colors::success : app::colors::error).name()));
    const std::optional<qint64> studentId = entry.studentId;
    // Without an id there is no record to write, so the click is ignored. After a failure the
    // notifier has already put the flag back and the card has been redrawn, which leaves the
    // message as the one thing to do here.
    connect(flag, &QCheckBox::toggled, this, [this, studentId](bool provided) {
        if (!studentId || !m_notifier)
            return;
        platform::onContext(m_notifier->setCertificateStatus(*studentId, provided), this)
            .then([this](const std::optional<QString> &failure) {
                if (failure)
                    app::SnackBar::show(this, QStringLiteral("Erreur lors de la mise à jour : ") + *failure,
                                        {.duration = 4s, .background = app::colors::error});
            });
    });
    bottom->addWidget(flag);
    bottom->addStretch(1);
    if (avatar::hasDisplayablePhoto(entry.certificatePath)) {
        auto *thumb = new QToolButton(card);
        thumb->setFixedSize(34, 34);
        thumb->setIconSize({34, 34});
        thumb->setToolTip(QStringLiteral("Voir le certificat"));
        thumb->setAccessibleName(QStringLiteral("Voir le certificat : ") + entry.name);
        const QImage image = certificateImage(entry.certificatePath);
        // The icon is scaled to twice the 34-pixel button, with the shorter side filling 68: a
        // 1020x680 picture becomes 102x68. A picture that can't be decoded leaves the button
        // without an icon but still clickable, and the viewer then shows its error text.
        if (!image.isNull())
            thumb->setIcon(QPixmap::fromImage(
                image.scaled(68, 68, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
        connect(thumb, &QToolButton::clicked, this, [this, entry] { openCertificateViewer(entry); });
        bottom->addWidget(thumb);
    }
    auto *scan = new QToolButton(card);
    scan->setIcon(app::appIcon(app::AppIcon::upload, app::colors::primary));
    scan->setToolTip(QStringLiteral("Photographier / Numériser le certificat"));
    scan->setAccessibleName(QStringLiteral("Photographier / Numériser le certificat : ") + entry.name);
    connect(scan, &QToolButton::clicked, this, [this, studentId] {
        // The id is copied out of the optional, so the postponed call does not depend on this card
        // still existing.
        if (studentId)
            app::openLater(this, [this, id = *studentId] { attachCertificatePhoto(id); });
    });
    bottom->addWidget(scan);
    outer->addLayout(bottom);
    return card;
}

// Serves both the scan button and the viewer's replace button. The path is enough, since the
// notifier makes the stored copy from it, so the picker is told not to load the content.
void ExemptedStudentsScreen::attachCertificatePhoto(qint64 studentId)
{
    QStringList extensions = platform::PhotoStore::allowedExtensions();
    const std::optional<platform::PickedFile> picked =
        m_files->pickFile(this, {.title = QStringLiteral("Numériser le certificat médical"),
                                 .extensions = extensions,
                                 .withContent = false});
    // No file was picked, so the existing certificate stays as it is.
    if (!picked)
        return;
    platform::onContext(m_notifier->attachCertificate(studentId, picked->path), this)
        .then([this](const std::optional<QString> &failure) {
            if (failure) {
                app::SnackBar::show(this,
                                    QStringLiteral("Impossible d'enregistrer le certificat : ") + *failure,
                                    {.duration = 4s, .background = app::colors::error});
                return;
            }
            // The notifier has already put the new path into the entry, so the card's thumbnail is
            // redrawn without a reload.
            app::SnackBar::show(this, QStringLiteral("✅ Certificat médical enregistré avec succès !"),
                                {.duration = 4s, .background = app::colors::success});
        });
}

// On success the notifier has cleared the entry before this continuation runs, so the redraw is
// done and the message alone remains.
void ExemptedStudentsScreen::deleteCertificate(qint64 studentId)
{
    platform::onContext(m_notifier->deleteCertificate(studentId), this)
        .then([this](const std::optional<QString> &failure) {
            if (!failure)
                app::SnackBar::show(this, QStringLiteral("Certificat supprimé."),
                                    {.duration = 4s, .background = app::colors::inkMuted});
        });
}

// Works on the entry as it was when the card was drawn. The file may have gone from the disk since
// then, so it is checked again before a window is opened; a folder at that path is refused too.
void ExemptedStudentsScreen::openCertificateViewer(const ExemptedStudentEntry &entry)
{
    if (!entry.certificatePath || !entry.studentId)
        return;
    if (!QFileInfo(*entry.certificatePath).isFile()) {
        app::SnackBar::show(this, QStringLiteral("Le fichier du certificat est introuvable sur l'appareil."),
                            {.duration = 4s, .background = app::colors::error});
        return;
    }
    // Allocated on the heap and deleted on close because open() at the end returns at once; a
    // local dialog would be destroyed as soon as this method returned.
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Certificat : ") + entry.name);
    dialog->setAccessibleName(dialog->windowTitle());
    dialog->resize(640, 720);
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("Certificat : ") + entry.name, dialog);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px;"));
    layout->addWidget(title);
    const QImage image = certificateImage(entry.certificatePath);
    auto *picture = new QLabel(dialog);
    picture->setAlignment(Qt::AlignCenter);
    if (image.isNull())
        picture->setText(QStringLiteral("Erreur lors du chargement de l'image"));
    else
        picture->setPixmap(
            QPixmap::fromImage(image.scaled(600, 600, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidget(picture);
    // Lets the label grow with the window so the picture stays centred; scroll bars appear when
    // the window is smaller than the picture.
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    auto *remove = new QPushButton(QStringLiteral("Supprimer"), dialog);
    remove->setIcon(app::appIcon(app::AppIcon::trash, Qt::white));
    remove->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(app::colors::error.name()));
    auto *replace = new QPushButton(QStringLiteral("Remplacer"), dialog);
    buttons->addWidget(remove);
    buttons->addWidget(replace);
    layout->addLayout(buttons);
    // The button handlers keep this copy, because the entry reference is not guaranteed to outlive
    // this call while the dialog stays open.
    const qint64 studentId = *entry.studentId;
    // Closing comes first so the dialog is gone before the certificate is. Delete-on-close is
    // deferred to the event loop, so the button and this handler remain valid until the handler
    // returns. The screen is the connection's context and receives the result after the dialog has
    // been destroyed.
    connect(remove, &QPushButton::clicked, this, [this, dialog, studentId] {
        dialog->close();
        deleteCertificate(studentId);
    });
    connect(replace, &QPushButton::clicked, this, [this, dialog, studentId] {
        dialog->close();
        app::openLater(this, [this, studentId] { attachCertificatePhoto(studentId); });
    });
    dialog->open();
}

// Three steps in a row: look up the student, show the sheet, and reload once the sheet's future
// finishes. The reload is needed because cards are drawn from the held state, which would not show
// changes made to the record meanwhile.
void ExemptedStudentsScreen::openStudentProfile(const ExemptedStudentEntry &entry)
{
    if (!entry.studentId)
        return;
    platform::onContext(m_notifier->studentProfile(*entry.studentId, entry.classroomId), this)
        .then([this, entry](const std::optional<ExemptedStudentsNotifier::ProfileTarget> &target) {
            // None covers both a missing student and a failed lookup, which the notifier has
            // logged; no sheet is opened then.
            if (!target)
                return;
            platform::onContext(showStudentProfileSheet(this, target->classroom, target->student,
                                                        entry.className, entry.level, m_openMedicalRecord),
                                this)
                .then([this] { m_notifier->load(); });
        });
}

// Runs synchronously from the state in memory. The reference s stays valid across the export
// because exportPdf is const and publishes no new state, so the number in the dialog matches the
// rows passed to the export.
void ExemptedStudentsScreen::exportOfficialPdf()
{
    const ExemptedStudentsState &s = m_notifier->state();
    if (s.entries.isEmpty()) {
        app::SnackBar::show(this, QStringLiteral("Aucun élève à exporter."),
                            {.duration = 4s, .background = app::colors::error});
        return;
    }
    const exportkit::ExportResult written = m_notifier->exportPdf();
    // The result converts to false on failure and then carries an error text; otherwise its path
    // is what the dialog receives.
    if (!written) {
        platform::Log::line(QStringLiteral("Error exporting PDF: ") + written.error);
        app::SnackBar::show(this, QStringLiteral("Erreur lors de l'export PDF : ") + written.error,
                            {.duration = 4s, .background = app::colors::error});
        return;
    }
    exportkit::ExportResultDialog::show(this, written.path,
                                        QString::number(s.entries.size()) +
                                            QStringLiteral(" élève(s) dispensé(s) exporté(s)."),
                                        QStringLiteral("Export PDF Officiel Réussi"));
}

// Follows the same steps as exportOfficialPdf and passes the same entries, year, name and date to
// the workbook, so a change to the guard or the messages usually belongs in both methods.
void ExemptedStudentsScreen::exportExcel()
{
    const ExemptedStudentsState &s = m_notifier->state();
    if (s.entries.isEmpty()) {
        app::SnackBar::show(this, QStringLiteral("Aucun élève à exporter."),
                            {.duration = 4s, .background = app::colors::error});
        return;
    }
    const exportkit::ExportResult written = m_notifier->exportWorkbook();
    if (!written) {
        platform::Log::line(QStringLiteral("Error exporting Excel: ") + written.error);
        app::SnackBar::show(this, QStringLiteral("Erreur lors de l'export Excel : ") + written.error,
                            {.duration = 4s, .background = app::colors::error});
        return;
    }
    exportkit::ExportResultDialog::show(this, written.path,
                                        QString::number(s.entries.size()) +
                                            QStringLiteral(" élève(s) dispensé(s) exporté(s)."),
                                        QStringLiteral("Export Excel Réussi"));
}

} // namespace zoz::classes
