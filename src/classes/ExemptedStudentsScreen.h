#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "classes/ExemptedStudentsNotifier.h"
#include "classes/MedicalRecordOpener.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace zoz::app {
class LoadErrorView;
class LocalMutationPort;
} // namespace zoz::app
namespace zoz::platform {
class FileDialogs;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::classes {

// "Élèves dispensés d'EPS" at "/classes/exempted": every exempted student of every class with
// his medical certificate (switch, picture taken from a file, viewer), and the official list's
// PDF and Excel exports.
class ExemptedStudentsScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    // With an opener, the student's profile sheet offers his medical record.
    ExemptedStudentsScreen(const app::ShellContext &context, data::RepositoryHub *hub = nullptr,
                           app::LocalMutationPort *mutations = nullptr, QWidget *parent = nullptr,
                           MedicalRecordOpener openMedicalRecord = {});

    ExemptedStudentsNotifier *notifier() const { return m_notifier; }
    QPushButton *pdfButton() const { return m_pdf; }
    QPushButton *excelButton() const { return m_excel; }

    void exportOfficialPdf();
    void exportExcel();
    void attachCertificatePhoto(qint64 studentId);
    void openCertificateViewer(const ExemptedStudentEntry &entry);

private:
    QWidget *buildContent();
    QWidget *studentCard(const ExemptedStudentEntry &entry);
    void render();
    void deleteCertificate(qint64 studentId);
    void openStudentProfile(const ExemptedStudentEntry &entry);

    app::ShellContext m_context;
    MedicalRecordOpener m_openMedicalRecord;
    QPointer<ExemptedStudentsNotifier> m_notifier;
    platform::FileDialogs *m_files = nullptr;
    QStackedWidget *m_stack = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_year = nullptr;
    QLabel *m_counts = nullptr;
    QPushButton *m_excel = nullptr;
    QPushButton *m_pdf = nullptr;
    QVBoxLayout *m_cards = nullptr;
};

} // namespace zoz::classes
