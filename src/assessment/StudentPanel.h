#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zoz::data {
struct StudentRecord;
}

namespace zoz::assessment {

// The top of a per-student evaluation dialog: avatar, number, name, group and presence chips,
// a captioned box on the right that the dialog fills, and "← Précédent", "i / n", "Suivant →".
class StudentPanel : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        int avatarSize = 44;
        int avatarRadius = 22;
        int avatarFontSize = 18;
        QString present; // the presence chip's colours
        QString absent;
    };

    // fillBox adds the box's widgets under its caption, while the panel is built.
    StudentPanel(const Look &look, const QString &boxCaption,
                 const std::function<void(QVBoxLayout *box, QWidget *panel)> &fillBox,
                 QWidget *parent = nullptr);

    // The avatar's letter and tint, the number chip (hidden without a number) and the name.
    void showStudent(const data::StudentRecord &student, bool girl);
    // The day's code: "Présent" for none or "P", else the code itself.
    void showPresence(const QString &attendanceCode);
    // The group chip, in its group's colour when one is given.
    void showGroup(bool shown, const QString &name, const QString &color = QString());
    // "index+1 / count"; the buttons stop at both ends.
    void showPosition(int index, int count);

    QLabel *statusChip() const { return m_statusChip; }
    QLabel *counter() const { return m_counter; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }

Q_SIGNALS:
    void stepRequested(int step);

private:
    Look m_look;
    QLabel *m_avatar = nullptr;
    QLabel *m_numberChip = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_groupChip = nullptr;
    QLabel *m_statusChip = nullptr;
    QPushButton *m_previous = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_next = nullptr;
};

} // namespace zoz::assessment
