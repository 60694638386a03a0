/*
 * Shows the roll call of one session and lets the user change, save and export it. The notifier
 * holds the states; the screen sends changes to it and redraws from its state when it signals a
 * change. Loading runs in two steps, first the context, then the stored attendance, and one
 * drawing method picks the loading, error or content page from the flags around those steps. Both
 * export formats share one path that reads the register, writes the file and reports the outcome.
 */
#include "cycles/AttendanceScreen.h"

#include "app/router/AppRouter.h"
#include "app/tour/ContextualCoachTip.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/StudentGridView.h"
#include "cycles/AttendanceStateStyle.h"
#include "cycles/CyclesWidgets.h"
#include "export_kit/ExportFormatDialog.h"
#include "export_kit/ExportResultDialog.h"
#include "platform/Log.h"
#include "cycles/RollCallTableModel.h"
#include "platform/async/Async.h"
#include "platform/text/ArabicText.h"

#include <QDate>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPromise>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::cycles {

namespace {

// Indexes into m_stack, so they must match the order in which the constructor adds the pages.
enum Page { kLoadingPage = 0, kErrorPage = 1, kContentPage = 2 };

// Trims the class number: " 7 " gives "7". A missing or blank one falls back to the record id, so
// a student with id 42 is shown as "42"; without an id the result is "0".
QString numberOf(const data::StudentRecord &s)
{
    const QString n = s.numero.value_or(QString()).trimmed();
    return n.isEmpty() ? QString::number(s.id.value_or(0)) : n;
}

QPushButton *actionButton(const QString &text, const QString &kind, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    if (!kind.isEmpty())
        button->setProperty("kind", kind);
    button->setAccessibleName(text);
    return button;
}

} // namespace

// Builds all pages before anything is drawn, because drawing uses the labels, the model and the
// stacks without testing them. The notifier is a child of the screen and exists before the
// content, which hands it to the table model.
AttendanceScreen::AttendanceScreen(const app::ShellContext &context, qint64 classroomId, qint64 sessionId,
                                   std::optional<qint64> routeCycleId, app::LocalMutationPort *mutations,
                                   QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Appel & Assiduité"), parent)
    , m_context(context)
    , m_classroomId(classroomId)
    , m_sessionId(sessionId)
    , m_routeCycleId(routeCycleId)
    , m_notifier(new AttendanceNotifier(mutations, nullptr, nullptr, this))
{
    setAccessibleName(QStringLiteral("Appel & Assiduité"));
    setBackAction([this] { goBack(); });
    auto *download = new QToolButton(this);
    download->setIcon(app::appIcon(app::AppIcon::upload, Qt::white));
    download->setToolTip(QStringLiteral("Exporter le registre"));
    download->setAccessibleName(QStringLiteral("Exporter le registre"));
    download->setAutoRaise(true);
    connect(download, &QToolButton::clicked, this, &AttendanceScreen::exportRegister);
    addAction(download);

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(app::loadingStack(new QWidget)); // its first page: the spinner
    m_stack->addWidget(retryPage(&m_errorText, [this] { loadData(); }));
    m_stack->addWidget(buildContent());
    setBody(m_stack);
    new app::ContextualCoachTip(guidance::attendanceTip(), context.account, this);

    // Connected before the load starts, so that a change the notifier reports while loading also
    // redraws the screen.
    connect(m_notifier, &AttendanceNotifier::changed, this, &AttendanceScreen::render);
    render();
    loadData();
}

QWidget *AttendanceScreen::buildContent()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 12);

    auto *actions = new QHBoxLayout;
    auto *allPresent = actionButton(QStringLiteral("Tout présent"), QString(), content);
    allPresent->setIcon(app::appIcon(app::AppIcon::checkCircle, Qt::white));
    allPresent->setStyleSheet(QStringLiteral("background: %1;").arg(app::colors::success.name()));
    auto *reset = actionButton(QStringLiteral("Réinitialiser"), QStringLiteral("outlined"), content);
    m_absentees = actionButton(QStringLiteral("Absents (0)"), QString(), content);
    m_absentees->setStyleSheet(QStringLiteral("background: %1;").arg(app::colors::accent.name()));
    for (QPushButton *b : {allPresent, reset})
        connect(b, &QPushButton::clicked, this, [this] { m_notifier->markAllPresent(); });
    connect(m_absentees, &QPushButton::clicked, this, &AttendanceScreen::showAbsentees);
    actions->addWidget(allPresent);
    actions->addWidget(reset);
    actions->addWidget(m_absentees);
    actions->addStretch(1);
    layout->addLayout(actions);

    m_model = new RollCallTableModel(m_notifier, this);
    m_grid = new app::StudentGridView(content);
    m_grid->setModel(m_model);
    m_grid->setAccessibleName(QStringLiteral("Appel de la séance"));
    m_grid->horizontalHeader()->resizeSection(RollCallTableModel::kStatusColumn, 130);
    for (int c = RollCallTableModel::kFirstCodeColumn; c < m_model->columnCount(); ++c)
        m_grid->horizontalHeader()->resizeSection(c, 92);
    m_grid->verticalHeader()->setMinimumWidth(170);
    connect(m_grid, &app::StudentGridView::cellPressed, this, &AttendanceScreen::activate);

    auto *empty = new QLabel(QStringLiteral("Aucun élève trouvé pour cette classe."), content);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()));
    m_rosterStack = new QStackedWidget(content);
    m_rosterStack->addWidget(m_grid);
    m_rosterStack->addWidget(empty);
    layout->addWidget(m_rosterStack, 1);

    auto *footer = new QHBoxLayout;
    m_counters = new QLabel(content);
    m_counters->setTextFormat(Qt::RichText);
    m_counters->setStyleSheet(QStringLiteral("font-weight: 700;"));
    footer->addWidget(m_counters, 1);
    m_save = actionButton(QStringLiteral("Enregistrer"), QString(), content);
    m_save->setStyleSheet(QStringLiteral("background: %1;").arg(app::colors::success.name()));
    connect(m_save, &QPushButton::clicked, this, [this] { saveRollCall(); });
    footer->addWidget(m_save);
    layout->addLayout(footer);
    return content;
}

