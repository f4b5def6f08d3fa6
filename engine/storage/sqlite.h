// The little of SQLite that the database needs, with lifetimes tied to objects and failures thrown as Error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tessalune {

/// The file is not sound: SQLite has found its structure broken.
class DamagedFile : public Error {
public:
    using Error::Error;
};

/// For one thread at a time. Failures throw Error, and DamagedFile where the file is damaged.
class Sqlite {
public:
    class Statement {
    public:
        Statement(const Sqlite& connection, const char* sql);

        /// Starts the statement afresh with these parameters, which must outlive the run.
        template <class... Parameters>
        Statement& with(const Parameters&... parameters) {
            finish();
            int place = 0;
            (bind(++place, parameters), ...);
            return *this;
        }
        /// Tells whether there is another row.
        bool next();
        /// Gives up the rows that are left, and with them the statement's view of the database.
        void finish();

        int number(int column) const;
        std::string bytes(int column) const;

    private:
        void bind(int place, int number);
        void bind(int place, std::string_view bytes);

        const Sqlite& connection_;
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> handle_;
    };

    explicit Sqlite(const std::filesystem::path& file);

    void execute(const std::string& sql);
    /// The first column of the first row.
    int ask_number(const char* sql) const;
    /// Undoes the open transaction, if there is one.
    void roll_back();

private:
    void check(int result) const;

    std::string file_;
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> handle_;
};

}  // namespace tessalune
