#pragma once

#include "domain/diagnostic/TemporaryGroup.h"

#include <QFrame>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class FlowLayout;
} // namespace zoz::app

namespace zoz::diagnostic {

class StudentChip;

// One group of the group formation: its dot (colour), name (rename), badge, delete button and
// the chips of its members. It takes a dragged student who is not already a member.
class GroupCard : public QFrame
{
    Q_OBJECT
public:
    explicit GroupCard(const TemporaryGroup &group, QWidget *parent = nullptr);

    const TemporaryGroup &group() const { return m_group; }
    void addChip(StudentChip *chip);
    bool isHovered() const { return m_hovered; }
    QString emptyText() const;
    QToolButton *colourButton() const { return m_dot; }
    QToolButton *renameButton() const { return m_name; }
    QToolButton *deleteButton() const { return m_delete; }

Q_SIGNALS:
    void colourAsked();
    void renameAsked();
    void deleteAsked();
    void studentDropped(qint64 studentId);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setHovered(bool hovered);

    TemporaryGroup m_group;
    QToolButton *m_dot;
    QToolButton *m_name;
    QToolButton *m_delete;
    QLabel *m_empty = nullptr;
    QWidget *m_body;
    app::FlowLayout *m_chips;
    bool m_hovered = false;
};

} // namespace zoz::diagnostic