// Routes a press on a cell: the status column opens the picker, a code column sets its code at
// once, and a column without a code does nothing. Pressing "A" for a student already absent makes
// him present again, since setStatus undoes a repeated code.
void AttendanceScreen::activate(const QModelIndex &index)
{
    if (!index.isValid() || !m_notifier)
        return;
    if (index.column() == RollCallTableModel::kStatusColumn) {
        showStatusPicker(index.row());
        return;
    }
    const QString code = m_model->codeOfColumn(index.column());
    if (!code.isEmpty())
        m_notifier->setStatus(m_model->studentId(index.row()), code);
}

// Reads the context first because the attendance load needs its class level, cycle and students.
// The returned future finishes once the attendance load is done, or once a context error is on the
// error page; that error is not passed on through the future.
QFuture<void> AttendanceScreen::loadData()
{
    // Covers the context step only. m_error is cleared with it, so a retry leaves the error page.
    m_loading = true;
    m_error.reset();
    render();
    QPromise<void> done;
    done.start();
    QFuture<void> finished = done.future();
    // QPromise can only be moved, and two callbacks need it, so they share one; the future is
    // taken before the move empties done.
    auto promise = std::make_shared<QPromise<void>>(std::move(done));
    platform::whenDone(
        m_notifier->loadContext(m_classroomId, m_sessionId, m_routeCycleId), this,
        [this, promise](RollCallContext loaded) {
            m_loaded = loaded;
            m_loading = false;
            // The model gets its students before render, which reads the row count to choose
            // between the table and the empty message.
            m_model->setRoster(loaded.students);
            render();
            QList<RosterStudent> roster;
            for (const data::StudentRecord &s : std::as_const(loaded.students))
                roster.append({s.id.value_or(0), s.isExempted});
            platform::onContext(m_notifier->loadSessionAttendance(m_classroomId, loaded.classroom.level,
                                                                  loaded.rollCallCycleId, m_sessionId,
                                                                  roster),
                                this)
                .then([promise] { promise->finish(); });
        },
        [this, promise](std::exception_ptr error) {
            // The missing-class message, known by its start "Classe #", is shown word for word;
            // other standard exceptions leave this general text in place.
            QString text = QStringLiteral("Erreur lors du chargement de l'appel.");
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                const QString what = QString::fromUtf8(e.what());
                if (what.startsWith(QLatin1String("Classe #")))
                    text = what;
            }
            m_loading = false;
            m_error = text;
            render();
            promise->finish();
        });
    return finished;
}

