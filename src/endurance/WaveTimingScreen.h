#pragma once

#include "endurance/WaveTiming.h"

#include <QDialog>
#include <QFuture>
#include <QHash>
#include <QPointer>

#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class BottomSheet;
class LoadErrorView;
} // namespace zoz::app

namespace zoz::platform {
class FileDialogs;
}

namespace zoz::endurance {

class WaveTimingNotifier;
struct WaveRunner;

// The live timing of a wave of runners of one class: one clock, a "+TOUR" tap per runner and
// lap, stops and abandons; each runner is saved as he finishes, the whole wave at the end. The
// display is kept awake while the screen is open. Accepted only after the end dialog's save.
class WaveTimingScreen : public QDialog
{
    Q_OBJECT
public:
    WaveTimingScreen(const WaveTimingRequest &request, const WaveTimingServices &services = {},
                     QWidget *parent = nullptr);
    ~WaveTimingScreen() override;

    WaveTimingNotifier *notifier() const;

    QLabel *titleLabel() const { return m_title; }
    QLabel *clockLabel() const { return m_clock; }
    QPushButton *stateButton() const { return m_stateButton; }
    QToolButton *changeRunnersButton() const { return m_changeRunners; }
    QToolButton *endWaveButton() const { return m_endWave; }
    QToolButton *backButton() const { return m_back; }
    QLabel *sectionLabel(bool done) const { return done ? m_doneTitle : m_trackTitle; }
    app::LoadErrorView *errorView() const { return m_errorView; }

    // The tile of a runner and its buttons (null when the runner has none).
    QWidget *tileOf(qint64 studentId) const;
    QPushButton *lapButton(qint64 studentId) const;
    QPushButton *stopButton(qint64 studentId) const;
    QPushButton *abandonButton(qint64 studentId) const;

    // The composer sheet, open now or null.
    app::BottomSheet *composer() const;
    app::BottomSheet *showWaveComposer();
    // The end dialog, open now or null.
    QDialog *endDialog() const { return m_endDialog; }
    QDialog *showWaveEndDialog();
    // "Enregistrer les résultats": the wave saved, then the screen accepted.
    QFuture<void> saveFromEndDialog();
    QFuture<void> confirmAbandon(qint64 studentId);
    QFuture<void> confirmExit();
    QFuture<void> captureRunnerPhoto(qint64 studentId);

public Q_SLOTS:
    // Escape and the window's close button ask first.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Tile
    {
        QWidget *widget = nullptr;
        QPushButton *lap = nullptr;
        QPushButton *stop = nullptr;
        QPushButton *abandon = nullptr;
    };

    QWidget *buildTitleBar();
    QWidget *buildClockPanel();
    QWidget *buildEmptyView();
    void setUp();
    void render();
    void renderBoard();
    QWidget *trackTile(const WaveRunner &runner, int position);
    QWidget *doneTile(const WaveRunner &runner, int position);
    QWidget *avatarOf(const WaveRunner &runner, int position, int size);
    int columnCount() const;

    WaveTimingRequest m_request;
    QPointer<WaveTimingNotifier> m_notifier;
    platform::FileDialogs *m_files;
    bool m_leaving = false;

    QToolButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_changeRunners = nullptr;
    QToolButton *m_endWave = nullptr;
    QLabel *m_clock = nullptr;
    QPushButton *m_stateButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    QWidget *m_board = nullptr;
    QVBoxLayout *m_boardLayout = nullptr;
    QLabel *m_trackTitle = nullptr;
    QLabel *m_doneTitle = nullptr;
    QGridLayout *m_trackGrid = nullptr;
    QGridLayout *m_doneGrid = nullptr;
    QHash<qint64, Tile> m_tiles;
    QString m_boardKey;
    std::optional<QString> m_shownSaveError;
    QPointer<QWidget> m_composer; // the open composer sheet
    QPointer<QDialog> m_endDialog;
};

} // namespace zoz::endurance
