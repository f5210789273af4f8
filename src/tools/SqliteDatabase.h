#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace zelk {

// An SQLite database held in memory: either a private, read-only copy of a file that came from
// elsewhere, or a new database that is built and then taken out as the bytes of a file.
class SqliteDatabase {
public:
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // A database file from an untrusted package, opened read-only from a copy of its bytes with
    // SQLite's defences on: no writes to the copy, no extensions, nothing from the file's schema
    // run (triggers, views and functions in it are refused), values no longer than
    // `maxValueBytes`, and a file that fails the quick integrity check refused whole.
    static std::unique_ptr<SqliteDatabase> openUntrusted(const QByteArray& bytes, qint64 maxValueBytes,
                                                         QString& error);
    // A new, empty database.
    static std::unique_ptr<SqliteDatabase> create(QString& error);

    Result execute(const char* sql);
    // The database as the bytes of a file.
    QByteArray serialize() const;
    sqlite3* handle() const { return m_db; }
    QString lastError() const;

private:
    explicit SqliteDatabase(sqlite3* db) : m_db(db) {}

    sqlite3* m_db = nullptr;
};

// One prepared statement, stepped row by row.
class SqliteStatement {
public:
    SqliteStatement(const SqliteDatabase& db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool prepared() const { return m_statement != nullptr; }
    void bind(int index, qint64 value);
    void bind(int index, const QString& text);
    // Moves to the next row; false at the end or on a failure (see `result`).
    bool next();
    // Failure when the statement could not be prepared or a step failed.
    Result result() const;
    void reset();

    qint64 integer(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;

private:
    const SqliteDatabase& m_db;
    sqlite3_stmt* m_statement = nullptr;
    QString m_error;
};

} // namespace zelk