// Redraws the screen from the current state. Loading wins over an error, and an error over the
// content; the early returns leave the hidden content as it was until it is shown again.
void AttendanceScreen::render()
{
    const AttendanceState &s = m_notifier->state();
    if (m_loading || s.isLoading) {
        m_stack->setCurrentIndex(kLoadingPage);
        return;
    }
    if (m_error) {
        m_errorText->setText(*m_error);
        m_stack->setCurrentIndex(kErrorPage);
        return;
    }
    m_stack->setCurrentIndex(kContentPage);
    if (m_loaded) {
        const RollCallContext &c = *m_loaded;
        setTitle(QStringLiteral("Appel & Assiduité — ") + c.classroom.name + QStringLiteral(" (") +
                 c.classroom.level + u')');
        const int number = c.session ? c.session->sessionNumber : 1;
        const QString sport = c.cycle ? c.cycle->sportName : QStringLiteral("EPS Général");
        setSubtitle(
            QStringLiteral("Séance ") + QString::number(number) + QStringLiteral(" / 12 · ") + sport +
            QStringLiteral(" · ") +
            QLocale(QLocale::French).toString(QDate::currentDate(), QStringLiteral("dddd d MMMM yyyy")));
    }
    m_rosterStack->setCurrentIndex(m_model->rowCount() > 0 ? 0 : 1);
    m_absentees->setText(QStringLiteral("Absents (") + QString::number(s.absentCount()) + u')');
    m_absentees->setAccessibleName(m_absentees->text());

    QStringList parts;
    QStringList spoken; // the same counts without the markup of their chips
    // P, A, R and M are shown even at zero, ST, SD and AV only when they occur. With 20 P, 2 A, 1
    // M and 1 SD on 24 rows, the spoken text is "P 20, A 2, R 0, M 1, SD 1 / 24 él.".
    const auto counter = [&](const QString &code, int count, bool always) {
        if (!always && count == 0)
            return;
        parts.append(QStringLiteral("<span style=\"background:%1; color:white;\">&nbsp;%2&nbsp;</span> %3")
                         .arg(AttendanceStateStyle::of(code).color.name(), code, QString::number(count)));
        spoken.append(code + u' ' + QString::number(count));
    };
    counter(QStringLiteral("P"), s.presentCount(), true);
    counter(QStringLiteral("A"), s.absentCount(), true);
    counter(QStringLiteral("R"), s.lateCount(), true);
    counter(QStringLiteral("M"), s.sickCount(), true);
    counter(QStringLiteral("ST"), s.noKitCount(), false);
    counter(QStringLiteral("SD"), s.noBibCount(), false);
    counter(QStringLiteral("AV"), s.warningCount(), false);
    // The total is the number of rows, not the sum of the counts, which can be lower: code "D",
    // for instance, has no counter.
    const QString total =
        QStringLiteral("/ ") + QString::number(m_model->rowCount()) + QStringLiteral(" él.");
    m_counters->setText(parts.join(QStringLiteral("&nbsp;&nbsp;")) + QStringLiteral("&nbsp;&nbsp;") + total);
    m_counters->setAccessibleName(spoken.join(QStringLiteral(", ")) + u' ' + total);
}

// Hands the roll call to the notifier and shows the outcome in a snack bar. The future carries the
// same ok flag, so a caller can wait for the save. After a failure the message comes from the
// notifier's state, or is a general one when no error is set there.
QFuture<bool> AttendanceScreen::saveRollCall()
{
    QPointer<AttendanceScreen> self(this);
    return platform::onContext(m_notifier->saveAttendance(), this).then([this](bool ok) {
        if (ok) {
            app::SnackBar::show(
                this, QStringLiteral("✅ Appel enregistré avec succès !"),
                {.duration = std::chrono::milliseconds(2000), .background = app::colors::success});
        } else {
            app::SnackBar::show(
                this, m_notifier->state().error.value_or(QStringLiteral("Erreur lors de l'enregistrement")),
                {.duration = std::chrono::milliseconds(4000), .background = app::colors::error});
        }
        return ok;
    });
}

void AttendanceScreen::exportRegister()
{
    exportkit::ExportFormatDialog::show(
        this, [this] { exportRegisterExcel(); }, [this] { exportRegisterPdf(); });
}

