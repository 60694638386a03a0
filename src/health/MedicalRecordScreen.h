#pragma once

#include "domain/school/StudentRecord.h"

#include <QDialog>
#include <QFuture>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

template <typename T> class QPromise;

namespace zoz::app {
class LocalMutationPort;
class LoadErrorView;
} // namespace zoz::app
namespace zoz::data {
class RepositoryHub;
}
namespace zoz::platform {
class FileDialogs;
class Launcher;
} // namespace zoz::platform

namespace zoz::health {

class MedicalRecordNotifier;
class MedicalRecordSections;

// What the medical record uses of the program; the program's own where null.
struct MedicalRecordServices
{
    app::LocalMutationPort *mutations = nullptr;
    data::RepositoryHub *hub = nullptr;
    platform::FileDialogs *files = nullptr;
    platform::Launcher *launcher = nullptr;
};

// The medical record of one student, as a modal dialog: the header with his photo, the six
// sections and the footer's actions.
class MedicalRecordScreen : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kCompactBelow = 600;

    MedicalRecordScreen(QWidget *context, const std::optional<QString> &level,
                        const std::optional<QString> &className, const data::StudentRecord &student,
                        MedicalRecordServices services = {});
    ~MedicalRecordScreen() override;

    // Opens the dialog over context; true once a save closed it, false otherwise.
    static QFuture<bool> show(QWidget *context, const std::optional<QString> &level,
                              const std::optional<QString> &className, const data::StudentRecord &student,
                              MedicalRecordServices services = {});

    MedicalRecordNotifier *notifier() const { return m_notifier; }
    MedicalRecordSections *sections() const { return m_sections; }
    bool isCompact() const { return m_compact; }
    QPushButton *saveButton() const { return m_save; }
    QString subtitle() const;

    QFuture<void> save();
    void showPhotoSheet();
    QFuture<void> pickPhoto();
    QFuture<void> removePhoto();
    QFuture<void> saveReportPdf();
    QFuture<void> shareReportPdf();

protected:
    // The window it opens over resized across kCompactBelow: the compact layout, or back.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCompact(bool compact);
    void placeInWindow();
    QWidget *header();
    QWidget *footer();
    void render();
    void renderAvatar();
    void snack(const QString &text, const QColor &color, int seconds);
    QFuture<void> runReport(bool share);

    QWidget *m_context;
    std::optional<QString> m_level;
    std::optional<QString> m_className;
    MedicalRecordServices m_services;
    bool m_compact;
    MedicalRecordNotifier *m_notifier;
    std::shared_ptr<QPromise<bool>> m_result;
    QToolButton *m_avatar = nullptr;
    QStackedWidget *m_body = nullptr;
    app::LoadErrorView *m_error = nullptr;
    QScrollArea *m_scroll = nullptr;
    MedicalRecordSections *m_sections = nullptr;
    QPushButton *m_save = nullptr;
    QList<QPushButton *> m_pdfButtons;
    QList<QPushButton *> m_shareButtons;
    QList<QToolButton *> m_headerReport;
};

} // namespace zoz::health
