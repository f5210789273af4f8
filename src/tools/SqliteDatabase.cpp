/*
 * Wraps SQLite for two uses. openUntrusted copies a file's bytes into an in-memory database and
 * locks it down, refusing a file whose schema holds triggers or views or that fails a quick
 * integrity check. create starts an empty in-memory database whose contents serialize returns as
 * file bytes. SqliteStatement prepares SQL against one of these databases, and its failures are
 * read through the database's lastError, which gives fixed messages for damaged, non-SQLite or
 * oversized data. A statement keeps a reference to its database, so the database must outlive
 * every statement made on it.
 */
#include "tools/SqliteDatabase.h"

#include <QString>
#include <cstring>
#include <sqlite3.h>

namespace zelk {

namespace {

// The collation that newer collections declare on names: Unicode letters without regard to case.
// Without it SQLite cannot check or search the indexes that use it.
int compareUnicase(void*, int leftSize, const void* left, int rightSize, const void* right) {
    // Both sides come as byte counts rather than terminated strings, so each is decoded with its
    // explicit length; compare returns negative, zero or positive as SQLite expects.
    const QString a = QString::fromUtf8(static_cast<const char*>(left), leftSize);
    const QString b = QString::fromUtf8(static_cast<const char*>(right), rightSize);
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close_v2(m_db);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openUntrusted(const QByteArray& bytes, qint64 maxValueBytes,
                                                              QString& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Wrapped at once so every later early return closes the handle through the destructor.
    std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(db));
    // Before the file's schema is ever read: nothing in it may run or change anything.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // SQLite takes an int limit, so the cap is clamped to the largest int: 3 GiB becomes
    // 0x7fffffff, while 268435456 passes unchanged.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, int(std::min<qint64>(maxValueBytes, 0x7fffffff)));
    // Statements longer than 1 MiB of text fail to prepare, and attaching any other database is
    // refused outright.
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1 << 20);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 100);
    sqlite3_limit(db, SQLITE_LIMIT_COLUMN, 200);
    sqlite3_create_collation(db, "unicase", SQLITE_UTF8, nullptr, compareUnicase);

    // The private copy, in SQLite's own memory, which it frees with the database.
    const qint64 size = bytes.size();
    // At least one byte is asked for, because a zero-byte request returns null and an empty input
    // would then read as out of memory.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(std::max<qint64>(size, 1))));
    if (!copy) {
        error = QStringLiteral("メモリが足りません");
        return nullptr;
    }
    std::memcpy(copy, bytes.constData(), size_t(size));
    // A file last written in WAL mode reads as an ordinary one: its log is not in the package.
    if (size > 19 && copy[18] == 2 && copy[19] == 2)
        copy[18] = copy[19] = 1;
    // Size and capacity are equal and the database is read-only, so SQLite never grows the buffer;
    // on failure the message comes from lastError, so a file that is not a database is reported as
    // such.
    if (sqlite3_deserialize(db, "main", copy, size, size,
                            SQLITE_DESERIALIZE_READONLY | SQLITE_DESERIALIZE_FREEONCLOSE) != SQLITE_OK) {
        error = database->lastError();
        return nullptr;
    }
    for (const char* pragma :
         {"PRAGMA trusted_schema = OFF", "PRAGMA query_only = ON", "PRAGMA cell_size_check = ON",
          "PRAGMA mmap_size = 0", "PRAGMA temp_store = MEMORY"})
        if (Result done = database->execute(pragma); !done) {
            error = done.message();
            return nullptr;
        }
    {
        // Triggers and views are disabled above; a file that holds one is refused all the same,
        // since nothing a flash-card package needs is in them.
        SqliteStatement schema(*database,
                               "SELECT type, name FROM sqlite_schema WHERE type IN ('trigger', 'view')");
        // Any row at all means the file holds a trigger or view; only the first is named in the
        // message.
        if (schema.next()) {
            error =
                QStringLiteral("データベースに%1「%2」があります。安全のため読みません")
                    .arg(schema.text(0) == u"view" ? QStringLiteral("ビュー") : QStringLiteral("トリガー"),
                         schema.text(1));
            return nullptr;
        }
        // No row can also mean the query itself failed, so the statement's result is checked
        // before the file is accepted.
        if (Result read = schema.result(); !read) {
            error = read.message();
            return nullptr;
        }
    }
    // The argument 1 stops at the first problem found; a sound file yields the single row "ok".
    SqliteStatement check(*database, "PRAGMA quick_check(1)");
    if (!check.next() || check.text(0) != u"ok") {
        const Result checked = check.result();
        // A failed step reports SQLite's message; otherwise the first problem quick_check named is
        // shown.
        error = !checked ? checked.message()
                         : QStringLiteral("データベースが壊れています (%1)").arg(check.text(0));
        return nullptr;
    }
    return database;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::create(QString& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        return nullptr;
    }
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

Result SqliteDatabase::execute(const char* sql) {
    char* message = nullptr;
    // Prefers the message sqlite3_exec wrote, which it allocates and which must be freed with
    // sqlite3_free; without one, the handle's last error is used.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : lastError();
        sqlite3_free(message);
        return Result::failure(text);
    }
    return Result::success();
}

