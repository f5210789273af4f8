#pragma once

#include <QString>

namespace zelk {

// The outcome of an operation that can fail: success, or the reason in a readable sentence. A
// failure of a file step also carries the system's error number and the cause in a few words, for
// a window whose message has a first line of its own.
class Result {
public:
    static Result success() { return Result(); }
    static Result failure(QString message) { return Result(std::move(message)); }
    static Result failure(QString message, int error, QString cause) {
        Result result(std::move(message));
        result.m_error = error;
        result.m_cause = std::move(cause);
        return result;
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& message() const { return m_message; }
    // The error number of the step that failed; 0 when no system call failed.
    int error() const { return m_error; }
    // The cause as one short sentence; empty when none is known.
    const QString& cause() const { return m_cause; }

private:
    Result() = default;
    explicit Result(QString message) : m_failed(true), m_message(std::move(message)) {}

    bool m_failed = false;
    QString m_message;
    int m_error = 0;
    QString m_cause;
};

} // namespace zelk
