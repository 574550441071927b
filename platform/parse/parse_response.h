#pragma once
// The outcome of every backend call: a result on success, a ParseError
// otherwise. Coroutines of this client never throw; they return one of these.

#include <utility>
#include <variant>

#include "parse/parse_error.h"

namespace parse {

template <class T>
class ParseResponse {
public:
    ParseResponse() = default;

    static ParseResponse ok(T value, int httpStatus = 200) {
        ParseResponse r;
        r.success_ = true;
        r.result_ = std::move(value);
        r.httpStatus_ = httpStatus;
        return r;
    }
    static ParseResponse fail(ParseError error) {
        ParseResponse r;
        r.httpStatus_ = error.httpStatus;
        r.error_ = std::move(error);
        return r;
    }
    static ParseResponse fail(int code, QString message, int httpStatus = 0) {
        return fail(ParseError{code, std::move(message), httpStatus});
    }
    // The failure of another call, passed on unchanged.
    template <class U>
    static ParseResponse failedAs(const ParseResponse<U>& other) {
        return fail(other.error());
    }

    bool success() const { return success_; }
    explicit operator bool() const { return success_; }

    // The result; a default value when the call failed.
    const T& result() const& { return result_; }
    T& result() & { return result_; }
    T&& result() && { return std::move(result_); }

    // The error; code 0 and an empty message on success.
    const ParseError& error() const { return error_; }
    int errorCode() const { return error_.code; }
    const QString& errorMessage() const { return error_.message; }
    int httpStatus() const { return httpStatus_; }

private:
    bool success_ = false;
    T result_{};
    ParseError error_{0, {}, 0};
    int httpStatus_ = 0;
};

// The response of a call that has no result beyond success.
using ParseDone = ParseResponse<std::monostate>;

}  // namespace parse