QByteArray SqliteDatabase::serialize() const {
    sqlite3_int64 size = 0;
    // Flags 0 make SQLite return a fresh copy that the caller frees after copying it; a null
    // return, as when memory runs out, gives an empty array.
    unsigned char* data = sqlite3_serialize(m_db, "main", &size, 0);
    if (!data)
        return {};
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    sqlite3_free(data);
    return bytes;
}

QString SqliteDatabase::lastError() const {
    // The faults a damaged or foreign file causes, in the companion's words; the rest as SQLite says them.
    switch (sqlite3_errcode(m_db) & 0xff) {
    case SQLITE_CORRUPT:
        return QStringLiteral("データベースが壊れています");
    case SQLITE_NOTADB:
        return QStringLiteral("SQLite のデータベースではありません");
    case SQLITE_TOOBIG:
        return QStringLiteral("データベースの値が大きすぎます");
    default:
        return QString::fromUtf8(sqlite3_errmsg(m_db));
    }
}

SqliteStatement::SqliteStatement(const SqliteDatabase& db, const char* sql) : m_db(db) {
    // On failure the message is taken before anything else can change the database's last error,
    // and the statement is finalized and nulled, so prepared() reports false and bind, next and
    // reset do nothing. SQL holding only whitespace or comments prepares to no statement and no
    // error.
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_statement, nullptr) != SQLITE_OK) {
        m_error = db.lastError();
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_statement);
}

void SqliteStatement::bind(int index, qint64 value) {
    if (m_statement)
        sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bind(int index, const QString& text) {
    if (!m_statement)
        return;
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because utf8 is destroyed when
    // this returns.
    sqlite3_bind_text64(m_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

bool SqliteStatement::next() {
    // A recorded failure sticks: next keeps returning false for the rest of the statement's life,
    // and reset does not clear it.
    if (!m_statement || !m_error.isEmpty())
        return false;
    const int status = sqlite3_step(m_statement);
    if (status == SQLITE_ROW)
        return true;
    // Only SQLITE_DONE is a clean end; any other status is recorded as a failure.
    if (status != SQLITE_DONE)
        m_error = m_db.lastError();
    return false;
}

Result SqliteStatement::result() const {
    return m_error.isEmpty() ? Result::success() : Result::failure(m_error);
}

void SqliteStatement::reset() {
    if (m_statement) {
        // Returns the statement to its start and unbinds every parameter, so it can run again with
        // fresh values.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
}

qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

QString SqliteStatement::text(int column) const {
    // The text is fetched before its byte count, so the count is the length of the UTF-8 form.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

QByteArray SqliteStatement::blob(int column) const {
    // Uses the same order as text; a NULL value gives a null pointer and a count of zero, and so
    // an empty array.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    return QByteArray(data, sqlite3_column_bytes(m_statement, column));
}

} // namespace zelk
