#pragma once

#include "classes/StudentAvatarRules.h"

#include <optional>

#include <QWidget>

namespace zoz::data {
struct StudentRecord;
}

namespace zoz::classes {

// A student's photo, or a letter (or number) in white on a colour chosen by gender.
class StudentAvatar : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString name;
        std::optional<QString> label; // shown instead of the letter (the student's number)
        QString gender;
        std::optional<QString> photo;
        double size = 38;
        bool circular = false;
        std::optional<double> borderRadius;
        std::optional<QColor> color;
        // Decode the photo on a pool thread and show the letter box meanwhile: for lists that
        // hold many avatars. A photo decoded before (same file, same size) shows at once.
        bool deferred = false;
    };

    explicit StudentAvatar(const Options &options, QWidget *parent = nullptr);

    struct FromStudent
    {
        std::optional<QColor> color = std::nullopt;
        std::optional<double> borderRadius = std::nullopt;
        bool circular = false;
        bool showNumber = false; // the student's numero as the label
        bool deferred = false;
    };
    // Name, gender (a boy's when absent) and photo from the student row.
    static StudentAvatar *fromStudent(const data::StudentRecord &student, double size,
                                      const FromStudent &options, QWidget *parent = nullptr);
    // The 38 square with corners of 8 of the marking lists.
    static StudentAvatar *small(const data::StudentRecord &student, QWidget *parent = nullptr);

    const Options &options() const { return m_options; }
    QString letter() const;
    QColor boxColor() const;
    double cornerRadius() const;
    bool showsPhoto() const { return !m_image.isNull(); }
    // The photo as kept: decoded at the drawn size (device pixels), never at the file's size.
    QSize photoSize() const { return m_image.size(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
    QImage m_image;
};

} // namespace zoz::classes
