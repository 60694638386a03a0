#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace zoz::platform::xlsx {

// What a patch step gives: a value, or a French sentence the caller can show as it is (the
// technical detail is in the log). PatchResult<> is a step that gives no value.
template <typename T = std::monostate> class PatchResult
{
public:
    PatchResult(T value)
        : m_value(std::move(value))
    {}
    static PatchResult failure(const QString &message)
    {
        PatchResult r;
        r.m_error = message;
        return r;
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }

    T &value() { return *m_value; }
    const T &value() const { return *m_value; }
    T *operator->() { return &*m_value; }
    const T *operator->() const { return &*m_value; }
    T &operator*() { return *m_value; }
    const T &operator*() const { return *m_value; }

private:
    PatchResult() = default;
    std::optional<T> m_value;
    QString m_error;
};

} // namespace zoz::platform::xlsx
