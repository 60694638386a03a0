#pragma once

#include "live_tests/LiveTests.h"
#include "live_tests/WaveComposer.h"

#include <QDialog>

#include <functional>

class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class LoadErrorView;
}

namespace zoz::livetests {

class LiveWaveController;

// The frame of a live test over the whole window: the loading, error and content pages, the back
// arrow, the composer in its bottom sheet, the end-of-wave dialog, the runner's photo and the way
// out. Each screen builds its own content and renders its controller's state. Its result is
// Accepted only through "Quitter" of an end-of-wave dialog.
class LiveTestScreen : public QDialog
{
    Q_OBJECT
public:
    // The open composer, or null.
    WaveComposer *composer() const;
    virtual void showWaveComposer() = 0;

public Q_SLOTS:
    void reject() override; // the window's close and Escape ask as the back arrow does

protected:
    // What an end-of-wave dialog says.
    struct WaveEnd
    {
        QString title;
        QString message;
        QString messageStyle;
        int untested = 0;
        QString remainingWeight; // appended to the remaining line's style
        QString againStyle;      // the style sheet of "Autre Vague"
    };

    LiveTestScreen(const QString &title, QSize size, const LiveTestsServices &services, QWidget *parent);

    // The pages over the controller (the loading page's spinner in accent, "Réessayer" calling
    // retry), the back arrow in backColor and the controller's common signals; returns the content
    // page's column.
    QVBoxLayout *buildFrame(LiveWaveController *controller, const QColor &accent, const QColor &backColor,
                            const std::function<void()> &retry);
    // The state's pages: loading, the French error, or the content.
    void showLoading();
    void showError(const QString &message);
    void showContent();
    // The composer in a bottom sheet of maxHeightPercent; its launch goes to the controller.
    void openComposer(const WaveComposer::Options &options, const QList<data::StudentRecord> &students,
                      const QSet<qint64> &tested, const QSet<qint64> &selection, int maxHeightPercent);
    // The dialog that ends a wave: "Autre Vague" starts the next one, "Quitter" closes the screen.
    void showWaveEnd(const WaveEnd &end);
    void pickPhoto(int index);
    void finish(bool result);

    LiveTestsServices m_services;
    QToolButton *m_back;
    QDialog *m_waveDialog = nullptr;

private:
    void askExit();

    LiveWaveController *m_run = nullptr;
    QStackedWidget *m_pages;
    app::LoadErrorView *m_error;
    bool m_finished = false;
};

} // namespace zoz::livetests