// Common path of both formats: load the register, let write make the file, then let done present
// it. The future gets a single result, either that of the written file or a failure with its
// message, so the caller needs no separate error handling for a missing context, a failed read or
// a failed write.
QFuture<exportkit::ExportResult>
AttendanceScreen::exportWith(const QString &errorPrefix,
                             std::function<exportkit::ExportResult(const RegisterExport &)> write,
                             std::function<void(const exportkit::ExportResult &)> done)
{
    auto promise = std::make_shared<QPromise<exportkit::ExportResult>>();
    promise->start();
    const auto finish = [promise](const exportkit::ExportResult &result) {
        promise->addResult(result);
        promise->finish();
    };
    // The prefix is for the user only: the bar reads "Erreur export: l'appel n'est pas chargé.",
    // while the result holds just the part after the prefix.
    const auto fail = [this, errorPrefix, finish](const QString &message) {
        app::SnackBar::show(this, errorPrefix + message,
                            {.duration = std::chrono::milliseconds(4000), .background = app::colors::error});
        finish(exportkit::ExportResult::failure(message));
    };
    if (!m_loaded) {
        fail(QStringLiteral("l'appel n'est pas chargé."));
        return promise->future();
    }
    platform::whenDone(
        m_notifier->loadRegister(*m_loaded, m_sessionId), this,
        [write, done, fail, finish](RegisterExport source) {
            const exportkit::ExportResult result = write(source);
            if (!result) {
                fail(result.error);
                return;
            }
            // The future is settled before done opens its dialog, so waiting code does not depend
            // on the dialog.
            finish(result);
            done(result);
        },
        [fail](std::exception_ptr error) {
            // The details go to the log and the user sees a general text. The last handler
            // swallows what is not a std::exception, so that fail still runs and the future is
            // settled.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                platform::Log::program(QStringLiteral("Attendance register export failed: ") +
                                       QString::fromUtf8(e.what()));
            } catch (...) {
            }
            fail(QStringLiteral("lecture du registre impossible."));
        });
    return promise->future();
}

// Name for the dialogs: a blank name, or a context not yet loaded, gives "Classe 12" for class id
// 12.
QString AttendanceScreen::className() const
{
    const QString name = m_loaded ? m_loaded->classroom.name.trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("Classe ") + QString::number(m_classroomId) : name;
}

// Stops before reading the register when no student is loaded, and returns an already finished
// future so that the caller can treat it like a real export.
QFuture<exportkit::ExportResult> AttendanceScreen::exportRegisterPdf()
{
    if (!m_loaded || m_loaded->students.isEmpty()) {
        app::SnackBar::show(this, QStringLiteral("⚠️ Aucun élève à exporter."),
                            {.duration = std::chrono::milliseconds(4000), .background = app::colors::accent});
        return platform::readyFuture(
            exportkit::ExportResult::failure(QStringLiteral("Aucun élève à exporter.")));
    }
    return exportWith(
        QStringLiteral("Erreur export PDF: "),
        [](const RegisterExport &source) { return writeAttendanceRegisterPdf(source, QDate::currentDate()); },
        [this](const exportkit::ExportResult &result) {
            exportkit::ExportResultDialog::show(this, result.path,
                                                QStringLiteral("Document officiel A4 Portrait généré pour ") +
                                                    className() + u'.',
                                                QStringLiteral("Registre d'Assiduité PDF Exporté"));
        });
}

// Has no check on the student list: exportWith deals with a missing context, and for a register
// without students the workbook builder still produces headers, synthesis and legend.
QFuture<exportkit::ExportResult> AttendanceScreen::exportRegisterExcel()
{
    return exportWith(
        QStringLiteral("Erreur export: "),
        [](const RegisterExport &source) {
            return writeAttendanceRegisterWorkbook(source, QDate::currentDate());
        },
        [this](const exportkit::ExportResult &result) {
            exportkit::ExportResultDialog::show(
                this, result.path,
                QStringLiteral("Le registre officiel des présences (.xlsx) a été généré pour ") +
                    className() + u'.',
                QStringLiteral("Registre d'Assiduité Exporté"));
        });
}

