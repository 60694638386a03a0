#pragma once

#include "endurance/LapTiming.h"

#include <QDialog>
#include <QFuture>
#include <QList>
#include <QPointer>

#include <optional>

class QBoxLayout;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zoz::app {
class ChoiceGroup;
class LoadErrorView;
} // namespace zoz::app

namespace zoz::platform {
class FileDialogs;
}

namespace zoz::endurance {

class LapTimingNotifier;

// The sheet in which the teacher records one runner's endurance run after the fact: the
// cumulative chrono at the end of each lap, the stops, an abandon or a disqualification, with the
// analysis of the entries shown as they are typed (lap durations, gaps, speeds, both regularity
// methods and the pace profile). It is accepted only once the run is saved.
class LapTimingScreen : public QDialog
{
    Q_OBJECT
public:
    LapTimingScreen(const LapTimingRequest &request, const LapTimingServices &services = {},
                    QWidget *parent = nullptr);

    LapTimingNotifier *notifier() const;

    QLineEdit *lapField(int index) const;
    QLabel *lapNote(int index) const;
    QLabel *lapLabel(int index) const;
    QToolButton *colonButton(int index) const;
    int lapFieldCount() const { return int(m_fields.size()); }
    QLabel *headerLine() const { return m_headerLine; }
    QLabel *storedNote() const { return m_storedNote; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *meanSpeedLabel() const { return m_meanSpeed; }
    QLabel *durationsLabel() const { return m_durations; }
    QLabel *gapsLabel() const { return m_gaps; }
    QFrame *methodCard(int method) const { return method == 2 ? m_method2 : m_method1; }
    QLabel *gapSumValue() const { return m_gapSum; }
    QLabel *meanGapValue() const { return m_meanGap; }
    QLabel *bandScoreValue() const { return m_bandScore; }
    QLabel *bandLine() const { return m_bandLine; }
    QLabel *cvValue() const { return m_cv; }
    QLabel *itValue() const { return m_it; }
    QLabel *profileScoreValue() const { return m_profileScore; }
    QLabel *profileLine() const { return m_profileLine; }
    QPushButton *guideLink() const { return m_guideLink; }
    QLabel *stopsLabel() const { return m_stops; }
    QToolButton *stopsMinus() const { return m_minus; }
    QToolButton *stopsPlus() const { return m_plus; }
    QPushButton *dnfButton() const;
    QPushButton *dqButton() const;
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QToolButton *cameraButton() const { return m_camera; }
    app::LoadErrorView *errorView() const { return m_errorView; }
    bool isFormShown() const;

    // "Enregistrer la Course": completes once the sheet was accepted or showed why not.
    QFuture<void> saveRun();
    // The camera button: a picture file stands in for the camera on a desktop.
    QFuture<void> captureRunnerPhoto();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildForm();
    QWidget *buildSummary();
    QWidget *buildEndOfRun();
    void rebuildFields();
    void layoutFields();
    void render();
    void renderHeader();
    void renderFields();
    void renderSummary();
    void renderEndOfRun();
    void insertColon(int index);
    void fitToWindow();

    LapTimingRequest m_request;
    QPointer<LapTimingNotifier> m_notifier;
    platform::FileDialogs *m_files;
    QColor m_genderColor;

    QStackedWidget *m_stack = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    QWidget *m_headerAvatarHost = nullptr;
    QPointer<QWidget> m_avatar;
    std::optional<QString> m_shownPhoto;
    QLabel *m_headerLine = nullptr;
    QLabel *m_storedNote = nullptr;
    QToolButton *m_camera = nullptr;

    QWidget *m_lapBox = nullptr;
    QGridLayout *m_lapGrid = nullptr;
    struct LapCell
    {
        QWidget *cell = nullptr;
        QLabel *label = nullptr;
        QLineEdit *field = nullptr;
        QToolButton *colon = nullptr;
        QLabel *note = nullptr;
    };
    QList<LapCell> m_fields;
    int m_fieldsPerRow = 0;

    QWidget *m_summary = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_meanSpeed = nullptr;
    QLabel *m_durations = nullptr;
    QLabel *m_gaps = nullptr;
    QBoxLayout *m_methods = nullptr;
    QFrame *m_method1 = nullptr;
    QFrame *m_method2 = nullptr;
    QLabel *m_gapSum = nullptr;
    QLabel *m_meanGap = nullptr;
    QLabel *m_bandScore = nullptr;
    QLabel *m_bandLine = nullptr;
    QLabel *m_cv = nullptr;
    QLabel *m_it = nullptr;
    QLabel *m_profileScore = nullptr;
    QLabel *m_profileLine = nullptr;
    QPushButton *m_guideLink = nullptr;

    QWidget *m_endOfRun = nullptr;
    QBoxLayout *m_endLayout = nullptr;
    QBoxLayout *m_toggles = nullptr;
    QLabel *m_stops = nullptr;
    QToolButton *m_minus = nullptr;
    QToolButton *m_plus = nullptr;
    app::ChoiceGroup *m_endChoice = nullptr;

    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace zoz::endurance
