/*
 * Ties a SQLite connection and its prepared statements to the lifetime of objects, and turns
 * failures into exceptions. A result code becomes an exception only in check, which adds the
 * file's name and SQLite's own message. A statement keeps a reference to its connection, so it
 * must not outlive it.
 */
#include "engine/storage/sqlite.h"

#include <sqlite3.h>

#include "engine/core/error.h"

namespace tessalune {

namespace {

constexpr int busy_patience_milliseconds = 2000;

}  // namespace

Sqlite::Sqlite(const std::filesystem::path& file) : file_(file.string()), handle_(nullptr, sqlite3_close) {
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(
        file_.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually gives a handle even when opening fails. It is taken over before the check,
    // which reads the message from it, and is closed if that throws.
    handle_.reset(handle);
    check(result);
    sqlite3_busy_timeout(handle, busy_patience_milliseconds);
}

void Sqlite::execute(const std::string& sql) {
    check(sqlite3_exec(handle_.get(), sql.c_str(), nullptr, nullptr, nullptr));
}

int Sqlite::ask_number(const char* sql) const {
    Statement question(*this, sql);
    return question.next() ? question.number(0) : 0;
}

void Sqlite::roll_back() {
    // The result is dropped, since ROLLBACK is an error to SQLite when no transaction is open.
    sqlite3_exec(handle_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Sqlite::check(int result) const {
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE) {
        return;
    }
    // Extended codes hold the primary one in their low byte: SQLITE_CORRUPT_INDEX, 779, gives 779
    // & 0xff = 11, SQLITE_CORRUPT.
    if (const int primary = result & 0xff; primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        throw DamagedFile("{}: {}", file_, sqlite3_errmsg(handle_.get()));
    }
    throw Error("{}: {}", file_, sqlite3_errmsg(handle_.get()));
}

Sqlite::Statement::Statement(const Sqlite& connection, const char* sql)
    : connection_(connection), handle_(nullptr, sqlite3_finalize) {
    sqlite3_stmt* handle = nullptr;
    connection_.check(sqlite3_prepare_v2(connection_.handle_.get(), sql, -1, &handle, nullptr));
    handle_.reset(handle);
}

bool Sqlite::Statement::next() {
    const int result = sqlite3_step(handle_.get());
    connection_.check(result);
    return result == SQLITE_ROW;
}

void Sqlite::Statement::finish() {
    sqlite3_reset(handle_.get());
}

int Sqlite::Statement::number(int column) const {
    return sqlite3_column_int(handle_.get(), column);
}

std::string Sqlite::Statement::bytes(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(handle_.get(), column));
    // SQLite returns a null pointer for a blob of no bytes as well as for NULL, so both read as an
    // empty string.
    return data ? std::string(data, sqlite3_column_bytes(handle_.get(), column)) : std::string();
}

void Sqlite::Statement::bind(int place, int number) {
    connection_.check(sqlite3_bind_int(handle_.get(), place, number));
}

void Sqlite::Statement::bind(int place, std::string_view bytes) {
    // A null pointer would be bound as NULL, not as no bytes.
    const char* data = bytes.empty() ? "" : bytes.data();
    connection_.check(sqlite3_bind_blob64(handle_.get(), place, data, bytes.size(), SQLITE_STATIC));
}

}  // namespace tessalune
