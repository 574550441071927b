#pragma once
#include <stdexcept>
#include <string>

namespace docdb {

// Why a database could not be opened or written.
class DatabaseError : public std::runtime_error {
public:
    enum class Kind {
        // The first line is not a meta object: "Invalid database format".
        InvalidFormat,
        // Another codec or password: "Invalid codec signature".
        InvalidSignature,
        // The file system refused (reading, appending, syncing).
        Io,
        // A write inside a transaction that had already failed.
        Aborted,
        // Another program has the file open (it holds the file's lock).
        Locked,
    };

    DatabaseError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    Kind kind() const { return kind_; }

    static DatabaseError invalidFormat() { return {Kind::InvalidFormat, "Invalid database format"}; }
    static DatabaseError invalidSignature() { return {Kind::InvalidSignature, "Invalid codec signature"}; }
    static DatabaseError locked(const std::string& path) {
        return {Kind::Locked, "the database file " + path + " is in use by another program"};
    }

private:
    Kind kind_;
};

}  // namespace docdb
