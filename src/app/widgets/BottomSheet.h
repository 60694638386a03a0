#pragma once

#include <QFuture>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class QHBoxLayout;

template <typename T> class QPromise;
class QFrame;

namespace zoz::app {

struct BottomSheetOptions
{
    bool dismissible = true; // a click on the backdrop or Escape closes the sheet
    bool fullHeight = false; // may take the whole height; else at most 9/16 of it
    bool transparentBackdrop = false;
    QString accessibleName = {};
    int maxHeightPercent = 0; // when set, the share of the window's height the sheet may take
};

// A modal panel that rises from the bottom of the window over a backdrop. It takes ownership of
// its content; the content closes it with BottomSheet::of(content)->close(result).
class BottomSheet : public QWidget
{
    Q_OBJECT
public:
    static BottomSheet *open(QWidget *anchor, QWidget *content, const BottomSheetOptions &options = {});
    // The sheet that holds widget, or null.
    static BottomSheet *of(QWidget *widget);
    // The short grey bar at the top of a sheet's content.
    static QFrame *grabHandle(QWidget *parent);
    // The sheet's title and a "Fermer" button that closes the sheet holding content.
    static QHBoxLayout *titleRow(const QString &title, QWidget *content);

    // Completes with the value given to close(); an empty value when dismissed.
    QFuture<QVariant> result() const;
    QWidget *content() const { return m_content; }
    QFrame *panel() const { return m_panel; }

public Q_SLOTS:
    void close(const QVariant &result = {});

Q_SIGNALS:
    void closed(const QVariant &result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BottomSheet(QWidget *window, QWidget *content, const BottomSheetOptions &options);
    ~BottomSheet() override;
    void place();

    BottomSheetOptions m_options;
    QFrame *m_panel = nullptr;
    QWidget *m_content = nullptr;
    std::shared_ptr<QPromise<QVariant>> m_promise;
    bool m_closed = false;
};

} // namespace zoz::app