// Offers the codes for one student in a bottom sheet. The row only serves to find the student; the
// id is kept for the callback, so the choice still reaches the right student if the rows change
// while the sheet is open.
void AttendanceScreen::showStatusPicker(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const data::StudentRecord student = m_model->student(row);
    const qint64 id = m_model->studentId(row);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(app::BottomSheet::grabHandle(content), 0, Qt::AlignHCenter);
    auto *name = new QLabel(student.name, content);
    // Plain text, so that a name containing characters such as "<" is shown as typed.
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    layout->addWidget(name);
    auto *line = new QLabel(
        QStringLiteral("N° ") + numberOf(student) + QStringLiteral(" · Statut d'assiduité"), content);
    line->setTextFormat(Qt::PlainText);
    layout->addWidget(line);

    auto *group = new app::ChoiceGroup(content);
    const QString current = m_notifier->state().states.value(id, QStringLiteral("P"));
    const QStringList &codes = AttendanceStateStyle::codes();
    for (const QString &code : codes) {
        const AttendanceStateStyle style = AttendanceStateStyle::of(code);
        auto *option = new QPushButton(code + QStringLiteral("  ") + style.label, content);
        option->setProperty("kind", QStringLiteral("outlined"));
        option->setAccessibleName(style.label);
        option->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; }"
                                             "QPushButton:checked { background: %1; color: white; }")
                                  .arg(style.color.name()));
        // Buttons are added in the order of codes, which lets the group's index serve as the index
        // into codes, both for the current choice and in the callback.
        group->addButton(option);
        layout->addWidget(option);
    }
    group->setCurrent(int(codes.indexOf(current)));
    app::BottomSheet *sheet =
        app::BottomSheet::open(this, content, {.accessibleName = QStringLiteral("Statut d'assiduité")});
    // The sheet is the context object, so the connection ends with it. codes is copied into the
    // lambda because the callback runs after this method has returned. A negative index closes the
    // sheet without a change.
    connect(group, &app::ChoiceGroup::chosen, sheet, [this, sheet, id, codes](int chosen) {
        if (chosen >= 0 && m_notifier)
            m_notifier->setStatus(id, codes.at(chosen));
        sheet->close();
    });
}

// Lists the students whose code is exactly "A", in row order, as things stand when the button is
// pressed; later changes do not reach an open dialog. Late, sick or warned students are not
// included.
void AttendanceScreen::showAbsentees()
{
    QList<data::StudentRecord> absent;
    const AttendanceState &s = m_notifier->state();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // value() gives an empty string for a student who has no entry in the roll call, so he is
        // not taken for absent.
        if (s.states.value(m_model->studentId(row)) == QLatin1String("A"))
            absent.append(m_model->student(row));
    }
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Absents (") + QString::number(absent.size()) + u')');
    dialog->setMaximumSize(440, 500);
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(dialog->windowTitle(), dialog);
    title->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 16px; font-weight: 800;"
                                        " padding: 10px; border-radius: 8px;")
                             .arg(app::colors::accent.name()));
    layout->addWidget(title);
    if (absent.isEmpty()) {
        layout->addWidget(new QLabel(QStringLiteral("Aucun absent ou irrégulier."), dialog));
    } else {
        QStringList numbers;
        for (const data::StudentRecord &st : std::as_const(absent))
            numbers.append(numberOf(st));
        auto *line = new QLabel(QStringLiteral("N°: ") + numbers.join(QStringLiteral(", ")), dialog);
        line->setWordWrap(true);
        layout->addWidget(line);
        for (const data::StudentRecord &st : std::as_const(absent)) {
            auto *row = new QLabel(platform::leftToRightLine(st.name + QStringLiteral(" · N° ") +
                                                             numberOf(st) + QStringLiteral(" · Absent")),
                                   dialog);
            row->setTextFormat(Qt::PlainText);
            layout->addWidget(row);
        }
    }
    auto *close = new QPushButton(QStringLiteral("Fermer"), dialog);
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(close);
    // open() returns at once, so the dialog lives on the heap and deletes itself on close.
    dialog->open();
}

// Goes back one page when the router has one to return to. Otherwise it opens the session list of
// the class, so the user is not stuck on this screen. Without a router it does nothing.
void AttendanceScreen::goBack()
{
    if (!m_context.router)
        return;
    if (m_context.router->canPop()) {
        m_context.router->pop();
        return;
    }
    QString location =
        QStringLiteral("/classes/") + QString::number(m_classroomId) + QStringLiteral("/sessions");
    // The cycle the load settled on comes first and the route's one is the fallback; with neither,
    // the query part is left out.
    const std::optional<qint64> cycle =
        m_loaded && m_loaded->cycle ? std::optional(m_loaded->cycle->id) : m_routeCycleId;
    if (cycle)
        location += QStringLiteral("?cycleId=") + QString::number(*cycle);
    m_context.router->go(location);
}

} // namespace zoz::cycles
